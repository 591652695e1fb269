#include "TXJBCache.h"

#include "DataObjects/NRipErrorBoundary.h"
#include "NException.h"
#include "NLog.h"
#include "RipOwnerRecord.h"
#include "RipProcessTemp.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

// Byte for byte: on a file system that tells letter cases apart, "a.xjb"
// and "A.xjb" are two containers with two folders.
bool samePath(const NPath& a, const NPath& b)
{
    return a.Data(NString::kEncodingUTF8) == b.Data(NString::kEncodingUTF8);
}

using qelre::kOwnerSuffix;

// The folder's path without its trailing "/".
std::string bare(const NPath& folder)
{
    std::string path = folder.Data(NString::kEncodingUTF8);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The process id an owner record holds, or 0 when it holds none: decimal
// digits and a line feed, nothing else.
pid_t recordedOwner(const std::string& record)
{
    const int fd = ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[32] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got < 2 || text[got - 1] != '\n')
        return 0;
    long long pid = 0;
    for (ssize_t i = 0; i + 1 < got; ++i) {
        if (text[i] < '0' || text[i] > '9' || pid > 1000000000)
            return 0;
        pid = pid * 10 + (text[i] - '0');
    }
    return static_cast<pid_t>(pid);
}

// Whether the process has ended: a definite "no such process", or one that
// has died and waits only for its parent to collect it (a zombie: a program
// killed under a session or a script that has not waited for it yet); one
// of another user's is alive.
bool ended(pid_t pid)
{
    if (pid <= 0)
        return false;
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    // "<pid> (<name>) <state> ...": the name may hold blanks and brackets,
    // so the state follows its last ")".
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(stat.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[512] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return false;
    const char* close = std::strrchr(text, ')');
    return close && close[1] == ' ' && (close[2] == 'Z' || close[2] == 'X');
}

} // namespace

TXJBCache& TXJBCache::Process()
{
    static TXJBCache cache;
    return cache;
}

void TXJBCache::Push(const NPath& container, const NPath& folder, void*, void*, void*)
{
    std::lock_guard<std::mutex> hold(_lock);
    try {
        for (const auto& item : _items)
            if (samePath(item->container, container) && samePath(item->folder, folder)) {
                ++item->useCount;
                return;
            }
        auto item = std::make_unique<TXJBItemsCache>(container, folder);
        item->useCount = 1;
        _items.push_back(std::move(item));
        if (!folder.Empty())
            RecordOwner(folder);
    } catch (const std::exception& exc) {
        HandleCaught(exc);
    }
}

void TXJBCache::Pop(const NPath& container, const NPath& folder)
{
    std::lock_guard<std::mutex> hold(_lock);
    for (const auto& item : _items)
        if (samePath(item->container, container) && samePath(item->folder, folder)) {
            if (item->useCount > 0)
                --item->useCount;
            return;
        }
}

void TXJBCache::RecordOwner(const NPath& folder)
{
    std::string why;
    // The job goes on: only the removal after a kill is lost.
    if (!qelre::WriteOwnerRecord(bare(folder), why))
        NLog::Warning("Container folder " + bare(folder) + ": its owner cannot be recorded: " + why);
}

int TXJBCache::SweepLeftovers(const NPath& temp)
{
    int removed = 0;
    std::error_code error;
    const std::string base = bare(temp);
    std::filesystem::directory_iterator entries(base, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        const size_t suffix = std::strlen(kOwnerSuffix);
        // A container's extraction, or a program's own temporary folder
        // (RipProcessTemp.h) with the extractions it holds.
        const bool ours = name.compare(0, 3, "xjb") == 0 || name.rfind(qelre::kProcessFolderPrefix, 0) == 0;
        if (!ours || name.size() <= 3 + suffix ||
            name.compare(name.size() - suffix, suffix, kOwnerSuffix) != 0)
            continue;
        if (!ended(recordedOwner(entries->path().string())))
            continue;
        const std::string folder = base + "/" + name.substr(0, name.size() - suffix);
        try {
            Remove(NPath(folder + "/", NString::kEncodingUTF8));
            ++removed;
        } catch (const std::exception& exc) {
            HandleCaught(exc);
        }
    }
    return removed;
}

void TXJBCache::Remove(const NPath& folder)
{
    const std::string path = bare(folder);
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (!error && status.type() != std::filesystem::file_type::not_found) {
        if (status.type() != std::filesystem::file_type::directory)
            throw QelRuntimeException("Container folder " + path + " is not a folder and is left", 0);
        std::filesystem::remove_all(path, error);
        if (error)
            throw QelRuntimeException("Container folder " + path + " cannot be removed: " + error.message(),
                                      0);
    }
    // The record goes last: a folder left behind keeps it for a later sweep.
    if (::unlink((path + kOwnerSuffix).c_str()) != 0 && errno != ENOENT)
        throw QelRuntimeException(
            "Container folder " + path + ": its owner record cannot be removed: " + std::strerror(errno), 0);
}

int32_t TXJBCache::Flush(const NPath* container)
{
    std::lock_guard<std::mutex> hold(_lock);
    try {
        for (auto at = _items.begin(); at != _items.end();) {
            TXJBItemsCache& item = **at;
            if (container && !samePath(item.container, *container)) {
                ++at;
                continue;
            }
            if (item.useCount > 0) {
                // In use: the last Pop and a later flush take it.
                ++at;
                continue;
            }
            if (!item.folder.Empty())
                Remove(item.folder);
            at = _items.erase(at);
        }
        return 0;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
    }
    return -1;
}

int32_t TXJBCache::UseCount(const NPath& container) const
{
    std::lock_guard<std::mutex> hold(_lock);
    for (const auto& item : _items)
        if (samePath(item->container, container))
            return item->useCount;
    return -1;
}

size_t TXJBCache::Size() const
{
    std::lock_guard<std::mutex> hold(_lock);
    return _items.size();
}
