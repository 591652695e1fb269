// The sample-size dialog (resource 16041) run modal in-process by a test
// opener whose script plays the user's changes once the dialog shows: the
// limits per unit and resolution, one broadcast of 16041 for every typed
// value, a unit change that converts and limits anew without a broadcast,
// OK and Cancel, and the position kept for the next opening.
#include "MulticolorationSampleSizeDialog.h"

#include "CStPrefFileXML.h"
#include "ColorationsPrefKeys.h"
#include "GuiItemSupport.h"
#include "ItemADMPane.h"
#include "ScriptedDialogOpener.h"
#include "UPopupMenu.h"
#include "qelADMBasic.h"

#include <wx/xrc/xmlres.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Values = MulticolorationSampleSizeDialog::TValues;

using Heard = HeardMessages<Values>;
using Opened = ScriptedDialog<MulticolorationSampleSizeDialog>;

class SampleSize : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(resources)));
        ItemADMPane::SetDialogSuite(&dialogs);
        auto& strings = qelADMBasicSuite4::m_pluginString[plugin];
        const char* units[] = {"pixels", "points", "inches", "millimetres", "centimetres", "picas", "percent"};
        for (int i = 0; i < 7; ++i)
            strings[std::to_string(17000 + i)] = units[i];
        prefs = std::make_unique<CStPrefFileXML>(NPath((dir.path() / "prefs.xprf").string()));
    }
    void TearDown() override
    {
        prefs.reset();
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        qeltest::settle();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(resources));
        ItemDialog::TearDown();
    }
    // A dialog over a 3000 x 2000 pixel document at 300 pixels per inch,
    // the origin in millimetres, the sample size in pixels at 150.
    std::unique_ptr<Opened> make()
    {
        auto d = std::make_unique<Opened>(dialogs, items);
        d->mReferenceWidth = 3000;
        d->mReferenceHeight = 2000;
        d->mDocumentResolution = 300;
        d->mValues = {0.5, 150, 25.4, 50.8, 100, 200, 3, 3, 0, 0};
        d->AddListener(&heard);
        return d;
    }
    // The user's changes as the toolkit's events, which the dialog manager
    // hands to the dialog and to the item.
    static void fire(wxControl* item, wxEventType type, int choice = 0)
    {
        wxCommandEvent event(type, item->GetId());
        event.SetEventObject(item);
        event.SetInt(choice);
        item->ProcessWindowEvent(event);
    }
    void type(wxControl* item, float value)
    {
        items.SetFloatValue(item, value);
        fire(item, wxEVT_TEXT_ENTER);
    }
    void pick(wxControl* popup, int unit)
    {
        SelectItemPopup(items, popup, unit);
        fire(popup, wxEVT_CHOICE, unit);
    }
    void press(wxControl* button) { fire(button, wxEVT_BUTTON); }

    const std::string resources = std::string(QEL_DERIRI_RESOURCES) + "/ColorationsUI.xrc";
    std::unique_ptr<CStPrefFileXML> prefs;
    Heard heard;
};

TEST_F(SampleSize, LimitsFollowTheUnitAndResolutionOfEachField)
{
    auto dialog = make();
    struct Seen {
        float value[5], low[5], high[5];
        int precision;
    } seen{};
    dialog->script = [&](Opened& d, wxDialog*) {
        for (int i = 0; i < 5; ++i) {
            seen.value[i] = items.GetFloatValue(d.At(3 + i));
            seen.low[i] = items.GetMinFloatValue(d.At(3 + i));
            seen.high[i] = items.GetMaxFloatValue(d.At(3 + i));
        }
        seen.precision = items.GetPrecision(d.At(3));
        press(d.At(2));
    };
    EXPECT_EQ(dialog->Run(plugin, 16041), 2);
    EXPECT_EQ(seen.precision, 2);
    // 30000 pixels at 300 ppi are 2540 mm; the sample size stays pixels.
    EXPECT_FLOAT_EQ(seen.value[0], 25.4f);
    EXPECT_FLOAT_EQ(seen.low[0], 0);
    EXPECT_NEAR(seen.high[0], 2540, 0.01);
    EXPECT_NEAR(seen.high[1], 2540, 0.01);
    EXPECT_FLOAT_EQ(seen.low[2], 1);
    EXPECT_FLOAT_EQ(seen.high[2], 30000);
    EXPECT_FLOAT_EQ(seen.value[4], 50);
    EXPECT_FLOAT_EQ(seen.low[4], 1);
    EXPECT_FLOAT_EQ(seen.high[4], 100);
    // Cancel broadcasts nothing.
    EXPECT_TRUE(heard.messages.empty());
}

