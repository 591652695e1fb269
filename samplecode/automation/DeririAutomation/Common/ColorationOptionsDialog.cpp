/*
 * Edits a coloration in place while keeping a snapshot to go back to. Init takes the copies, reads
 * the settings password, builds the popups and fills the items; Notify then writes user changes
 * into the coloration's attributes. OK passes the settings question, the name check and the lock
 * password before it ends the dialog, while Cancel or an unsettled close restores the snapshot.
 * Choosing stored settings overwrites the coloration's values and refreshes the items. An empty
 * _settingsPassword means the value items are unlocked, and _currentSettings names the stored
 * settings that edits may be saved to.
 */
#include "ColorationOptionsDialog.h"

#include "CColorationsRun.h"
#include "CStPrefColorSettings.h"
#include "CStPrefFileXML.h"
#include "ColorationNewSettingsDialog.h"
#include "ColorationPasswordDialogs.h"
#include "ColorationsGlobals.h"
#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "ItemADMPane.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorationSettings.h"
#include "NColorationSettingsFolder.h"
#include "NColorations.h"
#include "NColorationsUndo.h"
#include "NInkSetting.h"
#include "NPath.h"
#include "NProfile.h"
#include "NProofing.h"
#include "PopupPanes.h"
#include "PushButtonPanes.h"
#include "SliderPanes.h"
#include "TogglePanes.h"
#include "UPasswordHash.h"
#include "UPopupMenu.h"
#include "qelADMBasic.h"
#include "qelADMList.h"

#include <wx/dialog.h>
#include <wx/log.h>

#include <cmath>
#include <cstring>
#include <string>

using colorationsdialog::CutUTF8;

// Item numbers in the order the Tab key visits them; tabCount in Init has to equal the length, 6.
const int32 ColorationOptions_itemTab[6] = {3, 6, 7, 9, 11, 13};

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr const char* kBOM = "\xEF\xBB\xBF";
// Forced settings without an installed password: the marker of the one-way
// form with nothing after it, which no typed password matches.
constexpr const char* kNoForcedPassword = "pbkdf2-sha256$";

// The simulation popup's entry number is the index here, so the order must follow the strings
// added to that popup in Init.
constexpr const char* kSimulations[4] = {"Methods", "Production", "ProductionDarken", "ProductionPigment"};
// Indexed by the location popup's entry. The spellings are the stored values that
// UpdateColorationValue compares with, so changing one here alone would break the match.
constexpr const char* kLocations[3] = {"Embeded", "Local", "Remote"};

// Packs four characters with the first in the highest byte: "RGBC" gives 0x52474243. The array
// type takes only literals of four characters, and the uint8_t casts keep a character above 127
// from spreading its sign into the other bytes.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// A missing attribute reads as an empty text. Where missing and empty must be told apart, as for
// "Password" in LockEditAll, hasAttribute is asked as well.
std::string textOf(const NColorBaseXML* element, const char* key)
{
    NString value;
    return element->AttributeForKey(key, value) ? value.Data(kUTF8) : std::string();
}

bool hasAttribute(const NColorBaseXML* element, const char* key)
{
    NString value;
    return element->AttributeForKey(key, value);
}

// A missing flag reads as false, so a coloration without "LockEdit" is unlocked.
bool flagOf(const NColorBaseXML* element, const char* key)
{
    bool value = false;
    return element->AttributeForKey(key, &value) && value;
}

void setAttribute(NColorBaseXML* element, const char* key, const std::string& utf8)
{
    element->SetAttributeForKey(key, NString(utf8, kUTF8));
}

bool sameNoCase(const std::string& a, const char* b)
{
    return NString(a, kUTF8).CompareNoCase(std::string(b)) == 0;
}

// A stored value 0..255 (MaxInk 0..2295) in percent of its scale and back,
// in double precision, halves away from zero.
int toPercent(int stored, int scale)
{
    return int(std::lround(double(stored) * 100.0 / double(scale)));
}
// With a scale of 255, 50 percent gives 127.5 and is stored as 128, which toPercent shows as 50
// again. Every whole percent survives this round trip, but a stored value may not: 127 also shows
// as 50 and would come back as 128.
int fromPercent(int percent, int scale)
{
    return int(std::lround(double(percent) * double(scale) / 100.0));
}

// A text edit's text without the toolkit's mark, at most `limit` bytes.
std::string itemText(qelADMItemSuite& items, wxControl* item, size_t limit)
{
    char text[4096] = {0};
    if (item)
        items.GetText(item, text, sizeof text);
    // The buffer starts zeroed, so a missing item or a text shorter than the mark compares without
    // reading stray bytes. The limit counts bytes after the mark is dropped.
    const char* start = std::strncmp(text, kBOM, 3) == 0 ? text + 3 : text;
    return CutUTF8(start, limit);
}

// A profile fills in its name and alias when it is first asked for them
// (saving settings asks): both are asked before profiles are copied or
// compared, so a profile not yet asked never differs from its copy.
void nameProfile(NProfile* profile)
{
    NString name;
    NPath alias;
    profile->ProfileName(name);
    profile->ProfileAlias(alias);
}

void nameProfiles(NColoration& coloration)
{
    nameProfile(coloration.ProfileAddr());
    nameProfile(coloration.ProofingAddr());
}

