// The channel dialogs' services without an installed one: the active
// spectrophotometer driver, the picker with the coloration's profile
// settings, the fakes a window test installs instead, the proofing
// dialog's gamut swatch measuring through the driver, and the quick colour
// change of a channel through the real picker.
#include "ChannelColorServices.h"
#include "CListener.h"
#include "CStPrefFileXML.h"
#include "CStSpectrometer.h"
#include "ChannelChangeColor.h"
#include "ChannelColorItems.h"
#include "Ci1.h"
#include "ColorDialogScript.h"
#include "ColorDialogsShared.h"
#include "ColorPickerDialog.h"
#include "ColorPickerResource.h"
#include "ColorSampleSupport.h"
#include "I1Sim.h"
#include "ItemPane.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "NPath.h"
#include "ProofingSettingsDialog.h"
#include "SpectroDialogScript.h"
#include "SpectroDialogsResource.h"
#include "TempDir.h"
#include "UNColoration.h"
#include "Utf8Path.h"
#include "qelCustomCtrl.h"

#include <gtest/gtest.h>
#include <wx/xrc/xmlres.h>

#include <memory>
#include <vector>

namespace {

class FakeSpectro : public IChannelColorServices {
public:
    int PickColor(SPPluginRef, TPickColorRequest&) override { return 0; }
    int SpectroStatus() override { return 1; }
    bool SpectroIsCalibrated(int16_t) override { return true; }
    int16_t SpectroMode() override { return 1; }
    int SpectroKeyPressed() override { return 1; }
    void SpectroStart() override {}
    void SpectroEnd() override {}
    int SpectroGetOption(int, int* value) override { return *value = 2, 0; }
    int SpectroCalibrate(SPPluginRef) override { return 0; }
    int SpectroMeasureSpot(SPPluginRef, void*, int, int, int16_t, int, bool) override { return 7; }
    bool SpectroTimerBusy() override { return true; }
    bool LibraryTimerInUse() override { return false; }
    void* LibraryTimerItem() override { return nullptr; }
    void LibraryTimerStop() override {}
    void LibraryTimerStart(void*) override {}
    CPIFileSharedList* FileSharedList() override { return nullptr; }
    PSChannelPortsSuite1* ChannelPorts() override { return nullptr; }
};

TEST(ChannelColorServices, TheSpectrophotometerIsTheActiveDriver)
{
    IChannelColorServices& services = ChannelColorServices::Get();
    ASSERT_EQ(CStSpectrometer::sStSpectrometer, nullptr);
    int value = 5;
    float colour[4] = {};
    EXPECT_EQ(services.SpectroStatus(), 0);
    EXPECT_EQ(services.SpectroGetOption(4, &value), -1);
    EXPECT_EQ(value, 5);
    // Without a driver nothing opens.
    EXPECT_EQ(services.SpectroCalibrate(nullptr), -1);
    EXPECT_EQ(services.SpectroMeasureSpot(nullptr, colour, 32, 1, 3, 1, true), -1);
    EXPECT_FALSE(services.SpectroTimerBusy());

    ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 42 3 -4\n"), 0);
    Ci1 i1(true);
    EXPECT_EQ(services.SpectroStatus(), 1);
    EXPECT_EQ(services.SpectroMode(), 2);
    EXPECT_EQ(services.SpectroGetOption(4, &value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(services.SpectroIsCalibrated(2));
    ASSERT_EQ(CStSpectrometer::Calibrate(2, 1), 0);
    EXPECT_TRUE(services.SpectroIsCalibrated(2));
    // One reading asked for at once is taken without a dialog.
    EXPECT_EQ(services.SpectroMeasureSpot(nullptr, colour, 32, 1, 3, 1, true), 0);
    EXPECT_NEAR(colour[0], 42, 1e-3);
    EXPECT_NEAR(colour[2], -4, 1e-3);
    EXPECT_EQ(services.SpectroKeyPressed(), 0);
    ASSERT_EQ(qelSimI1_PressButton(), 1);
    EXPECT_EQ(services.SpectroKeyPressed(), 1);

    // An installed service replaces it until it is taken away.
    FakeSpectro fake;
    EXPECT_EQ(ChannelColorServices::Set(&fake), nullptr);
    EXPECT_EQ(ChannelColorServices::Get().SpectroMeasureSpot(nullptr, colour, 32, 1, 3, 1, true), 7);
    EXPECT_EQ(ChannelColorServices::Set(nullptr), &fake);
    EXPECT_EQ(ChannelColorServices::Get().SpectroStatus(), 1);
}

// The output profile of every colour the picker announces (18301).
class OutputSpaces : public CListener {
public:
    OutputSpaces() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        if (message == 18301 && data)
            spaces.push_back(static_cast<const TPixel*>(data)[1].space);
    }
    std::vector<short> spaces;
};

TEST(ChannelColorServices, ThePickerWorksInTheColorationsProfileSettings)
{
    wxXmlResource::Get()->InitAllHandlers();
    wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    qeltest::TempDir dir;
    const std::string picker = dir.write("picker.xrc", colortest::pickerXrc());
    ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(picker)));
    auto prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(dir.path() / "prefs.xml")));
    colortest::RGBDraw painter;
    CStConvertColor converter;
    // Profile settings without a named profile, by the coloration's native
    // space: CMYK (4) is the picker's output; gray (2), which the picker
    // does not show, leaves it in the colour's own space; so does no
    // coloration.
    auto pick = [&](NColoration* c) {
        OutputSpaces heard;
        TPickColorRequest request;
        request.colour[0] = 1;
        request.listener = &heard;
        request.coloration = c;
        colortest::Script script(ColorPickerDialog::DialogSuite(),
                                 {{17060, [](wxDialog& d) {
                                       colortest::change(ColorPickerDialog::DialogSuite(),
                                                         ColorPickerDialog::ItemSuite(), d, 19, "128");
                                       colortest::change(ColorPickerDialog::DialogSuite(),
                                                         ColorPickerDialog::ItemSuite(), d, 1);
                                   }}});
        EXPECT_EQ(ChannelColorServices::Get().PickColor(nullptr, request), 0);
        EXPECT_FALSE(heard.spaces.empty());
        return std::make_pair(request.space, heard.spaces.empty() ? short(-1) : heard.spaces.back());
    };
    NColoration cmyk(4, NString(), 0, nullptr), gray(2, NString(), 0, nullptr);
    EXPECT_EQ(pick(&cmyk), std::make_pair(short(2), short(2)));
    EXPECT_EQ(pick(&gray), std::make_pair(short(0), short(0)));
    EXPECT_EQ(pick(nullptr), std::make_pair(short(0), short(0)));
    prefs.reset();
    wxXmlResource::Get()->Unload(wxString::FromUTF8(picker));
}

