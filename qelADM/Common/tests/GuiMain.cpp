// The dialog manager's window tests: a small wx application on the virtual
// display that the test script starts. Listing the tests needs no display.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>
#include <wx/init.h>

#include "ADMTestSupport.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    // Failed expectations are recorded, never shown in a window.
    wxSetAssertHandler([](const wxString&, int, const wxString&, const wxString& cond, const wxString& msg) {
        qeltest::assertions().push_back((msg.empty() ? cond : msg).utf8_string());
    });
    delete wxLog::SetActiveTarget(new qeltest::RecordingLog());
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
