/*
 * Runs the tile-walking filter and calculation calls of UPSLayerProcs against a test host and
 * checks pixels, return codes and host traffic. A typical test makes ports with layer, fills their
 * channels, starts a walk with a CImageFilter or the record callback, then looks at the result
 * through at, read or traffic. Tile buffers sit in static slots or, while a CPSLayerProcs exists,
 * in its static list, so the lifetime of a pool decides where a test finds them. Rectangles are
 * written top, left, bottom, right, whereas fill, at and Pattern take x before y.
 */
#include "LayerProcsTestSupport.h"
#include "LayerProcsSupport.h"

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace layerprocstest {
namespace {

// Inverts every plane of its destination rectangle (8-bit, any layout).
class InvertFilter : public CImageFilter {
public:
    // Prepare hands this back unchanged: zero lets the walk go on, and any other value stands for
    // a failed preparation.
    int16_t prepareResult = 0;
    // Counts over the filter's whole life, so a test that expects exactly one preparation needs a
    // fresh filter for each walk.
    int prepared = 0;
    int16_t Prepare(char*) override
    {
        ++prepared;
        return prepareResult;
    }
    // Works on dst alone and ignores the source arguments. Inverting twice restores a sample, and
    // 255 - s never equals s for a whole number, so a sample that is skipped and one that is
    // visited twice both show up in the result.
    int16_t Filter(TImageRect*, TImageRect* dst, VRect*, VRect* r) override
    {
        auto* data = static_cast<uint8_t*>(dst->data);
        for (int y = r->top; y < r->bottom; ++y)
            for (int x = r->left; x < r->right; ++x)
                for (int k = 0; k <= dst->hiPlane - dst->loPlane; ++k) {
                    // The three strides make one formula serve both layouts: a planar block steps
                    // planeBytes from one channel to the next, an interleaved one steps a single
                    // byte. Since k starts at 0, data must point at the plane loPlane names.
                    uint8_t& s = data[y * dst->rowBytes + x * dst->colBytes + k * dst->planeBytes];
                    s = uint8_t(255 - s);
                }
        return 0;
    }
};

// Copies its source into its destination, plane by plane.
class CopyFilter : public CImageFilter {
public:
    // The two rectangles have separate origins, so the same image area may sit at different places
    // in the two blocks. The extent comes from dr alone; sr supplies only its top-left corner and
    // must cover at least as much.
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* sr, VRect* dr) override
    {
        // hiPlane is inclusive, hence the + 1. A source with hiPlane 2 and a destination with
        // hiPlane 0 give min(2, 0) + 1 = 1 plane, so neither block is passed over its last plane.
        const int planes = std::min(src->hiPlane, dst->hiPlane) + 1;
        for (int y = 0; y < dr->bottom - dr->top; ++y)
            for (int x = 0; x < dr->right - dr->left; ++x)
                for (int k = 0; k < planes; ++k)
                    static_cast<uint8_t*>(dst->data)[(dr->top + y) * dst->rowBytes + (dr->left + x) * dst->colBytes +
                                                     k * dst->planeBytes] =
                        static_cast<const uint8_t*>(src->data)[(sr->top + y) * src->rowBytes +
                                                               (sr->left + x) * src->colBytes + k * src->planeBytes];
        return 0;
    }
};

// What a callback saw of each tile.
struct Seen {
    // Held by record across all its appends, so that one index means the same call in every vector
    // even if callbacks overlap.
    std::mutex mutex;
    std::vector<VRect> places; // the block's bounds: top-left is the tile's document position
    std::vector<VRect> rects;
    std::vector<TImageRect> blocks;
    // The transparency view's words as the callback saw them (the view
    // lives only as long as the procedure).
    std::vector<std::array<int64_t, 5>> views;
};

// Takes copies of the bounds, rectangle, block and view, because the pointers are only good during
// the call. It returns 0 so that the walk continues, and leaves the pixels as they are.
int record(TImageRect* src, TImageRect* dst, VRect* sr, VRect* dr, void* data)
{
    auto* seen = static_cast<Seen*>(data);
    std::lock_guard<std::mutex> lock(seen->mutex);
    // Prefers the destination and falls back to the source, as a calculation passes no
    // destination; the rectangle below is chosen the same way.
    TImageRect* block = dst ? dst : src;
    seen->places.push_back(block->bounds);
    seen->rects.push_back(dr ? *dr : *sr);
    seen->blocks.push_back(*block);
    // Starts as zeros, and is appended even when the block has no masks, so views keeps one entry
    // per block.
    std::array<int64_t, 5> view{};
    if (block->masks)
        std::memcpy(view.data(), block->masks, sizeof view);
    seen->views.push_back(view);
    return 0;
}

using FilterProcedures = LayerProcsTest;

TEST_F(FilterProcedures, WalkTheAreaFromTheGridsOrigin)
{
    CPILayerPort& port = layer(VRect{0, 0, 200, 300}, 1, false, 3, 8, 64);
    Seen seen;
    ASSERT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(1), VRect{30, 50, 150, 200}, false,
                                            record, &seen, false),
              0);
    // Tile edges lie at multiples of 64 from the image origin, not from the area's corner. Rows 30
    // to 150 are cut at 64 and 128, columns 50 to 200 at 64, 128 and 192, which gives 3 * 4 = 12
    // tiles.
    const int tops[] = {30, 64, 128}, bottoms[] = {64, 128, 150};
    const int lefts[] = {50, 64, 128, 192}, rights[] = {64, 128, 192, 200};
    ASSERT_EQ(seen.places.size(), 12u);
    // Indexing by a running i also fixes the order of the walk: left to right, then down. The
    // first tile has the filter rectangle 0, 0, 34, 14, from 64 - 30 and 64 - 50.
    for (int row = 0, i = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col, ++i) {
            EXPECT_EQ(seen.places[size_t(i)].top, tops[row]);
            EXPECT_EQ(seen.places[size_t(i)].left, lefts[col]);
            // The block keeps the buffer's size; the filter gets the tile relative to itself.
            EXPECT_EQ(seen.places[size_t(i)].bottom - seen.places[size_t(i)].top, 64);
            EXPECT_EQ(seen.rects[size_t(i)].top, 0);
            EXPECT_EQ(seen.rects[size_t(i)].left, 0);
            EXPECT_EQ(seen.rects[size_t(i)].bottom, bottoms[row] - tops[row]);
            EXPECT_EQ(seen.rects[size_t(i)].right, rights[col] - lefts[col]);
        }
    // An area inside one tile is one tile.
    Seen one;
    // Rows 70 to 90 and columns 70 to 100 both stay between the edges 64 and 128.
    ASSERT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(1), VRect{70, 70, 90, 100}, false,
                                            record, &one, false),
              0);
    EXPECT_EQ(one.places.size(), 1u);
}

