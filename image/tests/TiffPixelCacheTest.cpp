// The TIFF reader's decoded pixels in the process's one cache: a page of
// many sources read top to bottom stays within the small budget and decodes
// each strip once, the tiles it has read whole (at once or in parts side by
// side) are kept only within the spent budget, the tile a source has just
// passed is kept while bands read its last rows again, a page of sources
// cut ten times and read in two column pieces a band keeps its bound
// whatever the number of its sources, a turned source is
// decoded at most twice however many bands read it, many threads reading
// many sources while tiles are evicted get the pixels libvips' own reader
// gives, and sources waiting to render read through the caller's
// descriptor, holding no other; a tile finished after its source's last
// lines is spent like them.

#include "PeerProgram.h"
#include "QelLoadFile.h"
#include "QelOperations.h"
#include "QelReadFile.h"
#include "QelTiff.h"
#include "QelTiffPixelCache.h"
#include "TempDir.h"
#include "TiffTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qeltiff::PixelCache;
using tifftest::Bytes;

// Smaller budgets for one test, the defaults back after it; libvips' thread
// count fixed, so that what its workers hold at once is known.
class SmallBudgets {
public:
    SmallBudgets(uint64_t first, uint64_t again, int threads, uint64_t spent = 0)
        : _threads(vips_concurrency_get())
    {
        PixelCache::Shared().SetBudgets({first, again, spent});
        PixelCache::Shared().ResetHighWater();
        vips_concurrency_set(threads);
    }
    ~SmallBudgets()
    {
        PixelCache::Shared().SetBudgets(PixelCache::DefaultBudgets());
        vips_concurrency_set(_threads);
    }

private:
    int _threads;
};

// An RGB picture of ImageMagick's at `path`, distinct for each `seed`.
void makeTiff(const std::string& path, int width, int height, int seed,
              const std::vector<std::string>& layout)
{
    const std::string convert = qeltest::FindProgram("convert");
    std::vector<std::string> arguments{convert,
                                       "-size",
                                       std::to_string(width) + "x" + std::to_string(height),
                                       "gradient:#" + std::to_string(102030 + seed * 7) + "-#F0A050",
                                       "-swirl",
                                       std::to_string(30 + seed * 11),
                                       "-type",
                                       "TrueColor",
                                       "-depth",
                                       "8",
                                       "-compress",
                                       "lzw"};
    arguments.insert(arguments.end(), layout.begin(), layout.end());
    arguments.push_back(path);
    const qeltest::ProgramRun run = qeltest::RunProgram(arguments);
    ASSERT_TRUE(run.ok()) << run.err;
}

const std::vector<std::string> kStrips16 = {"-define", "tiff:rows-per-strip=16"};
const std::vector<std::string> kTiles64 = {"-define", "tiff:tile-geometry=64x64"};

// Our reader's image of the file (a new reference).
VipsImage* ours(const std::string& path)
{
    VipsImage* out = vips_image_new();
    EXPECT_EQ(qelvips__tiff_read(path.c_str(), out, 0), 0) << imagetest::TakeVipsError();
    return out;
}

VipsImage* theirs(const std::string& path)
{
    VipsImage* out = nullptr;
    EXPECT_EQ(vips_tiffload(path.c_str(), &out, nullptr), 0) << imagetest::TakeVipsError();
    return out;
}

// The image's bytes, computed top to bottom; takes the reference.
Bytes bytesOf(VipsImage* image)
{
    size_t size = 0;
    void* memory = vips_image_write_to_memory(image, &size);
    EXPECT_NE(memory, nullptr) << imagetest::TakeVipsError();
    Bytes bytes(static_cast<uint8_t*>(memory), static_cast<uint8_t*>(memory) + (memory ? size : 0));
    g_free(memory);
    g_object_unref(image);
    return bytes;
}

// The sources side by side, `across` a row, as a page places them; takes
// the references.
VipsImage* page(std::vector<VipsImage*> sources, int across)
{
    VipsImage* joined = nullptr;
    EXPECT_EQ(vips_arrayjoin(sources.data(), &joined, int(sources.size()), "across", across, nullptr), 0)
        << imagetest::TakeVipsError();
    for (VipsImage* source : sources)
        g_object_unref(source);
    return joined;
}

