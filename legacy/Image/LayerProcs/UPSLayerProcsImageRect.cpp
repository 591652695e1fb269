// A drawing buffer into a layer, and layer rectangles to and from a
// caller's block. The caller's block is checked first: nothing is read or
// written outside it.

#include "CInterlaceIF.h"
#include "LayerProcsSupport.h"
#include "NOffscreen.h"

#include <cstring>


namespace layerprocs {
namespace {

VRect tileBounds(const TChannels& ch)
{
    return VRect{0, 0, ch.size.v, ch.size.h};
}

// The caller's block holds `planes` planes and the rectangle `placed`, in
// coordinates from its first byte (0 .. bounds width and height).
bool holds(const TImageRect& r, int32_t planes, const VRect& placed)
{
    // Taken in 64 bits, so edges far apart cannot overflow before the sign test below. Bounds that
    // run backwards give a negative width or height and are refused.
    const int64_t width = int64_t(r.bounds.right) - r.bounds.left, height = int64_t(r.bounds.bottom) - r.bounds.top;
    if (!r.data || width < 0 || height < 0 || planes > r.hiPlane - r.loPlane + 1)
        return false;
    // An empty rectangle passes and a backwards one does not. Its edges may touch the block's: in
    // a block 100 wide, right = 100 is accepted and 101 is refused.
    if (placed.left < 0 || placed.top < 0 || placed.right > width || placed.bottom > height ||
        placed.right < placed.left || placed.bottom < placed.top)
        return false;
    // A depth under 8 bits still counts as one byte, so the column step is not compared with zero.
    const int64_t sample = std::max(1, r.Depth() / 8);
    if (r.colBytes < sample || r.rowBytes < r.colBytes * width || r.planeBytes < 0)
        return false;
    // Two planes must not share bytes. Either the samples of one pixel lie within its column step,
    // as with planeBytes 1, colBytes 3 and 3 planes of 8 bits (1 * 3 <= 3), or each plane starts
    // past the one before: 50 rows of 100 bytes need a planeBytes of at least 5000. For a single
    // plane the step is only multiplied by 0.
    if (planes > 1) {
        const bool interleaved = r.planeBytes >= sample && r.planeBytes * planes <= r.colBytes;
        const bool planar = r.planeBytes >= r.rowBytes * height;
        if (!interleaved && !planar)
            return false;
    }
    return true;
}

// The view is addressed with the same x and y as the block's pixels, so its rows must span the
// block's full width. The sample size comes from the block's depth, which the transfers also use
// for the view.
bool viewHolds(const TTransparencyView& view, const TImageRect& r)
{
    const int64_t width = int64_t(r.bounds.right) - r.bounds.left;
    const int64_t sample = std::max(1, r.Depth() / 8);
    return view.data && view.colBytes >= sample && view.rowBytes >= view.colBytes * width;
}

// The colour planes of the list: every channel but the transparency, in
// order, at most `limit` of them.
int32_t colourPlanes(const TChannels& ch, int32_t limit, int32_t indexes[TChannels::kMax])
{
    int32_t n = 0;
    for (int32_t i = 0; i < ch.count && n < limit; ++i)
        if (i != ch.transparency)
            indexes[n++] = i;
    // The indexes rise and indexes[j] >= j, which PSGetImageRect relies on when it packs planes in
    // place. With 4 channels and transparency 0 the result is 1, 2, 3.
    return n;
}

} // namespace
} // namespace layerprocs

using namespace layerprocs;

