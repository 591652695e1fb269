#include "QelSafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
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

// Opens a new file beside `path` under a random name, exclusively and
// without following links, with the mode a new file gets under the mask.
int createTemporary(const std::string& path, std::string& temporary)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    const size_t slash = path.find_last_of('/');
    const std::string prefix = slash == std::string::npos ? "." + path
                                                          : path.substr(0, slash + 1) + "." + path.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix + ".";
        for (int i = 0; i < 12; ++i)
            name.push_back(kLetters[pick(device)]);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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

} // namespace

int SaveFile(const std::string& target, const std::function<bool(int fd)>& write)
{
    if (target.empty())
        return ENOENT;
    const std::string path = resolvedTarget(target);
    std::string temporary;
    const int fd = createTemporary(path, temporary);
    if (fd < 0)
        return errno;

    int error = 0;
    struct stat existing;
    if (stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        // Replacing a file keeps its owner where this process may give the
        // file away (a failure leaves it the saver's), and its permissions.
        [[maybe_unused]] const int given = fchown(fd, existing.st_uid, existing.st_gid);
        if (fchmod(fd, existing.st_mode & 07777) != 0)
            error = errno;
    }
    errno = 0;
    if (!error && !write(fd))
        error = errno ? errno : EIO;
    if (!error && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    if (!error && rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error) {
        unlink(temporary.c_str());
        return error;
    }
    // The new name itself is on the disk once its folder is.
    const int folder = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return 0;
}

int SaveFile(const std::string& target, const void* bytes, size_t size)
{
    return SaveFile(target, [&](int fd) { return WriteAll(fd, bytes, size); });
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
