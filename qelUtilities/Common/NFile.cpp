#include "NFile.h"

#include <Poco/DirectoryIterator.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Timestamp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "NException.h"
#include "NFileErrors.h"
#include "NFileStream.h"
#include "QelCopyFile.h"
#include "QelFileState.h"
#include "QelSafeSave.h"
#include "ULogFailure.h"

#ifdef __APPLE__
#include <CoreFoundation/CoreFoundation.h>
#endif

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// Runs a question on a Poco::File of the path; false for an empty path or
// when anything throws.
template <class Question> bool ask(const std::string& utf8, Question question)
{
    if (utf8.empty())
        return false;
    try {
        return question(Poco::File(utf8));
    } catch (...) {
        return false;
    }
}

// Runs a change, raising what it throws as the family's exceptions.
template <class Change> void raising(Change change)
{
    try {
        change();
    } catch (...) {
        qelRaiseFileException();
    }
}

} // namespace

[[noreturn]] void qelRaiseFileException()
{
    try {
        throw;
    } catch (const Poco::FileAccessDeniedException& e) {
        throw QelFileAccessDeniedException(e.message());
    } catch (const Poco::FileNotFoundException& e) {
        throw QelFileNotFoundException(e.message());
    } catch (const Poco::OpenFileException& e) {
        throw QelOpenFileException(e.message());
    } catch (const Poco::FileReadOnlyException& e) {
        throw QelFileReadOnlyException(e.message());
    } catch (const Poco::FileExistsException& e) {
        throw QelFileExistsException(e.message());
    } catch (const Poco::FileException& e) {
        throw QelFileException(e.message());
    } catch (const Poco::PathSyntaxException& e) {
        throw QelPathSyntaxException(e.message());
    } catch (const std::exception& e) {
        throw QelRuntimeException(e.what());
    } catch (...) {
        throw QelRuntimeException("Unkwnown exception");
    }
}

// --- Construction -------------------------------------------------------------

NFile::NFile() = default;

NFile::NFile(const std::string& bytes)
{
    _path.Assign(bytes);
}

NFile::NFile(const std::string& bytes, int32_t encoding)
{
    _path.Assign(bytes, encoding);
}

NFile::NFile(const char* text)
{
    _path.Assign(text);
}

NFile::NFile(const char* text, int32_t encoding)
{
    _path.Assign(text, encoding);
}

NFile::NFile(const unsigned char* pascal)
{
    _path.Assign(pascal);
}

NFile::NFile(const unsigned char* pascal, int32_t encoding)
{
    _path.Assign(pascal, encoding);
}

NFile::NFile(const NString& path) : _path(path) {}

NFile::NFile(const NFile& other) : NBaseObject(other), _path(other._path) {}

NFile::~NFile() = default;

NFile& NFile::operator=(const NFile& other)
{
    _path = other._path;
    return *this;
}

NFile& NFile::operator=(const NPath& path)
{
    _path = path;
    return *this;
}

NFile& NFile::operator=(const std::string& bytes)
{
    _path = NPath(bytes);
    return *this;
}

NFile& NFile::operator=(const char* text)
{
    _path = NPath(text);
    return *this;
}

NFile& NFile::operator=(const unsigned char* pascal)
{
    _path = NPath(pascal);
    return *this;
}

void NFile::Swap(NFile& other)
{
    _path.Swap(other._path);
}

std::string NFile::Path()
{
    return _path.Data();
}

std::string NFile::PathBOM() const
{
    return _path.DataBOM();
}

std::string NFile::_utf8() const
{
    return _path.Data(kUTF8);
}

// --- Questions ----------------------------------------------------------------

bool NFile::Exists() const
{
    return ask(_utf8(), [](const Poco::File& f) { return f.exists(); });
}

bool NFile::CanRead() const
{
    return ask(_utf8(), [](const Poco::File& f) { return f.canRead(); });
}

bool NFile::CanWrite() const
{
    return ask(_utf8(), [](const Poco::File& f) { return f.canWrite(); });
}

bool NFile::CanExecute() const
{
    return ask(_utf8(), [](const Poco::File& f) { return f.canExecute(); });
}

bool NFile::IsFile() const
{
    return ask(_utf8(), [](const Poco::File& f) { return f.isFile(); });
}

bool NFile::IsLink() const
{
    return ask(_utf8(), [](const Poco::File& f) { return f.isLink(); });
}

bool NFile::IsDirectory() const
{
    return ask(_utf8(), [](const Poco::File& f) { return f.isDirectory(); });
}

