/*
 * Checks the colour management settings object through its public calls: the ink setting's name
 * and switch, the profile settings with the embedded profile, and the lookup of ink colours by
 * scheme name. The cases build their objects directly and share no fixture. The ink colour case
 * depends on order, as the RIP settings object must exist before a scheme can be found.
 */
#include "CVDBColorManagementInfo.h"
#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "CStRipSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ColorManagementInfo, InkSettingNamesOfAtMost63Characters)
{
    CVDBColorManagementInfo noName(nullptr, nullptr, 0, nullptr, nullptr, nullptr, 1, nullptr);
    EXPECT_FALSE(noName.IsInkEnable());
    EXPECT_STREQ(noName.GetInkSettingName(), "");

    const std::string name63(63, 'a'), name64(64, 'b');
    // The ink switch is passed as 1 here too, yet a name of 64 characters leaves it off, as a null
    // name does.
    CVDBColorManagementInfo tooLong(nullptr, nullptr, 0, nullptr, nullptr, nullptr, 1, name64.c_str());
    EXPECT_FALSE(tooLong.IsInkEnable());
    EXPECT_STREQ(tooLong.GetInkSettingName(), "");
    CVDBColorManagementInfo info(nullptr, nullptr, 1, nullptr, nullptr, nullptr, 1, name63.c_str());
    EXPECT_TRUE(info.IsInkEnable());
    EXPECT_TRUE(info.IsWorkingProfile());
    EXPECT_EQ(info.GetInkSettingName(), name63);
    // A name that is too long is refused whole, not cut: the 63 characters set before remain.
    info.SetInkSettingName(name64.c_str());
    EXPECT_EQ(info.GetInkSettingName(), name63);
    info.SetInkSettingName("Press");
    EXPECT_STREQ(info.GetInkSettingName(), "Press");
    info.ClearInkSettingName();
    EXPECT_STREQ(info.GetInkSettingName(), "");
    info.SetIsWorkingProfile(0);
    EXPECT_FALSE(info.IsWorkingProfile());
}

TEST(ColorManagementInfo, TheEmbeddedProfileSetsTheProfileSettings)
{
    // Only the address matters; it stands for an owner and is compared, never read.
    char owner = 0;
    CVDBColorManagementInfo info(nullptr, &owner, 0, nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(info.GetProfileInfoPtr()->GetSuper(), &owner);
    TProfileDesc lab;
    lab.name = NString("Generic Lab Profile");
    lab.colorSpace = 3;
    info.SetEmbedProfileInfo(lab);
    EXPECT_EQ(info.GetProfileInfoPtr()->GetColorSpace(), 3);
    NString name;
    info.GetProfileInfoPtr()->GetProfileName(name);
    EXPECT_TRUE(name == "Generic Lab Profile");
    EXPECT_TRUE(info.GetEmbededProfileDesc()->name == "Generic Lab Profile");

    CProfileInfo settings(nullptr);
    settings.SetRenderingIntent(2);
    info.SetProfileInfo(settings);
    EXPECT_EQ(info.GetProfileInfoPtr()->GetRenderingIntent(), 2);
    // The copy must carry both parts, the settings replaced just above and the embedded profile's
    // description set earlier.
    CVDBColorManagementInfo copy(nullptr, nullptr, info);
    EXPECT_EQ(copy.GetProfileInfoPtr()->GetRenderingIntent(), 2);
    EXPECT_TRUE(copy.GetEmbededProfileDesc()->name == "Generic Lab Profile");
    EXPECT_FALSE(copy.IsInkEnable());
}

TEST(ColorManagementInfo, InkColorsOfTheSchemeInAnyLetterCase)
{
    CVDBColorManagementInfo info(nullptr, nullptr, 0, nullptr, nullptr, nullptr, 1, "generic RGB INKSET");
    EXPECT_EQ(info.GetInkColorsAddr(), nullptr); // no RIP settings
    // The object is not handed to info, so its mere existence makes the lookup succeed; created
    // any earlier, it would spoil the null check above.
    CStRipSettings registry;
    qelTypes::TRipInkColors* inks = info.GetInkColorsAddr();
    ASSERT_NE(inks, nullptr);
    EXPECT_EQ(inks->count, 4);
    // The scheme name is still valid here, so the null result comes from the switch alone.
    info.SetInkEnable(0);
    EXPECT_EQ(info.GetInkColorsAddr(), nullptr);
    info.SetInkEnable(1);
    info.SetInkSettingName("No such scheme");
    EXPECT_EQ(info.GetInkColorsAddr(), nullptr);
}

} // namespace
