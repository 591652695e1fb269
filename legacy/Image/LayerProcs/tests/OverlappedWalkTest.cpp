// Banded runs of the filter and composition procedures move the next and
// the previous tile on the calling thread while the bands work on the
// current one. On random layers they must leave the bytes of a run on the
// calling thread alone, tile after tile (and of a plain computation in
// memory), also where the destination shares planes with the source and
// when a host transfer fails on the way.

#include "CMultiplyIC.h"
#include "LayerProcsTestSupport.h"

#include <random>

namespace layerprocstest {
namespace {

using OverlappedWalk = LayerProcsTest;

// Each sample becomes a mix of itself, its document position (from the
// descriptor's bounds) and, with a source, the source sample: a tile
// filtered in the wrong buffer or at the wrong place shows.
class Mix : public CImageFilter {
public:
    // Keeps no state between calls, so bands on several threads can share one Mix. Without a
    // source, sr is not touched and the source sample counts as 0, which is what the in-place test
    // expects.
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* sr, VRect* dr) override
    {
        auto* out = static_cast<uint8_t*>(dst->data);
        const auto* in = src ? static_cast<const uint8_t*>(src->data) : nullptr;
        // hiPlane is inclusive, hence the <=.
        for (int k = 0; k <= dst->hiPlane - dst->loPlane; ++k)
            for (int y = dr->top; y < dr->bottom; ++y)
                for (int x = dr->left; x < dr->right; ++x) {
                    // The rectangles count from the start of the tile's buffer, and the three
                    // strides find the sample. Only the bounds, added below, turn x and y into
                    // document positions.
                    uint8_t& d = out[y * dst->rowBytes + x * dst->colBytes + k * dst->planeBytes];
                    // The source rectangle may start elsewhere in its buffer, so the offset from
                    // dr's corner is added to sr's corner.
                    const int s =
                        in ? in[(sr->top + y - dr->top) * src->rowBytes + (sr->left + x - dr->left) * src->colBytes +
                                k * src->planeBytes]
                           : 0;
                    // The old value goes into the new one, so a tile filtered twice shows as well:
                    // at position 0, 0 of plane 0, without a source, 10 becomes 30 and then 90.
                    d = Expected(d, s, dst->bounds.left + x, dst->bounds.top + y, k);
                }
        return 0;
    }
    // The sum wraps at 256: d 100, s 20, x 5, y 3, k 1 give 300 + 100 + 5 + 21 + 11 = 437, stored
    // as 181. The factors 3 and 5 are odd, so a change in one sample alone always changes the
    // result.
    static uint8_t Expected(int d, int s, int x, int y, int k) { return uint8_t(d * 3 + s * 5 + x + 7 * y + 11 * k); }
};

// bounds is the layer's rectangle and area the part that is processed, both as top, left, bottom,
// right.
struct Case {
    const char* name;
    int tile;
    VRect bounds;
    VRect area;
    bool interlaced;
};

// The failure tests below take entries 0 and 1 by index, so their order and values matter there.
// In "cut by the grid" the area covers rows 5 to 140 and columns 3 to 138, which on a grid of 32
// touches 5 by 5 tiles, the outer ones only in part.
const Case kCases[] = {
    {"whole tiles", 32, {0, 0, 128, 96}, {0, 0, 128, 96}, false},
    {"cut by the grid", 32, {0, 0, 150, 140}, {5, 3, 141, 139}, false},
    {"interlaced", 64, {0, 0, 150, 140}, {1, 0, 150, 133}, true},
    {"one tile", 64, {0, 0, 64, 64}, {10, 10, 30, 40}, false},
    // Tiles so large that a step holds one or two: writes meet the reads of
    // later steps.
    {"large tiles", 512, {0, 0, 520, 1100}, {0, 0, 520, 1100}, false},
};

class RandomLayers : public OverlappedWalk {
protected:
    // Three channels of random samples.
    void randomise(CPILayerPort& port, const VRect& r)
    {
        // One draw a sample, channel after channel and row after row. Runs compare equal only if
        // each seeds the generator alike and fills its ports in the same order.
        for (int c = 0; c < 3; ++c)
            fill(channel(port, Map(7), c), r, [this](int, int) { return uint32_t(_random() & 0xFF); });
    }
    // Three entries a port, in the order of the list: for two ports, entry 4 is channel 1 of the
    // second.
    std::vector<std::vector<uint32_t>> pixels(std::initializer_list<CPILayerPort*> ports, const VRect& r)
    {
        std::vector<std::vector<uint32_t>> all;
        for (CPILayerPort* port : ports)
            for (int c = 0; c < 3; ++c)
                all.push_back(read(channel(*port, Map(7), c), r));
        return all;
    }
    std::mt19937 _random{20240611};
};

TEST_F(RandomLayers, InPlaceGivesTheBytesOfTheSerialWalkAndOfTheFilterInMemory)
{
    for (const Case& c : kCases) {
        for (int32_t bands : {0, 2, 8}) {
            // With 0 the calling thread works alone. The value is static and outlives the test;
            // the fixture's TearDown puts it back.
            UPSLayerProcs::sAsyncFilterCount = bands;
            _random.seed(7);
            CPILayerPort& port = layer(c.bounds, 7, false, 3, 8, c.tile);
            randomise(port, c.bounds);
            // Must be read before the filter runs, since the port is changed in place.
            const auto before = pixels({&port}, c.bounds);
            Mix mix;
            ASSERT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(7), c.area, c.interlaced, &mix),
                      0)
                << c.name << ", " << bands << " bands";
            const auto after = pixels({&port}, c.bounds);
            const int w = c.bounds.right - c.bounds.left;
            for (int k = 0; k < 3; ++k)
                for (int y = c.bounds.top; y < c.bounds.bottom; ++y)
                    for (int x = c.bounds.left; x < c.bounds.right; ++x) {
                        const size_t i = size_t(y - c.bounds.top) * w + (x - c.bounds.left);
                        // Right and bottom are exclusive. Samples outside the area must keep their
                        // old bytes even when they lie in a tile that was partly filtered: in "cut
                        // by the grid", column 2 of row 5 stays and column 3 changes.
                        const bool inside = x >= c.area.left && x < c.area.right && y >= c.area.top &&
                                            y < c.area.bottom;
                        const uint32_t want = inside ? Mix::Expected(int(before[k][i]), 0, x, y, k) : before[k][i];
                        ASSERT_EQ(after[k][i], want) << c.name << ", " << bands << " bands, channel " << k << " at "
                                                     << x << ", " << y;
                    }
        }
    }
}

