// Channel colours read and written in the host's and the model's forms.
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "NInkLevels.h"
#include "NInkScheme.h"
#include "NInkSchemeList.h"
#include "TempDir.h"
#include "UNColoration.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tests that set one coloration item's colour through UNColoration as floats, bytes, model
// colours, tables, gradients or ink levels, then read it back through the getters and the item's
// own gradient. A setter stores a whole gradient in the item, so a value written in one form can
// be read in another. Ink tests also depend on the scheme name in the coloration's ink setting and
// on the static NInkSchemeList, which must be loaded before levels are set. The interpolation flag
// is static as well, so a test that changes either puts it back.
NColorationItem* addItem(NColoration& coloration)
{
    auto* item = new NColorationItem(0, nullptr);
    coloration.PushBack(item, false);
    return item;
}

// One colour written in three ways, so a value set in one form can be checked in the others. The
// vectors hold just the components the space has: one for grey, four for CMYK.
struct Form {
    const char* what;
    // The host's space code; NColor::SpacePS2Native turns it into the model's own space number.
    int16_t space;
    std::vector<float> host;          // float host components
    std::vector<unsigned char> host8; // the same as 8-bit host components
    // For CMYK the model holds the complement of the host's ink amount: host 0.1 becomes 1 - 0.1 =
    // 0.9. The other spaces keep the host's float values.
    std::vector<double> model;        // the model's components
};

// The 8-bit column scales by 255, so 0.2 is 51 and 0.1 is 25.5, written as 26. Lab differs per
// component: L 50 gives 50 * 255 / 100 = 127.5, written as 128, while a and b are shifted by 128,
// so 20 becomes 148 and -30 becomes 98.
const Form kForms[] = {
    {"RGB", 0, {0.2f, 0.4f, 0.6f}, {51, 102, 153}, {0.2, 0.4, 0.6}},
    {"CMYK", 2, {0.1f, 0.2f, 0.3f, 0.4f}, {26, 51, 77, 102}, {0.9, 0.8, 0.7, 0.6}},
    {"Lab", 3, {50.0f, 20.0f, -30.0f}, {128, 148, 98}, {50.0, 20.0, -30.0}},
    {"grey", 4, {0.5f}, {128}, {0.5}},
};

