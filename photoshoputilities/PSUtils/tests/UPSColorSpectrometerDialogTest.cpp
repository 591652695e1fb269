// The spectrophotometer dialogs and the two-question colour reading, run
// modally on the instrument simulators and played by a script of steps, one
// for each turn of the event loop, each checked against the dialog it meets.
#include "UPSColorSpectrometerDialog.h"
#include "CSpectroPad.h"
#include "Ci1.h"
#include "GuiItemSupport.h"
#include "I1Sim.h"
#include "SpectroBridgeSim.h"
#include "SpectroDialogScript.h"
#include "SpectroDialogsResource.h"
#include "UPSColorSpectrometer.h"
#include "qelADMBasic.h"
#include "qelADMMessage.h"
#include "qelADMMessageDialog.h"

#include <qelsdk/PIUIHooks.h>

#include <wx/dialog.h>
#include <wx/timer.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using spectrotest::kSpectroXrc;
using namespace spectrotest;

// A simulator reading of 36 equal values, so 0.9 gives a flat spectrum.
std::string spectrum(double value)
{
    std::string text = "spectrum";
    for (int i = 0; i < 36; ++i)
        text += " " + std::to_string(value);
    return text;
}

// Loads the dialog resources and resets both simulators for each test. The measuring calls block
// in a modal loop, so a test hands its clicks and checks to play() beforehand.
class SpectroDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wxXmlResource::Get()->InitAllHandlers(); }
    void SetUp() override
    {
        path = dir.write("spectro.xrc", kSpectroXrc);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(path)));
        auto& strings = qelADMBasicSuite4::m_pluginString[plugin];
        // The dialogs look up their failure texts here by plugin and number; tests find 17901 and
        // 17902 again in item 6.
        strings["17900"] = "The instrument gave no reason";
        strings["17901"] = "The colour cannot be converted";
        strings["17902"] = "Too few patches";
        ASSERT_EQ(qelSimI1_Reset(), 0);
        ASSERT_EQ(qelSimSpectro_Reset(), 0);
        // Mode 2 reads spots and mode 3 scans strips. The mode is static, so a test that switches
        // to 3 would pass it on without the resets here and in TearDown.
        CStSpectrometer::sMode = 2;
    }
    void TearDown() override
    {
        // The PickColor test installs responders that capture its locals by reference; left in
        // place, they could be called after those locals are gone.
        qelADMMessageDialogCocoa::SetResponder({});
        qeladm::SetMessageResponder({});
        wxXmlResource::Get()->Unload(wxString::FromUTF8(path));
        CStSpectrometer::sMode = 2;
    }
    // Runs the entry with the script and reports the script's faults.
    template <class F> int16_t play(std::vector<Step> steps, F entry)
    {
        // The script must exist before entry runs, because entry blocks while a dialog is open and
        // the steps are played meanwhile.
        Script script(std::move(steps));
        const int16_t result = entry();
        for (const std::string& f : script.failures)
            ADD_FAILURE() << f;
        EXPECT_TRUE(script.done()) << "steps left over";
        // The busy flag is up while a dialog runs and has to be down again whichever way it ended.
        EXPECT_FALSE(UPSColorSpectrometerDialog::mTimerBusy);
        return result;
    }

    qeltest::TempDir dir;
    // Declared after dir, whose path it reads while being initialised.
    qeltest::ScopedEnv tmpdir{"TMPDIR", dir.path().string()};
    std::string path;
    // An opaque key that the tests never dereference; it only has to match the one the strings are
    // stored under.
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x87));
};

using D = UPSColorSpectrometerDialog;

