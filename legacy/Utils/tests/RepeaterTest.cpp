#include "CRepeater.h"
#include "CRepeaterIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using qelTypes::TVRapportInfo;
using qelTypes::VPoint;
using qelTypes::VRect;

struct Tile {
    VRect src, dst;
};

std::vector<Tile> walk(CRepeater& r, const VRect& area, double scale = 1.0)
{
    CRepeaterIterator it(&r);
    std::vector<Tile> tiles;
    Tile t{};
    for (bool more = it.InitVRectRepeatIterator(area, &t.src, &t.dst, scale); more;
         more = it.NextVRectRepeatIterator(&t.src, &t.dst))
        tiles.push_back(t);
    return tiles;
}

TVRapportInfo record(int32_t width, int32_t height, bool brick, int32_t a, int32_t b)
{
    TVRapportInfo info{};
    info.horizontal = brick ? 1 : 0;
    info.dropNumerator = a;
    info.dropDenominator = b;
    info.rapportRect = VRect{0, 0, height, width};
    return info;
}

bool operator==(const VRect& a, const VRect& b)
{
    return std::tie(a.top, a.left, a.bottom, a.right) == std::tie(b.top, b.left, b.bottom, b.right);
}

TEST(Repeater, EdgeToEdgeTilesAreVisitedColumnByColumnAndClipped)
{
    CRepeater r(100, 50);
    const auto tiles = walk(r, VRect{0, 0, 120, 250});
    ASSERT_EQ(tiles.size(), 9u);
    // Column 0 rows 0..2, then column 1, then column 2.
    for (size_t k = 0; k < tiles.size(); ++k) {
        const int col = int(k) / 3, row = int(k) % 3;
        EXPECT_EQ(tiles[k].dst.left, col * 100) << k;
        EXPECT_EQ(tiles[k].dst.top, row * 50) << k;
    }
    EXPECT_TRUE(tiles[8].dst == (VRect{100, 200, 120, 250}));
    EXPECT_TRUE(tiles[8].src == (VRect{0, 0, 20, 50}));
}

struct RapportCase {
    const char* name;
    TVRapportInfo info;
    VPoint spacing;
    // SizeH, SizeV, HOffsetH, HOffsetV, HOffsetVMod, VOffsetH, VOffsetV,
    // VOffsetHMod, NRepeatsHMod, column numerator, NRepeatsVMod, row numerator
    int32_t expected[12];
};

TEST(Repeater, SetRapportGivesTheOffsetsOfDropsBricksShiftsAndSpacing)
{
    const RapportCase cases[] = {
        {"half drop 100", record(80, 100, false, 1, 2), {0, 0}, {80, 100, 80, 50, 50, 0, 100, 0, 2, 1, 0, 0}},
        {"half drop 101", record(80, 101, false, 1, 2), {0, 0}, {80, 101, 80, 50, 51, 0, 101, 0, 2, 1, 0, 0}},
        {"third brick", record(100, 40, true, 1, 3), {0, 0}, {100, 40, 100, 0, 0, 33, 40, 34, 0, 0, 3, 1}},
        {"two-thirds brick", record(100, 40, true, 2, 3), {0, 0}, {100, 40, 100, 0, 0, 66, 40, 68, 0, 0, 3, 2}},
        {"whole brick", record(100, 40, true, 1, 1), {0, 0}, {100, 40, 100, 0, 0, 0, 40, 0, 0, 0, 0, 0}},
        {"pixel shift", record(100, 40, true, 30, 0), {0, 0}, {100, 40, 100, 0, 0, 30, 40, 0, 0, 0, 0, 0}},
        {"negative shift", record(100, 40, true, -30, 0), {0, 0}, {100, 40, 100, 0, 0, 70, 40, 0, 0, 0, 0, 0}},
        {"shift of a tile", record(100, 40, true, 0, 0), {0, 0}, {100, 40, 100, 0, 0, 100, 40, 0, 0, 0, 0, 0}},
        {"pixel drop", record(100, 40, false, 15, 0), {0, 0}, {100, 40, 100, 15, 0, 0, 40, 0, 0, 0, 0, 0}},
        {"spaced drop", record(100, 40, false, 1, 2), {10, 20}, {100, 40, 120, 25, 25, 0, 50, 0, 2, 1, 0, 0}},
        {"overlap", record(100, 40, true, 1, 2), {-4, -10}, {100, 40, 90, 0, 0, 45, 36, 45, 0, 0, 2, 1}},
    };
    for (const RapportCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRepeater r;
        ASSERT_EQ(r.SetRapport(c.info, c.spacing), 0);
        const int32_t got[12] = {r.GetSizeH(),       r.GetSizeV(),      r.GetHOffsetH(),     r.GetHOffsetV(),
                                 r.GetHOffsetVMod(), r.GetVOffsetH(),   r.GetVOffsetV(),     r.GetVOffsetHMod(),
                                 r.GetNRepeatsHMod(), r.GetColumnNumerator(), r.GetNRepeatsVMod(),
                                 r.GetRowNumerator()};
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(got[k], c.expected[k]) << "field " << k;
        EXPECT_EQ(r.GetNRepeatsLeft(), -1);
        EXPECT_EQ(r.GetNRepeatsBot(), -1);
        EXPECT_EQ(r.GetDirection(), 0);
    }
}

