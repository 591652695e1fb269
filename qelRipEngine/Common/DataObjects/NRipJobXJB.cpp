/*
 * Runs a job out of an archive: it makes a temporary folder, reads the list of entries, unpacks
 * enough to find the job's XML, and then works as an NRipJob on that file. The rest comes out on
 * demand: previews and info when first asked for, single paths through PrepareFile, and everything
 * before a refactor or an export. The reader, the folder and the entry list are set up together in
 * _initXJBData, and the later steps depend on them. Extraction runs under one process-wide mutex,
 * and its failures are reported and shown as an empty path, -1 or a flag left unset.
 */
#include "NRipJobXJB.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NFile.h"
#include "NLog.h"
#include "NRipErrorBoundary.h"
#include "NUnzipFile.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"
#include "TXJBCache.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>

NIMPLEMENT_DYNAMIC(NRipJobXJB, NRipJob)

std::mutex gSemUnzip;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

std::string utf8(const NString& text)
{
    return text.Data(kUTF8);
}

// The "/"-separated components of an entry name; a trailing "/" (a folder
// entry) leaves an empty last component.
std::vector<std::string> components(const std::string& entry)
{
    // "job/a.xml" gives "job" and "a.xml", "job/" gives "job" and "", and an empty name gives one
    // empty part, so the result has at least one element.
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = entry.find('/', start);
        parts.push_back(entry.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

bool sameNoCase(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

QelRuntimeException extractError(const char* text)
{
    return QelRuntimeException(text, 0);
}

// Hands what was raised to the error handler: a lazy step reports and gives up.
void reportCaught()
{
    // Raises the current exception again to sort it by type, so this may be called only from
    // within a catch block; anywhere else the bare throw would end the process.
    try {
        throw;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
    } catch (...) {
        NLog::Error("NRipJobXJB: unknown exception while extracting");
    }
}

} // namespace

// Leaves the job without a reader, and each extraction step gives up early on that.
NRipJobXJB::NRipJobXJB() = default;

// The base gets an empty path because the job's XML has no path until it has been unpacked;
// _initXJBData sets it.
NRipJobXJB::NRipJobXJB(const NPath& container, NBaseObject* parent, NRipSourceHandler handler, void* user)
    : NRipJob(NPath(), parent, handler, user)
{
    _initXJBData(container);
}

// The opened file must be in _opened before the body runs, since _initXJBData chooses by it how to
// open the archive. Sharing ownership keeps it alive as long as the job holds it.
NRipJobXJB::NRipJobXJB(const NPath& container, std::shared_ptr<const qelfolders::TReadFile> opened,
                       NBaseObject* parent, NRipSourceHandler handler, void* user)
    : NRipJob(NPath(), parent, handler, user), _opened(std::move(opened))
{
    _initXJBData(container);
}

NRipJobXJB::NRipJobXJB(const NRipJobXJB& other, NBaseObject* parent) : NRipJob(other, parent)
{
    Clone(const_cast<NRipJobXJB&>(other));
}

NRipJobXJB::~NRipJobXJB() = default;

// Picks by the object's real type, so a container job passed as its base class is still cloned as
// a container.
void NRipJobXJB::Clone(NRipBaseObject& other)
{
    if (auto* container = dynamic_cast<NRipJobXJB*>(&other))
        Clone(*container);
    else
        NRipJob::Clone(other);
}

void NRipJobXJB::Clone(NRipJobXJB& other)
{
    if (&other == this)
        return;
    // The qualified call runs the base's own Clone; an unqualified one with this cast would come
    // back to the overload above without end.
    NRipJob::Clone(static_cast<NRipBaseObject&>(other));
    // The clone shares neither reader nor folder with the other job: the container is opened again
    // and unpacked into a new folder. _opened is taken over first because _initXJBData reads it.
    _reader.reset();
    _opened = other._opened;
    _initXJBData(other._sourcePath);
}

NRipJob& NRipJobXJB::operator=(const NRipJob& other)
{
    // The cast to NRipJob selects the overload that looks at the real type, so assigning through
    // the base class copies the container too.
    if (&other != this)
        Clone(const_cast<NRipJob&>(other));
    return *this;
}

// --- The extraction folder ------------------------------------------------------------------

NPath NRipJobXJB::MakeFolder()
{
    const std::string base = utf8(NPath::Temp());
    // mkdtemp writes the name it chose over the six X, so it needs a writable buffer that ends in
    // a null character.
    std::vector<char> pattern(base.begin(), base.end());
    for (const char c : std::string("xjbXXXXXX"))
        pattern.push_back(c);
    pattern.push_back('\0');
    // mkdtemp makes the folder 0700 under a name that did not exist.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw QelRuntimeException("XJB folder " + base + "xjbXXXXXX cannot be made: " + std::strerror(errno), 0);
    // _extractXJBFile relies on the closing slash: it keeps a sibling folder whose name merely
    // begins the same from matching, and what follows it compares directly with an entry's name.
    const NPath folder(std::string(pattern.data()) + "/", kUTF8);
    TXJBCache::RecordOwner(folder);
    return folder;
}

// --- Construction ---------------------------------------------------------------------------

void NRipJobXJB::_initXJBData(const NPath& container)
{
    _sourcePath = container;
    // Cleared first, so a failure further down leaves the job without a file rather than with that
    // of an earlier container.
    SetFileName(NPath());
    _entries.clear();
    _previewsExtracted = _infoExtracted = _allExtracted = false;
    try {
        // Empty until made: a job without a folder extracts nothing.
        _folder = NPath();
        _folder = MakeFolder();
        // An archive opened once already is read through its descriptor,
        // whatever its name leads to by now.
        _reader = _opened ? std::make_unique<NUnzipFile>(NString(_opened->DescriptorPath(), kUTF8), NString(),
                                                         utf8(container))
                          : std::make_unique<NUnzipFile>(NString(utf8(container), kUTF8), NString());
        if (const int32_t listed = _reader->Content(_entries); listed != 0) {
            // The reader's codes for an archive whose directory cannot be
            // found or read (a download cut short, a file that is no zip):
            // said before the parse error, which names no cause.
            constexpr int32_t kNoArchive = -102, kBadArchive = -103;
            if (listed == kNoArchive || listed == kBadArchive) {
                HandleCaught(QelRuntimeException("the container " + utf8(container) +
                                                     " is cut short or damaged: its list of entries cannot be read",
                                                 0));
                // Said once: the parse error that follows is only logged.
                throw QelFailureReported("XJB file parse error", 0);
            }
            throw extractError("XJB file parse error");
        }
        // Needs the folder, the reader and the entries from the steps above. An archive without a
        // job XML raises nothing here: the path comes back empty and the file name stays empty.
        const NPath jobFile = ExtractXJBJobFile();
        SetFileName(jobFile);
        if (!jobFile.Empty())
            SetParentURL(jobFile.Parent());
    } catch (...) {
        // The job stays without a file, and its creation fails with the
        // container's path; the report says why.
        reportCaught();
    }
}

// Answers 1 with the path stored in `found` when the file is the job's, 0 otherwise. The root
// element decides, "Job" in any case, not the file's name; the cheap tests of the name come first
// so that few files are parsed.
int32_t NRipJobXJB::_searchJobFile_fn(const NFile& file, void* found)
{
    const NPath& path = file.Path();
    if (!sameNoCase(utf8(path.GetExtension()), "xml"))
        return 0;
    const std::string base = utf8(path.GetBaseName());
    // A hidden file such as "._job.xml" has the right extension but is passed over before any
    // parsing.
    if (base.empty() || base[0] == '.')
        return 0;
    NXML xml;
    if (!xml.LoadFromFile(utf8(path), true) || !sameNoCase(xml.GetMainKey(), "Job"))
        return 0;
    *static_cast<NPath*>(found) = path;
    return 1;
}

NPath NRipJobXJB::ExtractXJBJobFile()
{
    NPath found;
    try {
        std::lock_guard<std::mutex> hold(gSemUnzip);
        if (!_reader)
            return found;
        const NString folder(utf8(_folder), kUTF8);
        for (const NString& entry : _entries) {
            const std::vector<std::string> parts = components(utf8(entry));
            // Only files exactly one folder deep are unpacked, whatever their type:
            // "job/ticket.xml" is, while "ticket.xml", "job/_info/a.xml" and the folder entry
            // "job/" are not.
            if (parts.size() != 2 || parts[1].empty())
                continue;
            if (_reader->ExtractOne(entry, folder, false, false) != 0)
                throw extractError("XJB file extract error");
        }
        NDirectoryIterator search(&NRipJobXJB::_searchJobFile_fn, false);
        search.Iterate(NFile(_folder), true, &found, 1);
    } catch (...) {
        reportCaught();
    }
    return found;
}

// --- Lazy extraction ------------------------------------------------------------------------

NPath NRipJobXJB::_doExtractXJBFolder(const char* name)
{
    std::string answer;
    try {
        // The mutex is not recursive, so nothing that already holds gSemUnzip may call this.
        std::lock_guard<std::mutex> hold(gSemUnzip);
        if (!_reader)
            return NPath();
        const NString folder(utf8(_folder), kUTF8);
        for (const NString& entry : _entries) {
            const std::string text = utf8(entry);
            const size_t slash = text.rfind('/');
            if (slash == std::string::npos)
                continue;
            const std::string entryFolder = text.substr(0, slash);
            const size_t before = entryFolder.rfind('/');
            // The folder that directly holds the entry must match: for "job/_preview/1.jpg" that
            // is "_preview", while "job/_preview/old/1.jpg" gives "old" and is skipped.
            const std::string last =
                before == std::string::npos ? entryFolder : entryFolder.substr(before + 1);
            if (!sameNoCase(last, name))
                continue;
            // The answer is the folder's path inside the archive, not below _folder. If several
            // folders match, all are unpacked and the last one is returned.
            answer = entryFolder;
            if (_reader->ExtractOne(entry, folder, false, false) != 0)
                throw extractError("XJB file extract error");
        }
    } catch (...) {
        reportCaught();
        return NPath();
    }
    return NPath(answer, kUTF8);
}

NPath NRipJobXJB::ExtractXJBPreviewFile()
{
    NPath folder = _doExtractXJBFolder("_preview");
    // An empty path means no such folder or a failed extraction; the flag then stays unset and the
    // next request tries again.
    if (!folder.Empty())
        _previewsExtracted = true;
    return folder;
}

NPath NRipJobXJB::ExtractXJBInfoFile()
{
    NPath folder = _doExtractXJBFolder("_info");
    if (!folder.Empty())
        _infoExtracted = true;
    return folder;
}

void NRipJobXJB::ExtractXJBAllFiles()
{
    try {
        std::lock_guard<std::mutex> hold(gSemUnzip);
        // The flag is read under the lock, so a second caller that waited here finds the work done
        // and does not unpack again.
        if (_allExtracted || !_reader)
            return;
        if (_reader->Extract(NString(utf8(_folder), kUTF8), false) != 0)
            throw extractError("XJB file extract error");
        // Reached only when the whole archive came out. It holds the previews and the info as
        // well, so their own extraction is no longer needed.
        _previewsExtracted = _infoExtracted = _allExtracted = true;
    } catch (...) {
        reportCaught();
    }
}

NPath NRipJobXJB::PreviewFile(int32_t page)
{
    // Unpacked before the base is asked, so that the files are on disk by then.
    if (!_previewsExtracted)
        ExtractXJBPreviewFile();
    return NRipJob::PreviewFile(page);
}

NPath NRipJobXJB::InfoFile()
{
    if (!_infoExtracted)
        ExtractXJBInfoFile();
    return NRipJob::InfoFile();
}

NPath NRipJobXJB::PageInfoFile(int32_t page)
{
    if (!_infoExtracted)
        ExtractXJBInfoFile();
    return NRipJob::PageInfoFile(page);
}

int32_t NRipJobXJB::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    // A container that does not come out whole (an entry refused, a link,
    // a name that climbs out) is not rendered from the part that did: its
    // failure has been reported and the job fails with it.
    if (!_allExtracted) {
        ExtractXJBAllFiles();
        // The flag still unset after the attempt means it failed. A job without a reader has
        // nothing to unpack and goes on to the base.
        if (_reader && !_allExtracted)
            return -1;
    }
    return NRipJob::Refactor(flags, providers);
}

int32_t NRipJobXJB::Export(NPath& folder, NString& name, uint64_t flags)
{
    ExtractXJBAllFiles();
    return NRipJob::Export(folder, name, flags, nullptr);
}

int32_t NRipJobXJB::PrepareFile(NPath path)
{
    return _extractXJBFile(path);
}

// Answers 0 when something was unpacked for `path`, and -1 when the path lies outside the folder,
// no entry matches or the extraction fails.
int32_t NRipJobXJB::_extractXJBFile(const NPath& path)
{
    bool folderForm = false;
    try {
        std::lock_guard<std::mutex> hold(gSemUnzip);
        const std::string root = utf8(_folder);
        const std::string full = utf8(path);
        // Only what lies inside the extraction folder comes from the container.
        if (root.empty() || full.compare(0, root.size(), root) != 0 || !_reader)
            return -1;
        std::string relative = full.substr(root.size());
        if (_entries.empty())
            return -1;
        std::error_code error;
        // A path counts as a folder by its closing slash or because it is one on disk already.
        // With the error code, a path that does not exist gives false instead of throwing.
        folderForm =
            (!relative.empty() && relative.back() == '/') || std::filesystem::is_directory(full, error);
        const NString destination(root, kUTF8);
        if (!folderForm) {
            for (const NString& entry : _entries)
                if (utf8(entry) == relative) {
                    if (_reader->ExtractOne(entry, destination, false, false) != 0)
                        throw extractError("XJB file extract error");
                    return 0;
                }
            return -1;
        }
        // Without the slash, "job/img" would also match the entries of "job/img2/".
        if (!relative.empty() && relative.back() != '/')
            relative += '/';
        bool any = false;
        for (const NString& entry : _entries) {
            const std::string text = utf8(entry);
            // Takes the files directly in the folder: for "job/", "job/a.tif" passes, while "job/"
            // itself is no longer than the prefix and "job/img/b.tif" has a further slash.
            if (text.size() <= relative.size() || text.compare(0, relative.size(), relative) != 0 ||
                text.find('/', relative.size()) != std::string::npos)
                continue;
            if (_reader->ExtractOne(entry, destination, false, false) != 0)
                throw extractError("XJB folder extract error");
            any = true;
        }
        return any ? 0 : -1;
    } catch (...) {
        reportCaught();
    }
    return -1;
}
