// The separation layer computing batches of tiles on bands: on random
// designs of odd sizes and tile grids, a run on eight bands writes the bytes
// of a run on one band and of the layer driven one tile at a time, and the
// item channels, the composite copy and the coverage are those of plain
// computations; a run over scattered dirty tiles changes exactly those.
// And the grouping of tiles into batches.
#include "CNewDataController.h"
#include "CPILayerVaricomp.h"
#include "CPILayerViewPlus.h"
#include "CSepFilterCMY.h"
#include "CSepFilterSeparation.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CTileBatches.h"
#include "HostFixture.h"
#include "UPSLayerProcs.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using qelTypes::TChannelMap;
using qelTypes::TImageRect;
using qelTypes::VRect;

// The 57 low bits set. It is used as a mask that selects the extra channels when an item's channel
// is looked up by index.
constexpr uint64_t kAllAlpha = 0x01FFFFFFFFFFFFFFull;

// Takes three separate masks so that a caller can ask for one kind of channel alone; an index into
// the resulting list then counts within that kind.
TChannelMap mapOf(uint64_t composite, uint64_t transparency = 0, uint64_t alpha = 0)
{
    TChannelMap m{};
    m.mode = 3;
    m.composite = composite;
    m.transparency = transparency;
    m.extra = alpha;
    return m;
}

// One random design: its size in pixels, the tile edge, the seed for pixels and filter weights,
// and whether the view is switched to inverted coverage. The seed fixes the generator's sequence,
// so a failing case can be run again.
struct Case {
    int width, height, tile;
    uint32_t seed;
    bool invert;
};

// Everything the layer writes in its view: the items' channels, the three
// composite channels and the coverage.
struct Result {
    std::vector<std::vector<uint8_t>> items, composite;
    std::vector<uint8_t> coverage;
    // Compares every byte of every plane, so one differing pixel in any channel makes two runs
    // unequal.
    bool operator==(const Result& o) const
    {
        return items == o.items && composite == o.composite && coverage == o.coverage;
    }
};

class SeparationBatches : public qelhost::testing::HostFixture, public ::testing::WithParamInterface<Case> {
protected:
    static constexpr int kView = 2;
    static constexpr int kItems = 5;

    void SetUp() override
    {
        HostFixture::SetUp();
        // The band count is a static that the tests overwrite. It is saved before any of them runs
        // and restored in TearDown, so later tests aren't affected.
        _bands = UPSLayerProcs::sAsyncFilterCount;
        const Case& c = GetParam();
        W = c.width;
        H = c.height;
        bounds = VRect{0, 0, H, W};
        host().config().tileSize = c.tile;
        source = std::make_unique<CPILayerPort>(suite(), 3, "design", 8);
        ASSERT_EQ(source->SetChannelMap(mapOf(0x3FF)), 0);
        ASSERT_EQ(source->SetBounds(bounds), 0);
        std::mt19937 random(c.seed);
        design.assign(10, std::vector<uint8_t>(size_t(W) * H));
        for (int p = 0; p < 10; ++p) {
            // Each draw keeps its low byte only. The same generator goes on to supply the filter
            // weights below, so adding or removing a draw here changes the items as well.
            for (uint8_t& v : design[size_t(p)])
                v = uint8_t(random());
            write(*source, mapOf(0x3FF), p, design[size_t(p)]);
        }
        // Items: a plain CMY, two CMY filters combined in order, one that
        // reads item 0 through a separation filter, a disabled one and a
        // CMY with negative weights.
        auto weight = [&] { return int32_t(random() % 201) - 50; };
        // A weight lies between -50 and 150, as the remainder is 0 to 200. The first item's cyan
        // is 60 plus half of one, between 35 and 135, so it never vanishes.
        addCMY(60 + weight() / 2, weight(), weight(), 0);
        CSeparationItem* twice = addCMY(weight(), weight(), weight(), 0);
        // The second filter of this item runs on the channel the first one has written, which
        // makes the order of the two part of the result.
        auto* second = static_cast<CSepFilterCMY*>(twice->NewFilter(QelFourCC("sCMY")));
        second->SetCian(weight());
        second->SetYellow(weight());
        second->SetMode(1);
        CSeparationItem* reader = set.NewItem(nullptr);
        // The filter names its source by position in the separation, so the item added first must
        // stay first.
        static_cast<CSepFilterSeparation*>(reader->NewFilter(QelFourCC("sSep")))->SetSeparationNo(0);
        // The disabled item keeps its place as item 3. Its channel is still read and compared
        // between runs, but it has no say in the coverage.
        addCMY(100, 100, 0, 0)->SetEnable(0);
        addCMY(-40, 90, 70, 2);
    }
    void TearDown() override
    {
        // The layer and the port were built on the host's suite, so they are released here, before
        // the host fixture is torn down, instead of later with the other members.
        layer.reset();
        source.reset();
        UPSLayerProcs::sAsyncFilterCount = _bands;
        HostFixture::TearDown();
    }
    PSChannelPortsSuite1* suite() { return const_cast<PSChannelPortsSuite1*>(ports()); }