TEST(Repeater, AFractionOfMoreThanOneTileLaysTheTilesOfItsRest)
{
    struct FractionCase {
        bool brick;
        int32_t a, b; // the rest within one tile, to which 10 b are added
    } cases[] = {{false, 1, 3}, {false, 2, 3}, {false, 1, 2}, {true, 1, 3}, {true, 3, 4}, {false, -1, 3}};
    const VRect area{-90, -250, 410, 600};
    for (const FractionCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.brick ? "brick " : "drop ") << c.a << "/" << c.b);
        CRepeater rest, further;
        ASSERT_EQ(rest.SetRapport(record(100, 40, c.brick, c.a, c.b), VPoint{0, 0}), 0);
        ASSERT_EQ(further.SetRapport(record(100, 40, c.brick, c.a + (c.a < 0 ? -10 : 10) * c.b, c.b), VPoint{0, 0}),
                  0);
        // Every field, the numerators the walk steps with included.
        const auto fields = [](const CRepeater& r) {
            return std::vector<int32_t>{r.GetHOffsetV(),    r.GetHOffsetVMod(),     r.GetVOffsetH(),
                                        r.GetVOffsetHMod(), r.GetNRepeatsHMod(),    r.GetNRepeatsVMod(),
                                        r.GetColumnNumerator(), r.GetRowNumerator()};
        };
        EXPECT_EQ(fields(further), fields(rest));
        const std::vector<Tile> a = walk(rest, area), b = walk(further, area);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_TRUE(a[i].src == b[i].src && a[i].dst == b[i].dst) << i;
    }
}

TEST(Repeater, SetRapportTakesTheOriginFromTheAreaRectangle)
{
    TVRapportInfo info = record(100, 40, false, 1, 2);
    info.finalRect = VRect{7, 9, 300, 300};
    CRepeater r(info, VPoint{0, 0});
    EXPECT_EQ(r.GetOriginH(), 9);
    EXPECT_EQ(r.GetOriginV(), 7);
}

TEST(Repeater, SetRapportRefusesATileWithNoStepToTheNext)
{
    struct Case {
        int32_t width, height;
        VPoint spacing;
    };
    for (const Case c : {Case{0, 40, {0, 0}}, Case{100, 0, {0, 0}}, Case{100, 40, {0, -100}},
                         Case{100, 40, {-41, 0}}, Case{-5, 40, {0, 0}}}) {
        SCOPED_TRACE(c.width);
        CRepeater r(30, 20);
        EXPECT_EQ(r.SetRapport(record(c.width, c.height, false, 1, 2), c.spacing), CRepeater::kBadGeometry);
        EXPECT_EQ(r.GetSizeH(), 30); // unchanged
        EXPECT_EQ(r.GetHOffsetH(), 30);
        EXPECT_EQ(r.GetVOffsetV(), 20);
        CRepeater made(record(c.width, c.height, false, 1, 2), c.spacing);
        EXPECT_TRUE(walk(made, VRect{0, 0, 100, 100}).empty());
    }
}

