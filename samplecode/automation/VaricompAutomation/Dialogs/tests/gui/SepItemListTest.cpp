// The separation-item list over a fixture dialog bound to a separation: the
// renumbered messages, the item of 16113, the twenty commands with their
// undo steps and names, copy and paste across items, the moves, delete
// after its question, the keys of the list and of the new-filter button,
// the menus' enabling and the eyedropper brushes. The question answers
// through the dialog manager's responder, the contextual menu through the
// list's own step.
#include "SepItemNewBtnPane.h"
#include "SepItemViewGroup.h"
#include "SepItemViewListPane.h"

#include "CLayoutFillFromSeparation.h"
#include "CSepFilterCMY.h"
#include "CSepFilterHSB.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterSeparation.h"
#include "CSepFilterW.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "USepColor.h"

#include "CCurveKinds.h"
#include "CLayout.h"
#include "CListener.h"
#include "EditLayoutTextPane.h"
#include "GuiItemSupport.h"
#include "SliderPanes.h"
#include "StdContextualPopup.h"
#include "TempDir.h"
#include "qelADMList.h"
#include "qelADMMessageDialog.h"
#include "qelADMTesting.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Sample = CPIEyedropperComponent::TSample;
using List = SepItemViewListPane;

// The codes are compared with what GetClassID returns. Two of them are padded with blanks, since a
// code needs four characters. Commands 11 to 19 make the first nine kinds. kMed has no such
// command, so a test that needs one makes it directly through NewFilter.
constexpr uint32_t kLAB = QelFourCC("sLAB"), kHSL = QelFourCC("sHSL"), kHSB = QelFourCC("sHSB"),
                   kCMY = QelFourCC("sCMY"), kK = QelFourCC("sK  "), kW = QelFourCC("sW  "),
                   kChn = QelFourCC("sChn"), kSep = QelFourCC("sSep"), kCID = QelFourCC("sCID"),
                   kMed = QelFourCC("sMed");

// Items 30, 31, 33 and 34 are handed to the group by SepItemGroup::SetUp. Item 35 stays free, so
// that a test can put a second button on the same dialog.
inline const char* kGroupXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="17110">
    <title>Filters</title>
    <size>300,320</size>
    <object class="qelCustomCtrl" name="30"><pos>10,10</pos><size>200,200</size></object>
    <object class="wxScrollBar" name="31"><style>wxSB_VERTICAL</style><pos>212,10</pos><size>16,200</size></object>
    <object class="qelCustomCtrl" name="33"><pos>10,214</pos><size>24,24</size></object>
    <object class="wxTextCtrl" name="34"><pos>10,260</pos><size>200,22</size></object>
    <object class="qelCustomCtrl" name="35"><pos>40,214</pos><size>24,24</size></object>
  </object>
</resource>
)";

// Records what the list broadcasts: heard and payloads grow together, so one index serves both.
// Payloads may be compared but not read later, as some are addresses of an index that lived only
// for the call.
class Ear : public CListener {
public:
    Ear() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        // Without this, tests that compare the whole of heard would also depend on how often the
        // bars were set.
        if (message >= 16150 && message <= 16159)
            return; // the scroll bars' values
        heard.push_back(message);
        payloads.push_back(data);
        if (message == 16163)
            filter = data;
    }
    bool has(int32_t message) const { return std::count(heard.begin(), heard.end(), message) > 0; }
    // Searches from the back, so the latest broadcast of a message wins. Null comes back both for
    // a null payload and for a message not heard; use has() to tell them apart.
    void* payloadOf(int32_t message) const
    {
        for (size_t i = heard.size(); i-- > 0;)
            if (heard[i] == message)
                return payloads[i];
        return nullptr;
    }
    // The filter field is left standing: it keeps the payload of the last 16163, however long ago
    // that was.
    void clear()
    {
        heard.clear();
        payloads.clear();
    }
    std::vector<int32_t> heard;
    std::vector<void*> payloads;
    // Starts as an impossible address, so that "no 16163 yet" differs from a 16163 that carried
    // null.
    void* filter = reinterpret_cast<void*>(1);
};

// Replaces the showing of the popup, which would wait for a user. The real list still builds and
// enables the menu; this step notes each entry's enabling and hands back menuChoice as the picked
// entry. The default of -1 is no entry's index.
class TestList : public List {
public:
    using List::List;
    int ShowContextMenu(StdContextualPopup& popup, ADMPoint) override
    {
        menuEnabled.clear();
        for (int i = 0; i < popup.CountItems(); ++i)
            menuEnabled.push_back(popup.GetList()->IndexEntry(i)->IsEnabled());
        return menuChoice;
    }
    int menuChoice = -1;
    std::vector<bool> menuEnabled;
};

// The names are indexed by kind slot: command 11 + i takes names[i], so command 13 gives "HSB-1".
// The tenth name belongs to no command tested here. copyWord is the word that goes into the names
// of duplicates.
List::TTexts texts()
{
    List::TTexts t;
    t.names = {"Lab", "HSL", "HSB", "CMY", "K", "W", "Chn", "Sep", "CID", "unused"};
    t.copyWord = "copy";
    return t;
}

