#include "NTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Long enough never to run out when the code is right.
constexpr auto kGenerous = std::chrono::seconds(20);

// Counts the calls of a timer and what they saw.
struct Ticks {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    std::thread::id thread;
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    std::chrono::milliseconds busy{0};

    static int tick(void* data)
    {
        auto& self = *static_cast<Ticks*>(data);
        const int now = ++self.inside;
        int most = self.mostInside;
        while (now > most && !self.mostInside.compare_exchange_weak(most, now)) {
        }
        if (self.busy.count())
            std::this_thread::sleep_for(self.busy);
        --self.inside;
        std::lock_guard lock(self.mutex);
        ++self.count;
        self.thread = std::this_thread::get_id();
        self.changed.notify_all();
        return 0;
    }

    bool waitFor(int calls)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kGenerous, [&] { return count >= calls; });
    }

    int calls()
    {
        std::lock_guard lock(mutex);
        return count;
    }
};

// The tests' clock: the ticks of a timer of its own with the period of the
// timer under test. A test lets time pass by waiting for a number of these
// ticks, never for a length of time, so a slow machine only makes it slower.
void letTicksPass(int ticks, long period)
{
    Ticks clock;
    NTimer timer(period, period);
    timer.SetTimerNotifyCB(&Ticks::tick, &clock);
    timer.Start();
    EXPECT_TRUE(clock.waitFor(ticks));
    timer.Stop();
}

TEST(Timer, CallsRepeatedlyOnAPoolThreadUntilStopped)
{
    Ticks ticks;
    NTimer timer(10, 10);
    timer.SetTimerNotifyCB(&Ticks::tick, &ticks);
    // Not started: no call while the clock ticks five periods.
    letTicksPass(5, 10);
    EXPECT_EQ(ticks.calls(), 0);

    timer.Start();
    ASSERT_TRUE(ticks.waitFor(3));
    timer.Stop();
    EXPECT_NE(ticks.thread, std::this_thread::get_id());
    EXPECT_EQ(ticks.inside, 0);

    // Stopped means stopped: no call in five periods after Stop returned ...
    const int stopped = ticks.calls();
    letTicksPass(5, 10);
    EXPECT_EQ(ticks.calls(), stopped);

    // ... and a later start goes on counting from there, until stopped again.
    timer.Start();
    ASSERT_TRUE(ticks.waitFor(stopped + 2));
    timer.Stop();
    const int again = ticks.calls();
    letTicksPass(5, 10);
    EXPECT_EQ(ticks.calls(), again);
}

TEST(Timer, CallsNeverOverlapAndStopWaitsForTheCallInProgress)
{
    Ticks ticks;
    ticks.busy = std::chrono::milliseconds(30); // longer than the period
    NTimer timer(1, 5);
    timer.SetTimerNotifyCB(&Ticks::tick, &ticks);
    timer.Start();
    ASSERT_TRUE(ticks.waitFor(4));
    timer.Stop();
    EXPECT_EQ(ticks.mostInside, 1);
    EXPECT_EQ(ticks.inside, 0);
}

TEST(Timer, IntervalsDefaultsAndCopies)
{
    NTimer timer;
    EXPECT_EQ(timer.GetStartInterval(), 1000);
    EXPECT_EQ(timer.GetPeriodicInterval(), 1000);
    timer.SetStartInterval(5);
    timer.SetPeriodicInterval(7);

    NTimer copy(1, 2);
    copy = timer;
    EXPECT_EQ(copy.GetStartInterval(), 5);
    EXPECT_EQ(copy.GetPeriodicInterval(), 7);
    const NTimer constructed(timer);
    EXPECT_EQ(constructed.GetPeriodicInterval(), 7);
}

TEST(Timer, WithoutAFunctionTicksHarmlessly)
{
    NTimer timer(1, 1);
    timer.Start();
    letTicksPass(5, 1);
    timer.Stop();

    // The same timer given a function afterwards calls it from its next start.
    Ticks ticks;
    timer.SetTimerNotifyCB(&Ticks::tick, &ticks);
    letTicksPass(5, 1);
    EXPECT_EQ(ticks.calls(), 0);
    timer.Start();
    EXPECT_TRUE(ticks.waitFor(2));
    timer.Stop();
}

TEST(Timer, MoreTimersThanThePoolHoldsAllRun)
{
    // The shared pool starts with room for 16 threads; each running timer
    // holds one, so the later starts must grow it.
    constexpr int kTimers = 20;
    std::vector<std::unique_ptr<Ticks>> ticks;
    std::vector<std::unique_ptr<NTimer>> timers;
    for (int i = 0; i < kTimers; ++i) {
        ticks.push_back(std::make_unique<Ticks>());
        timers.push_back(std::make_unique<NTimer>(1, 10));
        timers.back()->SetTimerNotifyCB(&Ticks::tick, ticks.back().get());
        timers.back()->Start();
    }
    for (auto& each : ticks)
        EXPECT_TRUE(each->waitFor(1));
    for (auto& timer : timers)
        timer->Stop();
}

} // namespace
