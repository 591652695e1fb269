// Choosing the loader of a file opened by descriptor: from the descriptor
// alone. Once the file is open its name may lead anywhere, and the text of
// its descriptor's link too (a removed file's link reads "<name>
// (deleted)", a name anybody may make): no probe, whatever libvips modules
// are installed, opens what such a name leads to.
#include "QelLoadFile.h"

#include "QelJpeg.h"
#include "QelPng.h"

#include "ImageTestSupport.h"
#include "PeerProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file of `kind` written by libvips, none of ours: "png", "tif" or "bin"
// (bytes of no format).
std::string WriteFile(const qeltest::TempDir& dir, const std::string& kind)
{
    const std::string path = dir / ("dropped." + kind);
    if (kind == "bin") {
        std::mt19937 random(7);
        std::string bytes(300, '\0');
        for (char& byte : bytes)
            byte = char(random());
        return dir.write("dropped.bin", bytes);
    }
    VipsImage* black = nullptr;
    EXPECT_EQ(vips_black(&black, 12, 9, nullptr), 0);
    EXPECT_EQ(vips_image_write_to_file(black, path.c_str(), nullptr), 0) << imagetest::TakeVipsError();
    g_object_unref(black);
    return path;
}

TEST(QelLoadFile, NoProbeOpensWhatTheDescriptorsLinkNamesOnceTheFileIsGone)
{
    for (const std::string kind : {"bin", "png", "tif"}) {
        qeltest::TempDir dir;
        const std::string path = WriteFile(dir, kind);
        auto file = std::make_shared<qelfolders::TReadFile>();
        std::string reason;
        ASSERT_EQ(qelfolders::OpenForReading(path, *file, reason), 0) << reason;
        // Gone from its name, the descriptor's link reads what another file
        // is made under, watched for any open.
        const std::string linked = file->path() + " (deleted)";
        fs::remove(path);
        dir.write(fs::path(linked).filename().string(), "SQLite format 3");
        ASSERT_EQ(fs::read_symlink(file->DescriptorPath()).string(), linked);
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0) << std::strerror(errno);
        ASSERT_GE(::inotify_add_watch(watch, linked.c_str(), IN_OPEN), 0) << std::strerror(errno);

        if (kind == "bin") {
            EXPECT_EQ(qelvips::LoaderOf(*file), nullptr) << kind;
            try {
                qelvips::LoadFile(file);
                ADD_FAILURE() << kind << " loaded";
            } catch (const vips::VError& error) {
                EXPECT_NE(std::string(error.what()).find("not a known format"), std::string::npos)
                    << error.what();
            }
        } else {
            ASSERT_NE(qelvips::LoaderOf(*file), nullptr) << kind;
            const QelVImage image = qelvips::LoadFile(file);
            EXPECT_EQ(image.Xsize(), 12) << kind;
            EXPECT_EQ(image.Ysize(), 9) << kind;
        }
        inotify_event events[4];
        EXPECT_EQ(::read(watch, events, sizeof events), -1) << kind << ": " << linked << " was opened";
        EXPECT_EQ(errno, EAGAIN) << kind;
        ::close(watch);
    }
}

// A source is classified and opened several times a job (twice a refactor,
// and again when it is opened): its descriptor is probed by every loader of
// the library once, and later questions answer what that probe found,
// reading nothing of the file again.
TEST(QelLoadFile, ADescriptorIsProbedOnceHoweverOftenItIsAsked)
{
    for (const std::string kind : {"bin", "png", "tif"}) {
        qeltest::TempDir dir;
        const std::string path = WriteFile(dir, kind);
        qelfolders::TReadFile file;
        std::string reason;
        ASSERT_EQ(qelfolders::OpenForReading(path, file, reason), 0) << reason;
        const char* first = qelvips::LoaderOf(file);
        EXPECT_EQ(first == nullptr, kind == "bin") << kind;
        // The probe opens the file through its descriptor's link: watched
        // from now on, no later question opens it.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0) << std::strerror(errno);
        ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN | IN_ACCESS), 0) << std::strerror(errno);
        for (int again = 0; again < 3; ++again)
            EXPECT_EQ(qelvips::LoaderOf(file), first) << kind;
        inotify_event events[4];
        EXPECT_EQ(::read(watch, events, sizeof events), -1) << kind << ": probed again";
        EXPECT_EQ(errno, EAGAIN) << kind;
        ::close(watch);
    }
}

