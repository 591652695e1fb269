// The separation list's framework side: construction, selection and check
// notices, undo, keys, fields, picks and drops. The commands of 16111 are
// in SeparationListCommands.cpp.
#include "SeparationViewListPane.h"

#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CSeparationMarked.h"
#include "CStPrefFileXML.h"
#include "StdContextualPopup.h"
#include "USepColor.h"

#include "CommandMenuSupport.h"

#include "CDataContainer.h"
#include "qelADMBasic.h"

#include <wx/dialog.h>

#include <cstring>

// The container goes to the base class and is also kept as a CSeparationMarked, so the mark bit
// calls below need no cast. The pointers are stored as given, while the texts are copied.
SeparationViewListPane::SeparationViewListPane(qelADMItemSuite& suite, IADMItem item,
                                               CMemoryController* controller, CSeparationMarked* container,
                                               CLayout* layout, CLayoutFillData* fill, int32_t checkPicture,
                                               long contrastDialogID, const TTexts& texts,
                                               const TChannelInfo* channels, int channelCount,
                                               int channelPosition, CAutoSeparation* automatic,
                                               SPPluginRef plugin, void* userData)
    : SeparationListPaneShape(suite, item, controller, container, layout, fill, checkPicture, userData),
      _marked(container), _contrastDialogID(contrastDialogID), _texts(texts),
      _channels(channels), _channelCount(channelCount), _channelPosition(channelPosition),
      _automatic(automatic), _plugin(plugin)
{
}

SeparationViewListPane::~SeparationViewListPane() = default;

// The cast is unchecked, so the marked container must wrap a CSeparation. Null comes back when the
// list has no container.
CSeparation* SeparationViewListPane::Separation()
{
    return _marked ? static_cast<CSeparation*>(_marked->GetContainer()) : nullptr;
}

// Out-of-range rows answer null, so a caller may pass a negative search result or a stale row and
// test only the pointer.
CSeparationItem* SeparationViewListPane::ItemAt(int index)
{
    CSeparation* set = Separation();
    return set && index >= 0 && index < set->CountItems() ? set->GetSeparationItem(index) : nullptr;
}

int SeparationViewListPane::RowCount()
{
    CSeparation* set = Separation();
    return set ? set->CountItems() : 0;
}

int SeparationViewListPane::Init()
{
    const int result = ViewContainerCheckPaneDD::Init();
    // Listeners start from a known state, with no item selected, once the base class has finished
    // its own Init.
    _send(kMsgSelected, nullptr);
    return result;
}

void SeparationViewListPane::SetColorPaletteContainer(CColorIndexedMarked* palette)
{
    _palette = palette;
}

void SeparationViewListPane::_send(int32_t message, void* data)
{
    Announce(message, data);
}

// Sets the check mark and the item's visibility together, because the two must agree. It sends no
// kMsgShown itself, unlike NotifyCheckMessage.
void SeparationViewListPane::CheckRow(int index)
{
    _marked->MarkItemBit(index, kCheckedBit);
    if (CSeparationItem* item = ItemAt(index))
        item->SetVisible(1);
}

// ---- notices ----

void SeparationViewListPane::NotifySelectMessage(int)
{
    const bool one = _marked && _marked->CountItemsBit(kSelectedBit) == 1;
    _send(kMsgSelected, one ? ItemAt(_marked->FirstItemBit(kSelectedBit)) : nullptr);
    // The value lives in this call's frame, so a listener must read it during the broadcast and
    // not keep the pointer.
    int32_t filter = one ? 0 : -1;
    _send(kMsgFilterSelect, &filter);
}

// Recounts the marks instead of using the index: if two rows were selected and one mark is now
// gone, the count is 1 and the remaining row's item is announced.
void SeparationViewListPane::NotifyDeselectMessage(int index)
{
    NotifySelectMessage(index);
}

// Changes only the item's visibility and tells the listeners; the mark bit is left to the caller,
// which is why DropOnRow sets it first.
void SeparationViewListPane::NotifyCheckMessage(int row)
{
    CSeparationItem* item = ItemAt(row);
    if (!item)
        return;
    item->SetVisible(1);
    _send(kMsgShown, item);
}

