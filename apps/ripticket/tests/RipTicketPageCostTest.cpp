// What a page of many sources costs qelRipTicket, whatever the file kind of
// its sources: each page against its twin, the same pixels on the same page
// stored the ordinary way, or against a page of fewer of the same sources,
// both run by the program as users run it, each a
// process of its own measured as the system counts it (its resident
// high-water mark from wait4, the most threads it had at once from /proc).
// The bounds are relative to the twin, so they hold alike in the optimised
// build and under the sanitizers, whose shadow memory and quarantine raise
// both runs' peaks. The sources are written by ImageMagick and libtiff's
// tiffcp, as users' files are, never by our code.
#include "PeerProgram.h"
#include "PlacedSourcesTicket.h"
#include "TempDir.h"
#include "ThreadPeak.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One run of the program: what it left and the most threads it had.
struct TPageRun {
    qeltest::ProgramRun run;
    int threads = 0;
};

// A page's run and its twin's.
struct TPagePair {
    TPageRun ours, twin;
};

// Whether two files hold the same bytes (both read whole).
bool SameBytes(const std::string& a, const std::string& b)
{
    return qeltest::TempDir::read(a) == qeltest::TempDir::read(b);
}

class RipTicketPageCost : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir.path() / "root"); }

    // qelRipTicket on `ticket` (a file of the folder), writing `output`
    // there. Under AddressSanitizer freed memory is soon reused (a
    // quarantine of 1 MB instead of 256 MB), so the peak is what the run
    // held, not what it had freed; the other options stay the suite's.
    TPageRun Render(const std::string& ticket, const std::string& output) const
    {
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string options =
            std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "quarantine_size_mb=1";
        qeltest::RunningProgram program(
            {QEL_RIPTICKET_PROGRAM, dir / ticket, "-o", dir / output},
            {{{"QEL_PLATFORM_ROOT", (dir.path() / "root").string()}, {"ASAN_OPTIONS", options}}, {}});
        TPageRun page;
        qeltest::ThreadPeak threads(program.Pid());
        page.run = program.Finish();
        page.threads = threads.Stop();
        return page;
    }

    // The page drawing its sources as `ours(i)` names them and the same
    // page drawing `twin(i)` (files of the folder), in `space` at `dpi`,
    // each rendered by a run of its own, the twin's first. Both must
    // succeed, render the same bytes and report their peaks.
    void RenderBoth(const qeltest::TPageOfSources& page, int dpi, const char* space,
                    const std::function<std::string(int)>& ours, const std::function<std::string(int)>& twin,
                    TPagePair& runs) const
    {
        dir.write("twin.xml", qeltest::PlacedSourcesTicket(page, dpi, space, "twin", twin));
        dir.write("ours.xml", qeltest::PlacedSourcesTicket(page, dpi, space, "ours", ours));
        runs.twin = Render("twin.xml", "twin.tif");
        runs.ours = Render("ours.xml", "ours.tif");
        ASSERT_TRUE(runs.twin.run.ok()) << runs.twin.run.err;
        ASSERT_TRUE(runs.ours.run.ok()) << runs.ours.run.err;
        EXPECT_TRUE(SameBytes(dir / "ours.tif", dir / "twin.tif")) << "the pages differ";
        ASSERT_GT(runs.twin.run.peakKiB, 0);
        ASSERT_GT(runs.ours.run.peakKiB, 0);
    }

    qeltest::TempDir dir;
};

std::string Numbered(const std::string& stem, int i, const char* extension)
{
    return stem + "-" + std::to_string(i) + extension;
}

// ImageMagick's `convert` making `count` images in one run: image i made
// and written as the arguments `image(i)` say, then dropped.
qeltest::ProgramRun ConvertEach(const std::string& convert, int count,
                                const std::function<std::vector<std::string>(int)>& image)
{
    std::vector<std::string> arguments = {convert};
    for (int i = 0; i < count; ++i) {
        const std::vector<std::string> one = image(i);
        arguments.insert(arguments.end(), one.begin(), one.end());
        if (i + 1 < count)
            arguments.push_back("+delete");
    }
    // The last image, written already, goes nowhere more.
    arguments.push_back("null:");
    return qeltest::RunProgram(arguments);
}

