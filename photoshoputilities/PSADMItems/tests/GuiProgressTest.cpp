// The progress bars over an "ADM User Type" item, with the host stand-in
// answering the tick count on the test clock: bar widths and rows read back
// from an offscreen, the estimate, the abort keys, the redraws asked for
// and the hub's calls.
#include "GlobalsADMItem.h"
#include "ProgressBarPane.h"

#include "GuiItemSupport.h"
#include "Host.h"
#include "QelTicks.h"
#include "qelADMDrawer.h"
#include "qelADMTesting.h"

#include <qelsdk/PIUSuites.h>

#include <memory>

namespace {

class Progress : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        sSPBasic = host.basic();
        host.config().brightness = "kPanelBrightnessOriginal";
        qelmac::SetTestTickCount(1000);
        bar = item(1);
        // Inner area 200 x 9.
        items.SetBoundsRect(bar, ADMRect{10, 10, 21, 212});
        show();
        qeladm::ResetInvalidationCounts();
    }
    void TearDown() override
    {
        qelmac::ReleaseTestTickCount();
        ItemDialog::TearDown();
        sSPBasic = nullptr;
    }
    struct Pixel {
        int a, r, g, b;
    };
    // The item drawn by its pane into an offscreen of its size.
    std::unique_ptr<NOffscreen> draw()
    {
        auto picture = std::make_unique<NOffscreen>(202, 11, 0L);
        NDrawer* drawer = picture->BeginDrawer();
        items.GetDrawProc(bar)(bar, drawer);
        picture->EndDrawer(drawer);
        return picture;
    }
    static Pixel at(NOffscreen& p, long x, long y)
    {
        const auto* base = static_cast<const uint8_t*>(p.BeginBaseAddressAccess());
        const uint8_t* q = base + (p.GetHeight() - 1 - y) * p.GetByteWidth() + x * 4;
        Pixel v{q[0], q[1], q[2], q[3]};
        p.EndBaseAddressAccess();
        return v;
    }
    // The bar's width on the inner area's first row: pixels not of the
    // background (part 18's grey).
    static int barWidth(NOffscreen& p)
    {
        int w = 0;
        for (long x = 1; x < 201; ++x) {
            const Pixel v = at(p, x, 1);
            if (!(v.r == v.g && v.g == v.b))
                ++w;
        }
        return w;
    }
    qelhost::Host host;
    wxControl* bar = nullptr;
};

TEST_F(Progress, TheBarWidthIsTheShareRoundedToTheNearestPixel)
{
    ProgressBarPane pane(items, bar);
    const struct {
        double value, total;
        int width;
    } cases[] = {{1, 3, 67}, {1, 8, 25}, {1, 2, 100}, {2, 2, 200}, {0, 5, 0}, {0, 0, 200}, {3, 0, 200}};
    for (const auto& c : cases) {
        pane.DoProgress(c.value, c.total);
        auto picture = draw();
        EXPECT_NEAR(barWidth(*picture), c.width, 1) << c.value << " / " << c.total;
    }
}

TEST_F(Progress, UpperRowsDarkenFromThePartColourAndLowerRowsFadeTheShade)
{
    ProgressBarPane pane(items, bar);
    pane.DoProgress(1.0, 1.0);
    auto p = draw();
    ASSERT_EQ(GlobalsADMItem::Skin(), 0);
    // Frame in part 9 (167), the bar's first row in part 20 itself.
    EXPECT_NEAR(at(*p, 0, 0).r, 167, 1);
    const Pixel top = at(*p, 50, 1);
    EXPECT_NEAR(top.r, 183, 1);
    EXPECT_NEAR(top.g, 205, 1);
    EXPECT_NEAR(top.b, 249, 1);
    // Inner height 9: four upper rows (1 to 4) darkening red by up to a
    // fifth, five lower rows (5 to 9).
    for (long y = 2; y <= 4; ++y) {
        EXPECT_LT(at(*p, 50, y).r, at(*p, 50, y - 1).r) << y;
        EXPECT_NEAR(at(*p, 50, y).b, 249, 1) << y;
    }
    EXPECT_GT(at(*p, 50, 4).r, 183 - 183 / 5 - 1);
    const Pixel first = at(*p, 50, 5), last = at(*p, 50, 9);
    // From twice the saturation towards two thirds of it, same value.
    EXPECT_GT(first.b - first.r, top.b - top.r);
    EXPECT_LT(last.b - last.r, first.b - first.r);
    EXPECT_LT(at(*p, 50, 8).b - at(*p, 50, 8).r, at(*p, 50, 6).b - at(*p, 50, 6).r);
    EXPECT_NEAR(first.b, 249, 2);
    EXPECT_NEAR(at(*p, 50, 10).r, 167, 1); // the frame again
}

TEST_F(Progress, TheSameProgressTwiceRedrawsOnce)
{
    ProgressBarPane pane(items, bar);
    pane.DoProgress(1.0, 4.0);
    pane.DoProgress(1.0, 4.0);
    EXPECT_EQ(qeladm::InvalidationCount(bar), 1);
    pane.DoProgress(long(2), long(4));
    EXPECT_EQ(qeladm::InvalidationCount(bar), 2);
    EXPECT_EQ(pane.Value(), 2.0);
    // Through the hub once the pane is current.
    CStProgress::SetTemporaryProgress(&pane);
    CStProgress::DoUpdateProgress(3, 4);
    CStProgress::RestoreTemporaryProgress();
    EXPECT_EQ(pane.Value(), 3.0);
    EXPECT_EQ(qeladm::InvalidationCount(bar), 3);
}

