// The separation list over a fixture dialog bound to a separation set: the
// renumbered messages, the commands of 16111 with their undo steps and the
// 31-item limit, the files, the keys, the eyedropper picks, contrast and
// the contextual menu. The question and the alerts answer through the
// dialog manager's responders; file panels, the automatic and contrast
// dialogs and the menu through the list's own steps.
#include "SeparationViewListPane.h"

#include "CAutoSeparationPlanes.h"
#include "CLayoutFillFromSeparation.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CSeparationMarked.h"
#include "CStPrefFileXML.h"
#include "SeparationAutomaticDialog.h"
#include "StdContextualPopup.h"
#include "USptSeparation.h"

#include "CDataContainer.h"
#include "CLayout.h"
#include "CListener.h"
#include "GuiItemSupport.h"
#include "TempDir.h"
#include "qelADMList.h"
#include "qelADMMessage.h"
#include "qelADMMessageDialog.h"
#include "qelADMTesting.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Sample = CPIEyedropperComponent::TSample;

// Keeps what the list broadcasts, in order. The integers behind 16161 and 16162 are copied while
// the message is being delivered, so a test does not depend on the sender's storage afterwards;
// last and selectedItem stay bare pointers, to be compared with items of the set.
class Ear : public CListener {
public:
    Ear() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        // Several tests compare heard with an exact sequence, which these values would upset.
        if (message >= 16100 && message <= 16109)
            return; // the scroll bars' values
        heard.push_back(message);
        last = data;
        // Without data the former value stays, so a test that presets itemCommand can tell that no
        // command came.
        if (message == 16161 && data)
            itemCommand = *static_cast<int32_t*>(data);
        if (message == 16162 && data)
            filterSelect = *static_cast<int32_t*>(data);
        // Taken over even when null, unlike the two above: null is the notice that no single row
        // is selected.
        if (message == 16113)
            selectedItem = data;
    }
    std::vector<int32_t> heard;
    void* last = nullptr;
    // 99 is a value the tests never expect, so an unheard 16162 differs from the -1 sent for
    // several selected rows.
    int32_t itemCommand = -1, filterSelect = 99;
    void* selectedItem = nullptr;
};

// The pane under test with the steps that would wait for a user replaced. A test sets the public
// fields before it sends a command and reads back afterwards what the list passed in.
class List : public SeparationViewListPane {
public:
    using SeparationViewListPane::SeparationViewListPane;
    // Makes the text from the id, so an alert or question shows which string was asked for: 16004
    // reads "S16004".
    std::string PluginString(long id) override { return "S" + std::to_string(id); }
    // An empty openPath plays the cancelled panel; ChooseSavePath does the same with savePath and
    // also keeps the proposed name.
    bool ChooseOpenPath(std::string& path) override
    {
        path = openPath;
        return !openPath.empty();
    }
    bool ChooseSavePath(const std::string& proposed, std::string& path) override
    {
        proposedName = proposed;
        path = savePath;
        return !savePath.empty();
    }
    // 1 accepts and 2, the preset, cancels. The method is set in both cases, so a cancelled run
    // has touched the record as well.
    long RunAutomaticDialog(DlgParam& record) override
    {
        record.method = 0;
        return automaticResult;
    }
    // Changes the item before it returns, whatever the result. Cancel therefore has a real change
    // to take back: an item at 51 stands at 7 when the list sees the 2.
    long RunContrastDialog(int32_t shown, uint8_t, CSeparationItem* item) override
    {
        shownContrast = shown;
        item->SetContrast(7);
        return contrastResult;
    }
    // Writes red only for the result 0; with another result, such as the -128 of a cancelled pick,
    // the item is left alone.
    int16_t PickColorBase(CSeparationItem* item, uint16_t) override
    {
        const uint8_t red[4] = {255, 0, 0, 0};
        if (pickResult == 0)
            item->SetColorBase(red, 0);
        return pickResult;
    }
    // Records the enabled state per entry, separators included, so an index in menuEnabled is the
    // entry's index in the popup. The answer is the chosen entry, and the preset -1 chooses none.
    int ShowContextMenu(StdContextualPopup& popup, ADMPoint) override
    {
        menuEnabled.clear();
        for (int i = 0; i < popup.CountItems(); ++i)
            menuEnabled.push_back(popup.GetList()->IndexEntry(i)->IsEnabled());
        return menuChoice;
    }
    void SetCursor(const char* name) override { cursors.push_back(name); }

