// The mask plug-in's preferences dialog run modally over the plug-in's
// resource, its items answered from the event loop: OK stores the picker
// and the proof curve path (UTF-8 with its mark) and nothing else, Cancel
// stores nothing, the "amp" file panel's choice is shown; and the
// preferences button's broadcast of the path after OK, an empty path too.
#include "VelarisPreferencesDialog.h"

#include "CStPrefFileXML.h"
#include "NPath.h"

#include "CListener.h"
#include "GuiItemSupport.h"
#include "ModalRun.h"
#include "TempDir.h"
#include "UPopupMenu.h"
#include "qelADMList.h"
#include "qelADMTesting.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kUserChanged = "ADM User Changed Notifier";

// The dialog with its file panel answered.
class Prefs : public VelarisPreferencesDialog {
public:
    using VelarisPreferencesDialog::VelarisPreferencesDialog;
    // An empty chosen stands for a cancelled panel: the result is false and path keeps what the
    // dialog passed in. The count goes up before that check, so a cancelled panel is counted as
    // well.
    bool ChooseCurve(std::string& path) override
    {
        ++panels;
        if (chosen.empty())
            return false;
        path = chosen;
        return true;
    }
    std::string chosen;
    int panels = 0;
};

class VelarisPreferences : public qeltest::ItemDialog {
protected:
    // Each test gets a new fixture and with it a new temporary directory, so a preference found in
    // a test was stored by that test. The static CStPrefFileXML calls take no object, so prefs has
    // to exist before a dialog or stored() uses them.
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(resources)));
        prefs = std::make_unique<CStPrefFileXML>(NPath(NString((scratch.path() / "prefs.xprf").string())));
    }
    void TearDown() override
    {
        // Members are destroyed after TearDown, so the preference file object is let go here,
        // while its directory still exists.
        prefs.reset();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(resources));
        ItemDialog::TearDown();
    }
    long run(Prefs& dialog, std::function<void(varicomptest::ItemAt)> answer)
    {
        return varicomptest::RunWhenShown(dialogs, dialog, answer);
    }
    // Hands the item's notifier straight to the procedure registered for its dialog, so a press
    // takes effect before this returns. The item must sit in a wxDialog, because the cast gives
    // null for any other top-level window.
    void press(wxControl* item)
    {
        auto* shown = dynamic_cast<wxDialog*>(wxGetTopLevelParent(item));
        qelADMNotifier notifier{item, shown, kUserChanged};
        dialogs.GetNotifyProc(shown)(shown, &notifier);
    }
    std::string text(wxControl* item)
    {
        char buffer[512] = {};
        items.GetText(item, buffer, sizeof buffer);
        // The mark is three bytes and is dropped so that tests compare the plain path. A text
        // shorter than that compares unequal and stays whole.
        std::string shown = buffer;
        if (shown.compare(0, 3, "\xEF\xBB\xBF") == 0)
            shown.erase(0, 3);
        return shown;
    }
    std::string stored(const char* key)
    {
        std::string value;
        return CStPrefFileXML::GetString(key, value) ? value : std::string("<none>");
    }

    const std::string resources = std::string(QEL_VELARIS_RESOURCES) + "/VelarisUI.xrc";
    qeltest::TempDir scratch;
    std::unique_ptr<CStPrefFileXML> prefs;
};

