// The job's source cache over a temporary job folder: the kinds of the
// entries, file names, reuse and sharing, the first failing entry, the
// largest resolution, space, band count and depth, look-ups and the
// "UpdateColorations" notification.
#include "NRImage.h"
#include "NRImageCallback.h"
#include "NRImageTIFF.h"
#include "NRColorations.h"
#include "NRUrl.h"
#include "NRipCache.h"
#include "NRipJob.h"
#include "RipJobTestSupport.h"
#include "RipLayoutTestSupport.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// An image file of `bands` bands in `space` at `dpi` dots per inch.
void WriteImage(const std::string& path, int bands, VipsInterpretation space, double dpi,
                VipsBandFormat format = VIPS_FORMAT_UCHAR)
{
    riptest::WriteImageFile(path, 8, 4, dpi, bands, space, format);
}

// A refactored job over `folder` with the sources of `sources`.
std::unique_ptr<NRipJob> JobIn(const qeltest::TempDir& dir, const std::string& sources, NBaseObject* parent = nullptr,
                               NRipSourceHandler handler = nullptr, void* user = nullptr)
{
    auto job = std::make_unique<NRipJob>(NPath(dir.path().string() + "/", kUTF8), parent, handler, user);
    auto xml = riptest::Xml("<Job>" + sources + "<Output/></Job>");
    EXPECT_EQ(job->SetData(xml.get()), 0);
    EXPECT_EQ(job->Refactor(0, nullptr), 0) << sources;
    return job;
}

std::string ClassOf(NRObject* object)
{
    return object ? object->GetRuntimeClass()->_className : "<none>";
}

std::string FileOf(NRObject* object)
{
    auto* url = dynamic_cast<NRUrl*>(object);
    return url ? url->GetFileName().Data(kUTF8) : "<none>";
}

int Provider(int*, int*, int*, int*, int*, double*, double*, void*, void*, uint64_t, void*)
{
    return 0;
}

// A resource whose checksum collides with every other one of its kind.
class TCollidingUrl : public NRUrl {
public:
    uint32_t Checksum() const override { return 42; }
};

// A resource that records the notifications the cache passes on.
class TRecorder : public NRUrl {
public:
    void Notifications(const std::string& name, void*, NBaseObject* sender) override
    {
        heard.push_back(name);
        senders.push_back(sender);
    }
    std::vector<std::string> heard;
    std::vector<NBaseObject*> senders;
};

// The image of the cache's item `i`, opened when it is not.
QelVImage* imageOfItem(const NRipCache& cache, size_t i)
{
    auto* image = dynamic_cast<NRImage*>(cache[i]);
    return image ? image->GetImage(nullptr) : nullptr;
}

} // namespace

TEST(NRipCache, StartGivesEachEntryItsKindAndFileName)
{
    qeltest::TempDir dir;
    WriteImage(dir / "a.tif", 3, VIPS_INTERPRETATION_sRGB, 300);
    WriteImage(dir / "b.png", 3, VIPS_INTERPRETATION_sRGB, 72);
    dir.write("notes.txt", "text");
    dir.write("curve.ACV", "curve");
    dir.write("odd.dat", "not an image");
    auto job = JobIn(dir, R"(<Sources>
        <Source Id="P" Provider="feed" URL="a.tif"/>
        <Source Id="T" URL="a.tif"/>
        <Source Id="N" URL="b.png"/>
        <Source Id="X" URL="notes.txt"/>
        <Source Id="C" URL="curve.ACV"/>
        <Source Id="L" URL="odd.dat" type="jpg"/>
        <Source Id="U" URL="odd.dat" type="LYT"/>
        <Source Id="E"/>
        </Sources>)");
    EXPECT_TRUE(job->AddSourceProvider(NString("FEED"), reinterpret_cast<void*>(&Provider), job.get()));
    NRipCache& cache = *job->CacheAddr();
    ASSERT_EQ(job->StartCache(), 0);

    // A provider wins over the URL; the loader's first suffix picks TIFF; a
    // PNG has no class of its own; other files go by type (exact) or by
    // extension (without case); "jpg" is no kind name, and no URL is nothing.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"P", "NRImageCallback"}, {"T", "NRImageTIFF"}, {"N", "NRImage"}, {"X", "NRUrl"},
        {"C", "NRUrl"},           {"U", "NRUrl"}};
    ASSERT_EQ(cache.Size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(cache.Begin()[ptrdiff_t(i)].id.Data(kUTF8), expected[i].first);
        EXPECT_EQ(ClassOf(cache[i]), expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(cache[expected.size()], nullptr);
    auto* callback = dynamic_cast<NRImageCallback*>(cache.ObjectCacheByID(NString("p")));
    ASSERT_NE(callback, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(callback->GetProviderFunction()), reinterpret_cast<void*>(&Provider));
    EXPECT_EQ(callback->GetProviderData(), job.get());
    EXPECT_EQ(FileOf(cache.ObjectCacheByID(NString("x"))), dir / "notes.txt");
    EXPECT_EQ(cache.Size(NRImage::GetThisClass()), 3u);
    EXPECT_EQ(cache.ObjectCacheByURL(NPath(dir / "b.png", kUTF8)), cache.ObjectCacheByID(NString("N")));
}

TEST(NRipCache, BuiltInNamesStayAsWritten)
{
    qeltest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "rel");
    dir.write("rel/x.lyt", "layout");
    auto job = JobIn(dir, R"(<Sources><Source Id="1" URL="@logo.lyt"/><Source Id="2" URL="rel/x.lyt"/></Sources>)");
    ASSERT_EQ(job->StartCache(), 0);
    ASSERT_EQ(job->CacheAddr()->Size(), 2u);
    EXPECT_EQ(FileOf((*job->CacheAddr())[0]), "@logo.lyt");
    EXPECT_EQ(FileOf((*job->CacheAddr())[1]), dir / "rel/x.lyt");
}