TEST(Repeater, HalfDropsMoveColumnsDownByHalfTiles)
{
    struct Case {
        int32_t height;
        int32_t v1, v2;
    };
    for (const Case c : {Case{100, 50, 100}, Case{101, 50, 101}}) {
        CRepeater r(record(80, c.height, false, 1, 2), VPoint{0, 0});
        CRepeaterIterator it(&r);
        int32_t h = 0, v0 = -1, v1 = -1, v2 = -1;
        ASSERT_TRUE(it.CalculateRepeatPosition(&h, &v0, 0, 0, 1.0));
        ASSERT_TRUE(it.CalculateRepeatPosition(&h, &v1, 1, 0, 1.0));
        ASSERT_TRUE(it.CalculateRepeatPosition(&h, &v2, 2, 0, 1.0));
        EXPECT_EQ(h, 160);
        EXPECT_EQ(v1 - v0, c.v1) << c.height;
        EXPECT_EQ(v2 - v0, c.v2) << c.height;
    }
}

struct Geometry {
    const char* name;
    TVRapportInfo info;
    VPoint spacing;
    int32_t originH, originV;
};

std::vector<Geometry> edgeToEdge()
{
    return {
        {"plain", record(50, 30, false, 1, 1), {0, 0}, 0, 0},
        {"half drop", record(50, 30, false, 1, 2), {0, 0}, 0, 0},
        {"third drop, odd height", record(50, 31, false, 1, 3), {0, 0}, 3, -7},
        {"third brick", record(50, 30, true, 1, 3), {0, 0}, 0, 0},
        {"two-thirds brick", record(50, 30, true, 2, 3), {0, 0}, -11, 5},
        {"pixel shift", record(50, 30, true, 17, 0), {0, 0}, 0, 0},
        {"pixel drop", record(50, 30, false, -9, 0), {0, 0}, 0, 0},
    };
}

// Every pixel of the area is covered by exactly one tile, and each tile's
// source lies inside the tile at the same offset as its destination.
TEST(RepeaterIterator, EdgeToEdgeRepeatsCoverTheAreaOnceInEveryDirection)
{
    const VRect area{-13, -21, 140, 190};
    const int w = area.right - area.left, hgt = area.bottom - area.top;
    for (const Geometry& g : edgeToEdge())
        for (int direction = 0; direction < 4; ++direction) {
            SCOPED_TRACE(std::string(g.name) + " direction " + std::to_string(direction));
            CRepeater r(g.info, g.spacing);
            r.SetOriginH(g.originH);
            r.SetOriginV(g.originV);
            r.SetDirection(direction);
            std::vector<int> covered(size_t(w) * hgt, 0);
            const auto tiles = walk(r, area);
            for (const Tile& t : tiles) {
                ASSERT_GE(t.src.top, 0);
                ASSERT_GE(t.src.left, 0);
                ASSERT_LE(t.src.bottom, r.GetSizeV());
                ASSERT_LE(t.src.right, r.GetSizeH());
                ASSERT_EQ(t.src.bottom - t.src.top, t.dst.bottom - t.dst.top);
                ASSERT_EQ(t.src.right - t.src.left, t.dst.right - t.dst.left);
                for (int y = t.dst.top; y < t.dst.bottom; ++y)
                    for (int x = t.dst.left; x < t.dst.right; ++x)
                        ++covered[size_t(y - area.top) * w + (x - area.left)];
            }
            EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), std::ptrdiff_t(covered.size()));
        }
}

