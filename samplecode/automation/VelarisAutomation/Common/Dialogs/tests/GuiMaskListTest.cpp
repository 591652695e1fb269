// The mask list over a fixture dialog bound to a mask separation: the
// commands with their undo steps and the model's limit, Open replacing the
// items, files that cannot be read or written, the eyedropper picks, the
// keys, the contextual menu's groups, and drops onto a row (the mask
// container combines nothing, so only the undo step, the selection, the
// target's check mark and a dragged row's removal tell). Alerts and the delete question answer
// through the dialog manager's responders; file panels, the colour change
// and the menu through the list's own steps.
#include "MaskSeparationViewListPane.h"

#include "CLayoutFillFromNMSeparation.h"
#include "MaskSeparationNewBtnPane.h"
#include "MaskSeparationViewGroup.h"
#include "NMSeparation.h"
#include "NMSeparationItem.h"
#include "NMSeparationMarked.h"
#include "NMSeparationUndo.h"
#include "SliderPanes.h"
#include "StdContextualPopup.h"
#include "VelarisPreferencesDialog.h"

#include "CDataContainer.h"
#include "CLayout.h"
#include "CListener.h"
#include "GuiItemSupport.h"
#include "NPath.h"
#include "TempDir.h"
#include "qelADMList.h"
#include "qelADMMessage.h"
#include "qelADMMessageDialog.h"
#include "qelADMTesting.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Sample = CPIEyedropperComponent::TSample;

// Records what the list broadcasts, in order, so that a test can compare whole sequences. The data
// of the latest 16113 is kept as a bare pointer, to be compared with an item's address and not
// read through.
class Ear : public CListener {
public:
    Ear() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        // The numbers 16100 to 16109 are dropped before recording; otherwise they could turn up
        // inside sequences that are compared exactly, such as 16113 followed by 16115.
        if (message >= 16100 && message <= 16109)
            return;
        heard.push_back(message);
        if (message == 16113)
            selectedItem = data;
    }
    std::vector<int32_t> heard;
    void* selectedItem = nullptr;
};

// The list under test with its interactive steps replaced: paths, picker result and menu choice
// come from fields set by the test, and what the list passed in is kept for checking. The rest is
// the list's own code.
class List : public MaskSeparationViewListPane {
public:
    using MaskSeparationViewListPane::MaskSeparationViewListPane;
    // A string becomes "S" and its number, so a test can tell which text was asked for: an alert
    // with string 16042 contains "S16042", and a group entry reads "S16097 4".
    std::string PluginString(long id) override { return "S" + std::to_string(id); }
    bool ChooseOpenPath(std::string& path) override
    {
        path = openPath;
        // An empty path plays a cancelled panel, so a test has to set openPath before it sends the
        // Open command.
        return !openPath.empty();
    }
    bool ChooseSavePath(const std::string& proposed, std::string& path) override
    {
        proposedName = proposed;
        path = savePath;
        return !savePath.empty();
    }
    void Beep() override { ++beeps; }
    int16_t PickColoration(NMSeparationItem* item, uint16_t modifiers) override
    {
        pickModifiers = modifiers;
        // The item is coloured only for result 0. With -128 it stays untouched, so an undo state
        // found afterwards would come from the list and not from a changed colour.
        if (pickResult == 0) {
            const float blue[4] = {0, 0, 1, 0};
            item->SetColorationRGB(blue);
        }
        return pickResult;
    }
    int16_t pickResult = 0;
    uint16_t pickModifiers = 0;
    int ShowContextMenu(StdContextualPopup& popup, ADMPoint) override
    {
        texts.clear();
        checked = -1;
        // Copies the entries while the popup exists, as the tests read them after it is gone. If
        // several entries were checked, the last would be kept; -1 means that none was.
        for (int i = 0; i < popup.CountItems(); ++i) {
            qelADMEntry* entry = popup.GetList()->IndexEntry(i);
            char text[128] = {};
            entry->GetText(text, sizeof text);
            std::string shown = text;
            // An entry's text may begin with the three bytes of the UTF-8 byte-order mark; they
            // are cut off so that the texts compare equal to plain literals.
            if (shown.compare(0, 3, "\xEF\xBB\xBF") == 0)
                shown.erase(0, 3);
            texts.push_back(shown);
            if (entry->IsChecked())
                checked = i;
        }
        // The choice is an index into the whole popup, counting the commands and the separator as
        // well; -1 plays a menu closed without a choice.
        return menuChoice;
    }
    std::string openPath, savePath, proposedName;
    int beeps = 0, menuChoice = -1, checked = -1;
    std::vector<std::string> texts;
};

