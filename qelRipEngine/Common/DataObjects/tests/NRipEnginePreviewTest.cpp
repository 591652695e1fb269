// The engine's previews in memory and on disk: the scale that fits the box,
// 16-bit pages counted as 8, the stored preview and the flag that renders
// instead (a stored JPEG copied as it is whatever the name's extension), and
// the pages' own proofing and matrix as before once the preview is done.

#include "CapturedErrors.h"
#include "CapturedLog.h"
#include "NRImage.h"
#include "NRipEngine.h"
#include "NRipJob.h"
#include "NRipPage.h"
#include "NRipTransformManager.h"
#include "QelReadFile.h"
#include "QelSaveToFile.h"
#include "RipLayoutTestSupport.h"
#include "TProofingInfo.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// One page of 100 x 50 pixels with a 20 x 10 black object, at 72 dpi.
struct TPreviewJob {
    TPreviewJob()
    {
        riptest::WriteTiff(dir / "black.tif", 20, 10, 72);
        job = riptest::JobOver(dir, std::string(R"(<Sources><Source Id="5" URL="black.tif"/></Sources>)") +
                                        riptest::OutputAt(72) + R"(<Layout ResolutionX="72" ResolutionY="72">
            <Page Id="1" width="100" height="50"><Objects><Object Id="1" SourceID="5"/></Objects></Page>
            </Layout>)");
        engine = std::make_unique<NRipEngine>(job.get(), nullptr);
    }
    ~TPreviewJob()
    {
        engine.reset();
        job.reset();
    }
    std::vector<unsigned char> Page()
    {
        long size = 0;
        int width = 0, height = 0;
        EXPECT_EQ(engine->ReadRect(0, nullptr, &size, nullptr, &width, &height), 0);
        std::vector<unsigned char> pixels(size_t(size > 0 ? size : 0));
        EXPECT_EQ(engine->ReadRect(0, nullptr, &size, pixels.data(), &width, &height), 0);
        return pixels;
    }
    // A 40 x 20 grey JPEG as the job's stored preview of page 0; its path.
    std::string StorePreview()
    {
        std::filesystem::create_directories(dir / "_preview");
        std::vector<unsigned char> grey(size_t(40 * 20 * 3), 128);
        QelVImage stored(grey.data(), 40, 20, 3, vips::VImage::FMTUCHAR);
        const std::string path = dir / "_preview/page_0.jpg";
        EXPECT_EQ(qelvips::SaveToFile(stored.image(), path.c_str()), 0);
        return path;
    }
    std::vector<NRipTransform*> Proofing()
    {
        std::vector<NRipTransform*> found;
        NRipTransformManager* manager = engine->GetFromPages(0)->GetTransformationManager(0);
        if (manager)
            for (NRipTransform* transform : *manager->GetTransformationsPtr())
                found.push_back(transform);
        return found;
    }
    qeltest::TempDir dir;
    std::unique_ptr<NRipJob> job;
    std::unique_ptr<NRipEngine> engine;
};

} // namespace

TEST(NRipEnginePreview, TheBoxSetsTheScaleAndSixteenBitPagesCountAsEight)
{
    TPreviewJob t;
    long size = 0;
    int width = 0, height = 0;
    ASSERT_EQ(t.engine->PreviewToMem(0, 50, 50, &size, nullptr, &width, &height, NString("RGB"), 0), 0);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 25);
    EXPECT_EQ(size, 50 * 25 * 3);
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    ASSERT_EQ(t.engine->PreviewToMem(0, 50, 50, &size, buffer.data(), &width, &height, NString("RGB"), 0), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer.back(), 255);
    // The pages are back at their own scale.
    ASSERT_EQ(t.engine->PageCount(), 1);
    EXPECT_TRUE(t.engine->GetFromPages(0)->GetTransformation().qelIsIdentity());

    t.engine->SetOutputBPC(16);
    ASSERT_EQ(t.engine->PreviewToMem(0, 100, 100, &size, nullptr, &width, &height, NString("RGB"), 0), 0);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(size, 100 * 50 * 3);
}

namespace {

// The sizes of the page images composed with their objects, while it is set.
std::vector<std::pair<int, int>> gComposed;

void NoteComposed(int width, int height)
{
    gComposed.emplace_back(width, height);
}

} // namespace

