// The queue file: its bytes, its safe write and its load.

#include "QNQueue.h"

#include "MonitorFolders.h"
#include "QelSafeSave.h"
#include "QelTrustedFile.h"
#include "QelXmlDepth.h"
#include "RipBinding.h"
#include "ThreadEnd.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>

#include <cstring>

namespace {

std::function<void()> gSaveHook;

// The text as XML character data, so that any path reads back unchanged:
// what XML cannot hold at all (a control character other than a tab or a
// line feed, which no name of the queue has, but a message may) is written
// as U+FFFD, so the file always loads.
QString Escaped(const QString& text, bool attribute)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == '\r')
            out += "&#13;";
        else if (c < QChar(0x20) && c != '\t' && c != '\n')
            out += QChar::ReplacementCharacter;
        else if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (attribute && c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

struct TChild {
    const char* name;
    int column;
};

// The children of a Job element, in writing order.
constexpr TChild kChildren[] = {
    {"JobFileName", QNQueue::kColFileName},    {"RipSettingsFileName", QNQueue::kColRipSettings},
    {"OutputFileName", QNQueue::kColOutput},   {"Status", QNQueue::kColState},
    {"Message", QNQueue::kColMessage},         {"Flags", QNQueue::kColFlags},
    {"StartTimeStamp", QNQueue::kColStart},    {"EndTimeStamp", QNQueue::kColEnd},
    {"PreviewFileName", QNQueue::kColPreview},
};

bool Named(const QDomElement& e, const char* name)
{
    return e.tagName().compare(name, Qt::CaseInsensitive) == 0;
}

// The status code of a stored status word; Waiting for any other word.
int StatusCode(const QString& text)
{
    const std::pair<const char*, int> words[] = {{kStrStatusRunning, kStatusRunning},
                                                 {kStrStatusCompleted, kStatusCompleted},
                                                 {kStrStatusWaiting, kStatusWaiting},
                                                 {kStrStatusError, kStatusError},
                                                 {kStrStatusCancelled, kStatusCancelled}};
    for (const auto& [word, code] : words)
        if (text.compare(word, Qt::CaseInsensitive) == 0)
            return code;
    return kStatusWaiting;
}

// Why the engine does not take the ticket as a job the queue can run now;
// empty when it does.
QString NotRunnable(const QString& ticket)
{
    const QFileInfo info(ticket);
    if (!info.exists())
        return QObject::tr("At start the ticket %1 was not there (a share not mounted, a file being "
                           "replaced?); restart the job once it is")
            .arg(ticket);
    if (!info.isReadable())
        return QObject::tr("At start the ticket %1 could not be read; restart the job once it can")
            .arg(ticket);
    const auto& engine = qelripmonitor::Engine();
    const int format = engine.GetJobFormat ? engine.GetJobFormat(EngineText(ticket).constData()) : -1;
    if (format == kQelREJobFormatTicket || format == kQelREJobFormatContainer)
        return {};
    return QObject::tr("At start the ticket %1 was not a job the engine can run; restart the job once it is")
        .arg(ticket);
}

// Why a job restored as running is an error now.
QString StoppedWhileRunning(const QDateTime& start)
{
    const QString since =
        start.isValid() ? QObject::tr(" (started %1)").arg(start.toString(kQueueDateFormat)) : QString();
    return QObject::tr("The monitor stopped while this job ran%1; restart it to run it again").arg(since);
}

} // namespace

void QNQueue::SetSaveHook(std::function<void()> hook)
{
    gSaveHook = std::move(hook);
}

QString QNQueue::TakenFile() const
{
    if (m_QueueFile.isEmpty())
        return {};
    const QFileInfo queue(m_QueueFile);
    return queue.dir().absoluteFilePath(queue.completeBaseName() + ".taken.xml");
}

QString QNQueue::TakenElements() const
{
    QString text;
    QStringList taken = m_Taken.keys();
    taken.sort();
    for (const QString& path : taken) {
        const TTicketLook& look = m_Taken[path];
        text += QString("<Taken Size = \"%1\" Modified = \"%2\">%3</Taken>\n")
                    .arg(look.size)
                    .arg(look.modified)
                    .arg(Escaped(path, false));
    }
    return text;
}

QByteArray QNQueue::TakenText() const
{
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TakenTickets>\n" + TakenElements() +
            "</TakenTickets>\n")
        .toUtf8();
}

bool QNQueue::ReadTaken(const QDomElement& e)
{
    if (!Named(e, "Taken"))
        return false;
    bool sizeRead = false, timeRead = false;
    TTicketLook look;
    look.size = e.attribute("Size").toLongLong(&sizeRead);
    look.modified = e.attribute("Modified").toLongLong(&timeRead);
    if (sizeRead && timeRead && !e.text().isEmpty())
        m_Taken.insert(e.text(), look);
    return true;
}

