#pragma once

// A full disk for the test that holds one: while it lives, no file this
// process writes grows past `room` bytes. It sets the kernel's file-size
// limit, so every writer meets the failure at its own write call, as it
// would meet a full disk, whatever library does the writing; a write past
// the limit fails with EFBIG instead of raising SIGXFSZ. Files are only
// refused growth, never shortened. The limit and the signal's disposition
// are put back when the object goes.

#include <sys/resource.h>

#include <csignal>
#include <cstddef>
#include <stdexcept>

namespace qeltest {

class ScopedDiskFull {
public:
    explicit ScopedDiskFull(size_t room)
    {
        if (getrlimit(RLIMIT_FSIZE, &_old) != 0)
            throw std::runtime_error("cannot read the file-size limit");
        _signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = _old;
        limited.rlim_cur = rlim_t(room);
        if (_old.rlim_max != RLIM_INFINITY && limited.rlim_cur > _old.rlim_max)
            limited.rlim_cur = _old.rlim_max;
        if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
            std::signal(SIGXFSZ, _signal);
            throw std::runtime_error("cannot set the file-size limit");
        }
    }
    ~ScopedDiskFull()
    {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _signal);
    }
    ScopedDiskFull(const ScopedDiskFull&) = delete;
    ScopedDiskFull& operator=(const ScopedDiskFull&) = delete;

private:
    rlimit _old{};
    void (*_signal)(int) = SIG_DFL;
};

} // namespace qeltest
