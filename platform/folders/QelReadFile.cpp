#include "QelReadFile.h"
#include "QelDescriptor.h"
#include "QelDescriptorName.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qelfolders {

bool gWithoutOpenat2ForTests = false;
void (*gAfterResolveForTests)(const std::string& resolved) = nullptr;
void (*gFolderReachedForTests)(const std::string& folder) = nullptr;

const char* FileKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISLNK(mode))
        return "a link";
    return "not a file";
}

namespace {

// The parts of a path between its separators, empty ones left out.
std::vector<std::string> partsOf(const std::string& path)
{
    std::vector<std::string> parts;
    for (size_t begin = 0; begin <= path.size();) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        if (end > begin)
            parts.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

// The path as a path-only descriptor, no link followed in any part. -1 with
// errno set when it cannot be.
int openPathOnly(const std::string& path)
{
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC | O_NOFOLLOW;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd = -1;
    if (gWithoutOpenat2ForTests)
        errno = ENOSYS;
    else
        fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
        return int(fd);
    // A kernel (or a sandbox) without openat2: part by part from the root,
    // each part opened without following it.
    TDescriptor at(::open("/", O_PATH | O_CLOEXEC | O_DIRECTORY));
    if (at.fd < 0)
        return -1;
    const std::vector<std::string> parts = partsOf(path);
    for (size_t i = 0; i < parts.size(); ++i) {
        TDescriptor next(::openat(at.fd, parts[i].c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW));
        if (next.fd < 0)
            return -1;
        struct stat st {};
        if (::fstat(next.fd, &st) != 0)
            return -1;
        if (S_ISLNK(st.st_mode)) {
            errno = ELOOP;
            return -1;
        }
        if (i + 1 < parts.size() && !S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return -1;
        }
        std::swap(at.fd, next.fd);
    }
    return at.release();
}

} // namespace

TReadFile::~TReadFile()
{
    if (_fd >= 0)
        ::close(_fd);
}

const char* const TReadFile::kNotTaken = "";

TReadFile::TReadFile(TReadFile&& other) noexcept
    : _fd(other._fd), _path(std::move(other._path)), _size(other._size), _kind(other.Kind())
{
    other._fd = -1;
    other._kind.store(nullptr);
}

TReadFile& TReadFile::operator=(TReadFile&& other) noexcept
{
    if (this != &other) {
        if (_fd >= 0)
            ::close(_fd);
        _fd = other._fd;
        _path = std::move(other._path);
        _size = other._size;
        _kind.store(other.Kind());
        other._fd = -1;
        other._kind.store(nullptr);
    }
    return *this;
}

std::string TReadFile::DescriptorPath() const
{
    return qelfolders::DescriptorPath(_fd);
}

bool TReadFile::ReadAt(uint64_t offset, void* buffer, size_t size) const
{
    auto* at = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::pread(_fd, at, size, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0) {
            errno = ENODATA;
            return false;
        }
        at += got;
        offset += uint64_t(got);
        size -= size_t(got);
    }
    return true;
}

int TReadFile::ReadAll(std::string& bytes, uint64_t limit) const
{
    bytes.clear();
    struct stat st {};
    if (::fstat(_fd, &st) != 0)
        return errno;
    if (uint64_t(st.st_size) > limit)
        return EFBIG;
    bytes.resize(size_t(st.st_size));
    if (!bytes.empty() && !ReadAt(0, bytes.data(), bytes.size())) {
        const int error = errno;
        bytes.clear();
        return error;
    }
    // A file that grew meanwhile is read only as far as it was.
    return 0;
}

std::string CanonicalPath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return std::string();
    // Walked part by part as the system walks it: an existing part is taken
    // as it is, a link is replaced by what it says (whether that exists or
    // not, so that a link is judged by where it points, never by whether its
    // end is there), and a missing part, with "." and ".." after it, is
    // taken as written. Past the system's own count of links in one walk the
    // rest is taken as written too.
    constexpr int kMostLinks = 40;
    int links = 0;
    std::vector<std::string> result;
    std::vector<std::string> pending = partsOf(path);
    std::reverse(pending.begin(), pending.end());
    bool missing = false;
    const auto joined = [&] {
        std::string text;
        for (const std::string& part : result)
            text += "/" + part;
        return text.empty() ? std::string("/") : text;
    };
    while (!pending.empty()) {
        const std::string part = std::move(pending.back());
        pending.pop_back();
        if (part == ".")
            continue;
        if (part == "..") {
            if (!result.empty())
                result.pop_back();
            continue;
        }
        result.push_back(part);
        if (missing)
            continue;
        const std::string at = joined();
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            // Missing, or below a folder this user cannot search: the rest
            // as written.
            missing = true;
            continue;
        }
        if (!S_ISLNK(st.st_mode))
            continue;
        if (++links > kMostLinks) {
            missing = true;
            continue;
        }
        // The link's size is no bound on what it says: the links of /proc
        // (a descriptor's /proc/self/fd/<n>) give 64 whatever their target,
        // which a buffer of that size would cut. Read until the buffer holds
        // more than the target.
        std::vector<char> target(size_t(st.st_size > 0 ? st.st_size : 0) + 1);
        ssize_t length = -1;
        for (;;) {
            length = ::readlink(at.c_str(), target.data(), target.size());
            if (length < 0 || size_t(length) < target.size() || target.size() > size_t(PATH_MAX))
                break;
            target.resize(target.size() * 2);
        }
        if (length <= 0 || size_t(length) >= target.size()) {
            missing = true;
            continue;
        }
        const std::string says(target.data(), size_t(length));
        result.pop_back();
        if (!says.empty() && says[0] == '/')
            result.clear();
        std::vector<std::string> inner = partsOf(says);
        pending.insert(pending.end(), inner.rbegin(), inner.rend());
    }
    return joined();
}

