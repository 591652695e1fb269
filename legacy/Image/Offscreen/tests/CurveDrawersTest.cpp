// The curve editors' drawers by the pixels of their offscreens: the hue
// background drawn twice a turn apart, the marks and their shared column,
// the level drawer's background without a curve, the grid's dots every
// second pixel, the histogram's bars and scale, the handle dots of curve
// mode only, and a stroke whose point buffer has to grow.
#include "CPICurveDrawersGW.h"

#include "CCurveKinds.h"
#include "CNewDataController.h"
#include "NDrawer.h"
#include "NOffscreen.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using VRect = qelTypes::VRect;
using Pixel = std::array<int, 3>; // red, green, blue

constexpr Pixel kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0}, kWhite{255, 255, 255};

// The colour of a drawn offscreen's pixel at column x, row y.
Pixel at(NOffscreen* p, long x, long y)
{
    const auto* base = static_cast<const uint8_t*>(p->BeginBaseAddressAccess());
    const uint8_t* px = base + (p->GetHeight() - 1 - y) * p->GetByteWidth() + x * 4;
    // Four bytes a pixel: alpha, red, green, blue.
    const Pixel v{px[1], px[2], px[3]};
    p->EndBaseAddressAccess();
    return v;
}

RGBColor rgb(uint16_t r, uint16_t g, uint16_t b)
{
    return RGBColor{r, g, b};
}

// A background picture of one colour, w x h.
struct Background {
    Background(long w, long h, uint16_t r, uint16_t g, uint16_t b) : picture(w, h, 0L)
    {
        NDrawer* d = picture.BeginDrawer();
        d->SetRGBColor(NRGBColor(r, g, b));
        NRect<long> all;
        all.bottom = h, all.right = w;
        d->FillRect(all);
        picture.EndDrawer(d);
    }
    NOffscreen picture;
};

TEST(CurveDrawers, TheHueBackgroundRepeatsATurnRightAndTheMarksShareAColumn)
{
    CNewDataController mc;
    CCurveHue256 curve(&mc);
    Background back(256, 20, 0, 0, 65535); // a blue strip one turn wide
    TCurveHueDrawData d{&curve, VRect{0, 0, 21, 600}, 1.0, 1.0, 100, 100, &back.picture, rgb(0, 0, 0)};
    CPICurveHue256DrawerGW drawer;
    VRect rect{0, 0, 20, 600};
    ASSERT_EQ(drawer.UpdateOffscreen(&rect, &d, nullptr, 72.0f), 0);
    NOffscreen* p = drawer.GetOffscreen();
    EXPECT_EQ(at(p, 10, 5), kBlue);
    EXPECT_EQ(at(p, 300, 5), kBlue) << "the second copy, 256 pixels on";
    EXPECT_EQ(at(p, 550, 5), kBlack) << "nothing past two turns";
    // Base and pick at 100 (pick taken a turn on: 100 is not right of the
    // left edge's 0... it is, so both at 100): red above, green below.
    EXPECT_EQ(at(p, 100, 2), kRed);
    EXPECT_EQ(at(p, 100, 15), kGreen);

    d.pickMark = 200;
    ASSERT_EQ(drawer.UpdateOffscreen(&rect, &d, nullptr, 72.0f), 0);
    p = drawer.GetOffscreen();
    EXPECT_EQ(at(p, 100, 15), kRed) << "apart, the base runs the whole height";
    EXPECT_EQ(at(p, 200, 2), kGreen);

    d.curve = nullptr;
    ASSERT_EQ(drawer.UpdateOffscreen(&rect, &d, nullptr, 72.0f), 0);
    EXPECT_EQ(at(drawer.GetOffscreen(), 10, 5), kBlack) << "no curve: nothing at all";
}