void QNQueue::LoadTakenFile()
{
    const QString path = TakenFile();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("qelRipMonitor: the record of taken tickets %s cannot be read: %s", qPrintable(path),
                 qPrintable(file.errorString()));
        return;
    }
    const QByteArray text = file.readAll();
    file.close();
    QDomDocument document;
    if (!qelripmonitor::WithinElementDepth(text) || !document.setContent(text, false)) {
        // The queue file holds the same record; this one is kept for a look.
        if (!qelripmonitor::KeepAside(path).isEmpty())
            qWarning("qelRipMonitor: the record of taken tickets %s did not load and was kept aside",
                     qPrintable(path));
        return;
    }
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        ReadTaken(e);
    m_TakenSaved = text;
}

QByteArray QNQueue::QueueText() const
{
    QString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Queue>\n";
    for (int r = 0; r < Count(); ++r) {
        text += "<Job Id = \"" + Escaped(Text(r, kColId), true) + "\"" +
                (IsFromHotFolder(r) ? " Origin = \"HotFolder\"" : "") + ">\n";
        for (const TChild& child : kChildren) {
            // The preview's and the output's identities go in an attribute,
            // which earlier monitors read past.
            const QString identity = child.column == kColPreview  ? PreviewIdentity(r).Text()
                                     : child.column == kColOutput ? OutputIdentity(r).Text()
                                                                  : QString();
            const QString attribute = identity.isEmpty() ? QString() : " Identity = \"" + identity + "\"";
            text +=
                QString("<%1%2>%3</%1>\n").arg(child.name, attribute, Escaped(Text(r, child.column), false));
        }
        text += "</Job>\n";
    }
    text += TakenElements();
    text += "</Queue>\n";
    return text.toUtf8();
}

int QNQueue::Serialize()
{
    if (m_Loading)
        return 0;
    if (m_QueueFile.isEmpty()) {
        qWarning("qelRipMonitor: no private folder for the queue file; the queue is not saved");
        return ENOENT;
    }
    const QByteArray bytes = QueueText();
    const int error = qelfolders::SaveFile(m_QueueFile.toStdString(), [&](int fd) {
        if (!qelfolders::WriteAll(fd, bytes.constData(), size_t(bytes.size())))
            return false;
        if (gSaveHook)
            gSaveHook();
        return true;
    });
    if (error != 0) {
        qWarning("qelRipMonitor: the queue file %s was not written: %s", qPrintable(m_QueueFile),
                 std::strerror(error));
        return error;
    }
    // The taken tickets also go to a file of their own, after the queue
    // file (which has them with its rows), so that they outlive a queue
    // file that does not load.
    const QByteArray taken = TakenText();
    if (taken == m_TakenSaved)
        return 0;
    const QString takenFile = TakenFile();
    const int takenError = qelfolders::SaveFile(takenFile.toStdString(), [&](int fd) {
        return qelfolders::WriteAll(fd, taken.constData(), size_t(taken.size()));
    });
    if (takenError != 0) {
        qWarning("qelRipMonitor: the record of taken tickets %s was not written: %s", qPrintable(takenFile),
                 std::strerror(takenError));
        return takenError;
    }
    m_TakenSaved = taken;
    return 0;
}

bool QNQueue::LoadJob(const QDomElement& job, bool& stop)
{
    QNQueueItem item;
    item.m_FromHotFolder = job.attribute("Origin") == QLatin1String("HotFolder");
    for (QDomNode node = job.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement()) {
            stop = true;
            return false;
        }
        const QDomElement e = node.toElement();
        const QString text = e.text();
        if (Named(e, "JobFileName"))
            item.SetJobFileName(text);
        if (Named(e, "RipSettingsFileName"))
            item.m_RipSettingsFileName = text;
        if (Named(e, "OutputFileName")) {
            item.m_OutputFileName = text;
            item.m_OutputIdentity = qelripmonitor::TWrittenFile::FromText(e.attribute("Identity"));
        }
        if (Named(e, "Status"))
            item.m_Status = StatusCode(text);
        if (Named(e, "Message"))
            item.m_Message = text;
        if (Named(e, "StartTimeStamp") && !text.isEmpty())
            item.m_StartTime = QDateTime::fromString(text, kQueueDateFormat);
        if (Named(e, "EndTimeStamp") && !text.isEmpty())
            item.m_EndTime = QDateTime::fromString(text, kQueueDateFormat);
        if (Named(e, "Flags"))
            item.m_Flags = text;
        if (Named(e, "PreviewFileName")) {
            item.m_PreviewFileName = text;
            item.m_PreviewIdentity = qelripmonitor::TFileIdentity::FromText(e.attribute("Identity"));
        }
    }
    if (item.m_JobFileName.isEmpty())
        return false;
    const bool finished = item.m_Status == kStatusCompleted || item.m_Status == kStatusError;
    TRestoredCheck check;
    check.ticket = item.m_JobFileName;
    check.start = item.m_StartTime;
    check.wasRunning = item.m_Status == kStatusRunning;
    // A job the last run left running never ended (the monitor was killed,
    // or its engine took it down): it is not run again by itself (it may
    // have written part of its output, or crash again), and its row says
    // why at once, so that only a restart runs it.
    if (check.wasRunning) {
        item.m_Status = kStatusError;
        item.m_Message = StoppedWhileRunning(item.m_StartTime);
        qWarning("qelRipMonitor: %s: %s", qPrintable(item.m_JobFileName), qPrintable(item.m_Message));
    }
    if (Add(&item) != 0)
        return false;
    if (!finished) {
        check.id = item.m_Id;
        m_ToCheck.push_back(check);
    }
    return true;
}

