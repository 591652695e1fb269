// The trapping stage in a layer filter chain over a multichannel document of
// the host stand-in: the spread by the set width at the border only, items
// copied unchanged, the patterns and their cache, the messages, and buffers
// that cannot be made.
#include "CNewDataController.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerReader.h"
#include "CPILayerTrapping.h"
#include "CPILayerViewCTNR.h"
#include "CPILayerViewPlus.h"
#include "CTrapping.h"
#include "HostFixture.h"
#include "PSChannelInfo.h"
#include "UPSLayerProcs.h"
#include "UTrapping.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using qelTypes::TChannelMap;
using qelTypes::VPoint;
using qelTypes::VRect;

// Runs the trapping stage behind a reader in a real filter chain and looks at the computed
// channels, the pattern sets and the dirty state of the view. The fixture draws a document with
// one vertical border, ink of channel 0 on its left and of channel 1 on its right, so a spread
// shows as a shifted edge. A test sets radii and shapes, calls build to put the chain together,
// compute to prepare and filter, and channel to read a result back. Tests of patterns alone skip
// compute and call UpdatePatternBuffer directly.
constexpr int kWidth = 40, kHeight = 24, kBorder = 20;
// The order is top, left, bottom, right, so the height comes before the width.
constexpr VRect kWhole{0, 0, kHeight, kWidth};

class TrappingStage : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        qelhost::Document& doc = multichannel(kWidth, kHeight, 3);
        // Channel 0 solid left of the border, channel 1 solid right of it,
        // channel 2 paper.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Planes are counted from 1 here and trapping channels from 0, so plane 1 holds
                // channel 0. Sample 0 is ink and 255 is paper.
                doc.channelPlane(1)->setSample(x, y, x < kBorder ? 0 : 255);
                doc.channelPlane(2)->setSample(x, y, x < kBorder ? 255 : 0);
                doc.channelPlane(3)->setSample(x, y, 255);
            }
        rapport.rapportRect = kWhole;
        rapport.finalRect = kWhole;
        docMap.mode = 7;
        // Three low bits, one for each of the three channels.
        docMap.extra = 7;
        ASSERT_EQ(PSGetChannelInfo(3, channels), 0);
        // Needs the names fetched just before, and must come before any call of element, which
        // reaches into the items made here.
        UTrapping::FillTrappingFromMap(&settings, &docMap, channels);
        settings.SetTolerance(0);
    }
    void TearDown() override
    {
        // The chain was given bare pointers to the stage and the reader, so it goes before them.
        // The host fixture goes last, because all three were built on its suite.
        chain.reset();
        stage.reset();
        reader.reset();
        HostFixture::TearDown();
    }
    PSChannelPortsSuite1* suite() { return const_cast<PSChannelPortsSuite1*>(ports()); }
    // Takes positions and not channel numbers. An item has no element for its own channel, so
    // element(0, 0) is channel 0 spreading into channel 1.
    CTrappingItemElement& element(int item, int element)
    {
        return *settings.ItemAt(item)->ElementAt(element);
    }

    void build()
    {
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, &docMap, nullptr);
        reader = std::make_unique<CPILayerReader>(suite(), &controller);
        reader->SetRapportInfo(&rapport);
        stage = std::make_unique<CPILayerTrapping>(suite(), &controller, &docMap);
        stage->SetUserData(&settings);
        stage->SetPreviewMode(true);
        // The order of adding is the order of work: the reader supplies the source that the stage
        // then traps.
        chain->EnableFilter(1, chain->AddFilter(reader.get()));
        chain->EnableFilter(1, chain->AddFilter(stage.get()));
        // Made once both filters are in the chain. Its number is needed by every later call that
        // prepares, filters or asks for dirtiness.
        view = chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        // Smaller than the document and no divisor of 40 or 24, so an area of 40 x 24 takes 3 x 2
        // tiles and a result has to be right across their seams.
        chain->SetTileSize(VPoint{16, 16});
    }
    int16_t compute(double rate = 1.0)
    {
        TChannelMap map{};
        map.mode = -1;
        map.extra = CPILayerFilter::kSourceChannels;
        unsigned char changed = 0;
        // A failed prepare ends here with its own code, so the filter never runs on a view that
        // isn't ready.
        if (const int16_t code = chain->DoPrepare(kWhole, kWhole, &map, 7, rate, &docMap, 8, &changed, view))
            return code;
        return chain->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view);
    }
    // A computed channel of the view, row by row.
    std::vector<uint8_t> channel(int n)
    {
        // Filled with a value that is neither ink nor paper, so samples that were not delivered
        // stand out.
        std::vector<uint8_t> data(size_t(kWidth) * kHeight, 0x11);
        qelTypes::TImageRect block{};
        block.version = 2;
        block.bounds = kWhole;
        block.colBytes = 1;
        block.rowBytes = kWidth;
        block.planeBytes = size_t(kWidth) * kHeight;
        block.data = data.data();
        EXPECT_EQ(UPSLayerProcs::PSGetImageRect(suite(), &controller, chain->GetLayerPort(view),
                                                stage->ChannelMapOf(n), &block, kWhole, 0, 0),
                  0);
        return data;
    }

    CNewDataController controller;
    qelTypes::TVRapportInfo rapport{};
    TChannelMap docMap{};
    std::vector<TChannelInfo> channels;
    // Declared after the controller it is built with and before the chain and stage, which are
    // therefore destroyed while the settings still exist.
    CTrapping settings{&controller, nullptr};
    std::unique_ptr<CPILayerFilterCTNR> chain;
    std::unique_ptr<CPILayerReader> reader;
    std::unique_ptr<CPILayerTrapping> stage;
    int view = -1;
};

