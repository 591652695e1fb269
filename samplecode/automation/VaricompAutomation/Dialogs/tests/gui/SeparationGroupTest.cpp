// The separation view group on a dialog of its own: the layout of list,
// scroll bar and buttons as the group grows, the wiring, the new button's
// menu with its enabling on button down and its keys, the preferences
// button's dialog and broadcast, and the preferences dialog itself run
// modally over the plug-in's resource with its items answered.
#include "SeparationViewGroup.h"

#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CSeparationMarked.h"
#include "CStPrefFileXML.h"
#include "SeparationContrastBtnPane.h"
#include "SeparationNewBtnPane.h"
#include "SeparationPrefBtnPane.h"
#include "VaricompAutoPreferencesDialog.h"

#include "CListener.h"
#include "GuiItemSupport.h"
#include "ModalRun.h"
#include "SliderPanes.h"
#include "TempDir.h"
#include "UPopupMenu.h"
#include "Utf8Path.h"
#include "qelADMList.h"
#include "qelADMTesting.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kUserChanged = "ADM User Changed Notifier";

// The item names are the numbers that at() looks up, and 17100 is the dialog that SetUp creates,
// so they have to change together. The text field 98 sits below the buttons on purpose: a group
// rectangle that included it would end lower than the buttons do.
inline const char* kGroupXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="17100">
    <title>Separations</title>
    <size>300,320</size>
    <object class="qelCustomCtrl" name="20"><pos>10,10</pos><size>200,200</size></object>
    <object class="wxScrollBar" name="21"><style>wxSB_VERTICAL</style><pos>212,10</pos><size>16,200</size></object>
    <object class="qelCustomCtrl" name="23"><pos>10,214</pos><size>24,24</size></object>
    <object class="qelCustomCtrl" name="24"><pos>38,214</pos><size>24,24</size></object>
    <object class="qelCustomCtrl" name="119"><pos>66,214</pos><size>24,24</size></object>
    <object class="wxTextCtrl" name="98"><pos>10,260</pos><size>200,22</size></object>
  </object>
</resource>
)";

using Box = std::array<int, 4>; // top, left, bottom, right

// Turns a pane's bounds into a comparable array of ints, in the order top, left, bottom, right.
Box Of(ItemPane& pane)
{
    Rect r{};
    pane.GetBounds(&r);
    return {r.top, r.left, r.bottom, r.right};
}

// Records the messages it hears, and the data of the two whose layout it knows: 16111 carries a
// pointer to an index and 16601 a C string. Other data is not touched, since its type is not known
// here.
class Ear : public CListener {
public:
    Ear() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        heard.push_back(message);
        if (message == 16111 && data)
            indices.push_back(*static_cast<int32_t*>(data));
        if (message == 16601 && data)
            path = static_cast<const char*>(data);
        if (speaker)
            speakerListening = speaker->IsListening();
    }
    std::vector<int32_t> heard, indices;
    std::string path;
    CListener* speaker = nullptr;
    bool speakerListening = true;
};

// The new button with its tracking reachable.
struct NewButton : SeparationNewBtnPane {
    using SeparationNewBtnPane::SeparationNewBtnPane;
    using SeparationNewBtnPane::Track;
};

// The preferences button with the dialog's run answered.
struct PrefButton : SeparationPrefBtnPane {
    using SeparationPrefBtnPane::SeparationPrefBtnPane;
    // Replaces the modal run: it counts the call, gives the dialog a path as if the user had
    // chosen one, and returns the prepared result. The path is set for a cancelled run too, so
    // that only the result can keep it from being broadcast.
    long RunDialog(VaricompAutoPreferencesDialog& dialog) override
    {
        ++runs;
        dialog.SetCurvePath(NPath(NString(std::string("/curves/print.amp"), NString::kEncodingUTF8)));
        return result;
    }
    // The tests use 1 for OK and 2 for cancel.
    long result = 1;
    int runs = 0;
};

