// The progress dialog: its items shown while the progress runs and hidden
// after, its texts, its bar, the abort keys, and the progress hub and abort
// test reaching it once it is current.
#include "ProgressDialog.h"

#include "CStProgress.h"
#include "CStTestAbort.h"
#include "GuiItemSupport.h"
#include "NString.h"
#include "UMacWindows.h"

#include <wx/xrc/xmlres.h>

namespace {

inline const char* kProgressXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="19102">
    <title>Progress</title>
    <size>400,160</size>
    <object class="wxStaticText" name="1"><label>Prompt</label><pos>20,20</pos><size>360,20</size></object>
    <object class="wxStaticText" name="2"><label>Info</label><pos>20,50</pos><size>360,20</size></object>
    <object class="qelCustomCtrl" name="5"><pos>20,90</pos><size>360,16</size></object>
  </object>
</resource>
)";

class ProgressWindow : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        file = dir.write("progress.xrc", kProgressXrc);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(file)));
    }
    void TearDown() override
    {
        wxXmlResource::Get()->Unload(wxString::FromUTF8(file));
        ItemDialog::TearDown();
    }
    std::string text(wxDialog* d, long id)
    {
        char buffer[256] = {};
        items.GetText(dialogs.GetItem(d, id), buffer, sizeof buffer);
        return NString::RemoveBOMEncoding(buffer);
    }
    bool shown(wxDialog* d, long id) { return dialogs.GetItem(d, id)->IsShown(); }
    std::string file;
};

TEST_F(ProgressWindow, ItemsShowWhileTheProgressRunsAndTheTextsAndBarFollow)
{
    ProgressDialog progress(dialogs, items, true);
    wxDialog* d = progress.Create(plugin, nullptr, 19102);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(progress.Bar(), nullptr);
    EXPECT_FALSE(shown(d, 1));
    EXPECT_FALSE(shown(d, 5));

    progress.StartProgress();
    EXPECT_TRUE(shown(d, 1));
    EXPECT_TRUE(shown(d, 2));
    EXPECT_TRUE(shown(d, 5));
    EXPECT_TRUE(progress.Bar()->Running());
    progress.SetPrompt("Sending");
    progress.SetInfo("to the server");
    progress.DoProgress(1.0, 4.0);
    EXPECT_EQ(text(d, 1), "Sending");
    EXPECT_EQ(text(d, 2), "to the server");
    EXPECT_DOUBLE_EQ(progress.Bar()->Value(), 1.0);
    EXPECT_DOUBLE_EQ(progress.Bar()->Total(), 4.0);

    // Through the hub once current.
    CStProgress::SetTemporaryProgress(&progress);
    const unsigned char prompt[] = "\x04Next";
    CStProgress::PromptProgress(prompt);
    CStProgress::DoUpdateProgress(3.0, 4.0);
    CStProgress::RestoreTemporaryProgress();
    EXPECT_EQ(text(d, 1), "Next");
    EXPECT_DOUBLE_EQ(progress.Bar()->Value(), 3.0);

    progress.StopProgress();
    EXPECT_FALSE(shown(d, 1));
    EXPECT_FALSE(shown(d, 5));
    EXPECT_FALSE(progress.Bar()->Running());
}

TEST_F(ProgressWindow, TheAbortKeysAreAnsweredOnceByTheAbortTest)
{
    ProgressDialog progress(dialogs, items);
    ASSERT_NE(progress.Create(plugin, nullptr, 19102), nullptr);
    CStTestAbort::SetTemporaryTestAbort(&progress);
    EXPECT_EQ(CStTestAbort::DoTest(), 0);
    EXPECT_FALSE(progress.KeyDown('.', 0));
    EXPECT_EQ(CStTestAbort::DoTest(), 0);
    EXPECT_TRUE(progress.KeyDown('.', 0x40));
    EXPECT_NE(CStTestAbort::DoTest(), 0);
    EXPECT_EQ(CStTestAbort::DoTest(), 0);
    EXPECT_TRUE(progress.KeyDown(27, 0x20));
    EXPECT_NE(progress.CustomTest(), 0);

    // A key stroke on the dialog reaches the same test.
    wxDialog* d = progress.GetDialogRef();
    const wxMouseState state;
    qelADMTracker tracker(nullptr, &state);
    tracker.action = ProgressDialog::kKeyStrokeAction;
    tracker.virtualKey = 27;
    ASSERT_NE(dialogs.GetTrackProc(d), nullptr);
    EXPECT_EQ(dialogs.GetTrackProc(d)(d, &tracker), 1);
    EXPECT_NE(CStTestAbort::DoTest(), 0);
    CStTestAbort::RestoreTemporaryTestAbort();
}

} // namespace

