// The layer view with a status a channel: marking channels of tiles, the
// derived tile bits, channel creation and removal, preparation.
#include "CArray2D.h"
#include "CBitMap2D.h"
#include "CPILayerViewPlus.h"
#include "LayerProcsTestSupport.h"
#include "LayerViewTestSupport.h"

#include <vector>

namespace {

using layerprocstest::LayerProcsTest;
using layerprocstest::Map;
using layerprocstest::TViewListener;
using qelTypes::TChannelMap;
using qelTypes::VPoint;
using qelTypes::VRect;

class LayerViewsPlus : public LayerProcsTest {
protected:
    // The views of these tests are locals of the test body, so they end before this controller, a
    // fixture member whose address they hold.
    CNewDataController memory;
    // A view of 200 x 300 pixels in tiles of 64: 4 columns, 5 rows.
    void prepare(CPILayerViewPlus& view, const TChannelMap& map, const VRect& rect = VRect{0, 0, 300, 200})
    {
        bool changed = false;
        // The rectangle and the map are each passed twice, so the request and its source agree. A
        // failing ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(view.DoPrepare(rect, rect, map, 3, 1.0, map, 8, &changed), 0);
        ASSERT_TRUE(changed);
    }
    static TChannelMap everything()
    {
        // Sets() gives access to the seven channel sets by index; mode keeps its zero.
        TChannelMap m{};
        for (int s = 0; s < 7; ++s)
            *CPILayerView::Sets(m, s) = ~0ull;
        return m;
    }
    static TChannelMap status(CPILayerViewPlus& view, int row, int column)
    {
        TChannelMap m{};
        // The cell is read as the raw bytes of a TChannelMap, one bit a channel. The arguments are
        // row, then column, while IsDirty and Dirty take the column first: status(view, 4, 3) and
        // IsDirty(3, 4) mean the same tile.
        EXPECT_TRUE(view.GetViewChannelStatus()->GetItem(row, column, reinterpret_cast<char*>(&m)));
        return m;
    }
};

TEST_F(LayerViewsPlus, ChannelsOfATileAndTheDerivedBit)
{
    // The two views differ only in their composite channels, bit 0 against bits 0 and 1, so one
    // stale channel can dirty a tile of one view and not of the other.
    CPILayerViewPlus first(suite(), &memory, VPoint{64, 64}), both(suite(), &memory, VPoint{64, 64});
    EXPECT_EQ(first.GetClassID(), 0x4C795663u);
    prepare(first, Map(1, 0, 1));
    prepare(both, Map(3, 0, 1));
    int rows = 0, columns = 0;
    first.GetViewChannelStatus()->GetSize(&rows, &columns);
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(status(first, 4, 3).extra, CPILayerViewPlus::kAllDirty) << "a new grid is all dirty";
    EXPECT_TRUE(first.IsDirty(3, 4));

    for (CPILayerViewPlus* v : {&first, &both}) {
        // Without a map only the channels of the view's own map are cleared. Transparency is in
        // neither view's map and stays stale from the new grid until everything() clears it.
        v->Dirty(0, nullptr); // the own channels computed
        EXPECT_FALSE(v->IsDirty(nullptr));
        EXPECT_TRUE(v->IsDirty(Map(0, 1), nullptr)) << "the others are still stale";
        v->Dirty(0, everything(), nullptr);
        // Only the second composite channel of tile (1, 2) goes stale.
        v->Dirty(1, 1, 2, Map(2));
    }
    EXPECT_FALSE(first.IsDirty(1, 2)) << "a view of the first composite channel stays clean";
    EXPECT_TRUE(both.IsDirty(1, 2));
    EXPECT_TRUE(first.IsDirty(1, 2, Map(2)));
    EXPECT_FALSE(first.IsDirty(1, 2, Map(1)));
    EXPECT_FALSE(first.IsDirty(0, 2, Map(2)));
    EXPECT_FALSE(first.IsDirty(9, 9, Map(2))) << "outside the grid";

    // By rectangle: clipped to the view; outside it answers clean.
    const VRect tile{128, 64, 129, 65};
    // The one-pixel rectangle has top 128 and left 64; in tiles of 64 that is row 2, column 1, the
    // tile marked above.
    EXPECT_TRUE(both.IsDirty(Map(2), &tile));
    const VRect outside{400, 400, 500, 500};
    EXPECT_FALSE(both.IsDirty(Map(2), &outside));
    both.Dirty(1, Map(0, 0, 4), &tile);
    EXPECT_EQ(status(both, 2, 1).extra, 4u);
    // Clears composite bit 1 in every tile. Bit 2 of extra, set just above, is still stale, but
    // the view holds only alpha 0, so its derived tile bit goes clean.
    both.Dirty(0, Map(2), nullptr);
    EXPECT_FALSE(both.IsDirty(1, 2)) << "alpha 2 is not the view's";
    EXPECT_TRUE(both.IsDirty(Map(0, 0, 4), nullptr));
}

TEST_F(LayerViewsPlus, FreeingAndChangesBroadcast)
{
    CPILayerViewPlus view(suite(), &memory, VPoint{64, 64});
    TViewListener heard(&memory);
    view.AddListener(&heard);
    prepare(view, Map(7));
    view.Dirty(0, nullptr);
    heard.bytes.clear();
    view.Dirty(1, 0, 0, Map(1));
    view.Dirty(0, 0, 0, Map(1));
    // One byte for each call, in call order, even though both touch a single channel of a single
    // tile.
    EXPECT_EQ(heard.bytes, (std::vector<unsigned char>{1, 0}));
    view.FreeViewPort();
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            // Sets outside the view's map, such as further, must be stale as well once the port is
            // gone.
            const TChannelMap m = status(view, r, c);
            EXPECT_EQ(m.composite, CPILayerViewPlus::kAllDirty);
            EXPECT_EQ(m.further, CPILayerViewPlus::kAllDirty);
        }
    // A view upstream: everything of this one dirty again.
    prepare(view, Map(7));
    // Cleaned first, so that the dirty answer below can come only from the message.
    view.Dirty(0, nullptr);
    unsigned char one = 1;
    view.ListenToMessage(CPILayerView::kViewChanged, &one);
    EXPECT_TRUE(view.IsDirty(nullptr));
}

