/*
 * Tests that stk::AcquireCustomSuites and stk::ReleaseCustomSuites walk a table of suites
 * correctly, using a fake basic suite in place of the host's. The fake hands out the addresses of
 * two markers, counts what is held by name and can refuse one name. The fixture resets these
 * globals before each test and takes the basic suite away afterwards.
 */
#include "STKCustomSuites.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {
// Packs four characters with the first in the highest byte, so that error codes compare as
// int32_t.
constexpr int32_t Code(const char (&c)[5])
{
    return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
                   uint32_t(uint8_t(c[2])) << 8 | uint8_t(c[3]));
}

// A basic suite that hands out its own markers and counts what is held.
std::map<std::string, int> gHeld;
std::string gRefused;
int gSuiteA = 1, gSuiteB = 2;

// A refused name returns before the count changes and leaves *suite untouched.
SPErr Acquire(const char* name, int32, const void** suite)
{
    if (gRefused == name)
        return Code("S!Fd");
    *suite = std::string(name) == "A" ? &gSuiteA : static_cast<const void*>(&gSuiteB);
    ++gHeld[name];
    return 0;
}
SPErr Release(const char* name, int32)
{
    --gHeld[name];
    return 0;
}
// The members left null must not be called in these tests.
SPBasicSuite gBasic = {Acquire, Release, nullptr, nullptr, nullptr, nullptr, nullptr};

struct CustomSuites : ::testing::Test {
    const void* a = nullptr;
    const void* b = nullptr;
    TCustomSuiteRow table[3] = {{"A", 1, &a}, {"B", 2, &b}, {nullptr, 0, nullptr}};
    void SetUp() override
    {
        gHeld.clear();
        gRefused.clear();
        stk::gBasicSuite = &gBasic;
    }
    void TearDown() override { stk::gBasicSuite = nullptr; }
};
} // namespace

TEST_F(CustomSuites, AcquiredAndReleasedByOneWalk)
{
    // The second round shows that a release leaves the table ready for another acquire.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(stk::AcquireCustomSuites(table), 0);
        EXPECT_EQ(a, &gSuiteA);
        EXPECT_EQ(b, &gSuiteB);
        stk::ReleaseCustomSuites(table);
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(b, nullptr);
    }
    EXPECT_EQ(gHeld["A"], 0);
    EXPECT_EQ(gHeld["B"], 0);
}

TEST_F(CustomSuites, SecondAcquireAndMissingBasicSuiteAnswerParm)
{
    ASSERT_EQ(stk::AcquireCustomSuites(table), 0);
    EXPECT_EQ(stk::AcquireCustomSuites(table), Code("Parm"));
    // Still 1: the refused second call took no further hold on the suite.
    EXPECT_EQ(gHeld["A"], 1);
    stk::gBasicSuite = nullptr;
    stk::ReleaseCustomSuites(table); // without a basic suite: nothing changes
    EXPECT_EQ(a, &gSuiteA);
    stk::gBasicSuite = &gBasic;
    stk::ReleaseCustomSuites(table);
    stk::gBasicSuite = nullptr;
    EXPECT_EQ(stk::AcquireCustomSuites(table), Code("Parm"));
    EXPECT_EQ(a, nullptr);
}

TEST_F(CustomSuites, FailedSuiteLeavesEarlierRowsForTheRelease)
{
    gRefused = "B";
    EXPECT_EQ(stk::AcquireCustomSuites(table), Code("S!Fd"));
    EXPECT_EQ(a, &gSuiteA);
    EXPECT_EQ(b, nullptr);
    // Releasing after a partial acquire must cope with row B, whose pointer is still null.
    stk::ReleaseCustomSuites(table);
    EXPECT_EQ(gHeld["A"], 0);
    EXPECT_EQ(a, nullptr);
}
