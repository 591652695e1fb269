#include "CTickCount.h"

#include "QelTicks.h"

#include <gtest/gtest.h>

namespace {

class TickCount : public ::testing::Test {
protected:
    void SetUp() override { qelmac::SetTestTickCount(1000); }
    void TearDown() override { qelmac::ReleaseTestTickCount(); }
};

TEST_F(TickCount, IntervalsAddUpBetweenStartAndStop)
{
    CTickCount watch;
    EXPECT_EQ(watch.GetTicks(), 0);
    watch.Start();
    qelmac::AdvanceTestTickCount(90);
    EXPECT_EQ(watch.Stop(), 90);
    qelmac::AdvanceTestTickCount(500); // not counted: stopped
    watch.Start();
    qelmac::AdvanceTestTickCount(30);
    EXPECT_EQ(watch.Stop(), 30);
    EXPECT_EQ(watch.GetTicks(), 120);
    EXPECT_EQ(watch.GetSeconds(), 2);

    // Reset keeps the start: the elapsed forms measure from it.
    qelmac::AdvanceTestTickCount(150);
    watch.Reset();
    EXPECT_EQ(watch.GetTicks(), 0);
    EXPECT_EQ(watch.GetElapsedTicks(), 180);
    EXPECT_EQ(watch.GetElapsedTime(), 3);
}

TEST_F(TickCount, TimeDropsTheDays)
{
    CTickCount watch;
    watch.Start();
    qelmac::AdvanceTestTickCount(90061 * 60 + 59);
    watch.Stop();
    int16_t h = -1, m = -1, s = -1;
    EXPECT_EQ(watch.GetTime(&h, &m, &s), 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(s, 1);
}

TEST_F(TickCount, AnIntervalAcrossTheWrapOfTheCounter)
{
    qelmac::SetTestTickCount(0xFFFFFFF0u);
    CTickCount watch;
    watch.Start();
    qelmac::AdvanceTestTickCount(0x20);
    EXPECT_EQ(watch.Stop(), 0x20);
}

} // namespace