TEST_F(SpectroDialogs, CalibrateWithEitherWhiteBaseOrTheButton)
{
    ASSERT_EQ(qelSimI1_Load(("[i1]\nspot = " + spectrum(0.9) + "\n").c_str()), 0);
    Ci1 i1(true);
    // Item 1 is OK, 2 is Cancel, and 4 and 5 choose the white base; the first step checks the
    // untouched dialog before the second presses OK.
    EXPECT_EQ(play({check(D::kCalibrateID,
                          [](wxDialog& d) {
                              EXPECT_TRUE(D::mTimerBusy);
                              EXPECT_TRUE(dialogs().GetItem(&d, 4)->IsShown());
                              EXPECT_TRUE(dialogs().GetItem(&d, 1)->IsEnabled());
                          }),
                    press(D::kCalibrateID, 1)},
                   [&] { return D::Calibrate(plugin); }),
              0);
    EXPECT_TRUE(CStSpectrometer::IsCalibrated(2));
    // Paper white measures the substrate under the instrument.
    EXPECT_EQ(
        play({press(D::kCalibrateID, 5),
              check(D::kCalibrateID,
                    [](wxDialog& d) { EXPECT_TRUE(dialogs().GetItem(&d, 5)->GetLabel() == "Paper white"); }),
              press(D::kCalibrateID, 1)},
             [&] { return D::Calibrate(plugin); }),
        0);
    {
        const I1_DeviceHandle* devices = nullptr;
        int32_t count = 0;
        ASSERT_EQ(I1_GetDevices(&devices, &count), I1_OK);
        char base[64] = {};
        int32_t size = sizeof base;
        // Asks the driver itself, which shows that the choice reached the instrument and not just
        // the dialog. size passes in the buffer's capacity.
        ASSERT_EQ(I1_GetOption(devices[0], "Colorimetric.WhiteBase", base, &size), I1_OK);
        EXPECT_STREQ(base, "Paper");
    }

    // A scan has no white base to choose; the instrument's button calibrates.
    CStSpectrometer::sMode = 3;
    // No step presses OK: the button press inside the check is what ends the dialog with 0.
    EXPECT_EQ(play({check(D::kCalibrateID,
                          [](wxDialog& d) {
                              EXPECT_FALSE(dialogs().GetItem(&d, 4)->IsShown());
                              EXPECT_FALSE(dialogs().GetItem(&d, 5)->IsShown());
                              EXPECT_EQ(qelSimI1_PressButton(), 1);
                          })},
                   [&] { return D::Calibrate(plugin); }),
              0);
    EXPECT_TRUE(CStSpectrometer::IsCalibrated(3));

    // A failure stays open with the library's reason; Cancel gives -9999.
    ASSERT_EQ(qelSimI1_InjectFailure("I1_Calibrate", 42), 0);
    EXPECT_EQ(play({press(D::kCalibrateID, 1),
                    check(D::kCalibrateID,
                          [](wxDialog& d) {
                              // The injected code 42 appears in the message, and the dialog is
                              // still there for Cancel to close.
                              EXPECT_NE(itemText(&d, 6).find("(42)"), std::string::npos) << itemText(&d, 6);
                          }),
                    press(D::kCalibrateID, 2)},
                   [&] { return D::Calibrate(plugin); }),
              D::kCancelled);
}

