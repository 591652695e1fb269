/*
 * Runs the filter colour item through its life: defaults, option texts, setting and reading the
 * colour in byte and float form, cloning, drawing, exchange through a data container, and writing
 * into an image buffer. The field type number ties these together, because it records both the
 * colour space and the sample form. Items are sized in points at scale 1, which the pixel checks
 * treat as one pixel per point. The filter test also sets a static origin shared by layout
 * elements before it writes.
 */
#include "CDataContainer.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutGradientItem.h"
#include "CLayoutSharedImageController.h"
#include "CNewDataController.h"
#include "CStConvertColor.h"
#include "LayoutPixels.h"
#include "LayoutTestDocument.h"
#include "NDrawer.h"
#include "NOffscreen.h"
#include "ULayoutFilterColorDrawer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using layouttest::Options;
using layouttest::Pixel;

namespace {

// Alpha comes first, then red, green and blue; kClear therefore means that nothing was painted
// there.
const std::array<int, 4> kWhite{255, 255, 255, 255};
const std::array<int, 4> kBlack{255, 0, 0, 0};
const std::array<int, 4> kClear{0, 0, 0, 0};

// Takes top before left, but width before height. The trailing 1 is the scale, so the numbers are
// plain points.
void place(CLayoutElement& e, double top, double left, double width, double height)
{
    e.SetTopPt(top, 1);
    e.SetLeftPt(left, 1);
    e.SetWidthPt(width, 1);
    e.SetHeightPt(height, 1);
}

// Draws the item at scale 1 into a new, empty offscreen and hands it to the caller, who owns it.
// The drawer is ended before the picture is saved or read. A test that renders twice passes a
// suffix to tell its pictures apart.
std::unique_ptr<NOffscreen> render(CLayoutElement& e, long width, long height, const std::string& suffix = "")
{
    auto o = std::make_unique<NOffscreen>(width, height, 0);
    NDrawer* d = o->BeginDrawer();
    e.DrawSelf(d, 1);
    o->EndDrawer(d);
    layouttest::SavePng(*o, suffix);
    return o;
}

} // namespace

TEST(LayoutFilterColorItem, ANewItemIsAWhiteSwatchWithCaptions)
{
    CStConvertColor converter;
    CNewDataController controller;
    CLayoutFilterColorItem item(&controller, nullptr, nullptr);
    EXPECT_EQ(item.GetClassID(), layoutcodes::kFilterColorItem);
    // 128 is the float form of space 0: float colours are numbered 128 plus the space, as the 130
    // and 131 in the tests below show.
    EXPECT_EQ(item.GetFieldType(), 128);
    EXPECT_TRUE(item.HaveCaption());
    EXPECT_EQ(item.GetArrangement(), 2);
    EXPECT_EQ(item.GetCompositionPrecision(), 1);
    EXPECT_EQ(item.GetRateType(), 3);
    place(item, 0, 0, 10, 10);
    auto o = render(item, 12, 12);
    EXPECT_EQ(Pixel(*o, 5, 5), kWhite);
    // The item covers 10 of the 12 pixels each way, so this corner lies outside it and must stay
    // empty.
    EXPECT_EQ(Pixel(*o, 11, 11), kClear);
}