// The coloration and the settings hold the same values.
bool sameValues(NColoration& coloration, NColorationSettings& settings)
{
    nameProfiles(coloration);
    nameProfile(settings.ProfileAddr());
    nameProfile(settings.ProofingAddr());
    return coloration == settings;
}

} // namespace

ColorationOptionsDialog::ColorationOptionsDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items), CBroadcaster(Memory()), CListener(Memory())
{
}

ColorationOptionsDialog::~ColorationOptionsDialog() = default;

// Without an owner pane nobody is told. The coloration travels along as the message's data.
void ColorationOptionsDialog::announce(int32_t message)
{
    if (_ownerPane)
        Rebroadcast(*_ownerPane, *_ownerPane, message, _coloration);
}

// The mark in front tells the toolkit that the text is UTF-8; itemText drops it again when the
// text is read back.
void ColorationOptionsDialog::setText(long id, const std::string& utf8)
{
    if (wxControl* item = Item(id))
        Items().SetText(item, (kBOM + utf8).c_str());
}

// Gives -1 when the popup, its list or an active entry is missing, so callers have to expect a
// negative entry.
int ColorationOptionsDialog::popupIndex(long id)
{
    wxControl* popup = Item(id);
    qelADMList* list = popup ? Items().GetList(popup) : nullptr;
    qelADMEntry* active = list ? list->GetActiveEntry() : nullptr;
    return active ? active->GetIndex() : -1;
}

// An index outside the list is ignored, so callers can pass an entry that the popup does not have.
void ColorationOptionsDialog::enableEntry(long popup, int index, bool enable)
{
    wxControl* item = Item(popup);
    qelADMList* list = item ? Items().GetList(item) : nullptr;
    if (!list || index < 0 || index >= list->NumberOfEntries())
        return;
    if (qelADMEntry* entry = list->IndexEntry(index))
        entry->Enable(enable);
}

// Both conditions are needed: the parent's "UseCompositeChannels" flag and a document mode from
// the list tested in Init.
bool ColorationOptionsDialog::compositeRules() const
{
    return _useCompositeChannels && _compositeDocument;
}

int32_t ColorationOptionsDialog::userDocumentMode() const
{
    return _plugin ? int32_t(_plugin->mDocumentMode) : 0;
}

