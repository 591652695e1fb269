/*
 * Tests the table of live objects through its public calls: lending by scope, adds paired with
 * removes, and the order of registered operations. The table is shared by the whole process, so
 * each test takes away what it puts in and leaves nothing for the next.
 */
#include "ULiveObjects.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Two kinds let each test check that entries of one do not answer for the other.
constexpr uint32_t kA = LiveKind("kndA");
constexpr uint32_t kB = LiveKind("kndB");

TEST(LiveObjects, AnAddressCountsOnlyWithItsKindAndSizeWhileItLives)
{
    uint64_t record[4] = {};
    {
        TLiveObject lent(kA, record, sizeof record);
        EXPECT_TRUE(ULiveObjects::Holds(kA, record, sizeof record));
        // Asking for less than was lent passes: 32 bytes are held and 8 are needed.
        EXPECT_TRUE(ULiveObjects::Holds(kA, record, 8));
        EXPECT_FALSE(ULiveObjects::Holds(kA, record, sizeof record + 1)); // smaller than needed
        EXPECT_FALSE(ULiveObjects::Holds(kB, record, 8));                 // another kind
        EXPECT_FALSE(ULiveObjects::Holds(kA, &record[1], 8));             // inside, not at the start
        EXPECT_FALSE(ULiveObjects::Holds(kA, nullptr, 0));
    }
    EXPECT_FALSE(ULiveObjects::Holds(kA, record, 8)); // gone with its lending
}

TEST(LiveObjects, EachAddTakesItsOwnRemove)
{
    int object = 0;
    ULiveObjects::Add(kA, &object, sizeof object);
    ULiveObjects::Add(kA, &object, sizeof object);
    ULiveObjects::Add(kB, &object, sizeof object);
    ULiveObjects::Remove(kA, &object);
    // Two adds less one remove leave one entry of this kind.
    EXPECT_TRUE(ULiveObjects::Holds(kA, &object, sizeof object));
    ULiveObjects::Remove(kA, &object);
    EXPECT_FALSE(ULiveObjects::Holds(kA, &object, sizeof object));
    EXPECT_TRUE(ULiveObjects::Holds(kB, &object, sizeof object));
    ULiveObjects::Remove(kB, &object);
    ULiveObjects::Remove(kB, &object); // removing what is not there changes nothing
    EXPECT_FALSE(ULiveObjects::Holds(kB, &object, sizeof object));
    TLiveObject none(kA, nullptr, 8); // a null address lends nothing
}

TEST(LiveObjects, TheLatestOperationsStillPresentAnswer)
{
    // Only the addresses matter; the table hands the pointers back without reading through them.
    static const int first = 1, second = 2;
    EXPECT_EQ(ULiveObjects::Operations(kA), nullptr);
    ULiveObjects::AddOperations(kA, &first);
    ULiveObjects::AddOperations(kA, &second);
    EXPECT_EQ(ULiveObjects::Operations(kA), &second);
    EXPECT_EQ(ULiveObjects::Operations(kB), nullptr);
    ULiveObjects::RemoveOperations(kA, &second); // the later copy is unloaded
    EXPECT_EQ(ULiveObjects::Operations(kA), &first);
    ULiveObjects::RemoveOperations(kA, &first);
    EXPECT_EQ(ULiveObjects::Operations(kA), nullptr);
}

} // namespace