    CSeparationItem* addCMY(int32_t cyan, int32_t magenta, int32_t yellow, int32_t mode)
    {
        CSeparationItem* item = set.NewItem(nullptr);
        auto* f = static_cast<CSepFilterCMY*>(item->NewFilter(QelFourCC("sCMY")));
        f->SetCian(cyan);
        f->SetMagenta(magenta);
        f->SetYellow(yellow);
        f->SetMode(mode);
        return item;
    }
    // Resolves a channel by its position in the list the port returns for the map. A helper that
    // returns a value can't use ASSERT, so a bad index is recorded as a failure and yields null
    // instead of reading past the list.
    PIChannelPort channel(CPILayerPort& port, const TChannelMap& map, int index)
    {
        PIChannelPort list[64];
        int32_t count = 0, transparency = -1;
        port.GetChannelPortArray(map, list, count, transparency);
        EXPECT_LT(index, count);
        return index < count ? list[index] : nullptr;
    }
    // The data is taken by value because the descriptor needs a writable pointer. Its row step is
    // in bits, hence W * 8.
    void write(CPILayerPort& port, const TChannelMap& map, int index, std::vector<uint8_t> data)
    {
        ::VRect rect{0, 0, H, W};
        PixelMemoryDesc m{data.data(), W * 8, 8, 0, 8};
        ASSERT_EQ(suite()->WritePixelsToBaseLevel(channel(port, map, index), &rect, &m), 0);
    }
    // Reads one whole channel of the view at level 0, the full-size pixels.
    std::vector<uint8_t> read(const TChannelMap& map, int index)
    {
        std::vector<uint8_t> data(size_t(W) * H);
        ::VRect rect{0, 0, H, W};
        PixelMemoryDesc m{data.data(), W * 8, 8, 0, 8};
        EXPECT_EQ(suite()->ReadPixelsFromLevel(channel(*layer->GetLayerPort(kView), map, index), 0, &rect, &m),
                  0);
        return data;
    }
    Result result()
    {
        Result r;
        for (int i = 0; i < kItems; ++i)
            r.items.push_back(read(mapOf(0, 0, kAllAlpha), i));
        for (int c = 0; c < 3; ++c)
            r.composite.push_back(read(mapOf(7), c));
        r.coverage = read(mapOf(0, 1), 0);
        return r;
    }

