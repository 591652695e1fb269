#pragma once

#include <sys/types.h>

#include <string>

namespace qeltest {

// A child process that holds a record lock on the whole of a file until the
// object goes away. Record locks exclude other processes only, so tests that
// need a file locked "by someone else" use one of these.
class LockHolder {
public:
    enum class Kind { Shared, Exclusive };
    // Returns once the child holds the lock; throws std::runtime_error when it
    // cannot take it.
    LockHolder(const std::string& path, Kind kind);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Lets the child unlock and end, and waits for it.
    void release();

private:
    pid_t _pid = -1;
    int _control = -1;
};

// Whether another process could take a lock on the whole file at once
// (without waiting).
bool LockableByAnotherProcess(const std::string& path, LockHolder::Kind kind);

} // namespace qeltest