// The order of the steps counts. The copies are taken before anything can change the coloration,
// the password is read before the lock toggle shows it, and the popups are filled before values
// are selected in them.
int ColorationOptionsDialog::Init()
{
    qelADMItemSuite& items = Items();
    // Stays false until OK or Cancel completes. Destroy reads it to tell those from a close that
    // must undo the edits.
    _settled = false;
    _panes.clear();

    // 1. Pictures of the dark skins.
    _pictureOffset = GlobalsADMItem::Skin() == 2 || GlobalsADMItem::Skin() == 3 ? 1000 : 0;
    // 2. The snapshot and the plain copy; the settings fields.
    _savedColoration = std::make_unique<NColoration>(*_coloration);
    // The plain copy has the hybrid switched off. RestoreColorationItems takes the profile and the
    // channel items from it before other settings are applied.
    _plainColoration = std::make_unique<NColoration>(*_coloration, _coloration->Parent());
    if (_plugin)
        _plugin->UpdateColorationHybrid(_plainColoration.get(), false, false);
    _ownSettings = std::make_unique<NColorationSettings>(0, nullptr);
    {
        // The snapshot stays exactly as the coloration opened.
        NColoration values(*_savedColoration);
        nameProfiles(values);
        *_ownSettings = values;
    }
    // This pointer comes from the settings folder; the dialog writes through it in saveDefaults
    // but does not release it.
    _defaultSettings = sColorationSettingsFolder ? sColorationSettingsFolder->DefaultSettings() : nullptr;
    _currentSettings = nullptr;
    // 3. and 4.
    _lockEdit = flagOf(_savedColoration.get(), "LockEdit");
    _lockAll = false;
    auto* parent = _coloration->Parent();
    _useCompositeChannels = parent && flagOf(parent, "UseCompositeChannels");
    const uint32_t mode = uint32_t(userDocumentMode());
    _compositeDocument =
        mode == K("ECMY") || mode == K("HSBl") || mode == K("HSLC") || mode == K("LbCl") || mode == K("RGBC");
    // 5.
    loadSettingsPassword();

    // 6. Frame styling.
    for (long id : {14, 15, 16, 17, 18, 19, 22, 32, 36, 37, 46, 47, 48, 55, 60})
        if (wxControl* label = Item(id))
            items.SetJustify(label, 2);
    if (wxControl* separator = Item(28))
        items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    for (auto [title, separator] : {std::pair{38, 39}, std::pair{40, 41}, std::pair{42, 43}})
        colorationsdialog::SetTextTitleGroupStyleWithSeparator(items, Item(title), Item(separator));

    // 7. The name.
    setText(3, textOf(_coloration, "Name"));
    // 8.
    _panes.emplace_back(new CheckBoxPane(items, Item(30), _lockEdit));
    _panes.emplace_back(new CheckBoxPane(items, Item(31), _lockAll));
    // 9.
    buildSettingsPopup();
    // 10. The settings lock and the install button.
    _lockToggle = std::make_unique<IconPushToggleButtonPane>(
        items, Item(53), 16211 + _pictureOffset, 16211 + _pictureOffset, 16211 + _pictureOffset,
        16210 + _pictureOffset, 16210 + _pictureOffset, 16210 + _pictureOffset, this, true);
    _lockToggle->AddListener(this);
    // The toggle starts in the locked position whenever a settings password is present.
    _lockToggle->SetValue(!_settingsPassword.Empty());
    if (sForceAsDefault)
        items.Show(Item(53), false);
    _installButton = std::make_unique<IconPushButtonPane>(
        items, Item(58), 16220 + _pictureOffset, 16220 + _pictureOffset, 16220 + _pictureOffset, this);
    // 11. Location.
    _panes.emplace_back(new PopupPane(items, Item(54), -1));
    EmptyPopup(items, Item(54));
    for (int s = 16230; s <= 16232; ++s)
        AddStrResItemPopup(items, Item(54), s, -1);
    // Appends the folder to an entry's label, as in "Local: folder". Both parts lose their own
    // mark first, because one mark is put in front of the joined text, which is cut to 511 bytes
    // before the mark is added.
    const auto withPath = [&](int entry, const std::string& path) {
        wxControl* popup = Item(54);
        qelADMList* list = popup ? items.GetList(popup) : nullptr;
        qelADMEntry* e = list && entry < list->NumberOfEntries() ? list->IndexEntry(entry) : nullptr;
        if (!e || path.empty())
            return;
        char text[512] = {0};
        e->GetText(text, sizeof text);
        const char* label = std::strncmp(text, kBOM, 3) == 0 ? text + 3 : text;
        const std::string folder = std::strncmp(path.c_str(), kBOM, 3) == 0 ? path.substr(3) : path;
        e->SetText((kBOM + CutUTF8(std::string(label) + ": " + folder, 511)).c_str());
    };
    withPath(1, sLocalFolderFullPath);
    withPath(2, sRemoteFolderFullPath);
    // The local entry can be chosen only if bit 1 of the location flags is set; the remote entry
    // is shown but never offered for choice here.
    enableEntry(54, 1, (_locationFlags & 1) != 0);
    enableEntry(54, 2, false);
    // 12. Simulation.
    _panes.emplace_back(new PopupPane(items, Item(20), -1));
    EmptyPopup(items, Item(20));
    for (int s = 16290; s <= 16293; ++s)
        AddStrResItemPopup(items, Item(20), s, -1);
    // 13. Hybrid and the values.
    _panes.emplace_back(new CheckBoxPane(items, Item(59)));
    for (long id : {6L, 7L}) {
        items.SetMinMaxIntValue(Item(id), 0, 100);
        items.Enable(Item(id), false);
    }
    _panes.emplace_back(new SliderPane(items, Item(5)));
    items.SetMinMaxIntValue(Item(5), -100, 100);
    items.Enable(Item(5), false);
    // Each tuple holds the edit, its slider and the top percentage. Ink goes to 900 percent, which
    // on the scale of 255 is a stored 2295.
    for (auto [edit, slider, top] :
         {std::tuple{9L, 8L, 100}, std::tuple{11L, 10L, 100}, std::tuple{13L, 12L, 900}}) {
        items.SetMinMaxIntValue(Item(edit), 0, top);
        items.SetMinMaxIntValue(Item(slider), 0, top);
        _panes.emplace_back(new SliderPane(items, Item(slider)));
    }
    // 14.
    for (long id : {35L, 45L, 44L})
        _panes.emplace_back(new CheckBoxPane(items, Item(id)));
    // 15.
    UpdateColorationValue();
    // Comes after UpdateColorationValue and buildSettingsPopup: it switches items off again if the
    // settings are locked, and it needs the final _newSettingsIndex.
    UpdateColorationPassword(_settingsPassword.Empty());
    // 16.
    for (long id : {1L, 2L, 29L, 52L, 56L, 57L})
        _panes.emplace_back(new PushButtonPane(items, Item(id)));
    FrameOptions frame;
    frame.positionKey = kColorationsDLOGPrefStr;
    frame.tabOrder = ColorationOptions_itemTab;
    frame.tabCount = 6;
    FrameInit(frame);
    return 0;
}

void ColorationOptionsDialog::Destroy()
{
    // Closed by its close box: the coloration as it opened, as Cancel.
    if (!_settled && _savedColoration) {
        // Has to run while the snapshot still exists, so it comes before the resets below.
        RestoreColoration();
        changed();
    }
    FrameDestroy();
    _lockToggle.reset();
    _installButton.reset();
    _panes.clear();
    _ownSettings.reset();
    _savedColoration.reset();
    _plainColoration.reset();
}

// Shows one stored value in both of its items without writing it back, so a stored 127 shows as 50
// and this call leaves it at 127. A missing attribute shows as 0.
void ColorationOptionsDialog::showPercent(long edit, long slider, const char* key, int scale)
{
    int stored = 0;
    _coloration->AttributeForKey(key, &stored);
    const int percent = toPercent(stored, scale);
    Items().SetIntValue(Item(edit), percent);
    Items().SetIntValue(Item(slider), percent);
}