TEST(NRipCache, ASecondStartKeepsUnchangedItemsAndReplacesChangedOnes)
{
    qeltest::TempDir dir;
    WriteImage(dir / "a.tif", 3, VIPS_INTERPRETATION_sRGB, 300);
    WriteImage(dir / "b.tif", 3, VIPS_INTERPRETATION_sRGB, 300);
    auto job = JobIn(dir, R"(<Sources><Source Id="A" URL="a.tif"/><Source Id="B" URL="b.tif"/></Sources>)");
    NRipCache& cache = *job->CacheAddr();
    cache.Stop(); // the refactor started it: begin from a cache of nothing
    ASSERT_EQ(cache.Start(job->SourcesAddr(), 0, 0, nullptr), 0);
    NRObject* first = cache[0];
    auto* image = dynamic_cast<NRImage*>(first);
    ASSERT_TRUE(image && image->IsOpen());
    ASSERT_EQ(cache.Start(job->SourcesAddr(), 0, 0, nullptr), 0);
    ASSERT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache[0], first);       // kept in its place
    EXPECT_FALSE(image->IsOpen());    // closed, reopens on its next use

    // The same Id with another file: the old item goes, the new one is last.
    auto other = JobIn(dir, R"(<Sources><Source Id="a" URL="b.tif"/></Sources>)");
    ASSERT_EQ(cache.Start(other->SourcesAddr(), 0, 0, nullptr), 0);
    ASSERT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Begin()[0].id.Data(kUTF8), "B");
    EXPECT_EQ(cache.Begin()[1].id.Data(kUTF8), "a");
    EXPECT_EQ(cache[1], cache[0]); // the same file as B: shared
}

TEST(NRipCache, EqualResourcesAreSharedOnlyWhenTheirContentAgrees)
{
    qeltest::TempDir dir;
    WriteImage(dir / "a.tif", 3, VIPS_INTERPRETATION_sRGB, 300);
    auto job = JobIn(dir, R"(<Sources><Source Id="1" URL="a.tif"/><Source Id="2" URL="a.tif"/></Sources>)");
    NRipCache& cache = *job->CacheAddr();
    ASSERT_EQ(job->StartCache(), 0);
    ASSERT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache[0], cache[1]);

    // A CRC-32 collision never shares: the file names differ.
    NRipCache alone;
    auto* x = new TCollidingUrl;
    x->SetFileName(NPath("/x.lyt", kUTF8));
    auto* y = new TCollidingUrl;
    y->SetFileName(NPath("/y.lyt", kUTF8));
    alone.PushBack(x, NString("x"), nullptr, false);
    alone.PushBack(y, NString("y"), nullptr, false);
    EXPECT_NE(alone[0], alone[1]);
    EXPECT_EQ(FileOf(alone[1]), "/y.lyt");

    // A held resource whose checksum changed after it was stored is found by
    // what it is now: the first equal item is shared, not the later one.
    NRipCache changed;
    auto* first = new NRImageTIFF;
    first->SetFileName(NPath("/a.tif", kUTF8));
    first->SetPage(1);
    auto* second = new NRImageTIFF;
    second->SetFileName(NPath("/a.tif", kUTF8));
    second->SetPage(2);
    changed.PushBack(first, NString("1"), nullptr, false);
    changed.PushBack(second, NString("2"), nullptr, false);
    ASSERT_NE(changed[0], changed[1]);
    first->SetPage(2);
    auto* third = new NRImageTIFF;
    third->SetFileName(NPath("/a.tif", kUTF8));
    third->SetPage(2);
    changed.PushBack(third, NString("3"), nullptr, false);
    EXPECT_EQ(changed[2], changed[0]);
}