void SeparationViewListPane::NotifyUncheckMessage(int row)
{
    CSeparationItem* item = ItemAt(row);
    if (!item)
        return;
    item->SetVisible(0);
    _send(kMsgHidden, item);
}

void SeparationViewListPane::NotifyMoveMessage(int)
{
    _send(kMsgSetChanged, Separation());
}

// Chooses by field name. A colour base is only announced, with nothing written to the item here,
// while a name is copied into the item and redrawn. Other fields are ignored.
void SeparationViewListPane::NotifyDataChangesMessage(TViewItemInfo* info)
{
    if (!info)
        return;
    CSeparationItem* item = ItemAt(info->dataIndex);
    if (!item)
        return;
    if (std::strcmp(info->item.fieldName, "ColorBase") == 0) {
        _send(kMsgColorBase, item);
    } else if (std::strcmp(info->item.fieldName, "Name") == 0) {
        item->SetName(info->value.text);
        Redraw();
    }
}

void SeparationViewListPane::NotifyDBLClickMessage(TViewItemInfo* info)
{
    // Only the colour field is handled here. Other fields, and a null info, go on to the base
    // class.
    if (info && std::strcmp(info->item.fieldName, "ColorBase") == 0) {
        ChangeRowColor(info->dataIndex, info->modifiers);
        return;
    }
    ViewContainerCheckPaneDD::NotifyDBLClickMessage(info);
}

void SeparationViewListPane::AfterUndo(int16_t result)
{
    // Only a zero result is broadcast; after any other the listeners keep what they were last
    // told.
    if (result != 0)
        return;
    _send(kMsgSelected, ItemAt(_marked->FirstItemBit(kSelectedBit)));
    _send(kMsgUndone, nullptr);
    _send(kMsgSetChanged, Separation());
}

// ---- messages ----

void SeparationViewListPane::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgContrast)
        _contrast();
    else
        SeparationListPaneShape::ListenToMessage(message, data);
}

// ---- keys ----

bool SeparationViewListPane::HasRow(int row)
{
    return ItemAt(row) != nullptr;
}

bool SeparationViewListPane::RowShown(int row)
{
    CSeparationItem* item = ItemAt(row);
    return item && item->GetVisible();
}

bool SeparationViewListPane::OtherKey(uint16_t key, uint16_t)
{
    if (key != kKeyRight)
        return false;
    _send(kMsgRightKey, nullptr);
    return true;
}

// ---- eyedropper picks ----

void SeparationViewListPane::PickedColor(const CPIEyedropperComponent::TSample& pick, uint8_t out[4])
{
    // The component reads one byte a channel: the colour is the first four.
    std::memset(out, 0, 4);
    // Four bytes are read whatever the colour space, so the sample's buffer must hold at least
    // four. Without values the colour stays all zero.
    if (pick.values)
        std::memcpy(out, pick.values, 4);
}

void SeparationViewListPane::Pick(const CPIEyedropperComponent::TSample* pick)
{
    if (!pick || !_marked)
        return;
    const uint64_t flags = pick->modifiers;
    const bool shift = flags & kShift, command = flags & kCommand, option = flags & kOption;
    // Shift alone, or with Option, hands the pick on and returns before anything changes. Shift
    // with Command falls through and counts as Command.
    if (shift && !command) {
        _send(kMsgPickPassed, const_cast<CPIEyedropperComponent::TSample*>(pick));
        return;
    }
    uint8_t colour[4];
    PickedColor(*pick, colour);
    if (command) {
        // The snapshot stays open: the colour takes effect at once.
        SaveState(0);
        // Each selected item is set and announced on its own, so three selected rows give three
        // kMsgColorBase messages but one Redraw.
        for (int i = _marked->FirstItemBit(kSelectedBit); i >= 0; i = _marked->NextItemBit(i, kSelectedBit))
            if (CSeparationItem* item = ItemAt(i)) {
                item->SetColorBase(colour, pick->colorSpace);
                _send(kMsgColorBase, item);
            }
        Redraw();
    }
    // This is a separate test, not an else: with Command and Option both held, one pick sets the
    // colour base and then the contrast.
    if (option) {
        // Starts as the sample's first three bytes, which stay in place if ToRGB writes nothing.
        uint8_t rgb[4] = {colour[0], colour[1], colour[2], 0};
        USepColor::ToRGB(colour, pick->colorSpace, rgb);
        uint8_t hsl[3];
        USepColor::HSL8(rgb, hsl);
        for (int i = _marked->FirstItemBit(kSelectedBit); i >= 0; i = _marked->NextItemBit(i, kSelectedBit))
            if (CSeparationItem* item = ItemAt(i)) {
                item->SetContrast(hsl[2]);
                _send(kMsgContrastChanged, item);
            }
        Redraw();
    }
}

