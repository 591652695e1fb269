// The per-job engine's settings: zoom, post transformations and page size
// over one page or all, messages walked to an element by a dotted key, the
// output changes and the proofing request.

#include "CapturedErrors.h"
#include "NRipEngine.h"
#include "NRipJob.h"
#include "NRipObject.h"
#include "NRipPage.h"
#include "NRipTransformManager.h"
#include "RipLayoutTestSupport.h"
#include "TempDir.h"
#include "TProofingInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

// Two pages, each with one object of a 20 x 10 source, at 72 dpi; the
// first object carries a flip.
struct TTwoPages {
    TTwoPages()
    {
        // The source is on disk before the job that names it is made.
        riptest::WriteTiff(dir / "black.tif", 20, 10, 72);
        job = riptest::JobOver(dir, std::string(R"(<Sources><Source Id="5" URL="black.tif"/></Sources>)") +
                                        riptest::OutputAt(72) +
                                        R"(<Layout ResolutionX="72" ResolutionY="72">
            <Page Id="1" width="100" height="50"><Objects><Object Id="1" SourceID="5" angle="0">
              <Transformations><Flip direction="vertical"/></Transformations></Object></Objects></Page>
            <Page Id="2" width="100" height="50"><Objects><Object Id="1" SourceID="5"/></Objects></Page>
            </Layout>)");
        engine = std::make_unique<NRipEngine>(job.get(), nullptr);
    }
    ~TTwoPages()
    {
        // The engine holds a plain pointer to the job and detaches from it as it goes, so it must
        // go first.
        engine.reset();
        job.reset();
    }
    size_t PostCount(int page)
    {
        // GetFromPages rebuilds a marked page table first, so the count shows what survives
        // preprocessing. A page without a manager counts as 0.
        NRipTransformManager* manager = engine->GetFromPages(page)->GetTransformationManager(0);
        return manager ? manager->GetPostTransformationsPtr()->size() : 0;
    }
    qeltest::TempDir dir;
    std::unique_ptr<NRipJob> job;
    std::unique_ptr<NRipEngine> engine;
};

const char kPost[] = "<Page><Transformations><Invert/></Transformations></Page>";

} // namespace

TEST(NRipEngineSettings, ZoomScalesEveryPageAndOneToOneIsTheIdentity)
{
    TTwoPages t;
    ASSERT_EQ(t.engine->PageCount(), 2);
    // The setting only marks the engine; the PageCount below rebuilds the pages with it. The two
    // factors differ so that a swap of x and y would show.
    EXPECT_EQ(t.engine->SetZoom(0.5, 0.25), 0);
    EXPECT_TRUE(t.engine->NeedPreprocess());
    ASSERT_EQ(t.engine->PageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        double sx = 0, sy = 0;
        t.engine->GetFromPages(page)->GetTransformation().qelIsScaled(&sx, &sy);
        EXPECT_DOUBLE_EQ(sx, 0.5);
        EXPECT_DOUBLE_EQ(sy, 0.25);
    }
    // A zoom replaces the one before. Were it multiplied in, 1.0 would leave 0.5 and 0.25 in place
    // and the page would not be the identity.
    EXPECT_EQ(t.engine->SetZoom(1.0, 1.0), 0);
    ASSERT_EQ(t.engine->PageCount(), 2);
    EXPECT_TRUE(t.engine->GetFromPages(0)->GetTransformation().qelIsIdentity());
}

TEST(NRipEngineSettings, PostTransformsOfOnePageOrAllAndTheIndexesRefused)
{
    TTwoPages t;
    qeltest::CapturedErrors errors;
    EXPECT_EQ(t.engine->SetPagePostTransforms(1, NString(kPost)), 0);
    EXPECT_TRUE(t.engine->NeedPreprocess());
    EXPECT_EQ(t.PostCount(0), 0u);
    EXPECT_EQ(t.PostCount(1), 1u);
    // An index of -1 addresses every page, including page 1, which already has its Invert.
    EXPECT_EQ(t.engine->SetPagePostTransforms(-1, NString(kPost)), 0);
    EXPECT_EQ(t.PostCount(0), 1u);
    // Replaced, not added to.
    EXPECT_EQ(t.PostCount(1), 1u);
    // 2 is the first index past the two pages, and -2 is not taken for "all". Both are refused by
    // the return value alone, without an error text.
    for (int page : {2, -2})
        EXPECT_EQ(t.engine->SetPagePostTransforms(page, NString(kPost)), -1) << page;
    EXPECT_TRUE(errors.texts.empty());
    // A text that is no XML is reported and leaves the pages as they were.
    EXPECT_EQ(t.engine->SetPagePostTransforms(0, NString("<Page>")), -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "Error reading XML data");
    EXPECT_EQ(t.PostCount(0), 1u);
}