TEST_F(FilterProcedures, DescribeTheirBuffersWithTransparencyViews)
{
    // With tiles of 100 and an area of 10 by 10 there is one callback, and the strides below still
    // follow the full 100 by 100 buffer, not the small area.
    CPILayerPort& port = layer(VRect{0, 0, 100, 100}, 7, true, 3, 8, 100);
    for (bool interlaced : {false, true}) {
        Seen seen;
        ASSERT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(7, 1), VRect{0, 0, 10, 10},
                                                interlaced, record, &seen, false),
                  0);
        ASSERT_EQ(seen.blocks.size(), 1u);
        const TImageRect& b = seen.blocks[0];
        EXPECT_EQ(b.version, 3);
        EXPECT_EQ(b.depth, 8);
        EXPECT_EQ(b.loPlane, 0);
        EXPECT_EQ(b.hiPlane, 3);
        // The plane map is the identity even past the four planes in use.
        EXPECT_EQ(b.planeMap[17], 17);
        EXPECT_EQ(b.colBytes, interlaced ? 4 : 1);
        // Three colour channels and the transparency make four planes. Planar, each takes 100 *
        // 100 = 10000 bytes; interleaved, a pixel takes 4 bytes and a row 400.
        EXPECT_EQ(b.planeBytes, interlaced ? 1 : 100 * 100);
        EXPECT_EQ(b.rowBytes, interlaced ? 400 : 100);
        ASSERT_NE(b.masks, nullptr);
        // Reads the copy record made, since b.masks may only be compared with null once the
        // procedure has returned.
        const auto& view = seen.views[0];
        EXPECT_EQ(view[0], 0);
        // Transparency is the fourth plane, so its data starts 30000 bytes into a planar buffer
        // and 3 bytes into an interleaved one.
        EXPECT_EQ(reinterpret_cast<char*>(view[1]), static_cast<char*>(b.data) + 3 * b.planeBytes);
        EXPECT_EQ(view[2], b.rowBytes);
        EXPECT_EQ(view[3], b.colBytes);
        EXPECT_EQ(view[4], 0);
    }
    // Without the transparency bit in the map there is no view, and the last plane is 2 although
    // the layer does have a transparency channel.
    Seen plain;
    ASSERT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(7), VRect{0, 0, 10, 10}, false, record,
                                            &plain, false),
              0);
    EXPECT_EQ(plain.blocks[0].masks, nullptr);
    EXPECT_EQ(plain.blocks[0].hiPlane, 2);
}