// Three visible items A, B and C under a list that works on them through their marks. Model and
// marks are real, so the tests check the separation itself as well as the messages.
class MaskList : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        // The undo states are reached through a global accessor and not owned by the fixture.
        // Without the reset, states of an earlier test could be counted in this one.
        ResetSeparationUndo();
        for (const char* name : {"A", "B", "C"}) {
            NMSeparationItem item;
            item.SetAttributeForKey("Name", name);
            separation.PushBack(&item, true);
        }
        list = std::make_unique<List>(items, item(1), ItemPane::MemoryController(), &marked, nullptr, nullptr,
                                      18000, MaskSeparationViewListPane::TTexts{"Mask", "copy"}, nullptr);
        // Sets the check marks from the items' Visible before the ear is attached, so that the
        // messages of this setup are not recorded.
        list->CheckFromVisibility();
        list->AddListener(&ear);
        // The responders are global and the lambdas capture this fixture. The former ones are kept
        // and put back in TearDown, or a later alert would call into a destroyed object.
        formerMessages = qeladm::SetMessageResponder([this](const wxString& text, const wxString&, long) {
            alerts.push_back(text.utf8_string());
            return int(wxOK);
        });
        formerQuestions = qelADMMessageDialogCocoa::SetResponder([this](wxMessageDialog& question) {
            questions.push_back(question.GetMessage().utf8_string());
            return answer;
        });
    }
    void TearDown() override
    {
        qeladm::SetMessageResponder(formerMessages);
        qelADMMessageDialogCocoa::SetResponder(formerQuestions);
        // The list goes before the base fixture is taken down, because it was built on that
        // fixture's item suite and one of its items.
        list.reset();
        ItemDialog::TearDown();
    }
    // Sends a menu choice as the New button does: 16111 with a pointer to the index, valid during
    // the call. The tests use 0 New, 1 Duplicate, 2 Delete, 4 Undo, 5 Redo, 12 Open and 13 Save.
    void command(int32_t index) { list->ListenToMessage(16111, &index); }
    // The modifier bits are 0x20 for Shift, 0x40 for Command and 0x80 for Option. The result tells
    // whether the list took the key.
    bool key(uint16_t code, uint16_t modifiers)
    {
        return list->ObeyCommand(CCommander::CompactCommand(code, modifiers), nullptr);
    }
    std::string name(unsigned i)
    {
        NString text;
        separation.GetAt(i)->AttributeForKey("Name", text);
        return text.Data();
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (unsigned i = 0; i < separation.Size(); ++i)
            out.push_back(name(i));
        return out;
    }
    // Replaces the selection: bit 1 is cleared on all rows first, then set on the given ones. Bit
    // 2, the check mark, is left alone, so a test can set up the two independently.
    void select(std::vector<int> rows)
    {
        marked.UnmarkItemBit(NMSeparationMarked::kAllItems, 1);
        for (int i : rows)
            marked.MarkItemBit(i, 1);
    }
    // Grows the model directly, past the list's commands, so no undo step is saved and no limit is
    // applied by the list. It does not shrink: with more than count items it does nothing.
    void fill(unsigned count)
    {
        while (separation.Size() < count) {
            NMSeparationItem item;
            item.SetAttributeForKey("Name", ("X" + std::to_string(separation.Size())).c_str());
            separation.PushBack(&item, true);
        }
    }
    size_t undoStates() { return SeparationUndo()._getSeparationUndo(&separation)->UndoCount(); }
    bool heard(int32_t message) { return std::count(ear.heard.begin(), ear.heard.end(), message) > 0; }
    bool visible(unsigned i)
    {
        bool shown = false;
        separation.GetAt(i)->AttributeForKey("Visible", &shown);
        return shown;
    }

    NMSeparation separation;
    // Takes the address of the separation, so it must be declared after it; members are destroyed
    // in reverse order, which also lets the marks go first.
    NMSeparationMarked marked{&separation};
    std::unique_ptr<List> list;
    Ear ear;
    std::vector<std::string> alerts, questions;
    int answer = wxID_YES;
    qeladm::MessageResponder formerMessages;
    qelADMMessageDialogCocoa::Responder formerQuestions;
    qeltest::TempDir dir;
};

