#pragma once

// The window tests' fixture: the monitor's main window over the test's own
// queue file, shown on the display and waited for, and the window's class
// settings (last state, file chooser, reveal program) as they were before
// the test once it ends.

#include "MonitorTestSupport.h"
#include "Ui_qelRipMonitorMainWindowClass.h"
#include "qelRipMonitorMainWindow.h"

#include <memory>

namespace monitortest {

class MainWindowTest : public MonitorTest {
protected:
    void TearDown() override
    {
        window.reset();
        qelRipMonitorMainWindow::SetDefaultLastState(1);
        qelRipMonitorMainWindow::SetFileChooser(nullptr);
        qelRipMonitorMainWindow::SetRevealProgram("xdg-open");
        MonitorTest::TearDown();
    }

    // `lastState` 1: the last run ended cleanly; 0: it did not.
    void Open(int lastState)
    {
        qelRipMonitorMainWindow::SetDefaultLastState(lastState);
        window = std::make_unique<qelRipMonitorMainWindow>(nullptr, Path("rm00.xml"));
        window->show();
        ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
    }
    Ui_qelRipMonitorMainWindowClass& Form() { return window->Form(); }
    QNQueue& Queue() { return window->Queue(); }

    std::unique_ptr<qelRipMonitorMainWindow> window;
};

} // namespace monitortest
