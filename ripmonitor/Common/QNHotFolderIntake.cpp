#include "QNHotFolderIntake.h"

#include "QNQueue.h"
#include "TicketCheck.h"

#include <QFileInfo>
#include <QTimer>

QNHotFolderIntake::QNHotFolderIntake(AddJob addJob, QObject* parent)
    : QObject(parent), m_AddJob(std::move(addJob)), m_Timer(new QTimer(this))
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
        stamp.modified = info.lastModified();
    }
    return stamp;
}

bool QNHotFolderIntake::TakeWhenComplete(const QString& path, const TStamp& stamp, QString& reason)
{
    if (!qelripmonitor::TicketIsComplete(path, &reason))
        return false;
    const auto known = m_Queued.constFind(path);
    if (known != m_Queued.constEnd() && *known == stamp)
        return true;
    m_Queued.insert(path, stamp);
    m_AddJob(path);
    return true;
}

void QNHotFolderIntake::Offer(const QString& path)
{
    ++m_Offers;
    const TStamp stamp = StampOf(path);
    const auto known = m_Queued.constFind(path);
    if (known != m_Queued.constEnd() && *known == stamp) {
        qInfo("qelRipMonitor: %s is already queued unchanged", qPrintable(path));
        return;
    }
    for (TWaiting& waiting : m_Waiting)
        if (waiting.path == path)
            return; // the next tick looks at it
    QString reason;
    if (TakeWhenComplete(path, stamp, reason))
        return;
    TWaiting waiting;
    waiting.path = path;
    waiting.stamp = stamp;
    waiting.reason = reason;
    waiting.unchanged.start();
    m_Waiting.append(waiting);
    qInfo("qelRipMonitor: %s waits: %s", qPrintable(path), qPrintable(reason));
    UpdateTimer();
}

void QNHotFolderIntake::Tick()
{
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
        if (TakeWhenComplete(waiting.path, stamp, reason)) {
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