// Tests either call makeGroup for the whole group or put a single button pane on one of the
// dialog's items. The separation starts with two items, A and B, neither marked.
class SeparationGroup : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        // The resource is written and loaded before the dialog is created, as Create finds dialog
        // 17100 in it.
        groupPath = dir.write("group.xrc", kGroupXrc);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(groupPath)));
        own = dialogs.Create(plugin, nullptr, 17100, 0, nullptr, nullptr, nullptr, 0);
        ASSERT_NE(own, nullptr);
        set.InitSeparation();
        for (const char* name : {"A", "B"})
            set.NewItem(nullptr)->SetName(name);
    }
    // The order matters: the group's panes sit on items of the dialog, so they go first, then the
    // dialog, then the events still pending from its destruction, and the resource last. The check
    // of `own` covers a SetUp that stopped before the dialog existed.
    void TearDown() override
    {
        group.reset();
        if (own)
            dialogs.Destroy(own);
        qeltest::settle();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(groupPath));
        ItemDialog::TearDown();
    }
    wxControl* at(long id) { return dialogs.GetItem(own, id); }
    // Binds the group to the items by their numbers in the resource. The group gets the address of
    // `marked`, so that member must outlive it.
    void makeGroup()
    {
        TSeparationViewGroupItems ids;
        ids.list = at(20);
        ids.scrollBar = at(21);
        ids.newButton = at(23);
        ids.contrastButton = at(24);
        ids.preferencesButton = at(119);
        ids.nameEditor = at(98);
        TSeparationListParams params;
        params.controller = ItemPane::MemoryController();
        params.container = &marked;
        params.texts = {"Sep", "copy"};
        group = std::make_unique<SeparationViewGroup>(items, ids, params);
    }
    // Lists the enabled entries by index. Separators keep their place in the numbering, so an
    // index here is the same as the one in the menu and in message 16111.
    std::vector<int> enabledEntries(SeparationNewBtnPane& button)
    {
        std::vector<int> on;
        for (int i = 0; i < 17; ++i)
            if (button.EntryEnabled(i))
                on.push_back(i);
        return on;
    }

    std::string groupPath;
    wxDialog* own = nullptr;
    // The declaration order is also a lifetime rule: `marked` points at `set` and the group at
    // `marked`, and members are destroyed in reverse.
    CSeparation set{ItemPane::MemoryController()};
    CSeparationMarked marked{&set};
    std::unique_ptr<SeparationViewGroup> group;
};

// Grows the group, shrinks it back by message, moves it and hides it, comparing the panes with
// their starting rectangles throughout.
TEST_F(SeparationGroup, GrowingLengthensListAndBarAndMovesTheButtonsDown)
{
    makeGroup();
    // The starting rectangles are read from the panes rather than repeated from the resource, so
    // the expectations below are pure differences.
    const Box list = Of(*group->List()), bar = Of(*group->ScrollBar()), button = Of(*group->NewButton()),
              pref = Of(*group->PreferencesButton());
    EXPECT_EQ(Of(*group), (Box{list[0], list[1], button[2], bar[3]})) << "the editors do not count";

    Rect bounds{};
    group->GetBounds(&bounds);
    // DoSize takes the new width and height, not the growth. With 30 more across and 40 more down,
    // the list takes both, the bar moves right by 30 and lengthens by 40, and the buttons only
    // move down by 40.
    group->DoSize(bounds.right - bounds.left + 30, bounds.bottom - bounds.top + 40);
    EXPECT_EQ(Of(*group->List()), (Box{list[0], list[1], list[2] + 40, list[3] + 30}));
    EXPECT_EQ(Of(*group->ScrollBar()), (Box{bar[0], bar[1] + 30, bar[2] + 40, bar[3] + 30}));
    EXPECT_EQ(Of(*group->NewButton()), (Box{button[0] + 40, button[1], button[2] + 40, button[3]}));
    EXPECT_EQ(Of(*group->PreferencesButton()), (Box{pref[0] + 40, pref[1], pref[2] + 40, pref[3]}));

    // Message 18102 carries the growth itself, vertical part first. The negative amounts undo the
    // DoSize above, so the panes must return exactly to where they began.
    ADMPoint by{-40, -30};
    group->ListenToMessage(18102, &by);
    EXPECT_EQ(Of(*group->List()), list);
    EXPECT_EQ(Of(*group->NewButton()), button);

    // DoMove takes a target position, horizontal first. The group's corner is the list's corner,
    // so adding 5 and 7 to it shifts the panes by 5 right and 7 down.
    group->DoMove(list[1] + 5, list[0] + 7);
    EXPECT_EQ(Of(*group->ScrollBar()), (Box{bar[0] + 7, bar[1] + 5, bar[2] + 7, bar[3] + 5}));
    EXPECT_EQ(Of(*group->PreferencesButton()), (Box{pref[0] + 7, pref[1] + 5, pref[2] + 7, pref[3] + 5}));

    group->DoHide();
    EXPECT_FALSE(group->Visible());
    group->DoShow(1);
    EXPECT_TRUE(group->Visible());
}

