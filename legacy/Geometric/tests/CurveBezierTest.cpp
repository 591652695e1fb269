/*
 * Tests the curve kinds built on CCurveBezier: the points their presets create, the samples and
 * weight table that Calculate produces, copying and comparing, the mode, and the stream format.
 * Most tests fill a curve with Reset or AddItems, sample it into a buffer and check chosen places
 * against exact values or bounds. Passing uint8_t(1) to Calculate samples by h, while a plain 0 or
 * 4 uses the step form. Tests that build curves declare their data controller first, so it is
 * destroyed after them.
 */
#include "CCurveKinds.h"
#include "CListIterator.h"
#include "CNewDataController.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using qelTypes::VPoint;
using qelTypes::VRect;

// The order is v, h, v, h: here v runs from 0 to 100 and h from 0 to 256.
constexpr VRect kPercent{0, 0, 100, 256};
constexpr VRect kLevels{0, 0, 255, 255};

std::vector<TCB2Point> pointsOf(CCurveBezier& c)
{
    std::vector<TCB2Point> out(c.CountItems());
    for (int i = 0; i < c.CountItems(); ++i)
        c.GetItem(i, &out[i]);
    return out;
}

// Samples a curve by h as the separation filters do and returns its table.
std::array<uint8_t, 257> weights(CCurveBezier& c, int64_t capacity = 256)
{
    // The buffer has 257 places, so a caller may raise the capacity to 257. The table is returned
    // as a copy and stays unchanged when the curve is sampled again.
    std::vector<VPoint> pts(257);
    c.Calculate(pts.data(), capacity, uint8_t(1), kPercent, 1.0f, 1.0f);
    std::array<uint8_t, 257> t{};
    std::memcpy(t.data(), c.GetTable(), 257);
    return t;
}

// A weight runs against v: v 0 gives 255 and v 100 gives 0, as WeightTableEntries pins. Types 1
// and 2 are flat, so all 256 entries are compared; types 3 and 4 run from one extreme to the
// other, and only their ends are fixed.
TEST(CurveBezier, TonePresetsSelectAllOrNothing)
{
    CNewDataController mc;
    struct Case {
        int type;
        uint8_t first, last;
    } cases[] = {{1, 255, 255}, {2, 0, 0}, {3, 255, 0}, {4, 0, 255}};
    for (const Case& k : cases) {
        CCurveBright b(&mc);
        CCurveLight l(&mc);
        CCurveSaturation s(&mc);
        for (CCurveBezier* c : {static_cast<CCurveBezier*>(&b), static_cast<CCurveBezier*>(&l),
                                static_cast<CCurveBezier*>(&s)}) {
            c->Reset(k.type, nullptr);
            ASSERT_EQ(c->CountItems(), 5) << k.type;
            const auto t = weights(*c);
            EXPECT_EQ(t[0], k.first) << k.type;
            EXPECT_EQ(t[255], k.last) << k.type;
            if (k.type <= 2) {
                for (int i = 0; i < 256; ++i)
                    ASSERT_EQ(t[i], k.first) << k.type << " at " << i;
            }
        }
    }
}

