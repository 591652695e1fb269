#pragma once

// SeparationNewBtnPane: the picture button under the separation list whose
// menu holds the list's seventeen commands (indices as the list's, 3, 6, 11
// and 14 separators). A chosen entry is broadcast as 16111 with its index,
// the button's listening left on. When the button goes down the entries
// are enabled from the container's separation set: New below 31 items,
// Duplicate with a selection below 31 items, Delete and the moves with a
// selection, Undo and Redo as the set can, Save for a set that is not
// empty; Open, Automatic and Manual always.
//
// Keys (a commander): Backspace or Delete without Option 2, Command-N 0,
// Command-D 1, Command-O 12, Command-S without Option 13, Command-Shift-A
// 15, Command-Shift-M 16; modifiers not named are not looked at. The keys
// do not consult the menu: the list decides what a command does.

#include "CCommander.h"
#include "MenuButtonPanes.h"

#include <cstdint>

class CContainerMarked;

class SeparationNewBtnPane : public PictureMenuButtonPane, public CCommander {
public:
    static constexpr int32_t kMsgCommand = 16111;

    SeparationNewBtnPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID,
                         long disabledID, void* userData = nullptr);
    ~SeparationNewBtnPane() override;

    void NotifyMenuMessage(int index) override;
    void ListenToMessage(int32_t message, void* data) override;
    virtual void FillMenu();
    bool ObeyCommand(int32_t command, void* parameter) override;
    virtual void SetContainer(CContainerMarked* container) { _container = container; }
    // The entries' enabling from the set, as the button going down sets it.
    virtual void UpdateEntries();
    bool EntryEnabled(int index);

protected:
    bool Track(IADMTracker tracker) override;

private:
    CContainerMarked* _container = nullptr;
};