// The number of strips of the TIFF `path`; 0 when it cannot be read.
uint32_t StripsOf(const std::string& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return 0;
    const uint32_t strips = TIFFNumberOfStrips(tiff);
    TIFFClose(tiff);
    return strips;
}

// Sources stored in one Deflate strip (as ImageMagick, tifffile, many
// scanners and older programs write them) are decoded only as far as the
// page's bands read them: a row of six 2000 x 2000 CMYK ones, 16 MB each
// decoded, more together than the reader's cache keeps of tiles decoded
// once, holds at most a quarter of their decoded pixels above the same
// pixels stored in strips of 16 lines, and renders the same bytes. Before,
// each source's whole strip was one tile of the cache: the row's tiles
// pushed each other out, were decoded again and then kept as a random
// read's until the page ended, some 65 MB above the twin.
TEST_F(RipTicketPageCost, SourcesStoredInOneStripCostWhatStripsOfFewLinesCost)
{
    const std::string convert = qeltest::FindProgram("convert"), tiffcp = qeltest::FindProgram("tiffcp");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    QEL_REQUIRE_PEER(!tiffcp.empty(), "libtiff's tiffcp");
    constexpr int kSources = 6, kSide = 2000;
    const std::string side = std::to_string(kSide);
    // Each source a gradient of colours of its own, one strip of Deflate
    // with the horizontal predictor, as ImageMagick writes it.
    const qeltest::ProgramRun made = ConvertEach(convert, kSources, [&](int i) -> std::vector<std::string> {
        const std::string from = "cmyk(" + std::to_string(10 * i) + ",200,30," + std::to_string(5 + i) + ")",
                          to = "cmyk(250," + std::to_string(3 * i) + ",100," + std::to_string(60 + 7 * i) +
                               ")";
        return {"-size",
                side + "x" + side,
                "gradient:" + from + "-" + to,
                "-depth",
                "8",
                "-compress",
                "zip",
                "-define",
                "tiff:rows-per-strip=" + side,
                "-write",
                "TIFF:" + dir / Numbered("one", i, ".tif")};
    });
    ASSERT_TRUE(made.ok()) << made.err;
    // tiffcp reads a comma in a source's name as its image's number: the
    // names it is given are relative to the folder it runs in.
    for (int i = 0; i < kSources; ++i) {
        const std::string one = dir / Numbered("one", i, ".tif");
        ASSERT_EQ(StripsOf(one), 1u) << one;
        const qeltest::ProgramRun copied = qeltest::RunProgramIn(
            dir.path().string(),
            {tiffcp, "-c", "zip", "-r", "16", Numbered("one", i, ".tif"), Numbered("many", i, ".tif")});
        ASSERT_TRUE(copied.ok()) << copied.err;
    }

    // In one row, 100 points a side, on a CMYK page at 150 dpi: the page's
    // bands read all of them at once.
    const qeltest::TPageOfSources page =
        qeltest::PageInRows(100 * kSources, 100, kSources, {kSources, 100, 100, 100, 100});
    TPagePair runs;
    ASSERT_NO_FATAL_FAILURE(RenderBoth(
        page, 150, "CMYK", [](int i) { return Numbered("one", i, ".tif"); },
        [](int i) { return Numbered("many", i, ".tif"); }, runs));
    const long decodedKiB = long(kSources) * kSide * kSide * 4 / 1024;
    EXPECT_LE(runs.ours.run.peakKiB - runs.twin.run.peakKiB, decodedKiB / 4)
        << "one strip a source: " << runs.ours.run.peakKiB
        << " KiB; strips of 16 lines: " << runs.twin.run.peakKiB << " KiB";
}

