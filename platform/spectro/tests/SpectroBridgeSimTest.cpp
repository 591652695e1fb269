// The SpectroBridge simulator as the outside-library driver calls it.
#include "SpectroBridgeSim.h"
#include "SimColorimetry.h"
#include "TempDir.h"
#include "qelCMM.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Texts passed to the error handler, oldest first. The handler is a plain function without a
// context argument, so the list has to be global; SetUp empties it for each test.
std::vector<std::string> gErrors;
int reportError(const char* text)
{
    gErrors.emplace_back(text);
    return 1;
}

// A smooth reflectance curve: a Gaussian 35 nm wide on a floor of 0.08, sampled every 10 nm from
// 380 nm. With centre 520 the peak falls on sample 14 (380 + 140) and is 0.08 + 0.8 = 0.88.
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

// A reading given directly as Lab. The values after the first three stay zero.
qelSimReading lab(double l, double a, double b)
{
    qelSimReading r{};
    r.kind = qelSimLab;
    r.values[0] = l, r.values[1] = a, r.values[2] = b;
    return r;
}

// Works out the expected Lab values by calling the colour library directly, so a test can compare
// them with what the simulator reports. The spectrum must have 36 samples, from 380 to 730 nm in
// steps of 10. The converter is created and deleted within the call, so nothing carries over
// between illuminants.
std::vector<double> converted(const double* spectrum, int illuminant, int observer)
{
    qelCMM_SpecConverter c = qelCMM_CreateConvertSpecToCie(illuminant, 0, 0, 36, 380, 730, observer);
    std::vector<double> out(3);
    EXPECT_EQ(qelCMM_ConvertSpecToCieWithObj(c, spectrum, 36, 380, 730, qelCMM_SpecLab, out.data()), 0);
    qelCMM_DeleteConvertSpecToCie(&c);
    return out;
}

// The characters of the channel up to and with a carriage return, as the
// driver collects its key line.
std::string keyLine()
{
    std::string line;
    char c;
    int scratch = 0;
    while (Spectro_GetChar(&c, &scratch)) {
        line += c;
        if (c == '\r')
            break;
    }
    // Also reached when the channel runs empty before a carriage return. With nothing queued the
    // result is an empty string, which the tests use to show that no line is waiting.
    return line;
}

// Reads the log in two calls: the first, without a buffer, gives the length, and the second fills
// the string. The extra byte in the size is for the closing zero, which falls on the string's own
// terminator.
std::string commandLog()
{
    std::string log(qelSimSpectro_CommandLog(nullptr, 0), '\0');
    qelSimSpectro_CommandLog(log.data(), log.size() + 1);
    return log;
}

// The job text the driver writes for a line of n patches of w millimetres.
std::string jobText(int n, float w)
{
    std::string t = "<Job>\n<Type>eChartJob</Type>\n<ReferenceCheck>1</ReferenceCheck>\n"
                    "<JobName>RGBReprof_750_SpectroPAD</JobName>\n<SpectroTarget>Spectro_xy_version=1\n"
                    "File_Format=BARBIERI - Horizontal (default)\n";
    // The width is the patch count times the patch width, rounded to whole millimetres: 12 patches
    // of 10 mm give 120. The count appears twice, as Patches_X and as Number_of_Patches, and both
    // must agree with n.
    t += "Patches_X=" + std::to_string(n) + "\nPatches_Y=3\nNumber_of_Patches=" + std::to_string(n) +
         "\nNumber_of_Pages=1\nTarget_Size_X=" + std::to_string(int(std::round(n * w))) +
         "\nTarget_Size_Y=45\nMR\n";
    // These settings are the same for every job. ParseFileTakesTheDriversJob relies on the D50,
    // Observer=2 and M0 lines, and replaces the text "Illuminant=D50" to get a job that is
    // refused.
    for (const char* line : {"Illuminant=D50",
                             "Observer=2",
                             "Density=Status A",
                             "Save_Spectral=1",
                             "Save_Lab=1",
                             "Save_XYZ=0",
                             "Save_Density=0",
                             "Save_CxF=101",
                             "Fast_Measuring_Mode=1",
                             "Use_AutoPositioning=1",
                             "Run_Profiler=0",
                             "Reference_File_Name=References/RGBReprof_750_Pad.ref",
                             "Quality_Control=0",
                             "Control_Reference_File=",
                             "Control_Settings_File=",
                             "Profile_File_Name=",
                             "Target_Image_Preview=Previews/RGBReprof_750_Pad.bmp",
                             "Spot_Measurement_Mode=0",
                             "Spot_Measurement=0",
                             "Display_Values=1",
                             "Number_of_Measurements_per_Patch_y=1",
                             "Distance_of_Measurements_per_Patch_y=10",
                             "Number_of_Measurements_per_Patch_x=1",
                             "Distance_of_Measurements_per_Patch_x=10",
                             "Average_Method=1",
                             "Target_Header_Size=20",
                             "AutoPositioning_Mode=0",
                             "Demo_Mode=0",
                             "CF_Option=1",
                             "Calibration_Frequency=0",
                             "Measuring_Aperture=6",
                             "Slope_Factor=1.000",
                             "Job_protection=-1",
                             "Measurement_Condition=M0",
                             "Translucency_Mode=0",
                             "Translucency_IntTime=1000",
                             "Save_Debug=0"})
        t += std::string(line) + "\n";
    return t + "</SpectroTarget>\n</Job>\n";
}

