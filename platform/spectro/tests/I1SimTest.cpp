// The i1Pro simulator as the i1Pro driver calls it.
#include "I1Sim.h"
#include "SimColorimetry.h"
#include "TempDir.h"
#include "qelCMM.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Builds a reflectance spectrum from 380 nm in 10 nm steps: a Gaussian of 35 nm spread on a floor
// of 0.08. For a centre of 560, sample 18 lies at 560 nm, so d is 0 and the value is the peak
// 0.88. The floor keeps each value above zero, which the substrate test relies on when it divides
// by such a spectrum.
qelSimReading bell(double centre)
{
    qelSimReading r{};
    r.kind = qelSimReflectance;
    for (int i = 0; i < qelSimSpectrumSamples; ++i) {
        const double d = (380 + 10 * i - centre) / 35.0;
        r.values[i] = 0.08 + 0.8 * std::exp(-0.5 * d * d);
    }
    return r;
}

// Fills the first three values and leaves the rest zero; the kind decides whether they are read as
// Lab or as RGB. For an unreadable reading the three carry nothing.
qelSimReading triple(int kind, double a, double b, double c)
{
    qelSimReading r{};
    r.kind = kind;
    r.values[0] = a, r.values[1] = b, r.values[2] = c;
    return r;
}

// qelCMM's spectral converter for the same spectrum.
std::vector<double> converted(const double* spectrum, int illuminant, int observer, int kind)
{
    // The observer argument is 0 for the 2-degree and 1 for the 10-degree observer. The result
    // check below is an EXPECT, since a function returning a value can't use ASSERT; so the
    // converter is also deleted after a failed conversion.
    qelCMM_SpecConverter c = qelCMM_CreateConvertSpecToCie(illuminant, 0, 0, 36, 380, 730, observer);
    std::vector<double> out(3);
    EXPECT_EQ(qelCMM_ConvertSpecToCieWithObj(c, spectrum, 36, 380, 730, kind, out.data()), qelCMM_NoErr);
    qelCMM_DeleteConvertSpecToCie(&c);
    return out;
}

// Reads a global option as text. A successful read leaves the last error alone, so the tests can
// ask for LastErrorText and then LastErrorNumber of the same failure. Any other failing call in
// between would replace both.
std::string global(const char* key)
{
    char buffer[256];
    // Goes in as the buffer's capacity, terminator included.
    int32_t size = sizeof buffer;
    EXPECT_EQ(I1_GetGlobalOption(key, buffer, &size), I1_OK);
    return buffer;
}

// Starts each test with a freshly reset simulator and one open device. The simulator's state
// belongs to the process, not to the fixture, so whatever a test loads, pushes or registers has to
// be undone by resets. No mode is calibrated yet; a test does that through calibrated().
class I1Sim : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs with a null
    // handle.
    void SetUp() override
    {
        ASSERT_EQ(qelSimI1_Reset(), 0);
        int32_t count = 0;
        const I1_DeviceHandle* devices = nullptr;
        ASSERT_EQ(I1_GetDevices(&devices, &count), I1_OK);
        ASSERT_EQ(count, 1);
        device = devices[0];
        ASSERT_EQ(I1_OpenDevice(device), I1_OK);
    }
    void TearDown() override
    {
        // Closes the device and drops its calibrations through the driver's own interface; the
        // simulator reset after it restores the starting scenario for the next test.
        I1_SetGlobalOption("Reset", "All");
        qelSimI1_Reset();
    }

    void set(const char* key, const char* value)
    {
        // A failed ASSERT leaves only this helper: the test is marked failed but carries on with
        // the old option value.
        ASSERT_EQ(I1_SetOption(device, key, value), I1_OK) << key;
    }
    void calibrated(const char* mode)
    {
        set("MeasurementMode", mode);
        // Calibrates the mode in force at the call, so the mode has to be set first.
        ASSERT_EQ(I1_Calibrate(device), I1_OK);
    }
    // Reads a sample of the last triggered measurement and doesn't trigger one itself. The index
    // counts from 0 and matters for strips.
    std::vector<float> measure(int sample = 0)
    {
        // Zeroed because a failed read may write nothing, and the values are returned even then.
        I1_TriStimulus v{};
        EXPECT_EQ(I1_GetTriStimulus(device, v, sample), I1_OK);
        return {v[0], v[1], v[2]};
    }
    // A chart of one Lab spot, so that pushed readings come next.
    void emptyChart()
    {
        // Loading a scenario closes the device, hence the reopen. The Lab spot stays first in the
        // queue: one trigger has to take it before a pushed reading is measured.
        ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 0 0 0\n"), 0);
        reopen();
    }
    // Needed after each scenario load, simulator reset or "Reset" option, which leave the device
    // closed. Calibrations are gone as well, so calibrate again before triggering.
    void reopen()
    {
        const I1_DeviceHandle* devices = nullptr;
        int32_t count = 0;
        ASSERT_EQ(I1_GetDevices(&devices, &count), I1_OK);
        device = devices[0];
        ASSERT_EQ(I1_OpenDevice(device), I1_OK);
    }

    // Replaced by reopen(); the list it is copied from stays the library's.
    I1_DeviceHandle device = nullptr;
};