    // A new layer with one view over the design.
    void make()
    {
        // A fresh layer has no computed tiles, so nothing from an earlier run can hide a missing
        // write. DoPrepare must come before any run.
        layer = std::make_unique<CPILayerVaricomp>(suite(), &memory, &set);
        ASSERT_EQ(layer->CreateView(nullptr, kView), kView);
        const TChannelMap map = mapOf(7);
        unsigned char changed = 0;
        ASSERT_EQ(layer->DoPrepare(bounds, bounds, &map, 3, 1.0, &map, 8, &changed, kView), 0);
        // The inversion is requested after the view exists and before the first run, so every tile
        // is written with it in force.
        if (GetParam().invert) {
            int view = kView;
            layer->ListenToMessage(16127, &view);
        }
    }
    int16_t run(const VRect& rect)
    {
        unsigned char changed = 0;
        return layer->DoFilter(source.get(), &rect, nullptr, &changed, nullptr, nullptr, kView);
    }
    // The whole view in one run on `bands` bands, twice: the item reading
    // item 0 finds it computed everywhere the second time.
    Result whole(int32_t bands)
    {
        // The band count is set before the layer is made, so both runs use it.
        UPSLayerProcs::sAsyncFilterCount = bands;
        make();
        EXPECT_EQ(run(bounds), 0);
        // Without this message the second run would find nothing to do; it makes the layer compute
        // its items anew.
        layer->ListenToMessage(CPILayerVaricomp::kMsgSeparationChanged, nullptr);
        EXPECT_EQ(run(bounds), 0);
        return result();
    }
    // The same with the layer asked for one tile at a time.
    Result tileByTile()
    {
        UPSLayerProcs::sAsyncFilterCount = 1;
        make();
        EXPECT_EQ(run(bounds), 0);
        layer->ListenToMessage(CPILayerVaricomp::kMsgSeparationChanged, nullptr);
        // The last rectangles are clipped to the design. With width 150 and tile 64 the left edges
        // are 0, 64 and 128, and the last tile ends at 150 instead of 192.
        const int tile = GetParam().tile;
        for (int top = 0; top < H; top += tile)
            for (int left = 0; left < W; left += tile)
                EXPECT_EQ(run(VRect{top, left, std::min(top + tile, H), std::min(left + tile, W)}), 0);
        return result();
    }

    // An item's channel as its filters compute it on their own over the
    // design's planes.
    std::vector<uint8_t> direct(CSeparationItem& item)
    {
        // The channel starts white, and all the item's filters run over it in turn, so a later
        // filter combines with what the earlier one left. The planes are interleaved first, 10
        // bytes a pixel.
        std::vector<uint8_t> planes(size_t(W) * H * 10), channel(size_t(W) * H, 255);
        for (size_t i = 0; i < size_t(W) * H; ++i)
            for (int p = 0; p < 10; ++p)
                planes[i * 10 + size_t(p)] = design[size_t(p)][i];
        TImageRect src{}, dst{};
        src.version = dst.version = 3;
        src.bounds = dst.bounds = bounds;
        src.hiPlane = 9;
        src.colBytes = 10;
        src.rowBytes = int64_t(W) * 10;
        src.planeBytes = 1;
        src.data = planes.data();
        // The destination's hiPlane stays 0 from the initialisation, meaning a single plane.
        dst.colBytes = 1;
        dst.rowBytes = W;
        dst.planeBytes = 1;
        dst.data = channel.data();
        src.depth = dst.depth = 8;
        VRect r = bounds;
        for (int f = 0; f < item.CountFilters(); ++f) {
            int32_t kind = 0;
            // Preparing carries the filter's current settings into its image filter, so it has to
            // precede the Filter call. That is how a changed weight takes effect when this helper
            // is called again.
            item.GetFilter(f)->PrepareImageFilter(&kind);
            EXPECT_EQ(item.GetFilter(f)->GetImageFilter()->Filter(&src, &dst, &r, &r), 0);
        }
        return channel;
    }
    // White where every enabled item is white, inverted by the invert flag.
    std::vector<uint8_t> coverageOf(const Result& r)
    {
        // A pixel starts white and drops to 0 at the first enabled item whose value isn't 255;
        // even 254 is enough. With the invert flag the two values swap, so such a pixel ends up
        // 255.
        std::vector<uint8_t> c(size_t(W) * H, 255);
        for (int i = 0; i < kItems; ++i)
            if (set.GetSeparationItem(i)->GetEnable())
                for (size_t p = 0; p < c.size(); ++p)
                    if (r.items[size_t(i)][p] != 255)
                        c[p] = 0;
        if (GetParam().invert)
            for (uint8_t& v : c)
                v = uint8_t(255 - v);
        return c;
    }

    int W = 0, H = 0;
    VRect bounds{};
    std::vector<std::vector<uint8_t>> design;
    CNewDataController memory;
    // Needs the controller above it to be constructed first, so the order of these two members
    // matters.
    CSeparation set{&memory};
    std::unique_ptr<CPILayerPort> source;
    std::unique_ptr<CPILayerVaricomp> layer;

private:
    int32_t _bands = 1;
};

