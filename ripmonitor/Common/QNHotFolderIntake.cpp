/*
 * Takes ticket paths reported to Offer and hands a ticket to the queue once its check finds it
 * complete. Offer lists an accepted path in m_Waiting, and Look passes a copy of its data to a
 * worker thread. The result returns through the checked signal and OnChecked to Handle, which
 * takes the ticket, refuses it or leaves it waiting. While entries remain, a timer runs Tick,
 * which compares size and modification time and has a changed file checked again. m_Mutex guards
 * m_ToCheck, m_Checked and m_Stop, the state shared with the worker; m_Waiting is not touched by
 * the worker.
 */
#include "QNHotFolderIntake.h"

#include "ControlCharacters.h"
#include "OutputConfinement.h"
#include "ThreadEnd.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

using qelripmonitor::TicketState;

QNHotFolderIntake::QNHotFolderIntake(QNQueue& queue, AddJob addJob, QObject* parent)
    : QObject(parent), m_Queue(queue), m_AddJob(std::move(addJob)), m_Timer(new QTimer(this)),
      m_Check([](const QString& path, qint64 cap, QString* reason, const std::atomic<bool>* stop) {
          return qelripmonitor::CheckTicket(path, cap, reason, stop);
      })
{
    m_Timer->setInterval(QNQueue::kTickMilliseconds);
    connect(m_Timer, &QTimer::timeout, this, &QNHotFolderIntake::Tick);
    // Queued because the worker emits this signal while it holds m_Mutex: a direct call would run
    // OnChecked on the worker and lock the same mutex a second time.
    connect(this, &QNHotFolderIntake::checked, this, &QNHotFolderIntake::OnChecked, Qt::QueuedConnection);
    m_Thread = QThread::create([this] {
        RunChecks();
        qelripmonitor::EndOfThread(QThread::currentThread());
    });
    m_Thread->setObjectName(QStringLiteral("qelRipMonitor ticket check"));
    m_Thread->start();
}

QNHotFolderIntake::~QNHotFolderIntake()
{
    // This flag reaches a check in progress, which runs without the mutex. m_Stop is part of the
    // wait's condition and so changes under the mutex, or the worker could miss the wake-up and
    // sleep on.
    m_Stopping.store(true);
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
        m_ToCheck.clear();
    }
    m_Wake.notify_all();
    // A signal posted meanwhile goes with this object.
    qelripmonitor::WaitEnded(m_Thread);
    delete m_Thread;
}

void QNHotFolderIntake::RunChecks()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_Stop || !m_ToCheck.empty(); });
        if (m_Stop)
            return;
        TCheckJob job = std::move(m_ToCheck.front());
        m_ToCheck.pop_front();
        // Released for the length of the check, so that Look can queue further tickets, and the
        // destructor can set m_Stop, while a file is being read.
        lock.unlock();
        job.state = job.check(job.path, job.cap, &job.reason, &m_Stopping);
        lock.lock();
        if (m_Stop)
            return;
        m_Checked.push_back(std::move(job));
        emit checked();
    }
}

void QNHotFolderIntake::SetPeriod(int milliseconds)
{
    m_Timer->setInterval(milliseconds);
}

QNHotFolderIntake::TStamp QNHotFolderIntake::StampOf(const QString& path)
{
    const QFileInfo info(path);
    TStamp stamp;
    if (info.isFile()) {
        stamp.size = info.size();
        stamp.modified = info.lastModified().toMSecsSinceEpoch();
    }
    return stamp;
}

// A recorded path and stamp normally count as taken. The exception is a path that was reported
// before and whose latest status is an error: reporting it again queues it once more, even
// unchanged.
bool QNHotFolderIntake::AlreadyTaken(const QString& path, const TStamp& stamp, bool reportedAgain) const
{
    if (!m_Queue.WasTaken(path, stamp))
        return false;
    return !(reportedAgain &&
             m_Queue.LatestStatusOf(path).compare(kStrStatusError, Qt::CaseInsensitive) == 0);
}

void QNHotFolderIntake::Take(const QString& path, const TStamp& stamp, bool reportedAgain)
{
    // Offer asked this before the check ran; the queue's record may have changed in the meantime.
    if (AlreadyTaken(path, stamp, reportedAgain))
        return;
    // Recorded before the job is added, whose row writes the queue file.
    m_Queue.RecordTaken(path, stamp);
    m_AddJob(path);
}