// A tall, narrow area under bricks and shifts: each column of tiles leans
// across the area and reaches it in a few of its rows only. Every pixel is
// still covered once, with counts of -1 and with counts far beyond the area,
// so no stretch of tiles that miss the area ends the walk early.
TEST(RepeaterIterator, LeaningColumnsOverATallAreaCoverItOnce)
{
    const VRect area{-5, -7, 30000, 53};
    const int w = area.right - area.left, hgt = area.bottom - area.top;
    for (const Geometry& g : edgeToEdge())
        for (int32_t count : {-1, 1000000000}) {
            SCOPED_TRACE(std::string(g.name) + " counts " + std::to_string(count));
            CRepeater r(g.info, g.spacing);
            r.SetOriginH(g.originH);
            r.SetOriginV(g.originV);
            for (auto set : {&CRepeater::SetNRepeatsLeft, &CRepeater::SetNRepeatsTop,
                             &CRepeater::SetNRepeatsRight, &CRepeater::SetNRepeatsBot})
                (r.*set)(count);
            std::vector<uint8_t> covered(size_t(w) * hgt, 0);
            for (const Tile& t : walk(r, area))
                for (int y = t.dst.top; y < t.dst.bottom; ++y)
                    for (int x = t.dst.left; x < t.dst.right; ++x)
                        ++covered[size_t(y - area.top) * w + (x - area.left)];
            EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), std::ptrdiff_t(covered.size()));
        }
}

TEST(RepeaterIterator, DirectionsOrderTheSameTiles)
{
    for (const Geometry& g : edgeToEdge()) {
        SCOPED_TRACE(g.name);
        std::vector<std::vector<Tile>> orders;
        for (int direction = 0; direction < 4; ++direction) {
            CRepeater r(g.info, g.spacing);
            r.SetDirection(direction);
            orders.push_back(walk(r, VRect{0, 0, 100, 120}));
        }
        auto key = [](const Tile& t) { return std::tie(t.dst.top, t.dst.left, t.dst.bottom, t.dst.right); };
        auto sorted = [&](std::vector<Tile> v) {
            std::sort(v.begin(), v.end(), [&](const Tile& a, const Tile& b) { return key(a) < key(b); });
            return v;
        };
        for (int direction = 1; direction < 4; ++direction) {
            const auto a = sorted(orders[0]), b = sorted(orders[size_t(direction)]);
            ASSERT_EQ(a.size(), b.size());
            for (size_t k = 0; k < a.size(); ++k)
                EXPECT_TRUE(a[k].dst == b[k].dst && a[k].src == b[k].src);
        }
        // Direction 0 starts at the top-left tile, 3 ends there.
        EXPECT_TRUE(orders[3].back().dst == orders[0].front().dst);
        if (g.info.horizontal)
            continue; // columns of bricks are not upright strips
        // Direction 1 walks its first column bottom to top.
        EXPECT_GT(orders[1][0].dst.top, orders[1][1].dst.top);
        // Direction 2 starts at the right.
        EXPECT_GT(orders[2].front().dst.left, orders[0].front().dst.left);
    }
}

TEST(RepeaterIterator, SpacingLeavesGapsBetweenTiles)
{
    CRepeater r(record(100, 50, false, 1, 1), VPoint{10, 20});
    const auto tiles = walk(r, VRect{0, 0, 130, 250});
    std::vector<VRect> expected;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) {
            const int left = col * 120, top = row * 60;
            expected.push_back(VRect{top, left, std::min(top + 50, 130), std::min(left + 100, 250)});
        }
    ASSERT_EQ(tiles.size(), expected.size());
    for (size_t k = 0; k < tiles.size(); ++k)
        EXPECT_TRUE(tiles[k].dst == expected[k]) << k;
}

TEST(RepeaterIterator, FixedCountsLimitTheTiles)
{
    CRepeater r(100, 50);
    r.SetNRepeatsLeft(0);
    r.SetNRepeatsTop(0);
    r.SetNRepeatsRight(0);
    r.SetNRepeatsBot(0);
    auto tiles = walk(r, VRect{-500, -500, 500, 500});
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_TRUE(tiles[0].dst == (VRect{0, 0, 50, 100}));
    // One more on the left and below.
    r.SetNRepeatsLeft(1);
    r.SetNRepeatsBot(1);
    tiles = walk(r, VRect{-500, -500, 500, 500});
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_TRUE(tiles[0].dst == (VRect{0, -100, 50, 0}));
    // An area no tile reaches.
    Tile t{};
    CRepeaterIterator it(&r);
    EXPECT_FALSE(it.InitVRectRepeatIterator(VRect{1000, 1000, 1100, 1100}, &t.src, &t.dst, 1.0));
}

