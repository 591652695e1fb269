/*
 * Checks what a CPILayerReader asks of the channel-pixels service, which pixels arrive in its
 * view, and what state a call leaves behind. The fixture fills a document with computable samples
 * and puts one reader in a chain with one view. prepare goes through the chain and fixes the
 * view's area, rate and channels; filter then calls the reader directly to fetch the pixels, so
 * prepare has to come first. Tests about service calls mark the host journal before filtering and
 * count the 'Read' plays recorded after the mark. The last tests set colour profile data on the
 * reader and need no pixels.
 */
#include "LayerFiltersTestSupport.h"

#include "CBitMap2D.h"
#include "CCMMWorld.h"
#include "HostError.h"
#include "qelCMM.h"

#include <cstdio>
#include <cstring>

namespace layerfilterstest {
namespace {

// Neither side is a multiple of the 16-pixel tile at every rate used: 40 x 24 gives three columns
// and two rows, with a last column 8 wide and a last row 8 high, so clipping at the edges gets
// exercised.
constexpr int kWidth = 40, kHeight = 24;

// A reader alone in a chain, with one view on 16-pixel tiles.
class LayerReader : public LayerFiltersTest {
protected:
    // The document is built first because it yields the repeat-tile record handed to the reader.
    // The view is created last, once the chain holds the reader and has its tile size.
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        rapport = document(kWidth, kHeight);
        docMap = RGBMap();
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, &docMap, nullptr);
        reader = std::make_unique<CPILayerReader>(suite(), &controller);
        reader->SetRapportInfo(&rapport);
        repeat.version = 16;
        repeat.blendMode = 0x4E726D6C; // 'Nrml'
        reader->SetRepeatInfo(&repeat);
        chain->EnableFilter(1, chain->AddFilter(reader.get()));
        chain->SetTileSize(VPoint{16, 16});
        view = chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
    }
    // The chain was given a bare pointer to the reader, so it goes first. mBusy is static and
    // outlives the fixture; clearing it here keeps a test that ended early from making the next
    // one's reads fail.
    void TearDown() override
    {
        chain.reset();
        reader.reset();
        ChannelPixelsHelperCaller::mBusy = false;
        LayerFiltersTest::TearDown();
    }

    // Uses one rectangle for both rectangle arguments and a fixed depth of 8. Only the requested
    // map takes `composite`; docMap keeps its full set of 7, which lets a test ask for channels
    // that differ from the layer's.
    int16_t prepare(const VRect& rect, double rate, uint64_t composite = 7, int mode = 3)
    {
        unsigned char changed = 0;
        const TChannelMap map = RGBMap(composite);
        return chain->DoPrepare(rect, rect, &map, mode, rate, &docMap, 8, &changed, view);
    }
    // Bypasses the chain, so the returned code is the reader's own. The source port is null
    // because a reader gets its pixels from the service.
    int16_t filter(const VRect& rect, double* done = nullptr, double* total = nullptr)
    {
        unsigned char changed = 0;
        return reader->DoFilter(nullptr, &rect, &docMap, &changed, done, total, view);
    }
    CPILayerView* theView() { return reader->GetLayerViewCTNR()->GetView(view); }

    // Spells an address the way the journal prints it, padded to 16 hexadecimal digits, so that it
    // can be compared as text.
    static std::string bits(const void* address)
    {
        char text[40];
        std::snprintf(text, sizeof text, "bits(0x%016llx)",
                      static_cast<unsigned long long>(uintptr_t(address)));
        return text;
    }
    // The keys stand in the journal's order, top, left, bottom, right, since the comparison is
    // made on text and not key by key.
    static std::string rect(const VRect& r)
    {
        return "object('Rctn'){'Top ': " + std::to_string(r.top) + "; 'Left': " + std::to_string(r.left) +
               "; 'Btom': " + std::to_string(r.bottom) + "; 'Rght': " + std::to_string(r.right) + "}";
    }

    qelTypes::TVRapportInfo rapport{};
    qelTypes::TRepeatInfo repeat{};
    TChannelMap docMap{};
    std::unique_ptr<CPILayerFilterCTNR> chain;
    std::unique_ptr<CPILayerReader> reader;
    int view = -1;
};

