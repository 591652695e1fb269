/*
 * Checks a CPILayerFilterCTNR that runs a reader and two counting image filters over a small
 * document for one preview view. DoPrepare gives the view its area; DoFilter then computes from
 * the reader to the last enabled filter, whose port is the chain's output. Each filter keeps its
 * own pixels and dirty marks by tile, so a later run redoes the marked tiles and reuses the rest.
 * The tests watch this through the output pixels, the calls of the image filters and the reads
 * made since a mark.
 */
#include "LayerFiltersTestSupport.h"

#include "CBitMap2D.h"

namespace layerfilterstest {
namespace {

// Neither side is a multiple of 16, so the last column and the last row hold cut tiles: 40 = 16 +
// 16 + 8 and 24 = 16 + 8.
constexpr int kWidth = 40, kHeight = 24;
constexpr VRect kWhole{0, 0, kHeight, kWidth};
// 16-pixel tiles over 40 x 24: three columns, two rows.
constexpr int kTiles = 6;
constexpr double kArea = double(kWidth) * kHeight;

// A preview chain [reader, first counting item, second counting item] over
// the document, with one view.
class LayerFilterChain : public LayerFiltersTest {
protected:
    void SetUp() override
    {
        // The filters are added before the view is created, so that the chain can create it in
        // each of them under one id. Indexes follow the order of adding: 0 is the reader, 1 and 2
        // are the counting items.
        LayerFiltersTest::SetUp();
        rapport = document(kWidth, kHeight);
        docMap = RGBMap();
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, &docMap, nullptr);
        reader = std::make_unique<CPILayerReader>(suite(), &controller);
        reader->SetRapportInfo(&rapport);
        // The last argument is what the item contributes to the pixels: with both items in effect
        // the output is compared with expected(..., 3), which is 1 + 2.
        first = std::make_unique<CountingItem>(suite(), &controller, 1);
        second = std::make_unique<CountingItem>(suite(), &controller, 2);
        for (CPILayerFilter* f :
             {static_cast<CPILayerFilter*>(reader.get()), static_cast<CPILayerFilter*>(first.get()),
              static_cast<CPILayerFilter*>(second.get())}) {
            const int index = chain->AddFilter(f);
            ASSERT_GE(index, 0);
            chain->EnableFilter(1, index);
        }
        view = chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        chain->SetTileSize(VPoint{16, 16});
    }
    void TearDown() override
    {
        // The chain is given plain pointers while the fixture owns the filters, so the chain goes
        // first, while they still exist. The base class comes last because all of them were built
        // on its suite and controller.
        chain.reset();
        second.reset();
        first.reset();
        reader.reset();
        LayerFiltersTest::TearDown();
    }

    int16_t prepare()
    {
        unsigned char changed = 0;
        const TChannelMap map = RGBMap();
        return chain->DoPrepare(kWhole, kWhole, &map, 3, 1.0, &docMap, 8, &changed, view);
    }
    int16_t run(double* done = nullptr, double* total = nullptr, unsigned char* changed = nullptr)
    {
        // Takes the answer when the caller wants no changed flag, so DoFilter gets a valid address
        // in either case; done and total are passed on as null.
        unsigned char flag = 0;
        return chain->DoFilter(nullptr, &kWhole, &docMap, changed ? changed : &flag, done, total, view);
    }
    void resetCounts()
    {
        first->filter.calls = 0;
        second->filter.calls = 0;
    }
    void expectOutput()
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(samples(chain->GetLayerPort(view), c, kWhole), expected(c, kWhole, 3))
                << "channel " << c;
    }

public:
    // Public because the case tables change the chain from lambdas that take a LayerFilterChain&.
    // The test body belongs to a derived class, and C++ grants it no access to protected members
    // through a reference to the base.
    qelTypes::TVRapportInfo rapport{};
    TChannelMap docMap{};
    std::unique_ptr<CPILayerFilterCTNR> chain;
    std::unique_ptr<CPILayerReader> reader;
    std::unique_ptr<CountingItem> first, second;
    int view = -1;
};

