#include "QelStagePool.h"

#include <glib.h>

#include <atomic>
#include <new>
#include <system_error>

namespace qelvips {

namespace {

// The calls running on the pool, of kStageThreads.
std::atomic<int> gRunning{0};
// Whether this thread is one of the pool's.
thread_local bool tOnPool = false;
// Starts still to fail, for tests.
std::atomic<int> gFailingStarts{0};

NThreadPool* Pool()
{
    static NThreadPool* pool = []() -> NThreadPool* {
        try {
            // Never destroyed: readers may still go while the process exits.
            // A reader starts its calls one at a time as it has work, never
            // a run of small batches: idle workers sleep at once, leaving
            // the processor to the threads that write the page.
            return new NThreadPool(kStageThreads, 0);
        } catch (const std::system_error& failure) {
            g_log("qelvips", G_LOG_LEVEL_DEBUG, "readers do their stages' work themselves: %s",
                  failure.what());
        } catch (const std::bad_alloc&) {
            g_log("qelvips", G_LOG_LEVEL_DEBUG, "%s", "readers do their stages' work themselves");
        }
        return nullptr;
    }();
    return pool;
}

bool TakeThread()
{
    int running = gRunning.load(std::memory_order_relaxed);
    while (running < kStageThreads)
        if (gRunning.compare_exchange_weak(running, running + 1, std::memory_order_relaxed))
            return true;
    return false;
}

void RunStage(void* data, unsigned)
{
    auto* stage = static_cast<StageCall*>(data);
    tOnPool = true;
    stage->call(stage->data);
    // The pool's thread is free for another call; nothing of the stage is
    // touched after this but by the pool, which its owner waits for.
    gRunning.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace

bool StartStage(StageCall& stage, void (*call)(void* data), void* data)
{
    if (tOnPool)
        return false;
    NThreadPool* pool = Pool();
    if (!pool || !TakeThread())
        return false;
    WaitForStage(stage);
    stage.call = call;
    stage.data = data;
    try {
        if (gFailingStarts.load(std::memory_order_relaxed) > 0 &&
            gFailingStarts.fetch_sub(1, std::memory_order_relaxed) > 0)
            throw std::bad_alloc();
        // Queueing the call may allocate.
        pool->Start(stage.job, 1, RunStage, &stage);
    } catch (const std::bad_alloc&) {
        // Not started: the thread taken for it is free again, and the
        // reader does the work itself.
        gRunning.fetch_sub(1, std::memory_order_relaxed);
        return false;
    }
    return true;
}

void FailStageStartsForTests(int count)
{
    gFailingStarts.store(count, std::memory_order_relaxed);
}

void WaitForStage(StageCall& stage)
{
    if (stage.job.Running())
        Pool()->Wait(stage.job);
}

} // namespace qelvips
