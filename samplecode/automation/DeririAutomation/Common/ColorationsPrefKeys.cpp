#include "ColorationsPrefKeys.h"

#include <cstdlib>
#include <random>

const char* const kColorationsLayoutPathPrefStr = "Colorations.LayoutPath";
const char* const kColorationsFoldersLayoutsPrefStr = "Colorations.DefaultFolders.Layouts";
const char* const kColorationsFoldersLibrariesPrefStr = "Colorations.DefaultFolders.Libraries";
const char* const kColorationsFoldersJobsPrefStr = "Colorations.DefaultFolders.Jobs";
const char* const kSaveFolderSpecPrefStr = "Coloration.FolderPath";
const char* const kIDataLayoutPathPrefStr = "IData.LayoutPath";
const char* const kIDataAutoFillPrefStr = "IData.AutoFill";
const char* const kColorLibPrefStr = "ColorLib.Library";
const char* const kColorLibSubIDStr = "ID";
const char* const kColorLibSubFilePathStr = "FilePath";
const char* const kColorLibSubLayoutPathStr = "LayoutPath";
const char* const kColorLibSubSharedFlagStr = "SharedFlag";
const char* const kColorLibSubSelectedStr = "Selected";
const char* const kColorLibSearchAllPrefStr = "ColorLib.Library.SearchAll";
const char* const kColorLibOrganizePrefStr = "ColorLib.Library.Organize";
const char* const kColorLibraryExportSamplesPagSetupPrefStr = "ColorLib.Library.ExportSamples";
const char* const kColorationsDLOGPrefStr = "Interface.DialogPosition.ColorationOptions";
const char* const kColorationHSLDLOGPrefStr = "Interface.DialogPosition.HSL";
const char* const kChannelOptionsDLOGPrefStr = "Interface.DialogPosition.ChannelOptions";
const char* const kPagSetupDLOGPrefStr = "Interface.DialogPosition.PagSetup";
const char* const kPreferencesDLOGPrefStr = "Interface.DialogPosition.Preferences";
const char* const kIDataDLOGPrefStr = "Interface.DialogPosition.IData";
const char* const kSyncByColorDLOGPrefStr = "Interface.DialogPosition.SyncByColor";
const char* const kSyncByNameDLOGPrefStr = "Interface.DialogPosition.SyncByName";
const char* const kEnableChannelsDLOGPrefStr = "Interface.DialogPosition.EnableChannels";
const char* const kLockDLOGPrefStr = "Interface.DialogPosition.Lock";
const char* const kUnlockDLOGPrefStr = "Interface.DialogPosition.Unlock";
const char* const kSortColorsDLOGPrefStr = "Interface.DialogPosition.SortColors";
const char* const kPrefColorsDLOGPrefStr = "Interface.DialogPosition.PrefColors";
const char* const kMulticolorationColorSamplesDLOGPrefStr =
    "Interface.DialogPosition.Multicoloration.ColorSamples";
const char* const kMulticolorationSamplesSizeDLOGPrefStr =
    "Interface.DialogPosition.Multicoloration.SamplesSize";
const char* const kMulticolorationSamplesOptionsDLOGPrefStr =
    "Interface.DialogPosition.Multicoloration.SamplesOptions";
