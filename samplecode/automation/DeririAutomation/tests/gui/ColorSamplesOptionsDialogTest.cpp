// The colour samples options dialog (resource 16042) run modal in-process
// by a test opener whose script plays the user's changes once it shows:
// the items from the settings, one broadcast of 16042 for every change
// with the edited copy, the placement entries worded for the edge, and
// the hidden background that holds the out-of-background box on.
#include "MulticolorationColorSamplesOptionsDialog.h"

#include "CStPrefFileXML.h"
#include "GuiItemSupport.h"
#include "ItemADMPane.h"
#include "ScriptedDialogOpener.h"
#include "UPopupMenu.h"
#include "qelADMBasic.h"
#include "qelADMList.h"

#include <wx/xrc/xmlres.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Settings = TMulticolorationPagSetupSettings;

using Heard = HeardMessages<Settings>;
using Opened = ScriptedDialog<MulticolorationColorSamplesOptionsDialog>;

// Each test runs the real dialog modally. SetUp provides the layout and wording it needs, make()
// builds a dialog with known settings, and the helpers below act on its items from inside the
// script.
class ColorSamplesOptions : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(resources)));
        ItemADMPane::SetDialogSuite(&dialogs);
        // A reference into a static table that outlives the fixture, so TearDown erases this
        // plug-in's entry again.
        auto& strings = qelADMBasicSuite4::m_pluginString[plugin];
        const char* texts[] = {"Top", "Bottom", "Left", "Right"};
        for (int i = 0; i < 4; ++i)
            strings[std::to_string(17085 + i)] = texts[i];
        // Eight consecutive keys from 17090: the first three word the placements along a top or
        // bottom edge, 17095 to 17097 those along a left or right edge, and the two between stay
        // empty.
        const char* along[] = {"Left", "Centre", "Right", "", "", "Top", "Middle", "Bottom"};
        for (int i = 0; i < 8; ++i)
            strings[std::to_string(17090 + i)] = along[i];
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
    std::unique_ptr<Opened> make()
    {
        auto d = std::make_unique<Opened>(dialogs, items);
        // Position and justification count from 1 while popup entries count from 0, so 2 shows as
        // entry 1 (Bottom) and 3 as entry 2 (Right).
        d->mSettings.position = 2;
        d->mSettings.justification = 3;
        d->mSettings.scale = 1;
        d->mSettings.samplesH = 4; // not the dialog's: must come back as it was
        d->AddListener(&heard);
        return d;
    }
    // Delivers the event a user's action would cause. ProcessWindowEvent runs the handlers before
    // it returns, so a script can read their effect on the next line.
    static void fire(wxControl* item, wxEventType type, int choice = 0)
    {
        wxCommandEvent event(type, item->GetId());
        event.SetEventObject(item);
        event.SetInt(choice);
        item->ProcessWindowEvent(event);
    }
    void pick(wxControl* popup, int index)
    {
        // The selection is set before the event goes out, so a handler that reads the popup finds
        // the new entry.
        SelectItemPopup(items, popup, index);
        fire(popup, wxEVT_CHOICE, index);
    }
    void check(wxControl* box, bool on)
    {
        items.SetBooleanValue(box, on);
        fire(box, wxEVT_CHECKBOX, on ? 1 : 0);
    }
    std::vector<std::string> entries(wxControl* popup)
    {
        std::vector<std::string> out;
        qelADMList* list = items.GetList(popup);
        // A popup without a list yields an empty vector instead of a crash.
        for (int i = 0; list && i < list->NumberOfEntries(); ++i) {
            char text[256] = {0};
            list->IndexEntry(i)->GetText(text, sizeof text);
            // Drops a leading three-byte UTF-8 mark so that the texts compare equal to plain
            // literals.
            out.push_back(std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text);
        }
        return out;
    }
    int selected(wxControl* popup)
    {
        qelADMList* list = items.GetList(popup);
        qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
        // -1 stands for no list or no active entry, which no real index can match.
        return entry ? entry->GetIndex() : -1;
    }

    const std::string resources = std::string(QEL_DERIRI_RESOURCES) + "/ColorationsUI.xrc";
    std::unique_ptr<CStPrefFileXML> prefs;
    Heard heard;
};

