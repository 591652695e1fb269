#pragma once

// ColorationsNewBtnPane: the new button under the colorations list, a
// picture button whose menu holds the colorations commands: 0 new,
// 1 duplicate, 2 delete, 4 sort by name, 6 information, 8 hue, saturation
// and lightness of the current coloration, 10 import from a file, 11 and 12
// export the selected colorations (profile flags 16 and 8), 13 and 14
// export all of them (16 and 8); 3, 5, 7 and 9 are separators. A chosen
// entry, or its key (Command-N, -D, -I; Delete or Backspace with any
// modifiers), is sent as 17111 with the entry's index; the list (and, for
// 8, the coloration items list) carries it out and decides whether it can.
//
// The entries follow what the list reports: 17116 the current coloration
// (single selections only), 17117 the signed change of the selected count,
// 17119 and 17122 the collection, 17121 the collection after a deletion
// (nothing selected), 17315 a lock or the options changed. The button
// keeps its own count of the selection from these messages.

#include "CCommander.h"
#include "MenuButtonPanes.h"

#include <cstdint>

class NColoration;
class NColorations;

class ColorationsNewBtnPane : public PictureMenuButtonPane, public CCommander {
public:
    static constexpr int kEntryCount = 15;

    ColorationsNewBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID, int disabledID,
                          void* userData = nullptr);
    ~ColorationsNewBtnPane() override;

    void NotifyMenuMessage(int index) override;
    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* parameter) override;
    virtual void FillMenu();
    virtual void UpdateActivation();

    NColorations* Colorations() const { return _colorations; }
    NColoration* CurrentColoration() const { return _current; }
    int32_t SelectionCount() const { return _count; }
    // Whether the menu's entry can be chosen (false for a separator and
    // beyond the menu).
    bool EntryEnabled(int index);

private:
    void _send(int32_t index);
    void _enableEntry(int index, bool on);

    NColorations* _colorations = nullptr;
    NColoration* _current = nullptr;
    int32_t _count = 0;
};
