// The queue monitor's program: one instance a user, its lock and socket in a
// folder private to the user (without one it does not start), and one
// monitor a hot folder whatever the user's state folder (HotFolderLock.h).
// A later start hands its command line, joined into the monitor message, to
// the running instance and ends with 0 once that took it (with 1, said, when
// none did within the time-out). Every start checks its command line
// and the files it names first: a wrong line ends it with 2 and the usage, a
// file it cannot read with 1, said on standard error. The first binds the engine and
// utilities bundles beside it, makes its folders, shows its window over the
// restored queue (active after a clean exit, stopped after an unclean one)
// and handles its own message and every later one. SIGTERM and SIGINT end
// it as File > Quit does, so the next start finds a clean exit.
//
// "--help" prints the usage and ends with 0. Without a display (no DISPLAY
// for X11) the toolkit is never started: a start hands its ticket to the
// running monitor, or says that the monitor needs a display and ends with 1.

#include "HotFolderLock.h"
#include "MonitorFolders.h"
#include "MonitorMessage.h"
#include "ProgramStart.h"
#include "QRmPreferences.h"
#include "QtSingleApplication.h"
#include "QuitSignals.h"
#include "RipBinding.h"
#include "RipOpenFileLimit.h"
#include "RipProcessTemp.h"
#include "qelRipMonitorMainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSendTimeoutMilliseconds = 5000;

// The hot folder the preferences have this monitor watch; empty when it
// watches none.
QString WatchedHotFolder()
{
    QRmPreferences preferences;
    if (preferences.Load(QFileInfo(qelripmonitor::PreferencesFile())) != 0)
        return {};
    preferences.Parse();
    return preferences.GetHotFolderActive() ? preferences.GetHotFolderDir().absolutePath() : QString();
}

// Hands the message to the monitor that watches the hot folder of the
// preferences when another one does (under another state folder). 0 when
// it took it, 1 when it did not; -1 when no other monitor watches it.
int HandToHotFolderHolder(const QtLocalPeer& peer, const QString& message, bool keepLock, QString& why)
{
    const QString folder = WatchedHotFolder();
    if (folder.isEmpty())
        return -1;
    QString holder;
    if (qelripmonitor::HotFolderLock().Hold(folder, peer.socketName(), holder, why)) {
        if (!keepLock)
            qelripmonitor::HotFolderLock().Release();
        return -1;
    }
    why = QString("the hot folder %1: %2").arg(QDir::toNativeSeparators(folder), why);
    if (!holder.isEmpty() && peer.SendTo(holder, message, kSendTimeoutMilliseconds))
        return 0;
    why += holder.isEmpty() ? QString("; it cannot be reached") : QString("; it did not take the message");
    return 1;
}

// A command line that is wrong, or that names a file this user cannot read,
// is said on standard error (a wrong one with the usage) and never handed
// to a running monitor: its status, 0 when the line is good.
int CheckCommandLine(const QStringList& arguments)
{
    int status = 0;
    const QString fault = qelripmonitor::CommandLineFault(arguments, QDir::current(), status);
    if (status == 0)
        return 0;
    std::fprintf(stderr, "qelRipMonitor: %s\n", qPrintable(fault));
    if (status == 2)
        std::fprintf(stderr, "%s\n", qPrintable(qelripmonitor::UsageText().section('\n', 0, 0)));
    return status;
}

// A start without a display: the running monitor gets the message, or the
// start says why it cannot show one.
int StartWithoutDisplay(int argc, char** argv, const QString& missing)
{
    QCoreApplication application(argc, argv);
    application.setApplicationName(qelripmonitor::kApplicationName);
    if (const int status = CheckCommandLine(application.arguments().mid(1)))
        return status;
    const QString message =
        qelripmonitor::JoinMonitorArguments(application.arguments().mid(1), QDir::current());
    QtLocalPeer peer(nullptr, qelripmonitor::kApplicationName);
    if (peer.HasPrivateFolder() && peer.MayBeRunning() &&
        peer.SendToRunning(message, kSendTimeoutMilliseconds))
        return 0;
    QString why;
    const int handed = peer.HasPrivateFolder() ? HandToHotFolderHolder(peer, message, false, why) : -1;
    if (handed == 0)
        return 0;
    if (handed == 1)
        std::fprintf(stderr, "qelRipMonitor: %s\n", qPrintable(why));
    std::fprintf(stderr,
                 "qelRipMonitor: no display (%s): the monitor shows a window and needs one, and no running "
                 "monitor took the command line\n",
                 qPrintable(missing));
    return 1;
}

