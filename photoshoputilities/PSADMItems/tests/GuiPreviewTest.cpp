// The preview pane over a host stand-in document read through a filter
// container: initialisation and its messages, zooming and scrolling, the
// mouse tools, keys and menu, and the background update by tiles and in
// full with the timers fired by the test.
#include "PreviewPane.h"

#include "CPILayerFilterDrawerSwapGW.h"
#include "CPIPreviewADM.h"
#include "CPIPreviewComponentCTNR.h"
#include "GlobalsADMItem.h"
#include "NOffscreen.h"
#include "PreviewTestSupport.h"
#include "qelADMDrawer.h"
#include "qelADMTesting.h"


namespace previewtest {
namespace {

class TestPreview : public PreviewPane {
public:
    using PreviewPane::Draw;
    using PreviewPane::Init;
    using PreviewPane::PreviewPane;
    using PreviewPane::Track;
    int ChooseContextualEntry(const std::vector<std::string>& e, IASPoint p) override
    {
        entries = e;
        menuAt = p;
        return choice;
    }
    IASPoint GlobalMousePoint() override { return mouse; }
    int choice = -1;
    IASPoint mouse{};
    IASPoint menuAt{};
    std::vector<std::string> entries;
};

struct Pixel {
    int r, g, b;
};

class Preview : public PreviewFixture {
protected:
    void SetUp() override
    {
        PreviewFixture::SetUp();
        host().config().brightness = "kPanelBrightnessOriginal";
        ItemADMPane::SetDialogSuite(&dialogs);
    }
    // A pane over item 1 (202 x 202: a view of 200 x 200) on a document of
    // the size, hearing and heard by the recorder.
    std::unique_ptr<TestPreview> make(int32_t width, int32_t height, long id = 1)
    {
        if (!chain)
            document(width, height);
        TChannelMap map = RGBMap();
        auto pane = std::make_unique<TestPreview>(items, item(id), VRect{0, 0, height, width}, &map, 3, "",
                                                  width, height, 72, &docMap, &draw, chain.get(), nullptr);
        pane->AddListener(&heard);
        return pane;
    }
    bool track(PreviewPane& pane, int32 action, int16 h, int16 v, ADMModifiers modifiers)
    {
        qeladm::TrackerEvent e;
        e.action = action;
        e.point = ADMPoint{v, h};
        e.modifiers = modifiers;
        return qeladm::SendTrackerEvent(items, pane.GetItemRef(), e);
    }
    // The item drawn by its pane into an offscreen of the bounds' size.
    std::unique_ptr<NOffscreen> drawn(TestPreview& pane)
    {
        Rect b{};
        pane.GetBounds(&b);
        auto picture = std::make_unique<NOffscreen>(b.right - b.left, b.bottom - b.top, 0L);
        NDrawer* d = picture->BeginDrawer();
        pane.DrawLayerPreview(d);
        picture->EndDrawer(d);
        return picture;
    }
    static Pixel at(NOffscreen& p, long x, long y)
    {
        const auto* base = static_cast<const uint8_t*>(p.BeginBaseAddressAccess());
        const uint8_t* q = base + (p.GetHeight() - 1 - y) * p.GetByteWidth() + x * 4;
        Pixel v{q[1], q[2], q[3]};
        p.EndBaseAddressAccess();
        return v;
    }
    // A pixel of the document drawn at half size: the mean of the 2 x 2
    // document pixels it covers.
    static int HalfSample(int c, int x, int y)
    {
        const int sum = DocSample(c, 2 * x, 2 * y) + DocSample(c, 2 * x + 1, 2 * y) + DocSample(c, 2 * x, 2 * y + 1) +
                        DocSample(c, 2 * x + 1, 2 * y + 1);
        return (sum + 2) / 4;
    }
    // Fires the update timer until it ends (or many ticks passed); the ticks run.
    static int finish(PreviewPane& pane)
    {
        int ticks = 0;
        while (pane.UpdateTimer() && ticks < 10000) {
            pane.UpdateTimer()->Notify();
            ++ticks;
        }
        return ticks;
    }
    static std::string str(const VRect& r)
    {
        return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
               std::to_string(r.right);
    }
    Recorder heard;
};

TEST_F(Preview, InitFitsTheLayerAndAnnouncesTheRateThenTheSizes)
{
    auto pane = make(1000, 500);
    EXPECT_TRUE(pane->Initialising());
    pane->Init();
    EXPECT_DOUBLE_EQ(pane->GetRate(), 0.2);
    EXPECT_EQ(str(pane->VisibleRect()), "0,0,100,200");
    // Centred: 50 pixels below the view's top (at 1).
    EXPECT_EQ(pane->GetPreviewLocalPos().v, 51);
    EXPECT_EQ(pane->GetPreviewLocalPos().h, 1);
    EXPECT_EQ(heard.ids(), (std::vector<int32_t>{18001, 18022, 18024, 18028, 18026, 18081, 18023, 18025,
                                                 18029, 18027, 18082, 18043}));
    EXPECT_EQ(heard.of(18024), "0");    // 200 - 200
    EXPECT_EQ(heard.of(18025), "-100"); // 100 - 200
    EXPECT_EQ(heard.of(18028), "2");
    EXPECT_EQ(heard.of(18082), "-50"); // 0 - (51 - 1)
    ASSERT_NE(pane->Picture(), nullptr);
    EXPECT_EQ(pane->Picture()->GetWidth(), 202);
}

TEST_F(Preview, TheFitRateIsCutToFourDecimalsAndKeptWithinTheLimits)
{
    const struct {
        int32_t width, height;
        double rate;
    } cases[] = {{300, 300, 0.6666}, {600, 70, 0.3333}, {7, 3, 16.0}, {200000, 10, 0.002}};
    const long ids[] = {1, 2, 3, 5};
    const long* id = ids;
    for (const auto& c : cases) {
        chain.reset();
        reader.reset();
        // Each pane takes its item with it.
        items.SetBoundsRect(item(*id), ADMRect{10, 10, 212, 212});
        auto pane = make(c.width, c.height, *id++);
        pane->Init();
        EXPECT_DOUBLE_EQ(pane->GetRate(), c.rate) << c.width << " x " << c.height;
    }
}

TEST_F(Preview, ValuesGivenBeforeTheFirstDrawAreUsedByInit)
{
    auto pane = make(1000, 500);
    double rate = 0.5;
    pane->ListenToMessage(18001, &rate);
    int64_t h = -1, v = 30;
    pane->ListenToMessage(18020, &h);
    pane->ListenToMessage(18021, &v);
    EXPECT_EQ(pane->PendingOriginH(), -1); // only 4294967295 means none
    pane->Init();
    EXPECT_DOUBLE_EQ(pane->GetRate(), 0.5);
    // (30, -1) with the view's size, slid into the layer at 0.5 (500 x 250).
    EXPECT_EQ(str(pane->VisibleRect()), "30,0,230,200");

    // One origin alone is not used.
    auto other = make(1000, 500, 2);
    other->ListenToMessage(18011, &v);
    other->Init();
    EXPECT_EQ(str(other->VisibleRect()), "0,0,100,200");
}

TEST_F(Preview, ZoomKeepsThePointUnderTheMouseAndAChangeOfNothingAnswersFalse)
{
    auto pane = make(400, 400);
    double four = 4;
    pane->ListenToMessage(18001, &four);
    pane->Init();
    EXPECT_EQ(str(pane->VisibleRect()), "0,0,1600,1600");
    // Adjusted to the view's size first: the centre of the layer.
    ASSERT_TRUE(pane->DoZoom(800, 800, 4.0, true));
    EXPECT_EQ(str(pane->VisibleRect()), "700,700,900,900");
    heard.heard.clear();
    // The item's (100, 100) is zoomed (799, 799), the image's (200, 200) to the nearest pixel.
    ASSERT_TRUE(pane->DoZoom(100, 100, 8.0, false));
    EXPECT_EQ(str(pane->VisibleRect()), "1500,1500,1700,1700");
    EXPECT_EQ(heard.ids().front(), 18001);
    EXPECT_EQ(heard.ids().back(), 18043);
    EXPECT_FALSE(pane->DoZoom(100, 100, 8.0, false));
}

TEST_F(Preview, TheHandStopsAtTheLayersEdgeAndAStillMoveSendsNothing)
{
    auto pane = make(400, 400);
    double two = 2;
    pane->ListenToMessage(18001, &two);
    pane->Init();
    pane->DoZoom(0, 0, 2.0, true);
    EXPECT_EQ(str(pane->VisibleRect()), "0,0,200,200");
    heard.heard.clear();
    EXPECT_FALSE(pane->DoHand(-10, -10));
    EXPECT_TRUE(heard.heard.empty());
    ASSERT_TRUE(pane->DoHand(700, 50));
    EXPECT_EQ(str(pane->VisibleRect()), "50,600,250,800");
    EXPECT_EQ(heard.ids(), (std::vector<int32_t>{18043, 18081, 18082}));
    EXPECT_EQ(heard.of(18081), "599"); // no margin term: 600 - 1
}

TEST_F(Preview, MessagesOfTheNeighbours)
{
    auto pane = make(1000, 500);
    pane->Init();
    // Equal in single precision: nothing.
    double rate = 0.20000001;
    heard.heard.clear();
    pane->ListenToMessage(18001, &rate);
    EXPECT_TRUE(heard.heard.empty());
    int64_t width = 640;
    pane->ListenToMessage(18013, &width);
    EXPECT_EQ(pane->GetDocumentWidth(), 640);
    EXPECT_EQ(pane->GetDocumentHeight(), 500);
    // The resolution is announced even unchanged.
    pane->SetLayerResoution(72);
    EXPECT_EQ(heard.of(18080), "72.000000");
    // The current mode invalidates nothing; another does.
    qeladm::ResetInvalidationCounts();
    int32_t mode = 3;
    pane->ListenToMessage(18009, &mode);
    EXPECT_EQ(qeladm::InvalidationCount(pane->GetItemRef()), 0);
    mode = 1;
    pane->ListenToMessage(18009, &mode);
    EXPECT_EQ(qeladm::InvalidationCount(pane->GetItemRef()), 1);
    EXPECT_TRUE(pane->Dirty());
    // Centring on a rectangle: its centre (300, 100) becomes the view's centre.
    pane->ListenToMessage(18001, &(rate = 1.0));
    VRect r{50, 250, 150, 350};
    pane->ListenToMessage(18043, &r);
    EXPECT_EQ(str(pane->VisibleRect()), "0,200,200,400");
    // The value of a scroll bar becomes the visible left.
    int64_t left = 500;
    pane->ListenToMessage(18020, &left);
    EXPECT_EQ(pane->VisibleRect().left, 500);
}

TEST_F(Preview, ProfileNamesAreKeptOnlyWhenTheyFitTheirBuffer)
{
    auto pane = make(100, 100);
    const std::string fits(255, 'p'), longer(256, 'q');
    pane->SetLayerProfileName(fits.c_str());
    char buffer[300];
    pane->GetLayerProfileName(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), fits);
    char small[255];
    std::memset(small, 'x', sizeof small);
    pane->GetLayerProfileName(small, sizeof small);
    EXPECT_EQ(small[0], 0);
    pane->SetLayerProfileName(longer.c_str());
    pane->GetLayerProfileName(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), "");
    pane->SetLayerProfileName(nullptr);
    pane->GetLayerProfileName(nullptr, 10);
}