TEST(NRipEngineSettings, ResizeReachesThePagesAndARefusedResizeFails)
{
    TTwoPages t;
    qeltest::CapturedErrors errors;
    EXPECT_EQ(t.engine->ResizePage(-1, NString("200"), NString("80"), 0), 0);
    ASSERT_EQ(t.engine->PageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        // A number given without a unit is stored in points.
        EXPECT_EQ(riptest::Attribute(*t.engine->GetFromPages(page), "width"), "200 points");
        EXPECT_EQ(riptest::Attribute(*t.engine->GetFromPages(page), "height"), "80 points");
    }
    EXPECT_EQ(t.engine->ResizePage(-2, NString("10"), NString("10"), 0), -1);
    EXPECT_EQ(t.engine->ResizePage(2, NString("10"), NString("10"), 0), -1);
    EXPECT_TRUE(errors.texts.empty());
    // Unlike a wrong index, a unit that is not known is also reported, and the width set before
    // stays.
    EXPECT_EQ(t.engine->ResizePage(0, NString("10furlong"), NString("10"), 0), -1);
    EXPECT_FALSE(errors.texts.empty());
    EXPECT_EQ(riptest::Attribute(*t.engine->GetFromPages(0), "width"), "200 points");
}

TEST(NRipEngineSettings, MessagesWalkTheKeyToOneElement)
{
    TTwoPages t;
    // The pages are built first, since the elements read below are looked up in the job's tree
    // with 1 as the last argument.
    ASSERT_EQ(t.engine->PageCount(), 2);
    struct TCase {
        const char* key;
        int result;
    };
    // Nothing addressed answers 0: an index outside, a missing "@", an
    // object named at the job, a transformation named at a page.
    for (const TCase& row : {TCase{"Page@2.angle", 0}, TCase{"Page.angle", 0}, TCase{"Object@0.angle", 0},
                             TCase{"Page@0.Transformation@0", 0}, TCase{"Page@0.Object@3.angle", 0},
                             TCase{"Page@0.Object@0.Transformation@5", 0}})
        EXPECT_EQ(t.engine->SendMessage("set", row.key, "45"), row.result) << row.key;
    // A message that sets an attribute answers 0 as well, so the result cannot tell a hit from a
    // miss; the attribute has to be read back.
    EXPECT_EQ(riptest::Attribute(*t.job->LayoutAddr()->PageAddr(0, 1), "angle"), "(none)");

    EXPECT_EQ(t.engine->SendMessage("set", "Page@0.Object@0.angle", "45"), 0);
    auto* object = dynamic_cast<NRipObject*>(
        dynamic_cast<NRipPage*>(t.job->LayoutAddr()->PageAddr(0, 1))->ObjectAddr(0, 1));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(riptest::Attribute(*object, "angle"), "45");
    EXPECT_EQ(riptest::Attribute(*object, "angle", 0), "45");
    // The second page's object is not touched.
    auto* other = dynamic_cast<NRipObject*>(
        dynamic_cast<NRipPage*>(t.job->LayoutAddr()->PageAddr(1, 1))->ObjectAddr(0, 1));
    EXPECT_EQ(riptest::Attribute(*other, "angle"), "(none)");
    // The transformation reached answers for itself.
    EXPECT_NE(t.engine->SendMessage("set", "Page@0.Object@0.Transformation@0", ""), 0);
}

TEST(NRipEngineSettings, TheDemandStyleKeepsOnlyTheLibrarysStyles)
{
    TTwoPages t;
    // The libvips demand styles run from -1 (VIPS_DEMAND_STYLE_ERROR) to 3
    // (VIPS_DEMAND_STYLE_ANY). A number outside, such as 7 or -2, is stored as -1 and not clamped
    // to the nearest.
    for (const auto& [given, stored] : {std::pair{3, 3}, {0, 0}, {-1, -1}, {7, -1}, {-2, -1}}) {
        t.engine->SetDemandStyle(given);
        EXPECT_EQ(t.engine->DemandStyle(), stored) << given;
    }
}