bool NFile::IsHidden() const
{
    return ask(_utf8(), [](const Poco::File& f) { return f.isHidden(); });
}

#ifdef __APPLE__

bool NFile::IsAlias() const
{
    try {
        CFURLRef url = _path.ToCFURLRef(false);
        if (!url)
            return false;
        CFURLRef target = qelResolveBookmark(url, kCFURLBookmarkResolutionWithoutUIMask);
        const bool alias = target != nullptr;
        if (target)
            CFRelease(target);
        CFRelease(url);
        return alias;
    } catch (...) {
        return false;
    }
}

#else

bool NFile::IsAlias() const
{
    return false;
}

#endif

uint64_t NFile::GetSize() const
{
    try {
        return _path.Empty() ? 0 : Poco::File(_utf8()).getSize();
    } catch (...) {
        return 0;
    }
}

NTimestamp NFile::Created() const
{
    // The birth time where the file system keeps one, else the modification
    // time; never the status change time, which a chmod or a rename moves
    // (callers name folders after this value and must find them again).
    if (_path.Empty())
        return NTimestamp(0);
    const std::string path = _utf8();
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0)
        return NTimestamp(0);
    const statx_timestamp& stamp = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
    return NTimestamp(static_cast<int64_t>(stamp.tv_sec) * 1000000 + stamp.tv_nsec / 1000);
}

NTimestamp NFile::GetLastModified() const
{
    try {
        return NTimestamp(_path.Empty() ? 0 : Poco::File(_utf8()).getLastModified().epochMicroseconds());
    } catch (...) {
        return NTimestamp(0);
    }
}

bool NFile::IsAvailable(bool nonEmpty, bool) const
{
    if (_path.Empty())
        return false;
    if (qelfolders::ExamineFileUse(_utf8()) != qelfolders::FileUse::Free)
        return false;
    return !nonEmpty || GetSize() != 0;
}

// --- Attribute setters --------------------------------------------------------

namespace {

template <class Setter> void quietly(const std::string& utf8, Setter setter)
{
    if (utf8.empty())
        return;
    try {
        Poco::File file(utf8);
        setter(file);
    } catch (const std::exception& e) {
        ULogFailure(std::string("file attribute not set ") + utf8, e);
    }
}

} // namespace

void NFile::SetLastModified(const NTimestamp& timestamp)
{
    quietly(_utf8(), [&](Poco::File& f) { f.setLastModified(Poco::Timestamp(timestamp.value)); });
}

void NFile::SetSize(uint64_t size)
{
    quietly(_utf8(), [&](Poco::File& f) { f.setSize(size); });
}

void NFile::SetWriteable(bool flag)
{
    quietly(_utf8(), [&](Poco::File& f) { f.setWriteable(flag); });
}

void NFile::SetReadOnly(bool flag)
{
    quietly(_utf8(), [&](Poco::File& f) { f.setReadOnly(flag); });
}

void NFile::SetExecutable(bool flag)
{
    quietly(_utf8(), [&](Poco::File& f) { f.setExecutable(flag); });
}

bool NFile::SetPermisions(int32_t mode)
{
    const std::string utf8 = _utf8();
    return !utf8.empty() && chmod(utf8.c_str(), static_cast<mode_t>(mode)) == 0;
}

// --- Creation -----------------------------------------------------------------

bool NFile::CreateFiles()
{
    return ask(_utf8(), [](Poco::File f) { return f.createFile(); });
}

bool NFile::CreateFolder()
{
    return ask(_utf8(), [](Poco::File f) { return f.createDirectory(); });
}

void NFile::CreateFolders()
{
    raising([&] { Poco::File(_utf8()).createDirectories(); });
}

NPath NFile::TempFile(const NPath& folder)
{
    return TempFile(folder, NString());
}

NPath NFile::TempFile(const NPath& folder, const NString& extension)
{
    NPath path(folder);
    path.MakeDirectory();
    path.Append("qelTmp-XXXXXX");
    // The template is handed over in UTF-8, so the suffix is measured there.
    const size_t before = path.Data(kUTF8).size();
    int suffix = 0;
    if (!extension.Empty()) {
        path.SetExtension(extension);
        suffix = static_cast<int>(path.Data(kUTF8).size() - before);
    }
    const std::string& utf8 = path.Data(kUTF8);
    constexpr size_t kTemplateSize = 1024;
    if (utf8.size() >= kTemplateSize)
        throw QelRuntimeException("Temporary file creation exception");
    char name[kTemplateSize];
    utf8.copy(name, utf8.size());
    name[utf8.size()] = '\0';
    const int fd = mkstemps(name, suffix);
    if (fd < 0)
        throw QelRuntimeException("Temporary file creation exception");
    close(fd);
    return NPath(name, kUTF8);
}

