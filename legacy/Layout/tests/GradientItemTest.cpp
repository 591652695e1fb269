/*
 * Checks the gradient item from its options through to its pixels and its exchange with other
 * items. Text options set the columns, labels and drawing mode; the getters show which of the 256
 * steps each column stands for, and small offscreens show the columns as drawn. Further tests move
 * whole colour tables in and out, change single stops, and carry a gradient, a single colour or an
 * image path from one item to another through a data container.
 */
#include "CDataContainer.h"
#include "CLayoutGradientItem.h"
#include "CNewDataController.h"
#include "CStConvertColor.h"
#include "LayoutPixels.h"
#include "LayoutTestDocument.h"
#include "NDrawer.h"
#include "NOffscreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using layouttest::Options;
using layouttest::Pixel;

namespace {

const std::array<int, 4> kWhite{255, 255, 255, 255};
const std::array<int, 4> kBlack{255, 0, 0, 0};

// Drawing has to happen between BeginDrawer and EndDrawer. The picture is also saved as a PNG, and
// the caller owns the offscreen returned.
std::unique_ptr<NOffscreen> render(CLayoutElement& e, long width, long height, const std::string& suffix = "")
{
    auto o = std::make_unique<NOffscreen>(width, height, 0);
    NDrawer* d = o->BeginDrawer();
    e.DrawSelf(d, 1);
    o->EndDrawer(d);
    layouttest::SavePng(*o, suffix);
    return o;
}

// Sizes are in points, so how many pixels they cover depends on the item's resolution. At 144
// pixels per inch a width of 20 becomes 40 pixels.
void place(CLayoutElement& e, double width, double height)
{
    e.SetTopPt(0, 1);
    e.SetLeftPt(0, 1);
    e.SetWidthPt(width, 1);
    e.SetHeightPt(height, 1);
}

std::string label(const CLayoutGradientItem& g, int step)
{
    unsigned char text[CLayoutGradientItem::kLabelSize];
    g.GetVisblePart(text, step);
    // The label is a counted string: the first byte holds the length and the characters follow, so
    // it is not read as a zero-terminated text.
    return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

} // namespace

TEST(LayoutGradientItem, ANewItemDrawsWhiteColumnsAcrossItsWidth)
{
    CStConvertColor converter;
    CNewDataController controller;
    CLayoutGradientItem item(&controller, nullptr);
    EXPECT_EQ(item.GetFieldType(), 135);
    EXPECT_EQ(item.GetVisbleColumns(), 256);
    EXPECT_EQ(item.Gradient().stops[0], 255);
    // A new gradient has stops at its two ends and none at step 1.
    EXPECT_EQ(item.Gradient().stops[1], 0);
    EXPECT_EQ(item.Gradient().stops[255], 255);
    // Step 0 is the full end of the scale, which is why it reads 255; the steps count down from
    // there.
    EXPECT_EQ(label(item, 0), "255");
    // 256 columns over 256 points come to one pixel each, so the first and last pixel test the
    // first and last column.
    place(item, 256, 4);
    auto o = render(item, 256, 4);
    EXPECT_EQ(Pixel(*o, 0, 1), kWhite);
    EXPECT_EQ(Pixel(*o, 255, 2), kWhite);
}

TEST(LayoutGradientItem, ColumnOptions)
{
    CNewDataController controller;
    CLayoutGradientItem item(&controller, nullptr);
    Options(item, "PERCENTAGES=\"100,50,0\" LPARTS=\"a,b\" COLUMNS=\"3\"");
    uint8_t steps[256];
    item.GetVisblePercentages(steps);
    EXPECT_EQ(steps[0], 0);
    // Percentages run against the steps: 100 gives 0 and 0 gives 255. For 50, 127.5 is rounded to
    // 128 and taken from 255, leaving 127.
    EXPECT_EQ(steps[1], 127); // 127.5 rounds to 128
    EXPECT_EQ(steps[2], 255);
    EXPECT_EQ(steps[3], 3); // columns after the list keep their steps
    EXPECT_EQ(item.GetVisbleColumns(), 3);
    EXPECT_EQ(label(item, 0), "a");
    // Labels belong to steps, not to column positions. The second column stands for step 127, so
    // its label is found there.
    EXPECT_EQ(label(item, 127), "b");

    // Percentages beyond 0..100, however far, are held to the ends.
    CLayoutGradientItem far(&controller, nullptr);
    // The values are far beyond any integer type, so they have to be limited before they are
    // turned into a step. A value that is not a number ends at step 255, like 0 percent.
    Options(far, "PERCENTAGES=\"666666666666666666662,-666666666666666666662,150,-5,nan\"");
    far.GetVisblePercentages(steps);
    EXPECT_EQ(steps[0], 0);
    EXPECT_EQ(steps[1], 255);
    EXPECT_EQ(steps[2], 0);
    EXPECT_EQ(steps[3], 255);
    EXPECT_EQ(steps[4], 255);

    CLayoutGradientItem plain(&controller, nullptr);
    Options(plain, "LPARTS=\"a,,b,a-label-longer-than-fifteen\"");
    EXPECT_EQ(label(plain, 0), "a");
    // The empty entry between the commas is skipped and takes up no column, so "b" lands on step
    // 1.
    EXPECT_EQ(label(plain, 1), "b");
    // A label keeps at most 15 characters after its length byte; the rest is cut off.
    EXPECT_EQ(label(plain, 2), "a-label-longer-");
    struct Mode {
        const char* word;
        int16_t mode;
    };
    // The word is read without regard to case, and an unknown word gives the same mode 0 as DMN.
    for (const Mode m : {Mode{"DMC", 1}, Mode{"dmp", 2}, Mode{"DMN", 0}, Mode{"other", 0}}) {
        CLayoutGradientItem g(&controller, nullptr);
        Options(g, std::string("DMODE=\"") + m.word + "\"");
        EXPECT_EQ(g.GetDrawingMode(), m.mode) << m.word;
    }
    CLayoutGradientItem sized(&controller, nullptr);
    Options(sized, "COLUMNSIZE=\"10\"");
    // Giving a column size turns the automatic width off.
    EXPECT_FALSE(sized.GetAutoColumWidth());
    EXPECT_EQ(sized.GetColumWidth(2), 20);
}

TEST(LayoutGradientItem, ControlPointColumnsAtAFixedWidth)
{
    CStConvertColor converter;
    CNewDataController controller;
    CLayoutGradientItem item(&controller, nullptr);
    item.SetResolution(144);
    place(item, 20, 5);
    // In this mode a column is black where its step is a stop and white elsewhere, so the two
    // columns differ although no colour was set.
    Options(item, "COLUMNSIZE=\"10\" COLUMNS=\"2\" DMODE=\"DMC\"");
    // 10 points at 144 pixels per inch: 20 pixels a column.
    auto o = render(item, 40, 10);
    EXPECT_EQ(Pixel(*o, 0, 5), kBlack);  // step 0 is a stop
    EXPECT_EQ(Pixel(*o, 19, 5), kBlack);
    EXPECT_EQ(Pixel(*o, 20, 5), kWhite); // step 1 is not
    EXPECT_EQ(Pixel(*o, 39, 5), kWhite);
}

TEST(LayoutGradientItem, GradientForms)
{
    CNewDataController controller;
    CLayoutGradientItem item(&controller, nullptr);
    auto table = std::make_unique<qelTypes::TGradientType8>();
    for (int i = 0; i < 256; ++i) {
        // An 8-bit Lab table with lightness falling from 255 to 0 and both colour axes at their
        // middle, 128. Stops lie at 0, 64, 128, 192 and 255.
        table->colors[i][0] = uint8_t(255 - i);
        table->colors[i][1] = 128;
        table->colors[i][2] = 128;
        table->colors[i][3] = 0;
        table->stops[i] = (i % 64 == 0 || i == 255) ? 255 : 0;
    }
    item.SetFieldAsGradient(*table, 3, "Lab profile", nullptr, nullptr);
    EXPECT_EQ(item.GetFieldType(), 110);
    auto back = std::make_unique<qelTypes::TGradientType32>();
    uint8_t space = 0;
    item.GetFieldAsGradient(*back, &space, nullptr, 0);
    EXPECT_EQ(space, 3);
    // The 8-bit lightness 255 comes back as 100 on the floating-point scale.
    EXPECT_FLOAT_EQ(back->colors[0][0], 100);
    EXPECT_EQ(back->stops[64], 255);
    unsigned char c[4];
    uint8_t stop = 0;
    item.GetColorGradient(255, c, &stop, &space, nullptr, 0);
    EXPECT_EQ(c[0], 0);
    // Steps outside the table are ignored.
    item.SetColorGradient(300, c, 3, true, nullptr);
    // The end steps stay stops even when told otherwise, whereas step 10 below may be switched.
    item.SetColorGradient(255, c, 3, false, nullptr);
    EXPECT_EQ(item.Gradient().stops[255], 255);
    item.SetColorGradient(10, c, 3, true, nullptr);
    EXPECT_EQ(item.Gradient().stops[10], 255);
    // Blanking brings back the field type of a new item and removes the added stop.
    item.SetFieldBlank();
    EXPECT_EQ(item.GetFieldType(), 135);
    EXPECT_EQ(item.Gradient().stops[10], 0);
}

TEST(LayoutGradientItem, ExchangeThroughADataContainer)
{
    CNewDataController controller;
    CLayoutGradientItem source(&controller, nullptr);
    source.SetFieldName(NString("G"));
    auto table = std::make_unique<qelTypes::TGradientType32>(source.Gradient());
    // A value unlike the default marks this table, so finding it in the target proves that the
    // table itself travelled.
    table->colors[0][0] = 0.25f;
    source.SetFieldAsGradient(*table, 0, nullptr, nullptr, nullptr);
    CDataContainer data(&controller);
    ASSERT_EQ(source.AddFlavors(&data, Point{0, 0}), 0);
    CLayoutGradientItem target(&controller, nullptr);
    ASSERT_TRUE(target.ReciveFlavors(&data, 0, Point{0, 0}, 1));
    EXPECT_FLOAT_EQ(target.Gradient().colors[0][0], 0.25f);

    // One colour becomes the colour framework's gradient of it.
    CDataContainer colour(&controller);
    const float red[4] = {1, 0, 0, 0};
    // The colour is passed as four floats, hence 16 bytes.
    colour.AddItem(CLayoutFilterColorItem::FlavorOf('f', 0), 0, "c", red, 16, nullptr);
    CLayoutGradientItem fromColour(&controller, nullptr);
    ASSERT_TRUE(fromColour.ReciveFlavors(&colour, 0, Point{0, 0}, 1));
    EXPECT_EQ(fromColour.GetFieldType(), 135);
    EXPECT_NEAR(fromColour.Gradient().colors[0][0], 1, 0.01);
    EXPECT_NEAR(fromColour.Gradient().colors[0][1], 0, 0.01);

    // Image mode travels as a path.
    CLayoutGradientItem image(&controller, nullptr);
    // With a path set, the item hands on the path in place of a colour table, and the receiver
    // switches to image mode.
    image.SetFieldAsPath(NString("/pics/a.png"));
    CDataContainer paths(&controller);
    image.AddFlavors(&paths, Point{0, 0});
    CLayoutGradientItem receiver(&controller, nullptr);
    ASSERT_TRUE(receiver.ReciveFlavors(&paths, 0, Point{0, 0}, 1));
    EXPECT_EQ(receiver.GetModeUse(), 1);
}