TEST_F(FilterProcedures, InvertInPlaceOnOneOrManyBands)
{
    for (int32_t bands : {1, 4, 8}) {
        for (bool interlaced : {false, true}) {
            UPSLayerProcs::sAsyncFilterCount = bands;
            // Neither side is a multiple of 64: the rows end in a strip of 22 and the columns in
            // one of 2, so bands have to cope with tiles smaller than the buffer, and with fewer
            // columns than there are bands.
            const VRect bounds{0, 0, 150, 130};
            CPILayerPort& port = layer(bounds, 7, false, 3, 8, 64);
            for (int c = 0; c < 3; ++c)
                fill(channel(port, Map(7), c), bounds, [c](int x, int y) { return Pattern(c, x, y); });
            InvertFilter invert;
            ASSERT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(7), bounds, interlaced, &invert),
                      0);
            // Preparation belongs to the whole call and is not repeated for each tile or band.
            EXPECT_EQ(invert.prepared, 1);
            for (int c = 0; c < 3; ++c) {
                // Every sample is compared, so a gap or an overlap between two bands or tiles
                // cannot go unnoticed.
                const auto pixels = read(channel(port, Map(7), c), bounds);
                for (int y = 0; y < 150; ++y)
                    for (int x = 0; x < 130; ++x)
                        ASSERT_EQ(pixels[size_t(y) * 130 + x], 255 - Pattern(c, x, y)) << bands << " " << x << "," << y;
            }
            EXPECT_EQ(UPSLayerProcs::sDstTile, nullptr) << "the slot is disposed at the end";
        }
    }
}

TEST_F(FilterProcedures, FailedPreparationEndsBeforeAnyRead)
{
    CPILayerPort& port = layer(VRect{0, 0, 50, 50}, 1, false, 3, 8, 64);
    InvertFilter invert;
    // Both entry points must hand this code back as it is, without having touched the host's
    // pixels.
    invert.prepareResult = -50;
    EXPECT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(1), VRect{0, 0, 50, 50}, false, &invert),
              -50);
    EXPECT_EQ(traffic(channel(port, Map(1), 0)).reads, 0);
    EXPECT_EQ(UPSLayerProcs::PSCalculatePixels(suite(), &controller, &port, Map(1), VRect{0, 0, 50, 50}, &invert),
              -50);
    EXPECT_EQ(traffic(channel(port, Map(1), 0)).reads, 0);
}