VipsImage* turned(VipsImage* image)
{
    VipsImage* out = nullptr;
    EXPECT_EQ(vips_rot90(image, &out, nullptr), 0) << imagetest::TakeVipsError();
    g_object_unref(image);
    return out;
}

// Cache tiles of a source of 16-row strips no wider than 2000 RGB pixels:
// 128 lines each (eight strips, decoded at once).
uint64_t stripTiles(int height)
{
    return (uint64_t(height) + 127) / 128;
}

// `count` sources of ImageMagick's, `width` x `height`, distinct: their
// paths and the page libvips' own reader makes of them, five a row.
struct TPageOfSources {
    std::vector<std::string> paths;
    Bytes expected;
};

TPageOfSources pageOfSources(const qeltest::TempDir& dir, int count, int width, int height)
{
    TPageOfSources made;
    for (int i = 0; i < count; ++i) {
        made.paths.push_back(dir / ("source" + std::to_string(i) + ".tif"));
        makeTiff(made.paths.back(), width, height, i, kStrips16);
    }
    std::vector<VipsImage*> theirSources;
    for (const std::string& path : made.paths)
        theirSources.push_back(theirs(path));
    made.expected = bytesOf(page(theirSources, 5));
    return made;
}

TEST(TiffPixelCache, APageOfManySourcesReadTopToBottomStaysWithinTheSmallBudget)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    constexpr int kSources = 40;
    constexpr int kWidth = 300, kHeight = 200;
    const TPageOfSources made = pageOfSources(dir, kSources, kWidth, kHeight);
    const std::vector<std::string>& paths = made.paths;
    const Bytes& expected = made.expected;

    // Every source's pixels: 7 MB; the budget a fraction of that.
    // One worker: the order of its requests, and so what is evicted, is
    // known (many threads are another test's).
    constexpr uint64_t kBudget = 1u << 20;
    const SmallBudgets budgets(kBudget, kBudget, 1);
    const uint64_t decodesBefore = PixelCache::Shared().figures().decodes;
    std::vector<VipsImage*> sources;
    for (const std::string& path : paths)
        sources.push_back(ours(path));
    const Bytes read = bytesOf(page(sources, 5));
    EXPECT_TRUE(read == expected);
    const PixelCache::Figures figures = PixelCache::Shared().figures();
    // At most the tile being read past the budget: 128 lines.
    const uint64_t tileBytes = uint64_t(kWidth) * 3 * 128;
    EXPECT_LE(figures.highWater, kBudget + tileBytes);
    EXPECT_GT(uint64_t(kSources) * kWidth * kHeight * 3, 4 * figures.highWater);
    EXPECT_EQ(figures.decodes - decodesBefore, kSources * stripTiles(kHeight));
    // The page is done and its sources closed: nothing of theirs is kept.
    imagetest::DropCachedOperations();
    EXPECT_EQ(PixelCache::Shared().figures().bytes, 0u);
}

// A page read top to bottom passes each source's tiles: once every line of
// a tile has been read it is spent, and the cache keeps only the spent
// budget of them, however large its first budget. Before, the page's
// sources filled the first budget (64 MiB on a page of 300 sources), tiles
// no request would read again.
TEST(TiffPixelCache, TilesWhoseLinesHaveAllBeenReadAreKeptOnlyWithinTheSpentBudget)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    constexpr int kSources = 20;
    constexpr int kWidth = 300, kHeight = 200;
    const TPageOfSources made = pageOfSources(dir, kSources, kWidth, kHeight);
    const std::vector<std::string>& paths = made.paths;
    const Bytes& expected = made.expected;

    // The first budget holds every tile of the page; the spent one two.
    const uint64_t tileBytes = uint64_t(kWidth) * 3 * 128;
    const SmallBudgets budgets(64u << 20, 64u << 20, 1, 2 * tileBytes);
    const uint64_t decodesBefore = PixelCache::Shared().figures().decodes;
    std::vector<VipsImage*> sources;
    for (const std::string& path : paths)
        sources.push_back(ours(path));
    VipsImage* read = page(sources, 5);
    // Two reads, each taking a reference; the last one is dropped below.
    g_object_ref(read);
    g_object_ref(read);
    EXPECT_TRUE(bytesOf(read) == expected);
    // The page is written; its sources are still open.
    EXPECT_LE(PixelCache::Shared().figures().bytes, 2 * tileBytes);
    EXPECT_EQ(PixelCache::Shared().figures().decodes - decodesBefore, kSources * stripTiles(kHeight));
    // Read again, the spent tiles evicted are decoded again and then kept.
    EXPECT_TRUE(bytesOf(read) == expected);
    EXPECT_GE(PixelCache::Shared().figures().bytes, uint64_t(kSources) * kWidth * kHeight * 3 / 2);
    g_object_unref(read);
    imagetest::DropCachedOperations();
    EXPECT_EQ(PixelCache::Shared().figures().bytes, 0u);
}

