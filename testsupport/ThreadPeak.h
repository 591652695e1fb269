#pragma once

// The most threads a running process had at once, as /proc says: its
// "Threads:" count looked at every millisecond by a thread of this process
// from the moment the object is made until Stop (or the object goes). A
// thread that lives less than that may be missed, so the figure can only
// under-count: a bound of "at most" on it never fails for the sampling's
// sake. The process is named by a descriptor of its /proc folder, opened
// while it runs (before anyone has waited for it), so once it has been
// reaped the counter reads nothing more, even when another process has
// taken its id.

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace qeltest {

// The threads the process of /proc folder descriptor `folder` has now; 0
// once it is gone (or where its status cannot be read).
inline int ThreadsIn(int folder)
{
    const int status = ::openat(folder, "status", O_RDONLY | O_CLOEXEC);
    if (status < 0)
        return 0;
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(status, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    ::close(status);
    const size_t at = text.find("\nThreads:");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 9);
}

class ThreadPeak {
public:
    explicit ThreadPeak(pid_t pid)
        : _folder(pid > 0
                      ? ::open(("/proc/" + std::to_string(pid)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                      : -1)
    {
        if (_folder < 0)
            return;
        _peak = ThreadsIn(_folder);
        _counter = std::thread([this] {
            while (!_stop.load()) {
                _peak = std::max(_peak.load(), ThreadsIn(_folder));
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~ThreadPeak()
    {
        Stop();
        if (_folder >= 0)
            ::close(_folder);
    }
    ThreadPeak(const ThreadPeak&) = delete;
    ThreadPeak& operator=(const ThreadPeak&) = delete;

    // Ends the counting; the most threads seen (0: the process was never
    // seen).
    int Stop()
    {
        _stop.store(true);
        if (_counter.joinable())
            _counter.join();
        return _peak.load();
    }

private:
    int _folder = -1;
    std::atomic<int> _peak{0};
    std::atomic<bool> _stop{false};
    std::thread _counter;
};

} // namespace qeltest
