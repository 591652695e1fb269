#include "NNotificationCenter.h"

#include <Poco/Exception.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A notification that counts its deletions.
struct TCountedNotification : NNotification {
    TCountedNotification(const std::string& name, int* deleted)
        : NNotification(name, nullptr), deleted(deleted)
    {
    }
    ~TCountedNotification() override { ++*deleted; }
    int* deleted;
};

// An observer that records each call as "<tag>:<name of the payload>".
struct TObserver : NBaseObject {
    explicit TObserver(std::string tag, std::vector<std::string>* calls) : tag(std::move(tag)), calls(calls)
    {
    }
    std::string tag;
    std::vector<std::string>* calls;
    static int Record(void* observer, void* payload)
    {
        auto* self = static_cast<TObserver*>(observer);
        self->calls->push_back(self->tag + ":" + static_cast<const char*>(payload));
        return 0;
    }
};

void Observe(NNotificationCenter& centre, TObserver& o, const std::string& name,
             NObserver::Handler handler = &TObserver::Record)
{
    centre.addObserver(&o, new NNotification(name, nullptr), handler);
}

void Post(NNotificationCenter& centre, const std::string& name, const char* payload)
{
    centre.postNotification(new NNotification(name, nullptr), const_cast<char*>(payload));
}

} // namespace

TEST(NotificationCenter, RegistersOnePairOnceAndDeletesTheSecondNotification)
{
    // Counted before the centre is made: the centre deletes the kept
    // notification, which counts, as it goes.
    int deleted = 0;
    NNotificationCenter centre;
    std::vector<std::string> calls;
    TObserver a("a", &calls);
    centre.addObserver(&a, new TCountedNotification("Zoom", &deleted), &TObserver::Record);
    centre.addObserver(&a, new TCountedNotification("Zoom", &deleted), nullptr);
    EXPECT_EQ(deleted, 1);
    Post(centre, "Zoom", "1");
    // The handler registered first stays.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1"}));
    int posted = 0;
    centre.postNotification(new TCountedNotification("Nobody", &posted), nullptr);
    EXPECT_EQ(posted, 1);
}

TEST(NotificationCenter, MatchesNamesExactlyInRegistrationOrder)
{
    NNotificationCenter centre;
    std::vector<std::string> calls;
    TObserver a("a", &calls), b("b", &calls), c("c", &calls);
    Observe(centre, b, "Zoom");
    Observe(centre, a, "Zoom");
    Observe(centre, c, "zoom");
    Observe(centre, a, "Reset");
    Post(centre, "Zoom", "1");
    Post(centre, "zoom", "2");
    Post(centre, "ZOOM", "3");
    EXPECT_EQ(calls, (std::vector<std::string>{"b:1", "a:1", "c:2"}));
}

TEST(NotificationCenter, RemoveObserverTakesTheFirstMatchOnly)
{
    NNotificationCenter centre;
    std::vector<std::string> calls;
    TObserver a("a", &calls), b("b", &calls);
    Observe(centre, a, "Zoom");
    Observe(centre, a, "Reset");
    Observe(centre, b, "Zoom");
    centre.removeObserver(&a, "Zoom");
    centre.removeObserver(&a, "Nothing");
    Post(centre, "Zoom", "1");
    Post(centre, "Reset", "2");
    EXPECT_EQ(calls, (std::vector<std::string>{"b:1", "a:2"}));
    centre.removeObserver(&a, "Reset");
    centre.removeObserver(&b, "Zoom");
    EXPECT_FALSE(centre.hasObservers());
}

TEST(NotificationCenter, SetRefusesNullAndKeepsTheCurrentCentre)
{
    NNotificationCenter mine;
    NNotificationCenter* before = NNotificationCenter::get();
    EXPECT_EQ(before, &NNotificationCenter::defaultCenter());
    EXPECT_THROW(NNotificationCenter::set(nullptr), Poco::NullPointerException);
    EXPECT_EQ(NNotificationCenter::get(), before);
    EXPECT_EQ(NNotificationCenter::set(&mine), before);
    EXPECT_EQ(NNotificationCenter::get(), &mine);
    EXPECT_EQ(NNotificationCenter::set(before), &mine);
}

namespace {

// While a post runs it adds an observer of the same name, removes another one
// that has not been called yet, and removes itself.
struct TMeddler : TObserver {
    using TObserver::TObserver;
    NNotificationCenter* centre = nullptr;
    TObserver* victim = nullptr;
    TObserver* newcomer = nullptr;
    static int Meddle(void* observer, void* payload)
    {
        auto* self = static_cast<TMeddler*>(observer);
        Record(observer, payload);
        Observe(*self->centre, *self->newcomer, "Reset");
        self->centre->removeObserver(self->victim, "Reset");
        self->centre->removeObserver(self, "Reset");
        return 0;
    }
};

} // namespace