// A page made again of sources that are read anew (a job's preview after
// its page: the sources stay open) passes their tiles as the first page
// did: each is decoded once more and the cache keeps only the spent budget
// of them. Before, such a page was a read of tiles decoded again, each kept
// with the large budget: what the preview held grew with its sources.
TEST(TiffPixelCache, SourcesReadAnewForAnotherPageAreKeptOnlyWithinTheSpentBudget)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    constexpr int kSources = 20;
    constexpr int kWidth = 300, kHeight = 200;
    const TPageOfSources made = pageOfSources(dir, kSources, kWidth, kHeight);
    const uint64_t tileBytes = uint64_t(kWidth) * 3 * 128;
    const SmallBudgets budgets(64u << 20, 64u << 20, 1, 2 * tileBytes);
    std::vector<VipsImage*> sources;
    for (const std::string& path : made.paths)
        sources.push_back(ours(path));
    for (VipsImage* source : sources)
        g_object_ref(source);
    const uint64_t decodesBefore = PixelCache::Shared().figures().decodes;
    EXPECT_TRUE(bytesOf(page(sources, 5)) == made.expected);
    EXPECT_LE(PixelCache::Shared().figures().bytes, 2 * tileBytes);
    for (VipsImage* source : sources)
        EXPECT_TRUE(qelvips::TiffReadAnew(source));
    EXPECT_TRUE(bytesOf(page(sources, 5)) == made.expected);
    EXPECT_LE(PixelCache::Shared().figures().bytes, 2 * tileBytes);
    EXPECT_EQ(PixelCache::Shared().figures().decodes - decodesBefore, 2 * kSources * stripTiles(kHeight));
    imagetest::DropCachedOperations();
    EXPECT_EQ(PixelCache::Shared().figures().bytes, 0u);
}

