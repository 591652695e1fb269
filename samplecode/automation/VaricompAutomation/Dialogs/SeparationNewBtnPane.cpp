/*
 * Offers the separation commands from a button with a menu and from keyboard shortcuts. Both ways
 * end in a broadcast of kMsgCommand with the entry's index, and the button carries out no command
 * itself. The container is read only to enable or disable entries, which happens when the button
 * is pressed, so the menu follows the current selection, count and undo state.
 */
#include "SeparationNewBtnPane.h"

#include "ButtonPaneSupport.h"
#include "CContainerMarked.h"
#include "CSeparation.h"
#include "CommandMenuSupport.h"
#include "SeparationCommandMenu.h"
#include "UPopupMenu.h"
#include "qelADMBasic.h"
#include "qelADMList.h"
#include "qelADMTracker.h"

#include <wx/dialog.h>

#include <string>

namespace {

constexpr uint16_t kShift = 0x20, kCommand = 0x40, kOption = 0x80;
constexpr uint16_t kKeyBackspace = 8, kKeyDelete = 127;
// With 30 separations New is still enabled; with 31 it is not.
constexpr int kMaxSeparations = 31;

using separationmenu::kEntries;

} // namespace

SeparationNewBtnPane::SeparationNewBtnPane(qelADMItemSuite& suite, IADMItem item, long normalID,
                                           long pressedID, long disabledID, void* userData)
    : PictureMenuButtonPane(suite, item, normalID, pressedID, disabledID, userData, true, false),
      CCommander(ItemPane::MemoryController())
{
    FillMenu();
}

SeparationNewBtnPane::~SeparationNewBtnPane() = default;

void SeparationNewBtnPane::FillMenu()
{
    commandmenu::Fill(Suite(), GetItemRef(), sDialogSuite, kEntries);
}

bool SeparationNewBtnPane::EntryEnabled(int index)
{
    return commandmenu::EntryEnabled(Suite(), GetItemRef(), index);
}

void SeparationNewBtnPane::UpdateEntries()
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    auto* set = _container ? static_cast<CSeparation*>(_container->GetContainer()) : nullptr;
    if (!list || !set)
        return;
    const int count = set->CountItems();
    const bool selected = _container->CountItemsBit(1) > 0;
    // An index past the end of the menu is skipped, so a shorter menu does no harm.
    auto enable = [list](int index, bool on) {
        if (index < list->NumberOfEntries())
            list->IndexEntry(index)->Enable(on);
    };
    enable(0, count < kMaxSeparations);
    enable(1, selected && count < kMaxSeparations);
    // Delete and the four moves need a selection. Entries not named in this method keep the state
    // they had.
    for (int index : {2, 7, 8, 9, 10})
        enable(index, selected);
    enable(4, set->CanUndo());
    enable(5, set->CanRedo());
    enable(13, count > 0);
}

bool SeparationNewBtnPane::Track(IADMTracker tracker)
{
    // The entries are set before the base class handles the press, so that a menu opened by it
    // shows the current state.
    if (tracker && tracker->action == buttonpane::kButtonDownAction && _container)
        UpdateEntries();
    return PictureMenuButtonPane::Track(tracker);
}

void SeparationNewBtnPane::NotifyMenuMessage(int index)
{
    // Listeners get a pointer to this local, so they must read the index during the broadcast and
    // not keep the pointer.
    int32_t chosen = index;
    BroadcastMessage(kMsgCommand, &chosen);
}

void SeparationNewBtnPane::ListenToMessage(int32_t message, void* data)
{
    PictureMenuButtonPane::ListenToMessage(message, data);
}

bool SeparationNewBtnPane::ObeyCommand(int32_t command, void*)
{
    const uint16_t key = CommandKey(command), modifiers = CommandModifiers(command);
    const bool cmd = modifiers & kCommand, shift = modifiers & kShift, option = modifiers & kOption;
    int32_t index = -1;
    // Delete works without Command. The order of the tests matters little, as each letter has one
    // entry, but Command with A or M is taken only with Shift, and is otherwise left to others by
    // returning false.
    if ((key == kKeyBackspace || key == kKeyDelete) && !option)
        index = 2;
    else if (cmd && (key == 'N' || key == 'n'))
        index = 0;
    else if (cmd && (key == 'D' || key == 'd'))
        index = 1;
    else if (cmd && (key == 'O' || key == 'o'))
        index = 12;
    else if (cmd && !option && (key == 'S' || key == 's'))
        index = 13;
    else if (cmd && shift && (key == 'A' || key == 'a'))
        index = 15;
    else if (cmd && shift && (key == 'M' || key == 'm'))
        index = 16;
    if (index < 0)
        return false;
    // The entry's enabled state is not consulted for a key, so the receiver has to check whether
    // the command can run.
    BroadcastMessage(kMsgCommand, &index);
    return true;
}
