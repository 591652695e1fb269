/*
 * Works out the numbers the dialog applies later: growth and places of the groups, the resize
 * delta, the result of Cancel and the texture preview's rectangles. Each function depends on its
 * arguments alone, so no state is shared. Organize measures the panes it is given, so it needs
 * their bounds from before its own changes are applied.
 */
#include "LumetraDialogLayout.h"

#include "UDialogDisplays.h"

#include <algorithm>

namespace {

int Height(const Rect& r)
{
    return r.bottom - r.top;
}
int Width(const Rect& r)
{
    return r.right - r.left;
}

TLumetraGroupChange Change(int dh, int dv)
{
    TLumetraGroupChange c;
    c.dh = int16_t(dh);
    c.dv = int16_t(dv);
    return c;
}

TLumetraGroupChange ChangeTo(int dh, int dv, int h, int v)
{
    TLumetraGroupChange c = Change(dh, dv);
    c.move = true;
    c.h = int16_t(h);
    c.v = int16_t(v);
    return c;
}

} // namespace

TLumetraDisplays LumetraDialogLayout::Displays(const Rect& designed, const Rect* mainDisplay, const Rect& secondDisplay)
{
    const TDialogDisplays shared = DialogOverDisplays(designed, mainDisplay, secondDisplay);
    TLumetraDisplays d;
    d.bounds = shared.bounds;
    d.main = shared.main;
    d.second = shared.second;
    return d;
}

TLumetraOrganize LumetraDialogLayout::Organize(const Rect& main, const Rect& second, bool textureOnSecond,
                                               const Rect& edit, const Rect& simulation, const Rect& texture,
                                               const Rect& splitter)
{
    TLumetraOrganize o;
    // Without a second display only the edit group and the splitter change; the previews keep a
    // zero change and nothing is moved.
    if (second.top == second.bottom && second.right == second.left) {
        o.edit = Change(0, Height(main) - Height(edit) + 1);
        // With a display 1000 wide, an edit group of 300 and a splitter of 10, the splitter grows
        // by 689 to 699, and the two together take 999.
        o.splitter = Change(Width(main) - Width(splitter) - Width(edit) - 1, Height(main) - Height(splitter) + 1);
        return o;
    }
    const Rect& own = textureOnSecond ? main : second;   // edit group and simulation preview
    const Rect& other = textureOnSecond ? second : main; // texture preview
    o.edit = ChangeTo(0, Height(own) - Height(edit), own.left, own.top);
    // The edit group's width never changes, so its old width still gives the simulation preview's
    // left edge.
    o.simulation = ChangeTo(own.right - own.left - 1 - Width(edit) - Width(simulation),
                            Height(own) - Height(simulation), own.left + Width(edit), own.top);
    o.texture = ChangeTo(other.right - other.left - 1 - Width(texture), Height(other) - Height(texture), other.left,
                         other.top);
    o.hideSplitter = true;
    return o;
}

bool LumetraDialogLayout::ResizeDelta(const Rect& kept, const Rect& now, int16_t delta[2])
{
    delta[0] = int16_t(Height(now) - Height(kept));
    delta[1] = int16_t(Width(now) - Width(kept));
    return delta[0] != 0 || delta[1] != 0;
}

int32_t LumetraDialogLayout::CancelResult(bool hasChanges, int32_t answer)
{
    if (!hasChanges)
        return 2;
    // Any answer other than 1 or 2 falls through to kStay, so an unexpected value keeps the dialog
    // open.
    if (answer == 1)
        return 1;
    if (answer == 2)
        return 2;
    return kStay;
}

qelTypes::VRect LumetraDialogLayout::TextureLayerRect(int32_t tilerun, const qelTypes::TVRapportInfo& rapport)
{
    const auto& tile = rapport.rapportRect;
    if (tilerun == 2)
        return qelTypes::VRect{0, 0, tile.bottom - tile.top, tile.right - tile.left};
    if (tilerun == 1)
        return rapport.finalRect;
    return qelTypes::VRect{-1000000, -1000000, 1000000, 1000000};
}

qelTypes::VPoint LumetraDialogLayout::CentreOrigin(const qelTypes::VRect& area, double zoom, int paneWidth,
                                                   int paneHeight)
{
    // The centre is scaled before half the pane is taken off, because the pane's size is not
    // zoomed. An area from 100 to 300 at zoom 0.5 in a pane 80 high gives 200 * 0.5 - 40 = 60. The
    // origin is negative when the pane reaches past the layer's start.
    const int32_t v = area.top + (area.bottom - area.top) / 2, h = area.left + (area.right - area.left) / 2;
    return qelTypes::VPoint{int32_t(v * zoom) - paneHeight / 2, int32_t(h * zoom) - paneWidth / 2};
}
