/*
 * Runs a thread that sleeps on a condition variable until the deadline comes or End sets
 * `_ending`; one mutex guards both flags.
 */
#include "JobDeadline.h"

#include <algorithm>
#include <chrono>

namespace qelripmonitor {
namespace {

// Longer than any job runs (about 31 years), and within the clock's range.
constexpr double kLongest = 1e9;

} // namespace

TJobDeadline::TJobDeadline(double seconds, std::function<void()> passed)
{
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(std::min(seconds, kLongest)));
    _watch = std::thread([this, until, passed = std::move(passed)] {
        std::unique_lock<std::mutex> hold(_lock);
        if (_ended.wait_until(hold, until, [this] { return _ending; }))
            return;
        _passed = true;
        // The callback runs without the mutex. End still waits for it in join, so the callback
        // must not end or destroy this object itself.
        hold.unlock();
        passed();
    });
}

TJobDeadline::~TJobDeadline()
{
    End();
}

bool TJobDeadline::End()
{
    {
        const std::lock_guard<std::mutex> hold(_lock);
        _ending = true;
    }
    _ended.notify_all();
    // False on a second call, such as the destructor's after an explicit End.
    if (_watch.joinable())
        _watch.join();
    const std::lock_guard<std::mutex> hold(_lock);
    return _passed;
}

} // namespace qelripmonitor
