// The measuring colour editor on the simulated i1Pro: colours and gradient
// stops of each depth read through the calibrate and spot dialogs (played
// by a script of steps, each for the dialog resource it expects), the stops
// after a measured one cleared with Shift, the changed report, a cancel and
// a failure with its alert, and the picker's path when the Option key is
// not held or no instrument is ready.
#include "EditLayoutColorSpectrometerPro.h"

#include "ADMTestSupport.h"
#include "CStConvertColor.h"
#include "CStPrefFileXML.h"
#include "Ci1.h"
#include "ColorDialogScript.h"
#include "HostFixture.h"
#include "I1Sim.h"
#include "ItemPane.h"
#include "NPath.h"
#include "SpectroDialogsResource.h"
#include "UColor32.h"
#include "UPSColorPickerDialog.h"
#include "UPSColorSpectrometerDialog.h"
#include "Utf8Path.h"

#include <wx/xrc/xmlres.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sends edit messages (18204) to the measuring editor and checks the records it reports back with
// message 18075. The fixture loads the dialog resources and a simulator scenario, and edit() plays
// scripted button presses in the dialogs that open while the message is handled. A Ci1 object in a
// test's scope stands for the connected instrument, and without it the editor falls back to the
// picker. Calibration has to come before a reading, so tests either script the calibrate dialog or
// calibrate directly.
constexpr uint32_t kColourClass = 0x4C494320, kGradientClass = 0x4C494720;
// Modifier bits, combined with a bitwise or when both keys are held: 128 | 32 is 160.
constexpr uint16_t kOption = 128, kShift = 32;

// Every record the editor reports.
class Records : public CListener {
public:
    Records() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        // The record is copied, so the sender may change or drop its own afterwards. Other
        // messages and null data are ignored.
        if (message == 18075 && data)
            records.push_back(*static_cast<TViewItemInfo*>(data));
    }
    std::vector<TViewItemInfo> records;
};

// The spectrometer dialogs have a suite of their own. Script and presses must use this same one to
// find the dialogs' items and notify procedures.
qelADMDialogSuite5& spectroDialogs()
{
    return UPSColorSpectrometerDialog::DialogSuite();
}

// Builds a step that acts as a click: it makes a user-changed notifier for the item and calls the
// dialog's notify procedure with it directly. In these tests item 1 confirms and item 2 cancels.
colortest::Step press(long resource, long item)
{
    return {resource, [item](wxDialog& d) {
                qelADMNotifier notifier{spectroDialogs().GetItem(&d, item), &d, "ADM User Changed Notifier"};
                spectroDialogs().GetNotifyProc (&d)(&d, &notifier);
            }};
}

class Measuring : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // The handlers must be registered before a dialog can be built from the loaded resource.
        wxXmlResource::Get()->InitAllHandlers();
        path = dir().write("measure.xrc", spectrotest::kSpectroXrc);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(path)));
        prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(dir().path() / "prefs.xml")));
        // The picker's path goes to the host's picker, answered by the stand-in.
        ASSERT_TRUE(CStPrefFileXML::SetInt32(UPSColorPickerDialog::kPickerTypeKey, 1));
        // The simulator's state is global, so what an earlier test loaded is cleared before the
        // new scenario.
        ASSERT_EQ(qelSimI1_Reset(), 0);
        std::string scenario = "[i1]\n";
        // Eight equal readings are more than the four that the longest tests take, so the order of
        // reads does not matter.
        for (int i = 0; i < 8; ++i)
            scenario += "spot = lab 50 10 -20\n";
        ASSERT_EQ(qelSimI1_Load(scenario.c_str()), 0);
        CStSpectrometer::sMode = 2;
        editor.AddListener(&records);
    }
    void TearDown() override
    {
        // The preferences file lies in the host fixture's directory, so its object goes before
        // that fixture is torn down.
        prefs.reset();
        // The resource registry is global too. Without this the dialogs would stay loaded for
        // later tests.
        wxXmlResource::Get()->Unload(wxString::FromUTF8(path));
        CStSpectrometer::sMode = 2;
        HostFixture::TearDown();
    }
    // The edit message played with the steps on the dialogs it opens.
    void edit(TViewItemInfo& info, std::vector<colortest::Step> steps)
    {
        // The script lives until the message has been handled. An empty list of steps means that
        // no spectrometer dialog is expected.
        colortest::Script script(spectroDialogs(), std::move(steps));
        editor.ListenToMessage(18204, &info);
    }
    static TViewItemInfo record(uint32_t classID, uint8_t type, uint16_t modifiers = kOption)
    {
        TViewItemInfo info;
        info.Clear();
        info.item.classID = classID;
        info.item.fieldType = type;
        info.modifiers = modifiers;
        info.value.inkDataPresent = 1;
        // Starts switched on so that a test can see a measurement switch it off.
        info.value.inkEnabled = 1;
        return info;
    }

    std::string path;
    std::unique_ptr<CStPrefFileXML> prefs;
    CStConvertColor converter;
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x88));
    // Members are initialised in the order of declaration, so plugin has to stand above the editor
    // that takes it.
    EditLayoutColorSpectrometerPro editor{plugin};
    Records records;
};

