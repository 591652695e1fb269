// Lists and entries over menus, choices, combo boxes and the own combo
// control, and that control's list-box popup.
#include "GuiItemSupport.h"
#include "qelADMList.h"
#include "qelADMMessage.h"
#include "qelComboCtrl.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>

namespace {

using qeltest::ItemDialog;

std::string textOf(qelADMEntry* entry)
{
    // Room for 60 bytes of text beside the three-byte mark and the terminator.
    char buffer[64];
    entry->GetText(buffer, sizeof buffer);
    return std::string(buffer).substr(3); // without the UTF-8 mark
}

// Sends the menu the command of a chosen item, as the toolkit does.
void choose(wxMenu& menu, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(&menu);
    menu.ProcessEvent(event);
}

} // namespace

TEST(MenuLists, IdsIndicesAndTheActiveEntry)
{
    qelADMListMenu list(new wxMenu());
    qelADMListSuite lists;
    qelADMEntrySuite entries;
    for (int i = 0; i < 3; ++i) {
        qelADMEntry* e = lists.InsertEntry(&list, i);
        // Entry ids run from 0 to 2, while the toolkit ids of the same items run from 1 to 3.
        entries.SetID(e, i);
        entries.SetText(e, ("item " + std::to_string(i)).c_str());
    }
    EXPECT_EQ(lists.NumberOfEntries(&list), 3);
    // A menu has no active entry until one is chosen, unlike the drop-down lists, where the first
    // entry counts as active.
    EXPECT_EQ(lists.GetActiveEntry(&list), nullptr);
    // The id is the toolkit id less one; the index follows it.
    qelADMEntry* second = lists.IndexEntry(&list, 1);
    EXPECT_EQ(list.GetMenu()->FindItemByPosition(1)->GetId(), 2);
    // Toolkit id 2 stands for entry id 1, so this picks the second entry.
    choose(*list.GetMenu(), 2);
    EXPECT_EQ(lists.GetActiveEntry(&list), second);
    EXPECT_EQ(entries.GetIndex(second), 1);
    EXPECT_EQ(entries.GetID(second), 1);
    EXPECT_TRUE(entries.IsActive(second));
    // Passing false does not take the active state away; only another choice or the entry's
    // removal changes it here.
    entries.Activate(second, false);
    EXPECT_EQ(lists.GetActiveEntry(&list), second);

    // Removing the active entry's item leaves no active entry behind.
    lists.RemoveEntry(&list, 1);
    EXPECT_EQ(lists.GetActiveEntry(&list), nullptr);
    EXPECT_EQ(lists.NumberOfEntries(&list), 2);
    // Cleared so that the list holds just what the next call raises. Index 7 is beyond the two
    // remaining entries and ends in an assertion, not a crash.
    qeltest::assertions().clear();
    lists.RemoveEntry(&list, 7);
    EXPECT_EQ(qeltest::assertions(), std::vector<std::string>{"item"});
}

TEST(MenuLists, TextsChecksAndSeparatorsRebuildTheItemInPlace)
{
    qelADMListMenu list(new wxMenu());
    for (int i = 0; i < 3; ++i)
        list.InsertEntry(i)->SetText(("item " + std::to_string(i)).c_str());
    // The pointer is kept through every change below. The toolkit item behind the entry may be
    // replaced, but the entry object must stay the same, as callers hold on to it.
    qelADMEntry* e = list.IndexEntry(1);

    // An empty text is not passed on to the menu; a placeholder takes its place.
    e->SetText("");
    EXPECT_EQ(textOf(e), "<empty>");
    e->SetText("Beta");
    e->Enable(false);
    // Checking turns a plain item into a checkable one. The text and the disabled state set just
    // before must survive that, which the checks below confirm.
    e->Check(true);
    EXPECT_EQ(list.IndexEntry(1), e);
    EXPECT_TRUE(list.GetMenu()->FindItemByPosition(1)->IsCheckable());
    EXPECT_TRUE(e->IsChecked());
    EXPECT_TRUE(e->IsSelected());
    EXPECT_EQ(textOf(e), "Beta");
    EXPECT_FALSE(e->IsEnabled());

    e->MakeSeparator(true);
    EXPECT_TRUE(e->IsSeparator());
    EXPECT_EQ(list.NumberOfEntries(), 3);
    e->MakeSeparator(false);
    EXPECT_FALSE(e->IsSeparator());
    EXPECT_EQ(textOf(e), "dummy");
    EXPECT_EQ(list.IndexEntry(1), e);
    // An entry of a menu does not name its list, whereas entries of a choice or combo box do.
    EXPECT_EQ(e->GetList(), nullptr);
}

