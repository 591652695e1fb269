// A data race planted on purpose in a slot of ours that Qt's event loop
// runs for a queued call from a QThread, run by the ThreadSanitizer phase
// (image/tests/planted-fault.sh) to show that the Qt entries of the
// suppressions leave our own slots reported: the monitor's worker and
// preview threads reach the window thread only through such calls, so an
// entry that matched our code under Qt would hide exactly the races of
// ours they can have.
//
// The slot, run on the main thread, and the QThread that queued it
// increment one counter without a lock. Under ThreadSanitizer the run must
// end with its data race report naming PlantedQtSlot; anything else means
// a suppression swallowed it. Built only in the ThreadSanitizer
// configuration.

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <memory>

namespace {

int gCount = 0; // unlocked on purpose

extern "C" __attribute__((noinline)) void PlantedQtSlot()
{
    ++gCount;
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QObject receiver;
    const std::unique_ptr<QThread> worker(QThread::create([&receiver] {
        QMetaObject::invokeMethod(&receiver, &PlantedQtSlot, Qt::QueuedConnection);
        ++gCount;
    }));
    worker->start();
    application.exec();
    worker->wait();
    return gCount == 2 ? 0 : 1;
}