// A page written in small tiles reads each of its sources in parts side by
// side: no request reads a line whole, yet once the parts of a tile's lines
// have covered its width the page has passed it, and it is spent as a tile
// read whole at once would be. Before, such a tile was never spent: the
// page's sources filled the first budget with tiles no request would read
// again (and, past it, were decoded again and kept with the large budget).
TEST(TiffPixelCache, TilesWhoseLinesHaveBeenReadInPartsAreSpentAsWhole)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    constexpr int kSources = 20, kAcross = 5;
    constexpr int kWidth = 300, kHeight = 200;
    std::vector<std::string> paths;
    for (int i = 0; i < kSources; ++i) {
        paths.push_back(dir / ("source" + std::to_string(i) + ".tif"));
        makeTiff(paths.back(), kWidth, kHeight, i, kStrips16);
    }
    const uint64_t tileBytes = uint64_t(kWidth) * 3 * 128;
    const SmallBudgets budgets(64u << 20, 64u << 20, 1, 2 * tileBytes);
    const uint64_t decodesBefore = PixelCache::Shared().figures().decodes;
    std::vector<VipsImage*> sources;
    std::vector<VipsRegion*> regions;
    for (const std::string& path : paths) {
        sources.push_back(ours(path));
        regions.push_back(vips_region_new(sources.back()));
    }
    // The page's rows of sources, each read in bands of 32 lines and each
    // band in tiles of 64 columns left to right across the row, as a page
    // written in small tiles asks for them.
    constexpr int kTileWidth = 64, kTileHeight = 32;
    const size_t line = size_t(kWidth) * 3;
    std::vector<Bytes> read(kSources, Bytes(line * kHeight));
    for (int row = 0; row < kSources / kAcross; ++row)
        for (int top = 0; top < kHeight; top += kTileHeight)
            for (int i = row * kAcross; i < (row + 1) * kAcross; ++i)
                for (int left = 0; left < kWidth; left += kTileWidth) {
                    VipsRect tile = {left, top, std::min(kTileWidth, kWidth - left),
                                     std::min(kTileHeight, kHeight - top)};
                    ASSERT_EQ(vips_region_prepare(regions[size_t(i)], &tile), 0)
                        << imagetest::TakeVipsError();
                    for (int y = tile.top; y < VIPS_RECT_BOTTOM(&tile); ++y)
                        std::memcpy(read[size_t(i)].data() + size_t(y) * line + size_t(tile.left) * 3,
                                    VIPS_REGION_ADDR(regions[size_t(i)], tile.left, y),
                                    size_t(tile.width) * 3);
                }
    for (VipsRegion* region : regions)
        g_object_unref(region);
    const PixelCache::Figures figures = PixelCache::Shared().figures();
    EXPECT_EQ(figures.decodes - decodesBefore, kSources * stripTiles(kHeight));
    // The page is read: the spent budget is what is left.
    EXPECT_LE(figures.bytes, 2 * tileBytes);
    for (VipsImage* source : sources)
        g_object_unref(source);
    imagetest::DropCachedOperations();
    EXPECT_EQ(PixelCache::Shared().figures().bytes, 0u);
    for (int i = 0; i < kSources; ++i)
        EXPECT_TRUE(read[size_t(i)] == bytesOf(theirs(paths[size_t(i)]))) << "source " << i;
}

// The source reduced ten times, as a page places a large source small;
// takes the reference.
VipsImage* cutTenTimes(VipsImage* source)
{
    VipsImage* out = vips_image_new();
    EXPECT_EQ(qel_reduce(source, out, 10.0, 10.0, VIPS_KERNEL_LANCZOS3, 2.0), 0)
        << imagetest::TakeVipsError();
    g_object_unref(source);
    return out;
}

// A page of sources cut ten times, written in bands each of which asks for
// every source on it in two column pieces, left then right: each tile of
// each source is decoded once and the cache holds no more than its first
// and spent budgets and the tile being read, however many sources the page
// has; the pixels are those of the same reduction of libvips' own reader's
// image. Before, the left pieces read the sources' lines in parts, the
// tiles waiting for the right pieces overflowed the first budget, were
// decoded again and then kept with the large budget to the end of the page
// (what it held grew with the page's sources).
TEST(TiffPixelCache, APageOfSourcesCutTenTimesAndReadInTwoColumnPiecesABandKeepsItsBound)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    constexpr int kWidth = 400, kHeight = 1280, kAcross = 6;
    const uint64_t tileBytes = uint64_t(kWidth) * 3 * 128;
    // The tiles in flight on a band: for each source on it the tile it is
    // reading and the one it has just passed, and the tile being decoded.
    const uint64_t first = (2 * kAcross + 1) * tileBytes, spent = 2 * tileBytes;
    for (const int count : {6, 18}) {
        qeltest::TempDir dir;
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(dir / ("source" + std::to_string(i) + ".tif"));
            makeTiff(paths.back(), kWidth, kHeight, i, kStrips16);
        }
        std::vector<Bytes> expected;
        for (const std::string& path : paths)
            expected.push_back(bytesOf(cutTenTimes(theirs(path))));
        const SmallBudgets budgets(first, 64u << 20, 1, spent);
        const uint64_t decodesBefore = PixelCache::Shared().figures().decodes;
        std::vector<VipsImage*> placed;
        std::vector<VipsRegion*> regions;
        for (const std::string& path : paths) {
            placed.push_back(cutTenTimes(ours(path)));
            regions.push_back(vips_region_new(placed.back()));
        }
        const int width = placed.front()->Xsize, height = placed.front()->Ysize;
        const size_t line = size_t(width) * 3;
        std::vector<Bytes> read(size_t(count), Bytes(line * size_t(height)));
        // Bands of 64 rows: 640 source rows, five tiles a source, more than
        // the first budget holds for the sources of a band.
        constexpr int kBand = 64;
        for (int row = 0; row < count / kAcross; ++row)
            for (int top = 0; top < height; top += kBand)
                for (int i = row * kAcross; i < (row + 1) * kAcross; ++i)
                    for (const int left : {0, width / 2}) {
                        const VipsRect piece{left, top, left == 0 ? width / 2 : width - width / 2,
                                             std::min(kBand, height - top)};
                        ASSERT_EQ(vips_region_prepare(regions[size_t(i)], &piece), 0)
                            << imagetest::TakeVipsError();
                        for (int y = piece.top; y < VIPS_RECT_BOTTOM(&piece); ++y)
                            std::memcpy(read[size_t(i)].data() + size_t(y) * line + size_t(piece.left) * 3,
                                        VIPS_REGION_ADDR(regions[size_t(i)], piece.left, y),
                                        size_t(piece.width) * 3);
                    }
        for (VipsRegion* region : regions)
            g_object_unref(region);
        const PixelCache::Figures figures = PixelCache::Shared().figures();
        EXPECT_EQ(figures.decodes - decodesBefore, uint64_t(count) * stripTiles(kHeight))
            << count << " sources";
        EXPECT_LE(figures.highWater, first + spent + tileBytes) << count << " sources";
        for (VipsImage* image : placed)
            g_object_unref(image);
        imagetest::DropCachedOperations();
        EXPECT_EQ(PixelCache::Shared().figures().bytes, 0u);
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(read[size_t(i)] == expected[size_t(i)]) << "source " << i << " of " << count;
    }
}

