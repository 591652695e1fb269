#pragma once

// The queue's one preview thread: for a job's ticket and RIP settings it
// asks the RIP engine for a JPEG picture that fits 128 by 128 pixels, named
// after the job's output file with "_128x128.jpg" in the output's folder:
// the output the job was given (or was given by its run) when there is one,
// else the one its ticket names, asked of the very job that makes the
// picture, so the ticket is read once and the picture is of the ticket
// whose output it is named after. (A job the worker runs to its end gets its
// preview from the worker as it ends, see QRipMonitorWorker.h; this thread
// makes the previews of rows that have none.)
// One preview at a time; a request made while one runs is dropped. The
// request's paths are kept in two fields of 512 bytes (mark and terminating
// zero included): a longer path is refused, never cut. Every run ends with
// previewFinished, which carries the run's own ticket and preview paths, so a
// later request cannot change what the receiver reads. A preview never
// replaces a file: where its name is taken it goes beside it under the
// first free name (WritePreview), which its preview path names; the path is
// empty whenever no preview was written.

#include "DeliveredFile.h"
#include "qelRE.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <mutex>

namespace qelripmonitor {
class TSourceConfinement;
}

class QPreviewThread : public QThread {
    Q_OBJECT
public:
    static constexpr int kPathCapacity = 512;
    static constexpr int kPreviewSize = 128;
    // A rendered preview (kQelREPreviewRender) in thin strips, to the path
    // as named (kQelREPlainPath: a ":" in a name taken from a ticket is the
    // name's).
    static constexpr unsigned kPreviewFlags = 0x100001 | kQelREPlainPath;

    QPreviewThread();
    ~QPreviewThread() override;

    // Takes the request's paths, already marked and encoded; false (nothing
    // changed) when one does not fit its field. Only while idle.
    bool SetPaths(const QByteArray& jobPath, const QByteArray& ripSettingsPath);
    // The current request's paths as texts, without the mark.
    QString JobPath() const;
    QString RipSettingsPath() const;
    QString PreviewPath() const { return m_PreviewPath; }
    // The request's output folder when it is a job from the hot folder: its
    // preview then lies where that job writes (OutputConfinement.h), and
    // nowhere when the ticket would write elsewhere. Empty for other jobs.
    // Only while idle.
    void SetOutputFolder(const QString& folder);
    // Where the sources of such a job may lie (SourceConfinement.h): its
    // preview reads none elsewhere. Only while idle.
    void SetSourceFolders(const QStringList& folders);
    // The most such a job's ticket may hold as the engine reads it, in
    // bytes; 0 for the engine's own cap. Only while idle.
    void SetMaxTicketBytes(qint64 bytes);
    // The request's job output file (the row's Output cell), or empty when
    // the ticket's own is to be derived. Only while idle.
    void SetOutputFile(const QString& file);

    // Asks the engine to stop the current request's run: its open job, else
    // the load of its ticket, else (asked before the run made its job) the
    // run makes none. Kept until the next SetPaths. 0.
    int Abort();

signals:
    // `identity`: the preview's as it was written, in the queue file's form
    // (TFileIdentity::Text, DeliveredFile.h), empty when none was: a text,
    // as every value a queued call carries across the threads.
    void previewFinished(QPreviewThread* pThread, const QString& jobPath, const QString& previewPath,
                         const QString& identity);

protected:
    void run() override;

private:
    char m_JobPath[kPathCapacity] = {};
    char m_RipSettingsPath[kPathCapacity] = {};
    QPreviewThread* m_Self;
    QString m_PreviewPath;
    qelripmonitor::TFileIdentity m_PreviewIdentity;
    QString m_OutputFolder;
    QStringList m_SourceFolders;
    qint64 m_MaxTicketBytes = 0;
    QString m_OutputFile;
    void* m_RipJob = nullptr;
    // Raised by Abort, read by the engine's stop callback while the ticket
    // loads (on the run's thread, with no lock held).
    std::atomic<bool> m_AbortRequested{false};
    // The run's confinement of its sources while its job is open, for the
    // engine's source handler; null for a job the user opened.
    qelripmonitor::TSourceConfinement* m_Sources = nullptr;
    // The engine's reports of the preview's jobs so far.
    std::atomic<int> m_Reports{0};
    static int StopLoad(void* thread);
    static int SourceHandler(const char* name, const char* path, char** resolved, void* thread);
    static int ErrorHandler(int code, const char* text, void* thread);
    // Standard mutexes, whose hand-offs the thread sanitizer sees (Qt's own
    // are futexes it cannot): the handle between the run and an abort, and
    // the whole run with its result's signal, which the destructor and the
    // next request wait for, so what the run wrote is theirs to read
    // (recursive: a receiver on the run's own thread may ask again).
    std::mutex _jobLock;
    std::recursive_mutex _runLock;
};

// The running program's name, which begins what the preview's writing says
// on standard error: "qelRipMonitor" in the monitor, "qelRipTicket" there.
QString Speaker();

// The preview picture's path for an output file: its folder, its complete
// base name and "_128x128.jpg", in native separators.
QString PreviewFileFor(const QString& outputFile);

// Asks the engine for the preview picture of an open job (its first page),
// written to `previewFile`; 0 when the picture was written there, else -1 or the
// engine's result. Without `replace` an existing file at `previewFile` (a
// file of any kind, a link too: another job's output may be named so) stays
// as it is and the picture goes beside it under the first free name of
// "<base>-1.jpg" to "<base>-<kPreviewNames>.jpg", which `previewFile` then
// names: no other job's file stands in for the preview, and the row records
// the name the picture took. One that appears while the picture is made
// stays as it is too, and the answer is -1. The picture then goes into the
// preview's folder by the folder's descriptor, opened with no link followed
// in any part of its path, so a folder swapped for a link gets nothing. With `asNamed` (a job
// from the hot folder, whose output was named once with its links resolved
// when it was confined) the path is taken as it is: a link found in it now
// was put there since, and refuses the picture. Otherwise (a job the user
// gave) the user's own links in it are resolved first. `identity` is the
// written picture's, taken as it is written (unknown when it cannot be: the
// row's removal then leaves the picture).
constexpr int kPreviewNames = 100;
int WritePreview(void* job, QString& previewFile, bool replace, bool asNamed,
                 qelripmonitor::TFileIdentity& identity);