TEST_F(MaskList, NewAndDuplicateAppendOneUndoStepEachAndNameTheirItems)
{
    command(0);
    // Three items are held, so the fourth is called "Mask-4", from the text "Mask" given to the
    // constructor.
    EXPECT_EQ(names().back(), "Mask-4");
    EXPECT_TRUE(visible(3));
    EXPECT_EQ(ear.selectedItem, separation.GetAt(3));
    EXPECT_TRUE(heard(16117));
    EXPECT_EQ(undoStates(), 1u);

    // Rows 0 and 3 are not adjacent; their copies still go to the end together, in row order, as
    // rows 4 and 5.
    select({0, 3});
    command(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "Mask-4", "A copy", "Mask-4 copy"}));
    EXPECT_EQ(undoStates(), 2u) << "one step for the whole duplicate";
    // Row 4 is "A copy" already. Its copy gets a number, "A copy 1", and not a second "copy".
    select({4});
    command(1);
    EXPECT_EQ(names().back(), "A copy 1");

    // Undo and redo tell the previews: 16113 then 16115.
    ear.heard.clear();
    // Undo takes away the last copy, 7 items to 6, and redo brings it back. The messages are
    // compared as a whole, so an extra or swapped one fails.
    command(4);
    EXPECT_EQ(separation.Size(), 6u);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{16113, 16115}));
    command(5);
    EXPECT_EQ(separation.Size(), 7u);
}

TEST_F(MaskList, NothingMakesMoreItemsThanTheModelAllowsAndARefusalLeavesNoStep)
{
    // Quality and RGB export together give the lowest limit, 9, which the nine items then fill
    // exactly.
    separation.SetQuality(16);
    separation.SetExportRGB(1);
    ASSERT_EQ(separation.MaxSeparations(), 9);
    fill(9);
    select({0});
    EXPECT_TRUE(list->CommandEnabled(0)) << "the menu still offers New below 31";
    command(0);
    command(1);
    unsigned char values[4] = {255, 128, 0, 0};
    Sample pick{};
    pick.kind = 2;
    pick.values = values;
    list->ListenToMessage(16244, &pick);
    EXPECT_EQ(separation.Size(), 9u);
    // One beep each for New, Duplicate and the pick. A state saved before the limit is checked
    // would show in the undo count below.
    EXPECT_EQ(list->beeps, 3);
    EXPECT_EQ(undoStates(), 0u);

    // With quality off the limit rises above 9, so the same pick now makes the tenth item. It is
    // named after its bytes, and both of its colours are taken from the pick: 128 becomes 128/255.
    separation.SetQuality(0);
    list->ListenToMessage(16244, &pick);
    ASSERT_EQ(separation.Size(), 10u);
    EXPECT_EQ(name(9), "255,128,0");
    float colour[4];
    separation.GetAt(9)->SeparationRGB(colour);
    EXPECT_FLOAT_EQ(colour[1], 128.0f / 255.0f);
    separation.GetAt(9)->ColorationRGB(colour);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_EQ(undoStates(), 1u);
    pick.modifiers = 0x20;
    list->ListenToMessage(16244, &pick);
    EXPECT_EQ(separation.Size(), 10u) << "a pick with a modifier makes nothing";
}

