// The engine's notification centre: a post reaches the observers of the
// calling thread's job only, and each thread keeps its own filter stack.

#include "QelRipEngineNotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Jobs matter here only by address: observers are registered with one as sender, and filters name
// one.
struct TJob : NBaseObject {};

struct TObserver : NBaseObject {
    static int Heard(void* self, void*)
    {
        // The void pointer is read as NBaseObject before the downcast; a direct cast to TObserver
        // would hold only if the base sat at offset zero.
        ++static_cast<TObserver*>(static_cast<NBaseObject*>(self))->count;
        return 0;
    }
    // Atomic, since a filter leaking between threads would have both threads raise the same
    // counter.
    std::atomic<int> count{0};
};

class TCentre : public ::testing::Test {
protected:
    void SetUp() override
    {
        centre.addObserver(&ofA, new NNotification("Zoom", &jobA), &TObserver::Heard);
        centre.addObserver(&ofB, new NNotification("Zoom", &jobB), &TObserver::Heard);
        centre.addObserver(&otherName, new NNotification("OutputProfile", &jobA), &TObserver::Heard);
    }
    // Posts carry no sender, so only the calling thread's filter can tell jobA's observers from
    // jobB's.
    void Post(const char* name) { centre.postNotification(new NNotification(name, nullptr), nullptr); }
    QelRipEngineNotificationCenter centre;
    TJob jobA, jobB;
    TObserver ofA, ofB, otherName;
};

} // namespace

TEST_F(TCentre, TheFilterChoosesTheJobsObservers)
{
    EXPECT_TRUE(centre.hasObservers());
    Post("Zoom");
    EXPECT_EQ(ofA.count, 1);
    EXPECT_EQ(ofB.count, 1);
    // SaveFilter returns the filter it replaces, null when there was none.
    EXPECT_EQ(QelRipEngineNotificationCenter::SaveFilter(&jobA), nullptr);
    Post("Zoom");
    // The filtered post takes ofA from 1 to 2 and leaves ofB at 1; ofB reaches 2 only after the
    // restore.
    EXPECT_EQ(ofA.count, 2);
    EXPECT_EQ(ofB.count, 1);
    EXPECT_EQ(otherName.count, 0);
    EXPECT_EQ(QelRipEngineNotificationCenter::RestoreFilter(), nullptr);
    Post("Zoom");
    EXPECT_EQ(ofB.count, 2);
}

TEST_F(TCentre, NestedFiltersComeBackInOrder)
{
    EXPECT_EQ(QelRipEngineNotificationCenter::SaveFilter(&jobA), nullptr);
    EXPECT_EQ(QelRipEngineNotificationCenter::SaveFilter(&jobB), &jobA);
    EXPECT_EQ(QelRipEngineNotificationCenter::Filter(), &jobB);
    // RestoreFilter returns the filter now in force, not the one it drops.
    EXPECT_EQ(QelRipEngineNotificationCenter::RestoreFilter(), &jobA);
    Post("Zoom");
    EXPECT_EQ(ofA.count, 1);
    EXPECT_EQ(ofB.count, 0);
    EXPECT_EQ(QelRipEngineNotificationCenter::RestoreFilter(), nullptr);
    // A restore without a save leaves no filter.
    EXPECT_EQ(QelRipEngineNotificationCenter::RestoreFilter(), nullptr);
    EXPECT_EQ(QelRipEngineNotificationCenter::Filter(), nullptr);
}

TEST_F(TCentre, TwoThreadsNeverSeeEachOthersFilter)
{
    constexpr int kRounds = 200;
    std::atomic<int> ready{0};
    auto run = [&](TJob* job) {
        QelRipEngineNotificationCenter::SaveFilter(job);
        ++ready;
        // Neither thread posts until both filters are set; otherwise one could finish before the
        // other starts and a shared filter would go unnoticed.
        while (ready < 2)
            std::this_thread::yield();
        for (int round = 0; round < kRounds; ++round)
            Post("Zoom");
        QelRipEngineNotificationCenter::RestoreFilter();
    };
    std::thread a(run, &jobA);
    std::thread b(run, &jobB);
    a.join();
    b.join();
    // Each observer hears its own thread's 200 posts; a shared filter could send all 400 to one.
    EXPECT_EQ(ofA.count, kRounds);
    EXPECT_EQ(ofB.count, kRounds);
    EXPECT_EQ(QelRipEngineNotificationCenter::Filter(), nullptr);
}
