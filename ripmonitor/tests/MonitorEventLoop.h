#pragma once

// What every monitor test program shares: its one Qt application and a wait
// that runs the event loop until a condition holds.

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace monitortest {

// The one application of the test program, made before the first test and
// deleted after the last (QtTestEnvironment.cpp).
inline QApplication& Application()
{
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

// Runs the event loop until `done` answers true; false when it did not
// within `milliseconds` (a guard against a hang, not a measurement).
inline bool WaitFor(const std::function<bool()>& done, int milliseconds = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace monitortest
