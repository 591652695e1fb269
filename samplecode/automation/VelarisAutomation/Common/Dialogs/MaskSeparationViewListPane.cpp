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

// Field names are compared without regard to case; a null field matches nothing.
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
    : SeparationListPaneShape(suite, item, controller, container, layout, fill, checkPicture, userData),
      _marked(container), _texts(texts), _plugin(plugin)
{
}

MaskSeparationViewListPane::~MaskSeparationViewListPane() = default;

// Asked for anew at each use instead of being kept. Null without a container, and the helpers
// below turn that into no item, no rows and a full list.
NMSeparation* MaskSeparationViewListPane::Separation()
{
    return _marked ? _marked->LockSeparation() : nullptr;
}

// Takes any index, so the -1 that ends a walk over marked rows gives null instead of an item.
NMSeparationItem* MaskSeparationViewListPane::ItemAt(int index)
{
    NMSeparation* separation = Separation();
    return separation && index >= 0 && index < int(separation->Size()) ? separation->GetAt(unsigned(index))
                                                                       : nullptr;
}

int MaskSeparationViewListPane::RowCount()
{
    NMSeparation* separation = Separation();
    return separation ? int(separation->Size()) : 0;
}

// No separation counts as full, so nothing can be added to it.
bool MaskSeparationViewListPane::_full()
{
    NMSeparation* separation = Separation();
    return !separation || RowCount() >= separation->MaxSeparations();
}

int MaskSeparationViewListPane::Init()
{
    const int result = ViewContainerCheckPaneDD::Init();
    // Tells the listeners at the start that no item is selected, whatever the base's result was.
    Announce(kMsgSelected, nullptr);
    return result;
}

void MaskSeparationViewListPane::CheckFromVisibility()
{
    for (int i = 0; i < RowCount(); ++i) {
        // Starts as true, so an item with no "Visible" value to read counts as visible.
        bool visible = true;
        ItemAt(i)->AttributeForKey("Visible", &visible);
        if (visible)
            _marked->MarkItemBit(i, kCheckedBit);
        else
            _marked->UnmarkItemBit(i, kCheckedBit);
    }
}

// Sets the row's mark and the item's "Visible" together, since CheckFromVisibility later rebuilds
// the one from the other. It announces nothing; a caller that needs the notice sends it through
// NotifyCheckMessage.
void MaskSeparationViewListPane::CheckRow(int index)
{
    _marked->MarkItemBit(index, kCheckedBit);
    if (NMSeparationItem* item = ItemAt(index))
        item->SetAttributeForKey("Visible", 1);
}

// ---- notices ----

void MaskSeparationViewListPane::NotifySelectMessage(int)
{
    // Only a single selected row is announced as an item; none or several are announced as null.
    const bool one = _marked && _marked->CountItemsBit(kSelectedBit) == 1;
    Announce(kMsgSelected, one ? ItemAt(_marked->FirstItemBit(kSelectedBit)) : nullptr);
}

void MaskSeparationViewListPane::NotifyDeselectMessage(int index)
{
    // Deselecting one of two rows leaves a single one, which must now be announced, so the count
    // is taken again.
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
    // A colour is only announced here, while a name still has to be stored in the item.
    if (sameField(info->item.fieldName, "ColorationRGB")) {
        Announce(kMsgColor, item);
    } else if (sameField(info->item.fieldName, "Name")) {
        item->SetAttributeForKey("Name", info->value.text);
        Redraw();
    }
}

void MaskSeparationViewListPane::NotifyDBLClickMessage(TViewItemInfo* info)
{
    // A double click on the colour starts a colour change; on another field it is the base's.
    if (info && sameField(info->item.fieldName, "ColorationRGB")) {
        ChangeRowColor(info->dataIndex, info->modifiers);
        return;
    }
    ViewContainerCheckPaneDD::NotifyDBLClickMessage(info);
}

void MaskSeparationViewListPane::AfterUndo(int16_t result)
{
    // A result other than 0 leaves marks and listeners alone.
    if (result != 0)
        return;
    // The restored items are copies whose marks may not be the rows' marks:
    // the check marks follow "Visible" again.
    CheckFromVisibility();
    // Unlike NotifySelectMessage, this announces the first selected item even when several are
    // selected, and null when none is.
    Announce(kMsgSelected, ItemAt(_marked->FirstItemBit(kSelectedBit)));
    Announce(kMsgSetChanged, Separation());
}