// Checks the wiring in both directions: a selection in the list reaches the contrast button, and a
// command of the new button reaches the list.
TEST_F(SeparationGroup, TheListAndItsPanesHearEachOther)
{
    makeGroup();
    EXPECT_FALSE(items.IsEnabled(at(24))) << "the contrast button starts disabled";
    marked.MarkItemBit(1, 1);
    // The item is marked before the list announces the selection, so that a marked item is there
    // when the button is told.
    group->List()->NotifySelectMessage(1);
    EXPECT_TRUE(items.IsEnabled(at(24)));

    // The new button's command reaches the list.
    int32_t index = SeparationViewListPane::kNew;
    // The index is sent through the broadcaster itself, without a menu or a click, so only the
    // connection to the list is tested. The two items of SetUp become three.
    static_cast<CBroadcaster*>(group->NewButton())->BroadcastMessage(16111, &index);
    EXPECT_EQ(set.CountItems(), 3);
}

// Uses a button of its own on item 23, without the group, so that the container can be swapped
// during the test.
TEST_F(SeparationGroup, TheNewButtonsMenuFollowsTheSetOnButtonDown)
{
    NewButton button(items, at(23), 16103, 16104, 16105);
    qelADMList* list = items.GetList(at(23));
    ASSERT_NE(list, nullptr);
    // A different count ends the test here, since the loops below use the entries by fixed index.
    ASSERT_EQ(list->NumberOfEntries(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(list->IndexEntry(i)->IsSeparator(), i == 3 || i == 6 || i == 11 || i == 14) << i;
    // The key labels stand before the entries' texts.
    const std::vector<std::pair<int, std::string>> labels = {
        {0, "N"}, {1, "D"}, {2, "Del"}, {4, "Z"}, {5, "Z"}, {12, "O"}, {13, "S"}, {15, "A"}, {16, "M"}};
    for (const auto& [index, label] : labels) {
        char text[300] = {};
        list->IndexEntry(index)->GetText(text, sizeof text);
        EXPECT_NE(std::string(text).find(label + " - "), std::string::npos) << index << ": " << text;
    }

    // A separation without items shows which entries depend on neither an item nor a saved state.
    CSeparation empty(ItemPane::MemoryController());
    empty.InitSeparation();
    CSeparationMarked emptyMarked(&empty);
    button.SetContainer(&emptyMarked);
    qelADMTracker down(nullptr, nullptr);
    down.action = 2;
    button.Track(&down);
    EXPECT_EQ(enabledEntries(button), (std::vector<int>{0, 12, 15, 16})) << "empty, nothing to undo";

    // The button was declared before the two empty objects and so outlives them. Switching it to
    // `marked` also means it no longer refers to them when they are destroyed.
    button.SetContainer(&marked);
    // One marked item and one saved state turn on eight more entries: 1, 2, 4, 7 to 10 and 13.
    // Entry 5 stays off, and the separators 3, 6, 11 and 14 are never in the list.
    marked.MarkItemBit(0, 1);
    set.SaveState(1);
    button.Track(&down);
    EXPECT_EQ(enabledEntries(button), (std::vector<int>{0, 1, 2, 4, 7, 8, 9, 10, 12, 13, 15, 16}));

    // Fills the set to 31 items, where entries 0 and 1 have to be disabled.
    while (set.CountItems() < 31)
        set.NewItem(nullptr);
    qelADMTracker move(nullptr, nullptr);
    move.action = 1;
    button.Track(&move);
    // The set is already full here, but the entries still show the state of the last button down.
    // Entry 0 changes only with the next one.
    EXPECT_TRUE(button.EntryEnabled(0)) << "only the button down updates";
    button.Track(&down);
    EXPECT_FALSE(button.EntryEnabled(0));
    EXPECT_FALSE(button.EntryEnabled(1));
    EXPECT_TRUE(button.EntryEnabled(12));
}

// The button has no container here, so the table tests the mapping from key to index alone and not
// whether an entry is enabled.
TEST_F(SeparationGroup, TheNewButtonsKeysSendTheirCommands)
{
    NewButton button(items, at(23), 16103, 16104, 16105);
    Ear ear;
    button.AddListener(&ear);
    // These are the modifier bits as ObeyCommand receives them, packed with the key into one
    // command number.
    constexpr uint16_t cmd = 0x40, shift = 0x20, option = 0x80;
    struct Case {
        uint16_t key, modifiers;
        int32_t index; // -1 not handled
    };
    // Letters work in either case, but the modifiers are strict in places: 'a' and 'm' need shift
    // together with command, 's' refuses option while 'n' accepts it. The two delete keys, 127 and
    // 8, need no modifier, and option turns 127 off.
    const std::vector<Case> cases = {
        {127, 0, 2},
        {8, shift, 2},
        {127, cmd, 2},
        {127, option, -1},
        {'n', cmd, 0},
        {'N', cmd | option, 0},
        {'n', 0, -1},
        {'d', cmd, 1},
        {'o', cmd, 12},
        {'s', cmd, 13},
        {'S', cmd | shift, 13},
        {'s', cmd | option, -1},
        {'a', cmd | shift, 15},
        {'a', cmd, -1},
        {'M', cmd | shift, 16},
        {'m', cmd, -1},
        {'x', cmd, -1},
    };
    for (const Case& c : cases) {
        // Clearing for each row lets the comparison below catch a command sent twice as well as
        // one not sent.
        ear.indices.clear();
        const bool handled = button.ObeyCommand(CCommander::CompactCommand(c.key, c.modifiers), nullptr);
        EXPECT_EQ(handled, c.index >= 0) << c.key << " " << c.modifiers;
        EXPECT_EQ(ear.indices, c.index >= 0 ? std::vector<int32_t>{c.index} : std::vector<int32_t>{})
            << c.key << " " << c.modifiers;
    }
    // A choice from the menu takes the same way out as a key: message 16111 with the entry's
    // index.
    button.NotifyMenuMessage(9);
    EXPECT_EQ(ear.indices.back(), 9);
}

// Runs the button three times with a prepared answer: OK, cancel, and once by key.
TEST_F(SeparationGroup, ThePreferencesButtonBroadcastsThePathAfterOKOnly)
{
    PrefButton button(items, at(119), 16112, 16113, 16114, ItemPane::MemoryController(), plugin);
    Ear ear;
    ear.speaker = &button;
    button.AddListener(&ear);
    button.ShowPreferencesDlg();
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{16601}));
    // The path goes out as UTF-8 with the three-byte mark EF BB BF in front, which the plain path
    // set in RunDialog does not have.
    EXPECT_EQ(ear.path, "\xEF\xBB\xBF/curves/print.amp");
    EXPECT_FALSE(ear.speakerListening) << "its listening is off while it broadcasts";
    // The button must listen again once the broadcast is over, or later messages would be lost on
    // it.
    EXPECT_TRUE(button.IsListening());

    ear.heard.clear();
    button.result = 2;
    button.ShowPreferencesDlg();
    EXPECT_TRUE(ear.heard.empty()) << "cancel broadcasts nothing";

    // The result is still 2 here, so a true return says that the key was recognised and the dialog
    // run, not that it was confirmed.
    EXPECT_TRUE(button.ObeyCommand(CCommander::CompactCommand('k', 0x40), nullptr));
    EXPECT_FALSE(button.ObeyCommand(CCommander::CompactCommand('K', 0x40 | 0x80), nullptr));
    EXPECT_FALSE(button.ObeyCommand(CCommander::CompactCommand('k', 0), nullptr));
    // The three runs are the two direct calls and the one accepted key. The two refused keys have
    // not opened the dialog.
    EXPECT_EQ(button.runs, 3);
}

