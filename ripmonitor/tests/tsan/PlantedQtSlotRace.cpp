// A data race planted on purpose in a slot of ours that Qt's event loop
// runs for a queued call from a QThread, run by the ThreadSanitizer phase
// (image/tests/planted-fault.sh) to show that the Qt entries of the
// suppressions leave our own slots reported: the monitor's worker and
// preview threads reach the window thread only through such calls, so an
// entry that matched our code under Qt would hide exactly the races of
// ours they can have.
//
// The slot, run on the main thread for the QThread's started signal (a
// queued connection, as the monitor's threads reach the window thread), and
// the thread's run after that signal increment one counter without a lock. Under ThreadSanitizer the run must
// end with its data race report naming PlantedQtSlot; anything else means
// a suppression swallowed it. Built only in the ThreadSanitizer
// configuration.
//
// The call goes through a connection, whose slot object the main thread
// makes and frees. A call queued by QMetaObject::invokeMethod from the
// thread would not do: its slot object is freed by whichever thread drops
// it last, counted inside Qt where the sanitizer does not see, so the run
// could stop first at a report of Qt's own and never reach ours.

#include <QCoreApplication>
#include <QObject>
#include <QThread>

namespace {

int gCount = 0; // unlocked on purpose

extern "C" __attribute__((noinline)) void PlantedQtSlot()
{
    ++gCount;
    QCoreApplication::quit();
}

class TPlantedThread : public QThread {
protected:
    void run() override { ++gCount; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QObject receiver;
    TPlantedThread worker;
    QObject::connect(&worker, &QThread::started, &receiver, &PlantedQtSlot, Qt::QueuedConnection);
    worker.start();
    application.exec();
    worker.wait();
    return gCount == 2 ? 0 : 1;
}
