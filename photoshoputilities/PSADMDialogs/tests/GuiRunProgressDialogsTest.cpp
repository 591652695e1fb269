// A run's two progress windows: both shown and the progress window current
// while they are open, covering the displays when asked, the prompt and the
// bar, the former progress back once they close, and a run that goes on
// when the second display's window cannot be made.
#include "RunProgressDialogs.h"

#include "CStProgress.h"
#include "CStTestAbort.h"
#include "GuiItemSupport.h"
#include "NString.h"

#include <qelsdk/PIActions.h>
#include <wx/xrc/xmlres.h>

namespace {

inline const char* kProgressDialogXrc = R"(
  <object class="wxDialog" name="19102">
    <title>Progress</title>
    <size>400,160</size>
    <object class="wxStaticText" name="1"><label></label><pos>20,20</pos><size>360,20</size></object>
    <object class="wxStaticText" name="2"><label></label><pos>20,50</pos><size>360,20</size></object>
    <object class="qelCustomCtrl" name="5"><pos>20,90</pos><size>360,16</size></object>
  </object>)";
inline const char* kDisplayDialogXrc = R"(
  <object class="wxDialog" name="19150">
    <title>Display</title>
    <size>400,300</size>
    <object class="wxStaticBitmap" name="1"><pos>100,80</pos><size>200,100</size></object>
    <object class="wxStaticText" name="2"><label></label><pos>150,200</pos></object>
  </object>)";

std::string resource(bool withDisplay)
{
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">)") +
           kProgressDialogXrc + (withDisplay ? kDisplayDialogXrc : "") + "\n</resource>\n";
}

class RunProgressDialogsTest : public qeltest::ItemDialog {
protected:
    void load(bool withDisplay)
    {
        file = dir.write(withDisplay ? "windows.xrc" : "progress-only.xrc", resource(withDisplay));
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(file)));
    }
    void TearDown() override
    {
        if (!file.empty())
            wxXmlResource::Get()->Unload(wxString::FromUTF8(file));
        ItemDialog::TearDown();
    }
    std::string file;
};

TEST_F(RunProgressDialogsTest, BothWindowsShowWhileTheRunGoesOnAndGoWithIt)
{
    load(true);
    CStProgress* before = CStProgress::GetProgress();
    {
        RunProgressDialogs windows;
        windows.Show(plugin, dialogs, items, plugInDialogDisplay, true);
        ProgressDialog* progress = windows.Progress();
        ASSERT_NE(progress, nullptr);
        ASSERT_NE(windows.Display(), nullptr);
        EXPECT_TRUE(progress->FullScreen());
        EXPECT_TRUE(windows.Display()->FillDisplay());
        EXPECT_TRUE(progress->GetDialogRef()->IsShown());
        EXPECT_TRUE(windows.Display()->GetDialogRef()->IsShown());
        EXPECT_EQ(CStProgress::GetProgress(), progress);

        windows.Start();
        progress->DoProgress(1, 1);
        windows.Prompt("\xEF\xBB\xBFHalftoning the channels \xC3\xA9");
        char prompt[256] = {};
        items.GetText(dialogs.GetItem(progress->GetDialogRef(), ProgressDialog::kItemPrompt), prompt, sizeof prompt);
        EXPECT_EQ(NString::RemoveBOMEncoding(prompt), "Halftoning the channels \xC3\xA9");
        ASSERT_NE(progress->Bar(), nullptr);
        EXPECT_TRUE(progress->Bar()->Running());
        EXPECT_DOUBLE_EQ(progress->Bar()->Value(), 1.0);
        EXPECT_DOUBLE_EQ(progress->Bar()->Total(), 1.0);
        // The abort keys reach the run's abort test.
        EXPECT_TRUE(progress->KeyDown('.', 0x40));
        EXPECT_NE(CStTestAbort::DoTest(), 0);
    }
    EXPECT_EQ(CStProgress::GetProgress(), before);
    EXPECT_EQ(CStTestAbort::DoTest(), 0);
}

TEST_F(RunProgressDialogsTest, AWindowThatCannotBeMadeLeavesTheOtherWorking)
{
    load(false);
    RunProgressDialogs windows;
    windows.Show(plugin, dialogs, items, plugInDialogDisplay);
    EXPECT_EQ(windows.Display(), nullptr);
    ASSERT_NE(windows.Progress(), nullptr);
    EXPECT_FALSE(windows.Progress()->FullScreen());
    windows.Start();
    EXPECT_TRUE(windows.Progress()->Bar()->Running());
    windows.Stop();
    EXPECT_FALSE(windows.Progress()->Bar()->Running());
}

// A silent play has no windows to show, even on a display: none is made,
// the progress stays where it was and the run's calls go nowhere.
TEST_F(RunProgressDialogsTest, ASilentPlayMakesNoWindow)
{
    load(true);
    CStProgress* before = CStProgress::GetProgress();
    const size_t windowsBefore = wxTopLevelWindows.size();
    RunProgressDialogs windows;
    EXPECT_EQ(windows.Show(plugin, dialogs, items, plugInDialogSilent, true), nullptr);
    EXPECT_EQ(windows.Progress(), nullptr);
    EXPECT_EQ(windows.Display(), nullptr);
    EXPECT_EQ(wxTopLevelWindows.size(), windowsBefore);
    EXPECT_EQ(CStProgress::GetProgress(), before);
    windows.Prompt("\xEF\xBB\xBFHalftoning");
    windows.Start();
    windows.Stop();
}

} // namespace