    std::string openPath, savePath, proposedName;
    long automaticResult = 2, contrastResult = 1;
    int32_t shownContrast = -1;
    int16_t pickResult = 0;
    int menuChoice = -1;
    std::vector<bool> menuEnabled;
    std::vector<std::string> cursors;
};

// A set of the three items A, B and C, the marks over it and a list over both. Tests change the
// set and marks directly to prepare a state, then go through the list's messages, and look at the
// set, the undo state and what the ear heard.
class SeparationList : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        set.InitSeparation();
        for (const char* name : {"A", "B", "C"})
            set.NewItem(nullptr)->SetName(name);
        // automatic is still empty here, so this list gets a null pointer for it. A test of the
        // automatic separation has to build its own list after filling automatic.
        list = std::make_unique<List>(items, item(1), ItemPane::MemoryController(), &marked, nullptr, nullptr,
                                      18000, 16011, SeparationViewListPane::TTexts{"Sep", "copy"}, nullptr, 0,
                                      -1, automatic.get(), nullptr);
        // Connected after the construction, so heard begins with what the list sends from here on.
        list->AddListener(&ear);
        // The responders are shared state outside the fixture and these lambdas capture it. The
        // former ones are kept so that TearDown can put them back before the captured object is
        // gone.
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
        // The list was built over the base fixture's items and dialog item, so it has to go before
        // the base class takes those down.
        list.reset();
        ItemDialog::TearDown();
    }
    // 16111 carries the address of the command's index. Here that is the parameter itself, valid
    // for the length of this call.
    void command(int32_t index) { list->ListenToMessage(16111, &index); }
    // Returns whether the list consumed the key. In the modifiers 0x20 is Shift, 0x40 Command and
    // 0x80 Option, and they are combined by or.
    bool key(uint16_t code, uint16_t modifiers)
    {
        return list->ObeyCommand(CCommander::CompactCommand(code, modifiers), nullptr);
    }
    std::string name(int i)
    {
        char text[256] = {};
        set.GetSeparationItem(i)->GetName(text, sizeof text);
        return text;
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (int i = 0; i < set.CountItems(); ++i)
            out.push_back(name(i));
        return out;
    }
    // Bit 1 of a mark is the selection. Rows come out in ascending order, whatever order they were
    // marked in, so expected lists are written ascending.
    std::vector<int> selected()
    {
        std::vector<int> out;
        for (int i = 0; i < marked.CountItems(); ++i)
            if (marked.TestItemBit(i, 1))
                out.push_back(i);
        return out;
    }
    // INT32_MAX stands for all rows here, so nothing of the earlier selection remains when the new
    // rows are marked. The marks are set without going through the list, and the tests count on
    // the ear hearing nothing of it.
    void select(std::vector<int> rows)
    {
        marked.UnmarkItemBit(INT32_MAX, 1);
        for (int i : rows)
            marked.MarkItemBit(i, 1);
    }
    // Names come from the count before the item is added: from A, B, C, fill(5) adds X3 and X4.
    // With count items or more already there it does nothing.
    void fill(int count)
    {
        while (set.CountItems() < count) {
            const std::string n = "X" + std::to_string(set.CountItems());
            set.NewItem(nullptr)->SetName(n.c_str());
        }
    }
    bool heard(int32_t message)
    {
        return std::find(ear.heard.begin(), ear.heard.end(), message) != ear.heard.end();
    }
    // An undo step left by the last action, taken back: the set is then as
    // before it.
    std::vector<std::string> undone()
    {
        EXPECT_TRUE(set.CanUndo());
        // Goes to the set itself and not through kUndo, so the list broadcasts nothing of its own
        // for it. The step taken back stays available for redo.
        set.DoUndo();
        return names();
    }

    // Declared before marked and the list, which keep pointers to it: members are built in this
    // order and destroyed in the reverse one.
    CSeparation set{ItemPane::MemoryController()};
    CSeparationMarked marked{&set};
    // Declared before the list, which gets the bare pointer, so that it outlives the list.
    std::unique_ptr<CAutoSeparation> automatic;
    std::unique_ptr<List> list;
    Ear ear;
    std::vector<std::string> alerts, questions;
    // Preset to Yes, so a deletion goes ahead unless the test says No first.
    int answer = wxID_YES;
    qeladm::MessageResponder formerMessages;
    qelADMMessageDialogCocoa::Responder formerQuestions;
};

