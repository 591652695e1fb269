/*
 * Holds the arithmetic and decisions of the main dialog without touching any control. Organize
 * turns the display areas and current pane sizes into size changes, with positions when there are
 * two displays, while the other two functions map answers and key codes to results.
 */
#include "VaricompAutoDialogLayout.h"

#include "UDialogDisplays.h"

namespace {

constexpr uint16_t kShift = 0x20, kCommand = 0x40;

int height(const Rect& r)
{
    return r.bottom - r.top;
}
int width(const Rect& r)
{
    return r.right - r.left;
}

TVaricompGroupChange grow(int dh, int dv)
{
    TVaricompGroupChange c;
    c.dh = dh;
    c.dv = dv;
    return c;
}

TVaricompGroupChange growTo(int dh, int dv, int h, int v)
{
    TVaricompGroupChange c = grow(dh, dv);
    c.move = true;
    c.h = h;
    c.v = v;
    return c;
}

int64_t area(const TVaricompGroupChange& c)
{
    return int64_t(c.dh) * int64_t(c.dv);
}

} // namespace

TVaricompOrganize VaricompAutoDialogLayout::Organize(const Rect& main, const Rect& second, const Rect& edit,
                                                     const Rect& original, const Rect& separation)
{
    TVaricompOrganize o;
    if (IsEmptyDisplay(second)) {
        o.edit = grow(0, height(main) - height(edit));
        // With a main width of 1920, previews of 500 each and an edit width of 300, free is 613
        // and half 306. The original grows by 307 and the separation by 306, so no pixel is lost.
        const int free = width(main) - 7 - width(original) - width(separation) - width(edit);
        const int half = free / 2;
        const int dv = height(main) - height(original) + 1;
        o.original = grow(free - half, dv);
        // Both previews grow by the original's shortfall, so they stay level.
        o.separation = grow(half, dv);
        // Moves the separation by exactly what the original gained in width.
        o.separation.ox = free - half;
    } else {
        o.edit = growTo(0, height(main) - height(edit), main.left, main.top);
        o.original = growTo(width(main) - width(edit) - width(original) - 1, height(main) - height(original) + 1,
                            main.left + width(edit), main.top);
        o.separation = growTo(width(second) - width(separation) - 1, height(second) - height(separation) + 1,
                              second.left, second.top);
    }
    o.originalQuiet = area(o.original) > area(o.separation);
    return o;
}

int32_t VaricompAutoDialogLayout::CancelResult(bool hasChanges, int32_t answer)
{
    if (!hasChanges)
        return 2;
    // Any answer except 1 or 2 keeps the dialog open.
    return answer == 1 ? 1 : answer == 2 ? 2 : kStay;
}

VaricompAutoDialogLayout::Command VaricompAutoDialogLayout::CommandOf(int32_t command)
{
    // The key sits in the high word: 0x005A0060 is Z with Command and Shift, giving kRedo.
    const uint16_t key = uint16_t(uint32_t(command) >> 16);
    const uint16_t modifiers = uint16_t(command & 0xFFFF);
    if (!(modifiers & kCommand))
        return Command::kNone;
    if (key == 'M' || key == 'm')
        return Command::kGenerate;
    if (key == 'Z' || key == 'z')
        return (modifiers & kShift) ? Command::kRedo : Command::kUndo;
    return Command::kNone;
}