TEST_F(FilterProcedures, HostErrorOnOneChannelLeavesTheTileUnwrittenAndTheBuffersReleased)
{
    // The same failure is run with buffers from the static slot and from a pool, because the two
    // are released in different ways.
    for (bool pooled : {false, true}) {
        // The pool is destroyed at the end of its pass, which is why the shared pointer has to be
        // null after the loop.
        std::unique_ptr<CPSLayerProcs> pool = pooled ? std::make_unique<CPSLayerProcs>(&controller) : nullptr;
        const VRect bounds{0, 0, 64, 128};
        CPILayerPort& port = layer(bounds, 7, false, 3, 8, 64);
        PIChannelPort red = channel(port, Map(7), 0), green = channel(port, Map(7), 1);
        fill(red, bounds, [](int, int) { return 10u; });
        // Green's second read is the second tile's.
        qelhost::failPortRead(host(), green, 2, -34);
        Seen seen;
        // Two tiles, with channels read in the order red, green, blue. The first tile reads and
        // writes all three; the second reads red, then fails on green. That leaves two reads of
        // red, one of blue, and no second callback or write.
        EXPECT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(7), bounds, false, record, &seen, false),
                  -34);
        EXPECT_EQ(seen.blocks.size(), 1u) << "the filter does not run on the failed tile";
        EXPECT_EQ(traffic(red).writes, 2) << "the fill and the first tile only";
        EXPECT_EQ(traffic(red).reads, 2);
        EXPECT_EQ(traffic(channel(port, Map(7), 2)).reads, 1) << "reads stop at the failing channel";
        if (pooled) {
            ASSERT_NE(CPSLayerProcs::sTileList, nullptr);
            ASSERT_EQ(CPSLayerProcs::sTileList->CountItems(), 1);
            CPSLayerProcs::TTileItem item{};
            ASSERT_TRUE(CPSLayerProcs::sTileList->GetItem(0, &item));
            // A pooled buffer stays in the list after the walk; released means that it is unlocked
            // and free for the next request.
            EXPECT_EQ(item.inUse, 0);
            EXPECT_FALSE(item.tile->IsLocked());
        } else {
            EXPECT_EQ(UPSLayerProcs::sDstTile, nullptr);
        }
    }
    EXPECT_EQ(CPSLayerProcs::sStLayerProcs, nullptr);
}

TEST_F(FilterProcedures, FailedWriteEndsTheWalkAndKeepsWhatWasWritten)
{
    const VRect bounds{0, 0, 64, 192};
    // Three tiles side by side: the first is to succeed, the second to fail part way through its
    // writes, and the third never to start.
    CPILayerPort& port = layer(bounds, 7, false, 3, 8, 64);
    for (int c = 0; c < 3; ++c)
        fill(channel(port, Map(7), c), bounds, [](int, int) { return 10u; });
    PIChannelPort blue = channel(port, Map(7), 2);
    // Counting from now, blue's second write is the second tile's.
    qelhost::failPortWrite(host(), blue, 2, -39);
    InvertFilter invert;
    // In the second tile red and green are already written when blue fails, and nothing is rolled
    // back. Inverted samples read 255 - 10 = 245, untouched ones still 10.
    EXPECT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(7), bounds, true, &invert), -39);
    EXPECT_EQ(at(blue, 10, 10), 245u) << "the first tile stays written";
    EXPECT_EQ(at(blue, 70, 10), 10u);
    EXPECT_EQ(at(channel(port, Map(7), 0), 70, 10), 245u) << "channels before the failing one were written";
    EXPECT_EQ(at(channel(port, Map(7), 0), 130, 10), 10u) << "the walk ended";
}