// A PNG or JPEG (`kind`) of ImageMagick's, 64 x 4000 grey (each line its
// own grey); with `interlace` ("Plane": a progressive JPEG, "PNG": an Adam7
// PNG) ImageMagick's interlacing of that name.
std::string WriteTall(const qeltest::TempDir& dir, const std::string& kind, const std::string& interlace = "None")
{
    const std::string convert = qeltest::FindProgram("convert");
    if (convert.empty())
        return std::string();
    const std::string path = dir / ("tall." + kind);
    const qeltest::ProgramRun run = qeltest::RunProgram(
        {convert, "-size", "64x4000", "gradient:white-black", "-depth", "8", "-interlace", interlace, path});
    return run.ok() ? path : std::string();
}

std::shared_ptr<qelfolders::TReadFile> Opened(const std::string& path)
{
    auto file = std::make_shared<qelfolders::TReadFile>();
    std::string reason;
    EXPECT_EQ(qelfolders::OpenForReading(path, *file, reason), 0) << reason;
    return file;
}

// A TIFF source, tiled or in strips, is loaded (its header and its pixels)
// through its descriptor alone: the loader's question whether it is tiled
// is answered by the handle its header is read from, and the file is not
// opened again for it. Its pixels are those libvips' own reader gives.
TEST(QelLoadFile, ATiffIsLoadedWithoutOpeningItsFileAgain)
{
    for (const bool tiled : {false, true}) {
        qeltest::TempDir dir;
        const std::string path = dir / "source.tif";
        VipsImage* ramp = nullptr;
        ASSERT_EQ(vips_xyz(&ramp, 37, 21, nullptr), 0);
        VipsImage* bytes = nullptr;
        ASSERT_EQ(vips_cast_uchar(ramp, &bytes, nullptr), 0);
        g_object_unref(ramp);
        VipsImage* rgb = nullptr;
        ASSERT_EQ(vips_bandjoin_const1(bytes, &rgb, 200, nullptr), 0);
        g_object_unref(bytes);
        ASSERT_EQ(
            vips_tiffsave(rgb, path.c_str(), "tile", tiled, "tile_width", 16, "tile_height", 16, nullptr), 0)
            << imagetest::TakeVipsError();
        g_object_unref(rgb);
        VipsImage* peer = nullptr;
        ASSERT_EQ(vips_tiffload(path.c_str(), &peer, nullptr), 0) << imagetest::TakeVipsError();
        size_t peerSize = 0;
        void* peerPixels = vips_image_write_to_memory(peer, &peerSize);
        g_object_unref(peer);
        ASSERT_NE(peerPixels, nullptr);

        auto file = Opened(path);
        ASSERT_STREQ(qelvips::LoaderOf(*file), "qeltiffload");
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0) << std::strerror(errno);
        ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN), 0) << std::strerror(errno);
        {
            const QelVImage image = qelvips::LoadFile(file);
            ASSERT_EQ(image.Xsize(), 37);
            size_t size = 0;
            void* pixels = vips_image_write_to_memory(image.image(), &size);
            ASSERT_NE(pixels, nullptr) << imagetest::TakeVipsError();
            ASSERT_EQ(size, peerSize);
            EXPECT_EQ(std::memcmp(pixels, peerPixels, size), 0) << "tiled " << tiled;
            g_free(pixels);
        }
        g_free(peerPixels);
        inotify_event events[4];
        EXPECT_EQ(::read(watch, events, sizeof events), -1) << "tiled " << tiled << ": opened again";
        EXPECT_EQ(errno, EAGAIN);
        ::close(watch);
    }
}

