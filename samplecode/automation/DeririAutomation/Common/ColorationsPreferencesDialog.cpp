/*
 * Lets the user edit the colorations preferences, the default colour space and profile of new
 * colorations, and the spectrophotometer setup. Init reads the live device, the default settings
 * and the stored preferences into members, and _fillItems then shows them. Notify turns each user
 * change into an edit of those members, and most of them reach storage only in _ok. The
 * spectrophotometer is the exception: its changes go to the shared device object at once, so
 * _cancel has to put back the snapshot taken at the start. Popup entries are addressed by position
 * throughout, so the order in which they are added must match the index tables in Notify.
 */
#include "ColorationsPreferencesDialog.h"

#include "CSpectroPad.h"
#include "CStPrefFileXML.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "CStSpectrometer.h"
#include "Ci1.h"
#include "ColorPickerPrefKeys.h"
#include "ColorationsGlobals.h"
#include "ColorationsPrefKeys.h"
#include "ColorationsSpectroConfigDialogs.h"
#include "GlobalsADMItem.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationSettings.h"
#include "NColorationSettingsFolder.h"
#include "NInkScheme.h"
#include "NInkSchemeFolder.h"
#include "NInkSetting.h"
#include "PopupPanes.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"
#include "UPSColorSpectrometerDialog.h"
#include "UPopupMenu.h"
#include "qelADMBasic.h"
#include "qelADMList.h"

#include <string>

namespace {

// Justification code given to the label items in _fillItems.
constexpr ADMJustify kRight = 2;
// Host colour space codes, the form kept in _space. The settings objects use native codes, so
// values pass through NColor::SpaceNative2PS on the way in and SpacePS2Native on the way out.
constexpr int16_t kRGB = 0, kCMYK = 2, kLab = 3;
// Spectrophotometer type codes, as returned by GetType and stored in the preferences. They are not
// popup positions: kI1 is 3 but sits at entry 2 of the device popup.
constexpr int32_t kNone = 1, kI1 = 3, kXRite = 5, kSpectroPad = 7;

// Items.
constexpr long kOK = 1, kCancel = 2, kComposite = 6, kAutoSave = 10, kSpace = 14, kProfile = 15, kDelta = 16,
               kDevice = 17, kMode = 18, kReadCount = 19, kMainScreen = 20, kTilerun = 21, kPicker = 22,
               kConfigure = 23, kCalibrate = 35, kLocation = 37, kFormat = 38, kEngine = 41, kHostEngine = 43,
               kFocus = 44, kDepth = 45, kAutoUpdate = 47, kEmbedded = 48, kInstall = 49, kGradients = 50,
               kHideBackground = 52;
// The popups that _fillItems empties before filling. The later code only appends entries, so a
// popup added to the dialog belongs in this list too, or entries it already holds would shift the
// positions.
constexpr long kPopupItems[] = {kSpace, kProfile, kDelta, kDevice, kMode, kReadCount, kMainScreen,
                                kTilerun, kPicker, kLocation, kFormat, kEngine, kDepth, kGradients};

// Gives the UTF-8 text without a byte order mark, so that names from different sources can be
// compared as plain strings.
std::string plain(const NString& text) { return NString::RemoveBOMEncoding(text.Data(NString::kEncodingUTF8)); }
NString marked(const std::string& text) { return NString(text.c_str(), NString::kEncodingUTF8); }

// Greys out one entry by its zero-based position, separators included. A missing popup, list or
// entry is passed over, so callers need not check Item() first.
void disableEntry(qelADMItemSuite& items, wxControl* popup, int index)
{
    if (qelADMList* list = popup ? items.GetList(popup) : nullptr)
        if (qelADMEntry* entry = list->IndexEntry(index))
            entry->Enable(false);
}

// Reads one preference and stores the fallback when the getter reports failure. T is deduced from
// the getter, the value and the fallback together, which is why callers cast their default
// constants to int32_t.
template <class T> void readOr(bool (*get)(const char*, T*), const char* key, T* value, T fallback)
{
    if (!get(key, value))
        *value = fallback;
}

// Joins two key parts with a dot: "A" and "B" give "A.B". The result is a temporary, so a c_str()
// taken from it is good only within the same full expression, as in the calls below.
std::string composite(const char* base, const char* sub) { return std::string(base) + "." + sub; }

// The list of profiles of a host colour space (0 RGB, 1 CMYK, 3 Lab); -1 for none.
int profileList(int16_t space)
{
    return space == kRGB ? 0 : space == kCMYK ? 1 : space == kLab ? 3 : -1;
}

} // namespace

ColorationsPreferencesDialog::ColorationsPreferencesDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items)
{
}

ColorationsPreferencesDialog::~ColorationsPreferencesDialog() = default;

// Callers test the result for null before using it.
NInkSchemeFolder* ColorationsPreferencesDialog::_inkSchemes() const { return CStRipSettings::Settings(); }

