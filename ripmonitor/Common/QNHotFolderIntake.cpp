#include "QNHotFolderIntake.h"

#include "TicketCheck.h"

#include <QFileInfo>
#include <QTimer>

QNHotFolderIntake::QNHotFolderIntake(QNQueue& queue, AddJob addJob, QObject* parent)
    : QObject(parent), m_Queue(queue), m_AddJob(std::move(addJob)), m_Timer(new QTimer(this))
{
    m_Timer->setInterval(QNQueue::kTickMilliseconds);
    connect(m_Timer, &QTimer::timeout, this, &QNHotFolderIntake::Tick);
}

QNHotFolderIntake::~QNHotFolderIntake() = default;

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

bool QNHotFolderIntake::AlreadyTaken(const QString& path, const TStamp& stamp, bool reportedAgain) const
{
    if (!m_Queue.WasTaken(path, stamp))
        return false;
    return !(reportedAgain &&
             m_Queue.LatestStatusOf(path).compare(kStrStatusError, Qt::CaseInsensitive) == 0);
}

bool QNHotFolderIntake::TakeWhenComplete(const QString& path, const TStamp& stamp, bool reportedAgain,
                                         QString& reason)
{
    if (!qelripmonitor::TicketIsComplete(path, &reason))
        return false;
    if (AlreadyTaken(path, stamp, reportedAgain))
        return true;
    // Recorded before the job is added, whose row writes the queue file.
    m_Queue.RecordTaken(path, stamp);
    m_AddJob(path);
    return true;
}

void QNHotFolderIntake::Offer(const QString& path)
{
    ++m_Offers;
    const bool reportedAgain = m_Reported.contains(path);
    m_Reported.insert(path);
    const TStamp stamp = StampOf(path);
    if (AlreadyTaken(path, stamp, reportedAgain)) {
        qInfo("qelRipMonitor: %s is already queued unchanged", qPrintable(path));
        return;
    }
    for (TWaiting& waiting : m_Waiting)
        if (waiting.path == path)
            return; // the next tick looks at it
    QString reason;
    if (TakeWhenComplete(path, stamp, reportedAgain, reason))
        return;
    TWaiting waiting;
    waiting.path = path;
    waiting.stamp = stamp;
    waiting.reportedAgain = reportedAgain;
    waiting.reason = reason;
    waiting.unchanged.start();
    m_Waiting.append(waiting);
    qInfo("qelRipMonitor: %s waits: %s", qPrintable(path), qPrintable(reason));
    UpdateTimer();
}

void QNHotFolderIntake::Tick()
{
    ++m_Ticks;
    for (int i = 0; i < m_Waiting.size();) {
        TWaiting& waiting = m_Waiting[i];
        const TStamp stamp = StampOf(waiting.path);
        if (stamp.size < 0) {
            qInfo("qelRipMonitor: %s is gone before it was whole", qPrintable(waiting.path));
            m_Waiting.removeAt(i);
            continue;
        }
        if (stamp != waiting.stamp) {
            waiting.stamp = stamp;
            waiting.unchanged.restart();
            waiting.refused = false;
        } else if (waiting.refused) {
            ++i;
            continue;
        }
        QString reason;
        if (TakeWhenComplete(waiting.path, stamp, waiting.reportedAgain, reason)) {
            m_Waiting.removeAt(i);
            continue;
        }
        waiting.reason = reason;
        if (waiting.unchanged.elapsed() >= m_RefuseAfter) {
            waiting.refused = true;
            qWarning("qelRipMonitor: %s refused: %s", qPrintable(waiting.path), qPrintable(reason));
            emit refused(waiting.path, reason);
        }
        ++i;
    }
    UpdateTimer();
}

void QNHotFolderIntake::UpdateTimer()
{
    if (m_Waiting.isEmpty())
        m_Timer->stop();
    else if (!m_Timer->isActive())
        m_Timer->start();
}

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
