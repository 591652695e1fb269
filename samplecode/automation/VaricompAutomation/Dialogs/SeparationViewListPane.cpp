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

namespace {

// The framework's ids and the list's own.
constexpr int kRenumbered[][2] = {
    {18201, 16113}, {18204, 16114}, {18075, 16120}, {18206, 16118}, {18207, 16119}};

} // namespace

SeparationViewListPane::SeparationViewListPane(qelADMItemSuite& suite, IADMItem item,
                                               CMemoryController* controller, CSeparationMarked* container,
                                               CLayout* layout, CLayoutFillData* fill, int32_t checkPicture,
                                               long contrastDialogID, const TTexts& texts,
                                               const TChannelInfo* channels, int channelCount,
                                               int channelPosition, CAutoSeparation* automatic,
                                               SPPluginRef plugin, void* userData)
    : ViewContainerCheckPaneDD(suite, item, controller, reinterpret_cast<CContainerMarked*>(container),
                               layout, fill, checkPicture, userData),
      CCommander(controller), _marked(container), _contrastDialogID(contrastDialogID), _texts(texts),
      _channels(channels), _channelCount(channelCount), _channelPosition(channelPosition),
      _automatic(automatic), _plugin(plugin)
{
    for (int id = 18020; id <= 18029; ++id)
        ChangeMessage(id, id - 1920);
    for (const auto& [from, to] : kRenumbered)
        ChangeMessage(from, to);
}

SeparationViewListPane::~SeparationViewListPane() = default;

CSeparation* SeparationViewListPane::Separation()
{
    return _marked ? static_cast<CSeparation*>(_marked->GetContainer()) : nullptr;
}

CSeparationItem* SeparationViewListPane::ItemAt(int index)
{
    CSeparation* set = Separation();
    return set && index >= 0 && index < set->CountItems() ? set->GetSeparationItem(index) : nullptr;
}

int SeparationViewListPane::_count()
{
    CSeparation* set = Separation();
    return set ? set->CountItems() : 0;
}

int SeparationViewListPane::Init()
{
    const int result = ViewContainerCheckPaneDD::Init();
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

void SeparationViewListPane::_redraw()
{
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

wxDialog* SeparationViewListPane::_dialog()
{
    return GetItemRef() ? dynamic_cast<wxDialog*>(Suite().GetDialog(GetItemRef())) : nullptr;
}

void SeparationViewListPane::_endEdit()
{
    if (Editing())
        _send(kMsgEndEdit, nullptr);
}

void SeparationViewListPane::_selectOnly(int index)
{
    _marked->UnmarkItemBit(INT32_MAX, kSelectedBit);
    _marked->MarkItemBit(index, kSelectedBit);
}

void SeparationViewListPane::_check(int index)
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
    int32_t filter = one ? 0 : -1;
    _send(kMsgFilterSelect, &filter);
}

void SeparationViewListPane::NotifyDeselectMessage(int index)
{
    NotifySelectMessage(index);
}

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
        _redraw();
    }
}

void SeparationViewListPane::NotifyDBLClickMessage(TViewItemInfo* info)
{
    if (info && std::strcmp(info->item.fieldName, "ColorBase") == 0) {
        _colorChange(info);
        return;
    }
    ViewContainerCheckPaneDD::NotifyDBLClickMessage(info);
}

void SeparationViewListPane::_afterUndo(int16_t result)
{
    if (result != 0)
        return;
    _send(kMsgSelected, ItemAt(_marked->FirstItemBit(kSelectedBit)));
    _send(kMsgUndone, nullptr);
    _send(kMsgSetChanged, Separation());
}

int16_t SeparationViewListPane::DoUndo()
{
    const int16_t result = ViewContainerCheckPaneDD::DoUndo();
    _afterUndo(result);
    return result;
}

int16_t SeparationViewListPane::DoRedo()
{
    const int16_t result = ViewContainerCheckPaneDD::DoRedo();
    _afterUndo(result);
    return result;
}