// Records the state of the live device so that _cancel can restore it. It reads the shared object,
// not the preferences, because the two may differ when the dialog opens.
void ColorationsPreferencesDialog::_readSpectrometer()
{
    _snapshot = Spectro{};
    if (sSpectrometer) {
        _snapshot.type = sSpectrometer->GetType();
        int32_t value = 0;
        // Only these two types have illuminant, observer and UV options here. The references
        // choose the matching set of fields, so the other set keeps its defaults.
        if (_snapshot.type == kSpectroPad || _snapshot.type == kI1) {
            int32_t& illuminant = _snapshot.type == kSpectroPad ? _snapshot.padIlluminant : _snapshot.i1Illuminant;
            int32_t& observer = _snapshot.type == kSpectroPad ? _snapshot.padObserver : _snapshot.i1Observer;
            bool& uv = _snapshot.type == kSpectroPad ? _snapshot.padUV : _snapshot.i1UV;
            // A return of 0 means the option was read; on any other code the snapshot keeps its
            // default for that field.
            if (sSpectrometer->CustomGetOption(CStSpectrometer::kIlluminant, &value) == 0)
                illuminant = value;
            if (sSpectrometer->CustomGetOption(CStSpectrometer::kObserver, &value) == 0)
                observer = value;
            if (sSpectrometer->CustomGetOption(CStSpectrometer::kCondition, &value) == 0 && value == 1)
                uv = true;
        }
        _snapshot.mode = CStSpectrometer::sMode;
        if (CStSpectrometer::GetOption(CStSpectrometer::kReadCount, &value) == 0)
            _snapshot.readCount = value;
    }
}

// Loads colour space, profile or ink scheme, and location from the folder's default settings. The
// members are reset first, so without a folder or settings the dialog starts at RGB, no ink
// scheme, empty names and location 0.
void ColorationsPreferencesDialog::_readDefaultSettings()
{
    _inkScheme = false;
    _inkSchemeName = NString();
    _profileName = NString();
    _location = 0;
    _space = kRGB;
    NColorationSettings* settings = mSettingsFolder ? mSettingsFolder->DefaultSettings() : nullptr;
    if (!settings)
        return;
    _inkScheme = settings->InkSettingAddr()->IsEnable();
    if (_inkScheme)
        settings->InkSettingAddr()->AttributeForKey("Name", _inkSchemeName);
    NString location;
    settings->AttributeForKey("Location", location);
    _location = NColoration::LocationFromString(plain(location));
    settings->ProfileAddr()->AttributeForKey("ProfileName", _profileName);
    // The space is taken from the profile even when an ink scheme is on. _ok keeps the two in step
    // by copying the space and profile of the chosen scheme.
    _space = int16_t(NColor::SpaceNative2PS(settings->ProfileAddr()->Space()));
}

