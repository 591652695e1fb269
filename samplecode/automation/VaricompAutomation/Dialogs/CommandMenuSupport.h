#pragma once

// What the separation dialogs' command buttons share: filling a picture
// button's menu from a table of entries (an entry's string, 0 for a
// separator, its key label or the plug-in string whose text is the label,
// and the label's modifiers) and reading an entry's enabling back; and the
// four moves of the selected rows of a marked list; the name of a
// duplicated row; the selection a right click leaves; the list commands
// both separation lists run.

#include "CContainerMarked.h"
#include "StdContextualPopup.h"
#include "UPopupMenu.h"
#include "ViewContainerCheckPaneDD.h"
#include "qelADMBasic.h"
#include "qelADMList.h"

#include <wx/dialog.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace commandmenu {

// The first `count` entries of a table.
template <class Entry>
void Fill(qelADMItemSuite& items, IADMItem item, qelADMDialogSuite5* dialogs, const Entry* entries,
          size_t count)
{
    if (!item)
        return;
    EmptyPopup(items, item);
    SPPluginRef plugin = nullptr;
    if (auto* dialog = dynamic_cast<wxDialog*>(items.GetDialog(item)); dialog && dialogs)
        plugin = dialogs->GetPluginRef(dialog);
    for (size_t i = 0; i < count; ++i) {
        const Entry& entry = entries[i];
        if (entry.string == 0) {
            AddSeparatorPopup(items, item, -1);
            continue;
        }
        std::string key = entry.key ? entry.key : "";
        if (entry.keyString) {
            char text[65] = {};
            qelADMBasicSuite4::GetIndexString(plugin, entry.keyString, 1, text, 64);
            key = text;
            if (key.compare(0, 3, "\xEF\xBB\xBF") == 0)
                key.erase(0, 3);
        }
        AddStrResItemPopup(items, item, entry.string, -1, key.c_str(), entry.modifiers);
    }
}

template <class Entry, size_t N>
void Fill(qelADMItemSuite& items, IADMItem item, qelADMDialogSuite5* dialogs, const Entry (&entries)[N])
{
    Fill(items, item, dialogs, entries, N);
}

inline bool EntryEnabled(qelADMItemSuite& items, IADMItem item, int index)
{
    qelADMList* list = item ? items.GetList(item) : nullptr;
    qelADMEntry* entry =
        list && index >= 0 && index < list->NumberOfEntries() ? list->IndexEntry(index) : nullptr;
    return entry && !entry->IsSeparator() && entry->IsEnabled();
}

enum class Move { kTop, kUp, kDown, kBottom };

// Moves the rows `selected` (ascending) of a list of `count` rows: to the
// top in order, one up (not when the first row is selected), one down (not
// when the last is), or to the bottom keeping their order. The last place
// a row moved to, or -1 when nothing moved.
inline int MoveRows(CContainerMarked& marked, const std::vector<int>& selected, int count, Move kind)
{
    int shown = -1;
    auto move = [&](int from, int to) {
        if (from != to && marked.MoveItems(from, to))
            shown = to;
    };
    if (selected.empty())
        return -1;
    if (kind == Move::kTop) {
        for (size_t k = 0; k < selected.size(); ++k)
            move(selected[k], int(k));
    } else if (kind == Move::kUp && selected.front() != 0) {
        for (int from : selected)
            move(from, from - 1);
    } else if (kind == Move::kDown && selected.back() != count - 1) {
        for (auto from = selected.rbegin(); from != selected.rend(); ++from)
            move(*from, *from + 1);
    } else if (kind == Move::kBottom) {
        int to = count - 1;
        for (auto from = selected.rbegin(); from != selected.rend(); ++from)
            move(*from, to--);
    }
    return shown;
}