TEST_F(I1Sim, AbsentInstrumentIsNotListedAndCannotBeOpened)
{
    ASSERT_EQ(qelSimI1_Load("[i1]\npresent = 0\n"), 0);
    const I1_DeviceHandle* devices = nullptr;
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int32_t count = -1;
    ASSERT_EQ(I1_GetDevices(&devices, &count), I1_OK);
    EXPECT_EQ(count, 0);
    // Uses the handle SetUp obtained while the instrument was still present.
    EXPECT_EQ(I1_OpenDevice(device), I1_ErrNoDevice);
    EXPECT_EQ(global("LastErrorText"), "No instrument is connected");
    EXPECT_EQ(global("LastErrorNumber"), "1");
    // Comes after the error checks, because this failure replaces the last error.
    EXPECT_EQ(I1_Calibrate(device), I1_ErrInvalidHandle);
    EXPECT_EQ(I1_GetNumberOfAvailableSamples(device), 0);
}

TEST_F(I1Sim, PresentInstrumentReportsItsRevision)
{
    char buffer[1024];
    int32_t size = sizeof buffer;
    ASSERT_EQ(I1_GetOption(device, "HWRevision", buffer, &size), I1_OK);
    EXPECT_STREQ(buffer, "E");
    // The size counts the terminator: one character plus one makes 2.
    EXPECT_EQ(size, 2);

    ASSERT_EQ(qelSimI1_Load("[i1]\nrevision = D\n"), 0);
    EXPECT_EQ(I1_GetOption(device, "HWRevision", buffer, &size), I1_ErrNotOpen) << "a fresh library";
    reopen();
    // The call writes the size back, so the capacity is set anew before each read.
    size = sizeof buffer;
    ASSERT_EQ(I1_GetOption(device, "HWRevision", buffer, &size), I1_OK);
    EXPECT_STREQ(buffer, "D");
    // One byte can't hold "D" and its terminator. The call fails and reports the 2 bytes it needs.
    size = 1;
    EXPECT_EQ(I1_GetOption(device, "HWRevision", buffer, &size), I1_ErrBadArgument);
    EXPECT_EQ(size, 2);
    // The key is known but can't be set, so the error concerns the value and not the key.
    EXPECT_EQ(I1_SetOption(device, "HWRevision", "F"), I1_ErrInvalidValue);
}

TEST_F(I1Sim, OptionTableTakesEveryKeyAndValueTheDriverSends)
{
    const std::vector<std::pair<const char*, std::vector<const char*>>> table = {
        {"MeasurementMode",
         {"EmissionSpot", "ReflectanceSpot", "DualReflectanceSpot", "ReflectanceScan",
          "DualReflectanceScan"}},
        {"PrecisionCalibration", {"1"}},
        {"Colorimetric.WhiteBase", {"Absolute", "Paper"}},
        {"ColorSpaceDescription.Type", {"CIELab", "CIEXYZ", "RGB"}},
        {"Colorimetric.Illumination", {"A", "B", "C", "D50", "D55", "D65", "D75"}},
        {"Colorimetric.Observer", {"TwoDegree", "TenDegree"}},
        {"ResultIndexKey", {"M0", "M2"}},
        {"RecognitionKey", {"RecognitionPosition", "RecognitionBasic"}},
    };
    for (const auto& [key, values] : table)
        for (const char* value : values) {
            // Each value is read back at once, which shows that it was stored and not merely
            // accepted.
            ASSERT_EQ(I1_SetOption(device, key, value), I1_OK) << key << " " << value;
            char buffer[256];
            int32_t size = sizeof buffer;
            ASSERT_EQ(I1_GetOption(device, key, buffer, &size), I1_OK);
            EXPECT_STREQ(buffer, value);
        }
    EXPECT_EQ(I1_SetGlobalOption("Reset", "All"), I1_OK);
}