TEST_F(SeparationList, TheFrameworkMessagesAreRenumbered)
{
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kSelect), 16113);
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kDoubleClick), 16114);
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kDataChanges), 16120);
    // This and the next line are the ends of the range 16100 to 16109 that the ear leaves out.
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kHorizontalValue), 16100);
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kVerticalSmallStep), 16109);
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kEndEdit), 18076);
    EXPECT_EQ(list->CheckMessage(), 16118);
    EXPECT_EQ(list->UncheckMessage(), 16119);
}

TEST_F(SeparationList, SelectionNoticesNameOnlyASingleSelection)
{
    // With one row selected 16113 carries its item and 16162 the filter 0; with two rows the same
    // messages go out carrying null and -1, so listeners can clear what they show.
    select({1});
    list->NotifySelectMessage(1);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{16113, 16162}));
    EXPECT_EQ(ear.selectedItem, set.GetSeparationItem(1));
    EXPECT_EQ(ear.filterSelect, 0);
    select({0, 1});
    ear.heard.clear();
    list->NotifySelectMessage(0);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{16113, 16162}));
    EXPECT_EQ(ear.selectedItem, nullptr) << "several selected: none";
    EXPECT_EQ(ear.filterSelect, -1);
    // The list may get its own selection message back without an item; it has to stay a working
    // listener after that.
    list->ListenToMessage(16113, nullptr);
    EXPECT_TRUE(list->IsListening());
}

