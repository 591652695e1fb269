/*
 * Runs CPILayerRepeater inside a filter chain and checks the pixels, dirty state, cost and error
 * codes that result. A reader supplies the one-tile document, the repeater lays it out over the
 * output area, and a counting filter behind it shows how many output tiles were really processed.
 * A view has to be prepared before pixels can be filtered through it, either by way of the chain
 * or on the repeater directly. Expected pixels come from modulo arithmetic on output coordinates.
 * The later tests call the repeater on its own to reach its answers for bad input, source areas
 * and crop previews.
 */
#include "../../LayerFilters/tests/LayerFiltersTestSupport.h"

#include "CPILayerRepeater.h"

#include <functional>

namespace layerfilterstest {
namespace {

// The document is one 8 x 6 repeat tile; the output is 40 x 24 in tiles of
// 16 (three columns, two rows).
constexpr int kTileW = 8, kTileH = 6;
// VRect lists top, left, bottom, right, so this is 24 rows of 40 columns. The output tiles meet at
// row 16, inside the repeat that covers rows 12 to 17, so the layout has to carry on across a tile
// edge.
constexpr VRect kWhole{0, 0, 24, 40};
constexpr int kTiles = 6;

// The % operator keeps the sign of a, so the second step lifts negative results into 0 to b - 1:
// for mod(-3, 6), -3 + 6 = 3. Drops and bricks produce such negative values. b must be positive.
int mod(int a, int b)
{
    return ((a % b) + b) % b;
}

class LayerRepeater : public LayerFiltersTest {
protected:
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        rapport = document(kTileW, kTileH);
        docMap = RGBMap();
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, &docMap, nullptr);
        reader = std::make_unique<CPILayerReader>(suite(), &controller);
        reader->SetRapportInfo(&rapport);
        repeater = std::make_unique<CPILayerRepeater>(suite(), &controller);
        qelRapp_ResetVRapport(&tile, kTileW, kTileH, 1 << 20);
        // The repeater has its own record, apart from the reader's, so a test can change the
        // repeat without changing what is read.
        repeater->SetRapportInfo(&tile);
        after = std::make_unique<CountingItem>(suite(), &controller, 1);
        // The order of adding is the order of processing: the repeater needs the reader's pixels,
        // and the counter has to sit behind the repeater to notice its changes.
        for (CPILayerFilter* f : {static_cast<CPILayerFilter*>(reader.get()),
                                  static_cast<CPILayerFilter*>(repeater.get()),
                                  static_cast<CPILayerFilter*>(after.get())}) {
            const int index = chain->AddFilter(f);
            ASSERT_GE(index, 0);
            chain->EnableFilter(1, index);
        }
        view = chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        chain->SetTileSize(VPoint{16, 16});
    }
    void TearDown() override
    {
        // The chain was given plain pointers to filters that the fixture owns, so it goes before
        // them. The base class comes last because everything here was built with its suite and
        // controller.
        chain.reset();
        after.reset();
        repeater.reset();
        reader.reset();
        LayerFiltersTest::TearDown();
    }

    int16_t prepare(const VRect& area = kWhole)
    {
        unsigned char changed = 0;
        const TChannelMap map = RGBMap();
        return chain->DoPrepare(area, area, &map, 3, 1.0, &docMap, 8, &changed, view);
    }
    // Passes no source port, because the reader at the head of the chain supplies the pixels.
    // prepare() has to come first; done and total may stay null when the cost is not checked.
    int16_t run(double* done = nullptr, double* total = nullptr)
    {
        unsigned char changed = 0;
        return chain->DoFilter(nullptr, &kWhole, &docMap, &changed, done, total, view);
    }
    // The repeater's own output against expect(c, x, y).
    void expectRepeats(const std::function<uint32_t(int, int, int)>& expect)
    {
        for (int c = 0; c < 3; ++c) {
            std::vector<uint32_t> want;
            for (int y = kWhole.top; y < kWhole.bottom; ++y)
                for (int x = kWhole.left; x < kWhole.right; ++x)
                    want.push_back(expect(c, x, y));
            EXPECT_EQ(samples(repeater->GetLayerPort(view), c, kWhole), want) << "channel " << c;
        }
    }

public:
    qelTypes::TVRapportInfo rapport{}, tile{};
    TChannelMap docMap{};
    std::unique_ptr<CPILayerFilterCTNR> chain;
    std::unique_ptr<CPILayerReader> reader;
    std::unique_ptr<CPILayerRepeater> repeater;
    std::unique_ptr<CountingItem> after;
    int view = -1;
};

