// The active spectrophotometer driver, its options and the byte forms of
// the readings.
#include "CSpectroPad.h"
#include "CStSpectrometer.h"
#include "Ci1.h"
#include "I1Sim.h"
#include "SpectroBridgeSim.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Spectrometer, OptionsReachTheActiveDriverOnly)
{
    ASSERT_EQ(qelSimI1_Reset(), 0);
    ASSERT_EQ(qelSimSpectro_Reset(), 0);
    // Holds only if every driver made before in this process has been destroyed.
    EXPECT_EQ(CStSpectrometer::sStSpectrometer, nullptr);
    EXPECT_EQ(CStSpectrometer::sMode, 2);
    int32_t value = 42;
    EXPECT_EQ(CStSpectrometer::SetOption(4, 3), -1);
    EXPECT_EQ(CStSpectrometer::GetOption(4, &value), -1);
    // A refused GetOption leaves the caller's value alone.
    EXPECT_EQ(value, 42);

    Ci1 i1(true);
    EXPECT_EQ(CStSpectrometer::sStSpectrometer, &i1);
    EXPECT_EQ(i1.GetType(), 3);
    // The defaults of options 0 to 5; options 6 to 15 start at 0.
    const int32_t defaults[] = {3, 0, 0, 9600, 1, 0};
    for (int32_t i = 0; i < 6; ++i) {
        ASSERT_EQ(CStSpectrometer::GetOption(i, &value), 0);
        EXPECT_EQ(value, defaults[i]) << i;
    }
    EXPECT_EQ(CStSpectrometer::SetOption(4, 3), 0);
    // The valid numbers are 0 to 15, so 16 and -1 are the first ones refused on either side.
    EXPECT_EQ(CStSpectrometer::SetOption(16, 1), -1);
    EXPECT_EQ(CStSpectrometer::SetOption(-1, 1), -1);
    for (int32_t i = 0; i < 16; ++i) {
        ASSERT_EQ(i1.CustomGetOption(i, &value), 0);
        EXPECT_EQ(value, i == 4 ? 3 : i < 6 ? defaults[i] : 0) << i;
    }
    EXPECT_EQ(i1.CustomGetOption(16, &value), -1);

    {
        // A driver made without the flag leaves the active one.
        CSpectroPad pad(false);
        EXPECT_EQ(pad.GetType(), 7);
        EXPECT_EQ(CStSpectrometer::sStSpectrometer, &i1);
        // Takes the place of i1. When it goes, i1 does not become active again although it still
        // exists, as the check after the block shows.
        CSpectroPad active(true);
        EXPECT_EQ(CStSpectrometer::sStSpectrometer, &active);
    }
    // Destroying the active one leaves none.
    EXPECT_EQ(CStSpectrometer::sStSpectrometer, nullptr);
}

TEST(Spectrometer, WithoutADriverEveryRequestIsRefused)
{
    // The refusals below mean something only while no driver is active.
    ASSERT_EQ(CStSpectrometer::sStSpectrometer, nullptr);
    float colour[4] = {1, 2, 3, 4};
    unsigned char bytes[4] = {9, 9, 9, 9};
    // Odd starting values, compared again further down: a refused request must not touch any of
    // its outputs.
    int16_t space = 77;
    int32_t count = 5;
    EXPECT_EQ(CStSpectrometer::Calibrate(2, 1), -1);
    EXPECT_EQ(CStSpectrometer::Measure(2, 3, colour, &space), -1);
    EXPECT_EQ(CStSpectrometer::Measure(2, 3, bytes, &space), -1);
    EXPECT_EQ(CStSpectrometer::Scan(3, 3, 1, colour, &count, &space), -1);
    EXPECT_EQ(CStSpectrometer::Scan(3, 3, 1, bytes, &count, &space), -1);
    EXPECT_FALSE(CStSpectrometer::IsCalibrated(2));
    EXPECT_EQ(CStSpectrometer::AutoRead(), 0);
    EXPECT_EQ(CStSpectrometer::GetStatus(), 0);
    EXPECT_EQ(CStSpectrometer::KeyPressed(), 0);
    // These three have no answer to check; they just have to return when there is no driver.
    CStSpectrometer::ResetCalibrated();
    CStSpectrometer::Start();
    CStSpectrometer::End();
    // A length byte of 3 and its text. Without a driver it stays as it is, while the base class
    // below sets the length to 0.
    unsigned char text[256] = {3, 'a', 'b', 'c'};
    CStSpectrometer::GetStrError(5, text);
    EXPECT_EQ(std::memcmp(text, "\3abc", 4), 0);
    EXPECT_EQ(space, 77);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(colour[0], 1);
    EXPECT_EQ(bytes[0], 9);

    // The base class itself answers as an instrument that can do nothing.
    CStSpectrometer base(true);
    EXPECT_EQ(CStSpectrometer::AutoRead(), 1);
    EXPECT_EQ(CStSpectrometer::Calibrate(2, 1), -1);
    EXPECT_EQ(CStSpectrometer::Measure(2, 3, colour, &space), -1);
    CStSpectrometer::GetStrError(5, text);
    EXPECT_EQ(text[0], 0);
}

// The byte forms are the device space's own 8-bit encoding, held to
// 0..255: never the low bits of an overflow, never Lab's scaling on XYZ or
// RGB.
TEST(Spectrometer, ByteFormsEncodeTheDeviceSpace)
{
    // Lab: 101 gives 257.55 and is held to 255, 130 + 128 = 258 to 255, and -140 + 128 = -12 to 0.
    // XYZ: 95.05 x 255 / 100 = 242.4 gives 242, and -1 gives 0 with no shift by 128. RGB: 0.25 x
    // 255 = 63.75 gives 64. Space 4 uses the fourth component, where 2 is held to 255.
    struct Case {
        int16_t space;
        float in[4];
        unsigned char out[4];
    } cases[] = {
        {3, {50, 10, -20, 0}, {128, 138, 108, 0}},     {3, {100, 0, 0, 0}, {255, 128, 128, 0}},
        {3, {101, 130, -140, 0}, {255, 255, 0, 0}},    {6, {95.05f, 100, 108.9f, 0}, {242, 255, 255, 0}},
        {6, {50, 0, -1, 0}, {128, 0, 0, 0}},           {0, {1, 0.5f, 0, 0}, {255, 128, 0, 0}},
        {0, {1.2f, -0.1f, 0.25f, 0}, {255, 0, 64, 0}}, {4, {0.5f, 0, 0, 2}, {128, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // Filled with 7 so that a byte left unwritten, the fourth included, shows up in the
        // comparison.
        unsigned char out[4] = {7, 7, 7, 7};
        CStSpectrometer::EncodeBytes(c.in, c.space, out);
        // The casts make the message show numbers and not characters.
        EXPECT_EQ(std::memcmp(out, c.out, 4), 0) << c.space << ": " << int(out[0]) << " " << int(out[1])
                                                 << " " << int(out[2]) << " " << int(out[3]);
    }
}

} // namespace
