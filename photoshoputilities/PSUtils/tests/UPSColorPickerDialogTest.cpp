// The colour picker over the host stand-in's colour-space suite, which
// answers the colour the test scripts (or cancels without one).
#include "UPSColorPickerDialog.h"

#include "HostFixture.h"

#include <array>

namespace {

using qelhost::testing::HostFixture;

class Picker : public HostFixture {};

TEST_F(Picker, TheChosenColourComesBackInTheGivenSpace)
{
    host().responders().pickedColor = std::array<uint8_t, 3>{255, 0, 51};
    float colour[4] = {0.1f, 0.2f, 0.3f, 0};
    short space = 0;
    char profile[256] = "sRGB";
    unsigned char changed = 0;
    ASSERT_EQ(UPSColorPickerDialog::PickColor(colour, &space, profile, &changed, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr),
              0);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 0.0f);
    EXPECT_FLOAT_EQ(colour[2], 0.2f);
    EXPECT_EQ(space, 0);
    EXPECT_STREQ(profile, "sRGB");
    EXPECT_EQ(changed, 1);
}

TEST_F(Picker, ACancelLeavesTheColourAndAnswersTheHostsCode)
{
    host().responders().pickedColor.reset();
    float colour[4] = {0.1f, 0.2f, 0.3f, 0};
    short space = 0;
    EXPECT_NE(UPSColorPickerDialog::PickColor(colour, &space, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr),
              0);
    EXPECT_FLOAT_EQ(colour[0], 0.1f);
    EXPECT_FLOAT_EQ(colour[2], 0.3f);
    EXPECT_EQ(UPSColorPickerDialog::PickColor(nullptr, &space, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr),
              -50);
}

} // namespace