// Counts read from a stream can be far beyond any area: the walk takes only
// the tiles the area reaches, as with counts of -1.
TEST(RepeaterIterator, ExplicitCountsAreCutToTheTilesTheAreaReaches)
{
    const VRect area{-500, -700, 450, 620};
    CRepeater reference(100, 50);
    const auto expected = walk(reference, area);
    ASSERT_FALSE(expected.empty());
    CRepeater far(100, 50);
    for (auto set : {&CRepeater::SetNRepeatsLeft, &CRepeater::SetNRepeatsTop, &CRepeater::SetNRepeatsRight,
                     &CRepeater::SetNRepeatsBot})
        (far.*set)(1000000000);
    const auto tiles = walk(far, area);
    ASSERT_EQ(tiles.size(), expected.size());
    for (size_t k = 0; k < tiles.size(); ++k)
        EXPECT_TRUE(tiles[k].dst == expected[k].dst && tiles[k].src == expected[k].src) << k;

    // A tile placed fifty million units away with counts of a billion: no
    // tile reaches the area, and the walk says so at once.
    CRepeater away(1, 1);
    away.SetOriginH(-50331903);
    away.SetNRepeatsLeft(1056964608);
    for (auto set : {&CRepeater::SetNRepeatsTop, &CRepeater::SetNRepeatsRight, &CRepeater::SetNRepeatsBot})
        (away.*set)(1);
    EXPECT_TRUE(walk(away, VRect{-64, -64, 64, 64}).empty());
}

// Steps of a lattice of determinant 1 that are each longer than the area:
// the index range of the area spans millions of columns and rows of which
// almost none touch it. The walk ends after its idle steps, having yielded
// only tiles inside the area.
TEST(RepeaterIterator, AWalkThatMissesTheAreaAlmostEverywhereEnds)
{
    CRepeater r;
    r.InitRepeater(1, 1, 0, 0, 46341, 46340, 0, 46342, 46341, 0, -1, -1, -1, -1, 0, 0, 0, 0, 0);
    const VRect area{-64, -64, 64, 64};
    const auto tiles = walk(r, area);
    EXPECT_LE(tiles.size(), 128u * 128u);
    for (const Tile& t : tiles)
        EXPECT_TRUE(t.dst.top >= area.top && t.dst.left >= area.left && t.dst.bottom <= area.bottom &&
                    t.dst.right <= area.right);
}

TEST(RepeaterIterator, ScaleRoundsHalfAwayFromZero)
{
    CRepeater r(101, 51);
    const auto tiles = walk(r, VRect{0, 0, 200, 200}, 0.5);
    ASSERT_FALSE(tiles.empty());
    EXPECT_TRUE(tiles[0].dst == (VRect{0, 0, 26, 51}));
    EXPECT_TRUE(tiles[1].dst == (VRect{26, 0, 52, 51}));
}

