/*
 * Checks that NThreadPool runs batches of indexed calls on its worker threads. Run blocks until
 * its batch is done, while Start returns at once and leaves the joining to Wait or to the end of
 * the Job. The tests count calls with atomics, since the bodies run on several threads at once,
 * and compare thread ids to see where a call ran.
 */
#include "NThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(ThreadPool, RunsEveryIndexOnceOnWorkersAndReturnsAfterTheLast)
{
    NThreadPool pool(4);
    EXPECT_EQ(pool.Workers(), 4u);
    // The counts cover an empty batch, fewer calls than the four workers, an even multiple of them
    // and a remainder.
    for (unsigned count : {0u, 1u, 3u, 8u, 33u}) {
        std::vector<std::atomic<int>> hits(count);
        std::atomic<bool> onCaller{false};
        const auto caller = std::this_thread::get_id();
        auto body = [&](unsigned i) {
            if (std::this_thread::get_id() == caller)
                onCaller = true;
            std::this_thread::yield();
            ++hits[i];
        };
        pool.Run(count, body);
        for (unsigned i = 0; i < count; ++i)
            EXPECT_EQ(hits[i].load(), 1) << count << " " << i;
        EXPECT_FALSE(onCaller.load()) << "calls run on the workers";
    }
}

TEST(ThreadPool, BatchesStartNoThreadOnceThePoolIsMade)
{
    NThreadPool& pool = NThreadPool::Shared();
    EXPECT_GE(pool.Workers(), 8u);
    // Read after Shared has returned, so the threads started for the pool itself are already
    // counted.
    const uint64_t before = NThreadPool::ThreadsStarted();
    std::atomic<int> calls{0};
    auto body = [&](unsigned) { ++calls; };
    for (int n = 0; n < 200; ++n)
        pool.Run(8, body);
    EXPECT_EQ(calls.load(), 1600);
    EXPECT_EQ(NThreadPool::ThreadsStarted(), before);
    EXPECT_EQ(&NThreadPool::Shared(), &pool) << "one pool for the process";
}

TEST(ThreadPool, NestedBatchesRunOnTheirWorkerWithoutWaitingForThemselves)
{
    NThreadPool pool(2);
    std::atomic<int> inner{0};
    auto body = [&](unsigned) {
        const auto me = std::this_thread::get_id();
        // An unguarded vector is enough only because the five nested calls run one after another
        // on this same worker. Six outer calls of five give the 30 expected below.
        std::vector<std::thread::id> seen;
        auto nested = [&](unsigned) { seen.push_back(std::this_thread::get_id()); };
        pool.Run(5, nested);
        for (auto id : seen)
            if (id == me)
                ++inner;
    };
    pool.Run(6, body);
    EXPECT_EQ(inner.load(), 30);
}

TEST(ThreadPool, SeveralCallersShareThePool)
{
    NThreadPool pool(3);
    std::atomic<int> total{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&] {
            auto body = [&](unsigned i) { total += int(i); };
            for (int n = 0; n < 50; ++n)
                pool.Run(8, body);
        });
    for (auto& t : callers)
        t.join();
    // One batch adds 0 + 1 + ... + 7 = 28, and four callers run 50 batches each, which makes 5600.
    EXPECT_EQ(total.load(), 4 * 50 * 28);
}

TEST(ThreadPool, AStartedBatchRunsBesideTheCallerUntilItsWait)
{
    NThreadPool pool(3);
    std::atomic<bool> release{false};
    std::atomic<int> done{0};
    auto body = [&](unsigned) {
        while (!release.load())
            std::this_thread::yield();
        ++done;
    };
    using Body = decltype(body);
    // Start takes a plain function and a data pointer, so this lambda captures nothing and finds
    // the body through data. The body must therefore outlive every job that uses it.
    auto call = [](void* data, unsigned i) { (*static_cast<Body*>(data))(i); };
    NThreadPool::Job first, second;
    // Two batches in flight at once, both held until the caller lets them go.
    pool.Start(first, 4, call, &body);
    // The two batches hold six spinning calls for three workers, so Start has to return while some
    // calls have no worker yet.
    pool.Start(second, 2, call, &body);
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(done.load(), 0) << "Start does not wait for the calls";
    release = true;
    pool.Wait(first);
    pool.Wait(second);
    EXPECT_FALSE(first.Running());
    EXPECT_EQ(done.load(), 6);
    // Waiting again for a finished job returns at once.
    pool.Wait(first);
    {
        // A job left running is joined when it ends.
        NThreadPool::Job last;
        pool.Start(last, 3, call, &body);
    }
    // The six calls from before and the three of the last job; release is still true, so these do
    // not spin.
    EXPECT_EQ(done.load(), 9);
}

} // namespace
