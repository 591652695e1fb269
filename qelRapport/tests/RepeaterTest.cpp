#include "NRepeater.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>
#include <vector>

namespace {

using qelrapport::NRepeater;
using qelrapport::NRepeaterIterator;
using qelTypes::VRect;

std::vector<std::pair<int, int>> corners(NRepeaterIterator& it, const VRect& area)
{
    std::vector<std::pair<int, int>> out;
    VRect s, d;
    for (bool more = it.InitVRectRepeatIterator(area, s, d, 1.0); more; more = it.NextVRectRepeatIterator(s, d))
        out.emplace_back(d.left, d.top);
    return out;
}

TEST(Repeater, SizesRescaleTheirSteps)
{
    NRepeater lattice(100, 50);
    EXPECT_EQ(lattice.GetHOffsetH(), 100);
    EXPECT_EQ(lattice.GetVOffsetV(), 50);
    EXPECT_EQ(lattice.GetNRepeatsLeft(), -1);
    lattice.SetVOffsetH(30);
    lattice.SetSizeH(150, true);
    EXPECT_EQ(lattice.GetSizeH(), 150);
    EXPECT_EQ(lattice.GetHOffsetH(), 150);
    EXPECT_EQ(lattice.GetVOffsetH(), 45);
    lattice.SetSizeV(75, false);
    EXPECT_EQ(lattice.GetVOffsetV(), 50);
}

TEST(Repeater, PositionsAndIndicesAgree)
{
    qelTypes::TVRapportInfo record{};
    record.rapportRect = {0, 0, 100, 100};
    record.dropNumerator = 1;
    record.dropDenominator = 2;
    NRepeater lattice(record, Point{0, 0});
    NRepeaterIterator it(&lattice);
    long h = 0, v = 0, c = 0, r = 0;
    it.CalculateRepeatPosition(h, v, 1, 0, 1.0);
    EXPECT_EQ(h, 100);
    EXPECT_EQ(v, 50);
    it.CalculateRepeatIndex(150.0, 60.0, c, r, 1.0);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 0);
    it.CalculateRepeatIndex(150.0, 40.0, c, r, 1.0);
    EXPECT_EQ(r, -1);
}

TEST(Repeater, EveryCornerWalksTheSamePieces)
{
    NRepeater lattice(100, 100);
    NRepeaterIterator it(&lattice);
    const VRect area{0, 0, 150, 250};
    const auto down = corners(it, area);
    EXPECT_EQ(down, (std::vector<std::pair<int, int>>{{0, 0}, {0, 100}, {100, 0}, {100, 100}, {200, 0}, {200, 100}}));
    for (int direction = 1; direction <= 3; ++direction) {
        lattice.SetDirection(direction);
        const auto walked = corners(it, area);
        EXPECT_EQ(std::set(walked.begin(), walked.end()), std::set(down.begin(), down.end())) << direction;
        EXPECT_EQ(walked.size(), down.size()) << direction;
    }
    lattice.SetDirection(3);
    EXPECT_EQ(corners(it, area).front(), (std::pair<int, int>{200, 100}));
}

// The pieces of a walk over an area, sources and destinations in order,
// and the copies it visited.
struct TWalk {
    std::vector<std::array<int, 8>> pieces; // source, then destination: top, left, bottom, right
    long steps = 0;
};

TWalk walkOf(bool rowsShift, int a, int b, const VRect& area)
{
    qelTypes::TVRapportInfo record{};
    record.horizontal = rowsShift;
    record.rapportRect = {0, 0, 90, 120};
    record.dropNumerator = a;
    record.dropDenominator = b;
    NRepeater lattice(record, Point{10, 0});
    NRepeaterIterator it(&lattice);
    TWalk w;
    VRect s, d;
    for (bool more = it.InitVRectRepeatIterator(area, s, d, 1.0); more; more = it.NextVRectRepeatIterator(s, d))
        w.pieces.push_back({s.top, s.left, s.bottom, s.right, d.top, d.left, d.bottom, d.right});
    w.steps = it.Steps();
    return w;
}

TEST(Repeater, ADropOfMorePitchesWalksAsItsRestWithinOnePitch)
{
    // The tile is 120 x 90 with a gap of 10 down: pitches 120 across, 100 down.
    struct TCase {
        bool rowsShift;
        int a, b;      // the drop within one pitch
        int pitches;   // the whole pitches added to it
        int pitch;     // the pitch along the drop
    } cases[] = {
        {false, 30, 0, 10, 100}, {false, 0, 0, 10, 100}, {false, -30, 0, 10, 100},
        {false, 1, 3, 10, 100},  {false, 2, 3, 10, 100}, {false, 1, 2, 1, 100},
        {true, 45, 0, 10, 120},  {true, 1, 2, 10, 120},  {true, 2, 5, 10, 120},
    };
    const VRect area{-150, -260, 730, 910};
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.rowsShift ? "rows " : "columns ") << c.a << "/" << c.b << " + "
                                          << c.pitches << " pitches");
        const TWalk within = walkOf(c.rowsShift, c.a, c.b, area);
        const int sign = c.a < 0 ? -1 : 1;
        const TWalk further = c.b == 0 ? walkOf(c.rowsShift, c.a + sign * c.pitches * c.pitch, 0, area)
                                       : walkOf(c.rowsShift, c.a + sign * c.pitches * c.b, c.b, area);
        ASSERT_FALSE(within.pieces.empty());
        EXPECT_TRUE(further.pieces == within.pieces);
        EXPECT_EQ(further.steps, within.steps);
    }
}

} // namespace