TEST_F(SpectroDialogs, SpotReadingsAreAveragedOverTheReadCount)
{
    // Readings are used up in this order by the three calls below: four, then three, then one.
    ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 50 10 -20\nspot = lab 60 20 -10\nspot = lab 70 0 0\n"
                            "spot = lab 80 0 0\nspot = lab 10 0 0\nspot = lab 20 0 0\nspot = lab 30 3 3\n"
                            "spot = lab 50 10 -20\n"),
              0);
    Ci1 i1(true);
    ASSERT_EQ(CStSpectrometer::Calibrate(2, 1), 0);
    // Filled with -1, a value no expected average equals, so an unwritten colour shows.
    float colours[2][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
    // Two samples of two readings each make four measurements. The arguments after the buffer are
    // depth, samples, colour space (3 is Lab), readings per sample and whether to read at once.
    EXPECT_EQ(play({check(D::kSpotID,
                          [](wxDialog& d) {
                              EXPECT_EQ(itemText(&d, 4), "Reading 1 / 2");
                              EXPECT_EQ(itemText(&d, 5), "Sample 1 / 2");
                          }),
                    press(D::kSpotID, 1),
                    check(D::kSpotID,
                          [](wxDialog& d) {
                              EXPECT_EQ(itemText(&d, 4), "Reading 2 / 2");
                              EXPECT_EQ(itemText(&d, 6), "");
                          }),
                    press(D::kSpotID, 1),
                    check(D::kSpotID, [](wxDialog& d) { EXPECT_EQ(itemText(&d, 5), "Sample 2 / 2"); }),
                    press(D::kSpotID, 1),
                    // The instrument's button takes the fourth reading.
                    check(D::kSpotID, [](wxDialog&) { EXPECT_EQ(qelSimI1_PressButton(), 1); })},
                   [&] { return D::MeasureSpot(plugin, colours, 32, 2, 3, 2, false); }),
              0);
    // (50 + 60) / 2 = 55, (10 + 20) / 2 = 15 and (-20 - 10) / 2 = -15; the second sample gives (70
    // + 80) / 2 = 75.
    EXPECT_NEAR(colours[0][0], 55, 1e-3);
    EXPECT_NEAR(colours[0][1], 15, 1e-3);
    EXPECT_NEAR(colours[0][2], -15, 1e-3);
    EXPECT_NEAR(colours[1][0], 75, 1e-3);

    // Five readings asked for: three are averaged.
    float one[4] = {};
    EXPECT_EQ(play({press(D::kSpotID, 1), press(D::kSpotID, 1),
                    check(D::kSpotID, [](wxDialog& d) { EXPECT_EQ(itemText(&d, 4), "Reading 3 / 3"); }),
                    press(D::kSpotID, 1)},
                   [&] { return D::MeasureSpot(plugin, one, 32, 1, 3, 5, false); }),
              0);
    // (10 + 20 + 30) / 3 = 20, and for a (0 + 0 + 3) / 3 = 1.
    EXPECT_NEAR(one[0], 20, 1e-3);
    EXPECT_NEAR(one[1], 1, 1e-3);

    // Depth 8 keeps the device space's encoding: Lab 50, 10, -20.
    unsigned char bytes[4] = {0, 0, 0, 77};
    EXPECT_EQ(play({press(D::kSpotID, 1)}, [&] { return D::MeasureSpot(plugin, bytes, 8, 1, 3, 1, false); }),
              0);
    // L is scaled from 100 to 255, so 50 gives 127.5, rounded to 128; a and b are shifted by 128,
    // so 10 gives 138 and -20 gives 108. The fourth byte is not written.
    EXPECT_EQ(bytes[0], 128);
    EXPECT_EQ(bytes[1], 138);
    EXPECT_EQ(bytes[2], 108);
    EXPECT_EQ(bytes[3], 77);
}

TEST_F(SpectroDialogs, ReadAtOnceShowsNoDialog)
{
    ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 40 1 2\n"), 0);
    Ci1 i1(true);
    float colour[4] = {};
    // Not calibrated: the driver's code, without a dialog.
    EXPECT_EQ(play({}, [&] { return D::MeasureSpot(plugin, colour, 32, 1, 3, 1, true); }),
              I1_ErrNotCalibrated);
    ASSERT_EQ(CStSpectrometer::Calibrate(2, 1), 0);
    // The empty script has no step that could close a dialog, so the reading has to come back
    // without one.
    EXPECT_EQ(play({}, [&] { return D::MeasureSpot(plugin, colour, 32, 1, 3, 1, true); }), 0);
    EXPECT_NEAR(colour[0], 40, 1e-3);
}