TEST(LayoutFilterColorItem, Options)
{
    CNewDataController controller;
    struct Case {
        const char* text;
        bool composition;
        int16_t space;
    };
    // Names match whatever their case. NATIVE and an unknown name both give space -1, so only
    // CompositionOn tells the colour's own space from no composition at all.
    const Case cases[] = {
        {"COMPOSITION=\"lAb\"", true, 3}, {"COMPOSITION=\"NATIVE\"", true, -1},
        {"COMPOSITION=\"XYZ\"", true, 6},  {"COMPOSITION=\"paint\"", false, -1},
    };
    for (const Case& c : cases) {
        // A new item for each text, so that a setting from the previous case cannot make this one
        // pass.
        CLayoutFilterColorItem item(&controller, nullptr, nullptr);
        Options(item, c.text);
        EXPECT_EQ(item.CompositionOn(), c.composition) << c.text;
        EXPECT_EQ(item.GetColorSpaceComposition(), c.space) << c.text;
    }
    CLayoutFilterColorItem item(&controller, nullptr, nullptr);
    place(item, 0, 0, 20, 10);
    // WIDTH= also matches inside GAP_WIDTH=: the plain name stands first.
    Options(item, "WIDTH=\"20\" HEIGHT=\"10\" ARRANGE=\"h\" GAP_WIDTH=\"2\" GAP_HEIGHT=\"3\" GAP_DELTA=\"7\" COMPSEP=\"; \" COMPPRECISION=\"2\" "
                  "COMPCOMPACT=\"Y\" COMPPERCENT=\"maybe\" RATE=\"150\"");
    EXPECT_EQ(item.GetArrangement(), 1);
    EXPECT_TRUE(item.IsGapEnable());
    // 3 points at 144 dpi are 3 x 144 / 72 = 6 pixels.
    EXPECT_EQ(item.GapHeightPix(144, 1), 6);
    EXPECT_EQ(item.GapDistance(), 7);
    EXPECT_EQ(item.GetCompositionPrecision(), 2);
    EXPECT_TRUE(item.GetCompositionCompact());
    // A text that is neither yes nor no does not switch the percent sign on.
    EXPECT_FALSE(item.GetCompositionPercent());
    char separator[32];
    item.GetCompositionSeparator(separator, sizeof separator);
    EXPECT_EQ(NString::RemoveBOMEncoding(separator), "; ");
    // RATE as a number scales the item and sets the percentage rate type.
    EXPECT_EQ(item.GetRateType(), 0);
    // 150 percent of the 20 points set by WIDTH gives 30, and the shared image takes the same
    // factor of 1.5.
    EXPECT_DOUBLE_EQ(item.GetWidthPt(1), 30);
    EXPECT_DOUBLE_EQ(item.SharedImage()->GetScale(), 1.5);
    Options(item, "RATE=\"z\"");
    // The letter selects a rate type of its own instead of being read as a number.
    EXPECT_EQ(item.GetRateType(), 4);
}

TEST(LayoutFilterColorItem, ColourAccessByForm)
{
    CNewDataController controller;
    CLayoutFilterColorItem item(&controller, nullptr, nullptr);
    const unsigned char lab8[4] = {255, 128, 128, 0};
    // Bytes select the overload for the 8-bit form, whose type is 100 plus the space: 103 for Lab.
    item.SetFieldAsFilterColor(lab8, 3, "Profile A", nullptr, nullptr);
    EXPECT_EQ(item.GetFieldType(), 103);
    float f[4];
    // Starts at a value that is not expected back, so the check on the space shows that the getter
    // really wrote it.
    uint8_t space = 9;
    item.GetFieldAsFilterColor(f, &space, nullptr, 0);
    // Reading as float converts the stored bytes: 255 becomes L 100, and 128 becomes 0 in the
    // other two components.
    EXPECT_FLOAT_EQ(f[0], 100);
    EXPECT_FLOAT_EQ(f[1], 0);
    EXPECT_FLOAT_EQ(f[2], 0);
    EXPECT_EQ(space, 3);

    const float cmyk[4] = {0, 1, 1, 0.5f};
    item.SetFieldAsFilterColor(cmyk, 2, "Profile A", nullptr, nullptr);
    EXPECT_EQ(item.GetFieldType(), 130);
    unsigned char c8[4];
    char name[64];
    item.GetFieldAsFilterColor(c8, &space, name, sizeof name);
    EXPECT_EQ(space, 2);
    EXPECT_EQ(c8[0], 0);
    // The other direction scales by 255 and rounds: 0.5 x 255 = 127.5 becomes 128.
    EXPECT_EQ(c8[3], 128);
    EXPECT_STREQ(name, "Profile A");
    // A name buffer smaller than the name gets an empty text.
    char small[4] = "xyz";
    item.GetFieldAsFilterColor(c8, &space, small, sizeof small);
    EXPECT_STREQ(small, "");
    // Out of range spaces leave the field type 0; long profile names are none.
    const std::string longName(300, 'p');
    item.SetFieldAsFilterColor(cmyk, 7, longName.c_str(), nullptr, nullptr);
    EXPECT_EQ(item.GetFieldType(), 0);
    EXPECT_STREQ(item.ProfileName(), "");
    // The type lookups need no item: 110 belongs to space 3, 120 has 16-bit samples, and a type
    // outside the known ones has space -1.
    EXPECT_EQ(CLayoutFilterColorItem::PSColorSpaceByType(110), 3);
    EXPECT_EQ(CLayoutFilterColorItem::PSColorSpaceByType(99), -1);
    EXPECT_EQ(CLayoutFilterColorItem::ColorDepthByType(120), 16);
}