// The fixture keeps two items in one separation, with `item` at index 0 and `other` at index 1.
// The helpers name, names, selected and select read index 0 whichever item is bound, so checks on
// `other` must go to it directly.
class SepItemList : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        set.InitSeparation();
        item = set.NewItem(nullptr);
        other = set.NewItem(nullptr);
        // The call is qualified because the field `item` hides the base class's function of that
        // name.
        list = std::make_unique<TestList>(items, this->ItemDialog::item(1), ItemPane::MemoryController(),
                                          nullptr, nullptr, 18002, texts(), nullptr);
        list->AddListener(&ear);
        // The responder stands in for the user at the delete question. It captures this fixture,
        // so TearDown must put the former one back before the fixture dies.
        formerQuestions = qelADMMessageDialogCocoa::SetResponder([this](wxMessageDialog&) {
            ++questions;
            return answer;
        });
    }
    void TearDown() override
    {
        qelADMMessageDialogCocoa::SetResponder(formerQuestions);
        // The list sits on an item of the base's dialog, so it has to go before the base takes
        // that dialog down.
        list.reset();
        ItemDialog::TearDown();
    }
    void bind(CSeparationItem* target) { list->ListenToMessage(16113, target); }
    // The payload is the address of the parameter, so the list must read it during the call. The
    // list broadcasts the same number, 16161, after some commands; the ear hears only that
    // broadcast and not this direct call.
    void command(int32_t index) { list->ListenToMessage(16161, &index); }
    // Bypasses the event loop and returns whether the list took the key. In the modifiers 0x40 is
    // Command and 0x80 is Option, so 0xC0 is both.
    bool key(uint16_t code, uint16_t modifiers)
    {
        return list->ObeyCommand(CCommander::CompactCommand(code, modifiers), nullptr);
    }
    // Looked up by index each time rather than through `item`, because an undo may put another
    // object at that place.
    CSeparationItem* current() { return set.GetSeparationItem(0); }
    std::string name(int i)
    {
        char text[256] = {};
        current()->GetFilter(i)->GetName(text, sizeof text);
        return text;
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (int i = 0; i < current()->CountFilters(); ++i)
            out.push_back(name(i));
        return out;
    }
    std::vector<uint32_t> kinds(CSeparationItem* of)
    {
        std::vector<uint32_t> out;
        for (int i = 0; i < of->CountFilters(); ++i)
            out.push_back(of->GetFilter(i)->GetClassID());
        return out;
    }
    // Bit 1 of a filter is its selection mark. Bit 2, tested elsewhere, is its enabling, the one
    // that SetEnable writes.
    std::vector<int> selected()
    {
        std::vector<int> out;
        for (int i = 0; i < current()->CountFilters(); ++i)
            if (current()->GetFilter(i)->TestBit(1))
                out.push_back(i);
        return out;
    }
    // Writes the marks directly and sends no message, so the list and its listeners learn of the
    // selection only with the next command or message. The old marks go first; an empty vector
    // therefore leaves nothing selected.
    void select(std::vector<int> rows)
    {
        for (int i = 0; i < current()->CountFilters(); ++i)
            current()->GetFilter(i)->UnmarkBit(1);
        for (int i : rows)
            current()->GetFilter(i)->MarkBit(1);
    }
    // Named filters of the kinds, in order, with no undo step.
    void make(const std::vector<std::pair<uint32_t, std::string>>& filters)
    {
        // Works on `item` and not on current(), so after an undo `item` must be fetched again
        // before this is called.
        for (const auto& [kind, n] : filters)
            item->NewFilter(kind)->SetName(n.c_str());
        // Empties the history, so that a later CanUndo speaks only for the action under test.
        while (set.CanUndo())
            set.RemoveState();
    }
    // One undo step left by the last action and none before it: taken back,
    // the names are as before.
    std::vector<std::string> undoneOnce()
    {
        // Needs an empty history before the action, as make() leaves it; otherwise the check for a
        // single step fails on older ones. The call uses up the step, and pointers to filters
        // taken before it should not be used afterwards.
        EXPECT_TRUE(set.CanUndo());
        set.DoUndo();
        EXPECT_FALSE(set.CanUndo()) << "one step";
        std::vector<std::string> out;
        for (int i = 0; i < set.GetSeparationItem(0)->CountFilters(); ++i) {
            char text[256] = {};
            set.GetSeparationItem(0)->GetFilter(i)->GetName(text, sizeof text);
            out.push_back(text);
        }
        return out;
    }

    CSeparation set{ItemPane::MemoryController()};
    CSeparationItem* item = nullptr;
    CSeparationItem* other = nullptr;
    std::unique_ptr<TestList> list;
    Ear ear;
    int questions = 0;
    int answer = wxID_YES;
    qelADMMessageDialogCocoa::Responder formerQuestions;
};

// The list turns the container's general message constants into numbers of its own. The horizontal
// value and the vertical small step are the two ends of the scroll range, 16150 to 16159, which
// Ear drops.
TEST_F(SepItemList, TheFrameworkMessagesAreRenumbered)
{
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kSelect), 16163);
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kDoubleClick), 16164);
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kDataChanges), 16167);
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kHorizontalValue), 16150);
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kVerticalSmallStep), 16159);
    EXPECT_EQ(list->CheckMessage(), 16165);
    EXPECT_EQ(list->UncheckMessage(), 16166);
}

