// The card layer over host stand-in channel ports: paper white per space
// and depth with the transparency and the status bits, the maps it
// prepares, the card drawing in the layer's settings, the tile buffer kept
// or replaced, the messages that dirty its views, its failures and the
// profile name's buffer rule.
#include "CPILayerCard.h"

#include "../../../../legacy/Image/LayerFilters/tests/LayerFiltersTestSupport.h"
#include "CCard.h"
#include "CFillColorIF.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerViewCTNR.h"
#include "CTileBufferPlus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using layerfilterstest::LayerFiltersTest;
using layerfilterstest::RGBMap;
using layerfilterstest::StopAfter;
using qelTypes::TChannelMap;
using qelTypes::VRect;

// VRect is ordered top, left, bottom, right, so this area is 96 high and 80 wide. With the
// fixture's 32-pixel tiles it makes a 3 x 3 grid whose last column is only 16 wide (64 to 80).
constexpr VRect kWhole{0, 0, 96, 80};

// A card that records what the layer asks of it and draws one sample of
// value `ink` into plane 0 at document pixel (inkV, inkH) when that pixel is
// in the block.
class RecordingCard : public CCard {
public:
    explicit RecordingCard(CMemoryController* controller) : CCard(controller, nullptr) {}
    struct Call {
        VRect filterRect, bounds;
        int mode, flags;
        double scale;
        std::string profile;
        uint8_t preserve;
        int intent;
        char blackPoint;
    };
    // Every call is recorded before the failure check, so a failing call still shows up in calls.
    // The ink is a single byte written to plane 0, and the rest of the block stays as the layer
    // handed it over.
    int16_t FilterSelf(VRect* rect, qelTypes::TImageRect* image, int mode, int flags, double scale,
                       const char* profileName, uint8_t preserve, int intent, char blackPoint) override
    {
        calls.push_back(Call{rect ? *rect : VRect{}, image->bounds, mode, flags, scale, profileName, preserve,
                             intent, blackPoint});
        // The count already includes this call: with failAfter at 2, calls one and two draw and
        // the third returns failure. A negative failAfter turns this off.
        if (failAfter >= 0 && int(calls.size()) > failAfter)
            return failure;
        const VRect& b = image->bounds;
        // The ink position is in document pixels and image->data points at the block's top left,
        // so the block origin is subtracted first. For the default pixel (5, 7), the tile at (0,
        // 0) is written at 5 * rowBytes + 7 * colBytes and the other tiles fail this test.
        if (inkV >= b.top && inkV < b.bottom && inkH >= b.left && inkH < b.right)
            static_cast<uint8_t*>(
                image->data)[(inkV - b.top) * image->rowBytes + (inkH - b.left) * image->colBytes] = ink;
        return 0;
    }
    // The child view events share one list, tagged C, D, F or I, so a test can check their order
    // as well as their keys. The -1 returned means the card offers no child view of its own.
    int CreateChildView(CListener* listener, int key) override
    {
        childViews.emplace_back('C', key);
        listeners.push_back(listener);
        return -1;
    }
    void DisposeChildView(int key) override { childViews.emplace_back('D', key); }
    void FreeChildView(int key) override { childViews.emplace_back('F', key); }
    void InvalidateChildView(int key, unsigned char) override { childViews.emplace_back('I', key); }
    void SetCropPreview(unsigned char on) override { crop.push_back(on); }

    std::vector<Call> calls;
    std::vector<std::pair<char, int>> childViews;
    std::vector<CListener*> listeners;
    std::vector<unsigned char> crop;
    int failAfter = -1;
    int16_t failure = 0;
    int inkV = 5, inkH = 7;
    uint8_t ink = 0x22;
};

