#include "NThreadPool.h"

#include <algorithm>
#include <system_error>

namespace {

std::atomic<uint64_t> gThreadsStarted{0};
// The pool whose worker the current thread is, if any.
thread_local const NThreadPool* tPool = nullptr;

// Spins of a worker looking for the next batch before it sleeps.
constexpr int kSpins = 2000;

inline void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

struct NThreadPool::Batch {
    Call call;
    void* data;
    unsigned count;
    unsigned next = 0;                 // under the pool's lock
    std::atomic<unsigned> finished{0}; // written under the pool's lock
};

NThreadPool::NThreadPool(unsigned workers)
{
    workers = std::max(1u, workers);
    _threads.reserve(workers);
    try {
        for (unsigned i = 0; i < workers; ++i) {
            _threads.emplace_back([this] { work(); });
            ++gThreadsStarted;
        }
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _work.notify_all();
        for (auto& t : _threads)
            t.join();
        throw;
    }
}

NThreadPool::~NThreadPool()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _work.notify_all();
    for (auto& t : _threads)
        t.join();
}

NThreadPool& NThreadPool::Shared()
{
    static NThreadPool pool(8);
    return pool;
}

uint64_t NThreadPool::ThreadsStarted()
{
    return gThreadsStarted.load();
}

bool NThreadPool::take(Batch*& batch, unsigned& index)
{
    if (_batches.empty())
        return false;
    batch = _batches.front();
    index = batch->next++;
    if (batch->next == batch->count) {
        _batches.pop_front();
        --_waiting;
    }
    return true;
}

void NThreadPool::work()
{
    tPool = this;
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        Batch* batch = nullptr;
        unsigned index = 0;
        if (take(batch, index)) {
            lock.unlock();
            batch->call(batch->data, index);
            lock.lock();
            // The caller leaves only after seeing the last count under the
            // lock, so the batch is not touched after this.
            if (++batch->finished == batch->count)
                _finished.notify_all();
            continue;
        }
        if (_stop)
            return;
        lock.unlock();
        for (int i = 0; i < kSpins && _waiting.load(std::memory_order_relaxed) == 0; ++i)
            spinPause();
        lock.lock();
        _work.wait(lock, [this] { return _stop || !_batches.empty(); });
    }
}

void NThreadPool::Run(unsigned count, Call call, void* data)
{
    if (count == 0)
        return;
    if (tPool == this) {
        for (unsigned i = 0; i < count; ++i)
            call(data, i);
        return;
    }
    Batch batch{call, data, count};
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _batches.push_back(&batch);
        ++_waiting;
    }
    _work.notify_all();
    for (int i = 0; i < kSpins && batch.finished.load(std::memory_order_acquire) != count; ++i)
        spinPause();
    std::unique_lock<std::mutex> lock(_mutex);
    _finished.wait(lock, [&] { return batch.finished.load() == count; });
}
