#pragma once

// MaskSeparationNewBtnPane: the separation list's "new" button in its mask
// form: the menu holds the commands 0 to 13 only (no automatic or manual
// separation), their enabling when the button goes down is the mask list's
// (CommandEnabled), and the keys are the separation form's without
// Command-Shift-A and Command-Shift-M, which it does not handle.

#include "SeparationNewBtnPane.h"

class MaskSeparationViewListPane;

class MaskSeparationNewBtnPane : public SeparationNewBtnPane {
public:
    MaskSeparationNewBtnPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID,
                             long disabledID, MaskSeparationViewListPane* list);

    void FillMenu() override;
    void UpdateEntries() override;
    bool ObeyCommand(int32_t command, void* parameter) override;

private:
    MaskSeparationViewListPane* _list;
};