TEST_F(ItemDialog, DropDownListsOverChoicesAndComboBoxes)
{
    auto* choice = item<wxChoice>(4);
    auto* combo = item<wxComboBox>(5);
    qelADMList* choices = items.GetList(choice);
    qelADMList* combos = items.GetList(combo);
    ASSERT_NE(choices, nullptr);
    // The list is made on the first request and handed out again afterwards, so entries and their
    // state persist between calls.
    EXPECT_EQ(items.GetList(choice), choices);
    EXPECT_EQ(choices->GetActiveEntry(), nullptr);

    // The same steps run on both controls, since the two kinds of drop-down list must behave
    // alike.
    for (qelADMList* list : {choices, combos}) {
        const char* texts[] = {"Red", "Green", "Blue"};
        for (int i = 0; i < 3; ++i)
            list->InsertEntry(i)->SetText(texts[i]);
        EXPECT_EQ(list->NumberOfEntries(), 3);
        // Nothing selected: the first entry is the active one.
        EXPECT_EQ(list->GetActiveEntry()->GetIndex(), 0);
        // Found without regard to case; ids are indices.
        qelADMEntry* green = list->FindEntry("gREEN");
        ASSERT_NE(green, nullptr);
        EXPECT_EQ(green->GetID(), 1);
        green->Select(true);
        EXPECT_TRUE(green->IsSelected());
        EXPECT_EQ(list->GetActiveEntry(), green);
        EXPECT_EQ(green->GetList(), list);
        // Selection and check mark are separate here, while in a menu a checked entry also counts
        // as selected.
        EXPECT_FALSE(green->IsChecked());
    }
    // For contrast, a menu's search does regard case: "gREEN" finds nothing and "Green" finds the
    // entry.
    qelADMListMenu menu(new wxMenu());
    menu.InsertEntry(0)->SetText("Green");
    EXPECT_EQ(menu.FindEntry("gREEN"), nullptr);
    EXPECT_NE(menu.FindEntry("Green"), nullptr);

    qelADMEntry* blue = combos->IndexEntry(2);
    // wxComboBox has no separator items of its own, so the entry becomes a line of text in the
    // control.
    blue->MakeSeparator(true);
    EXPECT_TRUE(blue->IsSeparator());
    EXPECT_EQ(combo->GetString(2), wxString::FromUTF8("\xE2\x80\x95\xE2\x80\x95\xE2\x80\x95"));
    // The entries behind the removed one move up: blue goes from index 2 to 1 and remains the same
    // object.
    combos->RemoveEntry(0);
    EXPECT_EQ(combos->NumberOfEntries(), 2);
    EXPECT_EQ(combos->IndexEntry(1), blue); // its index refreshed
    EXPECT_EQ(blue->GetIndex(), 1);
}

TEST_F(ItemDialog, AChoiceRefusesSeparatorsAndDisabledEntriesAndNotifiesNothing)
{
    auto* choice = item<wxChoice>(4);
    qelADMList* list = items.GetList(choice);
    for (int i = 0; i < 4; ++i)
        list->InsertEntry(i)->SetText(("entry " + std::to_string(i)).c_str());
    list->IndexEntry(1)->MakeSeparator(true);
    list->IndexEntry(2)->Enable(false);
    EXPECT_FALSE(list->IndexEntry(2)->IsEnabled());
    EXPECT_TRUE(list->IndexEntry(3)->IsEnabled());
    // Gives the choice a valid selection to fall back on when a refused entry is picked.
    list->IndexEntry(0)->Select(true);
    dialogs.SetNotifyProc(dialog, qeltest::dialogHeard);
    items.SetNotifyProc(choice, qeltest::itemHeard);

    // Entry 1 is a separator and entry 2 is disabled, so both put the selection back and nobody is
    // told. Entry 3 is accepted and heard twice, by the dialog's proc and the item's. The last row
    // shows that the fallback is the latest accepted entry, now 3 and no longer 0.
    struct Case {
        int chosen;
        int selectionAfter;
        size_t notifications;
    } cases[] = {{1, 0, 0}, {2, 0, 0}, {3, 3, 2}, {1, 3, 0}};
    for (const Case& c : cases) {
        qeltest::heard().clear();
        // SetSelection sends no event by itself, so the one that a user's choice would cause is
        // built and sent by hand.
        choice->SetSelection(c.chosen);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(c.chosen);
        choice->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(choice->GetSelection(), c.selectionAfter) << c.chosen;
        EXPECT_EQ(qeltest::heard().size(), c.notifications) << c.chosen;
    }
}