TEST_F(LayerFilterChain, FillsThePreviewViewOnceAndTheTotalOnce)
{
    ASSERT_EQ(prepare(), 0);
    const size_t before = mark();
    double done = 0, total = 0;
    unsigned char changed = 0;
    ASSERT_EQ(run(&done, &total, &changed), 0);
    EXPECT_EQ(changed, 1);
    expectOutput();
    // The reader fetches the whole area in one read, while the items are called once for each of
    // the 3 * 2 tiles.
    EXPECT_EQ(reads(before).size(), 1u);
    EXPECT_EQ(first->filter.calls, kTiles);
    EXPECT_EQ(second->filter.calls, kTiles);
    // Three filters each cost the area; each reports the area as done.
    EXPECT_EQ(total, 3 * kArea);
    EXPECT_EQ(done, 3 * kArea);
    EXPECT_FALSE(chain->IsDirty(view, nullptr));
    EXPECT_FALSE(chain->IsBusy());

    // Nothing changed: nothing is read or computed; a filled total stays.
    resetCounts();
    const size_t again = mark();
    // Only done is cleared. The total goes in holding 3 * 960 = 2880 and must come back the same;
    // adding the cost again would make it 5760.
    done = 0;
    ASSERT_EQ(run(&done, &total, &changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(reads(again).empty());
    EXPECT_EQ(first->filter.calls, 0);
    EXPECT_EQ(second->filter.calls, 0);
    EXPECT_EQ(total, 3 * kArea);
    expectOutput();
}

TEST_F(LayerFilterChain, RecomputesOnlyWhatAChangeReaches)
{
    struct Case {
        const char* what;
        std::function<void(LayerFilterChain&)> change;
        size_t reads;
        int first, second;
    };
    // The work shrinks with the place of the change. A change to the whole chain costs a read and
    // both items; one at the first item needs no read, because the reader's pixels are kept; one
    // at the last item costs just its own tiles.
    const Case cases[] = {
        {"message 18220 to the chain",
         [](LayerFilterChain& t) {
             unsigned char dirty = 1;
             t.chain->ListenToMessage(CPILayerFilter::kMsgDirty, &dirty);
         },
         1, kTiles, kTiles},
        {"message 18220 to the last item",
         [](LayerFilterChain& t) {
             unsigned char dirty = 1;
             t.second->ListenToMessage(CPILayerFilter::kMsgDirty, &dirty);
         },
         0, 0, kTiles},
        {"message 18221 to the first item: what follows it is computed again",
         [](LayerFilterChain& t) { t.first->ListenToMessage(CPILayerFilter::kMsgFilterData, nullptr); }, 0,
         kTiles, kTiles},
        {"one dirty tile of the last item",
         [](LayerFilterChain& t) {
             // Row 1, column 1 of the grid. The bottom is 24 and not 32 because the view ends
             // there.
             const VRect tile{16, 16, 24, 32};
             t.second->Dirty(1, t.view, &tile);
         },
         0, 0, 1},
        {"EnableFilter of the first item", [](LayerFilterChain& t) { t.chain->EnableFilter(1, 1); }, 0,
         kTiles, kTiles},
        {"EnableFilter of the last item, for the view",
         [](LayerFilterChain& t) { t.chain->EnableFilter(1, 2, t.view); }, 0, 0, kTiles},
        {"a stop of the preview marks nothing",
         [](LayerFilterChain& t) {
             // The same message as in the first case: the flag it points to decides, and 0 marks
             // nothing.
             unsigned char clean = 0;
             t.chain->ListenToMessage(CPILayerFilter::kMsgDirty, &clean);
         },
         0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A complete run first clears the marks of the case before. DoPrepare is not called again
        // after the change, so the second run has to find the marks by itself.
        ASSERT_EQ(prepare(), 0);
        ASSERT_EQ(run(), 0);
        resetCounts();
        c.change(*this);
        const size_t before = mark();
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(reads(before).size(), c.reads);
        EXPECT_EQ(first->filter.calls, c.first);
        EXPECT_EQ(second->filter.calls, c.second);
        expectOutput();
    }
}

TEST_F(LayerFilterChain, DeletingAFilterRecomputesTheOneAfterIt)
{
    ASSERT_EQ(prepare(), 0);
    ASSERT_EQ(run(), 0);
    resetCounts();
    // An index past the end removes nothing. A valid one takes the filter out and hands its
    // pointer back; the fixture still owns it, so first can be used afterwards.
    EXPECT_EQ(chain->DeleteFilter(5), nullptr);
    EXPECT_EQ(chain->CountFilters(), 3);
    EXPECT_EQ(chain->DeleteFilter(1), first.get());
    EXPECT_EQ(chain->CountFilters(), 2);
    EXPECT_EQ(chain->GetNextFilter(reader.get()), second.get());
    EXPECT_EQ(chain->GetPreviousFilter(second.get()), reader.get());
    EXPECT_EQ(chain->GetPreviousFilter(reader.get()), nullptr);
    EXPECT_EQ(chain->GetNextFilter(first.get()), nullptr);
    const size_t before = mark();
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(reads(before).empty());
    EXPECT_EQ(first->filter.calls, 0);
    // The last item now works on the reader's kept pixels: no read, six calls, and a result that
    // holds its own 2 instead of 3.
    EXPECT_EQ(second->filter.calls, kTiles);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(samples(chain->GetLayerPort(view), c, kWhole), expected(c, kWhole, 2));
}

TEST_F(LayerFilterChain, DisabledFiltersAreSkippedAndTheLastEnabledIsTheOutput)
{
    ASSERT_EQ(prepare(), 0);
    ASSERT_EQ(run(), 0);
    chain->EnableFilter(0, second.get());
    EXPECT_FALSE(chain->IsEnableFilter(2));
    EXPECT_TRUE(chain->IsEnableFilter(1, view));
    EXPECT_FALSE(chain->IsEnableFilter(7));
    // Port and status are the very objects of the last enabled filter, so a pointer fetched
    // earlier no longer means the output once a filter is switched on or off.
    EXPECT_EQ(chain->GetLayerPort(view), first->GetLayerPort(view));
    EXPECT_EQ(chain->GetLayerStatus(view), first->GetLayerStatus(view));
    resetCounts();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(second->filter.calls, 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(samples(chain->GetLayerPort(view), c, kWhole), expected(c, kWhole, 1));
}

TEST_F(LayerFilterChain, NextRectangleWalksTheDirtyTilesOnly)
{
    ASSERT_EQ(prepare(), 0);
    ASSERT_EQ(run(), 0);
    // Row 0, column 1 and row 1, column 2; the second is the 8 x 8 corner tile.
    const VRect dirty{0, 16, 16, 32}, other{16, 32, 24, 40};
    second->Dirty(1, view, &dirty);
    second->Dirty(1, view, &other);
    resetCounts();
    // Both input and output: an empty tile starts the walk, the last one found leads to the next,
    // and an empty answer ends it. Three calls are expected here; the limit of ten keeps a walk
    // that does not end from hanging the test.
    VRect tile{};
    std::vector<VRect> tiles;
    for (int step = 0; step < 10; ++step) {
        ASSERT_EQ(chain->DoFilterNextRect(&kWhole, &tile, &docMap, view), 0);
        if (CPILayerFilter::EmptyRect(tile))
            break;
        tiles.push_back(tile);
    }
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0].left, 16);
    EXPECT_EQ(tiles[0].top, 0);
    EXPECT_EQ(tiles[1].left, 32);
    EXPECT_EQ(tiles[1].top, 16);
    EXPECT_EQ(second->filter.calls, 2);
    EXPECT_EQ(first->filter.calls, 0);
    expectOutput();

    // All computed: the walk ends at once with an empty tile.
    tile = VRect{};
    EXPECT_EQ(chain->DoFilterNextRect(&kWhole, &tile, &docMap, view), 0);
    EXPECT_TRUE(CPILayerFilter::EmptyRect(tile));

    // Processing moves one tile at a time and filters only dirty ones.
    second->Dirty(1, view, &other);
    resetCounts();
    tile = VRect{};
    int visited = 0;
    // The tile is tested after the call because it starts out empty. All six tiles are passed, but
    // only the marked corner is filtered.
    do {
        ASSERT_EQ(chain->DoProcessNextRect(&kWhole, &tile, &docMap, view), 0);
        if (!CPILayerFilter::EmptyRect(tile))
            ++visited;
    } while (!CPILayerFilter::EmptyRect(tile) && visited < 10);
    EXPECT_EQ(visited, kTiles);
    EXPECT_EQ(second->filter.calls, 1);

    // A view that no filter has: no output port.
    tile = VRect{};
    EXPECT_EQ(chain->DoFilterNextRect(&kWhole, &tile, &docMap, view + 100), -109);
    EXPECT_EQ(chain->DoProcessNextRect(&kWhole, &tile, &docMap, view + 100), -109);
}

TEST_F(LayerFilterChain, FailuresClearBusyAndUnlockTheStatus)
{
    struct Case {
        const char* what;
        int allowedTests; // abort questions answered "go on"
        int16_t filterResult;
        int16_t expected;
        int firstComputed; // tiles of the first item computed before the failure
    };
    // Three questions are answered with "go on": one to the reader and one after each of the first
    // two tiles. The fourth, after tile three, stops the run. In the other case 1000 keeps the
    // abort out of play.
    const Case cases[] = {
        // The reader asks once; the first item's third tile is computed
        // before its question stops the run.
        {"a stop request at the third tile", 3, 0, -108, 3},
        {"a failing image filter", 1000, -50, -50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(prepare(), 0);
        unsigned char dirty = 1;
        chain->ListenToMessage(CPILayerFilter::kMsgDirty, &dirty);
        first->filter.result = c.filterResult;
        StopAfter stop(c.allowedTests);
        CStTestAbort::SetTemporaryTestAbort(&stop);
        // The result is kept and checked later: an ASSERT here could leave the function with the
        // abort still pointing to stop, a local whose life ends with it.
        const int16_t result = run();
        CStTestAbort::RestoreTemporaryTestAbort();
        first->filter.result = 0;
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(chain->IsBusy());
        // This includes the last item, which neither failure lets the run reach.
        for (CPILayerFilter* f :
             {static_cast<CPILayerFilter*>(reader.get()), static_cast<CPILayerFilter*>(first.get()),
              static_cast<CPILayerFilter*>(second.get())}) {
            EXPECT_FALSE(f->IsBusy());
            ASSERT_NE(f->GetLayerStatus(view), nullptr);
            EXPECT_FALSE(f->GetLayerStatus(view)->IsLocked());
        }
        // Tiles finished before the stop keep their clean mark, while a tile whose image filter
        // failed stays dirty: three clean tiles in the first case, none in the second.
        int computed = 0;
        for (unsigned row = 0; row < 2; ++row)
            for (unsigned column = 0; column < 3; ++column)
                computed += first->IsDirty(column, row, view) ? 0 : 1;
        EXPECT_EQ(computed, c.firstComputed);
        // The next run completes the view.
        ASSERT_EQ(run(), 0);
        expectOutput();
    }
}

TEST_F(LayerFilterChain, MarkingFromAFilterReachesTheFiltersAfterIt)
{
    struct Case {
        const char* what;
        std::function<void(LayerFilterChain&)> mark;
        bool reader, first, second; // dirty afterwards
    };
    // DirtyFilter starts with the filter it is given, DirtyNextFilter with the one after it; both
    // go on towards the end of the chain. Single tiles are given as column, then row: 2, 1 is the
    // bottom right one.
    const Case cases[] = {
        {"DirtyFilter from the first item",
         [](LayerFilterChain& t) { t.chain->DirtyFilter(1, t.first.get(), nullptr); }, false, true, true},
        {"DirtyFilter for the view from the reader",
         [](LayerFilterChain& t) { t.chain->DirtyFilter(1, t.reader.get(), t.view, nullptr); }, true, true,
         true},
        {"DirtyFilter of one tile of the last item",
         [](LayerFilterChain& t) { t.chain->DirtyFilter(1, t.second.get(), 2u, 1u); }, false, false, true},
        {"DirtyFilter of one tile for the view",
         [](LayerFilterChain& t) { t.chain->DirtyFilter(1, t.first.get(), 0u, 0u, t.view); }, false, true,
         true},
        {"DirtyNextFilter after the first item",
         [](LayerFilterChain& t) { t.chain->DirtyNextFilter(1, t.first.get(), nullptr); }, false, false,
         true},
        {"DirtyNextFilter after the reader, skipping what is disabled for the view",
         [](LayerFilterChain& t) {
             // Switched at the item itself and not through the chain's EnableFilter, which would
             // mark it dirty and hide that the walk passed it by.
             t.second->Enable(0, t.view);
             t.chain->DirtyNextFilter(1, t.reader.get(), t.view, nullptr);
             t.second->Enable(1, t.view);
         },
         false, true, false},
        {"DirtyNextFilter of one tile after the reader",
         [](LayerFilterChain& t) { t.chain->DirtyNextFilter(1, t.reader.get(), 1u, 0u); }, false, true, true},
        {"DirtyNextFilter of one tile for the view after the last",
         [](LayerFilterChain& t) { t.chain->DirtyNextFilter(1, t.second.get(), 1u, 0u, t.view); }, false,
         false, false},
        {"a filter that is not in the chain marks nothing",
         [](LayerFilterChain& t) {
             CountingItem stranger(t.reader->GetChannelPortsSuite(), t.reader->GetMemoryController());
             t.chain->DirtyFilter(1, &stranger, nullptr);
         },
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(prepare(), 0);
        ASSERT_EQ(run(), 0);
        c.mark(*this);
        // Asked without a rectangle, IsDirty is true as soon as one tile is marked, so the
        // single-tile cases count as dirty too.
        EXPECT_EQ(reader->IsDirty(view, nullptr), c.reader);
        EXPECT_EQ(first->IsDirty(view, nullptr), c.first);
        EXPECT_EQ(second->IsDirty(view, nullptr), c.second);
    }
    // Tile sizes go to the filters after the one named.
    chain->SetTileSizeNextFilter(VPoint{8, 8}, first.get());
    EXPECT_EQ(second->GetTileSize().h, 8);
    EXPECT_EQ(first->GetTileSize().h, 16);
}

TEST_F(LayerFilterChain, ItemErrorsForMissingAndEmptyViews)
{
    // The fixture's view exists here but prepare is not called, so two errors can be told apart:
    // -109 for a view the filter does not have, -2036 for one that has no area yet.
    unsigned char changed = 0;
    const TChannelMap map = RGBMap();
    // No such view.
    EXPECT_EQ(first->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view + 50), -109);
    EXPECT_EQ(first->DoPrepare(kWhole, kWhole, &map, 3, 1.0, &docMap, 8, &changed, view + 50), -109);
    VRect sr{};
    TChannelMap sm{};
    int mode = 0;
    double rate = 0, cost = 0;
    EXPECT_EQ(
        first->CalculateSrcInfo(&sr, &sm, &mode, &rate, &cost, &kWhole, &map, 3, 1.0, &docMap, view + 50),
        -109);
    // A view never prepared has no area.
    EXPECT_EQ(first->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view), -2036);
    EXPECT_EQ(reader->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view), -2036);
    EXPECT_EQ(reader->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view + 50), -109);
    EXPECT_FALSE(first->IsBusy());
    EXPECT_FALSE(reader->IsBusy());

    // An item without an image filter has nothing to run.
    CPILayerFilterItem bare(suite(), &controller, nullptr);
    const int id = bare.CreateView(nullptr, 77);
    ASSERT_EQ(bare.DoPrepare(kWhole, kWhole, &map, 3, 1.0, &docMap, 8, &changed, id), 0);
    // The error has to leave the item ready for another try: not busy, status unlocked, and still
    // dirty so that no tile passes for computed.
    EXPECT_EQ(bare.DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, id), -1);
    EXPECT_FALSE(bare.IsBusy());
    EXPECT_FALSE(bare.GetLayerStatus(id)->IsLocked());
    EXPECT_TRUE(bare.IsDirty(id, nullptr));
}

