// The SpectroBridge driver on the library's simulator.
#include "CSpectroPad.h"
#include "CStTestAbort.h"
#include "SpectroBridgeSim.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The commands the simulated instrument has received so far. Reading leaves the log as it is, so
// two calls with nothing sent between them give the same text.
std::string commands()
{
    // The first call has no buffer and gives just the length; the extra character leaves room for
    // the closing zero, and the second call's answer trims it off again.
    std::string log(qelSimSpectro_CommandLog(nullptr, 0) + 1, '\0');
    log.resize(qelSimSpectro_CommandLog(log.data(), log.size()));
    return log;
}

// The text of the last job the library was given, fetched in two calls like the log; empty when no
// job has reached it.
std::string lastJob()
{
    std::string job(qelSimSpectro_LastJob(nullptr, 0) + 1, '\0');
    job.resize(qelSimSpectro_LastJob(job.data(), job.size()));
    return job;
}

// Asking takes the text: a second call gives an empty string. A test must keep the result if it
// needs it twice.
std::string errorText()
{
    unsigned char text[256] = {};
    CStSpectrometer::GetStrError(0, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Asks for an abort at every test, so a scan that runs while it is set is cancelled.
class Aborting : public CStTestAbort {
public:
    int CustomTest() override { return 1; }
};

// Points TMPDIR at a folder of the test's own, so the driver makes its private folder there and
// not in the real temporary folder. The members depend on each other from top to bottom (the
// variable and both paths are built from _tmp), so their order must stay.
class PadDriver : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(qelSimSpectro_Reset(), 0); }

    qeltest::TempDir _tmp;
    qeltest::ScopedEnv _tmpdir{"TMPDIR", _tmp.path().string()};
    // The folder name carries the effective user id, which gives each user a separate one.
    const fs::path _private = _tmp.path() / ("qelSpectro-" + std::to_string(::geteuid()));
    const fs::path _jobPath = _private / "TmpSpectroPAD.tdef";
};

