#pragma once

// The colorations plug-in's preference keys: one table of named texts, so
// that every source spells a key in one place. A dotted key is a path of
// elements in the plug-in's preference file (CStPrefFileXML), matched
// without regard to case. Defaults are the readers' own, given beside the
// constants they apply to.

#include <string>

// Folders and files.
extern const char* const kColorationsLayoutPathPrefStr;
extern const char* const kColorationsFoldersLayoutsPrefStr;
extern const char* const kColorationsFoldersLibrariesPrefStr;
extern const char* const kColorationsFoldersJobsPrefStr;
extern const char* const kSaveFolderSpecPrefStr;
extern const char* const kIDataLayoutPathPrefStr;
extern const char* const kIDataAutoFillPrefStr;

// The colour library list: entry n's field is <group>.<field>.ID<n>.
extern const char* const kColorLibPrefStr;
extern const char* const kColorLibSubIDStr;
extern const char* const kColorLibSubFilePathStr;
extern const char* const kColorLibSubLayoutPathStr;
extern const char* const kColorLibSubSharedFlagStr;
extern const char* const kColorLibSubSelectedStr;
extern const char* const kColorLibSearchAllPrefStr;
extern const char* const kColorLibOrganizePrefStr;
extern const char* const kColorLibraryExportSamplesPagSetupPrefStr;

// Dialog positions (with the placement suffixes .top .left .bottom .right).
extern const char* const kColorationsDLOGPrefStr;
extern const char* const kColorationHSLDLOGPrefStr;
extern const char* const kChannelOptionsDLOGPrefStr;
extern const char* const kPagSetupDLOGPrefStr;
extern const char* const kPreferencesDLOGPrefStr;
extern const char* const kIDataDLOGPrefStr;
extern const char* const kSyncByColorDLOGPrefStr;
extern const char* const kSyncByNameDLOGPrefStr;
extern const char* const kEnableChannelsDLOGPrefStr;
extern const char* const kLockDLOGPrefStr;
extern const char* const kUnlockDLOGPrefStr;
extern const char* const kSortColorsDLOGPrefStr;
extern const char* const kPrefColorsDLOGPrefStr;
extern const char* const kMulticolorationColorSamplesDLOGPrefStr;
extern const char* const kMulticolorationSamplesSizeDLOGPrefStr;
extern const char* const kAssignProfileDLOGPrefStr;
extern const char* const kConvertToProfileDLOGPrefStr;

// Page setups and exports.
extern const char* const kMulticolorationDocumentCfgPrefStr;
extern const char* const kMulticolorationColorationsCfgPrefStr;
extern const char* const kMulticolorationColorSamplesCfgPrefStr;
extern const char* const kMulticolorationExportLayoutPrefStr;
extern const char* const kColorationsExportModePrefStr;
extern const char* const kCardExportCfgPrefStr;

// Interface.
extern const char* const kColorationsGuidesColorPrefStr;
extern const char* const kColorationsGuidesVisiblePrefStr;
extern const char* const kColorationsInterfacePrefStr;
extern const char* const kColorationsDrawTileEnableStr;
extern const char* const kColorationsInfoColorSpaceStr;
extern const char* const kColorationsInfoUpdateDataStr;
extern const char* const kColorationsInfoInstallProfilesStr;

// Default settings of new colorations and of colour handling.
extern const char* const kColorationsColorDeltaPrefStr;
extern const char* const kColorationsColorGammaPrefStr;
extern const char* const kColorationsColorCMMPrefStr;
extern const char* const kColorationsPhotoshopCMMPrefStr;
extern const char* const kColorationsOutputDepthPrefStr;
extern const char* const kColorationsGradientsModePrefStr;

// Preferences.
extern const char* const kColorationsUseCompositeChannelsPrefStr;
extern const char* const kColorationsHideBackgroundPrefStr;
extern const char* const kColorationsAutoSavePrefStr;
extern const char* const kColorationsSaveFormatPrefStr;
extern const char* const kColorationsSettingsPasswordPrefStr;
extern const char* const kColorationsEmbeddedProfilesPrefStr;
extern const char* const kColorationsScreenResolutionPrefStr;

// Spectrophotometer.
extern const char* const kColorationsSpectroTypePrefStr;
extern const char* const kColorationsSpectroModePrefStr;
extern const char* const kColorationsSpectroReadCountPrefStr;
extern const char* const kColorationsSpectroStripeCountPrefStr;
extern const char* const kColorationsSpectroPatchWidthMMPrefStr;
extern const char* const kColorationsSpectro_SpectroPad_LuminacePrefStr;
extern const char* const kColorationsSpectro_SpectroPad_ObserverPrefStr;
extern const char* const kColorationsSpectro_SpectroPad_FilerUVPrefStr;
extern const char* const kColorationsSpectro_i1_LuminacePrefStr;
extern const char* const kColorationsSpectro_i1_ObserverPrefStr;
extern const char* const kColorationsSpectro_i1_FilerUVPrefStr;
extern const char* const kColorationsSpectro_XRite_PortPrefStr;
extern const char* const kColorationsSpectro_XRite_SpeedPrefStr;

// Defaults of the keys that have one.
namespace colorationsprefs {
constexpr bool kGuidesVisibleDefault = true;
constexpr int kMainDialogTilerunDefault = 0;
constexpr bool kAutoUpdateDataDefault = false;
constexpr bool kAutoInstallProfilesDefault = false;
constexpr int kColorDeltaDefault = 0;
constexpr float kColorGammaDefault = 1.0f;
constexpr int kColorCMMDefault = 0;
constexpr bool kUsePhotoshopDefault = false;
constexpr int kGradientsModeDefault = 0;
constexpr bool kUseCompositeChannelsDefault = true;
constexpr bool kHideBackgroundDefault = false;
constexpr int kSaveFormatDefault = 1;
constexpr bool kEmbeddedProfilesDefault = false;
constexpr int kSpectroTypeDefault = 1;

// The key of a field of library entry n: "ColorLib.Library.<field>.ID<n>",
// the number in decimal without leading zeros.
std::string LibraryEntryKey(const char* field, unsigned entry);
} // namespace colorationsprefs