TEST_F(RandomLayers, PortToPortGivesTheBytesOfTheSerialWalk)
{
    // (destination h, v) from the area's corner: in place, moved, and moved
    // inside the source's own planes so that a tile is written where a later
    // tile is read.
    struct Move {
        int dh, dv;
        bool samePort;
    };
    for (const Case& c : kCases)
        for (const Move m : {Move{0, 0, false}, Move{7, 2, false}, Move{0, 0, true}, Move{c.tile / 2, 0, true},
                             Move{0, c.tile, true}, Move{-5, -3, true}}) {
            std::vector<std::vector<uint32_t>> serial;
            // 0 has to come first, because that run fills the reference the others are compared
            // with. No computed expectation is used here: when source and destination overlap, the
            // result depends on the order of the tiles.
            for (int32_t bands : {0, 3, 8}) {
                UPSLayerProcs::sAsyncFilterCount = bands;
                _random.seed(11);
                CPILayerPort& src = layer(c.bounds, 7, false, 3, 8, c.tile);
                // Made and filled even when the move stays within one port, so each run draws the
                // same random samples; the comparison then also shows any stray write into it.
                CPILayerPort& other = layer(c.bounds, 7, false, 3, 8, c.tile);
                CPILayerPort& dst = m.samePort ? src : other;
                randomise(src, c.bounds);
                randomise(other, c.bounds);
                Mix mix;
                // The destination corner is given as h, then v, and may lie outside the layer: for
                // "whole tiles" the move of -5, -3 starts at column -5, row -3. The call must
                // still return 0.
                ASSERT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &src, Map(7), &dst, Map(7), c.area,
                                                        c.area.left + m.dh, c.area.top + m.dv, c.interlaced,
                                                        c.interlaced, &mix),
                          0);
                const auto now = pixels({&src, &other}, c.bounds);
                if (bands == 0)
                    serial = now;
                else
                    ASSERT_EQ(now, serial) << c.name << ", moved " << m.dh << ", " << m.dv << ", same port "
                                           << m.samePort << ", " << bands << " bands";
            }
        }
}