class CardLayer : public LayerFiltersTest {
protected:
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        layer = std::make_unique<CPILayerCard>(suite(), &controller);
        layer->SetTileSize(qelTypes::VPoint{32, 32});
        view = layer->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        ASSERT_GE(view, 0);
    }
    void TearDown() override
    {
        // The layer was built on the fixture's suite and controller, so it has to go before the
        // base class tears down.
        layer.reset();
        LayerFiltersTest::TearDown();
    }
    // Sets the space and then prepares one view, using the fixture's view when at is negative. The
    // source map is RGB whatever the space, so a differing view map can only come from the layer's
    // own colour space.
    int16_t prepare(int16_t space, int depth, VRect rect = kWhole, int at = -1)
    {
        layer->SetColorSpace(space);
        unsigned char changed = 0;
        const TChannelMap map = RGBMap();
        return layer->DoPrepare(rect, rect, &map, 3, 1.0, &map, depth, &changed, at < 0 ? view : at);
    }
    // Runs one update over kWhole and returns its error code. Pass changed to learn whether
    // anything was drawn; without it the answer goes to a local and is dropped.
    int16_t render(unsigned char* changed = nullptr, int at = -1)
    {
        unsigned char flag = 0;
        return layer->DoFilter(nullptr, &kWhole, nullptr, changed ? changed : &flag, nullptr, nullptr,
                               at < 0 ? view : at);
    }
    const CPILayerView* viewOf(int id) { return layer->GetLayerViewCTNR()->GetView(id); }
    // The samples of channel c (composites first; -1 the transparency) of
    // the view's port over r.
    std::vector<uint32_t> read(int c, const VRect& r, int depth)
    {
        return portSamples(layer->GetLayerPort(view), c, r, depth);
    }
    // An empty read counts as a failure, so a port that yields no samples can't pass for one
    // filled with the right value.
    static bool all(const std::vector<uint32_t>& v, uint32_t value)
    {
        for (uint32_t x : v)
            if (x != value)
                return false;
        return !v.empty();
    }
    // The flag starts at 1, so the result is true only if DoFilter itself reports that nothing
    // changed. Asking is not passive: tiles that were dirty get drawn by this very call.
    bool allTilesValid()
    {
        unsigned char changed = 1;
        return render(&changed) == 0 && changed == 0;
    }

    std::unique_ptr<CPILayerCard> layer;
    int view = -1;
};

TEST_F(CardLayer, WithoutACardEveryTileIsPaperWhiteOfTheSpaceAndDepth)
{
    struct Case {
        int16_t space;
        int depth;
        std::vector<uint32_t> paper;
        int16_t mode;
    };
    // White is full value in each channel for spaces 0 and 2, but in space 3 only the first
    // channel is full and the other two sit near the middle. At depth 16 full value is 0x8000, not
    // 0xFFFF.
    const Case cases[] = {
        {0, 8, {0xFF, 0xFF, 0xFF}, 3},
        {2, 8, {0xFF, 0xFF, 0xFF, 0xFF}, 4},
        {3, 8, {0xFF, 0x80, 0x80}, 9},
        {0, 16, {0x8000, 0x8000, 0x8000}, 3},
        {2, 16, {0x8000, 0x8000, 0x8000, 0x8000}, 4},
        {3, 16, {0x8000, 0x3FC0, 0x3FC0}, 9},
    };
    for (const Case& c : cases) {
        // The same view is prepared again for each case, so the changed flag below also shows that
        // a new space or depth makes tiles drawn in the previous case draw again.
        ASSERT_EQ(prepare(c.space, c.depth), 0);
        EXPECT_EQ(viewOf(view)->GetViewMap().mode, c.mode);
        unsigned char changed = 0;
        ASSERT_EQ(render(&changed), 0) << c.space << "/" << c.depth;
        EXPECT_EQ(changed, 1);
        for (size_t k = 0; k < c.paper.size(); ++k)
            EXPECT_TRUE(all(read(int(k), kWhole, c.depth), c.paper[k]))
                << c.space << "/" << c.depth << " " << k;
        EXPECT_TRUE(all(read(-1, kWhole, c.depth), 0)) << c.space << "/" << c.depth;
        // Every tile's status bit is set: the next pass draws nothing.
        EXPECT_TRUE(allTilesValid());
        const CBitMap2D* status = viewOf(view)->GetViewStatus();
        // Bit (2, 2) belongs to the bottom right tile, the last of the 3 x 3 grid.
        EXPECT_TRUE(const_cast<CBitMap2D*>(status)->GetBit(2, 2));
    }
}