TEST_F(LayerFilterChain, SourceInfoWalksTheEnabledFiltersBackwards)
{
    ASSERT_EQ(prepare(), 0);
    // A destination word standing for the layer's channels takes them from
    // the layer map; the plane map always comes from the layer map.
    TChannelMap layer = RGBMap(7);
    // Set on the layer map and not on dst, so finding the 9 in sm shows where the plane map came
    // from.
    layer.reserved[0] = 9;
    TChannelMap dst = RGBMap(CPILayerFilter::kSourceChannels);
    VRect sr{};
    TChannelMap sm{};
    int mode = 0;
    double rate = 0, cost = 0;
    // Top 3 and left 5 go down to 0, bottom 10 goes up to 16 and right 20 up to 32, which gives a
    // cost of 16 * 32 = 512.
    const VRect part{3, 5, 10, 20};
    ASSERT_EQ(second->CalculateSrcInfo(&sr, &sm, &mode, &rate, &cost, &part, &dst, 3, 0.5, &layer, view), 0);
    EXPECT_EQ(sm.composite, 7u);
    EXPECT_EQ(sm.reserved[0], 9);
    // Snapped outward to the 16-pixel grid, cut to the view.
    EXPECT_EQ(sr.top, 0);
    EXPECT_EQ(sr.left, 0);
    EXPECT_EQ(sr.bottom, 16);
    EXPECT_EQ(sr.right, 32);
    EXPECT_EQ(rate, 0.5);
    EXPECT_EQ(cost, 16.0 * 32);

    // The chain: the reader ends with no source; costs add up.
    ASSERT_EQ(chain->CalculateSrcInfo(&sr, &sm, &mode, &rate, &cost, &kWhole, &dst, 3, 1.0, &layer, view), 0);
    EXPECT_TRUE(CPILayerFilter::EmptyRect(sr));
    EXPECT_FALSE(CPILayerFilter::NamesChannel(&sm));
    // Going backwards, the source of one filter is the destination of the one before it; three
    // areas of 960 add up to 2880.
    EXPECT_EQ(cost, 3 * kArea);

    // No filter enabled for the view: the destination itself at no cost.
    chain->Enable(0, view);
    // With nothing to compute, the destination comes back as the source, and even the word for the
    // layer's channels stays unreplaced. Mode 4 and rate 0.25 differ from the calls above, so old
    // values could not pass for new ones.
    ASSERT_EQ(chain->CalculateSrcInfo(&sr, &sm, &mode, &rate, &cost, &part, &dst, 4, 0.25, &layer, view), 0);
    EXPECT_EQ(sr.top, part.top);
    EXPECT_EQ(sr.right, part.right);
    EXPECT_EQ(sm.composite, CPILayerFilter::kSourceChannels);
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(rate, 0.25);
    EXPECT_EQ(cost, 0.0);
    unsigned char changed = 1;
    EXPECT_EQ(chain->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view), 0);
    EXPECT_EQ(changed, 0);
    // The switch for one view is separate from the general one, which is still on.
    EXPECT_FALSE(chain->IsEnable(view));
    EXPECT_TRUE(chain->IsEnable());
}

