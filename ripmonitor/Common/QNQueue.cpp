/*
 * Keeps the job table in a Qt item model and turns what the worker and preview threads report into
 * cell changes. The constructor builds the model and wires the signals; each report names its job
 * by number, which is looked up again on arrival because rows move and may be gone. Displayed text
 * sits in the cells, while origin and file identities sit beside it under the ID, Preview and
 * Output cells' own roles. Adding and removing rows ends with a write of the queue file, whereas
 * the cell setters here change the table alone. The record of taken tickets is kept apart from the
 * rows, so removing a row does not forget its ticket.
 */
#include "QNQueue.h"

#include "MonitorFolders.h"
#include "OutputConfinement.h"
#include "ThreadEnd.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTimer>

#include <exception>

QMutex gMutex;

namespace {

// Views can select such a cell but not edit it, as the editable flag is absent; setData from code
// still works. An invalid value stores nothing, so Text reads the cell as an empty string.
QStandardItem* Cell(const QVariant& value)
{
    auto* item = new QStandardItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (value.isValid())
        item->setData(value, Qt::DisplayRole);
    return item;
}

// An invalid time becomes an invalid variant, which Cell leaves blank: a job not yet started shows
// no Start or End.
QVariant TimeValue(const QDateTime& time)
{
    return time.isValid() ? QVariant(time.toString(kQueueDateFormat)) : QVariant();
}

} // namespace

QNQueue::QNQueue(const QString& queueFile, const QString& legacyQueueFile)
    : m_QueueFile(queueFile.isEmpty() ? qelripmonitor::QueueFile(true) : queueFile),
      m_LegacyQueueFile(legacyQueueFile.isEmpty() ? qelripmonitor::LegacyQueueFile() : legacyQueueFile),
      m_OutputFolder(qelripmonitor::DefaultOutputFolder())
{
    // Queued signals carry these pointers as arguments, and Qt can queue an argument only when its
    // type is known to the meta-type system.
    qRegisterMetaType<QRipMonitorWorker*>("QRipMonitorWorker*");
    qRegisterMetaType<QPreviewThread*>("QPreviewThread*");
    m_NextId = 0;
    m_PreviewThread = new QPreviewThread;
    // Resets the error code to 0 but puts the text found back.
    QString lastText;
    LastError(&lastText);
    SetLastError(0, lastText);
    m_Model = new QStandardItemModel(0, kColumnCount);
    // The order must follow EColumn, since the index is the column number. A new column needs an
    // entry here and a cell at the same place in Insert.
    const char* headers[kColumnCount] = {"ID",     "State", "File name",    "Name",    "Start",  "End",
                                         "Output", "Flags", "Rip Settings", "Message", "Preview"};
    for (int c = 0; c < kColumnCount; ++c)
        m_Model->setHeaderData(c, Qt::Horizontal, tr(headers[c]), Qt::EditRole);
    m_Timer = new QTimer(this);
    connect(m_Timer, &QTimer::timeout, this, &QNQueue::OnTimeOut);
    connect(&m_Worker, &QRipMonitorWorker::threadProcessStart, this, &QNQueue::OnThreadProcessStart);
    connect(&m_Worker, &QRipMonitorWorker::threadProcessEnd, this, &QNQueue::OnThreadProcessEnd);
    connect(&m_Worker, &QRipMonitorWorker::progressChanged, this, &QNQueue::OnProgressionChanged);
    connect(&m_Worker, &QRipMonitorWorker::pageChanged, this, &QNQueue::OnCurrentPageChanged);
    connect(&m_Worker, &QRipMonitorWorker::ticketError, this, &QNQueue::OnTicketError);
    connect(&m_Worker, &QRipMonitorWorker::warningsWaiting, this, &QNQueue::OnWarningsWaiting);
    // A job whose row was removed meanwhile gives -1 here, and its report is dropped.
    connect(&m_Worker, &QRipMonitorWorker::outputChosen, this, [this](int id, const QString& output) {
        const int row = FindRowById(id);
        if (row >= 0)
            SetCell(row, kColOutput, output);
    });
    connect(&m_Worker, &QRipMonitorWorker::outputRefused, this, [this](int id, const QString& refusal) {
        const int row = FindRowById(id);
        if (row >= 0)
            Refuse(row, refusal);
    });
    // Handled before the job's end, which writes the queue file.
    connect(&m_Worker, &QRipMonitorWorker::outputIdentified, this, [this](int id, const QString& identity) {
        const int row = FindRowById(id);
        if (row >= 0)
            SetOutputIdentity(row, qelripmonitor::TWrittenFile::FromText(identity));
    });
    connect(&m_Worker, &QRipMonitorWorker::previewMade, this,
            [this](int id, const QString& preview, const QString& identity) {
                const int row = FindRowById(id);
                if (row >= 0)
                    SetPreview(row, preview, qelripmonitor::TFileIdentity::FromText(identity));
            });
    connect(this, &QNQueue::ticketError, this, &QNQueue::OnTicketError);
    connect(m_PreviewThread, &QPreviewThread::previewFinished, this, &QNQueue::OnPreviewFinished);
    m_CurrentPage = 0;
}

