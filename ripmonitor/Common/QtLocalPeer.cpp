#include "QtLocalPeer.h"

#include "MonitorFolders.h"
#include "MonitorMessage.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "QelSafeSave.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kAck[] = "ack";
constexpr int kReadTimeoutMilliseconds = 5000;

// Whether the process at the other end of the socket runs as `user`.
bool PeerIs(QLocalSocket& socket, uid_t user)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == user;
}

// Reads exactly `size` bytes, waiting for them; false on a time-out or a
// closed connection.
bool ReadExactly(QLocalSocket& socket, qint64 size, QByteArray& bytes)
{
    bytes.clear();
    QElapsedTimer timer;
    timer.start();
    while (bytes.size() < size) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(kReadTimeoutMilliseconds))
            return false;
        bytes += socket.read(size - bytes.size());
        if (timer.elapsed() > kReadTimeoutMilliseconds)
            return false;
    }
    return true;
}

} // namespace

QString QtLocalPeer::LockFolder(QString* why)
{
    return qelripmonitor::InstanceFolder(why);
}

QString QtLocalPeer::ShortSocketName(const QString& folder, const QString& name, QString* why)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty()) {
        if (why)
            *why = QString("%1 cannot be resolved").arg(folder);
        return {};
    }
    // The session's runtime folder first: no other user can place anything
    // there, and it goes with the session. Its folder is made only when the
    // name fits there, so nothing is left that the socket does not use.
    const QString runtime = qelripmonitor::RuntimeLockFolderPath();
    if (!runtime.isEmpty()) {
        const QByteArray key =
            QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
        const QString inRuntime =
            runtime + QLatin1Char('/') + name + QLatin1Char('-') + QString::fromLatin1(key.left(32));
        QString reason;
        if (QFile::encodeName(inRuntime).size() <= kMaxSocketPathBytes &&
            qelripmonitor::RuntimeLockFolder(&reason) == runtime)
            return inRuntime;
    }
    const QString fresh = qelripmonitor::FreshSocketFolder(why);
    return fresh.isEmpty() ? QString() : fresh + QLatin1Char('/') + name;
}

QtLocalPeer::QtLocalPeer(QObject* parent, const QString& appId)
    : QObject(parent), m_Id(appId.isEmpty() ? QStringLiteral("qelRipMonitor") : appId), m_PeerUser(geteuid())
{
    m_LastState = 1;
    const QString folder = LockFolder(&m_FolderError);
    if (folder.isEmpty()) {
        qWarning("qelRipMonitor: no private folder for the single-instance lock: %s",
                 qPrintable(m_FolderError));
        return;
    }
    const QString name = m_Id + QLatin1Char('-') + QString::number(getuid());
    const QString prefix = folder + QLatin1Char('/') + name;
    // Too long for a local socket's address: the listener's socket lies
    // elsewhere, recorded beside the lock.
    if (QFile::encodeName(prefix).size() > kMaxSocketPathBytes)
        m_RecordName = prefix + QStringLiteral(".socket");
    else
        m_SocketName = prefix;
    m_LockName = prefix + QStringLiteral(".lock");
    if (QFile::exists(m_LockName))
        m_LastState = 0;
    m_Lock = std::make_unique<QLockFile>(m_LockName);
    // Only a lock whose owner process is gone is stale, however old it is.
    m_Lock->setStaleLockTime(0);
}

QtLocalPeer::~QtLocalPeer()
{
    if (m_Server)
        m_Server->close();
    if (m_Lock && m_Lock->isLocked() && !m_RecordName.isEmpty() && !m_SocketName.isEmpty()) {
        // This holder's record and fresh folder go with it, whether it came
        // to listen or not; a record of another's (written since) stays.
        if (Recorded() == m_SocketName)
            QFile::remove(m_RecordName);
        if (!m_FreshFolder.isEmpty() && ::rmdir(QFile::encodeName(m_FreshFolder).constData()) != 0)
            qWarning("qelRipMonitor: the socket's folder %s could not be removed: %s",
                     qPrintable(m_FreshFolder), std::strerror(errno));
    }
}

