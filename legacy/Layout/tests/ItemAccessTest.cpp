/*
 * Builds small bodies of items and checks how CLayoutBody finds a child by point or field name,
 * carries values between a child and a TLayoutItemValue record, and describes a child in a
 * TLayoutItemInfo record. Each test creates a CNewDataController first, because the body and the
 * items made by add use it. Children are addressed by zero-based index in the order they were
 * added, so reordering the add calls changes the expected numbers.
 */
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutGradientItem.h"
#include "CLayoutTextItem.h"
#include "CNewDataController.h"
#include "LayoutTestDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

namespace {

// The container serves both as parent and as source of the memory controller, and the geometry is
// set before the item joins it. The constexpr branch is needed because CLayoutFilterColorItem is
// built with a third argument, which the other types here do without. Callers use the returned
// pointer for further settings and do not delete it.
template <class T> T* add(CLayoutContainer& c, double top, double left, double width, double height)
{
    T* item;
    if constexpr (std::is_same_v<T, CLayoutFilterColorItem>)
        item = new T(c.GetMemoryController(), &c, nullptr);
    else
        item = new T(c.GetMemoryController(), &c);
    item->SetTopPt(top, 1);
    item->SetLeftPt(left, 1);
    item->SetWidthPt(width, 1);
    item->SetHeightPt(height, 1);
    c.AddItem(item);
    return item;
}

} // namespace

TEST(LayoutItemAccess, ByPositionAndByFieldName)
{
    CNewDataController controller;
    CLayoutBody body(&controller, nullptr);
    auto* field = add<CLayoutFieldItem>(body, 0, 0, 20, 10);
    field->SetFieldName(NString("Ink"));
    field->SetFieldType(CLayoutFieldItem::kText);
    add<CLayoutTextItem>(body, 5, 5, 20, 10); // overlaps the field
    auto* gradient = add<CLayoutGradientItem>(body, 20, 0, 70, 10);
    gradient->SetFieldName(NString("Ramp"));
    gradient->SetVisbleColumns(7);

    TLayoutItemInfo info{};
    EXPECT_EQ(body.GetItemInfoByPosition(Point{6, 6}, info), 0); // the first of overlapping children
    EXPECT_EQ(info.classID, layoutcodes::kFieldItem);
    EXPECT_STREQ(info.fieldName, "Ink");
    EXPECT_EQ(info.right, 20);
    // Point holds the vertical coordinate first: 12 down is below the field's bottom at 10 but
    // inside the text item's 5 to 15, and 22 across is inside its 5 to 25.
    EXPECT_EQ(body.GetItemInfoByPosition(Point{12, 22}, info), 1);
    EXPECT_EQ(body.GetItemInfoByPosition(Point{5, 25}, info), -1); // on the right edge
    EXPECT_EQ(body.GetItemInfoByPosition(Point{15, 24}, info), -1); // on the bottom edge

    // A gradient reports the column under the point.
    EXPECT_EQ(body.GetItemInfoByPosition(Point{25, 25}, info), 2);
    EXPECT_EQ(info.fieldType, 135);
    // Seven columns over a width of 70 are 10 wide, so 25 across falls in column 2, counted from
    // 0.
    EXPECT_EQ(info.gradientPercentage, 2u);

    // The name lookup ignores case and returns the child's index, or -1 if no name matches.
    EXPECT_EQ(body.GetItemInfoByFieldName("INK", info, nullptr), 0);
    EXPECT_EQ(body.GetItemInfoByFieldName("ramp", info, nullptr), 2);
    EXPECT_EQ(body.GetItemInfoByFieldName("none", info, nullptr), -1);
}

