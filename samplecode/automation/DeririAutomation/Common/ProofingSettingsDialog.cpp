/*
 * Runs the proofing dialog on its public fields: the opener sets them, Init copies them into the
 * controls, and Notify writes user changes back at once. The static intent helpers translate
 * between intent codes and popup positions, which Init and Notify both rely on. The gamut swatch
 * is drawn and tracked by free callbacks that receive only the control, so a map shared by the
 * dialogs leads them back to their dialog. Init must register the swatch there and Destroy must
 * remove it.
 */
#include "ProofingSettingsDialog.h"

#include "CStProfileList.h"
#include "ChannelColorItems.h"
#include "ChannelColorServices.h"
#include "GlobalsADMItem.h"
#include "PopupPanes.h"
#include "ProofingSettingsPrefKeys.h"
#include "PushButtonPanes.h"
#include "TProfileDesc.h"
#include "TogglePanes.h"
#include "UPopupMenu.h"
#include "qelADMBasic.h"
#include "qelADMDrawer.h"
#include "qelADMList.h"
#include "qelADMTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

// Entry texts may begin with these three bytes; code that reads an entry skips them before
// comparing or storing a name.
constexpr const char* kBOM = "\xEF\xBB\xBF";
// The array order is the popup's entry order. Notify relies on absolute colorimetric being index
// 3, so a reordering must change both.
constexpr uint32_t kIntents[4] = {ProofingSettingsDialog::kPerceptual, ProofingSettingsDialog::kSaturation,
                                  ProofingSettingsDialog::kRelative, ProofingSettingsDialog::kAbsolute};
// The profile list's lists in the popup's order: RGB, CMYK, Lab, print schemes.
constexpr int kLists[4] = {0, 1, 3, 4};
// Set while a swatch click is being handled, so a further track call that arrives while the colour
// is being picked or measured returns without starting another. One flag serves the swatches of
// all dialogs.
bool sGamutBusy = false;

// The swatch items' dialogs (the item's user data of the resource).
std::map<wxControl*, ProofingSettingsDialog*>& owners()
{
    static std::map<wxControl*, ProofingSettingsDialog*> map;
    return map;
}

// Gives null for a control that Init has not registered or Destroy has removed; both callbacks
// then do nothing.
ProofingSettingsDialog* dialogOf(wxControl* item)
{
    auto it = owners().find(item);
    return it == owners().end() ? nullptr : it->second;
}

// Draws the default item first, then a black frame one unit inside the bounds and the colour
// inside that frame. Bounds of top 0, left 0, bottom 20, right 40 give a frame of 1, 1, 19, 39 and
// a fill of 2, 2, 18, 38.
void gamutDrawProc(wxControl* item, NDrawer* drawer)
{
    ProofingSettingsDialog* dialog = dialogOf(item);
    if (!dialog)
        return;
    qelADMItemSuite& items = dialog->Items();
    items.DefaultDraw(item, drawer);
    ADMRect r{};
    items.GetBoundsRect(item, &r);
    r = {int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1)};
    qelADMDrawerSuite5 drawers;
    drawers.SetRGBColor(drawer, ADMRGBColor{0, 0, 0});
    drawers.DrawRect(drawer, r, 1, 0);
    const ADMRect inner{int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1)};
    // The drawer takes 16-bit components, so each byte moves to the high half: 128 becomes 32768
    // and 255 becomes 65280.
    drawers.SetRGBColor(drawer, ADMRGBColor{uint16_t(dialog->_gamutColor[0] << 8),
                                            uint16_t(dialog->_gamutColor[1] << 8),
                                            uint16_t(dialog->_gamutColor[2] << 8)});
    drawers.FillRect(drawer, inner);
}

// Returns 1 on every path, whether or not the action counted as a click. The dialog's colour may
// be unchanged afterwards, for example when the picker was cancelled.
unsigned char gamutTrackProc(wxControl* item, qelADMTracker* tracker)
{
    ProofingSettingsDialog* dialog = dialogOf(item);
    if (!dialog || !tracker || sGamutBusy ||
        !ChannelColorItems::ClickCounts(tracker->action, uint32_t(tracker->modifiers)))
        return 1;
    sGamutBusy = true;
    dialog->TrackGamutColor(uint32_t(tracker->modifiers));
    // The draw callback reads the colour from the dialog, so the swatch has to be redrawn to show
    // a new one.
    dialog->Items().Invalidate(item);
    sGamutBusy = false;
    return 1;
}

