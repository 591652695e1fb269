/*
 * Turns messages, keys, right clicks and drops on a separation list into changes of its marked
 * container. Commands that arrive as messages and the move keys meet in ListenToMessage, which
 * hands the index to the derived list's RunCommand. A change is saved as an undo step before it is
 * tried, and the step is removed if nothing came of it. The selection lives in the container's
 * bits, so code that changes it has to send the select message itself.
 */
#include "SeparationListPaneShape.h"

#include "CDataContainer.h"
#include "CommandMenuSupport.h"
#include "StdContextualPopup.h"

#include <wx/dialog.h>

#include <climits>
#include <vector>

namespace {

// The framework's ids and the lists' own.
constexpr int kRenumbered[][2] = {
    {18201, 16113}, {18204, 16114}, {18075, 16120}, {18206, 16118}, {18207, 16119}};

} // namespace

SeparationListPaneShape::SeparationListPaneShape(qelADMItemSuite& suite, IADMItem item,
                                                 CMemoryController* controller, CContainerMarked* marked,
                                                 CLayout* layout, CLayoutFillData* fill, int32_t checkPicture,
                                                 void* userData)
    : ViewContainerCheckPaneDD(suite, item, controller, marked, layout, fill, checkPicture, userData),
      CCommander(controller), mMarked(marked)
{
    // Subtracting 1920 maps 18020 to 16100 and 18029 to 16109.
    for (int id = 18020; id <= 18029; ++id)
        ChangeMessage(id, id - 1920);
    for (const auto& [from, to] : kRenumbered)
        ChangeMessage(from, to);
}

SeparationListPaneShape::~SeparationListPaneShape() = default;

void SeparationListPaneShape::SelectOnly(int row)
{
    // Clearing comes first; the other way round the row would lose its bit again. No message is
    // sent and nothing is redrawn, which is left to the caller.
    mMarked->UnmarkItemBit(INT32_MAX, kSelectedBit);
    mMarked->MarkItemBit(row, kSelectedBit);
}

void SeparationListPaneShape::Redraw()
{
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

wxDialog* SeparationListPaneShape::Dialog()
{
    // Null when there is no item, and also when the item's dialog is not a wxDialog.
    return GetItemRef() ? dynamic_cast<wxDialog*>(Suite().GetDialog(GetItemRef())) : nullptr;
}

void SeparationListPaneShape::EndEdit()
{
    if (Editing())
        Announce(kMsgEndEdit, nullptr);
}

bool SeparationListPaneShape::RowShown(int)
{
    return true;
}

bool SeparationListPaneShape::OtherKey(uint16_t, uint16_t)
{
    return false;
}

int SeparationListPaneShape::ShowContextMenu(StdContextualPopup& popup, ADMPoint point)
{
    popup.Show(point);
    return popup.GetIndexSelected();
}

void SeparationListPaneShape::ChangeRowColor(int row, uint16_t modifiers)
{
    if (!HasRow(row))
        return;
    // The step has to be saved before the picker runs, since the picker works on the row's item
    // itself. A nonzero result means no colour was taken, and the step is removed.
    SaveState(0);
    if (PickRowColor(row, modifiers) == 0) {
        EmptyRedo();
        Redraw();
    } else {
        RemoveState();
    }
}

int SeparationListPaneShape::RunContextMenu(TViewItemInfo* info,
                                            const std::function<void(StdContextualPopup&)>& fill)
{
    // FillDataItemInfo must succeed before dataIndex is read below.
    if (!info || !mMarked || !sDialogSuite || !FillDataItemInfo(info))
        return -1;
    // The selection is settled before the menu is filled, because fill may enable entries by what
    // is selected, as CommandEnabled does.
    commandmenu::SelectForRightClick(
        *mMarked, info->dataIndex, kSelectedBit, [this](int row) { SelectOnly(row); },
        [this](int row) {
            NotifySelectMessage(row);
            Redraw();
        });
    StdContextualPopup popup(*sDialogSuite, Dialog());
    fill(popup);
    // ADMPoint takes the vertical coordinate first.
    return ShowContextMenu(popup, ADMPoint{info->clickPoint.v, info->clickPoint.h});
}

// ---- messages ----

void SeparationListPaneShape::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case kMsgCommand:
        if (data)
            RunCommand(*static_cast<int32_t*>(data));
        return;
    case kMsgNameEdited:
        // The edit is marked as over before anyone is told, so that listeners do not find the list
        // still editing.
        mEditing = false;
        NotifyDataChangesMessage(static_cast<TViewItemInfo*>(data));
        Redraw();
        return;
    case kMsgColor:
        Redraw();
        Announce(kMsgColor, data);
        return;
    case kMsgRedraw:
        Redraw();
        return;
    // Taken here so that it does not reach the framework's list.
    case kMsgDropperIdle:
        return;
    case kMsgPick:
        Pick(static_cast<const CPIEyedropperComponent::TSample*>(data));
        return;
    case kMsgPickNew:
        PickNew(static_cast<const CPIEyedropperComponent::TSample*>(data));
        return;
    default:
        ViewContainerCheckPaneDD::ListenToMessage(message, data);
    }
}

// ---- undo ----

