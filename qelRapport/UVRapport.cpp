/*
 * Maps points of the repeated plane back into the tile and uses that to cut a rectangle into
 * pieces that each lie in one copy. Both public methods run the same split, which builds a Split
 * from the record, takes the piece at the top-left corner and adds further pieces until the
 * rectangle is covered. The band shifts come from TRepeatGeometry, so the pieces line up with a
 * walk over the same record. No state is kept between calls. The two methods differ in how they
 * build the mask and in whether the destinations are handed back.
 */
#include "UVRapport.h"

#include "URepeatGeometry.h"

#include <algorithm>
#include <climits>

namespace {

using qelTypes::VRect;

int64_t floorDiv(int64_t a, int64_t b)
{
    // Division truncates toward zero, which would put points just left of or above the origin in
    // band 0: for -1 and 100 it gives 0, corrected here to -1.
    int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int64_t mod(int64_t a, int64_t b)
{
    // Goes with floorDiv for a positive b: -1 and 100 give 99, the last pixel of the band before.
    const int64_t r = a % b;
    return r < 0 ? r + b : r;
}

struct Split {
    int64_t w, h;
    bool rowsShift;
    // The copies of the tile laid edge to edge, dropped (shifted) as a walk
    // over the same record lays them.
    qelrapport::TRepeatGeometry lattice;

    explicit Split(const qelTypes::TVRapportInfo& t)
        : w(int64_t(t.rapportRect.right) - t.rapportRect.left), h(int64_t(t.rapportRect.bottom) - t.rapportRect.top),
          rowsShift(t.horizontal != 0)
    {
        // For any other size the lattice stays at its defaults; split returns on an empty tile
        // before asking for a position.
        if (w > 0 && h > 0 && w <= INT32_MAX && h <= INT32_MAX)
            lattice.FromRecord(t, w, h, {true, true});
    }

    // The tile position (x, y) of a plane point.
    void position(int64_t x, int64_t y, int64_t& tx, int64_t& ty) const
    {
        // The band index comes from the axis that does not shift, then the band's shift is taken
        // off the other axis. With a 100 x 50 tile, rows shifted by 1/2, the point (10, 60) is in
        // row 1, shifted by 50, so it shows tile point (60, 10).
        if (rowsShift) {
            const int64_t k = floorDiv(y, h);
            ty = mod(y, h);
            tx = mod(x - lattice.BandShift(k, true), w);
        } else {
            const int64_t k = floorDiv(x, w);
            tx = mod(x, w);
            ty = mod(y - lattice.BandShift(k, false), h);
        }
    }

    // The source piece starting at the plane point, as wide and high as the
    // bounds allow, and its destination there.
    VRect source(int64_t x, int64_t y, int64_t width, int64_t height, int64_t& tx, int64_t& ty) const
    {
        position(x, y, tx, ty);
        return {int(ty), int(tx), int(std::min(h, ty + height)), int(std::min(w, tx + width))};
    }
};

int width(const VRect& r)
{
    return r.right - r.left;
}

int height(const VRect& r)
{
    return r.bottom - r.top;
}

bool empty(const VRect& r)
{
    return r.top >= r.bottom || r.left >= r.right;
}

VRect at(const VRect& source, int64_t x, int64_t y)
{
    return {int(y), int(x), int(y + height(source)), int(x + width(source))};
}

// The pieces in order, each with its destination; `computed` counts them.
int split(const VRect& r, const qelTypes::TVRapportInfo& tile, VRect src[4], VRect dst[4])
{
    for (int i = 0; i < 4; ++i)
        src[i] = dst[i] = VRect{0, 0, 0, 0};
    const Split s(tile);
    // The pieces are already zeroed, so an empty tile gives empty rectangles and a mask of 0.
    if (s.w <= 0 || s.h <= 0)
        return 0;
    const int64_t w = int64_t(r.right) - r.left, h = int64_t(r.bottom) - r.top;
    int64_t tx, ty;
    src[0] = s.source(r.left, r.top, w, h, tx, ty);
    dst[0] = at(src[0], r.left, r.top);
    const int w0 = width(src[0]), h0 = height(src[0]);
    if (w0 == w && h0 == h)
        return 1;

    int64_t x1, y1;
    if (s.rowsShift) {
        x1 = r.left + w0;
        y1 = r.top;
        s.position(x1, y1, tx, ty);
        // Piece 1 lies in the same band as piece 0, so it has the same shift and the same vertical
        // range. It is empty when piece 0 already spans the full width.
        src[1] = {int(ty), int(tx), src[0].bottom, int(std::min(s.w, tx + (w - w0)))};
    } else {
        x1 = r.left;
        y1 = r.top + h0;
        s.position(x1, y1, tx, ty);
        src[1] = {int(ty), int(tx), int(std::min(s.h, ty + (h - h0))), src[0].right};
    }
    dst[1] = at(src[1], x1, y1);
    if (s.rowsShift ? h0 == h : w0 == w)
        return 2;

    int64_t x2, y2;
    if (s.rowsShift) {
        x2 = r.left;
        y2 = r.top + h0;
        s.position(x2, y2, tx, ty);
        // The next band has its own shift, so its first piece starts again from the full width w,
        // not from piece 0's width.
        src[2] = {int(ty), int(tx), int(std::min(s.h, ty + (h - h0))), int(std::min(s.w, tx + w))};
    } else {
        x2 = r.left + w0;
        y2 = r.top;
        s.position(x2, y2, tx, ty);
        src[2] = {int(ty), int(tx), int(std::min(s.h, ty + h)), int(std::min(s.w, tx + (w - w0)))};
    }
    dst[2] = at(src[2], x2, y2);
    if (s.rowsShift ? width(src[2]) == w : height(src[2]) == h)
        return 3;

    // The exclusive corner tells how far the rectangle reaches into the last copy, which is the
    // size of piece 3. For the 100 x 50 tile shifted by 1/2 and the rectangle from (10, 30) to
    // (70, 70), it maps to (20, 20): the source is the tile's top-left 20 x 20 and the destination
    // starts at (50, 50).
    s.position(r.right, r.bottom, tx, ty);
    src[3] = {0, 0, int(ty), int(tx)};
    dst[3] = {int(r.bottom - ty), int(r.right - tx), r.bottom, r.right};
    return 4;
}

} // namespace

void UVRapport::CalculateSrcAndDst4Rects(const VRect& rectangle, const qelTypes::TVRapportInfo& tile,
                                         VRect sources[4], VRect destinations[4], uint32_t& mask)
{
    const int computed = split(rectangle, tile, sources, destinations);
    mask = 0;
    // In that example piece 1 is computed but empty, so the mask is 13 here, while
    // CalculateSrc4Rects gives 15.
    for (int i = 0; i < computed; ++i)
        if (!empty(sources[i]))
            mask |= 1u << i;
}

void UVRapport::CalculateSrc4Rects(const VRect& rectangle, const qelTypes::TVRapportInfo& tile, VRect sources[4],
                                   uint32_t& mask)
{
    VRect destinations[4];
    const int computed = split(rectangle, tile, sources, destinations);
    mask = (1u << computed) - 1;
}
