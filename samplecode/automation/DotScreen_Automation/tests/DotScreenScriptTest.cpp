// The halftone channels settings through a script's descriptor: every key
// read back as written, absent keys keeping their defaults, a curves file
// that is gone clearing the curve.
#include "DotScreenScript.h"
#include "HostFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace qelhost::testing;

namespace {
class DotScreenScript : public HostFixture {};
} // namespace

TEST_F(DotScreenScript, SettingsRoundTripAndAGoneCurveIsCleared)
{
    DotScreenSettings written;
    written.bitmapResolution = 600;
    written.bitmapMethod = DotScreenSettings::kHalftoneScreen;
    written.applyBitmap = false;
    written.frequency = 85;
    written.angle = -15;
    written.shape = 0x446D6E64; // 'Dmnd'
    written.applyCurve = true;
    written.curvePath = dir().write("tone.acv", std::string("\0\4\0\2\0\0\0\0\0\xff\0\xff", 12));
    PIActionDescriptor d = dotscreen::WriteScriptSettings(written);
    ASSERT_TRUE(d);
    DotScreenSettings read;
    dotscreen::ReadScriptSettings(d, read);
    EXPECT_DOUBLE_EQ(read.bitmapResolution, 600);
    EXPECT_EQ(read.bitmapMethod, DotScreenSettings::kHalftoneScreen);
    EXPECT_FALSE(read.applyBitmap);
    EXPECT_DOUBLE_EQ(read.frequency, 85);
    EXPECT_DOUBLE_EQ(read.angle, -15);
    EXPECT_EQ(read.shape, 0x446D6E64u);
    EXPECT_TRUE(read.applyCurve);
    EXPECT_EQ(read.curvePath, written.curvePath);

    // The same script after the curves file went away.
    std::filesystem::remove(written.curvePath);
    DotScreenSettings gone;
    dotscreen::ReadScriptSettings(d, gone);
    EXPECT_FALSE(gone.applyCurve);
    EXPECT_TRUE(gone.curvePath.empty());
    EXPECT_DOUBLE_EQ(gone.frequency, 85);
    desc()->Free(d);

    // An empty descriptor keeps the defaults.
    PIActionDescriptor empty = nullptr;
    ASSERT_EQ(desc()->Make(&empty), 0);
    DotScreenSettings defaults;
    dotscreen::ReadScriptSettings(empty, defaults);
    EXPECT_DOUBLE_EQ(defaults.bitmapResolution, 254);
    EXPECT_EQ(defaults.bitmapMethod, DotScreenSettings::kThreshold);
    EXPECT_TRUE(defaults.applyBitmap);
    EXPECT_DOUBLE_EQ(defaults.frequency, 53);
    EXPECT_DOUBLE_EQ(defaults.angle, 45);
    desc()->Free(empty);
}