// Fills _values from the preference store, with a default for each value that cannot be read. The
// keys and value types must stay paired with the setters in _ok.
void ColorationsPreferencesDialog::_readPreferences()
{
    namespace p = colorationsprefs;
    Values& v = _values;
    readOr(&CStPrefFileXML::GetInt32, kColorationsSaveFormatPrefStr, &v.saveFormat, int32_t(p::kSaveFormatDefault));
    readOr(&CStPrefFileXML::GetInt32, kColorationsColorDeltaPrefStr, &v.colorDelta, int32_t(p::kColorDeltaDefault));
    readOr(&CStPrefFileXML::GetFloat, kColorationsColorGammaPrefStr, &v.gamma, p::kColorGammaDefault);
    readOr(&CStPrefFileXML::GetInt32, kColorationsOutputDepthPrefStr, &v.outputDepth, int32_t(p::kOutputDepthDefault));
    readOr(&CStPrefFileXML::GetInt32, kColorationsGradientsModePrefStr, &v.gradientsMode,
           int32_t(p::kGradientsModeDefault));
    readOr(&CStPrefFileXML::GetInt32, kPickerDialogTypePrefStr, &v.picker, int32_t(p::kPickerTypeDefault));
    readOr(&CStPrefFileXML::GetInt32, kColorationsColorCMMPrefStr, &v.cmm, int32_t(p::kColorCMMDefault));
    readOr(&CStPrefFileXML::GetBool, kColorationsPhotoshopCMMPrefStr, &v.hostCMM, p::kUsePhotoshopDefault);
    // GetBoolean delivers an unsigned char, not a bool, so this value and autoSave go through a
    // byte instead of readOr. The byte counts only when the read succeeds.
    unsigned char byte = 0;
    v.compositeChannels = CStPrefFileXML::GetBoolean(kColorationsUseCompositeChannelsPrefStr, &byte)
                              ? byte != 0
                              : p::kUseCompositeChannelsDefault;
    readOr(&CStPrefFileXML::GetBool, kColorationsHideBackgroundPrefStr, &v.hideBackground, p::kHideBackgroundDefault);

    Spectro& s = v.spectro;
    readOr(&CStPrefFileXML::GetInt32, kColorationsSpectroTypePrefStr, &s.type, int32_t(p::kSpectroTypeDefault));
    readOr(&CStPrefFileXML::GetInt32, kColorationsSpectroModePrefStr, &s.mode, int32_t(p::kSpectroModeDefault));
    readOr(&CStPrefFileXML::GetInt32, kColorationsSpectroReadCountPrefStr, &s.readCount,
           int32_t(p::kSpectroReadCountDefault));
    readOr(&CStPrefFileXML::GetInt32, kColorationsSpectro_i1_LuminacePrefStr, &s.i1Illuminant,
           int32_t(p::kSpectroLuminanceDefault));
    readOr(&CStPrefFileXML::GetInt32, kColorationsSpectro_i1_ObserverPrefStr, &s.i1Observer,
           int32_t(p::kSpectroObserverDefault));
    readOr(&CStPrefFileXML::GetBool, kColorationsSpectro_i1_FilerUVPrefStr, &s.i1UV, p::kSpectroFilterUVDefault);
    readOr(&CStPrefFileXML::GetInt32, kColorationsSpectro_SpectroPad_LuminacePrefStr, &s.padIlluminant,
           int32_t(p::kSpectroLuminanceDefault));
    readOr(&CStPrefFileXML::GetInt32, kColorationsSpectro_SpectroPad_ObserverPrefStr, &s.padObserver,
           int32_t(p::kSpectroObserverDefault));
    readOr(&CStPrefFileXML::GetBool, kColorationsSpectro_SpectroPad_FilerUVPrefStr, &s.padUV,
           p::kSpectroFilterUVDefault);
    readOr(&CStPrefFileXML::GetInt32, kColorationsSpectro_XRite_PortPrefStr, &s.port,
           int32_t(p::kSpectroXRitePortDefault));
    readOr(&CStPrefFileXML::GetInt32, kColorationsSpectro_XRite_SpeedPrefStr, &s.speed,
           int32_t(p::kSpectroXRiteSpeedDefault));

    readOr(&CStPrefFileXML::GetBool, kColorationsEmbeddedProfilesPrefStr, &v.embeddedProfiles,
           p::kEmbeddedProfilesDefault);
    v.autoSave = CStPrefFileXML::GetBoolean(kColorationsAutoSavePrefStr, &byte) ? byte != 0 : p::kAutoSaveDefault;
    readOr(&CStPrefFileXML::GetBool, kColorationsInfoUpdateDataStr, &v.autoUpdate, p::kAutoUpdateDataDefault);
    // Cleared before the read, so an unreadable value leaves it off.
    v.autoInstallProfiles = false;
    readOr(&CStPrefFileXML::GetBool, kColorationsInfoInstallProfilesStr, &v.autoInstallProfiles,
           p::kAutoInstallProfilesDefault);
    readOr(&CStPrefFileXML::GetInt32,
           composite(kColorationsInterfacePrefStr, kColorationsInterfacePrefStr_Tilerun).c_str(), &v.tilerun,
           int32_t(p::kMainDialogTilerunDefault));
    readOr(&CStPrefFileXML::GetInt32,
           composite(kColorationsInterfacePrefStr, kColorationsInterfacePrefStr_MainScreen).c_str(),
           &v.mainScreen, int32_t(p::kMainDialogMainScreenDefault));

    // Kept to detect changes later. The copies are taken before _fillItems normalises cmm, so an
    // engine value that the popup maps to another one counts as changed when the user confirms.
    _openingCMM = v.cmm;
    _openingGradients = v.gradientsMode;
    _openingHideBackground = v.hideBackground;
    _openingMainScreen = v.mainScreen;
    _openingTilerun = v.tilerun;
}

// The three reads come before _fillItems because it shows what they loaded; the profile menu, for
// one, depends on _space, _inkScheme and both names.
int ColorationsPreferencesDialog::Init()
{
    _readSpectrometer();
    _readDefaultSettings();
    _readPreferences();
    _fillItems();
    // Items absent from the dialog resource get no pane. The panes are owned by _buttons until
    // Destroy.
    for (long id : {kOK, kCancel, kConfigure, kCalibrate})
        if (wxControl* button = Item(id))
            _buttons.push_back(std::make_unique<PushButtonPane>(Items(), button));
    FrameOptions options;
    options.positionKey = kPreferencesDLOGPrefStr;
    FrameInit(options);
    return 0;
}

