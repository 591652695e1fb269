#include "ColorationsPrefKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorationsPrefKeys, KeysAreTheFileElementPaths)
{
    const std::pair<const char*, const char*> cases[] = {
        {kColorationsLayoutPathPrefStr, "Colorations.LayoutPath"},
        {kColorationsInfoUpdateDataStr, "Interface.AutoUpdateData"},
        {kColorationsEmbeddedProfilesPrefStr, "Colorations.Preferences.EmbeddedProfiles"},
        {kColorationsInfoInstallProfilesStr, "Interface.AutoInstallProfiles"},
        {kMulticolorationColorSamplesDLOGPrefStr, "Interface.DialogPosition.Multicoloration.ColorSamples"},
        {kColorationsSpectro_XRite_SpeedPrefStr, "Colorations.Spectro.XRite.Speed"},
    };
    for (const auto& [key, text] : cases)
        EXPECT_STREQ(key, text);
}

TEST(ColorationsPrefKeys, LibraryEntryKeysCarryTheNumberWithoutLeadingZeros)
{
    EXPECT_EQ(colorationsprefs::LibraryEntryKey(kColorLibSubFilePathStr, 12),
              "ColorLib.Library.FilePath.ID12");
    EXPECT_EQ(colorationsprefs::LibraryEntryKey(kColorLibSubSharedFlagStr, 0),
              "ColorLib.Library.SharedFlag.ID0");
}

} // namespace
