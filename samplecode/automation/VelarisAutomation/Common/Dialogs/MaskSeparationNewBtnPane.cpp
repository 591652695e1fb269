/*
 * Fits the separation form's "new" button to the mask list by cutting its menu short, taking the
 * enabling from the list and refusing two keys. Menu positions and the list's command indexes are
 * the same numbers, so entries must not be reordered in one place alone.
 */
#include "MaskSeparationNewBtnPane.h"

#include "MaskSeparationViewListPane.h"
#include "NMSeparationMarked.h"

#include "CommandMenuSupport.h"
#include "SeparationCommandMenu.h"
#include "qelADMList.h"

// The list may be null: the button then has its menu but no container, and UpdateEntries does
// nothing.
MaskSeparationNewBtnPane::MaskSeparationNewBtnPane(qelADMItemSuite& suite, IADMItem item, long normalID,
                                                   long pressedID, long disabledID,
                                                   MaskSeparationViewListPane* list)
    : SeparationNewBtnPane(suite, item, normalID, pressedID, disabledID), _list(list)
{
    // A virtual call in a constructor goes no further than this class, so an override in a derived
    // class would not run here.
    FillMenu();
    if (list)
        SetContainer(list->Marked());
}

void MaskSeparationNewBtnPane::FillMenu()
{
    commandmenu::Fill(Suite(), GetItemRef(), sDialogSuite, separationmenu::kEntries,
                      size_t(MaskSeparationViewListPane::kCommandCount));
}

void MaskSeparationNewBtnPane::UpdateEntries()
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    if (!list || !_list)
        return;
    // Separators are skipped but still counted, which keeps each position equal to its command
    // index.
    for (int index = 0; index < list->NumberOfEntries() && index < MaskSeparationViewListPane::kCommandCount;
         ++index)
        if (!list->IndexEntry(index)->IsSeparator())
            list->IndexEntry(index)->Enable(_list->CommandEnabled(index));
}

bool MaskSeparationNewBtnPane::ObeyCommand(int32_t command, void* parameter)
{
    const uint16_t key = CommandKey(command), modifiers = CommandModifiers(command);
    // Both modifier bits must be set, but others may be too, so these keys are also refused with a
    // further modifier held.
    if ((modifiers & 0x40) && (modifiers & 0x20) && (key == 'A' || key == 'a' || key == 'M' || key == 'm'))
        return false;
    return SeparationNewBtnPane::ObeyCommand(command, parameter);
}
