// Splitting rectangles of a repeated design into pieces of its tile, the
// repeated fill and the area-averaged sample of a repeated texture.
#include "SimulationTestSupport.h"
#include "UNCopyBitsRapp.h"
#include "URapport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

using qelTypes::DRect;
using qelTypes::TImageRect;
using qelTypes::TRapportInfo;
using qelTypes::VRect;

namespace {

// The repeat starts at the origin and its rectangle is ordered top, left, bottom, right, so the
// height goes in slot 2 and the width in slot 3. With across set, each band of rows is shifted
// sideways; otherwise each column is shifted down. The shift is num/den of the tile, or num pixels
// when den is 0.
TRapportInfo Tile(int16_t w, int16_t h, bool across, int16_t num, int16_t den)
{
    TRapportInfo info{};
    info.horizontal = across ? 1 : 0;
    info.dropNumerator = num;
    info.dropDenominator = den;
    info.rapportRect[0] = 0;
    info.rapportRect[1] = 0;
    info.rapportRect[2] = h;
    info.rapportRect[3] = w;
    return info;
}

using Rects = std::vector<std::vector<int>>;

// Stops at the first clear bit, so pieces are expected to fill the mask from bit 0 without a gap:
// 7 gives three rectangles and 0 gives none.
Rects RectsOf(const Rect* r, int32_t mask)
{
    Rects out;
    for (int i = 0; i < 4 && (mask & (1 << i)); ++i)
        out.push_back({r[i].top, r[i].left, r[i].bottom, r[i].right});
    return out;
}

// The result refers to the storage of pixels, as the fill test reads its output back from the
// vector, so the vector must outlive it and must not be resized meanwhile.
TImageRect Planar(std::vector<unsigned char>& pixels, int w, int h, int planes)
{
    return simtest::Block(pixels, w, h, planes, false);
}

} // namespace

TEST(RepeatRects, SplitsQueriesIntoPiecesOfTheTile)
{
    struct TCase {
        const char* name;
        TRapportInfo info;
        Rect query;
        int32_t mask;
        Rects sources;
        Rects destinations; // empty: not checked
    };
    // Sources are in tile coordinates, destinations in query coordinates. Across shifts list the
    // pieces band by band, down shifts column by column. For "half brick", rows 110 to 150 lie in
    // band 1, which is shifted by 50, so column 0 reads from 0 - 50, wrapped to 50. For "half
    // brick above the origin", band -1 reads from 5 + 50 = 55 and ends exactly at 100; the second
    // piece is empty but keeps its place and its bit, hence mask 7. A shift of 130 pixels wraps to
    // 30.
    const TCase cases[] = {
        {"inside one tile",
         Tile(100, 100, true, 0, 1),
         Rect{10, 20, 60, 70},
         1,
         {{10, 20, 60, 70}},
         {{10, 20, 60, 70}}},
        {"across four tiles",
         Tile(100, 100, true, 0, 1),
         Rect{80, 90, 130, 140},
         15,
         {{80, 90, 100, 100}, {80, 0, 100, 40}, {0, 90, 30, 100}, {0, 0, 30, 40}},
         {{80, 90, 100, 100}, {80, 100, 100, 140}, {100, 90, 130, 100}, {100, 100, 130, 140}}},
        {"half brick", Tile(100, 100, true, 1, 2), Rect{110, 0, 150, 40}, 1, {{10, 50, 50, 90}}, {}},
        {"half brick above the origin",
         Tile(100, 100, true, 1, 2),
         Rect{-10, 5, 20, 50},
         7,
         {{90, 55, 100, 100}, {90, 0, 100, 0}, {0, 5, 20, 50}},
         {{-10, 5, 0, 50}, {-10, 50, 0, 50}, {0, 5, 20, 50}}},
        {"half drop",
         Tile(100, 100, false, 1, 2),
         Rect{80, 90, 130, 140},
         7,
         {{80, 90, 100, 100}, {0, 90, 30, 100}, {30, 0, 80, 40}},
         {{80, 90, 100, 100}, {100, 90, 130, 100}, {80, 100, 130, 140}}},
        {"negative brick shift",
         Tile(100, 100, true, -1, 4),
         Rect{80, 90, 130, 140},
         7,
         {{80, 90, 100, 100}, {80, 0, 100, 40}, {0, 15, 30, 65}},
         {}},
        {"shift in pixels", Tile(100, 100, true, 30, 0), Rect{100, 0, 110, 10}, 1, {{0, 70, 10, 80}}, {}},
        {"shift in pixels beyond the tile",
         Tile(100, 100, true, 130, 0),
         Rect{100, 0, 110, 10},
         1,
         {{0, 70, 10, 80}},
         {}},
        {"a query wider than the tile is cut",
         Tile(10, 10, true, 0, 1),
         Rect{0, 0, 5, 35},
         1,
         {{0, 0, 5, 10}},
         {{0, 0, 5, 10}}},
        {"a tile without width", Tile(0, 10, true, 0, 1), Rect{0, 0, 5, 5}, 0, {}, {}},
    };
    for (const TCase& t : cases) {
        Rect src[4] = {}, dst[4] = {};
        // Starts with all bits set, so the tile without width passes only if the call really
        // writes 0.
        int32_t mask = -1;
        URapport::CalculateSrcAndDst4Rects(t.query, t.info, src, dst, &mask);
        EXPECT_EQ(mask, t.mask) << t.name;
        EXPECT_EQ(RectsOf(src, mask), t.sources) << t.name;
        if (!t.destinations.empty()) {
            EXPECT_EQ(RectsOf(dst, mask), t.destinations) << t.name;
        }
        // The variant without destinations must cut the query into the same source pieces.
        Rect only[4] = {};
        URapport::CalculateSrc4Rects(t.query, t.info, only, &mask);
        EXPECT_EQ(RectsOf(only, mask), t.sources) << t.name;
    }
}