TEST(RepeaterIterator, RefusesGeometryWithoutAnIndex)
{
    struct Case {
        const char* name;
        CRepeater repeater;
        double scale;
    };
    CRepeater parallel;
    parallel.InitRepeater(10, 10, 0, 0, 10, 10, 0, 10, 10, 0, -1, -1, -1, -1, 0, 0, 0, 0, 0);
    CRepeater noColumnStep = CRepeater(10, 10);
    noColumnStep.SetHOffsetH(0);
    CRepeater badDirection(10, 10);
    badDirection.SetDirection(4);
    const Case cases[] = {{"all zero", CRepeater(), 1.0},     {"scaled to nothing", CRepeater(10, 10), 0.01},
                          {"zero scale", CRepeater(10, 10), 0.0}, {"parallel steps", parallel, 1.0},
                          {"no column step", noColumnStep, 1.0},  {"direction 4", badDirection, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRepeater r = c.repeater;
        CRepeaterIterator it(&r);
        Tile t{};
        EXPECT_FALSE(it.InitVRectRepeatIterator(VRect{0, 0, 100, 100}, &t.src, &t.dst, c.scale));
        EXPECT_FALSE(it.NextVRectRepeatIterator(&t.src, &t.dst));
        if (std::string(c.name) != "direction 4") {
            int32_t a = 7, b = 7;
            EXPECT_FALSE(it.CalculateRepeatIndex(5, 5, &a, &b, c.scale));
            EXPECT_FALSE(it.CalculateRepeatPosition(&a, &b, 1, 1, c.scale));
            EXPECT_EQ(a, 7);
        }
    }
}

TEST(RepeaterIterator, IndexIsTheInverseOfPosition)
{
    for (const Geometry& g : edgeToEdge()) {
        SCOPED_TRACE(g.name);
        CRepeater r(g.info, g.spacing);
        r.SetOriginH(g.originH);
        r.SetOriginV(g.originV);
        CRepeaterIterator it(&r);
        for (int i = -4; i <= 4; ++i)
            for (int j = -4; j <= 4; ++j) {
                int32_t h = 0, v = 0, col = 0, row = 0;
                ASSERT_TRUE(it.CalculateRepeatPosition(&h, &v, i, j, 1.0));
                ASSERT_TRUE(it.CalculateRepeatIndex(h, v, &col, &row, 1.0));
                EXPECT_EQ(col, i) << i << "," << j;
                EXPECT_EQ(row, j) << i << "," << j;
                // The tile's far corner still belongs to it.
                ASSERT_TRUE(it.CalculateRepeatIndex(h + r.GetSizeH() - 1, v + r.GetSizeV() - 1, &col, &row, 1.0));
                EXPECT_EQ(col, i) << i << "," << j;
                EXPECT_EQ(row, j) << i << "," << j;
            }
    }
}

TEST(RepeaterStream, RoundTripsTheSeventeenFieldsBigEndian)
{
    CRepeater r;
    r.InitRepeater(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 77, 16, 88, -3);
    ASSERT_EQ(r.GetStreamSize(), 72u);
    char bytes[72];
    ASSERT_EQ(r.SaveToStream(bytes), 0);
    const unsigned char head[8] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(std::memcmp(bytes, head, 8), 0);
    const unsigned char direction[4] = {0xFF, 0xFF, 0xFF, 0xFD}; // the eleventh field
    EXPECT_EQ(std::memcmp(bytes + 4 + 10 * 4, direction, 4), 0);

    CRepeater loaded;
    loaded.InitRepeater(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 6, 0);
    ASSERT_EQ(loaded.LoadFromStream(bytes, 72), 0);
    char again[72];
    loaded.SaveToStream(again);
    EXPECT_EQ(std::memcmp(bytes, again, 72), 0);
    EXPECT_EQ(loaded.GetDirection(), -3);
    EXPECT_EQ(loaded.GetNRepeatsVMod(), 16);
    // The numerators are not streamed: the loading object keeps its own.
    EXPECT_EQ(loaded.GetColumnNumerator(), 5);
    EXPECT_EQ(loaded.GetRowNumerator(), 6);

    // A short stream is refused and changes nothing.
    EXPECT_EQ(loaded.LoadFromStream(bytes, 71), CRepeater::kStreamTooShort);
    EXPECT_EQ(loaded.LoadFromStream(nullptr, 72), CRepeater::kStreamTooShort);
    loaded.SaveToStream(again);
    EXPECT_EQ(std::memcmp(bytes, again, 72), 0);
}

TEST(Repeater, SizesRescaleTheirOffsets)
{
    CRepeater r(record(100, 40, true, 1, 3), VPoint{0, 0});
    r.SetSizeH(50, true);
    EXPECT_EQ(r.GetHOffsetH(), 50);
    EXPECT_EQ(r.GetVOffsetH(), 16); // 33 x 50 / 100, truncated
    r.SetSizeV(20, false);
    EXPECT_EQ(r.GetVOffsetV(), 40);
    CRepeater empty;
    empty.SetHOffsetH(30);
    empty.SetSizeH(60, true); // nothing to rescale from
    EXPECT_EQ(empty.GetHOffsetH(), 30);
    EXPECT_EQ(empty.GetSizeH(), 60);
}

} // namespace