TEST_F(SpectroDialogs, AColourThatCannotBeConvertedIsReadAgain)
{
    ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 40 1 2\nspot = lab 40 1 2\n"), 0);
    Ci1 i1(true);
    ASSERT_EQ(CStSpectrometer::Calibrate(2, 1), 0);
    float colour[4] = {};
    // No converter is installed: Lab cannot become RGB.
    EXPECT_EQ(play({press(D::kSpotID, 1),
                    check(D::kSpotID,
                          [](wxDialog& d) {
                              // The failed conversion leaves the dialog open and the count at the
                              // first reading, so the user can measure again or, as here, cancel.
                              EXPECT_EQ(itemText(&d, 6), "The colour cannot be converted");
                              EXPECT_EQ(itemText(&d, 4), "Reading 1 / 1");
                          }),
                    press(D::kSpotID, 2)},
                   [&] { return D::MeasureSpot(plugin, colour, 32, 1, 0, 1, false); }),
              D::kCancelled);
}

TEST_F(SpectroDialogs, TheConfigurationOpensTheSpotDialog)
{
    ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 30 0 0\nspot = lab 60 0 0\nspot = lab 90 0 0\n"), 0);
    Ci1 i1(true);
    ASSERT_EQ(CStSpectrometer::Calibrate(2, 1), 0);
    float colour[4] = {};
    // Item 5 in the configuration dialog selects three readings, overriding the single one the
    // caller passed.
    EXPECT_EQ(play({press(D::kSpotConfigID, 5), press(D::kSpotConfigID, 1),
                    check(D::kSpotID,
                          [](wxDialog& d) {
                              EXPECT_TRUE(D::mTimerBusy);
                              EXPECT_EQ(itemText(&d, 4), "Reading 1 / 3");
                          }),
                    press(D::kSpotID, 1), press(D::kSpotID, 1), press(D::kSpotID, 1)},
                   [&] { return D::MeasureSpotWithConfig(plugin, colour, 32, 1, 3, 1); }),
              0);
    EXPECT_NEAR(colour[0], 60, 1e-3);

    // Cancel in the spot dialog cancels the whole.
    EXPECT_EQ(play({press(D::kSpotConfigID, 1), press(D::kSpotID, 2)},
                   [&] { return D::MeasureSpotWithConfig(plugin, colour, 32, 1, 3, 0); }),
              D::kCancelled);
    EXPECT_EQ(play({press(D::kSpotConfigID, 2)},
                   [&] { return D::MeasureSpotWithConfig(plugin, colour, 32, 1, 3, 2); }),
              D::kCancelled);
}

TEST_F(SpectroDialogs, ADialogEndedNeitherByOkNorByCancelAnswersMinusOneAndStoresNothing)
{
    ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 40 1 2\nstrip = lab 10 0 0 | lab 20 0 0\n"), 0);
    Ci1 i1(true);
    ASSERT_EQ(CStSpectrometer::Calibrate(2, 1), 0);
    // Closed from outside, by an item that is neither OK nor Cancel.
    const auto closed = [](long resource) {
        // Item 3 is neither 1 nor 2, so the entry must report kEndedOtherwise instead of success
        // or a cancel.
        return Step{resource, [](wxDialog& d) {
                        dialogs().EndModal(&d, 3, 1);
                        return true;
                    }};
    };
    // The sevens stay only if nothing is stored.
    float colour[4] = {7, 7, 7, 7};
    EXPECT_EQ(play({closed(D::kSpotID)}, [&] { return D::MeasureSpot(plugin, colour, 32, 1, 3, 1, false); }),
              D::kEndedOtherwise);
    EXPECT_EQ(colour[0], 7);
    EXPECT_EQ(play({press(D::kSpotConfigID, 1), closed(D::kSpotID)},
                   [&] { return D::MeasureSpotWithConfig(plugin, colour, 32, 1, 3, 1); }),
              D::kEndedOtherwise);
    EXPECT_EQ(play({closed(D::kSpotConfigID)}, [&] { return D::MeasureSpotWithConfig(plugin, colour, 32, 1, 3, 1); }),
              D::kEndedOtherwise);
    EXPECT_EQ(colour[0], 7);
    EXPECT_EQ(play({closed(D::kCalibrateID)}, [&] { return D::Calibrate(plugin); }), D::kEndedOtherwise);
    // Scans run in mode 3. It is not calibrated here, which does not matter since the dialog
    // closes before a strip is read.
    CStSpectrometer::sMode = 3;
    float patches[2][4] = {{7, 7, 7, 7}, {7, 7, 7, 7}};
    EXPECT_EQ(play({closed(D::kScanID)},
                   [&] { return D::MeasureScan(plugin, patches, 32, 2, 3, 1, false, nullptr); }),
              D::kEndedOtherwise);
    EXPECT_EQ(patches[0][0], 7);

    // A dialog that cannot open reads nothing either.
    CStSpectrometer::sMode = 2;
    // Without the resource there is no dialog to build. TearDown unloads the same path again and
    // ignores the result.
    ASSERT_TRUE(wxXmlResource::Get()->Unload(wxString::FromUTF8(path)));
    EXPECT_EQ(play({}, [&] { return D::MeasureSpot(plugin, colour, 32, 1, 3, 1, false); }), D::kEndedOtherwise);
    EXPECT_EQ(colour[0], 7);
}