TEST_F(Preview, ZoomKeysTakeCommandAloneAndOnlyForTheTargetPane)
{
    auto pane = make(400, 400);
    pane->Init();
    const double start = pane->GetRate(); // 0.5
    EXPECT_FALSE(pane->ObeyCommand(CCommander::CompactCommand(237, 64 | 32), nullptr));
    EXPECT_TRUE(pane->ObeyCommand(CCommander::CompactCommand(237, 64), nullptr));
    EXPECT_DOUBLE_EQ(pane->GetRate(), 0.6667);
    EXPECT_TRUE(pane->ObeyCommand(CCommander::CompactCommand(236, 64), nullptr));
    EXPECT_DOUBLE_EQ(pane->GetRate(), start);
    // A click on another preview makes that one the target.
    auto other = make(400, 400, 2);
    other->Init();
    track(*other, 2, 5, 5, 4);
    EXPECT_EQ(PreviewPane::sTarget, other.get());
    EXPECT_FALSE(pane->ObeyCommand(CCommander::CompactCommand(237, 64), nullptr));
    EXPECT_TRUE(CCommander::ProcessCommand(CCommander::CompactCommand(237, 64), nullptr));
    EXPECT_DOUBLE_EQ(other->GetRate(), 0.6667);
    // At the limit the key is taken and nothing is sent.
    double most = 16;
    other->ListenToMessage(18001, &most);
    heard.heard.clear();
    EXPECT_TRUE(other->ObeyCommand(CCommander::CompactCommand(237, 64), nullptr));
    EXPECT_TRUE(heard.heard.empty());
}

