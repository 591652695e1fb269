/*
 * Checks how a layer port's pixels reach the screen through a CPILayerDrawer. A port is filled
 * with a known pattern, the drawer reads it scaled into its own tile buffer, and a drawing context
 * that only records is handed the finished pieces. Pattern(channel, x, y) gives the value at a
 * layer position, so a recorded byte tells which source pixel it came from. The recorder takes the
 * size of a piece from pieceWidth and pieceHeight, which a test sets before it draws. VRect lists
 * top, left, bottom, right.
 */
#include "CBitMap2D.h"
#include "CPILayerDrawer.h"
#include "CStDraw.h"
#include "CTileBufferPlus.h"

#include "../../LayerProcs/tests/LayerProcsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace layerprocstest {
namespace {

// What the drawing context was asked to show: the pixels (interlaced, one
// byte a channel), where and in which mode.
struct Shown {
    int h, v, mode, width, height, planes;
    std::vector<uint8_t> pixels;
    bool withMask;
};

class RecordingDraw : public CStDraw {
public:
    RecordingDraw() : CStDraw(false) {}
    std::vector<Shown> shown;
    using CStDraw::CustomDisplayPixels;
    void CustomDisplayPixels(const TImageRect& image, int h, int v, int mode, void*, const char*) override
    {
        // Planes are an inclusive range, hence the + 1: loPlane 0 and hiPlane 2 make three planes.
        Shown s{h, v, mode, 0, 0, image.hiPlane - image.loPlane + 1, {}, image.masks != nullptr};
        // The piece is the top-left part of the buffer that the read filled:
        // the caller's screen rectangle gives its size.
        s.width = pieceWidth;
        s.height = pieceHeight;
        // The bytes are copied during the call because the drawer fills the same buffer again for
        // the next tile; a kept pointer would show later pixels. Stepping by rowBytes, colBytes
        // and planeBytes gives one order for any layout: channel k of pixel (x, y) lands at (y *
        // width + x) * planes + k.
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                for (int k = 0; k < s.planes; ++k)
                    s.pixels.push_back(static_cast<const uint8_t*>(
                        image.data)[y * image.rowBytes + x * image.colBytes + k * image.planeBytes]);
        shown.push_back(std::move(s));
    }
    // Must fit the scaled piece before a draw: a larger size would read past the drawer's buffer.
    // At 0 x 0 a call is still recorded, with no pixels.
    int pieceWidth = 0, pieceHeight = 0;
};

constexpr TChannelMap kRGB = [] {
    TChannelMap m{};
    m.composite = 7;
    return m;
}();

class LayerDrawer : public LayerProcsTest {
protected:
    // A 16 x 16 RGB layer of the pattern, host tiles of 8 pixels.
    CPILayerPort& pattern(int32_t mode = 3, uint64_t composite = 7)
    {
        // The bits of composite name the channels, so the fill takes their number from the bit
        // count: 7 has three bits set, three channels. Tiles of 8 over 16 pixels make the two by
        // two grid that the tile tests count on.
        CPILayerPort& port = layer(VRect{0, 0, 16, 16}, composite, false, mode, 8, 8);
        fillAll(port, Map(composite), std::popcount(composite), VRect{0, 0, 16, 16});
        return port;
    }
    RecordingDraw draw;
};

TEST(LayerDrawerRules, DisplayModesFollowTheChannelCount)
{
    // A mode is kept when the channel count suits it and becomes 1 otherwise: 9 stays with three
    // channels and falls to 1 with one, 4 stays with four and falls to 1 with three.
    struct Case {
        int mode, channels, shown;
    } const cases[] = {{3, 3, 3}, {9, 3, 9}, {1, 3, 1}, {2, 4, 2}, {3, 2, 1},
                       {9, 1, 1}, {4, 4, 4}, {4, 3, 1}, {7, 5, 1}, {0, 3, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CPILayerDrawer::DisplayMode(c.mode, c.channels), c.shown) << c.mode << " " << c.channels;
}

TEST(LayerDrawerRules, TilesAreHalvedUntilTheScaledTileFitsThePixelCap)
{
    struct Case {
        VPoint tile;
        VRect source, destination;
        int32_t factor;
    } const cases[] = {
        // 512 x 512 drawn 8 times larger: 256 x 256 scaled to 2048 x 2048, the cap exactly.
        {{512, 512}, {0, 0, 512, 512}, {0, 0, 4096, 4096}, 2},
        {{512, 512}, {0, 0, 512, 512}, {0, 0, 512, 512}, 1},
        {{512, 512}, {0, 0, 1024, 1024}, {0, 0, 256, 256}, 1},
        // 16 times larger: a quarter of the tile.
        {{512, 512}, {0, 0, 100, 100}, {0, 0, 1600, 1600}, 4},
        // One axis only.
        {{128, 4096}, {0, 0, 10, 10}, {0, 0, 10, 80}, 1},
        {{128, 4096}, {0, 0, 10, 10}, {0, 0, 40, 40}, 2},
    };
    for (const Case& c : cases) {
        // The factor divides both sides of the tile, so a halving quarters the scaled area. A 128
        // x 4096 tile drawn four times larger would be 512 x 16384, twice the cap; with factor 2
        // it is 256 x 8192, half the cap.
        const int32_t f = CPILayerDrawer::Reduction(c.tile, c.source, c.destination);
        EXPECT_EQ(f, c.factor);
        const double w = double(c.tile.h / f) * (c.destination.right - c.destination.left) /
                         (c.source.right - c.source.left);
        const double h = double(c.tile.v / f) * (c.destination.bottom - c.destination.top) /
                         (c.source.bottom - c.source.top);
        EXPECT_LE(w * h, double(CPILayerDrawer::kMaxPiecePixels));
    }
}

TEST_F(LayerDrawer, WithoutADrawingContextNothingIsReadAndTheAnswerIs0)
{
    CPILayerPort& port = pattern();
    CPILayerDrawer drawer(suite(), nullptr, &controller);
    TChannelMap map = kRGB;
    const VRect area{0, 0, 16, 16};
    // Taken after the fill, so a difference could only come from the drawer.
    const uint64_t before = traffic(channel(port, map, 0)).reads;
    EXPECT_EQ(drawer.DrawLayerA(&port, &map, 3, &area, &area, nullptr, nullptr), 0);
    EXPECT_EQ(drawer.DrawLayerT(&port, &map, 3, &area, &area, nullptr, nullptr), 0);
    EXPECT_EQ(traffic(channel(port, map, 0)).reads, before);
    EXPECT_EQ(drawer.GetBuffer(), nullptr);
}

TEST_F(LayerDrawer, AMapWithoutChannelsOrAnAreaOutsideThePortDrawsNothingAndAnswersMinus1)
{
    CPILayerPort& port = pattern();
    CPILayerDrawer drawer(suite(), &draw, &controller);
    TChannelMap none{};
    const VRect area{0, 0, 16, 16};
    // A map that names no channel is an error for both calls, unlike an area without extent, which
    // the next test expects to answer 0.
    EXPECT_EQ(drawer.DrawLayerA(&port, &none, 3, &area, &area, nullptr, nullptr), -1);
    EXPECT_EQ(drawer.DrawLayerT(&port, &none, 3, &area, &area, nullptr, nullptr), -1);
    // The host reads nothing outside the layer: the check word stays.
    TChannelMap map = kRGB;
    const VRect outside{100, 100, 116, 116};
    EXPECT_EQ(drawer.DrawLayerA(&port, &map, 3, &outside, &area, nullptr, nullptr), -1);
    EXPECT_TRUE(draw.shown.empty());
}

// The check value is written only over the bytes the buffer has: a one-pixel
// piece of one channel is a one-byte buffer.
TEST_F(LayerDrawer, APieceSmallerThanTheCheckWordAndEmptyAreas)
{
    CPILayerPort& port = layer(VRect{0, 0, 4, 4}, 1, false, 1, 8, 8);
    fillAll(port, Map(1), 1, VRect{0, 0, 4, 4});
    CPILayerDrawer drawer(suite(), &draw, &controller);
    TChannelMap map = Map(1);
    // Row 2, column 3 of the layer at its own size, which is why the byte is compared with
    // Pattern(0, 3, 2), x before y.
    const VRect source{2, 3, 3, 4}, destination{0, 0, 1, 1};
    draw.pieceWidth = 1;
    draw.pieceHeight = 1;
    ASSERT_EQ(drawer.DrawLayerA(&port, &map, 1, &source, &destination, nullptr, nullptr), 0);
    ASSERT_EQ(drawer.GetBuffer()->GetDataSize(), 1);
    ASSERT_EQ(draw.shown.size(), 1u);
    EXPECT_EQ(draw.shown[0].pixels[0], Pattern(0, 3, 2));

    // Areas without extent draw nothing (no scale of zero is taken).
    draw.shown.clear();
    // One missing extent is enough: this is 4 wide but 0 high. It serves as source and as
    // destination.
    const VRect empty{0, 0, 0, 4};
    EXPECT_EQ(drawer.DrawLayerA(&port, &map, 1, &empty, &destination, nullptr, nullptr), 0);
    EXPECT_EQ(drawer.DrawLayerT(&port, &map, 1, &empty, &destination, nullptr, nullptr), 0);
    EXPECT_EQ(drawer.DrawLayerT(&port, &map, 1, &source, &empty, nullptr, nullptr), 0);
    EXPECT_TRUE(draw.shown.empty());
}

TEST_F(LayerDrawer, OnePieceIsTheWholeAreaScaledAtTheDestinationCorner)
{
    CPILayerPort& port = pattern();
    CPILayerDrawer drawer(suite(), &draw, &controller);
    TChannelMap map = kRGB;
    // A 4 x 3 area drawn twice as large at (5, 7).
    const VRect source{2, 4, 5, 8}, destination{7, 5, 13, 13};
    draw.pieceWidth = 8;
    draw.pieceHeight = 6;
    ASSERT_EQ(drawer.DrawLayerA(&port, &map, 3, &source, &destination, nullptr, nullptr), 0);
    ASSERT_EQ(draw.shown.size(), 1u);
    const Shown& s = draw.shown[0];
    EXPECT_EQ(s.h, 5);
    EXPECT_EQ(s.v, 7);
    EXPECT_EQ(s.mode, 3);
    EXPECT_EQ(s.planes, 3);
    EXPECT_FALSE(s.withMask);
    // Each source pixel covers a 2 x 2 block, so the halves round down: screen pixel (5, 3) shows
    // layer pixel (4 + 2, 2 + 1), that is Pattern(k, 6, 3).
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(s.pixels[size_t((y * 8 + x) * 3 + k)], Pattern(k, 4 + x / 2, 2 + y / 2));
    // Bounds are counted from the piece's own corner: bottom is 6, not the destination's 13.
    const VRect b = drawer.GetBuffer()->GetBounds();
    EXPECT_EQ(b.bottom, 6);
    EXPECT_EQ(b.right, 8);
    EXPECT_TRUE(drawer.GetBuffer()->IsInterlaced());
    EXPECT_EQ(drawer.GetBuffer()->GetDepth(), 8);

    // The buffer is kept for the same layout and replaced for another.
    CTileBufferPlus* kept = drawer.GetBuffer();
    ASSERT_EQ(drawer.DrawLayerA(&port, &map, 3, &source, &destination, nullptr, nullptr), 0);
    EXPECT_EQ(drawer.GetBuffer(), kept);
    const VRect smaller{0, 0, 3, 4};
    draw.pieceWidth = 4;
    draw.pieceHeight = 3;
    ASSERT_EQ(drawer.DrawLayerA(&port, &map, 3, &source, &smaller, nullptr, nullptr), 0);
    EXPECT_EQ(drawer.GetBuffer()->GetBounds().right, 4);
}

TEST_F(LayerDrawer, TilesAreDrawnRowByRowAtTheirProportionalPlaces)
{
    CPILayerPort& port = pattern();
    CPILayerDrawer drawer(suite(), &draw, &controller);
    TChannelMap map = kRGB;
    const VRect source{0, 0, 16, 16}, destination{10, 20, 42, 52};
    draw.pieceWidth = 16;
    draw.pieceHeight = 16;
    ASSERT_EQ(drawer.DrawLayerT(&port, &map, 3, &source, &destination, nullptr, nullptr), 0);
    ASSERT_EQ(draw.shown.size(), 4u);
    // Each place is h, then v. At twice the size the 8-pixel step becomes 16: the second tile
    // starts at h 20 + 16 = 36, the third at v 10 + 16 = 26.
    const int places[4][2] = {{20, 10}, {36, 10}, {20, 26}, {36, 26}};
    for (int t = 0; t < 4; ++t) {
        const Shown& s = draw.shown[size_t(t)];
        EXPECT_EQ(s.h, places[t][0]);
        EXPECT_EQ(s.v, places[t][1]);
        const int x0 = (t % 2) * 8, y0 = (t / 2) * 8;
        EXPECT_EQ(s.pixels[0], Pattern(0, x0, y0));
        EXPECT_EQ(s.pixels[size_t((15 * 16 + 15) * 3 + 2)], Pattern(2, x0 + 7, y0 + 7));
    }
    // Sized once for the scaled tile.
    EXPECT_EQ(drawer.GetBuffer()->GetBounds().right, 16);
    EXPECT_EQ(drawer.GetBuffer()->GetBounds().bottom, 16);
}

TEST_F(LayerDrawer, TheStatusRestrictsDrawingToComputedTiles)
{
    CPILayerPort& port = pattern();
    CPILayerDrawer drawer(suite(), &draw, &controller);
    TChannelMap map = kRGB;
    const VRect area{0, 0, 16, 16};
    draw.pieceWidth = 8;
    draw.pieceHeight = 8;
    CBitMap2D status(&controller, 2, 2);
    // Bits are changed between Lock and Unlock, and the map is handed over unlocked. The drawer
    // has to leave it unlocked on return, also when it draws nothing.
    status.Lock();
    status.Fill(static_cast<unsigned char>(0));
    status.Unlock();
    ASSERT_EQ(drawer.DrawLayerS(&port, &map, 3, &status, &area, &area, nullptr, nullptr), 0);
    EXPECT_TRUE(draw.shown.empty());
    EXPECT_FALSE(status.IsLocked());

    status.Lock();
    // The two bits mirror each other across the diagonal, so the same two tiles come out whichever
    // index is the row.
    status.SetBit(0, 1, 1);
    status.SetBit(1, 0, 1);
    status.Unlock();
    ASSERT_EQ(drawer.DrawLayerS(&port, &map, 3, &status, &area, &area, nullptr, nullptr), 0);
    ASSERT_EQ(draw.shown.size(), 2u);
    EXPECT_EQ(draw.shown[0].h, 8);
    EXPECT_EQ(draw.shown[0].v, 0);
    EXPECT_EQ(draw.shown[1].h, 0);
    EXPECT_EQ(draw.shown[1].v, 8);
    EXPECT_EQ(draw.shown[1].pixels[0], Pattern(0, 0, 8));
    EXPECT_FALSE(status.IsLocked());
}

TEST_F(LayerDrawer, TheTransparencyChannelIsTheMaskAndFewChannelsShowInMode1)
{
    CPILayerPort& port = layer(VRect{0, 0, 4, 4}, 1, true, 1, 8, 8);
    const TChannelMap both = Map(1, 1);
    fillAll(port, both, 2, VRect{0, 0, 4, 4});
    CPILayerDrawer drawer(suite(), &draw, &controller);
    TChannelMap map = both;
    const VRect area{0, 0, 4, 4};
    draw.pieceWidth = 4;
    draw.pieceHeight = 4;
    ASSERT_EQ(drawer.DrawLayerA(&port, &map, 3, &area, &area, nullptr, nullptr), 0);
    ASSERT_EQ(draw.shown.size(), 1u);
    EXPECT_TRUE(draw.shown[0].withMask);
    // The mask travels as a plane of the same image, so the count is one composite channel plus
    // the transparency. That is too few for the requested mode 3, which becomes 1.
    EXPECT_EQ(draw.shown[0].planes, 2);
    EXPECT_EQ(draw.shown[0].mode, 1);
}

} // namespace
} // namespace layerprocstest