// Reads a 32-bit field at a byte offset of the target, which is a plain block of bytes. memcpy
// avoids reading through a pointer that may be misaligned or of the wrong type.
int32_t field(const Spectro_Target& t, int at)
{
    int32_t v;
    std::memcpy(&v, t.bytes + at, sizeof v);
    return v;
}

// Counterpart of field(): overwrites one setting in a parsed target, as the driver does before it
// measures.
void setField(Spectro_Target& t, int at, int32_t v)
{
    std::memcpy(t.bytes + at, &v, sizeof v);
}

// Lab values of patch i, counted from 0. The target holds a pointer to a cell, and the cell holds
// the pointer to the records, so two steps lead to the data. The records lie Spectro_PatchBytes
// apart. The target must have been parsed, and i must be below its number of patches.
std::vector<double> patchLab(const Spectro_Target& t, int i)
{
    unsigned char** cell;
    std::memcpy(&cell, t.bytes + Spectro_TargetPatches, sizeof cell);
    const unsigned char* record = *cell + size_t(i) * Spectro_PatchBytes;
    std::vector<double> v(3);
    std::memcpy(&v[0], record + Spectro_PatchL, 8);
    std::memcpy(&v[1], record + Spectro_PatchA, 8);
    std::memcpy(&v[2], record + Spectro_PatchB, 8);
    return v;
}

// Gives each test a freshly reset simulator, an empty error list and a zeroed target, and releases
// them afterwards. Tests that look at gErrors after qelSimSpectro_Load install reportError again
// after the load.
class SpectroBridgeSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(qelSimSpectro_Reset(), 0);
        gErrors.clear();
        Spectro_SetErrorHandler(reportError);
        // TearDown frees the target even in tests that parse no job, so it must hold zeros rather
        // than stray pointers.
        std::memset(&target, 0, sizeof target);
    }
    void TearDown() override
    {
        // InjectedFailuresAndUnreadablePatches has already freed its target by now, so
        // Spectro_FreeTarget has to accept the same target twice.
        Spectro_FreeTarget(&target);
        Spectro_Close();
        qelSimSpectro_Reset();
    }
    // A job of n patches parsed into the target.
    void parsed(int n)
    {
        const std::string path = dir.write("TmpSpectroPAD.tdef", jobText(n, 10.0f));
        // A failed ASSERT here leaves this helper but not the test that called it. The message
        // shows the last error the simulator reported, if there is one.
        ASSERT_EQ(Spectro_ParseFile(&target, path.c_str()), 1) << (gErrors.empty() ? "" : gErrors.back());
    }

    qeltest::TempDir dir;
    Spectro_Target target;
};

TEST_F(SpectroBridgeSim, InitAnswersWhetherTheInstrumentIsThere)
{
    EXPECT_EQ(Spectro_Init(0, 0), 1);
    EXPECT_EQ(Spectro_Calibrate(), 1);
    ASSERT_EQ(qelSimSpectro_Load("[spectrobridge]\npresent = 0\n"), 0);
    Spectro_SetErrorHandler(reportError);
    EXPECT_EQ(Spectro_Init(0, 0), 0);
    // Checked before the calls below, so the single error belongs to Spectro_Init.
    ASSERT_EQ(gErrors.size(), 1u);
    EXPECT_EQ(gErrors[0], "No instrument answers");
    EXPECT_EQ(Spectro_Calibrate(), 0);
    EXPECT_EQ(qelSimSpectro_PressButton(), 0);
}