// Sets up and fills the items from the members loaded by Init. Each item is looked up separately,
// so one that is absent is skipped without stopping the rest.
void ColorationsPreferencesDialog::_fillItems()
{
    qelADMItemSuite& items = Items();
    for (long id : {3L, 4L, 5L, 7L, 8L, 9L, 11L, 12L, 36L, 39L, 40L, 42L})
        if (wxControl* label = Item(id))
            items.SetJustify(label, kRight);
    // Each title is paired with the separator that has the next item number: 24 with 25, and so on
    // up to 32 with 33.
    for (long title : {24L, 26L, 28L, 30L, 32L})
        colorationsdialog::SetTextTitleGroupStyleWithSeparator(items, Item(title), Item(title + 1));
    if (wxControl* separator = Item(34))
        items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    for (long id : kPopupItems)
        if (wxControl* popup = Item(id)) {
            EmptyPopup(items, popup);
            _popups.push_back(std::make_unique<PopupPane>(items, popup, -1));
        }

    // Colour space of new colorations.
    if (wxControl* popup = Item(kSpace)) {
        // This order fixes the positions: 0 RGB, 1 CMYK, 2 Lab, 3 RGB with an ink scheme, 4 CMYK
        // with an ink scheme. kPairs in Notify decodes the same order.
        for (int id : {16100, 16101, 16102, 16235, 16236})
            AddStrResItemPopup(items, popup, id, -1);
        NInkSchemeFolder* schemes = _inkSchemes();
        // With no ink schemes to choose from, the two ink scheme entries cannot be picked.
        if (!schemes || schemes->Size() == 0) {
            disableEntry(items, popup, 3);
            disableEntry(items, popup, 4);
        }
        // Turns the pair of space and ink flag into a position: CMYK with an ink scheme gives 4,
        // plain CMYK gives 1. Lab has no ink variant, and an unlisted space falls back to entry 0.
        const int entry = _space == kLab    ? 2
                          : _space == kCMYK ? (_inkScheme ? 4 : 1)
                          : _space == kRGB  ? (_inkScheme ? 3 : 0)
                                            : 0;
        SelectItemPopup(items, popup, entry);
    }
    UpdateColorProfileMenu();

    // Appends string resources to a popup and selects an entry. A negative selection makes no
    // selection call, which the mode and read count popups use for values they have no entry for.
    const auto fill = [&](long id, std::initializer_list<int> strings, int selected) {
        if (wxControl* popup = Item(id)) {
            for (int s : strings)
                AddStrResItemPopup(items, popup, s, -1);
            if (selected >= 0)
                SelectItemPopup(items, popup, selected);
        }
    };
    // A reference, not a copy, so the changes made to _values below are visible through v.
    const Values& v = _values;
    fill(kDelta, {16180, 16181, 16182, 16183, 16184}, v.colorDelta);
    fill(kEngine, {16950, 16951, 16952}, _CMM2Popup(v.cmm));
    // What the popup shows is what OK writes back.
    _values.cmm = _Popup2CMM(_CMM2Popup(v.cmm));
    disableEntry(items, Item(kEngine), 1);
    disableEntry(items, Item(kEngine), 2);
    fill(kPicker, {16916, 16915}, v.picker);
    // The depth is stored in bits, not as a position: 16 selects entry 1 and any other value shows
    // as 8 bits.
    if (wxControl* popup = Item(kDepth)) {
        const std::string bits = String(16955);
        AddItemPopup(items, popup, ("8 " + bits).c_str(), -1);
        AddItemPopup(items, popup, ("16 " + bits).c_str(), -1);
        SelectItemPopup(items, popup, v.outputDepth == 16 ? 1 : 0);
    }
    fill(kGradients, {16280, 16281}, v.gradientsMode);
    // Bit 0 of the flag, which the button fills from its folder flags, decides whether location
    // entry 1 can be picked.
    const bool local = (mLocalFlag & 1u) != 0;
    fill(kLocation, {16230, 16231}, _location == 1 && local ? 1 : 0);
    if (!local)
        disableEntry(items, Item(kLocation), 1);
    // Format 0 is the entry disabled below, so a stored 0 is moved to 1 before the popup is set,
    // and a confirmed dialog writes 1.
    if (_values.saveFormat == 0)
        _values.saveFormat = 1;
    if (wxControl* popup = Item(kFormat)) {
        AddItemPopup(items, popup, "XCL", -1);
        AddItemPopup(items, popup, "XCM", -1);
        disableEntry(items, popup, 0);
        SelectItemPopup(items, popup, _values.saveFormat == 1 ? 1 : 0);
    }

    // The spectrophotometer.
    if (wxControl* popup = Item(kDevice)) {
        AddStrResItemPopup(items, popup, 16130, -1);
        // The separator takes position 1, so the devices start at 2: i1 at 2, SpectroPad at 3,
        // XRite at 4. kTypes in Notify leaves the same gap.
        AddSeparatorPopup(items, popup, -1);
        for (int id : {16131, 16132, 16133})
            AddStrResItemPopup(items, popup, id, -1);
        disableEntry(items, popup, 4);
        const int32_t type = v.spectro.type;
        SelectItemPopup(items, popup, type == kI1 ? 2 : type == kSpectroPad ? 3 : type == kXRite ? 4 : 0);
    }
    // Modes 1 and 2 map to entries 0 and 1. Read counts 1 and 3 do the same, so a stored count of
    // 3 selects entry 1.
    fill(kMode, {16140, 16141}, v.spectro.mode == 1 ? 0 : v.spectro.mode == 2 ? 1 : -1);
    fill(kReadCount, {16143, 16144}, v.spectro.readCount == 1 ? 0 : v.spectro.readCount == 3 ? 1 : -1);
    // Runs after the device, mode and read count popups are filled, and enables or disables items
    // to suit the loaded type.
    UpdateSpectrometerInterface();

    const std::pair<long, bool> boxes[] = {{kComposite, v.compositeChannels}, {kHideBackground, v.hideBackground},
                                           {kEmbedded, v.embeddedProfiles},   {kAutoSave, v.autoSave},
                                           {kAutoUpdate, v.autoUpdate},       {kInstall, v.autoInstallProfiles},
                                           {kHostEngine, v.hostCMM}};
    for (const auto& [id, on] : boxes)
        if (wxControl* box = Item(id)) {
            _boxes.push_back(std::make_unique<CheckBoxPane>(items, box, on));
            items.SetBooleanValue(box, on);
        }
    fill(kTilerun, {16200, 16201, 16202}, v.tilerun);
    fill(kMainScreen, {16145, 16146}, v.mainScreen);
}