TEST_P(SeparationBatches, EightBandsWriteTheBytesOfOneBandAndOfATileAtATime)
{
    const Result banded = whole(8);
    const Result serial = whole(1);
    const Result tiles = tileByTile();
    EXPECT_TRUE(banded == serial);
    EXPECT_TRUE(serial == tiles);
    // Item 2 is left out because it reads item 0's channel and not just the design's planes, and
    // item 3 because it is disabled. For item 2 the test settles for a channel that isn't all
    // white.
    for (int i : {0, 1, 4})
        EXPECT_EQ(banded.items[size_t(i)], direct(*set.GetSeparationItem(i))) << "item " << i;
    EXPECT_NE(banded.items[2], std::vector<uint8_t>(size_t(W) * H, 255)) << "item 2 reads item 0";
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(banded.composite[size_t(c)], design[size_t(c)]) << "composite " << c;
    EXPECT_EQ(banded.coverage, coverageOf(banded));
}

TEST_P(SeparationBatches, ScatteredDirtyTilesAreTheOnlyOnesRecomputed)
{
    for (int32_t bands : {1, 8}) {
        UPSLayerProcs::sAsyncFilterCount = bands;
        make();
        ASSERT_EQ(run(bounds), 0);
        const Result before = result();
        // Item 0 and item 4 change; a random half of the tiles is dirtied
        // for item 0, another for item 4.
        auto* f0 = static_cast<CSepFilterCMY*>(set.GetSeparationItem(0)->GetFilter(0));
        auto* f4 = static_cast<CSepFilterCMY*>(set.GetSeparationItem(4)->GetFilter(0));
        // The weights change without a message to the layer, so only the tiles dirtied below may
        // pick up the new values. The two direct computations that follow give the channels as
        // they would be if everything were recomputed.
        f0->SetMagenta(f0->GetMagenta() + 37);
        f4->SetCian(f4->GetCian() - 23);
        const std::vector<uint8_t> now0 = direct(*set.GetSeparationItem(0));
        const std::vector<uint8_t> now4 = direct(*set.GetSeparationItem(4));
        const int tile = GetParam().tile;
        // Rounded up so that partial tiles count: width 150 with tile 64 gives 213 / 64 = 3
        // columns.
        const int columns = (W + tile - 1) / tile, rows = (H + tile - 1) / tile;
        std::mt19937 random(GetParam().seed + 1);
        std::vector<char> dirty0(size_t(columns) * rows), dirty4(dirty0.size());
        // Each map limits a Dirty call to one item's channel, so a tile can be dirty for item 0
        // and clean for item 4.
        const TChannelMap item0 = CPILayerVaricomp::ItemMap(0), item4 = CPILayerVaricomp::ItemMap(4);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const size_t t = size_t(r) * columns + c;
                dirty0[t] = char(random() % 2);
                dirty4[t] = char(random() % 2);
                if (dirty0[t])
                    layer->Dirty(1, unsigned(c), unsigned(r), &item0);
                if (dirty4[t])
                    layer->Dirty(1, unsigned(c), unsigned(r), &item4);
            }
        ASSERT_EQ(run(bounds), 0);
        const Result after = result();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Finds the pixel's tile in row order. With 3 columns of tile 64, the pixel at x
                // 70, y 10 lies in tile 0 * 3 + 1 = 1. A dirty tile must show the new channel, a
                // clean one the bytes from before.
                const size_t p = size_t(y) * W + x, t = size_t(y / tile) * columns + size_t(x / tile);
                ASSERT_EQ(after.items[0][p], dirty0[t] ? now0[p] : before.items[0][p]) << x << "," << y;
                ASSERT_EQ(after.items[4][p], dirty4[t] ? now4[p] : before.items[4][p]) << x << "," << y;
            }
        // Item 2 reads item 0, yet it must keep its old bytes: dirtying item 0 doesn't pass on to
        // the items that read it.
        for (int i : {1, 2, 3})
            EXPECT_EQ(after.items[size_t(i)], before.items[size_t(i)]) << "item " << i << " was clean";
        EXPECT_EQ(after.coverage, coverageOf(after)) << bands << " bands";
        // The weights are put back so that the pass with eight bands starts from the same items as
        // the pass with one.
        f0->SetMagenta(f0->GetMagenta() - 37);
        f4->SetCian(f4->GetCian() + 23);
    }
}

