/*
 * Checks which colour set panes take from the host's interface brightness and how long they keep
 * it, then two pieces of drawing arithmetic that need no host: the slider thumb's place and the
 * shortening of labels. The skin tests depend on order: configure the host, construct a
 * GlobalsADMItem, then read the static accessors. Constructing the pane does the reading, so a
 * brightness set afterwards has no effect while it lives.
 */
#include "GlobalsADMItem.h"
#include "ItemADMSkin.h"

#include "HostFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qelhost::testing {
namespace {

// The skin is read once per process while a pane lives; each case runs as
// its own test process, and the reading is done by a pane made inside the
// test once the host is configured.
class Skin : public HostFixture {};

struct BrightnessCase {
    const char* name;
    int skin;
    uint16_t part1;  // background of items, stored
    uint16_t part29; // text and glyphs, stored
    // Compared by red, green and blue only; this part is tinted, so each channel has its own
    // expected value.
    ADMRGBColor part20;
};

class SkinOfBrightness : public Skin, public ::testing::WithParamInterface<BrightnessCase> {};

TEST_P(SkinOfBrightness, FollowsTheHostsInterfaceBrightness)
{
    const BrightnessCase& c = GetParam();
    host().config().brightness = c.name;
    GlobalsADMItem pane;
    EXPECT_EQ(GlobalsADMItem::Skin(), c.skin);
    EXPECT_EQ(GlobalsADMItem::ColorPart(1)->red, c.part1);
    EXPECT_EQ(GlobalsADMItem::ColorPart(1)->blue, c.part1);
    const ADMRGBColor* text = GlobalsADMItem::ColorPart(29);
    EXPECT_EQ(text->red, c.part29);
    EXPECT_EQ(text->green, c.part29);
    EXPECT_EQ(text->blue, c.part29);
    const ADMRGBColor* bar = GlobalsADMItem::ColorPart(20);
    EXPECT_EQ(bar->red, c.part20.red);
    EXPECT_EQ(bar->green, c.part20.green);
    EXPECT_EQ(bar->blue, c.part20.blue);
    EXPECT_EQ(GlobalsADMItem::ScaleX(), 1.0f);
    EXPECT_EQ(GlobalsADMItem::ScaleY(), 1.0f);
}

// Widens an 8-bit level to the stored 16 bits, with the level in the high byte and 255 in the low
// one: s(214) is 54784 + 255 = 55039. Black is therefore stored as 255, not 0, and s(255) is
// 65535.
constexpr uint16_t s(int v)
{
    return uint16_t(v * 256 + 255);
}

// The last case is a name outside the four sets and must give the same colours as the original
// set; its 255 equals s(0). The lambda cuts the 16 characters of kPanelBrightness, so the tests
// end in Original, LightGray and so on, and these endings must stay unique.
INSTANTIATE_TEST_SUITE_P(
    Names, SkinOfBrightness,
    ::testing::Values(BrightnessCase{"kPanelBrightnessOriginal", 0, s(214), s(0), {s(183), s(205), s(249)}},
                      BrightnessCase{"kPanelBrightnessLightGray", 1, s(184), s(0), {s(165), s(182), s(218)}},
                      BrightnessCase{"kPanelBrightnessMediumGray", 2, s(83), 65535, {s(89), s(102), s(120)}},
                      BrightnessCase{"kPanelBrightnessDarkGray", 3, s(52), 65535, {s(75), s(83), s(103)}},
                      BrightnessCase{"kPanelBrightnessUnheardOf", 0, s(214), 255, {s(183), s(205), s(249)}}),
    [](const auto& info) { return std::string(info.param.name).substr(16); });

TEST_F(Skin, AFailedBrightnessQueryGivesTheStandardSet)
{
    host().config().brightness = "kPanelBrightnessDarkGray";
    host().failCall.countdown = 1;
    GlobalsADMItem pane;
    // Shows that the failure really struck. With dark gray configured an undisturbed query would
    // give set 3, so the 0 below can only come from the fallback.
    EXPECT_TRUE(host().failCall.fired);
    EXPECT_EQ(GlobalsADMItem::Skin(), 0);
    EXPECT_EQ(GlobalsADMItem::ColorPart(29)->red, 255);
    EXPECT_EQ(GlobalsADMItem::ColorPart(29)->blue, 255);
}

TEST_F(Skin, ARefusedActionSuiteGivesTheStandardSet)
{
    host().config().brightness = "kPanelBrightnessDarkGray";
    host().refuseSuite = kPSActionControlSuite;
    GlobalsADMItem pane;
    EXPECT_EQ(GlobalsADMItem::Skin(), 0);
    EXPECT_EQ(GlobalsADMItem::ColorPart(3)->red, s(70));
}

TEST_F(Skin, TheSetStaysWhileAPaneLivesAndIsReadAgainAfterTheLast)
{
    host().config().brightness = "kPanelBrightnessDarkGray";
    {
        // The first pane reads dark gray, set 3. The second is made after the change but while the
        // first lives, so it reads nothing new. Both are gone at the end of the block, and the
        // next pane reads light gray, set 1.
        GlobalsADMItem first;
        host().config().brightness = "kPanelBrightnessLightGray";
        GlobalsADMItem second;
        EXPECT_EQ(GlobalsADMItem::Skin(), 3);
    }
    GlobalsADMItem later;
    EXPECT_EQ(GlobalsADMItem::Skin(), 1);
}

TEST_F(Skin, OutOfRangePartsGivePartZero)
{
    host().config().brightness = "kPanelBrightnessMediumGray";
    GlobalsADMItem pane;
    // -1 and 30 lie just outside the valid parts 0 to 29. Pointers are compared, so the very same
    // entry must come back and not merely an equal colour.
    for (int part : {-1, 30, 1000, -32768})
        EXPECT_EQ(GlobalsADMItem::ColorPart(part), GlobalsADMItem::ColorPart(0)) << part;
    EXPECT_EQ(GlobalsADMItem::ColorPart(0)->red, 65535);
}

TEST_F(Skin, AStaticCallWithoutPanesReadsTheSkinForGood)
{
    host().config().brightness = "kPanelBrightnessLightGray";
    // No pane exists yet, so this call does the reading itself. Unlike a reading made by a pane,
    // it survives the making and destroying of the pane in the block below.
    EXPECT_EQ(GlobalsADMItem::Skin(), 1);
    host().config().brightness = "kPanelBrightnessDarkGray";
    {
        GlobalsADMItem pane;
    }
    GlobalsADMItem again;
    EXPECT_EQ(GlobalsADMItem::Skin(), 1);
}

TEST_F(Skin, TheMatrixIsSetAndScalesAreItsDiagonal)
{
    GlobalsADMItem pane;
    // All six values differ, so a scale taken from the wrong place would show: the expected ones
    // are the first and the fourth.
    GlobalsADMItem::SetMatrix(ADMRealMatrix{2, 0.5f, 0.25f, 3, 7, 9});
    EXPECT_EQ(GlobalsADMItem::ScaleX(), 2.0f);
    EXPECT_EQ(GlobalsADMItem::ScaleY(), 3.0f);
    EXPECT_EQ(GlobalsADMItem::Matrix().tx, 7.0f);
}

TEST(SkinSlider, TheThumbFollowsTheValueAndAnEmptyRangeKeepsItLeft)
{
    // The expected places follow left + 0.5 + 100 * (value - minimum) / (maximum - minimum) for a
    // bar 111 wide. The fourth case gives 10 + 0.5 + 100 * 50 / 100 = 60.5. With an empty range
    // the value does not matter, even when it lies outside, as 9 does.
    const struct {
        IASRect rect;
        int minimum, maximum, value;
        double x;
    } cases[] = {
        {{0, 0, 20, 111}, 0, 100, 50, 50.5},   {{0, 0, 20, 111}, 0, 100, 0, 0.5},
        {{0, 0, 20, 111}, 0, 100, 100, 100.5}, {{0, 10, 20, 121}, -50, 50, 0, 60.5},
        {{0, 10, 20, 121}, 7, 7, 7, 10.5}, // no range: the left end, never a division by zero
        {{0, 10, 20, 121}, 7, 7, 9, 10.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ItemADMSkin::SliderThumbX(c.rect, c.minimum, c.maximum, c.value), c.x)
            << c.minimum << ".." << c.maximum << " at " << c.value;
}

TEST(SkinLabel, ATooWideLabelLosesCharactersBeforeItsDots)
{
    // Keeps each text that was measured, so the order of attempts is checked as well as the
    // result.
    std::vector<std::string> tried;
    // Ten units per byte.
    auto measure = [&](const std::string& t) {
        tried.push_back(t);
        return double(t.size()) * 10;
    };
    EXPECT_EQ(ItemADMSkin::FitLabel("Coloration", 200, measure), "Coloration");
    tried.clear();
    // A width equal to the limit still fits: "Color..." is 8 bytes, thus 80, while "Colora..." at
    // 90 is too wide.
    EXPECT_EQ(ItemADMSkin::FitLabel("Coloration", 80, measure), "Color...");
    EXPECT_EQ(tried, (std::vector<std::string>{"Coloration", "Coloratio...", "Colorati...", "Colorat...",
                                               "Colora...", "Color..."}));
    // When the last character goes the label is empty, without dots.
    EXPECT_EQ(ItemADMSkin::FitLabel("Ab", 5, measure), "");
    // A character of several bytes goes whole.
    tried.clear();
    // The two bytes C3 BC form one UTF-8 character, so no attempt ends in a lone C3. "Gr..."
    // measures 50 and is too wide for 45; "G..." at 40 fits.
    EXPECT_EQ(ItemADMSkin::FitLabel("Gr\xC3\xBCn", 45, measure), "G...");
    EXPECT_EQ(tried, (std::vector<std::string>{"Gr\xC3\xBCn", "Gr\xC3\xBC...", "Gr...", "G..."}));
}

} // namespace
} // namespace qelhost::testing
