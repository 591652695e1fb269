// The filter rectangle's options, origins and the part of the source it
// shows for each rate type, with and without fill repeat.
#include "CLayoutFilterRectItem.h"
#include "CNewDataController.h"
#include "CStConvertColor.h"
#include "LayoutPixels.h"
#include "NDrawer.h"
#include "NOffscreen.h"

#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

namespace {

using qelTypes::VRect;

// Works through the option parser one name at a time; a return of 1 means that the name was
// recognised, even if its value was not usable.
TEST(FilterRectItem, OptionTextsSetRatesRepeatAndOrigins)
{
    CNewDataController memory;
    CLayoutFilterRectItem item(&memory, nullptr, nullptr, nullptr, -1);
    EXPECT_EQ(item.GetFilterRate(), 1.0);
    EXPECT_EQ(item.GetFilterRateType(), 0);
    EXPECT_TRUE(item.GetFilterFillRepeat());
    struct Case {
        const char* name;
        const char* value;
        int32_t rateType;
        double rate;
    };
    // The letters choose a rate type and leave the rate at 1.0, whatever their case. A number is a
    // percentage, so 250 becomes 2.5 and the type goes back to 0. It stands last so that the
    // letters are checked against the untouched rate.
    for (const Case& c : {Case{"RATE=", "s", 1, 1.0}, Case{"RATE=", "R", 2, 1.0}, Case{"RATE=", "f", 3, 1.0},
                          Case{"RATE=", "250", 0, 2.5}}) {
        EXPECT_EQ(item.SetOptionValue(c.name, c.value, long(std::strlen(c.value)), ""), 1);
        EXPECT_EQ(item.GetFilterRateType(), c.rateType) << c.value;
        EXPECT_DOUBLE_EQ(item.GetFilterRate(), c.rate) << c.value;
    }
    EXPECT_EQ(item.SetOptionValue("FILLREP=", "n", 1, ""), 1);
    EXPECT_FALSE(item.GetFilterFillRepeat());
    // An unknown text is still answered with 1 but does not turn the repeat back on.
    EXPECT_EQ(item.SetOptionValue("FILLREP=", "maybe", 5, ""), 1);
    EXPECT_FALSE(item.GetFilterFillRepeat());
    EXPECT_EQ(item.SetOptionValue("FILLREP=", "Y", 1, ""), 1);
    EXPECT_TRUE(item.GetFilterFillRepeat());
    EXPECT_EQ(item.SetOptionValue("ORIGIN_H=", "12", 2, ""), 1);
    EXPECT_EQ(item.SetOptionValue("ORIGIN_V=", "S", 1, ""), 1);
    EXPECT_EQ(item.GetFilterOriginH(), 12);
    EXPECT_EQ(item.GetFilterOriginHType(), 0);
    EXPECT_EQ(item.GetFilterOriginVType(), 1);
    // The argument is a scale: 12 x 2.0 = 24.
    EXPECT_EQ(item.GetFilterOriginH(2.0), 24);
    // The selection origin, 0 without a valid selection.
    EXPECT_EQ(item.GetFilterOriginV(2.0), 0);
    // The rectangle is top, left, bottom, right, so the vertical origin is 5, and 5 x 1.5 = 7.5.
    item.SetSelectionRect(VRect{5, 7, 25, 47});
    EXPECT_EQ(item.GetFilterOriginV(1.5), 8); // 7.5 rounded away from zero
    // The layout item's own options still answer.
    EXPECT_EQ(item.SetOptionValue("LEFT=", "3", 1, ""), 1);
    EXPECT_EQ(item.GetLeftPt(1), 3);
    char option[CLayoutElement::kOptionNameSize] = {};
    // The last option index must still yield a name, and it is one of this item's own options.
    ASSERT_TRUE(item.GetOptionName(item.GetMaxOptions() - 1, option));
    EXPECT_STREQ(option, "ORIGIN_V=");
}

TEST(FilterRectItem, RatesOfTheFourTypesCentredInsideTheBorder)
{
    CNewDataController memory;
    // 100 x 60 points at 72 dpi with a border of 5: an inner 90 x 50.
    CLayoutFilterRectItem item(&memory, nullptr, nullptr, nullptr, -1, VRect{10, 20, 110, 220});
    // The border height alone is set, yet it narrows the item on all four sides: 100 - 2 x 5 = 90
    // and 60 - 2 x 5 = 50.
    item.SetWidthPt(100, 1);
    item.SetHeightPt(60, 1);
    item.SetBorderHeightPix(72, 5, 1);
    item.SetFilterOriginH(10);
    item.SetFilterOriginV(4);
    struct Case {
        int32_t type;
        bool repeat;
        VRect source;
        double rate;
        int32_t h, v;
    };
    // Selection 200 x 100 fits at 0.45; the source 300 x 150 at 0.3.
    const Case cases[] = {
        {0, true, VRect{8, 20, 58, 110}, 2.0, 5, 5}, {1, true, VRect{5, 9, 50, 99}, 0.45, 5, 7},
        {2, true, VRect{4, 10, 54, 100}, 1.0, 5, 5}, {2, false, VRect{4, 10, 54, 100}, 1.0, 5, 5},
        {3, true, VRect{1, 3, 51, 93}, 0.3, 5, 5},   {3, false, VRect{1, 3, 46, 93}, 0.3, 5, 7},
    };
    for (const Case& c : cases) {
        item.SetFilterRate(2.0);
        item.SetFilterRateType(c.type);
        item.SetFilterFillRepeat(c.repeat);
        // Source rectangle, effective rate and offsets are results of this call, so it has to
        // follow the setters and come before the getters.
        item.CalculateLayoutFilterRectItem(1.0, 300, 150);
        const VRect s = item.SourceRect();
        EXPECT_EQ(std::make_tuple(s.top, s.left, s.bottom, s.right),
                  std::make_tuple(c.source.top, c.source.left, c.source.bottom, c.source.right))
            << c.type << " " << c.repeat;
        EXPECT_DOUBLE_EQ(item.EffectiveRate(), c.rate) << c.type;
        // Offsets include the border. When the shown part is 45 high in the inner 50, the spare 5
        // is halved and cut to 2, which gives 5 + 2 = 7. With repeat on, type 3 fills the whole
        // height and the offset stays 5.
        EXPECT_EQ(item.OffsetH(), c.h) << c.type << " " << c.repeat;
        EXPECT_EQ(item.OffsetV(), c.v) << c.type << " " << c.repeat;
    }
    // Real size without repeat keeps to a smaller source.
    item.SetFilterRateType(2);
    item.SetFilterFillRepeat(false);
    item.CalculateLayoutFilterRectItem(1.0, 40, 30);
    EXPECT_EQ(item.SourceRect().right - item.SourceRect().left, 40);
    EXPECT_EQ(item.SourceRect().bottom - item.SourceRect().top, 30);
    // Centred inside the border: 5 + (90 - 40) / 2 = 30 across and 5 + (50 - 30) / 2 = 15 down.
    EXPECT_EQ(item.OffsetH(), 30);
    EXPECT_EQ(item.OffsetV(), 15);
    // Fitting an unknown source falls back to the fixed origin and rate.
    item.SetFilterRateType(3);
    item.CalculateLayoutFilterRectItem(1.0, 0, 0);
    EXPECT_DOUBLE_EQ(item.EffectiveRate(), 2.0);
    // The origin is used as set, 10, and not multiplied by the rate as in the first case above,
    // where it became 20.
    EXPECT_EQ(item.SourceRect().left, 10);
}

TEST(FilterRectItem, WithoutDataTheEmptyAreaIsLightGreyInsideTheItem)
{
    CStConvertColor converter;
    CNewDataController memory;
    // Clears the static origin shared by layout elements, so that item points and buffer pixels
    // coincide.
    CLayoutElement::SetGlobalFilterOriginPt(0, 0, 1);
    CLayoutFilterRectItem item(&memory, nullptr, nullptr, nullptr, -1);
    item.SetLeftPt(2, 1);
    item.SetTopPt(1, 1);
    item.SetWidthPt(6, 1);
    item.SetHeightPt(4, 1);
    std::vector<uint8_t> bytes(10 * 8 * 3, 7);
    qelTypes::TImageRect image{};
    image.version = 2;
    image.bounds = {0, 0, 8, 10};
    image.hiPlane = 2;
    image.colBytes = 3;
    image.rowBytes = 30;
    image.planeBytes = 1;
    for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
        image.planeMap[i] = int16_t(i);
    image.data = bytes.data();
    VRect area{0, 0, 8, 10};
    // Hidden empty area: nothing written.
    EXPECT_EQ(item.FilterSelf(&area, &image, 3, 0, 1, "", 0, 0, 0), 0);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 7; }));
    // The same call now writes, so the flag alone decides whether an item without data leaves a
    // mark.
    item.ShowEmptyArea(1);
    EXPECT_EQ(item.FilterSelf(&area, &image, 3, 0, 1, "", 0, 0, 0), 0);
    // Reads the first plane of a pixel, and sees later refills because it captures the buffer by
    // reference.
    const auto at = [&](int x, int y) { return bytes[size_t(y * 30 + x * 3)]; };
    // The item spans (2, 1) to (8, 5); the grey one pixel inside it.
    EXPECT_EQ(at(3, 2), 0xC4);
    // The last grey pixel: one pixel in from each side leaves columns 3 to 6 and rows 2 to 3. The
    // corners (2, 1) and (7, 4) belong to the item but not to the grey.
    EXPECT_EQ(at(6, 3), 0xC4);
    EXPECT_EQ(at(2, 1), 7);
    EXPECT_EQ(at(7, 4), 7);
    EXPECT_EQ(at(1, 3), 7);
    // With data but no filter container there is nothing to render (-50,
    // which the card takes as success), and nothing is written.
    std::fill(bytes.begin(), bytes.end(), 7);
    // A data index takes the item out of the empty state, so the grey is not written either,
    // although ShowEmptyArea is still on.
    item.SetDataIndex(0);
    EXPECT_EQ(item.FilterSelf(&area, &image, 3, 0, 1, "", 0, 0, 0), -50);
    EXPECT_EQ(at(3, 2), 7);
}