int OpenForReading(const std::string& path, TReadFile& file, std::string& reason)
{
    return OpenForReading(path, file, reason, {});
}

int OpenForReading(const std::string& path, TReadFile& file, std::string& reason,
                   const std::function<bool(const std::string& resolved)>& allowed)
{
    file = TReadFile();
    reason.clear();
    if (path.empty() || path[0] != '/') {
        reason = "is not an absolute path";
        return EINVAL;
    }
    // What the name leads to is opened, its missing parts and their ".."
    // taken as written: a path that climbs through a folder and back finds
    // the same file whether that folder exists or not, so what is opened
    // never tells which folders exist.
    // A descriptor path of this process names a file it holds open and
    // judged as it opened it: without a judge of its own, that very file is
    // opened again through the descriptor, whatever the name it was opened
    // by leads to by now (a name swapped for a link since is never followed).
    const int held = allowed ? -1 : DescriptorOfPath(path);
    const std::string canonical = held >= 0 ? path : CanonicalPath(path);
    if (gAfterResolveForTests)
        gAfterResolveForTests(canonical);

    TDescriptor pathOnly(held >= 0 ? ::fcntl(held, F_DUPFD_CLOEXEC, 0) : openPathOnly(canonical));
    const int opening = errno;
    // Judged on the path handle, which reads nothing, whatever is there or
    // not: a file refused is never opened for reading.
    if (allowed && !allowed(canonical)) {
        reason = "is refused";
        return EPERM;
    }
    if (pathOnly.fd < 0) {
        const int error = opening;
        reason = error == ELOOP    ? "was replaced by a link while it was opened"
                 : error == ENOENT ? "does not exist"
                                   : std::strerror(error);
        return error;
    }
    struct stat st {};
    if (::fstat(pathOnly.fd, &st) != 0) {
        const int error = errno;
        reason = std::strerror(error);
        return error;
    }
    // openat2 hands a last part that is a link over as the link itself.
    if (S_ISLNK(st.st_mode)) {
        reason = "was replaced by a link while it was opened";
        return ELOOP;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = std::string("is not a regular file (") + FileKind(st.st_mode) + ")";
        return EINVAL;
    }
    TDescriptor reading(::open(DescriptorPath(pathOnly.fd).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (reading.fd < 0) {
        const int error = errno;
        reason = std::strerror(error);
        return error;
    }
    struct stat opened {};
    if (::fstat(reading.fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino ||
        !S_ISREG(opened.st_mode)) {
        reason = "changed while it was opened";
        return ESTALE;
    }
    file._fd = reading.release();
    file._path = canonical;
    file._size = uint64_t(opened.st_size);
    return 0;
}

int OpenFolderWithoutLinks(const std::string& path, std::string& reason)
{
    reason.clear();
    if (path.empty() || path[0] != '/') {
        reason = "is not an absolute path";
        errno = EINVAL;
        return -1;
    }
    TDescriptor folder(openPathOnly(path));
    if (folder.fd < 0) {
        const int error = errno;
        reason = error == ELOOP     ? "has a link in its path"
                 : error == ENOENT  ? "does not exist"
                 : error == ENOTDIR ? "is not a folder"
                                    : std::strerror(error);
        errno = error;
        return -1;
    }
    struct stat st {};
    if (::fstat(folder.fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        // Its last part, not followed, is opened as the link itself.
        const bool link = S_ISLNK(st.st_mode);
        reason = link ? "has a link in its path" : "is not a folder";
        errno = link ? ELOOP : ENOTDIR;
        return -1;
    }
    return folder.release();
}

int MakeFoldersWithoutLinks(const std::string& path, std::string& reason)
{
    reason.clear();
    const std::vector<std::string> parts = partsOf(path);
    bool dots = false;
    for (const std::string& part : parts)
        dots = dots || part == "." || part == "..";
    if (path.empty() || path[0] != '/' || dots) {
        reason = "is not an absolute path";
        return EINVAL;
    }
    const auto fail = [&](int error) {
        reason = error == ELOOP     ? "has a link in its path"
                 : error == ENOTDIR ? "has a part that is not a folder"
                                    : std::string("cannot be made: ") + std::strerror(error);
        return error;
    };
    // Each folder is opened as a path only: making a folder in it and going
    // on below it needs only the right to pass through it, never to read it,
    // so a folder below one its user may only pass through (0711) is reached.
    TDescriptor at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (at.fd < 0)
        return fail(errno);
    std::string reached;
    for (const std::string& part : parts) {
        reached += "/" + part;
        TDescriptor next(-1);
        // Made when missing, then opened as what it is now: one made by
        // someone else meanwhile is taken as found, a link is refused.
        for (int attempt = 0; attempt < 2; ++attempt) {
            next.fd = ::openat(at.fd, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next.fd >= 0 || errno != ENOENT || attempt == 1)
                break;
            if (::mkdirat(at.fd, part.c_str(), 0777) != 0 && errno != EEXIST)
                return fail(errno);
        }
        struct stat st {};
        if (next.fd < 0) {
            int error = errno;
            // A link's last part, not followed, says ELOOP or ENOTDIR
            // depending on the kernel: told by what it is.
            if ((error == ENOTDIR || error == ELOOP) &&
                ::fstatat(at.fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                error = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
            return fail(error);
        }
        // What was opened is judged on its descriptor: a path-only open of
        // a link's last part hands over the link itself.
        if (::fstat(next.fd, &st) != 0)
            return fail(errno);
        if (!S_ISDIR(st.st_mode))
            return fail(S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR);
        std::swap(at.fd, next.fd);
        if (gFolderReachedForTests)
            gFolderReachedForTests(reached);
    }
    return 0;
}

} // namespace qelfolders
