// The contextual popup over a loaded dialog, with the menu answered by the
// dialog manager's menu responder: the base offsets of added and enabled
// entries, selection and removal without the base, string ranges, shortcut
// texts, a show that forgets the earlier choice, and an early Destroy.
#include "StdContextualPopup.h"

#include "GuiItemSupport.h"
#include "qelADMBasic.h"
#include "qelADMList.h"
#include "qelADMMessage.h"

#include <wx/menu.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives the plugin a small string table that the popup's string calls read by number, and shows
// the dialog over which the menus open.
class Contextual : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        qelADMBasicSuite4::m_pluginString[plugin] = {{"17020", "Right"}, {"17021", "-"},   {"17022", "Down"},
                                                     {"17150", "Cmd"},   {"17151", "Opt"}, {"17152", "Shift"},
                                                     {"16990", "Copy"}};
        show();
    }
    void TearDown() override
    {
        // The table is a static map keyed by plugin, so the entry has to be removed or it would
        // remain for the next test.
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        ItemDialog::TearDown();
    }
    // Writes each entry as text#ID, followed by x if disabled and v if checked, so one comparison
    // covers order, IDs and states. "mine#3xv" is the entry with ID 3, disabled and checked.
    static std::vector<std::string> entries(StdContextualPopup& popup)
    {
        std::vector<std::string> out;
        IADMList list = popup.GetList();
        for (int i = 0; i < list->NumberOfEntries(); ++i) {
            qelADMEntry* e = list->IndexEntry(i);
            char text[300] = {};
            e->GetText(text, sizeof text);
            // Skips the three bytes of a UTF-8 byte order mark, which would otherwise make equal
            // texts differ.
            const std::string t = std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
            out.push_back((e->IsSeparator() ? std::string("-") : t) + "#" + std::to_string(e->GetID()) +
                          (e->IsEnabled() ? "" : "x") + (e->IsChecked() ? "v" : ""));
        }
        return out;
    }
};

TEST_F(Contextual, TheBaseShiftsAddedAndEnabledEntriesButNotSelectionOrRemoval)
{
    StdContextualPopup popup(dialogs, dialog);
    for (const char* head : {"a", "b", "c"})
        popup.AddItemPopup(head, -1);
    // The base equals the number of entries so far, so index 0 now means position 3, the first
    // place after "c".
    popup.SetBase(3);
    EXPECT_EQ(popup.GetBase(), 3);
    EXPECT_EQ(popup.AddItemPopup("mine", 0), 3);
    // -1 is the count plus the base: past the end here, so nothing is added.
    EXPECT_EQ(popup.AddItemPopup("last", -1), 7);
    EXPECT_EQ(popup.CountItems(), 4);
    EXPECT_TRUE(popup.Disable(0));
    popup.Check(0);
    EXPECT_FALSE(popup.Enable(5)); // position 8: none
    EXPECT_EQ(entries(popup), (std::vector<std::string>{"a#0", "b#1", "c#2", "mine#3xv"}));

    EXPECT_TRUE(popup.RemoveItemPopup(0));  // "a", the base not added
    // Here -1 means the last entry. IDs are not renumbered by a removal: "c" ends up first and is
    // still #2.
    EXPECT_TRUE(popup.RemoveItemPopup(-1)); // "mine"
    EXPECT_FALSE(popup.RemoveTextPopup("none"));
    EXPECT_TRUE(popup.RemoveTextPopup("b"));
    EXPECT_FALSE(popup.SelectTextPopup("none"));
    EXPECT_EQ(entries(popup), (std::vector<std::string>{"c#2"}));
    popup.EmptyContextualPopup();
    EXPECT_EQ(popup.CountItems(), 0);
}

