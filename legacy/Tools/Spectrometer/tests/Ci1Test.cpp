// The i1Pro driver on the instrument library's simulator.
#include "Ci1.h"
#include "I1Sim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test starts on a reset simulator and loads its scenario before it makes the driver, since
// the driver looks for its instrument when it is made. The tests then compare what the driver
// answers with what the simulated instrument holds.
class I1Driver : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so no test runs on the state another one left.
    void SetUp() override { ASSERT_EQ(qelSimI1_Reset(), 0); }

    // The option as the instrument holds it.
    static std::string option(const char* key)
    {
        const I1_DeviceHandle* devices = nullptr;
        int32_t count = 0;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a string does not allow.
        EXPECT_EQ(I1_GetDevices(&devices, &count), I1_OK);
        // With no device the list may be empty, so devices[0] must not be reached.
        if (count < 1)
            return "";
        char buffer[256] = {};
        // Goes in as the room in the buffer. The buffer is zeroed, so a failed call still gives a
        // string that ends.
        int32_t size = sizeof buffer;
        EXPECT_EQ(I1_GetOption(devices[0], key, buffer, &size), I1_OK) << key;
        return buffer;
    }
};

TEST_F(I1Driver, NoInstrumentGivesNoDevice)
{
    ASSERT_EQ(qelSimI1_Load("[i1]\npresent = 0\n"), 0);
    Ci1 i1(true);
    EXPECT_EQ(CStSpectrometer::GetStatus(), 0);
    EXPECT_EQ(i1.HardwareRevision(), 0);
    float colour[4] = {};
    int16_t space = -5;
    // The static call goes to the active driver, here i1, which was made with true.
    EXPECT_NE(CStSpectrometer::Measure(2, 3, colour, &space), 0);
    // AutoRead answers 1 as soon as a driver is active, even one without an instrument; with no
    // driver at all it is 0.
    EXPECT_EQ(CStSpectrometer::AutoRead(), 1);

    // A revision that cannot be read leaves the instrument unusable too.
    ASSERT_EQ(qelSimI1_Load("[i1]\nfail = I1_GetOption 8\n"), 0);
    // Made with false, so it does not become the active driver and has to be asked directly.
    Ci1 unread(false);
    EXPECT_EQ(unread.CustomGetStatus(), 0);
}

TEST_F(I1Driver, CalibrationKindsAndModes)
{
    std::string paper = "[i1]\nspot = spectrum";
    // One spectrum of 36 equal values stands first in the queue, as the substrate that the paper
    // white calibration measures further down.
    for (int i = 0; i < 36; ++i)
        paper += " 0.9";
    ASSERT_EQ(qelSimI1_Load((paper + "\nspot = lab 50 10 -20\n").c_str()), 0);
    Ci1 i1(true);
    ASSERT_EQ(i1.CustomGetStatus(), 1);
    // Mode 2 takes kinds 1 and 2 only, and modes 4 and 0 do not exist for calibration. All three
    // are refused with -1.
    EXPECT_EQ(i1.CustomCalibrate(2, 3, nullptr), -1);
    EXPECT_EQ(i1.CustomCalibrate(4, 1, nullptr), -1);
    EXPECT_EQ(i1.CustomCalibrate(0, 1, nullptr), -1);
    EXPECT_FALSE(i1.CustomIsCalibrated(2, nullptr));

    EXPECT_EQ(i1.CustomCalibrate(2, 1, nullptr), 0);
    EXPECT_EQ(option("Colorimetric.WhiteBase"), "Absolute");
    EXPECT_EQ(option("PrecisionCalibration"), "1");
    // A calibration holds for one mode: after calibrating mode 2, modes 1 and 3 still answer
    // false.
    EXPECT_TRUE(i1.CustomIsCalibrated(2, nullptr));
    EXPECT_FALSE(i1.CustomIsCalibrated(1, nullptr));
    EXPECT_FALSE(i1.CustomIsCalibrated(3, nullptr));
    // A refused kind keeps the calibration of before.
    EXPECT_EQ(i1.CustomCalibrate(2, 3, nullptr), -1);
    EXPECT_TRUE(i1.CustomIsCalibrated(2, nullptr));

    // Paper white measures the substrate: the first spot.
    EXPECT_EQ(i1.CustomCalibrate(2, 2, nullptr), 0);
    EXPECT_EQ(option("Colorimetric.WhiteBase"), "Paper");

    // A scan calibrates plainly whatever the kind.
    EXPECT_EQ(i1.CustomCalibrate(3, 9, nullptr), 0);
    // Mode 3 is the scan. Calibrating it replaces the spot calibration, so a caller that changes
    // modes has to calibrate again.
    EXPECT_EQ(option("MeasurementMode"), "ReflectanceScan");
    EXPECT_TRUE(i1.CustomIsCalibrated(3, nullptr));
    EXPECT_FALSE(i1.CustomIsCalibrated(2, nullptr));

    // The library's own code comes back and the mode is kept.
    ASSERT_EQ(qelSimI1_InjectFailure("I1_Calibrate", 42), 0);
    EXPECT_EQ(i1.CustomCalibrate(1, 1, nullptr), 42);
    EXPECT_TRUE(i1.CustomIsCalibrated(3, nullptr));
    // The reset is what ends the calibration that survived the failed attempt above.
    i1.CustomResetCalibrated(nullptr);
    EXPECT_FALSE(i1.CustomIsCalibrated(3, nullptr));
}