// Each case prepares the view at a rate, dirties it, requests a rectangle and compares the
// recorded call with the rectangles worked out by hand.
TEST_F(LayerReader, MapsItsSourceProportionallyFromTheRepeatTile)
{
    struct Case {
        const char* what;
        double rate;
        VRect viewRect;  // the repeat tile at the rate
        VRect requested; // widened to whole tiles of the view
        VRect to, from;  // what travels
        int scale;       // document pixels a view pixel
    };
    // In the second case {20, 35, 21, 36} lies in the tile from row 16 and column 32; its far
    // edges 32 and 48 are cut to the view's 24 and 40. In the last case {2, 17, 3, 18} widens to
    // {0, 16, 16, 32}, is cut to {0, 16, 12, 20}, and doubling that for the document gives {0, 32,
    // 24, 40}.
    const Case cases[] = {
        {"full size, the whole view", 1.0, {0, 0, 24, 40}, {0, 0, 24, 40}, {0, 0, 24, 40}, {0, 0, 24, 40}, 1},
        {"full size, one pixel of the last column",
         1.0,
         {0, 0, 24, 40},
         {20, 35, 21, 36},
         {16, 32, 24, 40},
         {16, 32, 24, 40},
         1},
        {"half size, the whole view", 0.5, {0, 0, 12, 20}, {0, 0, 12, 20}, {0, 0, 12, 20}, {0, 0, 24, 40}, 2},
        {"half size, the second column of tiles",
         0.5,
         {0, 0, 12, 20},
         {2, 17, 3, 18},
         {0, 16, 12, 20},
         {0, 32, 24, 40},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(prepare(c.viewRect, c.rate), 0);
        // The second case has the same view rectangle and rate as the first, which has already
        // filled its tiles. A clean rectangle costs no call, so dirtying makes sure there is
        // something to read whatever prepare keeps.
        chain->Dirty(1, nullptr);
        const size_t before = mark();
        ASSERT_EQ(filter(c.requested), 0);
        const std::vector<std::string> plays = reads(before);
        // The dirty tiles travel together: the first case covers six tiles and still makes one
        // call.
        ASSERT_EQ(plays.size(), 1u);
        // 'From' is in document pixels and 'T   ' in view pixels; the reduction shows only in the
        // difference between them. 'CMCm' carries the composite set 7.
        const std::string expectedKeys =
            "{'Cmd ': enum('TCmd','Read'); 'Pntr': " + bits(theView()->GetViewPort()) +
            "; 'Rapp': " + bits(&reader->GetRapportInfo()) + "; 'RapD': " + bits(&reader->GetRepeatInfo()) +
            "; 'Prgs': 0.0; 'From': " + rect(c.from) + "; 'T   ': " + rect(c.to) +
            "; 'DOrg': false; 'CrCh': false; 'DOff': object('Pnt '){'Hrzn': 0; 'Vrtc': 0}; 'CMCm': int64(7); "
            "'CMLM': int64(0); 'CMTr': int64(0); 'CMMC': int64(0); 'CMMT': int64(0); 'CMAC': int64(0); "
            "'CMSl': int64(0)} -> 0 {'Rslt': enum('TRsl','OK  ')}";
        // A substring search, so the journal line may hold other text around the keys and the
        // result.
        EXPECT_NE(plays[0].find(expectedKeys), std::string::npos) << plays[0];
        // Compares the whole widened area, not just the requested pixels. At half size, channel 0
        // at row 0, column 16 covers document samples 96, 99, 101 and 104: the sum is 400, and
        // (400 + 2) / 4 gives 100.
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(samples(theView()->GetViewPort(), ch, c.to), expected(ch, c.to, 0, c.scale));
        // The widened rectangle must be clean too, or a later request in the same tile would read
        // it again.
        EXPECT_FALSE(reader->IsDirty(view, &c.to));
        EXPECT_FALSE(reader->IsBusy());
    }
}

// A requested set contained in the view's current set keeps the view's set; otherwise the view
// takes the requested one.
TEST_F(LayerReader, WidensChannelSetsToTheViewsSets)
{
    struct Case {
        const char* what;
        uint64_t requested;
        uint64_t prepared;
    };
    // The sets are bit masks. 6 is bits 1 and 2, both within 7, so the view stays at 7; 8 is bit
    // 3, which 7 lacks, so the view changes to 8.
    const Case cases[] = {
        {"one channel of the view's three", 1, 7},
        {"two of three", 6, 7},
        {"a channel the view lacks stays alone", 8, 8},
        {"the view's own set", 7, 7},
    };
    const VRect whole{0, 0, kHeight, kWidth};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the view back to 7 before each request, because the case with 8 leaves it on
        // another set.
        ASSERT_EQ(prepare(whole, 1.0, 7), 0);
        ASSERT_EQ(theView()->GetViewMap().composite, 7u);
        ASSERT_EQ(prepare(whole, 1.0, c.requested), 0);
        EXPECT_EQ(theView()->GetViewMap().composite, c.prepared);
        EXPECT_EQ(theView()->GetViewDepth(), 8);
    }
    // An unset mode is the layer's.
    ASSERT_EQ(prepare(whole, 1.0, 7, -1), 0);
    EXPECT_EQ(theView()->GetViewMode(), 3);
    // No view.
    unsigned char changed = 0;
    const TChannelMap map = RGBMap();
    // Asks the reader directly with an id under which no view was created.
    EXPECT_EQ(reader->DoPrepare(whole, whole, &map, 3, 1.0, &docMap, 8, &changed, view + 40), -109);
}

