#pragma once

// The time cap of one job: a watch that, unless ended first, calls
// `passed` once when `seconds` have gone by since it was made (on a thread
// of its own). Ending it (or its destructor) returns once the watch is over,
// so `passed` never runs after.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qelripmonitor {

class TJobDeadline {
public:
    TJobDeadline(double seconds, std::function<void()> passed);
    ~TJobDeadline();
    TJobDeadline(const TJobDeadline&) = delete;
    TJobDeadline& operator=(const TJobDeadline&) = delete;

    // Ends the watch; true when `passed` was called.
    bool End();

private:
    std::mutex _lock;
    std::condition_variable _ended;
    bool _ending = false;
    bool _passed = false;
    std::thread _watch;
};

} // namespace qelripmonitor
