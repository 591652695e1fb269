#pragma once

// The queue monitor's settings and their XML file: the engine's thread
// count ("Cpu"), its image cache in MiB ("MaxMemory"), the hot folder
// ("HotFolder", an absolute path) and whether it is watched
// ("HotFolderActive", "true" or "false"), and where jobs from the hot folder
// write ("OutputFolder", an absolute path; written only when set, and
// ~/qelRipMonitor/Output when not), and the largest ticket the hot folder
// takes ("MaxTicketSize", MiB; written only when not the default), and the
// folders besides the hot folder where the sources of hot-folder jobs may
// lie ("SourceFolder", an absolute path, one element a folder, written only
// when set), and the caps of the engine's jobs (TJobLimitPreferences). Load
// reads the file into a document, Parse takes the document's values (tag
// names in any letter case; a child that is not an element ends the parse
// with -1, keeping what was taken), Save writes a new file whole through a temporary file beside
// it, so a failed save leaves the old one as it was.

#include "JobLimitPreferences.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QObject>
#include <QStringList>

class QRmPreferences : public QObject {
    Q_OBJECT
public:
    QRmPreferences();
    // The file information is not used: the same empty record.
    explicit QRmPreferences(const QFileInfo& file);
    ~QRmPreferences() override;

    int GetCpuUsage() const { return _threads; }
    void SetCpuUsage(int threads) { _threads = threads; }
    int GetMaxMem() const { return _memory; }
    void SetMaxMem(int memory) { _memory = memory; }
    QDir GetHotFolderDir() const { return _hotFolder; }
    void SetHotFolderDir(const QDir& folder) { _hotFolder = folder; }
    bool GetHotFolderActive() const { return _hotFolderActive; }
    void SetHotFolderActive(bool active) { _hotFolderActive = active; }
    // The folder set, or the default one.
    QString GetOutputFolder() const;
    void SetOutputFolder(const QString& folder) { _outputFolder = folder; }
    // A job ticket is a few KiB of XML and a job container holds its
    // artwork, which the engine's own caps already bound; 64 MiB is far
    // above any ticket seen, while a check of a file that size still ends in
    // about a second. A value that is not a positive number keeps this one.
    static constexpr int kDefaultMaxTicketSize = 64;
    int GetMaxTicketSize() const { return _maxTicketSize; }
    void SetMaxTicketSize(int mebibytes) { _maxTicketSize = mebibytes > 0 ? mebibytes : kDefaultMaxTicketSize; }
    // The same in bytes.
    qint64 MaxTicketBytes() const { return qint64(_maxTicketSize) * 1024 * 1024; }
    // The folders the file names as source folders, absolute, in its order.
    QStringList GetSourceFolders() const { return _sourceFolders; }
    void SetSourceFolders(const QStringList& folders);
    // Where a hot-folder job's sources may lie: the hot folder, then the
    // source folders.
    QStringList HotFolderSourceFolders() const;

    // The caps of the engine's jobs, with the values Parse did not take.
    const qelripmonitor::TJobLimitPreferences& GetJobLimits() const { return _jobLimits; }
    void SetJobLimits(const qelripmonitor::TJobLimitPreferences& limits) { _jobLimits = limits; }

    // 0 when the file was read into the document, else -1; the fields stay.
    int Load(const QFileInfo& file);
    // Why the last Load of a file that is there did not read it (it cannot
    // be opened, or it is no XML: its line, column and the parser's words),
    // naming the file; empty after a Load that read it or found no file,
    // which is no fault (the built-in values are used).
    QString LoadError() const { return _loadError; }
    // 0 when the loaded document was taken into the fields, else -1.
    int Parse();
    // The elements the last Parse found that are no preference (a misspelt
    // "MaxJobSecond"), as the file spells them, in its order.
    QStringList UnreadElements() const { return _unread; }
    // The preferences' element names, in the words of a warning of one the
    // file holds that is none of them.
    static QString ReadNames();
    // 0 when the file was written, else -1.
    int Save(const QFileInfo& file) const;
    // The file's text as Save writes it.
    QByteArray Text() const;

private:
    QDir _hotFolder;
    QString _outputFolder;
    QStringList _sourceFolders;
    QStringList _unread;
    QDomDocument _document;
    QString _loadError;
    int _memory = 0;
    int _threads = 0;
    int _maxTicketSize = kDefaultMaxTicketSize;
    qelripmonitor::TJobLimitPreferences _jobLimits;
    bool _hotFolderActive = false;
};