// PNG sources cost what the same pixels cost as TIFFs: a page of sixty
// 480 x 360 RGB PNGs (ImageMagick's, written through libpng) holds at most
// 32 MB above the same page of their uncompressed TIFF twins, renders the
// same bytes, and has at most the PNG reader's own few threads (the image
// readers' shared pool of four) beyond the twins' page. Before, each PNG
// source, read from the top, was decoded ahead on a thread of its own kept
// until the source closed, and kept its lines as long: sixty threads and
// some 80 MB more.
TEST_F(RipTicketPageCost, PngSourcesCostWhatTheirTiffTwinsCost)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    constexpr int kSources = 60, kReaderThreads = 4;
    const qeltest::ProgramRun made = ConvertEach(convert, kSources, [&](int i) -> std::vector<std::string> {
        const std::string from = "rgb(" + std::to_string(4 * i) + ",200,30)",
                          to = "rgb(250," + std::to_string(3 * i) + ",100)";
        return {"-size",
                "480x360",
                "gradient:" + from + "-" + to,
                "-write",
                "PNG24:" + dir / Numbered("source", i, ".png"),
                "-compress",
                "none",
                "-define",
                "tiff:rows-per-strip=16",
                "-write",
                "TIFF:" + dir / Numbered("source", i, ".tif")};
    });
    ASSERT_TRUE(made.ok()) << made.err;

    // Twenty to a row, 20 x 15 points each, on an RGB page at 72 dpi.
    const qeltest::TPageOfSources page = qeltest::PageInRows(400, 225, kSources, {20, 20, 15, 20, 15});
    TPagePair runs;
    ASSERT_NO_FATAL_FAILURE(RenderBoth(
        page, 72, "RGB", [](int i) { return Numbered("source", i, ".png"); },
        [](int i) { return Numbered("source", i, ".tif"); }, runs));
    ASSERT_GT(runs.twin.threads, 0);
    EXPECT_LE(runs.ours.threads, runs.twin.threads + kReaderThreads)
        << "PNG sources: " << runs.ours.threads << " threads; TIFF sources: " << runs.twin.threads;
    EXPECT_LE(runs.ours.run.peakKiB - runs.twin.run.peakKiB, 32 * 1024)
        << "PNG sources: " << runs.ours.run.peakKiB << " KiB; TIFF sources: " << runs.twin.run.peakKiB
        << " KiB";
}

// Writes a grey TIFF of `width` x `height` pixels of 8 bits in one Deflate
// strip through libtiff, its samples a pattern of both coordinates.
bool WriteOneStripGrey(const std::string& path, uint32_t width, uint32_t height)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    std::vector<unsigned char> samples(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            samples[size_t(y) * width + x] = (unsigned char)((x / 7) ^ (y / 3));
    const bool written = TIFFWriteEncodedStrip(tiff, 0, samples.data(), tmsize_t(samples.size())) >= 0;
    TIFFClose(tiff);
    return written;
}

// The strips a ticket asks a cache to keep are held within the job's
// memory: four objects drawing a 20 000 x 2 000 grey source stored in one
// strip, each through a Cache of 999 strips (the whole of its 16 strips of
// 128 rows, 2.5 MB each), with MaxMemory 64, hold at most that cap above
// the same page without the caches, and render the same bytes. Before, a
// given count was taken as it was: each cache kept all 16 strips, some
// 160 MB above the page without them.
TEST_F(RipTicketPageCost, AGivenCacheOfStripsIsHeldWithinMaxMemory)
{
    constexpr int kObjects = 4;
    constexpr long kMaxMemoryMiB = 64;
    ASSERT_TRUE(WriteOneStripGrey(dir / "strip.tif", 20000, 2000));
    dir.write("root/home/qelRipMonitor/Preferences/qelRipMonitor.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preferences><MaxMemory>" +
                  std::to_string(kMaxMemoryMiB) + "</MaxMemory></Preferences>\n");
    // At their own size (a point a pixel), each 10 points right of the one
    // before, on an RGB page at 72 dpi: the page reads every row of each,
    // and a cache's strips span its source's width, however little of it
    // shows.
    const qeltest::TPageOfSources page =
        qeltest::PageInRows(20000 + 10 * (kObjects - 1), 2000, kObjects, {kObjects, 20000, 2000, 10, 0});
    const auto source = [](int) { return std::string("strip.tif"); };
    // The same ticket, each object's element closed after a Cache.
    std::string cached = qeltest::PlacedSourcesTicket(page, 72, "RGB", "cached", source);
    const std::string closed = "\"/><", withCache = "\"><Transformations><Cache Tiles=\"999\"/></Transformations>"
                                                   "</Object><";
    for (size_t at = cached.find("<Object "); at != std::string::npos; at = cached.find("<Object ", at + 1))
        cached.replace(cached.find(closed, at), closed.size(), withCache);
    dir.write("cached.xml", cached);
    dir.write("plain.xml", qeltest::PlacedSourcesTicket(page, 72, "RGB", "plain", source));
    const TPageRun plain = Render("plain.xml", "plain.tif");
    ASSERT_TRUE(plain.run.ok()) << plain.run.err;
    const TPageRun ours = Render("cached.xml", "cached.tif");
    ASSERT_TRUE(ours.run.ok()) << ours.run.err;
    EXPECT_TRUE(SameBytes(dir / "cached.tif", dir / "plain.tif")) << "the pages differ";
    ASSERT_GT(plain.run.peakKiB, 0);
    ASSERT_GT(ours.run.peakKiB, 0);
    EXPECT_LE(ours.run.peakKiB - plain.run.peakKiB, kMaxMemoryMiB * 1024)
        << "with the caches: " << ours.run.peakKiB << " KiB; without: " << plain.run.peakKiB << " KiB";
}