TEST_F(LayerFilterChain, ColourSpaceAndProfileNameComeFromTheFiltersBefore)
{
    reader->SetColorInfo(short(3), "Not a profile the framework knows");
    char name[64] = "x";
    EXPECT_EQ(chain->GetColorSpace(), 3);
    // The number limits how many filters are asked, counted from the start: 0 leaves none and
    // gives -1, 1 asks the reader, and 99 covers the whole chain. A filter pointer stands for the
    // filters before it.
    EXPECT_EQ(chain->GetColorSpace(0), -1);
    EXPECT_EQ(chain->GetColorSpace(1), 3);
    EXPECT_EQ(chain->GetColorSpace(99), 3);
    EXPECT_EQ(chain->GetColorSpace(second.get()), 3);
    EXPECT_TRUE(chain->GetColorProfileName(name, int(sizeof name)));
    EXPECT_STREQ(name, "Not a profile the framework knows");
    EXPECT_FALSE(chain->GetColorProfileName(0, name, int(sizeof name)));
    EXPECT_TRUE(chain->GetColorProfileName(second.get(), name, int(sizeof name)));
    EXPECT_TRUE(chain->GetColorProfileName(name, int(sizeof name), view));
    // The items themselves have none.
    EXPECT_EQ(first->GetColorSpace(), -1);
    EXPECT_FALSE(first->GetColorProfileName(name, int(sizeof name)));
    // A failed call empties the buffer, so the name fetched from the chain does not linger.
    EXPECT_STREQ(name, "");
    // A disabled reader is not asked.
    chain->EnableFilter(0, reader.get());
    // The reader was the one filter with colour information, so without it the answers fall back
    // to -1 and false.
    EXPECT_EQ(chain->GetColorSpace(), -1);
    EXPECT_FALSE(chain->GetColorProfileName(name, int(sizeof name)));
}