// All twenty indices are sent while no item is bound, and neither a filter nor an undo step may
// come of it. Binding then has to reach three places: the list itself, its container of filters,
// and the listeners through a forwarded 16113.
TEST_F(SepItemList, WithoutAnItemNoCommandActsAndTheItemIsPassedOn)
{
    for (int c = 0; c < 20; ++c) {
        command(c);
        EXPECT_FALSE(list->CommandEnabled(c)) << c;
    }
    EXPECT_EQ(item->CountFilters(), 0);
    EXPECT_FALSE(set.CanUndo());

    bind(item);
    EXPECT_EQ(list->Item(), item);
    EXPECT_EQ(ear.payloadOf(16113), item);
    EXPECT_EQ(list->Filters().GetContainer(), item);
    EXPECT_TRUE(list->IsListening());
}

TEST_F(SepItemList, NewFiltersOfEveryKindAreNamedSelectedAndEnabledInOneStepEach)
{
    bind(item);
    const std::vector<uint32_t> expected{kLAB, kHSL, kHSB, kCMY, kK, kW, kChn, kSep, kCID};
    // Command c makes kind slot c - 11, and as nothing is removed between rounds the new filter
    // also lands at that index. For c = 13 there are 3 filters, and the one at index 2 is an HSB
    // filter, the only one selected.
    for (int c = 11; c <= 19; ++c) {
        ear.clear();
        command(c);
        ASSERT_EQ(item->CountFilters(), c - 10);
        CSeparationFilter* made = item->GetFilter(c - 11);
        EXPECT_EQ(made->GetClassID(), expected[size_t(c - 11)]);
        EXPECT_EQ(selected(), (std::vector<int>{c - 11}));
        EXPECT_TRUE(made->TestBit(2));
        EXPECT_EQ(ear.filter, made) << "16163 names the new filter";
        EXPECT_TRUE(ear.has(16161)) << "the common tail";
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"Lab-1", "HSL-1", "HSB-1", "CMY-1", "K-1", "W-1", "Chn-1",
                                                 "Sep-1", "CID-1"}));
    // The steps of the loop are dropped so that undoneOnce can demand exactly one. Command 19 then
    // makes a tenth filter, and taking it back leaves nine.
    while (set.CanUndo())
        set.RemoveState();
    command(19);
    EXPECT_EQ(undoneOnce().size(), 9u);
}

TEST_F(SepItemList, NewNamesTakeTheFirstFreeNumberAndCopiesTheFirstFreeSuffix)
{
    make({{kLAB, "Lab-1"}, {kLAB, "Lab-2"}});
    bind(item);
    command(11);
    EXPECT_EQ(name(2), "Lab-3");
    // Leaves "Lab-2" and "Lab-3", so the search for a free number has to start again at 1 and not
    // go on from the highest. The new filter is still appended, at index 2.
    item->DisposeFilter(item->GetFilter(0));
    command(11);
    EXPECT_EQ(name(2), "Lab-1") << "the freed number again";

    struct Case {
        std::vector<std::string> present;
        std::string source, expected;
    };
    // A trailing copy word with its number is taken off the source before the search, which tries
    // "Soft copy", then "Soft copy 1", then "Soft copy 2". In the second case the plain form is
    // present, so the answer is "Soft copy 1". "Softcopy" has no separate copy word, so nothing is
    // taken off and the word is added.
    const std::vector<Case> cases = {
        {{"Soft copy 2"}, "Soft copy 2", "Soft copy"},
        {{"Soft copy 2", "Soft copy"}, "Soft copy 2", "Soft copy 1"},
        {{"Soft copy", "Soft copy 1"}, "Soft copy", "Soft copy 2"},
        {{"Soft"}, "Soft", "Soft copy"},
        {{"Softcopy"}, "Softcopy", "Softcopy copy"},
    };
    for (const Case& c : cases) {
        CSeparationItem scratch(ItemPane::MemoryController(), nullptr);
        for (const std::string& n : c.present)
            scratch.NewFilter(kHSL)->SetName(n.c_str());
        EXPECT_EQ(List::UniqueCopyName(&scratch, c.source, "copy"), c.expected) << c.source;
        // The scratch item belongs to no separation, so the test deletes its filters itself. Empty
        // has to come after the loop, which still needs the entries to reach them.
        for (int i = 0; i < scratch.CountFilters(); ++i)
            delete scratch.GetFilter(i);
        scratch.Empty();
    }
}

// The clones are appended behind all existing filters, in the order of their sources: A gives
// index 3 and C gives index 4. The median at index 1 is passed over although it is selected. Only
// the last clone stays selected, and it is enabled even though its source C was switched off
// first.
TEST_F(SepItemList, DuplicateClonesTheSelectionButNeverTheMedian)
{
    make({{kHSL, "A"}, {kMed, "M"}, {kCMY, "C"}});
    bind(item);
    select({0, 1, 2});
    item->GetFilter(2)->SetEnable(0);
    ear.clear();
    command(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "M", "C", "A copy", "C copy"}));
    EXPECT_EQ(selected(), (std::vector<int>{4}));
    EXPECT_TRUE(item->GetFilter(4)->TestBit(2)) << "a duplicate is enabled";
    EXPECT_TRUE(ear.has(16161));
    EXPECT_EQ(undoneOnce(), (std::vector<std::string>{"A", "M", "C"}));
}