TEST(LayoutFilterColorItem, CopiesKeepSettingsButNotInks)
{
    CNewDataController controller;
    CLayoutFilterColorItem item(&controller, nullptr, nullptr);
    item.SetColorSpaceComposition(2);
    // The array is a temporary that ends with this statement, so the item has to keep its own copy
    // of the numbers for the clone to receive them.
    item.SetFieldAsFilterColor(std::array<float, 4>{0.2f, 0.4f, 0.6f, 0}.data(), 0, "RGB profile", nullptr,
                               nullptr);
    qelTypes::TRipInkLevels levels{};
    levels.count = 2;
    levels.levels[0] = 9;
    item.SetInkLevels(levels);
    item.SetInkSupported(true);
    item.SetChromundConfig(3, 2, "base", "extra");
    // Clone returns an owning raw pointer to the base type; the unique_ptr takes it over, and the
    // cast below only gives access to the colour item's methods.
    std::unique_ptr<CLayoutElement> clone(item.Clone(nullptr));
    auto& copy = static_cast<CLayoutFilterColorItem&>(*clone);
    EXPECT_TRUE(copy.CompositionOn());
    EXPECT_EQ(copy.GetColorSpaceComposition(), 2);
    EXPECT_STREQ(copy.ProfileName(), "RGB profile");
    EXPECT_FLOAT_EQ(copy.Colour()[1], 0.4f);
    qelTypes::TRipInkLevels copied{};
    copy.GetInkLevels(copied);
    // The source had level 9 here; the clone starts with empty ink data and no ink support, while
    // the source keeps its own parameters.
    EXPECT_EQ(copied.levels[0], 0);
    EXPECT_FALSE(copy.IsInkSupported());
    EXPECT_EQ(copy.GetChromundVersion(), 0);
    EXPECT_STREQ(copy.GetChromundBaseConfigAddr(), "");
    EXPECT_STREQ(item.GetChromundExtraParamsAddr(), "extra");
}

TEST(LayoutFilterColorItem, SuppressedDrawSkipsTheSwatchOnce)
{
    CStConvertColor converter;
    CNewDataController controller;
    CLayoutFilterColorItem item(&controller, nullptr, nullptr);
    place(item, 0, 0, 10, 10);
    item.SetBorderWidthPt(1, 1);
    const float black[4] = {0, 0, 0, 0};
    item.SetFieldAsFilterColor(black, 0, nullptr, nullptr, nullptr);
    // Works for one draw only: the first render uses it up, and the second paints the swatch again
    // without any further call.
    item.DisableTemporalDraw();
    auto first = render(item, 12, 12, "_suppressed");
    EXPECT_EQ(Pixel(*first, 5, 5), kClear);
    EXPECT_TRUE(layouttest::Inked(*first, 0, 0, 12, 12)); // the border still
    auto second = render(item, 12, 12, "_drawn");
    EXPECT_EQ(Pixel(*second, 5, 5), kBlack);
}