TEST(ChannelAccessors, HostAndModelFormsOfEverySpace)
{
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.what);
        NColoration coloration;
        NColorationItem* item = addItem(coloration);
        // The setter gets a bare pointer with no length, so the shorter forms are padded with
        // zeros to four components.
        std::array<float, 4> given = {0, 0, 0, 0};
        std::copy(f.host.begin(), f.host.end(), given.begin());
        ASSERT_TRUE(UNColoration::SetChannelColor(item, given.data(), f.space, NString(""), 256, false));

        float back[4] = {};
        // The outputs start with values the getter must replace: -1 is no form's space, and inks
        // must turn false because no ink levels were set.
        int16_t space = -1;
        NString profile("stale");
        bool inks = true;
        // The type of the buffer picks the overload: float here, 8-bit for the bytes below.
        ASSERT_TRUE(UNColoration::GetChannelColor(&coloration, item, back, &space, &profile, &inks, false));
        EXPECT_EQ(space, f.space);
        EXPECT_FALSE(inks);
        for (size_t k = 0; k < f.host.size(); ++k)
            EXPECT_NEAR(back[k], f.host[k], 0.01) << k;

        // The item was set from floats, so this read crosses depths. A tolerance of 1 covers
        // halves such as 25.5 that may round either way.
        unsigned char bytes[4] = {};
        ASSERT_TRUE(UNColoration::GetChannelColor(&coloration, item, bytes, &space, &profile, &inks, false));
        for (size_t k = 0; k < f.host8.size(); ++k)
            EXPECT_NEAR(bytes[k], f.host8[k], 1) << k;

        NColor model;
        // The result is false although the colour is filled in, as the checks below show, so it
        // must not be taken as a success flag.
        EXPECT_FALSE(UNColoration::GetChannelNColor(&coloration, item, &model, &inks, false));
        EXPECT_EQ(model.Space(), NColor::SpacePS2Native(f.space));
        for (size_t k = 0; k < f.model.size(); ++k)
            EXPECT_NEAR(model[unsigned(k)], f.model[k], 0.01) << k;

        // The 8-bit setter gives the same colour back.
        NColorationItem* other = addItem(coloration);
        std::array<unsigned char, 4> given8 = {0, 0, 0, 0};
        std::copy(f.host8.begin(), f.host8.end(), given8.begin());
        ASSERT_TRUE(UNColoration::SetChannelColor(other, given8.data(), f.space, NString(""), 0, false));
        EXPECT_EQ(other->GradientAddr()->Depth(), 8u);
        unsigned char again[4] = {};
        ASSERT_TRUE(
            UNColoration::GetChannelColor(&coloration, other, again, &space, nullptr, nullptr, false));
        for (size_t k = 0; k < f.host8.size(); ++k)
            EXPECT_NEAR(again[k], f.host8[k], 1) << k;

        // Tables of either depth go back as they came.
        auto table = std::make_unique<qelTypes::TGradientType8>();
        // An 8-bit table is read from the item that was set with floats. The space it reports is
        // handed to the setter below, so the components are taken back in the space they were read
        // in.
        ASSERT_TRUE(
            UNColoration::GetChannelTGradient(&coloration, item, *table, &space, nullptr, nullptr, false));
        NColorationItem* copy = addItem(coloration);
        ASSERT_TRUE(UNColoration::SetChannelTGradient(copy, *table, space, NString(""), true));
        // The true passed as the setter's last argument shows up as the gradient's UseProfile.
        EXPECT_TRUE(copy->GradientAddr()->UseProfile());
        ASSERT_TRUE(UNColoration::GetChannelColor(&coloration, copy, again, &space, nullptr, nullptr, false));
        for (size_t k = 0; k < f.host8.size(); ++k)
            EXPECT_NEAR(again[k], f.host8[k], 1) << k;

        NGradient gradient;
        ASSERT_TRUE(UNColoration::GetChannelNGradient(&coloration, item, &gradient, &inks, false));
        EXPECT_TRUE(gradient == *item->GradientAddr());
        NColorationItem* fromGradient = addItem(coloration);
        ASSERT_TRUE(UNColoration::SetChannelNGradient(fromGradient, gradient, false));
        EXPECT_TRUE(*fromGradient->GradientAddr() == gradient);
    }
}