// The top left of `area` in the offscreen lands at (h, v) in the port. Each tile is read from the
// port, changed in the buffer and written back, so planes this code does not set keep their
// values.
int16_t UPSLayerProcs::PSCopyPixelsGW(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                      NOffscreen* offscreen, CPILayerPort* port, const TChannelMap& map,
                                      const VRect& area, int32_t h, int32_t v)
{
    if (!offscreen)
        return -109;
    TProcScope scope;
    TLayerTile tile(&sDstTile);
    // Access begins outside the try block, and from here to the matching end call nothing returns
    // early: failures are caught and kept in `result`. That keeps the two calls paired.
    const auto* base = static_cast<const uint8_t*>(offscreen->BeginBaseAddressAccess());
    int16_t result = 0;
    try {
        const TChannels ch(port, map);
        const long mode = offscreen->GetMode();
        const int64_t rowBytes = offscreen->GetByteWidth(), pixelBytes = offscreen->GetBitsPerPixel() / 8;
        // order[k] is the byte within a pixel that feeds plane k. For pixel bytes 9, 20, 30, 40,
        // mode 0 gives 20, 30, 40 and mode 1 gives 30, 20, 9. Another mode, or a pixel too short
        // for these bytes, ends in -108.
        int order[3];
        if (mode == 0 && pixelBytes >= 4)
            order[0] = 1, order[1] = 2, order[2] = 3;
        else if (mode == 1 && pixelBytes >= 3)
            order[0] = 2, order[1] = 1, order[2] = 0;
        else
            Fail(-108);
        // The loops below index the offscreen's memory directly, so the area has to lie inside it
        // first.
        if (!base || area.left < 0 || area.top < 0 || area.right > offscreen->GetWidth() ||
            area.bottom > offscreen->GetHeight())
            Fail(-50);
        tile.Acquire(controller, tileBounds(ch), ch.depth, ch.count, false, ch.transparency);
        WalkTiles(area, ch.origin, ch.size, [&](const VRect& t) {
            // `t` is in offscreen coordinates and `place` is the same tile in the port. With
            // area.left 10 and h 50, a tile at left 64 goes to 104.
            const VRect place = Offset(t, h - area.left, v - area.top);
            Check(ReadPlanes(suite, ch, ch.count, tile, place));
            if (ch.depth == 8 || ch.depth == 16) {
                const int32_t planes = std::min<int32_t>(3, ch.count);
                // The flip is within the area, not the whole offscreen: for rows 10 to 20, y = 10
                // reads stored row 19 and y = 19 reads row 10.
                for (int32_t y = t.top; y < t.bottom; ++y) {
                    // Rows are stored bottom to top.
                    const uint8_t* row = base + int64_t(area.top + area.bottom - 1 - y) * rowBytes;
                    const int64_t at = int64_t(y - t.top) * tile.rect.rowBytes;
                    for (int32_t x = t.left; x < t.right; ++x) {
                        const uint8_t* pixel = row + int64_t(x) * pixelBytes;
                        const int64_t col = int64_t(x - t.left) * tile.rect.colBytes;
                        for (int32_t k = 0; k < planes; ++k) {
                            if (k == ch.transparency)
                                continue;
                            char* sample = tile.Plane(k) + at + col;
                            const uint8_t b = pixel[order[k]];
                            if (ch.depth == 8) {
                                *sample = char(b);
                            } else {
                                // Scales 0..255 to 0..32768 with rounding: 255 gives 32768 and 128
                                // gives 16448.
                                const uint16_t w = uint16_t(float(b) * 128.50197f + 0.5f);
                                std::memcpy(sample, &w, 2);
                            }
                        }
                        // No transparency is taken from the offscreen's pixels, so the copied area
                        // gets the top value, 255 or 32768.
                        if (ch.transparency >= 0) {
                            char* sample = tile.Plane(ch.transparency) + at + col;
                            if (ch.depth == 8) {
                                *sample = char(255);
                            } else {
                                const uint16_t w = 32768;
                                std::memcpy(sample, &w, 2);
                            }
                        }
                    }
                }
            }
            Check(WritePlanes(suite, ch, ch.count, tile, place));
        });
    } catch (...) {
        result = CodeOfCurrentException();
    }
    offscreen->EndBaseAddressAccess();
    return result;
}