// Tests the static conversions alone; no dialog or preference file is needed.
TEST(SeparationPreferences, DefaultFiltersAndPathsAreStoredAndShownAsTheyMust)
{
    struct Case {
        int32_t stored;
        int entry;
    };
    // From 11 on, the entry is the stored value less 9, so 19 shows entry 10. Smaller values fall
    // back to entry 0, including 10, which by the same subtraction would be entry 1.
    for (Case c : {Case{9, 0}, Case{10, 0}, Case{-3, 0}, Case{11, 2}, Case{12, 3}, Case{19, 10}})
        EXPECT_EQ(VaricompAutoPreferencesDialog::FilterEntry(c.stored), c.entry) << c.stored;
    // The way back adds 9 to the entry. A stored 10 therefore does not survive a round trip: it
    // shows entry 0, which is stored as 9.
    EXPECT_EQ(VaricompAutoPreferencesDialog::FilterValue(0), 9);
    EXPECT_EQ(VaricompAutoPreferencesDialog::FilterValue(2), 11);
    EXPECT_EQ(VaricompAutoPreferencesDialog::FilterValue(10), 19);

    // An empty path gives an empty text in both forms, without even the UTF-8 mark, so it cannot
    // be mistaken for a path.
    EXPECT_EQ(VaricompAutoPreferencesDialog::ShownPath(NPath()), "");
    EXPECT_EQ(VaricompAutoPreferencesDialog::StoredPath(NPath()), "");
    const NPath plain(NString(std::string("/curves/caf\xC3\xA9.amp"), NString::kEncodingUTF8));
    // The accented letter is two bytes in UTF-8, C3 A9, and the single byte 8E in Mac Roman. The
    // shown form uses Mac Roman when it can; the stored form stays UTF-8 with its mark.
    EXPECT_EQ(VaricompAutoPreferencesDialog::ShownPath(plain), "/curves/caf\x8E.amp") << "Mac Roman";
    EXPECT_EQ(VaricompAutoPreferencesDialog::StoredPath(plain), "\xEF\xBB\xBF/curves/caf\xC3\xA9.amp");
    const NPath wide(NString(std::string("/curves/\xE8\xB7\xAF.amp"), NString::kEncodingUTF8));
    EXPECT_EQ(VaricompAutoPreferencesDialog::ShownPath(wide), "\xEF\xBB\xBF/curves/\xE8\xB7\xAF.amp")
        << "no Mac Roman form: the UTF-8 text, never an empty item";
}