TEST_F(SpectroBridgeSim, LogsEveryCommandAsSent)
{
    Spectro_Set_s_pSpectroPath(dir.path().c_str());
    ASSERT_EQ(Spectro_Init(0, 0), 1);
    // The commands end in a carriage return. The log keeps it and adds a line feed, so "V17=2\r"
    // is logged as "V17=2\r\n".
    for (const char* c : {"AUTOPRINT=LAB,SPECTRAL\r", "V17=2\r", "V18=1\r", "SPOTMODE=M2\r",
                          "LineTitleTop=Please measure Row 1\r", "SCREEN_HOME\r"})
        Spectro_SendCommand(c);
    EXPECT_EQ(commandLog(), "AUTOPRINT=LAB,SPECTRAL\r\nV17=2\r\nV18=1\r\nSPOTMODE=M2\r\n"
                            "LineTitleTop=Please measure Row 1\r\nSCREEN_HOME\r\n");
    EXPECT_TRUE(gErrors.empty());
    // Room for five characters and the closing zero, which gives "AUTOP". The return value is
    // still the full length of the log, so a caller can tell that the text was cut.
    char small[6];
    EXPECT_EQ(qelSimSpectro_CommandLog(small, sizeof small), commandLog().size());
    EXPECT_STREQ(small, "AUTOP");

    // Values just outside the accepted ones: ColorimetryCommandsSetTheSpotReadings uses V17 from 0
    // to 4, V18 of 0 or 1, and the modes M0 and M2. The error quotes the value without its
    // carriage return.
    for (const char* c : {"V17=5\r", "V18=2\r", "SPOTMODE=M1\r"})
        Spectro_SendCommand(c);
    EXPECT_EQ(gErrors, (std::vector<std::string>{"Unknown illuminant code: 5", "Unknown observer flag: 2",
                                                 "Unknown spot mode: M1"}));
}

TEST_F(SpectroBridgeSim, ButtonPressQueuesTheResultLine)
{
    ASSERT_EQ(Spectro_Init(0, 0), 1);
    EXPECT_EQ(keyLine(), "") << "nothing before a press";
    const qelSimReading spot = lab(50.5, -2.25, 3.75);
    // Replaces the scenario by one with a single spot. The spot pushed below queues behind it, so
    // two Lab spots are waiting with the same values.
    ASSERT_EQ(qelSimSpectro_Load("[spectrobridge]\nspot = lab 50.5 -2.25 3.75\n"), 0);
    Spectro_SetErrorHandler(reportError);
    ASSERT_EQ(Spectro_Init(0, 0), 1);
    ASSERT_EQ(qelSimSpectro_PushSpot(&spot), 0);
    ASSERT_EQ(qelSimSpectro_PressButton(), 1);
    // A Lab reading has no spectrum, so nothing follows the word SPECTRAL.
    EXPECT_EQ(keyLine(), "LAB= 50.50 -2.25 3.75 SPECTRAL\r");
    EXPECT_EQ(keyLine(), "");

    const qelSimReading sample = bell(520);
    ASSERT_EQ(qelSimSpectro_PushSpot(&sample), 0);
    ASSERT_EQ(qelSimSpectro_PressButton(), 1) << "the pushed Lab spot";
    // This press takes the bell sample. Two result lines are now queued, and the first keyLine()
    // below drops the Lab line to get to the one under test.
    ASSERT_EQ(qelSimSpectro_PressButton(), 1);
    keyLine();
    const std::string line = keyLine();
    // No V17, V18 or SPOTMODE command was sent in this test. The expected values therefore show
    // the starting state: D50, observer 0 and the spectrum as it was pushed.
    const auto want = converted(sample.values, qelCMM_IllumD50, 0);
    char head[96];
    std::snprintf(head, sizeof head, "LAB= %.2f %.2f %.2f SPECTRAL", want[0], want[1], want[2]);
    std::string expected = head;
    for (double v : sample.values) {
        std::snprintf(head, sizeof head, " %.3f", v);
        expected += head;
    }
    EXPECT_EQ(line, expected + "\r");

    // The scenario's spot and both pushed ones are used up. The press now answers 0 and reports an
    // error instead of repeating the last reading.
    EXPECT_EQ(qelSimSpectro_PressButton(), 0) << "no spot left";
    EXPECT_EQ(gErrors.back(), "No sample lies under the instrument");
}