TEST(CurveDrawers, TheLevelDrawerDrawsItsBackgroundAlwaysAndThreeMarksInQuarters)
{
    CNewDataController mc;
    CCurveLevel curve(&mc);
    Background back(100, 40, 65535, 65535, 65535);
    TCurveLevelDrawData d{nullptr, VRect{0, 0, 41, 101}, 1.0, 1.0, 50, 50, 50, &back.picture, rgb(0, 0, 0)};
    CPICurveLevelDrawerGW drawer;
    VRect rect{0, 0, 40, 100};
    ASSERT_EQ(drawer.UpdateOffscreen(&rect, &d, nullptr, 72.0f), 0);
    EXPECT_EQ(at(drawer.GetOffscreen(), 50, 20), kWhite) << "without a curve: the background, no marks";

    d.curve = &curve; // empty: marks only
    ASSERT_EQ(drawer.UpdateOffscreen(&rect, &d, nullptr, 72.0f), 0);
    NOffscreen* p = drawer.GetOffscreen();
    EXPECT_EQ(at(p, 50, 5), kRed);
    EXPECT_EQ(at(p, 50, 25), kGreen) << "green from the middle";
    EXPECT_EQ(at(p, 50, 36), kBlue) << "blue over the lowest quarter";
    EXPECT_EQ(at(p, 20, 20), kWhite);
}

TEST(CurveDrawers, HandleDotsMarkCurveModeOnly)
{
    CNewDataController mc;
    CCurveLevel curve(&mc);
    curve.Reset(1, nullptr); // the identity, in curve mode
    ASSERT_GT(curve.CountItems(), 1);
    TCB2Point first{};
    ASSERT_TRUE(curve.GetItem(0, &first));
    TCurveLevelDrawData d{&curve, VRect{0, 0, 256, 256}, 1.0, 1.0, -1, -1, -1, nullptr, rgb(65535, 65535, 65535)};
    CPICurveLevelDrawerGW drawer;
    VRect rect{0, 0, 256, 256};
    ASSERT_EQ(drawer.UpdateOffscreen(&rect, &d, nullptr, 72.0f), 0);
    // The dot spans v - 2 to v + 2 and h - 2 to h + 2 around the out-handle.
    const long h = first.out.h, v = first.out.v;
    int lit = 0;
    for (long y = v - 2; y <= v + 2; ++y)
        for (long x = h - 2; x <= h + 2; ++x)
            if (x >= 0 && y >= 0 && x < 256 && y < 256)
                lit += at(drawer.GetOffscreen(), x, y) == kWhite;
    EXPECT_GE(lit, 9) << "a filled dot, at least its part inside the picture";

    ASSERT_TRUE(curve.SetMode(CCurve::kModeFree));
    ASSERT_EQ(drawer.UpdateOffscreen(&rect, &d, nullptr, 72.0f), 0);
    int litFree = 0;
    for (long y = v - 2; y <= v + 2; ++y)
        for (long x = h - 2; x <= h + 2; ++x)
            if (x >= 0 && y >= 0 && x < 256 && y < 256)
                litFree += at(drawer.GetOffscreen(), x, y) == kWhite;
    EXPECT_LT(litFree, lit) << "free mode: the stroke without dots";
}

TEST(CurveDrawers, TheGridDotsEverySecondPixelJustAboveAndLeftOfItsFractions)
{
    const double fractions[3] = {0.25, 0.5, 0.75};
    TGridDrawData d{3, fractions, 3, fractions, {}, rgb(65535, 65535, 65535), rgb(0, 0, 65535)};
    CPIGridDrawerGW drawer;
    VRect rect{0, 0, 40, 80};
    ASSERT_EQ(drawer.UpdateOffscreen(&rect, &d, nullptr, 72.0f), 0);
    NOffscreen* p = drawer.GetOffscreen();
    // Horizontal lines in rows 9, 19, 29; vertical in columns 19, 39, 59.
    EXPECT_EQ(at(p, 1, 9), kWhite);
    EXPECT_EQ(at(p, 3, 9), kWhite);
    EXPECT_EQ(at(p, 2, 9), kBlue) << "a dot every second pixel";
    EXPECT_EQ(at(p, 5, 10), kBlue);
    EXPECT_EQ(at(p, 19, 1), kWhite);
    EXPECT_EQ(at(p, 19, 2), kBlue);
    EXPECT_EQ(at(p, 59, 3), kWhite);

    TGridDrawData none{0, nullptr, 0, nullptr, {}, rgb(65535, 65535, 65535), rgb(0, 0, 65535)};
    ASSERT_EQ(drawer.UpdateOffscreen(&rect, &none, nullptr, 72.0f), 0);
    EXPECT_EQ(at(drawer.GetOffscreen(), 1, 9), kBlue) << "no lists: the background only";
}