TEST_F(Preview, TheZoomInToolStepsOnAClickOrASmallBandAndFillsTheViewWithALargerOne)
{
    auto pane = make(400, 400);
    pane->Init(); // 0.5, the image at (1, 1)
    const ADMModifiers zoomIn = 512 | 64;
    // A click without a drag: one step in at the click.
    track(*pane, 2, 100, 100, zoomIn | 4);
    track(*pane, -2, 100, 100, zoomIn);
    EXPECT_DOUBLE_EQ(pane->GetRate(), 0.6667);
    EXPECT_EQ(std::string(PreviewPane::CursorSuite().GetItemCursor(pane->GetItemRef())), "Cursor_ZoomIn");
    // 5 x 40: still one step.
    track(*pane, 2, 50, 50, zoomIn | 4);
    track(*pane, 1, 55, 90, zoomIn | 4);
    EXPECT_EQ(pane->ZoomRect().right - pane->ZoomRect().left, 5);
    track(*pane, -2, 55, 90, zoomIn);
    EXPECT_DOUBLE_EQ(pane->GetRate(), 1.0);
    EXPECT_EQ(pane->ZoomRect().right, 0);
    // 50 x 25: the band fills the view, min(200 / 50, 200 / 25) times the rate.
    track(*pane, 2, 20, 20, zoomIn | 4);
    qeladm::ResetInvalidationCounts();
    track(*pane, 1, 70, 45, zoomIn | 4);
    EXPECT_EQ(qeladm::InvalidationCount(pane->GetItemRef()), 1);
    track(*pane, -2, 70, 45, zoomIn);
    EXPECT_DOUBLE_EQ(pane->GetRate(), 4.0);
    // A band wholly outside the view is empty; the release steps in.
    track(*pane, 2, 300, 300, zoomIn | 4);
    track(*pane, 1, 320, 330, zoomIn | 4);
    EXPECT_EQ(pane->ZoomRect().bottom, 0);
    track(*pane, -2, 320, 330, zoomIn);
    EXPECT_DOUBLE_EQ(pane->GetRate(), 5.0);
}