// The page at its own scale is only measured for the preview's scale: its
// objects are composed once, at the preview's scale, whatever the box.
TEST(NRipEnginePreview, APreviewComposesThePageOnceAtThePreviewsScale)
{
    const struct {
        const char* what;
        bool toDisk;
        int box; // a square box
        std::pair<int, int> composed;
    } cases[] = {{"on disk, smaller", true, 50, {50, 25}},
                 {"on disk, the page's own width", true, 100, {100, 50}},
                 {"in memory, larger", false, 200, {200, 100}}};
    for (const auto& c : cases) {
        TPreviewJob t;
        long size = 0;
        int width = 0, height = 0;
        ASSERT_EQ(t.engine->PreviewToMem(0, c.box, c.box, &size, nullptr, &width, &height, NString("RGB"),
                                         NRipEngine::kPreviewRender),
                  0)
            << c.what;
        std::vector<unsigned char> buffer(size_t(size > 0 ? size : 0));
        ASSERT_EQ(t.engine->PageCount(), 1) << c.what;
        gComposed.clear();
        gPageComposedForTests = NoteComposed;
        int result = -1;
        if (c.toDisk) {
            NPath folder(qeltest::Utf8(t.dir.path().string() + "/"));
            NString name("small"), extension("png");
            result = t.engine->PreviewToDisk(0, c.box, c.box, folder, name, extension, NString("RGB"),
                                             NRipEngine::kPreviewRender);
        } else {
            // With a buffer the call reads the preview and preprocesses nothing after it.
            result = t.engine->PreviewToMem(0, c.box, c.box, &size, buffer.data(), &width, &height,
                                            NString("RGB"), NRipEngine::kPreviewRender);
            EXPECT_EQ(std::make_pair(width, height), c.composed) << c.what;
        }
        const std::vector<std::pair<int, int>> composed = gComposed;
        gComposed.clear();
        // What comes after the preview composes the page at its own scale again.
        ASSERT_EQ(t.engine->PageCount(), 1) << c.what;
        gPageComposedForTests = nullptr;
        ASSERT_EQ(result, 0) << c.what;
        EXPECT_EQ(composed, (std::vector<std::pair<int, int>>{c.composed})) << c.what;
        EXPECT_EQ(gComposed, (std::vector<std::pair<int, int>>{{100, 50}})) << c.what;
    }
}

namespace {

// The images of the earlier composition still alive, and how many were when
// the next composition began.
int gEarlierAlive = 0;
int gEarlierAliveAtStart = -1;

void NoteEarlierGone(gpointer, GObject*)
{
    --gEarlierAlive;
}

void NoteComposing()
{
    if (gEarlierAliveAtStart < 0)
        gEarlierAliveAtStart = gEarlierAlive;
}

} // namespace

// The export's composition holds every source's chain: the preview's must not
// be made beside it, or a page of many sources holds them all twice.
TEST(NRipEnginePreview, APageComposedAgainLetsGoOfItsEarlierImagesFirst)
{
    qeltest::TempDir dir;
    riptest::WriteTiff(dir / "a.tif", 40, 20, 72);
    riptest::WriteTiff(dir / "b.tif", 30, 30, 72, 3);
    std::unique_ptr<NRipJob> job = riptest::JobOver(
        dir, std::string(R"(<Sources><Source Id="1" URL="a.tif"/><Source Id="2" URL="b.tif"/></Sources>)") +
                 riptest::OutputAt(72) + R"(<Layout ResolutionX="72" ResolutionY="72">
            <Page Id="1" width="100" height="50"><Objects>
            <Object Id="1" SourceID="1" left="0" top="0" width="20" height="10"/>
            <Object Id="2" SourceID="2" left="50" top="10" width="15" height="15"/>
            </Objects></Page></Layout>)");
    auto engine = std::make_unique<NRipEngine>(job.get(), nullptr);
    ASSERT_EQ(engine->PageCount(), 1);
    NRipPage* page = engine->GetFromPages(0);
    ASSERT_NE(page, nullptr);
    std::vector<NRipObject*> objects;
    ASSERT_EQ(page->ObjectsAddr(&objects, NRipBaseObject::kRefactored), 0);
    ASSERT_EQ(objects.size(), 2u);
    std::vector<NRipTransformable*> made(objects.begin(), objects.end());
    made.push_back(page);
    gEarlierAlive = 0;
    gEarlierAliveAtStart = -1;
    for (NRipTransformable* element : made) {
        QelVImage* image = element->GetImage();
        ASSERT_TRUE(image && image->isValid());
        g_object_weak_ref(G_OBJECT(image->image()), NoteEarlierGone, nullptr);
        ++gEarlierAlive;
    }
    gPageComposingForTests = NoteComposing;
    NPath folder(qeltest::Utf8(dir.path().string() + "/"));
    NString name("preview"), extension("jpg");
    const int result = engine->PreviewToDisk(0, 50, 50, folder, name, extension, NString("RGB"),
                                             NRipEngine::kPreviewRender);
    gPageComposingForTests = nullptr;
    ASSERT_EQ(result, 0);
    EXPECT_EQ(gEarlierAliveAtStart, 0);
    engine.reset();
    job.reset();
}