// Copying takes everything that is selected, and the choice of what may be added is made at
// pasting. So the clipboard holds three filters while the other item receives two.
TEST_F(SepItemList, CopyTakesAllKindsAndPasteRelinksIntoAnotherItem)
{
    make({{kHSL, "A"}, {kMed, "M"}, {kSep, "S"}});
    bind(item);
    select({0, 1, 2});
    command(3);
    EXPECT_EQ(list->Clipboard()->CountItems(), 3) << "the median is copied";
    EXPECT_FALSE(set.CanUndo()) << "copy records nothing";
    EXPECT_FALSE(ear.has(16161));

    // The other item; the pasted separation filter may not name its own item.
    static_cast<CSepFilterSeparation*>(item->GetFilter(2))->SetSeparationNo(1);
    // Copied again, because the clipboard must hold the filter with its new separation number. The
    // count of two after pasting also shows that a copy replaces the clipboard's content instead
    // of adding to it.
    command(3);
    bind(other);
    ear.clear();
    command(4);
    EXPECT_EQ(kinds(other), (std::vector<uint32_t>{kHSL, kSep})) << "paste passes over the median";
    // Number 1 is the index of `other`, the item pasted into, so keeping it would make the filter
    // refer to its own item. The reference is cut to -1.
    EXPECT_EQ(static_cast<CSepFilterSeparation*>(other->GetFilter(1))->GetSeparationNo(), -1);
    EXPECT_TRUE(other->GetFilter(1)->TestBit(1));
    EXPECT_FALSE(other->GetFilter(0)->TestBit(1));
    EXPECT_TRUE(other->GetFilter(1)->TestBit(2));
    EXPECT_EQ(ear.filter, other->GetFilter(1));
    EXPECT_TRUE(set.CanUndo());
    command(4);
    EXPECT_EQ(other->CountFilters(), 4) << "the clipboard stays";
}

// Command 6 moves the selected filters to the front, 9 to the end, 7 up by one and 8 down by one,
// and the selected ones keep their order among themselves. A move is refused as a whole: with rows
// 0 and 2 selected, command 7 leaves row 2 in place too, because row 0 cannot go up. A refused
// move leaves no undo step and sends no 16115.
TEST_F(SepItemList, MovesGoThroughTheMarksAndRefuseAtTheEndsWithoutAStep)
{
    struct Case {
        int command;
        std::vector<int> rows;
        std::vector<std::string> expected;
        bool moved;
    };
    // Moving down has to work from the bottom up. For rows 1 and 2, filter 2 first passes 3,
    // giving 0 1 3 2 4, and then filter 1 passes 3, giving 0 3 1 2 4. Starting at the top would
    // swap the two selected filters with each other.
    const std::vector<Case> cases = {
        {9, {0, 2}, {"1", "3", "4", "0", "2"}, true},
        {6, {3, 4}, {"3", "4", "0", "1", "2"}, true},
        {7, {0, 2}, {"0", "1", "2", "3", "4"}, false},
        {7, {1, 3}, {"1", "0", "3", "2", "4"}, true},
        {8, {4}, {"0", "1", "2", "3", "4"}, false},
        {8, {1, 2}, {"0", "3", "1", "2", "4"}, true},
        {6, {0, 1}, {"0", "1", "2", "3", "4"}, false},
    };
    for (const Case& c : cases) {
        item->DisposeAllFilters();
        make({{kHSL, "0"}, {kHSL, "1"}, {kHSL, "2"}, {kHSL, "3"}, {kHSL, "4"}});
        bind(item);
        select(c.rows);
        ear.clear();
        command(c.command);
        EXPECT_EQ(names(), c.expected) << c.command;
        EXPECT_EQ(set.CanUndo(), c.moved) << c.command;
        EXPECT_EQ(ear.has(16115), c.moved);
        EXPECT_FALSE(ear.has(16161)) << "moves send no 16161";
        if (c.moved) {
            EXPECT_EQ(undoneOnce(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
        }
        while (set.CanUndo())
            set.RemoveState();
        // The undo above may have replaced the item, so the next round must not dispose of filters
        // or bind through the old pointer.
        item = set.GetSeparationItem(0);
    }
}

// An empty selection ends the command before the question, and a No ends it with no undo step
// left. After a Yes, 16160 is sent once for each removed filter, here twice, while a single undo
// step brings both back to their old places.
TEST_F(SepItemList, DeleteAsksFirstAndTellsOfEachFilter)
{
    make({{kHSL, "A"}, {kHSB, "B"}, {kW, "C"}});
    bind(item);
    select({});
    command(1);
    EXPECT_EQ(questions, 0) << "nothing selected: no question";

    select({0, 2});
    answer = wxID_NO;
    command(1);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(item->CountFilters(), 3);
    EXPECT_FALSE(set.CanUndo());

    answer = wxID_YES;
    ear.clear();
    command(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(std::count(ear.heard.begin(), ear.heard.end(), 16160), 2);
    EXPECT_EQ(ear.filter, nullptr) << "16163 with none";
    EXPECT_EQ(undoneOnce(), (std::vector<std::string>{"A", "B", "C"}));
}

// The messages 16162 and 16165 carry the address of a row index and write straight to that
// filter's marks. An index of -1 is a valid payload that changes nothing: the selection made
// before it stays. The same holds for the notify calls, which send nothing for -1.
TEST_F(SepItemList, SelectAndCheckMessagesAndTheChecksBoxesWriteTheFilter)
{
    make({{kHSL, "A"}, {kHSB, "B"}});
    bind(item);
    int32_t index = 1;
    list->ListenToMessage(16162, &index);
    EXPECT_EQ(selected(), (std::vector<int>{1}));
    EXPECT_EQ(ear.filter, item->GetFilter(1));
    item->GetFilter(0)->SetEnable(0);
    index = 0;
    list->ListenToMessage(16165, &index);
    EXPECT_TRUE(item->GetFilter(0)->TestBit(2));
    index = -1;
    list->ListenToMessage(16162, &index);
    EXPECT_EQ(selected(), (std::vector<int>{1})) << "-1 selects nothing";

    ear.clear();
    list->NotifyUncheckMessage(1);
    EXPECT_FALSE(item->GetFilter(1)->GetEnable());
    // The whole of heard is compared, so unchecking must send this one message and not the 16161
    // that ends other commands.
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{16166}));
    list->NotifyCheckMessage(1);
    EXPECT_TRUE(item->GetFilter(1)->GetEnable());
    ear.clear();
    list->NotifyCheckMessage(-1);
    EXPECT_TRUE(ear.heard.empty());

    select({0, 1});
    ear.clear();
    // The marks were set silently by select(), so this message is what makes the list announce the
    // selection. 16163 carries a filter only when exactly one is selected.
    list->ListenToMessage(16170, nullptr);
    EXPECT_EQ(ear.filter, nullptr) << "two selected: none";
}

// Option with 30 or 31 moves the selection up or down, and with Command added the same codes move
// the filter itself. Going up wraps from the first row to the last, while going down stops at the
// last.
TEST_F(SepItemList, TheListKeysMoveAndSelect)
{
    make({{kHSL, "0"}, {kHSL, "1"}, {kHSL, "2"}});
    bind(item);
    select({});
    EXPECT_TRUE(key(30, 0x80));
    EXPECT_EQ(selected(), (std::vector<int>{0})) << "none selected: the first";
    EXPECT_TRUE(key(30, 0x80));
    EXPECT_EQ(selected(), (std::vector<int>{2})) << "from the first to the last";
    EXPECT_TRUE(key(31, 0x80));
    EXPECT_EQ(selected(), (std::vector<int>{2})) << "past the last: nothing changes";
    select({});
    EXPECT_TRUE(key(31, 0x80));
    EXPECT_EQ(selected(), (std::vector<int>{0}));

    // The mark travels with the filter "0", so each key works on the filter that the previous one
    // moved: to the end, up one, to the front, down one.
    EXPECT_TRUE(key(5, 0xC0));
    EXPECT_EQ(names(), (std::vector<std::string>{"1", "2", "0"}));
    EXPECT_TRUE(key(30, 0xC0));
    EXPECT_EQ(names(), (std::vector<std::string>{"1", "0", "2"}));
    EXPECT_TRUE(key(4, 0xC0));
    EXPECT_EQ(names(), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_TRUE(key(31, 0xC0));
    EXPECT_EQ(names(), (std::vector<std::string>{"1", "0", "2"}));

    ear.clear();
    EXPECT_TRUE(key(28, 0));
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{16133}));
    EXPECT_FALSE(key(30, 0)) << "a plain arrow is not the list's";
    EXPECT_FALSE(key('D', 0xC0)) << "letters are the button's";
}