TEST(RepeatRects, SplitsFractionalQueriesInThousandths)
{
    DRect src[4] = {}, dst[4] = {};
    int32_t mask = 0;
    // Rows 80.5 to 120.25 cross from band 0 into band 1, so there are two bands of pieces, and the
    // half-tile shift applies only to the second.
    UDRapport::CalculateSrcAndDst4Rects(DRect{80.5, 10.0004, 120.25, 20.5}, Tile(100, 100, true, 1, 2), src,
                                        dst, &mask);
    ASSERT_EQ(mask, 7);
    EXPECT_DOUBLE_EQ(src[0].top, 80.5);
    // The left edge of 10.0004 loses its last digit because positions are kept to a thousandth.
    EXPECT_DOUBLE_EQ(src[0].left, 10.0);
    EXPECT_DOUBLE_EQ(src[0].bottom, 100);
    EXPECT_DOUBLE_EQ(src[0].right, 20.5);
    EXPECT_DOUBLE_EQ(src[1].right - src[1].left, 0); // the first piece spans the width
    // The next band is shifted by half a tile.
    EXPECT_DOUBLE_EQ(src[2].top, 0);
    // 120.25 lies 20.25 below the start of the second band. Its left edge is 10 - 50 = -40,
    // wrapped to 60, and the width of 10.5 puts the right edge at 70.5.
    EXPECT_DOUBLE_EQ(src[2].bottom, 20.25);
    EXPECT_DOUBLE_EQ(src[2].left, 60.0);
    EXPECT_DOUBLE_EQ(src[2].right, 70.5);
    EXPECT_DOUBLE_EQ(dst[2].top, 100);
    EXPECT_DOUBLE_EQ(dst[2].bottom, 120.25);
}

TEST(RepeatRects, FillsBlocksWithTheRepeat)
{
    // A 4 x 2 tile numbered 0..7, repeated with a half-brick shift.
    std::vector<unsigned char> tilePixels(8);
    // Each pixel holds its own index, row * 4 + column, so a wrong value in the output tells which
    // tile pixel was read. The output starts at 99, which the tile does not contain, so an
    // unwritten pixel shows too.
    std::iota(tilePixels.begin(), tilePixels.end(), 0);
    const TImageRect tile = Planar(tilePixels, 4, 2, 1);
    std::vector<unsigned char> out(10 * 4, 99);
    TImageRect dst = Planar(out, 10, 4, 1);
    // Moves the block to row 1, column 3 of the repeated design while its size stays 4 rows by 10
    // columns; the fill must count the repeat from the design's origin, not from the block's
    // corner.
    dst.bounds = VRect{1, 3, 5, 13};
    ASSERT_EQ(UNCopyBitsRapp::CopyRapp(tile, dst, Tile(4, 2, true, 1, 2)), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) {
            const int gy = y + 1, gx = x + 3;
            const int band = gy / 2;
            // Band b is shifted by 2b columns. The second modulo is needed because % keeps the
            // sign: at x 0, y 3 the design position is row 4, column 3, band 2, so 3 - 4 = -1
            // becomes column 3 and the expected value is 3.
            const int tx = ((gx - band * 2) % 4 + 4) % 4, ty = gy % 2;
            EXPECT_EQ(out[y * 10 + x], ty * 4 + tx) << x << "," << y;
        }

    // A destination with planes the tile lacks is refused, not read past the tile.
    std::vector<unsigned char> two(10 * 4 * 2);
    TImageRect twoPlanes = Planar(two, 10, 4, 2);
    EXPECT_EQ(UNCopyBitsRapp::CopyRapp(tile, twoPlanes, Tile(4, 2, true, 0, 1)), 30005);
}