// ---- messages ----

void SeparationViewListPane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case kMsgCommand:
        if (data)
            _command(*static_cast<int32_t*>(data));
        return;
    case kMsgContrast:
        _contrast();
        return;
    case kMsgNameEdited:
        mEditing = false;
        NotifyDataChangesMessage(static_cast<TViewItemInfo*>(data));
        _redraw();
        return;
    case kMsgColorBase:
        _redraw();
        _send(kMsgColorBase, data);
        return;
    case kMsgRedraw:
        _redraw();
        return;
    case kMsgDropperIdle:
        return;
    case kMsgPick:
        _pick(static_cast<const CPIEyedropperComponent::TSample*>(data));
        return;
    case kMsgPickNew:
        _pickNew(static_cast<const CPIEyedropperComponent::TSample*>(data));
        return;
    default:
        ViewContainerCheckPaneDD::ListenToMessage(message, data);
    }
}

// ---- keys ----

bool SeparationViewListPane::_arrowKey(uint16_t key)
{
    const int target = commandmenu::ArrowTarget(*_marked, _count(), key == kKeyUp, kSelectedBit);
    if (target < 0)
        return false;
    _selectOnly(target);
    NotifySelectMessage(target);
    VisibleItem(target);
    _redraw();
    return true;
}

bool SeparationViewListPane::_digitKey(int n, bool option)
{
    const int row = n - 1;
    CSeparationItem* item = ItemAt(row);
    if (!item)
        return true;
    _selectOnly(row);
    NotifySelectMessage(row);
    if (option)
        for (int i = 0; i < _count(); ++i)
            if (i != row && _marked->TestItemBit(i, kCheckedBit)) {
                _marked->UnmarkItemBit(i, kCheckedBit);
                NotifyUncheckMessage(i);
            }
    if (!_marked->TestItemBit(row, kCheckedBit) || !item->GetVisible()) {
        _marked->MarkItemBit(row, kCheckedBit);
        NotifyCheckMessage(row);
    }
    _redraw();
    return true;
}

bool SeparationViewListPane::ObeyCommand(int32_t command, void*)
{
    if (!_marked)
        return false;
    const uint16_t key = CommandKey(command);
    const uint16_t modifiers = CommandModifiers(command) & (kShift | kCommand | kOption);
    // A key's command goes the way of the others; each broadcast of the
    // command has the list's listening off.
    auto run = [this](int32_t index) {
        ListenToMessage(kMsgCommand, &index);
        return true;
    };
    if (const int move = commandmenu::MoveCommandForKey(key); modifiers == kCommand && move >= 0)
        return run(move);
    if ((key == kKeyUp || key == kKeyDown) && !(modifiers & kOption))
        return _arrowKey(key);
    if (key == kKeyRight) {
        _send(kMsgRightKey, nullptr);
        return true;
    }
    if (modifiers & kCommand) {
        if (key >= 49 && key <= 57)
            return _digitKey(key - 48, modifiers & kOption);
        if (key >= 225 && key <= 233)
            return _digitKey(key - 224, modifiers & kOption);
    }
    return false;
}

// ---- eyedropper picks ----

void SeparationViewListPane::PickedColor(const CPIEyedropperComponent::TSample& pick, uint8_t out[4])
{
    // The component reads one byte a channel: the colour is the first four.
    std::memset(out, 0, 4);
    if (pick.values)
        std::memcpy(out, pick.values, 4);
}

