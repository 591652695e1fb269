// A job's time cap: the watch calls its action once the time has gone by,
// and never once it has been ended first.
#include "JobDeadline.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

TEST(JobDeadline, PassingCallsTheActionOnceAndEndingFirstNever)
{
    std::mutex lock;
    std::condition_variable told;
    int calls = 0;
    {
        qelripmonitor::TJobDeadline deadline(0.01, [&] {
            const std::lock_guard<std::mutex> hold(lock);
            ++calls;
            told.notify_all();
        });
        std::unique_lock<std::mutex> hold(lock);
        told.wait(hold, [&] { return calls > 0; });
        hold.unlock();
        EXPECT_TRUE(deadline.End());
        EXPECT_TRUE(deadline.End());
    }
    EXPECT_EQ(calls, 1);

    bool called = false;
    {
        qelripmonitor::TJobDeadline deadline(3600, [&] { called = true; });
        EXPECT_FALSE(deadline.End());
    }
    EXPECT_FALSE(called);
}

} // namespace
