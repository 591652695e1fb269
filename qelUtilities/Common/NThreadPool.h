#pragma once

// NThreadPool: a fixed set of worker threads, made once, that runs short
// batches of numbered calls (call(data, 0) .. call(data, count - 1)) for a
// caller that waits for the whole batch. The process shares one (Shared),
// made at its first use with eight workers (as many as the most row bands a
// tile is split into, so that such a batch runs at once without more
// threads than it can use); its workers live until the process ends, so a
// batch starts no thread.
//
// Rules:
// - The calls of a batch run on the workers, never on the caller, in any
//   order and at once; Run returns only after every call of its batch has
//   returned.
// - A batch started from a worker of the same pool runs on that worker, in
//   order, so that a nested batch never waits for workers that wait for it.
// - A call must not throw: the callers catch inside their calls (an escaping
//   exception ends the process).
// - Workers wait briefly for the next batch before they sleep, so that a
//   caller running many small batches in a row does not pay a wake-up each.
// - Constructing throws std::system_error when a thread cannot be made
//   (the threads already made are joined first).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class NThreadPool {
public:
    using Call = void (*)(void* data, unsigned index);

    explicit NThreadPool(unsigned workers);
    ~NThreadPool();
    NThreadPool(const NThreadPool&) = delete;
    NThreadPool& operator=(const NThreadPool&) = delete;

    // The process's pool, made at the first call.
    static NThreadPool& Shared();
    // How many threads every pool of the process has started so far.
    static uint64_t ThreadsStarted();

    unsigned Workers() const { return unsigned(_threads.size()); }

    void Run(unsigned count, Call call, void* data);
    // body(index) for every index below count.
    template <class Body> void Run(unsigned count, Body& body)
    {
        Run(
            count, [](void* data, unsigned index) { (*static_cast<Body*>(data))(index); }, &body);
    }

private:
    struct Batch;

    void work();
    // Takes the next call of the first waiting batch; false when none waits.
    bool take(Batch*& batch, unsigned& index);

    std::mutex _mutex;
    std::condition_variable _work;
    std::condition_variable _finished;
    std::deque<Batch*> _batches;
    // Batches with calls not yet taken, read without the lock while waiting.
    std::atomic<unsigned> _waiting{0};
    bool _stop = false;
    std::vector<std::thread> _threads;
};
