#pragma once

// The queue of the monitor: a table of jobs (one row a job, eleven columns:
// ID, State, File name, Name, Start, End, Output, Flags, Rip Settings,
// Message, Preview; the ID cell also marks a job from the hot folder), its
// queue file, the scheduler that runs the first
// Waiting row on the worker thread every 2000 ms while the queue is active,
// and the preview thread. Everything here runs on the GUI thread, which owns
// the table; the worker and the preview thread report through queued
// signals only.
//
// The queue file mirrors the table after every change (rows added or
// removed, a job started or ended, a status, message or preview changed),
// each time written whole to a temporary file beside it, flushed and renamed
// over the old one, so a crash at any moment leaves the last complete file.
// It lies in the monitor's private state folder (MonitorFolders.h); one that
// does not load is kept aside under a dated name before it is replaced.
//
// The queue also keeps the hot-folder tickets it has taken, each with the
// size and modification time it had then, in the same file (one Taken
// element each after the jobs), so that a restart does not queue a ticket
// again that is still in the hot folder unchanged, whatever became of its
// row. The same record is written, after the queue file, to a file of its
// own beside it ("rm00.taken.xml", root TakenTickets, the same Taken
// elements), so that it survives a queue file that does not load and is
// kept aside; at a load both are read, the queue file's entries last. An
// older queue file's record thus reaches the own file at the first write.

#include "DeliveredFile.h"
#include "JobReports.h"
#include "QNQueueItem.h"
#include "QPreviewThread.h"
#include "QRipMonitorWorker.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QDateTime>
#include <QThread>

#include <atomic>
#include <functional>
#include <vector>

namespace qelripmonitor {
class TSourceConfinement;
}

class QDomElement;
class QItemSelectionModel;
class QStandardItemModel;
class QTimer;

// Held by the queue's remove and restart commands for their whole run.
extern QMutex gMutex;

class QNQueue : public QObject {
    Q_OBJECT
public:
    enum EColumn {
        kColId,
        kColState,
        kColFileName,
        kColName,
        kColStart,
        kColEnd,
        kColOutput,
        kColFlags,
        kColRipSettings,
        kColMessage,
        kColPreview,
        kColumnCount
    };
    static constexpr int kTickMilliseconds = 2000;
    // The most progressChanged says while a job runs: the last part of a
    // job (writing its file) reports no progress of its own.
    static constexpr int kRunningProgressMost = 99;
    // The ID cell's role that marks a job taken from the hot folder.
    static constexpr int kFromHotFolderRole = Qt::UserRole + 1;
    // The Preview cell's role that keeps the identity of the picture the
    // row's job wrote (DeliveredFile.h), in its text form: removing the row
    // deletes that file only.
    static constexpr int kPreviewIdentityRole = Qt::UserRole + 2;
    // The Output cell's role that keeps the identity of the file a hot-folder
    // row's job wrote under that name: the same ticket dropped again replaces
    // that very file, and no other.
    static constexpr int kOutputIdentityRole = Qt::UserRole + 3;

    // The queue file and the older one read once while it is missing; empty
    // texts take the monitor's own places.
    explicit QNQueue(const QString& queueFile = QString(), const QString& legacyQueueFile = QString());
    ~QNQueue() override;

    // Row operations (the table's rows in queue order, identified by column 0).
    int Add(QNQueueItem* item);
    int Insert(int position, QNQueueItem* item);
    int Remove(int row);
    // The Preview cell (column kColPreview) takes the identity of the file
    // at the path as it is now.
    int Update(int keyColumn, const QString& key, int column, const QString& value);
    int Count() const;
    QStandardItemModel* GetModel() const { return m_Model; }
    void* GetJobInstance(int index) const;
    QString Text(int row, int column) const;
    bool IsFromHotFolder(int row) const;
    // Where jobs from the hot folder write (OutputConfinement.h).
    void SetHotFolderOutputFolder(const QString& folder) { m_OutputFolder = folder; }
    QString HotFolderOutputFolder() const { return m_OutputFolder; }
    // Where the sources of jobs from the hot folder may lie
    // (SourceConfinement.h): the hot folder and the preference's source
    // folders. None until set: such a job then reads only a container's own
    // files.
    void SetHotFolderSourceFolders(const QStringList& folders) { m_SourceFolders = folders; }
    QStringList HotFolderSourceFolders() const { return m_SourceFolders; }
    // The most a ticket from the hot folder may hold, in bytes, as its run
    // and its preview read it (the intake's cap, the preference
    // MaxTicketSize); 0 until set: the engine's own cap.
    void SetHotFolderMaxTicketBytes(qint64 bytes) { m_MaxTicketBytes = bytes; }

    // The queue file: Load once after construction (0 read, -1 otherwise),
    // Serialize after each change (0, or the errno value of a failed save,
    // which leaves the old file whole and is logged).
    // Where the checks of the restored rows still to run (is the ticket
    // there, readable, a job the engine runs) are made: at once, or beside
    // the window thread after Load has returned, so that a large ticket the
    // engine reads whole never keeps the window from showing. A row that
    // fails its check becomes an error that says why; until the checks
    // beside have ended no row is run.
    enum class TRestoredChecks { Now, Beside };
    int Load(TRestoredChecks checks = TRestoredChecks::Now);
    bool RestoredChecksPending() const { return m_RestoredChecks != nullptr; }
    int Serialize();
    QString QueueFile() const { return m_QueueFile; }
    // The queue file's bytes for the current table.
    QByteArray QueueText() const;