// A refusal to start, said on standard error and in a box.
int Refuse(const QString& reason, int status)
{
    qCritical("qelRipMonitor: %s", qPrintable(reason));
    QMessageBox box(QMessageBox::Critical, qelripmonitor::kApplicationName,
                    QObject::tr("The monitor cannot start: %1").arg(reason));
    box.exec();
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qelripmonitor::AsksForHelp(argc, argv)) {
        std::fputs(qelripmonitor::UsageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    // Before Qt starts its threads: the temporary files of the engine and
    // of the pages' interpreter go to a folder of this run's own, removed
    // as main ends; the runtime folder Qt asks for, when the session gives
    // none, is in it too, so Qt has no cause to complain.
    const qelre::TProcessTemp temporary;
    // A job holds its sources open: as many files as the system lets this
    // process open.
    std::string limitError;
    if (!qelre::RaiseOpenFileLimit(limitError))
        std::fprintf(stderr, "qelRipMonitor: the limit of open files stays at %llu: %s\n",
                     static_cast<unsigned long long>(qelre::OpenFileLimit()), limitError.c_str());
    std::string runtimeError;
    if (temporary.Fixed() && !qelripmonitor::UseOwnRuntimeFolder(temporary.Folder(), runtimeError))
        std::fprintf(stderr, "qelRipMonitor: no runtime folder of its own: %s\n", runtimeError.c_str());
    const QString missing = qelripmonitor::MissingDisplay(
        qelripmonitor::PlatformArgument(argc, argv), std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
        std::getenv("WAYLAND_DISPLAY"));
    if (!missing.isEmpty())
        return StartWithoutDisplay(argc, argv, missing);

    QtSingleApplication application(qelripmonitor::kApplicationName, argc, argv);
    application.setApplicationName(qelripmonitor::kApplicationName);
    if (const int status = CheckCommandLine(application.arguments().mid(1)))
        return status;
    if (!temporary.Fixed())
        return Refuse(QString::fromStdString(temporary.Error()), 1);

    const QString message =
        qelripmonitor::JoinMonitorArguments(application.arguments().mid(1), QDir::current());
    if (!application.Peer().HasPrivateFolder()) {
        // Without a folder only this user can use, another user could hold
        // the lock or take the messages: the monitor does not start.
        return Refuse(application.Peer().FolderError(), 1);
    }
    if (application.isRunning()) {
        if (!application.sendMessage(message, kSendTimeoutMilliseconds)) {
            qCritical("qelRipMonitor: the running monitor did not take the message");
            return 1;
        }
        return 0;
    }
    // A monitor under another state folder that watches the same hot folder
    // is the running one for this start.
    QString why;
    const int handed = HandToHotFolderHolder(application.Peer(), message, true, why);
    if (handed == 0)
        return 0;
    if (handed == 1)
        return Refuse(why, 1);

    // From here a SIGTERM or SIGINT ends the monitor as Quit does; one that
    // comes while a box of the start is open closes it.
    qelripmonitor::TQuitSignals quitSignals;
    if (!quitSignals.Installed())
        qWarning("qelRipMonitor: %s; SIGTERM and SIGINT end the monitor at once",
                 qPrintable(quitSignals.Error()));
    bool endAsked = false;
    QObject::connect(&quitSignals, &qelripmonitor::TQuitSignals::quitRequested, &application, [&endAsked] {
        endAsked = true;
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });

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
    QObject::disconnect(&quitSignals, nullptr, &application, nullptr);
    QObject::connect(&quitSignals, &qelripmonitor::TQuitSignals::quitRequested, window,
                     &qelRipMonitorMainWindow::OnEndRequested);
    // One that came while the bundles were bound ends it once it runs.
    if (endAsked)
        QMetaObject::invokeMethod(window, &qelRipMonitorMainWindow::OnEndRequested, Qt::QueuedConnection);
    window->OnHandleMessage(message);
    QObject::connect(&application, &QtSingleApplication::messageReceived, window,
                     &qelRipMonitorMainWindow::OnHandleMessage);
    application.setActivationWindow(window, false);
    // Only now that messages have their receiver: a later start that came
    // while the bundles were bound waits for this and is answered once its
    // message is handled.
    application.Peer().Listen();
    window->show();
    const int result = application.exec();

    delete window;
    qelripmonitor::Engine().DoneLibrary();
    qelripmonitor::ReleaseEngine();
    return result;
}
