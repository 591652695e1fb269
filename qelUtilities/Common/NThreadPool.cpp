#include "NThreadPool.h"

#include <algorithm>
#include <system_error>

namespace {

std::atomic<uint64_t> gThreadsStarted{0};
// The pool whose worker the current thread is, if any.
thread_local const NThreadPool* tPool = nullptr;

inline void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

NThreadPool::Job::~Job()
{
    if (_pool)
        _pool->Wait(*this);
}

NThreadPool::NThreadPool(unsigned workers, int spins) : _spins(spins)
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

bool NThreadPool::take(Job*& batch, unsigned& index)
{
    if (_batches.empty())
        return false;
    batch = _batches.front();
    index = batch->_next++;
    if (batch->_next == batch->_count) {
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
        Job* batch = nullptr;
        unsigned index = 0;
        if (take(batch, index)) {
            lock.unlock();
            batch->_call(batch->_data, index);
            lock.lock();
            // The caller leaves only after seeing the last count under the
            // lock, so the batch is not touched after this.
            if (++batch->_finished == batch->_count)
                _finished.notify_all();
            continue;
        }
        if (_stop)
            return;
        lock.unlock();
        for (int i = 0; i < _spins && _waiting.load(std::memory_order_relaxed) == 0; ++i)
            spinPause();
        lock.lock();
        _work.wait(lock, [this] { return _stop || !_batches.empty(); });
    }
}

void NThreadPool::Run(unsigned count, Call call, void* data)
{
    Job job;
    Start(job, count, call, data);
    Wait(job);
}

void NThreadPool::Start(Job& job, unsigned count, Call call, void* data)
{
    if (count == 0)
        return;
    if (tPool == this) {
        for (unsigned i = 0; i < count; ++i)
            call(data, i);
        return;
    }
    job._call = call;
    job._data = data;
    job._count = count;
    job._next = 0;
    job._finished.store(0, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _batches.push_back(&job);
        ++_waiting;
        job._pool = this;
    }
    _work.notify_all();
}

void NThreadPool::Wait(Job& job)
{
    if (!job._pool)
        return;
    const unsigned count = job._count;
    for (int i = 0; i < kSpins && job._finished.load(std::memory_order_acquire) != count; ++i)
        spinPause();
    std::unique_lock<std::mutex> lock(_mutex);
    _finished.wait(lock, [&] { return job._finished.load() == count; });
    job._pool = nullptr;
}