TEST(NRipEnginePreview, APreviewLeavesThePagesProofingAndPixelsAsTheyWere)
{
    TPreviewJob t;
    const std::vector<unsigned char> before = t.Page();
    ASSERT_FALSE(before.empty());
    long size = 0;
    int width = 0, height = 0;
    ASSERT_EQ(t.engine->PreviewToMem(0, 50, 50, &size, nullptr, &width, &height, NString("RGB"), 0), 0);
    EXPECT_TRUE(t.Proofing().empty());
    EXPECT_EQ(t.Page(), before);

    // A proofing of the caller's own stays the one the pages have.
    t.engine->SetProofing(TProofingInfo("@sRGB", "lcms", "perceptual", false, false, false, "@sRGB"));
    ASSERT_EQ(t.engine->PageCount(), 1);
    const std::vector<NRipTransform*> own = t.Proofing();
    ASSERT_EQ(own.size(), 1u);
    const std::vector<unsigned char> proofed = t.Page();
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    ASSERT_EQ(t.engine->PreviewToMem(0, 50, 50, &size, buffer.data(), &width, &height, NString("RGB"), 0), 0);
    ASSERT_EQ(t.engine->PageCount(), 1);
    EXPECT_EQ(t.Proofing(), own);
    EXPECT_EQ(t.Page(), proofed);
}

TEST(NRipEnginePreview, TheStoredPreviewWhateverTheBoxUnlessTheFlagSaysRender)
{
    TPreviewJob t;
    t.StorePreview();
    long size = 0;
    int width = 0, height = 0;
    ASSERT_EQ(t.engine->PreviewToMem(0, 10, 10, &size, nullptr, &width, &height, NString("RGB"), 0), 0);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 20);
    EXPECT_EQ(size, 40 * 20 * 3);
    qeltest::CapturedErrors errors;
    long none = 0;
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    EXPECT_EQ(t.engine->PreviewToMem(0, 10, 10, &none, buffer.data(), &width, &height, NString("RGB"), 0), -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "Should be 2400 bytes long");
    ASSERT_EQ(t.engine->PreviewToMem(0, 50, 50, &size, nullptr, &width, &height, NString("RGB"),
                                     NRipEngine::kPreviewRender),
              0);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 25);
}