// Collects the names of the schemes in the current colour space. The two generic sets are left out
// because UpdateColorProfileMenu adds the fitting one itself as the first entry.
std::vector<NString> ColorationsPreferencesDialog::_inkSchemesOfSpace() const
{
    std::vector<NString> names;
    NInkSchemeFolder* schemes = _inkSchemes();
    for (size_t i = 0; schemes && i < schemes->Size(); ++i) {
        NInkScheme* scheme = schemes->GetAt(i);
        // Scheme spaces are native codes, so they are converted before the comparison with _space.
        if (!scheme || NColor::SpaceNative2PS(scheme->ChromundCfgAddr()->Space()) != _space)
            continue;
        NString name;
        scheme->AttributeForKey("Name", name);
        const std::string text = plain(name);
        if (text != kGenericRGBInkset && text != kGenericCMYKInkset)
            names.push_back(name);
    }
    return names;
}

// Rebuilds the profile popup for the current space and ink flag, then selects the current name. It
// must run after either of those changes, since the old entries belong to the former choice.
void ColorationsPreferencesDialog::UpdateColorProfileMenu()
{
    qelADMItemSuite& items = Items();
    wxControl* popup = Item(kProfile);
    if (!popup)
        return;
    EmptyPopup(items, popup);
    // Must grow in step with the popup so that an entry's position finds its name. With profiles A
    // and B the list is "", "", "A", "B", and picking B gives index 3.
    std::vector<std::string> names; // by entry; empty for the first entry and separators
    if (_inkScheme) {
        AddItemPopup(items, popup, _space == kCMYK ? kGenericCMYKInkset : kGenericRGBInkset, -1);
        names.emplace_back();
        NInkSchemeFolder* schemes = _inkSchemes();
        if (schemes && schemes->Size() > 0) {
            AddSeparatorPopup(items, popup, -1);
            names.emplace_back();
            for (const NString& name : _inkSchemesOfSpace()) {
                AddItemPopup(items, popup, name.DataBOM(NString::kEncodingUTF8).c_str(), -1);
                names.push_back(plain(name));
            }
        }
    } else {
        AddStrResItemPopup(items, popup, 16205, -1);
        names.emplace_back();
        const int list = profileList(_space);
        // A space without a profile list gives -1 and counts as empty, which leaves just the first
        // entry and no separator.
        const int count = list < 0 ? 0 : CStProfileList::CountEntries(list);
        if (count > 0) {
            AddSeparatorPopup(items, popup, -1);
            names.emplace_back();
            for (int i = 0; i < count; ++i) {
                TProfileDesc profile;
                // An unreadable profile is skipped before either list grows, so popup and names
                // stay aligned.
                if (!CStProfileList::GetEntry(list, i, profile))
                    continue;
                AddItemPopup(items, popup, profile.name.DataBOM(NString::kEncodingUTF8).c_str(), -1);
                names.push_back(plain(profile.name));
            }
        }
    }
    const std::string current = plain(_inkScheme ? _inkSchemeName : _profileName);
    int selected = 0;
    // The search starts past the first entry and is skipped for an empty name. The first match
    // wins; with no match entry 0 is shown, while the stored name is left as it was.
    for (size_t i = 1; !current.empty() && i < names.size(); ++i)
        if (names[i] == current) {
            selected = int(i);
            break;
        }
    SelectItemPopup(items, popup, selected);
    _profileEntries = std::move(names);
}

// Brings the shared device object into line with _values.spectro. Notify calls it after each
// device, mode, read count or configuration change, and _cancel calls it after restoring the
// snapshot.
void ColorationsPreferencesDialog::UpdateSpectrometerObject()
{
    const Spectro& s = _values.spectro;
    // Makes sure an object of the wanted type exists, then sets its options. An object of the same
    // type is kept, so a changed option does not create a new device.
    const auto install = [&](auto make, int32_t type, int32_t illuminant, int32_t observer, bool uv) {
        if (sSpectrometer && sSpectrometer->GetType() != type) {
            delete sSpectrometer;
            // Cleared right after the delete, because the next test relies on null to decide
            // whether to create the new object.
            sSpectrometer = nullptr;
        }
        if (!sSpectrometer)
            sSpectrometer = make();
        sSpectrometer->CustomSetOption(CStSpectrometer::kIlluminant, illuminant);
        sSpectrometer->CustomSetOption(CStSpectrometer::kObserver, observer);
        sSpectrometer->CustomSetOption(CStSpectrometer::kCondition, uv ? 1 : 0);
    };
    if (s.type == kSpectroPad) {
        install([] { return new CSpectroPad(true); }, kSpectroPad, s.padIlluminant, s.padObserver, s.padUV);
    } else if (s.type == kI1) {
        install([] { return new Ci1(true); }, kI1, s.i1Illuminant, s.i1Observer, s.i1UV);
    } else if (s.type == kNone) {
        // Deleting a null pointer does nothing, so choosing no device twice is harmless.
        delete sSpectrometer;
        sSpectrometer = nullptr;
    }
    // The base class keeps its own pointer to the device. It is set again after the branches
    // because they may have deleted the object it referred to.
    CStSpectrometer::sStSpectrometer = sSpectrometer;
    // Runs on every call, so even a change of the read count alone resets the calibration state.
    CStSpectrometer::ResetCalibrated(nullptr);
    CStSpectrometer::sMode = int16_t(s.mode);
    CStSpectrometer::SetOption(CStSpectrometer::kReadCount, s.readCount);
}

