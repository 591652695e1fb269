#pragma once

// The colorations plug-in's preference keys: one table of named texts, so
// that every source spells a key in one place. A dotted key is a path of
// elements in the plug-in's preference file (CStPrefFileXML), matched
// without regard to case. Defaults are the readers' own, given beside the
// constants they apply to.

#include <cstddef>
#include <cstdint>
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
// Reserved for the samples options dialog, which keeps no position of its own yet.
extern const char* const kMulticolorationSamplesOptionsDLOGPrefStr;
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

// Default settings of new colorations and of colour handling. The colour
// space, profile name and delta E keys are named but read by no one: the
// defaults come from the coloration settings folder instead.
extern const char* const kColorationsColorSpacePrefStr;
extern const char* const kColorationsColorProfilePrefStr;
extern const char* const kColorationsDeltaEPrefStr;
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
// The guides colour (16-bit red, green, blue) when any of its keys is missing.
constexpr uint16_t kGuidesColorDefault[3] = {0, 0xFFFF, 0xFFFF};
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

// --- Sub-keys, the remaining defaults and the temporary lock text ----------------------
//
// The sub-key words a composite key puts after its base and a dot
// (base + "." + sub-key, built anew for each access). The constants have
// internal linkage: every source that includes the header has its own.

constexpr const char kColorationsInterfacePrefStr_Tilerun[] = "Tilerun";
constexpr const char kColorationsInterfacePrefStr_MainScreen[] = "MainScreen";
constexpr const char kColorationsInterfacePrefStr_Collapsed[] = "Collapsed";
constexpr const char kColorationsInterfacePrefStr_LibraryShow[] = "LibraryShow";
constexpr const char kColorationsInterfacePrefStr_LibraryWidth[] = "LibraryWidth";

constexpr const char kColorLibOrganizePrefStr_rows[] = "rows";
constexpr const char kColorLibOrganizePrefStr_columns[] = "columns";

constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_docAll[] = "docAll";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_docStart[] = "docStart";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_docEnd[] = "docEnd";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_docNum[] = "docNum";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_docHorizontal[] = "docHorizontal";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_docWidthSize[] = "docWidthSize";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_docWidthUnits[] = "docWidthUnits";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_docWidthPixels[] = "docWidthPixels";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_docHeightSize[] = "docHeightSize";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_docHeightUnits[] = "docHeightUnits";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_docHeightPixels[] = "docHeightPixels";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_docResolution[] = "docResolution";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_docResUnits[] = "docResUnits";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_samplesH[] = "samplesH";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_samplesV[] = "samplesV";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_scale[] = "scale";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_scaleAuto[] = "scaleAuto";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_saveToDisk[] = "saveToDisk";
constexpr const char kColorLibraryExportSamplesPagSetupPrefStr_bodyDirecction[] = "bodyDirecction";

constexpr const char kColorationsExportModePrefStr_Generate[] = "Generate";
constexpr const char kColorationsExportModePrefStr_SaveToDisk[] = "SaveToDisk";
constexpr const char kCardExportCfgPrefStr_cardPath[] = "cardPath";

// The document configuration's sub-keys ("Multicoloration.DocumentConfig." + word).
constexpr const char kMulticolorationColorationsCfgPrefStr_adjustMode[] = "adjustMode";
constexpr const char kMulticolorationColorationsCfgPrefStr_horizontal[] = "horizontal";
constexpr const char kMulticolorationColorationsCfgPrefStr_widthSize[] = "widthSize";
constexpr const char kMulticolorationColorationsCfgPrefStr_widthUnits[] = "widthUnits";
constexpr const char kMulticolorationColorationsCfgPrefStr_heightSize[] = "heightSize";
constexpr const char kMulticolorationColorationsCfgPrefStr_heightUnits[] = "heightUnits";
constexpr const char kMulticolorationColorationsCfgPrefStr_resolution[] = "resolution";
constexpr const char kMulticolorationColorationsCfgPrefStr_resUnits[] = "resUnits";

// The colorations configuration's sub-keys ("Multicoloration.ColorationsConfig." + word).
constexpr const char kMulticolorationColorSamplesCfgPrefStr_multicoloration[] = "multicoloration";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_samplesH[] = "samplesH";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_samplesV[] = "samplesV";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_sampleSizeMode[] = "sampleSizeMode";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_sampleScale[] = "sampleScale";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_sampleFilled[] = "sampleFilled";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_sampleWidthSize[] = "sampleWidthSize";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_sampleWidthUnits[] = "sampleWidthUnits";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_sampleHeightSize[] = "sampleHeightSize";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_sampleHeightUnits[] = "sampleHeightUnits";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_separationHSize[] = "separationHSize";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_separationHUnits[] = "separationHUnits";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_separationVSize[] = "separationVSize";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_separationVUnits[] = "separationVUnits";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_sampleOriginHPos[] = "sampleOriginHPos";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_sampleOriginHUnits[] = "sampleOriginHUnits";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_sampleOriginVPos[] = "sampleOriginVPos";
constexpr const char kMulticolorationColorSamplesCfgPrefStr_sampleOriginVUnits[] = "sampleOriginVUnits";

// The colour samples configuration's sub-keys ("Multicoloration.ColorSamplesConfig." + word).
constexpr const char kMulticolorationExportLayoutPrefStr_exportSamples[] = "exportSamples";
constexpr const char kMulticolorationExportLayoutPrefStr_compactSamples[] = "compactSamples";
constexpr const char kMulticolorationExportLayoutPrefStr_backOutOfSamples[] = "backOutOfSamples";
constexpr const char kMulticolorationExportLayoutPrefStr_position[] = "position";
constexpr const char kMulticolorationExportLayoutPrefStr_justification[] = "justification";
constexpr const char kMulticolorationExportLayoutPrefStr_scale[] = "scale";

// The text that the colour library panels set as the password of a library
// they open, and later recognise it by. It is a setting of the
// installation (the environment variable QEL_COLORLIB_TEMP_LOCK, 19
// printable ASCII characters); without a valid one, 19 printable
// characters are drawn at random when the plug-in loads, so no fixed text
// is ever built into the plug-in. Valid from the plug-in's load on.
extern const char* const kColorLibTempLockStr;

namespace colorationsprefs {
constexpr int kMainDialogMainScreenDefault = 0;
constexpr int kOutputDepthDefault = 8;
constexpr bool kAutoSaveDefault = false;
constexpr int kSpectroModeDefault = 2;
constexpr int kSpectroReadCountDefault = 1;
constexpr int kSpectroLuminanceDefault = 3;
constexpr int kSpectroObserverDefault = 0;
constexpr bool kSpectroFilterUVDefault = false;
constexpr int kSpectroXRitePortDefault = 0;
constexpr int kSpectroXRiteSpeedDefault = 9600;
constexpr bool kIDataAutoFillDefault = true;
constexpr int kPickerTypeDefault = 0;

constexpr size_t kTempLockLength = 19;
// Whether the text can be the temporary lock text: 19 printable ASCII
// characters, blank excluded.
bool IsTempLockText(const std::string& text);
// A new text of 19 printable characters drawn from the system's random source.
std::string DrawTempLockText();
// The installation's text when it is one (see IsTempLockText), else a new
// drawn text; null for no installation setting.
std::string ChooseTempLockText(const char* installed);
// The composite key base + "." + sub-key.
std::string SubKey(const char* base, const char* sub);
} // namespace colorationsprefs
