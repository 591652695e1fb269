#pragma once

// The twenty entries of the separation-item list's commands, in index
// order, as the new-filter button's menu and the list's contextual menu
// show them: the entry's string (0 a separator), its key label or the
// string whose first entry is the label (the moves: 16075 to 16078), and
// the label's modifiers (0x40 Command, 0x80 Option, 0xC0 both). Entries 11
// to 19 make a filter of the kind beside them.

#include "CSeparationFilter.h"

#include <cstdint>

namespace sepitemmenu {

struct TEntry {
    int string;
    const char* key;
    int keyString;
    int modifiers;
    uint32_t kind; // the filter kind a new-filter entry makes, else 0
};

constexpr int kEntryCount = 20;
constexpr int kFirstNewFilter = 11;

inline constexpr TEntry kEntries[kEntryCount] = {
    {16031, "D", 0, 0xC0, 0},
    {16019, "Del", 0, 0x80, 0},
    {0, nullptr, 0, 0, 0},
    {16030, "C", 0, 0x40, 0},
    {16032, "V", 0, 0x40, 0},
    {0, nullptr, 0, 0, 0},
    {16034, nullptr, 16075, 0xC0, 0},
    {16033, nullptr, 16076, 0xC0, 0},
    {16035, nullptr, 16077, 0xC0, 0},
    {16036, nullptr, 16078, 0xC0, 0},
    {0, nullptr, 0, 0, 0},
    {16045, "E", 0, 0xC0, QelFourCC("sLAB")},
    {16037, "L", 0, 0xC0, QelFourCC("sHSL")},
    {16038, "B", 0, 0xC0, QelFourCC("sHSB")},
    {16039, "C", 0, 0xC0, QelFourCC("sCMY")},
    {16040, "K", 0, 0xC0, QelFourCC("sK  ")},
    {16041, "W", 0, 0xC0, QelFourCC("sW  ")},
    {16042, "H", 0, 0xC0, QelFourCC("sChn")},
    {16043, "S", 0, 0xC0, QelFourCC("sSep")},
    {16044, "I", 0, 0xC0, QelFourCC("sCID")},
};

// The entries that need one filter chosen (duplicate, delete, copy, the
// moves); paste needs a filter on the clipboard.
constexpr bool NeedsSelection(int index)
{
    return index == 0 || index == 1 || index == 3 || (index >= 6 && index <= 9);
}
constexpr int kPaste = 4;

} // namespace sepitemmenu
