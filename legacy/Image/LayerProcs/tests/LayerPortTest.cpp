/*
 * Checks how a CPILayerPort builds and keeps its channel lists: which channels a mode or a channel
 * map makes, how host errors leave the stored bounds, which positions are refused, and where the
 * tile grid comes from. Channels come first and their host ports later: SetChannelMap makes list
 * entries, and SetBounds gives them ports. Tests therefore tell a channel that exists from one
 * that has a host port. Errors are provoked through failCall, which counts host calls from the
 * moment it is set.
 */
#include "LayerProcsTestSupport.h"

#include <string>

namespace layerprocstest {
namespace {

using LayerPortModes = LayerProcsTest;

CPIChannelPort* nextOf(CPIChannelPort* c)
{
    return static_cast<CPIChannelPort*>(c->GetNextItem());
}

// A null list head counts as 0, so a mode that makes no channels needs no special case.
int countOf(CPIChannelPort* c)
{
    int n = 0;
    for (; c; c = nextOf(c))
        ++n;
    return n;
}

TEST_F(LayerPortModes, CompositesDescriptionsAndFirstAlphaIDByMode)
{
    struct Case {
        int32_t mode;
        int made;      // composite channels SetMode makes
        int16_t type0; // description of index 0
        const char* name0;
        int16_t type3; // description of index 3
        uint32_t firstAlpha;
    };
    // In modes 4 and 13 no composite channel is made, yet the first alpha ID is 3, so the ID
    // follows from the mode and not from the length of the list. The last row covers a mode
    // outside the range.
    const Case cases[] = {
        {0, 1, 13, "Bitmap", 13, 1}, {1, 1, 7, "Black", 7, 1},  {2, 1, 12, "Index", 12, 1},
        {3, 3, 1, "Red", 0, 3},      {4, 0, 4, "Cyan", 7, 3},   {5, 3, 0, "", 0, 3},
        {6, 3, 0, "", 0, 3},         {7, 0, 0, "", 0, 0},       {8, 0, 0, "", 0, 0},
        {9, 3, 8, "L", 0, 3},        {10, 1, 7, "Black", 7, 1}, {11, 3, 1, "Red", 0, 3},
        {12, 3, 8, "L", 0, 3},       {13, 0, 4, "Cyan", 7, 3},  {14, 0, 0, "", 0, 0},
        {-1, 0, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // The port starts in a different mode from the one under test, so SetMode has a real
        // change to make in every case.
        CPILayerPort port(suite(), c.mode == 0 ? 1 : 0, nullptr, 8);
        ASSERT_EQ(port.SetMode(c.mode), 0);
        EXPECT_EQ(countOf(port.GetCompositeChannel()), c.made);
        // Both start with values no case expects, so a description that left its outputs alone
        // would fail, even where the expected name is empty.
        int16_t type = -1;
        char name[8] = "x";
        port.CompositeDescriptionByIndex(0, type, name);
        EXPECT_EQ(type, c.type0);
        EXPECT_STREQ(name, c.name0);
        port.CompositeDescriptionByIndex(3, type, name);
        EXPECT_EQ(type, c.type3);
        EXPECT_EQ(port.AlphaChannelFirstID(), c.firstAlpha);
        if (c.made) {
            EXPECT_EQ(port.GetCompositeChannel()->GetType(), c.type0);
        }
        // An alpha list made now starts at the mode's first ID.
        ASSERT_EQ(port.SetChannelMap(Map(0, 0, 3)), 0);
        // Map(0, 0, 3) asks for two alpha channels. In mode 3 their IDs are 3 and 4, so the one at
        // index 1 has the first ID plus 1.
        EXPECT_EQ(port.FindChannelByAlphaIndex(1)->GetAlphaID(), c.firstAlpha + 1);
    }
}

TEST_F(LayerPortModes, ChannelMapsKeepExistingChannelsAndReportByType)
{
    CPILayerPort port(suite(), 1, nullptr, 8);
    ASSERT_EQ(port.SetChannelMap(Map(1)), 0);
    EXPECT_EQ(port.GetChannelMap().composite, 1u) << "grey's one channel has type 7: bit 0";
    ASSERT_EQ(port.SetBounds(VRect{0, 0, 10, 10}), 0);
    CPIChannelPort* kept = port.GetCompositeChannel();
    // Remembered so that the larger map below can be shown to keep both the channel object and its
    // host port.
    const PIChannelPort hostPort = kept->GetPIChannelPort();
    ASSERT_NE(hostPort, nullptr);
    // Lower bits are ignored: bit 3 asks for positions 0 to 3; position 0 stays as it was.
    ASSERT_EQ(port.SetChannelMap(Map(8)), 0);
    EXPECT_EQ(port.GetCompositeChannel(), kept);
    EXPECT_EQ(kept->GetPIChannelPort(), hostPort);
    EXPECT_EQ(countOf(port.GetCompositeChannel()), 4);
    EXPECT_EQ(nextOf(kept)->GetPIChannelPort(), nullptr) << "new channels get no bounds";
    // Alpha types come from the map (0 standing for 14), merged lists and the rest by their masks.
    TChannelMap map = Map(8, 1, 3);
    const int16_t fifteen = 15;
    // The alpha types are 16-bit values packed into reserved, so the second one starts at byte 2.
    // The first stays 0 and falls back to 14.
    std::memcpy(map.reserved + 2, &fifteen, 2);
    map.groups[0] = 1;
    // Bit 1 asks for positions 0 and 1, hence two merged channels.
    map.groups[1] = 2;
    map.groups[2] = 1;
    map.further = 1;
    ASSERT_EQ(port.SetChannelMap(map), 0);
    EXPECT_EQ(port.FindChannelByAlphaIndex(0)->GetType(), 14);
    EXPECT_EQ(port.FindChannelByAlphaIndex(1)->GetType(), 15);
    EXPECT_EQ(port.GetLayerMaskChannel()->GetType(), 17);
    EXPECT_EQ(port.GetSelectionChannel()->GetType(), 19);
    EXPECT_EQ(port.GetMergedTransparencyChannel()->GetType(), 16);
    const TChannelMap reported = port.GetChannelMap();
    // The report sets bits by channel type, not by position, so it need not equal the map that was
    // passed in: 2 went in and 1 comes out.
    EXPECT_EQ(reported.groups[1], 1u) << "two grey merged channels of type 7 both set bit 0";
    EXPECT_EQ(reported.extra, 3u);
    EXPECT_EQ(reported.groups[0], 1u);
    EXPECT_EQ(reported.further, 1u);
    EXPECT_EQ(reported.mode, 0);
    // CreateChannels fills a merged list at its new places, renumbering alpha.
    TChannelMap more{};
    // Bit 2 extends the merged list to positions 0 to 2. Only the selected position 2 gets a host
    // port, which is what sets CreateChannels apart from SetChannelMap here.
    more.groups[1] = 4;
    ASSERT_EQ(port.CreateChannels(more), 0);
    EXPECT_EQ(countOf(port.GetMergedCompositeChannel()), 3);
    EXPECT_EQ(port.GetMergedCompositeChannel()->GetPIChannelPort(), nullptr) << "unselected: unchanged";
    EXPECT_NE(nextOf(nextOf(port.GetMergedCompositeChannel()))->GetPIChannelPort(), nullptr);
}

TEST_F(LayerPortModes, SetBoundsStopsAtTheFirstHostCodeAndKeepsTheOldRectangle)
{
    CPILayerPort port(suite(), 3, nullptr, 8);
    ASSERT_EQ(port.SetChannelMap(Map(7, 1)), 0);
    ASSERT_EQ(port.SetBounds(VRect{0, 0, 8, 8}), 0);
    // The first channel's new port fails: the walk stops there.
    host().failCall = {1, -25, false};
    EXPECT_EQ(port.SetBounds(VRect{0, 0, 16, 16}), -25);
    EXPECT_TRUE(host().failCall.fired);
    EXPECT_EQ(port.GetBounds().bottom, 8) << "the rectangle is stored only on success";
    EXPECT_EQ(port.GetCompositeChannel()->GetPIChannelPort(), nullptr) << "its old port is already gone";
    EXPECT_EQ(nextOf(port.GetCompositeChannel())->GetBounds().bottom, 8) << "later channels untouched";
    EXPECT_NE(nextOf(port.GetCompositeChannel())->GetPIChannelPort(), nullptr);
    // The second channel's tiling grid fails (New, grid of the first; New, grid of the second).
    host().failCall = {4, -26, false};
    // Each channel makes two host calls, so the fourth is the grid query of the second channel.
    // The first channel is complete by then and is not taken back to the old rectangle.
    EXPECT_EQ(port.SetBounds(VRect{0, 0, 16, 16}), -26);
    EXPECT_EQ(port.GetCompositeChannel()->GetBounds().bottom, 16) << "channels handled keep their new bounds";
    EXPECT_EQ(port.GetBounds().bottom, 8);
    // The map form fails the same way.
    host().failCall = {1, -34, false};
    EXPECT_EQ(port.SetBounds(VRect{0, 0, 4, 4}, Map(7)), -34);
    EXPECT_EQ(port.GetBounds().bottom, 8);
    // A failing depth change keeps the stored bounds too.
    host().failCall = {1, -108, false};
    EXPECT_EQ(port.SetDepth(16), -108);
    EXPECT_EQ(port.GetBounds().bottom, 8);
    // Asks for the very rectangle the port still has stored. The channels must be worked through
    // all the same, as that is how they recover after the failures above.
    ASSERT_EQ(port.SetBounds(VRect{0, 0, 8, 8}), 0);
    EXPECT_NE(port.GetCompositeChannel()->GetPIChannelPort(), nullptr);
    // CreateChannel hands back null when its port cannot be made.
    host().failCall = {1, -108, false};
    EXPECT_EQ(port.CreateChannel(14, "a", 0), nullptr);
    // The failed channel must not stay behind in the alpha list either.
    EXPECT_EQ(port.GetAlphaChannel(), nullptr);
}

TEST_F(LayerPortModes, PositionsOutsideTheListsAreRefused)
{
    CPILayerPort port(suite(), 3, nullptr, 8);
    ASSERT_EQ(port.SetChannelMap(Map(7, 0, 3)), 0);
    // Two alpha channels occupy positions 0 and 1, so 2 is the first position out of range.
    EXPECT_EQ(port.MoveAlphaChannel(0, 2), CPILayerPort::kBadPosition);
    EXPECT_EQ(port.MoveAlphaChannel(-1, 0), CPILayerPort::kBadPosition);
    // Position 5 does not exist, but equal positions are accepted before the range matters.
    EXPECT_EQ(port.MoveAlphaChannel(5, 5), 0) << "equal positions change nothing";
    // A full list takes no further channel.
    ASSERT_EQ(port.SetChannelMap(Map(7, 0, uint64_t(1) << 55)), 0);
    EXPECT_EQ(countOf(port.GetAlphaChannel()), CPILayerPort::kMaxChannels);
    EXPECT_EQ(port.CreateChannel(14, nullptr, 0), nullptr);
    EXPECT_EQ(countOf(port.GetAlphaChannel()), CPILayerPort::kMaxChannels);
    // Bits above position 55 ask for nothing more.
    ASSERT_EQ(port.SetChannelMap(Map(7, 0, ~uint64_t(0))), 0);
    EXPECT_EQ(countOf(port.GetAlphaChannel()), CPILayerPort::kMaxChannels);
    // The port array never writes past its room.
    ASSERT_EQ(port.SetBounds(VRect{0, 0, 4, 4}), 0);
    PIChannelPort four[4] = {};
    int32_t count = -1, transparency = 0;
    port.GetChannelPortArray(Map(7, 0, ~uint64_t(0)), four, count, transparency);
    // The map selects 3 composite and 56 alpha channels, 59 in all. With room for four the count
    // stops at 4 and reports what was stored, not what was selected.
    EXPECT_EQ(count, 4);
    PIChannelPort all[CPILayerPort::kLists * CPILayerPort::kMaxChannels] = {};
    port.GetChannelPortArray(Map(7, 0, ~uint64_t(0)), all, count, transparency);
    EXPECT_EQ(count, 3 + CPILayerPort::kMaxChannels);
    // A shorter array receives the start of the same sequence.
    EXPECT_EQ(all[0], four[0]);
}

TEST_F(LayerPortModes, TileGridFollowsTheFirstChannelWithAHostPort)
{
    host().config().tileSize = 64;
    CPILayerPort port(suite(), 3, nullptr, 8);
    ASSERT_EQ(port.SetChannelMap(Map(7)), 0);
    EXPECT_EQ(port.GetTileSize().h, 128) << "no host port yet";
    // Map(4) gives bounds to the third channel only, so the grid has to be found past two channels
    // that have no host port.
    ASSERT_EQ(port.SetBounds(VRect{0, 0, 100, 100}, Map(4)), 0);
    EXPECT_EQ(port.GetTileSize().h, 64);
    EXPECT_EQ(port.GetTileSize().v, 64);
    EXPECT_EQ(port.GetTileOrigin().h, 0);
    // A fixed size goes to every channel, also to channels made later.
    port.SetTileSize(VPoint{32, 16});
    EXPECT_EQ(port.GetTileSize().v, 32);
    EXPECT_EQ(port.GetTileSize().h, 16);
    ASSERT_EQ(port.SetChannelMap(Map(7, 1)), 0);
    EXPECT_EQ(port.GetTransparencyChannel()->GetTileSize().h, 16);
    ASSERT_EQ(port.SetBounds(VRect{}), 0);
    // The origin starts away from zero to prove that GetTileGrid writes it. With empty bounds the
    // width is the default 128 again, not the fixed 16.
    VPoint origin{1, 1}, size{};
    port.GetTileGrid(origin, size);
    EXPECT_EQ(origin.v, 0);
    EXPECT_EQ(size.h, 128);
}

} // namespace
} // namespace layerprocstest