// Rounds before clamping, so 127.5 gives 128, -3 gives 0 and 300 gives 255.
uint8_t byteOf(float v)
{
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

ProofingSettingsDialog::ProofingSettingsDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items)
{
}

ProofingSettingsDialog::~ProofingSettingsDialog() = default;

int ProofingSettingsDialog::IntentIndex(uint32_t intent)
{
    for (int k = 0; k < 4; ++k)
        if (kIntents[k] == intent)
            return k;
    return -1;
}

// An index outside 0 to 3 gives relative colorimetric, so the -1 of IntentIndex does not come back
// as the unknown code it stood for.
uint32_t ProofingSettingsDialog::IntentCode(int index)
{
    return index >= 0 && index < 4 ? kIntents[index] : kRelative;
}

void ProofingSettingsDialog::FillPopupIntent(qelADMItemSuite& items, wxControl* popup, uint32_t intent)
{
    if (!popup)
        return;
    qelADMList* list = items.GetList(popup);
    if (!list)
        return;
    // Removing from the end keeps the indexes of the remaining entries valid during the loop.
    for (int32 n = list->NumberOfEntries(); n > 0; --n)
        list->RemoveEntry(n - 1);
    // Entry k takes string 17055 + k, so strings 17055 to 17058 must stay in the order of
    // kIntents.
    for (int k = 0; k < 4; ++k)
        AddStrResItemPopup(items, popup, 17055 + k, k);
    // An unknown code selects nothing here, but the popup is still filled and enabled.
    const int index = IntentIndex(intent);
    if (index >= 0)
        SelectItemPopup(items, popup, index);
    items.Enable(popup, true);
}

// A result of 0 is ambiguous: entry 0 matched, nothing matched and entry 0 was selected instead,
// or the popup has no list. Without takeFirst the name then keeps its old value although entry 0
// is selected.
int32_t ProofingSettingsDialog::UpdatePopupProfile(int32_t item, NString& name, bool takeFirst)
{
    wxControl* popup = Item(item);
    qelADMList* list = popup ? Items().GetList(popup) : nullptr;
    if (!list)
        return 0;
    if (!name.Empty())
        for (int32 i = 0, n = list->NumberOfEntries(); i < n; ++i) {
            qelADMEntry* entry = list->IndexEntry(i);
            char text[512] = {0};
            entry->GetText(text, sizeof text);
            const char* start = std::strncmp(text, kBOM, 3) == 0 ? text + 3 : text;
            // Separators are passed over even if their text equals the name, so a separator is
            // never selected as a match.
            if (!entry->IsSeparator() && NString(start, NString::kEncodingUTF8) == name) {
                entry->Select(true);
                return i;
            }
        }
    qelADMEntry* first = list->NumberOfEntries() > 0 ? list->IndexEntry(0) : nullptr;
    if (!first) {
        name = NString();
        return 0;
    }
    first->Select(true);
    if (takeFirst) {
        char text[512] = {0};
        first->GetText(text, sizeof text);
        const char* start = std::strncmp(text, kBOM, 3) == 0 ? text + 3 : text;
        name = NString(colorationsdialog::CutUTF8(start, 256), NString::kEncodingUTF8);
    }
    return 0;
}

