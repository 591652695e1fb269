// Views that follow other views, the channels a view's port makes, and a
// tile size given to a view that already has its port.
#include "CBitMap2D.h"
#include "CPILayerPort.h"
#include "CPILayerView.h"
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

class LayerViewFollowing : public LayerProcsTest {
protected:
    CNewDataController memory;
};

TEST_F(LayerViewFollowing, AFollowingViewMarksItselfDirtyAndPassesTheByteOn)
{
    CPILayerView source(suite(), &memory), follower(suite(), &memory);
    const TChannelMap map = Map(7);
    const VRect rect{0, 0, 40, 40};
    bool changed = false;
    ASSERT_EQ(follower.DoPrepare(rect, rect, map, 3, 1.0, map, 8, &changed), 0);
    follower.Dirty(0, nullptr);
    ASSERT_FALSE(follower.IsDirty(nullptr));

    TViewListener listener(&memory);
    source.AddListener(&follower);
    follower.AddListener(&listener);
    // A view that hears itself: its own broadcasts do not come back to it.
    source.AddListener(&source);
    follower.AddListener(&follower);

    source.Dirty(0, nullptr);
    EXPECT_TRUE(follower.IsDirty(nullptr)); // every tile, whatever the byte
    EXPECT_EQ(listener.bytes, (std::vector<unsigned char>{1, 0}));
    EXPECT_TRUE(source.IsListening());
    EXPECT_TRUE(follower.IsListening());

    // A message other than the view's own is not followed.
    follower.Dirty(0, nullptr);
    listener.bytes.clear();
    follower.ListenToMessage(18101, nullptr);
    EXPECT_FALSE(follower.IsDirty(nullptr));
    EXPECT_TRUE(listener.bytes.empty());
}

TEST_F(LayerViewFollowing, CreatedChannelsJoinTheViewMap)
{
    CPILayerView view(suite(), &memory);
    EXPECT_EQ(view.CreateChannels(Map(0, 0, 1)), 0); // no port yet: nothing
    EXPECT_EQ(view.GetViewMap().extra, 0u);
    const TChannelMap map = Map(7);
    const VRect rect{0, 0, 8, 8};
    bool changed = false;
    ASSERT_EQ(view.DoPrepare(rect, rect, map, 3, 1.0, map, 8, &changed), 0);
    ASSERT_EQ(view.CreateChannels(Map(0, 0, 3)), 0);
    EXPECT_EQ(view.GetViewMap().extra, 3u);
    EXPECT_EQ(view.GetViewMap().composite, 7u);
}

TEST_F(LayerViewFollowing, ATileSizeReleasesThePixelsAndReachesThePort)
{
    CPILayerView view(suite(), &memory);
    const TChannelMap map = Map(7);
    const VRect rect{0, 0, 300, 300};
    bool changed = false;
    ASSERT_EQ(view.DoPrepare(rect, rect, map, 3, 1.0, map, 8, &changed), 0);
    view.Dirty(0, nullptr);
    EXPECT_EQ(view.SetTileSize(VPoint{32, 32}), 0);
    EXPECT_EQ(view.GetViewRect().bottom, 0); // pixels released
    EXPECT_TRUE(view.IsDirty(nullptr));
    ASSERT_EQ(view.DoPrepare(rect, rect, map, 3, 1.0, map, 8, &changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(view.GetTileSize().v, 32);
    int rows = 0, columns = 0;
    view.GetViewStatus()->GetSize(&rows, &columns);
    EXPECT_EQ(rows, (300 + 31) / 32 + (view.GetTileOrigin().v < 0 ? 1 : 0));

    // Another depth makes another port; the view takes the new depth.
    ASSERT_EQ(view.DoPrepare(rect, rect, map, 3, 1.0, map, 16, &changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(view.GetViewDepth(), 16);
}

} // namespace
