#include "RipProcessTemp.h"

#include "QelUserTemp.h"
#include "RipOwnerRecord.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace qelre {

namespace {

// What TMPDIR named before the process's own folder replaced it: set once,
// before the process runs a second thread, and only read after.
std::string gGiven;
bool gReplaced = false;

// The folder TMPDIR names, /tmp for none.
std::string namedFolder()
{
    const char* named = std::getenv("TMPDIR");
    return named && *named ? named : "/tmp";
}

// The threads the process runs, as the kernel counts them; 0 when unknown.
int runningThreads()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + 8);
    return 0;
}

// The folder and its record, the record last: a folder left half removed
// keeps it for a later sweep.
void removeFolder(const std::string& folder, std::string& why)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (error) {
        why = folder + ": " + error.message();
        return;
    }
    const std::string record = folder + kOwnerSuffix;
    if (::unlink(record.c_str()) != 0 && errno != ENOENT)
        why = record + ": " + std::strerror(errno);
}

} // namespace

TProcessTemp::TProcessTemp()
{
    const int threads = runningThreads();
    if (threads != 1) {
        _error = threads == 0 ? std::string("the process's threads cannot be counted (/proc/self/status)")
                              : "the process already runs " + std::to_string(threads) + " threads";
        _error += ": TMPDIR is left as it is, since another thread may read it, and no temporary folder of "
                  "the process's own is made";
        return;
    }
    const std::string given = namedFolder();
    std::string why;
    const std::string own = qelfolders::UserTemporaryFolder(given, why);
    if (own.empty()) {
        _error = why;
        return;
    }
    std::string pattern = own + "/" + kProcessFolderPrefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        _error = pattern + ": " + std::strerror(errno);
        return;
    }
    if (!WriteOwnerRecord(pattern, why)) {
        _error = pattern + ": its owner cannot be recorded: " + why;
        ::rmdir(pattern.c_str());
        return;
    }
    gGiven = given;
    gReplaced = true;
    if (::setenv(kGivenTemporaryVariable, given.c_str(), 1) != 0 ||
        ::setenv("TMPDIR", pattern.c_str(), 1) != 0) {
        gReplaced = false;
        _error = std::string("TMPDIR: ") + std::strerror(errno);
        std::string left;
        removeFolder(pattern, left);
        if (!left.empty())
            _error += "; " + left;
        return;
    }
    _folder = pattern;
}

TProcessTemp::~TProcessTemp()
{
    if (_folder.empty())
        return;
    std::string why;
    removeFolder(_folder, why);
    if (!why.empty())
        std::fprintf(stderr, "the process's temporary folder is left: %s\n", why.c_str());
}

std::string GivenTemporaryFolder()
{
    if (gReplaced)
        return gGiven;
    // Code of the process that cannot see the record (a bundle), while
    // TMPDIR names a process folder.
    const char* given = std::getenv(kGivenTemporaryVariable);
    if (given && given[0] == '/' && !ProcessTempSiblings().empty())
        return given;
    return namedFolder();
}

std::string ProcessTempSiblings()
{
    const char* named = std::getenv("TMPDIR");
    if (!named)
        return {};
    std::string folder = named;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos || slash == 0 ||
        folder.compare(slash + 1, std::strlen(kProcessFolderPrefix), kProcessFolderPrefix) != 0)
        return {};
    struct stat record {};
    if (::lstat((folder + kOwnerSuffix).c_str(), &record) != 0 || !S_ISREG(record.st_mode))
        return {};
    return folder.substr(0, slash);
}

} // namespace qelre

namespace qelre {

namespace {

// Whether `fd` is a folder of the effective user's that nobody else may use.
bool privateFolder(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

// Whether `name` is the user's folder of a temporary folder, or one of its
// fresh stand-ins.
bool userFolderName(const std::string& name)
{
    const std::string own = "qel-" + std::to_string(::geteuid());
    return name == own || (name.size() == own.size() + 7 && name.compare(0, own.size(), own) == 0 &&
                           name[own.size()] == '.' && name.find('/') == std::string::npos);
}

} // namespace

int ForEachProcessTempBase(const std::function<void(const std::string& folder)>& sweep)
{
    std::vector<std::pair<dev_t, ino_t>> handed;
    int count = 0;
    // Hands the folder open as `fd` once, when private; closes it.
    const auto hand = [&](int fd) {
        struct stat info {};
        if (fd < 0)
            return;
        if (privateFolder(fd) && ::fstat(fd, &info) == 0 &&
            std::find(handed.begin(), handed.end(), std::pair{info.st_dev, info.st_ino}) == handed.end()) {
            handed.emplace_back(info.st_dev, info.st_ino);
            sweep("/proc/self/fd/" + std::to_string(fd));
            ++count;
        }
        ::close(fd);
    };
    const std::string siblings = ProcessTempSiblings();
    if (!siblings.empty())
        hand(::open(siblings.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    std::vector<std::string> bases{GivenTemporaryFolder()};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        bases.emplace_back(runtime);
    for (const std::string& base : bases) {
        // The base itself is the system's or the session's, named as given.
        const int folder = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            continue;
        DIR* entries = ::fdopendir(folder);
        if (!entries) {
            ::close(folder);
            continue;
        }
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(entries))
            if (userFolderName(entry->d_name))
                names.emplace_back(entry->d_name);
        for (const std::string& name : names)
            hand(::openat(::dirfd(entries), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        ::closedir(entries);
    }
    return count;
}

} // namespace qelre