namespace {

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(NRipEnginePreview, ToDiskTheRenderedPreviewIsWrittenAndThePagesStayAsTheyWere)
{
    TPreviewJob t;
    t.engine->SetProofing(TProofingInfo("@sRGB", "lcms", "perceptual", false, false, false, "@sRGB"));
    ASSERT_EQ(t.engine->PageCount(), 1);
    const std::vector<NRipTransform*> own = t.Proofing();
    ASSERT_EQ(own.size(), 1u);
    const std::vector<unsigned char> before = t.Page();
    NPath folder(qeltest::Utf8(t.dir.path().string() + "/"));
    NString name("small");
    NString extension("png");
    ASSERT_EQ(t.engine->PreviewToDisk(0, 50, 50, folder, name, extension, NString("RGB"), 0), 0);
    const std::string written = t.dir / "small.png";
    QelVImage preview(written.c_str(), "r");
    EXPECT_EQ(preview.Xsize(), 50);
    EXPECT_EQ(preview.Ysize(), 25);
    EXPECT_EQ(FileBytes(written).substr(1, 3), "PNG");
    ASSERT_EQ(t.engine->PageCount(), 1);
    EXPECT_TRUE(t.engine->GetFromPages(0)->GetTransformation().qelIsIdentity());
    EXPECT_EQ(t.Proofing(), own);
    EXPECT_EQ(t.Page(), before);
    // A page the engine does not have writes nothing.
    qeltest::CapturedErrors errors;
    NString other("other");
    EXPECT_EQ(t.engine->PreviewToDisk(3, 50, 50, folder, other, extension, NString("RGB"), 0), -1);
    EXPECT_FALSE(std::filesystem::exists(t.dir / "other.png"));
    EXPECT_EQ(t.Proofing(), own);
}

TEST(NRipEnginePreview, ToDiskAStoredPreviewIsCopiedAsJpegWhateverTheExtension)
{
    TPreviewJob t;
    const std::string storedPath = t.StorePreview();
    const std::string jpeg = FileBytes(storedPath);
    ASSERT_EQ(jpeg.substr(0, 2), "\xFF\xD8");

    NPath folder(qeltest::Utf8(t.dir.path().string() + "/"));
    NString name("copy");
    NString png("png");
    NString jpg("jpg");
    {
        qeltest::CapturedLog log("preview_copy_");
        ASSERT_EQ(t.engine->PreviewToDisk(0, 10, 10, folder, name, png, NString("RGB"), 0), 0);
        ASSERT_EQ(t.engine->PreviewToDisk(0, 10, 10, folder, name, jpg, NString("RGB"), 0), 0);
        const std::string text = log.text();
        EXPECT_NE(text.find("copied as JPEG data to " + (t.dir / "copy.png")), std::string::npos) << text;
        EXPECT_EQ(text.find("copy.jpg"), std::string::npos) << text;
    }
    // The stored bytes whatever the box and the name's extension.
    EXPECT_EQ(FileBytes(t.dir / "copy.png"), jpeg);
    EXPECT_EQ(FileBytes(t.dir / "copy.jpg"), jpeg);
    // The flag renders in the name's format.
    ASSERT_EQ(
        t.engine->PreviewToDisk(0, 10, 10, folder, name, png, NString("RGB"), NRipEngine::kPreviewRender), 0);
    EXPECT_EQ(FileBytes(t.dir / "copy.png").substr(1, 3), "PNG");
    // A copy that cannot be made is a failure, not a success.
    qeltest::CapturedErrors errors;
    NPath missing(qeltest::Utf8(t.dir.path().string() + "/missing/"));
    EXPECT_EQ(t.engine->PreviewToDisk(0, 10, 10, missing, name, jpg, NString("RGB"), 0), -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("Can't copy"), std::string::npos) << errors.texts[0];
}

namespace {

// The source files the engine opens, by name, while it is set.
std::vector<std::string> gOpened;

void NoteOpen(const std::string& resolved)
{
    gOpened.push_back(resolved);
}

} // namespace

// A job's page written and then its preview rendered, as a job's end does:
// the preview comes from what the job prepared, each of its files opened
// once, a nested ticket's and its sources' as well as the job's own.
TEST(NRipEnginePreview, APreviewAfterThePageOpensNoFileAgain)
{
    const struct {
        const char* what;
        const char* source; // of the job's one page's object, 100 x 50 pixels
    } cases[] = {{"a picture", "black.tif"}, {"a nested ticket", "inner.xml"}};
    for (const auto& c : cases) {
        qeltest::TempDir dir;
        riptest::WriteTiff(dir / "black.tif", 20, 10, 72);
        dir.write("inner.xml", R"(<Job><Sources><Source Id="5" URL="black.tif"/></Sources>)" +
                                   riptest::OutputAt(72) +
                                   R"(<Layout ResolutionX="72" ResolutionY="72"><Page Id="1" width="20" )"
                                   R"(height="10"><Objects><Object Id="1" SourceID="5"/></Objects></Page>)"
                                   "</Layout></Job>");
        auto job = riptest::JobOver(dir, "<Sources><Source Id=\"5\" URL=\"" + std::string(c.source) +
                                             "\"/></Sources>" + riptest::OutputAt(72) +
                                             R"(<Layout ResolutionX="72" ResolutionY="72">
            <Page Id="1" width="100" height="50"><Objects><Object Id="1" SourceID="5"/></Objects></Page>
            </Layout>)");
        auto engine = std::make_unique<NRipEngine>(job.get(), nullptr);
        gOpened.clear();
        qelfolders::gAfterResolveForTests = NoteOpen;
        NPath folder(qeltest::Utf8(dir.path().string() + "/"));
        NString page("page"), tif("tif");
        const int exported = engine->ExportToDisk(0, folder, page, tif, false);
        NString name("small"), extension("png");
        const int previewed = engine->PreviewToDisk(0, 50, 50, folder, name, extension, NString("RGB"),
                                                    NRipEngine::kPreviewRender);
        qelfolders::gAfterResolveForTests = nullptr;
        engine.reset();
        job.reset();
        ASSERT_EQ(exported, 0) << c.what;
        ASSERT_EQ(previewed, 0) << c.what;
        for (const char* file : {"black.tif", c.source}) {
            const std::string opened = std::filesystem::canonical(dir / file).string();
            EXPECT_EQ(std::count(gOpened.begin(), gOpened.end(), opened), 1) << c.what << ": " << file;
        }
        QelVImage preview((dir / "small.png").c_str(), "r");
        EXPECT_EQ(preview.Xsize(), 50) << c.what;
        EXPECT_EQ(preview.Ysize(), 25) << c.what;
    }
}

namespace {

// The loads of the sources' images, by the path each was loaded from, while
// it is set.
std::map<std::string, int> gLoads;

void NoteLoad(const std::string& path)
{
    ++gLoads[path];
}

// The loads of the file `name`, by whatever path it was given.
int LoadsOf(const std::string& name)
{
    int loads = 0;
    for (const auto& [path, count] : gLoads)
        if (path.size() >= name.size() + 1 &&
            path.compare(path.size() - name.size() - 1, std::string::npos, "/" + name) == 0)
            loads += count;
    return loads;
}

// The job of `body` over `dir` written as its page and then rendered as its
// preview ("after.png"), the loads of its images counted into gLoads; then a
// job of the same body rendering only its preview ("alone.png"), its loads
// not counted. True when the two previews are the same bytes, not empty.
bool PreviewAfterThePageAsAlone(const qeltest::TempDir& dir, const std::string& body)
{
    NPath folder(qeltest::Utf8(dir.path().string() + "/"));
    const auto preview = [&](bool pageFirst, const char* named) {
        auto job = riptest::JobOver(dir, body);
        auto engine = std::make_unique<NRipEngine>(job.get(), nullptr);
        NString page("page"), tif("tif"), name(named), png("png");
        if (pageFirst) {
            EXPECT_EQ(engine->ExportToDisk(0, folder, page, tif, false), 0) << named;
        }
        EXPECT_EQ(
            engine->PreviewToDisk(0, 50, 50, folder, name, png, NString("RGB"), NRipEngine::kPreviewRender),
            0)
            << named;
    };
    gLoads.clear();
    gImageLoadedForTests = NoteLoad;
    preview(true, "after");
    gImageLoadedForTests = nullptr;
    const std::map<std::string, int> loads = gLoads;
    preview(false, "alone");
    gLoads = loads;
    const std::string after = FileBytes(dir / "after.png");
    return !after.empty() && after == FileBytes(dir / "alone.png");
}

} // namespace

// A job's page written and then its preview rendered, as a job's end does:
// each TIFF source is loaded once for both, one placed twice too, and the
// preview is the one a job rendering only its preview writes. Before, the
// preview's restart of the job's cache closed every source, which the
// preview's page then loaded (opened and parsed) again.
TEST(NRipEnginePreview, APreviewAfterThePageLoadsEachTiffSourceOnce)
{
    qeltest::TempDir dir;
    riptest::WriteTiff(dir / "a.tif", 40, 20, 72);
    riptest::WriteTiff(dir / "b.tif", 30, 30, 72, 3);
    const std::string body =
        std::string(R"(<Sources><Source Id="1" URL="a.tif"/><Source Id="2" URL="b.tif"/></Sources>)") +
        riptest::OutputAt(72) + R"(<Layout ResolutionX="72" ResolutionY="72">
            <Page Id="1" width="100" height="50"><Objects>
            <Object Id="1" SourceID="1" left="0" top="0" width="20" height="10"/>
            <Object Id="2" SourceID="2" left="50" top="10" width="15" height="15"/>
            <Object Id="3" SourceID="1" left="70" top="30" width="30" height="15"/>
            </Objects></Page></Layout>)";
    EXPECT_TRUE(PreviewAfterThePageAsAlone(dir, body));
    EXPECT_EQ(LoadsOf("a.tif"), 1);
    EXPECT_EQ(LoadsOf("b.tif"), 1);
}

