#include "QelThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(CriticalRegion, NestsOnOneThreadAndExcludesOthers)
{
    EXPECT_EQ(ThreadEndCritical(), -1); // no begin: refused
    ASSERT_EQ(ThreadBeginCritical(), 0);
    ASSERT_EQ(ThreadBeginCritical(), 0); // recursive

    std::atomic<int> stage{0};
    std::thread other([&] {
        stage = 1;
        QelCriticalRegion hold; // waits until the main thread has left
        stage = 2;
    });
    while (stage.load() == 0)
        std::this_thread::yield();
    EXPECT_EQ(ThreadEndCritical(), 0);
    EXPECT_EQ(stage.load(), 1); // still inside once
    EXPECT_EQ(ThreadEndCritical(), 0);
    other.join();
    EXPECT_EQ(stage.load(), 2);
    EXPECT_EQ(ThreadEndCritical(), -1);
}

} // namespace