// An Option-click on the gamut swatch with a ready instrument measures the
// colour through the spot dialog: the instrument's button reads the spot,
// which becomes the swatch's RGB bytes; a cancelled reading leaves them.
TEST(ChannelColorServices, TheGamutSwatchMeasuresItsColourAsRGBBytes)
{
    using D = UPSColorSpectrometerDialog;
    wxXmlResource::Get()->InitAllHandlers();
    qeltest::TempDir dir;
    const std::string xrc = dir.write("spectro.xrc", spectrotest::kSpectroXrc);
    ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(xrc)));
    CStConvertColor converter;
    ASSERT_EQ(qelSimI1_Reset(), 0);
    // Middle grey and a red: sRGB 119 119 119 and about 221 38 41.
    ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 50 0 0\nspot = lab 50 70 50\n"), 0);
    Ci1 i1(true);
    ASSERT_EQ(CStSpectrometer::Calibrate(2, 1), 0);
    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items{&dialogs};
    ProofingSettingsDialog proofing(dialogs, items);
    const auto measure = [&](bool cancel) {
        using namespace spectrotest;
        const auto pressTheButton = [](wxDialog&) { EXPECT_EQ(qelSimI1_PressButton(), 1); };
        Script script(cancel ? std::vector<Step>{press(D::kSpotID, 2)}
                             : std::vector<Step>{check(D::kSpotID, pressTheButton)});
        proofing.TrackGamutColor(ChannelColorItems::kModifierOption);
        for (const std::string& failure : script.failures)
            ADD_FAILURE() << failure;
        EXPECT_TRUE(script.done()) << "steps left over";
        return std::vector<int>(proofing._gamutColor, proofing._gamutColor + 3);
    };
    const std::vector<int> grey = measure(false);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(grey[size_t(k)], 119, 3) << "component " << k;
    EXPECT_EQ(proofing._gamutSpace, 0);
    EXPECT_EQ(measure(true), grey) << "a cancelled reading keeps the colour";
    const std::vector<int> red = measure(false);
    EXPECT_GT(red[0], 190);
    EXPECT_LT(red[1], 90);
    EXPECT_LT(red[2], 90);
    EXPECT_FALSE(UPSColorSpectrometerDialog::mTimerBusy);
    wxXmlResource::Get()->Unload(wxString::FromUTF8(xrc));
}