void QNQueue::ApplyRestoredCheck(const TRestoredCheck& check)
{
    // A job still to run whose ticket cannot be taken at this moment is kept
    // as an error with the reason, never dropped: the ticket may come back.
    if (check.reason.isEmpty())
        return;
    const int row = FindRowById(check.id);
    // Removed, or restarted from its error, since it was restored.
    if (row < 0 || (check.wasRunning && !StatusIs(row, kStrStatusError)))
        return;
    qWarning("qelRipMonitor: %s", qPrintable(check.reason));
    SetCell(row, kColState, kStrStatusError);
    SetCell(row, kColMessage, check.reason);
}

void QNQueue::OnRestoredChecked()
{
    qelripmonitor::WaitEnded(m_RestoredChecks);
    delete m_RestoredChecks;
    m_RestoredChecks = nullptr;
    for (const TRestoredCheck& check : m_ToCheck)
        ApplyRestoredCheck(check);
    m_ToCheck.clear();
    Serialize();
    emit restoredChecksEnded();
}

int QNQueue::Load(TRestoredChecks checks)
{
    if (m_RestoredChecks)
        return -1;
    m_ToCheck.clear();
    // The record of its own first: what the queue file holds, when it
    // loads, is as new or newer.
    LoadTakenFile();
    QString path = m_QueueFile;
    bool own = true;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        // Read where older runs kept it, once: the next write makes the own
        // file. Only a file that is this user's and private is believed.
        if (!QFileInfo::exists(m_LegacyQueueFile) ||
            !qelfolders::IsTrustedSettingsFile(m_LegacyQueueFile.toStdString()))
            return -1;
        path = m_LegacyQueueFile;
        own = false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = file.readAll();
    file.close();

    QDomDocument document;
    if (!qelripmonitor::WithinElementDepth(text) || !document.setContent(text, false)) {
        if (own && !qelripmonitor::KeepAside(path).isEmpty())
            qWarning("qelRipMonitor: the queue file %s did not load and was kept aside", qPrintable(path));
        return -1;
    }

    int result = 0;
    int admitted = 0;
    m_Loading = true;
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement()) {
            result = -1;
            break;
        }
        const QDomElement e = node.toElement();
        if (ReadTaken(e))
            continue;
        if (!Named(e, "Job"))
            continue;
        bool stop = false;
        if (LoadJob(e, stop))
            ++admitted;
        if (stop) {
            result = -1;
            break;
        }
    }
    m_Loading = false;
    // The jobs after a stop are still in the file: it is kept before the
    // admitted ones replace it.
    if (result != 0 && own && !qelripmonitor::KeepAside(path).isEmpty())
        qWarning("qelRipMonitor: the queue file %s loaded in part and was kept aside", qPrintable(path));
    if (checks == TRestoredChecks::Now || m_ToCheck.empty()) {
        for (TRestoredCheck& check : m_ToCheck) {
            check.reason = NotRunnable(check.ticket);
            ApplyRestoredCheck(check);
        }
        m_ToCheck.clear();
    } else {
        // The engine may read a large ticket whole to tell what it is: the
        // checks run beside the window thread, which shows the queue
        // meanwhile. Nothing else reads or writes the list until they end.
        m_StopRestoredChecks = false;
        m_RestoredChecks = QThread::create([this] {
            for (TRestoredCheck& check : m_ToCheck) {
                if (m_StopRestoredChecks)
                    break;
                check.reason = NotRunnable(check.ticket);
            }
            qelripmonitor::EndOfThread(QThread::currentThread());
        });
        connect(m_RestoredChecks, &QThread::finished, this, &QNQueue::OnRestoredChecked,
                Qt::QueuedConnection);
        m_RestoredChecks->start();
    }
    if (admitted > 0 || !own || result != 0 || TakenText() != m_TakenSaved)
        Serialize();
    return result;
}