TEST_F(MaskList, PicksRecolourTheSelectionOrArePassedOnByTheirModifiers)
{
    select({0, 2});
    unsigned char values[4] = {0, 255, 0, 0};
    Sample pick{};
    pick.kind = 2;
    pick.values = values;
    // No modifier, Command with Shift, and Option. Shift alone is left out here since it has an
    // effect of its own: it broadcasts 16249 and changes no colour.
    for (uint64_t flags : {uint64_t(0), uint64_t(0x40 | 0x20), uint64_t(0x80)}) {
        pick.modifiers = flags;
        list->ListenToMessage(16243, &pick);
    }
    EXPECT_FALSE(heard(16122)) << "no combination but Command alone recolours";
    EXPECT_EQ(undoStates(), 0u);
    pick.modifiers = 0x20;
    list->ListenToMessage(16243, &pick);
    EXPECT_TRUE(heard(16249));
    pick.modifiers = 0x40;
    list->ListenToMessage(16243, &pick);
    float colour[4];
    separation.GetAt(2)->ColorationRGB(colour);
    EXPECT_EQ(colour[1], 1.0f);
    separation.GetAt(1)->ColorationRGB(colour);
    EXPECT_NE(colour[1], 1.0f) << "only the selected rows";
    // Rows 0 and 2 are recoloured, so 16122 comes twice, but both changes share one undo state.
    EXPECT_EQ(std::count(ear.heard.begin(), ear.heard.end(), 16122), 2);
    EXPECT_EQ(undoStates(), 1u);
}

TEST_F(MaskList, OpenReplacesTheItemsInOneStepAndFilesThatFailAreAlerted)
{
    // A file of two items.
    NMSeparation file;
    for (const char* n : {"P", "Q"}) {
        NMSeparationItem item;
        item.SetAttributeForKey("Name", n);
        file.PushBack(&item, true);
    }
    // Q is saved hidden, which gives the two rows different check marks after Open.
    file.GetAt(1)->SetAttributeForKey("Visible", 0);
    NPath path(NString((dir.path() / "two.vls").string(), NString::kEncodingUTF8));
    ASSERT_EQ(file.Data(path), 0);
    list->openPath = (dir.path() / "two.vls").string();
    command(12);
    EXPECT_EQ(names(), (std::vector<std::string>{"P", "Q"})) << "the file's items replace the list's";
    EXPECT_TRUE(marked.TestItemBit(0, 2));
    EXPECT_FALSE(marked.TestItemBit(1, 2)) << "check marks follow Visible";
    EXPECT_EQ(undoStates(), 1u);
    command(4);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));

    // More items than the file's settings allow: refused whole.
    NMSeparation big;
    // The limit is that of the file: its quality of 16 allows 12 items, so 13 are one too many,
    // although the list's own separation could be set to hold them.
    big.SetQuality(16);
    for (int i = 0; i < 13; ++i) {
        NMSeparationItem item;
        big.PushBack(&item, true);
    }
    NPath bigPath(NString((dir.path() / "big.vls").string(), NString::kEncodingUTF8));
    ASSERT_EQ(big.Data(bigPath), 0);
    list->openPath = (dir.path() / "big.vls").string();
    // The count is compared with its value from before and not with a fixed number, because the
    // Open and Undo above have already changed it.
    const size_t before = undoStates();
    command(12);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(undoStates(), before);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("S16042"), std::string::npos) << alerts[0];

    std::ofstream((dir.path() / "bad.vls").string()) << "<not a separation";
    list->openPath = (dir.path() / "bad.vls").string();
    command(12);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(undoStates(), before);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_NE(alerts[1].find("S16040"), std::string::npos) << alerts[1];

    // This is the separation's own Name, not an item's; the list proposes it with ".vls" added.
    separation.SetAttributeForKey("Name", "Design");
    // The folder does not exist, so the write has to fail. The second save, to a folder that does,
    // must add no alert and is proved by reading the file back.
    list->savePath = (dir.path() / "no-such-folder" / "out.vls").string();
    command(13);
    EXPECT_EQ(list->proposedName, "Design.vls");
    ASSERT_EQ(alerts.size(), 3u) << "a failed save is reported";
    EXPECT_NE(alerts[2].find("S16041"), std::string::npos) << alerts[2];
    list->savePath = (dir.path() / "out.vls").string();
    command(13);
    EXPECT_EQ(alerts.size(), 3u);
    NMSeparation back;
    NPath outPath(NString(list->savePath, NString::kEncodingUTF8));
    ASSERT_EQ(back.SetData(outPath), 0);
    EXPECT_EQ(back.Size(), 3u);
}

