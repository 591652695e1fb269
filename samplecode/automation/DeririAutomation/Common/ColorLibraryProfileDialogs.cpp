/*
 * Two modal dialogs let the user choose a colour profile: one for a fixed colour space, the other
 * for a target space together with a rendering intent and black point compensation. Init fills the
 * controls from the constructor's values, Notify moves user changes into fields, and NotifyChanges
 * broadcasts the current choice while the dialog is still open, provided a message ID is set. The
 * end code tells the opener whether there is something to apply: 2 stands for Cancel and also for
 * an OK that changed nothing, with exceptions noted at each OK branch. Control panes are created
 * in Init and released in Destroy before the frame.
 */
#include "ColorLibraryProfileDialogs.h"

#include "CStPrefColorSettings.h"
#include "CStPrefFileXML.h"
#include "CStRipSettings.h"
#include "ColorationProfileMenus.h"
#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "NInkSchemeFolder.h"
#include "PopupPanes.h"
#include "ProofingSettingsDialog.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"
#include "UPopupMenu.h"
#include "qelADMList.h"

#include <cstring>
#include <string>

namespace {

// The UTF-8 byte order mark. It goes in front of label text given to the items and is stripped
// from text read back, so it must not end up inside a profile name.
constexpr const char* kBOM = "\xEF\xBB\xBF";
// The bit that marks an ink set variant of a space: 16386 is this bit plus 2, and 16384 is the bit
// plus 0.
constexpr int16_t kInkSet = 0x4000;
// Indexed by the entry number of the target space popup, so the order must match the labels added
// in the convert dialog's Init.
constexpr int16_t kTargetCodes[5] = {0, 2, 3, 16384, 16386};

// The label of a colour-space code.
int labelOf(int16_t code)
{
    // An unknown code gives 0, which the callers turn into an empty label.
    switch (code) {
    case 0:
        return 16100;
    case 2:
        return 16101;
    case 3:
        return 16102;
    case 16384:
        return 16235;
    case 16386:
        return 16236;
    default:
        return 0;
    }
}

// Needed where a label is joined with other text or gets its own mark, which would otherwise leave
// a mark in the middle or a double one.
std::string plain(const std::string& text)
{
    return text.rfind(kBOM, 0) == 0 ? text.substr(3) : text;
}

// Answers -1 when the popup, its list or an active entry is missing, so callers can tell this from
// entry 0.
int activeIndex(qelADMItemSuite& items, wxControl* popup)
{
    qelADMList* list = popup ? items.GetList(popup) : nullptr;
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    return entry ? entry->GetIndex() : -1;
}

NString activeText(qelADMItemSuite& items, wxControl* popup)
{
    qelADMList* list = popup ? items.GetList(popup) : nullptr;
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    if (!entry)
        return NString();
    // The buffer limits an entry's text to 512 bytes, including the mark skipped below.
    char text[512] = {0};
    entry->GetText(text, sizeof text);
    const char* start = std::strncmp(text, kBOM, 3) == 0 ? text + 3 : text;
    return NString(start, NString::kEncodingUTF8);
}

void workingProfile(int16_t space, NString& out)
{
    // Cleared first, so a code without a working profile, such as an ink set, gives an empty name.
    out = NString();
    if (space == 0)
        CStPrefColorSettings::GetRGBWorkingProfile(out);
    else if (space == 2)
        CStPrefColorSettings::GetCMYKWorkingProfile(out);
    else if (space == 3)
        CStPrefColorSettings::GetLabWorkingProfile(out);
}

} // namespace

// --- Assign -----------------------------------------------------------------------------------

ColorLibraryAssingProfileDialog::ColorLibraryAssingProfileDialog(qelADMDialogSuite5& dialogs,
                                                                 qelADMItemSuite& items, int16_t code,
                                                                 const NString& name, bool cancelAllowed)
    : ColorationsDialogFrame(dialogs, items), CBroadcaster(Memory()), CListener(Memory()), _code(code),
      _initialName(name), _name(name), _cancelAllowed(cancelAllowed)
{
}

ColorLibraryAssingProfileDialog::~ColorLibraryAssingProfileDialog() = default;

void ColorLibraryAssingProfileDialog::UpdateColorProfileMenu()
{
    wxControl* popup = Item(6);
    if (!popup)
        return;
    // When the fill answers false the name is dropped. If the dialog was opened with a name, OK
    // then sees a difference and ends with 1 and an empty name.
    if (!ColorationFillColorProfileMenu(Items().GetList(popup), Plugin(), _code, _name))
        _name = NString();
}