TEST_F(SeparationList, NewNamesTheRowByCountSelectsAndShowsItInOneUndoStep)
{
    select({0});
    command(SeparationViewListPane::kNew);
    ASSERT_EQ(set.CountItems(), 4);
    // The prefix is the first of the TTexts and the number is the count with the new row included:
    // three items before, so 4.
    EXPECT_EQ(name(3), "Sep-4");
    EXPECT_EQ(selected(), (std::vector<int>{3}));
    EXPECT_TRUE(set.GetSeparationItem(3)->GetVisible());
    // Bit 2 of the mark is the shown state and has to agree with the item's own visible flag.
    EXPECT_TRUE(marked.TestItemBit(3, 2));
    EXPECT_TRUE(heard(16117));
    EXPECT_EQ(undone(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(SeparationList, NoWayOfMakingASeparationPassesThirtyOne)
{
    fill(31);
    // Compared with the state after filling instead of a fixed value, so the check is about the
    // commands below and not about fill.
    const bool before = set.CanUndo();
    command(SeparationViewListPane::kNew);
    select({0, 1});
    command(SeparationViewListPane::kDuplicate);
    EXPECT_FALSE(key('N', 0x40)) << "the list has no key N: the new button's";
    // 16244 is the pick that makes a separation when no modifier is held, so it is a third way
    // past the limit to be tried.
    Sample pick{};
    uint8_t values[8] = {10, 20, 30, 0};
    pick.values = values;
    list->ListenToMessage(16244, &pick);
    EXPECT_EQ(set.CountItems(), 31);
    EXPECT_EQ(set.CanUndo(), before) << "no undo step either";
    EXPECT_FALSE(list->CommandEnabled(SeparationViewListPane::kNew));
    EXPECT_FALSE(list->CommandEnabled(SeparationViewListPane::kDuplicate));
    EXPECT_TRUE(list->CommandEnabled(SeparationViewListPane::kOpen));
    EXPECT_TRUE(list->CommandEnabled(SeparationViewListPane::kManual));

    // With 30 items Duplicate makes the one copy there is room for.
    set.DisposeItem(set.GetSeparationItem(30));
    select({0, 1});
    command(SeparationViewListPane::kDuplicate);
    EXPECT_EQ(set.CountItems(), 31);
    // Rows are copied from the top down, so A takes the last place and B gets no copy.
    EXPECT_EQ(name(30), "A copy");
}

TEST_F(SeparationList, DuplicateKeepsOneCopyWordAndNumbersFurtherCopies)
{
    // The model loses its copy word and number first, then the first free name is taken. From "A
    // copy" with "A", "A copy" and "A copy 1" present the stem is "A", two names are taken and "A
    // copy 2" is left; from "A copy 1" alone "A copy" is still free.
    struct Case {
        std::vector<std::string> names;
        std::string model, expected;
    };
    const std::vector<Case> cases = {
        {{"A"}, "A", "A copy"},
        {{"A", "A copy"}, "A", "A copy 1"},
        {{"A", "A copy", "A copy 1"}, "A copy", "A copy 2"},
        {{"A copy 1"}, "A copy 1", "A copy"},
    };
    for (const Case& c : cases) {
        // A set of its own per case, so A, B and C of the fixture do not count as taken names.
        CSeparation other(ItemPane::MemoryController());
        for (const std::string& n : c.names)
            other.NewItem(nullptr)->SetName(n.c_str());
        EXPECT_EQ(SeparationViewListPane::CopyName(&other, c.model, "copy"), c.expected) << c.model;
    }

    select({0, 2});
    command(SeparationViewListPane::kDuplicate);
    // Copies go to the end in the order of their models, not beside them, and the selection moves
    // to the last one.
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "A copy", "C copy"}));
    EXPECT_EQ(selected(), (std::vector<int>{4}));
    EXPECT_EQ(ear.last, set.GetSeparationItem(4)) << "16117 names the last copy";
    EXPECT_EQ(undone(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(set.CanUndo()) << "one step for both copies";
}

TEST_F(SeparationList, DeleteAsksAndRemovesTheSelectedRowsInOneStep)
{
    select({});
    command(SeparationViewListPane::kDelete);
    EXPECT_TRUE(questions.empty()) << "nothing selected: no question";

    select({0, 2});
    // Refusing must leave the rows, their selection and the undo state as they were; the second
    // Delete below relies on the selection still being there.
    answer = wxID_NO;
    command(SeparationViewListPane::kDelete);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "S16004");
    EXPECT_EQ(set.CountItems(), 3);
    EXPECT_FALSE(set.CanUndo());

    answer = wxID_YES;
    command(SeparationViewListPane::kDelete);
    EXPECT_EQ(names(), (std::vector<std::string>{"B"}));
    // One 16116 per removed row. The ear is not cleared in between, so the count also shows that
    // the refused deletion sent none.
    EXPECT_EQ(std::count(ear.heard.begin(), ear.heard.end(), 16116), 2);
    EXPECT_EQ(undone(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(SeparationList, MovesRefuseAtTheEndsWithoutAnUndoStep)
{
    fill(5); // A B C X3 X4
    struct Case {
        int command;
        std::vector<int> rows;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> same{"A", "B", "C", "X3", "X4"};
    // A move is all or nothing: with rows 0 and 2, row 0 cannot go up, so row 2 stays too although
    // it has room. Rows 1 and 3 each change places with the row above, giving B A X3 C X4. Top and
    // Bottom gather the selected rows in their present order, so rows 2 and 4 become C X4 at the
    // top.
    const std::vector<Case> cases = {
        {SeparationViewListPane::kMoveUp, {0, 2}, same},
        {SeparationViewListPane::kMoveDown, {2, 4}, same},
        {SeparationViewListPane::kMoveUp, {1, 3}, {"B", "A", "X3", "C", "X4"}},
        {SeparationViewListPane::kMoveDown, {1, 3}, {"A", "C", "B", "X4", "X3"}},
        {SeparationViewListPane::kMoveTop, {2, 4}, {"C", "X4", "A", "B", "X3"}},
        {SeparationViewListPane::kMoveBottom, {0, 2}, {"B", "X3", "X4", "A", "C"}},
        {SeparationViewListPane::kMoveTop, {0, 1}, same},
    };
    for (const Case& c : cases) {
        select(c.rows);
        ear.heard.clear();
        command(c.command);
        EXPECT_EQ(names(), c.expected) << c.command;
        // An unchanged order marks the refused cases: neither an undo step nor a 16115 may result
        // from them.
        if (c.expected == same) {
            EXPECT_FALSE(set.CanUndo()) << c.command << ": the snapshot is dropped";
            EXPECT_FALSE(heard(16115));
        } else {
            EXPECT_TRUE(heard(16115));
            EXPECT_EQ(undone(), same) << c.command;
            // The undo just made left a redo step. Dropping it, with the order already restored,
            // lets the next case start like the first.
            set.EmptyRedo();
        }
    }
}

TEST_F(SeparationList, SaveAndOpenGoThroughASeparationFile)
{
    qeltest::TempDir dir;
    // The set's name is a counted string: the first byte, 5, is the length of "Print". The list
    // turns it into the proposed file name.
    const unsigned char counted[] = "\x05"
                                    "Print";
    set.SetName(counted);
    list->savePath = (dir.path() / "set.spt").string();
    command(SeparationViewListPane::kSave);
    EXPECT_EQ(list->proposedName, "Print.spt");
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(set.CanUndo()) << "saving leaves no undo step";

    // Taken out directly, without an undo step, so that opening has a difference to make: B and C
    // become A, B and C again, and the undo has to lead back to B and C.
    set.DisposeItem(set.GetSeparationItem(0));
    list->openPath = list->savePath;
    command(SeparationViewListPane::kOpen);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(heard(16115));
    EXPECT_EQ(undone(), (std::vector<std::string>{"B", "C"}));
}

TEST_F(SeparationList, AFileThatCannotBeReadOrWrittenIsReportedAndChangesNothing)
{
    qeltest::TempDir dir;
    const std::filesystem::path broken = dir.path() / "broken.spt";
    std::ofstream(broken) << "not a separation";
    // The first path exists with text that is no separation file, the second was never created.
    // Both must end in a single alert and no undo step.
    for (const std::string& path : {broken.string(), (dir.path() / "missing.spt").string()}) {
        alerts.clear();
        list->openPath = path;
        command(SeparationViewListPane::kOpen);
        EXPECT_EQ(alerts.size(), 1u) << path;
        EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_FALSE(set.CanUndo()) << path;
    }

    // A file of more separations than the list keeps is refused too.
    CSeparation many(ItemPane::MemoryController());
    many.InitSeparation();
    // 32 is one more than the 31 the list accepts. Saving does not apply that limit, so such a
    // file can be made here.
    for (int i = 0; i < 32; ++i)
        many.NewItem(nullptr);
    const std::string big = (dir.path() / "big.spt").string();
    // Asserted, because without the file the opening below would fail for its absence and the test
    // would pass without trying the limit.
    ASSERT_EQ(USptSeparation::SaveSeparation(&many, big), 0);
    alerts.clear();
    list->openPath = big;
    command(SeparationViewListPane::kOpen);
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(set.CountItems(), 3);

    alerts.clear();
    // The parent folder does not exist, so the file cannot be created.
    list->savePath = (dir.path() / "no-such-folder" / "set.spt").string();
    command(SeparationViewListPane::kSave);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("S16009"), std::string::npos);
}

TEST_F(SeparationList, UndoAndRedoRestoreTheSetAndTellTheDialog)
{
    command(SeparationViewListPane::kNew);
    ear.heard.clear();
    command(SeparationViewListPane::kUndo);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    // The order is part of the check: the selection notice comes first and 16115 for the changed
    // set last. The ear was cleared after New, so these come from the undo alone.
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{16113, 16170, 16115}));
    command(SeparationViewListPane::kRedo);
    EXPECT_EQ(set.CountItems(), 4);
    for (int32_t index : {3, 6, 11, 14, 17, 99})
        command(index); // separators and beyond: nothing
    EXPECT_EQ(set.CountItems(), 4);
}

TEST_F(SeparationList, KeysMoveSelectAndShowRows)
{
    fill(4); // A B C X3
    select({1});
    // The selection travels with the moved row, so the three Command keys all act on B without a
    // new select: from row 1 to 0, then to 3, then to 2.
    EXPECT_TRUE(key(SeparationViewListPane::kKeyHome, 0x40));
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A", "C", "X3"}));
    EXPECT_TRUE(key(SeparationViewListPane::kKeyEnd, 0x40));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C", "X3", "B"}));
    EXPECT_TRUE(key(SeparationViewListPane::kKeyUp, 0x40));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C", "B", "X3"}));

    // Plain arrows move the selection; the edges are left to others.
    select({2});
    EXPECT_TRUE(key(SeparationViewListPane::kKeyUp, 0));
    EXPECT_EQ(selected(), (std::vector<int>{1}));
    // Shift with an arrow moves the selection like the plain arrow; it does not extend it to a
    // second row.
    EXPECT_TRUE(key(SeparationViewListPane::kKeyDown, 0x20));
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    select({0});
    // At the first row there is nowhere to go, so the key is returned unconsumed for another
    // commander to use.
    EXPECT_FALSE(key(SeparationViewListPane::kKeyUp, 0));
    select({});
    // With nothing selected Up starts from below the list and takes the last row, 3. Down then has
    // no row left and is not consumed.
    EXPECT_TRUE(key(SeparationViewListPane::kKeyUp, 0));
    EXPECT_EQ(selected(), (std::vector<int>{3}));
    EXPECT_FALSE(key(SeparationViewListPane::kKeyDown, 0));
    EXPECT_FALSE(key(SeparationViewListPane::kKeyDown, 0x80)) << "Option is not an arrow move";

    ear.heard.clear();
    EXPECT_TRUE(key(SeparationViewListPane::kKeyRight, 0x20));
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{16168}));

    // Everything but row 1 is shown, with item flags and mark bits set together because this goes
    // past the list. The key below must then reverse the state of all four rows.
    for (int i = 0; i < set.CountItems(); ++i) {
        set.GetSeparationItem(i)->SetVisible(1);
        marked.MarkItemBit(i, 2);
    }
    set.GetSeparationItem(1)->SetVisible(0);
    marked.UnmarkItemBit(1, 2);
    // Command and Option with a digit select the row and show it alone: '2' is row 1, and rows 0,
    // 2 and 3 are hidden.
    EXPECT_TRUE(key('2', 0x40 | 0x80));
    EXPECT_EQ(selected(), (std::vector<int>{1}));
    for (int i = 0; i < set.CountItems(); ++i)
        EXPECT_EQ(bool(set.GetSeparationItem(i)->GetVisible()), i == 1) << i;
    EXPECT_TRUE(key(225, 0x40)) << "the digits' other codes";
    EXPECT_EQ(selected(), (std::vector<int>{0}));
    EXPECT_TRUE(set.GetSeparationItem(0)->GetVisible());
    // The ninth row would be index 8 and there are four rows. The key is still taken, and the
    // selection stays at row 0.
    EXPECT_TRUE(key('9', 0x40)) << "no ninth row: consumed";
    EXPECT_EQ(selected(), (std::vector<int>{0}));
    // Without Command a digit is no shortcut and is left to others.
    EXPECT_FALSE(key('2', 0));
}

