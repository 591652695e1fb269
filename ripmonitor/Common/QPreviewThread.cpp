#include "QPreviewThread.h"

#include "HandedText.h"
#include "MonitorFolders.h"
#include "OutputConfinement.h"
#include "QNQueue.h"
#include "QRipMonitorWorker.h"
#include "RipBinding.h"
#include "SourceConfinement.h"
#include "ThreadEnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace {

// The text of a marked field: the UTF-8 bytes after the mark.
QString FieldText(const char* field)
{
    const size_t mark = std::strlen(kBOM_UTF8_Data);
    const size_t length = strnlen(field, QPreviewThread::kPathCapacity);
    if (length < mark || std::memcmp(field, kBOM_UTF8_Data, mark) != 0)
        return QString::fromUtf8(field, int(length));
    return QString::fromUtf8(field + mark, int(length - mark));
}

} // namespace

QString Speaker()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QString::fromUtf8(qelripmonitor::kApplicationName) : name;
}

QString PreviewFileFor(const QString& outputFile)
{
    const QFileInfo output(outputFile);
    return QDir::toNativeSeparators(output.absolutePath() + "/" + output.completeBaseName() + "_128x128.jpg");
}

// The page a job's preview shows: its first.
constexpr int kPreviewPage = 0;

namespace {

// Whether anything lies at `path`, a link (even one that leads nowhere)
// included.
bool Taken(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 || errno != ENOENT;
}

} // namespace

int WritePreview(void* job, QString& previewFile, bool replace, bool asNamed,
                 qelripmonitor::TFileIdentity& identity)
{
    identity = qelripmonitor::TFileIdentity();
    const auto& engine = qelripmonitor::Engine();
    if (!job || !engine.PreviewToDiskEx)
        return -1;
    // The picture's identity is taken as it is written, in its folder opened
    // without links: the row's removal deletes that file and no other.
    const auto write = [&](const QString& path, unsigned flags) {
        const QByteArray marked = EngineText(path);
        // The job's first page: the engine's "every page" (-1) writes each
        // under the one name, which then holds the last.
        const int written =
            engine.PreviewToDiskEx(job, QPreviewThread::kPreviewSize, QPreviewThread::kPreviewSize,
                                   marked.constData(), QPreviewThread::kPreviewFlags | flags, kPreviewPage);
        QString why;
        if (written == 0 && !qelripmonitor::IdentityOf(path, !asNamed, identity, why))
            qWarning(
                "%s: the preview %s cannot be told apart from another file: %s; removing its row leaves it",
                qPrintable(Speaker()), qPrintable(path), qPrintable(why));
        return written;
    };
    if (replace)
        return write(previewFile, 0);
    // Delivered into its folder by the folder's descriptor, opened with no
    // link followed, under its own name only while no file is there: one
    // that is, or appears meanwhile, stays as it is, and a folder swapped
    // for a link gets nothing. A confined job's name is never resolved
    // again: resolving it now would follow a link put in since.
    QString resolved = previewFile;
    if (!asNamed && !qelripmonitor::ResolvedPath(previewFile, resolved)) {
        qWarning("%s: the preview %s could not be written: its folder cannot be resolved",
                 qPrintable(Speaker()), qPrintable(previewFile));
        return -1;
    }
    resolved = QDir::toNativeSeparators(resolved);
    // A name taken (by another job's output named after this job's preview,
    // or by the file of a ticket's writer) keeps its file, and the picture
    // takes the first free name beside it, which the row records.
    const QString suffix = QStringLiteral(".jpg");
    QString free;
    for (int n = 0; n <= kPreviewNames && free.isEmpty(); ++n) {
        const QString tail = n == 0 ? QString() : "-" + QString::number(n);
        const QString candidate = resolved.chopped(suffix.size()) + tail + suffix;
        if (!Taken(candidate)) {
            free = candidate;
            previewFile = previewFile.chopped(suffix.size()) + tail + suffix;
        }
    }
    if (free.isEmpty()) {
        qWarning("%s: the preview %s is not written: it and the %d names beside it are taken",
                 qPrintable(Speaker()), qPrintable(previewFile), kPreviewNames);
        return -1;
    }
    const int result = write(free, kQelRENeverReplace | kQelREOnlyThisName | kQelRENoLinkInFolder);
    if (result != 0)
        qWarning("%s: the preview %s is not written: a file is there already, or its folder "
                 "changed (the engine's log says which)",
                 qPrintable(Speaker()), qPrintable(previewFile));
    return result;
}

