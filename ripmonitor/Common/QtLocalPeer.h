#pragma once

// The single-instance peer of one application id and user: a lock file and
// a local socket in the user's runtime folder (private to the user), named
// "<id>-<uid>" and "<id>-<uid>.lock". The instance that takes the lock
// listens on the socket (made for its owner only; a stale socket a crashed
// instance left behind is removed first, and a lock whose owner process is
// gone is taken over); every other start is a client that sends its message
// and ends. A message is its UTF-8 bytes behind a 32-bit big-endian length,
// answered with "ack". The listener accepts connections only from a process
// of the same user (the socket's peer credentials) and drops a message
// longer than kMaxMessageBytes.
//
// The last state tells whether the previous run ended cleanly: 1 when no
// lock file existed when this peer was made, 0 when one did (another
// instance holds it, or a run ended without removing it).

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

class QtLocalPeer : public QObject {
    Q_OBJECT
public:
    explicit QtLocalPeer(QObject* parent = nullptr, const QString& appId = QString());
    ~QtLocalPeer() override;

    // true when another instance holds the lock; otherwise this peer takes
    // it and listens.
    bool isClient();
    // Sends to the running instance; false when nobody answered within
    // `timeout` milliseconds.
    bool sendMessage(const QString& message, int timeout);
    QString applicationId() const { return m_Id; }
    QString socketName() const { return m_SocketName; }
    QString lockFileName() const { return m_LockName; }
    int GetLastState() const { return m_LastState; }

    // The user's runtime folder where the socket and the lock lie.
    static QString RuntimeFolder();

signals:
    void messageReceived(const QString& message);

private slots:
    void receiveConnection();

private:
    QString m_Id;
    QString m_SocketName;
    QString m_LockName;
    std::unique_ptr<QLockFile> m_Lock;
    QLocalServer* m_Server = nullptr;
    int m_LastState = 1;
};