TEST_F(SeparationList, PicksSetColourOrContrastOrPassOnByModifiers)
{
    uint8_t values[8] = {0, 0, 255, 0};
    Sample pick{};
    pick.values = values;
    pick.colorSpace = 0;
    select({0, 2});

    pick.modifiers = 0x20; // Shift: passed on only
    list->ListenToMessage(16243, &pick);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{16249}));

    ear.heard.clear();
    pick.modifiers = 0x40; // Command: the colour bases, one open snapshot
    list->ListenToMessage(16243, &pick);
    uint8_t colour[4] = {};
    set.GetSeparationItem(2)->GetColorBase(colour);
    EXPECT_EQ(colour[2], 255);
    // Two rows are selected, so 16122 comes once for each of them.
    EXPECT_EQ(std::count(ear.heard.begin(), ear.heard.end(), 16122), 2);
    EXPECT_TRUE(set.CanUndo());
    // Taken back so that the set has no undo step when the Option pick comes; otherwise the last
    // check could not tell whose step it sees.
    set.DoUndo();
    set.EmptyRedo();

    pick.modifiers = 0x80; // Option alone: the contrast, no undo step
    // Equal components make a grey whose level, 128, is expected as the contrast unchanged.
    values[0] = values[1] = values[2] = 128;
    list->ListenToMessage(16243, &pick);
    EXPECT_EQ(set.GetSeparationItem(0)->GetContrast(), 128);
    EXPECT_FALSE(set.CanUndo());
}