TEST(NRipEngineSettings, AnOutputProfileTheOutputRefusesReachesTheCaller)
{
    TTwoPages t;
    // Building the pages clears the mark; without this the check at the end could not tell whether
    // the refused profile had set it.
    ASSERT_EQ(t.engine->PageCount(), 2);
    // No such file is written to the folder. The failure comes as an exception, not as a -1 like
    // that of the page setters.
    EXPECT_THROW(t.engine->SetOutputProfile(NString((t.dir / "missing.icc").c_str()), NString("lcms"), NString(),
                                            NString("relative"), true, false, false, false, false,
                                            NString("normal"), false),
                 NException);
    // The pages stay: the engine was not emptied.
    EXPECT_FALSE(t.engine->NeedPreprocess());
}

TEST(NRipEngineSettings, ASecondProofingRequestReplacesThePagesProofing)
{
    TTwoPages t;
    ASSERT_EQ(t.engine->PageCount(), 2);
    const TProofingInfo info("@sRGB", "lcms", "relative", true, false, false, "@sRGB");
    t.engine->SetProofing(info);
    // The same request twice: if proofing were added instead of replaced, each page would hold two
    // transformations after the rebuild. The pages have none of their own, so the one counted
    // below is the proofing.
    t.engine->SetProofing(info);
    EXPECT_TRUE(t.engine->NeedPreprocess());
    ASSERT_EQ(t.engine->PageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        NRipTransformManager* manager = t.engine->GetFromPages(page)->GetTransformationManager(0);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->GetTransformationsPtr()->size(), 1u) << page;
    }
}

TEST(NRipEngineSettings, ReadsBeforeAndAfterOneTransformationOfAnObject)
{
    TTwoPages t;
    long size = 0;
    int width = 0, height = 0, interpretation = -1, bands = 0, bits = 0;
    for (int post : {0, 1}) {
        // The numbers are page, object, transformation and then 0 for before or 1 for after it.
        // The null rectangle reads the whole image and the null buffer asks for sizes only. A flip
        // keeps the size, so both rounds expect 20 x 10.
        ASSERT_EQ(t.engine->ReadRect(0, 0, 0, post, nullptr, &size, nullptr, &width, &height, &interpretation,
                                     &bands, &bits),
                  0)
            << post;
        EXPECT_EQ(width, 20);
        EXPECT_EQ(height, 10);
        EXPECT_EQ(bands, 3);
        EXPECT_EQ(size, 20 * 10 * 3);
    }
    // Each case misses at one level: the object has a single transformation, the page a single
    // object, page 1's object no transformation, and there is no page 2. An object index of -1
    // does not mean all.
    for (const auto& [page, object, transform] : {std::tuple{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {0, -1, 0}})
        EXPECT_EQ(t.engine->ReadRect(page, object, transform, 1, nullptr, &size, nullptr, &width, &height, nullptr,
                                     nullptr, nullptr),
                  -1)
            << page << object << transform;
}

// A geometric post transformation of a page runs on the page's image: the
// black object at the left of page 2 is at its right once flipped, and the
// other page keeps its pixels.
TEST(NRipEngineSettings, AFlipAmongThePostTransformationsMirrorsThePage)
{
    TTwoPages t;
    qeltest::CapturedErrors errors;
    ASSERT_EQ(t.engine->PageCount(), 2);
    // The object covers columns 0 to 19 of 100. Mirrored, column x moves to 99 - x, so black takes
    // 80 to 99 and the samples at 5 and 95 change places.
    EXPECT_EQ(riptest::Pixel(*t.engine->GetFromCollection(1), 5, 5), 0);
    EXPECT_EQ(riptest::Pixel(*t.engine->GetFromCollection(1), 95, 5), 255);
    EXPECT_EQ(t.engine->SetPagePostTransforms(
                  1, NString("<Page><Transformations><Flip direction=\"horizontal\"/></Transformations></Page>")),
              0);
    ASSERT_EQ(t.engine->PageCount(), 2);
    // The image is fetched anew after the rebuild; a reference taken before the setting must not
    // be used past it.
    const QelVImage& flipped = *t.engine->GetFromCollection(1);
    EXPECT_EQ(flipped.Xsize(), 100);
    EXPECT_EQ(riptest::Pixel(flipped, 5, 5), 255);
    EXPECT_EQ(riptest::Pixel(flipped, 95, 5), 0);
    EXPECT_EQ(riptest::Pixel(*t.engine->GetFromCollection(0), 5, 5), 0);
    // The streamed text is evaluated only when the check fails, so texts[0] is not read from an
    // empty list.
    EXPECT_TRUE(errors.texts.empty()) << errors.texts[0];
}