// Mode names and the M2 result by the measurement condition and revision.
TEST_F(I1Driver, RevisionDecidesTheDualModes)
{
    // Dual mode needs both revision E and condition 1. Revision D with condition 1 falls back to
    // the single mode and M0, and so does revision E with condition 0.
    struct Case {
        const char* scenario;
        int32_t condition;
        const char* spotMode;
        const char* resultIndex; // as the instrument holds it afterwards
        const char* recognition;
    } cases[] = {
        {"[i1]\nrevision = D\nspot = lab 50 0 0\nstrip = lab 50 0 0\n", 1, "ReflectanceSpot", "M0",
         "RecognitionBasic"},
        {"[i1]\nrevision = E\nspot = lab 50 0 0\nstrip = lab 50 0 0\n", 1, "DualReflectanceSpot", "M2",
         "RecognitionPosition"},
        {"[i1]\nrevision = E\nspot = lab 50 0 0\nstrip = lab 50 0 0\n", 0, "ReflectanceSpot", "M0",
         "RecognitionBasic"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(qelSimI1_Load(c.scenario), 0);
        Ci1 i1(true);
        // Option 5 is the measurement condition. It is set before calibrating, because the mode
        // name depends on it.
        ASSERT_EQ(i1.CustomSetOption(5, c.condition), 0);
        ASSERT_EQ(i1.CustomCalibrate(2, 1, nullptr), 0);
        float colour[4] = {};
        int16_t space = 0;
        ASSERT_EQ(i1.CustomMeasure(2, 3, colour, &space, nullptr), 0) << c.scenario;
        // Read before the scan part, which puts a scan mode in the same instrument option.
        EXPECT_EQ(option("MeasurementMode"), c.spotMode) << c.scenario;
        EXPECT_EQ(option("ResultIndexKey"), c.resultIndex) << c.scenario;

        // The spot calibration does not count for mode 3, so the scan needs its own.
        ASSERT_EQ(i1.CustomCalibrate(3, 1, nullptr), 0);
        float patches[4 * 4] = {};
        // Starts at -1 so that the 1 below must come from the scan: the strip holds a single patch
        // although there are four slots.
        int32_t count = -1;
        ASSERT_EQ(i1.CustomScan(3, 3, 4, patches, &count, &space, nullptr), 0);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(option("MeasurementMode"), std::string(c.spotMode) == "DualReflectanceSpot"
                                                 ? "DualReflectanceScan"
                                                 : "ReflectanceScan");
        EXPECT_EQ(option("RecognitionKey"), c.recognition);
    }
}

TEST_F(I1Driver, WantedSpacesAndColorimetry)
{
    // One spot for each of the four readings below, in their order: three reflecting ones and the
    // rgb one for emission.
    ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 50 10 -20\nspot = lab 50 10 -20\nspot = lab 50 10 -20\n"
                            "spot = rgb 1 0.5 0\n"),
              0);
    Ci1 i1(true);
    ASSERT_EQ(i1.CustomCalibrate(2, 1, nullptr), 0);
    ASSERT_EQ(i1.CustomSetOption(0, 9), 0); // not an illuminant: D50
    ASSERT_EQ(i1.CustomSetOption(1, 1), 0);

    float colour[4] = {0, 0, 0, -1};
    int16_t space = -5;
    ASSERT_EQ(i1.CustomMeasure(2, 2, colour, &space, nullptr), 0);
    // Space 2 was wanted but Lab (3) came. The caller has to go by the space that is handed back,
    // not by the one it asked for.
    EXPECT_EQ(space, 3);
    EXPECT_NEAR(colour[0], 50, 1e-3);
    EXPECT_NEAR(colour[1], 10, 1e-3);
    EXPECT_NEAR(colour[2], -20, 1e-3);
    EXPECT_EQ(colour[3], -1); // never written
    EXPECT_EQ(option("Colorimetric.Illumination"), "D50");
    EXPECT_EQ(option("Colorimetric.Observer"), "TenDegree");

    ASSERT_EQ(i1.CustomMeasure(2, 6, colour, &space, nullptr), 0);
    EXPECT_EQ(space, 6);
    // ((50 + 16) / 116) cubed is 0.1842, so Y is 18.42 on the scale where white is 100.
    EXPECT_NEAR(colour[1], 18.42, 0.01); // Y of L* 50
    EXPECT_EQ(option("ColorSpaceDescription.Type"), "CIEXYZ");

    // A space the driver does not know leaves the device space and the
    // components as they were.
    float untouched[4] = {7, 7, 7, 7};
    space = 42;
    // The answer is 0 all the same, so the unchanged space is the only sign that no colour was
    // delivered.
    ASSERT_EQ(i1.CustomMeasure(2, 9, untouched, &space, nullptr), 0);
    EXPECT_EQ(space, 42);
    EXPECT_EQ(untouched[0], 7);

    // Emission is RGB whatever is wanted.
    ASSERT_EQ(i1.CustomCalibrate(1, 1, nullptr), 0);
    unsigned char bytes[4] = {9, 9, 9, 9};
    ASSERT_EQ(i1.CustomMeasure(1, 3, bytes, &space, nullptr), 0);
    EXPECT_EQ(space, 0);
    EXPECT_EQ(bytes[0], 255);
    // 0.5 x 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(bytes[1], 128);
    EXPECT_EQ(bytes[2], 0);
    // The byte form writes all four bytes, the unused one as 0, while the float form leaves the
    // fourth component alone.
    EXPECT_EQ(bytes[3], 0);

    // Mode 3 is for CustomScan; a single reading refuses it.
    EXPECT_EQ(i1.CustomMeasure(3, 3, colour, &space, nullptr), -1);
}