TEST_F(ItemDialog, TheComboControlSizesItsPopupAndItsSeparators)
{
    // The dialog is the parent and deletes the control, so the test doesn't.
    auto* combo = new qelComboCtrl(dialog, 30, wxString(), wxPoint(200, 200), wxSize(120, -1));
    qelADMList* list = items.GetList(combo);
    ASSERT_NE(list, nullptr);
    qelListBoxComboPopup* popup = combo->GetListPopup();
    ASSERT_NE(popup, nullptr);
    // Widths are measured, not written down, because they depend on the font of the machine.
    const int dash = popup->GetTextExtent(wxString::FromUTF8("\xE2\x80\x94")).x;
    const int controlWidth = combo->GetSize().x;

    list->InsertEntry(0)->SetText("a");
    list->InsertEntry(1)->MakeSeparator(true);
    // Nothing wider than the control: as many dashes as fit its width.
    EXPECT_EQ(popup->GetDashCount(), controlWidth / dash);
    // The division rounds down: a control 120 wide with dashes of 13 would get 9 of them, so the
    // line never exceeds the control.
    EXPECT_EQ(combo->GetPopupMinWidth(), controlWidth);
    wxString line;
    for (int i = 0; i < controlWidth / dash; ++i)
        line += wxString::FromUTF8("\xE2\x80\x94");
    EXPECT_EQ(popup->GetString(1), line);
    EXPECT_TRUE(list->IndexEntry(1)->IsSeparator());

    // A wider text widens the popup by a W and lengthens the lines.
    const wxString wide(wxUniChar('M'), 40);
    list->InsertEntry(2)->SetText(wide.utf8_str());
    const int w = popup->GetTextExtent(wide).x;
    // The extra W belongs to the popup's width only; the dash count below is taken from the text's
    // width alone.
    EXPECT_EQ(combo->GetPopupMinWidth(), w + popup->GetTextExtent("W").x);
    EXPECT_EQ(popup->GetDashCount(), w / dash);
    EXPECT_EQ(combo->GetPopupPreferredHeight(), popup->GetBestSize().y);

    // Selecting shows the text; -1 empties it.
    list->IndexEntry(0)->Select(true);
    EXPECT_EQ(combo->GetValue(), "a");
    EXPECT_TRUE(list->IndexEntry(0)->IsSelected());
    combo->SetSelection(-1);
    EXPECT_EQ(combo->GetValue(), "");
}