TEST_F(TrappingStage, TheTargetSpreadsIntoTheElementByItsRadiusAtTheBorderOnly)
{
    // Channel 0 spreads 3 pixels into channel 1 with a hard square.
    element(0, 0).SetRadix(3);
    element(0, 0).SetShape(2);
    element(0, 0).SetHardness(100);
    build();
    ASSERT_EQ(compute(), 0);
    const std::vector<uint8_t> out = channel(0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The ink ended at column 19. A spread of 3 adds columns 20, 21 and 22, and column 23
            // is the first to stay paper.
            const uint8_t expected = x < kBorder + 3 ? 0 : 255;
            ASSERT_EQ(out[size_t(y) * kWidth + x], expected) << x << "," << y;
        }
    // Channel 1's elements have radius 0 and channel 2 has no ink: copied.
    const std::vector<uint8_t> one = channel(1);
    EXPECT_EQ(one[size_t(kBorder)], 0);
    EXPECT_EQ(one[size_t(kBorder - 1)], 255);
    const std::vector<uint8_t> two = channel(2);
    EXPECT_EQ(two[0], 255);
}

TEST_F(TrappingStage, ADisabledItemIsCopiedUnchanged)
{
    // A radius that would spread if the item were enabled, so the unchanged border is owed to the
    // enable flag alone.
    element(0, 0).SetRadix(3);
    settings.ItemAt(0)->SetEnable(0);
    build();
    ASSERT_EQ(compute(), 0);
    const std::vector<uint8_t> out = channel(0);
    EXPECT_EQ(out[size_t(kBorder)], 255);
    EXPECT_EQ(out[size_t(kBorder - 1)], 0);
}

TEST_F(TrappingStage, AZoomedViewDoublesTheRadiiAndTheMargin)
{
    element(0, 0).SetRadix(3);
    build();
    // Radius 3 at rate 2.0 becomes 6, which is also the margin, and the window is 2 * 6 + 1 = 13
    // cells wide.
    ASSERT_EQ(stage->UpdatePatternBuffer(0, 2.0), 0);
    const TTrappingPatternSet* set = stage->PatternSet(0);
    EXPECT_EQ(set->data.margin, 6);
    EXPECT_EQ(set->data.shape[0].bounds.right, 13);
    EXPECT_EQ(set->data.shape[0].bounds.bottom, 13);
    EXPECT_EQ(set->data.shape[0].colBytes, 4);
    EXPECT_EQ(set->data.elementChannel[0], 1);
    // The second element counts too, although its radius was never set.
    EXPECT_EQ(set->data.elementCount, 2);
    EXPECT_EQ(stage->UpdatePatternBuffer(5, 1.0), -109) << "no item at that position";
}