TEST_F(LayerRepeater, RepeatsTheTileItReadsOverTheWholeOutputOnce)
{
    ASSERT_EQ(prepare(), 0);
    double done = 0, total = 0;
    ASSERT_EQ(run(&done, &total), 0);
    expectRepeats([](int c, int x, int y) { return DocSample(c, mod(x, kTileW), mod(y, kTileH)); });
    // At the chain's end the first sample is one higher than in the repeater's port, so the last
    // filter's own change has been applied exactly once.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(samples(chain->GetLayerPort(view), c, kWhole).front(), DocSample(c, 0, 0) + 1);
    EXPECT_EQ(after->filter.calls, kTiles);
    EXPECT_FALSE(repeater->IsDirty(view, nullptr));
    EXPECT_FALSE(repeater->IsBusy());
    // The reader reads only the tile; the repeater's cost is the output.
    EXPECT_EQ(total, double(kTileW * kTileH) + 2 * double(40 * 24));

    after->filter.calls = 0;
    // Nothing was marked dirty since the last run, so the second one must succeed without
    // processing a tile again.
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(after->filter.calls, 0);
}

TEST_F(LayerRepeater, NewRecordsByMessageMarkItAndTheFiltersAfterItDirty)
{
    struct Case {
        const char* what;
        std::function<void(LayerRepeater&)> send;
        std::function<uint32_t(int, int, int)> expect;
    };
    const Case cases[] = {
        {"17101: spacing (2, 2) on white",
         [](LayerRepeater& t) {
             qelTypes::TRepeatInfo options{};
             qelRapp_ResetRepeat(&options, 72.0);
             options.verticalDistance = 2;
             options.horizontalDistance = 2;
             t.repeater->ListenToMessage(CPILayerRepeater::kMsgRepeatInfo, &options);
         },
         [](int c, int x, int y) -> uint32_t {
             // Each cell is 10 x 8 with the tile at its top left: x = 8 gives sx = 8, which is
             // gap, and x = 10 gives column 0 of the next tile.
             const int sx = mod(x, kTileW + 2), sy = mod(y, kTileH + 2);
             return sx >= kTileW || sy >= kTileH ? 255 : DocSample(c, sx, sy);
         }},
        {"17100: a half drop",
         [](LayerRepeater& t) {
             qelTypes::TVRapportInfo drop = t.tile;
             drop.horizontal = 0;
             drop.dropNumerator = 1;
             drop.dropDenominator = 2;
             t.repeater->ListenToMessage(CPILayerRepeater::kMsgRapportInfo, &drop);
         },
         [](int c, int x, int y) {
             // Each column sits 3 rows lower than the one to its left: at (8, 0) the source row is
             // mod(0 - 3, 6) = 3.
             return DocSample(c, mod(x, kTileW), mod(y - (x / kTileW) * (kTileH / 2), kTileH));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qelTypes::TRepeatInfo plain{};
        qelRapp_ResetRepeat(&plain, 72.0);
        repeater->SetRepeatInfo(&plain);
        repeater->SetRapportInfo(&tile);
        // The records set by the case before are still in force, so they are put back and the
        // repeater is marked dirty. The run below then leaves a clean chain, and any dirt seen
        // later comes from the message alone.
        repeater->Dirty(1, static_cast<const VRect*>(nullptr));
        ASSERT_EQ(prepare(), 0);
        ASSERT_EQ(run(), 0);
        after->filter.calls = 0;
        c.send(*this);
        EXPECT_TRUE(repeater->IsDirty(view, nullptr));
        EXPECT_TRUE(after->IsDirty(view, nullptr));
        // The tile itself has not changed, so dirt must spread towards the end of the chain and
        // not back to the reader.
        EXPECT_FALSE(reader->IsDirty(view, nullptr));
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(after->filter.calls, kTiles);
        expectRepeats(c.expect);
    }
}

TEST_F(LayerRepeater, ARefusedRecordEndsTheRunWithoutWritingAndLeavesItDirty)
{
    ASSERT_EQ(prepare(), 0);
    qelTypes::TRepeatInfo options{};
    qelRapp_ResetRepeat(&options, 72.0);
    options.blendMode = 0x44617278; // 'Darx'
    repeater->ListenToMessage(CPILayerRepeater::kMsgRepeatInfo, &options);
    // The message accepts the unknown mode without an answer; the refusal shows up when the chain
    // runs. The busy flags must be cleared on this failing path too.
    EXPECT_EQ(run(), -50);
    EXPECT_TRUE(repeater->IsDirty(view, nullptr));
    EXPECT_FALSE(repeater->IsBusy());
    EXPECT_FALSE(chain->IsBusy());

    // Restores a valid blend mode, so that the next refusal can come from the spacing alone. A
    // distance of -8 on an 8-wide tile makes the step 0, and this is already refused at prepare.
    qelRapp_ResetRepeat(&options, 72.0);
    options.horizontalDistance = -kTileW;
    repeater->ListenToMessage(CPILayerRepeater::kMsgRepeatInfo, &options);
    EXPECT_EQ(prepare(), -50);
}

TEST_F(LayerRepeater, AnswersMissingViewsPortsAndEmptyViews)
{
    // Starts at a value other than 0 to show that the flag is written even when the view is not
    // found.
    unsigned char changed = 9;
    EXPECT_EQ(repeater->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view + 100), -109);
    EXPECT_EQ(changed, 0);
    VRect src{};
    double cost = 0;
    EXPECT_EQ(repeater->CalculateSrcInfo(&src, nullptr, nullptr, nullptr, &cost, &kWhole, &docMap, 3, 1.0,
                                         &docMap, view + 100),
              -109);
    // A view without area, then one without a source port.
    const TChannelMap map = RGBMap();
    ASSERT_EQ(repeater->DoPrepare(VRect{}, VRect{}, &map, 3, 1.0, &docMap, 8, &changed, view), 0);
    // A source port is given here, so the result is due to the empty view; below, the view has an
    // area and the port is missing.
    EXPECT_EQ(repeater->DoFilter(reader->GetLayerPort(view), &kWhole, &docMap, &changed, nullptr, nullptr, view),
              -2036);
    ASSERT_EQ(repeater->DoPrepare(kWhole, kWhole, &map, 3, 1.0, &docMap, 8, &changed, view), 0);
    EXPECT_EQ(repeater->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view), -109);
    EXPECT_FALSE(repeater->IsBusy());
}