TEST_F(FilterProcedures, PoolReusesBuffersAndASecondPoolIsInert)
{
    CPSLayerProcs pool(&controller);
    {
        // While a pool is active, a second one neither takes its place when made nor clears the
        // shared pointer when destroyed.
        CPSLayerProcs second(&controller);
        EXPECT_EQ(CPSLayerProcs::sStLayerProcs, &pool);
    }
    EXPECT_EQ(CPSLayerProcs::sStLayerProcs, &pool);
    CPILayerPort& port = layer(VRect{0, 0, 100, 100}, 7, false, 3, 8, 64);
    Seen first, second, fewer;
    // An area of 100 by 100 takes four tiles of 64, and the three walks still share one buffer, so
    // the list holds one item at the end.
    ASSERT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(7), VRect{0, 0, 100, 100}, false, record,
                                            &first, false),
              0);
    ASSERT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(7), VRect{0, 0, 100, 100}, false, record,
                                            &second, false),
              0);
    ASSERT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(1), VRect{0, 0, 100, 100}, false, record,
                                            &fewer, false),
              0);
    EXPECT_EQ(CPSLayerProcs::sTileList->CountItems(), 1);
    EXPECT_EQ(first.blocks[0].data, second.blocks[0].data);
    EXPECT_EQ(first.blocks[0].data, fewer.blocks[0].data) << "fewer channels reuse a buffer with more";
    // Held buffers are never handed out twice.
    CTileBufferPlus *a = nullptr, *b = nullptr;
    // Neither tile is given back before the other is requested, so the pool may not answer both
    // requests with the same buffer.
    ASSERT_EQ(CPSLayerProcs::GetLayerTile(&a, VRect{0, 0, 64, 64}, 8, 3, 0), 0);
    ASSERT_EQ(CPSLayerProcs::GetLayerTile(&b, VRect{0, 0, 64, 64}, 8, 3, 0), 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(CPSLayerProcs::DeteachLayerTile(a), 0);
    EXPECT_EQ(CPSLayerProcs::DeteachLayerTile(b), 0);
    // Giving back null is accepted and reports success, so callers may release without a check.
    EXPECT_EQ(CPSLayerProcs::DeteachLayerTile(nullptr), 0);
}

TEST_F(FilterProcedures, FilterPortToPortAtAnOffset)
{
    const VRect area{10, 20, 90, 120};
    CPILayerPort& src = layer(VRect{0, 0, 100, 300}, 7, false, 3, 8, 64);
    CPILayerPort& dst = layer(VRect{0, 0, 100, 300}, 7, false, 3, 8, 64);
    for (int c = 0; c < 3; ++c)
        fill(channel(src, Map(7), c), VRect{0, 0, 100, 300}, [c](int x, int y) { return Pattern(c, x, y); });
    CopyFilter copy;
    // The place is given as left, then top. The area's columns 20 to 119 land on 120 to 219, and
    // its rows 10 to 89 stay where they are.
    ASSERT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &src, Map(7), &dst, Map(7), area, area.left + 100,
                                            area.top, false, true, &copy),
              0);
    for (int c = 0; c < 3; ++c) {
        PIChannelPort d = channel(dst, Map(7), c);
        EXPECT_EQ(at(d, 120, 10), Pattern(c, 20, 10));
        EXPECT_EQ(at(d, 219, 89), Pattern(c, 119, 89));
        EXPECT_EQ(at(d, 119, 10), 0u) << "nothing left of the place";
        // This point lies inside the source area but outside the place in the destination, so a
        // copy that ignored the offset would fail here.
        EXPECT_EQ(at(d, 60, 50), 0u);
    }
}