TEST_F(ColorSamplesOptions, ItemsShowTheSettingsAndEveryChangeIsBroadcast)
{
    auto dialog = make();
    // Filled by the script while the dialog is open and compared after Run. The starting values
    // differ from the expected ones, so a script that never ran fails the test.
    struct {
        std::vector<std::string> positions, before, after;
        int position = -1, justificationBefore = -1, justificationAfter = -1;
        float scale = 0;
        bool backOutEnabled = false;
    } seen;
    dialog->script = [&](Opened& d, wxDialog*) {
        seen.positions = entries(d.At(3));
        seen.position = selected(d.At(3));
        seen.before = entries(d.At(4));
        seen.justificationBefore = selected(d.At(4));
        seen.scale = items.GetFloatValue(d.At(5));
        seen.backOutEnabled = items.IsEnabled(d.At(12));
        pick(d.At(3), 2); // left: the placements run down the edge
        seen.after = entries(d.At(4));
        seen.justificationAfter = selected(d.At(4));
        pick(d.At(4), 1);
        // The item holds a percentage and the record a fraction: 50 typed here arrives as 0.5,
        // just as the opening scale of 1 is shown as 100.
        items.SetFloatValue(d.At(5), 50);
        fire(d.At(5), wxEVT_TEXT_ENTER);
        check(d.At(6), true);
        check(d.At(12), true);
        fire(d.At(1), wxEVT_BUTTON);
    };
    // Run answers the number of the button that closed the dialog, here item 1.
    EXPECT_EQ(dialog->Run(plugin, 16042), 1);
    EXPECT_EQ(seen.positions, (std::vector<std::string>{"Top", "Bottom", "Left", "Right"}));
    EXPECT_EQ(seen.position, 1);
    EXPECT_EQ(seen.before, (std::vector<std::string>{"Left", "Centre", "Right"}));
    EXPECT_EQ(seen.justificationBefore, 2);
    EXPECT_EQ(seen.after, (std::vector<std::string>{"Top", "Middle", "Bottom"}));
    EXPECT_EQ(seen.justificationAfter, 2); // the refill keeps the placement
    EXPECT_FLOAT_EQ(seen.scale, 100);
    EXPECT_TRUE(seen.backOutEnabled);
    // Exactly five, one for each change: neither the refill of the placement popup nor the closing
    // button adds a message. The assertion must stop the test on a mismatch because the records
    // are indexed below.
    ASSERT_EQ(heard.messages, (std::vector<int32_t>(5, 16042)));
    EXPECT_EQ(heard.records[0].position, 3);
    EXPECT_EQ(heard.records[0].justification, 3);
    EXPECT_EQ(heard.records[1].justification, 2);
    EXPECT_DOUBLE_EQ(heard.records[2].scale, 0.5);
    EXPECT_EQ(heard.records[3].compactSamples, 1);
    EXPECT_EQ(heard.records[4].backOutOfSamples, 1);
    EXPECT_EQ(heard.records[4].samplesH, 4);
}

TEST_F(ColorSamplesOptions, AHiddenBackgroundHoldsTheBoxOnAndKeepsTheStoredValue)
{
    auto dialog = make();
    dialog->mBackgroundShown = false;
    // Both start opposite to what is expected, so the checks also prove that the script ran.
    bool on = false, enabled = true;
    dialog->script = [&](Opened& d, wxDialog*) {
        on = items.GetBooleanValue(d.At(12)) != 0;
        enabled = items.IsEnabled(d.At(12));
        fire(d.At(2), wxEVT_BUTTON);
    };
    EXPECT_EQ(dialog->Run(plugin, 16042), 2);
    EXPECT_TRUE(on);
    EXPECT_FALSE(enabled);
    // The box reads on only for display: the setting behind it is still 0, and forcing the box on
    // is not announced as a change.
    EXPECT_EQ(dialog->mSettings.backOutOfSamples, 0);
    EXPECT_TRUE(heard.messages.empty());
}

} // namespace