// Sharing looks only at the held resources a source could be equal to: a job
// of many distinct sources compares each with a bounded number of them, however
// many there are, and a source equal to the first is still shared with it.
TEST(NRipCache, ASourceIsComparedOnlyWithTheResourcesItMayShare)
{
    qeltest::TempDir dir;
    for (const size_t count : {size_t(100), size_t(1000)}) {
        auto job = JobIn(dir, "<Sources/>");
        NRipCache& cache = *job->CacheAddr();
        const uint64_t before = cache.SharingComparisons();
        for (size_t i = 0; i < count; ++i) {
            auto* url = new NRUrl;
            url->SetFileName(NPath(dir.path().string() + "/s" + std::to_string(i) + ".dat", kUTF8));
            cache.PushBack(url, NString(std::to_string(i)), nullptr, false);
        }
        auto* again = new NRUrl;
        again->SetFileName(NPath(dir.path().string() + "/s0.dat", kUTF8));
        cache.PushBack(again, NString("again"), nullptr, false);
        ASSERT_EQ(cache.Size(), count + 1);
        EXPECT_EQ(cache[count], cache[0]) << count;
        const uint64_t made = cache.SharingComparisons() - before;
        EXPECT_LE(made, count + 1) << count << " sources: " << made << " comparisons";
    }
}

TEST(NRipCache, NestedJobsShareThroughTheRootJobsCache)
{
    qeltest::TempDir dir;
    WriteImage(dir / "a.tif", 3, VIPS_INTERPRETATION_sRGB, 300);
    auto root = JobIn(dir, R"(<Sources><Source Id="R" URL="a.tif"/></Sources>)");
    auto nested = JobIn(dir, R"(<Sources><Source Id="N" URL="a.tif"/><Source Id="M" URL="a.tif" type="LYT"/>
        </Sources>)",
                        root.get());
    ASSERT_EQ(nested->CacheCenter(), root->CacheAddr());
    ASSERT_EQ(root->StartCache(), 0);
    nested->CacheAddr()->Stop(); // its refactor started it before the root's had anything to share
    ASSERT_EQ(nested->CacheAddr()->Start(nested->SourcesAddr(), 0, 0, nullptr), 0);
    EXPECT_EQ((*nested->CacheAddr())[0], (*root->CacheAddr())[0]);
    EXPECT_EQ(root->CacheAddr()->Size(), 1u); // found there: not appended again
}

// Each file the image resources load, counted while it lives.
class TLoads {
public:
    TLoads()
    {
        counts().clear();
        gImageLoadedForTests = [](const std::string& path) { ++counts()[path]; };
    }
    ~TLoads() { gImageLoadedForTests = nullptr; }
    static std::map<std::string, int>& counts()
    {
        static std::map<std::string, int> loaded;
        return loaded;
    }
};