// The last argument of the getters decides whether the item's Opacity attribute counts. False
// gives the full colour whatever the attribute says.
TEST(ChannelAccessors, OpacityChoosesTheStep)
{
    NColoration coloration;
    NColorationItem* item = addItem(coloration);
    const unsigned char red[4] = {255, 0, 0, 0};
    ASSERT_TRUE(UNColoration::SetChannelColor(item, red, 0, NString(""), 0, false));
    const auto read = [&](bool opacity) {
        unsigned char out[4] = {};
        int16_t space = 0;
        UNColoration::GetChannelColor(&coloration, item, out, &space, nullptr, nullptr, opacity);
        return std::array<int, 3>{out[0], out[1], out[2]};
    };
    const auto model = [&](bool opacity) {
        NColor colour;
        UNColoration::GetChannelNColor(&coloration, item, &colour, nullptr, opacity);
        return std::array<int, 3>{colour.Component8(0), colour.Component8(1), colour.Component8(2)};
    };
    // No Opacity has been set yet, and that reads as full opacity, so both calls agree.
    EXPECT_EQ(read(true), read(false));
    EXPECT_EQ(model(true), (std::array<int, 3>{255, 0, 0}));
    // Opacity 0 leads to the white end of the ramp, while the read that ignores opacity still
    // finds the red.
    item->SetAttributeForKey("Opacity", 0);
    EXPECT_EQ(read(true), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(model(true), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(read(false), (std::array<int, 3>{255, 0, 0}));
    item->SetAttributeForKey("Opacity", 128);
    // The ramp starts at the full colour and lightens, so the step is looked up by the complement
    // of the opacity: 255 - 128 = 127, passed as 127 / 255.
    const NColor step = (*item->GradientAddr())[item->GradientAddr()->OpacityIndex(127.0 / 255)];
    EXPECT_EQ(model(true), (std::array<int, 3>{step.Component8(0), step.Component8(1), step.Component8(2)}));
    NGradient weakened;
    ASSERT_TRUE(UNColoration::GetChannelNGradient(&coloration, item, &weakened, nullptr, true));
    // Full red has green 0, so a green above 0 in the first step proves that the ramp was moved
    // towards white.
    EXPECT_GT(weakened[0].Component8(1), 0) << "the weakened ramp starts lighter";

    // Lab forms of the full colour.
    item->SetAttributeForKey("Opacity", 255);
    unsigned char lab[3] = {};
    ASSERT_TRUE(UNColoration::GetChannelLabColor(&coloration, item, lab, false));
    NColor labColour;
    ASSERT_TRUE(UNColoration::GetChannelLabNColor(&coloration, item, &labColour, false));
    EXPECT_EQ(labColour.Space(), unsigned(NColor::kSpaceLab));
    EXPECT_NEAR(labColour[0], 54, 3) << "the L of sRGB red";
    EXPECT_GT(labColour[1], 60) << "red lies far along a";
    // The byte form spreads L from 0..100 over 0..255, so an L of 54 comes out near 138.
    EXPECT_NEAR(lab[0], labColour[0] * 255 / 100, 1);
}

// Fixture with one loaded scheme, a coloration that names it and an item to set. The name in the
// ink setting must match the scheme's Name attribute for the scheme to be found.
class ChannelInks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ink IDs 1 and 7 are not consecutive, so an ID cannot pass for a position in the
        // list.
        _dir.write("press.xml", "<PrintScheme Name=\"Press A\"><Chromund InputColorspace=\"CMYK\"/><InkSet>"
                                "<Ink ID=\"1\" ShortName=\"C\" LongName=\"Cyan\" RGB=\"0,255,255\"/>"
                                "<Ink ID=\"7\" ShortName=\"Rd\" LongName=\"Red\" RGB=\"255,0,0\"/>"
                                "</InkSet></PrintScheme>");
        // LoadFolder returns 0 on success. The file has to be written before this call.
        ASSERT_EQ(NInkSchemeList::LoadFolder(qeltest::Utf8Marked(_dir.path()).c_str(), 0), 0);
        _coloration.InkSettingAddr()->SetAttributeForKey("Name", "Press A");
        _item = addItem(_coloration);
        // Ink 1 gets level 200. Ink 7 is listed too, but its level stays 0 from the value
        // initialisation of the member.
        _levels.count = 2;
        _levels.ids[0] = 1;
        _levels.levels[0] = 200;
        _levels.ids[1] = 7;
    }
    // The scheme list is static and outlives the fixture, so without this the next test would
    // still find Press A.
    void TearDown() override { NInkSchemeList::Clear(); }

    qeltest::TempDir _dir;
    NColoration _coloration;
    NColorationItem* _item = nullptr;
    qelTypes::TRipInkLevels _levels{};
};