TEST_F(I1Sim, UnknownKeyOrValueGivesTheLastErrorTextAndNumber)
{
    // Values are matched with their case: "reflectancespot" is refused although "ReflectanceSpot"
    // is a mode.
    const struct {
        const char* key;
        const char* value;
        int16_t code;
        const char* text;
    } cases[] = {
        {"Colorimetric.Luminance", "D50", I1_ErrUnknownKey, "Unknown option key: Colorimetric.Luminance"},
        {"Colorimetric.Observer", "NinetyDegree", I1_ErrInvalidValue,
         "Invalid value for Colorimetric.Observer: NinetyDegree"},
        {"MeasurementMode", "reflectancespot", I1_ErrInvalidValue,
         "Invalid value for MeasurementMode: reflectancespot"},
        {"Colorimetric.Illumination", "F2", I1_ErrInvalidValue,
         "Invalid value for Colorimetric.Illumination: F2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(I1_SetOption(device, c.key, c.value), c.code);
        EXPECT_EQ(global("LastErrorText"), c.text);
        EXPECT_EQ(global("LastErrorNumber"), std::to_string(c.code));
    }
    char buffer[16];
    int32_t size = sizeof buffer;
    EXPECT_EQ(I1_GetOption(device, "Nothing", buffer, &size), I1_ErrUnknownKey);
    EXPECT_EQ(I1_SetGlobalOption("Reset", "Some"), I1_ErrInvalidValue);
    EXPECT_EQ(I1_GetGlobalOption("Colour", buffer, &size), I1_ErrUnknownKey);
    EXPECT_EQ(global("LastErrorText"), "Unknown global option key: Colour");
    // A long key still leaves a text the driver's 256-byte buffer takes.
    const std::string longKey(400, 'K');
    // The prefix "Unknown option key: " takes 20 characters, so 235 of the 400 K's remain in a
    // text of 255, and the terminator fills the 256th byte.
    EXPECT_EQ(I1_SetOption(device, longKey.c_str(), "1"), I1_ErrUnknownKey);
    EXPECT_EQ(global("LastErrorText"), ("Unknown option key: " + longKey).substr(0, 255));
}

TEST_F(I1Sim, EachModeNeedsItsOwnCalibration)
{
    set("MeasurementMode", "ReflectanceSpot");
    EXPECT_EQ(I1_TriggerMeasurement(device), I1_ErrNotCalibrated);
    EXPECT_EQ(global("LastErrorText"), "The device is not calibrated for ReflectanceSpot");
    ASSERT_EQ(I1_Calibrate(device), I1_OK);
    EXPECT_EQ(I1_TriggerMeasurement(device), I1_OK);
    // Even the dual variant of a calibrated mode needs its own calibration.
    for (const char* other : {"DualReflectanceSpot", "ReflectanceScan", "EmissionSpot"}) {
        set("MeasurementMode", other);
        EXPECT_EQ(I1_TriggerMeasurement(device), I1_ErrNotCalibrated) << other;
    }
    set("MeasurementMode", "ReflectanceSpot");
    EXPECT_EQ(I1_TriggerMeasurement(device), I1_OK) << "kept across mode changes";
    ASSERT_EQ(I1_SetGlobalOption("Reset", "All"), I1_OK);
    // The reset also closes the device, and that is reported ahead of the missing calibration.
    EXPECT_EQ(I1_TriggerMeasurement(device), I1_ErrNotOpen);
    reopen();
    EXPECT_EQ(I1_TriggerMeasurement(device), I1_ErrNotCalibrated) << "the reset forgets calibrations";
}

// Spots and strips wait in separate queues, and the measurement mode picks the queue. Pushed
// readings line up behind those of the scenario, so the strip pushed before the spot doesn't hold
// the spot up.
TEST_F(I1Sim, SpotsAndStripsAreTakenInOrder)
{
    ASSERT_EQ(qelSimI1_Load("[i1]\n"
                            "spot = lab 10 1 2\n"
                            "spot = lab 20 3 4\n"
                            "strip = lab 30 0 0 | lab 31 0 0 | lab 32 0 0\n"),
              0);
    reopen();
    const qelSimReading pushed[2] = {triple(qelSimLab, 40, 0, 0), triple(qelSimLab, 41, 0, 0)};
    ASSERT_EQ(qelSimI1_PushStrip(pushed, 2), 0);
    ASSERT_EQ(qelSimI1_PushSpot(&pushed[1]), 0);
    calibrated("ReflectanceSpot");
    // 10 and 20 come from the scenario, 41 is the pushed spot.
    for (float l : {10.0f, 20.0f, 41.0f}) {
        ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
        EXPECT_EQ(I1_GetNumberOfAvailableSamples(device), 1);
        EXPECT_EQ(measure()[0], l);
    }
    EXPECT_EQ(I1_TriggerMeasurement(device), I1_ErrNoSample);
    // The failed trigger has also discarded the result of the spot before it.
    EXPECT_EQ(I1_GetNumberOfAvailableSamples(device), 0);
    I1_TriStimulus v;
    EXPECT_EQ(I1_GetTriStimulus(device, v, 0), I1_ErrNoMeasurement);

    calibrated("DualReflectanceScan");
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
    ASSERT_EQ(I1_GetNumberOfAvailableSamples(device), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(measure(i)[0], 30.0f + i);
    // Samples run from 0 to 2, and an index past the end gives the same code as having no
    // measurement.
    EXPECT_EQ(I1_GetTriStimulus(device, v, 3), I1_ErrNoMeasurement);
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
    ASSERT_EQ(I1_GetNumberOfAvailableSamples(device), 2);
    EXPECT_EQ(measure(1)[0], 41.0f);
    EXPECT_EQ(I1_TriggerMeasurement(device), I1_ErrNoSample);
    EXPECT_EQ(global("LastErrorText"), "No strip lies under the instrument");

    // L* ends at 100, so a reading of 120 is refused when pushed, not when measured.
    const qelSimReading bad = triple(qelSimLab, 120, 0, 0);
    EXPECT_EQ(qelSimI1_PushSpot(&bad), -1);
    // An unreadable reading is accepted only as part of a strip.
    const qelSimReading unreadable = triple(qelSimUnreadable, 0, 0, 0);
    EXPECT_EQ(qelSimI1_PushSpot(&unreadable), -1);
}

TEST_F(I1Sim, InjectedFailureFailsTheNextCallOnce)
{
    // The failure is used up by one call; the second calibration below succeeds.
    ASSERT_EQ(qelSimI1_InjectFailure("I1_Calibrate", 77), 0);
    EXPECT_EQ(I1_Calibrate(device), 77);
    EXPECT_EQ(global("LastErrorNumber"), "77");
    EXPECT_EQ(global("LastErrorText"), "Simulated failure of I1_Calibrate");
    EXPECT_EQ(I1_Calibrate(device), I1_OK);
    EXPECT_EQ(qelSimI1_InjectFailure("I1_Nothing", 5), -1);
    // Code 0 would mean success, so it can't be injected.
    EXPECT_EQ(qelSimI1_InjectFailure("I1_Calibrate", 0), -1);

    // Several failures for one function are kept in order, and negative codes pass through
    // unchanged.
    ASSERT_EQ(qelSimI1_Load("[i1]\nfail = I1_OpenDevice -3\nfail = I1_OpenDevice 9\n"), 0);
    EXPECT_EQ(I1_OpenDevice(device), -3);
    EXPECT_EQ(I1_OpenDevice(device), 9);
    EXPECT_EQ(I1_OpenDevice(device), I1_OK);
    // The faulty entry stands on the second line of the scenario, and the answer is 2, not 0.
    EXPECT_EQ(qelSimI1_Load("[i1]\nfail = I1_Open 9\n"), 2);
}

TEST_F(I1Sim, UnreadableSampleOfTheNextStrip)
{
    // The number is a sample index from 0, so 2 spoils the third patch.
    ASSERT_EQ(qelSimI1_Load("[i1]\nunreadable = 2\n"
                            "strip = lab 1 0 0 | lab 2 0 0 | lab 3 0 0 | lab 4 0 0 | lab 5 0 0\n"
                            "strip = lab 1 0 0 | lab 2 0 0 | lab 3 0 0\n"),
              0);
    reopen();
    calibrated("ReflectanceScan");
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
    ASSERT_EQ(I1_GetNumberOfAvailableSamples(device), 5);
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(measure(i)[0], float(i + 1));
    // Preset to -1 to show that a failed read leaves the caller's values untouched.
    I1_TriStimulus v{-1, -1, -1};
    EXPECT_EQ(I1_GetTriStimulus(device, v, 2), I1_ErrSampleUnreadable);
    EXPECT_EQ(global("LastErrorText"), "Sample 2 could not be read");
    EXPECT_EQ(v[0], -1) << "nothing written";
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
    EXPECT_EQ(measure(2)[0], 3.0f) << "only the next strip";

    // The unreadable patch keeps its place in the strip: the patch after it is still sample 2.
    const qelSimReading strip[3] = {triple(qelSimLab, 7, 0, 0), triple(qelSimUnreadable, 0, 0, 0),
                                    triple(qelSimLab, 9, 0, 0)};
    ASSERT_EQ(qelSimI1_PushStrip(strip, 3), 0);
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
    EXPECT_EQ(I1_GetTriStimulus(device, v, 1), I1_ErrSampleUnreadable);
    EXPECT_EQ(measure(2)[0], 9.0f);
}

TEST_F(I1Sim, LabAndXyzAreThoseOfQelCmmsSpectralConverter)
{
    const struct {
        const char* illuminant;
        int code;
        const char* observer;
        int tenDegree;
    } cases[] = {{"D50", qelCMM_IllumD50, "TwoDegree", 0}, {"D65", qelCMM_IllumD65, "TenDegree", 1},
                 {"A", qelCMM_IllumA, "TwoDegree", 0},     {"C", qelCMM_IllumC, "TenDegree", 1},
                 {"D75", qelCMM_IllumD75, "TwoDegree", 0}, {"B", qelCMM_IllumB, "TenDegree", 1}};
    emptyChart();
    calibrated("ReflectanceSpot");
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK); // the one chart spot
    // A coloured spectrum is needed here: a flat one comes out neutral under every illuminant and
    // would hide a mix-up.
    const qelSimReading sample = bell(560);
    for (const auto& c : cases)
        for (const char* space : {"CIELab", "CIEXYZ"}) {
            set("Colorimetric.Illumination", c.illuminant);
            set("Colorimetric.Observer", c.observer);
            set("ColorSpaceDescription.Type", space);
            ASSERT_EQ(qelSimI1_PushSpot(&sample), 0);
            ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
            const auto got = measure();
            const auto want = converted(sample.values, c.code, c.tenDegree,
                                        std::string(space) == "CIELab" ? qelCMM_SpecLab : qelCMM_SpecXYZ);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], want[k], 1e-4) << c.illuminant << " " << space << " " << k;
        }
}

