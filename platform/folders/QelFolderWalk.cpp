#include "QelFolderWalk.h"

#include "QelDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelfolders {

// Gives a file the walk opened to a TReadFile, which then owns it.
class TReadFileAdoption {
public:
    static void Adopt(TReadFile& file, int fd, std::string path, uint64_t size)
    {
        file._fd = fd;
        file._path = std::move(path);
        file._size = size;
    }
};

namespace {

using TVisited = std::set<std::pair<dev_t, ino_t>>;

// The names of the folder open on `fd`, in byte order, without "." and
// "..". False (errno set) when it cannot be listed.
bool namesIn(int fd, std::vector<std::string>& names)
{
    const int own = ::dup(fd);
    if (own < 0)
        return false;
    DIR* listing = ::fdopendir(own);
    if (!listing) {
        const int error = errno;
        ::close(own);
        errno = error;
        return false;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(listing);
    errno = error;
    if (error != 0)
        return false;
    std::sort(names.begin(), names.end());
    return true;
}

// Walks the folder open on `folder`; false (errno set) when it cannot be
// listed.
bool walkFolder(int folder, const std::string& path, const TFolderWalk& walk, TVisited& visited);

void takeFolder(int parent, const std::string& name, const std::string& path, const struct stat& seen,
                const TFolderWalk& walk, TVisited& visited)
{
    TDescriptor below(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (below.fd < 0 || ::fstat(below.fd, &opened) != 0 || opened.st_dev != seen.st_dev ||
        opened.st_ino != seen.st_ino) {
        const int error = errno;
        walk.skipped(path, below.fd < 0 && error != ELOOP && error != ENOTDIR
                               ? std::string("cannot be opened: ") + std::strerror(error)
                               : "changed while it was walked");
        return;
    }
    if (!walkFolder(below.fd, path, walk, visited))
        walk.skipped(path, std::string("cannot be read: ") + std::strerror(errno));
}

void takeFile(int parent, const std::string& name, const std::string& path, const TFolderWalk& walk)
{
    TDescriptor file(::openat(parent, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (file.fd < 0) {
        const int error = errno;
        walk.skipped(path, error == ELOOP ? "was replaced by a link while it was walked"
                                          : std::string("cannot be opened: ") + std::strerror(error));
        return;
    }
    if (::fstat(file.fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        walk.skipped(path, std::string("is not a regular file (") + FileKind(opened.st_mode) + ")");
        return;
    }
    TReadFile read;
    TReadFileAdoption::Adopt(read, file.release(), path, uint64_t(opened.st_size));
    walk.read(path, read);
}

bool walkFolder(int folder, const std::string& path, const TFolderWalk& walk, TVisited& visited)
{
    struct stat self {};
    if (::fstat(folder, &self) != 0)
        return false;
    if (!visited.insert({self.st_dev, self.st_ino}).second)
        return true;
    std::vector<std::string> names;
    if (!namesIn(folder, names))
        return false;
    for (const std::string& name : names) {
        const std::string entry = path + "/" + name;
        struct stat seen {};
        if (::fstatat(folder, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since it was listed
        if (S_ISLNK(seen.st_mode))
            walk.skipped(entry, "is a link, which is not followed");
        else if (S_ISDIR(seen.st_mode))
            takeFolder(folder, name, entry, seen, walk, visited);
        else if (walk.wanted(name) && S_ISREG(seen.st_mode))
            takeFile(folder, name, entry, walk);
        else if (walk.wanted(name))
            walk.skipped(entry, std::string("is not a regular file (") + FileKind(seen.st_mode) + ")");
    }
    return true;
}

} // namespace

int WalkFolderWithoutLinks(const std::string& folder, const TFolderWalk& walk, std::string& reason)
{
    reason.clear();
    TDescriptor handle(OpenFolderWithoutLinks(folder, reason));
    if (handle.fd < 0)
        return errno;
    TDescriptor listed(::openat(handle.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    TVisited visited;
    if (listed.fd < 0 || !walkFolder(listed.fd, path == "/" ? std::string() : path, walk, visited)) {
        const int error = errno;
        reason = std::string("cannot be read: ") + std::strerror(error);
        return error;
    }
    return 0;
}

} // namespace qelfolders
