// The scheduler: the timer's ticks, the worker's reports, the user's
// cancel, remove and restart commands and the derivation of output names.

#include "QNQueue.h"

#include "ControlCharacters.h"
#include "JobReports.h"
#include "OutputConfinement.h"
#include "QelReadFile.h"
#include "QueueContextMenu.h"
#include "RipBinding.h"
#include "SourceConfinement.h"
#include "ThreadEnd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>

namespace {

// The reason why the worker's or the preview thread's output-name query
// failed; the engine's own reports go to the error callback of the job
// asked.
std::mutex gLastErrorLock;
int gLastError = 0;
QStringList gLastReports;

// A buffer the engine filled: UTF-8 after the mark, UTF-16 little-endian
// after FF FE, else UTF-8 up to the zero byte.
QString Decoded(const char* buffer, size_t capacity)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    if (capacity >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return QString::fromUtf8(buffer + 3, int(strnlen(buffer + 3, capacity - 3)));
    if (capacity >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        QString text;
        for (size_t i = 2; i + 1 < capacity; i += 2) {
            const char16_t unit = char16_t(bytes[i] | bytes[i + 1] << 8);
            if (unit == 0)
                break;
            text += QChar(unit);
        }
        return text;
    }
    return QString::fromUtf8(buffer, int(strnlen(buffer, capacity)));
}

// The rows selected as whole rows.
bool RowSelected(QItemSelectionModel* selection, int row)
{
    return selection->isRowSelected(row, QModelIndex());
}

} // namespace

void QNQueue::SetLastError(int code, const QString& text)
{
    std::lock_guard<std::mutex> lock(gLastErrorLock);
    gLastError = code;
    gLastReports = text.isEmpty() ? QStringList() : QStringList{text};
}

int QNQueue::LastError(QString* text)
{
    std::lock_guard<std::mutex> lock(gLastErrorLock);
    if (text)
        *text = qelripmonitor::ReportsLine(gLastReports);
    return gLastError;
}

void QNQueue::Start()
{
    emit statusChanged(1);
    m_Timer->start(kTickMilliseconds);
}

void QNQueue::Stop()
{
    emit statusChanged(0);
    m_Timer->stop();
}

bool QNQueue::isActive() const
{
    return m_Timer->isActive();
}

void QNQueue::Reset()
{
    m_CurrentPage = 0;
}

void QNQueue::Abort()
{
    // A preview whose ticket loads stops too: the end waits for neither.
    m_PreviewThread->Abort();
    if (!m_Worker.isRunning())
        return;
    m_InterruptedJob = m_Worker.GetJobID();
    m_Worker.Abort();
}

void QNQueue::Pause(bool& wasActive)
{
    wasActive = isActive();
    emit statusChanged(0);
    m_Timer->stop();
}

void QNQueue::Resume(bool wasActive)
{
    if (wasActive) {
        emit statusChanged(1);
        m_Timer->start(kTickMilliseconds);
    }
}

void QNQueue::WaitForWorker()
{
    qelripmonitor::WaitEnded(&m_Worker);
}