// A page of large sources placed small is read in bands whose kernels reach
// back a few rows into the tile each source has just passed (so does a
// page's next band where it starts a little above where the band before
// stopped). The tile a source has just passed is kept while the source is
// read on, whatever the other sources spend: each tile is decoded once, and
// what the cache holds stays a few tiles a source. Before, the other
// sources' spent tiles evicted it, it was decoded again and then kept with
// the large budget to the end of the page (74 MB on a card of 48 sources).
TEST(TiffPixelCache, ATilePassedJustNowIsKeptForTheRowsItsSourceReadsAgain)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    constexpr int kSources = 10, kAcross = 5;
    constexpr int kWidth = 300, kHeight = 600;
    std::vector<std::string> paths;
    for (int i = 0; i < kSources; ++i) {
        paths.push_back(dir / ("source" + std::to_string(i) + ".tif"));
        makeTiff(paths.back(), kWidth, kHeight, i, kStrips16);
    }
    const uint64_t tileBytes = uint64_t(kWidth) * 3 * 128;
    // The spent budget holds one tile, the others hold everything.
    const SmallBudgets budgets(64u << 20, 64u << 20, 1, tileBytes);
    const uint64_t decodesBefore = PixelCache::Shared().figures().decodes;
    std::vector<VipsImage*> sources;
    for (const std::string& path : paths)
        sources.push_back(ours(path));
    VipsImage* joined = page(sources, kAcross);
    ASSERT_NE(joined, nullptr);
    // Bands of a tile's height, each from 8 rows above where the last ended.
    constexpr int kBand = 128, kBack = 8;
    VipsRegion* region = vips_region_new(joined);
    for (int top = 0; top < joined->Ysize; top += kBand) {
        const int from = std::max(0, top - kBack);
        VipsRect band = {0, from, joined->Xsize, std::min(joined->Ysize, top + kBand) - from};
        ASSERT_EQ(vips_region_prepare(region, &band), 0) << imagetest::TakeVipsError();
    }
    g_object_unref(region);
    const PixelCache::Figures figures = PixelCache::Shared().figures();
    EXPECT_EQ(figures.decodes - decodesBefore, kSources * stripTiles(kHeight));
    // The row of sources being read holds its tile and the one it passed.
    EXPECT_LE(figures.highWater, (2 * kAcross + 1) * tileBytes);
    // The page is read: the spent budget is what is left.
    EXPECT_LE(figures.bytes, tileBytes);
    g_object_unref(joined);
    imagetest::DropCachedOperations();
    EXPECT_EQ(PixelCache::Shared().figures().bytes, 0u);
}

