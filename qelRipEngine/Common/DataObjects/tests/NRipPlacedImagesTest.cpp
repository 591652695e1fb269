// What the placed objects of one job share: the objects that show one source
// at one size through the same transformations hold one image, while those
// that differ in anything their image is made of hold their own; a page of
// many placements is, pixel for pixel, the page of the same objects each made
// on its own; every object's transformations keep the images they were
// linked with; the colour conversions of a job share the transform of equal
// ones; the shared images go with their job (and whenever its refactored
// state goes) and no other job sees them.
#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipObject.h"
#include "NRipPage.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "RipLayoutTestSupport.h"
#include "TempDir.h"
#include "qelCMMTesting.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A TIFF of `width` x `height` pixels at `dpi` in `bands` bands of `space`
// whose samples all differ from their neighbours', so that a scaled, turned
// or converted copy shows every difference in how it was made.
void WritePattern(const fs::path& path, int width, int height, double dpi, int bands,
                  VipsInterpretation space)
{
    std::vector<uint8_t> samples(size_t(width) * size_t(height) * size_t(bands));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bands; ++b)
                samples[(size_t(y) * size_t(width) + size_t(x)) * size_t(bands) + size_t(b)] =
                    uint8_t((x * 37 + y * 11 + b * 67 + (x * y) % 29) & 0xff);
    VipsImage* made = vips_image_new_from_memory_copy(samples.data(), samples.size(), width, height, bands,
                                                      VIPS_FORMAT_UCHAR);
    ASSERT_NE(made, nullptr) << vips_error_buffer();
    VipsImage* tagged = nullptr;
    ASSERT_EQ(
        vips_copy(made, &tagged, "interpretation", space, "xres", dpi / 25.4, "yres", dpi / 25.4, nullptr),
        0);
    ASSERT_EQ(vips_image_write_to_file(tagged, path.c_str(), nullptr), 0) << vips_error_buffer();
    g_object_unref(tagged);
    g_object_unref(made);
}

// The objects of a page at 72 dpi in the output `space`, placed as `objects`
// says (one "left,top,width,height,transformations" each), every one from
// the source "motif.tif", or, with `ownSources`, each from a copy of its own
// (a source an object shares with no other); or the page's "Objects" as
// written, of the source 1, "motif.tif".
struct TPage {
    struct TPlaced {
        int left, top, width, height;
        std::string transformations;
    };

    TPage(const std::vector<TPlaced>& placed, const std::string& space, bool ownSources = false)
    {
        WritePattern(dir.path() / "motif.tif", 60, 40, 144, 4, VIPS_INTERPRETATION_CMYK);
        std::string sources = "<Sources><Source Id=\"1\" URL=\"motif.tif\"/>", objects;
        for (size_t i = 0; i < placed.size(); ++i) {
            const TPlaced& p = placed[i];
            std::string source = "1";
            if (ownSources) {
                source = std::to_string(i + 2);
                const std::string copy = "motif-" + source + ".tif";
                fs::copy_file(dir.path() / "motif.tif", dir.path() / copy);
                sources += "<Source Id=\"" + source + "\" URL=\"" + copy + "\"/>";
            }
            objects +=
                "<Object Id=\"" + std::to_string(i + 1) + "\" SourceID=\"" + source + "\" left=\"" +
                std::to_string(p.left) + "\" top=\"" + std::to_string(p.top) + "\" width=\"" +
                std::to_string(p.width) + "\" height=\"" + std::to_string(p.height) + "\">" +
                (p.transformations.empty() ? ""
                                           : "<Transformations>" + p.transformations + "</Transformations>") +
                "</Object>";
        }
        _open(sources + "</Sources>", objects, space);
    }

    TPage(const std::string& objects, const std::string& space)
    {
        WritePattern(dir.path() / "motif.tif", 60, 40, 144, 4, VIPS_INTERPRETATION_CMYK);
        _open("<Sources><Source Id=\"1\" URL=\"motif.tif\"/></Sources>", objects, space);
    }

    void _open(const std::string& sources, const std::string& objects, const std::string& space)
    {
        job =
            riptest::JobOver(dir, sources + riptest::OutputAt(72, space) +
                                      R"(<Layout ResolutionX="72" ResolutionY="72"><Page Id="1" width="300")"
                                      R"( height="200"><Objects>)" +
                                      objects + "</Objects></Page></Layout>");
        refactored = job->Refactor(0, nullptr);
        std::vector<NRipPage*> pages;
        if (job->LayoutAddr()->PagesAddr(pages, 1) == 0 && !pages.empty())
            page = pages.front();
        if (page)
            page->ObjectsAddr(&placedObjects, NRipBaseObject::kRefactored);
    }

    // The engine image each object makes now.
    std::vector<VipsImage*> Images()
    {
        std::vector<VipsImage*> images;
        for (NRipObject* object : placedObjects) {
            made.push_back(object->CreateImage(nullptr));
            images.push_back(made.back().image());
        }
        return images;
    }