TEST(RepeatRects, SamplesAcrossTileEdges)
{
    // A 2 x 2 tile: 0, 100 / 200, 40.
    std::vector<unsigned char> pixels = {0, 100, 200, 40};
    const TImageRect tile = Planar(pixels, 2, 2, 1);
    struct TCase {
        const char* name;
        TRapportInfo info;
        double x0, y0, x1, y1;
        int expected;
        double weight;
    };
    // Coordinates come x first, unlike the rectangles above. The weight is the area sampled after
    // cutting to one tile: 0 to 40 by 0 to 2 becomes 2 by 2, weight 4, mean (0 + 100 + 200 + 40) /
    // 4 = 85. In the brick case, row 2 is in band 1, shifted by one pixel, so column 0 reads
    // column 1 of row 0, which is 100.
    const TCase cases[] = {
        {"one whole pixel", Tile(2, 2, true, 0, 1), 1, 1, 2, 2, 40, 1},
        {"straddling the tile's right edge", Tile(2, 2, true, 0, 1), 1, 0, 3, 1, 50, 2},
        {"below the tile with a brick shift", Tile(2, 2, true, 1, 2), 0, 2, 1, 3, 100, 1},
        {"a half drop", Tile(2, 2, false, 1, 2), 2, 0, 3, 1, 200, 1},
        {"an area wider than the tile is cut to one tile", Tile(2, 2, true, 0, 1), 0, 0, 40, 2, 85, 4},
        {"negative coordinates", Tile(2, 2, true, 0, 1), -1, -1, 0, 0, 40, 1},
    };
    for (const TCase& t : cases) {
        // 7 is not an expected colour of any case, so a call that writes nothing fails.
        unsigned char out = 7;
        const double w =
            UNCopyBitsRapp::CalculateDitherColorRapp(tile, t.x0, t.y0, t.x1, t.y1, &out, 1, t.info);
        EXPECT_EQ(out, t.expected) << t.name;
        EXPECT_DOUBLE_EQ(w, t.weight) << t.name;
    }

    // No tile and an empty area have no weight and write nothing.
    unsigned char out = 7;
    EXPECT_EQ(UNCopyBitsRapp::CalculateDitherColorRapp(tile, 0, 0, 1, 1, &out, 1, Tile(0, 2, true, 0, 1)), 0);
    // The area has a height of 0.5 but no width, which is enough to make it empty.
    EXPECT_EQ(UNCopyBitsRapp::CalculateDitherColorRapp(tile, 1, 1, 1, 1.5, &out, 1, Tile(2, 2, true, 0, 1)),
              0);
    EXPECT_EQ(out, 7);

    // An indexed tile through three tables.
    unsigned char t1[256] = {}, t2[256] = {}, t3[256] = {};
    // One identity, one inverted and one constant table give each output byte its own expected
    // value. The area covers the pixels 100 and 0: the first table averages to 50, the second to
    // (155 + 255) / 2 = 205, the third stays 9.
    for (int i = 0; i < 256; ++i) {
        t1[i] = static_cast<unsigned char>(i);
        t2[i] = static_cast<unsigned char>(255 - i);
        t3[i] = 9;
    }
    unsigned char rgb[3] = {};
    EXPECT_DOUBLE_EQ(UNCopyBitsRapp::CalculateDitherColorLUTRapp(tile, 1, 0, 3, 1, rgb, 3,
                                                                 Tile(2, 2, true, 0, 1), t1, t2, t3),
                     2);
    EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{50, 205, 9}));
}
