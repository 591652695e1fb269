#pragma once

// The single-instance peer of one application id and user: a lock file and
// a local socket named "<id>-<uid>.lock" and "<id>-<uid>", beside what they
// guard, the queue file: in the monitor's own folder of the user's state
// folder (MonitorFolders.h, made 0700 when missing), whatever the session's
// runtime folder is, so that starts from a desktop session, an ssh login or
// cron find one another and one queue file has one monitor. Never the shared
// temporary folder, where anyone can take the names first. When that
// folder's socket path is longer than a local socket's address allows
// (kMaxSocketPathBytes), the instance that takes the lock makes its socket
// elsewhere: in "qelRipMonitor" of the session's runtime folder (checked:
// the user's, 0700), named "<id>-<uid>-" and the first 32 hexadecimal
// digits of the SHA-256 of the queue folder's canonical path, when that
// fits (that folder is made only then); else in a fresh folder of its own of a name nobody can predict,
// "/tmp/<id>-<uid>.XXXXXX" (mkdtemp, 0700), so nothing another user made
// under /tmp keeps it from starting. It records the socket's path in
// "<id>-<uid>.socket" beside the lock, where every later start finds it
// whatever its own runtime folder, and removes the record and its fresh
// folder as it ends; the next instance removes what a killed one left
// there. A folder that is not the user's, is a link or
// may be used by others is refused: the peer then has no names
// (HasPrivateFolder is false) and the program does not start. The instance
// that takes the lock removes a stale socket a crashed instance left behind
// (a lock whose owner process is gone is taken over) and listens on the
// socket (made for its owner only) only once it is told to (Listen), when
// its messages have a receiver: a start that comes while it starts finds
// no listener and tries again until its time-out, so no message is taken
// before anything can handle it. Every other start is a client that sends
// its message and ends. A message is its UTF-8 bytes behind a 32-bit
// big-endian length, answered with "ack" once the message was handed to
// its receivers; a client whose listener answers nothing else within the
// time-out says its message was not taken, and the listener takes no
// message whose sender stopped waiting before it was read. A client reads
// a recorded socket afresh at each try, so a record not yet written, or
// left by a killed instance and about to be replaced, delays it only. Each
// end checks the other's user through the socket's peer credentials: the
// listener takes messages only from a process of the same user, and a
// later start hands its message only to a listener of the same user. The
// listener drops a message longer than kMaxMessageBytes.
//
// The last state tells whether the previous run ended cleanly: 1 when no
// lock file existed when this peer was made, 0 when one did (another
// instance holds it, or a run ended without removing it).

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include <sys/types.h>

class QLocalServer;

class QtLocalPeer : public QObject {
    Q_OBJECT
public:
    explicit QtLocalPeer(QObject* parent = nullptr, const QString& appId = QString());
    ~QtLocalPeer() override;

    // true when another instance holds the lock; otherwise this peer takes
    // it and places its socket, listening only once Listen is called.
    bool isClient();
    // Listens on the socket once this peer holds the lock (isClient was
    // false) and its messages have a receiver; false, said in the log, when
    // it cannot. Connections already waiting are taken then.
    bool Listen();
    // Sends to the running instance; false when nobody answered within
    // `timeout` milliseconds.
    bool sendMessage(const QString& message, int timeout);
    // Sends to the instance that holds the lock, taking none, the socket's
    // name read afresh at each try; false when nobody answered.
    bool SendToRunning(const QString& message, int timeout) const;
    // Sends to the instance listening on `socketName` (one of this user's,
    // checked as above), taking no lock; false when nobody answered.
    bool SendTo(const QString& socketName, const QString& message, int timeout) const;
    // Whether an instance may run: the lock file is there (a running
    // instance's, or one a killed run left).
    bool MayBeRunning() const;
    QString applicationId() const { return m_Id; }
    // Where the instance listens: this peer's own socket once it listens,
    // else the one the running instance listens on (read from its record
    // when it lies away from the lock; empty when none is recorded).
    QString socketName() const;
    QString lockFileName() const { return m_LockName; }
    int GetLastState() const { return m_LastState; }
    // false when no private folder could be had (FolderError says why).
    bool HasPrivateFolder() const { return !m_LockName.isEmpty(); }
    QString FolderError() const { return m_FolderError; }

    // A test seam: the user the other end must run as (this user's unless
    // set).
    void SetPeerUser(uid_t user) { m_PeerUser = user; }
    // A test seam: called after each try of a send to reach the listener,
    // with whether the message was written to it (its answer awaited next).
    void SetTried(std::function<void(bool written)> tried) { m_Tried = std::move(tried); }

    // The bytes a local socket's path may have (its address holds 108 with
    // the terminating zero).
    static constexpr int kMaxSocketPathBytes = 107;
    // The private folder where the lock (and, when its path fits, the
    // socket) lies: the queue file's; empty, with the reason in `why`, when
    // there is none.
    static QString LockFolder(QString* why = nullptr);
    // The socket's name for a listener when the lock folder's is too long:
    // in the session's runtime folder, keyed on the canonical path of
    // `folder`, when it fits, else in a fresh folder of its own; empty,
    // with the reason in `why`, when neither can be had.
    static QString ShortSocketName(const QString& folder, const QString& name, QString* why);

signals:
    void messageReceived(const QString& message);

private slots:
    void receiveConnection();

private:
    // The socket recorded beside the lock; empty when none is.
    QString Recorded() const;
    // Sends to the socket `nameOf` gives at each try.
    bool Send(const std::function<QString()>& nameOf, const QString& message, int timeout) const;
    // Takes one waiting connection's message; false when none waits.
    bool TakeConnection();
    // Where this peer listens, away from the lock: made, recorded, and what a
    // killed instance left there removed; false when it cannot be.
    bool PlaceSocket();

    QString m_Id;
    // Beside the lock, or (once it listens) this peer's own.
    QString m_SocketName;
    QString m_LockName;
    QString m_FolderError;
    // "<lock>.socket" when the socket lies away from the lock, else empty.
    QString m_RecordName;
    // The fresh folder this holder made for its socket, removed as it ends.
    QString m_FreshFolder;
    uid_t m_PeerUser;
    std::function<void(bool)> m_Tried;
    std::unique_ptr<QLockFile> m_Lock;
    QLocalServer* m_Server = nullptr;
    int m_LastState = 1;
};