// The menu is opened three times: with no item, with an item but no selection, and on a row.
// Entries 2, 5 and 10 are left out of the checks here; the button test below finds them off even
// when all the others are on.
TEST_F(SepItemList, TheContextMenuFollowsTheItemAndRunsTheChoice)
{
    CLayout layout(ItemPane::MemoryController(), nullptr);
    CLayoutFillFromSepItem filler(item);
    list->SetLayout(&layout);
    list->SetFillLayout(&filler);
    TViewItemInfo info{};
    info.Clear();
    // A data index of -1 is a click that hits no row, so the selection is left as it is.
    info.dataIndex = -1;
    list->NotifyRightClickMessage(&info);
    ASSERT_EQ(list->menuEnabled.size(), 20u);
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        EXPECT_FALSE(list->menuEnabled[size_t(i)]) << "no item: " << i;

    make({{kHSL, "A"}});
    bind(item);
    select({});
    list->menuChoice = 13;
    // The enabling is noted before the choice runs, so the checks below see the state with nothing
    // selected. Choice 13 then runs as command 13 and adds the HSB filter.
    list->NotifyRightClickMessage(&info);
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        EXPECT_FALSE(list->menuEnabled[size_t(i)]) << "nothing selected: " << i;
    for (int i = 11; i <= 19; ++i)
        EXPECT_TRUE(list->menuEnabled[size_t(i)]) << i;
    EXPECT_EQ(kinds(item), (std::vector<uint32_t>{kHSL, kHSB})) << "the choice ran";

    select({0});
    // Fills the clipboard, without which entry 4 would stay off in the next menu.
    command(3);
    // A click on the other, unselected row selects only it first.
    list->menuChoice = -1;
    info.Clear();
    info.dataIndex = 1;
    list->NotifyRightClickMessage(&info);
    EXPECT_EQ(selected(), (std::vector<int>{1}));
    EXPECT_TRUE(list->menuEnabled[0]);
    EXPECT_TRUE(list->menuEnabled[4]) << "paste with a filter copied";
    // This entry is on although row 1 is already the last, so the enabling follows the selection
    // and not its place in the list.
    EXPECT_TRUE(list->menuEnabled[9]);
    // The layout and the filler are locals of this test, while the list lives on until TearDown,
    // so it must let go of both here.
    list->SetLayout(nullptr);
    list->SetFillLayout(nullptr);
}