TEST_F(CardLayer, PreparationMasksByColourSpace)
{
    struct Case {
        int16_t space;
        int16_t mode;
        uint64_t composite, transparency;
    };
    // The masks carry one bit per channel: 7 is three composites, 15 is four, and 1 is the single
    // transparency channel. Spaces 4 and 1 have no paper white here and end with mode -1 and no
    // channels at all.
    const Case cases[] = {{0, 3, 7, 1}, {2, 4, 15, 1}, {3, 9, 7, 1}, {4, -1, 0, 0}, {1, -1, 0, 0}};
    for (const Case& c : cases) {
        // The return code is not checked, since the table includes spaces the layer does not
        // handle; the resulting map is what counts.
        prepare(c.space, 8);
        const TChannelMap& map = viewOf(view)->GetViewMap();
        EXPECT_EQ(map.mode, c.mode) << c.space;
        EXPECT_EQ(map.composite, c.composite) << c.space;
        EXPECT_EQ(map.transparency, c.transparency) << c.space;
    }
    // Another space leaves the fill colour as it was.
    char* fill = layer->FillFilter().GetFilterDataAddr();
    // A filler pattern makes a write by PaperWhite visible.
    std::memset(fill, 0x5A, 8);
    EXPECT_FALSE(CPILayerCard::PaperWhite(4, 8, fill));
    EXPECT_EQ(uint8_t(fill[0]), 0x5A);

    // No source: an empty map and rectangle, -1 sources, the area as cost.
    VRect src{1, 1, 2, 2};
    TChannelMap srcMap = RGBMap();
    int count = 0;
    double rate = 0, cost = 0;
    // 10 high by 20 wide, which gives the cost of 200 expected below. The rate comes back as the
    // 0.5 passed in.
    const VRect dst{0, 0, 10, 20};
    EXPECT_EQ(
        layer->CalculateSrcInfo(&src, &srcMap, &count, &rate, &cost, &dst, nullptr, 3, 0.5, nullptr, view),
        0);
    EXPECT_EQ(src.bottom, 0);
    EXPECT_EQ(srcMap.mode, -1);
    EXPECT_EQ(srcMap.composite, 0u);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(rate, 0.5);
    EXPECT_EQ(cost, 200);
}

TEST_F(CardLayer, TheCardDrawsEachTileInTheLayersSettings)
{
    RecordingCard card(&controller);
    // For this message the payload is the card pointer itself, not a pointer to a value as with
    // the view and colour space messages.
    layer->ListenToMessage(CPILayerCard::kMsgCard, &card);
    // The name starts with the three bytes of a UTF-8 byte order mark, and the card must receive
    // them untouched. The s after \xBF ends the hex escape; a name starting with a hex digit would
    // be swallowed by it and need a split literal.
    layer->SetColorProfileName("\xEF\xBB\xBFsRGB");
    layer->SetRenderingIntent(2);
    layer->SetBlackPointCompensation(1);
    ASSERT_EQ(prepare(0, 8), 0);
    ASSERT_EQ(render(), 0);
    // 3 x 3 tiles of 32 over 80 x 96.
    ASSERT_EQ(card.calls.size(), 9u);
    const RecordingCard::Call& first = card.calls[0];
    EXPECT_EQ(first.mode, 3);
    // The card is told which view it draws for through the flags argument.
    EXPECT_EQ(first.flags, view);
    EXPECT_EQ(first.scale, 1.0);
    EXPECT_EQ(first.profile, "\xEF\xBB\xBFsRGB");
    EXPECT_EQ(first.preserve, 0);
    EXPECT_EQ(first.intent, 2);
    EXPECT_EQ(first.blackPoint, 1);
    // The filter rectangle is the whole requested area on each call, while the image bounds are
    // those of the single tile.
    EXPECT_EQ(first.filterRect.right, kWhole.right);
    EXPECT_EQ(first.bounds.top, 0);
    // Tiles go left to right and then down, so the second call starts at column 32. The ninth is
    // clipped to the area and ends at 80 rather than 96.
    EXPECT_EQ(card.calls[1].bounds.left, 32);
    EXPECT_EQ(card.calls[8].bounds.right, 80);
    // What the card drew is in the port at the document pixel.
    EXPECT_EQ(read(0, VRect{5, 7, 6, 8}, 8)[0], 0x22u);
    // The neighbouring pixel is still paper white: the tile is filled before the card draws over
    // it.
    EXPECT_EQ(read(0, VRect{5, 8, 6, 9}, 8)[0], 0xFFu);
}