TEST_F(LayerFilterChain, ViewsArePassedAlongAndSharedIds)
{
    EXPECT_TRUE(chain->ExistView(view));
    for (CPILayerFilter* f :
         {static_cast<CPILayerFilter*>(reader.get()), static_cast<CPILayerFilter*>(first.get()),
          static_cast<CPILayerFilter*>(second.get())})
        EXPECT_TRUE(f->ExistView(view));
    EXPECT_EQ(reader->GetFilterContainer(), chain.get());
    EXPECT_EQ(chain->GetClassID(), 0x4C794643u);
    EXPECT_EQ(first->GetClassID(), 0x4C79466Cu);
    // A second automatic view draws a new id that every filter shares.
    const int next = chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
    // The first id was drawn in SetUp, hence exactly one higher; an automatic id taken in between
    // would break this.
    EXPECT_EQ(next, view + 1);
    EXPECT_TRUE(second->ExistView(next));
    chain->DisposeView(next);
    EXPECT_FALSE(chain->ExistView(next));
    // Freeing a view releases its pixels and marks it dirty.
    ASSERT_EQ(prepare(), 0);
    ASSERT_EQ(run(), 0);
    // The run has just cleaned the view, so the dirty mark comes from FreeView. Without it, the
    // next run would take released pixels for computed ones.
    chain->FreeView(view);
    EXPECT_TRUE(chain->IsDirty(view, nullptr));
}

} // namespace
} // namespace layerfilterstest