TEST_F(SeparationList, APlainSecondPickMakesASeparationWithTheDefaultFilter)
{
    qeltest::TempDir dir;
    // Starts from a file that does not exist yet, so "Default.Filter" has no value and the first
    // pick falls back to 11. The folder is declared before it and so is removed after it is gone.
    CStPrefFileXML prefs(NPath(NString((dir.path() / "prefs.xml").string())));
    uint8_t values[8] = {10, 20, 30, 0};
    Sample pick{};
    pick.values = values;
    pick.modifiers = 0x80;
    list->ListenToMessage(16244, &pick);
    EXPECT_EQ(set.CountItems(), 3) << "a pick with a modifier makes nothing";

    pick.modifiers = 0;
    list->ListenToMessage(16244, &pick);
    ASSERT_EQ(set.CountItems(), 4);
    EXPECT_EQ(name(3), "Sep-4");
    uint8_t colour[4] = {};
    set.GetSeparationItem(3)->GetColorBase(colour);
    // The sample's components are taken over as they are: the second of 10, 20, 30.
    EXPECT_EQ(colour[1], 20);
    EXPECT_EQ(ear.itemCommand, 11) << "missing: the default 11";

    struct Case {
        int32_t stored, expected;
    };
    // Stored values of 9 and 10 are expected to give no filter command, while 14 is passed on as
    // it is.
    for (Case c : {Case{9, -1}, Case{10, -1}, Case{14, 14}}) {
        CStPrefFileXML::SetInt32("Default.Filter", c.stored);
        // Reset before each pick, so that a command left by the one before cannot be taken for
        // this one's.
        ear.itemCommand = -1;
        list->ListenToMessage(16244, &pick);
        EXPECT_EQ(ear.itemCommand, c.expected) << c.stored;
    }
}

