/*
 * Tests tile memory blocks and the channel and layer ports that sit on a host suite. The tile
 * tests compare block layouts, nested locks and the int16_t codes thrown when memory is refused or
 * a size is too large. The channel tests follow a host port through changes of bounds and tiling.
 * The layer tests build lists of channels from bit masks and check how alpha channels are numbered
 * after deletions and moves.
 */
#include <climits>
#include "CTileBuffer.h"
#include "LayerProcsTestSupport.h"

namespace layerprocstest {
namespace {

// A controller that hands out nothing, with its own error code.
class RefusingController : public CNewDataController {
public:
    // Two ways to fail: by default Alloc records the code as the last error and returns null; with
    // refuseLock the allocation works and Lock returns null, so a buffer can be constructed first.
    explicit RefusingController(int16_t code, bool refuseLock = false) : _code(code), _refuseLock(refuseLock) {}
    char* Alloc(int size) override
    {
        if (_refuseLock)
            return CNewDataController::Alloc(size);
        _lastError = _code;
        return nullptr;
    }
    char* Lock(char* handle, uint8_t flag) override
    {
        return _refuseLock ? nullptr : CNewDataController::Lock(handle, flag);
    }

private:
    int16_t _code;
    bool _refuseLock;
};

TEST(TileBuffers, LayOutPlanarAndInterlacedBlocks)
{
    CNewDataController mc;
    struct Case {
        VRect bounds;
        int depth, channels;
        bool interlaced;
        int rowBytes, colBytes, planeBytes;
        int64_t size;
    };
    // Rectangles are top, left, bottom, right. Nine 1-bit pixels take 2 bytes a row, so 20 bytes
    // over 10 rows, and the column step is 0 because a pixel is less than a byte. Four interlaced
    // 8-bit channels over 16 columns give rows of 16 * 4 = 64 with planes 1 byte apart; planar
    // rows take 16 and planes lie 16 * 8 = 128 apart. Both total 512.
    const Case cases[] = {
        {{0, 0, 10, 9}, 1, 1, false, 2, 0, 20, 20},
        {{0, 0, 10, 0}, 8, 1, false, 0, 1, 0, 0},
        {{0, 0, 8, 16}, 8, 4, true, 64, 4, 1, 512},
        {{0, 0, 8, 16}, 8, 4, false, 16, 1, 128, 512},
        {{0, 0, 8, 16}, 16, 3, true, 96, 6, 2, 768},
        {{0, 0, 8, 16}, 16, 3, false, 32, 2, 256, 768},
    };
    for (const auto& c : cases) {
        CTileBufferPlus tile(&mc, c.bounds, c.depth, c.channels, c.interlaced);
        EXPECT_EQ(tile.GetRowBytes(), c.rowBytes);
        EXPECT_EQ(tile.GetColBytes(), c.colBytes);
        EXPECT_EQ(tile.GetPlaneBytes(), c.planeBytes);
        EXPECT_EQ(tile.GetDataSize(), c.size);
        if (c.depth >= 8 && c.channels > 1) {
            EXPECT_EQ(tile.IsInterlaced(), c.interlaced);
        }
    }
    CTileBuffer one(&mc, VRect{0, 0, 10, 9}, 1);
    EXPECT_EQ(one.GetRowBytes(), 2);
    EXPECT_EQ(one.GetDataSize(), 20);
    CTileBuffer empty(&mc, VRect{0, 0, 10, 0}, 8);
    EXPECT_EQ(empty.GetDataSize(), 0);
}

TEST(TileBuffers, LockNestsDescribesAndMovesItsOrigin)
{
    CNewDataController mc;
    CTileBufferPlus tile(&mc, VRect{0, 0, 100, 50}, 8, 3, false);
    TImageRect rect{};
    char* data = tile.Lock(&rect);
    ASSERT_NE(data, nullptr);
    // Locks are counted: a second Lock gives the same address, and the block stays locked until
    // the second Unlock.
    EXPECT_EQ(tile.Lock(), data);
    tile.Unlock();
    EXPECT_TRUE(tile.IsLocked());
    tile.Unlock();
    EXPECT_FALSE(tile.IsLocked());
    EXPECT_EQ(rect.version, 2);
    // Three planes counted from 0 end at 2, and each takes 100 rows of 50 bytes, hence 5000. The
    // plane map is an identity map, sampled at one entry.
    EXPECT_EQ(rect.hiPlane, 2);
    EXPECT_EQ(rect.planeBytes, 5000);
    EXPECT_EQ(rect.planeMap[55], 55);
    EXPECT_EQ(rect.data, data);
    EXPECT_EQ(rect.masks, nullptr);
    // SetOrigin takes the horizontal value first, so left becomes 10 and top 20, while the height
    // of 100 and the width of 50 stay.
    tile.SetOrigin(10, 20);
    const VRect b = tile.GetBounds();
    EXPECT_EQ(b.top, 20);
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.bottom, 120);
    EXPECT_EQ(b.right, 60);