TEST_F(FilterProcedures, AlphaViewsTakeTheSourcePlanes)
{
    CPILayerPort& src = layer(VRect{0, 0, 64, 64}, 7, false, 3, 8, 64);
    CPILayerPort& dst = layer(VRect{0, 0, 64, 64}, 1, false, 3, 8, 64);
    fill(channel(src, Map(7), 2), VRect{0, 0, 64, 64}, [](int, int) { return 99u; });
    // Version and depth get values a real description would not share with the blocks here, so
    // overwriting them would show; the null data pointers mark the views that were never set.
    TImageRect views[3] = {};
    for (auto& v : views) {
        v.version = 7;
        v.depth = 5;
    }
    // Three source channels have planes 0 to 2, so 2 is the last valid plane, -1 is below the
    // range and 3 is just past it.
    const int16_t planes[3] = {2, -1, 3};
    // The filter reads view 0's plane; the bands call it on several threads.
    struct ViewFilter : CImageFilter {
        TImageRect* view = nullptr;
        std::atomic<uint32_t> seen{0};
        int16_t Filter(TImageRect*, TImageRect*, VRect*, VRect*) override
        {
            // The view's data must already be set when the filter runs. The sample at row 5,
            // column 5 counts columns in single bytes, which fits a planar source.
            seen.store(static_cast<const uint8_t*>(view->data)[5 * view->rowBytes + 5]);
            return 0;
        }
    } filter;
    filter.view = &views[0];
    ASSERT_EQ(UPSLayerProcs::PSFilterPixelsAlpha(suite(), &controller, &src, Map(7), &dst, Map(1), VRect{0, 0, 64, 64},
                                                 0, 0, 3, planes, views, &filter),
              0);
    EXPECT_EQ(filter.seen.load(), 99u);
    EXPECT_EQ(views[0].version, 7) << "version and depth stay the caller's";
    EXPECT_EQ(views[0].depth, 5);
    EXPECT_EQ(views[0].hiPlane, 2);
    EXPECT_EQ(views[1].data, nullptr) << "plane -1 leaves the view alone";
    EXPECT_EQ(views[2].data, nullptr) << "a plane past the channels leaves the view alone";
}

// Destination rectangles are the source tiles moved right by 200; -50 on the third.
class MovingFilter : public CopyFilter {
public:
    int calls = 0;
    int16_t CalculateDstInfo(VRect* dstRect, TChannelMap*, int*, const VRect* srcRect, const TChannelMap*, int) override
    {
        // The count decides which tile fails, so the result depends on one call per source tile,
        // made in walk order. The code is returned before dstRect is set.
        if (++calls == 3)
            return -50;
        *dstRect = VRect{srcRect->top, srcRect->left + 200, srcRect->bottom, srcRect->right + 200};
        return 0;
    }
    // The inverse of CalculateDstInfo: a walk over destination tiles asks which source area each
    // one needs.
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap*, int*, const VRect* dstRect, const TChannelMap*, int) override
    {
        *srcRect = VRect{dstRect->top, dstRect->left - 200, dstRect->bottom, dstRect->right - 200};
        return 0;
    }
};

TEST_F(FilterProcedures, FilterBySourceAndByDestinationTiles)
{
    const VRect bounds{0, 0, 64, 400};
    CPILayerPort& src = layer(bounds, 1, false, 3, 8, 64);
    CPILayerPort& dst = layer(bounds, 1, false, 3, 8, 64);
    fill(channel(src, Map(1), 0), bounds, [](int x, int y) { return Pattern(0, x, y); });
    MovingFilter bySrc;
    // The source tiles start at columns 0, 64 and 128 and go to 200, 264 and 328. The third is
    // refused, so column 327 is the last one written.
    EXPECT_EQ(UPSLayerProcs::PSFilterPixelsBySrc(suite(), &controller, &src, Map(1), &dst, Map(1), &src,
                                                 VRect{0, 0, 64, 192}, &bySrc),
              -50);
    PIChannelPort d = channel(dst, Map(1), 0);
    EXPECT_EQ(at(d, 200, 3), Pattern(0, 0, 3));
    EXPECT_EQ(at(d, 327, 63), Pattern(0, 127, 63)) << "the first two tiles are written";
    EXPECT_EQ(at(d, 328, 0), 0u) << "the third is not";

    MovingFilter byDst;
    // Walks columns 200 to 399 of the destination, reading 0 to 199 of the source. Column 390 was
    // left empty by the failed walk above, so its value can only come from this one.
    ASSERT_EQ(UPSLayerProcs::PSFilterPixelsByDst(suite(), &controller, &src, Map(1), &dst, Map(1), &dst,
                                                 VRect{0, 200, 64, 400}, &byDst, true),
              0);
    EXPECT_EQ(at(d, 390, 40), Pattern(0, 190, 40));
    EXPECT_EQ(at(d, 200, 0), Pattern(0, 0, 0));
}

