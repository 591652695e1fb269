// The crash tests' child: binds the fake engine beside it, queues the given
// tickets, and then, by its mode, stops where the test kills it:
//   running   the first job runs (its start is in the queue file);
//   writing   the queue file's write for the first job's start is written
//             but not yet renamed over the old file;
//   between   the first job has ended (its end is in the file), the next
//             not started;
//   aborting  the queue runs until the engine takes the process down.
// It writes the marker file when it has reached that point and waits there
// to be killed.

#include "MonitorFolders.h"
#include "QNQueue.h"
#include "RipBinding.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void Mark(const QString& marker)
{
    QFile file(marker);
    if (!file.open(QIODevice::WriteOnly) || file.write("ready\n") != 6)
        std::fprintf(stderr, "crash child: cannot write %s\n", qPrintable(marker));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr,
                     "usage: ripmonitor_crash_child running|writing|between|aborting <marker> <ticket>...\n");
        return 2;
    }
    const QString mode = arguments[1];
    const QString marker = arguments[2];
    QString error;
    if (qelripmonitor::InitLibraries(0, QCoreApplication::applicationDirPath(), marker + ".none", error) !=
        0) {
        std::fprintf(stderr, "crash child: %s\n", qPrintable(error));
        return 1;
    }
    QNQueue queue;
    for (int i = 3; i < arguments.size(); ++i) {
        QNQueueItem item;
        item.SetJobFileName(arguments[i]);
        queue.Add(&item);
    }
    if (mode == "running") {
        QObject::connect(&queue.Worker(), &QRipMonitorWorker::threadProcessStart, &queue,
                         [&] { QTimer::singleShot(0, [&] { Mark(marker); }); });
    } else if (mode == "writing") {
        QNQueue::SetSaveHook([&] {
            Mark(marker);
            for (;;)
                pause();
        });
    } else if (mode == "aborting") {
        // The engine's abort ends the child; the test waits for that.
        Mark(marker);
    } else if (mode == "between") {
        QObject::connect(&queue, &QNQueue::endJob, &queue,
                         [&] { QTimer::singleShot(0, [&] { Mark(marker); }); });
    } else {
        return 2;
    }
    queue.OnTimeOut();
    return application.exec();
}
