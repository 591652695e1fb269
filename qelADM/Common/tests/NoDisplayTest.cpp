// The dialog manager in a process whose toolkit has no display (a plug-in's
// silent play in a headless host): no dialog is made and Modal shows
// nothing, and every alert writes its caption and text to the standard
// error and answers its Cancel button, else its No, else its OK.

#include "qelADMBasic.h"
#include "qelADMDialog.h"
#include "qelADMMessage.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>

#include <string>
#include <tuple>

namespace {

class NoDisplay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(gdk_display_get_default(), nullptr) << "this program opens no display"; }
};

TEST_F(NoDisplay, NoDialogIsMadeAndModalShowsNothing)
{
    wxLog* former = wxLog::SetActiveTarget(new wxLogStderr);
    qelADMDialogSuite5 dialogs;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dialogs.Create(nullptr, nullptr, 16000, 0, nullptr, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(dialogs.Modal(nullptr, "Progress", 0, 0, nullptr, nullptr, nullptr, 0), -1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    delete wxLog::SetActiveTarget(former);
    EXPECT_NE(err.find("No display to show dialog 16000 on"), std::string::npos) << err;
    EXPECT_NE(err.find("No display to show dialog Progress on"), std::string::npos) << err;
}

TEST_F(NoDisplay, AlertsAnswerOnTheStandardError)
{
    struct Case {
        long style;
        int answer;
    };
    for (const Case& c : {Case{wxOK, wxOK}, Case{wxOK | wxCANCEL, wxCANCEL}, Case{wxYES_NO, wxNO},
                          Case{wxYES_NO | wxCANCEL, wxCANCEL}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(qeladm::MessageBox("The document is not CMYK", "Qz Spandera", c.style, nullptr), c.answer)
            << c.style;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Qz Spandera: The document is not CMYK"), std::string::npos) << err;
    }

    // A question alert is a window of the plug-in's own toolkit application,
    // never started here.
    struct PluginApplication {
        PluginApplication() : former(wxApp::GetInstance()) { wxApp::SetInstance(&app); }
        ~PluginApplication() { wxApp::SetInstance(former); }
        wxAppConsole* former;
        wxApp app;
    } application;
    qelADMBasicSuite4 basic;
    basic.SetAlertTitle("Qz Velaris");
    for (const auto& [first, second, third, answer] :
         {std::tuple<const char*, const char*, const char*, int32>{"Replace", "Keep", "Stop", 2},
          {"Replace", "Keep", "", 0}}) {
        basic.SetAlertButtonText(first, second, third);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(basic.QuestionAlert("Replace the separation?"), answer) << third;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Qz Velaris: Replace the separation?"), std::string::npos) << err;
    }
}

} // namespace
