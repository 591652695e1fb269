#pragma once

// A file descriptor owned for a scope (TDescriptor: closed on every way out
// unless released; -1 for none), and the copy of the whole of an open file
// into another (CopyAll).

#include <unistd.h>

namespace qelfolders {

struct TDescriptor {
    int fd = -1;
    explicit TDescriptor(int d = -1) : fd(d) {}
    ~TDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    // The descriptor, no longer closed here.
    int release()
    {
        const int d = fd;
        fd = -1;
        return d;
    }
};

// Writes every byte of the file open on `from`, read from its start
// whatever the descriptor's offset, to `to`, going on after interruptions;
// false when a read or a write fails (errno then says why).
bool CopyAll(int from, int to);

} // namespace qelfolders