TEST_F(Preview, SpaceWithOptionZoomsOutTheHandFollowsTheScreenAndADoubleClickIsRefused)
{
    auto pane = make(400, 400);
    double two = 2;
    pane->ListenToMessage(18001, &two);
    pane->Init();
    pane->DoZoom(0, 0, 2.0, true);
    track(*pane, 2, 100, 100, 512 | 128 | 64 | 4);
    track(*pane, -2, 100, 100, 512 | 128 | 64);
    EXPECT_DOUBLE_EQ(pane->GetRate(), 1.0);
    EXPECT_EQ(std::string(PreviewPane::CursorSuite().GetItemCursor(pane->GetItemRef())), "Cursor_ZoomOut");
    // The hand: the view moves against the mouse on the screen.
    pane->DoZoom(0, 0, 2.0, true);
    pane->mouse = IASPoint{500, 500};
    track(*pane, 2, 100, 100, 512 | 4);
    pane->mouse = IASPoint{480, 470};
    track(*pane, 1, 100, 100, 512 | 4);
    EXPECT_EQ(str(pane->VisibleRect()), "20,30,220,230");
    EXPECT_EQ(std::string(PreviewPane::CursorSuite().GetItemCursor(pane->GetItemRef())), "Cursor_Hand");
    EXPECT_FALSE(track(*pane, 2, 100, 100, 512 | 4 | 2048));
    // At the limit the cursor says so.
    double most = 16;
    pane->ListenToMessage(18001, &most);
    track(*pane, 1, 100, 100, 512 | 64);
    EXPECT_EQ(std::string(PreviewPane::CursorSuite().GetItemCursor(pane->GetItemRef())), "Cursor_ZoomLimit");
}

