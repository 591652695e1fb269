// The view container over a user item of a loaded dialog, a test marked
// container and a layout with a body (one field) and rules: the grid in
// both directions, the scroll messages in their order and with real scroll
// bars, point information and insertion zones (also in the empty tail of
// the last row), item information, ShowItem and VisibleItem (also in a view
// taller than 32767 pixels), edits written back, undo and redo.
#include "ViewContainerPaneDD.h"

#include "CContainerMarked.h"
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutElement.h"
#include "CLayoutFillData.h"
#include "CNewDataController.h"
#include "GroupPane.h"
#include "GuiItemSupport.h"
#include "SliderPanes.h"
#include "qelADMTesting.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A body of 99 x 29 points (cells of 100 x 30 pixels with the separators)
// with a field at its top left; rules 12 high.
constexpr const char* kBody = "<BODY WIDTH=\"99\" HEIGHT=\"29\" <FIELD NAME=\"Name\" TOP=\"0\" LEFT=\"0\" "
                              "WIDTH=\"50\" HEIGHT=\"10\"> <ITEM TOP=\"10\" LEFT=\"50\" WIDTH=\"49\" "
                              "HEIGHT=\"19\" BACKGROUND=\"#FF0000\">>";
// Appended to kBody for the ruled layout. Its height of 12 plus one separator pixel gives the 13
// that the tests on that layout add to vertical positions.
constexpr const char* kRules = "<RULES WIDTH=\"99\" HEIGHT=\"12\" <ITEM TOP=\"0\" LEFT=\"0\" WIDTH=\"99\" "
                               "HEIGHT=\"12\" BACKGROUND=\"#00FF00\">>";

// Keeps a layout together with the controller it was built on. The heap is declared first because
// the layout takes its address: members are built in this order and destroyed in reverse, so the
// controller outlives the layout.
struct Layout {
    explicit Layout(const std::string& text)
    {
        layout.LoadFromStream(text.data(), long(text.size()), "");
        // At 72 dots per inch a point is one pixel, so the 99 x 29 of the text become cells of 100
        // x 30 once the separator pixel is added. The expected coordinates of the tests rest on
        // this.
        layout.SetResolution(72);
    }
    CNewDataController heap;
    CLayout layout{&heap, nullptr};
};

// Items numbered from a base, their mark bits, and undo answers chosen by
// the test; what the pane asks of it goes to the journal.
class Marked : public CContainerMarked {
public:
    Marked(int count, int base = 0) : count(count), base(base), bits(size_t(count), 0) {}
    // The address of a member serves as the container's identity; a test can compare it with the
    // pointer the filler was given.
    void* GetContainer() override { return &data; }
    void SetContainer(void*) override {}
    int BaseItem() override { return base; }
    int CountItems() override { return count; }
    void Lock() override {}
    void Unlock() override {}
    bool IsLocked() override { return false; }
    bool MoveItems(int, int) override { return false; }
    int InsertItems(int) override { return -1; }
    int AddItems() override { return -1; }
    // The bits are stored from 0 while items count from the base: with base 100, item 104 reads
    // bits[4]. There is no range check, so the item must lie between base and base + count - 1.
    bool TestItemBit(int item, uint64_t b) override { return (bits[size_t(item - base)] & b) != 0; }
    int MarkItemBit(int, uint64_t) override { return 0; }
    int UnmarkItemBit(int, uint64_t) override { return 0; }
    int16_t SaveState(uint8_t clearRedo) override
    {
        journal.push_back("save " + std::to_string(clearRedo));
        return 0;
    }
    // Undo and redo do no work here; they hand back the number the test stored, 0 for success and
    // another value for a refusal.
    int16_t DoUndo() override { return undo; }
    int16_t DoRedo() override { return redo; }

    int count, base;
    std::vector<uint64_t> bits;
    int data = 0;
    int16_t undo = 1, redo = 1;
    std::vector<std::string> journal;
};

