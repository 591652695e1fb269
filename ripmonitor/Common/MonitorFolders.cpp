/*
 * Works out where the monitor's preferences, queue, locks and sockets lie, and makes or checks
 * those folders. QueueFolder tightens the mode of a folder open to others, while the lock and
 * socket folders go through IsPrivateFolder, which refuses one. Functions that can fail return an
 * empty string, and those with a `why` pointer accept null for it. LockFolder asks for the
 * session's runtime folder first and turns to the temporary folder only when there is none. The
 * one piece of shared state, gOwnRuntimeFolder, changes what SessionRuntimeFolder answers and so
 * where the locks lie.
 */
#include "MonitorFolders.h"

#include "QelFolders.h"
#include "QelTrustedFile.h"
#include "QelUserTemp.h"
#include "RipProcessTemp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace qelripmonitor {

const char* const kApplicationName = "qelRipMonitor";

QString HomeFolder()
{
    const std::string root = qelfolders::PlatformRoot();
    if (!root.empty())
        return QString::fromStdString(root) + "/home";
    return QDir::homePath();
}

QString ApplicationFolder()
{
    return QDir(HomeFolder()).absoluteFilePath(kApplicationName);
}

QString PreferencesFolder()
{
    return QDir(ApplicationFolder()).absoluteFilePath("Preferences");
}

QString PreferencesFile()
{
    return QDir(PreferencesFolder()).absoluteFilePath(QString(kApplicationName) + ".xml");
}

void InitFolders()
{
    QDir home(HomeFolder());
    // mkpath also makes a missing home folder, as may happen below a platform root; the mkdir
    // further down needs its parent to exist.
    if (!home.exists(kApplicationName))
        home.mkpath(kApplicationName);
    QDir application(ApplicationFolder());
    if (!application.exists("Preferences"))
        application.mkdir("Preferences");
}

QString QueueFolder(bool create)
{
    std::string state;
    if (qelfolders::FindFolder(qelfolders::kUserDomain, qelfolders::kStateFolderType, create, state) != 0)
        return {};
    const std::string folder = state + "/" + kApplicationName;
    // A folder that is already there is no failure; its owner and mode are checked below.
    if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st;
    // lstat does not follow a link, so a link planted under this name fails the folder test below.
    // When nothing is to be made, a missing folder still gives its path, and a reader simply finds
    // no file there.
    if (lstat(folder.c_str(), &st) != 0)
        return create ? QString() : QString::fromStdString(folder);
    // Only a real folder of this user's; a folder others could read or write
    // is made private again.
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return {};
    // 0755 & 077 is 055, so that folder is set back to 0700; 0700 & 077 is 0 and needs nothing.
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
        return {};
    return QString::fromStdString(folder);
}