void QNHotFolderIntake::Offer(const QString& path)
{
    ++m_Offers;
    // A name that is not UTF-8 text reaches the monitor with U+FFFD in
    // place of its bytes: no file has that name, and the engine, which
    // takes its paths as UTF-8, could not be given the real one either.
    const QFileInfo reported(path);
    // exists() follows links and is false for a dangling one, hence the separate link test. A real
    // file whose name holds U+FFFD passes on.
    if (path.contains(QChar::ReplacementCharacter) && !reported.exists() && !reported.isSymLink()) {
        const QString reason = tr("its file name is not UTF-8 text; renamed to UTF-8 it is queued");
        qWarning("qelRipMonitor: %s refused: %s", qPrintable(path), qPrintable(reason));
        emit refused(path, reason);
        return;
    }
    // Nor can the queue's files keep a name with a control character, which
    // the window would show as something else.
    if (const QString fault = qelripmonitor::ControlCharacterFault(path); !fault.isEmpty()) {
        const QString reason = tr("%1; renamed without it, it is queued").arg(fault);
        qWarning("qelRipMonitor: %s refused: %s", qPrintable(qelripmonitor::ShownName(path)),
                 qPrintable(reason));
        emit refused(path, reason);
        return;
    }
    if (!m_HotFolder.isEmpty()) {
        // Both sides are compared with their links resolved. The added "/" keeps out neighbours
        // that share the beginning of the name: for a hot folder /a/hot, the path /a/hot2/t.xml is
        // refused.
        const QString hot = QFileInfo(m_HotFolder).canonicalFilePath();
        QString resolved;
        if (hot.isEmpty() || !qelripmonitor::ResolvedPath(path, resolved) ||
            !resolved.startsWith(hot + "/")) {
            const QString reason = tr("it leads out of the hot folder %1 (to %2); links that leave the hot "
                                      "folder are not followed")
                                       .arg(QDir::toNativeSeparators(m_HotFolder),
                                            QDir::toNativeSeparators(resolved.isEmpty() ? path : resolved));
            qWarning("qelRipMonitor: %s refused: %s", qPrintable(path), qPrintable(reason));
            emit refused(path, reason);
            return;
        }
    }
    // Must be read before the insert, after which even a first report would look like a repeated
    // one.
    const bool reportedAgain = m_Reported.contains(path);
    m_Reported.insert(path);
    const TStamp stamp = StampOf(path);
    if (AlreadyTaken(path, stamp, reportedAgain)) {
        // A start's hot folder reports every ticket still there: one line
        // says so, not one a ticket.
        if (!m_SaidTaken)
            qInfo("qelRipMonitor: %s is already queued unchanged, and is not queued again (nor any other "
                  "ticket of the hot folder already queued unchanged)",
                  qPrintable(path));
        m_SaidTaken = true;
        return;
    }
    for (TWaiting& waiting : m_Waiting)
        if (waiting.path == path)
            return; // the next tick looks at it
    TWaiting waiting;
    waiting.path = path;
    waiting.stamp = stamp;
    waiting.reportedAgain = reportedAgain;
    waiting.unchanged.start();
    m_Waiting.append(waiting);
    // Look gets the entry in the list, not the local copy, because it sets fields that Handle and
    // Tick read later.
    Look(m_Waiting.last());
    UpdateTimer();
}

void QNHotFolderIntake::Look(TWaiting& waiting)
{
    const QString refusal = qelripmonitor::TicketSizeRefusal(waiting.stamp.size, m_MaxTicketBytes);
    if (!refusal.isEmpty()) {
        // Marks this stamp as dealt with. Without it, Tick would find the stamp unchecked and
        // refuse the same file again on its next run.
        waiting.checkedStamp = waiting.stamp;
        Refuse(waiting, refusal);
        return;
    }
    // Allows one check at a time for an entry: Tick starts no other while this is set, and Handle
    // clears it.
    waiting.checking = true;
    // The job carries copies, so the worker never refers to an entry of m_Waiting, which may move
    // or be removed while the check runs.
    TCheckJob job;
    job.path = waiting.path;
    job.stamp = waiting.stamp;
    job.cap = m_MaxTicketBytes;
    job.check = m_Check;
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_ToCheck.push_back(std::move(job));
    }
    m_Wake.notify_one();
}