TEST(NotificationCenter, ObserversChangedDuringAPostTakeEffectSafely)
{
    NNotificationCenter centre;
    std::vector<std::string> calls;
    TMeddler meddler("m", &calls);
    TObserver victim("v", &calls), newcomer("n", &calls), last("l", &calls);
    meddler.centre = &centre;
    meddler.victim = &victim;
    meddler.newcomer = &newcomer;
    Observe(centre, meddler, "Reset", &TMeddler::Meddle);
    Observe(centre, victim, "Reset");
    Observe(centre, last, "Reset");
    Post(centre, "Reset", "1");
    // The removed victim is not called; the newcomer waits for the next post.
    EXPECT_EQ(calls, (std::vector<std::string>{"m:1", "l:1"}));
    calls.clear();
    Post(centre, "Reset", "2");
    EXPECT_EQ(calls, (std::vector<std::string>{"l:2", "n:2"}));
}

// Among many registrations, and after removals that compact the lists, a
// pair is still registered once (a second registration deleted, the first
// handler kept), a removed pair may register again, at the end of its
// name's order, and posts keep the order of registration.
TEST(NotificationCenter, ManyObserversKeepOnePairOnceAndTheirOrder)
{
    NNotificationCenter centre;
    std::vector<std::string> calls;
    std::vector<std::unique_ptr<TObserver>> observers;
    for (int i = 0; i < 1000; ++i)
        observers.push_back(std::make_unique<TObserver>(std::to_string(i), &calls));
    for (auto& o : observers) {
        Observe(centre, *o, "Zoom");
        Observe(centre, *o, "Reset");
    }
    // Every odd one goes, and 3 comes back last.
    for (size_t i = 1; i < observers.size(); i += 2)
        centre.removeObserver(observers[i].get(), "Zoom");
    Observe(centre, *observers[3], "Zoom");
    int deleted = 0;
    for (size_t i = 0; i < observers.size(); i += 2)
        centre.addObserver(observers[i].get(), new TCountedNotification("Zoom", &deleted), nullptr);
    centre.addObserver(observers[3].get(), new TCountedNotification("Zoom", &deleted), nullptr);
    EXPECT_EQ(deleted, 501);
    Post(centre, "Zoom", "z");
    std::vector<std::string> expected;
    for (size_t i = 0; i < observers.size(); i += 2)
        expected.push_back(std::to_string(i) + ":z");
    expected.push_back("3:z");
    EXPECT_EQ(calls, expected);
    calls.clear();
    Post(centre, "Reset", "r");
    EXPECT_EQ(calls.size(), observers.size());
    for (auto& o : observers) {
        centre.removeObserver(o.get(), "Zoom");
        centre.removeObserver(o.get(), "Reset");
    }
    EXPECT_FALSE(centre.hasObservers());
    calls.clear();
    Post(centre, "Zoom", "none");
    EXPECT_TRUE(calls.empty());
}

// A name whose every observer went is registered anew as any other: the
// pairs are found by their name after its list was dropped and made again,
// and an observer of one name is not taken for another's.
TEST(NotificationCenter, ANameObservedAgainAfterItsLastObserverWentIsDelivered)
{
    NNotificationCenter centre;
    std::vector<std::string> calls;
    TObserver a("a", &calls), b("b", &calls);
    Observe(centre, a, "Zoom");
    Observe(centre, a, "PageMatrixChanged");
    centre.removeObserver(&a, "Zoom");
    centre.removeObserver(&a, "Zoom");
    centre.removeObserver(&b, "Unknown");
    Post(centre, "Zoom", "z0");
    Observe(centre, b, "Zoom");
    Observe(centre, a, "Zoom");
    Observe(centre, a, "Zoom");
    Post(centre, "Zoom", "z1");
    Post(centre, "PageMatrixChanged", "m");
    centre.removeObserver(&a, "PageMatrixChanged");
    EXPECT_TRUE(centre.hasObservers());
    Post(centre, "PageMatrixChanged", "gone");
    centre.removeObserver(&b, "Zoom");
    centre.removeObserver(&a, "Zoom");
    EXPECT_FALSE(centre.hasObservers());
    Post(centre, "Zoom", "z2");
    EXPECT_EQ(calls, (std::vector<std::string>{"b:z1", "a:z1", "a:m"}));
}