bool IsPrivateFolder(const QString& folder, QString* why)
{
    const auto refuse = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    struct stat st;
    // Looks at the name itself, so a link to a private folder is refused as not a folder.
    if (lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return refuse(QString("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISDIR(st.st_mode))
        return refuse(QString("%1 is not a folder").arg(folder));
    if (st.st_uid != geteuid())
        return refuse(QString("%1 belongs to another user").arg(folder));
    // The mode is told in octal with at least three digits, so a folder of 0750 is reported as
    // "750".
    if ((st.st_mode & 077) != 0)
        return refuse(QString("%1 may be used by others (mode %2)").arg(folder).arg(st.st_mode & 0777, 3, 8));
    return true;
}

namespace {

// Set once, while the process runs one thread, and only read after.
std::string gOwnRuntimeFolder;

// `folder` made (0700) when missing, taken only when private.
QString PrivateFolderMade(const QString& folder, QString* why)
{
    if (mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        if (why)
            *why = QString("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    // Checked even when mkdir has just succeeded, so a folder found and a folder made meet the
    // same rule.
    return IsPrivateFolder(folder, why) ? folder : QString();
}

} // namespace

QString InstanceFolder(QString* why)
{
    std::string state;
    if (qelfolders::FindFolder(qelfolders::kUserDomain, qelfolders::kStateFolderType, true, state) != 0) {
        if (why)
            *why = "the user's state folder cannot be made";
        return {};
    }
    return PrivateFolderMade(QString::fromStdString(state + "/" + kApplicationName), why);
}

void SetOwnRuntimeFolder(const std::string& folder)
{
    gOwnRuntimeFolder = folder;
}

QString SessionRuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Unset, relative and our own folder all count as no session folder. The comparison is by
    // exact text, before the path is cleaned, so SetOwnRuntimeFolder must be given the same
    // spelling as the variable.
    if (!runtime || runtime[0] != '/' || runtime == gOwnRuntimeFolder)
        return {};
    return QDir::cleanPath(QString::fromLocal8Bit(runtime));
}

QString RuntimeLockFolderPath()
{
    const QString runtime = SessionRuntimeFolder();
    return runtime.isEmpty() ? QString() : runtime + "/" + kApplicationName;
}

QString RuntimeLockFolder(QString* why)
{
    const QString runtime = SessionRuntimeFolder();
    // Leaves `why` untouched: LockFolder tells "no runtime folder" from "one that was refused" by
    // whether a reason was set.
    if (runtime.isEmpty())
        return {};
    // The session's folder itself must be this user's alone.
    if (!IsPrivateFolder(runtime, why))
        return {};
    return PrivateFolderMade(RuntimeLockFolderPath(), why);
}

QString LockFolder(QString* why)
{
    QString reason;
    const QString runtime = RuntimeLockFolder(&reason);
    if (!runtime.isEmpty())
        return runtime;
    // A runtime folder that exists but was refused ends the search. Going on to the temporary
    // folder would put the lock in a second place, where a start that uses the runtime folder
    // would not look.
    if (!reason.isEmpty()) {
        if (why)
            *why = reason;
        return {};
    }
    // Not the state folder: a start under another one would find another
    // lock there.
    std::string failure;
    const std::string own = qelfolders::UserTemporaryFolder(qelre::GivenTemporaryFolder(), failure);
    if (own.empty()) {
        if (why)
            *why = QString::fromLocal8Bit(failure.c_str());
        return {};
    }
    return PrivateFolderMade(QString::fromStdString(own) + "/" + kApplicationName, why);
}

namespace {

QString FreshSocketPrefix()
{
    // A fixed /tmp keeps the path short however long the given temporary folder's path is, as a
    // socket's address holds only about a hundred bytes.
    return QStringLiteral("/tmp/%1-%2.").arg(QLatin1String(kApplicationName)).arg(geteuid());
}

} // namespace

QString FreshSocketFolder(QString* why)
{
    // mkdtemp writes the chosen name over the six X's in place, so the pattern must be a buffer of
    // our own and is the folder's path afterwards.
    QByteArray pattern = QFile::encodeName(FreshSocketPrefix() + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        if (why)
            *why = QString("%1: %2").arg(QFile::decodeName(pattern),
                                         QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    const QString folder = QFile::decodeName(pattern);
    if (!IsPrivateFolder(folder, why)) {
        ::rmdir(pattern.constData());
        return {};
    }
    return folder;
}

bool IsFreshSocketFolder(const QString& folder)
{
    const QString prefix = FreshSocketPrefix();
    // For user 1000 the prefix "/tmp/qelRipMonitor-1000." has 24 characters, so the path must have
    // 30. Without the test for a slash, a path inside some other folder with that prefix could
    // have the right length.
    return folder.startsWith(prefix) && folder.size() == prefix.size() + 6 &&
           !folder.mid(prefix.size()).contains(QLatin1Char('/')) && IsPrivateFolder(folder, nullptr);
}

QString QueueFile(bool create)
{
    const QString folder = QueueFolder(create);
    return folder.isEmpty() ? QString() : folder + "/rm00.xml";
}

QString LegacyQueueFile()
{
    // The temporary folder the program was given, not the run's own.
    return QDir(QString::fromStdString(qelre::GivenTemporaryFolder())).absoluteFilePath("rm00.xml");
}

QString KeepAside(const QString& file)
{
    const QFileInfo info(file);
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    const QString base = info.completeBaseName();
    // Tries rm00-STAMP.xml, then rm00-STAMP-1.xml up to rm00-STAMP-99.xml, for files set aside
    // within the same second; after that it gives up and the file stays where it is.
    for (int n = 0; n < 100; ++n) {
        const QString name = n == 0 ? QString("%1-%2.xml").arg(base, stamp)
                                    : QString("%1-%2-%3.xml").arg(base, stamp).arg(n);
        const QString aside = info.dir().absoluteFilePath(name);
        if (QFileInfo::exists(aside))
            continue;
        // QFile::rename does not overwrite, so a file that appears under the name after the test
        // above is kept and the move fails.
        return QFile::rename(file, aside) ? aside : QString();
    }
    return {};
}

} // namespace qelripmonitor
