#pragma once

// The one worker thread of the queue: runs one job through the RIP engine
// (create the job from ticket and settings, export all pages to the output
// file, close it), deletes the ticket after a success when the flags hold
// the letter "d", and reports start, progress, pages, errors and the result
// through signals that the queue receives queued on the GUI thread. When a
// preview is wanted, a job that succeeded writes its 128 by 128 picture beside
// the output it wrote, from the same open job, before the job is closed and
// the ticket goes, and reports it with previewMade just before its end. A job
// queued without an output file asks the job it opened to run for the
// ticket's own here, so the ticket is read once and no job is ever opened
// (and refactored) on the window thread. A job
// from the hot folder reads its sources only from the source folders
// (SourceConfinement.h): one it may not read fails the job, its refusal
// naming the source reported with outputRefused. Its setters are called
// only while the thread is idle. The engine handle is
// guarded by a lock held while aborting and while it is taken back before
// the job is closed, so an abort never reaches a closed handle; an abort
// asked before the handle exists is kept and reaches it as it is made.

#include "DeliveredFile.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace qelripmonitor {
class TSourceConfinement;
}

// The UTF-8 byte-order mark that leads every text handed to the engine.
extern const char kBOM_UTF8_Data[4];
// The mark followed by the path's UTF-8 bytes.
QByteArray EngineText(const QString& path);

class QRipMonitorWorker : public QThread {
    Q_OBJECT
public:
    QRipMonitorWorker();
    ~QRipMonitorWorker() override;

    void Reset();

    void SetJobFileName(const QString& v) { _jobFileName = v; }
    QString GetJobFileName() const { return _jobFileName; }
    void SetRipSettingsFileName(const QString& v) { _ripSettingsFileName = v; }
    QString GetRipSettingsFileName() const { return _ripSettingsFileName; }
    void SetOutputFileName(const QString& v) { _outputFileName = v; }
    QString GetOutputFileName() const { return _outputFileName; }
    // The hot folder's output folder for a job from it, else empty.
    void SetHotFolderOutputFolder(const QString& v) { _hotFolderOutput = v; }
    // Where the sources of a job from the hot folder may lie.
    void SetHotFolderSourceFolders(const QStringList& v) { _sourceFolders = v; }
    // The outputs earlier runs of a hot-folder job's ticket wrote, which it
    // may replace (each only while it is that very file).
    void SetEarlierOutputs(const QList<qelripmonitor::TDeliveredFile>& v) { _earlierOutputs = v; }
    // The most a hot-folder job's ticket may hold as the engine reads it
    // (the cap the intake admitted it under), in bytes; 0 for the engine's
    // own cap, which a job the user opened keeps.
    void SetMaxTicketBytes(qint64 v) { _maxTicketBytes = v; }
    void SetJobFlags(const QString& v) { _jobFlags = v; }
    // Whether the job's preview picture is to be made at its end.
    void SetPreviewWanted(bool v) { _previewWanted = v; }
    // Asked on the worker's thread once the job has been written, before
    // its preview is made: a wanted preview is made only when it answers
    // true (none given: always). Only while the thread is idle; it holds
    // for every job until it is changed (Reset keeps it).
    void SetPreviewCondition(std::function<bool()> condition) { _previewCondition = std::move(condition); }
    QString GetJobFlags() const { return _jobFlags; }
    void SetCurrentInstance(void* job);
    void* GetCurrentInstance() const;
    void SetJobID(int id) { _jobID = id; }
    int GetJobID() const { return _jobID; }

