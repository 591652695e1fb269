#pragma once

#include "NBaseObject.h"

#include <Poco/Runnable.h>

#include <memory>

namespace Poco {
class Thread;
}

// What a thread runs: a function with one data pointer.
class NWorker : public Poco::Runnable {
public:
    using Function = int (*)(void* data);

    NWorker(Function function, void* data) : _function(function), _data(data) {}
    ~NWorker() override;
    // Calls the function with the data when there is a function.
    void run() override;

private:
    Function _function;
    void* _data;
};

// A thread that runs one function with one data pointer. It can be started
// again once its function has returned. The operations that need the
// underlying thread raise the integer -1 when it is missing.
//
// Each start hands the running thread a worker of its own, shared with this
// object, so destroying the object while its function runs leaves the thread
// to end by itself without pulling the worker out from under it.
class NThread : public NBaseObject {
    NDECLARE_DYNAMIC(NThread)

public:
    NThread();
    ~NThread() override;
    NThread(const NThread&) = delete;
    NThread& operator=(const NThread&) = delete;

    // Not while the thread runs.
    void SetData(void* data) { _data = data; }
    void* GetData() const { return _data; }

    // Runs the function with the stored data; a running thread raises Poco's
    // exception.
    void Start(NWorker::Function function);
    void Wait();
    // Raises Poco::TimeoutException when the thread has not ended in time.
    void Wait(long milliseconds);
    bool TryWait(long milliseconds);
    bool IsRunning() const;

    static void Sleep(long milliseconds);
    static void YieldCpu();

private:
    Poco::Thread& _checked() const;

    void _join();

    Poco::Thread* _thread;
    // A started thread is joined once, even when it ended by itself: the
    // join is what orders its last use of the worker before this object
    // frees or replaces it.
    bool _joined = true;
    std::shared_ptr<NWorker> _worker;
    void* _data = nullptr;
};