// A job's page written and then its preview rendered: a PNG source placed
// once, read once from the top for the page, is loaded once for both, its
// resource open through the preview's restart; one placed twice, whose
// image the page read with random access and so decoded whole, is loaded
// again rather than held with its pixels. Each preview is the one a job
// rendering only its preview writes. Before, the restart closed every PNG
// source, which the preview's page then loaded (its header read) again.
TEST(NRipEnginePreview, APreviewAfterThePageLoadsEachPngSourceReadOnceOnce)
{
    qeltest::TempDir dir;
    for (const auto& [name, width, height] :
         {std::tuple{"once.png", 40, 20}, std::tuple{"twice.png", 30, 30}}) {
        VipsImage* grey = nullptr;
        VipsImage* rgb = nullptr;
        ASSERT_EQ(vips_xyz(&grey, width, height, nullptr), 0);
        ASSERT_EQ(vips_cast_uchar(grey, &rgb, nullptr), 0);
        g_object_unref(grey);
        VipsImage* three = nullptr;
        ASSERT_EQ(vips_bandjoin_const1(rgb, &three, 90, nullptr), 0);
        g_object_unref(rgb);
        // libvips' own PNG writer.
        ASSERT_EQ(vips_pngsave(three, (dir / name).c_str(), nullptr), 0) << name;
        g_object_unref(three);
    }
    const std::string body =
        std::string(R"(<Sources><Source Id="1" URL="once.png"/><Source Id="2" URL="twice.png"/></Sources>)") +
        riptest::OutputAt(72) + R"(<Layout ResolutionX="72" ResolutionY="72">
            <Page Id="1" width="100" height="50"><Objects>
            <Object Id="1" SourceID="1" left="0" top="0" width="20" height="10"/>
            <Object Id="2" SourceID="2" left="50" top="10" width="15" height="15"/>
            <Object Id="3" SourceID="2" left="70" top="30" width="30" height="15"/>
            </Objects></Page></Layout>)";
    EXPECT_TRUE(PreviewAfterThePageAsAlone(dir, body));
    EXPECT_EQ(LoadsOf("once.png"), 1);
    EXPECT_EQ(LoadsOf("twice.png"), 2);
}