// The dialog run modally over the plug-in's resource, its items answered
// from the event loop.
class PreferencesDialog : public qeltest::ItemDialog {
protected:
    // The preferences object is opened over a file in the scratch folder before a test stores
    // values or runs the dialog.
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(resources)));
        prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(scratch.path() / "prefs.xprf")));
    }
    void TearDown() override
    {
        prefs.reset();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(resources));
        ItemDialog::TearDown();
    }
    // Runs the dialog; `answer` acts on its items once it is up.
    long run(std::function<void(VaricompAutoPreferencesDialog&, std::function<wxControl*(long)>)> answer)
    {
        // The dialog object lives for one run only, so what carries over from one run to the next
        // is what was written to the preferences.
        VaricompAutoPreferencesDialog dialog(dialogs, items, plugin);
        return varicomptest::RunWhenShown(dialogs, dialog, [&](varicomptest::ItemAt at) { answer(dialog, at); });
    }
    // The user's change of an item as the dialog manager tells the dialog.
    void press(wxControl* item)
    {
        // The dialog is found from the item's top-level window, so callers pass only the item. The
        // notifier then goes straight to the dialog's own notify procedure, without a mouse event.
        auto* dialog = dynamic_cast<wxDialog*>(wxGetTopLevelParent(item));
        qelADMNotifier notifier{item, dialog, kUserChanged};
        dialogs.GetNotifyProc(dialog)(dialog, &notifier);
    }
    void choose(wxControl* popup, int entry)
    {
        // The entry is selected before the notification, so that the dialog already finds the new
        // choice when it is told of the change.
        SelectItemPopup(items, popup, entry);
        press(popup);
    }
    // Returns the item's text without the UTF-8 mark, so that tests compare the path alone. The
    // buffer limits it to 512 bytes, including the ending zero.
    std::string text(wxControl* item)
    {
        char buffer[512] = {};
        items.GetText(item, buffer, sizeof buffer);
        std::string shown = buffer;
        if (shown.compare(0, 3, "\xEF\xBB\xBF") == 0)
            shown.erase(0, 3); // the dialog manager's mark of UTF-8 text
        return shown;
    }
    std::string stored(const char* key)
    {
        std::string value;
        return CStPrefFileXML::GetString(key, value) ? value : std::string("<none>");
    }
    // A missing key gives -99, a number that the tests do not store.
    int32_t number(const char* key)
    {
        int32_t value = -99;
        return CStPrefFileXML::GetInt32(key, &value) ? value : -99;
    }

    // Declared before `prefs`, as is the scratch folder, so the preferences object is gone before
    // the folder that holds its file.
    const std::string resources = std::string(QEL_VARICOMP_RESOURCES) + "/VaricompAutoUI.xrc";
    qeltest::TempDir scratch;
    std::unique_ptr<CStPrefFileXML> prefs;
};

