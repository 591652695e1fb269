/*
 * Checks a layer view and the container that numbers such views, using real layer ports over the
 * host fixture. DoPrepare comes first in most of the work: it makes the port and the grid of tile
 * bits, and it reports whether anything changed. Dirty then sets or clears those bits, and a
 * listener records the byte that each change broadcasts. Further tests cover how a request is
 * resolved against a source map and how channel bits close up after a removal. The container test
 * links views by id and shares one static counter, which it puts back at the end.
 */
#include "CBitMap2D.h"
#include "CPILayerPort.h"
#include "CPILayerView.h"
#include "CPILayerViewCTNR.h"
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

class LayerViews : public LayerProcsTest {
protected:
    CNewDataController memory;
};

TEST_F(LayerViews, PrepareMarksEveryTileDirtyOnlyOnChange)
{
    CPILayerView view(suite(), &memory);
    // What a view answers before its first prepare; the mode -1 differs from the mode 3 passed
    // below.
    EXPECT_EQ(view.GetViewRate(), 1.0);
    EXPECT_EQ(view.GetViewDepth(), 8);
    EXPECT_EQ(view.GetViewMode(), -1);
    EXPECT_EQ(view.GetClassID(), 0x4C795649u);
    TViewListener listener(&memory);
    view.AddListener(&listener);

    const VRect rect{0, 0, 300, 200};
    const TChannelMap map = Map(7);
    bool changed = false;
    ASSERT_EQ(view.DoPrepare(rect, rect, map, 3, 1.0, map, 8, &changed), 0);
    EXPECT_TRUE(changed);
    ASSERT_NE(view.GetViewPort(), nullptr);
    const VPoint size = view.GetTileSize();
    ASSERT_GT(size.v, 0);
    int rows = 0, columns = 0;
    view.GetViewStatus()->GetSize(&rows, &columns);
    // Rounded up, so a partly filled last row counts: with tiles of 128, (300 + 127) / 128 = 3.
    EXPECT_EQ(rows, (300 + size.v - 1) / size.v);
    // The qualified name calls CArray2D's own CountItems, whatever the class of the status
    // declares.
    EXPECT_EQ(view.GetViewStatus()->CArray2D::CountItems() > 0, true);
    EXPECT_TRUE(view.IsDirty(nullptr));
    // The listener was added before the prepare and hears a single byte for the whole grid, not
    // one a tile.
    EXPECT_EQ(listener.bytes, (std::vector<unsigned char>{1}));

    view.Dirty(0, nullptr); // all computed
    EXPECT_FALSE(view.IsDirty(nullptr));
    // changed still holds true from the first call, so the check below also shows that DoPrepare
    // writes false when nothing differs.
    ASSERT_EQ(view.DoPrepare(rect, rect, map, 3, 1.0, map, 8, &changed), 0);
    EXPECT_FALSE(changed); // same request: the bits stay
    EXPECT_FALSE(view.IsDirty(nullptr));

    ASSERT_EQ(view.DoPrepare(rect, rect, map, 3, 0.5, map, 8, &changed), 0);
    EXPECT_TRUE(changed); // only the rate
    EXPECT_TRUE(view.IsDirty(nullptr));
    EXPECT_EQ(view.GetViewRate(), 0.5);

    // One tile marked dirty; a rectangle outside the view answers clean.
    view.Dirty(0, nullptr);
    const VRect one{0, 0, 1, 1};
    // A single pixel is enough to mark its whole tile; the neighbour in column 1 stays clean.
    view.Dirty(1, &one);
    EXPECT_TRUE(view.IsDirty(0, 0));
    EXPECT_FALSE(view.IsDirty(1, 0));
    EXPECT_TRUE(view.IsDirty(&one));
    const VRect outside{400, 400, 500, 500};
    EXPECT_FALSE(view.IsDirty(&outside));
    listener.bytes.clear();
    view.Invalidate(0);
    EXPECT_EQ(listener.bytes, (std::vector<unsigned char>{0}));
    EXPECT_TRUE(view.IsDirty(0, 0)); // invalidation changes no bit

    view.FreeViewPort();
    // Tile (1, 0) was clean until now, so this bit comes from freeing the port.
    EXPECT_TRUE(view.IsDirty(1, 0));
    EXPECT_EQ(view.GetViewRect().bottom, 0);
}

TEST_F(LayerViews, TileSizesAndChannelNumbering)
{
    struct Case {
        VPoint size;
        bool kept;
    };
    for (const Case& c : {Case{{64, 64}, true}, Case{{0, 64}, false}, Case{{64, 0}, false}}) {
        CPILayerView view(suite(), &memory);
        // The constructor has already run without a size; this call sets the view up with one and
        // returns false when either side is zero.
        EXPECT_EQ(view.InitLayerView(suite(), &memory, &c.size), c.kept) << c.size.v << "," << c.size.h;
    }

    CPILayerView view(suite(), &memory);
    TChannelMap map = Map(7, 0, 0xB); // alphas 0, 1 and 3
    bool changed = false;
    ASSERT_EQ(view.DoPrepare(VRect{0, 0, 10, 10}, VRect{0, 0, 10, 10}, map, 3, 1.0, map, 8, &changed), 0);
    ASSERT_EQ(view.DisposeChannels(Map(0, 0, 2)), 0);
    // 0xB is 1011. Removing bit 1 moves bit 3 down to bit 2, which leaves 101, or 0x5.
    EXPECT_EQ(view.GetViewMap().extra, 0x5u); // 0 and 2 remain, dense
    EXPECT_EQ(view.GetViewMap().composite, 7u);
}

