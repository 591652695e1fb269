/*
 * Computes where the dialog goes and sizes its groups through the TGroups interface, without
 * touching a pane itself. Place yields the two display rectangles that the other functions take,
 * and an empty second one selects the one-display arrangement. There the divider's position
 * decides how preview and library share the width, and TLibraryState carries the library's width
 * from call to call. FirstView stands apart and works from the preview's size and the tile alone.
 */
#include "ColorationsDialogLayout.h"

#include "UScale.h"

#include <algorithm>
#include <cmath>

namespace dialoglayout {

namespace {

constexpr VRect kEmpty{0, 0, 0, 0};

bool same(const VRect& a, const VRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Inflates the group by what `amount` asks for its current bounds until it
// asks for nothing, the group refuses or the rounds run out.
template <class F> void fit(TGroups& groups, TGroups::Group group, F amount)
{
    // Bounds are read again each round because a group may take only part of what it was asked. An
    // amount that sets only dv leaves the width alone, since both start at 0.
    for (int round = 0; round < kMaxRounds; ++round) {
        const VRect before = groups.Bounds(group);
        int32_t dh = 0, dv = 0;
        amount(before, dh, dv);
        if (dh == 0 && dv == 0)
            return;
        groups.Inflate(group, dh, dv);
        if (same(groups.Bounds(group), before))
            return;
    }
}

// The comparisons are strict, so a rectangle that merely touches an edge of u does not count as
// outside.
bool outside(const VRect& r, const VRect& u, int32_t top)
{
    return r.top > u.bottom || r.left > u.right || r.right < u.left || r.bottom < top;
}

// An empty rectangle is left as it is, so kEmpty stays all zero instead of becoming a shifted
// point.
void relative(VRect& r, const VRect& u)
{
    if (IsEmpty(r))
        return;
    r.left -= u.left;
    r.right -= u.left;
    r.top -= u.top;
    r.bottom -= u.top;
}

} // namespace

// Example: main (0, 0, 1080, 1920) and second (-200, -1280, 824, 0) give bounds (0, -1280, 1080,
// 1920). The second's top is raised to 0, and in dialog coordinates it becomes (0, 0, 824, 1280)
// and the main (0, 1280, 1080, 3200).
TPlacement Place(const VRect& resource, bool hasMain, const VRect& m, const VRect& s)
{
    TPlacement p;
    p.bounds = resource;
    p.main = resource;
    p.second = kEmpty;
    if (!hasMain)
        return p;
    p.placed = true;
    p.main = m;
    // The second side takes the vertical extent of the lower-height display: a second display
    // taller than the main one is cut to the main one's top and bottom.
    const bool secondLower = Height(s) <= Height(m);
    const int32_t vTop = secondLower ? s.top : m.top, vBottom = secondLower ? s.bottom : m.bottom;
    p.second = {vTop, s.left, vBottom, s.right};
    if (IsEmpty(p.second)) {
        p.second = kEmpty;
        p.bounds = m;
    } else {
        const VRect u{m.top, std::min(s.left, m.left), std::max(vBottom, m.bottom),
                      std::max(s.right, m.right)};
        p.bounds = u;
        p.second.top = std::max(p.second.top, m.top);
        if (outside(p.second, u, m.top))
            p.second = kEmpty;
        if (outside(p.main, u, m.top))
            p.main = kEmpty;
        // Both rectangles must be tested against u before this shift, because u is still in screen
        // coordinates.
        relative(p.second, u);
        relative(p.main, u);
    }
    p.minWidth = Width(resource);
    p.minHeight = Height(resource);
    return p;
}

void OrganizeGroups(TGroups& g, const VRect& main, const VRect& second, bool mainFirst,
                    TLibraryState& library)
{
    using G = TGroups;
    if (IsEmpty(second)) {
        fit(g, G::kPreview,
            [&](const VRect& p, int32_t&, int32_t& dv) { dv = g.Bounds(G::kLibrary).bottom - p.bottom; });
        const VRect e = g.Bounds(G::kEdit);
        g.Inflate(G::kEdit, 0, (main.bottom + 1 - main.top) - Height(e));
        // Width and height together, until the height needs nothing more.
        for (int round = 0; round < kMaxRounds; ++round) {
            // The divider's bounds are read again each round, as a refused or partial change
            // alters what is still needed.
            const VRect d = g.Bounds(G::kDivider);
            const int32_t dh = Width(main) - Width(d) - Width(e), dv = Height(main) + 1 - Height(d);
            if (dh != 0 || dv != 0)
                g.Inflate(G::kDivider, dh, dv);
            if (dv == 0 || same(g.Bounds(G::kDivider), d))
                break;
        }
        const VRect d = g.Bounds(G::kDivider), l = g.Bounds(G::kLibrary);
        const int32_t pmin = g.PreviewMinWidth(), lmin = g.LibraryMinWidth();
        if (library.width <= 0)
            library.width = lmin;
        // What the library leaves is the preview's width. With a divider width of 1200, a
        // remembered width of 900 and minimums of 400 (preview) and 300 (library), 300 is too
        // little, so the library drops to 300 and the preview gets 900. At a divider width of 600
        // even that leaves only 300, so the library is hidden.
        int32_t rest = Width(d) - library.width;
        if (rest < pmin) {
            library.width = lmin;
            rest = Width(d) - lmin;
        }
        if (rest < pmin) {
            library.show = false;
            g.DividerCollapseRight();
        } else if (library.show) {
            // A library 300 wide that should be 500 gives -200: the divider goes left and the
            // library grows.
            g.DividerHand(Width(l) - library.width);
        } else {
            g.DividerCollapseRight();
        }
        g.DividerShow(true);
        g.LibraryLayoutArea(Width(d), Height(d));
        g.LibraryAdjustViews();
        return;
    }

    const VRect& a = mainFirst ? main : second;
    const VRect& b = mainFirst ? second : main;
    g.Move(G::kEdit, a.left, a.top);
    fit(g, G::kEdit, [&](const VRect& e, int32_t&, int32_t& dv) { dv = Height(a) - Height(e); });
    const VRect e = g.Bounds(G::kEdit);
    g.Move(G::kPreview, a.left + Width(e), a.top);
    // The preview gets the width beside the edit group: with a 1920 wide display and a 300 wide
    // edit group, 1619 when the main display comes first and 1621 otherwise.
    const int32_t w = mainFirst ? Width(a) - 1 - Width(e) : Width(a) + 1 - Width(e);
    fit(g, G::kPreview, [&](const VRect& p, int32_t& dh, int32_t& dv) {
        dh = w - Width(p);
        dv = Height(a) + 1 - Height(p);
    });
    g.Move(G::kLibrary, b.left, b.top);
    const int32_t h = mainFirst ? Height(b) : Height(b) + 3;
    fit(g, G::kLibrary, [&](const VRect& l, int32_t& dh, int32_t& dv) {
        dh = Width(b) - Width(l);
        dv = h - Height(l);
    });
    g.DividerShow(false);
    g.LibraryLayoutArea(0, 0);
    g.LibraryAdjustViews();
}

void UpdateColorLibrarySize(TGroups& g, const VRect&, const VRect& second, TLibraryState& library)
{
    if (!IsEmpty(second))
        return;
    const VRect d = g.Bounds(TGroups::kDivider), l = g.Bounds(TGroups::kLibrary);
    const int32_t lmin = g.LibraryMinWidth(), best = g.LibraryBestWidth(Width(d));
    // Below its minimum the library is widened to it: 200 against 300 moves the divider by -100.
    // Otherwise it goes to its best width: 500 against 420 moves it by 80.
    g.DividerHand(Width(l) < lmin ? Width(l) - lmin : Width(l) - best);
    // Read back from the bounds, so the width remembered is the one the library really got.
    library.width = Width(g.Bounds(TGroups::kLibrary));
}

void ShowColorLibrarySize(TGroups& g, const VRect&, const VRect& second, bool show, TLibraryState& library)
{
    if (!IsEmpty(second))
        return;
    if (show) {
        // Moving by the whole width counts on the library being collapsed beforehand. A width not
        // known yet (0 or less) falls back to the minimum.
        g.DividerHand(-std::max(g.LibraryMinWidth(), library.width));
    } else {
        // The width has to be saved before the collapse, which changes the bounds it is read from.
        library.width = Width(g.Bounds(TGroups::kLibrary));
        g.DividerCollapseRight();
    }
}

TFirstView FirstView(int32_t previewWidth, int32_t previewHeight, const qelTypes::TVRapportInfo& rapport)
{
    const VRect& t = rapport.rapportRect;
    const int32_t tw = Width(t), th = Height(t);
    TFirstView view;
    double z = 1.0;
    if (tw != 0 && th != 0) {
        // A 600 by 400 preview and an 800 by 400 tile give 600 / 1200 = 0.5 and 400 / 600 = 0.667,
        // so 0.5 is taken. Cutting down to four decimals keeps the tile from outgrowing its share.
        z = std::min({previewWidth / (tw * 1.5), previewHeight / (th * 1.5), 1.0});
        z = z >= 0 ? std::floor(z * 10000) / 10000 : std::floor(z * 10000 + 0.99999) / 10000;
    }
    UScale::ZoomAjust(z);
    view.zoom = z;
    qelTypes::VPoint c{th / 2 + rapport.offsetVertical, tw / 2 + rapport.offsetHorizontal};
    UScale::ScaleVPoint(c, z);
    // The scroll puts the scaled centre at the preview's middle, so it is negative when the centre
    // lies nearer the origin than half the preview: 200 - 300 = -100.
    view.h = c.h - previewWidth / 2;
    view.v = c.v - previewHeight / 2;
    return view;
}

} // namespace dialoglayout
