/*
 * Checks the mutex, its scope lock and the event, with a second thread as the counterpart wherever
 * waiting matters. Short waits of 50 ms are used where a time-out is the expected result, and
 * kGenerous where success is expected. Exceptions raised on the other thread reach the test
 * through the future's get.
 */
#include "NEvent.h"
#include "NMutex.h"

#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

namespace {

// Long enough never to run out when the code is right; it only keeps a
// broken lock from hanging the test.
constexpr long kGenerous = 10000;

// Whether another thread can take the mutex within `milliseconds`. A time-out
// shows the mutex is held.
bool lockableFromAnotherThread(NMutex& mutex, long milliseconds)
{
    // The attempt needs a thread of its own, since the holder may lock again and would always
    // succeed. The same thread also unlocks, so the mutex is left as it was found.
    return std::async(std::launch::async,
                      [&] {
                          try {
                              mutex.Lock(milliseconds);
                          } catch (const Poco::TimeoutException&) {
                              return false;
                          }
                          mutex.Unlock();
                          return true;
                      })
        .get();
}

TEST(Mutex, HolderLocksAgainAndOthersWaitUntilEveryLevelIsReleased)
{
    NMutex mutex;
    mutex.Lock();
    // The second level of the same holder. Two Lock calls need two Unlock calls: after the first
    // Unlock one level remains and other threads still time out.
    EXPECT_NO_THROW(mutex.Lock(kGenerous));

    EXPECT_FALSE(lockableFromAnotherThread(mutex, 50));
    mutex.Unlock();
    EXPECT_FALSE(lockableFromAnotherThread(mutex, 50));
    mutex.Unlock();
    EXPECT_TRUE(lockableFromAnotherThread(mutex, kGenerous));
}

TEST(Mutex, TimedLockOfAHeldMutexRaisesPocosTimeout)
{
    NMutex mutex;
    mutex.Lock();
    auto attempt = std::async(std::launch::async, [&] { mutex.Lock(50); });
    EXPECT_THROW(attempt.get(), Poco::TimeoutException);
    mutex.Unlock();
}

TEST(Mutex, TryLockTakesOnlyAFreeOrOwnMutex)
{
    NMutex mutex;
    ASSERT_TRUE(mutex.TryLock());
    EXPECT_TRUE(mutex.TryLock()); // the holder takes it again
    // The attempt fails at once instead of waiting, so the worker has nothing to unlock.
    EXPECT_FALSE(std::async(std::launch::async, [&] { return mutex.TryLock(); }).get());
    mutex.Unlock();
    mutex.Unlock();
    EXPECT_TRUE(lockableFromAnotherThread(mutex, kGenerous));
}

TEST(AutoMutexLock, HoldsTheMutexForItsScopeEvenWhenLeftByAnException)
{
    NMutex mutex;
    {
        NAutoMutexLock lock(&mutex);
        EXPECT_FALSE(lockableFromAnotherThread(mutex, 50));
    }
    EXPECT_TRUE(lockableFromAnotherThread(mutex, kGenerous));

    // Both locks sit on one mutex, so unwinding has to release two levels before another thread
    // can get in.
    EXPECT_THROW(
        {
            NAutoMutexLock lock(&mutex);
            NAutoMutexLock nested(&mutex);
            throw std::runtime_error("leaving the scope");
        },
        std::runtime_error);
    EXPECT_TRUE(lockableFromAnotherThread(mutex, kGenerous));

    // A null mutex is accepted, both on construction and when the scope ends.
    NAutoMutexLock none(nullptr);
}

TEST(Event, AutoResetLetsOneWaiterThroughPerSet)
{
    // The first flag is the starting state, the second chooses auto-reset: this event starts
    // clear, and a successful wait clears it again.
    NEvent event(false, true);
    EXPECT_FALSE(event.TryWait(0));

    // The order of Wait and Set does not matter here: a setting made before the waiter arrives
    // stays until the waiter takes it.
    auto waiter = std::async(std::launch::async, [&] { event.Wait(kGenerous); });
    event.Set();
    EXPECT_NO_THROW(waiter.get());
    // The waiter that passed took the setting with it.
    EXPECT_FALSE(event.TryWait(0));
    EXPECT_THROW(event.Wait(50), Poco::TimeoutException);

    event.Set();
    event.Wait();
    EXPECT_FALSE(event.TryWait(0));
}

TEST(Event, StartingStateFollowsTheFirstFlag)
{
    NEvent setAuto(true, true);
    EXPECT_TRUE(setAuto.TryWait(0));
    EXPECT_FALSE(setAuto.TryWait(0));

    NEvent clearManual(false, false);
    EXPECT_FALSE(clearManual.TryWait(0));
}

TEST(Event, ManualStaysSetForEveryWaiterUntilReset)
{
    NEvent event(true, false);
    event.Wait();
    event.Wait();
    EXPECT_TRUE(event.TryWait(0));
    EXPECT_TRUE(event.TryWait(0));

    event.Reset();
    EXPECT_FALSE(event.TryWait(0));
    EXPECT_THROW(event.Wait(50), Poco::TimeoutException);

    auto first = std::async(std::launch::async, [&] { event.Wait(kGenerous); });
    auto second = std::async(std::launch::async, [&] { event.Wait(kGenerous); });
    // One Set serves both waiters, whether they are already waiting or arrive later, because
    // nothing clears a manual event but Reset.
    event.Set();
    EXPECT_NO_THROW(first.get());
    EXPECT_NO_THROW(second.get());
    EXPECT_TRUE(event.TryWait(0));
}

} // namespace
