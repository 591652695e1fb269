#pragma once

// The opens of one file by any process, counted from the object's making on:
// what a test checks when a file must not be read at all (the system queues
// the events, so none is missed once the reader has ended). Linux inotify.

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

namespace qeltest {

class FileOpens {
public:
    // `alsoWatched`: further events watched (not counted), so that the opens
    // they come between are not folded into one: IN_ACCESS counts apart an
    // open that follows a read of the file.
    explicit FileOpens(const std::filesystem::path& file, uint32_t alsoWatched = 0)
        : _fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          _watch(_fd < 0 ? -1 : ::inotify_add_watch(_fd, file.c_str(), IN_OPEN | alsoWatched))
    {
    }
    ~FileOpens()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    // Whether the file is watched (errno says why not).
    bool Watching() const { return _watch >= 0; }
    // The opens seen since the last count (the system may fold opens that
    // follow each other into one); -1 when events were lost.
    int Count() const
    {
        int opens = 0;
        alignas(inotify_event) char buffer[16 * 1024];
        for (ssize_t got; (got = ::read(_fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->mask & IN_Q_OVERFLOW)
                    return -1;
                opens += (e->mask & IN_OPEN) != 0;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        return opens;
    }

private:
    int _fd;
    int _watch;
};

} // namespace qeltest
