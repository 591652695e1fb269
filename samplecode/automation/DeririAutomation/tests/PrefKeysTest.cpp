/*
 * Pins the preference key constants to the literal text that the preference file holds, so that a
 * changed constant fails a string compare. Tables pair constants with their text, while keys
 * composed by LibraryEntryKey and SubKey are compared as a whole. The temporary lock text is
 * checked through its validator, its chooser and its random draw. The last test lowercases the
 * full keys and collects them in a set, which finds two constants with one key even if they differ
 * only in case.
 */
#include "ColorPickerPrefKeys.h"
#include "ColorationsPrefKeys.h"
#include "PopupPagSetupPrefKeys.h"
#include "ProofingSettingsPrefKeys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace {

// The dots separate the levels of elements in the file. A changed key does not move what is
// already saved: the setting would be looked up in a new place and the old value would stay behind
// unread.
TEST(ColorationsPrefKeys, KeysAreTheFileElementPaths)
{
    // The constant's name does not tell its group. kColorationsInfoUpdateDataStr, for one, lives
    // under Interface and not under Colorations, so look up the text before adding a neighbour.
    const std::pair<const char*, const char*> cases[] = {
        {kColorationsLayoutPathPrefStr, "Colorations.LayoutPath"},
        {kColorationsInfoUpdateDataStr, "Interface.AutoUpdateData"},
        {kColorationsEmbeddedProfilesPrefStr, "Colorations.Preferences.EmbeddedProfiles"},
        {kColorationsInfoInstallProfilesStr, "Interface.AutoInstallProfiles"},
        {kMulticolorationColorSamplesDLOGPrefStr, "Interface.DialogPosition.Multicoloration.ColorSamples"},
        {kColorationsSpectro_XRite_SpeedPrefStr, "Colorations.Spectro.XRite.Speed"},
    };
    // EXPECT_STREQ compares the characters; a plain EXPECT_EQ on two const char* would compare
    // addresses. Being an EXPECT, it lets the loop go on and report the other wrong rows too.
    for (const auto& [key, text] : cases)
        EXPECT_STREQ(key, text);
}

// A library entry has no constant of its own for the complete key. It is put together from the
// library base, the sub-key word and "ID" with the entry's number, so a change to one of these
// parts moves the keys of the entries.
TEST(ColorationsPrefKeys, LibraryEntryKeysCarryTheNumberWithoutLeadingZeros)
{
    // Traced: "ColorLib.Library", then "FilePath", then "ID" and 12, joined with dots except
    // between "ID" and its number. Padding such as ID012 would name a different element.
    EXPECT_EQ(colorationsprefs::LibraryEntryKey(kColorLibSubFilePathStr, 12),
              "ColorLib.Library.FilePath.ID12");
    // Entry 0 is a real number and is written out as ID0, not left off.
    EXPECT_EQ(colorationsprefs::LibraryEntryKey(kColorLibSubSharedFlagStr, 0),
              "ColorLib.Library.SharedFlag.ID0");
}

} // namespace