// The brush covers the centre and eight values to each side, counted modulo 256 because hue is a
// circle. For centre 3 that is 251 to 255 and 0 to 11, 5 + 12 = 17 values; for 250 it is 242 to
// 255 and 0 to 2, 14 + 3 = 17.
TEST(SepItemBrush, SeventeenValuesWrapAroundTheTurn)
{
    struct Case {
        int centre;
        std::vector<int> filled;
    };
    auto range = [](int from, int to) {
        std::vector<int> out;
        for (int i = from; i <= to; ++i)
            out.push_back(i);
        return out;
    };
    std::vector<int> at3 = range(0, 11), at250 = range(0, 2);
    for (int i : range(251, 255))
        at3.push_back(i);
    for (int i : range(242, 255))
        at250.push_back(i);
    for (const Case& c : std::vector<Case>{{3, at3}, {250, at250}, {128, range(120, 136)}}) {
        // Left without initial values on purpose of the check: CalculateCurveBrush has to write
        // all 256 places, the zeros outside the brush included.
        uint8_t brush[256];
        List::CalculateCurveBrush(c.centre, brush);
        std::vector<int> filled;
        for (int i = 0; i < 256; ++i)
            if (brush[i])
                filled.push_back(i);
        std::sort(filled.begin(), filled.end());
        EXPECT_EQ(filled, c.filled) << c.centre;
        EXPECT_EQ(brush[c.centre], 255);
        EXPECT_EQ(brush[(c.centre + 8) % 256], 25);
        // Adding 248 modulo 256 is the same as taking away 8, and keeps the index from going
        // negative. The edge value of 25 is above zero, so the outermost places still count as
        // filled.
        EXPECT_EQ(brush[(c.centre + 248) % 256], 25);
    }
}

class SepItemPick : public SepItemList {
protected:
    // Sends the sample as the eyedropper would. Both the sample and the array it points to are
    // members, so they stay valid after the message. Modifier 0x80 makes the pick subtract from
    // the curves, and 0 makes it add.
    void pick(uint8_t r, uint8_t g, uint8_t b, uint64_t modifiers)
    {
        values[0] = r;
        values[1] = g;
        values[2] = b;
        sample.values = values;
        sample.modifiers = modifiers;
        list->ListenToMessage(16249, &sample);
    }
    uint8_t values[8] = {};
    Sample sample{};
};

TEST_F(SepItemPick, APickOnAnEmptyItemMakesAnHSLFilterAndSubtracts)
{
    bind(item);
    pick(200, 40, 40, 0x80);
    ASSERT_EQ(kinds(item), (std::vector<uint32_t>{kHSL}));
    // The kind made is HSL, yet the name comes from the first of the texts, so the expected name
    // is "Lab-1" and not "HSL-1".
    EXPECT_EQ(name(0), "Lab-1") << "named by slot 0";
    auto* f = static_cast<CSepFilterHSL*>(item->GetFilter(0));
    EXPECT_EQ(f->GetCurveHue()->GetMode(), CCurve::kModeFree);
    EXPECT_EQ(f->GetCurveLightness()->GetMode(), CCurve::kModeFree);
    EXPECT_EQ(f->GetCurveSaturation()->GetMode(), CCurve::kModeFree);
    // The lightness is the mean of the largest and the smallest component, (200 + 40) / 2 = 120,
    // and subtracting at the brush's centre brings the curve down to 0 there.
    EXPECT_EQ(f->GetCurveLightness()->GetTable()[120], 0) << "subtracted at the lightness";
    for (int32_t message : {16251, 16254, 16651})
        EXPECT_TRUE(ear.has(message)) << message;
    EXPECT_EQ(ear.payloadOf(16254), f->GetCurveLightness());
    // Making the filter and brushing its three curves share one undo step, so a single undo leaves
    // the item empty again.
    EXPECT_EQ(undoneOnce().size(), 0u);
}