TEST_F(Preview, TheContextualMenuSendsItsCommandToThePane)
{
    auto pane = make(400, 200);
    pane->SetLayerResoution(144);
    pane->Init(); // 0.5
    const struct {
        int choice;
        double rate;
    } cases[] = {{1, 1.0}, {4, 2.0}, {5, 1.0}, {2, 0}, {3, 0}, {-1, 0}, {0, 0.5}};
    // Print size: the display's resolution over the document's.
    const double print = pane->DisplayResolution() / 144;
    for (const auto& c : cases) {
        pane->choice = c.choice;
        track(*pane, -2, 10, 20, 256);
        EXPECT_DOUBLE_EQ(pane->GetRate(), c.rate == 0 ? print : c.rate) << c.choice;
    }
    ASSERT_EQ(pane->entries.size(), 6u);
    EXPECT_EQ(pane->entries[3], "-");
    // Dialog coordinates: the item's top-left (10, 10) added.
    EXPECT_EQ(pane->menuAt.h, 20);
    EXPECT_EQ(pane->menuAt.v, 30);
}

TEST_F(Preview, UpdatesByTilesRenderTheLayerPieceByPieceOnTheTimer)
{
    auto pane = make(400, 200);
    pane->Init(); // 0.5: the image (100 x 200) at (1, 51)
    EXPECT_TRUE(pane->UpdateLayerPreview());
    ASSERT_NE(pane->UpdateTimer(), nullptr);
    EXPECT_TRUE(pane->RequestPending());
    // Busy: the tick waits.
    pane->SetBusy(true);
    EXPECT_EQ(PreviewPane::OffscreenFilterTileProc(pane->GetItemRef(), pane->UpdateTimer()), 1);
    EXPECT_TRUE(pane->RequestPending());
    pane->SetBusy(false);
    // Another view of the same container busy: the tick waits too.
    reader->SetBusy(1);
    EXPECT_EQ(PreviewPane::OffscreenFilterTileProc(pane->GetItemRef(), pane->UpdateTimer()), 1);
    EXPECT_TRUE(pane->RequestPending());
    reader->SetBusy(0);
    EXPECT_GT(finish(*pane), 2);
    EXPECT_EQ(pane->UpdateTimer(), nullptr);
    EXPECT_FALSE(pane->Busy());
    // The first render marks the view's tiles, which the view announces as
    // a redraw: one more round, and the pane is clean.
    int rounds = 0;
    while (pane->UpdateLayerPreview() && rounds < 5) {
        finish(*pane);
        ++rounds;
    }
    EXPECT_LE(rounds, 2);
    auto p = drawn(*pane);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {57, 31}, {198, 98}}) {
        const Pixel v = at(*p, 1 + x, 51 + y);
        EXPECT_NEAR(v.r, HalfSample(0, x, y), 3) << x << "," << y;
        EXPECT_NEAR(v.g, HalfSample(1, x, y), 3) << x << "," << y;
    }
    // The background in skin part 17, the frame in part 14, the outline in part 11.
    EXPECT_EQ(at(*p, 100, 20).r, GlobalsADMItem::ColorPart(17)->red >> 8);
    EXPECT_EQ(at(*p, 0, 0).r, GlobalsADMItem::ColorPart(14)->red >> 8);
    EXPECT_EQ(at(*p, 50, 50).r, GlobalsADMItem::ColorPart(11)->red >> 8);
}