TEST(CurveBezier, PresetsDependOnKindAndMode)
{
    CNewDataController mc;
    CCurveHue256 hue(&mc);
    hue.SetMode(CCurve::kModeFree);
    for (int type : {1, 2, 3, 4}) {
        hue.Reset(type, nullptr);
        EXPECT_EQ(hue.CountItems(), 0) << "hue type " << type << " in free mode";
    }
    // One point for each of 256 places in each of four turns, 1024 in all; the brightness curve
    // below covers a single range and gets 256.
    hue.Reset(5, nullptr);
    EXPECT_EQ(hue.CountItems(), 4 * 256);

    CCurveBright bright(&mc);
    bright.Reset(5, nullptr);
    EXPECT_EQ(bright.CountItems(), 0) << "brightness rebuild only in free mode";
    bright.SetMode(CCurve::kModeFree);
    bright.Reset(5, nullptr);
    EXPECT_EQ(bright.CountItems(), 256);

    // Type 6 converts the table in either mode: a table of full weight
    // gives points at v 0.
    CCurveLight light(&mc);
    light.Reset(1, nullptr);
    // The returned copy is dropped on purpose: the call is there to fill the curve's own table
    // with full weight, which type 6 then converts.
    weights(light);
    light.Reset(6, nullptr);
    ASSERT_EQ(light.CountItems(), 256);
    const auto p = pointsOf(light);
    EXPECT_EQ(p[17].anchor.v, 0);
    EXPECT_EQ(p[17].anchor.h, 17);
    EXPECT_EQ(p[17].in.h, 17);

    CCurveHue256 curveHue(&mc);
    curveHue.Reset(1, nullptr);
    // 32 points over four turns of 255 are 8 a turn, 255 / 8 = 31.875 apart. Counted from -255,
    // the second anchor rounds to 32 and the last, 31 x 31.875 = 988.125, to 988.
    ASSERT_EQ(curveHue.CountItems(), 32);
    const auto h = pointsOf(curveHue);
    EXPECT_EQ(h[0].anchor.h, -255);
    EXPECT_EQ(h[0].in.h, -270);
    EXPECT_EQ(h[0].out.h, -239);
    EXPECT_EQ(h[1].anchor.h, 32 - 255);
    EXPECT_EQ(h[31].anchor.h, 988 - 255);
    // A type without a preset empties the curve, here from 32 points, and does not keep the
    // earlier ones.
    curveHue.Reset(7, nullptr);
    EXPECT_EQ(curveHue.CountItems(), 0);
}

TEST(CurveBezier, HueBandSelectsAroundItsHue)
{
    CNewDataController mc;
    CCurveHue256 band(&mc);
    const int32_t hue = 85;
    band.Reset(3, &hue);
    std::vector<VPoint> pts(257);
    EXPECT_EQ(band.Calculate(pts.data(), 257, uint8_t(1), kPercent, 1.0f, 1.0f), 257);
    const uint8_t* t = band.GetTable();
    // The peak is checked with a bound, not an exact value; 0 and 170 lie 85 away on either side
    // and must have no weight at all.
    EXPECT_GT(t[85], 200);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[170], 0);

    // Hue 0 stands for 255.
    CCurveHue256 zero(&mc), full(&mc);
    const int32_t h0 = 0, h255 = 255;
    zero.Reset(3, &h0);
    full.Reset(3, &h255);
    EXPECT_TRUE(zero == full);
    EXPECT_GT(zero.CountItems(), 32);

    // The straight band of the automatic separation: 8 points a turn.
    CCurveHue256 straight(&mc);
    // 110 lies inside both pairs, 100 to 120 and 90 to 130, and gets full weight; 50 lies outside
    // both and gets none.
    const int32_t values[5] = {0, 100, 120, 90, 130};
    straight.Reset(4, values);
    EXPECT_EQ(straight.CountItems(), 32);
    straight.Calculate(pts.data(), 257, uint8_t(1), kPercent, 1.0f, 1.0f);
    EXPECT_EQ(straight.GetTable()[110], 255);
    EXPECT_EQ(straight.GetTable()[50], 0);
}

TEST(CurveBezier, LevelIdentityFillsEveryPlace)
{
    CNewDataController mc;
    CCurveLevel level(&mc);
    level.Reset(1, nullptr);
    // The places start at -1, so one that Calculate skipped fails the h comparison in the loop.
    // Sampling by h puts the sample for h = i at index i.
    std::vector<VPoint> pts(256, VPoint{-1, -1});
    ASSERT_EQ(level.Calculate(pts.data(), 256, uint8_t(1), kLevels, 1.0f, 1.0f), 256);
    // v grows downwards, so 255 is no output and 0 is full output; a rising identity therefore
    // shows as falling v.
    EXPECT_EQ(pts[0].v, 255);
    EXPECT_EQ(pts[255].v, 0);
    for (int i = 1; i < 256; ++i) {
        ASSERT_LE(pts[i].v, pts[i - 1].v) << i;
        ASSERT_EQ(pts[i].h, i);
    }
    // A ramp from 64 to 192 (type 2): no output below, full above.
    const int32_t ab[2] = {64, 192};
    level.Reset(2, ab);
    level.Calculate(pts.data(), 256, uint8_t(1), kLevels, 1.0f, 1.0f);
    EXPECT_EQ(pts[30].v, 255);
    EXPECT_EQ(pts[64].v, 255);
    EXPECT_EQ(pts[200].v, 0);
    // Halfway up the ramp only the bounds are checked, which leaves the exact shape of the slope
    // open.
    EXPECT_LT(pts[128].v, 255);
    EXPECT_GT(pts[128].v, 0);
}