    CTileBuffer plane(&mc, VRect{0, 0, 4, 4}, 8, 0x5A);
    const char* bytes = plane.Lock();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(uint8_t(bytes[i]), 0x5A);
    plane.Unlock();
}

TEST(TileBuffers, ThrowTheControllersCodeOrOutOfMemory)
{
    RefusingController refuses(-109);
    // A catch clause matches the exact arithmetic type, so these handlers also check that the code
    // is thrown as int16_t; a thrown int would pass them by.
    try {
        CTileBufferPlus tile(&refuses, VRect{0, 0, 8, 8}, 8, 1, false);
        FAIL() << "made without memory";
    } catch (int16_t code) {
        EXPECT_EQ(code, -109);
    }
    // Allocation succeeds here, so construction stays outside the try block; the null address from
    // Lock must then give -108.
    RefusingController noLock(0, true);
    CTileBufferPlus tile(&noLock, VRect{0, 0, 8, 8}, 8, 1, false);
    try {
        tile.Lock();
        FAIL() << "locked without an address";
    } catch (int16_t code) {
        EXPECT_EQ(code, -108);
    }
    // Sizes whose products pass 32 bits (or 64) are refused before the
    // controller is asked, instead of wrapping into a small block.
    RefusingController never(-109);
    // Each side is 1073741823 + 1073741824 = INT32_MAX long, so the sides still fit 32 bits while
    // their product with depth and channels passes 64.
    const VRect huge{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
    // The controller would answer -109, so -108 shows that the size check threw first. Another
    // int16_t code, or no throw, gives false.
    const auto refused = [&](auto make) {
        try {
            make();
            return false;
        } catch (int16_t code) {
            return code == -108;
        }
    };
    // 70000 * 70000 is 4900000000; cut to 32 bits it would be 605032704, which looks like a valid
    // size.
    EXPECT_TRUE(refused([&] { CTileBuffer t(&never, VRect{0, 0, 70000, 70000}, 8); }));
    EXPECT_TRUE(refused([&] { CTileBufferPlus t(&never, VRect{0, 0, 70000, 70000}, 8, 1, false); }));
    EXPECT_TRUE(refused([&] { CTileBufferPlus t(&never, huge, 1 << 30, 1 << 30, true); }));
    EXPECT_TRUE(refused([&] { CTileBufferPlus t(&never, huge, 1 << 30, 1 << 30, false); }));
    EXPECT_TRUE(refused([&] { CTileBufferPlus t(&never, VRect{0, 0, 4096, 4096}, 16, 200, false); }));
}

using ChannelPorts = LayerProcsTest;

TEST_F(ChannelPorts, KeepTheirHostPortWhileTheBoundsStay)
{
    CPIChannelPort channel(suite(), 1, "Red", 8, 0);
    EXPECT_EQ(channel.GetPIChannelPort(), nullptr);
    EXPECT_EQ(channel.SetBounds(VRect{0, 0, 10, 10}), 0);
    PIChannelPort first = channel.GetPIChannelPort();
    ASSERT_NE(first, nullptr);
    fill(first, VRect{0, 0, 10, 10}, [](int x, int y) { return uint32_t(x + y); });
    // Setting equal bounds must keep both the port and its pixels: the value written at x 3, y 4
    // is still 7.
    EXPECT_EQ(channel.SetBounds(VRect{0, 0, 10, 10}), 0);
    EXPECT_EQ(channel.GetPIChannelPort(), first);
    EXPECT_EQ(at(first, 3, 4), 7u);
    EXPECT_EQ(channel.SetBounds(VRect{}), 0);
    EXPECT_EQ(channel.GetPIChannelPort(), nullptr);
    // A tile size with a zero in it does not count as fixed, so the 64 is ignored and both sides
    // report 128.
    const CPIChannelPort unfixed(suite(), 1, "", 8, VPoint{0, 64}, 0);
    EXPECT_EQ(unfixed.GetTileSize().v, 128);
    EXPECT_EQ(unfixed.GetTileSize().h, 128);
}

TEST_F(ChannelPorts, TakeTheHostTilingUnlessFixed)
{
    host().config().tileSize = 100;
    CPIChannelPort follows(suite(), 1, nullptr, 8, 0);
    CPIChannelPort fixed(suite(), 1, nullptr, 8, VPoint{64, 64}, 0);
    ASSERT_EQ(follows.SetBounds(VRect{5, 7, 300, 300}), 0);
    ASSERT_EQ(fixed.SetBounds(VRect{5, 7, 300, 300}), 0);
    EXPECT_EQ(follows.GetTileSize().v, 100);
    EXPECT_EQ(follows.GetTileOrigin().v, 5);
    EXPECT_EQ(follows.GetTileOrigin().h, 7);
    EXPECT_EQ(fixed.GetTileSize().h, 64);
    // A depth the host refuses: its code, the bounds unchanged.
    CPIChannelPort odd(suite(), 1, nullptr, 12, 0);
    EXPECT_EQ(odd.SetBounds(VRect{0, 0, 8, 8}), -50);
    EXPECT_EQ(odd.GetBounds().bottom, 0);
}

using LayerPorts = LayerProcsTest;

TEST_F(LayerPorts, BuildListsFromChannelMaps)
{
    CPILayerPort port(suite(), 3, "Design", 8);
    // Only bit 2: still three composite channels.
    ASSERT_EQ(port.SetChannelMap(Map(4, 1, 7)), 0);
    CPIChannelPort* c = port.GetCompositeChannel();
    const char* names[] = {"Red", "Green", "Blue"};
    // Three links followed by null show that the list has exactly three composite channels,
    // although the map named only one.
    for (int i = 0; i < 3; ++i, c = static_cast<CPIChannelPort*>(c->GetNextItem())) {
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->GetName(), names[i]);
        EXPECT_EQ(c->GetType(), i + 1);
    }
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(port.GetTransparencyChannel()->GetType(), 16);
    EXPECT_EQ(port.FindChannelByAlphaIndex(2)->GetAlphaID(), 5u);
    const TChannelMap reported = port.GetChannelMap();
    EXPECT_EQ(reported.composite, 7u);
    EXPECT_EQ(reported.transparency, 1u);
    EXPECT_EQ(reported.extra, 7u);

    // Deleting alpha 0 renumbers the others from the first alpha ID.
    ASSERT_EQ(port.DisposeChannels(Map(0, 0, 1)), 0);
    EXPECT_EQ(port.FindChannelByAlphaIndex(0)->GetAlphaID(), 3u);
    EXPECT_EQ(port.FindChannelByAlphaIndex(1)->GetAlphaID(), 4u);
    EXPECT_EQ(port.FindChannelByAlphaIndex(2), nullptr);

    // CMYK: SetMode makes none, the map makes all four.
    ASSERT_EQ(port.SetMode(4), 0);
    EXPECT_EQ(port.GetCompositeChannel(), nullptr);
    ASSERT_EQ(port.SetChannelMap(Map(15)), 0);
    EXPECT_STREQ(port.FindChannelByType(7, 0)->GetName(), "Black");
    EXPECT_EQ(port.GetChannelMap().composite, 15u);
    EXPECT_EQ(port.GetTransparencyChannel(), nullptr) << "a zero mask removes the list";
}

TEST_F(LayerPorts, GiveHostPortsOnlyToSelectedChannels)
{
    CPILayerPort port(suite(), 3, nullptr, 8);
    VPoint origin{}, size{};
    port.GetTileGrid(origin, size);
    EXPECT_EQ(size.v, 128);
    EXPECT_EQ(origin.h, 0);
    ASSERT_EQ(port.SetChannelMap(Map(7, 1)), 0);
    ASSERT_EQ(port.SetBounds(VRect{0, 0, 20, 20}, Map(2)), 0);
    PIChannelPort list[8];
    int32_t count = 0, transparency = 0;
    port.GetChannelPortArray(Map(2), list, count, transparency);
    EXPECT_EQ(count, 1);
    EXPECT_NE(list[0], nullptr);
    // -1 says that the selection has no transparency channel. Otherwise the value is its place in
    // the array, 3 below, after the composites at 0 to 2.
    EXPECT_EQ(transparency, -1);
    EXPECT_EQ(port.GetCompositeChannel()->GetPIChannelPort(), nullptr);
    ASSERT_EQ(port.SetBounds(VRect{0, 0, 20, 20}), 0);
    port.GetChannelPortArray(Map(7, 1), list, count, transparency);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(transparency, 3);
    // Merged and unlisted types.
    CPIChannelPort* merged = port.CreateChannel(16, "", CPILayerPort::kMergedID);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(port.GetMergedTransparencyChannel(), merged);
    // Type 0 enters no list, so the port does not find the channel by name and the test has to
    // delete it itself.
    CPIChannelPort* loose = port.CreateChannel(0, "loose", 0);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(port.FindChannelByName("loose", 0), nullptr);
    delete loose;
    // A new depth rebuilds the channels with host ports at the stored bounds.
    ASSERT_EQ(port.SetDepth(16), 0);
    EXPECT_EQ(port.GetCompositeChannel()->GetDepth(), 16);
    EXPECT_NE(port.GetCompositeChannel()->GetPIChannelPort(), nullptr);
    EXPECT_EQ(port.SetDepth(16), 0);
}

TEST_F(LayerPorts, MoveAlphaChannelsAndRenumberThem)
{
    CPILayerPort port(suite(), 3, nullptr, 8);
    ASSERT_EQ(port.SetChannelMap(Map(0, 0, 7)), 0);
    CPIChannelPort* first = port.FindChannelByAlphaIndex(0);
    // Moving a channel to its own place succeeds without a change. Moving 0 to 2 turns the order
    // A, B, C into B, C, A, and the IDs follow the places: the moved channel gets 5, the new first
    // one 3.
    EXPECT_EQ(port.MoveAlphaChannel(1, 1), 0);
    ASSERT_EQ(port.MoveAlphaChannel(0, 2), 0);
    EXPECT_EQ(port.FindChannelByAlphaIndex(2), first);
    EXPECT_EQ(first->GetAlphaID(), 5u);
    EXPECT_EQ(port.FindChannelByAlphaID(3), port.FindChannelByAlphaIndex(0));
}

} // namespace
} // namespace layerprocstest
