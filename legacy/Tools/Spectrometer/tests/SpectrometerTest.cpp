// The active spectrophotometer driver and its options.
#include "CSpectroPad.h"
#include "CStSpectrometer.h"
#include "Ci1.h"

#include <gtest/gtest.h>

TEST(Spectrometer, OptionsReachTheActiveDriverOnly)
{
    EXPECT_EQ(CStSpectrometer::sStSpectrometer, nullptr);
    EXPECT_EQ(CStSpectrometer::sMode, 2);
    int32_t value = 42;
    EXPECT_EQ(CStSpectrometer::SetOption(4, 3), -1);
    EXPECT_EQ(CStSpectrometer::GetOption(4, &value), -1);
    EXPECT_EQ(value, 42);

    Ci1 i1(true);
    EXPECT_EQ(CStSpectrometer::sStSpectrometer, &i1);
    EXPECT_EQ(i1.GetType(), 3);
    const int32_t defaults[] = {3, 0, 0, 9600, 1, 0};
    for (int32_t i = 0; i < 6; ++i) {
        ASSERT_EQ(CStSpectrometer::GetOption(i, &value), 0);
        EXPECT_EQ(value, defaults[i]) << i;
    }
    EXPECT_EQ(CStSpectrometer::SetOption(4, 3), 0);
    EXPECT_EQ(CStSpectrometer::SetOption(16, 1), -1);
    EXPECT_EQ(CStSpectrometer::SetOption(-1, 1), -1);
    ASSERT_EQ(i1.CustomGetOption(4, &value), 0);
    EXPECT_EQ(value, 3);

    {
        // A driver made without the flag leaves the active one.
        CSpectroPad pad(false);
        EXPECT_EQ(pad.GetType(), 7);
        EXPECT_EQ(CStSpectrometer::sStSpectrometer, &i1);
        CSpectroPad active(true);
        EXPECT_EQ(CStSpectrometer::sStSpectrometer, &active);
    }
    // Destroying the active one leaves none.
    EXPECT_EQ(CStSpectrometer::sStSpectrometer, nullptr);
}