// Whether this build is the instrumented one, whose allocator gives every
// block a header and a redzone of its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// A page holds what its bands need, not something for every source it has
// passed: copies of the sample design (six channels, LZW, 16 rows a strip),
// each a source of its own, 16 x 12 points, twenty-five to a row, on a
// 400 x 300 point MULTICHANNEL page of the design's six inks at 72 dpi. 600
// of them hold at most 64 MB above 50 of them, half as much again in the
// instrumented build, where the blocks of each source's pipelines (many and
// small) weigh that much more. Before, the 600 held some 94 MB more (136 MB
// instrumented): each worker kept spare buffers of every source's pipeline
// it had read until the page ended, and each source being read across a
// band's edge held eight of its strips.
TEST_F(RipTicketPageCost, SixHundredSixChannelSourcesHoldLittleAboveFifty)
{
    constexpr int kFew = 50, kMany = 600;
    constexpr long kBoundKiB = (kAddressSanitizer ? 96 : 64) * 1024;
    for (int i = 0; i < kMany; ++i)
        fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", dir / Numbered("copy", i, ".tif"));
    const std::string inks =
        "<InkSet NumChannels=\"6\"><Ink ShortName=\"Cyan\" RGB=\"0,160,230\"/>"
        "<Ink ShortName=\"Magenta\" RGB=\"230,0,126\"/><Ink ShortName=\"Yellow\" RGB=\"255,230,0\"/>"
        "<Ink ShortName=\"Black\" RGB=\"30,30,30\"/><Ink ShortName=\"Gold\" RGB=\"212,175,55\"/>"
        "<Ink ShortName=\"Scarlet\" RGB=\"255,36,0\"/></InkSet>";
    const auto render = [&](int count) {
        const std::string name = "copies-" + std::to_string(count);
        dir.write(name + ".xml",
                  qeltest::PlacedSourcesTicket(
                      qeltest::PageInRows(400, 300, count, {25, 16, 12, 16, 12}), 72, "MULTICHANNEL",
                      name.c_str(), [](int i) { return Numbered("copy", i, ".tif"); }, inks));
        return Render(name + ".xml", name + ".tif");
    };
    const TPageRun few = render(kFew);
    ASSERT_TRUE(few.run.ok()) << few.run.err;
    const TPageRun many = render(kMany);
    ASSERT_TRUE(many.run.ok()) << many.run.err;
    ASSERT_GT(few.run.peakKiB, 0);
    ASSERT_GT(many.run.peakKiB, 0);
    EXPECT_LE(many.run.peakKiB - few.run.peakKiB, kBoundKiB)
        << kMany << " sources held " << many.run.peakKiB << " KiB, " << kFew << " held " << few.run.peakKiB
        << " KiB";
}