// ---- messages ----

void MaskSeparationViewListPane::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgGroupChanged)
        Redraw();
    else
        SeparationListPaneShape::ListenToMessage(message, data);
}

// ---- keys ----

bool MaskSeparationViewListPane::HasRow(int row)
{
    return ItemAt(row) != nullptr;
}

// ---- eyedropper picks ----

void MaskSeparationViewListPane::Pick(const CPIEyedropperComponent::TSample* pick)
{
    if (!pick || !_marked)
        return;
    // Shift alone passes the pick on to the listeners and Command alone colours the selected rows.
    // Both together, or neither, do nothing here; a pick without modifiers is what PickNew takes.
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
            // Only the coloration colour changes; the separation colour that PickNew also sets is
            // left as it is.
            item->SetColorationRGB(colour);
            Announce(kMsgColor, item);
        }
    Redraw();
}

void MaskSeparationViewListPane::PickNew(const CPIEyedropperComponent::TSample* pick)
{
    // Any modifier bit at all rules out a new item, not just Shift or Command.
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
    // A picked item starts with the same colour for what it separates and how it is shown.
    model.SetSeparationRGB(colour);
    model.SetColorationRGB(colour);
    model.SetAttributeForKey("Name", maskcolor::PickName(colour).c_str());
    Separation()->PushBack(&model, true);
    _added(Separation()->GetAt(Separation()->Size() - 1), false);
}

// Brings a new item into view as the only selected row, checked. It must be the last item of the
// separation, as the row is taken from the count and not looked up. The order of notices differs:
// a picked item is announced as added before it is selected, one whose name is to be edited after
// that.
void MaskSeparationViewListPane::_added(NMSeparationItem* item, bool editName)
{
    const int row = RowCount() - 1;
    if (!editName)
        Announce(kMsgItemAdded, item);
    SelectOnly(row);
    CheckRow(row);
    NotifySelectMessage(row);
    if (editName)
        Announce(kMsgItemAdded, item);
    AdjustScrollBars();
    VisibleItem(row);
    Redraw();
    // The dialog item is updated before the timer for the name editor is started on the new row.
    if (GetItemRef())
        Suite().Update(GetItemRef());
    if (editName)
        EditTextTABStartTimer(-1, row, 0);
}

// ---- drag and drop ----

bool MaskSeparationViewListPane::DropOnRow(DragAndDropADMPane* source, CDataContainer* drop,
                                           unsigned short modifiers, int target)
{
    const bool shift = modifiers & kShift, command = modifiers & kCommand;
    NMSeparationItem* targetItem = ItemAt(target);
    // Null for a target outside the list or a drop without a fitting object; either way nothing
    // has been changed yet.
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
    // With Shift and Command, a row dragged within this list is removed from its old place; from
    // another source it stays.
    if (source == this && command) {
        int32_t from = -1, size = int32_t(sizeof from);
        // The dragged row's index comes from the drop itself and is used only if exactly four
        // bytes were delivered. A row dropped on itself is not erased.
        if (dragged->GetItemIndexed(kFlavorIndex, 0, 1, &from, &size) == 0 && size == int32_t(sizeof from))
            if (NMSeparationItem* gone = ItemAt(from); gone && gone != targetItem) {
                Announce(kMsgItemDestroyed, gone);
                Separation()->Erase(gone);
            }
        // The erase may have moved the target: dragging row 1 onto row 4 leaves the target at 3.
        // Its position is therefore looked up by item before marks are set by index.
        target = Separation()->GetPosition(targetItem);
        if (target < 0)
            return true;
    }
    _marked->MarkItemBit(target, kSelectedBit);
    // A hidden target is made visible and announced as shown; one already checked sends no second
    // notice.
    if (!_marked->TestItemBit(target, kCheckedBit)) {
        CheckRow(target);
        NotifyCheckMessage(target);
    }
    Announce(kMsgDataChanged, nullptr);
    AdjustScrollBars();
    AdjustOrigin();
    Redraw();
    return true;
}

void MaskSeparationViewListPane::Beep()
{
    qelADMBasicSuite4().Beep();
}