TEST(CurveBezier, LightAndSaturationBandsFromFiveValues)
{
    CNewDataController mc;
    CCurveLight light(&mc);
    // 125 lies within 100 to 150 and is fully selected; 10 and 250 lie outside 80 to 170 and are
    // not selected.
    const int32_t v[5] = {0, 100, 150, 80, 170};
    light.Reset(5, v);
    EXPECT_EQ(light.CountItems(), 8 + 2);
    const auto t = weights(light);
    EXPECT_EQ(t[125], 255);
    EXPECT_EQ(t[10], 0);
    EXPECT_EQ(t[250], 0);

    CCurveSaturation sat(&mc);
    // Both pairs are 0 to 5, so the band has no slopes and begins at the lowest place; six points
    // are expected instead of the ten above.
    const int32_t s[5] = {0, 0, 5, 0, 5};
    sat.Reset(5, s);
    EXPECT_EQ(sat.CountItems(), 1 + 3 + 2);
    const auto st = weights(sat);
    EXPECT_EQ(st[0], 255);
    EXPECT_EQ(st[200], 0);
}

// An empty curve and a curve of one point have no segment to sample. Calculate still returns 1, so
// the result cannot be read as the number of places written; the sevens show that the buffer was
// left alone.
TEST(CurveBezier, SinglePointAndEmptyCurvesWriteNothing)
{
    CNewDataController mc;
    CCurveBright c(&mc);
    VPoint pts[4] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
    EXPECT_EQ(c.Calculate(pts, 4, 0, kPercent, 1.0f, 1.0f), 1);
    const TCB2Point one{{10, 20}, {10, 20}, {10, 20}};
    c.AddItems(&one, 1);
    EXPECT_EQ(c.Calculate(pts, 4, 0, kPercent, 1.0f, 1.0f), 1);
    EXPECT_EQ(c.Calculate(pts, 4, uint8_t(1), kPercent, 1.0f, 1.0f), 1);
    for (const VPoint& p : pts)
        EXPECT_EQ(p.v, 7);
}

TEST(CurveBezier, SamplingNeverWritesPastTheCapacity)
{
    CNewDataController mc;
    CCurveHue256 hue(&mc);
    hue.SetMode(CCurve::kModeFree);
    hue.Reset(5, nullptr); // 1024 points over four turns
    // The buffer is 8 places longer than the capacity passed in, and those places keep -7 unless a
    // write goes too far. Both sampling forms are tried, as the curve has far more points than the
    // 32 places.
    std::vector<VPoint> pts(40, VPoint{-7, -7});
    const int64_t n = hue.Calculate(pts.data(), 32, 0, VRect{0, -255, 100, 765}, 1.0f, 1.0f);
    EXPECT_EQ(n, 32);
    for (size_t i = 32; i < pts.size(); ++i)
        ASSERT_EQ(pts[i].v, -7) << i;
    const int64_t m = hue.Calculate(pts.data(), 32, uint8_t(1), kPercent, 1.0f, 1.0f);
    EXPECT_EQ(m, 32);
    for (size_t i = 32; i < pts.size(); ++i)
        ASSERT_EQ(pts[i].v, -7) << i;
}

TEST(CurveBezier, PointsFromAnywhereIn32BitsSampleWithinBounds)
{
    CNewDataController mc;
    CCurveBright c(&mc);
    // INT32_MAX - INT32_MIN does not fit in a signed 32-bit value, so differences between these
    // points taken in 32 bits would overflow.
    const TCB2Point far[2] = {{{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}},
                              {{INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}, {INT32_MIN, INT32_MAX}}};
    c.AddItems(far, 2);
    std::vector<VPoint> pts(300);
    const int64_t n = c.Calculate(pts.data(), 257, uint8_t(1), kPercent, 1.0f, 1.0f);
    EXPECT_LE(n, 257);
    for (int64_t i = 0; i < n; ++i) {
        ASSERT_GE(pts[i].v, 0);
        ASSERT_LE(pts[i].v, 100);
    }
    // The step form is held only to its capacity here; the values are checked for sampling by h
    // above.
    EXPECT_LE(c.Calculate(pts.data(), 300, 0, kPercent, 1.0f, 1.0f), 300);
}

