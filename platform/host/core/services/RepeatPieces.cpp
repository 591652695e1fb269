/*
 * Splits the tile's rectangle twice, at A's corner and at B's, and pairs the pieces of the two
 * splits. Pieces are compared by their source rectangles, which lie in the tile's own pixels,
 * while their destinations say where those pixels show. The two public functions share one helper
 * and differ in A's corner and in whether B's destinations are moved back.
 */
#include "RepeatPieces.h"

#include "UVRapport.h"
#include "qelRapport.h"

#include <algorithm>
#include <cstring>

namespace qelhost {

namespace {

PieceRect fromV(const qelTypes::VRect& r)
{
    return {r.top, r.left, r.bottom, r.right};
}

PieceRect moved(const PieceRect& r, int32_t dv, int32_t dh)
{
    return {r.top + dv, r.left + dh, r.bottom + dv, r.right + dh};
}

// Bit i of mask says that slot i holds a piece; pieces() skips a slot whose bit is clear.
struct Split {
    PieceRect source[4], destination[4];
    uint32_t mask = 0;
};

Split split(const qelTypes::VRect& query, const qelTypes::TVRapportInfo& record)
{
    qelTypes::VRect sources[4], destinations[4];
    Split s;
    UVRapport::CalculateSrcAndDst4Rects(query, record, sources, destinations, s.mask);
    for (int i = 0; i < 4; ++i) {
        s.source[i] = fromV(sources[i]);
        s.destination[i] = fromV(destinations[i]);
    }
    return s;
}

} // namespace

// Rectangles that do not meet come out inverted, not zeroed: rows 0 to 10 against 20 to 30 give
// top 20, bottom 10, which empty() catches.
PieceRect intersection(const PieceRect& a, const PieceRect& b)
{
    return {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
            std::min(a.right, b.right)};
}

namespace {

std::array<RepeatPiece, 16> pieces(const RepeatTile& tile, int32_t top, int32_t left, int32_t offV,
                                   int32_t offH, bool moveBack)
{
    qelTypes::TVRapportInfo record{};
    // A record shorter than the struct leaves the rest zero; a longer one is cut to the struct's
    // size.
    std::memcpy(&record, tile.record.data(), std::min(tile.record.size(), sizeof record));
    const int32_t h = tile.bottom - tile.top, w = tile.right - tile.left;
    const Split a = split({top, left, top + h, left + w}, record);
    Split b = split({top - offV, left - offH, top + h - offV, left + w - offH}, record);
    if (moveBack)
        for (PieceRect& d : b.destination)
            d = moved(d, offV, offH);
    std::array<RepeatPiece, 16> table{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            if (!(a.mask >> i & 1) || !(b.mask >> j & 1))
                continue;
            const PieceRect &as = a.source[i], &bs = b.source[j];
            const PieceRect cut = intersection(as, bs);
            RepeatPiece& e = table[size_t(i * 4 + j)];
            if (cut.empty()) {
                e.source = e.destination = cut;
                continue;
            }
            // The same cut is shifted into A's and B's places, so both sides keep one size. With a
            // cut of rows 0 to 70 and a B piece whose source top is 0 and destination top 30, the
            // destination is rows 30 to 100.
            e.source = moved(cut, a.destination[i].top - as.top, a.destination[i].left - as.left);
            e.destination = moved(cut, b.destination[j].top - bs.top, b.destination[j].left - bs.left);
        }
    return table;
}

} // namespace

std::array<RepeatPiece, 16> noOffsetPieces(const RepeatTile& tile, int32_t offV, int32_t offH)
{
    return pieces(tile, 0, 0, offV, offH, true);
}

std::array<RepeatPiece, 16> offsetPieces(const RepeatTile& tile, int32_t offV, int32_t offH)
{
    return pieces(tile, tile.originV, tile.originH, offV, offH, false);
}

} // namespace qelhost
