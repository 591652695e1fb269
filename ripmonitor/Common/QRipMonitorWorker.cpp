#include "QRipMonitorWorker.h"

#include "HandedText.h"
#include "JobDeadline.h"
#include "QNQueue.h"
#include "QPreviewThread.h"
#include "RipBinding.h"
#include "SourceConfinement.h"
#include "ThreadEnd.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <exception>
#include <memory>

const char kBOM_UTF8_Data[4] = {char(0xEF), char(0xBB), char(0xBF), 0};

QByteArray EngineText(const QString& path)
{
    return QByteArray(kBOM_UTF8_Data) + path.toUtf8();
}

int thread_progress_callback(double percent, void* user)
{
    static_cast<QRipMonitorWorker*>(user)->OnProgressionChanged(percent);
    return 0;
}

int thread_page_progress_callback(int page, int maxpages, void* user)
{
    static_cast<QRipMonitorWorker*>(user)->OnCurrentPageChanged(page, maxpages);
    return 0;
}

int ErrorHandler_fn(int code, const char* text, void* user)
{
    // Reports of another job of the process may arrive here (the engine
    // registers callbacks per process); without a worker there is no one to
    // tell.
    if (!user)
        return 0;
    auto* worker = static_cast<QRipMonitorWorker*>(user);
    const QString said = text ? QString::fromUtf8(text) : QString();
    if (code != kQelREWarning) {
        worker->OnError(code, said);
        return 0;
    }
    emit worker->ticketWarning(worker->GetJobID(), said, qelripmonitor::HandedText(worker->GetJobFileName()));
    bool first = false;
    {
        const std::lock_guard<std::mutex> lock(worker->_warningLock);
        first = worker->_warnings.isEmpty();
        worker->_warnings << said;
    }
    if (first)
        emit worker->warningsWaiting(worker->GetJobID());
    return 0;
}

int StopLoad(void* user)
{
    auto* worker = static_cast<QRipMonitorWorker*>(user);
    if (!worker)
        return 0;
    if (worker->_loadSeam && !worker->_loadSeamCalled) {
        worker->_loadSeamCalled = true;
        worker->_loadSeam();
    }
    return worker->AbortRequested() ? 1 : 0;
}

QStringList QRipMonitorWorker::TakeWarnings()
{
    const std::lock_guard<std::mutex> lock(_warningLock);
    QStringList taken;
    taken.swap(_warnings);
    return taken;
}

void FlushContainer(const QString& jobFile)
{
    const auto& engine = qelripmonitor::Engine();
    if (!engine.FlushJob)
        return;
    const QByteArray ticket = EngineText(QDir::toNativeSeparators(jobFile));
    if (engine.FlushJob(ticket.constData()) != 0)
        qWarning("%s: the extraction of %s could not be removed", qPrintable(Speaker()), qPrintable(jobFile));
}

QRipMonitorWorker::QRipMonitorWorker()
{
    Reset();
}

QRipMonitorWorker::~QRipMonitorWorker() = default;

void QRipMonitorWorker::Reset()
{
    _jobFileName.clear();
    _ripSettingsFileName.clear();
    _outputFileName.clear();
    _jobFlags.clear();
    _hotFolderOutput.clear();
    _sourceFolders.clear();
    _earlierOutputs.clear();
    _maxTicketBytes = 0;
    _previewWanted = false;
    {
        std::lock_guard<std::mutex> lock(_instanceLock);
        _abortRequested = false;
    }
    {
        const std::lock_guard<std::mutex> lock(_warningLock);
        _warnings.clear();
    }
    SetCurrentInstance(nullptr);
    _jobID = -1;
}

void QRipMonitorWorker::SetCurrentInstance(void* job)
{
    std::lock_guard<std::mutex> lock(_instanceLock);
    _currentInstance = job;
    // An abort asked before the job existed reaches it now.
    if (job && _abortRequested && qelripmonitor::Engine().Abort)
        qelripmonitor::Engine().Abort(job);
}

bool QRipMonitorWorker::AbortRequested() const
{
    std::lock_guard<std::mutex> lock(_instanceLock);
    return _abortRequested;
}

void* QRipMonitorWorker::GetCurrentInstance() const
{
    std::lock_guard<std::mutex> lock(_instanceLock);
    return _currentInstance;
}

void QRipMonitorWorker::Abort()
{
    std::lock_guard<std::mutex> lock(_instanceLock);
    _abortRequested = true;
    if (_currentInstance && qelripmonitor::Engine().Abort)
        qelripmonitor::Engine().Abort(_currentInstance);
}

void QRipMonitorWorker::OnProgressionChanged(double d)
{
    if (_progressSeam)
        _progressSeam(int(d));
    emit progressChanged(int(d));
}

void QRipMonitorWorker::OnCurrentPageChanged(int page, int maxpages)
{
    if (_pageSeam)
        _pageSeam(page);
    emit pageChanged(page, maxpages);
}

