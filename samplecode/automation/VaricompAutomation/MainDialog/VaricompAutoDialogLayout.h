#pragma once

// What the separation plug-in's main dialog decides before it moves or ends
// anything: the picture offset of the skin, the growth and places of the
// edit group and the two previews over one or two displays, which preview
// does not broadcast its first view, Cancel's result and the keyboard
// commands. Rectangles are the dialog manager's (top, left, bottom, right,
// 16-bit), relative to the dialog.

#include "qelTypes.h"

#include <cstdint>

// One group's change: grown by (dh, dv), moved by (ox, oy), then moved to
// (h, v) when `move`.
struct TVaricompGroupChange {
    int dh = 0, dv = 0;
    int ox = 0, oy = 0;
    bool move = false;
    int h = 0, v = 0;
};

struct TVaricompOrganize {
    TVaricompGroupChange edit, original, separation;
    // The original preview's pane keeps its first view to itself (else the
    // separation preview's does).
    bool originalQuiet = false;
};

class VaricompAutoDialogLayout {
public:
    VaricompAutoDialogLayout() = delete;

    static constexpr int32_t kStay = 0;
    enum class Command { kNone, kGenerate, kUndo, kRedo };

    // 1000 for the dark skins (2 and 3), else 0.
    static long SkinOffset(int skin) { return (skin & ~1) == 2 ? 1000 : 0; }

    // The edit group (E), the original (O) and separation (S) previews from
    // their bounds before any change. One display (second empty): E keeps
    // its place at the main area's height; the free width W = main width -
    // 7 - O - S - E is shared, O taking the larger half and S moving right
    // by it; both previews grow in height to the main area's plus one. Two
    // displays: E and O fill the main area side by side, S the second.
    static TVaricompOrganize Organize(const Rect& main, const Rect& second, const Rect& edit, const Rect& original,
                                      const Rect& separation);

    // Cancel: 2 without changes; with changes the question's answer: yes
    // (1) ends with 1, no (2) with 2, its cancel (3) stays open (0).
    static int32_t CancelResult(bool hasChanges, int32_t answer);

    // Command-M generates, Command-Z undoes, Command-Shift-Z redoes; the
    // key in the high 16 bits, the modifiers in the low ones.
    static Command CommandOf(int32_t command);
};