TEST_F(Progress, OneTimerRunsBetweenStartAndStop)
{
    ProgressBarPane plain(items, item(2));
    wxTimer* timer = plain.StartProgress();
    EXPECT_NE(timer, nullptr);
    EXPECT_EQ(plain.StartProgress(), nullptr);
    plain.StopProgress();
    EXPECT_FALSE(plain.Running());

    ProgressBarPlusPane pane(items, bar);
    wxTimer* ticking = pane.StartProgress();
    ASSERT_NE(ticking, nullptr);
    qeladm::ResetInvalidationCounts();
    ticking->Notify();
    ticking->Notify();
    EXPECT_EQ(qeladm::InvalidationCount(bar), 2);
    pane.StopProgress();
    EXPECT_FALSE(pane.Running());
}

TEST_F(Progress, TheEstimateWaitsFiveSecondsOnTheTestClock)
{
    ProgressBarPlusPane pane(items, bar);
    pane.StartProgress();
    pane.DoProgress(1.0, 4.0);
    draw(); // takes the start tick
    EXPECT_EQ(pane.Estimate(), "");
    qelmac::AdvanceTestTickCount(300);
    draw();
    EXPECT_EQ(pane.Estimate(), "");
    qelmac::AdvanceTestTickCount(1);
    draw();
    // (trunc(4 x 301) - 301) / 60 = 15 seconds.
    EXPECT_EQ(pane.Estimate(), "00:00:15\n");
    qelmac::AdvanceTestTickCount(60 * 3600 * 10 - 301); // a quarter done after 10 hours
    draw();
    EXPECT_EQ(pane.Estimate(), "06:00:00\n"); // 30 hours left, the hours shown modulo 24
    // Nothing done yet: no division, no time left shown.
    pane.DoProgress(0.0, 4.0);
    draw();
    EXPECT_EQ(pane.Estimate(), "00:00:00\n");
    pane.DoProgress(4.0, 4.0);
    draw();
    EXPECT_EQ(pane.Estimate(), "");
    // A restart waits again.
    pane.StartProgress();
    pane.DoProgress(1.0, 2.0);
    draw();
    EXPECT_EQ(pane.Estimate(), "");
}

TEST_F(Progress, EscapeOrCommandPeriodAbortsOnce)
{
    ProgressBarPlusPane pane(items, bar);
    const struct {
        uint16 key;
        ADMModifiers modifiers;
        bool aborts;
    } cases[] = {{27, 0, true}, {46, 0x40, true}, {46, 0, false}, {46, 0x20, false}, {65, 0x40, false}};
    for (const auto& c : cases) {
        qeladm::TrackerEvent e;
        e.action = -15;
        e.virtualKey = c.key;
        e.modifiers = c.modifiers;
        const bool handled = qeladm::SendTrackerEvent(items, bar, e);
        EXPECT_EQ(handled && c.aborts, c.aborts) << c.key;
        EXPECT_EQ(pane.CustomTest(), c.aborts ? 1 : 0) << c.key;
        EXPECT_EQ(pane.CustomTest(), 0) << c.key;
    }
    // Through the static abort test.
    qeladm::TrackerEvent escape;
    escape.action = -15;
    escape.virtualKey = 27;
    qeladm::SendTrackerEvent(items, bar, escape);
    CStTestAbort::SetTemporaryTestAbort(&pane);
    EXPECT_NE(CStTestAbort::DoTest(), 0);
    EXPECT_EQ(CStTestAbort::DoTest(), 0);
    CStTestAbort::RestoreTemporaryTestAbort();
}

TEST_F(Progress, PromptsAreKeptTo262BytesOnCharacterBoundaries)
{
    ProgressBarPlusPane pane(items, bar);
    pane.SetPrompt(std::string(300, 'a').c_str());
    EXPECT_EQ(std::string(pane.Prompt()), std::string(262, 'a'));
    const std::string accented = std::string(261, 'a') + "\xC3\xA9" + "b";
    pane.SetPrompt(accented.c_str());
    EXPECT_EQ(std::string(pane.Prompt()), std::string(261, 'a'));
    unsigned char pascal[256];
    pascal[0] = 255;
    std::memset(pascal + 1, 'z', 255);
    pane.CustomPromptProgress(pascal);
    EXPECT_EQ(std::string(pane.Prompt()), std::string(255, 'z'));
    qeladm::ResetInvalidationCounts();
    pane.SetPrompt("Separating");
    EXPECT_EQ(qeladm::InvalidationCount(bar), 1);
    auto p = draw(); // drawn without complaint
    EXPECT_GT(barWidth(*p), 190);
}

TEST_F(Progress, StartAndStopThroughTheHubShowAndHideTheItem)
{
    ProgressBarPlusPane pane(items, bar);
    pane.DoHide();
    CStProgress::SetTemporaryProgress(&pane);
    CStProgress::DoStartProgress();
    EXPECT_TRUE(pane.Visible());
    EXPECT_TRUE(pane.Running());
    CStProgress::DoUpdateProgress(1, 2);
    EXPECT_EQ(pane.Value(), 1.0);
    CStProgress::DoStopProgress();
    EXPECT_FALSE(pane.Visible());
    EXPECT_FALSE(pane.Running());
    CStProgress::RestoreTemporaryProgress();
}

} // namespace
