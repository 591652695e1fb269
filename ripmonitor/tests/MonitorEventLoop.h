#pragma once

// What every monitor test program shares: its one Qt application and a wait
// that runs the event loop until a condition holds.

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <QList>
#include <QObject>
#include <QVariant>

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

// Records a signal emitted on another thread as it reaches this one
// (queued), so the emitting thread never touches the record: unlike
// QSignalSpy, whose direct connection appends on the emitting thread. Read
// it after the event loop ran (WaitFor).
class TQueuedSpy : public QObject {
public:
    template <class Sender, class Signal> TQueuedSpy(const Sender* sender, Signal signal)
    {
        QObject::connect(
            sender, signal, this, [this](auto... arguments) { _calls.append(QVariantList{QVariant::fromValue(arguments)...}); },
            Qt::QueuedConnection);
    }
    int count() const { return _calls.count(); }
    const QVariantList& operator[](int index) const { return _calls[index]; }

private:
    QList<QVariantList> _calls;
};

} // namespace monitortest