// Every message the quick colour change announces.
class Announced : public CListener {
public:
    Announced() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void*) override { messages.push_back(message); }
    std::vector<int32_t> messages;
};

// The quick colour change of a channel opens the real picker: the picker's
// live colour is the channel's while it runs; a colour chosen there stays
// and is announced; a cancelled picker puts the channel back as it was.
TEST(ChannelColorServices, TheColourChangeDrivesTheRealPicker)
{
    wxXmlResource::Get()->InitAllHandlers();
    wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    qeltest::TempDir dir;
    const std::string picker = dir.write("picker.xrc", colortest::pickerXrc());
    ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(picker)));
    auto prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(dir.path() / "prefs.xml")));
    colortest::RGBDraw painter;
    CStConvertColor converter;
    NColoration coloration(NColor::kSpaceRGB, NString(), 0, nullptr);
    const float red[3] = {1, 0, 0};
    auto* item = new NColorationItem();
    item->SetGradient(NGradient(256, NColor(NColor::kSpaceRGB, 3, red), false, nullptr));
    coloration.PushBack(item, false);
    const auto colourOf = [&] {
        float colour[4] = {};
        int16_t space = -1;
        NString profile;
        bool ink = false;
        UNColoration::GetChannelColor(&coloration, item, colour, &space, &profile, &ink, false);
        return std::vector<float>(colour, colour + 3);
    };
    const std::vector<float> before = colourOf();
    const auto change = [&](long pressed) {
        Announced heard;
        ChannelChangeColor quick;
        quick._coloration = &coloration;
        quick._item = item;
        quick.AddListener(&heard);
        colortest::Script script(ColorPickerDialog::DialogSuite(),
                                 {{17060, [&, pressed](wxDialog& d) {
                                       colortest::change(ColorPickerDialog::DialogSuite(),
                                                         ColorPickerDialog::ItemSuite(), d, 19, "128");
                                       // The picker's live colour is the channel's already.
                                       EXPECT_NE(colourOf(), before);
                                       colortest::change(ColorPickerDialog::DialogSuite(),
                                                         ColorPickerDialog::ItemSuite(), d, pressed);
                                   }}});
        const int result = quick.PickColor(nullptr, 0);
        return std::make_pair(result, heard.messages);
    };
    const auto [cancelled, cancelHeard] = change(2);
    EXPECT_NE(cancelled, 0);
    EXPECT_EQ(colourOf(), before) << "a cancelled picker leaves the channel";
    ASSERT_FALSE(cancelHeard.empty());
    EXPECT_EQ(cancelHeard.back(), ChannelChangeColor::kMsgColorationChanged)
        << "the undone colour is announced";

    const auto [chosen, chosenHeard] = change(1);
    EXPECT_EQ(chosen, 0);
    EXPECT_NE(colourOf(), before) << "the colour chosen is the channel's";
    ASSERT_FALSE(chosenHeard.empty());
    EXPECT_EQ(chosenHeard.back(), ChannelChangeColor::kMsgColorationChanged);
    prefs.reset();
    wxXmlResource::Get()->Unload(wxString::FromUTF8(picker));
}

} // namespace