QString QtLocalPeer::socketName() const
{
    if (!m_SocketName.isEmpty() || m_RecordName.isEmpty())
        return m_SocketName;
    return Recorded();
}

QString QtLocalPeer::Recorded() const
{
    if (m_RecordName.isEmpty())
        return {};
    // In the user's private folder: read without following a link, and only
    // a file of this user's.
    const int fd =
        ::open(QFile::encodeName(m_RecordName).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    QByteArray bytes(kMaxSocketPathBytes + 1, '\0');
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
        n = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    ::close(fd);
    if (n <= 0 || n > kMaxSocketPathBytes)
        return {};
    bytes.truncate(int(n));
    return QFile::decodeName(bytes);
}

bool QtLocalPeer::PlaceSocket()
{
    // What a killed listener left: its socket, and its fresh folder.
    const QString left = Recorded();
    if (!left.isEmpty()) {
        const QString leftFolder = QFileInfo(left).absolutePath();
        if (qelripmonitor::IsPrivateFolder(leftFolder, nullptr)) {
            struct stat st {};
            if (::lstat(QFile::encodeName(left).constData(), &st) == 0 && S_ISSOCK(st.st_mode))
                QFile::remove(left);
            if (qelripmonitor::IsFreshSocketFolder(leftFolder) &&
                ::rmdir(QFile::encodeName(leftFolder).constData()) != 0)
                qWarning(
                    "qelRipMonitor: the socket's folder %s a killed monitor left could not be removed: %s",
                    qPrintable(leftFolder), std::strerror(errno));
        }
    }
    QString why;
    const QString socket =
        ShortSocketName(QFileInfo(m_LockName).absolutePath(), QFileInfo(m_LockName).completeBaseName(), &why);
    if (socket.isEmpty()) {
        qWarning("qelRipMonitor: no private folder for the single-instance socket: %s", qPrintable(why));
        return false;
    }
    const QString folder = QFileInfo(socket).absolutePath();
    if (qelripmonitor::IsFreshSocketFolder(folder))
        m_FreshFolder = folder;
    const QByteArray record = QFile::encodeName(socket);
    if (const int error = qelfolders::SaveFile(QFile::encodeName(m_RecordName).toStdString(),
                                               record.constData(), size_t(record.size()));
        error != 0) {
        qWarning("qelRipMonitor: the socket's name cannot be recorded in %s: %s", qPrintable(m_RecordName),
                 std::strerror(error));
        if (!m_FreshFolder.isEmpty())
            ::rmdir(QFile::encodeName(m_FreshFolder).constData());
        m_FreshFolder.clear();
        return false;
    }
    m_SocketName = socket;
    return true;
}

bool QtLocalPeer::isClient()
{
    if (!m_Lock)
        return false;
    if (m_Lock->isLocked())
        return false;
    if (!m_Lock->tryLock(0))
        return true;
    if (!m_RecordName.isEmpty() && !PlaceSocket())
        return false;
    // The lock is ours: a socket left at the name belongs to a dead instance.
    QLocalServer::removeServer(m_SocketName);
    return false;
}

bool QtLocalPeer::Listen()
{
    if (m_Server)
        return m_Server->isListening();
    if (!m_Lock || !m_Lock->isLocked() || m_SocketName.isEmpty())
        return false;
    m_Server = new QLocalServer(this);
    m_Server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_Server, &QLocalServer::newConnection, this, &QtLocalPeer::receiveConnection);
    if (!m_Server->listen(m_SocketName)) {
        qWarning("qelRipMonitor: cannot listen on %s: %s", qPrintable(m_SocketName),
                 qPrintable(m_Server->errorString()));
        return false;
    }
    return true;
}