// The lines `top` to `top + height` of `image`, asked for in one region;
// empty (the error taken) when the image fails them.
std::vector<uint8_t> Lines(const QelVImage& image, int top, int height)
{
    VipsRegion* region = vips_region_new(image.image());
    const VipsRect area{0, top, image.Xsize(), height};
    std::vector<uint8_t> lines;
    if (vips_region_prepare(region, &area) == 0)
        for (int y = top; y < top + height; ++y) {
            const auto* at = reinterpret_cast<const uint8_t*>(VIPS_REGION_ADDR(region, 0, y));
            lines.insert(lines.end(), at, at + VIPS_REGION_SIZEOF_LINE(region));
        }
    g_object_unref(region);
    return lines;
}

// The lines of `kind`'s tall file read with random access (bottom first,
// twice) and read once from the top.
void checkSameLines(const std::string& kind)
{
    qeltest::TempDir dir;
    const std::string path = WriteTall(dir, kind);
    QEL_REQUIRE_PEER(!path.empty(), "ImageMagick's convert");
    const QelVImage random = qelvips::LoadFile(Opened(path));
    const std::vector<uint8_t> bottom = Lines(random, 3900, 100), top = Lines(random, 0, 100);
    ASSERT_EQ(bottom.size(), size_t(64 * 100)) << imagetest::TakeVipsError();
    ASSERT_EQ(top.size(), size_t(64 * 100)) << imagetest::TakeVipsError();
    EXPECT_EQ(Lines(random, 3900, 100), bottom);
    EXPECT_GT(top.front(), bottom.back());

    const QelVImage once = qelvips::LoadFile(Opened(path), std::string(), {}, VIPS_ACCESS_SEQUENTIAL);
    std::vector<uint8_t> all;
    for (int y = 0; y < 4000; y += 100) {
        const std::vector<uint8_t> lines = Lines(once, y, 100);
        ASSERT_EQ(lines.size(), size_t(64 * 100)) << "at line " << y << ": " << imagetest::TakeVipsError();
        all.insert(all.end(), lines.begin(), lines.end());
    }
    EXPECT_TRUE(std::equal(top.begin(), top.end(), all.begin()));
    EXPECT_TRUE(std::equal(bottom.begin(), bottom.end(), all.end() - long(bottom.size())));
}

// A PNG or JPEG opened for random access gives any lines in any order, any
// number of times; read once from the top it gives the same lines, in order.
TEST(QelLoadFile, APngOrJpegGivesTheSameLinesReadOnceFromTheTopAsWithRandomAccess)
{
    for (const std::string kind : {"png", "jpg"}) {
        SCOPED_TRACE(kind);
        checkSameLines(kind);
    }
}

// `kind`'s tall file read once from the top, then again: a second pass from
// the top, lines above the last given (a new pass) and below them (read on
// down), each giving what random access gives; a stop raised then ends even
// a read that starts again from the top.
void checkReadAgain(const std::string& kind)
{
    qeltest::TempDir dir;
    const std::string path = WriteTall(dir, kind);
    QEL_REQUIRE_PEER(!path.empty(), "ImageMagick's convert");
    const std::vector<uint8_t> whole = Lines(qelvips::LoadFile(Opened(path)), 0, 4000);
    ASSERT_EQ(whole.size(), size_t(64 * 4000)) << imagetest::TakeVipsError();
    const auto expected = [&](int top, int height) {
        return std::vector<uint8_t>(whole.begin() + long(top) * 64, whole.begin() + long(top + height) * 64);
    };
    auto stop = std::make_shared<std::atomic<bool>>(false);
    const QelVImage once = qelvips::LoadFile(Opened(path), std::string(), {}, VIPS_ACCESS_SEQUENTIAL, stop);
    for (int pass = 1; pass <= 2; ++pass)
        for (int y = 0; y < 4000; y += 250) {
            const std::vector<uint8_t> lines = Lines(once, y, 250);
            ASSERT_EQ(lines.size(), size_t(64 * 250))
                << "pass " << pass << ", line " << y << ": " << imagetest::TakeVipsError();
            EXPECT_TRUE(lines == expected(y, 250)) << "pass " << pass << ", line " << y;
        }
    const std::pair<int, int> areas[] = {{3000, 120}, {1000, 37}, {1037, 5}, {3990, 10}, {0, 3}, {2500, 700}};
    for (const auto& [top, height] : areas) {
        const std::vector<uint8_t> lines = Lines(once, top, height);
        ASSERT_EQ(lines.size(), size_t(64 * height)) << "line " << top << ": " << imagetest::TakeVipsError();
        EXPECT_TRUE(lines == expected(top, height)) << "line " << top;
    }
    stop->store(true);
    EXPECT_TRUE(Lines(once, 0, 16).empty());
    EXPECT_NE(imagetest::TakeVipsError().find("the read was stopped"), std::string::npos);
}