TEST(CurveDrawers, HistogramBarsScaleSoThatTheBulkReachesHalfTheHeight)
{
    std::vector<long double> values(256, 0.0L);
    CPIHistogramDrawerGW drawer;
    VRect rect{0, 0, 100, 256};
    THistogramDrawData d{{}, values.data(), {}, rgb(65535, 65535, 65535), rgb(0, 0, 0)};
    ASSERT_EQ(drawer.UpdateOffscreen(&rect, &d, nullptr, 72.0f), 0);
    for (long x : {0L, 100L, 255L})
        EXPECT_EQ(at(drawer.GetOffscreen(), x, 99), kBlack) << "all zero: only the background";

    // Values 0..255 once each: M 255, g = trunc(255 / 100) = 2, buckets of
    // two values; (100 - 4) x 255 / 100 = 244 values lie in the first 122
    // buckets, so scale = 100 / (2 x 2 x 123).
    for (int i = 0; i < 256; ++i)
        values[size_t(i)] = i;
    ASSERT_EQ(drawer.UpdateOffscreen(&rect, &d, nullptr, 72.0f), 0);
    NOffscreen* p = drawer.GetOffscreen();
    const long double scale = 100.0L / (2 * 2 * 123);
    for (int k : {40, 120, 200}) {
        const long top = long(100 - k * scale);
        EXPECT_EQ(at(p, k, 99), kWhite) << k;
        EXPECT_EQ(at(p, k, top), kWhite) << k;
        EXPECT_EQ(at(p, k, top - 2), kBlack) << k;
    }
    EXPECT_EQ(at(p, 0, 99), kBlack) << "a zero draws no bar";
}

TEST(CurveDrawers, ATallHistogramCountsItsHighestValuesInTheLastBucket)
{
    // 300 pixels high: bucket indices reach about 300, past the 256 buckets.
    std::vector<long double> values(256, 0.0L);
    for (int i = 0; i < 256; ++i)
        values[size_t(i)] = i * 10.0L;
    CPIHistogramDrawerGW drawer;
    VRect rect{0, 0, 300, 256};
    THistogramDrawData d{{}, values.data(), {}, rgb(65535, 65535, 65535), rgb(0, 0, 0)};
    ASSERT_EQ(drawer.UpdateOffscreen(&rect, &d, nullptr, 72.0f), 0);
    EXPECT_EQ(at(drawer.GetOffscreen(), 200, 299), kWhite);
    EXPECT_EQ(at(drawer.GetOffscreen(), 255, 299 - 150), kWhite) << "the highest bar rises above the middle";
}

TEST(CurveDrawers, AStrokeGrowsItsPointBufferUntilTheCurveFits)
{
    CNewDataController mc;
    CCurveLevel curve(&mc);
    curve.Reset(1, nullptr);
    NOffscreen picture(300, 300, 0L);
    NDrawer* drawer = picture.BeginDrawer();
    // 2000 samples a segment: more than one step of the buffer.
    UCurveBezierDrawer::Draw(&curve, drawer, 2000, VRect{0, 0, 300, 300}, 1.0f, 1.0f);
    EXPECT_GT(UCurveBezierDrawer::LastBufferSize(), UCurveBezierDrawer::kBufferStep);
    EXPECT_EQ(UCurveBezierDrawer::LastBufferSize() % UCurveBezierDrawer::kBufferStep, 0);
    UCurveBezierDrawer::Draw(nullptr, drawer, 0, VRect{0, 0, 300, 300}, 1.0f, 1.0f);
    picture.EndDrawer(drawer);
}

} // namespace