TEST_F(LayerRepeater, ReadsTheWholeTileOrTheTilePartsTheWidenedAreaNeeds)
{
    struct Case {
        const char* what;
        int tileW, tileH;
        VRect dst;
        VRect src;
        double cost;
    };
    // The second case widens rows 2 to 5 and columns 3 to 9 to the 16 x 16 block around them. In
    // the third, the tile is wider than the area but lower, so the whole tile is read, while the
    // cost takes the width 20 as 32.
    const Case cases[] = {
        {"a tile smaller than the destination both ways", kTileW, kTileH, kWhole, VRect{0, 0, kTileH, kTileW},
         40.0 * 24},
        {"a tile larger than the destination: the parts of the widened area", 64, 64, VRect{2, 3, 5, 9},
         VRect{0, 0, 16, 16}, 256.0},
        {"a destination no larger than the tile one way", 30, 4, VRect{0, 0, 16, 20}, VRect{0, 0, 4, 30},
         16.0 * 32},
    };
    const TChannelMap map = RGBMap();
    unsigned char changed = 0;
    ASSERT_EQ(repeater->DoPrepare(kWhole, kWhole, &map, 3, 1.0, &docMap, 8, &changed, view), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qelTypes::TVRapportInfo r{};
        qelRapp_ResetVRapport(&r, c.tileW, c.tileH, 1 << 20);
        repeater->SetRapportInfo(&r);
        TChannelMap dstMap = RGBMap(CPILayerFilter::kSourceChannels);
        TChannelMap layerMap = RGBMap(0x5);
        // The source map must follow the layer's map, not the destination's, so the layer map
        // carries values that can be recognised afterwards.
        layerMap.reserved[0] = 42;
        VRect src{};
        TChannelMap srcMap{};
        int mode = 0;
        double rate = 0, cost = 0;
        ASSERT_EQ(repeater->CalculateSrcInfo(&src, &srcMap, &mode, &rate, &cost, &c.dst, &dstMap, 3, 1.0,
                                             &layerMap, view),
                  0);
        EXPECT_EQ(std::vector<int>({src.top, src.left, src.bottom, src.right}),
                  std::vector<int>({c.src.top, c.src.left, c.src.bottom, c.src.right}));
        EXPECT_EQ(cost, c.cost);
        EXPECT_EQ(srcMap.composite, 0x5u);
        EXPECT_EQ(srcMap.reserved[0], 42);
        EXPECT_EQ(mode, 3);
        EXPECT_EQ(rate, 1.0);
    }
}