TEST_F(I1Sim, M0AndM2DifferInTheUltravioletBandOnly)
{
    emptyChart();
    calibrated("DualReflectanceSpot");
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
    // Centred at 420 nm so that plenty of reflectance lies at 380 to 400 nm, where the two
    // conditions differ.
    const qelSimReading sample = bell(420);
    I1_Spectrum m0, m2;
    std::vector<float> labM0, labM2;
    for (const char* condition : {"M0", "M2"}) {
        set("ResultIndexKey", condition);
        ASSERT_EQ(qelSimI1_PushSpot(&sample), 0);
        ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
        ASSERT_EQ(I1_GetSpectrum(device, std::string(condition) == "M0" ? m0 : m2, 0), I1_OK);
        (std::string(condition) == "M0" ? labM0 : labM2) = measure();
    }
    // Samples 0 to 2 (380, 390 and 400 nm) must be lower under M2; from sample 3 (410 nm) on, both
    // are exactly equal.
    for (int i = 0; i < I1_SpectrumSamples; ++i) {
        EXPECT_EQ(m0[i], float(sample.values[i])) << i;
        if (380 + 10 * i <= 400)
            EXPECT_LT(m2[i], m0[i]) << i;
        else
            EXPECT_EQ(m2[i], m0[i]) << i;
    }
    EXPECT_NE(labM0, labM2);
    // M2's Lab is the converter's of the M2 spectrum.
    const auto m2Spectrum = qelspectrosim::Conditioned(sample.values, true);
    const auto want = converted(m2Spectrum.data(), qelCMM_IllumD50, 0, qelCMM_SpecLab);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(labM2[k], want[k], 1e-4);
}