TEST_F(SpectroDialogs, ScansWithTooFewPatchesStayOpen)
{
    // The first strip is one patch short of the four requested; the second is complete.
    ASSERT_EQ(qelSimI1_Load("[i1]\n"
                            "strip = lab 10 0 0 | lab 20 0 0 | lab 30 0 0\n"
                            "strip = lab 10 0 0 | lab 20 0 0 | lab 30 0 0 | lab 40 0 0\n"),
              0);
    Ci1 i1(true);
    CStSpectrometer::sMode = 3;
    // Calibration is kept for each mode, so a scan needs its own.
    ASSERT_EQ(CStSpectrometer::Calibrate(3, 1), 0);
    float patches[4][4] = {};
    EXPECT_EQ(play({press(D::kScanID, 1),
                    check(D::kScanID,
                          [](wxDialog& d) {
                              EXPECT_EQ(itemText(&d, 6), "Too few patches");
                              EXPECT_EQ(itemText(&d, 5), "Patches 3 / 4");
                              // A short strip does not count as a reading, so the next press
                              // repeats the first.
                              EXPECT_EQ(itemText(&d, 4), "Reading 1 / 1");
                          }),
                    press(D::kScanID, 1)},
                   [&] { return D::MeasureScan(plugin, patches, 32, 4, 3, 1, false, nullptr); }),
              0);
    EXPECT_NEAR(patches[3][0], 40, 1e-3);
}

TEST_F(SpectroDialogs, CancelStopsARunningScan)
{
    std::string strip = "[spectrobridge]\nstrip = lab 50 0 0";
    for (int i = 1; i < 40; ++i)
        strip += " | lab 50 0 0";
    ASSERT_EQ(qelSimSpectro_Load((strip + "\n").c_str()), 0);
    CSpectroPad pad(true);
    CStSpectrometer::sMode = 3;
    const TSpectroScanJob job{40, 6};
    float patches[40][4] = {};
    // Static so that the hook lambda can use them without a capture; yields is set to 0 again
    // below for a repeated run in the same process.
    static int yields = 0;
    static CStSpectrometer::TYieldHook dialogsYield = nullptr;
    yields = 0;
    EXPECT_EQ(play({check(D::kScanID,
                          [](wxDialog&) {
                              // Cancel is pressed while the library measures the line.
                              dialogsYield = CStSpectrometer::sYieldHook;
                              // Wraps the hook the dialog has just installed and still calls it
                              // first, so the dialog's own work goes on; on the third yield
                              // Cancel, item 2, is pressed.
                              CStSpectrometer::sYieldHook = [] {
                                  dialogsYield();
                                  if (++yields == 3)
                                      pressItem(modalDialog(), 2);
                              };
                          }),
                    press(D::kScanID, 1)},
                   [&] { return D::MeasureScan(plugin, patches, 32, 40, 3, 1, false, &job); }),
              D::kCancelled);
    // No fourth yield follows the Cancel, so the scan did not run on to its end.
    EXPECT_EQ(yields, 3);
    EXPECT_NE(Spectro_Get_s_bCancel(), 0);
    EXPECT_EQ(patches[0][0], 0);
    // The dialog put the yield back as it found it.
    EXPECT_EQ(CStSpectrometer::sYieldHook, nullptr);
}

