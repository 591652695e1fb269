#pragma once

// What the monitor does with each ticket its hot folder reports: the hot
// folder reports a file once it has kept its size and time for two scans,
// which a slow copy with long pauses still passes half-written. So a reported
// file is queued only when it is whole (TicketCheck.h); one that is not waits
// on a pending list, is looked at again at each tick of the queue's period
// and is queued once whole, or is refused (reported through `refused`) after
// it has stayed unchanged and incomplete for the refusal delay (a minute). A
// refused file is still watched: when it changes it is pending again. Each
// file is queued once for its path, size and modification time, and again
// only when one of them changes: the queue keeps what was taken in its file
// (QNQueue::RecordTaken), so this holds over a restart, when the hot folder
// reports every ticket still there. One exception: a ticket whose latest row
// failed (Error) is queued again when it is dropped again, which the hot
// folder tells by reporting it a second time in one run. Everything here
// runs on the GUI thread.

#include "QNQueue.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QTimer;

class QNHotFolderIntake : public QObject {
    Q_OBJECT
public:
    using AddJob = std::function<void(const QString& path)>;

    // `queue` keeps what was taken and outlives the intake.
    QNHotFolderIntake(QNQueue& queue, AddJob addJob, QObject* parent = nullptr);
    ~QNHotFolderIntake() override;

    static constexpr int kRefuseAfterMilliseconds = 60000;
    // A test seam: the time an incomplete file may stay unchanged.
    void SetRefuseAfter(int milliseconds) { m_RefuseAfter = milliseconds; }
    void SetPeriod(int milliseconds);

    // A file the hot folder reported.
    void Offer(const QString& path);
    // Looks at every pending and refused file again.
    void Tick();

    QStringList Pending() const;
    QStringList Refused() const;
    // How many reports arrived, for tests that wait for one to be ignored.
    int OfferCount() const { return m_Offers; }
    // How many ticks looked at the waiting files, for tests that wait for a
    // look that leaves a file waiting.
    int TickCount() const { return m_Ticks; }

signals:
    void refused(const QString& path, const QString& reason);

private:
    using TStamp = QNQueue::TTicketLook;
    struct TWaiting {
        QString path;
        TStamp stamp;
        QElapsedTimer unchanged;
        QString reason;
        bool refused = false;
        bool reportedAgain = false;
    };
    static TStamp StampOf(const QString& path);
    // Whether the file, looking like `stamp`, is not to be queued: taken so
    // already, unless it failed and is reported again.
    bool AlreadyTaken(const QString& path, const TStamp& stamp, bool reportedAgain) const;
    // Queues the file when whole; false when it is not.
    bool TakeWhenComplete(const QString& path, const TStamp& stamp, bool reportedAgain, QString& reason);
    void UpdateTimer();

    QNQueue& m_Queue;
    AddJob m_AddJob;
    QSet<QString> m_Reported;
    QList<TWaiting> m_Waiting;
    QTimer* m_Timer = nullptr;
    int m_RefuseAfter = kRefuseAfterMilliseconds;
    int m_Offers = 0;
    int m_Ticks = 0;
};