TEST_F(RandomLayers, CompositionGivesTheBytesOfTheSerialWalk)
{
    for (const Case& c : kCases)
        for (bool intoFirst : {false, true})
            for (int shift : {0, 9}) {
                std::vector<std::vector<uint32_t>> serial;
                for (int32_t bands : {0, 4, 8}) {
                    UPSLayerProcs::sAsyncFilterCount = bands;
                    _random.seed(3);
                    CPILayerPort& a = layer(c.bounds, 7, false, 3, 8, c.tile);
                    CPILayerPort& b = layer(c.bounds, 7, false, 3, 8, c.tile);
                    CPILayerPort& other = layer(c.bounds, 7, false, 3, 8, c.tile);
                    // Into the first, the result lands in one of its own inputs, so a tile written
                    // too early would change what a later tile reads.
                    CPILayerPort& d = intoFirst ? a : other;
                    for (CPILayerPort* p : {&a, &b, &other})
                        randomise(*p, c.bounds);
                    CMultiplyIC multiply;
                    // With shift 9 the first of the two positions moves only sideways and the
                    // second also down, so source and destination tiles no longer line up.
                    ASSERT_EQ(UPSLayerProcs::PSCompositionPixels(suite(), &controller, &a, Map(7), &b, Map(7), &d,
                                                                 Map(7), c.area, c.area.left + shift, c.area.top,
                                                                 c.area.left + shift, c.area.top + shift, &multiply),
                              0);
                    // All three ports are compared, so a write into an input that should stay as
                    // it is shows too.
                    const auto now = pixels({&a, &b, &other}, c.bounds);
                    if (bands == 0)
                        serial = now;
                    else
                        ASSERT_EQ(now, serial) << c.name << ", into the first " << intoFirst << ", shift " << shift
                                               << ", " << bands << " bands";
                }
            }
}

TEST_F(RandomLayers, AFailingTransferLeavesWhatTheSerialWalkLeaves)
{
    const Case& c = kCases[1];
    for (bool failWrite : {false, true})
        for (int64_t nth : {1, 2, 5, 13, 25}) {
            std::vector<std::vector<uint32_t>> serial;
            int16_t serialResult = 0;
            for (int32_t bands : {0, 8}) {
                UPSLayerProcs::sAsyncFilterCount = bands;
                _random.seed(5);
                CPILayerPort& port = layer(c.bounds, 7, false, 3, 8, c.tile);
                randomise(port, c.bounds);
                const PIChannelPort second = channel(port, Map(7), 1);
                // The failure is set up after the random fill, whose own writes have to succeed.
                // It hits the middle channel of three, so the channels on either side show how a
                // tile is left when one of its transfers fails.
                if (failWrite)
                    qelhost::failPortWrite(host(), second, nth, -34);
                else
                    qelhost::failPortRead(host(), second, nth, -34);
                Mix mix;
                const int16_t result =
                    UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(7), c.area, false, &mix);
                // Both failures are withdrawn before pixels() reads the port back, since those
                // reads are expected to succeed.
                qelhost::failPortWrite(host(), second, 0, -34);
                qelhost::failPortRead(host(), second, 0, -34);
                const auto now = pixels({&port}, c.bounds);
                if (bands == 0) {
                    serial = now;
                    serialResult = result;
                    // Expected for every nth in the list, so the serial walk must make at least 25
                    // transfers of this channel in each direction. A smaller area or larger tiles
                    // would need smaller numbers.
                    EXPECT_EQ(result, -34);
                } else {
                    EXPECT_EQ(result, serialResult);
                    ASSERT_EQ(now, serial) << "write " << failWrite << ", transfer " << nth;
                }
            }
        }
}

// A filter that fails on one tile: the tiles before it are written, that
// one and those after are not.
class FailAt : public Mix {
public:
    explicit FailAt(int32_t top) : _top(top) {}
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* sr, VRect* dr) override
    {
        // With tiles of 32 a top of 64 is the third row, and the test on left lets that row's
        // first tile through. The return comes before any sample of the tile is touched.
        if (dst->bounds.top == _top && dst->bounds.left > 0)
            return -43;
        return Mix::Filter(src, dst, sr, dr);
    }

private:
    int32_t _top;
};

TEST_F(RandomLayers, AFailingTileLeavesWhatTheSerialWalkLeaves)
{
    const Case& c = kCases[0];
    std::vector<std::vector<uint32_t>> serial;
    for (int32_t bands : {0, 8}) {
        UPSLayerProcs::sAsyncFilterCount = bands;
        _random.seed(9);
        CPILayerPort& port = layer(c.bounds, 7, false, 3, 8, c.tile);
        randomise(port, c.bounds);
        FailAt fail(64);
        // The filter's own error has to come back unchanged, with bands as without.
        EXPECT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(7), c.area, false, &fail), -43);
        // With bands, the tile before the failing one may still wait to be written and the one
        // after may already be read; the first must reach the port and the second must not alter
        // it.
        const auto now = pixels({&port}, c.bounds);
        if (bands == 0)
            serial = now;
        else
            EXPECT_EQ(now, serial);
    }
}

} // namespace
} // namespace layerprocstest
