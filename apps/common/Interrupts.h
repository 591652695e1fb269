#pragma once

// A run's interrupts: SIGINT and SIGTERM, blocked before the first thread
// starts (so every thread inherits the mask; make it first thing in main,
// while the process has one thread) and read from a signal descriptor by a
// thread of its own, which only remembers the first signal and calls what
// the program asked it to call (stop its job). No signal handler runs at
// all, so the program ends the way it chooses: its output given up, its
// temporary folder removed. Without a signal descriptor the signals end the
// program as they do by default. Ends with the program.

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace qelapps {

class TInterrupts {
public:
    TInterrupts()
    {
        sigemptyset(&_set);
        sigaddset(&_set, SIGINT);
        sigaddset(&_set, SIGTERM);
        if (pthread_sigmask(SIG_BLOCK, &_set, nullptr) != 0)
            return;
        _signals = ::signalfd(-1, &_set, SFD_CLOEXEC);
        _end = ::eventfd(0, EFD_CLOEXEC);
        if (_signals >= 0 && _end >= 0)
            _watcher = std::thread([this] { watch(); });
        else
            pthread_sigmask(SIG_UNBLOCK, &_set, nullptr);
    }
    ~TInterrupts()
    {
        if (_watcher.joinable()) {
            const uint64_t one = 1;
            if (::write(_end, &one, sizeof one) == sizeof one)
                _watcher.join();
            else
                _watcher.detach();
        }
        for (int fd : {_signals, _end})
            if (fd >= 0)
                ::close(fd);
    }
    TInterrupts(const TInterrupts&) = delete;
    TInterrupts& operator=(const TInterrupts&) = delete;

    // What the next interrupt calls, on the watcher's thread (empty:
    // nothing); after an interrupt that came before, it is called at once.
    void OnInterrupt(std::function<void()> stop)
    {
        std::lock_guard<std::mutex> lock(_lock);
        _stop = std::move(stop);
        if (_stop && Signal() != 0)
            _stop();
    }
    // The signal that interrupted the run, 0 for none.
    int Signal() const { return _signal.load(); }

private:
    void watch()
    {
        pollfd wait[2] = {{_signals, POLLIN, 0}, {_end, POLLIN, 0}};
        for (;;) {
            if (::poll(wait, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (wait[1].revents & POLLIN)
                return;
            signalfd_siginfo info{};
            if ((wait[0].revents & POLLIN) && ::read(_signals, &info, sizeof info) == sizeof info) {
                int none = 0;
                _signal.compare_exchange_strong(none, int(info.ssi_signo));
                std::lock_guard<std::mutex> lock(_lock);
                if (_stop)
                    _stop();
            }
        }
    }

    sigset_t _set;
    int _signals = -1, _end = -1;
    std::atomic<int> _signal{0};
    std::mutex _lock;
    std::function<void()> _stop;
    std::thread _watcher;
};

// How a program's line names the signal: "SIGINT", "SIGTERM", else
// "signal N".
inline std::string SignalName(int signal)
{
    const char* name = sigabbrev_np(signal);
    return name ? "SIG" + std::string(name) : "signal " + std::to_string(signal);
}

} // namespace qelapps