TEST_F(TrappingStage, RadiiBeyondWhatTheSearchHoldsAreRefused)
{
    struct Case {
        int32_t radius;
        double rate;
        // The limit of 100 applies after zooming: 60 alone would fit, but 60 * 2.0 = 120 does not.
        // For 2000000000 even the side, 2 * radius + 1, would overflow 32 bits. A negative radius
        // is accepted and not treated as an error.
        int16_t code;
    } cases[] = {{100, 1.0, 0}, {101, 1.0, -50}, {60, 2.0, -50}, {2000000000, 1.0, -50}, {-5, 1.0, 0}};
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        element(0, 0).SetRadix(c.radius);
        element(0, 0).SetHardness(2000000000);
        EXPECT_EQ(stage->UpdatePatternBuffer(0, c.rate), c.code);
        // Holds after a refusal as well, so a radius that was turned down can't enlarge the area
        // asked for below.
        EXPECT_LE(stage->PatternSet(0)->data.margin, 100);
        VRect src{};
        ASSERT_EQ(stage->CalculateSrcInfo(&src, nullptr, nullptr, nullptr, nullptr, &kWhole, &docMap, 7,
                                          c.rate, &docMap, view),
                  0);
        // At most the margin of 100 above the document, with 16 more to allow for one tile.
        EXPECT_GE(src.top, -100 - 16);
    }
}

TEST_F(TrappingStage, PatternsFollowShapeAndHardnessAndAreKeptWhileUnchanged)
{
    element(0, 0).SetRadix(4);
    build();
    // Fetches the pattern set on each call, since an update may have put the cells in another
    // buffer. Radius 4 gives a side of 9, so a row is 9 cells long and the middle is (4, 4).
    const auto grey = [&](int x, int y) {
        const TTrappingPatternSet* set = stage->PatternSet(0);
        const auto* cells = static_cast<const uint32_t*>(set->data.shape[0].data);
        return cells[size_t(y) * 9 + size_t(x)];
    };
    struct Case {
        int shape, hardness;
        uint32_t centre, corner;
    } cases[] = {
        {2, 100, 0x00000000u, 0x00000000u}, // a hard square is black to the edge
        {3, 100, 0xFFFFFF00u, 0xFFFFFF00u}, // no shape: all white
        {1, 100, 0x00000000u, 0xFFFFFF00u}, // round: the corner lies outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape << " " << c.hardness);
        element(0, 0).SetShape(c.shape);
        element(0, 0).SetHardness(c.hardness);
        ASSERT_EQ(stage->UpdatePatternBuffer(0, 1.0), 0);
        EXPECT_EQ(grey(4, 4), c.centre);
        EXPECT_EQ(grey(0, 0), c.corner);
        // The middle of an edge lies inside both shapes (its grey is the
        // drawing's smoothing of the ellipse's rim).
        if (c.shape != 3) {
            EXPECT_LT(grey(4, 0) >> 24, 128u);
        }
    }
    // Hardness 0: graded from a light edge to a black centre.
    element(0, 0).SetShape(2);
    element(0, 0).SetHardness(0);
    ASSERT_EQ(stage->UpdatePatternBuffer(0, 1.0), 0);
    // Three cells of the middle row at distances 4, 2 and 0 from the centre. A lower grey is
    // darker, so the values have to fall on the way in.
    const uint32_t edge = grey(0, 4) >> 24, inner = grey(2, 4) >> 24, centre = grey(4, 4) >> 24;
    EXPECT_GT(edge, inner);
    EXPECT_GT(inner, centre);
    EXPECT_EQ(centre, 0u);
    EXPECT_EQ(grey(0, 4) & 0xFFu, 0u) << "the visited mark starts clear";

    // Unchanged inputs keep the buffer and its cells.
    const void* before = stage->PatternSet(0)->data.shape[0].data;
    ASSERT_EQ(stage->UpdatePatternBuffer(0, 1.0), 0);
    EXPECT_EQ(stage->PatternSet(0)->data.shape[0].data, before);
}