// One pick reaches every selected filter whose kind has curves for it, each with the brush of its
// own measure. The CMY filter is selected as well but takes no brush, which the second half uses
// to show a pick that changes nothing.
TEST_F(SepItemPick, EachKindTakesItsOwnBrushesAndLockedCurvesNone)
{
    make({{kHSB, "B"}, {kK, "K"}, {kW, "W"}, {kCMY, "C"}});
    bind(item);
    select({0, 1, 2, 3});
    // Forbids adding to this one curve. The pick must skip it while still brushing the lightness
    // of the same filter.
    static_cast<CSepFilterK*>(item->GetFilter(1))->GetCurveSaturation()->LockAdd();
    ear.clear();
    pick(100, 50, 0, 0);
    // lightness (100 + 0) / 2 = 50, brightness 100, HSB saturation 255.
    auto* hsb = static_cast<CSepFilterHSB*>(item->GetFilter(0));
    auto* k = static_cast<CSepFilterK*>(item->GetFilter(1));
    auto* w = static_cast<CSepFilterW*>(item->GetFilter(2));
    EXPECT_EQ(hsb->GetCurveBrightness()->GetTable()[100], 255);
    EXPECT_EQ(k->GetCurveLightness()->GetTable()[50], 255);
    EXPECT_EQ(w->GetCurveLightness()->GetTable()[50], 255);
    EXPECT_NE(k->GetCurveSaturation()->GetMode(), CCurve::kModeFree) << "locked: left alone";
    // One message a place, the last set there: W's lightness took the first
    // place from the HSB hue and the K lightness.
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{16401, 16504, 16651}));
    EXPECT_EQ(ear.payloadOf(16401), w->GetCurveLightness());
    EXPECT_EQ(ear.payloadOf(16651), hsb->GetCurveSaturation()) << "K's saturation is locked";
    EXPECT_TRUE(set.CanUndo());

    // Nothing eligible selected: the snapshot goes again.
    while (set.CanUndo())
        set.RemoveState();
    // Only the CMY filter is selected. As the item is not empty, no HSL filter is made in its
    // stead, and neither an undo step nor a message may remain.
    select({3});
    ear.clear();
    pick(100, 50, 0, 0);
    EXPECT_FALSE(set.CanUndo());
    EXPECT_TRUE(ear.heard.empty());
}

TEST_F(SepItemPick, TheHSBHueTellsRedDominantColoursApart)
{
    // Read with B as the brightness, every colour with green lowest would
    // brush the hue at one place (1275 / 6); the blue component tells them
    // apart: (255, 0, 0) at 255, (255, 0, 128) at (1275 + 127) / 6 = 233.
    struct Case {
        uint8_t r, g, b;
        int hue;
    };
    // Each colour falls in another part of the circle: (255, 0, 0) gives 1530 / 6 = 255, and (255,
    // 128, 0) gives 128 / 6, cut to 21.
    for (const Case& c : std::vector<Case>{{255, 0, 0, 255}, {255, 0, 128, 233}, {255, 128, 0, 21}}) {
        // A fresh filter for each colour, so that a place brushed by the colour before cannot make
        // the check on the curve pass.
        item->DisposeAllFilters();
        make({{kHSB, "B"}});
        bind(item);
        select({0});
        const uint8_t rgb[3] = {c.r, c.g, c.b};
        pick(c.r, c.g, c.b, 0);
        EXPECT_EQ(USepColor::HSBHue8(rgb), c.hue);
        auto* hsb = static_cast<CSepFilterHSB*>(item->GetFilter(0));
        ASSERT_EQ(hsb->GetCurveHue()->GetMode(), CCurve::kModeFree);
        EXPECT_EQ(hsb->GetCurveHue()->GetTable()[c.hue], 255) << int(c.b);
        while (set.CanUndo())
            set.RemoveState();
    }
}

// The group on a dialog of its own, with the new-filter button.
class SepItemGroup : public qeltest::ItemDialog {
protected:
    // The dialog resource is written to a temporary file and loaded before the dialog is created
    // from it. The group is built last, since it needs the dialog's items and takes the place of
    // the separate list, bar, button and name field.
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        groupPath = dir.write("filters.xrc", kGroupXrc);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(groupPath)));
        own = dialogs.Create(plugin, nullptr, 17110, 0, nullptr, nullptr, nullptr, 0);
        ASSERT_NE(own, nullptr);
        set.InitSeparation();
        item = set.NewItem(nullptr);
        TSepItemViewGroupItems ids;
        ids.list = dialogs.GetItem(own, 30);
        ids.scrollBar = dialogs.GetItem(own, 31);
        ids.newButton = dialogs.GetItem(own, 33);
        ids.nameEditor = dialogs.GetItem(own, 34);
        TSepItemListParams params;
        params.controller = ItemPane::MemoryController();
        params.texts = texts();
        group = std::make_unique<SepItemViewGroup>(items, ids, params);
    }
    void TearDown() override
    {
        // The group's panes sit on the dialog's items, so they go first, then the dialog, and the
        // resource is unloaded last. The check on `own` covers a SetUp that stopped before the
        // dialog existed.
        group.reset();
        if (own)
            dialogs.Destroy(own);
        qeltest::settle();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(groupPath));
        ItemDialog::TearDown();
    }
    static std::vector<int> enabledEntries(SepItemNewBtnPane& button)
    {
        std::vector<int> on;
        for (int i = 0; i < 20; ++i)
            if (button.EntryEnabled(i))
                on.push_back(i);
        return on;
    }
    // Asks the dialog item itself, so it shows what the user would see and not a flag kept by the
    // pane.
    bool buttonEnabled() { return items.IsEnabled(dialogs.GetItem(own, 33)); }

    std::string groupPath;
    wxDialog* own = nullptr;
    CSeparation set{ItemPane::MemoryController()};
    CSeparationItem* item = nullptr;
    std::unique_ptr<SepItemViewGroup> group;
};

// A button of its own, with its tracking reachable.
struct Button : SepItemNewBtnPane {
    using SepItemNewBtnPane::SepItemNewBtnPane;
    using SepItemNewBtnPane::Track;
};