QNQueue::~QNQueue()
{
    emit statusChanged(0);
    m_Timer->stop();
    // Checks of restored rows still running stop after the ticket at hand;
    // their rows stay as they are.
    if (m_RestoredChecks) {
        // Raised before the wait; otherwise the wait would last until the remaining tickets were
        // checked too.
        m_StopRestoredChecks = true;
        qelripmonitor::WaitEnded(m_RestoredChecks);
        delete m_RestoredChecks;
        m_RestoredChecks = nullptr;
    }
    Serialize();
    qelripmonitor::WaitEnded(&m_Worker);
    qelripmonitor::WaitEnded(m_PreviewThread);
    delete m_PreviewThread;
    delete m_Timer;
    delete m_Model;
}

// Numbers start at 0 and go up even when the insertion fails, so a number is not given twice by
// this counter.
int QNQueue::Add(QNQueueItem* item)
{
    if (!item)
        return -1;
    item->m_Id = m_NextId++;
    return Insert(Count(), item);
}

// Keeps the number the item already carries; only Add assigns one. The item is read and not
// deleted here, so it stays the caller's. Returns 0 for success, not the row, and -1 for a null
// item or an exception.
int QNQueue::Insert(int position, QNQueueItem* item)
{
    if (!item)
        return -1;
    try {
        QList<QStandardItem*> row;
        QStandardItem* id = Cell(item->m_Id);
        // Set only when true: a cell without the role reads as false in IsFromHotFolder.
        if (item->m_FromHotFolder)
            id->setData(true, kFromHotFolderRole);
        QStandardItem* preview = Cell(item->m_PreviewFileName);
        if (item->m_PreviewIdentity.Known())
            preview->setData(item->m_PreviewIdentity.Text(), kPreviewIdentityRole);
        QStandardItem* output = Cell(item->m_OutputFileName);
        if (item->m_OutputIdentity.Known())
            output->setData(item->m_OutputIdentity.Text(), kOutputIdentityRole);
        row << id << Cell(StatusText(item->m_Status)) << Cell(item->m_JobFileName) << Cell(item->m_Name)
            << Cell(TimeValue(item->m_StartTime)) << Cell(TimeValue(item->m_EndTime)) << output
            << Cell(item->m_Flags) << Cell(item->m_RipSettingsFileName) << Cell(item->m_Message) << preview;
        // With 3 rows, positions 0 to 2 insert before that row; 3, -1 or anything else outside
        // appends.
        if (position >= 0 && position < Count())
            m_Model->insertRow(position, row);
        else
            m_Model->appendRow(row);
    } catch (const std::exception& e) {
        qWarning("qelRipMonitor: the job %s could not be queued: %s", qPrintable(item->m_JobFileName),
                 e.what());
        return -1;
    }
    Serialize();
    return 0;
}

// A row that does not exist counts as done: 0, with no write. The preview is deleted first because
// its path and identity are read from the row; when that fails the file is left with a warning and
// the row still goes.
int QNQueue::Remove(int row)
{
    const QModelIndex preview = m_Model->index(row, kColPreview);
    if (!preview.isValid())
        return 0;
    try {
        // Only the very file the row's job wrote, in its folder: whoever may
        // write to the output folder may have put a link or another file in
        // its place since.
        const QString file = preview.data().toString();
        QString why;
        if (!file.isEmpty() &&
            qelripmonitor::RemoveDelivered(file, !IsFromHotFolder(row), PreviewIdentity(row), why) != 0)
            qWarning("qelRipMonitor: the preview %s is left: %s", qPrintable(file), qPrintable(why));
        m_Model->removeRow(row);
    } catch (const std::exception& e) {
        qWarning("qelRipMonitor: row %d could not be removed: %s", row, e.what());
        return -1;
    }
    Serialize();
    return 0;
}