// Enables the configure and calibrate buttons and the mode and read count popups according to the
// device type. With SpectroPad, for example, configure and read count are on while calibrate and
// mode are off. A type with no row leaves the items as they are.
void ColorationsPreferencesDialog::UpdateSpectrometerInterface()
{
    struct Row {
        int32_t type;
        bool configure, calibrate, mode, readCount;
    };
    static constexpr Row kRows[] = {{kNone, false, false, false, false},
                                    {kI1, true, true, true, true},
                                    {kXRite, true, true, false, true},
                                    {kSpectroPad, true, false, false, true}};
    for (const Row& row : kRows)
        if (row.type == _values.spectro.type) {
            const std::pair<long, bool> states[] = {
                {kConfigure, row.configure}, {kCalibrate, row.calibrate}, {kMode, row.mode}, {kReadCount, row.readCount}};
            for (const auto& [id, on] : states)
                if (wxControl* item = Item(id))
                    Items().Enable(item, on);
        }
}

// Gives the position of the active entry, or -1 when the item, its list or an active entry is
// missing. Separators count as positions.
int ColorationsPreferencesDialog::_index(long id)
{
    qelADMList* list = Item(id) ? Items().GetList(Item(id)) : nullptr;
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    return entry ? entry->GetIndex() : -1;
}

// Opens the configuration dialog that fits the current device and returns its code, or 0 when the
// type has none. Values are copied in before the run and copied back only on code 1, so a
// cancelled dialog changes nothing.
long ColorationsPreferencesDialog::RunSpectroConfig()
{
    Spectro& s = _values.spectro;
    ADMRect bounds{};
    Suite().GetBoundsRect(GetDialogRef(), &bounds);
    // Hands this dialog's bounds to the configuration dialog before it runs.
    const auto over = [&](ColorationsSpectroConfigDialog& dialog) {
        dialog.mBounds = bounds;
        dialog.mHasBounds = true;
    };
    if (s.type == kXRite) {
        ColorationsXRiteConfigDialog dialog(Suite(), Items());
        over(dialog);
        dialog.mPort = s.port;
        dialog.mSpeed = s.speed;
        const long code = dialog.Run(Plugin(), ColorationsXRiteConfigDialog::kResourceID, GetDialogRef());
        if (code == 1) {
            s.port = dialog.mPort;
            s.speed = dialog.mSpeed;
        }
        return code;
    }
    const bool pad = s.type == kSpectroPad;
    if (!pad && s.type != kI1)
        return 0;
    // The two devices keep separate settings. These references bind to the set in use, so the run
    // lambda below can serve both without touching the other set.
    int32_t& illuminant = pad ? s.padIlluminant : s.i1Illuminant;
    int32_t& observer = pad ? s.padObserver : s.i1Observer;
    bool& uv = pad ? s.padUV : s.i1UV;
    // Takes the common base by reference, so both device dialogs share the copying in and out.
    const auto run = [&](ColorationsIlluminantConfigDialog& dialog, long resource) {
        over(dialog);
        dialog.mIlluminant = illuminant;
        dialog.mObserver = observer;
        dialog.mUV = uv;
        const long code = dialog.Run(Plugin(), resource, GetDialogRef());
        if (code == 1) {
            illuminant = dialog.mIlluminant;
            observer = dialog.mObserver;
            uv = dialog.mUV;
        }
        return code;
    };
    if (pad) {
        ColorationsSpectroPadConfigDialog dialog(Suite(), Items());
        return run(dialog, ColorationsSpectroPadConfigDialog::kResourceID);
    }
    Colorationsi1ConfigDialog dialog(Suite(), Items());
    return run(dialog, Colorationsi1ConfigDialog::kResourceID);
}

void ColorationsPreferencesDialog::Calibrate()
{
    if (_values.spectro.type != kNone)
        UPSColorSpectrometerDialog::Calibrate(Plugin());
}