void SeparationViewListPane::_pick(const CPIEyedropperComponent::TSample* pick)
{
    if (!pick || !_marked)
        return;
    const uint64_t flags = pick->modifiers;
    const bool shift = flags & kShift, command = flags & kCommand, option = flags & kOption;
    if (shift && !command) {
        _send(kMsgPickPassed, const_cast<CPIEyedropperComponent::TSample*>(pick));
        return;
    }
    uint8_t colour[4];
    PickedColor(*pick, colour);
    if (command) {
        // The snapshot stays open: the colour takes effect at once.
        SaveState(0);
        for (int i = _marked->FirstItemBit(kSelectedBit); i >= 0; i = _marked->NextItemBit(i, kSelectedBit))
            if (CSeparationItem* item = ItemAt(i)) {
                item->SetColorBase(colour, pick->colorSpace);
                _send(kMsgColorBase, item);
            }
        _redraw();
    }
    if (option) {
        uint8_t rgb[4] = {colour[0], colour[1], colour[2], 0};
        USepColor::ToRGB(colour, pick->colorSpace, rgb);
        uint8_t hsl[3];
        USepColor::HSL8(rgb, hsl);
        for (int i = _marked->FirstItemBit(kSelectedBit); i >= 0; i = _marked->NextItemBit(i, kSelectedBit))
            if (CSeparationItem* item = ItemAt(i)) {
                item->SetContrast(hsl[2]);
                _send(kMsgContrastChanged, item);
            }
        _redraw();
    }
}

void SeparationViewListPane::_pickNew(const CPIEyedropperComponent::TSample* pick)
{
    if (!pick || pick->modifiers != 0 || !_marked || _full())
        return;
    CSeparation* set = Separation();
    SaveState(1);
    const std::string name = _newName();
    CSeparationItem* item = set->NewItem(nullptr);
    if (!item) {
        RemoveState();
        return;
    }
    item->SetName(name.c_str());
    uint8_t colour[4];
    PickedColor(*pick, colour);
    item->SetColorBase(colour, pick->colorSpace);
    const int row = _count() - 1;
    _send(kMsgItemAdded, item);
    _selectOnly(row);
    _check(row);
    NotifySelectMessage(row);
    AdjustScrollBars();
    VisibleItem(row);
    int32_t filter = kDefaultFilter;
    if (!CStPrefFileXML::GetInt32(kDefaultFilterKey, &filter))
        filter = kDefaultFilter;
    if (filter >= kDefaultFilter)
        _send(kMsgItemCommand, &filter);
    _redraw();
    if (GetItemRef())
        Suite().Update(GetItemRef());
}

// ---- drag and drop ----

bool SeparationViewListPane::OnDrop(DragAndDropADMPane* source, CDataContainer* drop,
                                    unsigned short modifiers, Point point)
{
    const int kind = DropKindStored();
    const bool shift = modifiers & kShift, command = modifiers & kCommand;
    if (kind != kDropChangeElement && kind != kDropChangeItem)
        return ViewContainerCheckPaneDD::OnDrop(source, drop, modifiers, point);
    if (source == this && !shift && !command)
        return ViewContainerCheckPaneDD::OnDrop(source, drop, modifiers, point);

    int x = 0, y = 0, target = -1, before = -1, after = -1;
    GetPtInfo(point, &x, &y, &target, &before, &after);
    return DropOnRow(source, drop, modifiers, target);
}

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
    if (source == this && command) {
        int32_t from = -1, size = int32_t(sizeof from);
        if (dragged->GetItemIndexed(kFlavorIndex, 0, 1, &from, &size) == 0 && size == int32_t(sizeof from))
            if (CSeparationItem* gone = ItemAt(from); gone && gone != targetItem) {
                _send(kMsgItemDestroyed, gone);
                Separation()->DisposeItem(gone);
            }
        target = Separation()->FetchIndexOf(&targetItem);
        if (target < 0)
            return true;
    }
    _marked->MarkItemBit(target, kSelectedBit);
    if (!targetItem->GetVisible()) {
        _marked->MarkItemBit(target, kCheckedBit);
        NotifyCheckMessage(target);
    }
    _send(kMsgDataChanged, nullptr);
    AdjustScrollBars();
    AdjustOrigin();
    _redraw();
    return true;
}