void QRipMonitorWorker::AskedOfSource(const char* path)
{
    if (!_sourceSeam)
        return;
    const QByteArray bytes(path ? path : "");
    _sourceSeam(QString::fromUtf8(bytes.startsWith(kBOM_UTF8_Data) ? bytes.mid(3) : bytes));
}

void QRipMonitorWorker::OnError(int errorCode, QString sError)
{
    ++_errorsReported;
    // A job its time cap stopped failed for the cap, its first report: what
    // the stop made the engine report (a render cut short, the Cancel) is
    // its consequence, which the engine's log keeps.
    if (_stoppedByCap)
        return;
    emit ticketError(_jobID, errorCode, sError, qelripmonitor::HandedText(_jobFileName));
}

namespace {

// What the worker's job asks of its source handler: the worker is the
// user data of all its callbacks.
struct TWorkerSources {
    static int Handler(const char* name, const char* path, char** resolved, void* worker);
};

// What the job's last export wrote, from the engine's own record.
QStringList DeliveredFiles(void* job)
{
    const auto& engine = qelripmonitor::Engine();
    QStringList files;
    QByteArray name(4096, '\0');
    for (int index = 0;;) {
        const int answer = engine.GetExportedFile(job, index, name.data(), size_t(name.size()));
        if (answer == kQelREValueTooLong && name.size() < (1 << 20)) {
            name.resize(name.size() * 2);
            continue;
        }
        if (answer == 1)
            break;
        if (answer != 0) {
            qWarning("%s: the engine cannot name the file %d its export wrote (%d)", qPrintable(Speaker()),
                     index + 1, answer);
            break;
        }
        const QByteArray text(name.constData());
        files << QString::fromUtf8(text.startsWith(kBOM_UTF8_Data) ? text.mid(3) : text);
        ++index;
    }
    return files;
}

} // namespace