namespace {

// Every key and sub-key word the plug-in spells, as the preference file holds it.
TEST(ColorationsPrefKeys, EveryConstantHasItsKeyText)
{
    // Two kinds of text stand in this table: full dotted keys, and bare words such as "rows" or
    // "docAll" that are only the last part of a key and need a base in front. The spelling counts
    // letter by letter, also in Luminace, FilerUV and bodyDirecction: values saved under these
    // words are found only by the same words. When a constant is added, add its row here, since
    // nothing collects the constants by itself.
    const std::pair<const char*, const char*> cases[] = {
        {kColorationsDLOGPrefStr, "Interface.DialogPosition.ColorationOptions"},
        {kColorationHSLDLOGPrefStr, "Interface.DialogPosition.HSL"},
        {kChannelOptionsDLOGPrefStr, "Interface.DialogPosition.ChannelOptions"},
        {kPagSetupDLOGPrefStr, "Interface.DialogPosition.PagSetup"},
        {kPreferencesDLOGPrefStr, "Interface.DialogPosition.Preferences"},
        {kIDataDLOGPrefStr, "Interface.DialogPosition.IData"},
        {kSyncByColorDLOGPrefStr, "Interface.DialogPosition.SyncByColor"},
        {kSyncByNameDLOGPrefStr, "Interface.DialogPosition.SyncByName"},
        {kEnableChannelsDLOGPrefStr, "Interface.DialogPosition.EnableChannels"},
        {kLockDLOGPrefStr, "Interface.DialogPosition.Lock"},
        {kUnlockDLOGPrefStr, "Interface.DialogPosition.Unlock"},
        {kAssignProfileDLOGPrefStr, "Interface.DialogPosition.AssignProfile"},
        {kConvertToProfileDLOGPrefStr, "Interface.DialogPosition.ConvertToProfile"},
        {kSortColorsDLOGPrefStr, "Interface.DialogPosition.SortColors"},
        {kPrefColorsDLOGPrefStr, "Interface.DialogPosition.PrefColors"},
        {kMulticolorationColorSamplesDLOGPrefStr, "Interface.DialogPosition.Multicoloration.ColorSamples"},
        {kMulticolorationSamplesSizeDLOGPrefStr, "Interface.DialogPosition.Multicoloration.SamplesSize"},
        {kPickerDialogPositionPrefStr, "ColorPicker.PositionDLOG"},
        {kProofingSettingsDialogPositionPrefStr, "ProofingSettings.PositionDLOG"},
        {kColorationsColorDeltaPrefStr, "Colorations.DefaultSettings.ColorDelta"},
        {kColorationsColorGammaPrefStr, "Colorations.DefaultSettings.ColorGamma"},
        {kColorationsColorCMMPrefStr, "Colorations.DefaultSettings.CMM"},
        {kColorationsPhotoshopCMMPrefStr, "Colorations.DefaultSettings.UsePhotoshop"},
        {kColorationsOutputDepthPrefStr, "Colorations.DefaultSettings.OutputDepth"},
        {kColorationsGradientsModePrefStr, "Colorations.DefaultSettings.GradientsMode"},
        {kColorationsUseCompositeChannelsPrefStr, "Colorations.Preferences.UseCompositeChannels"},
        {kColorationsHideBackgroundPrefStr, "Colorations.Preferences.HideBackground"},
        {kColorationsAutoSavePrefStr, "Colorations.Preferences.AutoSave"},
        {kColorationsSaveFormatPrefStr, "Colorations.Preferences.SaveFormat"},
        {kColorationsEmbeddedProfilesPrefStr, "Colorations.Preferences.EmbeddedProfiles"},
        {kColorationsSettingsPasswordPrefStr, "Colorations.Preferences.SettingsPassword"},
        {kColorationsSpectroTypePrefStr, "Colorations.Spectro.Type"},
        {kColorationsSpectroModePrefStr, "Colorations.Spectro.Mode"},
        {kColorationsSpectroReadCountPrefStr, "Colorations.Spectro.ReadCount"},
        {kColorationsSpectro_i1_LuminacePrefStr, "Colorations.Spectro.i1.Luminace"},
        {kColorationsSpectro_i1_ObserverPrefStr, "Colorations.Spectro.i1.Observer"},
        {kColorationsSpectro_i1_FilerUVPrefStr, "Colorations.Spectro.i1.FilerUV"},
        {kColorationsSpectro_SpectroPad_LuminacePrefStr, "Colorations.Spectro.SpectroPad.Luminace"},
        {kColorationsSpectro_SpectroPad_ObserverPrefStr, "Colorations.Spectro.SpectroPad.Observer"},
        {kColorationsSpectro_SpectroPad_FilerUVPrefStr, "Colorations.Spectro.SpectroPad.FilerUV"},
        {kColorationsSpectro_XRite_PortPrefStr, "Colorations.Spectro.XRite.Port"},
        {kColorationsSpectro_XRite_SpeedPrefStr, "Colorations.Spectro.XRite.Speed"},
        {kColorationsInfoUpdateDataStr, "Interface.AutoUpdateData"},
        {kColorationsInfoInstallProfilesStr, "Interface.AutoInstallProfiles"},
        {kPickerDialogTypePrefStr, "ColorPicker.PickerType"},
        {kPickerDialogComponentPrefStr, "ColorPicker.Component"},
        {kIDataLayoutPathPrefStr, "IData.LayoutPath"},
        {kIDataAutoFillPrefStr, "IData.AutoFill"},
        {kColorationsGuidesColorPrefStr, "Interface.Guides.Color"},
        {kColorationsGuidesVisiblePrefStr, "Interface.Guides.Visible"},
        {kColorationsLayoutPathPrefStr, "Colorations.LayoutPath"},
        {kColorationsFoldersLayoutsPrefStr, "Colorations.DefaultFolders.Layouts"},
        {kColorationsFoldersLibrariesPrefStr, "Colorations.DefaultFolders.Libraries"},
        {kColorationsFoldersJobsPrefStr, "Colorations.DefaultFolders.Jobs"},
        {kColorLibPrefStr, "ColorLib.Library"},
        {kColorLibSubIDStr, "ID"},
        {kColorLibSubFilePathStr, "FilePath"},
        {kColorLibSubLayoutPathStr, "LayoutPath"},
        {kColorLibSubSharedFlagStr, "SharedFlag"},
        {kColorLibSubSelectedStr, "Selected"},
        {kColorLibSearchAllPrefStr, "ColorLib.Library.SearchAll"},
        {kColorLibOrganizePrefStr, "ColorLib.Library.Organize"},
        {kColorLibOrganizePrefStr_rows, "rows"},
        {kColorLibOrganizePrefStr_columns, "columns"},
        {kColorLibraryExportSamplesPagSetupPrefStr, "ColorLib.Library.ExportSamples"},
        {kColorLibraryExportSamplesPagSetupPrefStr_docAll, "docAll"},
        {kColorLibraryExportSamplesPagSetupPrefStr_docStart, "docStart"},
        {kColorLibraryExportSamplesPagSetupPrefStr_docEnd, "docEnd"},
        {kColorLibraryExportSamplesPagSetupPrefStr_docNum, "docNum"},
        {kColorLibraryExportSamplesPagSetupPrefStr_docHorizontal, "docHorizontal"},
        {kColorLibraryExportSamplesPagSetupPrefStr_docWidthSize, "docWidthSize"},
        {kColorLibraryExportSamplesPagSetupPrefStr_docWidthUnits, "docWidthUnits"},
        {kColorLibraryExportSamplesPagSetupPrefStr_docWidthPixels, "docWidthPixels"},
        {kColorLibraryExportSamplesPagSetupPrefStr_docHeightSize, "docHeightSize"},
        {kColorLibraryExportSamplesPagSetupPrefStr_docHeightUnits, "docHeightUnits"},
        {kColorLibraryExportSamplesPagSetupPrefStr_docHeightPixels, "docHeightPixels"},
        {kColorLibraryExportSamplesPagSetupPrefStr_docResolution, "docResolution"},
        {kColorLibraryExportSamplesPagSetupPrefStr_docResUnits, "docResUnits"},
        {kColorLibraryExportSamplesPagSetupPrefStr_samplesH, "samplesH"},
        {kColorLibraryExportSamplesPagSetupPrefStr_samplesV, "samplesV"},
        {kColorLibraryExportSamplesPagSetupPrefStr_scale, "scale"},
        {kColorLibraryExportSamplesPagSetupPrefStr_scaleAuto, "scaleAuto"},
        {kColorLibraryExportSamplesPagSetupPrefStr_saveToDisk, "saveToDisk"},
        {kColorLibraryExportSamplesPagSetupPrefStr_bodyDirecction, "bodyDirecction"},
        {kSaveFolderSpecPrefStr, "Coloration.FolderPath"},
        {kColorationsExportModePrefStr, "Coloration.ExportMode"},
        {kColorationsExportModePrefStr_Generate, "Generate"},
        {kColorationsExportModePrefStr_SaveToDisk, "SaveToDisk"},
        {kCardExportCfgPrefStr, "Card.ExportConfig"},
        {kCardExportCfgPrefStr_cardPath, "cardPath"},
        {kMulticolorationDocumentCfgPrefStr, "Multicoloration.DocumentConfig"},
        {kMulticolorationColorationsCfgPrefStr, "Multicoloration.ColorationsConfig"},
        {kMulticolorationColorSamplesCfgPrefStr, "Multicoloration.ColorSamplesConfig"},
        {kMulticolorationExportLayoutPrefStr, "Multicoloration.LayoutPath"},
        {kColorationsInterfacePrefStr, "Interface.MainDialog"},
        {kColorationsInterfacePrefStr_Tilerun, "Tilerun"},
        {kColorationsInterfacePrefStr_MainScreen, "MainScreen"},
        {kColorationsInterfacePrefStr_Collapsed, "Collapsed"},
        {kColorationsInterfacePrefStr_LibraryShow, "LibraryShow"},
        {kColorationsInterfacePrefStr_LibraryWidth, "LibraryWidth"},
        {kColorationsDrawTileEnableStr, "Interface.DrawTileEnable"},
        {kColorationsInfoColorSpaceStr, "Interface.InfoColorSpacePlus"},
        {kColorationsScreenResolutionPrefStr, "Colorations.Preferences.ScreenResolution"},
        {kColorationsSpectroStripeCountPrefStr, "Colorations.Spectro.StripeCount"},
        {kColorationsSpectroPatchWidthMMPrefStr, "Colorations.Spectro.PatchWidthMM"},
        {kPopupPagSetupCfgPrefStr, "General.CustomPage"},
        {kPopupPagSetupCfgPrefStr_count, "count"},
        {kPopupPagSetupCfgPrefStr_page, "page"},
        {kPopupPagSetupCfgPrefStr_title, "title"},
        {kPopupPagSetupCfgPrefStr_widthSize, "widthSize"},
        {kPopupPagSetupCfgPrefStr_widthUnits, "widthUnits"},
        {kPopupPagSetupCfgPrefStr_heightSize, "heightSize"},
        {kPopupPagSetupCfgPrefStr_heightUnits, "heightUnits"},
    };
    // The failure message shows both texts, so a wrong row can be found by its key without a
    // message of its own.
    for (const auto& [key, text] : cases)
        EXPECT_STREQ(key, text);
}

// Each configuration base takes its sub-keys from the group named after the next base.
TEST(ColorationsPrefKeys, MulticolorationKeysCombineEachBaseWithTheNextBasesWords)
{
    using colorationsprefs::SubKey;
    // The base names DocumentConfig, but the word comes from the constants that start with
    // kMulticolorationColorationsCfgPrefStr. The prefix of a sub-key constant therefore does not
    // say which base it belongs to.
    EXPECT_EQ(SubKey(kMulticolorationDocumentCfgPrefStr, kMulticolorationColorationsCfgPrefStr_widthSize),
              "Multicoloration.DocumentConfig.widthSize");
    // The same shift by one: ColorationsConfig takes its words from the ColorSamplesCfg group.
    // Pairing the base with words of its own prefix would give keys such as
    // "Multicoloration.ColorationsConfig.widthSize", which belong under DocumentConfig.
    EXPECT_EQ(SubKey(kMulticolorationColorationsCfgPrefStr,
                     kMulticolorationColorSamplesCfgPrefStr_sampleOriginVUnits),
              "Multicoloration.ColorationsConfig.sampleOriginVUnits");
    // The last configuration base takes its words from the ExportLayout group, although
    // kMulticolorationExportLayoutPrefStr itself is a complete key, "Multicoloration.LayoutPath".
    EXPECT_EQ(
        SubKey(kMulticolorationColorSamplesCfgPrefStr, kMulticolorationExportLayoutPrefStr_backOutOfSamples),
        "Multicoloration.ColorSamplesConfig.backOutOfSamples");
    // The main dialog does not follow that shift: base and word share one prefix here.
    EXPECT_EQ(SubKey(kColorationsInterfacePrefStr, kColorationsInterfacePrefStr_Tilerun),
              "Interface.MainDialog.Tilerun");
}

// Pins the default constants themselves; no preference file is read here. A change to one of these
// numbers has to be made here as well, which keeps it from slipping in unnoticed.
TEST(ColorationsPrefKeys, ReadersDefaultsOfTheDialogsKeys)
{
    using namespace colorationsprefs;
    EXPECT_EQ(kSpectroXRiteSpeedDefault, 9600);
    EXPECT_EQ(kOutputDepthDefault, 8);
    EXPECT_EQ(kSaveFormatDefault, 1);
    EXPECT_EQ(kSpectroModeDefault, 2);
    EXPECT_EQ(kSpectroLuminanceDefault, 3);
    EXPECT_TRUE(kIDataAutoFillDefault);
    EXPECT_TRUE(kUseCompositeChannelsDefault);
}

// The temporary lock text is the installation's when it gives a valid one,
// otherwise drawn anew: never a text fixed in the plug-in.
TEST(ColorationsPrefKeys, TheTemporaryLockTextIsTheInstallationsOrDrawnAtRandom)
{
    using namespace colorationsprefs;
    // The text in use for this run has to pass the same rule as the candidates below, wherever it
    // came from.
    EXPECT_TRUE(IsTempLockText(kColorLibTempLockStr));
    // A valid text is returned unchanged: four groups of "Ab3$" and a final "Ab3" make 4 * 4 + 3 =
    // 19 characters.
    EXPECT_EQ(ChooseTempLockText("Ab3$Ab3$Ab3$Ab3$Ab3"), "Ab3$Ab3$Ab3$Ab3$Ab3");
    // Each candidate breaks the rule in one way: a null pointer, an empty text, 5 characters, 19
    // characters with a space among them, 20 characters, and 19 bytes ending in one outside ASCII.
    // The cast gives the list a single element type; a bare nullptr beside string literals would
    // not let the compiler deduce one.
    for (const char* refused : {static_cast<const char*>(nullptr), "", "short", "Ab3$Ab3$Ab3 Ab3$Ab3",
                                "Ab3$Ab3$Ab3$Ab3$Ab3$", "Ab3$Ab3$Ab3$Ab3$Ab\xC3"}) {
        const std::string chosen = ChooseTempLockText(refused);
        // The replacement is random, so it can be tested only by the rule it must meet and not by
        // its value.
        EXPECT_TRUE(IsTempLockText(chosen)) << chosen;
        // A null candidate is swapped for "" because comparing a std::string with a null pointer
        // is undefined. For the other candidates this shows that the refused text was not handed
        // back.
        EXPECT_NE(chosen, refused ? refused : "");
    }
    // Two draws of 19 characters out of 94 do not meet.
    EXPECT_NE(DrawTempLockText(), DrawTempLockText());
}

} // namespace