TEST_F(I1Sim, PaperWhiteBaseMeasuresRelativeToTheSubstrate)
{
    emptyChart();
    calibrated("ReflectanceSpot");
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
    // As the driver calibrates on paper: measure it, keep its spectrum.
    const qelSimReading paper = bell(600);
    ASSERT_EQ(qelSimI1_PushSpot(&paper), 0);
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
    I1_Spectrum substrate;
    ASSERT_EQ(I1_GetSpectrum(device, substrate, 0), I1_OK);
    set("Colorimetric.WhiteBase", "Paper");
    ASSERT_EQ(I1_SetSubstrate(device, substrate), I1_OK);

    // Each trigger uses up one reading, so the paper is pushed again. Divided by itself it gives 1
    // in each band, which is L* 100 and neutral.
    ASSERT_EQ(qelSimI1_PushSpot(&paper), 0);
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
    const auto white = measure();
    EXPECT_NEAR(white[0], 100.0, 1e-3);
    EXPECT_NEAR(white[1], 0.0, 1e-3);
    EXPECT_NEAR(white[2], 0.0, 1e-3);

    const qelSimReading sample = bell(480);
    ASSERT_EQ(qelSimI1_PushSpot(&sample), 0);
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
    const auto relative = measure();
    // Divides by the float substrate the device returned, so both sides start from the same
    // rounded values. Ratios may pass 1: at 480 nm, 0.88 over about 0.082 gives about 10.7.
    double ratio[36];
    for (int i = 0; i < 36; ++i)
        ratio[i] = sample.values[i] / double(substrate[i]);
    const auto want = converted(ratio, qelCMM_IllumD50, 0, qelCMM_SpecLab);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(relative[k], want[k], 1e-3);

    set("Colorimetric.WhiteBase", "Absolute");
    ASSERT_EQ(qelSimI1_PushSpot(&sample), 0);
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
    EXPECT_NE(measure(), relative);
}