// White sits at the edge of the byte: 100 x 255 / 100 is exactly 255, whereas a result of 256
// would wrap to 0. a* and b* are shifted by 128, so a neutral colour gives 128 in both.
TEST_F(I1Driver, ByteSpotOfWhiteDoesNotWrap)
{
    ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 100 0 0\n"), 0);
    Ci1 i1(true);
    ASSERT_EQ(i1.CustomCalibrate(2, 1, nullptr), 0);
    unsigned char bytes[4] = {9, 9, 9, 9};
    int16_t space = 0;
    ASSERT_EQ(CStSpectrometer::Measure(2, 3, bytes, &space), 0);
    EXPECT_EQ(space, 3);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 128);
    EXPECT_EQ(bytes[2], 128);
}

TEST_F(I1Driver, ScanFillsConsecutiveSlotsAndReportsTheFirstFailure)
{
    // The unreadable patch is counted from 0, so 2 is the third one, lab 30 3 3.
    ASSERT_EQ(qelSimI1_Load("[i1]\nunreadable = 2\n"
                            "strip = lab 10 1 1 | lab 20 2 2 | lab 30 3 3 | lab 40 4 4 | lab 50 5 5\n"
                            "strip = lab 10 1 1 | lab 20 2 2 | lab 30 3 3 | lab 40 4 4 | lab 50 5 5\n"
                            "strip = lab 10 1 1 | lab 20 2 2 | lab 30 3 3 | lab 40 4 4 | lab 50 5 5\n"),
              0);
    Ci1 i1(true);
    ASSERT_EQ(i1.CustomCalibrate(3, 1, nullptr), 0);
    float patches[8 * 4];
    // The -1 in every component shows afterwards which slots were written.
    for (float& v : patches)
        v = -1;
    int32_t count = -1;
    int16_t space = 0;
    // The failure is reported, yet the patches that could be read are still delivered, so count
    // and patches are valid with this answer.
    EXPECT_EQ(i1.CustomScan(3, 3, 8, patches, &count, &space, nullptr), I1_ErrSampleUnreadable);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(space, 3);
    // The slots close up over the missing patch: 40, the fourth patch, lands in slot 2. After a
    // failure a slot number is therefore not a patch number.
    const float expected[] = {10, 20, 40, 50};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(patches[i * 4], expected[i], 1e-3) << i;
    EXPECT_EQ(patches[4 * 4], -1);

    // Fewer slots than patches: the first ones, all read.
    unsigned char bytes[3 * 4] = {};
    EXPECT_EQ(i1.CustomScan(3, 3, 3, bytes, &count, &space, nullptr), 0);
    EXPECT_EQ(count, 3);
    // 25.5 rounds up to 26.
    EXPECT_EQ(bytes[0], 26); // 10 x 255 / 100
    // Slot 2, a*: 3 + 128. The third patch, unreadable in the first scan, is read this time.
    EXPECT_EQ(bytes[4 * 2 + 1], 131);

    // Spot mode is refused by a scan, and count is set to 0 so that the 3 from before does not
    // remain.
    EXPECT_EQ(i1.CustomScan(2, 3, 3, patches, &count, &space, nullptr), -1);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(qelSimI1_InjectFailure("I1_TriggerMeasurement", 77), 0);
    EXPECT_EQ(i1.CustomScan(3, 3, 3, patches, &count, &space, nullptr), 77);
}

