/*
 * Turns the user's actions on a coloration's item list into edits and tells the rest of the panel
 * about them by broadcasting messages. Coloration and ItemAt translate the container and an index
 * into objects, with null where there is nothing. Edits through dialogs, pickers and the library
 * colour take a ColorationSnapshot first and end it with a commit or a discard. Two pairs of
 * handlers share state: the long press saves the visibility that the abort handler puts back, and
 * IsValidDropPtInfo records the target that OnDrop and _exchange read.
 */
#include "ColorationViewContainerPaneUI.h"

#include "ChannelChangeColor.h"
#include "ChannelOptionsDialog.h"
#include "ColorationHSLDialog.h"
#include "ColorationPasswordDialogs.h"
#include "ColorationsListAttributes.h"
#include "ColorationsLockQuestions.h"
#include "ColorationsPanelMessages.h"
#include "NColorationsUndo.h"

#include "CContainerMarked.h"
#include "CDataContainer.h"
#include "CLayoutFillData.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorationMarked.h"
#include "NColorationSettingsFolder.h"
#include "NColorations.h"
#include "USyncNColoration.h"
#include "qelADMBasic.h"

#include <climits>
#include <memory>
#include <strings.h>

namespace msg = colorationspanels;
using colorationslist::attribute;
using colorationslist::locked;

namespace {

constexpr int kSelectedBit = 1;
constexpr uint16_t kModShift = 0x20, kModCommand = 0x40, kModOption = 0x80;
// The view container's default numbers of the messages the list renames.
constexpr int kFrameSelect = 18201, kFrameDeselect = 18202, kFrameDoubleClick = 18204,
              kFrameDataChanged = 18075;

bool itemLocked(const NColorationItem* item)
{
    // Preset, so an item without the attribute counts as unlocked.
    bool on = false;
    item->AttributeForKey("LockEdit", &on);
    return on;
}

bool isYes(const NString& text)
{
    return strcasecmp(text.Data().c_str(), "Y") == 0;
}

} // namespace

ColorationViewContainerPane::ColorationViewContainerPane(qelADMItemSuite& suite, IADMItem item,
                                                         CMemoryController* memory, CContainerMarked* items,
                                                         CLayout* layout, CLayoutFillData* fill, double m1,
                                                         double m2, double m3, qelTypes::TChannelMap* map,
                                                         std::vector<TChannelInfo>* channels, void* userData)
    : ViewContainerPaneDD(suite, item, memory, items, layout, fill, userData), CCommander(memory), _m1(m1),
      _m2(m2), _m3(m3), _map(map), _channels(channels), _memory(memory)
{
    // After these four calls the base class's own announcements go out under the panel's message
    // numbers, the same ones that _broadcast uses here.
    ChangeMessage(kFrameSelect, msg::kMsgItemSelected);
    ChangeMessage(kFrameDeselect, msg::kMsgItemDeselected);
    ChangeMessage(kFrameDoubleClick, msg::kMsgItemDoubleClick);
    ChangeMessage(kFrameDataChanged, msg::kMsgCurrentDataChanged);
}

ColorationViewContainerPane::~ColorationViewContainerPane() = default;

int ColorationViewContainerPane::Init()
{
    const int result = ViewContainerPaneDD::Init();
    // Listening starts whatever the base class returned; the result is only passed on to the
    // caller.
    StartListening();
    return result;
}

// ---- small steps ----

void ColorationViewContainerPane::_broadcast(int32_t message, void* parameter)
{
    Announce(message, parameter);
}

