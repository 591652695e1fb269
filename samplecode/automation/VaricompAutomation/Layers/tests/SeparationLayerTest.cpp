// The separation layer over a host stand-in document: the item channels,
// the composite copy and the coverage channel of its views, what a run
// recomputes, the messages and the ends of a run.
#include "CArray2D.h"
#include "CBitMap2D.h"
#include "CNewDataController.h"
#include "CPILayerVaricomp.h"
#include "CPILayerViewPlus.h"
#include "CSepFilterCMY.h"
#include "CSepFilterMedian.h"
#include "CSepFilterSeparation.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CStTestAbort.h"
#include "HostFixture.h"
#include "UPSLayerProcs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using qelTypes::TChannelMap;
using qelTypes::TImageRect;
using qelTypes::VRect;

TChannelMap mapOf(uint64_t composite, uint64_t transparency = 0, uint64_t alpha = 0)
{
    TChannelMap m{};
    m.mode = 3;
    m.composite = composite;
    m.transparency = transparency;
    m.extra = alpha;
    return m;
}

// Red, green and blue of the design at (x, y); the other seven prepared
// planes are not read by the filters used here.
uint8_t design(int c, int x, int y)
{
    return uint8_t(c == 0 ? x * 7 + y : c == 1 ? 255 - y * 3 : (x * y) & 0xFF);
}

class StopAfter : public CStTestAbort {
public:
    explicit StopAfter(int allowed) : _allowed(allowed) {}
    int CustomTest() override { return _allowed-- > 0 ? 0 : 1; }

private:
    int _allowed;
};

class SeparationLayer : public qelhost::testing::HostFixture, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int kView = 3;
    static constexpr int W = 150, H = 130;
    const VRect bounds{0, 0, H, W};

    void SetUp() override
    {
        HostFixture::SetUp();
        _bands = UPSLayerProcs::sAsyncFilterCount;
        UPSLayerProcs::sAsyncFilterCount = 1;
        host().config().tileSize = GetParam();
        source = std::make_unique<CPILayerPort>(suite(), 3, "design", 8);
        ASSERT_EQ(source->SetChannelMap(mapOf(0x3FF)), 0);
        ASSERT_EQ(source->SetBounds(bounds), 0);
        for (int c = 0; c < 10; ++c)
            write(*source, mapOf(0x3FF), c,
                  [c](int x, int y) { return c < 3 ? design(c, x, y) : uint8_t(0); });
    }
    void TearDown() override
    {
        layer.reset();
        source.reset();
        UPSLayerProcs::sAsyncFilterCount = _bands;
        HostFixture::TearDown();
    }
    PSChannelPortsSuite1* suite() { return const_cast<PSChannelPortsSuite1*>(ports()); }

    PIChannelPort channel(CPILayerPort& port, const TChannelMap& map, int index)
    {
        PIChannelPort list[64];
        int32_t count = 0, transparency = -1;
        port.GetChannelPortArray(map, list, count, transparency);
        EXPECT_LT(index, count);
        return index < count ? list[index] : nullptr;
    }
    void write(CPILayerPort& port, const TChannelMap& map, int index,
               const std::function<uint8_t(int, int)>& f)
    {
        std::vector<uint8_t> data(size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                data[size_t(y) * W + x] = f(x, y);
        ::VRect rect{0, 0, H, W};
        PixelMemoryDesc m{data.data(), W * 8, 8, 0, 8};
        ASSERT_EQ(suite()->WritePixelsToBaseLevel(channel(port, map, index), &rect, &m), 0);
    }
    std::vector<uint8_t> read(const TChannelMap& map, int index = 0)
    {
        std::vector<uint8_t> data(size_t(W) * H);
        ::VRect rect{0, 0, H, W};
        PixelMemoryDesc m{data.data(), W * 8, 8, 0, 8};
        EXPECT_EQ(suite()->ReadPixelsFromLevel(channel(*port(), map, index), 0, &rect, &m), 0);
        return data;
    }
    std::vector<uint8_t> alpha(int n) { return read(mapOf(0, 0, 0x01FFFFFFFFFFFFFFull), n); }
    std::vector<uint8_t> coverage() { return read(mapOf(0, 1)); }
    CPILayerPort* port() { return layer->GetLayerPort(kView); }

    // The layer with one view over the whole design.
    void make()
    {
        layer = std::make_unique<CPILayerVaricomp>(suite(), &memory, &set);
        ASSERT_EQ(layer->CreateView(nullptr, kView), kView);
        prepare();
    }
    void prepare()
    {
        const TChannelMap map = mapOf(7);
        unsigned char changed = 0;
        ASSERT_EQ(layer->DoPrepare(bounds, bounds, &map, 3, 1.0, &map, 8, &changed, kView), 0);
    }
    int16_t run(unsigned char* changed = nullptr)
    {
        unsigned char c = 0;
        return layer->DoFilter(source.get(), &bounds, nullptr, changed ? changed : &c, nullptr, nullptr,
                               kView);
    }

    // The item's channel as its filters compute it on their own: the pixel
    // filter of each over the design's planes, in order.
    std::vector<uint8_t> direct(CSeparationItem& item)
    {
        std::vector<uint8_t> planes(size_t(W) * H * 10, 0), channel(size_t(W) * H, 255);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int c = 0; c < 3; ++c)
                    planes[(size_t(y) * W + x) * 10 + c] = design(c, x, y);
        TImageRect src{}, dst{};
        src.version = dst.version = 3;
        src.bounds = dst.bounds = bounds;
        src.hiPlane = 9;
        src.colBytes = 10;
        src.rowBytes = int64_t(W) * 10;
        src.planeBytes = 1;
        src.data = planes.data();
        dst.colBytes = 1;
        dst.rowBytes = W;
        dst.planeBytes = 1;
        dst.data = channel.data();
        src.depth = dst.depth = 8;
        VRect r = bounds;
        for (int f = 0; f < item.CountFilters(); ++f) {
            int32_t kind = 0;
            item.GetFilter(f)->PrepareImageFilter(&kind);
            EXPECT_EQ(item.GetFilter(f)->GetImageFilter()->Filter(&src, &dst, &r, &r), 0);
        }
        return channel;
    }

    CSeparationItem* addCMY(int32_t cyan, int32_t magenta, int32_t yellow)
    {
        CSeparationItem* item = set.NewItem(nullptr);
        auto* f = static_cast<CSepFilterCMY*>(item->NewFilter(QelFourCC("sCMY")));
        f->SetCian(cyan);
        f->SetMagenta(magenta);
        f->SetYellow(yellow);
        return item;
    }

    CNewDataController memory;
    CSeparation set{&memory};
    std::unique_ptr<CPILayerPort> source;
    std::unique_ptr<CPILayerVaricomp> layer;