// (h, v) counts from the block's first byte, whatever the left and top of dst->bounds are. Planar
// blocks are filled straight by ReadChannel; interleaved ones go through the tile buffer and
// CInterlaceIF.
int16_t UPSLayerProcs::PSGetImageRect(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                      CPILayerPort* port, const TChannelMap& map, TImageRect* dst, const VRect& area,
                                      int32_t h, int32_t v)
{
    TProcScope scope;
    TLayerTile tile(&sSrcTile);
    try {
        const TChannels ch(port, map);
        if (ch.count == 0)
            return -1;
        if (!dst)
            return -50;
        const int32_t depth = dst->Depth();
        int32_t indexes[TChannels::kMax];
        const int32_t planes = colourPlanes(ch, dst->hiPlane - dst->loPlane + 1, indexes);
        const VRect placed{v, h, v + (area.bottom - area.top), h + (area.right - area.left)};
        if (!holds(*dst, planes, placed))
            return -50;
        TTransparencyView view{};
        const bool withView = ch.transparency >= 0 && dst->masks;
        if (withView) {
            std::memcpy(&view, dst->masks, sizeof view);
            if (!viewHolds(view, *dst))
                return -50;
        }
        const bool interleave = dst->planeBytes == 1 && dst->colBytes > 1;
        if (interleave)
            tile.Acquire(controller, tileBounds(ch), ch.depth, ch.count, false, ch.transparency);
        CInterlaceIF interlace;
        WalkTiles(area, ch.origin, ch.size, [&](const VRect& t) {
            const int64_t x = t.left - area.left + h, y = t.top - area.top + v;
            if (withView) {
                auto* at = view.data + x * view.colBytes + y * view.rowBytes;
                Check(ReadChannel(suite, ch.ports[size_t(ch.transparency)], t,
                                  Memory(at, view.rowBytes, view.colBytes * 8, depth)));
            }
            if (!interleave) {
                for (int32_t j = 0; j < planes; ++j) {
                    // With planeBytes 5000, colBytes 1 and rowBytes 100, plane 1 at x = 3, y = 2
                    // starts at 5000 + 3 + 200 = 5203. Memory takes the column step in bits, hence
                    // colBytes * 8.
                    auto* at = static_cast<char*>(dst->data) + j * dst->planeBytes + x * dst->colBytes +
                               y * dst->rowBytes;
                    Check(ReadChannel(suite, ch.ports[size_t(indexes[j])], t,
                                      Memory(at, dst->rowBytes, dst->colBytes * 8, depth)));
                }
                return;
            }
            Check(ReadPlanes(suite, ch, ch.count, tile, t));
            // The colour planes in order at the buffer's front.
            TImageRect planesRect = tile.rect;
            planesRect.hiPlane = int16_t(planes - 1);
            // Ascending order is needed: a plane only moves towards the front, so none is
            // overwritten before it has been copied. With transparency 0 of 4 channels, plane 1
            // goes to 0, 2 to 1 and 3 to 2. The transparency plane may be overwritten here; the
            // view gets its values from its own read above.
            for (int32_t j = 0; j < planes; ++j)
                if (indexes[j] != j)
                    std::memcpy(tile.Plane(j), tile.Plane(indexes[j]), size_t(tile.rect.planeBytes));
            VRect srcRect = Relative(t);
            VRect dstRect{int32_t(y), int32_t(x), int32_t(y) + (t.bottom - t.top), int32_t(x) + (t.right - t.left)};
            TImageRect target = *dst;
            // A block with more planes than were read is narrowed for the filter, in a copy that
            // leaves the caller's rectangle unchanged.
            target.hiPlane = int16_t(target.loPlane + planes - 1);
            interlace.Filter(&planesRect, &target, &srcRect, &dstRect);
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}

// Writes straight from the caller's memory, so no tile buffer or controller is needed. Unlike in
// PSGetImageRect, `area` is in the coordinates of the block's bounds and (h, v) is the place in
// the port. An empty channel list answers 0 here, not -1.
int16_t UPSLayerProcs::PSSetImageRect(PSChannelPortsSuite1* suite, CMemoryController*, TImageRect* src,
                                      CPILayerPort* port, const TChannelMap& map, const VRect& area, int32_t h,
                                      int32_t v)
{
    try {
        const TChannels ch(port, map);
        if (ch.count == 0)
            return 0;
        if (!src)
            return -50;
        const int32_t depth = src->Depth();
        int32_t indexes[TChannels::kMax];
        const int32_t planes = colourPlanes(ch, src->hiPlane - src->loPlane + 1, indexes);
        // Moves the area to coordinates from the block's first byte, as holds() expects. With
        // bounds.left 10 and area.left 25 it starts at 15.
        const VRect placed{area.top - src->bounds.top, area.left - src->bounds.left, area.bottom - src->bounds.top,
                           area.right - src->bounds.left};
        if (!holds(*src, planes, placed))
            return -50;
        TTransparencyView view{};
        const bool withView = ch.transparency >= 0 && src->masks;
        if (withView) {
            std::memcpy(&view, src->masks, sizeof view);
            if (!viewHolds(view, *src))
                return -50;
        }
        WalkTiles(area, ch.origin, ch.size, [&](const VRect& t) {
            const VRect place = Offset(t, h - area.left, v - area.top);
            const int64_t x = t.left - src->bounds.left, y = t.top - src->bounds.top;
            for (int32_t j = 0; j < planes; ++j) {
                auto* at = static_cast<char*>(src->data) + j * src->planeBytes + x * src->colBytes + y * src->rowBytes;
                // A failing write ends the walk with its code; tiles written before it stay in the
                // port.
                Check(WriteChannel(suite, ch.ports[size_t(indexes[j])], place,
                                   Memory(at, src->rowBytes, src->colBytes * 8, depth)));
            }
            if (withView) {
                auto* at = view.data + x * view.colBytes + y * view.rowBytes;
                Check(WriteChannel(suite, ch.ports[size_t(ch.transparency)], place,
                                   Memory(at, view.rowBytes, view.colBytes * 8, depth)));
            }
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}