bool QtLocalPeer::sendMessage(const QString& message, int timeout)
{
    if (!isClient())
        return false;
    return SendToRunning(message, timeout);
}

bool QtLocalPeer::SendToRunning(const QString& message, int timeout) const
{
    // The running instance may not have recorded its socket yet, or may be
    // replacing a killed one's record: read at each try.
    return Send([this] { return socketName(); }, message, timeout);
}

bool QtLocalPeer::MayBeRunning() const
{
    return !m_LockName.isEmpty() && QFileInfo::exists(m_LockName);
}

bool QtLocalPeer::SendTo(const QString& socketName, const QString& message, int timeout) const
{
    return Send([&socketName] { return socketName; }, message, timeout);
}

bool QtLocalPeer::Send(const std::function<QString()>& nameOf, const QString& message, int timeout) const
{
    QLocalSocket socket;
    QElapsedTimer timer;
    timer.start();
    const auto left = [&] { return qMax(1, int(timeout - timer.elapsed())); };
    QString socketName;
    // The first instance may be starting, and listens only once it handles
    // messages: try again until the time-out.
    for (;;) {
        socketName = nameOf();
        if (!socketName.isEmpty()) {
            socket.connectToServer(socketName);
            if (socket.waitForConnected(left()))
                break;
            socket.abort();
        }
        if (m_Tried)
            m_Tried(false);
        if (timer.elapsed() >= timeout)
            return false;
        QThread::msleep(qMin(250, left()));
    }
    if (!PeerIs(socket, m_PeerUser)) {
        qWarning("qelRipMonitor: the listener on %s runs as another user; the message is not sent",
                 qPrintable(socketName));
        return false;
    }
    const QByteArray bytes = message.toUtf8();
    QByteArray frame;
    QDataStream(&frame, QIODevice::WriteOnly) << quint32(bytes.size());
    frame += bytes;
    socket.write(frame);
    if (!socket.waitForBytesWritten(left()))
        return false;
    if (m_Tried)
        m_Tried(true);
    QByteArray answer;
    const bool acknowledged =
        socket.waitForReadyRead(left()) && (answer = socket.read(int(sizeof kAck) - 1)) == kAck;
    socket.disconnectFromServer();
    return acknowledged;
}

void QtLocalPeer::receiveConnection()
{
    while (TakeConnection()) {
    }
}

bool QtLocalPeer::TakeConnection()
{
    QLocalSocket* socket = m_Server->nextPendingConnection();
    if (!socket)
        return false;
    std::unique_ptr<QLocalSocket> owner(socket);
    if (!PeerIs(*socket, m_PeerUser)) {
        qWarning("qelRipMonitor: a message from another user is refused");
        return true;
    }
    QByteArray header;
    if (!ReadExactly(*socket, 4, header)) {
        qWarning("qelRipMonitor: a message ended before its length");
        return true;
    }
    quint32 size = 0;
    QDataStream(header) >> size;
    if (size > quint32(qelripmonitor::kMaxMessageBytes)) {
        qWarning("qelRipMonitor: a message of %u bytes is longer than %d and dropped", size,
                 qelripmonitor::kMaxMessageBytes);
        return true;
    }
    QByteArray bytes;
    if (!ReadExactly(*socket, qint64(size), bytes)) {
        qWarning("qelRipMonitor: a message ended before its %u bytes", size);
        return true;
    }
    // A sender that gave up waiting has said its message was not taken.
    char next = 0;
    if (socket->state() != QLocalSocket::ConnectedState ||
        ::recv(int(socket->socketDescriptor()), &next, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
        qWarning("qelRipMonitor: a message whose sender stopped waiting is not taken");
        return true;
    }
    // Answered once it reached its receivers: the sender ends with success
    // only when the message was really taken.
    emit messageReceived(QString::fromUtf8(bytes));
    socket->write(kAck, qint64(sizeof kAck) - 1);
    socket->waitForBytesWritten(1000);
    socket->disconnectFromServer();
    return true;
}