// The output and working profiles of a job are opened once a job: by the
// job's refactor, and read from the same descriptors by the ticket nested in
// it (which takes the outer output) and by the page and preview after it.
TEST(NRipEnginePreview, TheJobsProfilesAreOpenedOnceThroughANestedTicket)
{
    qeltest::TempDir dir;
    riptest::WriteTiff(dir / "black.tif", 20, 10, 72);
    std::filesystem::copy_file("/usr/share/color/icc/colord/sRGB.icc", dir / "output.icc");
    std::filesystem::copy_file("/usr/share/color/icc/colord/AdobeRGB1998.icc", dir / "working.icc");
    dir.write("inner.xml", R"(<Job><Sources><Source Id="5" URL="black.tif"/></Sources>)" +
                               riptest::OutputAt(72) +
                               R"(<Layout ResolutionX="72" ResolutionY="72"><Page Id="1" width="20" )"
                               R"(height="10"><Objects><Object Id="1" SourceID="5"/></Objects></Page>)"
                               "</Layout></Job>");
    std::string output = riptest::OutputAt(72);
    output.insert(output.find("</Output>"),
                  R"(<OutputProfile Filename="output.icc"/><WorkingProfile>)"
                  R"(<Profile Space="RGB" Filename="working.icc"/></WorkingProfile>)");
    auto job = riptest::JobOver(dir, R"(<Sources><Source Id="5" URL="inner.xml"/></Sources>)" + output +
                                         R"(<Layout ResolutionX="72" ResolutionY="72">
        <Page Id="1" width="100" height="50"><Objects><Object Id="1" SourceID="5"/></Objects></Page>
        </Layout>)");
    gOpened.clear();
    qelfolders::gAfterResolveForTests = NoteOpen;
    auto engine = std::make_unique<NRipEngine>(job.get(), nullptr);
    NPath folder(qeltest::Utf8(dir.path().string() + "/"));
    NString page("page"), tif("tif");
    const int exported = engine->ExportToDisk(0, folder, page, tif, false);
    NString name("small"), extension("png");
    const int previewed =
        engine->PreviewToDisk(0, 50, 50, folder, name, extension, NString("RGB"), NRipEngine::kPreviewRender);
    qelfolders::gAfterResolveForTests = nullptr;
    engine.reset();
    job.reset();
    ASSERT_EQ(exported, 0);
    ASSERT_EQ(previewed, 0);
    for (const char* file : {"output.icc", "working.icc", "inner.xml", "black.tif"}) {
        const std::string opened = std::filesystem::canonical(dir / file).string();
        EXPECT_EQ(std::count(gOpened.begin(), gOpened.end(), opened), 1) << file;
    }
}