TEST_F(SampleSize, EveryTypedValueIsBroadcastAndAUnitChangeIsNot)
{
    auto dialog = make();
    struct {
        float converted = 0, low = -1, high = 0, colourLow = 0;
        size_t heardAfterUnits = 0;
    } seen;
    dialog->script = [&](Opened& d, wxDialog*) {
        type(d.At(7), 50);
        type(d.At(3), 25.4f);
        type(d.At(6), 120);
        // The origin's left from millimetres to whole pixels: 25.4 mm at 300 ppi.
        pick(d.At(8), 0);
        seen.converted = items.GetFloatValue(d.At(3));
        seen.low = items.GetMinFloatValue(d.At(3));
        seen.high = items.GetMaxFloatValue(d.At(3));
        // The sample width to millimetres and back to pixels: its floor is 1 pixel.
        pick(d.At(10), 3);
        pick(d.At(10), 0);
        seen.colourLow = items.GetMinFloatValue(d.At(5));
        seen.heardAfterUnits = heard.messages.size();
        press(d.At(1));
    };
    EXPECT_EQ(dialog->Run(plugin, 16041), 1);
    EXPECT_EQ(seen.heardAfterUnits, 3u);
    ASSERT_EQ(heard.messages, (std::vector<int32_t>{16041, 16041, 16041}));
    EXPECT_DOUBLE_EQ(heard.records[0].scale, 0.5);
    EXPECT_DOUBLE_EQ(heard.records[1].originH, double(25.4f)); // single precision widened
    EXPECT_EQ(heard.records[1].originHUnit, 3);
    EXPECT_DOUBLE_EQ(heard.records[2].height, 120);
    EXPECT_FLOAT_EQ(seen.converted, 300);
    EXPECT_FLOAT_EQ(seen.low, 0);
    EXPECT_FLOAT_EQ(seen.high, 30000);
    EXPECT_FLOAT_EQ(seen.colourLow, 1);
    // The record holds the new unit and the converted value.
    EXPECT_EQ(dialog->mValues.originHUnit, 0);
    EXPECT_DOUBLE_EQ(dialog->mValues.originH, 300);
    EXPECT_NEAR(dialog->mValues.width, 100, 1e-3);
}

TEST_F(SampleSize, ThePositionIsKeptForTheNextOpening)
{
    ADMRect placed{};
    {
        auto dialog = make();
        dialog->script = [&](Opened&, wxDialog* d) {
            dialogs.SetBoundsRect(d, ADMRect{120, 140, 350, 500});
            dialogs.GetBoundsRect(d, &placed);
            press(dialog->At(2));
        };
        dialog->Run(plugin, 16041);
    }
    const std::string key = kMulticolorationSamplesSizeDLOGPrefStr;
    EXPECT_EQ(key, "Interface.DialogPosition.Multicoloration.SamplesSize");
    int16_t top = 0, left = 0;
    ASSERT_TRUE(CStPrefFileXML::GetInt16((key + ".top").c_str(), &top));
    ASSERT_TRUE(CStPrefFileXML::GetInt16((key + ".left").c_str(), &left));
    EXPECT_EQ(top, placed.top);
    EXPECT_EQ(left, placed.left);
    ADMRect reopened{};
    auto again = make();
    again->script = [&](Opened& d, wxDialog* w) {
        dialogs.GetBoundsRect(w, &reopened);
        press(d.At(2));
    };
    again->Run(plugin, 16041);
    EXPECT_EQ(reopened.top, placed.top);
    EXPECT_EQ(reopened.left, placed.left);
}

} // namespace
