#pragma once

// What the monitor does with each ticket its hot folder reports: the hot
// folder reports a file once it has kept its size and time for two scans,
// which a slow copy with long pauses still passes half-written. So a reported
// file is queued only when it is whole (TicketCheck.h); one that is not waits
// on a pending list, is looked at again at a tick of the queue's period when
// its size or modification time changed, and is queued once whole, or is
// refused (reported through `refused`) after it has stayed unchanged and
// incomplete for the refusal delay (a minute). A file larger than the size
// cap (the preference MaxTicketSize) is refused at once, without being read.
// A reported file whose path, links followed, leaves the hot folder (a link
// to a ticket elsewhere, or in a linked folder) is refused at once, unread.
// A reported file whose name is not UTF-8 text (the hot folder reports it
// with U+FFFD in place of the bytes, a name no file has) is refused at once,
// with the reason.
// A refused file is still watched: when it changes it is pending again. Each
// file is queued once for its path, size and modification time, and again
// only when one of them changes: the queue keeps what was taken in its file
// (QNQueue::RecordTaken), so this holds over a restart, when the hot folder
// reports every ticket still there. One exception: a ticket whose latest row
// failed (Error) is queued again when it is dropped again, which the hot
// folder tells by reporting it a second time in one run.
//
// The intake lives on the GUI thread; only the reading of a file (the check)
// runs on a thread of the intake's own, one check at a time so files are
// queued in the order they were reported. So a large or never-finished
// ticket never holds up the window (a later start handing over its message,
// the queue). Checks to run and their results pass between the threads as
// copies in two lists under one standard mutex (a hand-off the thread
// sanitizer sees; Qt's own mutexes it does not); a queued signal tells the
// GUI thread that results wait. The destructor only raises the stop flag the
// running check looks at, then waits for the thread.

#include "QNQueue.h"
#include "QRmPreferences.h"
#include "TicketCheck.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class QThread;
class QTimer;

class QNHotFolderIntake : public QObject {
    Q_OBJECT
public:
    using AddJob = std::function<void(const QString& path)>;
    // Reads a file: CheckTicket's signature. It runs on the check's thread.
    using Check = std::function<qelripmonitor::TicketState(const QString& path, qint64 cap, QString* reason,
                                                           const std::atomic<bool>* stop)>;

    // `queue` keeps what was taken and outlives the intake.
    QNHotFolderIntake(QNQueue& queue, AddJob addJob, QObject* parent = nullptr);
    ~QNHotFolderIntake() override;

    static constexpr int kRefuseAfterMilliseconds = 60000;
    // A test seam: the time an incomplete file may stay unchanged.
    void SetRefuseAfter(int milliseconds) { m_RefuseAfter = milliseconds; }
    void SetPeriod(int milliseconds);
    // The hot folder the reports come from; none set: not checked.
    void SetHotFolder(const QString& folder) { m_HotFolder = folder; }
    // The size cap in bytes (the preference MaxTicketSize).
    void SetMaxTicketBytes(qint64 bytes) { m_MaxTicketBytes = bytes; }
    qint64 MaxTicketBytes() const { return m_MaxTicketBytes; }
    // A test seam: what reads a file, CheckTicket unless set. Set it before
    // the first file is offered.
    void SetCheck(Check check) { m_Check = std::move(check); }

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
    // Emitted on the check's thread when a result waits.
    void checked();

private:
    using TStamp = QNQueue::TTicketLook;
    // A check to run, or one that ran (`state` and `reason` filled).
    struct TCheckJob {
        QString path;
        TStamp stamp; // the file's stamp when its check was asked for
        qint64 cap = 0;
        Check check;
        qelripmonitor::TicketState state = qelripmonitor::TicketState::Incomplete;
        QString reason;
    };
    struct TWaiting {
        QString path;
        TStamp stamp;
        QElapsedTimer unchanged;
        QString reason;
        bool refused = false;
        bool reportedAgain = false;
        // A check of this file is running.
        bool checking = false;
        // The stamp the last finished check saw: no new check before the
        // file changes.
        TStamp checkedStamp;
    };
    static TStamp StampOf(const QString& path);
    // Whether the file, looking like `stamp`, is not to be queued: taken so
    // already, unless it failed and is reported again.
    bool AlreadyTaken(const QString& path, const TStamp& stamp, bool reportedAgain) const;
    // Queues the file unless it was taken so already.
    void Take(const QString& path, const TStamp& stamp, bool reportedAgain);
    // Refuses a file over the cap at once, or starts its check.
    void Look(TWaiting& waiting);
    void Refuse(TWaiting& waiting, const QString& reason);
    // Refuses the file when it has stayed unchanged and incomplete too long.
    void RefuseWhenStale(TWaiting& waiting);
    // Takes the results waiting (GUI thread).
    void OnChecked();
    void Handle(const TCheckJob& result);
    // The check's thread: runs the checks asked for until the stop.
    void RunChecks();
    void UpdateTimer();

    QNQueue& m_Queue;
    AddJob m_AddJob;
    QString m_HotFolder;
    QSet<QString> m_Reported;
    QList<TWaiting> m_Waiting;
    QTimer* m_Timer = nullptr;
    int m_RefuseAfter = kRefuseAfterMilliseconds;
    qint64 m_MaxTicketBytes = qint64(QRmPreferences::kDefaultMaxTicketSize) * 1024 * 1024;
    Check m_Check;

    // Shared with the check's thread, under m_Mutex.
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<TCheckJob> m_ToCheck;
    std::deque<TCheckJob> m_Checked;
    bool m_Stop = false;
    // Raised by the destructor; the running check looks at it.
    std::atomic<bool> m_Stopping{false};
    // Stopped and waited for in the destructor, before any member goes.
    QThread* m_Thread = nullptr;
    bool m_SaidTaken = false; // a ticket already queued unchanged was said
    int m_Offers = 0;
    int m_Ticks = 0;
};