TEST_F(Preview, WithoutTilesAChangeRendersInsideTheCallThatMadeIt)
{
    auto pane = make(400, 200);
    pane->SetDrawTileEnable(0);
    pane->Init();
    const int before = draw.pieces;
    EXPECT_TRUE(pane->UpdateLayerPreview());
    EXPECT_EQ(pane->UpdateTimer(), nullptr);
    EXPECT_GT(draw.pieces, before);
    EXPECT_FALSE(pane->RequestPending());
    auto p = drawn(*pane);
    EXPECT_NEAR(at(*p, 1 + 10, 51 + 10).b, HalfSample(2, 10, 10), 3);
    // A zoom renders at once too.
    const int zoomed = draw.pieces;
    pane->DoZoom(100, 100, 1.0, false);
    EXPECT_GT(draw.pieces, zoomed);
}

TEST_F(Preview, AFailedPreparationClearsBusyKeepsTheRequestAndRetries)
{
    auto pane = make(400, 200);
    pane->Init();
    chain->failures = 2;
    pane->UpdateLayerPreview();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(PreviewPane::OffscreenFilterTileProc(pane->GetItemRef(), pane->UpdateTimer()), 1);
        EXPECT_FALSE(pane->Busy());
        EXPECT_TRUE(pane->RequestPending());
    }
    finish(*pane);
    EXPECT_EQ(pane->LastRendered().rate, 0.5);
    EXPECT_GT(draw.pieces, 0);
    // The same without tiles.
    pane->SetDrawTileEnable(0);
    chain->failures = 1;
    pane->DoZoom(100, 100, 1.0, false);
    ASSERT_NE(pane->UpdateTimer(), nullptr);
    EXPECT_TRUE(pane->RequestPending());
    EXPECT_FALSE(pane->Busy());
    finish(*pane);
    EXPECT_EQ(pane->LastRendered().rate, 1.0);
}

// A piece that fails ends the walk at once: retried at every tick it would
// fail for ever and keep the event loop from running dry (a dialog whose
// preview failed so never let a yield return).
TEST_F(Preview, APieceThatFailsEndsTheWalkAndTheNextRequestDrawsAgain)
{
    auto pane = make(400, 200);
    pane->Init();
    chain->pieceFailures = -1;
    EXPECT_TRUE(pane->UpdateLayerPreview());
    ASSERT_NE(pane->UpdateTimer(), nullptr);
    EXPECT_EQ(PreviewPane::OffscreenFilterTileProc(pane->GetItemRef(), pane->UpdateTimer()), 0);
    EXPECT_EQ(pane->UpdateTimer(), nullptr);
    EXPECT_FALSE(pane->Busy());
    const int before = draw.pieces;
    chain->pieceFailures = 0;
    pane->DoZoom(100, 100, 1.0, false);
    finish(*pane);
    EXPECT_EQ(pane->UpdateTimer(), nullptr);
    EXPECT_GT(draw.pieces, before);
}

TEST_F(Preview, AnEmptyLayerStartsNoTimerAndTheRequestStaysPending)
{
    auto pane = make(400, 200);
    pane->Init();
    pane->SetLayerRect(VRect{0, 0, 0, 0});
    EXPECT_TRUE(pane->UpdateLayerPreview());
    EXPECT_EQ(pane->UpdateTimer(), nullptr);
    EXPECT_TRUE(pane->RequestPending());
}