TEST_F(SpectroBridgeSim, ColorimetryCommandsSetTheSpotReadings)
{
    ASSERT_EQ(Spectro_Init(0, 0), 1);
    const qelSimReading sample = bell(410);
    // What the commands select: V17 picks the illuminant by a code of its own (2 is D65, 3 is
    // D50), V18 goes to the converter unchanged as its observer, and SPOTMODE=M2 conditions the
    // spectrum before conversion.
    const struct {
        const char* v17;
        const char* v18;
        const char* mode;
        int illuminant;
        int observer;
        bool m2;
    } cases[] = {{"V17=0\r", "V18=0\r", "SPOTMODE=M0\r", qelCMM_IllumA, 0, false},
                 {"V17=1\r", "V18=1\r", "SPOTMODE=M2\r", qelCMM_IllumC, 1, true},
                 {"V17=2\r", "V18=1\r", "SPOTMODE=M0\r", qelCMM_IllumD65, 1, false},
                 {"V17=3\r", "V18=0\r", "SPOTMODE=M2\r", qelCMM_IllumD50, 0, true},
                 {"V17=4\r", "V18=0\r", "SPOTMODE=M0\r", qelCMM_IllumD55, 0, false}};
    // A scenario with one spot, which the press below uses up. Each sample pushed in the loop is
    // then the next one under the instrument.
    ASSERT_EQ(qelSimSpectro_Load("[spectrobridge]\nspot = lab 1 0 0\n"), 0);
    ASSERT_EQ(Spectro_Init(0, 0), 1);
    ASSERT_EQ(qelSimSpectro_PressButton(), 1);
    keyLine();
    // Each case sends all three commands, so none depends on the settings left by the case before.
    for (const auto& c : cases) {
        Spectro_SendCommand(c.v17);
        Spectro_SendCommand(c.v18);
        Spectro_SendCommand(c.mode);
        ASSERT_EQ(qelSimSpectro_PushSpot(&sample), 0);
        ASSERT_EQ(qelSimSpectro_PressButton(), 1);
        const auto spectrum = qelspectrosim::Conditioned(sample.values, c.m2);
        const auto want = converted(spectrum.data(), c.illuminant, c.observer);
        char head[96];
        std::snprintf(head, sizeof head, "LAB= %.2f %.2f %.2f SPECTRAL %.3f ", want[0], want[1], want[2],
                      spectrum[0]);
        // rfind with position 0 tests whether the line starts with head. The comparison covers the
        // Lab values and the first spectral value, and leaves out the rest of the spectrum.
        EXPECT_EQ(keyLine().rfind(head, 0), 0u) << c.v17 << c.mode;
    }
}

TEST_F(SpectroBridgeSim, ScenarioPressesComeWhenTheChannelIsRead)
{
    ASSERT_EQ(qelSimSpectro_Load("[spectrobridge]\npress = 1\nspot = lab 20 1 -1\nspot = lab 30 0 0\n"), 0);
    char c;
    // Reading too early must not use up the scenario's press: its line still arrives after
    // Spectro_Init.
    EXPECT_EQ(Spectro_GetChar(&c, nullptr), 0) << "not initialised";
    ASSERT_EQ(Spectro_Init(0, 0), 1);
    EXPECT_EQ(keyLine(), "LAB= 20.00 1.00 -1.00 SPECTRAL\r");
    // A second spot is still there, but "press = 1" allows one press, so no further line comes.
    EXPECT_EQ(keyLine(), "");
}

