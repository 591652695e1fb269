// SIGTERM and SIGINT reach the GUI thread as a request to end the monitor;
// the handlers the process had come back when the object goes.

#include "QuitSignals.h"
#include "MonitorEventLoop.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Does nothing when called; the test needs only its address, to recognise the handler that is in
// place at the end.
extern "C" void Earlier(int) {}

} // namespace

TEST(QuitSignals, EachArrivesOnTheThreadOfTheObjectAndTheOldHandlersComeBack)
{
    monitortest::Application();
    struct sigaction earlier {};
    earlier.sa_handler = Earlier;
    sigemptyset(&earlier.sa_mask);
    struct sigaction keptTerm {
    }, keptInt{};
    // Set before the object exists, so that what it finds and must put back is Earlier, which the
    // check at the end can tell from the default action.
    ASSERT_EQ(sigaction(SIGTERM, &earlier, &keptTerm), 0);
    ASSERT_EQ(sigaction(SIGINT, &earlier, &keptInt), 0);
    {
        qelripmonitor::TQuitSignals quit;
        ASSERT_TRUE(quit.Installed()) << quit.Error().toStdString();
        qelripmonitor::TQuitSignals second;
        EXPECT_FALSE(second.Installed()) << "one a process";
        QSignalSpy asked(&quit, &qelripmonitor::TQuitSignals::quitRequested);
        for (const int signal : {SIGTERM, SIGINT}) {
            // Counted before the raise, so the request left by SIGTERM cannot satisfy the wait for
            // SIGINT: the second pass starts at 1 and needs 2.
            const int before = asked.count();
            ASSERT_EQ(raise(signal), 0);
            ASSERT_TRUE(monitortest::WaitFor([&] { return asked.count() > before; }));
            EXPECT_EQ(asked.back()[0].toInt(), signal);
        }
    }
    for (const int signal : {SIGTERM, SIGINT}) {
        struct sigaction now {};
        // A null new action changes nothing and only reads the current one.
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, &Earlier) << signal;
    }
    // Earlier ignores both signals, so it must not stay for the tests that follow in this process.
    sigaction(SIGTERM, &keptTerm, nullptr);
    sigaction(SIGINT, &keptInt, nullptr);
}
