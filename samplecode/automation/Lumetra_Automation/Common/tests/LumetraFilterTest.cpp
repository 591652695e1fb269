/*
 * Checks the polygon hit test at its boundaries, then runs the panel filter over tiny pixel blocks
 * and compares the bytes it writes with values worked out by hand. A rig owns the panel, a source
 * filled with 40, a destination filled with 7 and the filter record d; a test changes d or the
 * panel, calls run() and reads the destination. The 7 is a sentinel that shows where nothing was
 * painted. Nothing resets the destination between two runs of one test, so a later run starts from
 * the earlier result.
 */
#include "CLumetraFilter.h"
#include "LumetraTestBlocks.h"
#include "UDPolygon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using lumetratest::Block;
using lumetratest::Panel;
using qelTypes::DPoint;
using qelTypes::VRect;

// --- Point in polygon ---------------------------------------------------------------

struct PolygonCase {
    double x, y;
    bool inside;
};

TEST(UDPolygon, SquareTakesItsBoundaryWithinTheToleranceOfAxisEdges)
{
    const DPoint square[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    // The accepted points miss an edge by up to 0.00009 and the nearest refused ones by about
    // 0.001, so the tolerance has to lie between the two.
    const PolygonCase cases[] = {
        {5, 5, true},        {0, 5, true},       {10, 5, true},       {5, 0, true},  {5, 10, true},
        {-0.00005, 5, true}, {10.00009, 5, true}, {5, -0.00009, true}, {-0.001, 5, false},
        {5, 10.001, false},  {11, 5, false},     {5, -1, false},      {0, 0, true},  {10, 10, true},
    };
    for (const PolygonCase& c : cases)
        EXPECT_EQ(UDPolygon::PtInPolygon(square, 4, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(UDPolygon, SlopedEdgesCountOnlyExactHitsAndVerticesOnce)
{
    // A diamond: every edge sloped, vertices at the axis extremes.
    const DPoint diamond[4] = {{0, 5}, {5, 10}, {10, 5}, {5, 0}};
    // (2.5, 2.5) lies on a sloped edge and counts, while (2.5, 2.49995) misses it by 0.00005 and
    // does not, though an axis edge would forgive that much. (9, 5) is level with two vertices,
    // where a vertex counted for both of its edges would flip the answer.
    const PolygonCase cases[] = {
        {5, 5, true},   {2.5, 2.5, true},      {2.5, 2.49995, false}, {7.5, 7.5, true},
        {5, -1, false}, {1, 1, false},          {5, 0, true},          {0, 5, true},
        {10, 5, true},  {5, 10, true},          {5.00001, -0.5, false}, {9, 5, true},
    };
    for (const PolygonCase& c : cases)
        EXPECT_EQ(UDPolygon::PtInPolygon(diamond, 4, c.x, c.y), c.inside) << c.x << "," << c.y;
    // A ray straight down through the bottom vertex of a triangle that only
    // touches it counts twice: the point above the apex is outside.
    const DPoint roof[3] = {{10, 0}, {0, 5}, {10, 10}};
    EXPECT_FALSE(UDPolygon::PtInPolygon(roof, 3, 5, -1));
    EXPECT_TRUE(UDPolygon::PtInPolygon(roof, 3, 5, 5));
}

TEST(UDPolygon, FewerThanOnePointIsNeverInside)
{
    // The tested point is the array's sole vertex, so the false answers for counts 0 and -2 come
    // from the count and not from the geometry.
    const DPoint one[1] = {{3, 3}};
    EXPECT_FALSE(UDPolygon::PtInPolygon(one, 0, 3, 3));
    EXPECT_FALSE(UDPolygon::PtInPolygon(nullptr, 4, 3, 3));
    EXPECT_FALSE(UDPolygon::PtInPolygon(one, -2, 3, 3));
}

// --- The filter --------------------------------------------------------------------

// One 4 x 4 sector laid one to one over a 4 x 4 block.
struct FilterRig {
    Panel panel{VRect{0, 0, 4, 4}, VRect{0, 0, 4, 4}};
    Block src{4, 4, 3, 40};
    Block dst{4, 4, 3, 7};
    TLumetraFilterData d{};
    CLumetraFilter filter;

    FilterRig()
    {
        // The record holds raw pointers, here to the panel the rig owns. Blocks that a test hangs
        // into d must likewise live until its last run().
        d.panel = panel.get();
        d.visibleMode = 2;
        d.blendOverDestination = 1;
        d.textureScale = 1;
        d.viewScale = 1;
        d.channels = 3;
        d.fillMode = 2;
        // -2 leaves the fill unshaded, -1 shades it with the source's luminance, and a number from
        // 0 up picks a plane of the shadows block.
        d.shadowSource = -2;
        d.alphaPlane = -1;
        d.fillColor[0] = 200;
        d.fillColor[1] = 150;
        d.fillColor[2] = 100;
    }
    // Sets the record again before each pass, so a test can change d between two runs.
    int16_t run()
    {
        filter.SetFilterData(reinterpret_cast<char*>(&d));
        VRect zero{};
        return filter.Filter(&src.rect, &dst.rect, &zero, &zero);
    }
    // An ASSERT in a helper leaves only the helper: the first wrong pixel is reported, and the
    // calling test goes on.
    void expectAll(std::vector<uint8_t> v)
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(dst.pixel(x, y), v) << x << "," << y;
    }
};

// The rig stays separate from the gtest base, which lets a test build further rigs of its own.
struct FilterFixture : ::testing::Test, FilterRig {};

TEST_F(FilterFixture, FlatColourWithoutAdjustmentsIsTheColourExactly)
{
    ASSERT_EQ(run(), 0);
    expectAll({200, 150, 100});
}

TEST_F(FilterFixture, LightPaintsWhiteAtPlusAndBlackAtMinusOneHundred)
{
    // Without shading, light moves the colour itself to white or black. With the tone table the
    // same 100 only doubles t, from 124 to 248.
    panel->SetLight(100);
    ASSERT_EQ(run(), 0);
    expectAll({255, 255, 255});
    panel->SetLight(-100);
    ASSERT_EQ(run(), 0);
    expectAll({0, 0, 0});
}

TEST_F(FilterFixture, ToneTableShadesWithTheSourceLuminance)
{
    // Source (200, 100, 50): luminance 124.5, read as 124.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.setPixel(x, y, {200, 100, 50});
    // The luminance fits channel weights of 0.30, 0.59 and 0.11: 60 + 59 + 5.5 = 124.5.
    d.shadowSource = -1;
    d.fillColor[0] = d.fillColor[1] = d.fillColor[2] = 200;
    // Positive contrast pushes 124, just under the middle, further down; negative contrast pulls
    // it up towards the middle. In the last row brightness is held at 255 before light adds its
    // 124; unheld, t would be 124 + 255 + 124 = 503. The 124 above 255 then moves 200 towards
    // white: 200 + 55 x 124 / 255 = 226.7.
    struct Case {
        int16_t contrast, brightness, light;
        uint8_t out;
    } cases[] = {
        {0, 0, 0, 97},     // t = 124: (200 x 124 + 255) >> 8
        {50, 0, 0, 87},    // t = 111
        {-50, 0, 0, 100},  // t = 127
        {0, 20, 0, 137},   // t = 124 + 51
        {0, 0, 50, 146},   // t = 124 + 62 = 186
        {0, 0, 100, 194},  // t = 248
        {0, 100, 100, 226} // t = 255 + 124 = 379 lightens
    };
    for (const Case& c : cases) {
        // All three settings are written in each round, so none carries over from the row before.
        panel->SetContrast(c.contrast);
        panel->SetBrightness(c.brightness);
        panel->SetLight(c.light);
        ASSERT_EQ(run(), 0);
        expectAll({c.out, c.out, c.out});
    }
}

TEST_F(FilterFixture, FourChannelLuminanceTakesTheBlackPlane)
{
    // Assigning a temporary moves its vector, so the buffer keeps its address and rect.data stays
    // valid. Assigning from a named Block would copy the bytes and leave rect.data pointing into
    // the other block.
    src = Block(4, 4, 4);
    dst = Block(4, 4, 4, 9);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.setPixel(x, y, {200, 100, 50, 40});
    d.channels = 4;
    d.shadowSource = -1;
    std::memcpy(d.fillColor, "\xC8\x96\x64\x32", 4); // 200, 150, 100, 50
    // With g = 82 the first plane becomes (200 x 82 + 255) >> 8 = 65. The black plane is shaded
    // like the rest: (50 x 82 + 255) >> 8 = 17.
    ASSERT_EQ(run(), 0);
    // g = trunc(255 - 0.5 x ((255 - 124.5) + (255 - 40))) = 82.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(dst.pixel(x, y), (std::vector<uint8_t>{65, 49, 33, 17}));
}

TEST_F(FilterFixture, ShadowsBlockShadesAndMaskBlends)
{
    Block shadows(4, 4, 1, 128);
    Block mask(4, 4, 1, 255);
    *mask.at(0, 0) = 0;
    *mask.at(1, 0) = 128;
    d.shadows = &shadows.rect;
    d.mask = &mask.rect;
    d.shadowSource = 0;
    d.fillColor[0] = d.fillColor[1] = d.fillColor[2] = 200;
    // Over a cleared destination the blend is just the mask's share of the shaded colour.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            dst.setPixel(x, y, {0, 0, 0});
    ASSERT_EQ(run(), 0);
    // Shaded: (200 x 128 + 255) >> 8 = 100.
    EXPECT_EQ(dst.pixel(0, 0), (std::vector<uint8_t>{0, 0, 0}));       // mask 0: untouched
    EXPECT_EQ(dst.pixel(1, 0), (std::vector<uint8_t>{50, 50, 50}));    // 100 x 128 / 255
    EXPECT_EQ(dst.pixel(2, 0), (std::vector<uint8_t>{100, 100, 100})); // full
    // Blending from the source instead: 40 + trunc((100 - 40) x 128 / 255).
    d.blendOverDestination = 0;
    // The destination still holds 50 at (1, 0) from the first run. Blending over it again would
    // give 75, so the 70 below can only come from the source.
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(dst.pixel(1, 0), (std::vector<uint8_t>{70, 70, 70}));
}

TEST_F(FilterFixture, CheckerCellsAreSquareSizeWideOnBothSidesOfZero)
{
    d.visibleMode = 1;
    d.squareSize = 2;
    std::memcpy(d.color1, "\x01\x02\x03\xFF", 4);
    std::memcpy(d.color2, "\x09\x08\x07\xFF", 4);
    // The colour follows the parity of column cell plus row cell: (1, 1) has 1 + 1 = 2, which is
    // even, so color1. Plain division by 2 would put x 0 and 1 in one cell; here a cell border
    // runs between them.
    ASSERT_EQ(run(), 0);
    // Texture x 0 is cell 0, x 1 cell 1, x 2 and 3 cell 2.
    const int expected[4][4] = {{1, 2, 1, 1}, {2, 1, 2, 2}, {1, 2, 1, 1}, {1, 2, 1, 1}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dst.pixel(x, y),
                      expected[y][x] == 1 ? (std::vector<uint8_t>{1, 2, 3}) : (std::vector<uint8_t>{9, 8, 7}))
                << x << "," << y;
}

// A 2 x 2 RGB tile whose pixel (column c, row r) is (10 c + 1, 10 r + 1, 99).
struct TileRig : FilterRig {
    Block tile{2, 2, 3};
    TileRig()
    {
        // The colour names its own position, so a mismatch shows which tile pixel was read: (11,
        // 1, 99) is column 1, row 0.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                tile.setPixel(c, r, {uint8_t(10 * c + 1), uint8_t(10 * r + 1), 99});
        d.fillMode = 1;
        d.fillImage = &tile.rect;
        d.fillImageMode = 3;
        d.fillRepeat.rapportRect[2] = 2;
        d.fillRepeat.rapportRect[3] = 2;
    }
    std::vector<uint8_t> tileAt(int c, int r) { return tile.pixel(c, r); }
};

struct TileFixture : ::testing::Test, TileRig {};

TEST_F(TileFixture, RepeatWrapsWithAndWithoutTheDirectionFlag)
{
    d.fillRepeat.dropNumerator = 1;
    d.fillRepeat.dropDenominator = 2; // half a tile: one pixel
    // Destination (2, 0) is column 0 of the second tile column, so it reads row (0 + 1) mod 2 = 1.
    ASSERT_EQ(run(), 0);
    // Flag clear: each next tile column drops by one row.
    EXPECT_EQ(dst.pixel(0, 0), tileAt(0, 0));
    EXPECT_EQ(dst.pixel(1, 1), tileAt(1, 1));
    EXPECT_EQ(dst.pixel(2, 0), tileAt(0, 1));
    EXPECT_EQ(dst.pixel(3, 1), tileAt(1, 0));
    d.fillRepeat.horizontal = 1;
    ASSERT_EQ(run(), 0);
    // Flag set: each next tile row shifts by one column.
    EXPECT_EQ(dst.pixel(0, 2), tileAt(1, 0));
    EXPECT_EQ(dst.pixel(1, 3), tileAt(0, 1));
    EXPECT_EQ(dst.pixel(2, 0), tileAt(0, 0));
    // Denominator 0: the numerator is the shift in pixels, modulo the tile.
    d.fillRepeat.dropNumerator = 3;
    d.fillRepeat.dropDenominator = 0;
    ASSERT_EQ(run(), 0);
    // 3 mod 2 = 1, the same shift as half a tile gave.
    EXPECT_EQ(dst.pixel(0, 2), tileAt(1, 0));
}

TEST_F(TileFixture, GreyFillTakesOnePlaneThriceAndItsAlphaBlends)
{
    Block grey(2, 2, 2);
    grey.setPixel(0, 0, {60, 255});
    grey.setPixel(1, 0, {70, 0});
    grey.setPixel(0, 1, {80, 128});
    grey.setPixel(1, 1, {90, 255});
    d.fillImage = &grey.rect;
    d.fillImageMode = 1;
    // With no mask block the mask counts as 255. Because the product is shifted by 8, even full
    // alpha leaves 1/255 of the destination, whereas a full mask without an alpha plane gives the
    // fill exactly.
    d.alphaPlane = 1;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            dst.setPixel(x, y, {0, 0, 0});
    ASSERT_EQ(run(), 0);
    // Alpha 255 of mask 255: (255 x 255) >> 8 = 254; 60 x 254 / 255 = 59.8.
    EXPECT_EQ(dst.pixel(0, 0), (std::vector<uint8_t>{59, 59, 59}));
    EXPECT_EQ(dst.pixel(1, 0), (std::vector<uint8_t>{0, 0, 0})); // alpha 0
    // Alpha 128 of mask 255: (128 x 255) >> 8 = 127; 80 x 127 / 255 = 39.8.
    EXPECT_EQ(dst.pixel(0, 1), (std::vector<uint8_t>{39, 39, 39}));
}

TEST_F(FilterFixture, HighQualityAveragesTheFootprint)
{
    // A 2 x 2 model over a 4 x 4 texture: every pixel covers four fill pixels.
    Panel half{VRect{0, 0, 2, 2}, VRect{0, 0, 4, 4}};
    Block grey(4, 4, 1);
    // The values end at 30 + 120 = 150, which fits a byte, and no two are equal, so a single
    // sample identifies its pixel.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            *grey.at(x, y) = uint8_t(10 * x + 40 * y);
    d.panel = half.get();
    d.fillMode = 1;
    d.fillImage = &grey.rect;
    d.fillImageMode = 1;
    d.fillRepeat.rapportRect[2] = 4;
    d.fillRepeat.rapportRect[3] = 4;
    d.highQuality = 1;
    ASSERT_EQ(run(), 0);
    // Pixel (0, 0): mean of 0, 10, 40, 50 = 25; (1, 1): mean of 100, 110, 140, 150 = 125.
    EXPECT_EQ(dst.pixel(0, 0), (std::vector<uint8_t>{25, 25, 25}));
    // Columns 2 and 3 of rows 0 and 1: (20 + 30 + 60 + 70) / 4 = 45.
    EXPECT_EQ(dst.pixel(1, 0), (std::vector<uint8_t>{45, 45, 45}));
    EXPECT_EQ(dst.pixel(1, 1), (std::vector<uint8_t>{125, 125, 125}));
    EXPECT_EQ(dst.pixel(2, 2), (std::vector<uint8_t>{7, 7, 7})); // outside the sector
    // Standard quality takes the near corner's pixel.
    d.highQuality = 0;
    ASSERT_EQ(run(), 0);
    // Model pixel (1, 1) starts at texture pixel (2, 2), whose value is 20 + 80 = 100.
    EXPECT_EQ(dst.pixel(1, 1), (std::vector<uint8_t>{100, 100, 100}));
}

TEST_F(FilterFixture, DocumentsOfTwoOrFiveChannelsAreUntouched)
{
    // An unsupported channel count is answered with 0, as if done, and not with the -108 given for
    // unsuitable blocks.
    for (int16_t channels : {2, 5}) {
        d.channels = channels;
        ASSERT_EQ(run(), 0);
        expectAll({7, 7, 7});
    }
}

TEST_F(TileFixture, EmptyTileOrSquarePaintsNothingAndAnswersZero)
{
    // An empty repeat is a valid request with nothing to paint, so it answers 0. A repeat larger
    // than its image is refused instead.
    d.fillRepeat.rapportRect[3] = 0;
    EXPECT_EQ(run(), 0);
    expectAll({7, 7, 7});
    d.visibleMode = 1;
    d.squareSize = 0;
    EXPECT_EQ(run(), 0);
    expectAll({7, 7, 7});
}

TEST_F(TileFixture, BlocksThatDoNotCoverWhatIsReadAreRefused)
{
    Block smallMask(2, 4, 1, 255);
    Block onePlane(2, 2, 1);
    struct Case {
        const char* what;
        std::function<void(TileRig&)> spoil;
    } cases[] = {
        {"tile beyond the fill image", [](TileRig& f) { f.d.fillRepeat.rapportRect[3] = 3; }},
        {"fill image without the mode's planes", [&](TileRig& f) { f.d.fillImage = &onePlane.rect; }},
        {"alpha plane beyond the fill image", [](TileRig& f) { f.d.alphaPlane = 3; }},
        {"mask smaller than the destination", [&](TileRig& f) { f.d.mask = &smallMask.rect; }},
        {"shadows channel without a block", [](TileRig& f) { f.d.shadowSource = 2; }},
        {"source that does not cover the destination", [](TileRig& f) { f.src.rect.bounds.right = 3; }},
    };
    // A fresh rig per case keeps one spoiled record from affecting the next. The untouched 7s show
    // that the refusal comes before the first pixel is written.
    for (const Case& c : cases) {
        TileRig f;
        c.spoil(f);
        EXPECT_EQ(f.run(), -108) << c.what;
        f.expectAll({7, 7, 7});
    }
}

TEST(LumetraFilterRecord, PanelWithoutGridsPaintsNothing)
{
    CNewDataController memory;
    CLumetraFilter filter;
    // The zeroed record has no panel. Its fill colour is zero too, so any painting would turn the
    // 5s black.
    TLumetraFilterData d{};
    d.channels = 3;
    d.visibleMode = 2;
    d.fillMode = 2;
    filter.SetFilterData(reinterpret_cast<char*>(&d));
    Block src(2, 2, 3), dst(2, 2, 3, 5);
    EXPECT_EQ(filter.Filter(&src.rect, &dst.rect, nullptr, nullptr), 0);
    EXPECT_EQ(dst.pixel(1, 1), (std::vector<uint8_t>{5, 5, 5}));
    EXPECT_FALSE(filter.IsParallelFilter());
    EXPECT_EQ(reinterpret_cast<TLumetraFilterData*>(filter.GetFilterDataAddr())->channels, 3);
}

} // namespace