int QNQueue::OutputPartsOf(void* handle, const QString& jobFile, TOutputParts& parts,
                           qelripmonitor::TSourceConfinement* sources, const std::function<bool()>& reported,
                           QString& reason)
{
    parts = TOutputParts();
    reason.clear();
    const QFileInfo ticket(jobFile);
    parts.base = ticket.completeBaseName();
    parts.extension = "tif";
    char name[512] = {};
    char place[512] = {};
    char format[32] = {};
    const int result = qelripmonitor::Engine().GetJobOutputFileName(handle, name, sizeof name, place,
                                                                    sizeof place, format, sizeof format);
    // The reason goes back to this job alone: the last error is written by
    // every thread that hears of a job's error, so what it holds may be
    // another job's by the time it is read.
    const auto fail = [&](int code, int answer, const QString& text) {
        reason = text;
        if (!text.isEmpty())
            SetLastError(code, text);
        parts = TOutputParts();
        return answer;
    };
    if (sources && !sources->Refusal().isEmpty())
        return fail(-1, -2, sources->Refusal());
    if (result == kQelREValueTooLong) {
        // A name that does not fit is never cut to one that would write
        // elsewhere: the job cannot run as its ticket says.
        return fail(result, -1, QObject::tr("The ticket's output name, folder or format is too long"));
    }
    if (result != 0) {
        // An engine that cannot prepare the job cannot tell its output
        // either: the row names no file the ticket never named, and
        // says why, with what the engine reported.
        return fail(result, -1, reported() ? QString() : QObject::tr("The ticket's output cannot be read"));
    }

    const QString outName = Decoded(name, sizeof name);
    const QString outFolder = Decoded(place, sizeof place);
    const QString outFormat = Decoded(format, sizeof format);
    // A name that climbs with ".." is refused as it stands: reduced to
    // its last part it would write a file the ticket does not name.
    const QStringList nameParts = QDir::fromNativeSeparators(outName).split(QLatin1Char('/'));
    if (nameParts.contains(QLatin1String("..")))
        return fail(
            -1, -2,
            QObject::tr("Refused: the ticket's output name %1 climbs out of its folder").arg(outName));
    for (const QString& text : {outName, outFolder, outFormat})
        if (const QString fault = qelripmonitor::ControlCharacterFault(text); !fault.isEmpty())
            return fail(-1, -2,
                        QObject::tr("Refused: the ticket's output %1: %2")
                            .arg(qelripmonitor::ShownName(text), fault));
    if (!outName.isEmpty()) {
        const QFileInfo named(outName);
        parts.base = named.completeBaseName();
        if (!named.suffix().isEmpty())
            parts.extension = named.suffix();
    }
    if (!outFormat.isEmpty())
        parts.extension = outFormat;
    // "." or ".." (with the format's extension "..tif") names no file of
    // its own, only a hidden one the user never sees.
    if (parts.base.isEmpty() || parts.base == QLatin1String(".") || parts.base == QLatin1String(".."))
        return fail(-1, -2,
                    QObject::tr("Refused: the ticket's output name %1 is not a file name")
                        .arg(outName.isEmpty() ? ticket.fileName() : outName));
    parts.folder = outFolder;
    return 0;
}

QString QNQueue::OutputFileIn(const QString& jobFile, const TOutputParts& parts)
{
    // A relative output folder is read from the ticket's folder, as its
    // sources are, never from wherever the program happens to run.
    const QDir ticketFolder = QFileInfo(jobFile).absoluteDir();
    const QString folder =
        parts.folder.isEmpty() ? ticketFolder.absolutePath() : ticketFolder.absoluteFilePath(parts.folder);
    return QDir::toNativeSeparators(QDir(folder).absoluteFilePath(parts.base + "." + parts.extension));
}

bool QNQueue::HotFolderOutputOf(const QString& outputFolder, const TOutputParts& parts, QString& outputFile,
                                QString& reason)
{
    return qelripmonitor::ConfinedOutput(outputFolder, parts.folder, parts.base + "." + parts.extension,
                                         outputFile, reason);
}

int QNQueue::OutputFileOf(void* job, const QString& jobFile, const QString& hotFolderOutput,
                          qelripmonitor::TSourceConfinement* sources, const std::function<bool()>& reported,
                          QString& outputFile, QString& reason)
{
    outputFile.clear();
    TOutputParts parts;
    const int derived = OutputPartsOf(job, jobFile, parts, sources, reported, reason);
    if (derived != 0)
        return derived;
    if (hotFolderOutput.isEmpty()) {
        outputFile = OutputFileIn(jobFile, parts);
        return 0;
    }
    return HotFolderOutputOf(hotFolderOutput, parts, outputFile, reason) ? 0 : -2;
}

int QNQueue::ChooseOutputFileName(void* job, const QString& jobFile, const QString& hotFolderOutput,
                                  qelripmonitor::TSourceConfinement* sources,
                                  const std::function<bool()>& reported, QString& outputFile, QString& reason,
                                  const QList<qelripmonitor::TDeliveredFile>& earlier)
{
    const int named = OutputFileOf(job, jobFile, hotFolderOutput, sources, reported, outputFile, reason);
    if (named != 0 || hotFolderOutput.isEmpty())
        return named;
    return PrepareHotFolderOutput(outputFile, true, reason, earlier) ? 0 : -2;
}