TEST_F(SepItemGroup, TheButtonFollowsTheListAndItsMenuTheSelection)
{
    EXPECT_FALSE(buttonEnabled()) << "until an item comes";
    group->List()->ListenToMessage(16113, item);
    EXPECT_TRUE(buttonEnabled());

    // A second button over the same list, wired as the group wires its own.
    auto own35 = std::make_unique<Button>(items, dialogs.GetItem(own, 35), 16109, 16110, 16111);
    Button* button = own35.get();
    // The button needs the list's clipboard to decide on the paste entry, number 4.
    button->SetCopyList(group->List()->Clipboard());
    // The two listen to each other: the list's 16163 tells the button the current filter, and the
    // button's menu choice reaches the list as a command.
    group->List()->AddListener(button);
    button->AddListener(group->List());
    qelADMTracker down(nullptr, nullptr);
    down.action = 2;
    // Tracking comes before each reading of the entries. With an item but no filter in it, only
    // the nine entries for new filters are on.
    button->Track(&down);
    EXPECT_EQ(enabledEntries(*button), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19}));

    // The menu's command goes to the list; the list's selection to the button.
    int32_t hsl = 12;
    group->List()->ListenToMessage(16161, &hsl);
    EXPECT_EQ(button->CurrentFilter(), item->GetFilter(0));
    int32_t copy = 3;
    group->List()->ListenToMessage(16161, &copy);
    button->Track(&down);
    EXPECT_EQ(enabledEntries(*button), (std::vector<int>{0, 1, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    button->NotifyMenuMessage(0);
    EXPECT_EQ(item->CountFilters(), 2) << "the chosen entry ran as a command";

    group->List()->ListenToMessage(16113, nullptr);
    EXPECT_FALSE(buttonEnabled());
    // The second button dies at the end of this test, before the group does, so the list must not
    // keep it as a listener.
    group->List()->RemoveListener(button);
}

// The same letter can mean two commands: C with 0xC0 makes a CMY filter, with 0x40 it copies. The
// letters are given in mixed case, so they must not be matched in one case alone. The counts build
// on each other: nine new filters, ten after the duplicate, eleven after pasting and ten after
// deleting.
TEST_F(SepItemGroup, TheButtonKeysMakeTheirCommands)
{
    group->List()->ListenToMessage(16113, item);
    auto key = [&](uint16_t code, uint16_t modifiers) {
        return group->NewButton()->ObeyCommand(CCommander::CompactCommand(code, modifiers), nullptr);
    };
    struct Case {
        uint16_t key, modifiers;
        uint32_t kind;
    };
    const std::vector<Case> cases = {{'e', 0xC0, kLAB}, {'L', 0xC0, kHSL}, {'b', 0xC0, kHSB},
                                     {'C', 0xC0, kCMY}, {'k', 0xC0, kK},   {'W', 0xC0, kW},
                                     {'H', 0xC0, kChn}, {'s', 0xC0, kSep}, {'I', 0xC0, kCID}};
    for (const Case& c : cases) {
        ASSERT_TRUE(key(c.key, c.modifiers));
        EXPECT_EQ(item->GetFilter(item->CountFilters() - 1)->GetClassID(), c.kind) << char(c.key);
    }
    EXPECT_TRUE(key('d', 0xC0));
    EXPECT_EQ(item->CountFilters(), 10) << "duplicate of the last";
    EXPECT_TRUE(key('c', 0x40));
    EXPECT_EQ(group->List()->Clipboard()->CountItems(), 1) << "Command-C copies";
    EXPECT_TRUE(key('V', 0x40));
    EXPECT_EQ(item->CountFilters(), 11);
    // This fixture installs no responder of its own, so the test does it for the delete question
    // and puts the former one back.
    qelADMMessageDialogCocoa::Responder former =
        qelADMMessageDialogCocoa::SetResponder([](wxMessageDialog&) { return int(wxID_YES); });
    EXPECT_TRUE(key(8, 0x80));
    EXPECT_EQ(item->CountFilters(), 10) << "Option-Backspace deletes";
    qelADMMessageDialogCocoa::SetResponder(former);
    EXPECT_FALSE(key(8, 0));
    EXPECT_FALSE(key('Q', 0xC0));
}

TEST_F(SepItemGroup, GrowingLengthensListAndBarAndMovesTheButtonDown)
{
    auto box = [](ItemPane& pane) {
        Rect r{};
        pane.GetBounds(&r);
        return std::vector<int>{r.top, r.left, r.bottom, r.right};
    };
    // Taken before the growth, as the expected boxes are these plus the difference. Each box is
    // top, left, bottom, right.
    const auto list = box(*group->List()), bar = box(*group->ScrollBar()), button = box(*group->NewButton());
    // The first argument is the growth in width, the second in height. The list's lower right
    // corner moves by both, the bar shifts right by 20 and grows 30 longer, and the button moves
    // down by 30 without changing size.
    group->DoInflate(20, 30);
    EXPECT_EQ(box(*group->List()), (std::vector<int>{list[0], list[1], list[2] + 30, list[3] + 20}));
    EXPECT_EQ(box(*group->ScrollBar()), (std::vector<int>{bar[0], bar[1] + 20, bar[2] + 30, bar[3] + 20}));
    EXPECT_EQ(box(*group->NewButton()), (std::vector<int>{button[0] + 30, button[1], button[2] + 30, button[3]}));
    group->DoHide();
    EXPECT_FALSE(group->Visible());
    group->DoShow(1);
    EXPECT_TRUE(group->Visible());
}

} // namespace
