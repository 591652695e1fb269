// The queue monitor's program: binds the engine and utilities bundles beside
// it, makes its folders and restores its queue, stopped; the main window
// with its commands is still to come.

#include "MonitorFolders.h"
#include "QNQueue.h"
#include "RipBinding.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(qelripmonitor::kApplicationName);

    int threadOverride = 0;
    const QStringList arguments = application.arguments();
    for (int i = 2; i < arguments.size(); ++i)
        if (arguments[i - 1] == "-cpu")
            threadOverride = arguments[i].toInt();

    QString error;
    if (qelripmonitor::InitLibraries(threadOverride, QCoreApplication::applicationDirPath(),
                                     qelripmonitor::PreferencesFile(), error) != 0) {
        QMessageBox box(QMessageBox::Critical, qelripmonitor::kApplicationName, error);
        box.exec();
        return -1;
    }
    qelripmonitor::InitFolders();

    int result = 0;
    {
        QNQueue queue;
        queue.Load();
        result = application.exec();
    }
    qelripmonitor::Engine().DoneLibrary();
    qelripmonitor::ReleaseEngine();
    return result;
}