TEST(CurveBezier, StepFormSharesSegmentEnds)
{
    CNewDataController mc;
    CCurveLevel level(&mc);
    level.Reset(1, nullptr);
    std::vector<VPoint> pts(400);
    // Segments of 1, 256 and 1 samples, each starting on the last of the
    // previous one: 1 + 255 + 0 places.
    EXPECT_EQ(level.Calculate(pts.data(), 400, 0, kLevels, 1.0f, 1.0f), 256);
    EXPECT_EQ(pts[0].v, 255);
    EXPECT_EQ(pts[255].v, 0);
    // Scales apply before rounding and clamping.
    // A fixed step count gives every segment 5 samples: 5 + 4 + 4 places.
    EXPECT_EQ(level.Calculate(pts.data(), 400, 4, VRect{0, 0, 1000, 1000}, 2.0f, 0.5f), 13);
    // The curve's 4 points form 3 segments, and places 0, 4 and 8 are the ends of the first two.
    // There v is 255 x 0.5 = 127.5, rounded to 128, and h is 255 x 2 = 510. The rectangle reaches
    // 1000, so clamping changes neither.
    EXPECT_EQ(pts[0].v, 128);
    EXPECT_EQ(pts[4].h, 0);
    EXPECT_EQ(pts[8].h, 510);
    EXPECT_EQ(pts[8].v, 0);
}

TEST(CurveBezier, WeightTableEntries)
{
    EXPECT_EQ(CCurveBezier::WeightOf(0), 255);
    // Half of 255 is 127.5 and the entry is 127, so the fraction is dropped. Values outside 0 to
    // 100 take the entry of the nearer end.
    EXPECT_EQ(CCurveBezier::WeightOf(50), 127);
    EXPECT_EQ(CCurveBezier::WeightOf(100), 0);
    EXPECT_EQ(CCurveBezier::WeightOf(-20), 255);
    EXPECT_EQ(CCurveBezier::WeightOf(300), 0);
}

// Copy construction and assignment both carry the add lock over, yet equality ignores it: b stays
// equal to a after unlocking and differs once its mode changes.
TEST(CurveBezier, AddLockCopiesButDoesNotCompare)
{
    CNewDataController mc;
    CCurveSaturation a(&mc);
    a.Reset(1, nullptr);
    a.LockAdd();
    EXPECT_TRUE(a.IsLockedAdd());
    CCurveSaturation b(a);
    EXPECT_TRUE(b.IsLockedAdd());
    b.UnLockAdd();
    EXPECT_FALSE(b.IsLockedAdd());
    EXPECT_TRUE(a == b);
    b.SetMode(CCurve::kModeFree);
    EXPECT_FALSE(a == b);
    CCurveSaturation c(&mc);
    c = a;
    EXPECT_TRUE(c == a);
    EXPECT_TRUE(c.IsLockedAdd());
}

TEST(CurveBezier, ModeIsRefusedWhileTheListIsIterated)
{
    CNewDataController mc;
    CCurveBright c(&mc);
    c.Reset(1, nullptr);
    {
        // The inner block ends the iterator's life before SetMode is tried again; without it the
        // second call would be refused too.
        CLockedListIterator it(&c, 0);
        EXPECT_FALSE(c.SetMode(CCurve::kModeFree));
    }
    EXPECT_EQ(c.GetMode(), CCurve::kModeCurve);
    EXPECT_TRUE(c.SetMode(CCurve::kModeFree));
    EXPECT_EQ(c.GetMode(), CCurve::kModeFree);
}