    // Asks the engine to stop the job: the open one, else the one the run
    // opens next (an abort asked while the run chooses its output or opens
    // its job is not lost); a run asked to stop before its job exists makes
    // none. Until the next Reset.
    void Abort();
    bool AbortRequested() const;
    // For tests: called on the engine's thread the first time the engine,
    // loading the job's ticket, asks whether to stop (a test interrupts the
    // load at that very point). Set only while the thread is idle.
    void SetLoadSeamForTests(std::function<void()> seam) { _loadSeam = std::move(seam); }
    // The warnings that came since the last call, in order: the window takes
    // them as a batch when warningsWaiting tells it some came.
    QStringList TakeWarnings();
    // For tests: called on the engine's thread as the engine starts each
    // page of a job of several pages, before the page is made; the job waits
    // for it (a test changes what the job reads at that very point). Set
    // only while the thread is idle.
    void SetPageSeamForTests(std::function<void(int page)> seam) { _pageSeam = std::move(seam); }
    // For tests: called on the engine's thread at each progress report of
    // a job, before the queue hears of it; the job waits for it. Set only
    // while the thread is idle.
    void SetProgressSeamForTests(std::function<void(int percent)> seam) { _progressSeam = std::move(seam); }
    // For tests: called on the engine's thread each time the engine has
    // asked whether a hot-folder job may read a file, once it has its
    // answer, with the file's path; the job waits for it. The engine asks
    // when it resolves a name and again once it opened the file, before it
    // reads it (a test changes the file the job opened at that very point).
    // Set only while the thread is idle.
    void SetSourceSeamForTests(std::function<void(const QString& path)> seam)
    {
        _sourceSeam = std::move(seam);
    }
    // The confinement of the last job's sources; null for a job the user
    // opened. Only on the worker's thread.
    qelripmonitor::TSourceConfinement* Sources() const { return _sources.get(); }
    // Told by the job's source handler, on the engine's thread that asked,
    // once it answered the engine about `path` (the engine's text: UTF-8
    // led by its byte-order mark).
    void AskedOfSource(const char* path);

signals:
    void progressChanged(int percent);
    void threadProcessStart(QRipMonitorWorker* thread);
    void threadProcessEnd(QRipMonitorWorker* thread, int code);
    void pageChanged(int page, int maxpages);
    void ticketError(int id, int code, QString sError, const QString& fileName);
    // What the engine warns of while the job goes on (a ticket element it
    // does not read, named with its line).
    void ticketWarning(int id, const QString& text, const QString& fileName);
    // Warnings wait to be taken (TakeWarnings): sent once as the first of a
    // batch comes, so that a job's warnings cost the window one update for
    // as many as came meanwhile, not one each.
    void warningsWaiting(int id);
    // The output the ticket names, asked on this thread for a job queued
    // without one.
    void outputChosen(int id, const QString& output);
    // A job from the hot folder whose ticket would write, or read a source,
    // where it may not.
    void outputRefused(int id, const QString& refusal);
    // The files the job's export wrote, as the engine names them (a job of
    // several pages, copies or plates writes one each, named after the
    // output), in the order written; sent once the export ends, before
    // its preview, also when it failed after some.
    void outputsDelivered(int id, const QStringList& files);
    // The output a hot-folder job wrote, as written (TWrittenFile::Text),
    // told once it is written.
    void outputIdentified(int id, const QString& identity);
    // The preview picture written beside the job's output, with its
    // identity as it was written, in the queue file's form
    // (TFileIdentity::Text, DeliveredFile.h): a text, which Qt's own code
    // copies across the threads, where a value of our own type would be
    // copied by its template in our code, unseen by the sanitizer to be
    // handed over under Qt's lock.
    void previewMade(int id, const QString& previewFile, const QString& identity);

public slots:
    void OnProgressionChanged(double d);
    void OnCurrentPageChanged(int page, int maxpages);
    void OnError(int errorCode, QString sError);

protected:
    void run() override;

private:
    int RunJob();

    QString _jobFileName;
    QString _ripSettingsFileName;
    QString _outputFileName;
    QString _jobFlags;
    QString _hotFolderOutput;
    QStringList _sourceFolders;
    QList<qelripmonitor::TDeliveredFile> _earlierOutputs;
    qint64 _maxTicketBytes = 0;
    bool _previewWanted = false;
    std::function<bool()> _previewCondition;
    void* _currentInstance = nullptr;
    bool _abortRequested = false;
    std::unique_ptr<qelripmonitor::TSourceConfinement> _sources;
    int _jobID = -1;
    std::function<void(int page)> _pageSeam;
    std::function<void(int percent)> _progressSeam;
    std::function<void(const QString& path)> _sourceSeam;
    std::function<void()> _loadSeam;
    bool _loadSeamCalled = false;
    QStringList _warnings;
    std::mutex _warningLock;
    // The errors the engine reported of the worker's jobs so far.
    std::atomic<int> _errorsReported{0};
    // The running job was stopped by its time cap, which is its failure.
    std::atomic<bool> _stoppedByCap{false};

    friend int ErrorHandler_fn(int code, const char* text, void* user);
    // The engine's question while it loads the worker's ticket: non-zero once
    // the job is to stop (Cancel, the monitor's end, a signal).
    int StopLoad(void* user);
    friend int StopLoad(void* user);
    // A standard mutex: the hand-off of the handle between the worker and
    // the thread that aborts is then seen by the thread sanitizer too.
    mutable std::mutex _instanceLock;
};

// Asks the engine to remove the folder a container ticket was extracted
// into, once no job of the process has it open (the engine keeps a folder
// in use); nothing for other tickets. Called as a job or its preview ends,
// whatever the result, so a container's files never outlive its job.
void FlushContainer(const QString& jobFile);

int thread_progress_callback(double percent, void* user);
int thread_page_progress_callback(int page, int maxpages, void* user);
int ErrorHandler_fn(int code, const char* text, void* user);