void SeparationViewListPane::PickNew(const CPIEyedropperComponent::TSample* pick)
{
    // These tests come before SaveState, so a refused pick leaves no undo step. Any modifier at
    // all refuses it.
    if (!pick || pick->modifiers != 0 || !_marked || _full())
        return;
    CSeparation* set = Separation();
    SaveState(1);
    const std::string name = _newName();
    CSeparationItem* item = set->NewItem(nullptr);
    if (!item) {
        // Nothing was added, so the step saved above is taken back.
        RemoveState();
        return;
    }
    item->SetName(name.c_str());
    uint8_t colour[4];
    PickedColor(*pick, colour);
    item->SetColorBase(colour, pick->colorSpace);
    // Relies on NewItem appending: in a set that now holds 5 items the new row is 4.
    const int row = RowCount() - 1;
    // Listeners hear of the item before it is selected, so the selection notice does not name one
    // they have not met.
    _send(kMsgItemAdded, item);
    SelectOnly(row);
    CheckRow(row);
    NotifySelectMessage(row);
    AdjustScrollBars();
    VisibleItem(row);
    int32_t filter = kDefaultFilter;
    // A missing preference counts as 11, which sends the command. A stored 9, the value of the
    // preference popup's first entry, is below 11 and sends none.
    if (!CStPrefFileXML::GetInt32(kDefaultFilterKey, &filter))
        filter = kDefaultFilter;
    if (filter >= kDefaultFilter)
        _send(kMsgItemCommand, &filter);
    Redraw();
    if (GetItemRef())
        Suite().Update(GetItemRef());
}

// ---- drag and drop ----

bool SeparationViewListPane::DropOnRow(DragAndDropADMPane* source, CDataContainer* drop,
                                       unsigned short modifiers, int target)
{
    const bool shift = modifiers & kShift, command = modifiers & kCommand;
    CSeparationItem* targetItem = ItemAt(target);
    if (!targetItem)
        return false;
    CDataContainer* dragged = ObjectContainer(drop, 1);
    if (!dragged)
        return false;
    SaveState(1);
    char empty[1] = {0};
    if (_marked->ReciveFlavors(target, dragged, modifiers, empty) != 0)
        return false;
    _marked->UnmarkItemBit(INT32_MAX, kSelectedBit);
    if (!shift)
        return false;
    // Shift with Command inside this list removes the dragged item after the drop; Shift alone, or
    // a drag from another list, keeps it.
    if (source == this && command) {
        int32_t from = -1, size = int32_t(sizeof from);
        // The row is used only if the flavour was read and has exactly the size of an int32_t. The
        // test against targetItem keeps an item dropped on itself from being disposed.
        if (dragged->GetItemIndexed(kFlavorIndex, 0, 1, &from, &size) == 0 && size == int32_t(sizeof from))
            if (CSeparationItem* gone = ItemAt(from); gone && gone != targetItem) {
                // Sent before the disposal, while the pointer is still valid, so that listeners
                // can let go of the item.
                _send(kMsgItemDestroyed, gone);
                Separation()->DisposeItem(gone);
            }
        // Disposing of a row above the target shifts it: with row 1 dropped on row 4, the target
        // is now row 3. The item pointer finds it again.
        target = Separation()->FetchIndexOf(&targetItem);
        if (target < 0)
            return true;
    }
    _marked->MarkItemBit(target, kSelectedBit);
    // A hidden target becomes shown. The mark is set first, then NotifyCheckMessage updates the
    // item and broadcasts.
    if (!targetItem->GetVisible()) {
        _marked->MarkItemBit(target, kCheckedBit);
        NotifyCheckMessage(target);
    }
    _send(kMsgDataChanged, nullptr);
    AdjustScrollBars();
    AdjustOrigin();
    Redraw();
    return true;
}
