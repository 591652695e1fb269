// The dialog manager in a process whose toolkit has no display (a plug-in's
// silent play in a headless host): no dialog is made (a window left out is
// said at debug level, in the log) and Modal shows nothing and reports the
// dialog it could not show, to the host's responder or as an error; every
// alert writes its caption and text to the standard error (or hands them
// to the host's responder) and answers its Cancel button, else its No, else
// its OK, and no question makes a toolkit dialog.

#include "qelADMBasic.h"
#include "qelADMDialog.h"
#include "qelADMDisplay.h"
#include "qelADMMessage.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

class NoDisplay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(gdk_display_get_default(), nullptr) << "this program opens no display"; }
};

// The toolkit's log records with their levels, while one of these lives.
class LogRecords : public wxLog {
public:
    LogRecords() : _former(wxLog::SetActiveTarget(this)) {}
    ~LogRecords() override { wxLog::SetActiveTarget(_former); }
    std::vector<std::pair<wxLogLevel, std::string>> records;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        records.emplace_back(level, message.utf8_string());
    }

private:
    wxLog* _former;
};

TEST_F(NoDisplay, NoDialogIsMadeAndModalShowsNothing)
{
    qelADMDialogSuite5 dialogs;
    {
        LogRecords log;
        EXPECT_EQ(dialogs.Create(nullptr, nullptr, 16000, 0, nullptr, nullptr, nullptr, 0), nullptr);
        // A window left out, as a run's progress windows are: no error.
        using Record = std::pair<wxLogLevel, std::string>;
        EXPECT_EQ(log.records, (std::vector<Record>{{wxLOG_Debug, "No display to show dialog 16000 on"}}));
    }
    {
        LogRecords log;
        EXPECT_EQ(dialogs.Modal(nullptr, "Progress", 0, 0, nullptr, nullptr, nullptr, 0), -1);
        using Record = std::pair<wxLogLevel, std::string>;
        EXPECT_EQ(log.records, (std::vector<Record>{{wxLOG_Error, "No display to show dialog Progress on"}}));
    }
}

// The host that runs the plug-ins hears of each modal dialog it asked for
// that could not be shown, by name or id, and fails the play; nothing is
// logged then.
TEST_F(NoDisplay, AModalDialogThatCannotBeShownIsReportedToTheResponder)
{
    qelADMDialogSuite5 dialogs;
    std::vector<std::string> unshown;
    const qeladm::UnshownDialogResponder former =
        qeladm::SetUnshownDialogResponder([&](const std::string& resource) { unshown.push_back(resource); });
    EXPECT_FALSE(former);
    {
        LogRecords log;
        EXPECT_EQ(dialogs.Modal(nullptr, nullptr, 16050, 0, nullptr, nullptr, nullptr, 0), -1);
        EXPECT_EQ(dialogs.Modal(nullptr, "Progress", 0, 0, nullptr, nullptr, nullptr, 0), -1);
        // A window left out is no dialog asked for.
        EXPECT_EQ(dialogs.Create(nullptr, nullptr, 19102, 0, nullptr, nullptr, nullptr, 0), nullptr);
        for (const auto& [level, text] : log.records)
            EXPECT_GT(level, wxLOG_Warning) << text;
    }
    EXPECT_TRUE(qeladm::SetUnshownDialogResponder(nullptr));
    EXPECT_EQ(unshown, (std::vector<std::string>{"16050", "Progress"}));
}

// A question without a display makes no toolkit dialog: it goes to the
// message responder the host sets, as a question, and its answer is the
// alert's.
TEST_F(NoDisplay, AQuestionGoesToTheMessageResponderWithoutADialog)
{
    struct Case {
        const char *first, *second, *third;
        int button;   // what the responder answers
        int32 answer; // what the alert answers
    };
    qelADMBasicSuite4 basic;
    basic.SetAlertTitle("Qz Repeat");
    for (const Case& c :
         {Case{"Use", "Skip", "", wxOK, 1}, Case{"Use", "Skip", "", wxCANCEL, 0},
          Case{"Replace", "Keep", "Stop", wxNO, 0}, Case{"Replace", "Keep", "Stop", wxCANCEL, 2},
          Case{"Replace", "Keep", "Stop", wxYES, 1}}) {
        std::vector<std::tuple<std::string, std::string, long>> asked;
        const qeladm::MessageResponder former =
            qeladm::SetMessageResponder([&](const wxString& message, const wxString& caption, long style) {
                asked.emplace_back(message.utf8_string(), caption.utf8_string(), style);
                return c.button;
            });
        basic.SetAlertButtonText(c.first, c.second, c.third);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(basic.QuestionAlert("A repeat was found. Use it?"), c.answer) << c.third << " " << c.button;
        const std::string err = ::testing::internal::GetCapturedStderr();
        qeladm::SetMessageResponder(former);
        EXPECT_EQ(err, "");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(std::get<0>(asked[0]), "A repeat was found. Use it?");
        EXPECT_EQ(std::get<1>(asked[0]), "Qz Repeat");
        EXPECT_TRUE(std::get<2>(asked[0]) & wxICON_QUESTION);
        EXPECT_TRUE(std::get<2>(asked[0]) & wxCANCEL);
    }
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