TEST_F(CardLayer, TheTileBufferIsKeptUntilTheTileGeometryChanges)
{
    ASSERT_EQ(prepare(0, 8), 0);
    ASSERT_EQ(render(), 0);
    CTileBufferPlus* first = layer->TileBuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetBounds().bottom, 32);
    // Three colour channels plus the transparency.
    EXPECT_EQ(first->GetChannels(), 4);
    EXPECT_FALSE(first->IsLocked());
    // Without this the tiles would still be valid and the second render would draw nothing,
    // leaving the reuse of the buffer untested.
    layer->Dirty(1, nullptr);
    ASSERT_EQ(render(), 0);
    EXPECT_EQ(layer->TileBuffer(), first);
    // Fewer channels fit the buffer that is there.
    layer->UpdateTileBuffer(VRect{0, 0, 32, 32}, 8, 2, false);
    EXPECT_EQ(layer->TileBuffer(), first);

    layer->SetTileSize(qelTypes::VPoint{16, 16});
    ASSERT_EQ(prepare(0, 8), 0);
    ASSERT_EQ(render(), 0);
    ASSERT_NE(layer->TileBuffer(), nullptr);
    // The new buffer is recognised by its bounds, because a fresh allocation may land at the old
    // address. Smaller tiles do replace the buffer, unlike a smaller channel count.
    EXPECT_EQ(layer->TileBuffer()->GetBounds().bottom, 16);
    // Same bounds and channel count, so the depth alone forces the replacement.
    layer->UpdateTileBuffer(VRect{0, 0, 16, 16}, 16, 4, false);
    EXPECT_EQ(layer->TileBuffer()->GetDepth(), 16);
}