    qeltest::TempDir dir;
    std::unique_ptr<NRipJob> job;
    int32_t refactored = -1;
    NRipPage* page = nullptr;
    std::vector<NRipObject*> placedObjects;
    std::vector<QelVImage> made;
};

// The image's pixels, every band, row after row.
std::vector<uint8_t> Pixels(const QelVImage& image)
{
    size_t size = 0;
    void* bytes = vips_image_write_to_memory(image.image(), &size);
    std::vector<uint8_t> pixels;
    if (bytes)
        pixels.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
    g_free(bytes);
    return pixels;
}

const char* const kFlip = R"(<Flip direction="horizontal"/>)";

TEST(NRipPlacedImages, ObjectsThatMakeTheSameImageShareIt)
{
    // The motif at 30 x 20 points in three places, once flipped, once at
    // another size.
    TPage t({{10, 10, 30, 20, ""},
             {100, 40, 30, 20, ""},
             {200, 150, 30, 20, ""},
             {50, 100, 30, 20, kFlip},
             {150, 100, 45, 30, ""}},
            "CMYK");
    ASSERT_EQ(t.refactored, 0);
    const std::vector<VipsImage*> images = t.Images();
    ASSERT_EQ(images.size(), 5u);
    for (VipsImage* image : images)
        ASSERT_NE(image, nullptr);
    EXPECT_EQ(images[1], images[0]);
    EXPECT_EQ(images[2], images[0]);
    EXPECT_NE(images[3], images[0]) << "another transformation list";
    EXPECT_NE(images[4], images[0]) << "another size";
    // The objects of a source of their own each make their own, as before.
    TPage own({{10, 10, 30, 20, ""}, {100, 40, 30, 20, ""}}, "CMYK", true);
    ASSERT_EQ(own.refactored, 0);
    const std::vector<VipsImage*> apart = own.Images();
    ASSERT_EQ(apart.size(), 2u);
    EXPECT_NE(apart[0], apart[1]);
}

// The page of a motif placed many times (overlapping, cut by the page's
// edges, scaled, flipped, converted to the output's space) against the page
// of the same objects each from a source of its own, which share nothing.
TEST(NRipPlacedImages, APageOfManyPlacementsIsPixelForPixelThePageOfObjectsMadeEachOnItsOwn)
{
    std::vector<TPage::TPlaced> placed;
    for (int i = 0; i < 24; ++i)
        placed.push_back(
            {(i % 8) * 37, (i / 8) * 71, 30 + (i % 3) * 15, 20 + (i % 3) * 10, i % 5 == 4 ? kFlip : ""});
    placed.push_back({280, 190, 30, 20, ""}); // beyond the bottom right corner
    for (const char* space : {"CMYK", "RGB"}) {
        SCOPED_TRACE(space);
        TPage shared(placed, space), own(placed, space, true);
        ASSERT_EQ(shared.refactored, 0);
        ASSERT_EQ(own.refactored, 0);
        ASSERT_TRUE(shared.page && own.page);
        const QelVImage a = shared.page->CreateImage(nullptr), b = own.page->CreateImage(nullptr);
        ASSERT_TRUE(a.isValid() && b.isValid());
        EXPECT_EQ(a.Xsize(), b.Xsize());
        EXPECT_EQ(a.Ysize(), b.Ysize());
        EXPECT_EQ(a.Bands(), b.Bands());
        const std::vector<uint8_t> pa = Pixels(a), pb = Pixels(b);
        ASSERT_FALSE(pa.empty());
        EXPECT_TRUE(pa == pb) << "the pages differ";
        EXPECT_LT(shared.job->CacheAddr()->PlacedImages().Size(), placed.size());
    }
}

// A repetition's cells show one motif: they share its image, and so do the
// cells of every copy of a repetition nested in another, which hold as few
// images as one cell (the motif's and its placeholder's) and make the page
// of the same cells in one repetition.
TEST(NRipPlacedImages, TheCellsOfARepetitionAndOfTheRepetitionsNestedInItShareTheImagesOfOneCell)
{
    const std::string motif = R"(<Object Id="1" SourceID="1" width="30" height="20"/>)";
    TPage one(R"(<Repetition Count="1" left="10" top="10" width="40" height="30">)" + motif + "</Repetition>",
              "CMYK");
    TPage plain(R"(<Repetition Count="12" MaxItems="4" left="10" top="10" width="40" height="30">)" + motif +
                    "</Repetition>",
                "CMYK");
    TPage nested(R"(<Repetition Count="3" MaxItems="1" left="10" top="10">)"
                 R"(<Repetition Count="4" MaxItems="4" width="40" height="30">)" +
                     motif + "</Repetition></Repetition>",
                 "CMYK");
    for (TPage* t : {&one, &plain, &nested}) {
        ASSERT_EQ(t->refactored, 0);
        ASSERT_TRUE(t->page);
    }
    EXPECT_EQ(plain.placedObjects.size(), 24u) << "a placeholder and the motif a cell";
    ASSERT_EQ(nested.placedObjects.size(), 24u);
    const QelVImage a = one.page->CreateImage(nullptr), b = plain.page->CreateImage(nullptr),
                    c = nested.page->CreateImage(nullptr);
    ASSERT_TRUE(a.isValid() && b.isValid() && c.isValid());
    const size_t images = one.job->CacheAddr()->PlacedImages().Size();
    EXPECT_EQ(plain.job->CacheAddr()->PlacedImages().Size(), images);
    EXPECT_EQ(nested.job->CacheAddr()->PlacedImages().Size(), images)
        << "the cells of each copy of the inner repetition made their own images";
    const std::vector<VipsImage*> made = nested.Images();
    for (size_t i = 2; i < made.size(); ++i)
        EXPECT_EQ(made[i], made[i % 2]) << "object " << i;
    EXPECT_TRUE(Pixels(b) == Pixels(c)) << "the pages differ";
}