const char* const kAssignProfileDLOGPrefStr = "Interface.DialogPosition.AssignProfile";
const char* const kConvertToProfileDLOGPrefStr = "Interface.DialogPosition.ConvertToProfile";
const char* const kMulticolorationDocumentCfgPrefStr = "Multicoloration.DocumentConfig";
const char* const kMulticolorationColorationsCfgPrefStr = "Multicoloration.ColorationsConfig";
const char* const kMulticolorationColorSamplesCfgPrefStr = "Multicoloration.ColorSamplesConfig";
const char* const kMulticolorationExportLayoutPrefStr = "Multicoloration.LayoutPath";
const char* const kColorationsExportModePrefStr = "Coloration.ExportMode";
const char* const kCardExportCfgPrefStr = "Card.ExportConfig";
const char* const kColorationsGuidesColorPrefStr = "Interface.Guides.Color";
const char* const kColorationsGuidesVisiblePrefStr = "Interface.Guides.Visible";
const char* const kColorationsInterfacePrefStr = "Interface.MainDialog";
const char* const kColorationsDrawTileEnableStr = "Interface.DrawTileEnable";
const char* const kColorationsInfoColorSpaceStr = "Interface.InfoColorSpacePlus";
const char* const kColorationsInfoUpdateDataStr = "Interface.AutoUpdateData";
const char* const kColorationsInfoInstallProfilesStr = "Interface.AutoInstallProfiles";
const char* const kColorationsColorSpacePrefStr = "Colorations.DefaultSettings.ColorSpace";
const char* const kColorationsColorProfilePrefStr = "Colorations.DefaultSettings.ProfileName";
const char* const kColorationsDeltaEPrefStr = "Colorations.Preferences.DeltaE";
const char* const kColorationsColorDeltaPrefStr = "Colorations.DefaultSettings.ColorDelta";
const char* const kColorationsColorGammaPrefStr = "Colorations.DefaultSettings.ColorGamma";
const char* const kColorationsColorCMMPrefStr = "Colorations.DefaultSettings.CMM";
const char* const kColorationsPhotoshopCMMPrefStr = "Colorations.DefaultSettings.UsePhotoshop";
const char* const kColorationsOutputDepthPrefStr = "Colorations.DefaultSettings.OutputDepth";
const char* const kColorationsGradientsModePrefStr = "Colorations.DefaultSettings.GradientsMode";
const char* const kColorationsUseCompositeChannelsPrefStr = "Colorations.Preferences.UseCompositeChannels";
const char* const kColorationsHideBackgroundPrefStr = "Colorations.Preferences.HideBackground";
const char* const kColorationsAutoSavePrefStr = "Colorations.Preferences.AutoSave";
const char* const kColorationsSaveFormatPrefStr = "Colorations.Preferences.SaveFormat";
const char* const kColorationsSettingsPasswordPrefStr = "Colorations.Preferences.SettingsPassword";
const char* const kColorationsEmbeddedProfilesPrefStr = "Colorations.Preferences.EmbeddedProfiles";
const char* const kColorationsScreenResolutionPrefStr = "Colorations.Preferences.ScreenResolution";
const char* const kColorationsSpectroTypePrefStr = "Colorations.Spectro.Type";
const char* const kColorationsSpectroModePrefStr = "Colorations.Spectro.Mode";
const char* const kColorationsSpectroReadCountPrefStr = "Colorations.Spectro.ReadCount";
const char* const kColorationsSpectroStripeCountPrefStr = "Colorations.Spectro.StripeCount";
const char* const kColorationsSpectroPatchWidthMMPrefStr = "Colorations.Spectro.PatchWidthMM";
const char* const kColorationsSpectro_SpectroPad_LuminacePrefStr = "Colorations.Spectro.SpectroPad.Luminace";
const char* const kColorationsSpectro_SpectroPad_ObserverPrefStr = "Colorations.Spectro.SpectroPad.Observer";
const char* const kColorationsSpectro_SpectroPad_FilerUVPrefStr = "Colorations.Spectro.SpectroPad.FilerUV";
const char* const kColorationsSpectro_i1_LuminacePrefStr = "Colorations.Spectro.i1.Luminace";
const char* const kColorationsSpectro_i1_ObserverPrefStr = "Colorations.Spectro.i1.Observer";
const char* const kColorationsSpectro_i1_FilerUVPrefStr = "Colorations.Spectro.i1.FilerUV";
const char* const kColorationsSpectro_XRite_PortPrefStr = "Colorations.Spectro.XRite.Port";
const char* const kColorationsSpectro_XRite_SpeedPrefStr = "Colorations.Spectro.XRite.Speed";

namespace colorationsprefs {

std::string LibraryEntryKey(const char* field, unsigned entry)
{
    return std::string(kColorLibPrefStr) + "." + field + "." + kColorLibSubIDStr + std::to_string(entry);
}

} // namespace colorationsprefs

namespace colorationsprefs {

bool IsTempLockText(const std::string& text)
{
    if (text.size() != kTempLockLength)
        return false;
    for (unsigned char c : text)
        if (c < 0x21 || c > 0x7E)
            return false;
    return true;
}

std::string DrawTempLockText()
{
    std::random_device source;
    std::uniform_int_distribution<int> printable(0x21, 0x7E);
    std::string text(kTempLockLength, ' ');
    for (char& c : text)
        c = char(printable(source));
    return text;
}

std::string ChooseTempLockText(const char* installed)
{
    if (installed && IsTempLockText(installed))
        return installed;
    return DrawTempLockText();
}

std::string SubKey(const char* base, const char* sub)
{
    return std::string(base) + "." + sub;
}

} // namespace colorationsprefs

namespace {
// The installation's text, or one drawn now: static initialisation runs
// when the plug-in's library is loaded.
const std::string& tempLockText()
{
    static const std::string text =
        colorationsprefs::ChooseTempLockText(std::getenv("QEL_COLORLIB_TEMP_LOCK"));
    return text;
}
} // namespace

const char* const kColorLibTempLockStr = tempLockText().c_str();
