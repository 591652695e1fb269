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
// - A batch may also be started and joined apart (Start, Wait), so that the
//   caller works beside it; its Job must outlive the batch, and Wait (or the
//   Job's destructor) joins it.
// - Workers wait briefly for the next batch before they sleep (kSpins
//   pauses, or as many as the pool is made with), so that a caller running
//   many small batches in a row does not pay a wake-up each; a pool whose
//   batches come one at a time, far apart, is made with none, its idle
//   workers then spending no processor time the page's own threads need.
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

    // A batch started by Start: owned by the caller, joined by Wait. The
    // destructor joins a batch still running.
    class Job {
    public:
        Job() = default;
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;
        ~Job();
        bool Running() const { return _pool != nullptr; }

    private:
        friend class NThreadPool;
        NThreadPool* _pool = nullptr;
        Call _call = nullptr;
        void* _data = nullptr;
        unsigned _count = 0;
        unsigned _next = 0;                 // under the pool's lock
        std::atomic<unsigned> _finished{0}; // written under the pool's lock
    };

    // The pauses of a worker looking for the next batch before it sleeps.
    static constexpr int kSpins = 2000;

    explicit NThreadPool(unsigned workers, int spins = kSpins);
    ~NThreadPool();
    NThreadPool(const NThreadPool&) = delete;
    NThreadPool& operator=(const NThreadPool&) = delete;

    // The process's pool, made at the first call.
    static NThreadPool& Shared();
    // How many threads every pool of the process has started so far.
    static uint64_t ThreadsStarted();

    unsigned Workers() const { return unsigned(_threads.size()); }

    void Run(unsigned count, Call call, void* data);
    // Starts the batch on the workers and returns at once (from a worker of
    // this pool the calls run before it returns). The job must not be
    // running.
    void Start(Job& job, unsigned count, Call call, void* data);
    // Returns when every call of the job's batch has returned; at once for a
    // job that is not running.
    void Wait(Job& job);
    // body(index) for every index below count.
    template <class Body> void Run(unsigned count, Body& body)
    {
        Run(
            count, [](void* data, unsigned index) { (*static_cast<Body*>(data))(index); }, &body);
    }

private:
    void work();
    // Takes the next call of the first waiting batch; false when none waits.
    bool take(Job*& batch, unsigned& index);

    std::mutex _mutex;
    std::condition_variable _work;
    std::condition_variable _finished;
    std::deque<Job*> _batches;
    // Batches with calls not yet taken, read without the lock while waiting.
    std::atomic<unsigned> _waiting{0};
    bool _stop = false;
    int _spins;
    std::vector<std::thread> _threads;
};