TEST_F(I1Sim, EmissionGivesSrgb)
{
    emptyChart();
    calibrated("EmissionSpot");
    set("ColorSpaceDescription.Type", "RGB");
    const qelSimReading screen = triple(qelSimEmissionRgb, 0.5, 0.25, 0.125);
    ASSERT_EQ(qelSimI1_PushSpot(&screen), 0);
    // The trigger succeeds although a Lab spot doesn't suit emission; the mismatch shows only when
    // the result is read.
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK); // the chart's Lab spot
    I1_TriStimulus v;
    EXPECT_EQ(I1_GetTriStimulus(device, v, 0), I1_ErrWrongKind);
    I1_Spectrum s;
    EXPECT_EQ(I1_GetSpectrum(device, s, 0), I1_ErrNoSpectrum);
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
    // Exact comparison works because 0.5, 0.25 and 0.125 are powers of two and survive the change
    // to float.
    EXPECT_EQ(measure(), (std::vector<float>{0.5f, 0.25f, 0.125f}));

    calibrated("ReflectanceSpot");
    ASSERT_EQ(qelSimI1_PushSpot(&screen), 0);
    ASSERT_EQ(I1_TriggerMeasurement(device), I1_OK);
    EXPECT_EQ(I1_GetTriStimulus(device, v, 0), I1_ErrWrongKind);
}

