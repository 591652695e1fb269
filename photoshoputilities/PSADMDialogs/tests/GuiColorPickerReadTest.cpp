// The colour picker with a simulated i1Pro: the read button shown and
// polled while an instrument is ready, a reading taken through the
// measuring dialog that switches the returned colour to Lab, and a reading
// on the poll that fails: a failed measurement leaves the colour as it was,
// one that throws stops the polling and lets the instrument go while the
// dialog stays open.
#include "ColorDialogScript.h"
#include "ColorPickerDialog.h"
#include "ColorPickerResource.h"
#include "ColorSampleSupport.h"
#include "SpectroDialogsResource.h"

#include "CStPrefFileXML.h"
#include "Ci1.h"
#include "I1Sim.h"
#include "NPath.h"
#include "TempDir.h"
#include "UPSColorSpectrometerDialog.h"
#include "Utf8Path.h"
#include "qelCustomCtrl.h"

#include <wx/app.h>
#include <wx/xrc/xmlres.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using D = ColorPickerDialog;

void press(qelADMDialogSuite5& dialogs, wxDialog& d, long id)
{
    qelADMNotifier notifier{dialogs.GetItem(&d, id), &d, "ADM User Changed Notifier"};
    dialogs.GetNotifyProc (&d)(&d, &notifier);
}

// The picker's and the spot dialog's resources, the preferences, a painter
// and a converter for each test, and the simulated i1 reading a spot of Lab
// 50 10 -20.
class PickerReading : public testing::Test {
protected:
    void SetUp() override
    {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
        picker = dir.write("picker.xrc", colortest::pickerXrc());
        spot = dir.write("spot.xrc", spectrotest::kSpectroXrc);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(picker)));
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(spot)));
        prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(dir.path() / "prefs.xml")));
        painter = std::make_unique<colortest::RGBDraw>();
        converter = std::make_unique<CStConvertColor>();
        ASSERT_EQ(qelSimI1_Reset(), 0);
        ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 50 10 -20\n"), 0);
    }
    void TearDown() override
    {
        prefs.reset();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(picker));
        wxXmlResource::Get()->Unload(wxString::FromUTF8(spot));
        converter.reset();
        painter.reset();
    }

    qeltest::TempDir dir;
    std::string picker, spot;
    std::unique_ptr<CStPrefFileXML> prefs;
    std::unique_ptr<colortest::RGBDraw> painter;
    std::unique_ptr<CStConvertColor> converter;
};

TEST_F(PickerReading, AReadingSwitchesTheOutputToLab)
{
    {
        Ci1 i1(true);
        CStSpectrometer::sMode = 2;
        ASSERT_EQ(CStSpectrometer::Calibrate(2, 1), 0);
        float colour[4] = {1, 1, 1, 0};
        short space = 0;
        D dialog(colour, &space, nullptr, nullptr, nullptr, nullptr, false);
        long result = 0;
        {
            colortest::Script script(
                D::DialogSuite(),
                {{17060,
                  [&](wxDialog& d) {
                      EXPECT_TRUE(D::DialogSuite().GetItem(&d, 40)->IsShown());
                      EXPECT_TRUE(dialog.ReadTimerRunning());
                      press(D::DialogSuite(), d, 40);
                      EXPECT_EQ(space, 3);
                      EXPECT_NEAR(dialog.Lab()[0], 50, 1e-3);
                      EXPECT_NEAR(dialog.Lab()[2], -20, 1e-3);
                      press(D::DialogSuite(), d, 1);
                  }},
                 {17902, [](wxDialog& d) { press(UPSColorSpectrometerDialog::DialogSuite(), d, 1); }}});
            result = dialog.Run(reinterpret_cast<SPPluginRef>(uintptr_t(0x90)));
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(dialog.OutputSpace(), 3);
        EXPECT_FALSE(dialog.ReadTimerRunning());
    }
}

// An i1 whose measurements throw once armed, counting the ends of its use.
class ThrowingI1 : public Ci1 {
public:
    using Ci1::Ci1;
    bool armed = false;
    int measures = 0, ends = 0;

protected:
    int16_t CustomMeasure(int16_t mode, int16_t wantedSpace, float* result, int16_t* deviceSpace,
                          void* data) override
    {
        ++measures;
        if (armed)
            throw std::runtime_error("the instrument stopped answering");
        return Ci1::CustomMeasure(mode, wantedSpace, result, deviceSpace, data);
    }
    void CustomEnd() override { ++ends; }
};

// Turns the event loop until the condition holds; the watchdog is the only
// bound, so a loaded machine only takes longer.
bool turnUntil(const std::function<bool()>& done)
{
    const auto watchdog = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (std::chrono::steady_clock::now() > watchdog)
            return false;
        wxTheApp->Yield(true);
    }
    return true;
}

TEST_F(PickerReading, AFailedReadingOnThePollKeepsTheColourAndOneThatThrowsStopsThePolling)
{
    {
        ThrowingI1 i1(true);
        CStSpectrometer::sMode = 2;
        ASSERT_EQ(CStSpectrometer::Calibrate(2, 1), 0);
        float colour[4] = {1, 0, 0, 0};
        short space = 0;
        D dialog(colour, &space, nullptr, nullptr, nullptr, nullptr, false);
        long result = 0;
        bool failedKept = false, stopped = false, stillOpen = false;
        float labBefore[3] = {}, labAfterFailure[3] = {};
        {
            colortest::Script script(
                D::DialogSuite(),
                {{17060, [&](wxDialog& d) {
                      ASSERT_TRUE(dialog.ReadTimerRunning());
                      std::copy(dialog.Lab(), dialog.Lab() + 3, labBefore);
                      // A measurement the device refuses: the poll reads, finds
                      // nothing and goes on.
                      ASSERT_EQ(qelSimI1_InjectFailure("I1_TriggerMeasurement", 5), 0);
                      ASSERT_EQ(qelSimI1_PressButton(), 1);
                      failedKept = turnUntil([&] { return i1.measures == 1; });
                      std::copy(dialog.Lab(), dialog.Lab() + 3, labAfterFailure);
                      failedKept = failedKept && dialog.ReadTimerRunning();
                      // A measurement that throws stops the polling.
                      i1.armed = true;
                      ASSERT_EQ(qelSimI1_PressButton(), 1);
                      stopped = turnUntil([&] { return !dialog.ReadTimerRunning(); });
                      stillOpen = d.IsShown();
                      press(D::DialogSuite(), d, 2);
                  }}});
            result = dialog.Run(reinterpret_cast<SPPluginRef>(uintptr_t(0x90)));
        }
        EXPECT_TRUE(failedKept) << "the polling goes on after a refused measurement";
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(labAfterFailure[k], labBefore[k]) << k;
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(i1.ends, 1) << "the instrument let go once, by the stopped polling";
        EXPECT_EQ(result, 2);
        EXPECT_EQ(space, 0) << "Cancel keeps the colour";
    }
}

} // namespace