TEST(FilterRectItem, DrawsItsFrameInsideTheBorderHeight)
{
    CNewDataController memory;
    CLayoutFilterRectItem item(&memory, nullptr, nullptr, nullptr, -1);
    const char* options = R"(BACKGROUND="#FF0000" BORDER_COLOR="#0000FF")";
    // The length is passed along with the text. The background colour fills the frame; its blue
    // outline is not sampled below.
    item.LoadOptionsFromStream(options, long(std::strlen(options)), "");
    item.SetTopPt(2, 1);
    item.SetLeftPt(2, 1);
    item.SetWidthPt(14, 1);
    item.SetHeightPt(12, 1);
    // Shrinks the frame on all sides: the item covers (2, 2) to (16, 14), and 3 pixels less on
    // each side leave (5, 5) to (13, 11).
    item.SetBorderHeightPix(72, 3, 1);
    NOffscreen offscreen(20, 20, 0);
    NDrawer* drawer = offscreen.BeginDrawer();
    item.DrawSelf(drawer, 1);
    offscreen.EndDrawer(drawer);
    const std::array<int, 4> red{255, 255, 0, 0}, clear{0, 0, 0, 0};
    // The frame spans (5, 5) to (13, 11): inside it the background, outside
    // it (within the item) nothing.
    EXPECT_EQ(layouttest::Pixel(offscreen, 9, 8), red);
    EXPECT_EQ(layouttest::Pixel(offscreen, 7, 7), red);
    // Column 3 is inside the item but left of the frame, so the border height also acts
    // horizontally.
    EXPECT_EQ(layouttest::Pixel(offscreen, 3, 8), clear);
    EXPECT_EQ(layouttest::Pixel(offscreen, 9, 3), clear);
    // Beyond the frame's lower right corner but still inside the item, which ends at (16, 14).
    EXPECT_EQ(layouttest::Pixel(offscreen, 14, 12), clear);
}

} // namespace