int QRipMonitorWorker::RunJob()
{
    const auto& engine = qelripmonitor::Engine();
    const bool fromHotFolder = !_hotFolderOutput.isEmpty();
    // Made before the job and kept until the next: the engine's handler
    // reads it while the job is open.
    _sources = fromHotFolder ? std::make_unique<qelripmonitor::TSourceConfinement>(_sourceFolders) : nullptr;
    // Stopped before its job was made: none is.
    if (AbortRequested())
        return -1;
    // A job that runs past its time cap before its output is written,
    // whatever phase it is in (a page of PostScript that loops for ever),
    // fails saying so and is stopped as a Cancel stops it; the cap is the
    // job's first report, its cause. The cap ends with the export: the
    // preview and the close work on a page written whole, which a job
    // failed after it would leave on disc under a row that says it failed.
    // The watch's thread hands on a copy of its own, never the ticket's
    // name this thread keeps.
    const double seconds = qelripmonitor::JobSecondsLimit();
    _stoppedByCap = false;
    qelripmonitor::TJobDeadline deadline(
        seconds, [this, seconds, jobFile = qelripmonitor::HandedText(_jobFileName)] {
            emit ticketError(_jobID, -1,
                             QStringLiteral("The job ran for more than the limit of %1 seconds a job "
                                            "(MaxJobSeconds) and was stopped")
                                 .arg(QString::number(seconds, 'g', 15)),
                             qelripmonitor::HandedText(jobFile));
            _stoppedByCap = true;
            Abort();
        });
    const QByteArray ticket = EngineText(QDir::toNativeSeparators(_jobFileName));
    const QByteArray settings = EngineText(QDir::toNativeSeparators(_ripSettingsFileName));
    // Made stoppable: a Cancel while the ticket loads stops the load. A
    // hot-folder ticket is read only within the cap it was admitted under:
    // one that grew past it since it was queued fails, naming the cap.
    _loadSeamCalled = false;
    void* job = engine.CreateJobCapped(ticket.constData(), settings.constData(), nullptr, 0, ErrorHandler_fn,
                                       fromHotFolder ? &TWorkerSources::Handler : nullptr, nullptr, this,
                                       &::StopLoad, fromHotFolder ? _maxTicketBytes : 0);
    if (!job) {
        // Refused while the ticket loaded: the refusal is the row's reason.
        if (_sources && !_sources->Refusal().isEmpty())
            emit outputRefused(_jobID, qelripmonitor::HandedText(_sources->Refusal()));
        return -1;
    }
    SetCurrentInstance(job);
    // Taken back under the lock first: an abort then either ran before or
    // finds no handle.
    const auto closeJob = [this, &engine, &job] {
        SetCurrentInstance(nullptr);
        engine.CloseJob(&job);
    };
    // Closed on every way out, an exception's too.
    auto closeOnLeaving = qScopeGuard(closeJob);
    QString outputFile = _outputFileName;
    if (outputFile.isEmpty()) {
        // Named by the job that runs: the ticket is read once, and what the
        // row names is what this job writes.
        QString reason;
        const int errorsBefore = _errorsReported;
        const int chosen = QNQueue::ChooseOutputFileName(
            job, _jobFileName, _hotFolderOutput, _sources.get(),
            [this, errorsBefore] { return _errorsReported != errorsBefore; }, outputFile, reason,
            _earlierOutputs);
        // Stopped while its output was named: no error of its own.
        if (AbortRequested())
            return -1;
        if (chosen == -2) {
            emit outputRefused(_jobID, qelripmonitor::HandedText(reason));
            return -1;
        }
        if (chosen != 0) {
            // The engine's own reports came as the job's errors already.
            if (!reason.isEmpty())
                emit ticketError(_jobID, chosen, reason, qelripmonitor::HandedText(_jobFileName));
            return -1;
        }
        // This thread goes on with its own name of the file.
        emit outputChosen(_jobID, qelripmonitor::HandedText(outputFile));
    }
    engine.SetProgressCB(job, thread_progress_callback, this);
    engine.SetPageProgressCB(job, thread_page_progress_callback, this);
    const QByteArray output = EngineText(outputFile);
    // A job from the hot folder never replaces a file: each page, copy or
    // plate whose name is taken is written beside it under a free name,
    // while the one file the row names takes that name or fails the job
    // (taken while the job ran), so the row never names another's file;
    // each goes into its folder by the folder's descriptor, opened without
    // following a link, so a folder swapped for a link fails the job.
    // A ":" in a name taken from the ticket is the name's, never the start
    // of writer options.
    int result = engine.ExportToDisk(
        job, output.constData(), -1,
        kQelREPlainPath |
            (fromHotFolder ? kQelRENeverReplace | kQelREOnlyThisName | kQelRENoLinkInFolder : 0u));
    // The cap ends here. Passed as the export ended, it stopped the job too
    // late to keep it from writing its output whole: the job failed, as the
    // cap said, and its output stays for the user to judge.
    if (deadline.End()) {
        if (result == 0)
            emit ticketWarning(_jobID,
                               QStringLiteral("The job was stopped after it had written its output %1 whole; "
                                              "the output is left as it was written")
                                   .arg(QDir::toNativeSeparators(outputFile)),
                               qelripmonitor::HandedText(_jobFileName));
        result = -1;
    }
    emit outputsDelivered(_jobID, DeliveredFiles(job));
    // The file written, known by its identity and as it was written, as
    // this job's: the same
    // ticket dropped again replaces it, and only it.
    if (result == 0 && fromHotFolder) {
        qelripmonitor::TWrittenFile written;
        QString why;
        if (qelripmonitor::WrittenFileOf(outputFile, false, written, why))
            emit outputIdentified(_jobID, qelripmonitor::HandedText(written.Text()));
        else
            qWarning("%s: the output %s cannot be told again: %s", qPrintable(Speaker()),
                     qPrintable(outputFile), qPrintable(why));
    }
    // A source it may not read fails the job, whatever the engine made of
    // the refusal; its reason is the row's last message.
    const QString refused = _sources ? _sources->Refusal() : QString();
    if (!refused.isEmpty()) {
        emit outputRefused(_jobID, qelripmonitor::HandedText(refused));
        result = -1;
    }
    // The picture comes from the job still open, while its ticket is there,
    // and beside the output just written: the queue hears of it as the job
    // ends, with no second job and no waiting.
    if (result == 0 && _previewWanted && (!_previewCondition || _previewCondition())) {
        QString preview = PreviewFileFor(outputFile);
        qelripmonitor::TFileIdentity identity;
        if (WritePreview(job, preview, !fromHotFolder, fromHotFolder, identity) == 0)
            emit previewMade(_jobID, qelripmonitor::HandedText(preview),
                             qelripmonitor::HandedText(identity.Text()));
        else
            qWarning("%s: the preview %s of %s could not be written", qPrintable(Speaker()),
                     qPrintable(preview), qPrintable(_jobFileName));
    }
    closeOnLeaving.dismiss();
    closeJob();
    if (result == 0 && _jobFlags.contains(QChar('d')) && QFile::exists(_jobFileName))
        QFile::remove(_jobFileName);
    return result;
}

int TWorkerSources::Handler(const char* name, const char* path, char** resolved, void* worker)
{
    auto* owner = static_cast<QRipMonitorWorker*>(worker);
    const int answer =
        qelripmonitor::TSourceConfinement::Handler(name, path, resolved, owner ? owner->Sources() : nullptr);
    if (owner)
        owner->AskedOfSource(path);
    return answer;
}

void QRipMonitorWorker::run()
{
    // After the end's signal, whichever way the job ends.
    const auto ended = qScopeGuard([this] { qelripmonitor::EndOfThread(this); });
    emit threadProcessStart(this);
    if (!qelripmonitor::EngineLoaded()) {
        emit threadProcessEnd(this, -1);
        return;
    }
    int result = -1;
    try {
        result = RunJob();
    } catch (const std::exception& e) {
        emit ticketError(_jobID, -1, QString::fromUtf8(e.what()), qelripmonitor::HandedText(_jobFileName));
        result = -1;
    }
    FlushContainer(_jobFileName);
    emit threadProcessEnd(this, result);
}