// Sends focus to its item when the window is shown and applies user changes to the members.
// Handlers that affect other items or the device refresh them at once.
void ColorationsPreferencesDialog::Notify(qelADMNotifier* notifier)
{
    if (IsNotifier(notifier, kShowWindow)) {
        if (wxControl* focus = Item(kFocus)) {
            Items().Activate(focus, true);
            Items().SelectAll(focus);
        }
    } else if (IsNotifier(notifier, kUserChanged)) {
        Values& v = _values;
        Spectro& s = v.spectro;
        const long id = ItemID(notifier->control);
        const auto box = [&] { return Items().GetBooleanValue(notifier->control) != 0; };
        // Read before the switch for whichever item changed. The check box and button cases do not
        // use it, and the popup cases may see -1 when no entry is active.
        const int index = _index(id);
        switch (id) {
        case kComposite: v.compositeChannels = box(); break;
        case kAutoSave: v.autoSave = box(); break;
        case kHostEngine: v.hostCMM = box(); break;
        case kAutoUpdate: v.autoUpdate = box(); break;
        case kEmbedded: v.embeddedProfiles = box(); break;
        case kInstall: v.autoInstallProfiles = box(); break;
        case kHideBackground: v.hideBackground = box(); break;
        case kSpace: {
            static constexpr std::pair<int16_t, bool> kPairs[] = {
                {kRGB, false}, {kCMYK, false}, {kLab, false}, {kRGB, true}, {kCMYK, true}};
            // Entry 4 gives CMYK with an ink scheme. Entry 0, a missing selection and out-of-range
            // positions all give plain RGB.
            const auto [space, ink] = index >= 1 && index <= 4 ? kPairs[index] : kPairs[0];
            // Names belong to one space and kind, so they are dropped only on a real change.
            // Picking the same entry again keeps the chosen profile.
            if (space != _space || ink != _inkScheme) {
                _inkSchemeName = NString();
                _profileName = NString();
                _space = space;
                _inkScheme = ink;
                // A newly chosen ink scheme mode starts with the generic set, which matches the
                // first entry of the rebuilt menu.
                if (_inkScheme)
                    _inkSchemeName = marked(_space == kCMYK ? kGenericCMYKInkset : kGenericRGBInkset);
            }
            UpdateColorProfileMenu();
            break;
        }
        case kProfile:
            if (_inkScheme) {
                // Entry 0 has an empty string in _profileEntries, so it needs its own branch: the
                // generic set for ink schemes, an empty profile name otherwise.
                if (index == 0) {
                    if (_space == kCMYK || _space == kRGB)
                        _inkSchemeName = marked(_space == kCMYK ? kGenericCMYKInkset : kGenericRGBInkset);
                } else if (index > 0 && size_t(index) < _profileEntries.size()) {
                    _inkSchemeName = marked(_profileEntries[size_t(index)]);
                }
            } else if (index == 0) {
                _profileName = NString();
            } else if (index > 0 && size_t(index) < _profileEntries.size()) {
                _profileName = marked(_profileEntries[size_t(index)]);
            }
            break;
        case kDelta: v.colorDelta = index; break;
        case kMainScreen: v.mainScreen = index; break;
        case kTilerun: v.tilerun = index; break;
        case kPicker: v.picker = index; break;
        case kGradients: v.gradientsMode = index; break;
        case kDevice: {
            // Indexed by popup position, with 0 as a filler for the separator, which the test
            // below excludes. Position 3 gives kSpectroPad, stored as 7.
            static constexpr int32_t kTypes[] = {kNone, 0, kI1, kSpectroPad, kXRite};
            if (index >= 0 && index <= 4 && index != 1) {
                // The type is stored first because both update calls read it from _values.
                s.type = kTypes[index];
                UpdateSpectrometerInterface();
                UpdateSpectrometerObject();
            }
            break;
        }
        case kMode:
            // The guard keeps -1 from being taken for the second mode.
            if (index == 0 || index == 1) {
                s.mode = index == 0 ? 1 : 2;
                UpdateSpectrometerObject();
            }
            break;
        case kReadCount:
            if (index == 0 || index == 1) {
                s.readCount = index == 0 ? 1 : 3;
                UpdateSpectrometerObject();
            }
            break;
        case kConfigure:
            RunSpectroConfig();
            // Called whatever the dialog returned. After a cancelled one the values are unchanged,
            // so the same options are simply set again.
            UpdateSpectrometerObject();
            break;
        case kCalibrate: Calibrate(); break;
        case kLocation:
            if (index == 0 || index == 1)
                _location = index;
            break;
        case kFormat:
            if (index == 0 || index == 1)
                v.saveFormat = index;
            break;
        case kEngine: v.cmm = _Popup2CMM(index); break;
        case kDepth:
            if (index == 0 || index == 1)
                v.outputDepth = index == 1 ? 16 : 8;
            break;
        case kOK: _ok(); break;
        case kCancel: _cancel(); break;
        default: break;
        }
    }
    // The frame gets each notification after the handling above, including the ones for OK and
    // Cancel.
    ColorationsDialogFrame::Notify(notifier);
}