TEST_F(I1Sim, ButtonPressRunsTheHandlerOnAnotherThread)
{
    // Static, so that the handler needs no capture and converts to a plain function pointer.
    // Statics outlive a run of the test, hence the zeroing of the count.
    static std::atomic<int> calls;
    static std::atomic<uint32_t> event;
    static std::thread::id caller;
    static void* seenData;
    calls = 0;
    const auto handler = [](I1_DeviceHandle, uint32_t e, void* data) {
        event = e;
        caller = std::this_thread::get_id();
        seenData = data;
        // Counted last: a thread that reads the new count also sees the plain writes to caller and
        // seenData before it.
        ++calls;
    };
    EXPECT_EQ(qelSimI1_PressButton(), 0) << "no handler";
    int token = 0;
    ASSERT_EQ(I1_RegisterDeviceEventHandler(handler, &token), I1_OK);
    ASSERT_EQ(qelSimI1_PressButton(), 1);
    // Checked without waiting, so the press must return only after the handler has finished.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event, uint32_t(I1_EventButtonPressed));
    EXPECT_NE(caller, std::this_thread::get_id());
    EXPECT_EQ(seenData, &token);
    ASSERT_EQ(I1_RegisterDeviceEventHandler(nullptr, nullptr), I1_OK);
    EXPECT_EQ(qelSimI1_PressButton(), 0);
    EXPECT_EQ(calls, 1);

    // Presses of the scenario come once the handler listens.
    ASSERT_EQ(qelSimI1_Load("[i1]\npress = 2\n"), 0);
    reopen();
    ASSERT_EQ(I1_RegisterDeviceEventHandler(handler, &token), I1_OK);
    // One earlier call plus the two presses held by the scenario; registering again below must not
    // replay them.
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(I1_RegisterDeviceEventHandler(handler, &token), I1_OK);
    EXPECT_EQ(calls, 3);
}

TEST_F(I1Sim, DefaultChartAndScenarioFileGiveTheSameReadingsEveryTime)
{
    // Calibrates on each run, since every reset before it forgets calibrations, and gathers three
    // spots as nine floats.
    const auto readings = [&] {
        std::vector<float> all;
        calibrated("ReflectanceSpot");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(I1_TriggerMeasurement(device), I1_OK);
            const auto v = measure();
            all.insert(all.end(), v.begin(), v.end());
        }
        return all;
    };
    const auto first = readings();
    // The chart's first spot is a flat 0.9: L* 116 * cbrt(0.9) - 16, neutral.
    EXPECT_NEAR(first[0], 116 * std::cbrt(0.9) - 16, 1e-4);
    EXPECT_NEAR(first[1], 0, 1e-4);
    EXPECT_NEAR(first[2], 0, 1e-4);
    ASSERT_EQ(qelSimI1_Reset(), 0);
    reopen();
    EXPECT_EQ(readings(), first);

    qeltest::TempDir dir;
    {
        // The variable has to be set before the reset, which is when the scenario file is taken
        // up.
        qeltest::ScopedEnv scenario("QEL_SPECTRO_SCENARIO",
                                    dir.write("chart.ini", "[i1]\nspot = lab 50.5 -2.25 3.75\n"
                                                           "spot = lab 60 1 1\nspot = lab 70 2 2\n"));
        ASSERT_EQ(qelSimI1_Reset(), 0);
        reopen();
        const auto fromFile = readings();
        EXPECT_EQ(fromFile, (std::vector<float>{50.5f, -2.25f, 3.75f, 60, 1, 1, 70, 2, 2}));
        ASSERT_EQ(qelSimI1_Reset(), 0);
        reopen();
        EXPECT_EQ(readings(), fromFile);
    }
    {
        qeltest::ScopedEnv scenario("QEL_SPECTRO_SCENARIO", dir.write("bad.ini", "[i1]\nspot = lab 1\n"));
        // A faulty file gives a non-zero answer, yet the simulator stays usable and the device can
        // be opened.
        EXPECT_EQ(qelSimI1_Reset(), 2);
        reopen();
        EXPECT_EQ(readings(), first) << "the default chart instead";
    }
}

} // namespace