// A refused entry stays in m_Waiting, so Tick can notice a later change of the file, lift the
// refusal and have it checked again.
void QNHotFolderIntake::Refuse(TWaiting& waiting, const QString& reason)
{
    waiting.reason = reason;
    waiting.refused = true;
    qWarning("qelRipMonitor: %s refused: %s", qPrintable(waiting.path), qPrintable(reason));
    emit refused(waiting.path, reason);
}

void QNHotFolderIntake::RefuseWhenStale(TWaiting& waiting)
{
    // An incomplete ticket is refused once its stamp has stood still for m_RefuseAfter
    // milliseconds, with the reason of its last check. A file still being written keeps restarting
    // that clock in Tick.
    if (!waiting.refused && !waiting.checking && waiting.unchanged.elapsed() >= m_RefuseAfter)
        Refuse(waiting, waiting.reason);
}

void QNHotFolderIntake::OnChecked()
{
    std::deque<TCheckJob> results;
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        // Empties the whole queue in one step, so that Handle, which may add a job or emit
        // refused, runs without the mutex. When one call collects several results, the signals
        // that follow find nothing left.
        results.swap(m_Checked);
    }
    for (const TCheckJob& result : results)
        Handle(result);
    UpdateTimer();
}

void QNHotFolderIntake::Handle(const TCheckJob& result)
{
    for (int i = 0; i < m_Waiting.size(); ++i) {
        TWaiting& waiting = m_Waiting[i];
        if (waiting.path != result.path || !waiting.checking)
            continue;
        waiting.checking = false;
        // Stores the stamp from when the check was requested, not the present one: if the file
        // changed since, Tick sees the two differ and calls Look.
        waiting.checkedStamp = result.stamp;
        waiting.reason = result.reason;
        // Changed while it was read: what was read may not be what is there.
        if (StampOf(result.path) != result.stamp)
            return; // the next tick sees the change and looks again
        if (result.state == TicketState::Complete) {
            // waiting refers into the list, so its last use has to come before the removal.
            Take(result.path, result.stamp, waiting.reportedAgain);
            m_Waiting.removeAt(i);
        } else if (result.state == TicketState::Error) {
            Refuse(waiting, result.reason);
        } else {
            qInfo("qelRipMonitor: %s waits: %s", qPrintable(result.path), qPrintable(result.reason));
            RefuseWhenStale(waiting);
        }
        return;
    }
}

void QNHotFolderIntake::Tick()
{
    ++m_Ticks;
    for (int i = 0; i < m_Waiting.size();) {
        TWaiting& waiting = m_Waiting[i];
        const TStamp stamp = StampOf(waiting.path);
        // A file that vanishes during its check stays listed until Handle has cleared checking; a
        // later tick then removes it.
        if (stamp.size < 0 && !waiting.checking) {
            qInfo("qelRipMonitor: %s is gone before it was whole", qPrintable(waiting.path));
            m_Waiting.removeAt(i);
            continue;
        }
        if (stamp != waiting.stamp) {
            waiting.stamp = stamp;
            waiting.unchanged.restart();
            waiting.refused = false;
        }
        // Read again only when it changed since the last check.
        if (!waiting.checking && stamp.size >= 0 && waiting.checkedStamp != stamp)
            Look(waiting);
        else
            RefuseWhenStale(waiting);
        ++i;
    }
    UpdateTimer();
}

// Refused entries keep the timer running as well, since Tick still watches them for a change.
void QNHotFolderIntake::UpdateTimer()
{
    if (m_Waiting.isEmpty())
        m_Timer->stop();
    else if (!m_Timer->isActive())
        m_Timer->start();
}

// Includes tickets whose check is still running; a refused one returns to this list when Tick sees
// its file change.
QStringList QNHotFolderIntake::Pending() const
{
    QStringList result;
    for (const TWaiting& waiting : m_Waiting)
        if (!waiting.refused)
            result.append(waiting.path);
    return result;
}

QStringList QNHotFolderIntake::Refused() const
{
    QStringList result;
    for (const TWaiting& waiting : m_Waiting)
        if (waiting.refused)
            result.append(waiting.path);
    return result;
}