TEST_F(VelarisPreferences, OKStoresThePickerAndTheCurvePathAndCancelNothing)
{
    {
        Prefs dialog(dialogs, items, plugin);
        dialog.chosen = "/curves/proof.amp";
        int entries = 0;
        std::string shown;
        // The answer runs while the dialog is shown, so what the items hold is copied out through
        // the captured variables and checked once the run has returned. Item 7 opens the file
        // panel, 3 shows the path, 9 is the picker popup, 1 is OK and 2 is Cancel.
        const long result = run(dialog, [&](varicomptest::ItemAt at) {
            entries = items.GetList(at(9))->NumberOfEntries();
            press(at(7));
            shown = text(at(3));
            // Selecting the entry is followed by the popup's own notifier, as after a user's
            // change, so the dialog gets to hear of it before it closes.
            SelectItemPopup(items, at(9), 1);
            press(at(9));
            // The closing press comes last, since it ends the run; its item number is also the
            // run's result.
            press(at(2));
        });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(entries, 2) << "strings 16916 and 16915";
        EXPECT_EQ(dialog.panels, 1);
        EXPECT_EQ(shown, "/curves/proof.amp");
        EXPECT_EQ(stored("ColorPicker.PickerType"), "<none>") << "cancel stores nothing";
        EXPECT_EQ(stored("Production.Curve.Path"), "<none>");
    }
    {
        Prefs dialog(dialogs, items, plugin);
        // The two escaped bytes are one accented letter in UTF-8. A hex escape takes in every hex
        // digit that follows, and here the dot ends the second one.
        dialog.chosen = "/curves/caf\xC3\xA9.amp";
        const long result = run(dialog, [&](varicomptest::ItemAt at) {
            press(at(7));
            SelectItemPopup(items, at(9), 1);
            press(at(9));
            press(at(1));
        });
        EXPECT_EQ(result, 1);
        // Starts at a value no popup entry has, so an output left unwritten cannot pass for entry
        // 1.
        int32_t picker = -1;
        EXPECT_TRUE(CStPrefFileXML::GetInt32("ColorPicker.PickerType", &picker));
        EXPECT_EQ(picker, 1);
        // Read through stored(), which keeps the mark that text() strips, so the mark itself is
        // checked here.
        EXPECT_EQ(stored("Production.Curve.Path"), "\xEF\xBB\xBF/curves/caf\xC3\xA9.amp");
        EXPECT_EQ(stored("Default.Filter"), "<none>") << "the mask plug-in has no default filter";
    }
    {
        // Reopened: the stored picker is selected; a cancelled panel keeps the path.
        Prefs dialog(dialogs, items, plugin);
        // chosen stays empty in this run, so pressing item 7 acts as a cancelled panel. The
        // expected values come from the block before, which makes the order of the blocks matter.
        int selected = -1;
        std::string shown;
        run(dialog, [&](varicomptest::ItemAt at) {
            selected = items.GetList(at(9))->GetActiveEntry()->GetIndex();
            press(at(7));
            shown = text(at(3));
            press(at(2));
        });
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(shown, "/curves/caf\xC3\xA9.amp") << "the stored path, read back";
    }
}

// Records every message in order but takes the path from 16601 alone, and then only when data came
// with it. The initial "?" marks that no path has arrived, which an empty path could not show.
class Ear : public CListener {
public:
    Ear() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        heard.push_back(message);
        if (message == 16601 && data)
            path = static_cast<const char*>(data);
    }
    std::vector<int32_t> heard;
    std::string path = "?";
};

// The button with the dialog's run answered: the mask form is what it makes.
struct PrefButton : VelarisPrefBtnPane {
    using VelarisPrefBtnPane::VelarisPrefBtnPane;
    // Replaces the modal run by a preset result, 1 for OK or 2 for Cancel, and notes whether the
    // dialog handed over is the mask plug-in's form.
    long RunDialog(VaricompAutoPreferencesDialog& dialog) override
    {
        mask = dynamic_cast<VelarisPreferencesDialog*>(&dialog) != nullptr;
        return result;
    }
    long result = 1;
    bool mask = false;
};

TEST_F(VelarisPreferences, TheButtonBroadcastsThePathAfterOKEvenWhenEmpty)
{
    show();
    PrefButton button(items, item(1), 16112, 16113, 16114, ItemPane::MemoryController(), plugin);
    Ear ear;
    button.AddListener(&ear);
    button.ShowPreferencesDlg();
    EXPECT_TRUE(button.mask);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{16601}));
    // The change from "?" to an empty text shows that the message carried a real, empty string and
    // not a null pointer.
    EXPECT_EQ(ear.path, "") << "an empty path is broadcast too";
    // Cleared so that the last check sees just the messages of the cancelled run.
    ear.heard.clear();
    button.result = 2;
    button.ShowPreferencesDlg();
    EXPECT_TRUE(ear.heard.empty()) << "cancel broadcasts nothing";
}

} // namespace