TEST(TiffPixelCache, ATurnedSourceIsDecodedAtMostTwiceAndAStraightReadOnce)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    constexpr int kWidth = 1000, kHeight = 800; // 2.4 MB of pixels
    const std::string path = dir / "source.tif";
    makeTiff(path, kWidth, kHeight, 3, kStrips16);
    const Bytes straightExpected = bytesOf(theirs(path));
    const Bytes turnedExpected = bytesOf(turned(theirs(path)));

    // Room for one tile of 384 kB at first; one worker, as above.
    const SmallBudgets budgets(512u << 10, 16u << 20, 1);
    const uint64_t tiles = stripTiles(kHeight);
    uint64_t before = PixelCache::Shared().figures().decodes;
    EXPECT_TRUE(bytesOf(ours(path)) == straightExpected);
    EXPECT_EQ(PixelCache::Shared().figures().decodes - before, tiles);

    before = PixelCache::Shared().figures().decodes;
    EXPECT_TRUE(bytesOf(turned(ours(path))) == turnedExpected);
    const uint64_t turnedDecodes = PixelCache::Shared().figures().decodes - before;
    EXPECT_GE(turnedDecodes, tiles);
    EXPECT_LE(turnedDecodes, 2 * tiles);
}

// A source stored in one strip (as tifffile, many scanners and older
// programs write it) is decoded as far down as it is read, a tile of about
// a MiB of its lines at a time: a page read top to bottom holds a band's
// worth of it, never the whole strip decoded, whatever its compression and
// samples; each line is decoded once read straight, each tile at most twice
// read turned, and the pixels are those the reader gives of the same image
// in strips of 16 lines. Before, the cache
// held the whole strip as one tile while the page was read.
TEST(TiffPixelCache, ASourceStoredInOneStripIsDecodedAsFarAsItIsReadATileAtATime)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    struct Kind {
        const char* what;
        int width, height;
        std::vector<std::string> samples;
        size_t pixelBytes;
    };
    const Kind kinds[] = {
        {"8-bit CMYK, Deflate", 1000, 1000, {"-colorspace", "CMYK", "-depth", "8", "-compress", "zip"}, 4},
        {"8-bit grey, Deflate", 2400, 1000, {"-colorspace", "Gray", "-depth", "8", "-compress", "zip"}, 1},
        {"16-bit RGB, LZW with the predictor",
         800,
         700,
         {"-depth", "16", "-compress", "lzw", "-define", "tiff:predictor=2"},
         6},
        {"8-bit RGB, JPEG", 1200, 1000, {"-depth", "8", "-compress", "jpeg", "-quality", "90"}, 3},
    };
    qeltest::TempDir dir;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        // The image in one strip, and in strips of 16 lines, as ImageMagick
        // writes them.
        const auto write = [&](const std::string& path, int rows) {
            std::vector<std::string> arguments{qeltest::FindProgram("convert"),
                                               "-size",
                                               std::to_string(kind.width) + "x" + std::to_string(kind.height),
                                               "gradient:#102030-#F0A050",
                                               "-swirl",
                                               "120"};
            arguments.insert(arguments.end(), kind.samples.begin(), kind.samples.end());
            arguments.insert(arguments.end(),
                             {"-define", "tiff:rows-per-strip=" + std::to_string(rows), path});
            const qeltest::ProgramRun run = qeltest::RunProgram(arguments);
            EXPECT_TRUE(run.ok()) << run.err;
            return run.ok();
        };
        const std::string path = dir / "one-strip.tif", strips = dir / "strips.tif";
        ASSERT_TRUE(write(path, kind.height));
        ASSERT_TRUE(write(strips, 16));
        // The pixels as the reader gives them from strips of a few lines.
        const Bytes expected = bytesOf(ours(strips));
        const Bytes turnedExpected = bytesOf(turned(ours(strips)));
        const uint64_t imageBytes = uint64_t(kind.width) * kind.height * kind.pixelBytes;
        ASSERT_EQ(expected.size(), imageBytes);
        // A tile: the lines of a MiB, at least 128.
        const uint64_t lineBytes = uint64_t(kind.width) * kind.pixelBytes;
        const uint64_t tileLines = std::max<uint64_t>((1u << 20) / lineBytes, 128);
        const uint64_t tiles = (uint64_t(kind.height) + tileLines - 1) / tileLines;
        ASSERT_GE(tiles, 3u);
        // The tiles of the copy in strips go with it.
        imagetest::DropCachedOperations();
        ASSERT_EQ(PixelCache::Shared().figures().bytes, 0u);

        // The default budgets but no room for spent tiles, one worker: the
        // page reads a band at a time.
        const SmallBudgets budgets(qeltiff::kFirstDecodeBudget, qeltiff::kDecodedAgainBudget, 1, 0);
        uint64_t before = PixelCache::Shared().figures().decodes;
        EXPECT_TRUE(bytesOf(ours(path)) == expected);
        const PixelCache::Figures figures = PixelCache::Shared().figures();
        EXPECT_EQ(figures.decodes - before, tiles);
        // The tile being read and the one just passed, none of those spent.
        EXPECT_LE(figures.highWater, 2 * tileLines * lineBytes);

        before = PixelCache::Shared().figures().decodes;
        EXPECT_TRUE(bytesOf(turned(ours(path))) == turnedExpected);
        EXPECT_LE(PixelCache::Shared().figures().decodes - before, 2 * tiles);
        imagetest::DropCachedOperations();
        EXPECT_EQ(PixelCache::Shared().figures().bytes, 0u);
    }
}