// A read of a transformation's image (its pre- and post-image) answers for
// every object, also one whose image another object made.
TEST(NRipPlacedImages, EveryObjectsTransformationsKeepTheImagesTheyWereLinkedWith)
{
    TPage t({{10, 10, 30, 20, kFlip}, {100, 40, 30, 20, kFlip}, {200, 150, 30, 20, kFlip}}, "CMYK");
    ASSERT_EQ(t.refactored, 0);
    ASSERT_TRUE(t.page);
    ASSERT_TRUE(t.page->CreateImage(nullptr).isValid());
    ASSERT_EQ(t.placedObjects.size(), 3u);
    const QelVImage* firstPost = nullptr;
    for (NRipObject* object : t.placedObjects) {
        NRipTransform* flip = object->TransformAddr(0, NRipBaseObject::kRefactored);
        ASSERT_NE(flip, nullptr);
        ASSERT_NE(flip->GetPreImage(), nullptr);
        ASSERT_NE(flip->GetPostImage(), nullptr);
        EXPECT_TRUE(flip->GetPreImage()->isValid());
        ASSERT_TRUE(flip->GetPostImage()->isValid());
        if (!firstPost)
            firstPost = flip->GetPostImage();
        EXPECT_EQ(flip->GetPostImage()->Xsize(), firstPost->Xsize());
        EXPECT_EQ(Pixels(*flip->GetPostImage()), Pixels(*firstPost));
    }
}

// The colour conversions of one job take their transforms from the job's
// cache: four objects of one source at four sizes on an RGB page hold the
// transforms one object holds, and they go with the job.
TEST(NRipPlacedImages, TheObjectsOfAJobShareTheTransformOfEqualConversions)
{
    const long before = qelCMMTest_LiveTransforms();
    long one = 0;
    {
        TPage t({{10, 10, 30, 20, ""}}, "RGB");
        ASSERT_EQ(t.refactored, 0);
        ASSERT_TRUE(t.page);
        const QelVImage page = t.page->CreateImage(nullptr);
        ASSERT_TRUE(page.isValid());
        one = qelCMMTest_LiveTransforms() - before;
        EXPECT_GT(one, 0) << "the page converts its objects";
    }
    TPage four({{10, 10, 30, 20, ""}, {60, 10, 45, 30, ""}, {120, 10, 20, 13, ""}, {10, 100, 37, 25, ""}},
               "RGB");
    ASSERT_EQ(four.refactored, 0);
    ASSERT_TRUE(four.page);
    const QelVImage page = four.page->CreateImage(nullptr);
    ASSERT_TRUE(page.isValid());
    EXPECT_EQ(qelCMMTest_LiveTransforms() - before, one);
}

void Gone(gpointer flag, GObject*)
{
    *static_cast<bool*>(flag) = true;
}

// What the objects of one job share is the job's alone: another job of the
// same ticket makes its own, a job that drops its refactored state drops
// them, and none outlives its job.
TEST(NRipPlacedImages, TheSharedImagesAreTheirJobsAloneAndGoWithIt)
{
    const std::vector<TPage::TPlaced> placed = {{10, 10, 30, 20, ""}, {100, 40, 30, 20, ""}};
    auto first = std::make_unique<TPage>(placed, "CMYK");
    TPage second(placed, "CMYK");
    ASSERT_EQ(first->refactored, 0);
    ASSERT_EQ(second.refactored, 0);
    const std::vector<VipsImage*> mine = first->Images(), theirs = second.Images();
    ASSERT_EQ(mine.size(), 2u);
    ASSERT_EQ(theirs.size(), 2u);
    EXPECT_EQ(mine[0], mine[1]);
    EXPECT_NE(mine[0], theirs[0]);

    bool gone = false;
    g_object_weak_ref(G_OBJECT(mine[0]), &Gone, &gone);
    EXPECT_GT(first->job->CacheAddr()->PlacedImages().Size(), 0u);
    first->job->Unrefactor(1);
    EXPECT_EQ(first->job->CacheAddr()->PlacedImages().Size(), 0u);
    first->made.clear();
    first.reset();
    EXPECT_TRUE(gone) << "the shared image outlived its job";
}

} // namespace