// Each case breaks the service in its own way, then checks that the error comes back, the area is
// still marked as needing pixels, and neither the busy state nor the status lock is left set.
TEST_F(LayerReader, FailuresLeaveTheRectangleDirty)
{
    const VRect whole{0, 0, kHeight, kWidth};
    struct Case {
        const char* what;
        std::function<void(qelhost::Host&)> arrange;
        int16_t expected;
    };
    const Case cases[] = {
        {"another call of the service is running",
         [](qelhost::Host&) { ChannelPixelsHelperCaller::mBusy = true; }, -36},
        {"the service fails",
         [](qelhost::Host& h) {
             // The handler throws in place of answering, and the reader must turn that into a
             // returned code. The retry at the end of the loop needs this handler removed again.
             h.registerService(ChannelPixelsHelperCaller::kEventString,
                               [](qelhost::Host&, const qelhost::Descriptor&,
                                  uint32_t) -> std::optional<qelhost::Descriptor> {
                                   throw qelhost::HostError(qelhost::kErrParam, "refused");
                               });
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(prepare(whole, 1.0), 0);
        // The retry of the case before has filled the view; on clean tiles the reader would return
        // 0 without reaching the failure.
        chain->Dirty(1, nullptr);
        c.arrange(host());
        const size_t before = mark();
        EXPECT_EQ(filter(whole), c.expected);
        // A busy service is noticed before anything is played. For the refused call the journal is
        // left unchecked.
        if (c.expected == -36) {
            EXPECT_TRUE(reads(before).empty());
        }
        // Both arrangements are undone whichever case ran. The checks since `arrange` are EXPECTs,
        // which don't leave the test, so this point is reached even when one fails.
        ChannelPixelsHelperCaller::mBusy = false;
        host().unregisterService(ChannelPixelsHelperCaller::kEventString);
        EXPECT_TRUE(reader->IsDirty(view, &whole));
        EXPECT_FALSE(reader->IsBusy());
        EXPECT_FALSE(theView()->GetViewStatus()->IsLocked());
        // Once the service answers, the same call fills the view.
        ASSERT_EQ(filter(whole), 0);
        EXPECT_FALSE(reader->IsDirty(view, &whole));
    }
}

// A filled view is filtered again to see what a call does when there is nothing to fetch.
TEST_F(LayerReader, CleanRectanglesCostNoCallButReportProgress)
{
    const VRect whole{0, 0, kHeight, kWidth};
    ASSERT_EQ(prepare(whole, 1.0), 0);
    ASSERT_EQ(filter(whole), 0);
    RecordProgress progress;
    CStProgress::SetTemporaryProgress(&progress);
    const size_t before = mark();
    // `done` starts above zero to show that the reader adds to it: 10 + 40 * 24 = 970. `total` is
    // passed on as given.
    double done = 10, total = 5000;
    // Starts at 1, so the later 0 proves that the call wrote it.
    unsigned char changed = 1;
    EXPECT_EQ(reader->DoFilter(nullptr, &whole, &docMap, &changed, &done, &total, view), 0);
    // `progress` is a local object, so it must be uninstalled before the test ends.
    CStProgress::RestoreTemporaryProgress();
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(reads(before).empty());
    EXPECT_EQ(done, 10 + double(kWidth) * kHeight);
    ASSERT_EQ(progress.updates.size(), 1u);
    EXPECT_EQ(progress.updates[0], std::make_pair(done, 5000.0));

    // A stop request ends the call with -108, busy cleared.
    StopAfter stop(0);
    CStTestAbort::SetTemporaryTestAbort(&stop);
    EXPECT_EQ(filter(whole), -108);
    CStTestAbort::RestoreTemporaryTestAbort();
    EXPECT_FALSE(reader->IsBusy());

    // The reader reads no source: its cost is the destination's area.
    VRect sr{1, 1, 2, 2};
    TChannelMap sm = RGBMap();
    int mode = 0;
    double rate = 0, cost = 0;
    EXPECT_EQ(reader->CalculateSrcInfo(&sr, &sm, &mode, &rate, &cost, &whole, &docMap, 4, 0.5, &docMap, view),
              0);
    EXPECT_TRUE(CPILayerFilter::EmptyRect(sr));
    EXPECT_EQ(sm.mode, -1);
    EXPECT_FALSE(CPILayerFilter::NamesChannel(&sm));
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(rate, 0.5);
    EXPECT_EQ(cost, double(kWidth) * kHeight);
}

// Records the thread of every call.
class ThreadReader : public CPILayerReader {
public:
    using CPILayerReader::CPILayerReader;
    std::vector<std::thread::id> threads;
    // Notes the thread before handing over, so a call that fails is recorded as well.
    int16_t DoFilter(CPILayerPort* port, const VRect* rect, const TChannelMap* map, unsigned char* changed,
                     double* done, double* total, int view) override
    {
        threads.push_back(std::this_thread::get_id());
        return CPILayerReader::DoFilter(port, rect, map, changed, done, total, view);
    }
};

// Inverts in parallel bands.
class BandFilter : public CImageFilter {
public:
    // Keeps no state and writes only inside `dr`, so bands may run at the same time. Source and
    // destination have their own rectangles and strides; a sample lies at row * rowBytes + column
    // * colBytes + plane * planeBytes. It needs a source, as it has no in-place path.
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* sr, VRect* dr) override
    {
        for (int y = 0; y < dr->bottom - dr->top; ++y)
            for (int x = 0; x < dr->right - dr->left; ++x)
                for (int k = 0; k <= dst->hiPlane - dst->loPlane; ++k)
                    static_cast<uint8_t*>(dst->data)[(dr->top + y) * dst->rowBytes +
                                                     (dr->left + x) * dst->colBytes + k * dst->planeBytes] =
                        uint8_t(255 - static_cast<const uint8_t*>(
                                          src->data)[(sr->top + y) * src->rowBytes +
                                                     (sr->left + x) * src->colBytes + k * src->planeBytes]);
        return 0;
    }
};

// Filters may be split into bands over threads, but the reader must be called once, on the thread
// that called the chain.
TEST_F(LayerReader, TheChainCallsTheReaderOnTheCallingThreadWithBandsOn)
{
    // TearDown puts back the value saved before the test, so the change doesn't reach other tests.
    UPSLayerProcs::sAsyncFilterCount = 4;
    // The reader, the filter and its item are declared before the chain that points to them, so
    // they are destroyed after it.
    ThreadReader threaded(suite(), &controller);
    threaded.SetRapportInfo(&rapport);
    BandFilter bands;
    CPILayerFilterItem invert(suite(), &controller, &bands);
    CPILayerFilterCTNR banded(suite(), &controller, &docMap, nullptr);
    banded.EnableFilter(1, banded.AddFilter(&threaded));
    banded.EnableFilter(1, banded.AddFilter(&invert));
    const int id = banded.CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
    const VRect whole{0, 0, kHeight, kWidth};
    unsigned char changed = 0;
    const TChannelMap map = RGBMap();
    ASSERT_EQ(banded.DoPrepare(whole, whole, &map, 3, 1.0, &docMap, 8, &changed, id), 0);
    ASSERT_EQ(banded.DoFilter(nullptr, &whole, &docMap, &changed, nullptr, nullptr, id), 0);
    ASSERT_EQ(threaded.threads.size(), 1u);
    EXPECT_EQ(threaded.threads[0], std::this_thread::get_id());
    // Channel 1 starts at sample 70, which must come out as 185; a band missed or inverted twice
    // would differ.
    std::vector<uint32_t> inverted = expected(1, whole);
    for (uint32_t& s : inverted)
        s = 255 - s;
    EXPECT_EQ(samples(banded.GetLayerPort(id), 1, whole), inverted);
    banded.DisposeView(id);
}

// A name is either returned whole or not at all, and the call reports true in both cases.
TEST_F(LayerReader, ProfileNamesAndTheirDisplay)
{
    const std::string longest(256, 'n'), tooLong(257, 'n');
    struct Case {
        const char* what;
        std::string name;
        int buffer;
        std::string answer;
    };
    // "Fogra39" has 7 characters and needs 8 bytes with its terminator, so a buffer of 7 yields an
    // empty string, not a cut one. 256 characters fit exactly in 257 bytes. The name of 257 is
    // dropped when set, so even 512 bytes give nothing.
    const Case cases[] = {
        {"a short name", "Fogra39", 64, "Fogra39"},
        {"the longest name kept", longest, 257, longest},
        {"a buffer without room for the terminator", "Fogra39", 7, ""},
        {"a name that is too long is kept empty", tooLong, 512, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reader->SetColorInfo(short(4), c.name.c_str());
        EXPECT_EQ(reader->GetColorSpace(), 4);
        EXPECT_EQ(reader->GetColorProfileHndl(), nullptr); // the framework knows no such name
        // Filled with 'x', so an empty answer shows that the terminator was written.
        std::vector<char> buffer(size_t(c.buffer), 'x');
        EXPECT_TRUE(reader->GetColorProfileName(buffer.data(), c.buffer));
        EXPECT_EQ(std::string(buffer.data()), c.answer);
    }

    // Message 16999 hides and shows the name.
    reader->SetColorInfo(short(4), "Fogra39");
    // Both 1 and 7 show the name, so the byte is tested for nonzero. Showing it after hiding
    // brings it back, so hiding doesn't discard it.
    for (unsigned char show : {0, 1, 0, 7}) {
        reader->ListenToMessage(CPILayerReader::kMsgShowProfileName, &show);
        char name[32] = "x";
        EXPECT_TRUE(reader->GetColorProfileName(name, int(sizeof name)));
        EXPECT_STREQ(name, show ? "Fogra39" : "") << int(show);
    }
}

// The expected space and description are asked of the colour engine itself, so no profile text is
// fixed here.
TEST_F(LayerReader, AProfileGivesItsSpaceAndDescription)
{
    qelCMM_Profile srgb = qelCMM_LoadProfileFromName("@sRGB", 0);
    ASSERT_NE(srgb, nullptr);
    int32_t space = 0;
    ASSERT_EQ(qelCMM_GetProfileInformation(srgb, qelCMM_InfoSpace, &space, sizeof space), 0);
    char description[512]{};
    ASSERT_EQ(qelCMM_GetProfileInformation(srgb, qelCMM_InfoDescription, description, sizeof description), 0);

    reader->SetColorInfo(srgb);
    // The engine numbers colour spaces its own way, so its answer is translated before comparing.
    EXPECT_EQ(reader->GetColorSpace(), CCMMWorld::CMM2PSColorSpace(space));
    EXPECT_NE(reader->GetColorProfileHndl(), nullptr);
    char name[300] = "x";
    EXPECT_TRUE(reader->GetColorProfileName(name, int(sizeof name)));
    EXPECT_STREQ(name, description);
    // The reader keeps its own reference.
    qelCMM_CloseProfile(&srgb);
    EXPECT_NE(reader->GetColorProfileHndl(), nullptr);

    // No profile: no space, no name, the name hidden.
    reader->SetColorInfo(static_cast<void*>(nullptr));
    // The cast picks the overload taking a profile; -1 stands for no colour space. `name` still
    // holds the description from above, so the empty string below shows it was overwritten.
    EXPECT_EQ(reader->GetColorSpace(), -1);
    EXPECT_EQ(reader->GetColorProfileHndl(), nullptr);
    EXPECT_FALSE(reader->IsProfileNameShown());
    EXPECT_TRUE(reader->GetColorProfileName(name, int(sizeof name)));
    EXPECT_STREQ(name, "");
}

} // namespace
} // namespace layerfilterstest