TEST_F(SpectroDialogs, PickColorAsksAndAnswers)
{
    // Three readings serve the averaged pick and the fourth the simple one; the two cancelled
    // picks must not use any up.
    ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 30 0 0\nspot = lab 60 0 0\nspot = lab 90 3 0\n"
                            "spot = lab 45 0 0\n"),
              0);
    Ci1 i1(true);
    std::vector<std::string> asked;
    std::deque<int> answers;
    // Records each question and gives the next queued answer, or OK once the queue is empty.
    qelADMMessageDialogCocoa::SetResponder([&](wxMessageDialog& alert) {
        asked.push_back(alert.GetMessage().utf8_string());
        const int answer = answers.empty() ? wxID_OK : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    });
    // The reading's messages are plain alerts.
    qeladm::SetMessageResponder([&](const wxString& message, const wxString&, long) {
        // Stored in the same list as the questions, so the test can check the order in which both
        // kinds appear.
        asked.push_back(message.utf8_string());
        return wxOK;
    });
    // Static so that the SetCursor lambda needs no capture, and cleared because it would keep its
    // names in a repeated run.
    static std::vector<std::string> cursors;
    cursors.clear();
    PSUIHooksSuite1 hooks{};
    hooks.SetCursor = [](const char* name) -> SPErr {
        cursors.push_back(name);
        return 0;
    };
    float colour[4] = {};

    // Not calibrated: Cancel at the white reference.
    answers = {wxID_NO};
    // wxID_NO is the Cancel button of these questions. The pick ends at the white reference,
    // before the measuring question.
    EXPECT_EQ(UPSColorSpectrometer::PickColor(&hooks, colour, 3), D::kCancelled);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "White reference");

    // Absolute, then three readings averaged.
    asked.clear();
    // wxID_CANCEL does not cancel here: at the measuring question it picks the averaged reading,
    // while wxID_YES picks a single one.
    answers = {wxID_YES, wxID_CANCEL};
    EXPECT_EQ(UPSColorSpectrometer::PickColor(&hooks, colour, 3), 0);
    EXPECT_EQ(asked, (std::vector<std::string>{"White reference", "Measure color", "Measure color : 1-3",
                                               "Measure color : 2-3", "Measure color : 3-3"}));
    // (30 + 60 + 90) / 3 = 60 and (0 + 0 + 3) / 3 = 1.
    EXPECT_NEAR(colour[0], 60, 1e-3);
    EXPECT_NEAR(colour[1], 1, 1e-3);
    EXPECT_FALSE(cursors.empty());
    EXPECT_EQ(cursors.back(), kPSCursorWatch);
    EXPECT_TRUE(CStSpectrometer::IsCalibrated(2));

    // Calibrated: Cancel at the measuring question measures nothing.
    asked.clear();
    // The white reference is not asked for again, since the averaged pick above calibrated the
    // mode.
    answers = {wxID_NO};
    EXPECT_EQ(UPSColorSpectrometer::PickColor(&hooks, colour, 3), D::kCancelled);
    EXPECT_EQ(asked, std::vector<std::string>{"Measure color"});

    // Simple, in bytes of the device space.
    answers = {wxID_YES};
    unsigned char bytes[4] = {};
    EXPECT_EQ(UPSColorSpectrometer::PickColor(&hooks, colour, 3), 0);
    EXPECT_NEAR(colour[0], 45, 1e-3);
    // A space the colour cannot be converted to.
    answers = {wxID_YES};
    EXPECT_EQ(UPSColorSpectrometer::PickColor(&hooks, bytes, 0), I1_ErrNoSample);
}

} // namespace