// Records the fill requests that reach it and the container data it was given. FillData still runs
// the base class, while FillElement only reports success and changes no element.
class Filler : public CLayoutFillData {
public:
    void SetDataContainer(void* d) override { data = d; }
    bool FillData(int32_t index, CLayoutContainer* container, int16_t write) override
    {
        // Noted before the base class runs, so an element entry caused by that call would stand
        // after its fill entry.
        journal.push_back("fill " + std::to_string(index) + " " + std::to_string(write));
        return CLayoutFillData::FillData(index, container, write);
    }
    bool FillElement(int32_t index, CLayoutElement*, int16_t write, int32_t position) override
    {
        // Only writes are noted. An element that is merely read leaves no trace, so "element 3 -1"
        // in a journal means element data of item 3 was written, with position -1.
        if (write == 1)
            journal.push_back("element " + std::to_string(index) + " " + std::to_string(position));
        return true;
    }
    void* data = nullptr;
    std::vector<std::string> journal;
};

// What the pane sends: the id, and for the scroll and index messages the
// 32-bit number, for item information its data index.
class Heard : public CListener {
public:
    Heard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        std::string text = std::to_string(message);
        // In this range the data is read as a 32-bit number, so 18021 with 120 becomes
        // "18021:120". Other messages, and those with null data, are kept as the bare id, as in
        // "18076". A new message whose data is of another type must stay outside this range.
        if (message >= 18020 && message <= 18029 && data)
            text += ":" + std::to_string(*static_cast<int32_t*>(data));
        if (message == 18075 && data)
            text += ":" + std::to_string(static_cast<TViewItemInfo*>(data)->dataIndex);
        heard.push_back(text);
    }
    std::vector<std::string> heard;
};

// Opens the editing flag to the tests, which can then start from the editing state without an
// editor being opened.
class Pane : public ViewContainerPaneDD {
public:
    using ViewContainerPaneDD::ViewContainerPaneDD;
    void SetEditing(bool on) { mEditing = on; }
};

// Holds what the panes only point to: the filler, the listener and the two layouts. The tests keep
// their panes as locals, so these are gone before the fixture's members are destroyed. For the
// same reason a test declares its Marked container ahead of the pane.
class ViewContainer : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
    }
    // A pane over a new item (deleting the pane destroys its item): local
    // 102 x 202, a view of 100 x 200 inside the margins.
    std::unique_ptr<Pane> pane(Marked* container, CLayout* layout)
    {
        // The order is top, left, bottom, right: 212 - 10 = 202 high and 112 - 10 = 102 wide. One
        // pixel of margin on each side leaves the view of 100 x 200.
        const ADMRect r{10, 10, 212, 112};
        // The ids count up from 41, so a test that needs an item of its own can use a number up to
        // 40 without a clash.
        wxControl* item = dialogs.CreateItem(dialog, ++_next, "ADM User Type", &r, nullptr, nullptr, 0);
        EXPECT_NE(item, nullptr);
        auto p = std::make_unique<Pane>(items, item, nullptr, container, layout, &filler);
        // The listener joins after construction, so the journal of a new pane holds nothing that
        // the constructor sent.
        p->AddListener(&heard);
        return p;
    }
    // What GetPtInfo says of a point: the item under it and the two neighbours of an insertion
    // place. A -1 stands for no item or no neighbour.
    struct Hit {
        int index, before, after;
        bool operator==(const Hit&) const = default;
    };
    static Hit hit(Pane& p, int16_t h, int16_t v)
    {
        int x = 0, y = 0;
        Hit r{};
        // The helper takes h before v, but Point is filled with v first; swapping them here would
        // turn each expected position around.
        p.GetPtInfo(Point{v, h}, &x, &y, &r.index, &r.before, &r.after);
        return r;
    }

    Filler filler;
    Heard heard;
    Layout body{kBody};
    Layout ruled{std::string(kBody) + kRules};

private:
    long _next = 40;
};

