#pragma once

// TrappingViewContainerPane: the trapping window's list of the first
// coloration's channels, one row a channel (its colour and name), with the
// check box that shows or hides the channel in the preview. Row r is the
// coloration's item r and the trapping settings' item r.
//
// Its messages: a selected row 16111 with the settings' item of the row
// (null for row -1 or a row without one); a colour edit request 17314 (the
// row's data, for the colour editor); a checked or unchecked row 17318 with
// the coloration item, whose "Visible" became "Y" or "N" (null without an
// item), which the coloration stage hears as a change; the colour editor's
// change arrives as 17318 too. 16110 with a 64-bit row selects that row
// (selection bit 1), announces it, scrolls it into view and redraws.
//
// Keys: Command with a digit 1 to 9 (the main keys 49 to 57 or the keypad's
// 225 to 233) selects row d - 1 when the list has it, else keeps the first
// selected row; other keys are not the list's.

#include "CCommander.h"
#include "ViewContainerCheckPaneDD.h"

#include <cstdint>

class CTrapping;
class NColorationItem;

class TrappingViewContainerPane : public ViewContainerCheckPaneDD, public CCommander {
public:
    static constexpr int32_t kMsgSelectRow = 16110, kMsgRowSelected = 16111, kMsgEditColor = 17314,
                             kMsgChanged = 17318;
    static constexpr uint64_t kSelectedBit = 1, kCheckedBit = 2;
    static constexpr uint16_t kCommandKey = 0x40;

    TrappingViewContainerPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                              CContainerMarked* container, CLayout* layout, CLayoutFillData* fill,
                              int32_t pictureBase, CTrapping* trapping);
    ~TrappingViewContainerPane() override;

    void NotifySelectMessage(int row) override;
    // The data is the coloration's own; nothing else is told.
    void NotifyDataChangesMessage(TViewItemInfo*) override {}
    void NotifyCheckMessage(int row) override;
    void NotifyUncheckMessage(int row) override;
    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* parameter) override;

    // The coloration item of a row, null for none.
    NColorationItem* ColorationItem(int row);

private:
    void _visible(int row, bool on);

    CTrapping* _trapping;
};