TEST_F(SeparationList, ContrastCancelGivesTheValuesBackWithoutAStep)
{
    select({1});
    set.GetSeparationItem(1)->SetContrast(51);
    list->contrastResult = 2;
    list->ListenToMessage(16112, nullptr);
    // The dialog works in per cent the other way round: 51 is 20 per cent of 255, and 100 less 20
    // is 80.
    EXPECT_EQ(list->shownContrast, 80);
    // The dialog step had already written 7 into the item, so finding 51 here means the list put
    // the old value back.
    EXPECT_EQ(set.GetSeparationItem(1)->GetContrast(), 51);
    EXPECT_FALSE(set.CanUndo());
    list->contrastResult = 1;
    list->ListenToMessage(16112, nullptr);
    EXPECT_EQ(set.GetSeparationItem(1)->GetContrast(), 7);
    EXPECT_TRUE(set.CanUndo());
}

TEST_F(SeparationList, TheColourFieldsDoubleClickChangesTheColourInOneStep)
{
    TViewItemInfo info{};
    info.Clear();
    info.dataIndex = 1;
    // The field name decides what the double click does; the same record serves for the name field
    // further down.
    std::snprintf(info.item.fieldName, sizeof info.item.fieldName, "ColorBase");
    list->pickResult = -128;
    list->NotifyDBLClickMessage(&info);
    EXPECT_FALSE(set.CanUndo()) << "a cancelled pick leaves no step";
    list->pickResult = 0;
    list->NotifyDBLClickMessage(&info);
    EXPECT_TRUE(set.CanUndo());

    std::snprintf(info.item.fieldName, sizeof info.item.fieldName, "Name");
    std::snprintf(info.value.text, sizeof info.value.text, "Renamed");
    // 16121 brings the text typed into a field. With the field "Name" it becomes the name of the
    // item at dataIndex.
    list->ListenToMessage(16121, &info);
    EXPECT_EQ(name(1), "Renamed");
}

