// The halftone channels dialog's decisions: units, limits, enabled items
// and the curve box.
#include "DotScreenDialogModel.h"

#include <gtest/gtest.h>

// Unit 1 is centimetres: 254 per inch shows as 254 / 2.54 = 100, and the limits 30000 and 1 shrink
// alike. The frequency keeps its typed number and only changes meaning, so 40 is accepted as 40 *
// 2.54 = 101.6.
TEST(DotScreenDialogModel, UnitsConvertTheResolutionButNotTheTypedFrequency)
{
    DotScreenSettings s;
    s.bitmapResolution = 254;
    s.frequency = 40;
    DotScreenDialogModel m(s);
    m.SetResolutionUnit(1);
    EXPECT_NEAR(m.resolution, 100, 1e-9);
    EXPECT_NEAR(m.ResolutionLimits().max, 30000 / 2.54, 1e-6);
    EXPECT_NEAR(m.ResolutionLimits().min, 1 / 2.54, 1e-9);
    m.SetFrequencyUnit(1);
    EXPECT_DOUBLE_EQ(m.frequency, 40);
    EXPECT_DOUBLE_EQ(m.FrequencyLimits().min, 0.3937008);
    EXPECT_DOUBLE_EQ(m.FrequencyLimits().max, 393.7004);
    // OK stores pixels and lines per inch: the typed 40 per centimetre is 101.6 per inch.
    const DotScreenSettings ok = m.Accepted();
    EXPECT_NEAR(ok.bitmapResolution, 254, 1e-9);
    EXPECT_NEAR(ok.frequency, 101.6, 1e-9);
    // Back in inches the same typed 40 is accepted as 40, which shows that the earlier 101.6 was
    // never written back to the model.
    m.SetFrequencyUnit(0);
    EXPECT_DOUBLE_EQ(m.FrequencyLimits().max, 999.999);
    EXPECT_NEAR(m.Accepted().frequency, 40, 1e-9);
}

// The screen items need both the bitmap box and the halftone method, so clearing the box disables
// them although the method stays chosen.
TEST(DotScreenDialogModel, TheScreenItemsFollowTheBitmapBoxAndTheMethod)
{
    DotScreenDialogModel m{DotScreenSettings()};
    EXPECT_TRUE(m.BitmapItemsEnabled());
    EXPECT_FALSE(m.ScreenItemsEnabled());
    m.SetMethodEntry(3);
    EXPECT_EQ(m.method, DotScreenSettings::kHalftoneScreen);
    EXPECT_TRUE(m.ScreenItemsEnabled());
    m.applyBitmap = false;
    EXPECT_FALSE(m.BitmapItemsEnabled());
    EXPECT_FALSE(m.ScreenItemsEnabled());
    m.SetShapeEntry(4);
    EXPECT_EQ(m.shape, 0x53717220u); // 'Sqr '
    EXPECT_EQ(m.ShapeEntry(), 4);
    m.shape = 0x41414141; // a code outside the list shows the first entry
    EXPECT_EQ(m.ShapeEntry(), 0);
    // An entry past the end of the list is ignored and keeps the method set before.
    m.SetMethodEntry(9);
    EXPECT_EQ(m.method, DotScreenSettings::kHalftoneScreen);
}

TEST(DotScreenDialogModel, TheCurveBoxAsksForAFileOnlyWhenNoneIsSet)
{
    DotScreenSettings s;
    s.applyCurve = true; // without a file the box starts off
    DotScreenDialogModel m(s);
    EXPECT_FALSE(m.applyCurve);
    int asked = 0;
    // The comma expression counts the call and then answers false, as a cancelled panel would.
    m.ToggleCurve([&](std::string&) { return ++asked, false; });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(m.applyCurve) << "a cancelled panel leaves the box off";
    m.ToggleCurve([&](std::string& path) { return ++asked, path = "/curves/tone.acv", true; });
    EXPECT_TRUE(m.applyCurve);
    EXPECT_EQ(m.curvePath, "/curves/tone.acv");
    // Turning the box off needs no chooser, so null is fine here. The path is kept, which the next
    // toggle depends on.
    m.ToggleCurve(nullptr);
    EXPECT_FALSE(m.applyCurve);
    m.ToggleCurve([&](std::string&) { return ++asked, false; });
    EXPECT_TRUE(m.applyCurve) << "a set file turns it on without the panel";
    EXPECT_EQ(asked, 2);
    // Unlike the toggle, this asks even when a file is already set, and replaces it.
    m.ChooseCurve([&](std::string& path) { return path = "/curves/other.amp", true; });
    EXPECT_EQ(m.Accepted().curvePath, "/curves/other.amp");
}
