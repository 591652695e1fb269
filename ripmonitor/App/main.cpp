// The queue monitor's program: one instance a user, its lock and socket in a
// folder private to the user (without one it does not start). A later start
// hands its command line, joined into the monitor message, to the running
// instance and ends with 0. The first binds the engine and utilities bundles beside it,
// makes its folders, shows its window over the restored queue (active after
// a clean exit, stopped after an unclean one) and handles its own message and
// every later one.

#include "MonitorFolders.h"
#include "MonitorMessage.h"
#include "QtSingleApplication.h"
#include "RipBinding.h"
#include "RipProcessTemp.h"
#include "qelRipMonitorMainWindow.h"

#include <QDir>
#include <QMessageBox>

namespace {

constexpr int kSendTimeoutMilliseconds = 5000;

} // namespace

int main(int argc, char* argv[])
{
    // Before Qt starts its threads: the temporary files of the engine and
    // of the pages' interpreter go to a folder of this run's own, removed
    // as main ends.
    const qelre::TProcessTemp temporary;
    QtSingleApplication application(qelripmonitor::kApplicationName, argc, argv);
    application.setApplicationName(qelripmonitor::kApplicationName);
    if (!temporary.Fixed()) {
        qCritical("qelRipMonitor: no temporary folder of its own: %s", temporary.Error().c_str());
        QMessageBox box(
            QMessageBox::Critical, qelripmonitor::kApplicationName,
            QObject::tr("The monitor cannot start: %1").arg(QString::fromStdString(temporary.Error())));
        box.exec();
        return 1;
    }

    const QString message = qelripmonitor::JoinMonitorArguments(application.arguments().mid(1), QDir::current());
    if (!application.Peer().HasPrivateFolder()) {
        // Without a folder only this user can use, another user could hold
        // the lock or take the messages: the monitor does not start.
        qCritical("qelRipMonitor: no private folder for the single-instance lock: %s",
                  qPrintable(application.Peer().FolderError()));
        QMessageBox box(QMessageBox::Critical, qelripmonitor::kApplicationName,
                        QObject::tr("The monitor cannot start: %1").arg(application.Peer().FolderError()));
        box.exec();
        return 1;
    }
    if (application.isRunning()) {
        if (!application.sendMessage(message, kSendTimeoutMilliseconds)) {
            qCritical("qelRipMonitor: the running monitor did not take the message");
            return 1;
        }
        return 0;
    }

    QString error;
    if (qelripmonitor::InitLibraries(qelripmonitor::ThreadCountOverride(message),
                                     QCoreApplication::applicationDirPath(), qelripmonitor::PreferencesFile(),
                                     error) != 0) {
        QMessageBox box(QMessageBox::Critical, qelripmonitor::kApplicationName, error);
        box.exec();
        return -1;
    }
    qelripmonitor::InitFolders();

    auto* window = new qelRipMonitorMainWindow;
    window->setWindowTitle(qelripmonitor::kApplicationName);
    window->OnHandleMessage(message);
    QObject::connect(&application, &QtSingleApplication::messageReceived, window,
                     &qelRipMonitorMainWindow::OnHandleMessage);
    application.setActivationWindow(window, false);
    window->show();
    const int result = application.exec();

    delete window;
    qelripmonitor::Engine().DoneLibrary();
    qelripmonitor::ReleaseEngine();
    return result;
}
