/*
 * Offers the library commands as a pop-up menu and as keys, and sends the chosen one to the
 * listeners as a kMsgLibraryCommand message. Messages about the library, its selection and the
 * clipboard set flags, which Track turns into enabled and disabled entries just before the menu
 * opens. The spectrometer reading is shared through static members, so one button at a time owns
 * it. Starting and stopping go through static methods, which send their command through the owning
 * button.
 */
#include "ColorLibraryNewBtnPaneUI.h"

#include "ColorationsPanelMessages.h"
#include "ColorationsPanelParams.h"
#include "ColorationsPrefKeys.h"

#include "CStSpectrometer.h"
#include "CVDBMarked.h"
#include "UPSColorSpectrometerDialog.h"
#include "UPopupMenu.h"
#include "UVDBDataBase_v3.h"

#include "qelADMList.h"

namespace msg = colorationspanels;

namespace {

constexpr uint16_t kKeyBackspace = 8, kKeyDelete = 127;
constexpr uint16_t kCommandOption = msg::kModCommand | msg::kModOption;

// The reading record behind the list's and the channel dialogs' interface.
class TReadingRecord : public ColorLibrarySpectroReadTimer {
public:
    bool SpectroReadTimerInUse() override { return ColorLibraryNewBtnPane::SpectroReadTimerInUse(); }
    void* SpectroReadTimerItem() override { return ColorLibraryNewBtnPane::SpectroReadTimerItem(); }
    void SpectroReadTimerStop() override { ColorLibraryNewBtnPane::SpectroReadTimerStop(); }
    void SpectroReadTimerStart(void* item) override { ColorLibraryNewBtnPane::SpectroReadTimerStart(item); }
};

} // namespace

ColorLibraryNewBtnPane::ColorLibraryNewBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID,
                                               int pressedID, int disabledID, void* userData)
    : PictureMenuButtonPane(suite, item, normalID, pressedID, disabledID, userData, false, true),
      CCommander(ItemPane::MemoryController()), _normalID(normalID), _pressedID(pressedID),
      _disabledID(disabledID)
{
    FillMenu();
    _enableButton(false); // until its list shows a library
}

ColorLibraryNewBtnPane::~ColorLibraryNewBtnPane()
{
    // Only the owner ends the reading. Without this the static pointer would outlive the button,
    // and the next stop would send through a destroyed object.
    if (mSpectroReadTimerItem == this)
        SpectroReadTimerStop();
}

ItemPane* ColorLibraryNewBtnPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new ColorLibraryNewBtnPane(Suite(), copy, _normalID, _pressedID, _disabledID, GetUserData());
    pane->Copy(this);
    return pane;
}

void ColorLibraryNewBtnPane::Copy(ColorLibraryNewBtnPane* source)
{
    PictureMenuButtonPane::Copy(source);
    mPlugin = source->mPlugin;
}

// ---- the menu ----

void ColorLibraryNewBtnPane::FillMenu()
{
    if (!GetItemRef())
        return;
    qelADMItemSuite& items = Suite();
    EmptyPopup(items, GetItemRef());
    static constexpr struct {
        const char* key;
        int modifiers;
    } kShortcuts[] = {{"N", 0xC0}, {"X", 0xC0}, {"C", 0xC0}, {"C", 0xE0}, {"V", 0xC0}, {"D", 0xC0}, {"Del", 0x80}};
    // ObeyCommand matches its keys on its own, so a changed shortcut has to be changed in both
    // places.
    for (int i = 0; i < 7; ++i)
        AddStrResItemPopup(items, GetItemRef(), int(kStrFirst) + i, -1, kShortcuts[i].key, kShortcuts[i].modifiers);
    // Separators take up an index too: the seven entries are 0 to 6, the separators 7, 10 and 13,
    // and the pairs 8 and 9, 11 and 12, 14 and 15. After separator 16 the last entry is 17.
    // UpdateActivation uses these positions, so a new entry shifts its numbers.
    for (int i = 0; i < 3; ++i) {
        AddSeparatorPopup(items, GetItemRef(), -1);
        AddStrResItemPopup(items, GetItemRef(), int(kStrLibraryFirst) + 2 * i, -1);
        AddStrResItemPopup(items, GetItemRef(), int(kStrLibraryFirst) + 2 * i + 1, -1);
    }
    AddSeparatorPopup(items, GetItemRef(), -1);
    AddStrResItemPopup(items, GetItemRef(), int(kStrStripes), -1);
    _enableEntry(msg::kLibraryCopyAdding, false);
    _enableEntry(msg::kLibraryPaste, false);
}