private:
    int32_t _bands = 1;
};

TEST_P(SeparationLayer, AnEmptySeparationGivesWhiteChannels)
{
    make();
    EXPECT_EQ(layer->GetColorSpace(), 0);
    unsigned char changed = 0;
    ASSERT_EQ(run(&changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(alpha(0), std::vector<uint8_t>(size_t(W) * H, 255));
    EXPECT_EQ(coverage(), std::vector<uint8_t>(size_t(W) * H, 255));
    std::vector<uint8_t> red(size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            red[size_t(y) * W + x] = design(0, x, y);
    EXPECT_EQ(read(mapOf(7), 0), red) << "the source composite is copied";
    EXPECT_FALSE(layer->IsDirty(kView, nullptr));
    ASSERT_EQ(run(&changed), 0);
    EXPECT_EQ(changed, 0) << "nothing dirty, nothing computed";

    // The invert preview: black coverage, for every view alike.
    int view = kView;
    layer->ListenToMessage(16127, &view);
    EXPECT_TRUE(layer->GetInvert());
    layer->ListenToMessage(CPILayerVaricomp::kMsgSeparationChanged, nullptr);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(coverage(), std::vector<uint8_t>(size_t(W) * H, 0));
}

TEST_P(SeparationLayer, EnabledItemsComputeAndDisabledOnesKeepTheirChannels)
{
    CSeparationItem* cyan = addCMY(100, 0, 0);
    CSeparationItem* magenta = addCMY(0, 100, 0);
    make();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(alpha(0), direct(*cyan));
    const std::vector<uint8_t> first = direct(*magenta);
    EXPECT_EQ(alpha(1), first);

    // Item 1 off: its channel stays as it was even when everything is
    // dirty and its filter changed; the coverage follows item 0 alone.
    magenta->SetEnable(0);
    static_cast<CSepFilterCMY*>(magenta->GetFilter(0))->SetMagenta(50);
    prepare();
    layer->ListenToMessage(CPILayerVaricomp::kMsgSeparationChanged, nullptr);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(alpha(1), first);
    const std::vector<uint8_t> c0 = alpha(0), cov = coverage();
    for (size_t i = 0; i < cov.size(); ++i)
        ASSERT_EQ(cov[i], c0[i] == 255 ? 255 : 0) << i;
}

TEST_P(SeparationLayer, OnlyDirtyTilesAndItemsAreRecomputed)
{
    CSeparationItem* cyan = addCMY(100, 0, 0);
    CSeparationItem* yellow = addCMY(0, 0, 100);
    make();
    ASSERT_EQ(run(), 0);
    const std::vector<uint8_t> before0 = alpha(0), before1 = alpha(1);
    // Both filters change, but only item 0 of tile (0, 0) is marked dirty.
    static_cast<CSepFilterCMY*>(cyan->GetFilter(0))->SetCian(30);
    static_cast<CSepFilterCMY*>(yellow->GetFilter(0))->SetYellow(30);
    const TChannelMap item0 = CPILayerVaricomp::ItemMap(0);
    layer->Dirty(1, 0, 0, &item0);
    EXPECT_TRUE(layer->GetViewPlus(kView)->IsDirty(0, 0, item0));
    EXPECT_FALSE(layer->GetViewPlus(kView)->IsDirty(0, 0, CPILayerVaricomp::ItemMap(1)));
    ASSERT_EQ(run(), 0);
    const std::vector<uint8_t> after0 = alpha(0), now = direct(*cyan);
    EXPECT_EQ(alpha(1), before1) << "item 1 was clean everywhere";
    const int tile = GetParam();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t i = size_t(y) * W + x;
            ASSERT_EQ(after0[i], x < tile && y < tile ? now[i] : before0[i]) << x << "," << y;
        }
}

TEST_P(SeparationLayer, ItemsReadThroughSeparationFiltersAreDirtiedInTurn)
{
    CSeparationItem* base = addCMY(100, 0, 0);
    CSeparationItem* second = set.NewItem(nullptr);
    static_cast<CSepFilterSeparation*>(second->NewFilter(QelFourCC("sSep")))->SetSeparationNo(0);
    CSeparationItem* third = set.NewItem(nullptr);
    static_cast<CSepFilterSeparation*>(third->NewFilter(QelFourCC("sSep")))->SetSeparationNo(1);
    CSeparationItem* other = addCMY(0, 100, 0);
    make();
    ASSERT_EQ(run(), 0);
    CPILayerViewPlus* view = layer->GetViewPlus(kView);
    EXPECT_FALSE(layer->IsDirty(kView, nullptr));
    layer->ListenToMessage(CPILayerVaricomp::kMsgItemChanged, base);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(view->IsDirty(CPILayerVaricomp::ItemMap(i), nullptr)) << i;
    EXPECT_FALSE(view->IsDirty(CPILayerVaricomp::ItemMap(3), nullptr)) << "it reads nothing of item 0";
    ASSERT_EQ(run(), 0);
    // The chain carries item 0's channel on.
    const std::vector<uint8_t> a0 = alpha(0), a2 = alpha(2);
    std::vector<uint8_t> cyanOnly = direct(*base);
    EXPECT_EQ(a0, cyanOnly);
    for (size_t i = 0; i < a2.size(); i += 97)
        EXPECT_EQ(a2[i] == 255, a0[i] == 255) << i;
    (void)third;
    (void)other;

    // The current item and its parameter messages.
    layer->ListenToMessage(CPILayerVaricomp::kMsgCurrentItem, second);
    EXPECT_EQ(layer->GetCurrentItem(), second);
    layer->ListenToMessage(16301, nullptr);
    EXPECT_FALSE(view->IsDirty(CPILayerVaricomp::ItemMap(0), nullptr));
    EXPECT_TRUE(view->IsDirty(CPILayerVaricomp::ItemMap(1), nullptr));
    EXPECT_TRUE(view->IsDirty(CPILayerVaricomp::ItemMap(2), nullptr));
}

TEST_P(SeparationLayer, ItemMessagesRemoveAndCreateChannels)
{
    addCMY(100, 0, 0);
    CSeparationItem* second = addCMY(0, 100, 0);
    make();
    ASSERT_EQ(run(), 0);
    auto alphaCount = [&] {
        PIChannelPort list[64];
        int32_t count = 0, transparency = -1;
        port()->GetChannelPortArray(mapOf(0, 0, 0x01FFFFFFFFFFFFFFull), list, count, transparency);
        return count;
    };
    ASSERT_EQ(alphaCount(), 2);
    CPILayerViewPlus* view = layer->GetViewPlus(kView);
    // The dialogs announce a removal before the item leaves the set, and
    // an addition after it joined.
    layer->ListenToMessage(CPILayerVaricomp::kMsgItemRemoved, second);
    EXPECT_EQ(alphaCount(), 1);
    EXPECT_TRUE(view->IsDirty(mapOf(0, 1), nullptr)) << "the coverage is stale";
    set.DisposeItem(second);
    ASSERT_EQ(run(), 0);
    second = addCMY(0, 100, 0);
    layer->ListenToMessage(CPILayerVaricomp::kMsgItemAdded, second);
    EXPECT_EQ(alphaCount(), 2);
    EXPECT_TRUE(view->IsDirty(CPILayerVaricomp::ItemMap(1), nullptr));
    // An item of no position changes nothing.
    CSeparation other(&memory);
    layer->ListenToMessage(CPILayerVaricomp::kMsgItemRemoved, other.NewItem(nullptr));
    EXPECT_EQ(alphaCount(), 2);
}

TEST_P(SeparationLayer, PreviewMessagesSetKindsInvertAndEnabling)
{
    make();
    struct Case {
        int32_t message;
        int view;
        int64_t kind;
        bool invert, enabled;
    } cases[] = {
        {16131, kView, 1, false, true}, {16127, kView, 0, true, true}, {16125, kView, 0, true, false},
        {16128, kView, 0, false, true}, {16131, 1025, 0, false, true},
    };
    for (const Case& c : cases) {
        int view = c.view;
        layer->ListenToMessage(c.message, &view);
        EXPECT_EQ(layer->GetPreviewKind(kView), c.kind) << c.message;
        EXPECT_EQ(layer->GetInvert(), c.invert) << c.message;
        EXPECT_EQ(layer->IsEnable(kView), c.enabled) << c.message;
    }
    EXPECT_EQ(layer->GetPreviewKind(1025), 0);
}

TEST_P(SeparationLayer, StopsWithTheAbortCodeAndLeavesNothingLocked)
{
    addCMY(100, 0, 0);
    make();
    StopAfter stop(0);
    CStTestAbort::SetTemporaryTestAbort(&stop);
    unsigned char changed = 0;
    const int16_t result = run(&changed);
    CStTestAbort::RestoreTemporaryTestAbort();
    EXPECT_EQ(result, CPILayerVaricomp::kAborted);
    EXPECT_EQ(changed, 1) << "the first tile of item 0 was computed";
    EXPECT_FALSE(layer->IsBusy());
    CPILayerViewPlus* view = layer->GetViewPlus(kView);
    EXPECT_FALSE(view->GetViewStatus()->IsLocked());
    EXPECT_FALSE(view->GetViewChannelStatus()->IsLocked());
    EXPECT_FALSE(view->IsDirty(0, 0, CPILayerVaricomp::ItemMap(0))) << "the finished work keeps its mark";
    EXPECT_TRUE(view->IsDirty(0, 1, CPILayerVaricomp::ItemMap(0)));
    EXPECT_TRUE(layer->IsDirty(kView, nullptr));
    // A stop after the items: the tiles finished keep their marks.
    StopAfter later(int(view->GetViewChannelStatus()->CountItems()) + 1);
    CStTestAbort::SetTemporaryTestAbort(&later);
    EXPECT_EQ(run(&changed), CPILayerVaricomp::kAborted);
    CStTestAbort::RestoreTemporaryTestAbort();
    EXPECT_FALSE(view->IsDirty(0, 0)) << "tile (0, 0) was finished";
    EXPECT_TRUE(layer->IsDirty(kView, nullptr));

    // A view that does not exist, and one without area.
    EXPECT_EQ(layer->DoFilter(source.get(), &bounds, nullptr, &changed, nullptr, nullptr, 77), -109);
    ASSERT_EQ(layer->CreateView(nullptr, 5), 5);
    EXPECT_EQ(layer->DoFilter(source.get(), &bounds, nullptr, &changed, nullptr, nullptr, 5), -2036);
    EXPECT_FALSE(layer->IsBusy());
}

TEST_P(SeparationLayer, MedianOnBandsMatchesTheSerialRun)
{
    addCMY(100, 40, 0);
    CSeparationItem* smooth = set.NewItem(nullptr);
    auto* median = static_cast<CSepFilterMedian*>(smooth->NewFilter(QelFourCC("sMed")));
    median->SetSeparationNo(0);
    median->SetKernelRadius(3);
    make();
    ASSERT_EQ(run(), 0);
    const std::vector<uint8_t> first = alpha(1);
    layer->ListenToMessage(CPILayerVaricomp::kMsgSeparationChanged, nullptr);
    ASSERT_EQ(run(), 0);
    const std::vector<uint8_t> serial = alpha(1);
    EXPECT_EQ(first, serial) << "the first run reads item 0 computed across tile borders";
    EXPECT_NE(serial, std::vector<uint8_t>(size_t(W) * H, 255));
    UPSLayerProcs::sAsyncFilterCount = 8;
    layer->ListenToMessage(CPILayerVaricomp::kMsgSeparationChanged, nullptr);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(alpha(1), serial);
}

INSTANTIATE_TEST_SUITE_P(Tiles, SeparationLayer, ::testing::Values(64, 100, 128));

} // namespace
