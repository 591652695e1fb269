#include "QelSafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>

namespace qelfolders {

namespace {

// The file the save replaces: the target itself, or what a link at the
// target names (a dangling link is replaced itself).
std::string resolvedTarget(const std::string& target)
{
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return target;
    std::unique_ptr<char, decltype(&std::free)> real(realpath(target.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : target;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Opens a new file beside `path` under a random name, exclusively, without
// following links, readable and writable by its owner only.
int createTemporary(const std::string& path, const std::string& suffix, std::string& temporary)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    const size_t slash = path.find_last_of('/');
    const std::string prefix =
        slash == std::string::npos ? "." + path : path.substr(0, slash + 1) + "." + path.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix + ".";
        for (int i = 0; i < 12; ++i)
            name.push_back(kLetters[pick(device)]);
        name += suffix;
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            temporary = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

bool isDirectTarget(const struct stat& st)
{
    return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

} // namespace

unsigned NewFileMode()
{
    // The kernel reports the mask without touching it; only where it does
    // not is the mask set and put back, under a lock against other savers.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "Umask:") == 0)
            return 0666u & ~unsigned(std::strtoul(line.c_str() + 6, nullptr, 8));
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    const mode_t mask = umask(022);
    umask(mask);
    return 0666u & ~unsigned(mask);
}

PendingSave::PendingSave(const std::string& target, const std::string& suffix, TSaveOver over)
{
    if (target.empty()) {
        _error = ENOENT;
        return;
    }
    const bool throughLinks = over == TSaveOver::kWhereALinkLeads;
    _path = throughLinks ? resolvedTarget(target) : target;
    struct stat existing;
    const bool exists = (throughLinks ? stat(_path.c_str(), &existing) : lstat(_path.c_str(), &existing)) == 0;
    if (exists && throughLinks && isDirectTarget(existing)) {
        _fd = open(_path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (_fd < 0)
            _error = errno;
        return;
    }
    _fd = createTemporary(_path, suffix, _temporary);
    if (_fd < 0) {
        _error = errno;
        return;
    }
    if (exists && S_ISREG(existing.st_mode)) {
        // Replacing a file keeps its owner where this process may give the
        // file away (a failure leaves it the saver's), and its permissions.
        [[maybe_unused]] const int given = fchown(_fd, existing.st_uid, existing.st_gid);
        _keepMode = true;
        _mode = unsigned(existing.st_mode & 07777);
    }
}

PendingSave::~PendingSave()
{
    Abandon();
}

FILE* PendingSave::stream()
{
    if (_stream || _fd < 0 || _done)
        return _stream;
    const int copy = dup(_fd);
    if (copy < 0 || !(_stream = fdopen(copy, _temporary.empty() ? "wb" : "w+b"))) {
        _error = errno ? errno : ENOMEM;
        if (copy >= 0)
            close(copy);
    }
    return _stream;
}

int PendingSave::ApplyFinalMode()
{
    if (_error || _done)
        return _error ? _error : ECANCELED;
    if (_temporary.empty() || _modeApplied)
        return 0;
    if (fchmod(_fd, _keepMode ? mode_t(_mode) : mode_t(NewFileMode())) != 0)
        return _error = errno;
    _modeApplied = true;
    return 0;
}

int PendingSave::Commit()
{
    if (_done)
        return _error;
    int error = _error;
    if (_stream) {
        if (!error && (std::fflush(_stream) != 0 || std::ferror(_stream)))
            error = errno ? errno : EIO;
        if (std::fclose(_stream) != 0 && !error)
            error = errno;
        _stream = nullptr;
    }
    const bool direct = _temporary.empty();
    if (!error && !direct && fsync(_fd) != 0)
        error = errno;
    if (!error)
        error = ApplyFinalMode();
    if (_fd >= 0 && close(_fd) != 0 && !error)
        error = errno;
    _fd = -1;
    if (!error && !direct && rename(_temporary.c_str(), _path.c_str()) != 0)
        error = errno;
    if (error) {
        _error = error;
        Abandon();
        return error;
    }
    _done = true;
    if (!direct) {
        // The new name itself is on the disk once its folder is.
        const int folder = open(folderOf(_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            fsync(folder);
            close(folder);
        }
    }
    return 0;
}

void PendingSave::Abandon()
{
    if (_done)
        return;
    _done = true;
    if (_stream)
        std::fclose(_stream); // what it still holds is thrown away with the file
    _stream = nullptr;
    if (_fd >= 0)
        close(_fd);
    _fd = -1;
    if (!_temporary.empty())
        unlink(_temporary.c_str());
    if (!_error)
        _error = ECANCELED;
}

int SaveFile(const std::string& target, const std::function<bool(int fd)>& write, TSaveOver over)
{
    PendingSave save(target, std::string(), over);
    if (const int error = save.error() ? save.error() : save.ApplyFinalMode())
        return error;
    errno = 0;
    if (!write(save.fd())) {
        const int error = errno ? errno : EIO;
        save.Abandon();
        return error;
    }
    return save.Commit();
}

int SaveFile(const std::string& target, const void* bytes, size_t size, TSaveOver over)
{
    return SaveFile(target, [&](int fd) { return WriteAll(fd, bytes, size); }, over);
}

int RenameNoReplace(const std::string& from, const std::string& to)
{
    return RenameNoReplaceAt(AT_FDCWD, from, AT_FDCWD, to);
}

int RenameNoReplaceAt(int fromFolder, const std::string& from, int toFolder, const std::string& to)
{
    if (::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    if (::linkat(fromFolder, from.c_str(), toFolder, to.c_str(), 0) != 0)
        return errno;
    // The file has both names now: the old one goes, else the new one is
    // taken back, so a failure leaves the file where it was.
    if (::unlinkat(fromFolder, from.c_str(), 0) != 0) {
        const int error = errno;
        ::unlinkat(toFolder, to.c_str(), 0);
        return error;
    }
    return 0;
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace qelfolders