// Reads the fields as the opener left them, so they must be set before the dialog is initialised.
// Two of them may change here: the profile name and black-point compensation.
int ProofingSettingsDialog::Init()
{
    qelADMItemSuite& items = Items();
    for (long id : {17L, 18L})
        if (wxControl* separator = Item(id))
            items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    colorationsdialog::SetTextTitleGroupStyleWithSeparator(items, Item(16), Item(17));
    for (long id : {12L, 13L, 14L, 15L})
        if (wxControl* label = Item(id))
            items.SetJustify(label, 2);

    // 2. The profiles of the four lists, a separator after each of the first
    // three that gave entries; the last separator goes when the print
    // schemes give none.
    wxControl* popup = Item(4);
    _profiles = std::make_unique<PopupPane>(items, popup, -1);
    EmptyPopup(items, popup);
    for (int l = 0; l < 4; ++l) {
        int fromList = 0;
        for (int i = 0, n = CStProfileList::CountEntries(kLists[l]); i < n; ++i) {
            TProfileDesc profile;
            // A profile that cannot be read is not counted, so a list in which all of them fail
            // adds no separator.
            if (!CStProfileList::GetEntry(kLists[l], i, profile))
                continue;
            const int at =
                AddItemPopup(items, popup, profile.name.DataBOM(NString::kEncodingUTF8).c_str(), -1);
            if (profile.name == _profileName)
                SelectItemPopup(items, popup, at);
            ++fromList;
        }
        // With 3 RGB, 0 CMYK, 1 Lab and 0 print-scheme profiles the popup gets 3 entries, a
        // separator, 1 entry and a separator. The last one is then removed, which leaves 5. When
        // the print schemes give none, the last entry is always such a separator, because each
        // earlier list that gave entries ended with one.
        if (l < 3 && fromList > 0)
            AddSeparatorPopup(items, popup, -1);
        if (l == 3 && fromList == 0 && CountPopup(items, popup) > 0)
            RemoveItemPopup(items, popup, CountPopup(items, popup) - 1);
    }
    items.Enable(popup, CountPopup(items, popup) > 0);
    // If the wanted profile is no longer installed, the first entry is selected and its name
    // replaces the field, so the field agrees with what the popup shows. With an empty popup the
    // name is cleared.
    UpdatePopupProfile(4, _profileName, true);

    // 3. to 6.
    _preserve = std::make_unique<CheckBoxPane>(items, Item(5), _preserveColors != 0);
    items.SetBooleanValue(Item(5), _preserveColors != 0);
    _intents = std::make_unique<PopupPane>(items, Item(6), -1);
    FillPopupIntent(items, Item(6), _intent);
    _bpc = std::make_unique<CheckBoxPane>(items, Item(7));
    // The field is cleared before the box is set from it, so absolute colorimetric starts with the
    // box unticked and disabled.
    if (_intent == kAbsolute) {
        _blackPointCompensation = 0;
        items.Enable(Item(7), false);
    }
    items.SetBooleanValue(Item(7), _blackPointCompensation != 0);
    _gamut = std::make_unique<CheckBoxPane>(items, Item(10), _showGamut != 0);
    items.SetBooleanValue(Item(10), _showGamut != 0);
    if (wxControl* swatch = Item(11)) {
        // Registered before the callbacks are installed, as they find their dialog only through
        // this map.
        owners()[swatch] = this;
        items.SetDrawProc(swatch, gamutDrawProc);
        items.SetTrackProc(swatch, gamutTrackProc);
    }
    _paper = std::make_unique<CheckBoxPane>(items, Item(8), _paperColor != 0);
    _ink = std::make_unique<CheckBoxPane>(items, Item(9), _blackInk != 0);
    items.SetBooleanValue(Item(8), _paperColor != 0);
    items.SetBooleanValue(Item(9), _blackInk != 0);
    if (_paperColor)
        items.Enable(Item(9), false);

    // 7.
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    _cancel = std::make_unique<PushButtonPane>(items, Item(2));
    FrameOptions frame;
    frame.positionKey = kProofingSettingsDialogPositionPrefStr;
    FrameInit(frame);
    return 0;
}

// The swatch leaves the map first, so a late draw or track call finds no dialog instead of one
// being taken down. The panes go before the frame does.
void ProofingSettingsDialog::Destroy()
{
    if (wxControl* swatch = Item(11))
        owners().erase(swatch);
    _ok.reset();
    _cancel.reset();
    _profiles.reset();
    _intents.reset();
    _preserve.reset();
    _bpc.reset();
    _paper.reset();
    _ink.reset();
    _gamut.reset();
    FrameDestroy();
}