// A source grown past the image by destination tiles (a window filter at
// the image's edges) reads the edge samples extended outside, whatever the
// buffer held from an earlier call.
TEST_F(FilterProcedures, ASourceGrownPastTheImageReadsItsEdgesExtended)
{
    constexpr int kGrow = 3;
    // Each destination pixel takes the source sample at the top-left corner
    // of its window (the source rows and columns are the destination's grown
    // by kGrow, so the corner is the same offset in the source block); with
    // `poison` it first scribbles over the whole source.
    struct Window : CImageFilter {
        // Set for the first of two walks, to leave known rubbish in the source buffer that the
        // second walk must not see.
        bool poison = false;
        int16_t CalculateSrcInfo(VRect* s, TChannelMap*, int*, const VRect* d, const TChannelMap*, int) override
        {
            *s = VRect{d->top - kGrow, d->left - kGrow, d->bottom + kGrow, d->right + kGrow};
            return 0;
        }
        // The source block starts kGrow rows and columns before the destination block, so an equal
        // offset in both reads the sample 3 up and 3 to the left.
        int16_t Filter(TImageRect* src, TImageRect* dst, VRect* sr, VRect* dr) override
        {
            auto* in = static_cast<uint8_t*>(src->data);
            if (poison)
                for (int y = sr->top; y < sr->bottom; ++y)
                    for (int x = sr->left; x < sr->right; ++x)
                        in[y * src->rowBytes + x * src->colBytes] = 0xA5;
            for (int y = 0; y < dr->bottom - dr->top; ++y)
                for (int x = 0; x < dr->right - dr->left; ++x)
                    static_cast<uint8_t*>(dst->data)[(dr->top + y) * dst->rowBytes + (dr->left + x) * dst->colBytes] =
                        in[(dr->top + y) * src->rowBytes + (dr->left + x) * src->colBytes];
            return 0;
        }
        // One call a tile: the scribble covers the whole source.
        bool IsParallelFilter() override { return false; }
    };
    const VRect bounds{0, 0, 40, 50};
    CPILayerPort& src = layer(bounds, 1, false, 3, 8, 16);
    CPILayerPort& dst = layer(bounds, 1, false, 3, 8, 16);
    // The remainder by 251 keeps the values within 8 bits, and the different steps for x and y
    // tell neighbouring samples apart.
    auto value = [](int x, int y) { return uint32_t((x * 7 + y * 31 + 1) % 251); };
    fill(channel(src, Map(1), 0), bounds, value);
    for (const bool interlaced : {false, true}) {
        Window scribble;
        scribble.poison = true;
        // The scribble hits only the buffer. The source port must keep its samples, or the second
        // walk would have nothing correct to read.
        ASSERT_EQ(UPSLayerProcs::PSFilterPixelsByDst(suite(), &controller, &src, Map(1), &dst, Map(1), &dst, bounds,
                                                     &scribble, interlaced),
                  0);
        Window window;
        window.poison = false;
        ASSERT_EQ(UPSLayerProcs::PSFilterPixelsByDst(suite(), &controller, &src, Map(1), &dst, Map(1), &dst, bounds,
                                                     &window, interlaced),
                  0);
        // Positions above or left of the image are clamped to 0. Pixel (1, 10) expects the sample
        // at (0, 7), which is (0 + 217 + 1) % 251 = 218.
        const PIChannelPort d = channel(dst, Map(1), 0);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(at(d, x, y), value(std::max(0, x - kGrow), std::max(0, y - kGrow)))
                    << "at " << x << ", " << y << (interlaced ? ", interlaced" : "");
    }
}