bool QNQueue::PrepareHotFolderOutput(const QString& outputFile, bool made, QString& refusal,
                                     const QList<qelripmonitor::TDeliveredFile>& earlier)
{
    // A job from the hot folder writes only a file it made itself: one
    // there before it (or a link in its place) stays, unless it is the very
    // file an earlier run of the same ticket wrote under that name, known
    // by its identity and as it was written, which the new run replaces.
    const QFileInfo target(outputFile);
    if (target.exists() || target.isSymLink()) {
        const QString name = QDir::cleanPath(QDir::fromNativeSeparators(outputFile));
        const auto own =
            std::find_if(earlier.begin(), earlier.end(), [&](const qelripmonitor::TDeliveredFile& file) {
                return QDir::cleanPath(QDir::fromNativeSeparators(file.path)) == name;
            });
        // As it was written: a file made at the name since may have been
        // given the inode number the earlier one freed.
        QString why;
        qelripmonitor::TWrittenFile now;
        if (own != earlier.end() && qelripmonitor::WrittenFileOf(outputFile, false, now, why) &&
            !(now == own->written))
            why = tr("it is no longer the file its job wrote");
        if (own != earlier.end() &&
            (!why.isEmpty() ||
             qelripmonitor::RemoveDelivered(outputFile, false, own->written.identity, why) != 0)) {
            refusal = tr("Refused: %1 is no longer the file an earlier run of this ticket wrote (%2); a job "
                         "from the hot folder does not replace a file it did not write: remove or rename it")
                          .arg(outputFile, why);
            return false;
        }
        if (own == earlier.end() && made) {
            refusal = tr("Refused: %1 exists; a job from the hot folder does not replace a file it did not "
                         "write: remove or rename it")
                          .arg(outputFile);
            return false;
        }
    }
    // The folders the ticket names below the output folder are made for it,
    // one at a time and none through a link: the name was resolved when it
    // was confined, so a link in it now was put there since.
    std::string reason;
    if (qelfolders::MakeFoldersWithoutLinks(QFile::encodeName(target.absolutePath()).toStdString(), reason) !=
        0) {
        refusal =
            tr("The output folder %1 %2").arg(target.absolutePath(), QString::fromLocal8Bit(reason.c_str()));
        return false;
    }
    return true;
}

void QNQueue::Refuse(int row, const QString& refusal)
{
    qWarning("qelRipMonitor: %s", qPrintable(refusal));
    // The refusal is the job's cause: what the engine says after it is what
    // the refusal led to.
    const auto run = m_Runs.find(Text(row, kColId).toInt());
    if (run != m_Runs.end())
        run->refused = true;
    SetCell(row, kColState, kStrStatusError);
    SetCell(row, kColMessage, refusal);
    Serialize();
}

