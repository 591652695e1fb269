/*
 * Notes which file on disk a job wrote and later removes the file at that path only if it still
 * has the same identity. Both the noting and the removal open the parent folder first and then
 * work on the bare name relative to that descriptor, so they judge paths alike. The records can be
 * turned into text and back; text that does not parse becomes an unknown record, which removal
 * refuses. Failures come back with a reason in words.
 */
#include "DeliveredFile.h"

#include "OutputConfinement.h"
#include "QelDescriptor.h"
#include "QelReadFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelripmonitor {

namespace {

bool Refuse(QString& why, const QString& text)
{
    why = text;
    return false;
}

// The folder of `path` opened without links, and the file's name in it; 0,
// else an errno value with the reason.
int OpenFolderOf(const QString& path, bool resolveLinks, qelfolders::TDescriptor& folder, QByteArray& name,
                 QString& why)
{
    QString placed = QFileInfo(path).absoluteFilePath();
    if (resolveLinks && !ResolvedPath(path, placed)) {
        why = QObject::tr("it cannot be resolved");
        // EINVAL rather than ENOENT matters here: RemoveDelivered takes ENOENT as a file already
        // gone, and an unresolved path proves no such thing.
        return EINVAL;
    }
    const QFileInfo info(QDir::cleanPath(placed));
    name = QFile::encodeName(info.fileName());
    std::string reason;
    folder.fd =
        qelfolders::OpenFolderWithoutLinks(QFile::encodeName(info.absolutePath()).toStdString(), reason);
    if (folder.fd >= 0)
        return 0;
    // Taken before the texts below are built, since those calls may change errno; RemoveDelivered
    // needs the value to tell a missing folder from another failure.
    const int error = errno;
    why = QObject::tr("its folder %1 %2").arg(info.absolutePath(), QString::fromLocal8Bit(reason.c_str()));
    return error;
}

} // namespace

QString TFileIdentity::Text() const
{
    return Known() ? QStringLiteral("%1:%2").arg(device).arg(inode) : QString();
}

TFileIdentity TFileIdentity::FromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    TFileIdentity identity;
    bool deviceRead = false, inodeRead = false;
    // "12:34" gives device 12 and inode 34; "12:34:5" has three parts, so both flags stay false
    // and the result is unknown.
    if (parts.size() == 2) {
        identity.device = parts[0].toULongLong(&deviceRead);
        identity.inode = parts[1].toULongLong(&inodeRead);
    }
    return deviceRead && inodeRead ? identity : TFileIdentity();
}

QString TWrittenFile::Text() const
{
    return Known() ? QStringLiteral("%1@%2:%3").arg(identity.Text()).arg(size).arg(modified) : QString();
}

TWrittenFile TWrittenFile::FromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('@'));
    TWrittenFile written;
    if (parts.size() != 2)
        return written;
    const QStringList stamp = parts[1].split(QLatin1Char(':'));
    bool sizeRead = false, modifiedRead = false;
    if (stamp.size() == 2) {
        written.size = stamp[0].toLongLong(&sizeRead);
        written.modified = stamp[1].toLongLong(&modifiedRead);
    }
    // A bad identity text leaves this part unknown, and Known() is then false even when size and
    // time were read.
    written.identity = TFileIdentity::FromText(parts[0]);
    return sizeRead && modifiedRead ? written : TWrittenFile();
}

namespace {

// The regular file at `path`, its folder opened as IdentityOf says.
bool StatOf(const QString& path, bool resolveLinks, struct stat& st, QString& why)
{
    qelfolders::TDescriptor folder;
    QByteArray name;
    if (OpenFolderOf(path, resolveLinks, folder, name, why) != 0)
        return false;
    // A link at the name is examined itself, so it fails the regular-file test below instead of
    // leading to its target.
    if (::fstatat(folder.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Refuse(why, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return Refuse(why, QObject::tr("it is not a regular file"));
    return true;
}

} // namespace

bool IdentityOf(const QString& path, bool resolveLinks, TFileIdentity& identity, QString& why)
{
    identity = TFileIdentity();
    struct stat st {};
    if (!StatOf(path, resolveLinks, st, why))
        return false;
    identity.device = uint64_t(st.st_dev);
    identity.inode = uint64_t(st.st_ino);
    return true;
}

bool WrittenFileOf(const QString& path, bool resolveLinks, TWrittenFile& written, QString& why)
{
    written = TWrittenFile();
    struct stat st {};
    if (!StatOf(path, resolveLinks, st, why))
        return false;
    written.identity.device = uint64_t(st.st_dev);
    written.identity.inode = uint64_t(st.st_ino);
    written.size = int64_t(st.st_size);
    // Seconds and nanoseconds are joined in one number: 2 s and 5 ns give 2000000005.
    written.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

int RemoveDelivered(const QString& path, bool resolveLinks, const TFileIdentity& identity, QString& why)
{
    why.clear();
    if (!identity.Known()) {
        why = QObject::tr("no record of the file its job wrote is kept (a row of an older queue file)");
        return -1;
    }
    qelfolders::TDescriptor folder;
    QByteArray name;
    // A folder that is gone took the file along.
    if (const int error = OpenFolderOf(path, resolveLinks, folder, name, why); error != 0)
        return error == ENOENT ? 0 : -1;
    struct stat st {};
    if (::fstatat(folder.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return 0;
        why = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    // Inode numbers repeat across devices, so both must match; size and time are not compared, so
    // a file rewritten in place still counts as the job's.
    if (!S_ISREG(st.st_mode) || uint64_t(st.st_dev) != identity.device ||
        uint64_t(st.st_ino) != identity.inode) {
        why = QObject::tr("it is no longer the file its job wrote");
        return -1;
    }
    // A name that vanished since the fstatat above counts as removed.
    if (::unlinkat(folder.fd, name.constData(), 0) != 0 && errno != ENOENT) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    return 0;
}

} // namespace qelripmonitor