int ColorLibraryAssingProfileDialog::Init()
{
    qelADMItemSuite& items = Items();
    if (wxControl* separator = Item(8))
        items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    for (long id : {3L, 5L})
        if (wxControl* label = Item(id))
            items.SetJustify(label, 2);
    const int label = labelOf(_code);
    if (wxControl* item = Item(4))
        items.SetText(item, (kBOM + (label ? plain(String(label)) : std::string())).c_str());
    // The fill may clear _name, so it has to run before the user can press OK and have the name
    // compared.
    UpdateColorProfileMenu();
    _popup = std::make_unique<PopupPane>(items, Item(6), -1);
    _hidden = std::make_unique<CheckBoxPane>(items, Item(7), _hiddenOption);
    items.Show(Item(7), false);
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    _cancel = std::make_unique<PushButtonPane>(items, Item(2));
    // Without permission to cancel the button is hidden, and OK then ends with 1 even for an
    // unchanged name.
    if (!_cancelAllowed)
        items.Show(Item(2), false);
    FrameOptions frame;
    frame.positionKey = kAssignProfileDLOGPrefStr;
    FrameInit(frame);
    return 0;
}

void ColorLibraryAssingProfileDialog::Destroy()
{
    _ok.reset();
    _cancel.reset();
    _popup.reset();
    _hidden.reset();
    FrameDestroy();
}

void ColorLibraryAssingProfileDialog::NotifyChanges()
{
    if (_messageID == 0)
        return;
    // Listeners get a pointer to the member, which the next change overwrites; they should copy
    // what they want to keep.
    _profileInfo.SetColorSpace(_code);
    _profileInfo.SetProfileName(_name);
    Rebroadcast(*this, *this, _messageID, &_profileInfo);
}