// A field of -1 leaves that side of the grid to be worked out from the item count: 10 items in
// three columns need 4 rows, and 10 items in four rows need 3 columns. Along the rows, item 4 is
// in row 4 / 3 = 1 and column 4 % 3 = 1. Down the columns, item 9 is in column 9 / 4 = 2 and row 9
// % 4 = 1, which puts its corner at left 201 and top 31.
TEST_F(ViewContainer, ItemsFillColumnsOrRowsOfTheGrid)
{
    struct Case {
        const char* name;
        bool horizontal;
        int rowsField, columnsField;
        int rows, columns;
        int index, cellTop, cellLeft; // the cell of the index, local coordinates
    };
    // Cells are 100 x 30 pixels from the inner rectangle's corner (1, 1).
    const Case cases[] = {
        {"defaults", false, -1, 1, 10, 1, 4, 1 + 4 * 30, 1},
        {"three columns along the rows", true, -1, 3, 4, 3, 4, 1 + 30, 1 + 100},
        {"four rows down the columns", false, 4, -1, 4, 3, 4, 1, 1 + 100},
        {"four rows, item in the third column", false, 4, -1, 4, 3, 9, 1 + 30, 1 + 200},
    };
    Marked container(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = pane(&container, &body.layout);
        p->SetDirHorizontal(c.horizontal);
        p->SetColumns(c.columnsField);
        p->SetRows(c.rowsField);
        EXPECT_EQ(p->GetRows(), c.rows);
        EXPECT_EQ(p->GetColumns(), c.columns);
        TViewItemInfo info;
        info.Clear();
        // Element 0 of the body is its field, hence the field class and the name checked below.
        // The 0x20 is passed in only to be found again in the modifiers.
        p->GetItemInfo(0, c.index, 0x20, &info);
        EXPECT_EQ(info.dataIndex, c.index);
        EXPECT_EQ(info.itemRect.top, c.cellTop);
        EXPECT_EQ(info.itemRect.left, c.cellLeft);
        EXPECT_EQ(info.itemRect.bottom - info.itemRect.top, 30);
        EXPECT_EQ(info.itemRect.right - info.itemRect.left, 100);
        EXPECT_EQ(info.modifiers, 0x20);
        EXPECT_EQ(info.item.classID, layoutcodes::kFieldItem);
        EXPECT_STREQ(info.item.fieldName, "Name");
    }
}

TEST_F(ViewContainer, SettingTheDataSendsTheOriginTheScrollRangeAndTheChangesInOrder)
{
    Marked container(20);
    // The pane starts with neither container nor layout, so SetCTRL has to bring in both and pass
    // the container's data on to the filler.
    auto p = pane(nullptr, nullptr);
    p->SetCTRL(&container, &body.layout, &filler);
    EXPECT_EQ(filler.data, &container.data);
    // 20 rows of 30 in a view 200 high: 600 - 200 - 1; one column of 100 in
    // a view 100 wide: 100 - 100 - 1.
    EXPECT_EQ(heard.heard,
              (std::vector<std::string>{"18020:0", "18021:0", "18022:0", "18024:-1", "18026:100", "18028:100",
                                        "18023:0", "18025:399", "18027:200", "18029:30", "18208", "18209"}));
    // One column times the whole rows that fit: 200 / 30 is 6 with a remainder, and the row cut
    // off at the bottom is not counted.
    EXPECT_EQ(p->GetPagItems(), 1 * 6);

    // Content smaller than the view keeps the origin at (0, 0).
    Marked few(3);
    heard.heard.clear();
    p->SetContainer(&few);
    // Three rows are 90 high, so the maximum is 90 - 200 - 1 = -111. It is sent as the negative
    // number it is, and a receiver has to cope with that. 18209 is not sent when only the
    // container changes.
    EXPECT_EQ(heard.heard,
              (std::vector<std::string>{"18020:0", "18021:0", "18022:0", "18024:-1", "18026:100", "18028:100",
                                        "18023:0", "18025:-111", "18027:200", "18029:30", "18208"}));
    EXPECT_EQ(p->GetOriginV(), 0);
}

