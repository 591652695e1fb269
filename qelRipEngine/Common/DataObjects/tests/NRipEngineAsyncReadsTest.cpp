// The engine's asynchronous reads of an image a few tiles wide: memory tiles
// with a partial last column, the end callback after the last tile, a tile
// callback that stops the read, an empty rectangle, tile files padded with
// white, and two reads at once on two threads.

#include "NRipEngine.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// What the callbacks of one read saw, in order.
struct TSeen {
    std::vector<std::tuple<int, int, int, int>> tiles;
    std::vector<int> rowBytes;
    int bits = 0;
    int ends = 0;
    int tilesBeforeEnd = -1;
    int stopAfter = -1;
    bool pixelsRight = true;
    std::thread::id thread;
    bool sameThread = true;

    static int Tile(int left, int top, int width, int height, void* pixels, int rowBytes, int bands, int bits,
                    void* user)
    {
        auto& seen = *static_cast<TSeen*>(user);
        seen.sameThread = seen.sameThread && std::this_thread::get_id() == seen.thread;
        seen.tiles.emplace_back(left, top, width, height);
        seen.rowBytes.push_back(rowBytes);
        seen.bits = bits;
        const auto* bytes = static_cast<const uint8_t*>(pixels);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int b = 0; b < bands; ++b)
                    if (bytes[size_t(y) * size_t(rowBytes) + size_t(x * bands + b)] !=
                        uint8_t((left + x + top + y + b) & 0xFF))
                        seen.pixelsRight = false;
        return seen.stopAfter >= 0 && int(seen.tiles.size()) > seen.stopAfter ? 1 : 0;
    }
    static void End(void* user)
    {
        auto& seen = *static_cast<TSeen*>(user);
        ++seen.ends;
        seen.tilesBeforeEnd = int(seen.tiles.size());
    }
};

// Tiles are the sink's whole tiles clipped to the image.
// A 300 x 200 image of `bands` bytes whose sample (x, y, b) is x + y + b.
struct TPicture {
    explicit TPicture(int bands = 1) : pixels(size_t(300 * 200 * bands))
    {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                for (int b = 0; b < bands; ++b)
                    pixels[(size_t(y) * 300 + size_t(x)) * size_t(bands) + size_t(b)] = uint8_t((x + y + b) & 0xFF);
        image = QelVImage(pixels.data(), 300, 200, bands, vips::VImage::FMTUCHAR);
    }
    std::vector<uint8_t> pixels;
    QelVImage image;
};

} // namespace

TEST(NRipEngineAsyncReads, MemoryTilesCoverTheRectangleAndTheEndComesLast)
{
    NRipEngine engine(nullptr, nullptr);
    TPicture picture(3);
    TSeen seen;
    seen.thread = std::this_thread::get_id();
    const re_RECT all{-1, -1, -1, -1};
    ASSERT_EQ(engine.ReadRectAsync(picture.image, &all, &TSeen::Tile, &TSeen::End, &seen), 0);
    const std::set<std::tuple<int, int, int, int>> tiles(seen.tiles.begin(), seen.tiles.end());
    EXPECT_EQ(tiles, (std::set<std::tuple<int, int, int, int>>{{0, 0, 128, 128},
                                                                {128, 0, 128, 128},
                                                                {256, 0, 44, 128},
                                                                {0, 128, 128, 72},
                                                                {128, 128, 128, 72},
                                                                {256, 128, 44, 72}}));
    EXPECT_EQ(seen.tiles.size(), 6u);
    EXPECT_EQ(seen.ends, 1);
    EXPECT_EQ(seen.tilesBeforeEnd, 6);
    EXPECT_TRUE(seen.pixelsRight);
    EXPECT_TRUE(seen.sameThread);
}

TEST(NRipEngineAsyncReads, OneBitTilesReportTheStrideOfTheBytesTheyHandOver)
{
    NRipEngine engine(nullptr, nullptr);
    TPicture picture(1);
    picture.image.image()->Bbits = 1;
    TSeen seen;
    seen.thread = std::this_thread::get_id();
    const re_RECT part{256, 0, 300, 10};
    ASSERT_EQ(engine.ReadRectAsync(picture.image, &part, &TSeen::Tile, &TSeen::End, &seen), 0);
    ASSERT_EQ(seen.tiles.size(), 1u);
    EXPECT_EQ(seen.tiles[0], std::make_tuple(256, 0, 44, 128));
    EXPECT_EQ(seen.rowBytes[0], 44);
    EXPECT_EQ(seen.bits, 1);
    EXPECT_TRUE(seen.pixelsRight);
}