TEST_F(ChannelInks, EverySetterClearsTheInkLevels)
{
    const float floats[4] = {0.5f, 0.5f, 0.5f, 0};
    const unsigned char bytes[4] = {128, 128, 128, 0};
    const NColor colour(NColor::kSpaceRGB, 3, bytes);
    const auto table8 = std::make_unique<qelTypes::TGradientType8>();
    const auto table32 = std::make_unique<qelTypes::TGradientType32>();
    const NGradient gradient(256, colour, false, nullptr);
    // The lambdas capture by reference, so the table setters use whatever the tables hold when
    // they run, not what they held here. The setters' results are dropped; the loop checks the
    // effect on the item.
    const std::vector<std::pair<const char*, std::function<void()>>> setters = {
        {"float", [&] { UNColoration::SetChannelColor(_item, floats, 0, NString(""), 256, false); }},
        {"8-bit", [&] { UNColoration::SetChannelColor(_item, bytes, 0, NString(""), 0, false); }},
        {"model", [&] { UNColoration::SetChannelNColor(_item, &colour, 0, false); }},
        {"8-bit table", [&] { UNColoration::SetChannelTGradient(_item, *table8, 0, NString(""), false); }},
        {"float table", [&] { UNColoration::SetChannelTGradient(_item, *table32, 0, NString(""), false); }},
        {"gradient", [&] { UNColoration::SetChannelNGradient(_item, gradient, false); }},
    };
    for (const auto& [what, set] : setters) {
        SCOPED_TRACE(what);
        // The tables are filled while the item still has a plain gradient, before the levels go
        // in. Null is accepted for the outputs the caller does not want.
        UNColoration::GetChannelTGradient(&_coloration, _item, *table8, nullptr, nullptr, nullptr, false);
        UNColoration::GetChannelTGradient(&_coloration, _item, *table32, nullptr, nullptr, nullptr, false);
        ASSERT_TRUE(UNColoration::SetChannelColor(_item, _levels, false));
        // Inks must be on before the setter runs, or the false expected after it would prove
        // nothing.
        ASSERT_TRUE(UNColoration::GetChannelInkEnable(&_coloration, _item));
        set();
        EXPECT_FALSE(UNColoration::GetChannelInkEnable(&_coloration, _item));
        // Both are checked because the enable query also looks at the coloration, while this looks
        // at the levels stored in the item.
        EXPECT_TRUE(_item->InkLevelsAddr()->Empty());
    }
}

TEST_F(ChannelInks, LevelsMixTheirColourThroughTheScheme)
{
    const NInkLevels levels(&_levels);
    ASSERT_TRUE(UNColoration::SetChannelNInkLevels(_item, &levels, true));
    EXPECT_TRUE(UNColoration::GetChannelInkEnable(&_coloration, _item));
    EXPECT_TRUE(UNColoration::GetChannelInkEnable(nullptr, _item)) << "without a coloration the levels tell";
    EXPECT_TRUE(_item->GradientAddr()->UseProfile());
    const NColor mixed = (*_item->GradientAddr())[0];
    // Component 0 is red. Ink 1 is 0,255,255 at level 200 and ink 7 has level 0, so little red
    // should remain.
    EXPECT_LT(mixed.Component8(0), 100) << "cyan takes red away";

    // The ink setting switched off: the levels no longer colour the item.
    NString name;
    _coloration.InkSettingAddr()->SetAttributeForKey("Name", "");
    // The item still holds its levels, so the answer depends on the coloration passed: an empty
    // scheme name turns inks off, and null leaves only the levels to decide.
    EXPECT_FALSE(UNColoration::GetChannelInkEnable(&_coloration, _item));
    EXPECT_TRUE(UNColoration::GetChannelInkEnable(nullptr, _item));
}

TEST_F(ChannelInks, ASchemeTheFolderLacksIsRefused)
{
    const NInkLevels levels(&_levels);
    ASSERT_TRUE(UNColoration::SetChannelNInkLevels(_item, &levels, false));
    // A copy, because a reference to the item's gradient would only be compared with itself at the
    // end.
    const NGradient before(*_item->GradientAddr());
    // These levels differ from the stored ones in count, ID and level, so a refused call that
    // wrote them anyway would be noticed.
    qelTypes::TRipInkLevels other{};
    other.count = 1;
    other.ids[0] = 7;
    other.levels[0] = 9;
    const NInkLevels otherLevels(&other);

    // No loaded scheme has this name. Both setters must fail before they touch the item, leaving
    // levels and gradient as they were.
    _coloration.InkSettingAddr()->SetAttributeForKey("Name", "Press B");
    EXPECT_FALSE(UNColoration::SetChannelNInkLevels(_item, &otherLevels, true));
    EXPECT_FALSE(UNColoration::SetChannelColor(_item, other, true));
    EXPECT_FALSE(UNColoration::GetColorationInkScheme(&_coloration));
    qelTypes::TRipInkColors colors{};
    EXPECT_FALSE(UNColoration::GetColorationInkColors(&_coloration, colors));
    EXPECT_FALSE(*_item->InkLevelsAddr() != levels) << "the levels stay";
    EXPECT_TRUE(*_item->GradientAddr() == before);

    NColorationItem loose;
    EXPECT_FALSE(UNColoration::SetChannelNInkLevels(&loose, &otherLevels, false)) << "no coloration";
    // The known name is put back first, so the refusal below can only come from the emptied list.
    _coloration.InkSettingAddr()->SetAttributeForKey("Name", "Press A");
    NInkSchemeList::Clear();
    EXPECT_FALSE(UNColoration::SetChannelNInkLevels(_item, &otherLevels, false)) << "no folder loaded";
}