void ColorLibraryNewBtnPane::_enableEntry(int index, bool on)
{
    EnableMenuEntry(*this, index, on);
}

bool ColorLibraryNewBtnPane::EntryEnabled(int index)
{
    return MenuEntryEnabled(*this, index);
}

void ColorLibraryNewBtnPane::UpdateActivation()
{
    const bool selected = _selected != 0;
    if (_locked) {
        for (int index : {0, 1, 4, 5, 6, 8, 11, 14, 15, 17})
            _enableEntry(index, false);
        _enableEntry(msg::kLibraryUnlock, !_tempLocked);
    } else {
        for (int index : {0, 8, 11})
            _enableEntry(index, true);
        for (int index : {1, 5, 6})
            _enableEntry(index, selected);
        _enableEntry(msg::kLibraryPaste, _clipboardFilled);
        _enableEntry(msg::kLibraryUnlock, false);
        // A reading owned by another button, or started without one, disables start, stop and
        // stripes here. Otherwise an idle button offers start and stripes, and a reading one
        // offers stop.
        const bool otherReading = mSpectroReadTimerInUse && mSpectroReadTimerItem != this;
        _enableEntry(msg::kLibrarySpotStart, !otherReading && !_reading);
        _enableEntry(msg::kLibrarySpotStop, !otherReading && _reading);
        _enableEntry(msg::kLibraryStripes, !otherReading && !_reading);
    }
    // Set for locked and unlocked libraries alike, as copying takes nothing out of the library.
    _enableEntry(msg::kLibraryCopy, selected);
    _enableEntry(msg::kLibraryCopyAdding, _clipboardFilled && selected);
}

bool ColorLibraryNewBtnPane::Track(IADMTracker tracker)
{
    UpdateActivation();
    return PictureMenuButtonPane::Track(tracker);
}

// ---- commands ----

void ColorLibraryNewBtnPane::_send(int32_t command)
{
    // The listeners get the address of this call's parameter, so they must read the command during
    // the message and not keep the pointer.
    Announce(msg::kMsgLibraryCommand, &command);
}

bool ColorLibraryNewBtnPane::SpectroReady()
{
    return CStSpectrometer::GetStatus() == 1;
}

int16_t ColorLibraryNewBtnPane::Calibrate()
{
    return UPSColorSpectrometerDialog::Calibrate(mPlugin);
}

void ColorLibraryNewBtnPane::NotifyMenuMessage(int index)
{
    switch (index) {
    case msg::kLibrarySpotStart:
        if (SpectroReady()) {
            SpectroReadTimerStart(this);
            // Taken from the shared flag and not simply set, because a failed or cancelled
            // calibration starts no reading. The start command itself is sent by
            // SpectroReadTimerStart.
            _reading = mSpectroReadTimerInUse;
        }
        break;
    case msg::kLibrarySpotStop:
        SpectroReadTimerStop();
        _reading = mSpectroReadTimerInUse;
        break;
    case msg::kLibraryStripes:
        if (SpectroReady())
            _send(msg::kLibraryStripes);
        break;
    default:
        _send(index);
        break;
    }
}

bool ColorLibraryNewBtnPane::_listIsTarget()
{
    // Keys are taken when there is no target or when the target listens to this button. The void
    // pointer is read as an ItemPane*, so it must have been stored as one.
    void* target = GetTarget();
    return !target || HasListener(static_cast<ItemPane*>(target));
}