QPreviewThread::QPreviewThread() : m_Self(this) {}

QPreviewThread::~QPreviewThread()
{
    // The owner has waited for the thread; the run's end is also seen here.
    std::lock_guard<std::recursive_mutex> ended(_runLock);
}

bool QPreviewThread::SetPaths(const QByteArray& jobPath, const QByteArray& ripSettingsPath)
{
    if (jobPath.size() >= kPathCapacity || ripSettingsPath.size() >= kPathCapacity)
        return false;
    // Called while the thread is idle: the last run has given the lock back.
    std::lock_guard<std::recursive_mutex> idle(_runLock);
    std::memcpy(m_JobPath, jobPath.constData(), size_t(jobPath.size()) + 1);
    std::memcpy(m_RipSettingsPath, ripSettingsPath.constData(), size_t(ripSettingsPath.size()) + 1);
    // A new request: an abort of the last one does not stop it.
    m_AbortRequested = false;
    return true;
}

void QPreviewThread::SetOutputFolder(const QString& folder)
{
    std::lock_guard<std::recursive_mutex> idle(_runLock);
    m_OutputFolder = folder;
}

void QPreviewThread::SetSourceFolders(const QStringList& folders)
{
    std::lock_guard<std::recursive_mutex> idle(_runLock);
    m_SourceFolders = folders;
}

void QPreviewThread::SetMaxTicketBytes(qint64 bytes)
{
    std::lock_guard<std::recursive_mutex> idle(_runLock);
    m_MaxTicketBytes = bytes;
}

void QPreviewThread::SetOutputFile(const QString& file)
{
    std::lock_guard<std::recursive_mutex> idle(_runLock);
    m_OutputFile = file;
}

QString QPreviewThread::JobPath() const
{
    return FieldText(m_JobPath);
}

QString QPreviewThread::RipSettingsPath() const
{
    return FieldText(m_RipSettingsPath);
}

int QPreviewThread::Abort()
{
    // Raised first: a run that has not made its job yet sees it, whether it
    // is about to load the ticket or loading it.
    m_AbortRequested = true;
    std::lock_guard<std::mutex> lock(_jobLock);
    if (m_RipJob && qelripmonitor::Engine().Abort)
        qelripmonitor::Engine().Abort(m_RipJob);
    return 0;
}

int QPreviewThread::StopLoad(void* thread)
{
    return thread && static_cast<QPreviewThread*>(thread)->m_AbortRequested ? 1 : 0;
}

int QPreviewThread::SourceHandler(const char* name, const char* path, char** resolved, void* thread)
{
    qelripmonitor::TSourceConfinement* sources =
        thread ? static_cast<QPreviewThread*>(thread)->m_Sources : nullptr;
    return qelripmonitor::TSourceConfinement::Handler(name, path, resolved, sources);
}

int QPreviewThread::ErrorHandler(int code, const char* text, void* thread)
{
    // Reports of another job of the process may arrive here too (the engine
    // registers callbacks per process); they go to the log all the same.
    if (thread)
        ++static_cast<QPreviewThread*>(thread)->m_Reports;
    if (code != kQelREWarning)
        qWarning("%s: the engine reported %d while making a preview: %s", qPrintable(Speaker()), code,
                 text ? text : "");
    return 0;
}