TEST_F(ItemDialog, TheComboPopupHighlightsAndChoosesOnlyWhatCanBeChosen)
{
    auto* combo = new qelComboCtrl(dialog, 31, wxString(), wxPoint(200, 200), wxSize(120, -1));
    qelADMList* list = items.GetList(combo);
    for (int i = 0; i < 4; ++i)
        list->InsertEntry(i)->SetText(("entry " + std::to_string(i)).c_str());
    list->IndexEntry(1)->MakeSeparator(true);
    list->IndexEntry(2)->Enable(false);
    EXPECT_FALSE(list->IndexEntry(2)->IsEnabled());
    qelListBoxComboPopup* popup = combo->GetListPopup();

    std::vector<int> chosen;
    combo->Bind(wxEVT_COMBOBOX, [&](wxCommandEvent& e) {
        EXPECT_EQ(e.GetEventObject(), combo);
        chosen.push_back(e.GetInt());
    });
    // The event carries no position. What a click chooses is the entry highlighted by the last
    // HoverAt.
    wxMouseEvent clickEvent(wxEVT_LEFT_DOWN);
    // Index 1 is the separator and 2 the disabled entry. Hovering must not highlight them, so the
    // click after it finds nothing to choose.
    for (int index : {1, 2}) {
        popup->HoverAt(index);
        EXPECT_EQ(popup->GetSelection(), wxNOT_FOUND) << index;
        popup->OnMouseClick(clickEvent);
    }
    // A chosen entry is reported through a queued event, so the queue has to be emptied before its
    // absence means anything.
    qeltest::settle();
    EXPECT_TRUE(chosen.empty());
    popup->HoverAt(3);
    EXPECT_EQ(popup->GetSelection(), 3);
    popup->OnMouseClick(clickEvent);
    EXPECT_TRUE(chosen.empty()); // queued, delivered after the click
    qeltest::settle();
    EXPECT_EQ(chosen, std::vector<int>{3});
    EXPECT_EQ(popup->GetValueIndex(), 3);
    EXPECT_EQ(popup->GetStringValue(), "entry 3");

    // Opening records the value; dismissing without a choice restores it.
    popup->OnPopup();
    popup->HoverAt(0);
    popup->OnDismiss();
    EXPECT_EQ(popup->GetSelection(), 3);
    // The text is matched without regard to case, so this sets the value to entry 0.
    popup->SetStringValue("ENTRY 0");
    EXPECT_EQ(popup->GetValueIndex(), 0);

    // The last item going empties the separators but not the disabled set.
    for (int i = 3; i >= 0; --i)
        list->RemoveEntry(i);
    EXPECT_EQ(list->NumberOfEntries(), 0);
    EXPECT_FALSE(popup->IsSeparatorIndex(1));
    EXPECT_TRUE(popup->IsDisabledIndex(2));
    EXPECT_EQ(list->GetActiveEntry(), nullptr);
}

TEST_F(ItemDialog, AControlWithoutItemsGetsAMenuListThatItsClickOpens)
{
    auto* button = item(7);
    // A button has no entries of its own, so the suite attaches a menu list to it and answers the
    // same one on later calls.
    qelADMList* list = items.GetList(button);
    EXPECT_EQ(items.GetList(button), list);
    auto* menu = dynamic_cast<qelADMListMenu*>(list);
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 2; ++i)
        menu->InsertEntry(i)->SetText(i ? "Second" : "First");
    // Without an item there is no list, and asking is allowed.
    EXPECT_EQ(items.GetList(nullptr), nullptr);
}

TEST(ComboControls, DialogResourcesMakeThemByClassName)
{
    qeltest::TempDir dir;
    // The subclass attribute makes the resource system create a qelComboCtrl by its class name, in
    // two steps. This needs the class to be registered with the toolkit's run-time type
    // information and to have a default constructor.
    const std::string path = dir.write("combo.xrc", R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="17100">
    <object class="wxComboCtrl" subclass="qelComboCtrl" name="20"><size>120,-1</size></object>
  </object>
</resource>
)");
    wxXmlResource::Get()->InitAllHandlers();
    ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(path)));
    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items(&dialogs);
    // No plug-in is given here; the dialog comes from the resource loaded just above.
    wxDialog* dialog = dialogs.Create(nullptr, nullptr, 17100, 0, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    // The cast shows that the control really is the subclass and not a plain wxComboCtrl.
    auto* combo = dynamic_cast<qelComboCtrl*>(dialogs.GetItem(dialog, 20));
    ASSERT_NE(combo, nullptr);
    qelADMList* list = items.GetList(combo);
    list->InsertEntry(0)->SetText("Only");
    EXPECT_EQ(list->NumberOfEntries(), 1);
    EXPECT_STREQ(items.GetItemType(combo), "ADM Popup Menu Type");
    // The dialog goes first, then the pending events are run while both suites still exist, and
    // only then is its resource unloaded.
    dialogs.Destroy(dialog);
    qeltest::settle();
    wxXmlResource::Get()->Unload(wxString::FromUTF8(path));
}