TEST_F(Preview, TheRequestTakesTheModeAndMasksOfTheContainersColourSpace)
{
    auto pane = make(64, 64);
    pane->Init();
    const struct {
        short space;
        int mode;
        uint64_t composite;
    } cases[] = {{0, 3, 7}, {1, 6, 7}, {2, 4, 15}, {3, 9, 7}, {4, 1, 1}, {5, 5, 7}, {6, -1, 0}};
    for (const auto& c : cases) {
        reader->SetColorInfo(c.space, "");
        pane->ListenToMessage(18100, nullptr);
        unsigned char dirty = 1;
        pane->ListenToMessage(18100, &dirty);
        pane->UpdateLayerPreview();
        EXPECT_EQ(pane->Request().mode, c.mode) << c.space;
        EXPECT_EQ(pane->Request().map.composite, c.composite) << c.space;
        EXPECT_EQ(pane->Request().map.mode, c.space == 0 ? 3 : c.mode) << c.space;
    }
    // Forced transparency sets the transparency mask of a rebuilt map.
    reader->SetColorInfo(2, "");
    pane->SetLayerForceTransparency(true);
    pane->UpdateLayerPreview();
    EXPECT_EQ(pane->Request().map.transparency, 1u);
}

// A request's timing is debug output, for the log: a dialog's play prints
// nothing a user did not ask for.
TEST_F(Preview, ARequestPrintsNothing)
{
    auto pane = make(64, 64);
    pane->Init();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(pane->UpdateLayerPreview());
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

TEST_F(Preview, TheZoomBandIsStrokedInDiagonalBlackAndWhiteBands)
{
    auto cell = std::make_unique<NOffscreen>(16, 16, 0L);
    NDrawer* d = cell->BeginDrawer();
    cairo_t* cr = static_cast<cairo_t*>(d->GetPortRef());
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    PreviewPane::_drawZoomPattern(nullptr, cr);
    cell->EndDrawer(d);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int s = x + y;
            const int want = (s < 8 || (s >= 16 && s < 24)) ? 0 : 255;
            // Pixel centres on a band's edge may fall either side.
            if (s == 7 || s == 15 || s == 23)
                continue;
            EXPECT_EQ(at(*cell, x, y).r, want) << x << "," << y;
        }

    // The band over a drawn pane: drawn once, not again while unchanged.
    auto pane = make(400, 400);
    pane->Init();
    track(*pane, 2, 20, 20, 512 | 64 | 4);
    track(*pane, 1, 120, 120, 512 | 64 | 4);
    auto p = drawn(*pane);
    // The top edge, its path along y = 21, fills row 20 from column 19;
    // the pattern's cell repeats from the origin.
    int black = 0, white = 0;
    for (int x = 20; x < 118; ++x) {
        const Pixel v = at(*p, x, 20);
        const int s = (x + 20) % 16;
        if (s == 7 || s == 15)
            continue;
        EXPECT_EQ(v.r, s < 8 ? 0 : 255) << x;
        black += v.r == 0 && v.g == 0;
        white += v.r == 255 && v.g == 255;
    }
    EXPECT_GT(black, 40);
    EXPECT_GT(white, 40);
    EXPECT_EQ(pane->LastZoomRect().right, pane->ZoomRect().right);
    auto again = drawn(*pane);
    int stroked = 0;
    for (int x = 20; x < 118; ++x) {
        const Pixel v = at(*again, x, 20);
        stroked += (v.r == 0 && v.g == 0) || (v.r == 255 && v.g == 255);
    }
    EXPECT_EQ(stroked, 0);
}

TEST_F(Preview, DrawInitialisesRendersAndDrawsNothingWhileBusy)
{
    auto pane = make(400, 200);
    auto picture = std::make_unique<NOffscreen>(202, 202, 0L);
    NDrawer* d = picture->BeginDrawer();
    // Busy before the window shows: the toolkit's own paints while it
    // shows then start nothing either, and the first draw is this one.
    pane->SetBusy(true);
    ASSERT_TRUE(pane->Initialising());
    pane->Draw(d);
    EXPECT_FALSE(pane->Initialising());
    show();
    pane->Draw(d);
    EXPECT_EQ(pane->UpdateTimer(), nullptr);
    pane->SetBusy(false);
    pane->Draw(d);
    EXPECT_NE(pane->UpdateTimer(), nullptr);
    picture->EndDrawer(d);
    // The timer of the toolkit renders and draws on its own.
    qeltest::runUntil([&] { return pane->UpdateTimer() == nullptr; });
    EXPECT_EQ(pane->UpdateTimer(), nullptr);
    EXPECT_GT(draw.pieces, 0);
}