TEST_F(MaskList, DeleteAsksAndKeysSelectCheckAndMove)
{
    select({1});
    // The question comes before the removal: No leaves three items and Yes removes B, so two
    // questions are counted for one deletion.
    answer = wxID_NO;
    command(2);
    EXPECT_EQ(separation.Size(), 3u);
    answer = wxID_YES;
    command(2);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(heard(16116));
    EXPECT_EQ(questions.size(), 2u);
    // Undo brings B back, since the steps below need all three rows.
    command(4);

    // Command-Option-2: row 2 alone selected, checked and visible.
    marked.UnmarkItemBit(1, 2);
    separation.GetAt(1)->SetAttributeForKey("Visible", 0);
    ear.heard.clear();
    EXPECT_TRUE(key('2', 0x40 | 0x80));
    EXPECT_EQ(ear.selectedItem, separation.GetAt(1));
    EXPECT_TRUE(visible(1));
    EXPECT_FALSE(visible(0));
    EXPECT_FALSE(visible(2));
    EXPECT_TRUE(marked.TestItemBit(1, 2));
    EXPECT_FALSE(marked.TestItemBit(0, 2));
    // The messages follow the check marks: rows 0 and 2 lose theirs, which gives 16119 twice, and
    // row 1 gains its own, which gives 16118 once.
    EXPECT_EQ(std::count(ear.heard.begin(), ear.heard.end(), 16119), 2);
    EXPECT_EQ(std::count(ear.heard.begin(), ear.heard.end(), 16118), 1);
    // The key counts as taken though there are only three rows, so it is not passed on to another
    // handler.
    EXPECT_TRUE(key('9', 0x40)) << "a missing row is handled";
    EXPECT_FALSE(key(29, 0)) << "the Right arrow is not handled";

    select({1});
    // B moves from row 1 to row 0. From there the plain Up key has nowhere to go and is reported
    // as not taken.
    EXPECT_TRUE(key(30, 0x40)) << "Command-Up moves";
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_FALSE(key(30, 0)) << "the plain key at the first row";
}

TEST_F(MaskList, TheContextMenuOffersTheGroupsAndAGroupChoiceLeavesNoStep)
{
    CLayout layout(ItemPane::MemoryController(), nullptr);
    CLayoutFillFromNMSeparation filler(&separation);
    list->SetLayout(&layout);
    list->SetFillLayout(&filler);
    // The highest group in use is 3, and the menu offers one more, so the groups run from 0 to 4.
    separation.GetAt(0)->SetAttributeForKey("group", 3);
    TViewItemInfo info{};
    info.Clear();
    info.dataIndex = 0;
    // Fourteen commands take 0 to 13, the separator 14 and "no group" 15, so group g stands at 16
    // + g: group 4 at 20 and the checked group 3 at 19.
    list->menuChoice = 14 + 1 + 1 + 4; // "Group 4"
    list->NotifyRightClickMessage(&info);
    ASSERT_EQ(list->texts.size(), 14u + 1 + 1 + 5) << "commands, separator, no group, groups 0 to 4";
    EXPECT_EQ(list->texts[15], "S16097 S16096");
    EXPECT_EQ(list->texts[20], "S16097 4");
    EXPECT_EQ(list->checked, 19) << "group 3 checked";
    int group = -9;
    separation.GetAt(0)->AttributeForKey("group", &group);
    EXPECT_EQ(group, 4);
    EXPECT_EQ(undoStates(), 0u);
    const auto at = std::find(ear.heard.begin(), ear.heard.end(), 16115);
    // Both places are asserted before they are read, as the search may end at the end of the
    // vector or on its last element.
    ASSERT_NE(at, ear.heard.end());
    ASSERT_NE(at + 1, ear.heard.end());
    EXPECT_EQ(*(at + 1), 16113) << "16115 then 16113";

    // With all groups at 0 the highest plus one would be 1, but the menu goes up to 2 at least.
    for (unsigned i = 0; i < separation.Size(); ++i)
        separation.GetAt(i)->SetAttributeForKey("group", 0);
    list->menuChoice = -1;
    list->NotifyRightClickMessage(&info);
    EXPECT_EQ(list->texts.size(), 14u + 1 + 1 + 3) << "at least the groups 0 to 2";
    info.dataIndex = -1;
    list->NotifyRightClickMessage(&info);
    EXPECT_EQ(list->texts.size(), 14u) << "no group entries outside the rows";
    // The layout and the filler are locals that end with this test, while the list lives until
    // TearDown, so it must let go of them here.
    list->SetLayout(nullptr);
    list->SetFillLayout(nullptr);
}

} // namespace