// Runs the dialog twice: first the changes are cancelled and must leave no trace, then OK has to
// write them.
TEST_F(PreferencesDialog, OKWritesTheThreeKeysAndCancelNothing)
{
    // Stored before the run, because the dialog fills its items from the preferences when it
    // opens.
    CStPrefFileXML::SetInt32("Default.Filter", 10);
    std::string shownPath = "?";
    int shownFilter = -1;
    long result = run([&](VaricompAutoPreferencesDialog&, auto at) {
        // The shown values are read before choose() changes the popups. Pressing item 2 comes
        // last, as it ends the modal run.
        shownFilter = items.GetList(at(10))->GetActiveEntry()->GetIndex();
        shownPath = text(at(3));
        choose(at(9), 1);
        choose(at(10), 4);
        press(at(2));
    });
    // The run returns the number of the item that ended it: 2 for cancel here, 1 for OK below.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(shownFilter, 0) << "a stored 10 shows the first entry";
    EXPECT_EQ(shownPath, "");
    EXPECT_EQ(stored("ColorPicker.PickerType"), "<none>") << "cancel writes nothing";
    // Entry 4 was chosen and would have been stored as 4 + 9 = 13, so an unchanged 10 shows that
    // the choice was dropped.
    EXPECT_EQ(number("Default.Filter"), 10);

    // The path is made long enough not to fit the item, so the shown text and the stored one have
    // to differ.
    CStPrefFileXML::SetString("Production.Curve.Path", "\xEF\xBB\xBF/curves/a-rather-long-folder-name/"
                                                       "and-another-one-below-it/production.amp");
    result = run([&](VaricompAutoPreferencesDialog&, auto at) {
        shownPath = text(at(3));
        choose(at(9), 1);
        choose(at(10), 3);
        press(at(1));
    });
    EXPECT_EQ(result, 1);
    EXPECT_NE(shownPath.find("..."), std::string::npos)
        << "a long path is cropped in the middle: " << shownPath;
    EXPECT_EQ(shownPath.substr(shownPath.size() - 4), ".amp") << shownPath;
    EXPECT_EQ(number("ColorPicker.PickerType"), 1);
    // Entry 3 is stored as 3 + 9 = 12.
    EXPECT_EQ(number("Default.Filter"), 12);
    // The path comes back in full with its mark, although the item showed it cropped. Writing the
    // item's text instead would have stored the dots and lost the middle of the path.
    EXPECT_EQ(stored("Production.Curve.Path"),
              "\xEF\xBB\xBF/curves/a-rather-long-folder-name/and-another-one-below-it/production.amp");
}

} // namespace
