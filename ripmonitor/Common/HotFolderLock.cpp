/*
 * Keeps an open descriptor with an flock on it as proof that this process watches a hot folder.
 * Hold opens and checks the lock file, takes the flock without waiting, writes its record, and
 * only then gives up the lock held before. A start that is refused reads the holder's record
 * through its own descriptor, since an flock does not stop others from reading. The members have
 * no mutex, so calls from different threads must not overlap.
 */
#include "HotFolderLock.h"

#include "MonitorFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelripmonitor {

namespace {

// A few tries at a lock whose file the holder removes as it releases it.
constexpr int kTries = 5;
// What a holder's record may hold: a socket's path, a number and a folder.
constexpr int kRecordBytes = 8192;

// Reads errno as it stands, so it has to run before a close or unlink that could overwrite the
// value.
QString Errno(const QString& what)
{
    return QString("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

// The record of the process that holds the lock open as `fd`.
QStringList ReadRecord(int fd)
{
    QByteArray bytes(kRecordBytes, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    // A holder that has the lock but has not yet written its record leaves the file empty. The
    // empty list then gives Hold an empty socket name and process number.
    if (n <= 0)
        return {};
    bytes.truncate(int(n));
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'));
}

bool WriteRecord(int fd, const QByteArray& record)
{
    // Emptied first, so that a record shorter than the one before does not end in the old one's
    // tail.
    if (::ftruncate(fd, 0) != 0)
        return false;
    qint64 done = 0;
    while (done < record.size()) {
        // A write may take only part of the bytes; the next round goes on at offset `done`.
        const ssize_t n = ::pwrite(fd, record.constData() + done, size_t(record.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

THotFolderLock& HotFolderLock()
{
    // Destroyed at normal process exit, which releases the lock and removes its file.
    static THotFolderLock lock;
    return lock;
}

THotFolderLock::~THotFolderLock()
{
    Release();
}

QString THotFolderLock::LockFileOf(const QString& folder, QString* why)
{
    const QString shared = LockFolder(why);
    if (shared.isEmpty())
        return {};
    const QFileInfo info(folder);
    // Empty for a folder that does not exist, which has no canonical path.
    QString key = info.canonicalFilePath();
    if (key.isEmpty())
        key = QDir::cleanPath(info.absoluteFilePath());
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return shared + "/hotfolder-" + QString::fromLatin1(digest.left(32)) + ".lock";
}

bool THotFolderLock::Hold(const QString& folder, const QString& socketName, QString& holderSocket, QString& why)
{
    holderSocket.clear();
    why.clear();
    const QString file = LockFileOf(folder, &why);
    if (file.isEmpty())
        return false;
    // An flock belongs to the open file, not to the process: opening the same file again here
    // would be refused by our own lock and reported as another monitor. The record is not
    // rewritten, so it keeps the socket name of the first call.
    if (m_Descriptor >= 0 && file == m_File) {
        m_Folder = folder;
        return true;
    }
    const QByteArray path = QFile::encodeName(file);
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // O_CLOEXEC keeps a program started from this process from inheriting the descriptor,
        // which would hold the lock on after we exit. O_NONBLOCK keeps the open from waiting on a
        // special file.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            why = Errno(file);
            return false;
        }
        struct stat opened {};
        // Judged by the descriptor and not the path, so the file checked is the one that gets
        // locked and written.
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
            why = QObject::tr("%1 is not a file of this user's").arg(file);
            ::close(fd);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) {
                why = Errno(file);
                ::close(fd);
                return false;
            }
            const QStringList record = ReadRecord(fd);
            ::close(fd);
            holderSocket = record.value(0);
            const QString process = record.value(1);
            why = process.isEmpty() ? QObject::tr("another monitor watches it")
                                    : QObject::tr("another monitor (process %1) watches it").arg(process);
            return false;
        }
        // The lock of a file its holder removed as it let go is no lock:
        // the one at the path now is the one to take.
        struct stat named {};
        // For example, we open inode 10 while its holder removes it and lets go; our flock then
        // succeeds on a file without a name, while a third start makes and locks inode 11.
        // Comparing device and inode shows the difference, and the next try opens the new file.
        if (::stat(path.constData(), &named) != 0 || named.st_dev != opened.st_dev ||
            named.st_ino != opened.st_ino) {
            ::close(fd);
            continue;
        }
        const QByteArray record =
            (socketName + "\n" + QString::number(::getpid()) + "\n" + QDir::toNativeSeparators(folder) + "\n")
                .toUtf8();
        if (!WriteRecord(fd, record)) {
            why = Errno(file);
            ::unlink(path.constData());
            ::close(fd);
            return false;
        }
        // The former lock goes only now, so each failure above leaves it held. Release also clears
        // the members, so it has to come before they are set.
        Release();
        m_Descriptor = fd;
        m_Folder = folder;
        m_File = file;
        return true;
    }
    why = QObject::tr("%1 was replaced again and again while it was locked").arg(file);
    return false;
}

void THotFolderLock::Release()
{
    if (m_Descriptor < 0)
        return;
    // Removed while still held: a start that locks the old file finds it
    // gone and locks the new one.
    if (::unlink(QFile::encodeName(m_File).constData()) != 0 && errno != ENOENT)
        qWarning("qelRipMonitor: the hot folder's lock %s could not be removed: %s", qPrintable(m_File),
                 std::strerror(errno));
    ::close(m_Descriptor);
    m_Descriptor = -1;
    m_Folder.clear();
    m_File.clear();
}

} // namespace qelripmonitor