bool ColorLibraryNewBtnPane::ObeyCommand(int32_t command, void*)
{
    if (!_listIsTarget())
        return false;
    const uint16_t key = CommandKey(command), modifiers = CommandModifiers(command);
    const bool option = (modifiers & msg::kModOption) != 0;
    const bool commandOption = (modifiers & kCommandOption) == kCommandOption;
    // -1 marks that no key matched, since 0 is a menu index and can itself be a command.
    int32_t taken = -1;
    // The order of the tests sets what a locked library allows: copying comes before the general
    // test for the lock. There Command-Option-C still sends the copy, while Command-Option-V
    // matches nothing and returns false. Deleting needs just Option.
    if ((key == kKeyBackspace || key == kKeyDelete) && option && !_locked) {
        taken = msg::kLibraryDelete;
    } else if ((key == 'C' || key == 'c') && commandOption) {
        taken = (modifiers & msg::kModShift) ? msg::kLibraryCopyAdding : msg::kLibraryCopy;
    } else if (commandOption && !_locked) {
        switch (key) {
        case 'D':
        case 'd':
            taken = msg::kLibraryDuplicate;
            break;
        case 'N':
        case 'n':
            taken = msg::kLibraryNew;
            break;
        case 'V':
        case 'v':
            taken = msg::kLibraryPaste;
            break;
        case 'X':
        case 'x':
            taken = msg::kLibraryCut;
            break;
        default:
            break;
        }
    }
    if (taken < 0)
        return false;
    _send(taken);
    return true;
}

// ---- the library's state ----

void ColorLibraryNewBtnPane::_enableButton(bool on)
{
    _enabled = on;
    if (GetItemRef())
        Suite().Enable(GetItemRef(), on);
}

void ColorLibraryNewBtnPane::_libraryState(CVDBMarked* library)
{
    _selected = 0;
    if (!library) {
        _enableButton(false);
        return;
    }
    _enableButton(true);
    auto table = library->GetBaseObject();
    auto database = table ? fbl::smart_ptr<fbl::I_Database>(table->get_Database()) : nullptr;
    if (!database)
        return;
    if (auto selection = library->GetSelectionSet()) {
        auto shown = library->GetArraySet();
        // Only selected records that are also shown count: with 1, 2 and 3 shown and 2 and 5
        // selected the count is 1. Without a shown set the whole selection counts.
        _selected = int32_t(shown ? shown->Intersection(*selection).get_Count() : selection->get_Count());
    }
    _locked = UVDBDataBase_v3::HavePassword(database) != 0;
    if (_locked) {
        // The stored form is salted and one-way: only the database's check can tell.
        _tempLocked = UVDBDataBase_v3::CheckPassword(database, kColorLibTempLockStr) != 0;
        _reading = false;
    } else {
        _tempLocked = false;
    }
}

void ColorLibraryNewBtnPane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case msg::kMsgLibraryContainer:
    case msg::kMsgShownSetChanged:
        // A container of another kind becomes null here and disables the button like a missing
        // library.
        _libraryState(dynamic_cast<CVDBMarked*>(static_cast<CContainerMarked*>(data)));
        return;
    case msg::kMsgRecordSelectionCount:
        // The message carries a change and not a total: 3 selected and a value of -1 leave 2.
        if (data)
            _selected += *static_cast<int32_t*>(data);
        return;
    case msg::kMsgClipboardFilled:
    case msg::kMsgLibraryRelay:
        _clipboardFilled = true;
        return;
    default:
        PictureMenuButtonPane::ListenToMessage(message, data);
    }
}

// ---- the reading record ----

void ColorLibraryNewBtnPane::SpectroReadTimerStart(void* item)
{
    auto* button = static_cast<ColorLibraryNewBtnPane*>(item);
    if (button && !CStSpectrometer::IsCalibrated(CStSpectrometer::sMode) && button->Calibrate() != 0)
        return; // failed or cancelled: nothing changes
    // The shared state is set before the command goes out, so that listeners already find the
    // reading in use. A null item skips calibration and message but still marks the reading as in
    // use.
    mSpectroReadTimerItem = button;
    mSpectroReadTimerInUse = true;
    if (button)
        button->_send(msg::kLibrarySpotStart);
}

void ColorLibraryNewBtnPane::SpectroReadTimerStop()
{
    // Sent while the owner is still recorded, as the pointer is needed for sending and is cleared
    // right after.
    if (ColorLibraryNewBtnPane* button = mSpectroReadTimerItem)
        button->_send(msg::kLibrarySpotStop);
    mSpectroReadTimerItem = nullptr;
    mSpectroReadTimerInUse = false;
}

// Forgets the reading without sending a stop command.
void ColorLibraryNewBtnPane::SpectroReadTimerReset()
{
    mSpectroReadTimerItem = nullptr;
    mSpectroReadTimerInUse = false;
}

ColorLibrarySpectroReadTimer& ColorLibraryNewBtnPane::ReadingRecord()
{
    static TReadingRecord record;
    return record;
}