// Brings the items in line with the coloration after it was opened or replaced as a whole. It can
// also change the coloration: a simulation type that the document does not allow is reset here.
void ColorationOptionsDialog::UpdateColorationValue()
{
    qelADMItemSuite& items = Items();
    // 1. Location.
    const std::string location = textOf(_coloration, "Location");
    int entry = 0;
    if (location == "Embeded") {
        items.Enable(Item(54), true);
    } else if (location == "Local") {
        items.Enable(Item(54), true);
        // The masked bit is itself the entry number: bit 1 selects entry 1 and, for the remote
        // case below, bit 2 selects entry 2. With the bit clear the result is 0, the first entry.
        entry = int(_locationFlags & 1);
    } else if (location == "Remote") {
        items.Enable(Item(54), false);
        entry = int(_locationFlags & 2);
    }
    SelectItemPopup(items, Item(54), entry);
    items.Enable(Item(54), compositeRules());
    // 2. Hybrid.
    const bool hybrid = compositeRules() && sameNoCase(textOf(_coloration, "CopySource"), "Y") &&
                        hasAttribute(_coloration, "CopySource");
    items.SetBooleanValue(Item(59), hybrid);
    // 3. Simulation.
    const std::string simulation = textOf(_coloration, "SimulationType");
    // A missing or unknown simulation type shows as the first entry.
    int type = 0;
    for (int k = 0; k < 4; ++k)
        if (simulation == kSimulations[k])
            type = k;
    // In a composite document the last simulation entry is available only while the hybrid is on;
    // hybridChanged keeps the same rule.
    const bool noPigment = !hybrid && _compositeDocument;
    enableEntry(20, 3, !noPigment);
    if (noPigment && type == 3) {
        setAttribute(_coloration, "SimulationType", "Methods");
        type = 0;
    }
    SelectItemPopup(items, Item(20), type);
    // 4.
    UpdateColorationSimulation(_settingsPassword.Empty());
    // 5.
    items.SetIntValue(Item(6), 100);
    items.SetIntValue(Item(7), 100);
    items.SetIntValue(Item(5), 0);
    // 6.
    showPercent(9, 8, "SupportDensity", 255);
    showPercent(11, 10, "DarkPredominance", 255);
    showPercent(13, 12, "MaxInk", 255);
    // 7.
    items.SetBooleanValue(Item(30), _lockEdit);
    items.SetBooleanValue(Item(31), _lockAll);
    items.SetBooleanValue(Item(44), flagOf(_coloration->ProofingAddr(), "Active"));
    UpdateProfileGroup();
    UpdateProfileDownload();
    items.SetBooleanValue(Item(35), flagOf(_coloration->ProfileAddr(), "PreserveColors"));
    UpdateProofingGroup();
}

// Enables the simulation popup and the dark predominance items. Locked settings disable all three;
// otherwise the first type has no use for the dark value, so only its slider and edit are
// disabled.
void ColorationOptionsDialog::UpdateColorationSimulation(bool enabled)
{
    qelADMItemSuite& items = Items();
    if (!enabled) {
        for (long id : {20L, 10L, 11L})
            items.Enable(Item(id), false);
        return;
    }
    items.Enable(Item(20), true);
    const std::string simulation = textOf(_coloration, "SimulationType");
    if (simulation == kSimulations[0]) {
        items.Enable(Item(10), false);
        items.Enable(Item(11), false);
    } else if (simulation == kSimulations[1] || simulation == kSimulations[2] ||
               simulation == kSimulations[3]) {
        items.Enable(Item(10), true);
        items.Enable(Item(11), true);
    }
}

// Applies the settings lock to the items. Callers pass whether _settingsPassword is empty. The
// name, the location and the edit locks are not touched, so they can still be changed while the
// settings are locked.
void ColorationOptionsDialog::UpdateColorationPassword(bool unlocked)
{
    qelADMItemSuite& items = Items();
    // The entry for new settings is switched by its index, which moves as settings are added, so
    // _newSettingsIndex has to be kept exact.
    enableEntry(4, _newSettingsIndex, unlocked);
    UpdateColorationSimulation(unlocked);
    const bool lab = _plugin && _plugin->mChannelMap.mode == 9;
    items.Enable(Item(59), compositeRules() && !lab && unlocked);
    for (long id : {9L, 8L, 13L, 12L, 56L, 57L, 58L, 35L, 45L, 52L})
        items.Enable(Item(id), unlocked);
}

// Serves both halves of a pair. Sliders have the even numbers and each edit is its slider plus
// one, so a change in 10 updates 11 and the reverse. The key is chosen by the edit's number, and
// the percentage is converted before it is stored: 300 percent of ink becomes 765.
void ColorationOptionsDialog::valueChanged(long id)
{
    qelADMItemSuite& items = Items();
    const bool slider = id == 8 || id == 10 || id == 12;
    const long partner = slider ? id + 1 : id - 1;
    const long edit = slider ? partner : id;
    const int value = items.GetIntValue(Item(id));
    items.SetIntValue(Item(partner), value);
    const char* key = edit == 9 ? "SupportDensity" : edit == 11 ? "DarkPredominance" : "MaxInk";
    setAttribute(_coloration, key, std::to_string(fromPercent(value, 255)));
    changed();
}

void ColorationOptionsDialog::simulationChosen(int entry)
{
    qelADMItemSuite& items = Items();
    if (entry <= 0) {
        items.Enable(Item(10), false);
        // Only the display goes to 0; this branch leaves the stored "DarkPredominance" alone, so
        // another simulation type can show it again.
        items.SetIntValue(Item(11), 0);
        items.Enable(Item(11), false);
        setAttribute(_coloration, "SimulationType", kSimulations[0]);
    } else if (entry <= 3) {
        items.Enable(Item(10), true);
        int dark = 0;
        // Brings the stored value back into the edit, for example 128 as 50 percent, after the
        // first type had shown 0.
        _coloration->AttributeForKey("DarkPredominance", &dark);
        items.SetIntValue(Item(11), toPercent(dark, 255));
        items.Enable(Item(11), true);
        setAttribute(_coloration, "SimulationType", kSimulations[entry]);
    }
    changed();
}