void QNQueue::OnTimeOut()
{
    // A restored row is run only once it has been checked.
    if (!qelripmonitor::Stopped(&m_Worker) || RestoredChecksPending())
        return;
    int row = 0;
    while (row < Count() && !StatusIs(row, kStrStatusWaiting))
        ++row;
    if (row == Count())
        return;

    m_Worker.Reset();
    m_Worker.SetJobFileName(Text(row, kColFileName));
    const int id = Text(row, kColId).toInt();
    m_Worker.SetJobID(id);
    m_Worker.SetRipSettingsFileName(Text(row, kColRipSettings));

    // A row without an output leaves the worker to ask the engine for the
    // ticket's own: opening a job refactors it, which never happens on the
    // window thread (it would wait while another job renders).
    QString output = Text(row, kColOutput);
    const bool fromHotFolder = IsFromHotFolder(row);
    if (fromHotFolder && !output.isEmpty()) {
        // Its own output from an earlier run: still under the output folder.
        QString refusal;
        if (!qelripmonitor::LiesUnder(m_OutputFolder, output, refusal) ||
            !PrepareHotFolderOutput(output, false, refusal, EarlierOutputsOf(row))) {
            Refuse(row, refusal);
            return;
        }
    }
    m_Worker.SetHotFolderOutputFolder(fromHotFolder ? m_OutputFolder : QString());
    m_Worker.SetHotFolderSourceFolders(m_SourceFolders);
    m_Worker.SetEarlierOutputs(fromHotFolder ? EarlierOutputsOf(row)
                                             : QList<qelripmonitor::TDeliveredFile>());
    m_Worker.SetMaxTicketBytes(fromHotFolder ? m_MaxTicketBytes : 0);
    if (!output.isEmpty()) {
        const QFileInfo info(output);
        if (info.completeSuffix().isEmpty())
            output = info.absolutePath() + "/" + info.completeBaseName() + ".tif";
        m_Worker.SetOutputFileName(QDir::toNativeSeparators(output));
    }
    m_Worker.SetJobFlags(Text(row, kColFlags));
    // Every job gets its preview, made by the worker at the job's end beside
    // its output, unless the row has one already: whoever looks at the row
    // or the output folder later finds it there, selected or not.
    m_Worker.SetPreviewWanted(Text(row, kColPreview).isEmpty());
    // What the engine reports of this run, from nothing.
    m_Runs.insert(id, TRun());
    emit startJob(Text(row, kColName));
    m_CurrentPage = 0;
    m_PageCount = 1;
    // The row is Running in the queue file before the worker exists: a job
    // whose engine takes the whole monitor down (an abort in a reader) is an
    // error at the next start, never a job still to run that crashes it
    // again. An earlier run's end time goes with it.
    MarkRunning(row);
    m_Worker.start(QThread::InheritPriority);
}

void QNQueue::MarkRunning(int row)
{
    SetCell(row, kColState, kStrStatusRunning);
    SetCell(row, kColStart, QDateTime::currentDateTime().toString(kQueueDateFormat));
    SetCell(row, kColEnd, QString());
    Serialize();
}

void QNQueue::OnThreadProcessStart(QRipMonitorWorker* worker)
{
    if (worker->GetJobFileName().isEmpty() || worker->GetJobID() < 0)
        return;
    const int row = FindRowById(worker->GetJobID());
    // Marked as it was handed to the worker (`MarkRunning`); a row
    // cancelled since keeps what it says.
    if (row < 0 || !StatusIs(row, kStrStatusWaiting))
        return;
    MarkRunning(row);
}

void QNQueue::OnThreadProcessEnd(QRipMonitorWorker* worker, int code)
{
    const int id = worker->GetJobID();
    const TRun run = m_Runs.take(id);
    const bool interrupted = id == m_InterruptedJob;
    if (interrupted)
        m_InterruptedJob = -1;
    if (worker->GetJobFileName().isEmpty() || id < 0 || Count() == 0)
        return;
    const int row = FindRowById(id);
    if (row >= 0) {
        SetCell(row, kColEnd, QDateTime::currentDateTime().toString(kQueueDateFormat));
        // The worker is free now: only now does a cancelled row say so.
        if (run.cancelled) {
            SetCell(row, kColState, kStrStatusCancelled);
            SetCell(row, kColMessage, QObject::tr("Cancelled by user"));
        } else if (StatusIs(row, kStrStatusCancelled)) {
            // Cancelled before it started running: it stays so.
        } else if (code == 0) {
            SetCell(row, kColState, kStrStatusCompleted);
            const QString warned = run.reports.CompletedMessage();
            if (!warned.isEmpty())
                SetCell(row, kColMessage, warned);
        } else {
            SetCell(row, kColState, kStrStatusError);
            if (interrupted && !run.refused)
                SetCell(row, kColMessage,
                        QObject::tr("Interrupted: the monitor was ended while the job ran; restart it to run "
                                    "it again"));
        }
    }
    emit endJob();
    emit progressEnd(code);
    Serialize();
}