TEST_F(ViewContainer, TheScrollBarsFollowThePaneAndThePaneFollowsTheirValues)
{
    Marked container(20);
    auto p = pane(&container, &ruled.layout);
    const ADMRect r{10, 120, 212, 136};
    wxControl* barItem =
        dialogs.CreateItem(dialog, 39, "ADM Scrollbar Type", &r, nullptr, nullptr, wxSB_VERTICAL);
    ScrollBarVPane bar(items, barItem);
    // Each listens to the other: the pane's scroll messages set up the bar, and the bar's value
    // moves the pane.
    p->AddListener(&bar);
    bar.AddListener(p.get());
    // The layout is the one the pane already has. Setting it again makes the pane send its scroll
    // numbers once more, now that the bar is there to hear them.
    p->SetLayout(&ruled.layout);
    // The rules (12 + 1) stand above the 20 rows.
    EXPECT_EQ(items.GetMaxIntValue(barItem), 13 + 600 - 200 - 1);
    EXPECT_TRUE(items.IsEnabled(barItem));
    EXPECT_EQ(items.GetLargeIncrement(barItem), 200);
    EXPECT_EQ(items.GetSmallIncrement(barItem), 30);

    heard.heard.clear();
    p->SetEditing(true);
    items.SetIntValue(barItem, 120);
    // The value is put in the bar first and the notifier sent by hand afterwards, because the pane
    // moves to the value the bar holds at that moment.
    items.SendNotify(barItem, "ADM User Changed Notifier");
    EXPECT_EQ(p->GetOriginV(), 120);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18076", "18020:0", "18021:120"}));
    // 120 / 30 = 4. The rules do not enter into it: taking off their 13 pixels first would give
    // 107 / 30 = 3.
    EXPECT_EQ(p->GetFirstItem(), 4);
    // The same value again moves nothing and sends nothing.
    heard.heard.clear();
    items.SendNotify(barItem, "ADM User Changed Notifier");
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18076"}));
}