TEST(LayoutItemAccess, ValuesByFieldType)
{
    CNewDataController controller;
    CLayoutBody body(&controller, nullptr);
    auto* field = add<CLayoutFieldItem>(body, 0, 0, 20, 10);
    field->SetFieldType(CLayoutFieldItem::kText);
    auto* text = add<CLayoutTextItem>(body, 10, 0, 20, 10);
    text->SetString(NString("kept"));
    auto* colour = add<CLayoutFilterColorItem>(body, 20, 0, 20, 10);
    colour->SetInkSupported(true);
    colour->SetInkEnable(true);

    auto value = std::make_unique<TLayoutItemValue>();
    std::strcpy(value->text, "hello");
    body.SetItemValueByIndex(0, *value);
    std::memset(value.get(), 0, sizeof *value);
    body.GetItemValueByIndex(0, *value);
    EXPECT_STREQ(value->text, "hello");

    // A text item has no field type: the record stays as it is.
    std::memset(value.get(), 0x5A, sizeof *value);
    body.GetItemValueByIndex(1, *value);
    EXPECT_EQ(value->text[0], 0x5A);

    // A float colour with its ink data.
    std::memset(value.get(), 0, sizeof *value);
    const float lab[4] = {40, 5, -5, 0};
    std::memcpy(value->colour, lab, sizeof lab);
    std::strcpy(value->colourName, "Lab profile");
    value->inkDataPresent = 1;
    value->inkLevels.levels[0] = 77;
    value->engineVersion = 4;
    std::strcpy(value->engineBase, "base");
    // The type is set before the value because values are exchanged by field type; storing the
    // value leaves it at 131.
    colour->SetFieldType(131);
    body.SetItemValueByIndex(2, *value);
    EXPECT_EQ(colour->GetFieldType(), 131);
    EXPECT_FLOAT_EQ(colour->Colour()[0], 40);
    EXPECT_STREQ(colour->ProfileName(), "Lab profile");
    EXPECT_EQ(colour->GetChromundVersion(), 4);
    std::memset(value.get(), 0, sizeof *value);
    body.GetItemValueByIndex(2, *value);
    float back[4];
    std::memcpy(back, value->colour, sizeof back);
    EXPECT_FLOAT_EQ(back[2], -5);
    EXPECT_EQ(value->inkDataPresent, 1);
    EXPECT_EQ(value->inkLevels.levels[0], 77);
    EXPECT_STREQ(value->engineBase, "base");
    EXPECT_EQ(CLayoutContainer::ColorDepthByType(135), 32);
    EXPECT_EQ(CLayoutContainer::ColorDepthByType(99), -1);
}

// Item descriptions carry 16-bit coordinates: a measure beyond the int16
// range (a layout file may give any) is held at its end and NaN reads as 0;
// an edge past the range is held too.
TEST(LayoutItemAccess, DescriptionsHoldMeasuresToSixteenBits)
{
    CNewDataController controller;
    CLayoutBody body(&controller, nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double top, left, width, height;
        int16_t expectTop, expectLeft, expectRight, expectBottom;
    };
    // Measures are cut to integers before the edges are added up: 2.5 and 10.9 give 2 + 10 = 12,
    // not 13. In the first row the bottom is 1 + 32767, held at 32767; in the second it is -32768
    // + 1 = -32767.
    const Case cases[] = {
        {1.5, 2.5, 10.9, 44444, 1, 2, 12, 32767},
        {-1e300, 70000, 0, 1, -32768, 32767, 32767, -32767},
        {nan, nan, nan, nan, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        add<CLayoutTextItem>(body, c.top, c.left, c.width, c.height);
    // The bound matches the number of rows in cases, and k works as child index because the items
    // were added in row order.
    for (int k = 0; k < 3; ++k) {
        TLayoutItemInfo info{};
        body.GetItemInfoByIndex(k, info, nullptr);
        EXPECT_EQ(info.top, cases[k].expectTop) << k;
        EXPECT_EQ(info.left, cases[k].expectLeft) << k;
        EXPECT_EQ(info.right, cases[k].expectRight) << k;
        EXPECT_EQ(info.bottom, cases[k].expectBottom) << k;
    }
}