    // What a hot-folder ticket looked like when it was taken.
    struct TTicketLook {
        qint64 size = -1;
        qint64 modified = 0; // milliseconds since the epoch
        bool operator==(const TTicketLook& other) const
        {
            return size == other.size && modified == other.modified;
        }
        bool operator!=(const TTicketLook& other) const { return !(*this == other); }
    };
    // Whether the ticket at `path` was taken looking like `look`.
    bool WasTaken(const QString& path, const TTicketLook& look) const;
    // Records a taken ticket; it reaches the file with the next write (the
    // row of the job the ticket makes).
    void RecordTaken(const QString& path, const TTicketLook& look);
    // The status text of the lowest row whose job file is `path`; empty
    // without one.
    QString LatestStatusOf(const QString& path) const;

    // A test seam: called after the new file's bytes are written and before
    // they replace the old file.
    static void SetSaveHook(std::function<void()> hook);

    // Scheduling.
    void Start();
    void Stop();
    bool isActive() const;
    void Reset();
    // For the end of the monitor: asks the running job to stop; when its end
    // is handled, a job that did not complete is an error whose message says
    // the monitor was ended while it ran. A preview being made stops too.
    // The caller waits for the worker.
    void Abort();
    QRipMonitorWorker& Worker() { return m_Worker; }
    QPreviewThread& PreviewThread() { return *m_PreviewThread; }

    // What a ticket says of its output: its folder as written there (empty
    // when it names none), the base name and the extension.
    struct TOutputParts {
        QString folder;
        QString base;
        QString extension;
    };
    // What the open job `handle` of `jobFile` says of its output (the
    // ticket's name, folder and format, else the ticket's own base name with
    // ".tif"), asked of the job that runs so that its ticket is read once.
    // 0; -1 with the reason (a value of the ticket longer than its buffer,
    // an engine that cannot tell; none of its own, `reason` empty, when
    // `reported` answers that the engine already said why through the job's
    // error callback); -2 refused (a name that climbs with "..", a source
    // refused in `sources`), with the reason. The reason is this job's own,
    // never read back from the last error, which other threads write.
    static int OutputPartsOf(void* handle, const QString& jobFile, TOutputParts& parts,
                             qelripmonitor::TSourceConfinement* sources,
                             const std::function<bool()>& reported, QString& reason);
    // The output file of `parts` for a ticket opened by the user: its
    // folder read from the ticket's folder.
    static QString OutputFileIn(const QString& jobFile, const TOutputParts& parts);
    // The output file of `parts` for a job from the hot folder, confined
    // under `outputFolder` (OutputConfinement.h); false with the reason.
    static bool HotFolderOutputOf(const QString& outputFolder, const TOutputParts& parts, QString& outputFile,
                                  QString& reason);
    // The output file the open job `job` of `jobFile` names, asked of the
    // job that runs or makes the preview so that its ticket is read once:
    // OutputFileIn of its parts, or for a job from the hot folder (its
    // output folder given, with its sources' confinement) HotFolderOutputOf.
    // 0; -1 as OutputPartsOf; -2 refused; with the reason as OutputPartsOf.
    static int OutputFileOf(void* job, const QString& jobFile, const QString& hotFolderOutput,
                            qelripmonitor::TSourceConfinement* sources, const std::function<bool()>& reported,
                            QString& outputFile, QString& reason);
    // The output of a row queued without one, asked by the worker's thread
    // of the job it opened to run (opening a job refactors it, which never
    // happens on the window thread): OutputFileOf, for a job from the hot
    // folder with a file that is not there yet and its folders made. 0; -1
    // as OutputPartsOf; -2 refused; with the reason as OutputPartsOf.
    // `earlier`: the outputs the earlier runs of the same ticket wrote.
    static int ChooseOutputFileName(void* job, const QString& jobFile, const QString& hotFolderOutput,
                                    qelripmonitor::TSourceConfinement* sources,
                                    const std::function<bool()>& reported, QString& outputFile,
                                    QString& reason,
                                    const QList<qelripmonitor::TDeliveredFile>& earlier = {});
    // A hot-folder job's output: not a file there before the job when the
    // job names it now (`made`), unless it is the very file an earlier run
    // of the same ticket wrote under that name (one of `earlier`), which is
    // removed for the new one; and its folders made. False with the reason.
    static bool PrepareHotFolderOutput(const QString& outputFile, bool made, QString& refusal,
                                       const QList<qelripmonitor::TDeliveredFile>& earlier = {});
    // The last engine error seen, written by several threads under a lock:
    // what one job reads of it may be another's, so no job takes its own
    // reasons from it.
    static void SetLastError(int code, const QString& text);
    static int LastError(QString* text = nullptr);

