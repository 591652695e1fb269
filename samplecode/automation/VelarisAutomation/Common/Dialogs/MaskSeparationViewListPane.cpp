// The mask list's framework side: construction, notices, undo, messages,
// keys, picks and drops. The commands and the contextual menu are in
// MaskSeparationListCommands.cpp.
#include "MaskSeparationViewListPane.h"

#include "MaskColorValues.h"
#include "NMSeparation.h"
#include "NMSeparationItem.h"
#include "NMSeparationMarked.h"

#include "CDataContainer.h"
#include "CommandMenuSupport.h"
#include "qelADMBasic.h"

#include <strings.h>
#include <wx/dialog.h>

#include <cstring>

namespace {

constexpr int kRenumbered[][2] = {
    {18201, 16113}, {18204, 16114}, {18075, 16120}, {18206, 16118}, {18207, 16119}};

bool sameField(const char* field, const char* name)
{
    return field && strcasecmp(field, name) == 0;
}

} // namespace

MaskSeparationViewListPane::MaskSeparationViewListPane(qelADMItemSuite& suite, IADMItem item,
                                                       CMemoryController* controller,
                                                       NMSeparationMarked* container, CLayout* layout,
                                                       CLayoutFillData* fill, int32_t checkPicture,
                                                       const TTexts& texts, SPPluginRef plugin,
                                                       void* userData)
    : ViewContainerCheckPaneDD(suite, item, controller, container, layout, fill, checkPicture, userData),
      CCommander(controller), _marked(container), _texts(texts), _plugin(plugin)
{
    for (int id = 18020; id <= 18029; ++id)
        ChangeMessage(id, id - 1920);
    for (const auto& [from, to] : kRenumbered)
        ChangeMessage(from, to);
}

MaskSeparationViewListPane::~MaskSeparationViewListPane() = default;

NMSeparation* MaskSeparationViewListPane::Separation()
{
    return _marked ? _marked->LockSeparation() : nullptr;
}

NMSeparationItem* MaskSeparationViewListPane::ItemAt(int index)
{
    NMSeparation* separation = Separation();
    return separation && index >= 0 && index < int(separation->Size()) ? separation->GetAt(unsigned(index))
                                                                       : nullptr;
}

int MaskSeparationViewListPane::_count()
{
    NMSeparation* separation = Separation();
    return separation ? int(separation->Size()) : 0;
}

bool MaskSeparationViewListPane::_full()
{
    NMSeparation* separation = Separation();
    return !separation || _count() >= separation->MaxSeparations();
}

int MaskSeparationViewListPane::Init()
{
    const int result = ViewContainerCheckPaneDD::Init();
    Announce(kMsgSelected, nullptr);
    return result;
}

void MaskSeparationViewListPane::CheckFromVisibility()
{
    for (int i = 0; i < _count(); ++i) {
        bool visible = true;
        ItemAt(i)->AttributeForKey("Visible", &visible);
        if (visible)
            _marked->MarkItemBit(i, kCheckedBit);
        else
            _marked->UnmarkItemBit(i, kCheckedBit);
    }
}

