// The colour picker's host path over the host stand-in's colour-space
// suite, which answers the colour the test scripts (or cancels without
// one), chosen by the preference "ColorPicker.PickerType": the colour comes
// back in the caller's space, also from a pick in another space, and a
// cancel leaves every form of the caller's colour as it was.
#include "UPSColorPickerDialog.h"

#include "CStPrefFileXML.h"
#include "HostFixture.h"
#include "NPath.h"
#include "TempDir.h"

#include <array>
#include <memory>

namespace {

using qelhost::testing::HostFixture;

class Picker : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        prefs = std::make_unique<CStPrefFileXML>(NPath((dir.path() / "prefs.xml").string()));
        ASSERT_TRUE(CStPrefFileXML::SetInt32(UPSColorPickerDialog::kPickerTypeKey, 1));
    }
    void TearDown() override
    {
        prefs.reset();
        HostFixture::TearDown();
    }
    template <class C>
    short pick(C* colour, short* space, char* profile = nullptr, unsigned char* flag = nullptr)
    {
        return UPSColorPickerDialog::PickColor(colour, space, profile, flag, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr);
    }
    qeltest::TempDir dir;
    std::unique_ptr<CStPrefFileXML> prefs;
};

TEST_F(Picker, TheChosenColourComesBackInTheGivenSpace)
{
    host().responders().pickedColor = std::array<uint8_t, 3>{255, 0, 51};
    float colour[4] = {0.1f, 0.2f, 0.3f, 0};
    short space = 0;
    char profile[256] = "sRGB";
    unsigned char outOfGamut = 9;
    ASSERT_EQ(pick(colour, &space, profile, &outOfGamut), 0);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 0.0f);
    EXPECT_FLOAT_EQ(colour[2], 0.2f);
    EXPECT_EQ(space, 0);
    EXPECT_STREQ(profile, "sRGB");
    // The host's out-of-gamut flag: the stand-in's colours are in gamut.
    EXPECT_EQ(outOfGamut, 0);
}

TEST_F(Picker, APickInAnotherSpaceComesBackInTheCallersSpace)
{
    // The host answers Lab white to an RGB caller, and RGB red to a Lab one.
    host().responders().pickedSpace = 3;
    host().responders().pickedColor = std::array<uint8_t, 3>{255, 128, 128};
    unsigned char bytes[4] = {10, 20, 30, 0};
    short space = 0;
    ASSERT_EQ(pick(bytes, &space), 0);
    EXPECT_EQ(space, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(bytes[i], 255, 1) << i;
    host().responders().pickedSpace = 0;
    host().responders().pickedColor = std::array<uint8_t, 3>{255, 0, 0};
    float lab[4] = {50, 0, 0, 0};
    space = 3;
    ASSERT_EQ(pick(lab, &space), 0);
    EXPECT_EQ(space, 3);
    EXPECT_GT(lab[0], 40.0f);
    EXPECT_GT(lab[1], 50.0f); // red's a is well positive
}

TEST_F(Picker, ACancelLeavesEveryFormOfTheColourAsItWas)
{
    host().responders().pickedColor.reset();
    float colour[4] = {0.1f, 0.2f, 0.3f, 0};
    short space = 0;
    EXPECT_NE(pick(colour, &space), 0);
    EXPECT_FLOAT_EQ(colour[0], 0.1f);
    EXPECT_FLOAT_EQ(colour[2], 0.3f);
    // A 16-bit and a float Lab colour off the 8-bit grid keep their precision.
    unsigned short wide[4] = {12345, 33000, 40000, 7};
    space = 3;
    EXPECT_NE(pick(wide, &space), 0);
    EXPECT_EQ(std::vector<int>(wide, wide + 4), (std::vector<int>{12345, 33000, 40000, 7}));
    float lab[4] = {12.3456f, -7.77f, 3.14f, 0};
    EXPECT_NE(pick(lab, &space), 0);
    EXPECT_FLOAT_EQ(lab[0], 12.3456f);
    EXPECT_FLOAT_EQ(lab[1], -7.77f);
    EXPECT_EQ(space, 3);
    unsigned char bytes[4] = {1, 2, 3, 4};
    space = 2;
    EXPECT_NE(pick(bytes, &space), 0);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(pick(static_cast<float*>(nullptr), &space), -50);
}

} // namespace
