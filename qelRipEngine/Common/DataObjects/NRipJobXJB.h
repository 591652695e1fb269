#pragma once

// The job ticket read from a zipped job container (an "xjb" archive of an
// exported job folder: one top folder with the job XML, "_info",
// "_preview" and the sources' folders).
//
// At construction the container's first-level files (those directly in its
// top folder) are extracted into a folder of its own and the job XML is
// found among them (any "xml" file, not hidden, whose document has the key
// "Job", in the folder or a folder directly inside it); the rest comes out
// only when needed: "_preview" for a preview, "_info" for an information
// file, one file or folder for PrepareFile, and everything before a
// refactor or an export, and before the job's source cache (NRipCache)
// prepares its first file source. A failure at construction leaves the job without a
// file path (its creation then fails); a failure of a lazy step goes to the
// error handler and leaves its flag unset, so a later call tries again.
//
// Every job extracts into a fresh folder of its own, made for it under a
// name nobody can predict ("xjb" and six random characters, made 0700 and
// never one that exists) inside the engine's private temporary folder
// (NPath::Temp), and recorded at once as this process's (TXJBCache). No job
// reads another's extraction: a container rewritten in place with its
// times kept, or opened by two jobs at once, is read from its own bytes
// every time. A copy of a job makes a folder of its own. Entries are
// extracted through NUnzipFile, which keeps every entry inside the folder
// and never overwrites what is there. The folder outlives the job: whoever
// made the job removes it, the engine's handles through the container cache
// (TXJBCache), which counts the folder's users and removes it with its
// record.
//
// Every extraction of every container holds the process-wide gSemUnzip.

#include "NRipJob.h"
#include "QelReadFile.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class NUnzipFile;

extern std::mutex gSemUnzip;

class NRipJobXJB : public NRipJob {
    NDECLARE_DYNAMIC(NRipJobXJB)
public:
    NRipJobXJB();
    NRipJobXJB(const NPath& container, NBaseObject* parent, NRipSourceHandler handler, void* user);
    // The container opened once already (qelfolders::OpenForReading): its
    // entries are read through that descriptor, never by its name again,
    // and reports name it as `container`. Copies of the job read it too.
    NRipJobXJB(const NPath& container, std::shared_ptr<const qelfolders::TReadFile> opened, NBaseObject* parent,
               NRipSourceHandler handler, void* user);
    NRipJobXJB(const NRipJobXJB& other, NBaseObject* parent);
    ~NRipJobXJB() override;

    void Clone(NRipBaseObject& other) override;
    // The job's own copy from the other container job, then everything
    // re-derived from its container path, extracted into a new folder.
    virtual void Clone(NRipJobXJB& other);
    NRipJob& operator=(const NRipJob& other) override;

    // Everything extracted first.
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    virtual int32_t Export(NPath& folder, NString& name, uint64_t flags);
    using NRipJob::Export;

    // As for a plain job, after the folder they need is extracted.
    NPath PreviewFile(int32_t page) override;
    NPath InfoFile() override;
    NPath PageInfoFile(int32_t page) override;
    // Extracts the file, or the files directly in the folder (a path ending
    // in "/"), that the path names inside the extraction folder: 0, or -1
    // when nothing matched, the path lies outside or an extraction failed
    // (reported).
    int32_t PrepareFile(NPath path) override;

    const NPath& GetSourcePath() const { return _sourcePath; }
    // Empty when the folder was refused.
    const NPath& GetFolder() const { return _folder; }
    const std::vector<NString>& Entries() const { return _entries; }
    bool PreviewsExtracted() const { return _previewsExtracted; }
    bool InfoExtracted() const { return _infoExtracted; }
    bool AllExtracted() const { return _allExtracted; }

    // A new extraction folder (a folder path), made and recorded as this
    // process's; raises QelRuntimeException when none can be made.
    static NPath MakeFolder();

    NPath ExtractXJBJobFile();
    NPath ExtractXJBPreviewFile();
    NPath ExtractXJBInfoFile();
    void ExtractXJBAllFiles();

private:
    void _initXJBData(const NPath& container);
    static int32_t _searchJobFile_fn(const NFile& file, void* found);
    NPath _doExtractXJBFolder(const char* name);
    int32_t _extractXJBFile(const NPath& path);

    NPath _sourcePath;
    NPath _folder;
    std::unique_ptr<NUnzipFile> _reader;
    // The container as its caller opened it, or null: then it is opened by
    // its path.
    std::shared_ptr<const qelfolders::TReadFile> _opened;
    std::vector<NString> _entries;
    bool _previewsExtracted = false;
    bool _infoExtracted = false;
    bool _allExtracted = false;
};