// A job under another restarts its cache (as it does for the preview after
// the export): its unchanged images are the ones the centre keeps, each
// loaded once a start when it is used (a TIFF by none, nor a PNG whose
// pixels none asked for: they stay open through them), never a new copy
// loaded only to be dropped for the kept one, which then loads again on
// its first use.
TEST(NRipCache, ARestartedJobLoadsEachImageOnceAStart)
{
    qeltest::TempDir dir;
    WriteImage(dir / "a.tif", 3, VIPS_INTERPRETATION_sRGB, 300);
    WriteImage(dir / "b.png", 3, VIPS_INTERPRETATION_sRGB, 72);
    auto root = JobIn(dir, "<Sources/>");
    auto job = JobIn(dir, R"(<Sources><Source Id="A" URL="a.tif"/><Source Id="B" URL="b.png"/></Sources>)",
                     root.get());
    NRipCache& cache = *job->CacheAddr();
    const TLoads loads;
    for (int start = 1; start <= 3; ++start) {
        ASSERT_EQ(job->StartCache(), 0);
        ASSERT_EQ(cache.Size(), 2u);
        for (size_t i = 0; i < cache.Size(); ++i) {
            // Kept in the centre, open, and what the page's objects use.
            EXPECT_EQ(cache[i], (*root->CacheAddr())[i]);
            ASSERT_NE(imageOfItem(cache, i), nullptr);
        }
        // Loaded by the job's refactor, and open since.
        EXPECT_EQ(TLoads::counts()[dir / "a.tif"], 0) << "start " << start;
        EXPECT_EQ(TLoads::counts()[dir / "b.png"], 0) << "start " << start;
    }
}

TEST(NRipCache, TheFirstFailingEntryStopsStart)
{
    qeltest::TempDir dir;
    WriteImage(dir / "a.tif", 3, VIPS_INTERPRETATION_sRGB, 300);
    dir.write("broken.tif", "no TIFF at all");
    dir.write("c.txt", "text");
    // The job's refactor starts the cache and fails with it.
    auto job = std::make_unique<NRipJob>(NPath(dir.path().string() + "/", kUTF8), nullptr, nullptr, nullptr);
    auto xml = riptest::Xml(R"(<Job><Sources><Source Id="A" URL="a.tif"/><Source Id="B" URL="broken.tif"/>
        <Source Id="C" URL="c.txt"/></Sources><Output/></Job>)");
    ASSERT_EQ(job->SetData(xml.get()), 0);
    riptest::TCapturedErrors errors;
    EXPECT_EQ(job->Refactor(0, nullptr), -1);
    EXPECT_EQ(errors.texts.size(), 1u);
    errors.texts.clear();
    EXPECT_EQ(job->StartCache(), -1);
    ASSERT_EQ(job->CacheAddr()->Size(), 1u);
    EXPECT_EQ(job->CacheAddr()->Begin()->id.Data(kUTF8), "A");
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("broken.tif"), std::string::npos) << errors.texts[0];
}