void QNQueue::OnProgressionChanged(int progress)
{
    // The job's share done over all its pages; 100 only once it has ended
    // (the engine says 100 of a page before the page is written, which for
    // a large page takes a while).
    const int pages = std::max(m_PageCount, 1);
    emit progressChanged(std::clamp((m_CurrentPage * 100 + progress) / pages, 0, kRunningProgressMost));
}

void QNQueue::OnCurrentPageChanged(int page, int max_pages)
{
    m_CurrentPage = page;
    m_PageCount = max_pages;
    emit pageChanged(page, max_pages);
}

void QNQueue::OnTicketError(int id, int nError, QString sErrorDescription, const QString&)
{
    SetLastError(nError, sErrorDescription);
    const int row = FindRowById(id);
    if (row < 0)
        return;
    // A run's errors are told together, its cause first; one that was
    // refused or is being cancelled keeps what it says.
    const auto run = m_Runs.find(id);
    if (run == m_Runs.end()) {
        SetCell(row, kColMessage, qelripmonitor::OneLine(sErrorDescription));
    } else {
        run->reports.errors << sErrorDescription;
        if (run->refused || run->cancelled)
            return;
        SetCell(row, kColMessage, run->reports.Message());
    }
    Serialize();
}

void QNQueue::OnWarningsWaiting(int id)
{
    const QStringList texts = m_Worker.TakeWarnings();
    if (texts.isEmpty())
        return;
    qWarning("qelRipMonitor: %s", qPrintable(texts.join(QLatin1String("\nqelRipMonitor: "))));
    const auto run = m_Runs.find(id);
    const int row = FindRowById(id);
    if (run == m_Runs.end() || row < 0)
        return;
    run->reports.warnings << texts;
    if (!run->refused && !run->cancelled)
        SetCell(row, kColMessage, run->reports.Message());
}

void QNQueue::OnKill(QItemSelectionModel* selection)
{
    if (!selection)
        return;
    const bool wasActive = isActive();
    if (!selection->hasSelection())
        return;
    int row = 0;
    while (row < Count() && !RowSelected(selection, row))
        ++row;
    if (row == Count() || !StatusIs(row, kStrStatusRunning))
        return;
    emit statusChanged(0);
    m_Timer->stop();
    const int id = Text(row, kColId).toInt();
    const auto run = m_Runs.find(id);
    if (m_Worker.isRunning() && m_Worker.GetJobID() == id && run != m_Runs.end()) {
        // The row says Cancelled once the worker has come back from the
        // engine (OnThreadProcessEnd), not while the job may still write.
        run->cancelled = true;
        SetCell(row, kColMessage, QObject::tr("Cancelling: waiting for the engine to stop the job"));
        m_Worker.Abort();
    } else {
        // No worker runs it: nothing to wait for.
        SetCell(row, kColState, kStrStatusCancelled);
        SetCell(row, kColMessage, QObject::tr("Cancelled by user"));
    }
    Serialize();
    Resume(wasActive);
}

void QNQueue::OnRemove(QItemSelectionModel* selection)
{
    if (!selection || !selection->hasSelection())
        return;
    QMutexLocker lock(&gMutex);
    bool wasActive = false;
    Pause(wasActive);
    // A running job is never removed under the worker.
    WaitForWorker();
    const int count = Count();
    for (int row = 0; row < count && row < Count();) {
        if (RowSelected(selection, row))
            Remove(row);
        else
            ++row;
    }
    Resume(wasActive);
}

void QNQueue::OnRestart(QItemSelectionModel* selection)
{
    if (!selection || !selection->hasSelection())
        return;
    QMutexLocker lock(&gMutex);
    bool wasActive = false;
    Pause(wasActive);
    // Only a row that has ended without success runs again: a running or
    // completed row in the selection stays as it is.
    for (int row = 0; row < Count(); ++row) {
        if (RowSelected(selection, row) && qelripmonitor::IsRestartable(Text(row, kColState))) {
            SetCell(row, kColState, kStrStatusWaiting);
            SetCell(row, kColMessage, QString());
        }
    }
    Serialize();
    Resume(wasActive);
}