// Changes only the first row whose key matches and returns 0 even when none does. The change
// reaches the queue file with the next Serialize.
int QNQueue::Update(int keyColumn, const QString& key, int column, const QString& value)
{
    for (int r = 0; r < Count(); ++r) {
        if (Text(r, keyColumn) != key)
            continue;
        if (column == kColPreview) {
            qelripmonitor::TFileIdentity identity;
            QString why;
            if (!value.isEmpty())
                qelripmonitor::IdentityOf(value, !IsFromHotFolder(r), identity, why);
            SetPreview(r, value, identity);
        } else {
            m_Model->setData(m_Model->index(r, column), value, Qt::EditRole);
        }
        break;
    }
    return 0;
}

// Path and identity change together. An unknown identity clears the role, so the identity of an
// earlier picture never stays beside a new path, where Remove would use it.
void QNQueue::SetPreview(int row, const QString& path, const qelripmonitor::TFileIdentity& identity)
{
    const QModelIndex cell = m_Model->index(row, kColPreview);
    m_Model->setData(cell, path, Qt::EditRole);
    m_Model->setData(cell, identity.Known() ? QVariant(identity.Text()) : QVariant(), kPreviewIdentityRole);
}

qelripmonitor::TFileIdentity QNQueue::PreviewIdentity(int row) const
{
    return qelripmonitor::TFileIdentity::FromText(
        m_Model->index(row, kColPreview).data(kPreviewIdentityRole).toString());
}

qelripmonitor::TWrittenFile QNQueue::OutputIdentity(int row) const
{
    return qelripmonitor::TWrittenFile::FromText(
        m_Model->index(row, kColOutput).data(kOutputIdentityRole).toString());
}

void QNQueue::SetOutputIdentity(int row, const qelripmonitor::TWrittenFile& identity)
{
    m_Model->setData(m_Model->index(row, kColOutput),
                     identity.Known() ? QVariant(identity.Text()) : QVariant(), kOutputIdentityRole);
}

// The given row is not skipped: if it ran before and still holds its output's identity, its own
// file is in the list too, as when a job is run again.
QList<qelripmonitor::TDeliveredFile> QNQueue::EarlierOutputsOf(int row) const
{
    QList<qelripmonitor::TDeliveredFile> earlier;
    const QString ticket = Text(row, kColFileName);
    for (int r = 0; r < Count(); ++r)
        if (IsFromHotFolder(r) && Text(r, kColFileName) == ticket && OutputIdentity(r).Known() &&
            !Text(r, kColOutput).isEmpty())
            earlier.append({Text(r, kColOutput), OutputIdentity(r)});
    return earlier;
}

int QNQueue::Count() const
{
    return m_Model ? m_Model->rowCount() : 0;
}

// The index is ignored: there is one worker, and its current job is the answer whatever row is
// asked for.
void* QNQueue::GetJobInstance(int) const
{
    return m_Worker.GetCurrentInstance();
}

// A row or column outside the table gives an invalid index and so an empty text, which callers
// need not check for.
QString QNQueue::Text(int row, int column) const
{
    return m_Model->index(row, column).data(Qt::DisplayRole).toString();
}

bool QNQueue::IsFromHotFolder(int row) const
{
    return m_Model->index(row, kColId).data(kFromHotFolderRole).toBool();
}

int QNQueue::FindRowById(int id) const
{
    for (int r = 0; r < Count(); ++r) {
        bool ok = false;
        // The ok flag matters for job 0: a text that is no number also converts to 0 and would
        // otherwise match it.
        if (Text(r, kColId).toInt(&ok, 10) == id && ok)
            return r;
    }
    return -1;
}

void QNQueue::SetCell(int row, int column, const QString& value)
{
    m_Model->setData(m_Model->index(row, column), value, Qt::EditRole);
}

bool QNQueue::StatusIs(int row, const char* status) const
{
    return Text(row, kColState).compare(status, Qt::CaseInsensitive) == 0;
}

// The path is compared as text, and both size and time must match: a ticket taken at 1000 bytes
// and now 1200 is not taken, even with the same time.
bool QNQueue::WasTaken(const QString& path, const TTicketLook& look) const
{
    const auto taken = m_Taken.constFind(path);
    return taken != m_Taken.constEnd() && *taken == look;
}

// Keeps one look per path, the newest. A ticket taken as A, then as B, counts as new when it looks
// like A again. Call it before adding the job, whose write then saves both.
void QNQueue::RecordTaken(const QString& path, const TTicketLook& look)
{
    m_Taken.insert(path, look);
}

// Searches from the bottom: with Error in row 1 and Waiting in row 4 for the same path, the answer
// is Waiting.
QString QNQueue::LatestStatusOf(const QString& path) const
{
    for (int r = Count() - 1; r >= 0; --r)
        if (Text(r, kColFileName) == path)
            return Text(r, kColState);
    return {};
}