// An object costs what its element holds: 3 000 placements of an 8 x 8 PNG
// (ImageMagick's) at 2 x 2 points hold at most 4 KB an object above 1 000
// of them (some 2 KB), 8.5 KB in the instrumented build (some 7.5 KB),
// whose allocator gives each of an object's many small blocks a redzone.
// Before, an object cost some 19 KB: its three empty members each made a
// pool of names of its own, and while a page loaded, each object's element
// was held by the job's, the layout's and the page's copies and two lists
// of children besides its own; then some 7.7 KB: the job's, the layout's
// and the page's copies let go of their children's elements, but their
// documents still held them until they went; then some 6.3 KB: the empty
// members made six documents, loaded and refactored, and each of the
// object's three observers held its own copies of its name; then some 4 KB
// (9 KB instrumented): the object's loaded and refactored copies were
// documents of a kilobyte each, and while the page loaded, its objects'
// elements were held in its copy, a copy of its list of them and a copy of
// each besides the layout's.
TEST_F(RipTicketPageCost, AnObjectCostsLittleMoreThanItsElement)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    const qeltest::ProgramRun made =
        qeltest::RunProgram({convert, "-size", "8x8", "gradient:red-blue", "PNG24:" + dir / "dot.png"});
    ASSERT_TRUE(made.ok()) << made.err;
    constexpr int kFew = 1000, kMany = 3000;
    constexpr long kBoundBytes = kAddressSanitizer ? 8 * 1024 + 512 : 4 * 1024;
    const auto render = [&](int count) {
        const std::string name = "placed-" + std::to_string(count);
        dir.write(name + ".xml", qeltest::PlacementsOfOneSourceTicket(count, "dot.png", name));
        return Render(name + ".xml", name + ".tif");
    };
    const TPageRun few = render(kFew);
    ASSERT_TRUE(few.run.ok()) << few.run.err;
    const TPageRun many = render(kMany);
    ASSERT_TRUE(many.run.ok()) << many.run.err;
    ASSERT_GT(few.run.peakKiB, 0);
    ASSERT_GT(many.run.peakKiB, 0);
    EXPECT_LE((many.run.peakKiB - few.run.peakKiB) * 1024 / (kMany - kFew), kBoundBytes)
        << kMany << " objects held " << many.run.peakKiB << " KiB, " << kFew << " held " << few.run.peakKiB
        << " KiB";
}

// A ticket's objects are held within the job's memory: 99 999 placements
// of an 8 x 8 PNG (a ticket of 7 MB, within MaxTicketObjects) under a
// MaxMemory of 128 MiB, which they would pass, are refused before the
// ticket is parsed, naming the ticket and the cap, holding at most half the
// cap above a page of 1 000 of them rendered under it (the refusal holds
// the ticket's text and what its check of the elements keeps, some 16 MB
// in the optimised build). Before, the job ran:
// some 700 MB (2.35 GB before the objects were made smaller), and its
// parse alone took 230 MB beyond the page of 1 000.
TEST_F(RipTicketPageCost, ATicketOfObjectsBeyondMaxMemoryIsRefusedBeforeItsMemoryIsSpent)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    const qeltest::ProgramRun made =
        qeltest::RunProgram({convert, "-size", "8x8", "gradient:red-blue", "PNG24:" + dir / "dot.png"});
    ASSERT_TRUE(made.ok()) << made.err;
    constexpr long kMaxMemoryMiB = 128;
    dir.write("root/home/qelRipMonitor/Preferences/qelRipMonitor.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preferences><MaxMemory>" +
                  std::to_string(kMaxMemoryMiB) + "</MaxMemory></Preferences>\n");
    dir.write("few.xml", qeltest::PlacementsOfOneSourceTicket(1000, "dot.png", "few"));
    const TPageRun few = Render("few.xml", "few.tif");
    ASSERT_TRUE(few.run.ok()) << few.run.err;
    dir.write("many.xml", qeltest::PlacementsOfOneSourceTicket(99999, "dot.png", "many"));
    const TPageRun many = Render("many.xml", "many.tif");
    EXPECT_EQ(many.run.exitStatus, 1) << many.run.err;
    EXPECT_NE(many.run.err.find("The ticket many.xml has 99999 objects"), std::string::npos) << many.run.err;
    EXPECT_NE(many.run.err.find("more than the engine's memory of " + std::to_string(kMaxMemoryMiB << 20) +
                                " bytes (MaxMemory)"),
              std::string::npos)
        << many.run.err;
    EXPECT_FALSE(fs::exists(dir / "many.tif"));
    ASSERT_GT(few.run.peakKiB, 0);
    ASSERT_GT(many.run.peakKiB, 0);
    EXPECT_LE(many.run.peakKiB - few.run.peakKiB, kMaxMemoryMiB * 1024 / 2)
        << "refused, 99 999 objects held " << many.run.peakKiB << " KiB; 1 000 rendered held "
        << few.run.peakKiB << " KiB";
}

} // namespace