// A PNG or JPEG read once from the top may be read again, from the top or
// from any line, as a second copy or export of a page reads it: it starts
// its decode again at the top of the file it holds and gives the same lines
// random access gives. Before, the PNG failed ("lines asked for out of
// order") and the JPEG gave the lines after its end as black.
TEST(QelLoadFile, APngOrJpegReadOnceFromTheTopGivesItsLinesAgainInAnyOrder)
{
    for (const std::string kind : {"png", "jpg"}) {
        SCOPED_TRACE(kind);
        checkReadAgain(kind);
    }
}

// A PNG or JPEG read once from the top written whole into memory twice by
// libvips' threads (whose strips come in any turn) is, each time, what
// random access gives.
TEST(LoadFileReadThreads, APngOrJpegReadOnceFromTheTopIsWrittenWholeTwiceByThreads)
{
    for (const std::string kind : {"png", "jpg"}) {
        SCOPED_TRACE(kind);
        qeltest::TempDir dir;
        const std::string path = WriteTall(dir, kind);
        QEL_REQUIRE_PEER(!path.empty(), "ImageMagick's convert");
        const std::vector<uint8_t> whole = Lines(qelvips::LoadFile(Opened(path)), 0, 4000);
        ASSERT_EQ(whole.size(), size_t(64 * 4000)) << imagetest::TakeVipsError();
        const QelVImage once = qelvips::LoadFile(Opened(path), std::string(), {}, VIPS_ACCESS_SEQUENTIAL);
        for (int pass = 1; pass <= 2; ++pass) {
            size_t length = 0;
            void* written = vips_image_write_to_memory(once.image(), &length);
            ASSERT_NE(written, nullptr) << "pass " << pass << ": " << imagetest::TakeVipsError();
            const std::vector<uint8_t> pixels(static_cast<uint8_t*>(written),
                                              static_cast<uint8_t*>(written) + length);
            g_free(written);
            EXPECT_TRUE(pixels == whole) << "pass " << pass;
        }
    }
}

// `kind`'s tall file read once from the top, stopped after its first lines.
void checkStop(const std::string& kind)
{
    qeltest::TempDir dir;
    const std::string path = WriteTall(dir, kind);
    QEL_REQUIRE_PEER(!path.empty(), "ImageMagick's convert");
    auto stop = std::make_shared<std::atomic<bool>>(false);
    const QelVImage once = qelvips::LoadFile(Opened(path), std::string(), {}, VIPS_ACCESS_SEQUENTIAL, stop);
    ASSERT_EQ(Lines(once, 0, 16).size(), size_t(64 * 16)) << imagetest::TakeVipsError();
    stop->store(true);
    EXPECT_TRUE(Lines(once, 16, 3984).empty());
    EXPECT_NE(imagetest::TakeVipsError().find("the read was stopped"), std::string::npos);
}

// A stop raised while a PNG or JPEG is read once from the top ends the read
// at its next line: the lines after it fail, saying so, even when they are
// asked for in one region (the stop of a caller's image is seen only
// between its regions).
TEST(QelLoadFile, AStopRaisedWhileAPngOrJpegIsReadEndsTheReadAtItsNextLine)
{
    for (const std::string kind : {"png", "jpg"}) {
        SCOPED_TRACE(kind);
        checkStop(kind);
    }
}