// A little-endian TIFF of 2 x 1 grey pixels at 12 bits a sample: valid,
// and of a depth the engine does not read.
std::string TwelveBitTiff()
{
    std::string b = std::string("II*\0", 4) + std::string("\x08\0\0\0", 4);
    auto put16 = [&](unsigned v) {
        b += char(v & 0xFF);
        b += char(v >> 8);
    };
    auto put32 = [&](unsigned v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const unsigned entries = 8;
    const unsigned pixels = 8 + 2 + entries * 12 + 4;
    put16(entries);
    auto entry = [&](unsigned tag, unsigned type, unsigned value) {
        put16(tag);
        put16(type);
        put32(1);
        put32(value);
    };
    entry(256, 3, 2);      // width
    entry(257, 3, 1);      // height
    entry(258, 3, 12);     // bits per sample
    entry(259, 3, 1);      // no compression
    entry(262, 3, 1);      // MinIsBlack
    entry(273, 4, pixels); // strip offset
    entry(278, 3, 1);      // rows per strip
    entry(279, 4, 3);      // strip bytes
    put32(0);
    b += std::string("\x12\x34\x56", 3);
    return b;
}

// The engine's reason why it cannot open a valid file reaches the message,
// beside the file's name.
TEST(NRipCache, AFileTheEngineCannotOpenSaysWhy)
{
    qeltest::TempDir dir;
    dir.write("twelve.tif", TwelveBitTiff());
    auto job = std::make_unique<NRipJob>(NPath(dir.path().string() + "/", kUTF8), nullptr, nullptr, nullptr);
    auto xml = riptest::Xml(R"(<Job><Sources><Source Id="A" URL="twelve.tif"/></Sources><Output/></Job>)");
    ASSERT_EQ(job->SetData(xml.get()), 0);
    riptest::TCapturedErrors errors;
    EXPECT_EQ(job->Refactor(0, nullptr), -1);
    ASSERT_FALSE(errors.texts.empty());
    // The source, its file, then the engine's reason (which reader refuses
    // it depends on the loaders registered), the file named once.
    const std::string path = (dir.path() / "twelve.tif").string();
    const std::string named = "A (the file " + path + " cannot be read: ";
    const size_t at = errors.texts[0].find(named);
    ASSERT_NE(at, std::string::npos) << errors.texts[0];
    EXPECT_GT(errors.texts[0].size(), at + named.size() + 1) << errors.texts[0];
    EXPECT_EQ(errors.texts[0].find(path), errors.texts[0].rfind(path)) << errors.texts[0];
}

TEST(NRipCache, TheLargestSpaceResolutionBandsAndDepth)
{
    struct TCase {
        const char* name;
        std::vector<std::tuple<int, VipsInterpretation, double, VipsBandFormat, const char*>> images;
        int32_t space;
        double dpi;
        int32_t channels;
        int32_t bits;
    };
    const std::vector<TCase> cases = {
        {"cmyk over rgb",
         {{3, VIPS_INTERPRETATION_sRGB, 300, VIPS_FORMAT_UCHAR, ""},
          {4, VIPS_INTERPRETATION_CMYK, 150, VIPS_FORMAT_USHORT, ""}},
         4, 300, 4, 16},
        {"grey over 3-band multiband",
         {{3, VIPS_INTERPRETATION_MULTIBAND, 72, VIPS_FORMAT_UCHAR, ""},
          {1, VIPS_INTERPRETATION_B_W, 72, VIPS_FORMAT_UCHAR, ""}},
         1, 72, 3, 8},
        {"a tie keeps the first",
         {{3, VIPS_INTERPRETATION_RGB, 100, VIPS_FORMAT_UCHAR, ""},
          {3, VIPS_INTERPRETATION_sRGB, 200, VIPS_FORMAT_UCHAR, " autoResolution=\"no\""}},
         6, 100, 3, 8},
        {"no image", {}, -1, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        qeltest::TempDir dir;
        std::string sources = "<Sources>";
        for (size_t i = 0; i < c.images.size(); ++i) {
            const auto& [bands, space, dpi, format, extra] = c.images[i];
            const std::string name = "i" + std::to_string(i) + ".v"; // keeps its interpretation
            WriteImage(dir / name, bands, space, dpi, format);
            sources += "<Source Id=\"" + std::to_string(i) + "\" URL=\"" + name + "\"" + extra + "/>";
        }
        auto job = JobIn(dir, sources + "</Sources>");
        NRipCache& cache = *job->CacheAddr();
        ASSERT_EQ(job->StartCache(), 0) << c.name;
        int32_t space = 0, channels = 0, bits = 0;
        double x = 0, y = 0;
        EXPECT_EQ(cache.MaxSpace(space), c.space != -1) << c.name;
        EXPECT_EQ(space, c.space) << c.name;
        EXPECT_EQ(cache.MaxResolution(x, y), c.dpi != 0) << c.name;
        EXPECT_NEAR(x, c.dpi, 0.01) << c.name;
        EXPECT_NEAR(y, c.dpi, 0.01) << c.name;
        EXPECT_EQ(cache.MaxChannels(channels), c.channels != 0) << c.name;
        EXPECT_EQ(channels, c.channels) << c.name;
        EXPECT_EQ(cache.MaxBPC(bits), c.bits != 0) << c.name;
        EXPECT_EQ(bits, c.bits) << c.name;
    }
}

TEST(NRipCache, UpdateColorationsReachesTheItemsOfItsSource)
{
    riptest::TEngineStandIn engine;
    NRipCache cache(NPath(), &engine);
    auto* seven = new TRecorder;
    seven->SetFileName(NPath("/seven.xcm", kUTF8));
    auto* eight = new TRecorder;
    eight->SetFileName(NPath("/eight.xcm", kUTF8));
    cache.PushBack(seven, NString("7"), nullptr, false);
    cache.PushBack(eight, NString("8"), nullptr, false);
    NRColorations::TUpdateColorations update{7, "<Colorations/>"};
    engine.centre.postNotification(new NNotification("UpdateColorations", &cache), &update);
    EXPECT_EQ(seven->heard, std::vector<std::string>{"UpdateColorations"});
    EXPECT_TRUE(eight->heard.empty());
    cache.Stop();
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_EQ(cache.Abort(), 0);
}