TEST_F(ChannelInks, ColorationQueries)
{
    bool enabled = false;
    NString name;
    UNColoration::GetColorationInkset(&_coloration, enabled, name);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(name.Data(), "Press A");

    const std::unique_ptr<NInkScheme> scheme = UNColoration::GetColorationInkScheme(&_coloration);
    ASSERT_TRUE(scheme);
    qelTypes::TRipInkColors colors{};
    ASSERT_TRUE(UNColoration::GetColorationInkColors(&_coloration, colors));
    EXPECT_EQ(colors.count, 2);
    EXPECT_EQ(colors.ids[1], 7);

    // The space comes from the scheme's InputColorspace, CMYK in the fixture, which is host code
    // 2.
    int16_t space = -1;
    NString profile;
    UNColoration::GetInkSchemeSpace(scheme.get(), space, profile, 0);
    EXPECT_EQ(space, 2);
    // Lower-case rgb is recognised and gives 0. Lab and an empty value are not, and leave the
    // caller's space as it was, so a caller must set a default first.
    for (const auto& [input, expected] :
         std::vector<std::pair<const char*, int16_t>>{{"rgb", 0}, {"Lab", 7}, {"", 7}}) {
        SCOPED_TRACE(input);
        scheme->ChromundCfgAddr()->SetAttributeForKey("InputColorspace", input);
        // 7 is none of the codes used here and marks an untouched output. It is set again on every
        // pass because the rgb case overwrites it with 0.
        space = 7;
        UNColoration::GetInkSchemeSpace(scheme.get(), space, profile, 0);
        EXPECT_EQ(space, expected);
    }

    NColoration cmyk(int(NColor::kSpaceCMYK), NString("Generic CMYK Profile"), 0, nullptr);
    UNColoration::GetColorationSpace(&cmyk, space, profile);
    EXPECT_EQ(space, 2);
    NString own;
    cmyk.ProfileAddr()->ProfileName(own);
    // Rules out a match between two empty names in the next check.
    EXPECT_FALSE(own.Empty());
    EXPECT_EQ(profile.Data(), own.Data());
}

// The reading coloration can differ from the item's own. Its profile name is reported only when it
// preserves colours and its space matches the item's; otherwise the name stays that of the item's
// coloration.
TEST(ChannelAccessors, ASecondColorationNamesItsPreservedProfile)
{
    NColoration coloration;
    NColorationItem* item = addItem(coloration);
    const float rgb[4] = {1, 0, 0, 0};
    ASSERT_TRUE(UNColoration::SetChannelColor(item, rgb, 0, NString(""), 256, false));
    float out[4] = {};
    int16_t space = 0;
    NString own;
    ASSERT_TRUE(UNColoration::GetChannelColor(&coloration, item, out, &space, &own, nullptr, false));

    NColoration other(int(NColor::kSpaceRGB), NString("Generic sRGB Profile"), 0, nullptr);
    NString theirs;
    other.ProfileAddr()->ProfileName(theirs);
    // The two names must differ, or the loop could not tell which profile was reported.
    ASSERT_NE(theirs.Data(), own.Data());
    NString profile;
    for (const bool preserve : {false, true}) {
        other.ProfileAddr()->SetPreserveColors(preserve);
        ASSERT_TRUE(
            UNColoration::GetChannelColor(&coloration, item, &other, out, &space, &profile, nullptr, false));
        EXPECT_EQ(profile.Data(), preserve ? theirs.Data() : own.Data());
    }
    // Colours are preserved here too, but the item is RGB. The last pass of the loop left the
    // other coloration's name in profile, so finding the own name also shows that this call wrote
    // it.
    NColoration cmyk(int(NColor::kSpaceCMYK), NString("Generic CMYK Profile"), 0, nullptr);
    cmyk.ProfileAddr()->SetPreserveColors(true);
    unsigned char bytes[4] = {};
    ASSERT_TRUE(
        UNColoration::GetChannelColor(&coloration, item, &cmyk, bytes, &space, &profile, nullptr, false));
    EXPECT_EQ(profile.Data(), own.Data()) << "a profile of another space names nothing";
}