// --- Changes ------------------------------------------------------------------

void NFile::CopyTo(const NString& destination) const
{
    raising([&] {
        NPath target(NString(destination.Data(kUTF8), kUTF8));
        if (target.IsDirectory() && _path.IsFile()) {
            target.Append(_path.GetFileName());
            target.MakeFile();
        }
        unsigned flags = qelfolders::kCopyAll;
        if (_path.IsDirectory())
            flags |= qelfolders::kCopyRecursive;
        std::string failed;
        if (qelfolders::CopyFile(_utf8(), target.Data(kUTF8), flags, &failed) != 0)
            Poco::File::handleLastError(failed);
    });
}

void NFile::MoveTo(const NString& destination)
{
    raising([&] { Poco::File(_utf8()).moveTo(destination.Data(kUTF8)); });
}

void NFile::RenameTo(const NString& destination)
{
    raising([&] { Poco::File(_utf8()).renameTo(destination.Data(kUTF8)); });
}

void NFile::Remove(bool recursive)
{
    if (_path.Empty())
        return;
    raising([&] { Poco::File(_utf8()).remove(recursive); });
}

void NFile::List(std::vector<std::string>& names) const
{
    try {
        Poco::File(_utf8()).list(names);
    } catch (const std::exception& e) {
        ULogFailure(std::string("folder not listed ") + _utf8(), e);
    }
}

// --- Locked copy --------------------------------------------------------------

namespace {

// Volumes on which the locked copy takes its locks: all but SMB, where record
// locks are not to be relied on, and none at all (nothing there yet).
bool locksOn(int32_t volumeKind)
{
    return volumeKind == NPath::kVolumeOther || volumeKind == NPath::kVolumeNative ||
           volumeKind == NPath::kVolumeAFP;
}

constexpr int kSharedNoWait = 1 | 4;
constexpr int kExclusiveNoWait = 2 | 4;
constexpr int kUnlock = 8;

// Takes a lock as file_lock_retrying does; true when it is held.
bool takeLock(int fd, int operation, int32_t retries, const char* timeOutNote)
{
    return file_lock_retrying(fd, operation, retries, timeOutNote) == 0;
}

// One side of the copy: the descriptor, its buffered stream and its lock.
struct Side {
    int fd = -1;
    FILE* stream = nullptr;
    bool lock = false;

    // Releases the lock and closes; false when closing lost written data.
    bool finish()
    {
        if (fd < 0)
            return true;
        if (lock)
            file_lock(fd, kUnlock);
        const bool closed = stream ? std::fclose(stream) == 0 : close(fd) == 0;
        fd = -1;
        stream = nullptr;
        return closed;
    }
};

bool lockedCopy(const std::string& from, const std::string& to, Side& source, Side& target, int32_t retries)
{
    source.fd = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source.fd < 0)
        return false;
    source.stream = fdopen(source.fd, "rb");
    if (!source.stream)
        return false;
    qelfolders::AdviseNoCache(source.fd, true);
    qelfolders::AdviseReadAhead(source.fd, true);
    if (source.lock && !takeLock(source.fd, kSharedNoWait, retries, "_nfile_read_lock: time out !!!! "))
        return false;

    // The destination's lock is taken on the file that is there, which
    // writers taking the same lock share; the new bytes go into a file beside
    // it that replaces it whole once complete, so a copy that fails midway
    // leaves the old file as it was.
    struct stat existing;
    const bool replacing = stat(to.c_str(), &existing) == 0;
    if (target.lock && replacing) {
        target.fd = open(to.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (target.fd < 0)
            return false;
        if (!takeLock(target.fd, kExclusiveNoWait, retries, "_nfile_write_lock: time out !!!! "))
            return false;
    }
    qelfolders::PendingSave save(to);
    if (save.error())
        return false;
    // A replaced file keeps its mode; a new one gets the source's permission
    // bits, never more than a new file would.
    struct stat info;
    const bool known = fstat(source.fd, &info) == 0;
    if (!replacing) {
        const mode_t mode = (known ? (info.st_mode & 0777) : 0666) & qelfolders::NewFileMode();
        if (save.ApplyFinalMode() != 0 || fchmod(save.fd(), mode) != 0)
            return false;
    }
    FILE* out = save.stream();
    if (!out)
        return false;
    qelfolders::AdviseNoCache(save.fd(), true);
    qelfolders::AdviseReadAhead(save.fd(), true);

    const size_t size = known && info.st_blksize > 0 ? size_t(info.st_blksize) : size_t(4194304);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (!buffer)
        return false;
    for (;;) {
        const size_t got = std::fread(buffer.get(), 1, size, source.stream);
        if (got == 0) {
            // A read error is no end of file: the destination stays as it was.
            if (std::ferror(source.stream))
                return false;
            return save.Commit() == 0;
        }
        if (std::fwrite(buffer.get(), 1, got, out) < got)
            return false;
    }
}

} // namespace