TEST_F(Measuring, AColourOfEachDepthIsMeasuredIntoItsOwnType)
{
    Ci1 i1(true);
    // Not calibrated yet: the calibrate dialog comes first, once.
    TViewItemInfo bytes = record(kColourClass, 100 + 3);
    // The calibrate dialog (17900) is confirmed first, then the spot dialog (17902). The later
    // edits need just the spot dialog.
    edit(bytes, {press(17900, 1), press(17902, 1)});
    ASSERT_EQ(records.records.size(), 1u);
    const TViewItemInfo& out = records.records[0];
    EXPECT_EQ(out.changeFlags, 1);
    EXPECT_EQ(out.value.inkEnabled, 0);
    EXPECT_EQ(out.value.inkDataPresent, 1);
    // Lab 50, 10, -20 in bytes: 50 percent of 255 is 127.5, rounded to 128, and the other two are
    // shifted by 128 to 138 and 108.
    EXPECT_EQ(std::vector<int>(out.value.colour, out.value.colour + 3), (std::vector<int>{128, 138, 108}));

    TViewItemInfo words = record(kColourClass, 114 + 3);
    edit(words, {press(17902, 1)});
    ASSERT_EQ(records.records.size(), 2u);
    unsigned short w[4];
    std::memcpy(w, records.records[1].value.colour, sizeof w);
    // In sixteen bits half of 65535 rounds to 32768, and the shifted bytes are spread by 257, so
    // 138 becomes 35466.
    EXPECT_EQ(std::vector<int>(w, w + 3), (std::vector<int>{32768, 138 * 257, 108 * 257}));

    TViewItemInfo floats = record(kColourClass, 128 + 3);
    edit(floats, {press(17902, 1)});
    ASSERT_EQ(records.records.size(), 3u);
    float f[4];
    std::memcpy(f, records.records[2].value.colour, sizeof f);
    // Floats hold the reading unscaled and unshifted.
    EXPECT_FLOAT_EQ(f[0], 50);
    EXPECT_FLOAT_EQ(f[1], 10);
    EXPECT_FLOAT_EQ(f[2], -20);

    // A float gray takes the one component of the converted reading; the
    // rest of the colour stays as it was.
    TViewItemInfo gray = record(kColourClass, 128 + 4);
    // The 7, 8 and 9 are markers that show whether the unused components are touched.
    const float before[4] = {0.9f, 7, 8, 9};
    std::memcpy(gray.value.colour, before, sizeof before);
    edit(gray, {press(17902, 1)});
    ASSERT_EQ(records.records.size(), 4u);
    std::memcpy(f, records.records[3].value.colour, sizeof f);
    EXPECT_GT(f[0], 0.0f);
    // Differing from the starting 0.9 proves that the component was written. The exact gray
    // depends on the conversion and is not pinned down.
    EXPECT_LT(f[0], 0.9f);
    EXPECT_EQ(std::vector<float>(f + 1, f + 4), (std::vector<float>{7, 8, 9}));
}

