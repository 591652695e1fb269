// The colour picker with a simulated i1Pro: the read button shown and
// polled while an instrument is ready, and a reading taken through the
// measuring dialog that switches the returned colour to Lab.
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
#include "qelCustomCtrl.h"

#include <wx/xrc/xmlres.h>

namespace {

using D = ColorPickerDialog;

void press(qelADMDialogSuite5& dialogs, wxDialog& d, long id)
{
    qelADMNotifier notifier{dialogs.GetItem(&d, id), &d, "ADM User Changed Notifier"};
    dialogs.GetNotifyProc (&d)(&d, &notifier);
}

TEST(PickerReading, AReadingSwitchesTheOutputToLab)
{
    wxXmlResource::Get()->InitAllHandlers();
    wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    qeltest::TempDir dir;
    const std::string picker = dir.write("picker.xrc", colortest::pickerXrc());
    const std::string spot = dir.write("spot.xrc", spectrotest::kSpectroXrc);
    ASSERT_TRUE(wxXmlResource::Get()->Load(picker));
    ASSERT_TRUE(wxXmlResource::Get()->Load(spot));
    auto prefs = std::make_unique<CStPrefFileXML>(NPath((dir.path() / "prefs.xml").string()));
    colortest::RGBDraw painter;
    CStConvertColor converter;
    ASSERT_EQ(qelSimI1_Reset(), 0);
    ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 50 10 -20\n"), 0);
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
    prefs.reset();
    wxXmlResource::Get()->Unload(picker);
    wxXmlResource::Get()->Unload(spot);
}

} // namespace