// The plug-in changes the coloration first, since the simulation entry and the profile and
// proofing groups refreshed below are shown for the new state.
void ColorationOptionsDialog::hybridChanged()
{
    qelADMItemSuite& items = Items();
    const bool on = items.GetBooleanValue(Item(59)) != 0;
    if (_plugin)
        _plugin->UpdateColorationHybrid(_coloration, on, false);
    if (on || !_compositeDocument) {
        enableEntry(20, 3, true);
    } else {
        // The entry about to be disabled must not stay selected, so both the attribute and the
        // popup fall back to the first type.
        if (popupIndex(20) == 3) {
            setAttribute(_coloration, "SimulationType", kSimulations[0]);
            SelectItemPopup(items, Item(20), 0);
        }
        enableEntry(20, 3, false);
    }
    UpdateProfileGroup();
    UpdateProfileDownload();
    UpdateProofingGroup();
    changed();
}

// Changes are handled in two stages: the first switch runs for finished and intermediate changes
// alike, so a slider acts while it is dragged, and the second runs only for finished ones, so
// buttons, locks and settings act once.
void ColorationOptionsDialog::Notify(qelADMNotifier* notifier)
{
    qelADMItemSuite& items = Items();
    const long id = ItemID(notifier->control);
    const bool user = IsNotifier(notifier, kUserChanged);
    if (IsNotifier(notifier, kShowWindow)) {
        items.Activate(Item(3), true);
        items.SelectAll(Item(3));
    } else if (user || IsNotifier(notifier, kIntermediateChanged)) {
        switch (id) {
        case 3:
            setAttribute(_coloration, "Name", itemText(items, Item(3), kTextLimit));
            break;
        case 8:
        case 10:
        case 12:
            valueChanged(id);
            break;
        case 9:
        case 11:
        case 13:
            // A number still being typed is not taken over; otherwise 5 on the way to 50 would be
            // stored and copied to the slider.
            if (user)
                valueChanged(id);
            break;
        case 20:
            simulationChosen(popupIndex(20));
            break;
        case 54: {
            const int entry = popupIndex(54);
            // Guards the array access, since popupIndex gives -1 when no entry is active.
            if (entry >= 0 && entry <= 2)
                setAttribute(_coloration, "Location", kLocations[entry]);
            break;
        }
        case 59:
            hybridChanged();
            break;
        default:
            break;
        }
        if (user) {
            switch (id) {
            case 1: {
                // Every refusal below leaves this inner switch with the dialog still open and
                // _settled false, so a later close still restores the snapshot. Settings saved in
                // this first step stay saved.
                settingsStep();
                NString name;
                if (!_coloration->AttributeForKey("Name", name))
                    break;
                if (!ValidateColorationName(Plugin(), _colorations, _coloration, name))
                    break;
                NString typed;
                if (!lockStep(typed))
                    break;
                LockEditAll(typed);
                // _settled takes the result of End, so the edits count as accepted only if the
                // dialog really ends.
                _settled = End(1);
                break;
            }
            case 2:
                RestoreColoration();
                changed();
                // Set before End, because the snapshot is already back and Destroy need not
                // restore it a second time.
                _settled = true;
                End(2);
                break;
            case 30:
                _lockEdit = items.GetBooleanValue(Item(30)) != 0;
                break;
            case 31:
                _lockAll = items.GetBooleanValue(Item(31)) != 0;
                break;
            case 4:
                settingsChosen(popupIndex(4));
                break;
            case 29:
                saveDefaults();
                break;
            case 35:
                preserveColorsChanged();
                break;
            case 44:
                proofingActiveChanged();
                break;
            case 45:
                sameAsColorwayChanged();
                break;
            case 52:
                proofingSettings();
                break;
            case 56:
                profileDialog(true);
                break;
            case 57:
                profileDialog(false);
                break;
            case 58:
                installProfile();
                break;
            default:
                break;
            }
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}

void ColorationOptionsDialog::RestoreColoration()
{
    *_coloration = *_savedColoration;
    // The owner may have followed a proofing change made in the dialog, so it is told the state
    // that the snapshot brings back.
    announce(flagOf(_coloration->ProofingAddr(), "Active") ? kMsgProofingOn : kMsgProofingOff);
}

// Puts the profile and the channel items back to the plain copy, leaving the coloration's other
// attributes alone. Items are paired by "ChannelNo" and not by position, so a different order does
// no harm.
void ColorationOptionsDialog::RestoreColorationItems()
{
    _coloration->SetProfile(*_plainColoration->ProfileAddr());
    for (auto it = _coloration->Begin(); it != _coloration->End(); ++it) {
        auto* item = dynamic_cast<NColorationItem*>(*it);
        if (!item)
            continue;
        int channel = 0;
        const bool numbered = item->AttributeForKey("ChannelNo", &channel);
        // An item without a channel number never enters this loop and keeps its values, as does
        // one whose number the plain copy lacks.
        for (auto p = _plainColoration->Begin(); numbered && p != _plainColoration->End(); ++p) {
            auto* plain = dynamic_cast<NColorationItem*>(*p);
            int other = 0;
            if (plain && plain->AttributeForKey("ChannelNo", &other) && other == channel) {
                *item = *plain;
                break;
            }
        }
    }
}

void ColorationOptionsDialog::ListenToMessage(int32_t message, void* data)
{
    // For the toggle message the data must point to a bool; with null data the message is dropped.
    if (message == kMsgToggle && data)
        toggleChanged(*static_cast<bool*>(data));
    else if (message == kMsgAssignPreview || message == kMsgConvertPreview)
        profilePreview(message, data);
}

// --- Settings choice -----------------------------------------------------------------------

void ColorationOptionsDialog::buildSettingsPopup()
{
    qelADMItemSuite& items = Items();
    wxControl* popup = Item(4);
    _panes.emplace_back(new PopupPane(items, popup, -1));
    EmptyPopup(items, popup);
    AddStrResItemPopup(items, popup, 16123, -1);
    AddSeparatorPopup(items, popup, -1);
    AddStrResItemPopup(items, popup, 16122, -1);
    _settingsOffset = 2;
    _newSettingsIndex = 2;
    int proposed = -1;
    NColorationSettingsFolder* folder = sColorationSettingsFolder;
    if (folder && folder->Size() > 0) {
        _settingsOffset = 4;
        AddSeparatorPopup(items, popup, -1);
        ++_newSettingsIndex;
        for (size_t k = 0; k < folder->Size(); ++k) {
            NColorationSettings* settings = folder->GetAt(k);
            AddItemPopup(items, popup, (kBOM + textOf(settings, "Name")).c_str(), -1);
            ++_newSettingsIndex;
            // There is no early exit, so among stored settings with equal values the last one is
            // selected; IndexSettings chooses the same way.
            if (sameValues(*_coloration, *settings)) {
                proposed = _newSettingsIndex;
                _currentSettings = settings;
            }
        }
    }
    AddSeparatorPopup(items, popup, -1);
    AddStrResItemPopup(items, popup, 16120, -1);
    _newSettingsIndex += 2;
    // Without a matching stored setting, the default is selected if its values agree, and the
    // opening values otherwise.
    if (proposed < 0)
        proposed = _defaultSettings && sameValues(*_coloration, *_defaultSettings) ? 0 : 2;
    SelectItemPopup(items, popup, proposed);
    _settingsIndex = proposed;
    if (sForceAsDefault)
        items.Enable(popup, false);
}

// Offers to save edits into the stored settings they started from. It does nothing when no stored
// settings are current or the values still agree, so callers can run it before every step that
// replaces or accepts the values.
void ColorationOptionsDialog::settingsStep()
{
    if (!_currentSettings || !sColorationSettingsFolder || sameValues(*_coloration, *_currentSettings))
        return;
    if (qelADMBasicSuite4().QuestionAlert(String(16910).c_str(), GetDialogRef()) != 1)
        return;
    nameProfiles(*_coloration);
    *_currentSettings = *_coloration;
    // The user is not told of a failed write; it is logged.
    if (const int32_t code = sColorationSettingsFolder->SaveSettingsToFolder(_currentSettings); code != 0)
        wxLogMessage("Coloration settings not saved (%d)", int(code));
}

// Finds the popup entry that fits the coloration's present values. Stored settings start at entry
// 4, so the second one, k = 1, gives 5; without a match the answer is 0 for the default or 2.
int32_t ColorationOptionsDialog::IndexSettings()
{
    int32_t found = -1;
    if (NColorationSettingsFolder* folder = sColorationSettingsFolder)
        for (size_t k = 0; k < folder->Size(); ++k)
            if (sameValues(*_coloration, *folder->GetAt(k)))
                found = int32_t(4 + k);
    if (found >= 0)
        return found;
    return _defaultSettings && sameValues(*_coloration, *_defaultSettings) ? 0 : 2;
}

// Needed after the coloration was replaced as a whole: values first, then the lock, which may
// disable what the first call enabled.
void ColorationOptionsDialog::refresh()
{
    UpdateColorationValue();
    UpdateColorationPassword(_settingsPassword.Empty());
    changed();
}

// Applies the chosen entry to the coloration. The question about unsaved edits comes first,
// because the assignment further down would overwrite them. An entry that stands for no settings,
// or whose values already agree, changes nothing.
void ColorationOptionsDialog::settingsChosen(int entry)
{
    settingsStep();
    NColorationSettings* chosen = nullptr;
    if (entry == 2) {
        chosen = _ownSettings.get();
    } else if (entry == 0) {
        chosen = _defaultSettings;
    } else if (entry == _newSettingsIndex) {
        newSettings();
        return;
    } else if (sColorationSettingsFolder && entry >= _settingsOffset) {
        // With the offset at 4, entry 5 is the settings object at position 1 of the folder.
        chosen = sColorationSettingsFolder->GetAt(size_t(entry - _settingsOffset));
    }
    if (!chosen || sameValues(*_coloration, *chosen))
        return;
    // Must precede the assignment: run afterwards, it would put the plain copy's profile back over
    // the chosen settings.
    RestoreColorationItems();
    *_coloration = *chosen;
    _settingsIndex = entry;
    // The default and the opening values are not kept as current settings, so settingsStep never
    // offers to overwrite them with later edits.
    _currentSettings = entry == 0 || entry == 2 ? nullptr : chosen;
    refresh();
}

// Returns the typed name, or the first free one with a number added. If "Skin" and "Skin-1" are
// taken, the result is "Skin-2". Case is ignored, so "skin" counts as taken too.
NString ColorationFreeSettingsName(const NColorationSettingsFolder& folder, const NString& typed)
{
    const auto taken = [&](const NString& name) {
        for (size_t k = 0; k < folder.Size(); ++k) {
            NString other;
            if (folder.GetAt(k)->AttributeForKey("Name", other) && other.CompareNoCase(name) == 0)
                return true;
        }
        return false;
    };
    NString candidate = typed;
    // Each candidate starts from the typed name again, so the numbers do not pile up as
    // "Skin-1-2". The folder is finite, so a free number is reached.
    for (int n = 1; taken(candidate); ++n)
        candidate = NString(typed.Data(kUTF8) + "-" + std::to_string(n), kUTF8);
    return candidate;
}

// Stores the present values as new settings under a name the user types, then inserts an entry for
// them in the popup and moves the recorded positions along.
void ColorationOptionsDialog::newSettings()
{
    qelADMItemSuite& items = Items();
    NColorationSettingsFolder* folder = sColorationSettingsFolder;
    ColorationNewSettingsDialog ask(Suite(), items);
    Suite().GetBoundsRect(GetDialogRef(), &ask._parentBounds);
    if (!folder || ask.Run(Plugin(), ColorationNewSettingsDialog::kResourceID, GetDialogRef()) != 1) {
        // The popup already shows the entry for new settings, so the earlier choice is selected
        // again when the user cancels.
        SelectItemPopup(items, Item(4), _settingsIndex);
        return;
    }
    const NString name = ColorationFreeSettingsName(*folder, ask._name);
    auto* settings = new NColorationSettings(0, nullptr);
    settings->SetAttributeForKey("Name", name);
    folder->PushBack(settings);
    nameProfiles(*_coloration);
    *settings = *_coloration;
    _currentSettings = settings;
    if (const int32_t code = folder->SaveSettingsToFolder(settings); code == 0) {
        // The first stored settings need their own separator at 3. The list then goes from two
        // separators around an empty group to the settings at 4, a separator at 5 and the new
        // entry at 6, which is why _newSettingsIndex rises twice.
        if (_settingsOffset == 2) {
            AddSeparatorPopup(items, Item(4), 3);
            _settingsOffset = 4;
            ++_newSettingsIndex;
        }
        // The size already includes the new settings: the third one gives 3 + 4 - 1 = 6, the place
        // just after entry 5 and before the closing separator.
        const int at = int(folder->Size()) + _settingsOffset - 1;
        AddItemPopup(items, Item(4), (kBOM + name.Data(kUTF8)).c_str(), at);
        ++_newSettingsIndex;
        _settingsIndex = at;
    } else {
        wxLogMessage("New coloration settings not saved (%d)", int(code));
    }
    SelectItemPopup(items, Item(4), _settingsIndex);
    refresh();
}

void ColorationOptionsDialog::saveDefaults()
{
    if (qelADMBasicSuite4().QuestionAlert(String(16911).c_str(), GetDialogRef()) != 1)
        return;
    if (!_defaultSettings || !sColorationSettingsFolder)
        return;
    nameProfiles(*_coloration);
    *_defaultSettings = *_coloration;
    // The call takes no values, so they have to be in the default settings object before it writes
    // the file.
    if (const int32_t code = sColorationSettingsFolder->SaveDefaultSettings(); code != 0)
        wxLogMessage("Default coloration settings not saved (%d)", int(code));
}

// --- Locks ---------------------------------------------------------------------------------

void ColorationOptionsDialog::loadSettingsPassword()
{
    // Starts from the empty text, which means unlocked, so leaving early without a stored password
    // opens the settings.
    _settingsPassword = NString();
    if (sForceAsDefault) {
        // The installation's setting, in its one-way form only; without one
        // the forced settings stay locked all the same.
        const std::string form =
            _plugin && _plugin->mForcedPassword ? *_plugin->mForcedPassword : std::string(kNoForcedPassword);
        _settingsPassword = NString(form, kUTF8);
        return;
    }
    std::string stored;
    if (!CStPrefFileXML::GetString(kColorationsSettingsPasswordPrefStr, stored) || stored.empty())
        return;
    // The mark has to go before the form is tested or hashed, or it would count as part of the
    // password.
    if (stored.rfind(kBOM, 0) == 0)
        stored.erase(0, 3);
    if (!UPasswordHash::IsOneWayForm(stored)) {
        // A password kept as typed is accepted once more and kept one way
        // from now on.
        if (auto form = UPasswordHash::Make(stored)) {
            CStPrefFileXML::SetString(kColorationsSettingsPasswordPrefStr, *form);
            stored = *form;
        } else {
            wxLogMessage("The settings password could not be stored in its one-way form");
        }
    }
    _settingsPassword = NString(stored, kUTF8);
}

// Follows the lock toggle after the user has switched it. Switching on asks for a new password,
// stores its one-way form and disables the value items; switching off asks for the password where
// one must be tested, then removes it from the preferences.
void ColorationOptionsDialog::toggleChanged(bool on)
{
    if (on) {
        ColorLibraryLockDialog lock(Suite(), Items());
        if (lock.Run(Plugin(), ColorLibraryLockDialog::kResourceID) == 1 && !lock._password.Empty()) {
            auto form = UPasswordHash::Make(lock._password.Data(kUTF8));
            if (form) {
                _settingsPassword = NString(*form, kUTF8);
                CStPrefFileXML::SetString(kColorationsSettingsPasswordPrefStr, *form);
                UpdateColorationPassword(false);
                return;
            }
            wxLogMessage("The settings password could not be stored in its one-way form");
        }
        // Cancelling, an empty password or a failed form leaves the settings unlocked, so the
        // toggle is set back to match.
        _lockToggle->SetValue(false);
        return;
    }
    ColorLibraryUnlockDialog unlock(Suite(), Items());
    unlock._passwords.push_back(_settingsPassword);
    // The dialog is run only if the collected password needs testing; any end other than 1 keeps
    // the lock and sets the toggle back.
    if (unlock.NeedTestPassword() && unlock.Run(Plugin(), ColorLibraryUnlockDialog::kResourceID) != 1) {
        _lockToggle->SetValue(true);
        return;
    }
    _settingsPassword = NString();
    CStPrefFileXML::RemoveKey(kColorationsSettingsPasswordPrefStr);
    UpdateColorationPassword(true);
}

// Asks for the password that locks this coloration and writes the lock. False keeps the options
// dialog open. Without the lock box ticked there is nothing to ask: the result is true and typed
// stays empty. The typed text is handed back because LockEditAll needs it for the other
// colorations.
bool ColorationOptionsDialog::lockStep(NString& typed)
{
    typed = NString();
    if (!_lockEdit)
        return true;
    ColorLibraryLockDialog lock(Suite(), Items());
    if (lock.Run(Plugin(), ColorLibraryLockDialog::kResourceID) != 1)
        return false;
    typed = lock._password;
    std::string form;
    // An empty password is accepted: the coloration is locked with an empty "Password".
    if (!typed.Empty()) {
        auto made = UPasswordHash::Make(typed.Data(kUTF8));
        if (!made) {
            // Never a typed password in its place: the coloration stays as it is.
            qelADMBasicSuite4().Beep();
            return false;
        }
        form = *made;
    }
    // Both attributes are written only once the form exists, so a failure above leaves neither
    // changed.
    setAttribute(_coloration, "LockEdit", "Y");
    setAttribute(_coloration, "Password", form);
    return true;
}

// Has to be called before the change, since it saves the values as they are. The redo states go
// because they followed from a state that the new change replaces.
void ColorationOptionsDialog::saveUndoState(NColoration* coloration)
{
    if (!sColorationsUndo)
        return;
    NUndo<NColoration>& undo = sColorationsUndo->_getColorationUndo(coloration);
    undo.SaveState(*coloration);
    undo.EmptyRedo();
}

// Extends the choice to the other colorations when the lock-all box is ticked: locks the unlocked
// ones if this one is being locked, and otherwise unlocks those that the typed password fits. The
// edited coloration is left out, as lockStep deals with it.
void ColorationOptionsDialog::LockEditAll(NString& password)
{
    if (!_lockAll || !_colorations)
        return;
    std::vector<NColoration*> others;
    for (auto it = _colorations->Begin(); it != _colorations->End(); ++it)
        if (auto* other = dynamic_cast<NColoration*>(*it); other && other != _coloration)
            others.push_back(other);
    if (_lockEdit) {
        std::string form;
        if (!password.Empty()) {
            // One form is made before the loop and shared by all, so a failure stops the step
            // before the first coloration is changed.
            auto made = UPasswordHash::Make(password.Data(kUTF8));
            if (!made) {
                wxLogMessage("The colorations were not locked: no one-way password form");
                return;
            }
            form = *made;
        }
        // Every coloration that is not locked, whether its "LockEdit" says
        // "N" or it has none (which reads as unlocked).
        for (NColoration* other : others) {
            // A coloration already locked keeps its own password.
            if (flagOf(other, "LockEdit"))
                continue;
            saveUndoState(other);
            setAttribute(other, "LockEdit", "Y");
            setAttribute(other, "Password", form);
        }
        return;
    }
    ColorLibraryUnlockDialog unlock(Suite(), Items());
    // One dialog serves all locked colorations, so their stored passwords are collected first. If
    // none needs testing, typed stays empty; cancelling leaves every lock in place.
    for (NColoration* other : others)
        if (flagOf(other, "LockEdit"))
            unlock._passwords.push_back(NString(textOf(other, "Password"), kUTF8));
    NString typed;
    if (unlock.NeedTestPassword()) {
        if (unlock.Run(Plugin(), ColorLibraryUnlockDialog::kResourceID) != 1)
            return;
        typed = unlock._password;
    }
    for (NColoration* other : others) {
        // A locked coloration without a "Password" attribute is passed over and stays locked;
        // textOf alone would read it as an empty password.
        if (!flagOf(other, "LockEdit") || !hasAttribute(other, "Password"))
            continue;
        // Each coloration is tested separately, since their passwords may differ: one typed
        // password can open some and leave others locked.
        if (!UPasswordHash::Matches(typed.Data(kUTF8), textOf(other, "Password")))
            continue;
        saveUndoState(other);
        setAttribute(other, "LockEdit", "N");
        setAttribute(other, "Password", "");
    }
}