void NFile::CopyFileSecureTo(const NString& destination, int32_t retries) const
{
    bool copied = false;
    Side source, target;
    try {
        const NPath to(NString(destination.Data(kUTF8), kUTF8));
        source.lock = locksOn(_path.GetVolumeKind());
        target.lock = locksOn(to.GetVolumeKind());
        copied = lockedCopy(_utf8(), to.Data(), source, target, retries);
    } catch (...) {
        copied = false;
    }
    const bool targetClosed = target.finish();
    source.finish();
    if (!copied || !targetClosed)
        throw QelRuntimeException("Unkwnown exception");
}

// --- Folder walk --------------------------------------------------------------

namespace {

using Visited = std::set<std::pair<dev_t, ino_t>>;

// Notes the folder as walked; false when it was walked before.
bool firstVisit(const std::string& utf8, Visited& visited)
{
    struct stat info;
    if (stat(utf8.c_str(), &info) != 0)
        return true; // the walk itself reports what is wrong
    return visited.insert({info.st_dev, info.st_ino}).second;
}

// Whether the entry is a symbolic link that leads out of `root` (canonical,
// ending in "/"), or nowhere.
bool linkLeaves(const std::string& entry, const std::string& root)
{
    struct stat info;
    if (lstat(entry.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return false;
    char* target = realpath(entry.c_str(), nullptr);
    if (!target)
        return true;
    const std::string resolved = std::string(target) + "/";
    std::free(target);
    return resolved.compare(0, root.size(), root) != 0;
}

// `inside`: the walk's canonical root ending in "/", when links must stay in
// it; empty otherwise.
int32_t walk(const NFile& folder, bool recursive, void* data, int32_t depth, bool folders,
             NDirectoryIterator::Callback callback, Visited& visited, const std::string& inside)
{
    const NFile root(NPath(NString(folder.Path().Data(kUTF8), kUTF8)));
    if (root.Path().Empty())
        return 0;
    const bool recurse = recursive && depth != 0;
    const int32_t deeper = depth > 0 ? depth - 1 : depth;
    int32_t result = 0;
    try {
        firstVisit(root.Path().Data(), visited);
        for (Poco::DirectoryIterator it(root.Path().Data()), end; it != end && result == 0; ++it) {
            NFile entry(NPath(it->path(), kUTF8));
            if (!inside.empty() && linkLeaves(it->path(), inside))
                continue;
            if (entry.IsAlias()) {
                NPath target(entry.PathBOM());
                target.ResolveAlias();
                entry = target;
            }
            if (entry.IsFile()) {
                result = callback(entry, data);
            } else if (entry.IsDirectory()) {
                result = folders ? callback(entry, data) : 0;
                if (recurse && firstVisit(std::as_const(entry).Path().Data(kUTF8), visited))
                    result = walk(entry, true, data, deeper, folders, callback, visited, inside);
            } else {
                result = 0;
            }
        }
    } catch (...) {
        return -1;
    }
    return result;
}

} // namespace

NDirectoryIterator::NDirectoryIterator(bool folders) : _folders(folders) {}

NDirectoryIterator::NDirectoryIterator(Callback callback, bool folders)
    : _folders(folders), _callback(callback)
{
}

NDirectoryIterator::~NDirectoryIterator() = default;

int32_t NDirectoryIterator::Iterate(const NFile& folder, bool recursive, void* data, int32_t depth)
{
    if (!_callback)
        return 0;
    Visited visited;
    std::string inside;
    if (_linksStayInside) {
        const std::string root = NPath(NString(folder.Path().Data(kUTF8), kUTF8)).Data(kUTF8);
        char* canonical = root.empty() ? nullptr : realpath(root.c_str(), nullptr);
        if (!canonical)
            return root.empty() ? 0 : -1;
        inside = std::string(canonical);
        std::free(canonical);
        if (inside.empty() || inside.back() != '/')
            inside += "/";
    }
    return walk(folder, recursive, data, depth, _folders, _callback, visited, inside);
}