void ColorLibraryAssingProfileDialog::Notify(qelADMNotifier* notifier)
{
    qelADMItemSuite& items = Items();
    if (IsNotifier(notifier, kUserChanged)) {
        switch (ItemID(notifier->control)) {
        case 1:
            // An unchanged name counts as Cancel, but only where cancelling is allowed. Otherwise
            // the opener gets 1 and reads the name as it stands.
            End(_cancelAllowed && _name == _initialName ? 2 : 1);
            break;
        case 2:
            End(2);
            break;
        case 6:
            // Entry 0 and a missing selection both mean no profile, so only entries from 1 on
            // supply a name.
            _name = activeIndex(items, Item(6)) >= 1 ? activeText(items, Item(6)) : NString();
            NotifyChanges();
            break;
        case 7:
            _hiddenOption = items.GetBooleanValue(Item(7)) != 0;
            break;
        default:
            break;
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}

// --- Convert ----------------------------------------------------------------------------------

void ColorLibraryConvertToProfileDialog::_defaultProfileNameBySpace(int16_t code, NString& name)
{
    // Only the two ink set codes have a generic name; for the others the name stays empty. The
    // name passed in is lost in every case.
    name = NString();
    if (code == 16386)
        name = NString("Generic CMYK Inkset");
    else if (code == 16384)
        name = NString("Generic RGB Inkset");
}

ColorLibraryConvertToProfileDialog::ColorLibraryConvertToProfileDialog(
    qelADMDialogSuite5& dialogs, qelADMItemSuite& items, int16_t sourceCode, const NString& sourceName,
    int16_t targetCode, const NString& targetName)
    : ColorationsDialogFrame(dialogs, items), CBroadcaster(Memory()), CListener(Memory()), _sourceName(sourceName),
      _targetName(targetName), _sourceCode(sourceCode), _targetCode(targetCode)
{
    // Filling in the generic names here lets OK compare like with like: an empty source in 16386
    // equals a target named "Generic CMYK Inkset" in the same space.
    if (_sourceName.Empty())
        _defaultProfileNameBySpace(_sourceCode, _sourceName);
    if (_targetName.Empty())
        _defaultProfileNameBySpace(_targetCode, _targetName);
}

ColorLibraryConvertToProfileDialog::ColorLibraryConvertToProfileDialog(
    qelADMDialogSuite5& dialogs, qelADMItemSuite& items, int16_t sourceCode, NString& sourceName,
    int16_t targetCode, NString& targetName, int16_t intent, uint8_t compensation)
    : ColorLibraryConvertToProfileDialog(dialogs, items, sourceCode, static_cast<const NString&>(sourceName),
                                         targetCode, static_cast<const NString&>(targetName))
{
    _intent = intent;
    _compensation = compensation;
    // An intent of -1 asks for the preferences' values instead of a fixed choice.
    _useDefaults = intent == -1;
}

ColorLibraryConvertToProfileDialog::~ColorLibraryConvertToProfileDialog() = default;

void ColorLibraryConvertToProfileDialog::preferredIntent(int& intent, int& compensation) const
{
    // The preferred intent depends on both profiles and both spaces, so it must be asked for again
    // whenever the target changes.
    intent = CStPrefColorSettings::GetRenderingIntentForConversion(_sourceName, _sourceCode, _targetName,
                                                                   _targetCode);
    compensation = CStPrefColorSettings::GetBlackPtCompensation() ? 1 : 0;
}

void ColorLibraryConvertToProfileDialog::UpdateColorProfileMenu()
{
    wxControl* popup = Item(6);
    if (popup && !ColorationFillColorProfileMenu(Items().GetList(popup), Plugin(), _targetCode, _targetName))
        _defaultProfileNameBySpace(_targetCode, _targetName);
}

void ColorLibraryConvertToProfileDialog::UpdateColorConvertInfo()
{
    qelADMItemSuite& items = Items();
    // Works on local copies: the preferred values are shown in the controls, while _intent and
    // _compensation keep what the user or the opener set.
    int intent = int(_intent), compensation = _compensation;
    if (_useDefaults || _intent < 0)
        preferredIntent(intent, compensation);
    SelectItemPopup(items, Item(17), intent);
    // Intent 3 always shows the box unticked. For other intents engine 0 shows it ticked whatever
    // the setting, and another engine only with compensation 1: intent 1 with compensation 0 is
    // ticked under engine 0 and unticked under engine 1.
    const bool on = _colorEngine == 0 ? intent != 3 : intent != 3 && compensation == 1;
    items.SetBooleanValue(Item(18), on);
    // Intent and compensation can be edited only while the defaults are off.
    items.Enable(Item(17), !_useDefaults);
    items.Enable(Item(18), !_useDefaults);
}

int ColorLibraryConvertToProfileDialog::Init()
{
    qelADMItemSuite& items = Items();
    // 1.
    _inkSchemes = CStRipSettings::Settings();
    _colorEngine = 0;
    CStPrefFileXML::GetInt32(kColorationsColorCMMPrefStr, &_colorEngine);
    for (auto [title, separator] : {std::pair{12, 13}, std::pair{14, 15}})
        colorationsdialog::SetTextTitleGroupStyleWithSeparator(items, Item(title), Item(separator));
    if (wxControl* separator = Item(16))
        items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    for (long id : {7L, 8L, 9L, 10L, 19L})
        if (wxControl* label = Item(id))
            items.SetJustify(label, 2);
    // 2. The source.
    const int label = labelOf(_sourceCode);
    if (wxControl* item = Item(3))
        items.SetText(item, (kBOM + (label ? plain(String(label)) : std::string())).c_str());
    std::string source = _sourceName.Data(NString::kEncodingUTF8);
    // An empty name in an ordinary space is shown as a label followed by the working profile in
    // brackets. The constructor has already named 16384 and 16386, so the ink set branch is left
    // for other codes with that bit.
    if (source.empty()) {
        if (_sourceCode & kInkSet) {
            source = (_sourceCode & ~kInkSet) == 2 ? "Generic CMYK Inkset" : "Generic RGB Inkset";
        } else {
            NString working;
            workingProfile(_sourceCode, working);
            source = plain(String(16205)) + " (" + working.Data(NString::kEncodingUTF8) + ")";
        }
    }
    if (wxControl* item = Item(4))
        colorationsdialog::SetTextRightCrop(items, item, source);
    // 3. Target spaces.
    _targetSpace = std::make_unique<PopupPane>(items, Item(5), -1);
    EmptyPopup(items, Item(5));
    for (int s : {16100, 16101, 16102, 16235, 16236})
        AddStrResItemPopup(items, Item(5), s, -1);
    // Without ink schemes the last two entries are disabled and the target falls back to its plain
    // space: 16386 becomes 2 and 16384 becomes 0. This must happen before the entry is looked up
    // and the profile menu filled, as both use _targetCode.
    if (!_inkSchemes || _inkSchemes->Size() == 0) {
        if (qelADMList* list = Item(5) ? items.GetList(Item(5)) : nullptr)
            for (int k : {3, 4})
                if (k < list->NumberOfEntries())
                    list->IndexEntry(k)->Enable(false);
        _targetCode = int16_t(_targetCode & ~kInkSet);
    }
    int entry = 0;
    for (int k = 0; k < 5; ++k)
        if (kTargetCodes[k] == _targetCode)
            entry = k;
    SelectItemPopup(items, Item(5), entry);
    // 4.
    _targetProfile = std::make_unique<PopupPane>(items, Item(6), -1);
    UpdateColorProfileMenu();
    // 5.
    _defaultsBox = std::make_unique<CheckBoxPane>(items, Item(20), _useDefaults);
    items.SetBooleanValue(Item(20), _useDefaults);
    _intents = std::make_unique<PopupPane>(items, Item(17), -1);
    ProofingSettingsDialog::FillPopupIntent(items, Item(17), ProofingSettingsDialog::kRelative);
    _compensationBox = std::make_unique<CheckBoxPane>(items, Item(18));
    // Selects an intent and sets the compensation box, so it has to follow the filling of popup
    // 17.
    UpdateColorConvertInfo();
    // 6.
    _hidden = std::make_unique<CheckBoxPane>(items, Item(11), _hiddenOption);
    items.SetBooleanValue(Item(11), _hiddenOption);
    items.Show(Item(11), false);
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    _cancel = std::make_unique<PushButtonPane>(items, Item(2));
    FrameOptions frame;
    frame.positionKey = kConvertToProfileDLOGPrefStr;
    FrameInit(frame);
    return 0;
}

void ColorLibraryConvertToProfileDialog::Destroy()
{
    _ok.reset();
    _cancel.reset();
    _targetSpace.reset();
    _targetProfile.reset();
    _intents.reset();
    _compensationBox.reset();
    _defaultsBox.reset();
    _hidden.reset();
    FrameDestroy();
}

void ColorLibraryConvertToProfileDialog::NotifyChanges()
{
    if (_messageID == 0)
        return;
    // With the defaults on after a tick of box 20, listeners receive intent -1, and the stored
    // compensation of 255 goes out as -1 in the signed byte.
    _profileInfo.SetColorSpace(_targetCode);
    _profileInfo.SetProfileName(_targetName);
    _profileInfo.SetRenderingIntent(int32_t(_intent));
    _profileInfo.SetBlackPointCompensation(int8_t(_compensation));
    Rebroadcast(*this, *this, _messageID, &_profileInfo);
}

void ColorLibraryConvertToProfileDialog::Notify(qelADMNotifier* notifier)
{
    qelADMItemSuite& items = Items();
    if (IsNotifier(notifier, kUserChanged)) {
        const long id = ItemID(notifier->control);
        // Stays true only for changes that affect the conversion; the two buttons and the hidden
        // option switch it off.
        bool update = true;
        switch (id) {
        case 1:
            // Only the space and the profile name are compared. A new intent or compensation alone
            // still ends with 2.
            End(_targetCode != _sourceCode || !(_targetName == _sourceName) ? 1 : 2);
            update = false;
            break;
        case 2:
            End(2);
            update = false;
            break;
        case 11:
            _hiddenOption = items.GetBooleanValue(Item(11)) != 0;
            update = false;
            break;
        case 5: {
            const int k = activeIndex(items, Item(5));
            // The fallback to 0 covers a popup without an active entry, where the index is -1.
            _targetCode = k >= 0 && k < 5 ? kTargetCodes[k] : 0;
            if (_targetName.Empty())
                _defaultProfileNameBySpace(_targetCode, _targetName);
            // The old name is offered to the new space's menu first and replaced by that space's
            // default only if the fill answers false.
            UpdateColorProfileMenu();
            break;
        }
        case 6:
            // Entry 0 stands for the space's default: a generic name for ink sets, an empty one
            // otherwise.
            if (activeIndex(items, Item(6)) == 0)
                _defaultProfileNameBySpace(_targetCode, _targetName);
            else
                _targetName = activeText(items, Item(6));
            break;
        case 17:
            // The entry number is stored directly as the intent, and UpdateColorConvertInfo
            // selects by the same number, so the popup's order must follow the intent numbering.
            _intent = activeIndex(items, Item(17));
            _useDefaults = false;
            items.SetBooleanValue(Item(20), false);
            break;
        case 18:
            _compensation = items.GetBooleanValue(Item(18)) ? 1 : 0;
            _useDefaults = false;
            items.SetBooleanValue(Item(20), false);
            break;
        case 20:
            _useDefaults = items.GetBooleanValue(Item(20)) != 0;
            // Ticking the box stores -1 and 255 as marks for no own choice. Unticking it copies
            // the preferred values into the fields, so editing starts from what was on display.
            if (_useDefaults) {
                _intent = -1;
                _compensation = 255;
            } else {
                int intent = 0, compensation = 0;
                preferredIntent(intent, compensation);
                _intent = intent;
                _compensation = uint8_t(compensation);
            }
            break;
        default:
            update = false;
            break;
        }
        if (update) {
            // The controls are refreshed before listeners hear of the change.
            UpdateColorConvertInfo();
            NotifyChanges();
        }
    }
    // The frame gets each notification after the dialog's own handling, also when End has just
    // been called.
    ColorationsDialogFrame::Notify(notifier);
}