int16_t SeparationListPaneShape::DoUndo()
{
    const int16_t result = ViewContainerCheckPaneDD::DoUndo();
    // The result is passed on whether or not the undo worked, so AfterUndo has to test it.
    AfterUndo(result);
    return result;
}

int16_t SeparationListPaneShape::DoRedo()
{
    const int16_t result = ViewContainerCheckPaneDD::DoRedo();
    AfterUndo(result);
    return result;
}

// ---- moves ----

void SeparationListPaneShape::MoveSelected(int index, void* set)
{
    const int count = RowCount();
    // The rows are noted before anything moves, as MoveRows needs the selection as it stood.
    std::vector<int> selected;
    for (int i = mMarked->FirstItemBit(kSelectedBit); i >= 0; i = mMarked->NextItemBit(i, kSelectedBit))
        selected.push_back(i);
    SaveState(1);
    // Any index other than top, up or down counts as bottom, so callers must pass only the four
    // move commands.
    const commandmenu::Move kind = index == kMoveTop    ? commandmenu::Move::kTop
                                   : index == kMoveUp   ? commandmenu::Move::kUp
                                   : index == kMoveDown ? commandmenu::Move::kDown
                                                        : commandmenu::Move::kBottom;
    const int shown = commandmenu::MoveRows(*mMarked, selected, count, kind);
    // A negative row means that nothing moved; otherwise it is the row to bring into view.
    if (shown < 0) {
        RemoveState();
        return;
    }
    EmptyRedo();
    Announce(kMsgSetChanged, set);
    AdjustScrollBars();
    VisibleItem(shown);
    Redraw();
}

// ---- keys ----

bool SeparationListPaneShape::arrowKey(uint16_t key)
{
    const int target = commandmenu::ArrowTarget(*mMarked, RowCount(), key == kKeyUp, kSelectedBit);
    // With no row to go to, the key is reported as not taken.
    if (target < 0)
        return false;
    SelectOnly(target);
    NotifySelectMessage(target);
    VisibleItem(target);
    Redraw();
    return true;
}

bool SeparationListPaneShape::digitKey(int n, bool option)
{
    const int row = n - 1;
    // A digit beyond the last row is still taken, so the key goes no further: with three rows, 5
    // gives row 4 and nothing happens.
    if (!HasRow(row))
        return true;
    SelectOnly(row);
    NotifySelectMessage(row);
    // Each row that loses its check is announced singly, and rows already unchecked send nothing.
    if (option)
        for (int i = 0; i < RowCount(); ++i)
            if (i != row && mMarked->TestItemBit(i, kCheckedBit)) {
                mMarked->UnmarkItemBit(i, kCheckedBit);
                NotifyUncheckMessage(i);
            }
    // A row that is checked but whose item does not show is checked again, so that the digit
    // brings the item back.
    if (!mMarked->TestItemBit(row, kCheckedBit) || !RowShown(row)) {
        CheckRow(row);
        NotifyCheckMessage(row);
    }
    Redraw();
    return true;
}

bool SeparationListPaneShape::ObeyCommand(int32_t command, void*)
{
    if (!mMarked)
        return false;
    const uint16_t key = CommandKey(command);
    // Other modifier bits are masked off, or they would defeat the exact comparison with kCommand
    // below. Command with Shift and Up gives 0x60, which is not 0x40, so it skips the move and
    // selects the row above instead.
    const uint16_t modifiers = CommandModifiers(command) & (kShift | kCommand | kOption);
    // A key's command goes the way of the others; each broadcast of the
    // command has the list's listening off.
    if (const int move = commandmenu::MoveCommandForKey(key); modifiers == kCommand && move >= 0) {
        int32_t index = move;
        ListenToMessage(kMsgCommand, &index);
        return true;
    }
    if ((key == kKeyUp || key == kKeyDown) && !(modifiers & kOption))
        return arrowKey(key);
    if (modifiers & kCommand) {
        // Codes 49 to 57 are the characters 1 to 9, so 49 becomes digit 1.
        if (key >= 49 && key <= 57)
            return digitKey(key - 48, modifiers & kOption);
        // The keypad's digits are offset by 224, so 233 becomes digit 9.
        if (key >= 225 && key <= 233)
            return digitKey(key - 224, modifiers & kOption);
    }
    return OtherKey(key, modifiers);
}

// ---- drops ----

bool SeparationListPaneShape::OnDrop(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                                     Point point)
{
    const int kind = DropKindStored();
    const bool shift = modifiers & kShift, command = modifiers & kCommand;
    if (kind != kDropChangeElement && kind != kDropChangeItem)
        return ViewContainerCheckPaneDD::OnDrop(source, drop, modifiers, point);
    // A plain drag within the list stays with the framework. Option alone does not change that,
    // since only Shift and Command are tested.
    if (source == this && !shift && !command)
        return ViewContainerCheckPaneDD::OnDrop(source, drop, modifiers, point);
    // Only the row under the point is used; the other values are there because GetPtInfo fills
    // them.
    int x = 0, y = 0, target = -1, before = -1, after = -1;
    GetPtInfo(point, &x, &y, &target, &before, &after);
    return DropOnRow(source, drop, modifiers, target);
}