// `kind`'s tall file opened for random access with a stop: raised after a
// first read (which decodes a PNG or JPEG whole into memory, and caches a
// TIFF's strips), every read after fails, saying so, though its pixels are
// decoded already; raised before the first read, that read fails too and no
// decode runs to its end.
void checkStopRandom(const std::string& kind)
{
    qeltest::TempDir dir;
    const std::string path = WriteTall(dir, kind);
    QEL_REQUIRE_PEER(!path.empty(), "ImageMagick's convert");
    auto stop = std::make_shared<std::atomic<bool>>(false);
    const QelVImage random = qelvips::LoadFile(Opened(path), std::string(), {}, VIPS_ACCESS_RANDOM, stop);
    ASSERT_EQ(Lines(random, 3000, 16).size(), size_t(64 * 16)) << imagetest::TakeVipsError();
    stop->store(true);
    EXPECT_TRUE(Lines(random, 0, 16).empty());
    EXPECT_NE(imagetest::TakeVipsError().find("the read was stopped"), std::string::npos);
    EXPECT_TRUE(Lines(random, 3000, 16).empty());
    EXPECT_NE(imagetest::TakeVipsError().find("the read was stopped"), std::string::npos);

    const QelVImage raised = qelvips::LoadFile(Opened(path), std::string(), {}, VIPS_ACCESS_RANDOM, stop);
    EXPECT_TRUE(Lines(raised, 0, 16).empty());
    EXPECT_NE(imagetest::TakeVipsError().find("the read was stopped"), std::string::npos);
}

// A job's stop ends the reads of a source opened for random access too (a
// turned or repeated placement's): before, a PNG or JPEG decoded whole into
// memory and a TIFF's cached strips went on being read after the stop, and
// a turned placement of a huge PNG ran on for minutes after SIGTERM.
TEST(QelLoadFile, AStopRaisedEndsEveryReadOfAnImageOpenedForRandomAccess)
{
    for (const std::string kind : {"png", "jpg", "tif"}) {
        SCOPED_TRACE(kind);
        checkStopRandom(kind);
    }
}

// A stop raised inside the decode of an image decoded whole before its
// first line (a progressive JPEG's scans into its coefficients, an
// interlaced PNG's passes into memory) ends that decode at its next row of
// blocks or line: the readers' seams raise the stop at the first row and
// count the rows the decode goes on to. Before, the decode went through
// every row of every scan or pass (a file of a few megabytes held a Cancel
// for two minutes).
std::atomic<bool>* gRaised = nullptr;
std::atomic<int> gRows{0};

void raiseAtFirstRow()
{
    if (gRaised)
        gRaised->store(true);
    ++gRows;
}

struct TWholeDecode {
    const char* kind;
    const char* interlace;
    void (*seam)(bool on);
};

const TWholeDecode kWholeDecodes[] = {
    {"jpg", "Plane",
     [](bool on) { qelvips::SetJpegScanObserverForTests(on ? +[](int) { raiseAtFirstRow(); } : nullptr); }},
    {"png", "PNG",
     [](bool on) {
         qelvips::SetPngInterlacedLineObserverForTests(on ? +[](int, int) { raiseAtFirstRow(); } : nullptr);
     }},
};

TEST(QelLoadFile, AStopRaisedInsideAWholeImagesDecodeEndsItAtTheNextRow)
{
    for (const TWholeDecode& c : kWholeDecodes) {
        SCOPED_TRACE(c.kind);
        qeltest::TempDir dir;
        const std::string path = WriteTall(dir, c.kind, c.interlace);
        QEL_REQUIRE_PEER(!path.empty(), "ImageMagick's convert");
        // Read without a stop, the whole image is decoded before its first
        // lines are given.
        gRows = 0;
        c.seam(true);
        EXPECT_EQ(Lines(qelvips::LoadFile(Opened(path)), 0, 16).size(), size_t(64 * 16))
            << imagetest::TakeVipsError();
        c.seam(false);
        EXPECT_GT(gRows, 500);

        auto stop = std::make_shared<std::atomic<bool>>(false);
        gRaised = stop.get();
        gRows = 0;
        c.seam(true);
        const QelVImage stopped = qelvips::LoadFile(Opened(path), std::string(), {}, VIPS_ACCESS_RANDOM, stop);
        EXPECT_TRUE(Lines(stopped, 0, 16).empty());
        c.seam(false);
        gRaised = nullptr;
        EXPECT_NE(imagetest::TakeVipsError().find("the read was stopped"), std::string::npos);
        EXPECT_EQ(gRows, 1);
    }
}

} // namespace