TEST_F(SpectroBridgeSim, ParseFileTakesTheDriversJob)
{
    ASSERT_EQ(Spectro_Init(0, 0), 1);
    parsed(12);
    // The job's names become codes: D50 is 3, the same number V17 uses, the 2 degree observer is 0
    // and M0 is 0.
    EXPECT_EQ(field(target, Spectro_TargetIlluminant), 3);
    EXPECT_EQ(field(target, Spectro_TargetObserver), 0);
    EXPECT_EQ(field(target, Spectro_TargetCondition), 0);
    EXPECT_EQ(field(target, Spectro_TargetMeasured), 0);
    parsed(5); // a second parse replaces the first's records

    // Jobs that must be refused: text that is no job, 0 and 1001 patches, an illuminant the
    // simulator does not take, and a job without its closing tag.
    const struct {
        std::string text;
    } rejected[] = {{"not a job"},
                    {jobText(0, 10.0f)},
                    {jobText(1001, 1.0f)},
                    {[] {
                        std::string t = jobText(3, 10.0f);
                        // 14 is the length of "Illuminant=D50", so exactly that text is replaced.
                        t.replace(t.find("Illuminant=D50"), 14, "Illuminant=F11");
                        return t;
                    }()},
                    {[] {
                        std::string t = jobText(3, 10.0f);
                        t.erase(t.find("</Job>"));
                        return t;
                    }()}};
    for (const auto& r : rejected) {
        gErrors.clear();
        // Starts zeroed, so a first field that is still 0 after the call shows that the refused
        // job was not written there.
        Spectro_Target other{};
        EXPECT_EQ(Spectro_ParseFile(&other, dir.write("bad.tdef", r.text).c_str()), 0)
            << r.text.substr(0, 40);
        EXPECT_EQ(gErrors.size(), 1u);
        EXPECT_EQ(field(other, 0), 0) << "untouched";
    }
    EXPECT_EQ(Spectro_ParseFile(&target, (dir / "missing.tdef").c_str()), 0);
}

TEST_F(SpectroBridgeSim, MeasureLineFillsThePatchesWithTheTargetsColorimetry)
{
    ASSERT_EQ(Spectro_Init(0, 0), 1);
    std::vector<qelSimReading> strip;
    // Twelve different curves with peaks from 400 to 675 nm, so patches stored in the wrong order
    // would show up in the comparison.
    for (int i = 0; i < 12; ++i)
        strip.push_back(bell(400 + 25 * i));
    // This section names a spot but no strip, so the default chart's strips are gone and the
    // pushed ones are the only strips to measure.
    ASSERT_EQ(qelSimSpectro_Load("[spectrobridge]\nspot = lab 1 0 0\n"), 0);
    ASSERT_EQ(Spectro_Init(0, 0), 1);
    Spectro_SetErrorHandler(reportError);
    ASSERT_EQ(qelSimSpectro_PushStrip(strip.data(), 12), 0);
    ASSERT_EQ(qelSimSpectro_PushStrip(strip.data(), 12), 0);
    parsed(12);
    // As the driver does: its own illuminant (D65), observer and condition.
    setField(target, Spectro_TargetIlluminant, 2);
    // These fields overrule the job file, which said D50, observer 0 and M0. The values expected
    // below use D65, observer 1 and the conditioned spectrum, so the measurement must take its
    // settings from the target.
    setField(target, Spectro_TargetObserver, 1);
    setField(target, Spectro_TargetCondition, 2);
    setField(target, Spectro_TargetParsedA, 1);
    setField(target, Spectro_TargetParsedB, 1);

    // Static because the handlers are plain function pointers: a lambda passed as one can't
    // capture locals. Statics outlive the test body, hence the clearing before use.
    static std::vector<std::pair<int, int>> progress;
    static int doEvents;
    progress.clear();
    doEvents = 0;
    // Answering 1 lets the measurement go on. Patches are reported from 1, so a line of 12 runs
    // from (1, 12) to (12, 12).
    Spectro_SetProgressor([](int patch, int count) {
        progress.emplace_back(patch, count);
        return 1;
    });
    Spectro_SetDoEventsHandler([] { return ++doEvents, 1; });
    ASSERT_EQ(Spectro_MeasureLine(&target, 0), 1) << (gErrors.empty() ? "" : gErrors.back());
    EXPECT_EQ(field(target, Spectro_TargetMeasured), 12);
    ASSERT_EQ(progress.size(), 12u);
    EXPECT_EQ(progress.front(), (std::pair<int, int>{1, 12}));
    EXPECT_EQ(progress.back(), (std::pair<int, int>{12, 12}));
    EXPECT_EQ(doEvents, 12);
    for (int i = 0; i < 12; ++i) {
        const auto spectrum = qelspectrosim::Conditioned(strip[size_t(i)].values, true);
        const auto want = converted(spectrum.data(), qelCMM_IllumD65, 1);
        const auto got = patchLab(target, i);
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(got[k], want[k]) << i;
    }

    // A line shorter than the job: its patches only. Then none is left.
    setField(target, Spectro_TargetCondition, 0);
    ASSERT_EQ(Spectro_MeasureLine(&target, 0), 1); // the second strip of 12
    const qelSimReading three[3] = {lab(10, 0, 0), lab(20, 0, 0), lab(30, 0, 0)};
    ASSERT_EQ(qelSimSpectro_PushStrip(three, 3), 0);
    ASSERT_EQ(Spectro_MeasureLine(&target, 0), 1);
    EXPECT_EQ(field(target, Spectro_TargetMeasured), 3);
    // Lab readings reach the target as given, whatever illuminant and observer are set there.
    EXPECT_EQ(patchLab(target, 2)[0], 30.0);
    EXPECT_EQ(Spectro_MeasureLine(&target, 0), 0);
    EXPECT_EQ(gErrors.back(), "No strip lies under the instrument");
    // The handlers write to this test's statics, so they are taken out again at its end.
    Spectro_SetProgressor(nullptr);
    Spectro_SetDoEventsHandler(nullptr);
}