void QPreviewThread::run()
{
    // After the end's signal and the lock's release.
    const auto ended = qScopeGuard([this] { qelripmonitor::EndOfThread(this); });
    std::lock_guard<std::recursive_mutex> running(_runLock);
    m_PreviewPath.clear();
    m_PreviewIdentity = qelripmonitor::TFileIdentity();
    const QString jobPath = JobPath();
    try {
        const auto& engine = qelripmonitor::Engine();
        QString output = m_OutputFile;
        QString refusal;
        const bool fromHotFolder = !m_OutputFolder.isEmpty();
        qelripmonitor::TSourceConfinement sources(m_SourceFolders);
        // The row's own output; for a job from the hot folder only while it
        // still lies where that job may write.
        const bool allowed =
            output.isEmpty() || !fromHotFolder || qelripmonitor::LiesUnder(m_OutputFolder, output, refusal);
        if (!allowed)
            qWarning("%s: no preview of %s: %s", qPrintable(Speaker()), qPrintable(jobPath),
                     qPrintable(refusal));
        // Stopped before its job was made: none is.
        if (allowed && engine.CreateJobCapped && !m_AbortRequested) {
            // Read by the engine's source handler until the job is closed.
            m_Sources = fromHotFolder ? &sources : nullptr;
            const auto forgetSources = qScopeGuard([this] { m_Sources = nullptr; });
            const int reportsBefore = m_Reports;
            // Stoppable: an abort while the ticket loads stops the load.
            void* job = engine.CreateJobCapped(m_JobPath, m_RipSettingsPath, nullptr, 0, &ErrorHandler,
                                               fromHotFolder ? &SourceHandler : nullptr, nullptr, this,
                                               &StopLoad, fromHotFolder ? m_MaxTicketBytes : 0);
            if (!job && fromHotFolder && !sources.Refusal().isEmpty())
                qWarning("%s: no preview of %s: %s", qPrintable(Speaker()), qPrintable(jobPath),
                         qPrintable(sources.Refusal()));
            if (job) {
                {
                    std::lock_guard<std::mutex> lock(_jobLock);
                    m_RipJob = job;
                }
                // Taken back under the lock first: an abort then either ran
                // before or finds no handle. Closed on every way out.
                const auto closeJob = qScopeGuard([this, &engine, &job] {
                    {
                        std::lock_guard<std::mutex> lock(_jobLock);
                        m_RipJob = nullptr;
                    }
                    engine.CloseJob(&job);
                });
                // Named by this job, as the worker names a run's output: the
                // ticket is read once, and the picture is of the ticket whose
                // output names it.
                int named = 0;
                if (output.isEmpty()) {
                    named = QNQueue::OutputFileOf(
                        job, jobPath, m_OutputFolder, m_Sources,
                        [this, reportsBefore] { return m_Reports != reportsBefore; }, output, refusal);
                    // What the engine reported came to the log already.
                    if (named != 0 && !refusal.isEmpty())
                        qWarning("%s: no preview of %s: %s", qPrintable(Speaker()), qPrintable(jobPath),
                                 qPrintable(refusal));
                }
                // A selected row's preview never replaces a file, and the
                // row names only the one it wrote: removing the row deletes
                // it and no other.
                if (named == 0 && !m_AbortRequested) {
                    QString preview = PreviewFileFor(output);
                    if (WritePreview(job, preview, false, fromHotFolder, m_PreviewIdentity) == 0)
                        m_PreviewPath = preview;
                }
            }
        }
    } catch (const std::exception& e) {
        qWarning("%s: the preview of %s failed: %s", qPrintable(Speaker()), qPrintable(jobPath), e.what());
    }
    FlushContainer(jobPath);
    emit previewFinished(m_Self, jobPath, qelripmonitor::HandedText(m_PreviewPath),
                         qelripmonitor::HandedText(m_PreviewIdentity.Text()));
}