// The name Duplicate gives a copy of the row named `model`: the model's
// name cut before its first " " and copy word, then " " and the copy word,
// then " " and n for n = 1, 2, ... while `taken` says a row has the name.
inline std::string CopyName(const std::string& model, const std::string& copyWord,
                            const std::function<bool(const std::string&)>& taken)
{
    std::string cut = model;
    if (const size_t at = cut.find(" " + copyWord); at != std::string::npos)
        cut.erase(at);
    std::string candidate = cut + " " + copyWord;
    for (int n = 1; taken(candidate); ++n)
        candidate = cut + " " + copyWord + " " + std::to_string(n);
    return candidate;
}

// The row the Up (or Down) key selects in a list of `count` rows with the
// selection bit `bit`: the row before the first (after the last) selected,
// the last (first) row without a selection, -1 at the list's end.
inline int ArrowTarget(CContainerMarked& marked, int count, bool up, uint64_t bit)
{
    if (count == 0)
        return -1;
    if (up) {
        const int first = marked.FirstItemBit(bit);
        return first == 0 ? -1 : first < 0 ? count - 1 : first - 1;
    }
    const int last = marked.LastItemBit(bit);
    return last == count - 1 ? -1 : last < 0 ? 0 : last + 1;
}

// The move command of Command with Home, End, Up or Down (7, 10, 8, 9), or
// -1 for any other key.
inline int MoveCommandForKey(uint16_t key)
{
    switch (key) {
    case 4: // Home
        return 7;
    case 5: // End
        return 10;
    case 30: // Up
        return 8;
    case 31: // Down
        return 9;
    default:
        return -1;
    }
}

// The contextual menu's command entries (the first `count` of a table),
// each disabled where `enabled` says so; a key label named by a string is
// read through `pluginString`.
template <class Entry, class Enabled, class PluginString>
void AddCommandEntries(StdContextualPopup& popup, const Entry* entries, int count, Enabled enabled,
                       PluginString pluginString)
{
    for (int index = 0; index < count; ++index) {
        const Entry& entry = entries[index];
        if (entry.string == 0) {
            popup.AddSeparatorPopup(-1);
            continue;
        }
        const std::string key =
            entry.keyString ? pluginString(entry.keyString) : std::string(entry.key ? entry.key : "");
        popup.AddStrResItemPopup(entry.string, -1, key.empty() ? nullptr : key.c_str(), entry.modifiers);
        if (!enabled(index))
            popup.Disable(index);
    }
}

// What a right click does to a list's selection before its contextual menu
// shows: a click beside every row (`row` < 0) clears the selection, a click
// on an unselected row selects only that row, a click on a selected row
// keeps the selection. `changed(row)` is called (row -1 for none) when the
// selection changed, to tell and redraw.
template <class SelectOnly, class Changed>
void SelectForRightClick(CContainerMarked& marked, int row, uint64_t bit, SelectOnly selectOnly,
                         Changed changed)
{
    if (row < 0) {
        if (marked.CountItemsBit(bit) > 0) {
            marked.UnmarkItemBit(INT32_MAX, bit);
            changed(-1);
        }
    } else if (!marked.TestItemBit(row, bit)) {
        selectOnly(row);
        changed(row);
    }
}

// What the list commands both separation lists share do, each given by
// the list that runs them.
struct TListCommands {
    std::function<void()> add, duplicate, remove, undo, redo, open, save;
    std::function<void(int)> move;
};

// Runs command `index` of the command menu and button (16111) through
// `commands`: new 0, duplicate 1, delete 2, undo 4, redo 5, the four moves
// 7 to 10 (the index passed on), open 12 and save 13. False for any other
// index, which the list runs itself.
inline bool RunListCommand(int index, const TListCommands& commands)
{
    switch (index) {
    case 0:
        commands.add();
        return true;
    case 1:
        commands.duplicate();
        return true;
    case 2:
        commands.remove();
        return true;
    case 4:
        commands.undo();
        return true;
    case 5:
        commands.redo();
        return true;
    case 7:
    case 8:
    case 9:
    case 10:
        commands.move(index);
        return true;
    case 12:
        commands.open();
        return true;
    case 13:
        commands.save();
        return true;
    default:
        return false;
    }
}

} // namespace commandmenu