void MaskSeparationViewListPane::_redraw()
{
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

wxDialog* MaskSeparationViewListPane::_dialog()
{
    return GetItemRef() ? dynamic_cast<wxDialog*>(Suite().GetDialog(GetItemRef())) : nullptr;
}

void MaskSeparationViewListPane::_endEdit()
{
    if (Editing())
        Announce(kMsgEndEdit, nullptr);
}

void MaskSeparationViewListPane::_selectOnly(int index)
{
    _marked->UnmarkItemBit(NMSeparationMarked::kAllItems, kSelectedBit);
    _marked->MarkItemBit(index, kSelectedBit);
}

void MaskSeparationViewListPane::_check(int index)
{
    _marked->MarkItemBit(index, kCheckedBit);
    if (NMSeparationItem* item = ItemAt(index))
        item->SetAttributeForKey("Visible", 1);
}

// ---- notices ----

void MaskSeparationViewListPane::NotifySelectMessage(int)
{
    const bool one = _marked && _marked->CountItemsBit(kSelectedBit) == 1;
    Announce(kMsgSelected, one ? ItemAt(_marked->FirstItemBit(kSelectedBit)) : nullptr);
}

void MaskSeparationViewListPane::NotifyDeselectMessage(int index)
{
    NotifySelectMessage(index);
}

void MaskSeparationViewListPane::NotifyCheckMessage(int row)
{
    if (NMSeparationItem* item = ItemAt(row)) {
        item->SetAttributeForKey("Visible", 1);
        Announce(kMsgShown, item);
    }
}

void MaskSeparationViewListPane::NotifyUncheckMessage(int row)
{
    if (NMSeparationItem* item = ItemAt(row)) {
        item->SetAttributeForKey("Visible", 0);
        Announce(kMsgHidden, item);
    }
}

void MaskSeparationViewListPane::NotifyMoveMessage(int)
{
    Announce(kMsgSetChanged, Separation());
}

void MaskSeparationViewListPane::NotifyDataChangesMessage(TViewItemInfo* info)
{
    NMSeparationItem* item = info ? ItemAt(info->dataIndex) : nullptr;
    if (!item)
        return;
    if (sameField(info->item.fieldName, "ColorationRGB")) {
        Announce(kMsgColor, item);
    } else if (sameField(info->item.fieldName, "Name")) {
        item->SetAttributeForKey("Name", info->value.text);
        _redraw();
    }
}

void MaskSeparationViewListPane::NotifyDBLClickMessage(TViewItemInfo* info)
{
    if (info && sameField(info->item.fieldName, "ColorationRGB")) {
        _colorChange(info);
        return;
    }
    ViewContainerCheckPaneDD::NotifyDBLClickMessage(info);
}

void MaskSeparationViewListPane::_afterUndo(int16_t result)
{
    if (result != 0)
        return;
    // The restored items are copies whose marks may not be the rows' marks:
    // the check marks follow "Visible" again.
    CheckFromVisibility();
    Announce(kMsgSelected, ItemAt(_marked->FirstItemBit(kSelectedBit)));
    Announce(kMsgSetChanged, Separation());
}

int16_t MaskSeparationViewListPane::DoUndo()
{
    const int16_t result = ViewContainerCheckPaneDD::DoUndo();
    _afterUndo(result);
    return result;
}

int16_t MaskSeparationViewListPane::DoRedo()
{
    const int16_t result = ViewContainerCheckPaneDD::DoRedo();
    _afterUndo(result);
    return result;
}

// ---- messages ----

void MaskSeparationViewListPane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case kMsgCommand:
        if (data)
            _command(*static_cast<int32_t*>(data));
        return;
    case kMsgNameEdited:
        mEditing = false;
        NotifyDataChangesMessage(static_cast<TViewItemInfo*>(data));
        _redraw();
        return;
    case kMsgColor:
        _redraw();
        Announce(kMsgColor, data);
        return;
    case kMsgRedraw:
    case kMsgGroupChanged:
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

bool MaskSeparationViewListPane::_arrowKey(uint16_t key)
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

bool MaskSeparationViewListPane::_digitKey(int n, bool option)
{
    const int row = n - 1;
    if (!ItemAt(row))
        return true;
    _selectOnly(row);
    NotifySelectMessage(row);
    if (option)
        for (int i = 0; i < _count(); ++i)
            if (i != row && _marked->TestItemBit(i, kCheckedBit)) {
                NotifyUncheckMessage(i);
                _marked->UnmarkItemBit(i, kCheckedBit);
            }
    if (!_marked->TestItemBit(row, kCheckedBit)) {
        _check(row);
        NotifyCheckMessage(row);
    }
    _redraw();
    return true;
}

bool MaskSeparationViewListPane::ObeyCommand(int32_t command, void*)
{
    if (!_marked)
        return false;
    const uint16_t key = CommandKey(command);
    const uint16_t modifiers = CommandModifiers(command) & (kShift | kCommand | kOption);
    auto run = [this](int32_t index) {
        ListenToMessage(kMsgCommand, &index);
        return true;
    };
    if (const int move = commandmenu::MoveCommandForKey(key); modifiers == kCommand && move >= 0)
        return run(move);
    if ((key == kKeyUp || key == kKeyDown) && !(modifiers & kOption))
        return _arrowKey(key);
    if (modifiers & kCommand) {
        if (key >= 49 && key <= 57)
            return _digitKey(key - 48, modifiers & kOption);
        if (key >= 225 && key <= 233)
            return _digitKey(key - 224, modifiers & kOption);
    }
    return false;
}

// ---- eyedropper picks ----

void MaskSeparationViewListPane::_pick(const CPIEyedropperComponent::TSample* pick)
{
    if (!pick || !_marked)
        return;
    const bool shift = pick->modifiers & kShift, command = pick->modifiers & kCommand;
    if (shift && !command) {
        Announce(kMsgPickPassed, const_cast<CPIEyedropperComponent::TSample*>(pick));
        return;
    }
    if (!command || shift)
        return;
    float colour[4];
    maskcolor::FromPick(*pick, colour);
    // The step stays open: the colour takes effect at once, redo is kept.
    SaveState(0);
    for (int i = _marked->FirstItemBit(kSelectedBit); i >= 0; i = _marked->NextItemBit(i, kSelectedBit))
        if (NMSeparationItem* item = ItemAt(i)) {
            item->SetColorationRGB(colour);
            Announce(kMsgColor, item);
        }
    _redraw();
}

void MaskSeparationViewListPane::_pickNew(const CPIEyedropperComponent::TSample* pick)
{
    if (!pick || pick->modifiers != 0 || !Separation())
        return;
    if (_full()) {
        Beep();
        return;
    }
    float colour[4];
    maskcolor::FromPick(*pick, colour);
    SaveState(1);
    NMSeparationItem model;
    model.SetSeparationRGB(colour);
    model.SetColorationRGB(colour);
    model.SetAttributeForKey("Name", maskcolor::PickName(colour).c_str());
    Separation()->PushBack(&model, true);
    _added(Separation()->GetAt(Separation()->Size() - 1), false);
}

void MaskSeparationViewListPane::_added(NMSeparationItem* item, bool editName)
{
    const int row = _count() - 1;
    if (!editName)
        Announce(kMsgItemAdded, item);
    _selectOnly(row);
    _check(row);
    NotifySelectMessage(row);
    if (editName)
        Announce(kMsgItemAdded, item);
    AdjustScrollBars();
    VisibleItem(row);
    _redraw();
    if (GetItemRef())
        Suite().Update(GetItemRef());
    if (editName)
        EditTextTABStartTimer(-1, row, 0);
}

// ---- drag and drop ----

bool MaskSeparationViewListPane::OnDrop(DragAndDropADMPane* source, CDataContainer* drop,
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

bool MaskSeparationViewListPane::DropOnRow(DragAndDropADMPane* source, CDataContainer* drop,
                                           unsigned short modifiers, int target)
{
    const bool shift = modifiers & kShift, command = modifiers & kCommand;
    NMSeparationItem* targetItem = ItemAt(target);
    CDataContainer* dragged = targetItem ? ObjectContainer(drop, 1) : nullptr;
    if (!dragged)
        return false;
    SaveState(1);
    char empty[1] = {0};
    // The mask container combines nothing and reports success.
    if (_marked->ReciveFlavors(target, dragged, modifiers, empty) != 0)
        return false;
    _marked->UnmarkItemBit(NMSeparationMarked::kAllItems, kSelectedBit);
    if (!shift)
        return false;
    if (source == this && command) {
        int32_t from = -1, size = int32_t(sizeof from);
        if (dragged->GetItemIndexed(kFlavorIndex, 0, 1, &from, &size) == 0 && size == int32_t(sizeof from))
            if (NMSeparationItem* gone = ItemAt(from); gone && gone != targetItem) {
                Announce(kMsgItemDestroyed, gone);
                Separation()->Erase(gone);
            }
        target = Separation()->GetPosition(targetItem);
        if (target < 0)
            return true;
    }
    _marked->MarkItemBit(target, kSelectedBit);
    if (!_marked->TestItemBit(target, kCheckedBit)) {
        _check(target);
        NotifyCheckMessage(target);
    }
    Announce(kMsgDataChanged, nullptr);
    AdjustScrollBars();
    AdjustOrigin();
    _redraw();
    return true;
}

void MaskSeparationViewListPane::Beep()
{
    qelADMBasicSuite4().Beep();
}