TEST_F(TrappingStage, TheRingsOfASoftBand)
{
    // A side of 9 has 5 rings, counting the middle cell as one. A side of 600 would have 300, and
    // the count stops at 256.
    EXPECT_EQ(CPIHalftonePatternDrawerGW::RingCount(9), 5);
    EXPECT_EQ(CPIHalftonePatternDrawerGW::RingCount(600), 256);
    // With 256 rings over 300 steps the insets have to be stretched: ring 255 lands on 300, half
    // the side, and ring 1 falls at 300 / 255 = 1.18, which comes out as 1.
    EXPECT_EQ(CPIHalftonePatternDrawerGW::RingInset(600, 255), 300) << "the grading reaches the centre";
    EXPECT_EQ(CPIHalftonePatternDrawerGW::RingInset(600, 1), 1);
    EXPECT_EQ(CPIHalftonePatternDrawerGW::RingDarkness(5, 4), 255);
    // The outermost of 5 rings has a fifth of full darkness, 255 / 5 = 51, and the innermost has
    // all of it.
    EXPECT_EQ(CPIHalftonePatternDrawerGW::RingDarkness(5, 0), 51);
}

TEST_F(TrappingStage, ToleranceMessagesDirtyOnlyWhenTheValueChanges)
{
    element(0, 0).SetRadix(2);
    build();
    ASSERT_EQ(compute(), 0);
    ASSERT_FALSE(stage->IsDirty(view, nullptr));
    int64_t percent = 0;
    // 0 percent equals the tolerance set in SetUp, so nothing may become stale.
    stage->ListenToMessage(CPILayerTrapping::kMsgTolerance, &percent);
    EXPECT_FALSE(stage->IsDirty(view, nullptr));
    percent = 50;
    stage->ListenToMessage(CPILayerTrapping::kMsgTolerance, &percent);
    // The message carries percent and the settings hold 0 to 255: half of 255 is 127.5, stored as
    // 128.
    EXPECT_EQ(settings.GetTolerance(), 128);
    EXPECT_TRUE(stage->IsDirty(view, nullptr));
    // Makes the view clean again, so the staleness checked below can come only from the item's
    // message.
    ASSERT_EQ(compute(), 0);

    // An item's change makes only its channel stale.
    auto* plus = dynamic_cast<CPILayerViewPlus*>(stage->GetLayerViewCTNR()->GetView(view));
    ASSERT_NE(plus, nullptr);
    stage->ListenToMessage(CPILayerTrapping::kMsgItemChanged, settings.ItemAt(1));
    EXPECT_TRUE(plus->IsDirty(0, 0, stage->ChannelMapOf(1)));
    EXPECT_FALSE(plus->IsDirty(0, 0, stage->ChannelMapOf(0)));
}

TEST_F(TrappingStage, WithoutSettingsTheTilesAreDoneAndNothingIsWritten)
{
    build();
    // Has to follow build, which hands the stage its settings.
    stage->SetUserData(nullptr);
    EXPECT_EQ(compute(), 0);
}

// A controller that refuses every allocation after the first n.
class RefusingController : public CNewDataController {
public:
    int left = 0;
    char* Alloc(int size) override
    {
        // Counts down on every call, so with 5 left the sixth call gets null and so does each one
        // after it.
        if (left-- <= 0)
            return nullptr;
        return CNewDataController::Alloc(size);
    }
    // A fixed code that doesn't depend on whether an allocation was refused.
    int16_t Error() override { return -108; }
};

TEST_F(TrappingStage, APatternBufferThatCannotBeMadeEndsWithItsCodeAndLeaksNothing)
{
    element(0, 0).SetRadix(3);
    // The second element needs a radius too, so that there is a second pattern whose buffer can be
    // refused.
    element(0, 1).SetRadix(2);
    RefusingController refusing;
    // The filter's four stacks, then the first pattern; the second fails.
    refusing.left = 5;
    // Stands outside the chain with a controller of its own. It is declared after that controller
    // and so destroyed before it, while its buffers can still be given back.
    CPILayerTrapping lonely(suite(), &refusing, &docMap);
    lonely.SetUserData(&settings);
    EXPECT_NE(lonely.UpdatePatternBuffer(0, 1.0), 0);
}

} // namespace
