#pragma once

// SeparationListPaneShape: what the separation plug-in's list and the mask
// dialog's list share over the check-box list of a marked container (mark
// bit 1 a row selected, bit 2 its check box): the framework's messages
// renumbered to the separation dialogs' (scroll bars 16100 to 16109,
// selection 16113, double click 16114, data change 16120, check 16118 and
// uncheck 16119), the keys, undo and redo with what each list tells after,
// the moves of the selected rows, the drop that the framework leaves to
// the row under the pointer, and the contextual menu's run.
//
// Keys: Command with Home, End, Up or Down runs the move command (16111
// with 7, 10, 8 or 9); Up and Down without Option select the row before or
// after the selection; Command with a digit 1 to 9 (or the keypad's)
// selects that row and checks it, with Option too unchecking the others.
// A list takes any other key through OtherKey.

#include "CCommander.h"
#include "CPIEyedropperComponent.h"
#include "ViewContainerCheckPaneDD.h"

#include <cstdint>
#include <functional>

class CContainerMarked;
class StdContextualPopup;
class wxDialog;

class SeparationListPaneShape : public ViewContainerCheckPaneDD, public CCommander {
public:
    static constexpr uint64_t kSelectedBit = 1, kCheckedBit = 2;
    static constexpr uint16_t kShift = 0x20, kCommand = 0x40, kOption = 0x80;
    // Key codes of the dialog manager.
    static constexpr uint16_t kKeyHome = 4, kKeyEnd = 5, kKeyUp = 30, kKeyDown = 31;
    static constexpr int32_t kMsgCommand = 16111, kMsgSetChanged = 16115, kMsgNameEdited = 16121,
                             kMsgColor = 16122, kMsgRedraw = 16133, kMsgDropperIdle = 16242, kMsgPick = 16243,
                             kMsgPickNew = 16244, kMsgEndEdit = 18076;
    // The move commands carried by 16111.
    static constexpr int kMoveTop = 7, kMoveUp = 8, kMoveDown = 9, kMoveBottom = 10;

    // The list does not own the container.
    SeparationListPaneShape(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                            CContainerMarked* marked, CLayout* layout, CLayoutFillData* fill, int32_t checkPicture,
                            void* userData);
    ~SeparationListPaneShape() override;

    bool OnDrop(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                Point point) override;
    int16_t DoUndo() override;
    int16_t DoRedo() override;
    bool ObeyCommand(int32_t command, void* parameter) override;
    // The messages both lists take: a command (16111 with its index), a
    // name edit ended (16121: the field's change taken, the list redrawn), a
    // colour changed (16122: redrawn and passed on), a redraw (16133), the
    // eyedropper idle (16242, nothing), a pick (16243) and a pick for a new
    // row (16244); any other goes to the framework's list.
    void ListenToMessage(int32_t message, void* data) override;

    // A drop onto the row `target` that the framework does not take: another
    // pane's data, or Shift or Command held. True when it was accepted.
    virtual bool DropOnRow(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                           int target) = 0;

protected:
    // The entry chosen, -1 none.
    virtual int ShowContextMenu(StdContextualPopup& popup, ADMPoint point);
    // Command `index` of 16111.
    virtual void RunCommand(int index) = 0;
    // The eyedropper's pick on the list's rows, and its pick for a new row.
    virtual void Pick(const CPIEyedropperComponent::TSample* pick) = 0;
    virtual void PickNew(const CPIEyedropperComponent::TSample* pick) = 0;
    // A key the shared keys leave; true when the list took it.
    virtual bool OtherKey(uint16_t key, uint16_t modifiers);

    // The list's rows.
    virtual int RowCount() = 0;
    // Whether row `row` has an item.
    virtual bool HasRow(int row) = 0;
    // Whether the item of a checked row shows (a list whose check boxes
    // always follow their items answers true).
    virtual bool RowShown(int row);
    // Checks row `row` and shows its item.
    virtual void CheckRow(int row) = 0;
    // What a successful undo or redo (`result` 0) tells the dialog.
    virtual void AfterUndo(int16_t result) = 0;

    void SelectOnly(int row);
    void Redraw();
    wxDialog* Dialog();
    // A name edit in progress ends (18076) before a command.
    void EndEdit();
    // The colour change of row `row`'s item (PickRowColor, 0 when a colour
    // was taken) in one undo step, none when no colour was taken.
    void ChangeRowColor(int row, uint16_t modifiers);
    virtual int16_t PickRowColor(int row, uint16_t modifiers) = 0;
    // The contextual menu of a right click (`info`): the selection as
    // commandmenu::SelectForRightClick leaves it, told and redrawn, then the
    // menu that `fill` makes shown at the click. The entry chosen, -1 none
    // (and when the click cannot be placed).
    int RunContextMenu(TViewItemInfo* info, const std::function<void(StdContextualPopup&)>& fill);
    // Moves the selected rows by move command `index` in one undo step
    // (none when nothing moved), then tells the set changed with `set`.
    void MoveSelected(int index, void* set);

private:
    bool arrowKey(uint16_t key);
    bool digitKey(int n, bool option);

    CContainerMarked* mMarked;
};