TEST_F(CardLayer, MessagesDirtyTheViewsTheyName)
{
    const int second = layer->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
    ASSERT_EQ(prepare(0, 8), 0);
    ASSERT_EQ(prepare(0, 8, kWhole, second), 0);
    // Tells whether the view had nothing to draw. It renders to find out, so a dirty view is clean
    // again afterwards and each expectation below starts from the state the previous one left.
    const auto clean = [&](int id) {
        unsigned char changed = 1;
        EXPECT_EQ(render(&changed, id), 0);
        return changed == 0;
    };
    // Both views are drawn once so that any later dirtiness comes from a message.
    render(nullptr, view);
    render(nullptr, second);

    // A card dirties every view; the same card again dirties nothing.
    RecordingCard card(&controller);
    layer->ListenToMessage(CPILayerCard::kMsgCard, &card);
    EXPECT_EQ(layer->GetCard(), &card);
    EXPECT_FALSE(clean(view));
    EXPECT_FALSE(clean(second));
    layer->ListenToMessage(CPILayerCard::kMsgCard, &card);
    EXPECT_TRUE(clean(view));
    EXPECT_TRUE(clean(second));

    // 17851 dirties the one view.
    int32_t id = second;
    layer->ListenToMessage(CPILayerCard::kMsgDirtyView, &id);
    EXPECT_TRUE(clean(view));
    EXPECT_FALSE(clean(second));

    // 17700 sets the space and dirties all.
    int16_t space = 3;
    layer->ListenToMessage(CPILayerCard::kMsgColorSpace, &space);
    EXPECT_EQ(layer->GetColorSpace(), 3);
    EXPECT_FALSE(clean(view));

    // None of the setters dirties.
    layer->SetColorSpace(0);
    layer->SetRenderingIntent(1);
    // The view was redrawn by the check just above, so it would show as dirty here if either
    // setter had touched it.
    EXPECT_TRUE(clean(view));

    // The card follows the layer's views.
    layer->InvalidateView(view, 1);
    layer->FreeView(view);
    layer->SetCropPreview(1);
    const int third = layer->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
    layer->DisposeView(third);
    // The list starts with I: attaching the card created no child views for the two views that
    // already existed, and the 17851 message was not passed on as an invalidation.
    EXPECT_EQ(card.childViews,
              (std::vector<std::pair<char, int>>{{'I', view}, {'F', view}, {'C', third}, {'D', third}}));
    ASSERT_EQ(card.listeners.size(), 1u);
    EXPECT_NE(card.listeners[0], nullptr);
    EXPECT_EQ(card.crop, (std::vector<unsigned char>{1}));
    // The card is a local that dies at the end of this test, before TearDown destroys the layer,
    // so it is detached first.
    layer->ListenToMessage(CPILayerCard::kMsgCard, nullptr);
}

// Counts what its filters tell it of the filters after them.
class CountingChain : public CPILayerFilterCTNR {
public:
    using CPILayerFilterCTNR::CPILayerFilterCTNR;
    using CPILayerFilterCTNR::DirtyNextFilter;
    std::vector<int> next; // the view, -1 for all
    // Both overloads record the call and then forward to their own base version, so the chain
    // still behaves as usual.
    void DirtyNextFilter(unsigned char dirty, const CPILayerFilter* f, const VRect* rect) override
    {
        next.push_back(-1);
        CPILayerFilterCTNR::DirtyNextFilter(dirty, f, rect);
    }
    void DirtyNextFilter(unsigned char dirty, const CPILayerFilter* f, int view, const VRect* rect) override
    {
        next.push_back(view);
        CPILayerFilterCTNR::DirtyNextFilter(dirty, f, view, rect);
    }
};

TEST_F(CardLayer, TheContainerHearsThatTheFiltersAfterTheLayerAreDirty)
{
    CPILayerCard owned(suite(), &controller);
    CountingChain chain(suite(), &controller, nullptr, nullptr);
    // Locals are destroyed in reverse order: the card first, then the chain, then the layer it
    // holds.
    chain.AddFilter(&owned);
    ASSERT_EQ(owned.GetFilterContainer(), &chain);
    RecordingCard card(&controller);
    owned.ListenToMessage(CPILayerCard::kMsgCard, &card);
    owned.ListenToMessage(CPILayerCard::kMsgCard, &card);
    int32_t id = 4;
    owned.ListenToMessage(CPILayerCard::kMsgDirtyView, &id);
    int16_t space = 2;
    owned.ListenToMessage(CPILayerCard::kMsgColorSpace, &space);
    // Four messages give three entries: -1 for the new card, 4 for the named view and -1 for the
    // colour space. The repeated card adds none, and view 4 is reported although this layer never
    // created a view.
    EXPECT_EQ(chain.next, (std::vector<int>{-1, 4, -1}));
    owned.ListenToMessage(CPILayerCard::kMsgCard, nullptr);
}