TEST_F(PadDriver, NoInstrumentAndTheLibrarysFolder)
{
    {
        ASSERT_EQ(qelSimSpectro_Load("[spectrobridge]\npresent = 0\n"), 0);
        CSpectroPad pad(true);
        EXPECT_EQ(CStSpectrometer::GetStatus(), 0);
        EXPECT_EQ(CStSpectrometer::AutoRead(), 1);
    }
    // Looked at after the driver is gone, so this covers its destructor too: without an instrument
    // nothing goes to the screen.
    EXPECT_EQ(commands().find("SCREEN_HOME"), std::string::npos);

    ASSERT_EQ(qelSimSpectro_Reset(), 0);
    {
        CSpectroPad pad(true);
        EXPECT_EQ(pad.CustomGetStatus(), 1);
        EXPECT_EQ(pad.State(), 0);
        char path[1024];
        qelSimSpectro_SpectroPath(path, sizeof path);
        EXPECT_EQ(fs::path(path), _private);
        struct stat st;
        // lstat does not follow a link, so a link to a folder would fail the S_ISDIR test that
        // follows.
        ASSERT_EQ(::lstat(path, &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // Mode 0700: the owner alone may list, enter or write.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    // The whole life of a driver that is never used for a reading sends this one command.
    EXPECT_EQ(commands(), "SCREEN_HOME\r\n");
}

// Illuminants by their library code; B and D75 are refused with nothing
// sent and no job written.
TEST_F(PadDriver, IlluminantsObserverAndCondition)
{
    // The library's illuminant numbers differ from the option's: 2 goes out as V17=1 and 5 as
    // V17=2. The unknown 9 is sent as V17=3, the same as 3. The observer goes out as V18 and the
    // condition as M0 or M2. An empty text marks a refused illuminant.
    struct Case {
        int32_t illuminant, observer, condition;
        const char* sent;
    } cases[] = {
        {0, 0, 0, "AUTOPRINT=LAB,SPECTRAL\r\nV17=0\r\nV18=0\r\nSPOTMODE=M0\r\n"},
        {2, 1, 1, "AUTOPRINT=LAB,SPECTRAL\r\nV17=1\r\nV18=1\r\nSPOTMODE=M2\r\n"},
        {3, 0, 0, "AUTOPRINT=LAB,SPECTRAL\r\nV17=3\r\nV18=0\r\nSPOTMODE=M0\r\n"},
        {4, 0, 0, "AUTOPRINT=LAB,SPECTRAL\r\nV17=4\r\nV18=0\r\nSPOTMODE=M0\r\n"},
        {5, 0, 0, "AUTOPRINT=LAB,SPECTRAL\r\nV17=2\r\nV18=0\r\nSPOTMODE=M0\r\n"},
        {9, 0, 0, "AUTOPRINT=LAB,SPECTRAL\r\nV17=3\r\nV18=0\r\nSPOTMODE=M0\r\n"},
        {1, 0, 0, ""},
        {6, 0, 0, ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(qelSimSpectro_Reset(), 0);
        CSpectroPad pad(true);
        // The options are set before the first question, because that question prepares the
        // instrument and sends them.
        pad.CustomSetOption(0, c.illuminant);
        pad.CustomSetOption(1, c.observer);
        pad.CustomSetOption(5, c.condition);
        // True even for a refused illuminant; there the state, which stays 0, shows that nothing
        // was prepared.
        EXPECT_TRUE(pad.CustomIsCalibrated(2, nullptr));
        EXPECT_EQ(commands(), c.sent) << c.illuminant;
        // State 2 means ready for spot readings, 0 not prepared.
        EXPECT_EQ(pad.State(), *c.sent ? 2 : 0);
        // Prepared once: asking again sends nothing more.
        EXPECT_TRUE(pad.CustomIsCalibrated(2, nullptr));
        EXPECT_EQ(commands(), c.sent);

        // Four patches, each 10 millimetres wide.
        const TSpectroScanJob job{4, 10};
        float patches[4 * 4] = {};
        int32_t count = -1;
        int16_t space = 0;
        const int16_t scanned = pad.CustomScan(3, 3, 4, patches, &count, &space, &job);
        if (*c.sent) {
            EXPECT_EQ(scanned, 0);
        } else {
            // The illuminant is checked before the job is made: -3 comes back with no file written
            // and nothing handed to the library.
            EXPECT_EQ(scanned, -3);
            EXPECT_EQ(lastJob(), "");
            EXPECT_FALSE(fs::exists(_jobPath));
        }
    }
}

TEST_F(PadDriver, StatesAndCalibration)
{
    CSpectroPad pad(true);
    // Mode 1 is not offered by this driver, and asking about it prepares nothing.
    EXPECT_FALSE(pad.CustomIsCalibrated(1, nullptr));
    // The question itself does the work: it prepares the instrument for scanning and moves the
    // state to 3.
    EXPECT_TRUE(pad.CustomIsCalibrated(3, nullptr));
    EXPECT_EQ(pad.State(), 3);
    // In scan mode the button is not watched.
    ASSERT_EQ(qelSimSpectro_PressButton(), 1);
    // The printed line is not lost. It waits in the channel and is found below, once the driver is
    // back to spot readings.
    EXPECT_EQ(pad.CustomKeyPressed(), 0);
    pad.CustomResetCalibrated(nullptr);
    EXPECT_EQ(pad.State(), 0);
    // Watching the button prepares spot readings first.
    EXPECT_EQ(pad.CustomKeyPressed(), 1);
    EXPECT_EQ(pad.State(), 2);

    EXPECT_EQ(pad.CustomCalibrate(2, 1, nullptr), 0);
    // The injected 0 is the library's failing answer; the driver turns it into -1 and, as checked
    // below, stays ready for spot readings.
    ASSERT_EQ(qelSimSpectro_InjectFailure("Spectro_Calibrate", 0), 0);
    EXPECT_EQ(pad.CustomCalibrate(2, 1, nullptr), -1);
    EXPECT_EQ(pad.State(), 2);
}

TEST_F(PadDriver, TheKeyLine)
{
    // Every component starts at 7, so a 7 in the expected values means that the line did not write
    // it. In the second line the pieces after "LAB=" are "", "50.5" and "-2.25", which read as 0,
    // 50.5 and -2.25.
    struct Case {
        const char* line;
        float l, a, b;
    } cases[] = {
        {"LAB= 50.5 -2.25 3.75 SPECTRAL 0.100 0.200 0.250\r", 50.5f, -2.25f, 3.75f},
        {"lab=  50.5 -2.25\r", 0, 50.5f, -2.25f},      // double blank: an empty piece reads 0
        {"LAB=_12\t-3 x SPECTRAL 1 2 3\r", 12, -3, 0}, // underscores and tabs split too
        {"SPECTRAL 1 2 3 LAB= 9 9 9\r", 7, 7, 7},      // the spectral values run to the end
        {"LAB= 20 30\r", 20, 30, 7},                   // what the line lacks stays
    };
    CSpectroPad pad(true);
    for (const Case& c : cases) {
        ASSERT_EQ(qelSimSpectro_SendChars(c.line), 0);
        // KeyPressed is what collects the characters; Measure then reads the line it completed.
        // The order cannot be turned round.
        ASSERT_EQ(CStSpectrometer::KeyPressed(), 1) << c.line;
        float colour[4] = {7, 7, 7, 7};
        int16_t space = -1;
        ASSERT_EQ(CStSpectrometer::Measure(2, 0, colour, &space), 0);
        // Lab comes back although space 0 was wanted.
        EXPECT_EQ(space, 3);
        EXPECT_FLOAT_EQ(colour[0], c.l) << c.line;
        EXPECT_FLOAT_EQ(colour[1], c.a) << c.line;
        EXPECT_FLOAT_EQ(colour[2], c.b) << c.line;
        EXPECT_EQ(colour[3], 7);
    }
    // A press of the simulated button, read in bytes.
    ASSERT_EQ(qelSimSpectro_Load("[spectrobridge]\nspot = lab 100 10 -20\n"), 0);
    CSpectroPad fresh(true);
    // The first poll prepares spot readings and finds nothing waiting, so the 1 after the press
    // belongs to that press.
    ASSERT_EQ(fresh.CustomKeyPressed(), 0);
    ASSERT_EQ(qelSimSpectro_PressButton(), 1);
    ASSERT_EQ(fresh.CustomKeyPressed(), 1);
    unsigned char bytes[4] = {9, 9, 9, 9};
    int16_t space = 0;
    ASSERT_EQ(fresh.CustomMeasure(2, 3, bytes, &space, nullptr), 0);
    EXPECT_EQ(bytes[0], 255);
    // a* and b* are shifted by 128: 10 becomes 138 and -20 becomes 108.
    EXPECT_EQ(bytes[1], 138);
    EXPECT_EQ(bytes[2], 108);
    // The line is taken: without a new one nothing is read.
    EXPECT_EQ(fresh.CustomKeyPressed(), 0);
    EXPECT_EQ(fresh.CustomMeasure(2, 3, bytes, &space, nullptr), -1);
}

TEST_F(PadDriver, AnInstrumentThatNeverEndsItsLine)
{
    CSpectroPad pad(true);
    // Prepares the instrument before the flood, so the polls in the loop do nothing but take
    // characters.
    ASSERT_EQ(pad.CustomKeyPressed(), 0);
    // Three full shares without a carriage return, so no call can complete a line.
    const std::string flood(3 * CSpectroPad::kMaxCharsPerCall, 'x');
    ASSERT_EQ(qelSimSpectro_SendChars(flood.c_str()), 0);
    // Each call takes a bounded share and the line stays within its cap.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pad.CustomKeyPressed(), 0);
        EXPECT_LE(pad.KeyLine().size(), TSpectroKeyLine::kMaxBytes);
    }
    char c;
    // A 0 means that the channel is empty: the three polls took exactly three shares.
    EXPECT_EQ(Spectro_GetChar(&c, nullptr), 0); // all taken, three calls
    float colour[4] = {};
    int16_t space = 0;
    // A damaged line counts as no line, so there is nothing to measure.
    EXPECT_EQ(pad.CustomMeasure(2, 3, colour, &space, nullptr), -1);
    // The damaged line ends at its carriage return; the next one is read.
    ASSERT_EQ(qelSimSpectro_SendChars("yy\rLAB= 1 2 3\r"), 0);
    // One poll passes the end of the damaged line, drops it and goes on to complete the good one
    // behind it.
    EXPECT_EQ(pad.CustomKeyPressed(), 1);
    ASSERT_EQ(pad.CustomMeasure(2, 3, colour, &space, nullptr), 0);
    EXPECT_EQ(colour[0], 1);
    EXPECT_EQ(colour[2], 3);
    // A line split across calls is put together.
    ASSERT_EQ(qelSimSpectro_SendChars("LAB= 4 "), 0);
    // No carriage return yet, so no press is reported; "LAB= 4 " is kept and "5 6" is joined to it
    // below.
    EXPECT_EQ(pad.CustomKeyPressed(), 0);
    ASSERT_EQ(qelSimSpectro_SendChars("5 6\r"), 0);
    EXPECT_EQ(pad.CustomKeyPressed(), 1);
    ASSERT_EQ(pad.CustomMeasure(2, 3, colour, &space, nullptr), 0);
    EXPECT_EQ(colour[0], 4);
    EXPECT_EQ(colour[2], 6);
}

TEST_F(PadDriver, TheJobTextAndItsRemoval)
{
    const std::string text = CSpectroPad::JobText(12, 10);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 52u);
    // Checked apart from the count, because getline gives 52 lines with or without a final line
    // end.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(lines[0], "<Job>");
    EXPECT_EQ(lines[4], "<SpectroTarget>Spectro_xy_version=1");
    EXPECT_EQ(lines[6], "Patches_X=12");
    EXPECT_EQ(lines[7], "Patches_Y=3");
    EXPECT_EQ(lines[8], "Number_of_Patches=12");
    // 12 patches of 10 millimetres.
    EXPECT_EQ(lines[10], "Target_Size_X=120");
    EXPECT_EQ(lines[12], "MR");
    EXPECT_EQ(lines[13], "Illuminant=D50");
    EXPECT_EQ(lines[49], "Save_Debug=0");
    EXPECT_EQ(lines[51], "</Job>");
    // Half a millimetre rounds away from zero.
    EXPECT_NE(CSpectroPad::JobText(3, 2.5f).find("Target_Size_X=8\n"), std::string::npos);

    CSpectroPad pad(true);
    // These three options differ from the defaults, yet the job handed over below equals the plain
    // JobText, Illuminant=D50 included: the options do not go into the job.
    pad.CustomSetOption(0, 5);
    pad.CustomSetOption(1, 1);
    pad.CustomSetOption(5, 1);
    const TSpectroScanJob job{12, 10};
    float patches[10 * 4] = {};
    int32_t count = -1;
    int16_t space = -1;
    // Capacity below the line's patches: the first ones.
    ASSERT_EQ(pad.CustomScan(3, 0, 10, patches, &count, &space, &job), 0);
    // The job has 12 patches, but count stops at the 10 slots the caller has.
    EXPECT_EQ(count, 10);
    EXPECT_EQ(space, 3);
    EXPECT_EQ(pad.State(), 3);
    EXPECT_EQ(lastJob(), text);
    // The job file exists for the length of the scan only.
    EXPECT_FALSE(fs::exists(_jobPath));
    EXPECT_NE(commands().find("LineTitleTop=Please measure Row 1\r\n"), std::string::npos);
    EXPECT_GT(patches[0], 0);

    // A scan needs a job; without one the answer is -2.
    EXPECT_EQ(pad.CustomScan(3, 0, 10, patches, &count, &space, nullptr), -2);

    // A strip shorter than the job delivers what it has.
    qelSimReading lab{};
    lab.kind = qelSimLab;
    lab.values[1] = 2;
    lab.values[0] = 41;
    // Three patches under a job that announces 12.
    const std::vector<qelSimReading> strip(3, lab);
    ASSERT_EQ(qelSimSpectro_Load("[spectrobridge]\n"), 0);
    ASSERT_EQ(qelSimSpectro_PushStrip(strip.data(), 3), 0);
    CSpectroPad shorter(true);
    unsigned char bytes[10 * 4] = {};
    ASSERT_EQ(shorter.CustomScan(3, 0, 10, bytes, &count, &space, &job), 0);
    EXPECT_EQ(count, 3);
    // Byte 8 is the L* of slot 2, the last one delivered; 104.55 rounds to 105.
    EXPECT_EQ(bytes[8], 105); // 41 x 255 / 100
    EXPECT_EQ(bytes[9], 130);
}

// The job goes only into this user's own folder, never through a link.
TEST_F(PadDriver, TheJobIsNeverWrittenThroughALinkOrAnOpenFolder)
{
    // Made first, because its constructor creates the private folder in which the link is placed.
    CSpectroPad pad(true);
    const fs::path victim = _tmp.path() / "victim.txt";
    {
        std::ofstream(victim) << "keep";
    }
    fs::create_symlink(victim, _jobPath);
    const TSpectroScanJob job{3, 10};
    float patches[3 * 4] = {};
    int32_t count = 0;
    int16_t space = 0;
    // The scan succeeds: the link is replaced by a real file and not followed.
    ASSERT_EQ(pad.CustomScan(3, 3, 3, patches, &count, &space, &job), 0);
    std::ifstream kept(victim);
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "keep");
    // symlink_status looks at the link itself; plain exists would miss a link left behind whose
    // target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(_jobPath)));

    // A folder others may enter, or a link in the folder's place, is refused.
    fs::permissions(_private, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // A refused folder answers 1, and the error text says why.
    EXPECT_EQ(pad.CustomScan(3, 3, 3, patches, &count, &space, &job), 1);
    EXPECT_NE(errorText().find("private folder"), std::string::npos);
    fs::remove_all(_private);
    const fs::path elsewhere = _tmp.path() / "elsewhere";
    fs::create_directory(elsewhere);
    // The target has the right mode, so the refusal below is due to the link alone.
    fs::permissions(elsewhere, fs::perms::owner_all);
    fs::create_directory_symlink(elsewhere, _private);
    EXPECT_EQ(pad.CustomScan(3, 3, 3, patches, &count, &space, &job), 1);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(PadDriver, CancelLastsUntilTheNextScanAndErrorsAreTakenOnce)
{
    // Two strips for three scans: the cancelled scan uses up the first, the good one the second,
    // and the third finds none.
    ASSERT_EQ(qelSimSpectro_Load("[spectrobridge]\nstrip = lab 40 2 0 | lab 40 2 0 | lab 41 2 0\n"
                                 "strip = lab 40 2 0 | lab 40 2 0 | lab 41 2 0\n"),
              0);
    CSpectroPad pad(true);
    const TSpectroScanJob job{3, 10};
    float patches[3 * 4] = {};
    int32_t count = 0;
    int16_t space = 0;
    Aborting aborting;
    // Kept by address, so it has to be taken back before the local object goes away, and also so
    // that later scans run through.
    CStTestAbort::SetTemporaryTestAbort(&aborting);
    EXPECT_EQ(pad.CustomScan(3, 3, 3, patches, &count, &space, &job), -1);
    CStTestAbort::RestoreTemporaryTestAbort();
    EXPECT_EQ(count, 0);
    EXPECT_NE(Spectro_Get_s_bCancel(), 0);

    // Going back to spot readings does not lift the cancel.
    EXPECT_TRUE(pad.CustomIsCalibrated(2, nullptr));
    ASSERT_EQ(qelSimSpectro_SendChars("LAB= 1 2 3\r"), 0);
    ASSERT_EQ(pad.CustomKeyPressed(), 1);
    float colour[4] = {};
    // Refused although a complete line is there, because the cancel still holds.
    EXPECT_EQ(pad.CustomMeasure(2, 3, colour, &space, nullptr), -1);

    // Starting a scan is what lifts the cancel, after which spot readings work again as well.
    EXPECT_EQ(pad.CustomScan(3, 3, 3, patches, &count, &space, &job), 0);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(pad.CustomIsCalibrated(2, nullptr)); // back to spot readings
    ASSERT_EQ(qelSimSpectro_SendChars("LAB= 1 2 3\r"), 0);
    ASSERT_EQ(pad.CustomKeyPressed(), 1);
    EXPECT_EQ(pad.CustomMeasure(2, 3, colour, &space, nullptr), 0);

    // No strip left: the library's reason, taken once.
    EXPECT_EQ(pad.CustomScan(3, 3, 3, patches, &count, &space, &job), -1);
    EXPECT_EQ(errorText(), "No strip lies under the instrument");
    EXPECT_EQ(errorText(), "");
    ASSERT_EQ(qelSimSpectro_InjectFailure("Spectro_ParseFile", 0), 0);
    // A job the library cannot parse gives 1, unlike the -1 of a strip that could not be read, and
    // the file is removed on this path too.
    EXPECT_EQ(pad.CustomScan(3, 3, 3, patches, &count, &space, &job), 1);
    EXPECT_FALSE(fs::exists(_jobPath));
}

} // namespace