TEST_F(SeparationList, ManualAndAutomaticAddToTheSetInOneStep)
{
    TAutoSeparationPalette palette;
    // Two colours in the palette make two new separations, which takes the set from 3 to 5.
    palette.count = 2;
    palette.red[0] = 255;
    palette.blue[1] = 255;
    const uint8_t rgb[3] = {255, 0, 0};
    automatic = std::make_unique<CAutoSeparationPlanes>(
        &set, CAutoSeparation::TTexts{"Auto", "L", "D", "G", {}}, THistogramHSLB{}, palette, 1, 1,
        CAutoSeparationPlanes::HSLBFromRGB(rgb, 1));
    // A pane destroys its item: the second list is made over another one.
    list = std::make_unique<List>(items, item(2), ItemPane::MemoryController(), &marked, nullptr, nullptr,
                                  18000, 16011, SeparationViewListPane::TTexts{"Sep", "copy"}, nullptr, 0, -1,
                                  automatic.get(), nullptr);
    // The ear was connected to the former list, so the new one needs it added again.
    list->AddListener(&ear);
    command(SeparationViewListPane::kAutomatic);
    EXPECT_EQ(set.CountItems(), 3) << "a cancelled dialog changes nothing";
    EXPECT_FALSE(set.CanUndo());

    list->automaticResult = 1;
    command(SeparationViewListPane::kAutomatic);
    EXPECT_EQ(set.CountItems(), 5);
    EXPECT_EQ(selected(), (std::vector<int>{4}));
    // One pair of cursors for two commands: the cancelled run before did not switch to the watch,
    // and the accepted one switched back to the arrow.
    EXPECT_EQ(list->cursors, (std::vector<std::string>{"Photoshop Cursor Watch", "Photoshop Cursor Arrow"}));
    EXPECT_EQ(undone(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(set.CanUndo());

    // Manual gives the unfiltered separations their filters in one step.
    select({0});
    ear.heard.clear();
    command(SeparationViewListPane::kManual);
    // CountItems of a separation counts its filters, which is 0 for the items made by the fixture.
    EXPECT_GT(set.GetSeparationItem(0)->CountItems(), 0);
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    ASSERT_FALSE(ear.heard.empty());
    EXPECT_EQ(ear.heard.back(), 16115);
    set.DoUndo();
    EXPECT_EQ(set.GetSeparationItem(0)->CountItems(), 0);
    EXPECT_FALSE(set.CanUndo());
}

TEST_F(SeparationList, TheContextMenuFollowsTheSetAndRunsTheChoice)
{
    // The framework fills the click's record only with a layout and filler.
    CLayout layout(ItemPane::MemoryController(), nullptr);
    CLayoutFillFromSeparation filler(&set);
    list->SetLayout(&layout);
    list->SetFillLayout(&filler);
    TViewItemInfo info{};
    info.Clear();
    // -1 is a click on no row. The menu still opens, and the click must not select anything.
    info.dataIndex = -1;
    select({});
    list->NotifyRightClickMessage(&info);
    ASSERT_EQ(list->menuEnabled.size(), 17u);
    // Entries follow the commands' order, separators included: 0 is New, 1 Duplicate and 2 Delete.
    EXPECT_TRUE(list->menuEnabled[0]);
    EXPECT_FALSE(list->menuEnabled[1]) << "Duplicate without a selection";
    EXPECT_FALSE(list->menuEnabled[2]);
    EXPECT_TRUE(list->menuEnabled[13]) << "Save with items";
    EXPECT_TRUE(selected().empty());

    fill(31);
    list->menuChoice = 12;
    // With an empty path the file panel behind the chosen entry counts as cancelled, so running
    // the choice leaves the set alone.
    list->openPath.clear();
    list->NotifyRightClickMessage(&info);
    EXPECT_FALSE(list->menuEnabled[0]) << "New at 31 items";
    EXPECT_TRUE(list->menuEnabled[12]);
    EXPECT_TRUE(list->menuEnabled[15]);
    // The layout and the filler are locals of this test and go before the list, which lives until
    // TearDown. The list must not keep pointers to them.
    list->SetLayout(nullptr);
    list->SetFillLayout(nullptr);
}

} // namespace

namespace {

// A drag of a row as the list makes it: a container of flavours registered
// with the live objects, named by the drop data's 'sREG'.
class SeparationDrop : public SeparationList {
protected:
    // Puts the row at index into drop the way a drag from the list would, replacing an earlier
    // drag. An ASSERT here leaves this helper but not the calling test, which then goes on with an
    // incomplete container.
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
    void TearDown() override
    {
        // The list does the emptying, so it has to happen before the base TearDown destroys the
        // list.
        if (list)
            list->DragAndDropEmptyContainer(&drop);
        SeparationList::TearDown();
    }
    CDataContainer drop{ItemPane::MemoryController()};
};

TEST_F(SeparationDrop, ShiftCommandWithinTheListCombinesAndRemovesTheDraggedRow)
{
    // All rows start hidden, so the target's visible flag below can only come from the drop.
    for (int i = 0; i < 3; ++i)
        set.GetSeparationItem(i)->SetVisible(0);
    // Kept as a pointer because removing row 0 shifts the target from row 2 to row 1.
    CSeparationItem* target = set.GetSeparationItem(2);
    drag(0);
    ear.heard.clear();
    // The source is the list itself, Shift asks for combining and Command for taking the dragged
    // row away.
    EXPECT_TRUE(list->DropOnRow(list.get(), &drop, 0x20 | 0x40, 2));
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(selected(), (std::vector<int>{1})) << "the target, found again by its item";
    EXPECT_TRUE(target->GetVisible());
    EXPECT_TRUE(heard(16116));
    EXPECT_EQ(ear.heard.back(), 16120);
    EXPECT_EQ(undone(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(set.CanUndo()) << "one step";
}

TEST_F(SeparationDrop, ADropWithoutATargetOrDataIsRefusedBeforeAnyStep)
{
    drag(0);
    // A row of -1 and row 7 of three are both no target. The drag is valid, so the refusal comes
    // from the row alone.
    EXPECT_FALSE(list->DropOnRow(list.get(), &drop, 0x20, -1));
    EXPECT_FALSE(list->DropOnRow(list.get(), &drop, 0x20, 7));
    // Here the row is valid and the container has no flavours, so there is no dragged item to
    // find.
    CDataContainer empty(ItemPane::MemoryController());
    EXPECT_FALSE(list->DropOnRow(list.get(), &empty, 0x20, 1));
    EXPECT_FALSE(set.CanUndo());
    EXPECT_EQ(set.CountItems(), 3);

    // Without Shift the drop combines but is not accepted.
    EXPECT_FALSE(list->DropOnRow(nullptr, &drop, 0, 1));
    // Without Command and with no source list the dragged row stays in the set.
    EXPECT_EQ(set.CountItems(), 3);
}

} // namespace
