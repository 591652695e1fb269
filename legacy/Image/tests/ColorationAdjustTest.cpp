/*
 * Checks how hue, saturation and lightness shifts act on colour gradients, from the bare HSL to
 * RGB conversion up to single items and a whole coloration. The item tests paint a known gradient,
 * apply a shift and read the stops back. Shifts change the gradient in place, so a test paints
 * again whenever it needs the starting colours. The expected bytes are exact, which pins the
 * rounding as well.
 */
#include "CColoration.h"
#include "CColorationItem.h"
#include "CNewDataController.h"
#include "CStreamData.h"
#include "UColor8HSL.h"

#include "ColorationTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using colorationtest::Bytes;
using colorationtest::pascal;
using colorationtest::TCountingConverter;

// Reads one gradient entry back with a fixed 0 as the fourth byte, so comparisons cover the three
// colour bytes only.
Bytes stop(CColorationItem& item, int index)
{
    const auto* g = item.GetChannelGradient();
    return {g->colors[index][0], g->colors[index][1], g->colors[index][2], 0};
}

class ColorationAdjust : public ::testing::Test {
protected:
    CColorationItem make()
    {
        return CColorationItem(&heap, 1, pascal("Ink").c_str(), nullptr, nullptr);
    }
    // An RGB gradient with a middle stop.
    void paint(CColorationItem& item, Bytes first, Bytes middle)
    {
        // Starting from zeros leaves entries 0, 128 and 255 as the only ones with a colour and a
        // stop flag.
        CColorationItem::TGradient g = {};
        std::memcpy(g.colors[0], first.data(), 4);
        std::memcpy(g.colors[128], middle.data(), 4);
        std::memset(g.colors[255], 200, 3);
        g.stops[0] = g.stops[128] = g.stops[255] = 0xFF;
        item.SetChannelGradient(&g, 0, nullptr, 0);
    }
    CNewDataController heap;
    TCountingConverter converter;
};

TEST(ColorHSL, CalculateRGB)
{
    struct Case {
        float h, s, l;
        std::array<unsigned, 3> rgb;
    };
    // Half lightness gives 127.5, which has to come out as 128. Hue is counted in turns: -0.9
    // wraps to 0.1, and 0.1 * 6 * 255 = 153 for green.
    const Case cases[] = {{0.0f, 0.0f, 0.5f, {128, 128, 128}},
                          {0.0f, 1.0f, 0.5f, {255, 0, 0}},
                          {1.0f / 3.0f, 1.0f, 0.5f, {0, 255, 0}},
                          {-0.9f, 1.0f, 0.5f, {255, 153, 0}}};
    for (const Case& c : cases) {
        unsigned r, g, b;
        UColor8HSL::CalculateRGB(c.h, c.s, c.l, &r, &g, &b);
        EXPECT_EQ((std::array<unsigned, 3>{r, g, b}), c.rgb) << c.h << " " << c.s << " " << c.l;
    }
}

TEST_F(ColorationAdjust, LightnessAndSaturationMoveTheStops)
{
    CColorationItem item = make();
    paint(item, {200, 40, 40, 0}, {10, 120, 60, 0});
    item.ChangeChannelColorHSL(0, 0, 100);
    EXPECT_EQ(stop(item, 0), (Bytes{255, 255, 255, 0}));
    EXPECT_EQ(stop(item, 128), (Bytes{255, 255, 255, 0}));
    EXPECT_EQ(stop(item, 255), (Bytes{200, 200, 200, 0})) << "the paper end keeps its colour";

    paint(item, {200, 40, 40, 0}, {10, 120, 60, 0});
    // Unlike the combined HSL call above, this one also moves entry 255, from 200 to 255.
    item.ChangeChannelColorLightness(100);
    EXPECT_EQ(stop(item, 255), (Bytes{255, 255, 255, 0})) << "every entry";

    paint(item, {200, 40, 40, 0}, {10, 120, 60, 0});
    item.ChangeChannelColorSaturation(-100);
    const Bytes grey = stop(item, 0);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    paint(item, {200, 40, 40, 0}, {10, 120, 60, 0});
    item.ChangeChannelColorSaturation(100);
    // 200 and 40 give a lightness of 240 / 510, about 0.47. Full saturation at that lightness
    // spreads the channels to 240 and 0, which still add up to 240.
    EXPECT_EQ(stop(item, 0), (Bytes{240, 0, 0, 0})) << "S' = 1 at the same lightness";
}

TEST_F(ColorationAdjust, HueShiftsWrapAndInkEnabledItemsStay)
{
    CColorationItem item = make();
    // A full turn either way has to give back the same bytes, so the trip through HSL may not lose
    // a rounding step.
    for (long hue : {360L, -360L}) {
        paint(item, {200, 40, 40, 0}, {10, 120, 60, 0});
        item.ChangeChannelColorHue(hue);
        EXPECT_EQ(stop(item, 0), (Bytes{200, 40, 40, 0})) << hue;
        EXPECT_EQ(stop(item, 128), (Bytes{10, 120, 60, 0})) << hue;
    }
    paint(item, {255, 0, 0, 0}, {0, 255, 0, 0});
    item.ChangeChannelColorHue(120);
    EXPECT_EQ(stop(item, 0), (Bytes{0, 255, 0, 0}));
    // Works on the green left by the call before, so 120 - 120 = 0 degrees is red again.
    item.ChangeChannelColorHSL(-120, 0, 0);
    EXPECT_EQ(stop(item, 0), (Bytes{255, 0, 0, 0})) << "a negative hue wraps";

    CColoration coloration(&heap, nullptr, 0, "sRGB", nullptr);
    CColorationItem* inked = coloration.NewItem(nullptr);
    paint(*inked, {200, 40, 40, 0}, {10, 120, 60, 0});
    std::vector<char> record(256);
    CStreamData writer(256);
    // The writer returns the place for the two data bytes, and its marker then gives the length to
    // which the record is cut.
    char* at = writer.WriteFieldToStream(19, pascal("Name").c_str(), 2, record.data());
    // The octal escape ends before the A, so these two bytes are a length of 1 and the letter.
    std::memcpy(at, "\1A", 2);
    record.resize(static_cast<size_t>(writer.GetMarker()));
    ASSERT_EQ(inked->SetColorLibData(record.data(), static_cast<long>(record.size())), 0);
    inked->SetInkEnable(1);
    coloration.ChangeColorationHSL(90, 50, 20);
    EXPECT_EQ(stop(*inked, 0), (Bytes{200, 40, 40, 0}));
    // Checked after both calls: the gradient of an ink-enabled item stays, but its colour library
    // data does not.
    EXPECT_FALSE(inked->HaveColorLibData());
}

} // namespace