TEST(TiffPixelCache, WorkersAskingForOneTileAtOnceDecodeItOnce)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    constexpr int kWidth = 1000, kHeight = 800;
    const std::string path = dir / "source.tif";
    makeTiff(path, kWidth, kHeight, 4, kStrips16);
    const Bytes expected = bytesOf(turned(theirs(path)));
    // Room for every tile: nothing is evicted, so a tile decoded twice was
    // decoded by two workers at once. Turned, every band asks every tile.
    const SmallBudgets budgets(64u << 20, 64u << 20, 8);
    const uint64_t before = PixelCache::Shared().figures().decodes;
    EXPECT_TRUE(bytesOf(turned(ours(path))) == expected);
    EXPECT_EQ(PixelCache::Shared().figures().decodes - before, stripTiles(kHeight));
}

TEST(TiffPixelCache, ManyThreadsReadingManySourcesWhileTilesAreEvictedGetTheirPixels)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    struct Source {
        std::string path;
        Bytes expected;
    };
    std::vector<Source> sources;
    for (int i = 0; i < 6; ++i) {
        const std::string path = dir / ("source" + std::to_string(i) + ".tif");
        makeTiff(path, 420 + 13 * i, 310, i, i % 2 ? kTiles64 : kStrips16);
        sources.push_back({path, bytesOf(turned(theirs(path)))});
    }
    // Far less than the sources hold, so tiles are evicted while others
    // are read and decoded.
    const SmallBudgets budgets(256u << 10, 512u << 10, 4);
    std::vector<std::thread> threads;
    std::vector<int> wrong(12, 0);
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&, t] {
            // Two threads a source, each turning its own image of it.
            const Source& source = sources[t % sources.size()];
            for (int round = 0; round < 2; ++round)
                if (bytesOf(turned(ours(source.path))) != source.expected)
                    ++wrong[t];
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < wrong.size(); ++t)
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
    imagetest::DropCachedOperations();
    EXPECT_EQ(PixelCache::Shared().figures().bytes, 0u);
}

// The entries of /proc/self/fd open on one of the paths.
size_t descriptorsOn(const std::vector<std::string>& paths)
{
    std::set<std::string> names;
    for (const std::string& path : paths)
        names.insert(fs::canonical(path).string());
    size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && names.count(target.string()))
            ++count;
    }
    return count;
}

