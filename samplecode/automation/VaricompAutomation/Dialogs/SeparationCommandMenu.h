#pragma once

// The seventeen entries of the separation list's commands, in index order,
// as the new button's menu and the list's contextual menu show them: the
// entry's string (0 a separator), its key label or the string whose first
// entry is the label (the moves: 16075 to 16078), and the label's modifiers
// (0x40 Command, 0x60 Command and Shift).

namespace separationmenu {

struct TEntry {
    int string;
    const char* key;
    int keyString;
    int modifiers;
};

constexpr int kEntryCount = 17;

inline constexpr TEntry kEntries[kEntryCount] = {
    {16020, "N", 0, 0x40},
    {16021, "D", 0, 0x40},
    {16019, "Del", 0, 0},
    {0, nullptr, 0, 0},
    {17154, "Z", 0, 0x40},
    {17155, "Z", 0, 0x60},
    {0, nullptr, 0, 0},
    {16023, nullptr, 16075, 0x40},
    {16022, nullptr, 16076, 0x40},
    {16024, nullptr, 16077, 0x40},
    {16025, nullptr, 16078, 0x40},
    {0, nullptr, 0, 0},
    {16026, "O", 0, 0x40},
    {16027, "S", 0, 0x40},
    {0, nullptr, 0, 0},
    {16028, "A", 0, 0x60},
    {16029, "M", 0, 0x60},
};

} // namespace separationmenu