// Writes the default settings, then the preferences, and ends the dialog with 1, the code on which
// the button applies the values to the process. Without a settings folder the first part is
// skipped and the preferences are still saved.
void ColorationsPreferencesDialog::_ok()
{
    if (NColorationSettings* settings = mSettingsFolder ? mSettingsFolder->DefaultSettings() : nullptr) {
        NInkSetting* ink = settings->InkSettingAddr();
        const unsigned nativeSpace = NColor::SpacePS2Native(_space);
        if (_inkScheme) {
            ink->SetAttributeForKey("Name", _inkSchemeName);
            NInkSchemeFolder* schemes = _inkSchemes();
            const std::string wanted = plain(_inkSchemeName);
            // The scheme is looked up by space and name. Its space and profile are copied only
            // when one is found; otherwise the profile part of the settings stays as it was. There
            // is no break, so among equal names the last one decides.
            for (size_t i = 0; schemes && i < schemes->Size(); ++i) {
                NInkScheme* scheme = schemes->GetAt(i);
                if (!scheme || NColor::SpaceNative2PS(scheme->ChromundCfgAddr()->Space()) != _space)
                    continue;
                NString name;
                scheme->AttributeForKey("Name", name);
                if (plain(name) != wanted)
                    continue;
                settings->ProfileAddr()->SetSpace(nativeSpace);
                settings->ProfileAddr()->SetProfile(scheme->ProfileAddr(false));
            }
        } else {
            // The ink name is emptied so that no earlier scheme name remains beside a directly
            // chosen profile.
            ink->SetAttributeForKey("Name", "");
            settings->ProfileAddr()->SetSpace(nativeSpace);
            // An empty name is the state left by the first menu entry. The cast selects the
            // pointer overload of SetProfile, which a bare nullptr might not do clearly.
            if (plain(_profileName).empty())
                settings->ProfileAddr()->SetProfile(static_cast<void*>(nullptr));
            else
                settings->ProfileAddr()->SetProfile(_profileName, NPath());
        }
        settings->SetAttributeForKey("Location", NColoration::LocationToString(_location).c_str());
        // A failed save shows an alert but does not stop the method: the preferences below are
        // still written and the dialog still closes as confirmed.
        if (mSettingsFolder->SaveDefaultSettings() != 0)
            qelADMBasicSuite4().ErrorAlert(String(16944).c_str());
    }

    const Values& v = _values;
    const Spectro& s = v.spectro;
    CStPrefFileXML::SetInt32(kColorationsSaveFormatPrefStr, v.saveFormat);
    CStPrefFileXML::SetInt32(kColorationsColorDeltaPrefStr, v.colorDelta);
    CStPrefFileXML::SetFloat(kColorationsColorGammaPrefStr, v.gamma);
    CStPrefFileXML::SetInt32(kColorationsOutputDepthPrefStr, v.outputDepth);
    CStPrefFileXML::SetInt32(kColorationsGradientsModePrefStr, v.gradientsMode);
    CStPrefFileXML::SetInt32(kPickerDialogTypePrefStr, v.picker);
    CStPrefFileXML::SetInt32(kColorationsColorCMMPrefStr, v.cmm);
    CStPrefFileXML::SetBool(kColorationsPhotoshopCMMPrefStr, v.hostCMM);
    // Uses SetBoolean with 0 or 1 to match the GetBoolean read in _readPreferences, as autoSave
    // does further down.
    CStPrefFileXML::SetBoolean(kColorationsUseCompositeChannelsPrefStr, v.compositeChannels ? 1 : 0);
    CStPrefFileXML::SetBool(kColorationsHideBackgroundPrefStr, v.hideBackground);
    CStPrefFileXML::SetInt32(kColorationsSpectroTypePrefStr, s.type);
    CStPrefFileXML::SetInt32(kColorationsSpectroModePrefStr, s.mode);
    CStPrefFileXML::SetInt32(kColorationsSpectroReadCountPrefStr, s.readCount);
    CStPrefFileXML::SetInt32(kColorationsSpectro_i1_LuminacePrefStr, s.i1Illuminant);
    CStPrefFileXML::SetInt32(kColorationsSpectro_i1_ObserverPrefStr, s.i1Observer);
    CStPrefFileXML::SetBool(kColorationsSpectro_i1_FilerUVPrefStr, s.i1UV);
    CStPrefFileXML::SetInt32(kColorationsSpectro_SpectroPad_LuminacePrefStr, s.padIlluminant);
    CStPrefFileXML::SetInt32(kColorationsSpectro_SpectroPad_ObserverPrefStr, s.padObserver);
    CStPrefFileXML::SetBool(kColorationsSpectro_SpectroPad_FilerUVPrefStr, s.padUV);
    CStPrefFileXML::SetInt32(kColorationsSpectro_XRite_PortPrefStr, s.port);
    CStPrefFileXML::SetInt32(kColorationsSpectro_XRite_SpeedPrefStr, s.speed);
    CStPrefFileXML::SetBool(kColorationsEmbeddedProfilesPrefStr, v.embeddedProfiles);
    CStPrefFileXML::SetBoolean(kColorationsAutoSavePrefStr, v.autoSave ? 1 : 0);
    CStPrefFileXML::SetBool(kColorationsInfoUpdateDataStr, v.autoUpdate);
    CStPrefFileXML::SetBool(kColorationsInfoInstallProfilesStr, v.autoInstallProfiles);
    CStPrefFileXML::SetInt32(composite(kColorationsInterfacePrefStr, kColorationsInterfacePrefStr_Tilerun).c_str(),
                             v.tilerun);
    CStPrefFileXML::SetInt32(
        composite(kColorationsInterfacePrefStr, kColorationsInterfacePrefStr_MainScreen).c_str(), v.mainScreen);

    // The message appears once, however many of these four values changed. The tilerun value is
    // not among them, since the button compares it with its opening value and announces a change
    // itself.
    if (v.cmm != _openingCMM || v.gradientsMode != _openingGradients || v.hideBackground != _openingHideBackground ||
        v.mainScreen != _openingMainScreen)
        qelADMBasicSuite4().MessageAlert(String(16269).c_str());
    End(1);
}

// Other edits live only in members and vanish with the dialog, but device changes have already
// reached the shared object. The snapshot must be in _values before the update call, which reads
// it from there. Code 2 tells the button to apply nothing.
void ColorationsPreferencesDialog::_cancel()
{
    _values.spectro = _snapshot;
    UpdateSpectrometerObject();
    End(2);
}

// The panes were built on this dialog's controls, so they are released before the frame is torn
// down.
void ColorationsPreferencesDialog::Destroy()
{
    _buttons.clear();
    _popups.clear();
    _boxes.clear();
    FrameDestroy();
}