TEST_F(I1Driver, ErrorTextAndButton)
{
    ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 50 0 0\n"), 0);
    Ci1 i1(true);
    float colour[4] = {};
    int16_t space = 0;
    const int16_t code = i1.CustomMeasure(2, 3, colour, &space, nullptr); // not calibrated
    EXPECT_EQ(code, I1_ErrNotCalibrated);
    unsigned char text[256] = {};
    // The code passed is 0, but the text is about the last failure, which the driver has kept.
    CStSpectrometer::GetStrError(0, text);
    // The first byte is the length and the text follows it, so the string is built from the length
    // and not from a closing zero.
    const std::string message(reinterpret_cast<const char*>(text + 1), text[0]);
    EXPECT_NE(message.find(" (" + std::to_string(I1_ErrNotCalibrated) + ")"), std::string::npos) << message;
    // A blank, two brackets and one digit make 4 characters, so more than 4 leaves room for words
    // before the code.
    EXPECT_GT(message.size(), 4u);

    EXPECT_EQ(CStSpectrometer::KeyPressed(), 0);
    ASSERT_EQ(qelSimI1_PressButton(), 1);
    EXPECT_EQ(CStSpectrometer::KeyPressed(), 1);
    // The poll before took the press; one press is reported once.
    EXPECT_EQ(CStSpectrometer::KeyPressed(), 0);
    // Another event is not the button.
    i1.CustomSetEvent(5);
    EXPECT_EQ(CStSpectrometer::KeyPressed(), 0);
}

} // namespace