// The sizes leave narrow remainders at the edges: 257 pixels with tile 16 end in a column one
// pixel wide. One design is a single pixel wide, and another is lower than its tile.
INSTANTIATE_TEST_SUITE_P(Designs, SeparationBatches,
                         ::testing::Values(Case{150, 130, 64, 1, false}, Case{97, 61, 32, 2, true},
                                           Case{257, 131, 16, 3, false}, Case{33, 301, 50, 4, false},
                                           Case{1, 77, 16, 5, true}, Case{200, 19, 100, 6, false}));

// Tiles of one grid, in the walk's order, with the batches they form.
std::vector<VRect> grid(int columns, int rows, int tile, const std::vector<char>& keep)
{
    // Tiles are listed row by row at full size, without clipping. An empty keep list means all of
    // them; otherwise a zero leaves a hole in the grid.
    std::vector<VRect> tiles;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (keep.empty() || keep[size_t(r) * columns + c])
                tiles.push_back(VRect{r * tile, c * tile, r * tile + tile, c * tile + tile});
    return tiles;
}

TEST(TileBatches, EachTileLiesInOneBatchWhoseRectangleIsItsTilesUnion)
{
    // A limit is the most tiles a batch may hold. A full 16 by 16 grid has 256 tiles, so a limit
    // of 64 gives 4 batches; a strip of 40 with a limit of 16 needs 3, the last one not full.
    struct Test {
        int columns, rows, limit;
        double density;
        int32_t expected; // batches, or -1 to skip
    } tests[] = {
        {16, 16, 64, 1.0, 4},  {5, 3, 64, 1.0, 1}, {5, 3, 1, 1.0, 15}, {7, 9, 10, 1.0, -1},
        {12, 11, 64, 0.5, -1}, {9, 9, 4, 0.8, -1}, {1, 40, 64, 1.0, 1}, {40, 1, 16, 1.0, 3},
    };
    std::mt19937 random(7);
    for (const Test& t : tests) {
        std::vector<char> keep(size_t(t.columns) * t.rows, 1);
        // The draws are below 1, so a density of 1.0 keeps every tile, while 0.5 drops about half
        // and forces batches around the holes.
        for (char& k : keep)
            k = char(std::uniform_real_distribution<double>(0, 1)(random) < t.density);
        const std::vector<VRect> tiles = grid(t.columns, t.rows, 8, keep);
        const CTileBatches batches(tiles, t.limit);
        if (t.expected >= 0) {
            EXPECT_EQ(batches.Count(), t.expected) << t.columns << "x" << t.rows << " by " << t.limit;
        }
        std::vector<int64_t> area(size_t(batches.Count()), 0);
        std::vector<int32_t> count(size_t(batches.Count()), 0);
        for (size_t i = 0; i < tiles.size(); ++i) {
            const int32_t b = batches.BatchOf(i);
            ASSERT_GE(b, 0);
            ASSERT_LT(b, batches.Count());
            const VRect& r = batches.Rect(b);
            EXPECT_TRUE(tiles[i].top >= r.top && tiles[i].bottom <= r.bottom && tiles[i].left >= r.left &&
                        tiles[i].right <= r.right);
            // A tile is 8 by 8 pixels, hence 64; this has nothing to do with the limit of 64 tiles
            // in the table.
            area[size_t(b)] += 64;
            ++count[size_t(b)];
        }
        for (int32_t b = 0; b < batches.Count(); ++b) {
            const VRect& r = batches.Rect(b);
            // The tiles don't overlap and were all found inside their batch's rectangle, so equal
            // areas prove that they fill it completely. A batch spanning a dropped tile would come
            // out 64 short.
            EXPECT_EQ(area[size_t(b)], int64_t(r.bottom - r.top) * (r.right - r.left)) << "no gap in batch " << b;
            EXPECT_LE(count[size_t(b)], t.limit);
        }
    }
    // No tiles give no batches, not one empty batch.
    EXPECT_EQ(CTileBatches({}, 64).Count(), 0);
}

} // namespace
