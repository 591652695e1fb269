#pragma once

// The running process's and the calling thread's ids (keys of the RIP
// engine's error handlers, part of a job container's folder name).

#include <cstdint>

class NProcess {
public:
    NProcess() = delete;
    static int32_t Id();
    // The kernel's id of the calling thread: unique among the live threads
    // of the system, equal to Id() on the main thread.
    static int32_t ThreadId();
};