TEST_F(LayerRepeater, ACropPreviewKeepsABandAroundTheFilterRectangle)
{
    struct Case {
        const char* what;
        unsigned char crop;
        VRect filter, dst;
        int left, right;
    };
    // The expected bands are the larger of 5000 and twice the filter width, starting at the
    // filter's left edge rounded down to a multiple of half the band. For 9000 to 13000 the band
    // is 8000 and 9000 rounds down to 8000, giving 8000 to 16000. Rounding goes down below zero as
    // well: -100 becomes -2500. As the filter is at most half a band wide, it stays inside.
    const Case cases[] = {
        {"a 1000-wide filter rectangle in a 20000-wide destination", 1, VRect{0, 3000, 10, 4000},
         VRect{0, 0, 10, 20000}, 2500, 7500},
        {"a 4000-wide filter rectangle: a band of 8000", 1, VRect{0, 9000, 10, 13000}, VRect{0, 0, 10, 20000},
         8000, 16000},
        {"left of the origin", 1, VRect{0, -100, 10, 900}, VRect{0, -10000, 10, 10000}, -2500, 2500},
        {"a destination within the band", 1, VRect{0, 3000, 10, 4000}, VRect{0, 0, 10, 4800}, 0, 4800},
        {"no crop preview", 0, VRect{0, 3000, 10, 4000}, VRect{0, 0, 10, 20000}, 0, 20000},
    };
    const TChannelMap map = RGBMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chain->SetCropPreview(c.crop);
        EXPECT_EQ(repeater->IsCropPreview(), c.crop);
        unsigned char changed = 0;
        ASSERT_EQ(repeater->DoPrepare(c.filter, c.dst, &map, 3, 1.0, &docMap, 8, &changed, view), 0);
        const VRect r = repeater->GetLayerViewCTNR()->GetView(view)->GetViewRect();
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.right, c.right);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.bottom, 10);
    }
}

} // namespace
} // namespace layerfilterstest
