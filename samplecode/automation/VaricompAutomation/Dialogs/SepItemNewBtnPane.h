#pragma once

// SepItemNewBtnPane: the picture button under the separation-item list
// whose menu holds the list's twenty commands (SepItemCommandMenu.h). A
// chosen entry is broadcast as 16161 with its index. It follows the list:
// 16163 names the current filter (one selected, else none) and 16113
// enables the button for an item and disables it for none. When the button
// goes down, duplicate, delete, copy and the moves are enabled exactly
// when there is a current filter, paste when the clipboard (the list's,
// not owned) holds a filter; the new-filter entries stay enabled.
//
// Keys (a commander, letters either case): Command-Option D, E, L, B, C,
// K, W, H, S, I make commands 0, 11, 12, 13, 14, 15, 16, 17, 18, 19;
// Command-C without Option 3, Command-V 4, Option-Backspace or
// Option-Delete 1.

#include "CCommander.h"
#include "MenuButtonPanes.h"

#include <cstdint>

class CList;
class CSeparationFilter;

class SepItemNewBtnPane : public PictureMenuButtonPane, public CCommander {
public:
    static constexpr int32_t kMsgCommand = 16161, kMsgSelected = 16113, kMsgFilterSelected = 16163;

    SepItemNewBtnPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID, long disabledID,
                      void* userData = nullptr);
    ~SepItemNewBtnPane() override;

    void NotifyMenuMessage(int index) override;
    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* parameter) override;
    virtual void SetCopyList(CList* clipboard) { _clipboard = clipboard; }
    CSeparationFilter* CurrentFilter() const { return _current; }
    // The entries' enabling, as the button going down sets it.
    void UpdateEntries();
    bool EntryEnabled(int index);

protected:
    bool Track(IADMTracker tracker) override;

private:
    void _fillMenu();

    CList* _clipboard = nullptr;
    CSeparationFilter* _current = nullptr;
};
