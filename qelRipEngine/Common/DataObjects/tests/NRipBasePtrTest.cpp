/*
 * Checks who owns an element held through NSharedPtr, the direct and shared pointer wrappers and
 * the list NRipBasePtrArray that mixes them. A shared pointer counts its references and deletes
 * the element with the last one, while a direct pointer just borrows it. The elements count their
 * own deletions, which makes a lost or doubled delete visible, also when two threads share one
 * pointer.
 */
#include "NRipBasePtr.h"
#include "NRipBaseObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Counts its deletions.
class TCounted : public NRipBaseObject {
public:
    explicit TCounted(std::atomic<int>& deleted) : NRipBaseObject("System", nullptr), _deleted(deleted) {}
    ~TCounted() override { ++_deleted; }

private:
    // Held by reference, so the counter must outlive the elements; the tests declare it before
    // them.
    std::atomic<int>& _deleted;
};

} // namespace

TEST(NRipBasePtr, SharedPointerDeletesOnceOnTheLastRelease)
{
    std::atomic<int> deleted{0};
    NSharedPtr<NBaseObject> first(new TCounted(deleted));
    NSharedPtr<NBaseObject> second(first);
    NSharedPtr<NBaseObject> third(second);
    EXPECT_EQ(first.referenceCount(), 3);
    first.assign(first); // self-assignment changes nothing
    EXPECT_EQ(first.referenceCount(), 3);
    first.release();
    second.release();
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(third.referenceCount(), 1);
    third.release();
    EXPECT_EQ(deleted, 1);
    // Releasing an emptied pointer does nothing, so the count stays at 1.
    third.release();
    EXPECT_EQ(deleted, 1);

    // Assigning another pointer lets go of the last reference to the old one.
    NSharedPtr<NBaseObject> old(new TCounted(deleted));
    NSharedPtr<NBaseObject> other(new TCounted(deleted));
    old = other;
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(old.get(), other.get());
    EXPECT_EQ(other.referenceCount(), 2);
}

TEST(NRipBasePtr, DefaultPointersAndTheOwningList)
{
    EXPECT_EQ(NRipBaseDirectPtr().Ptr(), nullptr);
    EXPECT_EQ(NRipBaseSharedPtr().Ptr(), nullptr);
    EXPECT_EQ(NRipBasePtr().Ptr(), nullptr);

    std::atomic<int> deleted{0};
    // Lives on the stack, so the list must borrow it and not delete it.
    TCounted live(deleted);
    {
        NRipBasePtrArray providers;
        providers.PushDirect(&live);
        providers.PushShared(new TCounted(deleted));
        ASSERT_EQ(providers.size(), 2u);
        EXPECT_EQ(providers.front()->Ptr(), &live);

        NRipBasePtrArray copy;
        copy.Append(providers);
        ASSERT_EQ(copy.size(), 2u);
        EXPECT_EQ(copy.front()->Ptr(), &live);
        EXPECT_EQ(copy.back()->Ptr(), providers.back()->Ptr());
        EXPECT_TRUE(copy.back()->IsKindOf(NRipBaseSharedPtr::GetThisClass()));
        // One reference for each list: Append copies the wrapper and shares its element.
        EXPECT_EQ(static_cast<NRipBaseSharedPtr*>(copy.back())->Shared().referenceCount(), 2);
    }
    // Only the shared element went with the lists; the tree's element stays.
    EXPECT_EQ(deleted, 1);
}

TEST(NRipBasePtr, TwoThreadsCopyAndReleaseOnePointer)
{
    std::atomic<int> deleted{0};
    NRipBaseSharedPtr shared(new TCounted(deleted));
    // Each round takes two references and drops both at the end of the scope. A lost update in the
    // 40000 rounds of both threads would leave a count other than 1 or delete the element early.
    auto work = [&shared]() {
        for (int i = 0; i < 20000; ++i) {
            NRipBaseSharedPtr copy;
            copy.Clone(&shared);
            NSharedPtr<NBaseObject> more(copy.Shared());
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(shared.Shared().referenceCount(), 1);
}
