// Device links made from a sampler.
#include "CmmTestSupport.h"

#include "TempDir.h"
#include "Utf8Marked.h"

#include <gtest/gtest.h>

using namespace cmmtest;

namespace {

// Complements three 16-bit samples and counts the call through cargo, which must therefore point
// to an int. An input of 0 gives 65535, and 65535 gives 0.
int invert(const unsigned short in[], void* cargo, unsigned short out[])
{
    ++*static_cast<int*>(cargo);
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<unsigned short>(65535 - in[c]);
    return 1;
}

// Answers 0 and writes no output; the last test expects this answer to leave no profile at all.
int refuse(const unsigned short[], void*, unsigned short[])
{
    return 0;
}

TEST(DeviceLink, AnInvertingSamplerGivesTheInversion)
{
    int calls = 0;
    Profile link(qelCMM_CreateDeviceLinkProfile(qelCMM_SpaceRGB, 19, 9, invert, 0, &calls));
    ASSERT_TRUE(link);
    // One call for each grid point: 9 positions on each of three channels make 729.
    EXPECT_EQ(calls, 9 * 9 * 9);
    EXPECT_EQ(static_cast<uint32_t>(Int(link.get(), qelCMM_InfoClass)), uint32_t(qelCMM_ClassLink));
    EXPECT_EQ(Int(link.get(), qelCMM_InfoSpace), 19);
    EXPECT_EQ(Int(link.get(), qelCMM_InfoChannels), 3);

    // A link holds both ends of its conversion, so it stands alone in the list with no destination
    // after it.
    qelCMM_Profile list[1] = {link.get()};
    const int intents[1] = {qelCMM_IntentRelative};
    Transform t(qelCMM_CreateProfileColorTrans(list, intents, 1, 0, 0, nullptr));
    ASSERT_TRUE(t);
    const uint8_t rgb[9] = {0, 0, 0, 10, 100, 250, 255, 128, 37};
    uint8_t out[9];
    ASSERT_EQ(qelCMM_ConvertColors(t.get(), rgb, qelCMM_RGB8, out, qelCMM_MCH1Float + 7, 3, nullptr), 0);
    // One step of slack allows for rounding between 8 and 16 bits: 10 should give 245, and 37
    // should give 218.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(out[i], 255 - rgb[i], 1) << i;

    // It can be saved and loaded again like any profile.
    qeltest::TempDir dir;
    const std::string path = dir / "link.icc";
    ASSERT_EQ(qelCMM_SaveProfileToFile(link.get(), qeltest::Utf8Marked(path).c_str()), 0);
    Profile again(qelCMM_LoadProfileFromFile(qeltest::Utf8Marked(path).c_str()));
    EXPECT_EQ(qelCMM_CompareProfiles(again.get(), link.get()), 0);
}

TEST(DeviceLink, AFailingSamplerOrABadSpaceGivesNothing)
{
    EXPECT_EQ(qelCMM_CreateDeviceLinkProfile(qelCMM_SpaceRGB, 19, 9, refuse, 0, nullptr), nullptr);
    int calls = 0;
    // From here each call changes one argument of the link that worked above: the space code, the
    // colour space, the grid size, then the sampler.
    EXPECT_EQ(qelCMM_CreateDeviceLinkProfile(qelCMM_SpaceRGB, 9, 9, invert, 0, &calls), nullptr);
    EXPECT_EQ(qelCMM_CreateDeviceLinkProfile(qelCMM_SpaceCMYK, 19, 9, invert, 0, &calls), nullptr);
    EXPECT_EQ(qelCMM_CreateDeviceLinkProfile(qelCMM_SpaceRGB, 19, 1, invert, 0, &calls), nullptr);
    EXPECT_EQ(qelCMM_CreateDeviceLinkProfile(qelCMM_SpaceRGB, 19, 9, nullptr, 0, &calls), nullptr);
}

} // namespace