// The static flag is read when a setter builds its gradient and is kept there as HSB2LCH.
TEST(ChannelAccessors, GradientsTakeTheInterpolationFlag)
{
    NColoration coloration;
    NColorationItem* item = addItem(coloration);
    const unsigned char grey[4] = {90, 90, 90, 0};
    const float greyFloat[4] = {0.35f, 0.35f, 0.35f, 0};
    const NColor colour(NColor::kSpaceRGB, 3, grey);
    const auto table8 = std::make_unique<qelTypes::TGradientType8>();
    const auto table32 = std::make_unique<qelTypes::TGradientType32>();
    UNColoration::SetChannelColor(item, grey, 0, NString(""), 0, false);
    UNColoration::GetChannelTGradient(&coloration, item, *table8, nullptr, nullptr, nullptr, false);
    UNColoration::GetChannelTGradient(&coloration, item, *table32, nullptr, nullptr, nullptr, false);
    const std::vector<std::pair<const char*, std::function<void()>>> setters = {
        {"float", [&] { UNColoration::SetChannelColor(item, greyFloat, 0, NString(""), 256, false); }},
        {"8-bit", [&] { UNColoration::SetChannelColor(item, grey, 0, NString(""), 0, false); }},
        {"model", [&] { UNColoration::SetChannelNColor(item, &colour, 0, false); }},
        {"8-bit table", [&] { UNColoration::SetChannelTGradient(item, *table8, 0, NString(""), false); }},
        {"float table", [&] { UNColoration::SetChannelTGradient(item, *table32, 0, NString(""), false); }},
    };
    // Each setter runs with true and then false, so the expected value flips from one call to the
    // next and a setter that kept the old gradient's flag would fail.
    for (const auto& [what, set] : setters)
        for (const bool mix : {true, false}) {
            SCOPED_TRACE(what);
            UNColoration::sGradientsHSL2LCH = mix;
            set();
            EXPECT_EQ(item->GradientAddr()->HSB2LCH(), mix);
        }
    // The flag is shared by the whole process. The loop uses EXPECT, which does not leave the test
    // on failure, so this reset is still reached.
    UNColoration::sGradientsHSL2LCH = false;
}

TEST(ChannelAccessors, ConvertingIntoAProfileUsesIt)
{
    NColoration coloration;
    NColorationItem* item = addItem(coloration);
    const unsigned char red[4] = {255, 0, 0, 0};
    ASSERT_TRUE(UNColoration::SetChannelColor(item, red, 0, NString(""), 0, false));
    NProfile cmyk(NString("Generic CMYK Profile"), 0, nullptr);
    // Returns 0 on success, unlike the setters, which return true; a null profile gives a non-zero
    // code.
    ASSERT_EQ(UNColoration::ConvertChannelColor(item, &cmyk, NProfile::kIntentRelative), 0);
    // The stored gradient itself moves from RGB to CMYK, and the conversion switches on its use of
    // the profile.
    EXPECT_EQ(item->GradientAddr()->Space(), unsigned(NColor::kSpaceCMYK));
    EXPECT_TRUE(item->GradientAddr()->UseProfile());
    EXPECT_NE(UNColoration::ConvertChannelColor(item, nullptr, 0), 0);
}

} // namespace