// Works on a copy of the colour and stores it only when the service returns 0; a cancelled pick or
// a failed measurement leaves the fields as they were.
void ProofingSettingsDialog::TrackGamutColor(uint32_t modifiers)
{
    IChannelColorServices& services = ChannelColorServices::Get();
    uint8_t colour[4] = {_gamutColor[0], _gamutColor[1], _gamutColor[2], _gamutColor[3]};
    int result = -1;
    if ((modifiers & ChannelColorItems::kModifierOption) && services.SpectroStatus() == 1) {
        // Calibration is asked for only when the current mode lacks it; if it fails, the click
        // ends without opening the picker.
        if (!services.SpectroIsCalibrated(services.SpectroMode()) && services.SpectroCalibrate(Plugin()) != 0)
            return;
        // One reading is used when the device option cannot be fetched.
        int reads = 1;
        if (services.SpectroGetOption(4, &reads) != 0)
            reads = 1;
        // Measured straight into RGB bytes: the swatch's own form.
        result = services.SpectroMeasureSpot(Plugin(), colour, 8, reads, 0, 0, false);
    } else {
        TPickColorRequest request;
        std::copy(colour, colour + 4, request.colour);
        request.space = 0;
        result = services.PickColor(Plugin(), request);
        for (int k = 0; k < 4; ++k)
            colour[k] = byteOf(request.colour[k]);
    }
    if (result != 0)
        return;
    // Only the three RGB bytes are stored and the fourth keeps its value. Space 0 matches the
    // space of the picker request above.
    std::copy(colour, colour + 3, _gamutColor);
    _gamutSpace = 0;
}

// Fields follow each click rather than waiting for OK, and Cancel restores nothing, so the values
// count only when the dialog ended with 1. Every notification also goes on to the frame, including
// those handled here.
void ProofingSettingsDialog::Notify(qelADMNotifier* notifier)
{
    qelADMItemSuite& items = Items();
    const long id = ItemID(notifier->control);
    if (IsNotifier(notifier, kShowWindow)) {
        if (wxControl* first = Item(19)) {
            items.Activate(first, true);
            items.SelectAll(first);
        }
    } else if (IsNotifier(notifier, kUserChanged)) {
        const auto box = [&](long item) { return uint8_t(items.GetBooleanValue(Item(item)) != 0); };
        switch (id) {
        case 1:
            End(1);
            break;
        case 2:
            End(2);
            break;
        case 4: {
            qelADMList* list = items.GetList(Item(4));
            // Without an active entry the previous profile name stays.
            if (qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr) {
                char text[512] = {0};
                entry->GetText(text, sizeof text);
                const char* start = std::strncmp(text, kBOM, 3) == 0 ? text + 3 : text;
                _profileName = NString(colorationsdialog::CutUTF8(start, 256), NString::kEncodingUTF8);
            }
            break;
        }
        case 5:
            _preserveColors = box(5);
            break;
        case 7:
            _blackPointCompensation = box(7);
            break;
        case 10:
            _showGamut = box(10);
            break;
        case 6: {
            qelADMList* list = items.GetList(Item(6));
            qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
            const int index = entry ? entry->GetIndex() : -1;
            // Choosing absolute colorimetric clears and locks black-point compensation. Changing
            // back to another intent unlocks the box but does not tick it again, so the earlier
            // choice is lost.
            if (index == 3) {
                _intent = kAbsolute;
                _blackPointCompensation = 0;
                items.SetBooleanValue(Item(7), false);
                items.Enable(Item(7), false);
            } else {
                // With no active entry the index is -1 and the intent is kept.
                if (index >= 0 && index <= 2)
                    _intent = kIntents[index];
                items.Enable(Item(7), true);
            }
            break;
        }
        case 8:
            _paperColor = box(8);
            // Paper colour forces black ink on and locks its box; switching it off also clears
            // black ink. Starting with ink 1, ticking and then unticking paper colour therefore
            // ends with ink 0.
            if (_paperColor) {
                _blackInk = 1;
                items.SetBooleanValue(Item(9), true);
                items.Enable(Item(9), false);
            } else {
                items.SetBooleanValue(Item(9), false);
                items.Enable(Item(9), true);
                _blackInk = 0;
            }
            break;
        case 9:
            _blackInk = box(9);
            break;
        default:
            break;
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}