namespace {

// Makes UpdateEntries callable from the test, as the entries' states are only looked at after an
// explicit update.
struct NewButton : MaskSeparationNewBtnPane {
    using MaskSeparationNewBtnPane::MaskSeparationNewBtnPane;
    using MaskSeparationNewBtnPane::UpdateEntries;
};

TEST_F(MaskList, TheNewButtonOffersTheFourteenCommandsAsTheListEnablesThem)
{
    NewButton button(items, item(2), 16103, 16104, 16105, list.get());
    Ear commands;
    button.AddListener(&commands);
    qelADMList* menu = items.GetList(item(2));
    ASSERT_EQ(menu->NumberOfEntries(), 14) << "no automatic or manual entries";
    select({});
    button.UpdateEntries();
    EXPECT_TRUE(menu->IndexEntry(0)->IsEnabled());
    EXPECT_FALSE(menu->IndexEntry(1)->IsEnabled()) << "Duplicate needs a selection";
    EXPECT_FALSE(menu->IndexEntry(4)->IsEnabled()) << "nothing to undo";
    EXPECT_TRUE(menu->IndexEntry(12)->IsEnabled());
    EXPECT_TRUE(menu->IndexEntry(13)->IsEnabled());
    fill(31);
    // The model was filled directly, so the entries are worked out again; at 31 items New is off.
    button.UpdateEntries();
    EXPECT_FALSE(menu->IndexEntry(0)->IsEnabled()) << "New below 31 items only";

    // Both keys go out as 16111 although New has just been disabled: the key path does not follow
    // the entry's state. The other two, with Shift and Command, belong to no entry here and send
    // nothing.
    EXPECT_TRUE(button.ObeyCommand(CCommander::CompactCommand('n', 0x40), nullptr));
    EXPECT_TRUE(button.ObeyCommand(CCommander::CompactCommand('S', 0x40), nullptr));
    EXPECT_FALSE(button.ObeyCommand(CCommander::CompactCommand('A', 0x60), nullptr));
    EXPECT_FALSE(button.ObeyCommand(CCommander::CompactCommand('M', 0x60), nullptr));
    EXPECT_EQ(commands.heard, (std::vector<int32_t>{16111, 16111}));
}

} // namespace