TEST_F(LayerViewsPlus, CreatingAndDisposingChannelsMovePositions)
{
    CPILayerViewPlus view(suite(), &memory, VPoint{64, 64});
    prepare(view, Map(7, 0, 7));
    view.Dirty(0, everything(), nullptr);
    // Composite positions 0 and 2 stale in tile (0, 0), then position 1
    // disposed.
    view.Dirty(1, 0, 0, Map(5));
    TChannelMap gone = Map(2);
    gone.mode = -1;
    ASSERT_EQ(view.DisposeChannels(gone), 0);
    // Position 1 is taken out of 101, so position 2 moves down to 1 and gives 11, or 0x3. The bits
    // from 31 up are not moved but all marked stale, which also happens in tile (1, 0), clean
    // until then.
    EXPECT_EQ(status(view, 0, 0).composite, 0x3ull | (CPILayerViewPlus::kAllDirty & ~((1ull << 31) - 1)));
    EXPECT_EQ(status(view, 0, 0).extra, 0u) << "groups the map does not name stay";
    EXPECT_EQ(status(view, 1, 0).composite, CPILayerViewPlus::kAllDirty & ~((1ull << 31) - 1));

    // Creating alpha 3 marks it stale everywhere and every tile dirty.
    view.Dirty(0, everything(), nullptr);
    ASSERT_EQ(view.CreateChannels(Map(0, 0, 8)), 0);
    // 8 is bit 3, alpha 3. The composite set keeps its zero because the map names no composite
    // channel.
    EXPECT_EQ(status(view, 2, 2).extra, 8u);
    EXPECT_EQ(status(view, 2, 2).composite, 0u);
    EXPECT_TRUE(view.IsDirty(2, 2));
    // A position from 31 up in the map makes the whole block stale.
    ASSERT_EQ(view.CreateChannels(Map(0, 0, 1ull << 40)), 0);
    // Bit 3 is left from the creation before; asking for bit 40 sets every bit of kAllDirty from
    // 31 up.
    EXPECT_EQ(status(view, 2, 2).extra, 8u | (CPILayerViewPlus::kAllDirty & ~((1ull << 31) - 1)));
}

TEST_F(LayerViewsPlus, MovingTheViewResizesTheStatus)
{
    CPILayerViewPlus view(suite(), &memory, VPoint{64, 64});
    prepare(view, Map(1));
    view.Dirty(0, nullptr);
    // The rectangle is top, left, bottom, right: 64 high and 640 wide, which gives 1 row of 10
    // columns. Cell (0, 9) did not exist in the grid of 5 by 4.
    prepare(view, Map(1), VRect{0, 0, 64, 640});
    int rows = 0, columns = 0;
    view.GetViewChannelStatus()->GetSize(&rows, &columns);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(columns, 10);
    EXPECT_TRUE(view.IsDirty(9, 0));
    EXPECT_EQ(status(view, 0, 9).transparency, CPILayerViewPlus::kAllDirty);
}

} // namespace