// A component that records what it is given and takes the events it is told to.
class Component : public CPIPreviewComponent {
public:
    Component() : CPIPreviewComponent(ItemPane::MemoryController()) {}
    int16_t Draw(const VRect* view, double rate, int, void* drawer, void*, void*) override
    {
        // What the components draw with is the dialog manager's.
        drewThroughTheDialogManager = CPIPreviewADM::Current() != nullptr;
        drawnView = *view;
        drawnRate = rate;
        drawnInto = drawer;
        return 0;
    }
    int32_t Track(const VRect* view, double, int, unsigned char* keepGoing, unsigned char* cursor,
                  void* tracker, void*, void*) override
    {
        // The event as the components read it, through the dialog manager.
        point = CPIPreviewADM::DoGetPoint(tracker);
        pressed = CPIPreviewADM::DoTestAction(tracker, CPIPreviewADM::kButtonDown);
        space = CPIPreviewADM::DoTestModifier(tracker, CPIPreviewADM::kSpaceKey);
        trackedView = *view;
        *keepGoing = 1;
        *cursor = 1;
        return take ? 1 : 0;
    }
    VRect drawnView{}, trackedView{};
    CPIPreviewADM::TPoint16 point{0, 0};
    bool pressed = false, space = false, drewThroughTheDialogManager = false;
    double drawnRate = 0;
    void* drawnInto = nullptr;
    bool take = false;
};

TEST_F(Preview, ComponentsGetTheEventsFirstAndDrawOverThePictureDoubleBuffered)
{
    document(400, 400);
    CPIPreviewComponentCTNR components(&controller);
    Component c;
    components.AddComponent(&c, 1, 1);
    TChannelMap map = RGBMap();
    TestPreview pane(items, item(1), VRect{0, 0, 400, 400}, &map, 3, "", 400, 400, 72, &docMap, &draw,
                     chain.get(), &components);
    EXPECT_EQ(components.GetParentItem(), static_cast<void*>(item(1)));
    double two = 2;
    pane.ListenToMessage(18001, &two);
    pane.Init();
    pane.DoZoom(0, 0, 2.0, true); // visible (0, 0, 200, 200), the image at (1, 1)
    pane.DoHand(30, 40);
    // The view in zoomed coordinates: the local view moved by visible - position.
    track(pane, 2, 50, 60, 512 | 64 | 4);
    EXPECT_EQ(str(c.trackedView), "40,30,240,230");
    EXPECT_EQ(c.point.h, 50);
    EXPECT_EQ(c.point.v, 60);
    EXPECT_TRUE(c.pressed);
    EXPECT_TRUE(c.space);
    EXPECT_EQ(CPIPreviewADM::Current(), nullptr) << "current only while the pane tracks";
    track(pane, 1, 90, 90, 512 | 64 | 4);
    EXPECT_NE(pane.ZoomRect().right, 0);
    c.take = true;
    qeladm::ResetInvalidationCounts();
    track(pane, -2, 90, 90, 512 | 64);
    EXPECT_EQ(pane.ZoomRect().right, 0);
    EXPECT_EQ(qeladm::InvalidationCount(pane.GetItemRef()), 1);
    EXPECT_DOUBLE_EQ(pane.GetRate(), 2.0);
    auto p = drawn(pane);
    EXPECT_EQ(str(c.drawnView), "40,30,240,230");
    EXPECT_DOUBLE_EQ(c.drawnRate, 2.0);
    EXPECT_TRUE(c.drewThroughTheDialogManager);
    EXPECT_NE(c.drawnInto, nullptr);
    EXPECT_NE(c.drawnInto, static_cast<void*>(nullptr));
    // Into the pane's own picture, then drawn: the background shows through.
    EXPECT_EQ(at(*p, 100, 100).r, GlobalsADMItem::ColorPart(17)->red >> 8);
}

} // namespace
} // namespace previewtest