namespace {

TEST_F(MaskList, TheViewGroupLaysOutItsFourPanesAndWiresTheButtonsToTheList)
{
    // The rectangles are given as top, left, bottom, right: a list of 200 by 200, the scroll bar
    // to its right and the two buttons below it.
    const ADMRect at[] = {{10, 10, 210, 210}, {10, 212, 210, 228}, {214, 10, 238, 34}, {214, 38, 238, 62}};
    long id = 60;
    auto make = [&](const char* type, const ADMRect& r) {
        return dialogs.CreateItem(dialog, ++id, type, &r, nullptr, nullptr, 0);
    };
    TMaskSeparationViewGroupItems ids;
    ids.list = make("ADM User Type", at[0]);
    ids.scrollBar = make("ADM Scrollbar Type", at[1]);
    ids.newButton = make("ADM Picture Push Button Type", at[2]);
    ids.preferencesButton = make("ADM Picture Push Button Type", at[3]);
    ids.nameEditor = make("ADM Text Edit Type", ADMRect{250, 10, 272, 210});
    TMaskSeparationListParams params;
    params.controller = ItemPane::MemoryController();
    params.container = &marked;
    params.texts = {"Mask", "copy"};
    MaskSeparationViewGroup group(items, ids, params);
    Ear ear2;
    group.List()->AddListener(&ear2);

    Rect before{};
    group.GetBounds(&before);
    EXPECT_EQ(before.top, 10);
    // The bottom edge is that of the buttons, 238. The name editor starts at 250 and does not
    // count towards the group's bounds.
    EXPECT_EQ(before.bottom, 238);
    // Adds 40 to the width and 20 to the height. The list grows from 200 by 200 to 240 by 220; the
    // button keeps its size and goes from 214 to 234, the scroll bar from 212 to 252.
    group.DoInflate(40, 20);
    Rect list{}, button{}, scroll{};
    group.List()->GetBounds(&list);
    group.PreferencesButton()->GetBounds(&button);
    group.ScrollBar()->GetBounds(&scroll);
    EXPECT_EQ(list.bottom - list.top, 220);
    EXPECT_EQ(list.right - list.left, 240);
    EXPECT_EQ(button.top, 234) << "the buttons move down";
    EXPECT_EQ(scroll.left, 252) << "the scroll bar moves right";

    // The new button's choice reaches the list: a new item.
    const unsigned count = separation.Size();
    // Choosing entry 0 on the button must make an item with no further wiring by the test, so the
    // group itself has to connect the button to its list.
    group.NewButton()->NotifyMenuMessage(0);
    EXPECT_EQ(separation.Size(), count + 1);
    EXPECT_NE(std::find(ear2.heard.begin(), ear2.heard.end(), 16117), ear2.heard.end());
}

} // namespace

namespace {

TEST_F(MaskList, ADoubleClickOnTheSwatchChangesTheColourInOneStepOrNone)
{
    TViewItemInfo info{};
    info.Clear();
    info.dataIndex = 1;
    info.modifiers = 0x80;
    std::strcpy(info.item.fieldName, "colorationrgb"); // field names are compared without case
    // The picker reports a cancel, so any state saved for the change must be gone again
    // afterwards. The second double click is accepted and leaves exactly one.
    list->pickResult = -128;
    list->NotifyDBLClickMessage(&info);
    EXPECT_EQ(undoStates(), 0u) << "a cancelled change leaves no step";
    list->pickResult = 0;
    list->NotifyDBLClickMessage(&info);
    EXPECT_EQ(list->pickModifiers, 0x80);
    EXPECT_EQ(undoStates(), 1u);
    float colour[4];
    separation.GetAt(1)->ColorationRGB(colour);
    EXPECT_EQ(colour[2], 1.0f);

    // A name typed in place is the item's "Name".
    std::strcpy(info.item.fieldName, "Name");
    std::strcpy(info.value.text, "Renamed");
    // The info still carries row 1 from the double click, so the typed name goes to that item.
    list->ListenToMessage(16121, &info);
    EXPECT_EQ(name(1), "Renamed");
}

} // namespace