TEST(CurveBezier, StreamIsBigEndianAndRoundTrips)
{
    CNewDataController mc;
    CCurveLevel a(&mc);
    a.Reset(1, nullptr);
    // A header of 12 bytes, three 32-bit values, comes before 4 points of 24 bytes each, 108 bytes
    // in all.
    ASSERT_EQ(a.GetStreamSize(), 12u + 24u * 4u);
    std::vector<char> bytes(a.GetStreamSize());
    int used = 0;
    ASSERT_EQ(a.SaveToStreamOffset(bytes.data(), &used), 0);
    EXPECT_EQ(used, int(bytes.size()));
    // The header holds the count 4, the item size 24 and the block size 100. The first point
    // follows with v 255 and then h 0.
    const unsigned char head[] = {0, 0, 0, 4, 0, 0, 0, 24, 0, 0, 0, 100, 0, 0, 0, 255, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);
    // Second record's out-handle (0, 255) at offset 12 + 24 + 16.
    const unsigned char out[] = {0, 0, 0, 0, 0, 0, 0, 255};
    EXPECT_EQ(std::memcmp(bytes.data() + 12 + 24 + 16, out, sizeof out), 0);
    // The saved curve is still usable: the records were swapped in the
    // buffer only.
    EXPECT_EQ(pointsOf(a)[1].out.h, 255);

    CCurveLevel b(&mc);
    b.SetMode(CCurve::kModeFree);
    ASSERT_EQ(b.LoadFromStreamOffset(bytes.data(), long(bytes.size()), &used), 0);
    EXPECT_EQ(used, int(bytes.size()));
    // Compared as plain lists because the curves' own equality includes the mode, and b was
    // switched to free mode before loading.
    EXPECT_TRUE(static_cast<CList&>(a) == static_cast<CList&>(b));
    EXPECT_EQ(b.GetMode(), CCurve::kModeFree) << "the mode is not part of the stream";
}

// Code -39 stands for fewer bytes than the stream needs, -19 for a header whose values do not suit
// a curve. The curve is filled again before several of the loads, so a count of 0 shows that its
// old points were removed.
TEST(CurveBezier, ShortOrInconsistentStreamsFailAndLeaveTheCurveEmpty)
{
    CNewDataController mc;
    CCurveLevel a(&mc);
    a.Reset(1, nullptr);
    std::vector<char> bytes(a.GetStreamSize());
    int used = 0;
    ASSERT_EQ(a.SaveToStreamOffset(bytes.data(), &used), 0);

    CCurveLevel b(&mc);
    b.Reset(1, nullptr);
    EXPECT_EQ(b.LoadFromStreamOffset(bytes.data(), long(bytes.size()) - 1, &used), -39);
    EXPECT_EQ(b.CountItems(), 0);
    EXPECT_EQ(used, 0);
    // 8 bytes do not even hold the 12-byte header.
    EXPECT_EQ(b.LoadFromStreamOffset(bytes.data(), 8, &used), -39);

    std::vector<char> odd = bytes;
    // Byte 7 is the low byte of the big-endian item size, so this turns 24 into 12.
    odd[7] = 12; // item size 12
    b.Reset(1, nullptr);
    EXPECT_EQ(b.LoadFromStreamOffset(odd.data(), long(odd.size()), &used), -19);
    EXPECT_EQ(b.CountItems(), 0);
    EXPECT_EQ(b.GetItemSize(), 24u);

    // An empty list of another item size with a block size that would not
    // fit points reads as an empty curve that writes a stream it reads again.
    const unsigned char otherEmpty[] = {0, 0, 0, 0, 0, 0, 0, 0, 0x73, 0x43, 0x68, 0x6e};
    b.Reset(1, nullptr);
    ASSERT_EQ(b.LoadFromStreamOffset(reinterpret_cast<const char*>(otherEmpty), 12, &used), 0);
    EXPECT_EQ(used, 12);
    EXPECT_EQ(b.CountItems(), 0);
    EXPECT_EQ(b.GetItemSize(), 24u);
    std::vector<char> again(b.GetStreamSize());
    ASSERT_EQ(b.SaveToStreamOffset(again.data(), &used), 0);
    CCurveLevel c(&mc);
    EXPECT_EQ(c.LoadFromStreamOffset(again.data(), long(again.size()), &used), 0);
    // A block size of zero is refused even though the count is zero too; the empty list above
    // passes because its block size is not zero.
    const unsigned char noBlocks[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(c.LoadFromStreamOffset(reinterpret_cast<const char*>(noBlocks), 12, &used), -19);

    std::vector<char> huge = bytes;
    // The high byte of the count makes it 0x7f000004, over two billion points, which at 24 bytes
    // each also exceeds 32-bit arithmetic. The result is the same -39 as for a stream one byte
    // short.
    huge[0] = 0x7f; // a count far beyond the bytes
    EXPECT_EQ(b.LoadFromStreamOffset(huge.data(), long(huge.size()), &used), -39);
    EXPECT_EQ(b.CountItems(), 0);
}

} // namespace