TEST(TiffPixelCache, SourcesWaitingToRenderHoldOneDescriptorEach)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    constexpr int kSources = 5;
    std::vector<std::string> paths;
    for (int i = 0; i < kSources; ++i) {
        paths.push_back(dir / ("source" + std::to_string(i) + ".tif"));
        makeTiff(paths.back(), 90, 70, i, i % 2 ? kTiles64 : kStrips16);
    }
    std::vector<QelVImage> images;
    for (const std::string& path : paths) {
        auto file = std::make_shared<qelfolders::TReadFile>();
        std::string reason;
        ASSERT_EQ(qelfolders::OpenForReading(path, *file, reason), 0) << reason;
        images.push_back(qelvips::LoadFile(file));
    }
    EXPECT_EQ(descriptorsOn(paths), size_t(kSources));
    // Their first pixels read, as a page starts to render them.
    for (QelVImage& image : images) {
        VipsRegion* region = vips_region_new(image.image());
        VipsRect corner = {0, 0, 8, 8};
        EXPECT_EQ(vips_region_prepare(region, &corner), 0) << imagetest::TakeVipsError();
        g_object_unref(region);
    }
    EXPECT_EQ(descriptorsOn(paths), size_t(kSources));
    images.clear();
    EXPECT_EQ(descriptorsOn(paths), 0u);
}

TEST(TiffPixelCache, AnImageWhoseDescriptorIsClosedTooEarlyFailsInsteadOfReadingAnotherFile)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const std::string first = dir / "first.tif";
    const std::string second = dir / "second.tif";
    makeTiff(first, 120, 90, 1, kStrips16);
    makeTiff(second, 120, 90, 2, kStrips16);
    auto file = std::make_unique<qelfolders::TReadFile>();
    std::string reason;
    ASSERT_EQ(qelfolders::OpenForReading(first, *file, reason), 0) << reason;
    const int number = file->fd();
    VipsImage* image = ours(file->DescriptorPath());
    // Closed under the image, and the number taken by another file (opened
    // while the first is still open, so on a number of its own first).
    const int other = ::open(second.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0) << std::strerror(errno);
    file.reset();
    ASSERT_EQ(::dup2(other, number), number) << std::strerror(errno);
    ::close(other);
    size_t size = 0;
    void* memory = vips_image_write_to_memory(image, &size);
    EXPECT_EQ(memory, nullptr);
    g_free(memory);
    EXPECT_NE(imagetest::TakeVipsError().find("the file was closed while it was read"), std::string::npos);
    g_object_unref(image);
    ::close(number);
}

} // namespace

// Requests end in any order: a tile above a source's last lines whose own
// lines finish after those is spent like them, not kept as the tile just
// passed for rows no read asks again (a page of hundreds of sources kept one
// tile of each until its first budget was full).
TEST(TiffPixelCache, ATileFinishedAfterItsSourcesLastLinesIsSpent)
{
    constexpr size_t kTileBytes = 4096;
    constexpr uint32_t kLines = 4;
    PixelCache cache;
    cache.SetBudgets({1u << 20, 1u << 20, 0});
    const PixelCache::Fill fill = [](void*, uint8_t* into) {
        std::memset(into, 7, kTileBytes);
        return true;
    };
    bool outOfMemory = false;
    const uint64_t source = cache.AddSource();
    {
        PixelCache::Pin above = cache.Get(source, 0, kTileBytes, fill, nullptr, &outOfMemory, kLines, false);
        PixelCache::Pin last = cache.Get(source, 1, kTileBytes, fill, nullptr, &outOfMemory, kLines, true);
        ASSERT_TRUE(above && last);
        last.Served(0, kLines);
        above.Served(0, kLines);
    }
    // Another source's tile makes room: spent tiles (a budget of none) go.
    const uint64_t other = cache.AddSource();
    PixelCache::Pin next = cache.Get(other, 0, kTileBytes, fill, nullptr, &outOfMemory, kLines, false);
    ASSERT_TRUE(next);
    EXPECT_EQ(cache.figures().bytes, kTileBytes);

    // Read from the top again, the source keeps the tile it has just passed.
    {
        PixelCache::Pin above = cache.Get(source, 0, kTileBytes, fill, nullptr, &outOfMemory, kLines, false);
        ASSERT_TRUE(above);
        above.Served(0, kLines);
    }
    PixelCache::Pin more = cache.Get(other, 1, kTileBytes, fill, nullptr, &outOfMemory, kLines, false);
    ASSERT_TRUE(more);
    EXPECT_EQ(cache.figures().bytes, 3 * kTileBytes);
    next = PixelCache::Pin();
    more = PixelCache::Pin();
    cache.RemoveSource(source);
    cache.RemoveSource(other);
}