namespace {

// A drag of a row as the list makes it: a container of flavours with the
// dragged row's index.
class MaskDrop : public MaskList {
protected:
    // Empties the container before filling it, so that a test can drag twice and the second drop
    // sees only the second row.
    void drag(int index)
    {
        list->DragAndDropEmptyContainer(&drop);
        CDataContainer* object = list->DragAndDropAddContainer(&drop);
        ASSERT_NE(object, nullptr);
        TViewItemInfo info{};
        info.Clear();
        info.dataIndex = index;
        ASSERT_EQ(list->AddFlavors(object, 0, Point{0, 0}, 0, &info, nullptr), 0);
    }
    // The list empties the container it filled, so this must come before the base TearDown
    // destroys the list. The check covers a setup that stopped before making it.
    void TearDown() override
    {
        if (list)
            list->DragAndDropEmptyContainer(&drop);
        MaskList::TearDown();
    }
    std::vector<int> marked_(uint64_t bit)
    {
        std::vector<int> rows;
        for (int i = 0; i < int(separation.Size()); ++i)
            if (marked.TestItemBit(i, bit))
                rows.push_back(i);
        return rows;
    }
    static constexpr uint16_t kShift = MaskSeparationViewListPane::kShift,
                              kCommand = MaskSeparationViewListPane::kCommand;
    CDataContainer drop{ItemPane::MemoryController()};
};

// The undo state is saved and the selection cleared before the drop turns out not to be taken, so
// a refused drop still leaves one state.
TEST_F(MaskDrop, WithoutShiftADropSavesAStepClearsTheSelectionAndIsNotTaken)
{
    select({1});
    drag(0);
    ear.heard.clear();
    EXPECT_FALSE(list->DropOnRow(nullptr, &drop, 0, 2));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"})) << "nothing combined";
    EXPECT_EQ(marked_(MaskSeparationViewListPane::kSelectedBit), std::vector<int>{});
    EXPECT_EQ(undoStates(), 1u);
    EXPECT_FALSE(heard(16120));
    EXPECT_FALSE(heard(16116));
}

TEST_F(MaskDrop, WithShiftTheTargetIsSelectedAndCheckedAndTheDropTaken)
{
    // The target starts unchecked, so the check mark found after the drop must come from the drop.
    marked.UnmarkItemBit(2, MaskSeparationViewListPane::kCheckedBit);
    select({0});
    drag(1);
    ear.heard.clear();
    EXPECT_TRUE(list->DropOnRow(nullptr, &drop, kShift, 2));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"})) << "nothing combined, nothing removed";
    EXPECT_EQ(marked_(MaskSeparationViewListPane::kSelectedBit), std::vector<int>{2});
    EXPECT_TRUE(marked.TestItemBit(2, MaskSeparationViewListPane::kCheckedBit));
    EXPECT_TRUE(visible(2)) << "the check mark shows the item";
    ASSERT_FALSE(ear.heard.empty());
    EXPECT_EQ(ear.heard.back(), 16120);
    EXPECT_FALSE(heard(16116));
    EXPECT_EQ(undoStates(), 1u);
}

TEST_F(MaskDrop, ShiftCommandWithinTheListRemovesTheDraggedRowInOneStep)
{
    // Kept by address because the index does not last: removing row 0 moves the target from row 2
    // to row 1, and the selection has to follow the item.
    NMSeparationItem* target = separation.GetAt(2);
    drag(0);
    ear.heard.clear();
    EXPECT_TRUE(list->DropOnRow(list.get(), &drop, kShift | kCommand, 2));
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(separation.GetAt(1), target);
    EXPECT_EQ(marked_(MaskSeparationViewListPane::kSelectedBit), std::vector<int>{1})
        << "the target, found again by its item";
    EXPECT_TRUE(heard(16116));
    ASSERT_FALSE(ear.heard.empty());
    EXPECT_EQ(ear.heard.back(), 16120);
    EXPECT_EQ(undoStates(), 1u);

    // Shift and Command from another pane remove nothing.
    drag(0);
    // The keys are the same but the source is not this list, so the dragged row stays where it is.
    EXPECT_TRUE(list->DropOnRow(nullptr, &drop, kShift | kCommand, 1));
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
}

TEST_F(MaskDrop, ADropWithoutATargetOrDataIsRefusedBeforeAnyStep)
{
    drag(0);
    // Rows -1 and 7 lie on either side of the three rows. The third case has a good row but a
    // container without flavours. None of them may save a state.
    EXPECT_FALSE(list->DropOnRow(list.get(), &drop, kShift, -1));
    EXPECT_FALSE(list->DropOnRow(list.get(), &drop, kShift, 7));
    CDataContainer empty(ItemPane::MemoryController());
    EXPECT_FALSE(list->DropOnRow(list.get(), &empty, kShift, 1));
    EXPECT_EQ(undoStates(), 0u);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
}

} // namespace