TEST_F(Measuring, AGradientStopOfEachDepthIsMeasuredAndShiftClearsTheStopsAfterIt)
{
    Ci1 i1(true);
    // Calibrated up front, so the steps in the loop need just the spot dialog.
    ASSERT_EQ(CStSpectrometer::Calibrate(2, 1), 0);
    // The marks are the stops expected to be set after the measurement.
    struct Case {
        uint8_t type;
        uint16_t modifiers;
        std::vector<int> marks;
    };
    const std::vector<Case> cases = {
        {107 + 3, kOption | kShift, {0, 10, 40, 255}},
        {121 + 3, kOption | kShift, {0, 10, 40, 255}},
        {135 + 3, kOption | kShift, {0, 10, 40, 255}},
        {121 + 3, kOption, {0, 10, 40, 100, 200, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        records.records.clear();
        TViewItemInfo info = record(kGradientClass, c.type, c.modifiers);
        // One gradient buffer is read as one of three tables, chosen by field type: 110 gives the
        // 8 bit table, 124 the 16 bit one and 138 the float one.
        uint8_t* stops =
            c.type < 114   ? reinterpret_cast<qelTypes::TGradientType8*>(info.value.gradient)->stops
            : c.type < 128 ? reinterpret_cast<qelTypes::TGradientType16*>(info.value.gradient)->stops
                           : reinterpret_cast<qelTypes::TGradientType32*>(info.value.gradient)->stops;
        // Measuring at 40 adds that stop. With Shift the stops 100 and 200 behind it go, but the
        // end stop 255 stays.
        for (int s : {0, 10, 100, 200, 255})
            stops[s] = 255;
        info.item.gradientPercentage = 40;
        edit(info, {press(17902, 1)});
        ASSERT_EQ(records.records.size(), 1u);
        TViewItemInfo& out = records.records[0];
        EXPECT_EQ(out.changeFlags, 1);
        EXPECT_EQ(out.value.inkEnabled, 0);
        float measured[4];
        int form = c.type < 114 ? 0 : c.type < 128 ? 1 : 2;
        std::vector<int> marks;
        if (form == 0) {
            const auto& g = *reinterpret_cast<qelTypes::TGradientType8*>(out.value.gradient);
            // Converted to floats, so that one set of tolerances fits the three depths.
            UColor32::ColorToColor32(g.colors[40], measured, 3);
            for (int s = 0; s < 256; ++s)
                if (g.stops[s] == 255)
                    marks.push_back(s);
        } else if (form == 1) {
            const auto& g = *reinterpret_cast<qelTypes::TGradientType16*>(out.value.gradient);
            UColor32::Color16ToColor32(g.colors[40], measured, 3);
            for (int s = 0; s < 256; ++s)
                if (g.stops[s] == 255)
                    marks.push_back(s);
        } else {
            const auto& g = *reinterpret_cast<qelTypes::TGradientType32*>(out.value.gradient);
            std::memcpy(measured, g.colors[40], sizeof measured);
            for (int s = 0; s < 256; ++s)
                if (g.stops[s] == 255)
                    marks.push_back(s);
        }
        EXPECT_EQ(marks, c.marks);
        // The tolerance covers byte rounding: a stored 128 reads back as about 50.2.
        EXPECT_NEAR(measured[0], 50, 0.5);
        EXPECT_NEAR(measured[1], 10, 0.5);
        EXPECT_NEAR(measured[2], -20, 0.5);
    }
}

TEST_F(Measuring, ACancelSendsNothingAndAFailureAlertsWithTheDriversText)
{
    Ci1 i1(true);
    qeltest::RecordedMessages alerts;
    TViewItemInfo info = record(kColourClass, 100 + 3);
    const unsigned char start[4] = {1, 2, 3, 0};
    std::memcpy(info.value.colour, start, sizeof start);
    // Calibration cancelled: nothing is read.
    edit(info, {press(17900, 2)});
    // Cancelling leaves the instrument uncalibrated, and as the script has no step for the spot
    // dialog, the edit must end there.
    EXPECT_FALSE(CStSpectrometer::IsCalibrated(2));
    ASSERT_EQ(CStSpectrometer::Calibrate(2, 1), 0);
    // The reading cancelled.
    edit(info, {press(17902, 2)});
    EXPECT_TRUE(records.records.empty());
    // A cancel is silent: neither a record nor an alert.
    EXPECT_TRUE(alerts.texts.empty());
    EXPECT_EQ(editor.Record().changeFlags, 0);

    // A reading that fails ends the dialog with its code.
    ASSERT_EQ(qelSimI1_InjectFailure("I1_TriggerMeasurement", -3), 0);
    // The press starts the reading that was set to fail. The dialog is then ended with result 1,
    // and even so the code -3 must reach the alert.
    edit(info, {{17902, [](wxDialog& d) {
                     press(17902, 1).act(d);
                     spectroDialogs().EndModal(&d, 1, 0);
                 }}});
    EXPECT_TRUE(records.records.empty());
    ASSERT_EQ(alerts.texts.size(), 1u);
    unsigned char reason[256] = {};
    CStSpectrometer::GetStrError(-3, reason);
    // The text is length-prefixed: the first byte is the length and the characters follow. With a
    // length of 0 the comparison below would say nothing about the driver's text.
    ASSERT_GT(reason[0], 0);
    EXPECT_EQ(alerts.texts[0],
              "Error -3\r\n" + std::string(reinterpret_cast<const char*>(reason + 1), reason[0]));
    EXPECT_EQ(editor.Record().changeFlags, 0);
    // The starting colour is still in the editor's record, so the failed reading overwrote
    // nothing.
    EXPECT_EQ(std::vector<int>(editor.Record().value.colour, editor.Record().value.colour + 3),
              (std::vector<int>{1, 2, 3}));
}

TEST_F(Measuring, ASpotDialogClosedNeitherByOkNorByCancelStoresNothing)
{
    Ci1 i1(true);
    qeltest::RecordedMessages alerts;
    ASSERT_EQ(CStSpectrometer::Calibrate(2, 1), 0);
    TViewItemInfo info = record(kColourClass, 100 + 3);
    const unsigned char start[4] = {1, 2, 3, 0};
    std::memcpy(info.value.colour, start, sizeof start);
    // Result 3 is neither item 1 nor item 2, and nothing was pressed, so there is no reading to
    // store.
    edit(info, {{17902, [](wxDialog& d) { spectroDialogs().EndModal(&d, 3, 1); }}});
    EXPECT_TRUE(records.records.empty());
    EXPECT_EQ(alerts.texts.size(), 1u) << "a reading that did not end is an error, not a cancel";
    EXPECT_EQ(editor.Record().changeFlags, 0);
    EXPECT_EQ(std::vector<int>(editor.Record().value.colour, editor.Record().value.colour + 3),
              (std::vector<int>{1, 2, 3}));
}

TEST_F(Measuring, WithoutTheOptionKeyOrAReadyInstrumentThePickerEdits)
{
    TViewItemInfo info = record(kColourClass, 100);
    info.value.inkDataPresent = info.value.inkEnabled = 0;
    host().responders().pickedColor = std::array<uint8_t, 3>{255, 0, 51};
    // No instrument: the Option key still picks.
    edit(info, {});
    {
        Ci1 i1(true);
        // The instrument is ready here, so the missing Option key alone sends this edit to the
        // picker.
        ASSERT_EQ(CStSpectrometer::GetStatus(), 1);
        TViewItemInfo plain = info;
        plain.modifiers = 0;
        edit(plain, {});
    }
    ASSERT_EQ(records.records.size(), 2u);
    for (const TViewItemInfo& out : records.records)
        EXPECT_EQ(std::vector<int>(out.value.colour, out.value.colour + 3), (std::vector<int>{255, 0, 51}));

    // A field type that is no colour type of its kind is refused unread.
    {
        Ci1 i1(true);
        // Type 110 is a gradient type under the colour class. Instrument and Option key are both
        // present, so neither can be the reason for the refusal.
        TViewItemInfo wrong = record(kColourClass, 107 + 3);
        edit(wrong, {});
        TViewItemInfo far = record(kGradientClass, 107 + 3);
        // Stops run from 0 to 255, so 256 is the first position outside the table.
        far.item.gradientPercentage = 256;
        edit(far, {});
    }
    EXPECT_EQ(records.records.size(), 2u);

    // The end of an edit reports the record again; a clone keeps the
    // plug-in and the renamed messages.
    editor.ListenToMessage(18076, nullptr);
    EXPECT_EQ(records.records.size(), 3u);
    // Renamed before cloning, so the clone has to carry the new number over.
    editor.ChangeMessage(18075, 18099);
    std::unique_ptr<EditLayoutColor> clone(editor.Clone());
    auto* measuring = dynamic_cast<EditLayoutColorSpectrometerPro*>(clone.get());
    ASSERT_NE(measuring, nullptr);
    EXPECT_EQ(measuring->Plugin(), plugin);
    // Records takes in just 18075 and would miss the renamed message, so this listener keeps the
    // message numbers instead.
    struct Heard : CListener {
        Heard() : CListener(ItemPane::MemoryController()) {}
        void ListenToMessage(int32_t message, void*) override { messages.push_back(message); }
        std::vector<int32_t> messages;
    } heard;
    clone->AddListener(&heard);
    clone->ListenToMessage(18076, nullptr);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{18099}));
}

} // namespace
