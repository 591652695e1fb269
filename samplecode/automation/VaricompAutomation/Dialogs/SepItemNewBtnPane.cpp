/*
 * Fills a button's menu with the list's commands and turns menu choices and key strokes alike into
 * one broadcast that carries the entry's index. No command is carried out here; that is left to
 * whoever listens, which in SepItemViewGroup is the list. The current filter arrives by message
 * and the clipboard by pointer. Both are read when the button goes down, just before the base
 * class handles the press, to enable or disable the entries.
 */
#include "SepItemNewBtnPane.h"

#include "CommandMenuSupport.h"
#include "SepItemCommandMenu.h"

#include "ButtonPaneSupport.h"
#include "CList.h"
#include "UPopupMenu.h"
#include "qelADMBasic.h"
#include "qelADMList.h"
#include "qelADMTracker.h"

#include <wx/dialog.h>

#include <cctype>
#include <string>

namespace {

constexpr uint16_t kCommand = 0x40, kOption = 0x80;
constexpr uint16_t kKeyBackspace = 8, kKeyDelete = 127;

// Command-Option letters and their commands.
constexpr struct {
    char letter;
    int32_t command;
} kLetters[] = {{'D', 0},  {'E', 11}, {'L', 12}, {'B', 13}, {'C', 14},
                {'K', 15}, {'W', 16}, {'H', 17}, {'S', 18}, {'I', 19}};

} // namespace

SepItemNewBtnPane::SepItemNewBtnPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID,
                                     long disabledID, void* userData)
    : PictureMenuButtonPane(suite, item, normalID, pressedID, disabledID, userData, true, false),
      CCommander(ItemPane::MemoryController())
{
    _fillMenu();
}

SepItemNewBtnPane::~SepItemNewBtnPane() = default;

void SepItemNewBtnPane::_fillMenu()
{
    commandmenu::Fill(Suite(), GetItemRef(), sDialogSuite, sepitemmenu::kEntries);
}

bool SepItemNewBtnPane::EntryEnabled(int index)
{
    return commandmenu::EntryEnabled(Suite(), GetItemRef(), index);
}

void SepItemNewBtnPane::UpdateEntries()
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    if (!list)
        return;
    // Bounded by both counts, so a menu shorter than the table is never indexed past its end.
    // Separators are left alone.
    for (int index = 0; index < list->NumberOfEntries() && index < sepitemmenu::kEntryCount; ++index) {
        if (sepitemmenu::kEntries[index].string == 0)
            continue;
        bool on = true;
        if (sepitemmenu::NeedsSelection(index))
            on = _current != nullptr;
        else if (index == sepitemmenu::kPaste)
            on = _clipboard && _clipboard->CountItems() > 0;
        list->IndexEntry(index)->Enable(on);
    }
}

bool SepItemNewBtnPane::Track(IADMTracker tracker)
{
    if (tracker && tracker->action == buttonpane::kButtonDownAction)
        UpdateEntries();
    return PictureMenuButtonPane::Track(tracker);
}

void SepItemNewBtnPane::NotifyMenuMessage(int index)
{
    // The message carries a pointer to this local copy, so a listener must read it during the
    // broadcast and not keep it.
    int32_t chosen = index;
    BroadcastMessage(kMsgCommand, &chosen);
}

void SepItemNewBtnPane::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgFilterSelected) {
        // Only remembered, not owned. Null clears it, which disables the entries that need a
        // selection at the next press.
        _current = static_cast<CSeparationFilter*>(data);
        return;
    }
    if (message == kMsgSelected) {
        if (GetItemRef())
            Suite().Enable(GetItemRef(), data != nullptr);
        return;
    }
    PictureMenuButtonPane::ListenToMessage(message, data);
}

bool SepItemNewBtnPane::ObeyCommand(int32_t command, void*)
{
    const uint16_t key = CommandKey(command), modifiers = CommandModifiers(command);
    const bool cmd = modifiers & kCommand, option = modifiers & kOption;
    // The range test keeps toupper to ASCII. Other keys become 0, which matches no letter in the
    // table.
    const char letter = key < 128 ? char(std::toupper(key)) : 0;
    int32_t index = -1;
    // Both modifiers are tested before Command alone because C has two meanings: Command-Option-C
    // gives 14, a new filter, and Command-C gives 3, copy.
    if (cmd && option) {
        for (const auto& entry : kLetters)
            if (letter == entry.letter)
                index = entry.command;
    } else if (cmd && letter == 'C') {
        index = 3;
    }
    // Option is not tested here. V is not in kLetters, so Command-Option-V also arrives with index
    // -1 and pastes.
    if (index < 0 && cmd && letter == 'V')
        index = 4;
    if (index < 0 && option && (key == kKeyBackspace || key == kKeyDelete))
        index = 1;
    if (index < 0)
        return false;
    BroadcastMessage(kMsgCommand, &index);
    return true;
}