namespace {

// The keys that no reader uses yet still carry their text, and no two
// constants of the panels share a key (a shared one would make two settings
// overwrite each other in the preference file).
TEST(ColorationsPrefKeys, NamedOnlyKeysHaveTheirTextAndNoKeyIsSpelledTwice)
{
    // These four constants are absent from the big table above, so their text is pinned here.
    EXPECT_STREQ(kMulticolorationSamplesOptionsDLOGPrefStr,
                 "Interface.DialogPosition.Multicoloration.SamplesOptions");
    EXPECT_STREQ(kColorationsColorSpacePrefStr, "Colorations.DefaultSettings.ColorSpace");
    EXPECT_STREQ(kColorationsColorProfilePrefStr, "Colorations.DefaultSettings.ProfileName");
    EXPECT_STREQ(kColorationsDeltaEPrefStr, "Colorations.Preferences.DeltaE");

    // Holds complete keys only. Bare words are left out because the same word may rightly stand
    // under several bases. One key may be the beginning of another, as "ColorLib.Library" is of
    // "ColorLib.Library.SearchAll"; only whole keys are compared. The list is kept by hand, so a
    // new constant is checked for clashes only once it is entered here.
    const char* const keys[] = {
        kColorationsDLOGPrefStr, kColorationHSLDLOGPrefStr, kChannelOptionsDLOGPrefStr, kPagSetupDLOGPrefStr,
        kPreferencesDLOGPrefStr, kIDataDLOGPrefStr, kSyncByColorDLOGPrefStr, kSyncByNameDLOGPrefStr,
        kEnableChannelsDLOGPrefStr, kLockDLOGPrefStr, kUnlockDLOGPrefStr, kSortColorsDLOGPrefStr,
        kPrefColorsDLOGPrefStr, kMulticolorationColorSamplesDLOGPrefStr,
        kMulticolorationSamplesOptionsDLOGPrefStr, kMulticolorationSamplesSizeDLOGPrefStr,
        kAssignProfileDLOGPrefStr, kConvertToProfileDLOGPrefStr, kPickerDialogPositionPrefStr,
        kProofingSettingsDialogPositionPrefStr, kColorLibPrefStr, kColorLibSearchAllPrefStr,
        kColorLibOrganizePrefStr, kColorLibraryExportSamplesPagSetupPrefStr, kColorationsLayoutPathPrefStr,
        kColorationsFoldersLayoutsPrefStr, kColorationsFoldersLibrariesPrefStr, kColorationsFoldersJobsPrefStr,
        kColorationsColorSpacePrefStr, kColorationsColorProfilePrefStr, kColorationsColorDeltaPrefStr,
        kColorationsColorGammaPrefStr, kColorationsColorCMMPrefStr, kColorationsPhotoshopCMMPrefStr,
        kColorationsOutputDepthPrefStr, kColorationsGradientsModePrefStr,
        kColorationsUseCompositeChannelsPrefStr, kColorationsHideBackgroundPrefStr,
        kColorationsAutoSavePrefStr, kColorationsSaveFormatPrefStr, kColorationsDeltaEPrefStr,
        kColorationsSettingsPasswordPrefStr, kColorationsEmbeddedProfilesPrefStr,
        kColorationsScreenResolutionPrefStr, kSaveFolderSpecPrefStr, kColorationsExportModePrefStr,
        kCardExportCfgPrefStr, kMulticolorationDocumentCfgPrefStr, kMulticolorationColorationsCfgPrefStr,
        kMulticolorationColorSamplesCfgPrefStr, kMulticolorationExportLayoutPrefStr, kIDataLayoutPathPrefStr,
        kIDataAutoFillPrefStr, kPopupPagSetupCfgPrefStr, kColorationsInterfacePrefStr,
        kColorationsGuidesColorPrefStr, kColorationsGuidesVisiblePrefStr, kColorationsDrawTileEnableStr,
        kColorationsInfoColorSpaceStr, kColorationsInfoUpdateDataStr, kColorationsInfoInstallProfilesStr,
        kColorationsSpectroTypePrefStr, kColorationsSpectroModePrefStr, kColorationsSpectroReadCountPrefStr,
        kColorationsSpectroStripeCountPrefStr, kColorationsSpectroPatchWidthMMPrefStr,
        kColorationsSpectro_SpectroPad_LuminacePrefStr, kColorationsSpectro_SpectroPad_ObserverPrefStr,
        kColorationsSpectro_SpectroPad_FilerUVPrefStr, kColorationsSpectro_i1_LuminacePrefStr,
        kColorationsSpectro_i1_ObserverPrefStr, kColorationsSpectro_i1_FilerUVPrefStr,
        kColorationsSpectro_XRite_PortPrefStr, kColorationsSpectro_XRite_SpeedPrefStr,
        kPickerDialogComponentPrefStr, kPickerDialogTypePrefStr,
    };
    // Lives outside the loop, since each key is compared with the ones before it.
    std::set<std::string> seen;
    for (const char* key : keys) {
        const size_t length = std::strlen(key);
        EXPECT_GE(length, 2u) << key;
        // The upper bound is reached exactly:
        // "Interface.DialogPosition.Multicoloration.SamplesOptions" has 10 + 15 + 16 + 14 = 55
        // characters. A longer key fails here.
        EXPECT_LE(length, 55u) << key;
        // Works on a copy in lower case, so that keys which differ only in case count as the same:
        // "IData.AutoFill" and "idata.autofill" would clash.
        std::string lower(key);
        // Taken by reference, so the copy is changed in place. The cast to unsigned char is needed
        // because tolower is undefined for negative values, which a plain char may hold.
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        // insert reports false in second when the text is already in the set. The message prints
        // the key in its own spelling, and the loop goes on to find further clashes.
        EXPECT_TRUE(seen.insert(lower).second) << "spelled twice: " << key;
    }
}

} // namespace