TEST_F(CardLayer, FailuresEndTheUpdateWithTheBusyFlagAndLocksReleased)
{
    // No view: -109.
    EXPECT_EQ(layer->DoFilter(nullptr, &kWhole, nullptr, nullptr, nullptr, nullptr, 999), -109);

    // An empty view: -2036 before the busy flag is touched.
    ASSERT_EQ(prepare(0, 8, VRect{0, 0, 0, 0}), 0);
    // Busy is set beforehand and changed holds an odd value, so any write by the early exit would
    // be noticed.
    layer->SetBusy(1);
    unsigned char changed = 7;
    EXPECT_EQ(render(&changed), -2036);
    EXPECT_TRUE(layer->IsBusy());
    EXPECT_EQ(changed, 7);
    layer->SetBusy(0);

    // The card's failure after two tiles: those keep their bits.
    RecordingCard card(&controller);
    card.failAfter = 2;
    card.failure = -36;
    layer->ListenToMessage(CPILayerCard::kMsgCard, &card);
    ASSERT_EQ(prepare(0, 8), 0);
    EXPECT_EQ(render(), -36);
    EXPECT_FALSE(layer->IsBusy());
    EXPECT_FALSE(layer->TileBuffer()->IsLocked());
    CBitMap2D* status = const_cast<CBitMap2D*>(viewOf(view)->GetViewStatus());
    EXPECT_FALSE(status->IsLocked());
    // The bits are set tile by tile: (0, 0) and (0, 1) were finished, while (0, 2), where the card
    // failed, stays dirty for the next update.
    EXPECT_TRUE(status->GetBit(0, 0));
    EXPECT_TRUE(status->GetBit(0, 1));
    EXPECT_FALSE(status->GetBit(0, 2));

    // The user stops: 20304.
    card.failAfter = -1;
    StopAfter stop(1);
    CStTestAbort::SetTemporaryTestAbort(&stop);
    const int16_t stopped = render();
    // The abort test is a local object, so it is uninstalled straight after the render and before
    // the result is checked.
    CStTestAbort::RestoreTemporaryTestAbort();
    EXPECT_EQ(stopped, 20304);
    EXPECT_FALSE(layer->IsBusy());
    layer->ListenToMessage(CPILayerCard::kMsgCard, nullptr);
}

TEST_F(CardLayer, ProfileNameBufferRule)
{
    char buffer[8] = "xxxxxxx";
    EXPECT_TRUE(layer->GetColorProfileName(nullptr, 0));
    layer->SetColorProfileName("Short");
    EXPECT_TRUE(layer->GetColorProfileName(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Short");
    // 21 characters and the terminator do not fit in 8 bytes. The result is an empty string rather
    // than a cut one, and the call still returns true.
    layer->SetColorProfileName("A longer profile name");
    std::strcpy(buffer, "xxxxxxx");
    EXPECT_TRUE(layer->GetColorProfileName(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");

    char big[300] = {};
    const std::string longest(256, 'p');
    layer->SetColorProfileName(longest.c_str());
    EXPECT_TRUE(layer->GetColorProfileName(big, sizeof big));
    EXPECT_EQ(std::string(big), longest);
    // 258 bytes would fit in the 300 byte buffer, so the empty result comes from the layer's own
    // limit of 256 characters.
    layer->SetColorProfileName(std::string(257, 'p').c_str());
    EXPECT_TRUE(layer->GetColorProfileName(big, sizeof big));
    EXPECT_STREQ(big, "");
    layer->SetColorProfileName("Named");
    // Null clears the stored name instead of leaving the previous one.
    layer->SetColorProfileName(nullptr);
    EXPECT_TRUE(layer->GetColorProfileName(big, sizeof big));
    EXPECT_STREQ(big, "");

    // Defaults and resets of the intent and the black point compensation.
    EXPECT_EQ(layer->GetRenderingIntent(), -1);
    EXPECT_EQ(layer->GetBlackPointCompensation(), 255);
    layer->SetRenderingIntent(3);
    // 0 is a real setting, distinct from the default of 255 that the reset brings back.
    layer->SetBlackPointCompensation(0);
    layer->ResetRenderingIntent();
    layer->ResetBlackPointCompensation();
    EXPECT_EQ(layer->GetRenderingIntent(), -1);
    EXPECT_EQ(layer->GetBlackPointCompensation(), 255);
}

} // namespace