    // Requests a preview; -1 when a path is too long for the preview thread,
    // else 0 (a request while one runs is dropped).
    int GetJobPreview(const QString& jobFile, const QString& ripSettingsFile, QString& previewFile,
                      const QObject* receiver, const char* slot);

signals:
    void statusChanged(int status);
    void startJob(QString ticket);
    void endJob();
    void progressEnd(int r);
    void progressChanged(int percent);
    void pageChanged(int page, int maxpages);
    void ticketError(int id, int code, QString sError, const QString& fileName);
    // The checks of the restored rows made beside the window thread have
    // ended, and their rows say what they found.
    void restoredChecksEnded();

public slots:
    void OnTimeOut();
    void OnThreadProcessStart(QRipMonitorWorker* worker);
    void OnThreadProcessEnd(QRipMonitorWorker* worker, int code);
    void OnProgressionChanged(int progress);
    void OnCurrentPageChanged(int page, int max_pages);
    // An error of the engine about a job: the row's message tells all of
    // the run's errors and warnings so far (JobReports.h), the cause first.
    void OnTicketError(int id, int nError, QString sErrorDescription, const QString& fileName);
    // The engine's warnings about a running job that came since the last
    // batch: said on standard error and in the job's row, with one update of
    // the row for the batch.
    void OnWarningsWaiting(int id);
    // Cancels the first selected row when it runs: the engine is asked to
    // stop the job, and the row says "Cancelled" once the worker has come
    // back from the engine; then the next ticket runs.
    void OnKill(QItemSelectionModel* selection);
    void OnRemove(QItemSelectionModel* selection);
    void OnRestart(QItemSelectionModel* selection);
    // `identity` in the queue file's form (TFileIdentity::Text).
    void OnPreviewFinished(QPreviewThread* pThread, const QString& jobPath, const QString& previewPath,
                           const QString& identity);

private:
    int FindRowById(int id) const;
    // The row's preview: its path and the identity of the file written.
    void SetPreview(int row, const QString& path, const qelripmonitor::TFileIdentity& identity);
    qelripmonitor::TFileIdentity PreviewIdentity(int row) const;
    // The identity of the output the row's job wrote; unknown for none.
    qelripmonitor::TWrittenFile OutputIdentity(int row) const;
    void SetOutputIdentity(int row, const qelripmonitor::TWrittenFile& identity);
    // The outputs earlier hot-folder rows of the ticket `jobFile` wrote,
    // whose identity is known.
    QList<qelripmonitor::TDeliveredFile> EarlierOutputsOf(int row) const;
    // The row ends as an error with the reason of its refusal.
    void Refuse(int row, const QString& refusal);
    // The row runs from now: Running, its start time now, no end time, and
    // so in the queue file before its job is handed to the worker.
    void MarkRunning(int row);
    void SetCell(int row, int column, const QString& value);
    bool StatusIs(int row, const char* status) const;
    // Stops the timer for a command and starts it again as it was.
    void Pause(bool& wasActive);
    void Resume(bool wasActive);
    void WaitForWorker();
    bool LoadJob(const QDomElement& job, bool& stop);
    // A restored row still to run, and why it cannot run (empty: it can).
    struct TRestoredCheck {
        int id = -1;
        QString ticket;
        QDateTime start;
        bool wasRunning = false;
        QString reason;
    };
    // The row as its check found it.
    void ApplyRestoredCheck(const TRestoredCheck& check);
    void OnRestoredChecked();
    // The record of taken tickets: its own file, its Taken elements, the
    // bytes of that file, and reading one element (false when it is not a
    // Taken element) or the whole file.
    QString TakenFile() const;
    QString TakenElements() const;
    QByteArray TakenText() const;
    bool ReadTaken(const QDomElement& element);
    void LoadTakenFile();

    QRipMonitorWorker m_Worker;
    int m_NextId = 0;
    QPreviewThread* m_PreviewThread = nullptr;
    QStandardItemModel* m_Model = nullptr;
    QTimer* m_Timer = nullptr;
    int m_CurrentPage = 0;
    // The page count the engine last reported for the running job.
    int m_PageCount = 1;
    QString m_QueueFile;
    QString m_LegacyQueueFile;
    bool m_Loading = false;
    QHash<QString, TTicketLook> m_Taken;
    // The record's file as last read or written.
    QByteArray m_TakenSaved;
    QString m_OutputFolder;
    QStringList m_SourceFolders;
    qint64 m_MaxTicketBytes = 0;
    // What the engine reported of each job the worker was given, by job
    // number, and what happened to it meanwhile; the entry goes as the
    // job's end is handled.
    struct TRun {
        qelripmonitor::TJobReports reports;
        bool refused = false;
        bool cancelled = false;
    };
    QHash<int, TRun> m_Runs;
    // The job Abort interrupted for the end of the monitor; -1 for none.
    int m_InterruptedJob = -1;
    // The restored rows to check, their reasons written by the checks'
    // thread while it runs (and by no one else), read once it has ended.
    std::vector<TRestoredCheck> m_ToCheck;
    QThread* m_RestoredChecks = nullptr;
    std::atomic<bool> m_StopRestoredChecks{false};
};