TEST_F(FilterProcedures, BySourceTilesTakeTheGridPortsTileSize)
{
    // The walk follows a grid of 128-pixel tiles over a source of 64-pixel
    // tiles: the source buffer must hold the grid's tiles.
    const VRect bounds{0, 0, 128, 256};
    CPILayerPort& src = layer(bounds, 1, false, 3, 8, 64);
    CPILayerPort& dst = layer(VRect{0, 0, 128, 600}, 1, false, 3, 8, 64);
    CPILayerPort& grid = layer(bounds, 1, false, 3, 8, 128);
    fill(channel(src, Map(1), 0), bounds, [](int x, int y) { return Pattern(0, x, y); });
    struct Shift : CopyFilter {
        // Moves each tile right by 300, past the source's width of 256, so the destination is made
        // 600 wide.
        int16_t CalculateDstInfo(VRect* d, TChannelMap*, int*, const VRect* s, const TChannelMap*, int) override
        {
            *d = VRect{s->top, s->left + 300, s->bottom, s->right + 300};
            return 0;
        }
    } shift;
    ASSERT_EQ(UPSLayerProcs::PSFilterPixelsBySrc(suite(), &controller, &src, Map(1), &dst, Map(1), &grid, bounds, &shift),
              0);
    PIChannelPort d = channel(dst, Map(1), 0);
    // The last sample of the first 128-pixel tile; a buffer sized for the source's own 64-pixel
    // tiles could not hold it. The next check falls in the second tile.
    EXPECT_EQ(at(d, 300 + 127, 127), Pattern(0, 127, 127));
    EXPECT_EQ(at(d, 300 + 255, 100), Pattern(0, 255, 100));
}

TEST_F(FilterProcedures, CalculationReadsAndWritesNothing)
{
    const VRect bounds{0, 0, 100, 100};
    CPILayerPort& port = layer(bounds, 1, false, 3, 8, 64);
    fill(channel(port, Map(1), 0), bounds, [](int x, int) { return uint32_t(x); });
    struct SumFilter : CImageFilter {
        std::mutex mutex;
        uint64_t sum = 0;
        int16_t Filter(TImageRect* src, TImageRect* dst, VRect* r, VRect* d) override
        {
            // A calculation has no destination, so both pointers must be null; anything else turns
            // into an error code that fails the assertion on the call.
            if (dst || d)
                return -50;
            // Each call adds up its own part first and takes the lock once at the end, so bands do
            // not wait for each other at every sample.
            uint64_t s = 0;
            for (int y = r->top; y < r->bottom; ++y)
                for (int x = r->left; x < r->right; ++x)
                    s += static_cast<const uint8_t*>(src->data)[y * src->rowBytes + x];
            std::lock_guard<std::mutex> lock(mutex);
            sum += s;
            return 0;
        }
    } sum;
    UPSLayerProcs::sAsyncFilterCount = 4;
    ASSERT_EQ(UPSLayerProcs::PSCalculatePixels(suite(), &controller, &port, Map(1), bounds, &sum), 0);
    // Each row holds 0 to 99, which adds up to 4950, and 100 rows make 495000. A band counted
    // twice or left out changes the total.
    EXPECT_EQ(sum.sum, 100u * (99 * 100 / 2));
    EXPECT_EQ(traffic(channel(port, Map(1), 0)).writes, 1) << "only the test's own fill";
}

} // namespace
} // namespace layerprocstest

namespace layerprocstest {
namespace {

// A channel never made has no host port: reading it fails as "no channel"
// without handing the host a null port (the stand-in reports that as misuse).
TEST_F(LayerProcsTest, ReadingAChannelWithoutAHostPortFailsWithoutCallingTheHost)
{
    uint8_t sample = 0;
    // Describes one 8-bit sample: the row and column steps and the depth are 8 bits, and the bit
    // offset is 0.
    const PixelMemoryDesc m{&sample, 8, 8, 0, 8};
    EXPECT_EQ(layerprocs::ReadChannel(suite(), nullptr, qelTypes::VRect{0, 0, 1, 1}, m), -1);
}

} // namespace
} // namespace layerprocstest