// Near an edge that it shares with a neighbour, a cell names the items on both sides of the gap;
// in its middle it names none. The edges are top and bottom when items run down, left and right
// when they run along rows. Ten items in three columns leave cells 10 and 11 of the last row
// empty. A point there has index -1 but still gets cell numbers, up to 12 at the end of the tail,
// so an insertion place may lie past the item count.
TEST_F(ViewContainer, PointsGiveTheItemAndTheInsertionZoneOfTheirCell)
{
    struct Case {
        const char* name;
        int count;
        bool horizontal, rules;
        int16_t h, v;
        Hit expected;
    };
    // Inner rectangle from (1, 1); cells of 100 x 30; rules 13 high.
    const Case cases[] = {
        {"3 below a cell's top edge", 20, false, false, 50, 1 + 60 + 3, {2, 1, 2}},
        {"the middle of a cell", 20, false, false, 50, 1 + 60 + 15, {2, -1, -1}},
        {"3 above a cell's bottom edge", 20, false, false, 50, 1 + 60 + 27, {2, 2, 3}},
        {"below the last row", 5, false, false, 50, 1 + 150 + 10, {-1, -1, -1}},
        {"under the rules", 5, false, true, 50, 1 + 13 + 3, {0, -1, 0}},
        {"the rules themselves", 5, false, true, 50, 1 + 5, {-1, -1, -1}},
        {"the start of a cell along a row", 10, true, false, 1 + 100 + 2, 1 + 15, {1, 0, 1}},
        {"the empty tail of the last row", 10, true, false, 1 + 200 + 3, 1 + 90 + 15, {-1, 10, 11}},
        {"the end of the tail", 10, true, false, 1 + 200 + 97, 1 + 90 + 15, {-1, 11, 12}},
        {"the last item", 10, true, false, 1 + 50, 1 + 90 + 15, {9, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Marked container(c.count);
        auto p = pane(&container, c.rules ? &ruled.layout : &body.layout);
        p->SetDirHorizontal(c.horizontal);
        // Without this call the grid keeps its default single column, which the cases that run
        // downwards count on.
        if (c.horizontal)
            p->SetColumns(3);
        const Hit got = hit(*p, c.h, c.v);
        EXPECT_EQ(got.index, c.expected.index);
        EXPECT_EQ(got.before, c.expected.before);
        EXPECT_EQ(got.after, c.expected.after);
    }
}

TEST_F(ViewContainer, ItemInformationOfThePointFillsTheBodyOnlyForAnItem)
{
    Marked container(10, 100);
    auto p = pane(&container, &body.layout);
    p->SetDirHorizontal(1);
    p->SetColumns(3);
    // Moves the content up by 20 pixels, which is why 20 is taken off the vertical positions from
    // here on.
    p->DoHand(0, 20);
    filler.journal.clear();
    int x = 0, y = 0, index = 0, before = 0, after = 0;
    // In the field of the item 104 (row 1, column 1).
    p->GetPtInfo(Point{int16_t(1 + 30 + 5 - 20), int16_t(1 + 100 + 10)}, &x, &y, &index, &before, &after);
    EXPECT_EQ(index, 104);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 35);
    TViewItemInfo info;
    info.Clear();
    // This form finds the element from x and y: 10 across and 5 down inside the cell lies in the
    // field of 50 x 10, so it reports element 0.
    p->GetItemInfo(x, y, index, 0, &info);
    EXPECT_EQ(info.dataIndex, 104);
    EXPECT_EQ(info.itemRect.top, 1 + 30 - 20);
    EXPECT_EQ(info.itemRect.left, 1 + 100);
    EXPECT_EQ(info.item.index, 0);
    EXPECT_STREQ(info.item.fieldName, "Name");
    EXPECT_EQ(filler.journal, (std::vector<std::string>{"fill 104 0"}));
    info.item.index = 0;
    EXPECT_TRUE(p->FillDataItemInfo(&info));

    // The tail of the last row names no item: nothing is filled.
    filler.journal.clear();
    p->GetPtInfo(Point{int16_t(1 + 90 + 5 - 20), int16_t(1 + 200 + 10)}, &x, &y, &index, &before, &after);
    EXPECT_EQ(index, -1);
    info.Clear();
    // With base 100 and ten items the last index is 109, so 111 is a cell of the grid but not an
    // item, and the information comes back with -1 for both item and element.
    p->GetItemInfo(x, y, 100 + 11, 0, &info);
    EXPECT_EQ(info.dataIndex, -1);
    EXPECT_EQ(info.item.index, -1);
    // An index past the items is forced in, together with a valid element. The call still answers
    // true, but sets the index to -1 and never reaches the filler, so its result alone does not
    // tell that data was filled.
    info.dataIndex = 111;
    info.item.index = 0;
    EXPECT_TRUE(p->FillDataItemInfo(&info));
    EXPECT_EQ(info.dataIndex, -1);
    EXPECT_TRUE(filler.journal.empty());
}

TEST_F(ViewContainer, TheNextFieldIsFoundInOneRoundOfTheBody)
{
    Marked container(4);
    auto p = pane(&container, &body.layout);
    TViewItemInfo info;
    info.Clear();
    // The body's only field is element 0: from it, and from the item after
    // it, the search comes round to it.
    for (int from : {0, 1}) {
        SCOPED_TRACE(from);
        ASSERT_TRUE(p->GetNextTABItemInfo(from, 2, 0, &info));
        EXPECT_EQ(info.item.index, 0);
        EXPECT_EQ(info.dataIndex, 2);
        EXPECT_EQ(info.itemRect.top, 1 + 60);
    }
    // This body has an element but no field, so the search must end after one round with false
    // instead of going on for ever.
    Layout bare{"<BODY WIDTH=\"99\" HEIGHT=\"29\" <ITEM TOP=\"0\" LEFT=\"0\" WIDTH=\"9\" HEIGHT=\"9\">>"};
    p->SetLayout(&bare.layout);
    EXPECT_FALSE(p->GetNextTABItemInfo(0, 2, 0, &info));
    // Besides testing a pane without a layout, this detaches bare, which was declared after the
    // pane and is therefore destroyed before it.
    p->SetLayout(nullptr);
    EXPECT_FALSE(p->GetNextTABItemInfo(0, 2, 0, &info));
}

TEST_F(ViewContainer, AnEditIsWrittenBackOnlyForAnItemAndAnnouncedInAnyCase)
{
    Marked container(10);
    auto p = pane(&container, &body.layout);
    struct Case {
        const char* name;
        int index, flags;
        std::vector<std::string> container, filler, heard;
    };
    // The change flag decides whether the state is saved and the element written, and the index
    // must name an item too: 10 is one past the last of ten. The announcement goes out in each
    // case, with -1 in place of an index that names no item.
    const std::vector<Case> cases = {
        {"changed", 3, 1, {"save 1"}, {"fill 3 0", "element 3 -1"}, {"18075:3"}},
        {"unchanged", 3, 0, {}, {}, {"18075:3"}},
        {"outside the items", 10, 1, {}, {}, {"18075:-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p->SetEditing(true);
        TViewItemInfo info;
        p->GetItemInfo(0, 3, 0, &info);
        // Cleared only after GetItemInfo, so that whatever fetching the information recorded is
        // not mistaken for a result of the edit.
        container.journal.clear();
        filler.journal.clear();
        heard.heard.clear();
        std::strcpy(info.value.text, "edited");
        info.dataIndex = c.index;
        info.changeFlags = c.flags;
        p->ListenToMessage(18075, &info);
        EXPECT_EQ(container.journal, c.container);
        EXPECT_EQ(filler.journal, c.filler);
        EXPECT_EQ(heard.heard, c.heard);
        EXPECT_FALSE(p->Editing());
    }
}

TEST_F(ViewContainer, ShowItemAndVisibleItemScrollAsFarAsTheOriginAllows)
{
    Marked container(30);
    auto p = pane(&container, &body.layout);
    p->SetDirHorizontal(1);
    p->SetColumns(3);
    p->ShowItem(29); // row 9, column 2: (200, 270) brought to the maximum
    // The cell starts at 200, but three columns in a view of 100 allow 199 at most. Down, 270 is
    // held to 300 - 200 - 1 = 99 in the same way.
    EXPECT_EQ(p->GetOriginH(), 3 * 100 - 100 - 1);
    EXPECT_EQ(p->GetOriginV(), 10 * 30 - 200 - 1);
    p->ShowItem(0);
    EXPECT_EQ(p->GetOriginH(), 0);
    EXPECT_EQ(p->GetOriginV(), 0);

    heard.heard.clear();
    EXPECT_FALSE(p->VisibleItem(3)); // row 1, in view
    EXPECT_TRUE(heard.heard.empty());
    // True means that the pane had to scroll. Unlike ShowItem it moves just far enough: the cell's
    // right edge at 199 gives 199 - 101 = 98 and its lower edge at 269 gives 269 - 201 = 68.
    EXPECT_TRUE(p->VisibleItem(25)); // row 8, column 1
    EXPECT_EQ(p->GetOriginH(), 100 + 99 - 101);
    EXPECT_EQ(p->GetOriginV(), 8 * 30 + 29 - 201);
    EXPECT_TRUE(p->VisibleItem(0));
    EXPECT_EQ(p->GetOriginH(), 0);
    EXPECT_EQ(p->GetOriginV(), 0);
}

TEST_F(ViewContainer, OneOf2000RowsScrollsToItsLastItemBeyond32767Pixels)
{
    Marked container(2000);
    auto p = pane(&container, &body.layout);
    heard.heard.clear();
    EXPECT_TRUE(p->VisibleItem(1999));
    // The last cell ends at 59999, the view shows 201 pixels of it.
    EXPECT_EQ(p->GetOriginV(), 59999 - 201);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18020:0", "18021:59798"}));
    EXPECT_FALSE(p->VisibleItem(1999));
    EXPECT_EQ(p->GetFirstItem(), 59798 / 30);
    // The point itself stays small; only the sum with the origin is large: 195 - 1 + 59798 =
    // 59992, and 59992 / 30 = 1999. Origin and content positions therefore need more than 16 bits.
    EXPECT_EQ(hit(*p, 50, 195).index, 1999);
}

// An answer of 0 counts as done: no beep, and an information without an item is announced. Another
// answer is passed back unchanged with one beep and no announcement. Without a container the pane
// itself answers 1, even though the unused container here would have said 0.
TEST_F(ViewContainer, UndoAndRedoAnnounceACleanedInformationOrBeep)
{
    struct Case {
        const char* name;
        bool container;
        int16_t answer;
        int16_t result;
        int beeps;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"without a container", false, 0, 1, 1, {}},
        {"done", true, 0, 0, 0, {"18075:-1"}},
        {"refused", true, -50, -50, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Marked container(5);
        container.undo = container.redo = c.answer;
        auto p = pane(c.container ? &container : nullptr, &body.layout);
        for (bool undo : {true, false}) {
            heard.heard.clear();
            // The beep counter runs on across the cases, so only the difference is compared.
            const int before = qeladm::BeepCount();
            EXPECT_EQ(undo ? p->DoUndo() : p->DoRedo(), c.result);
            EXPECT_EQ(qeladm::BeepCount() - before, c.beeps);
            EXPECT_EQ(heard.heard, c.heard);
        }
    }
}

TEST_F(ViewContainer, ThePaneAnnouncesBecomingTheTargetAndClearsTheGroupsTargetWhenItGoes)
{
    Marked container(4);
    GroupPane group(items, nullptr);
    auto other = pane(&container, &body.layout);
    auto p = pane(&container, &body.layout);
    group.AddItem(other.get());
    group.AddItem(p.get());
    group.SetTarget(p.get());
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18104"}));
    // A member that is not the target leaves the target alone.
    other.reset();
    EXPECT_NE(group.GetTarget(), nullptr);
    p.reset();
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18104", "18105"}));
    EXPECT_EQ(group.GetTarget(), nullptr);
}

TEST_F(ViewContainer, ACloneKeepsTheRenamedMessagesTheGridAndTheColoursThatWereSet)
{
    Marked container(12);
    auto p = pane(&container, &body.layout);
    p->ChangeMessage(18021, 18121);
    p->SetDirHorizontal(1);
    p->SetColumns(3);
    RGBColor red{65535, 0, 0};
    p->SetSelectionColor(&red);
    // Set on the source so that the last check means something: the clone does not take over
    // compact drawing, unlike the grid, the container and the selection colour.
    p->SetDrawCompact(true);
    std::unique_ptr<ItemPane> copy(p->Clone());
    auto* clone = dynamic_cast<ViewContainerPaneDD*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Message(ViewContainerPaneDD::kVerticalValue), 18121);
    EXPECT_EQ(clone->GetContainer(), &container);
    // Twelve items in three columns make 4 rows; with the default single column it would be 12, so
    // this shows that the grid was copied.
    EXPECT_EQ(clone->GetRows(), 4);
    ASSERT_NE(clone->Color(ViewContainerPaneDD::kSelectionColor), nullptr);
    EXPECT_EQ(*clone->Color(ViewContainerPaneDD::kSelectionColor), NRGBColor(65535, 0, 0));
    // A colour that was never set stays null in the clone and is not replaced by a default.
    EXPECT_EQ(clone->Color(ViewContainerPaneDD::kBackColor), nullptr);
    EXPECT_FALSE(clone->IsDrawCompact());
}

} // namespace
