#include "UMacWindows.h"

#include "HostFixture.h"
#include "QelDisplays.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qelmacui::Display;

std::string str(const ADMRect& r)
{
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}

class Displays : public ::testing::Test {
protected:
    void TearDown() override
    {
        qelmacui::SetTestDisplays(std::nullopt);
        qelmacui::SetTestSeparateSpaces(false);
        qelmacui::SetTestMousePosition(std::nullopt);
    }
    // A 1440 x 900 primary with a menu bar of 25 and a 1920 x 1080 display
    // at its right, tops aligned, with neither.
    static std::vector<Display> two()
    {
        Display primary{{0, 0, 900, 1440}, {25, 0, 900, 1440}, 381, 238.125, true};
        Display second{{0, 1440, 1080, 3360}, {0, 1440, 1080, 3360}, 508, 285.75, false};
        return {second, primary}; // the primary comes first whatever the order
    }
};

TEST_F(Displays, OneDisplayHasNoSecond)
{
    qelmacui::SetTestDisplays(std::vector<Display>{{{0, 0, 900, 1440}, {25, 0, 900, 1440}, 381, 238, true}});
    ADMRect r{1, 1, 1, 1};
    EXPECT_FALSE(UMacWindows::GetDisplay2Rect(r));
    EXPECT_EQ(str(r), "0,0,0,0");
    EXPECT_TRUE(UMacWindows::GetDisplayMainRect(r));
    EXPECT_EQ(str(r), "25,0,900,1440");
}

TEST_F(Displays, TheSecondDisplayBesideThePrimary)
{
    qelmacui::SetTestDisplays(two());
    ADMRect r{};
    ASSERT_TRUE(UMacWindows::GetDisplay2Rect(r));
    EXPECT_EQ(str(r), "0,1440,1080,3360");
    EXPECT_EQ(str(GetDisplay2RectCocoa(1)), "0,0,0,0");
    ASSERT_TRUE(UMacWindows::GetDisplayMainRect(r));
    EXPECT_EQ(str(r), "25,0,900,1440");
}

TEST_F(Displays, SeparateSpacesOfferNoSecondDisplay)
{
    qelmacui::SetTestDisplays(two());
    qelmacui::SetTestSeparateSpaces(true);
    EXPECT_TRUE(GetScreensHaveSeparateSpaces());
    ADMRect r{};
    EXPECT_FALSE(UMacWindows::GetDisplay2Rect(r));
    // Without a key window the main display is the primary one.
    ASSERT_TRUE(UMacWindows::GetDisplayMainRect(r));
    EXPECT_EQ(str(r), "25,0,900,1440");
}

TEST_F(Displays, DotsPerInchFromPixelsAndMillimetres)
{
    qelmacui::SetTestDisplays(two());
    double h = 0, v = 0;
    EXPECT_EQ(UMacWindows::GetDisplayDPI(1, h, v), 0);
    EXPECT_DOUBLE_EQ(h, 96.0); // 1920 pixels over 508 mm
    EXPECT_DOUBLE_EQ(v, 96.0);
    EXPECT_EQ(UMacWindows::GetDisplayDPI(0, h, v), 0);
    EXPECT_DOUBLE_EQ(h, 96.0);
    EXPECT_EQ(UMacWindows::GetDisplayDPI(7, h, v), 0);
    EXPECT_EQ(h, 0);
}

TEST_F(Displays, TheMouseInAViewlessPlaceIsOnTheScreen)
{
    qelmacui::SetTestMousePosition(std::make_pair(300, 200));
    ADMPoint p{};
    EXPECT_EQ(GetMousePosition(nullptr, p), 200);
    EXPECT_EQ(p.h, 300);
}

class HostDisplays : public qelhost::testing::HostFixture {};

TEST_F(HostDisplays, TheHostsTwoDisplaysAreTheDefault)
{
    ADMRect r{};
    ASSERT_TRUE(UMacWindows::GetDisplay2Rect(r));
    EXPECT_EQ(str(r), "0,1920,1200,3840");
    ASSERT_TRUE(UMacWindows::GetDisplayMainRect(r));
    EXPECT_EQ(str(r), "0,0,1080,1920");
    host().responders().displays.resize(1);
    EXPECT_FALSE(UMacWindows::GetDisplay2Rect(r));
    double h = 0, v = 0;
    UMacWindows::GetDisplayDPI(0, h, v);
    EXPECT_NEAR(h, 96.0, 1e-9);
}

} // namespace