// "All the layer's channels" of a set is the source map's set: a layer
// without transparency gives a view without a transparency channel, not 57
// empty ones; without a source map the request stays as it is.
TEST_F(LayerViews, AllChannelsOfASetAreTheSourceMapsSet)
{
    constexpr uint64_t all = CPILayerView::kSourceChannels;
    const TChannelMap request = Map(all, all, all);
    const VRect rect{0, 0, 8, 8};
    struct Case {
        TChannelMap source;
        uint64_t transparency, alpha;
    };
    const Case cases[] = {
        {Map(7), 0, 0},           // flat RGB layer
        {Map(7, 1), 1, 0},        // a layer with its transparency
        {Map(7, 1, 0x3), 1, 0x3}, // and two alpha channels
    };
    for (const Case& c : cases) {
        CPILayerView view(suite(), &memory);
        bool changed = false;
        ASSERT_EQ(view.DoPrepare(rect, rect, request, 3, 1.0, c.source, 8, &changed), 0);
        EXPECT_EQ(view.GetViewMap().composite, 7u);
        EXPECT_EQ(view.GetViewMap().transparency, c.transparency);
        EXPECT_EQ(view.GetViewMap().extra, c.alpha);
        // The resolved sets have to reach the port too, not just the view's own copy of the map.
        const TChannelMap ports = view.GetViewPort()->GetChannelMap();
        EXPECT_EQ(ports.transparency, c.transparency);
        EXPECT_EQ(ports.extra, c.alpha);
    }
    const TChannelMap none{};
    // An entirely empty source leaves the request alone, whereas Map(7), which only lacks
    // transparency, turns that set into 0. The whole map decides, not the single set.
    EXPECT_TRUE(CPILayerView::SameMap(CPILayerView::ResolveSourceSets(request, none), request));
}

TEST_F(LayerViews, ContainerNumbersAndResolvesViews)
{
    const int saved = CPILayerViewCTNR::sViewCountID;
    // Set to zero so that the numbers expected below do not depend on views made earlier in the
    // process.
    CPILayerViewCTNR::sViewCountID = 0;
    {
        CPILayerViewCTNR views(suite(), &memory);
        EXPECT_EQ(views.GetClassID(), 0x4C795643u);
        // The id -2 asks for the next number of the counter; ids such as 3 or 9 further down are
        // used as given.
        EXPECT_EQ(views.CreateView(nullptr, -2), 0);
        EXPECT_EQ(views.CreateView(nullptr, -2), 1);
        CPILayerViewCTNR other(suite(), &memory);
        EXPECT_EQ(other.CreateView(nullptr, -2), 2); // one counter for all
        EXPECT_EQ(other.GetView(2)->GetViewContainer(), &other);

        for (int id : {3, 5, 7})
            ASSERT_EQ(views.CreateView(nullptr, id), id);
        ASSERT_TRUE(views.SyncronizeView(3, 5));
        ASSERT_TRUE(views.SyncronizeView(5, 7));
        // The links 3 to 5 and 5 to 7 are followed to the end, so id 3 yields the very view of id
        // 7. An unknown id has no view and resolves to itself.
        EXPECT_EQ(views.GetSyncronizedID(3), 7);
        EXPECT_EQ(views.GetView(3), views.GetView(7));
        EXPECT_EQ(views.GetView(42), nullptr);
        EXPECT_EQ(views.GetSyncronizedID(42), 42);

        // Links that would close a cycle are refused and change nothing.
        struct Case {
            int id, target;
        };
        // With 3 to 5 to 7 in place, 7 to 3 and 7 to 5 would close a loop, and 5 to 5 is one by
        // itself. Since 3 still ends at 7 afterwards, the refused 5 to 5 has not replaced the link
        // 5 to 7.
        for (const Case& c : {Case{7, 3}, Case{7, 5}, Case{5, 5}}) {
            EXPECT_FALSE(views.SyncronizeView(c.id, c.target)) << c.id << "->" << c.target;
            EXPECT_EQ(views.GetSyncronizedID(3), 7);
            EXPECT_EQ(views.GetSyncronizedID(7), 7);
        }
        EXPECT_FALSE(views.SyncronizeView(42, 3)); // no such item

        EXPECT_EQ(views.DisposeView(42), -1);
        const int before = views.CountItems();
        EXPECT_EQ(views.DisposeView(5), 0);
        EXPECT_EQ(views.CountItems(), before - 1);
        EXPECT_EQ(views.ViewID2Index(5), -1);
        // Disposing of view 5 drops its link to 7 but leaves the link of 3 as it was, so 3
        // resolves to 5 and no longer to 7.
        EXPECT_EQ(views.GetSyncronizedID(3), 5); // the chain now ends at the missing id

        TViewListener listener(&memory);
        // The listener handed to CreateView hears the new view without a separate AddListener.
        const int heard = views.CreateView(&listener, 9);
        views.InvalidateView(heard, 1);
        EXPECT_EQ(listener.bytes, (std::vector<unsigned char>{1}));
        // The container passes the size on to its views, here to one that was never prepared.
        views.SetTileSize(VPoint{32, 32});
        EXPECT_EQ(views.GetView(heard)->GetTileSize().v, 32);
    }
    CPILayerViewCTNR::sViewCountID = saved;
}

} // namespace