namespace {

uint64_t gFakeTicks = 0;
uint64_t fakeTicks()
{
    return gFakeTicks;
}

inline const char* kEstimateXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="19103">
    <title>Progress</title>
    <size>400,160</size>
    <object class="wxStaticText" name="1"><label>Prompt</label><pos>20,20</pos><size>360,20</size></object>
    <object class="wxStaticText" name="2"><label>Info</label><pos>20,50</pos><size>360,20</size></object>
    <object class="qelCustomCtrl" name="5"><pos>20,90</pos><size>280,16</size></object>
    <object class="wxStaticText" name="6"><label>left</label><pos>310,90</pos><size>70,16</size></object>
  </object>
</resource>
)";

} // namespace

TEST(ProgressEstimate, RemainingTimeText)
{
    struct TCase {
        double done, total;
        uint64_t elapsed;
        const char* text;
    } cases[] = {
        {50, 100, 600, "00:00:10\n"},              // as long again as the ten seconds gone
        {1, 4, 3600 * 60, "03:00:00\n"},           // three hours left
        {1, 100, 3600 * 60, "03:00:00\n"},         // 99 hours: the hours wrap at a day
        {0, 100, 400, "00:00:00\n"},               // no estimate without progress
        {100, 100, 400, "00:00:00\n"},             // nothing left
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ProgressDialog::RemainingText(c.done, c.total, c.elapsed), c.text) << c.done << " " << c.total;
}

TEST_F(ProgressWindow, TheRemainingTimeShowsFromTheSixthSecondAndRestartsWhenDone)
{
    const std::string estimate = dir.write("estimate.xrc", kEstimateXrc);
    ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(estimate)));
    ProgressDialog::SetTickSource(&fakeTicks);
    {
        ProgressDialog progress(dialogs, items);
        wxDialog* d = progress.Create(plugin, nullptr, 19103);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(text(d, 2), "") << "the information line starts empty";
        EXPECT_FALSE(shown(d, 6));
        gFakeTicks = 1000;
        progress.StartProgress();
        EXPECT_TRUE(shown(d, 6));
        EXPECT_EQ(text(d, 6), "");
        progress.DoProgress(10, 100); // the measure starts
        gFakeTicks = 1300;
        progress.DoProgress(20, 100);
        EXPECT_EQ(text(d, 6), "") << "nothing before 301 ticks";
        gFakeTicks = 1600;
        progress.DoProgress(50, 100);
        EXPECT_EQ(text(d, 6), "00:00:10\n");
        progress.DoProgress(100, 100);
        EXPECT_EQ(text(d, 6), "") << "done: cleared and measured again";
        gFakeTicks = 2000;
        progress.DoProgress(50, 100);
        EXPECT_EQ(text(d, 6), "00:00:06\n");
        progress.StopProgress();
        EXPECT_FALSE(shown(d, 6));
    }
    ProgressDialog::SetTickSource(nullptr);
    wxXmlResource::Get()->Unload(wxString::FromUTF8(estimate));
}

TEST_F(ProgressWindow, FullScreenCoversTheMainDisplayWithItsItemsCentred)
{
    ADMRect display{};
    ASSERT_TRUE(UMacWindows::GetDisplayMainRect(display));
    ADMRect plainItem{}, fullItem{}, bounds{};
    {
        ProgressDialog plain(dialogs, items, false);
        wxDialog* d = plain.Create(plugin, nullptr, 19102);
        ASSERT_NE(d, nullptr);
        items.GetBoundsRect(dialogs.GetItem(d, 1), &plainItem);
    }
    ProgressDialog full(dialogs, items, true);
    wxDialog* d = full.Create(plugin, nullptr, 19102);
    ASSERT_NE(d, nullptr);
    dialogs.GetBoundsRect(d, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, display.right - display.left);
    EXPECT_EQ(bounds.bottom - bounds.top, display.bottom - display.top);
    items.GetBoundsRect(dialogs.GetItem(d, 1), &fullItem);
    EXPECT_EQ(fullItem.left - plainItem.left, ((display.right - display.left) - 400) / 2);
    EXPECT_EQ(fullItem.top - plainItem.top, ((display.bottom - display.top) - 160) / 2);
}