TEST_F(SpectroBridgeSim, ZeroAnswerCancelsTheLine)
{
    ASSERT_EQ(Spectro_Init(0, 0), 1);
    parsed(12);
    static int calls;
    // Runs the same abort twice, once through each callback. Both stop at the third call.
    for (const bool fromProgressor : {true, false}) {
        calls = 0;
        // The first round leaves the flag at 1, as checked at the end of the loop, so it has to be
        // cleared before the second.
        Spectro_Set_s_bCancel(0);
        if (fromProgressor) {
            // This callback answers 0 without touching the flag. That the flag reads 1 afterwards
            // shows that Spectro_MeasureLine sets it on a zero answer.
            Spectro_SetProgressor([](int patch, int) { return ++calls, patch == 3 ? 0 : 1; });
            Spectro_SetDoEventsHandler(nullptr);
        } else {
            // As the driver's callbacks do on an abort: set the flag, answer 0.
            Spectro_SetProgressor(nullptr);
            Spectro_SetDoEventsHandler([] {
                if (++calls == 3) {
                    Spectro_Set_s_bCancel(1);
                    return 0;
                }
                return 1;
            });
        }
        EXPECT_EQ(Spectro_MeasureLine(&target, 0), 0);
        EXPECT_EQ(calls, 3);
        // The patch during which the abort comes still counts as measured: 3, not 2.
        EXPECT_EQ(field(target, Spectro_TargetMeasured), 3);
        EXPECT_EQ(Spectro_Get_s_bCancel(), 1);
    }
    Spectro_SetProgressor(nullptr);
    Spectro_SetDoEventsHandler(nullptr);
}

TEST_F(SpectroBridgeSim, InjectedFailuresAndUnreadablePatches)
{
    ASSERT_EQ(qelSimSpectro_Load("[spectrobridge]\nunreadable = 4\nfail = Spectro_Calibrate 0\n"
                                 "strip = lab 1 0 0 | lab 2 0 0 | lab 3 0 0 | lab 4 0 0 | lab 5 0 0\n"
                                 "strip = lab 1 0 0 | lab 2 0 0 | lab 3 0 0 | lab 4 0 0 | lab 5 0 0\n"),
              0);
    Spectro_SetErrorHandler(reportError);
    ASSERT_EQ(Spectro_Init(0, 0), 1);
    EXPECT_EQ(Spectro_Calibrate(), 0);
    EXPECT_EQ(gErrors.back(), "Simulated failure of Spectro_Calibrate");
    // An injected failure strikes once; the next call works again.
    EXPECT_EQ(Spectro_Calibrate(), 1);

    parsed(12);
    EXPECT_EQ(Spectro_MeasureLine(&target, 0), 0);
    // With "unreadable = 4" four patches are read and the fifth fails. The error counts patches
    // from 1, and the target keeps the four already read.
    EXPECT_EQ(gErrors.back(), "Patch 5 could not be read");
    EXPECT_EQ(field(target, Spectro_TargetMeasured), 4);
    ASSERT_EQ(qelSimSpectro_InjectFailure("Spectro_MeasureLine", 0), 0);
    // This failure comes before a strip is taken: the next call still finds the second strip. It
    // also reads that strip to the end, so the unreadable patch strikes once.
    EXPECT_EQ(Spectro_MeasureLine(&target, 0), 0);
    EXPECT_EQ(Spectro_MeasureLine(&target, 0), 1) << "the second strip";
    // Not every function can be made to fail; this name is refused with -1.
    EXPECT_EQ(qelSimSpectro_InjectFailure("Spectro_SendCommand", 0), -1);

    Spectro_FreeTarget(&target);
    EXPECT_EQ(Spectro_MeasureLine(&target, 0), 0) << "freed";
}

} // namespace