void ColorationViewContainerPane::_redraw()
{
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

SPPluginRef ColorationViewContainerPane::_pluginRef()
{
    return GetItemRef() ? Suite().GetPluginRef(GetItemRef()) : nullptr;
}

std::string ColorationViewContainerPane::_string(long id)
{
    // Zeroed first, so a string that cannot be fetched comes back empty.
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(_pluginRef(), int32(id), 1, buffer, sizeof buffer);
    return buffer;
}

wxDialog* ColorationViewContainerPane::_dialog()
{
    return GetItemRef() ? dynamic_cast<wxDialog*>(Suite().GetDialog(GetItemRef())) : nullptr;
}

NColoration* ColorationViewContainerPane::Coloration()
{
    CContainerMarked* marked = GetContainer();
    // The cast is unchecked: it relies on the marked container holding an NColoration, which is
    // what _setColoration puts there.
    return marked ? static_cast<NColoration*>(marked->GetContainer()) : nullptr;
}

// Accepts any index, including the -1 that stands for no item, so callers can pass a dataIndex
// straight from the view and test only the result for null.
NColorationItem* ColorationViewContainerPane::ItemAt(int index)
{
    NColoration* coloration = Coloration();
    if (!coloration || index < 0 || index >= coloration->Size())
        return nullptr;
    return coloration->GetAt(unsigned(index));
}

// Entries of another type are left out, so a position in this vector need not equal the index that
// ItemAt takes.
std::vector<NColorationItem*> ColorationViewContainerPane::_items()
{
    std::vector<NColorationItem*> items;
    if (NColoration* coloration = Coloration())
        for (auto it = coloration->Begin(); it != coloration->End(); ++it)
            if (auto* item = dynamic_cast<NColorationItem*>(*it))
                items.push_back(item);
    return items;
}

// ---- the dialogs' steps ----

long ColorationViewContainerPane::RunUnlockDialog(const NString& storedPassword)
{
    // Without a dialog suite no dialog can be built, and the caller gets 2 as the result.
    if (!sDialogSuite)
        return 2;
    ColorLibraryUnlockDialog dialog(*sDialogSuite, Suite());
    dialog._passwords = {storedPassword};
    return dialog.Run(_pluginRef(), ColorLibraryUnlockDialog::kResourceID);
}

long ColorationViewContainerPane::RunChannelOptions(ChannelOptionsDialog& dialog, wxDialog* parent)
{
    return dialog.Run(_pluginRef(), ChannelOptionsDialog::kResourceID, parent);
}

int ColorationViewContainerPane::RunTexturePicker(ChannelChangeTexture& picker, wxDialog* parent,
                                                  uint16_t modifiers)
{
    return picker.PickFile(_pluginRef(), parent, modifiers);
}

int ColorationViewContainerPane::RunColorPicker(ChannelChangeColor& picker, uint16_t modifiers)
{
    return picker.PickColor(_pluginRef(), modifiers);
}

long ColorationViewContainerPane::RunHSLDialog(ColorationHSLDialog& dialog)
{
    return dialog.Run(_pluginRef(), ColorationHSLDialog::kResourceID);
}

// ---- double click ----

void ColorationViewContainerPane::NotifyDBLClickMessage(TViewItemInfo* info)
{
    NColoration* coloration = Coloration();
    NColorationItem* item = info ? ItemAt(info->dataIndex) : nullptr;
    if (!coloration || !item)
        return;
    // Taken before the questions, since converting and unlocking already change the coloration.
    // Each exit below this line must commit or discard it.
    ColorationSnapshot(coloration);

    const NString location = attribute(coloration, "Location");
    // When false, no unlock is offered: this holds for a Remote coloration and for a Binary one
    // whose question was cancelled. A locked item then ends the double click without a question.
    bool mayUnlock = !(location == "Remote");
    if (location == "Binary") {
        switch (colorationslist::AskBinaryQuestion(_string(kStrBinaryQuestion), _string(kStrBinaryConvert),
                                                   _string(kStrBinaryDuplicate))) {
        case colorationslist::TBinaryAnswer::kConvert:
            colorationslist::convertBinary(
                coloration, colorationslist::defaultLocation(_settingsFolder ? _settingsFolder->DefaultSettings()
                                                                             : nullptr));
            break;
        case colorationslist::TBinaryAnswer::kDuplicate: {
            // The duplicating is left to whoever listens for the command. This method ends here,
            // so the dialog does not open on the binary original.
            int32_t code = msg::kCommandDuplicate;
            _broadcast(msg::kMsgColorationCommand, &code);
            ColorationSnapshotDiscard(coloration);
            return;
        }
        case colorationslist::TBinaryAnswer::kCancel:
            mayUnlock = false;
            break;
        }
    }

    // The test order matters: the user is asked only when unlocking is allowed and the coloration
    // is locked. The list is redrawn only after OfferUnlock reports success.
    if (mayUnlock && locked(coloration) &&
        colorationslist::OfferUnlock(coloration, _string(kStrUnlockQuestion),
                                     [this](const NString& stored) { return RunUnlockDialog(stored); })) {
        _redraw();
        _broadcast(msg::kMsgRedrawList, nullptr);
    }
    // Read again after the offer, so that an unlock just granted counts.
    const bool colorationLocked = locked(coloration);

    if (itemLocked(item)) {
        if (!mayUnlock) {
            ColorationSnapshotDiscard(coloration);
            return;
        }
        if (!colorationslist::AskYesNo(_string(kStrItemUnlockQuestion))) {
            ColorationSnapshotDiscard(coloration);
            return;
        }
        // This happens inside the snapshot, so the lock change belongs to the same undo step as
        // the edit that follows.
        item->SetAttributeForKey("LockEdit", "N");
        _redraw();
    } else if (colorationLocked) {
        ColorationSnapshotDiscard(coloration);
        return;
    }

    // With Command held, the options dialog is skipped and the picker for the item's method opens
    // directly: a file picker for a texture, the colour picker for the rest. Both report success
    // as 0, unlike the options dialog below, where 1 means accepted.
    if (info->modifiers & kModCommand) {
        NString method;
        item->AttributeForKey("Method", method);
        int result = -1;
        if (NColorationItem::MethodFromString(method.Data()) == NColorationItem::kMethodTexture) {
            ChannelChangeTexture picker;
            picker._coloration = coloration;
            picker._item = item;
            // The pane listens to the picker, so messages it sends while open reach
            // ListenToMessage.
            picker.AddListener(this);
            result = RunTexturePicker(picker, _dialog(), info->modifiers);
        } else {
            ChannelChangeColor picker;
            picker._coloration = coloration;
            picker._item = item;
            picker.AddListener(this);
            result = RunColorPicker(picker, info->modifiers);
        }
        if (result == 0) {
            ColorationSnapshotCommit(coloration);
            _redraw();
        } else {
            ColorationSnapshotDiscard(coloration);
        }
        return;
    }

    ChannelOptionsDialog* dialog = nullptr;
    // Owns the dialog until the method returns; the plain pointer beside it only borrows it.
    std::unique_ptr<ChannelOptionsDialog> owned;
    if (sDialogSuite) {
        owned = std::make_unique<ChannelOptionsDialog>(*sDialogSuite, Suite());
        dialog = owned.get();
    }
    if (!dialog) {
        ColorationSnapshotDiscard(coloration);
        return;
    }
    dialog->_coloration = coloration;
    dialog->_item = item;
    dialog->_docWidth = _m1;
    dialog->_docHeight = _m2;
    dialog->_resolution = _m3;
    dialog->_channelMap = _map;
    dialog->_channelInfos = _channels;
    // The dialog gets the whole item list in index order as well as the clicked item.
    dialog->_items.clear();
    for (int i = 0; i < coloration->Size(); ++i)
        dialog->_items.push_back(coloration->GetAt(unsigned(i)));
    dialog->AddListener(this);
    // Only the result 1 keeps the edit; any other result, such as a cancel, discards the snapshot.
    if (RunChannelOptions(*dialog, _dialog()) == 1) {
        ColorationSnapshotCommit(coloration);
        _redraw();
    } else {
        ColorationSnapshotDiscard(coloration);
    }
}

// ---- solo on the long press ----

void ColorationViewContainerPane::NotifyMouseDownTimerMessage(int index)
{
    NColoration* coloration = Coloration();
    if (!coloration)
        return;
    // Stays false when the parent is not an NColorations, and CopySource is then left alone.
    bool composite = false;
    if (auto* document = dynamic_cast<NColorations*>(coloration->Parent()))
        document->AttributeForKey("UseCompositeChannels", &composite);

    NColorationItem* held = ItemAt(index);
    int n = 0;
    for (NColorationItem* item : _items()) {
        // The table has kSavedSlots places: later items keep their
        // visibility, so that the end of the solo cannot lose it.
        if (n >= kSavedSlots)
            break;
        NString visible;
        item->AttributeForKey("Visible", visible);
        _savedVisible[size_t(n)] = isYes(visible);
        item->SetAttributeForKey("Visible", item == held ? "Y" : "N");
        ++n;
    }

    // Cleared first, so a flag from an earlier solo cannot make the abort handler switch
    // CopySource on.
    _copySource = false;
    NString copySource;
    if (composite && coloration->AttributeForKey("CopySource", copySource) && isYes(copySource)) {
        _copySource = true;
        coloration->SetAttributeForKey("CopySource", "N");
    }
    _broadcast(msg::kMsgCurrentDataChanged, nullptr);
}

void ColorationViewContainerPane::NotifyMouseDownAbortMessage(int)
{
    NColoration* coloration = Coloration();
    if (!coloration)
        return;
    // Walks _items in the same order as the long press did, so slot n belongs to the n-th item.
    // This needs the list to be unchanged in between; an item added or removed would shift the
    // saved values to other items.
    int n = 0;
    for (NColorationItem* item : _items()) {
        if (n >= kSavedSlots)
            break;
        item->SetAttributeForKey("Visible", _savedVisible[size_t(n)] ? "Y" : "N");
        ++n;
    }
    if (_copySource)
        coloration->SetAttributeForKey("CopySource", "Y");
    // Cleared once used, so a second abort leaves CopySource as it is.
    _copySource = false;
    _broadcast(msg::kMsgCurrentDataChanged, nullptr);
}

// ---- data changes and moves ----

void ColorationViewContainerPane::NotifyDataChangesMessage(TViewItemInfo* info)
{
    NColorationItem* item = info ? ItemAt(info->dataIndex) : nullptr;
    _broadcast(msg::kMsgCurrentDataChanged, item);
}

void ColorationViewContainerPane::NotifyMoveMessage(int)
{
    _broadcast(msg::kMsgCurrentDataChanged, nullptr);
}

// ---- drops ----

int ColorationViewContainerPane::IsValidDropPtInfo(DragAndDropADMPane* source, CDataContainer* drop,
                                                   unsigned short modifiers, TViewItemInfo* info,
                                                   Rect* feedback, int* before, int* after, Point point)
{
    // While the flag is set, the stored target and kind are the answer and the base class is not
    // asked. The feedback rectangle is emptied, and before and after get -1.
    if (_forceDrop) {
        *info = _dropTarget;
        *feedback = Rect{0, 0, 0, 0};
        *before = -1;
        *after = -1;
        return _forcedKind;
    }
    const int kind =
        ViewContainerPaneDD::IsValidDropPtInfo(source, drop, modifiers, info, feedback, before, after, point);
    // Kept because OnDrop receives only a point; it and _exchange take the target index from here.
    _dropTarget = *info;
    return kind;
}

void ColorationViewContainerPane::SetDropTargetForTesting(const TViewItemInfo& target, int kind)
{
    _dropTarget = target;
    _forceDrop = true;
    _forcedKind = kind;
    // Must run between setting and clearing _forceDrop, since only then does IsValidDropPtInfo
    // answer with the target given here.
    OnDragEnter(nullptr, nullptr, 0, Point{0, 0});
    _forceDrop = false;
}

// The exchange of two items of this list: the dragged item's container of
// flavours is found only through the process's table of live containers
// (the drop data's 'sREG' entry holds its token), never as an address.
bool ColorationViewContainerPane::_exchange(CDataContainer* data, unsigned short modifiers)
{
    NColoration* coloration = Coloration();
    const int target = _dropTarget.dataIndex;
    NColorationItem* targetItem = ItemAt(target);
    if (target == -1 || !targetItem)
        return false;
    CDataContainer* dragged = ObjectContainer(data, 1);
    // The source index is accepted only if the call succeeds and delivers exactly four bytes;
    // otherwise the source item stays null.
    int32_t source = -1, size = int32_t(sizeof source);
    const bool indexed = dragged &&
                         dragged->GetItemIndexed(kFlavorIndex, 0, 1, &source, &size) == 0 &&
                         size == int32_t(sizeof source);
    NColorationItem* sourceItem = indexed ? ItemAt(source) : nullptr;
    // A locked item on either side refuses the exchange, since both items get new data.
    if (itemLocked(targetItem) || (sourceItem && itemLocked(sourceItem))) {
        qelADMBasicSuite4().Beep();
        return false;
    }
    if (!dragged || !sourceItem)
        return false;
    // One undo state for the two changes: the container's own when it keeps
    // undo, else a snapshot of the coloration; a failed exchange takes it
    // back again.
    auto* marked = dynamic_cast<NColorationMarked*>(GetContainer());
    if (!marked)
        return false;
    // Remembers which kind of undo state was opened, because it must be closed the same way:
    // RemoveState for the container's own, discard or commit for the snapshot.
    const bool containerState = SaveState(true) == 0;
    if (!containerState)
        ColorationSnapshot(coloration);
    auto undone = [&] {
        if (containerState)
            RemoveState();
        else
            ColorationSnapshotDiscard(coloration);
        return false;
    };

    // The target's data as it was, from a copy of the coloration.
    NColoration copy(*coloration, coloration->Parent());
    NColorationMarked copyMarked(&copy);
    CDataContainer saved(_memory);
    if (copyMarked.GetFlavors(copy.GetAt(unsigned(target)), &saved, modifiers) != 0)
        return undone();
    char empty[1] = {0};
    // If either write fails, undone takes back the shared undo state, so a failed second write
    // does not leave just the first one in place.
    if (marked->ReciveFlavors(target, dragged, modifiers, empty) != 0)
        return undone();
    if (marked->ReciveFlavors(source, &saved, modifiers, empty) != 0)
        return undone();
    if (!containerState)
        ColorationSnapshotCommit(coloration);
    // A local copy, because the notification takes a pointer that is not const and _dropTarget
    // should stay as recorded.
    TViewItemInfo record = _dropTarget;
    NotifyDataChangesMessage(&record);
    _redraw();
    return true;
}

bool ColorationViewContainerPane::OnDrop(DragAndDropADMPane* source, CDataContainer* data,
                                         unsigned short modifiers, Point where)
{
    NColoration* coloration = Coloration();
    // Checked before the kind of drop, so a locked coloration refuses reordering drops as well as
    // changes to an item.
    if (coloration && locked(coloration)) {
        qelADMBasicSuite4().Beep();
        return false;
    }
    const int kind = DropKindStored();
    // Drops that do not change an existing item go straight to the base class and need no target
    // item or lock check.
    if (kind != kDropChangeElement && kind != kDropChangeItem)
        return ViewContainerPaneDD::OnDrop(source, data, modifiers, where);
    // An exchange needs both items in this list, so it requires the drag to have started in this
    // pane.
    if (source == this && (modifiers & kModCommand))
        return _exchange(data, modifiers);

    NColorationItem* target = ItemAt(_dropTarget.dataIndex);
    if (_dropTarget.dataIndex == -1 || !target)
        return false;
    if (itemLocked(target)) {
        qelADMBasicSuite4().Beep();
        return false;
    }
    const bool done = ViewContainerPaneDD::OnDrop(source, data, modifiers, where);
    // Runs whether or not the base class accepted the drop; done only decides the return value.
    _redraw();
    _broadcast(msg::kMsgRedrawList, nullptr);
    return done;
}

// ---- right click and the library colour ----

void ColorationViewContainerPane::NotifyRightClickMessage(TViewItemInfo* info)
{
    if (!info || info->dataIndex == -1)
        return;
    CContainerMarked* marked = GetContainer();
    if (!marked)
        return;
    // The order lets listeners follow the selection: clear the old marks, announce -1, mark the
    // clicked item, then announce its index. Both announcements pass the address of a local, which
    // is valid only during the call.
    marked->UnmarkItemBit(INT_MAX, kSelectedBit);
    int32_t none = -1;
    _broadcast(msg::kMsgItemSelected, &none);
    marked->MarkItemBit(info->dataIndex, kSelectedBit);
    int32_t index = info->dataIndex;
    _broadcast(msg::kMsgItemSelected, &index);
    NColorationItem* item = ItemAt(info->dataIndex);
    // The parameter is the address of the item pointer, not the item itself, so the receiver has
    // to dereference it once more.
    CCommander::ProcessCommand(CompactCommand(uint16_t(msg::kCmdSendFirstRecord), 0), &item);
    _broadcast(msg::kMsgCurrentDataChanged, item);
    _redraw();
}

int16_t ColorationViewContainerPane::DataContainerToColorationsItem(int index, CDataContainer* data)
{
    NColorationItem* item = GetContainer() ? ItemAt(index) : nullptr;
    if (!item)
        return 0;
    return USyncNColoration::DataContainerToColorationItem(data, item);
}

bool ColorationViewContainerPane::_applyLibraryColor(CDataContainer* data, uint16_t modifiers)
{
    NColoration* coloration = Coloration();
    if (!coloration)
        return false;
    if (locked(coloration)) {
        qelADMBasicSuite4().Beep();
        // True means the command was dealt with, here by a beep. Only a missing coloration gives
        // false.
        return true;
    }
    // One snapshot spans the whole loop, so a colour applied to several selected items is one undo
    // step.
    ColorationSnapshot(coloration);
    bool written = false;
    if (CContainerMarked* marked = GetContainer()) {
        for (int i = marked->FirstItemBit(kSelectedBit); i != -1; i = marked->NextItemBit(i, kSelectedBit)) {
            NColorationItem* item = ItemAt(i);
            // Locked items are passed over and the others still get the colour. If all selected
            // items are locked, written stays false and the snapshot is discarded.
            if (!item || itemLocked(item))
                continue;
            DataContainerToColorationsItem(i, data);
            written = true;
            _broadcast(msg::kMsgCurrentDataChanged, item);
        }
    }
    if (written)
        ColorationSnapshotCommit(coloration);
    else
        ColorationSnapshotDiscard(coloration);
    // With Option held, the selection is asked to move on after applying: right, or down when
    // Shift is held too. The command is sent without modifiers; otherwise ObeyCommand would refuse
    // an arrow that carries Option.
    if (modifiers & kModOption)
        CCommander::ProcessCommand(CompactCommand((modifiers & kModShift) ? kKeyDown : kKeyRight, 0), nullptr);
    _redraw();
    return true;
}

// ---- keys ----

void ColorationViewContainerPane::_selectIndex(int index)
{
    int32_t value = index;
    // Calls the pane's own message handler directly, so a key selection marks, announces and shows
    // the item just as a kMsgSelectIndex from outside does.
    ListenToMessage(msg::kMsgSelectIndex, &value);
}

bool ColorationViewContainerPane::_selectByArrow(uint16_t key, uint16_t modifiers)
{
    CContainerMarked* marked = GetContainer();
    if (!marked)
        return true;
    const int base = marked->BaseItem(), count = marked->CountItems();
    int target = -1;
    if (key == kKeyLeft) {
        const int first = marked->FirstItemBit(kSelectedBit);
        // With nothing selected, the start lies just past the end, so Left picks the last item;
        // Right below starts just before the base and picks the first. With base 0 and 5 items,
        // these are 4 and 0. With 1 to 3 selected, Left goes to 0 and Right to 4.
        const int from = first == -1 ? base + count : first;
        // At the edge nothing changes and there is no wrap, but the key still counts as handled.
        if (from <= base)
            return true;
        target = from - 1;
    } else {
        const int last = marked->LastItemBit(kSelectedBit);
        target = (last == -1 ? base - 1 : last) + 1;
        if (target >= base + count)
            return true;
    }
    // Shift keeps the old marks, so the selection grows by one item; without it only the target
    // stays selected.
    if (!(modifiers & kModShift))
        marked->UnmarkItemBit(INT_MAX, kSelectedBit);
    marked->MarkItemBit(target, kSelectedBit);
    _selectIndex(target);
    VisibleItem(target);
    return true;
}

bool ColorationViewContainerPane::_selectByNumber(int target, bool isDigit)
{
    CContainerMarked* marked = GetContainer();
    if (!marked)
        return true;
    const int base = marked->BaseItem(), count = marked->CountItems();
    const int first = marked->FirstItemBit(kSelectedBit);
    if (first != -1)
        marked->UnmarkItemBit(first, kSelectedBit);
    int result = 0;
    if (isDigit) {
        // A digit beyond the list falls back to the item selected before, which _selectIndex marks
        // again. If none was selected, this is -1 and no item is marked.
        result = target < count ? target : first;
    } else {
        // Unlike the arrows, plus and minus wrap around. With base 0 and 4 items, plus on item 3
        // gives 4 and becomes 0; minus on item 0 gives -1 and becomes 3.
        result = first + target; // +1 plus, -1 minus
        if (result >= base + count)
            result = base;
        else if (result < 0)
            result = count - 1 - base;
    }
    _selectIndex(result);
    return true;
}

bool ColorationViewContainerPane::ObeyCommand(int32_t command, void* parameter)
{
    const uint16_t key = CommandKey(command), modifiers = CommandModifiers(command);
    if (key == msg::kCmdApplyLibraryColor)
        return _applyLibraryColor(static_cast<CDataContainer*>(parameter), modifiers);
    if (key == kKeyLeft || key == kKeyRight) {
        // False leaves the key unhandled here, so arrows with Option do not change the selection.
        if (modifiers & kModOption)
            return false;
        return _selectByArrow(key, modifiers);
    }
    const bool command_ = (modifiers & kModCommand) != 0;
    if (key >= '0' && key <= '9' && command_)
        return _selectByNumber(key - '0', true);
    // A second range of ten key codes that counts as the digits 0 to 9: 226 selects item 2.
    if (key >= 224 && key <= 233 && command_)
        return _selectByNumber(key - 224, true);
    if ((key == kKeyPlus || key == kKeyMinus) && command_ && (modifiers & kModShift))
        return _selectByNumber(key == kKeyPlus ? 1 : -1, false);
    return false;
}

// ---- the HSL dialog ----

void ColorationViewContainerPane::_hslDialog()
{
    NColoration* coloration = Coloration();
    if (!sDialogSuite)
        return;
    ColorationHSLDialog dialog(*sDialogSuite, Suite());
    dialog.coloration = coloration;
    // Copies the selection into the dialog's fixed table; items from kSavedSlots on are not
    // passed.
    if (CContainerMarked* marked = GetContainer())
        for (int i = 0; i < kSavedSlots; ++i)
            dialog.selected[size_t(i)] = marked->TestItemBit(i, kSelectedBit);
    dialog.AddListener(this);
    if (!coloration)
        return;
    ColorationSnapshot(coloration);
    if (RunHSLDialog(dialog) == 1)
        ColorationSnapshotCommit(coloration);
    else
        ColorationSnapshotDiscard(coloration);
}

// ---- messages ----

void ColorationViewContainerPane::_setColoration(NColoration* coloration)
{
    // Both the container and the fill data must point to the new coloration before the broadcasts,
    // because listeners may call back and read it. A null coloration is allowed and empties both.
    if (CContainerMarked* marked = GetContainer())
        marked->SetContainer(coloration);
    if (CLayoutFillData* fill = GetFillLayout())
        fill->SetDataContainer(coloration);
    _broadcast(msg::kMsgCurrentDataChanged, nullptr);
    // Proofing is announced on each switch, also when it is off, so listeners do not keep the
    // state of the previous coloration.
    if (!coloration)
        _broadcast(msg::kMsgProofingOff, nullptr);
    else if (coloration->ProofingAddr()->Active())
        _broadcast(msg::kMsgProofingOn, coloration);
    else
        _broadcast(msg::kMsgProofingOff, coloration);
    _redraw();
}

void ColorationViewContainerPane::ListenToMessage(int32_t message, void* parameter)
{
    switch (message) {
    case msg::kMsgColorationCommand:
        // Other commands under this message number are ignored, among them the duplicate command
        // that this pane sends itself.
        if (parameter && *static_cast<int32_t*>(parameter) == msg::kCommandHueSaturation)
            _hslDialog();
        return;
    case msg::kMsgSelectIndex: {
        const int32_t index = parameter ? *static_cast<int32_t*>(parameter) : -1;
        CContainerMarked* marked = GetContainer();
        // Adds the mark without clearing others, so a sender that wants a single selection must
        // clear the rest first. For -1 nothing is marked, but the message still goes out.
        if (index != -1 && marked)
            marked->MarkItemBit(index, kSelectedBit);
        int32_t sent = index;
        _broadcast(msg::kMsgItemSelected, &sent);
        ShowItem(index);
        _redraw();
        return;
    }
    case msg::kMsgDeselectItems: {
        if (CContainerMarked* marked = GetContainer())
            marked->UnmarkItemBit(INT_MAX, kSelectedBit);
        int32_t none = -1;
        _broadcast(msg::kMsgItemSelected, &none);
        ShowItem(-1);
        _redraw();
        return;
    }
    case msg::kMsgCurrentColoration:
        // Selecting the coloration already shown does nothing, which spares a redraw and a round
        // of broadcasts.
        if (static_cast<NColoration*>(parameter) == Coloration())
            return;
        _setColoration(static_cast<NColoration*>(parameter));
        return;
    case msg::kMsgColorationEdited:
        // No such check here: an edited coloration is usually the one already shown, and its
        // listeners must still be told.
        _setColoration(static_cast<NColoration*>(parameter));
        return;
    case msg::kMsgColorationOptions:
    case msg::kMsgColorationItems:
    case msg::kFrameRedraw:
        _redraw();
        return;
    default:
        ViewContainerPaneDD::ListenToMessage(message, parameter);
    }
}