TEST(NRipEngineAsyncReads, ACallbackThatAnswersNonZeroStopsTheReadAndAnEmptyRectangleCallsNothing)
{
    NRipEngine engine(nullptr, nullptr);
    TPicture picture;
    TSeen stopped;
    stopped.thread = std::this_thread::get_id();
    stopped.stopAfter = 0;
    const re_RECT all{-1, -1, -1, -1};
    ASSERT_EQ(engine.ReadRectAsync(picture.image, &all, &TSeen::Tile, &TSeen::End, &stopped), 0);
    EXPECT_EQ(stopped.tiles.size(), 1u);
    EXPECT_EQ(stopped.ends, 0);

    TSeen empty;
    const re_RECT outside{400, 300, 500, 400};
    ASSERT_EQ(engine.ReadRectAsync(picture.image, &outside, &TSeen::Tile, &TSeen::End, &empty), 0);
    EXPECT_TRUE(empty.tiles.empty());
    EXPECT_EQ(empty.ends, 0);
}

TEST(NRipEngineAsyncReads, TwoReadsAtOnceOnTwoThreadsEachGetTheirOwnTiles)
{
    NRipEngine first(nullptr, nullptr), second(nullptr, nullptr);
    TPicture picture;
    TSeen a, b;
    const re_RECT left{0, 0, 128, 200}, all{-1, -1, -1, -1};
    std::thread one([&] {
        a.thread = std::this_thread::get_id();
        EXPECT_EQ(first.ReadRectAsync(picture.image, &left, &TSeen::Tile, &TSeen::End, &a), 0);
    });
    std::thread two([&] {
        b.thread = std::this_thread::get_id();
        EXPECT_EQ(second.ReadRectAsync(picture.image, &all, &TSeen::Tile, &TSeen::End, &b), 0);
    });
    one.join();
    two.join();
    EXPECT_EQ(a.tiles.size(), 2u);
    EXPECT_EQ(b.tiles.size(), 6u);
    EXPECT_EQ(a.ends, 1);
    EXPECT_EQ(b.ends, 1);
    EXPECT_TRUE(a.sameThread && b.sameThread);
    EXPECT_TRUE(a.pixelsRight && b.pixelsRight);
}

namespace {

std::vector<std::string> gFiles;

int FileTile(int, int, int, int, const char* path)
{
    gFiles.emplace_back(path);
    return 0;
}

} // namespace

TEST(NRipEngineAsyncReads, TileFilesAreNamedByColumnAndRowAndPaddedWithWhite)
{
    NRipEngine engine(nullptr, nullptr);
    TPicture picture;
    qeltest::TempDir dir;
    gFiles.clear();
    TSeen seen;
    const re_RECT all{-1, -1, -1, -1};
    ASSERT_EQ(engine.ReadRectAsyncToDisk(picture.image, &all, &FileTile, &TSeen::End, NPath((dir.path().string() + "/").c_str()),
                                         NPath("tile"), NString("tif"), 256, 128, &seen),
              0);
    EXPECT_EQ(seen.ends, 1);
    ASSERT_EQ(gFiles.size(), 4u);
    for (const std::string& file : gFiles)
        EXPECT_EQ(file.rfind("\xEF\xBB\xBF", 0), 0u) << file;
    for (const char* name : {"tile_0_0.tif", "tile_1_0.tif", "tile_0_1.tif", "tile_1_1.tif"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    // The last column's 44 pixels on a 256-wide white tile.
    QelVImage corner((dir / "tile_1_1.tif").c_str(), "r");
    EXPECT_EQ(corner.Xsize(), 256);
    EXPECT_EQ(corner.Ysize(), 128);
    long size = 0;
    std::vector<uint8_t> bytes(256 * 128);
    size = long(bytes.size());
    ASSERT_EQ(engine.ReadRect(corner, nullptr, &size, bytes.data(), nullptr, nullptr), 0);
    EXPECT_EQ(bytes[0], uint8_t((256 + 128) & 0xFF));
    EXPECT_EQ(bytes[255], 255);
    EXPECT_EQ(bytes[size_t(127 * 256 + 100)], 255);
}
