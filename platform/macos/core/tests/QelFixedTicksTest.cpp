#include "QelFixed.h"
#include "QelTicks.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(FixedPoint, RoundsToNearestAndSaturates)
{
    struct Case {
        double value;
        int32_t fixed;
    };
    const Case cases[] = {
        {0.0, 0},
        {1.0, 0x10000},
        {-1.0, -0x10000},
        {300.0, 300 << 16},
        {0.5 / 65536.0, 1},           // a half step rounds away from zero
        {-0.5 / 65536.0, -1},
        {0.49 / 65536.0, 0},
        {1e12, std::numeric_limits<int32_t>::max()},
        {-1e12, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(X2Fix(c.value), c.fixed) << c.value;
    for (int32_t f : {0, 1, -1, 0x480000, 0x7FFFFFFF, int32_t(0x80000000)})
        EXPECT_EQ(X2Fix(Fix2X(f)), f);
    EXPECT_DOUBLE_EQ(Fix2X(0x18000), 1.5);
}

TEST(TickCount, HeldClockMovesOnlyWhenToldAndRunsAgainFromThere)
{
    qelmac::SetTestTickCount(1000);
    EXPECT_TRUE(qelmac::IsTestTickCountHeld());
    EXPECT_EQ(TickCount(), 1000u);
    EXPECT_EQ(TickCount(), 1000u);
    qelmac::AdvanceTestTickCount(18000);
    EXPECT_EQ(TickCount(), 19000u);
    qelmac::SetTestTickCount(0xFFFFFFFFu);
    qelmac::AdvanceTestTickCount(2); // wraps like the platform's count
    EXPECT_EQ(TickCount(), 1u);
    qelmac::ReleaseTestTickCount();
    EXPECT_FALSE(qelmac::IsTestTickCountHeld());
    EXPECT_GE(TickCount(), 1u); // runs on from the held value
    qelmac::SetTestTickCount(0);
    qelmac::ReleaseTestTickCount();
}

} // namespace