TEST_F(Contextual, StringsRangesSeparatorsAndShortcutTexts)
{
    StdContextualPopup popup(dialogs, dialog);
    // A range returns the position of its last string: three strings from 0 on give 2.
    EXPECT_EQ(popup.AddStrRangeItemPopup(17020, 17022, -1), 2);
    // The start is the count, 3, so a range that runs backwards returns 2 and adds no entry.
    EXPECT_EQ(popup.AddStrRangeItemPopup(17022, 17020, -1), 2); // nothing, the start - 1
    EXPECT_EQ(popup.AddSeparatorPopup(-1), 3);
    const char* text = "Paste"; // read-only: the combined text is built elsewhere
    // The modifier bits choose the names in front of the key: 0x40 gives Cmd, 0x20 Shift and 0x80
    // Opt, as the list below shows.
    EXPECT_EQ(popup.AddItemPopup(text, -1, "V", 0x40 | 0x20), 4);
    EXPECT_EQ(popup.AddStrResItemPopup(16990, -1, "C", 0x80), 5);
    EXPECT_EQ(entries(popup), (std::vector<std::string>{"Right#0", "-#1", "Down#2", "-#3",
                                                        "Cmd+Shift+V - Paste#4", "Opt+C - Copy#5"}));
    // The whole text needs 17 bytes: 3 for the mark, 13 for the characters and the NUL. With 16
    // the last letter is dropped and the NUL kept.
    char combined[16] = {};
    popup.ConcatTextModifiers(combined, sizeof combined, "Paste", "V", 0x40);
    EXPECT_STREQ(combined, "\xEF\xBB\xBF"
                           "Cmd+V - Past"); // 15 bytes and the NUL
}

TEST_F(Contextual, AShowForgetsTheEarlierChoiceAndAnswersTheNewOne)
{
    StdContextualPopup popup(dialogs, dialog);
    for (const char* t : {"zero", "one", "two"})
        popup.AddItemPopup(t, -1);
    int chosen = 2;
    std::vector<int> counts;
    // Answers the menu in place of a user. It captures chosen by reference, so changing that
    // variable steers the next show; a negative value dismisses the menu. It must be replaced
    // before the captured locals go out of scope.
    auto previous = qeladm::SetMenuResponder([&](wxMenu& menu) {
        counts.push_back(int(menu.GetMenuItemCount()));
        return chosen < 0 ? int(wxID_NONE) : menu.FindItemByPosition(size_t(chosen))->GetId();
    });
    EXPECT_EQ(popup.GetIndexSelected(), -1);
    EXPECT_EQ(popup.Show(ADMPoint{20, 30}), 0);
    EXPECT_EQ(popup.GetIndexSelected(), 2);
    chosen = -1;
    // Show returns 0 for a dismissed menu as well, so GetIndexSelected is what tells a choice from
    // none.
    EXPECT_EQ(popup.Show(ADMPoint{20, 30}), 0);
    EXPECT_EQ(popup.GetIndexSelected(), -1);
    chosen = 0;
    popup.Show(ADMPoint{20, 30});
    EXPECT_EQ(popup.GetIndexSelected(), 0);
    popup.Deselected();
    EXPECT_EQ(popup.GetIndexSelected(), -1);
    qeladm::SetMenuResponder(std::move(previous));
    // Three entries at each show: reopening the popup doesn't pile up menu items.
    EXPECT_EQ(counts, (std::vector<int>{3, 3, 3}));
    char buffer[8] = "keep";
    // With nothing selected the call still returns true and leaves the buffer as it was.
    EXPECT_TRUE(popup.GetTextSelected(buffer));
    EXPECT_STREQ(buffer, "keep");
}

TEST_F(Contextual, WithoutADialogOrAfterDestroyNothingIsShown)
{
    // Without a dialog the list can still be filled and counted; Show is what refuses, with -1.
    StdContextualPopup lonely(dialogs, nullptr);
    EXPECT_EQ(lonely.AddStrResItemPopup(16990, -1), 0);
    EXPECT_EQ(lonely.AddStrRangeItemPopup(17020, 17021, -1), 2);
    EXPECT_EQ(lonely.CountItems(), 3);
    EXPECT_EQ(lonely.Show(ADMPoint{0, 0}), -1);

    StdContextualPopup popup(dialogs, dialog);
    popup.AddItemPopup("x", -1);
    // After Destroy the list is null, and the calls below must cope with that: the count is 0 and
    // Enable fails.
    popup.Destroy();
    EXPECT_EQ(popup.GetList(), nullptr);
    EXPECT_EQ(popup.Show(ADMPoint{0, 0}), -1);
    EXPECT_EQ(popup.CountItems(), 0);
    EXPECT_FALSE(popup.Enable(0));
    popup.Destroy(); // once more: nothing left to free; the destructor frees nothing either
}

} // namespace