TEST(LayoutFilterColorItem, ExchangeThroughADataContainer)
{
    CNewDataController controller;
    CLayoutFilterColorItem source(&controller, nullptr, nullptr);
    source.SetFieldName(NString("Ink"));
    const float lab[4] = {50, 10, -10, 0};
    source.SetFieldAsFilterColor(lab, 3, "Lab profile", nullptr, nullptr);
    CDataContainer data(&controller);
    ASSERT_EQ(source.AddFlavors(&data, Point{0, 0}), 0);
    // One item in the float Lab flavour and one "fvPf" item go into the container. The receiving
    // item ends up with both the colour and the profile name.
    EXPECT_EQ(data.CountItems(CLayoutFilterColorItem::FlavorOf('f', 3), 0), 1);
    EXPECT_EQ(data.CountItems(layoutcodes::Code("fvPf"), 0), 1);

    CLayoutFilterColorItem target(&controller, nullptr, nullptr);
    EXPECT_TRUE(target.IsAvailableFlavor(&data, 0, Point{0, 0}));
    ASSERT_TRUE(target.ReciveFlavors(&data, 0, Point{0, 0}, 1));
    // 128 + 3: the receiver takes over the float form and the Lab space of the source, replacing
    // its default of 128.
    EXPECT_EQ(target.GetFieldType(), 131);
    EXPECT_FLOAT_EQ(target.Colour()[1], 10);
    EXPECT_STREQ(target.ProfileName(), "Lab profile");

    // A gradient type takes no single colour.
    CLayoutFilterColorItem gradientTyped(&controller, nullptr, nullptr);
    gradientTyped.SetFieldType(110);
    EXPECT_FALSE(gradientTyped.ReciveFlavors(&data, 0, Point{0, 0}, 1));
    // Still the 1 of the default white, so the refused exchange left the colour alone.
    EXPECT_FLOAT_EQ(gradientTyped.Colour()[1], 1);

    // Image mode exchanges its path.
    CLayoutFilterColorItem image(&controller, nullptr, "/base");
    image.SetFieldName(NString("Pic"));
    // The colon path is relative to the base folder given to the constructor: ":pics:a.png" under
    // "/base" becomes "/base/pics/a.png".
    ASSERT_EQ(image.SetFilePath(NString(":pics:a.png")), 0);
    EXPECT_EQ(image.GetModeUse(), 1);
    CDataContainer paths(&controller);
    image.AddFlavors(&paths, Point{0, 0});
    // Made without a base folder, so the full path read below must have come through the
    // container.
    CLayoutFilterColorItem receiver(&controller, nullptr, nullptr);
    ASSERT_TRUE(receiver.ReciveFlavors(&paths, 0, Point{0, 0}, 1));
    EXPECT_EQ(receiver.GetModeUse(), 1);
    char path[300];
    receiver.GetFieldAsPath(path, sizeof path);
    EXPECT_EQ(NString::RemoveBOMEncoding(path), "/base/pics/a.png");
}

TEST(LayoutFilterColorItem, FilterWritesTheColourInsideTheBorder)
{
    CStConvertColor converter;
    CNewDataController controller;
    CLayoutFilterColorItem item(&controller, nullptr, nullptr);
    place(item, 0, 0, 6, 4);
    item.SetBorderWidthPt(1, 1);
    item.SetBorderHeightPt(1, 1);
    const unsigned char blue[4] = {0, 0, 255, 0};
    item.SetFieldAsFilterColor(blue, 0, nullptr, nullptr, nullptr);
    // The origin is static and shared, so it is set to zero here; a value left by another test
    // would move the written area.
    CLayoutElement::SetGlobalFilterOriginPt(0, 0, 1);
    std::vector<uint8_t> bytes(6 * 4 * 3, 7);
    qelTypes::TImageRect image{};
    image.version = 2;
    image.bounds = {0, 0, 4, 6};
    image.hiPlane = 2;
    image.colBytes = 3;
    image.rowBytes = 18;
    image.planeBytes = 1;
    for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
        image.planeMap[i] = int16_t(i);
    image.data = bytes.data();
    qelTypes::VRect area{0, 0, 4, 6};
    // With a border of 1 on each side of the 6 x 4 item, only columns 1 to 4 and rows 1 to 2 may
    // change. The buffer starts at 7, which is neither 0 nor 255, so a written black sample also
    // shows.
    EXPECT_EQ(item.FilterSelf(&area, &image, 3, 0, 1, "", 0, 0, 0), 0);
    EXPECT_EQ(bytes[0], 7);                  // the border is not written
    // Index 18 + 3 + 2 is one row of 18 bytes, one pixel of 3 bytes, then the third plane, blue.
    EXPECT_EQ(bytes[18 + 3 + 2], 255);       // (1, 1) is blue
    EXPECT_EQ(bytes[18 + 3 + 0], 0);
    EXPECT_EQ(bytes[2 * 18 + 4 * 3 + 2], 255); // (4, 2)
    EXPECT_EQ(bytes[2 * 18 + 5 * 3 + 2], 7);   // (5, 2): border
    // With the composition on nothing is written.
    std::fill(bytes.begin(), bytes.end(), 7);
    // Choosing a space also turns the composition on, which is what keeps the filter from writing
    // the swatch.
    item.SetColorSpaceComposition(0);
    item.FilterSelf(&area, &image, 3, 0, 1, "", 0, 0, 0);
    EXPECT_EQ(bytes[18 + 3 + 2], 7);
}
