// The view container's drag and drop over 30 test items in one column
// (cells 30 pixels high, the pane's bounds from (10, 10)): what a drag
// carries and in which order, the kind of drop a point offers with its
// feedback, moves in sorted order with one undo state and a message each,
// inserts only with Command or from another pane with both switches, no
// change of an item onto itself, a change of an element when the item
// refuses, and adding at the end.
#include "GuiItemSupport.h"
#include "ViewContainerTestSupport.h"

#include <memory>

namespace {

using viewtest::Items;

constexpr unsigned short kCommand = 64;

std::string tag(uint32_t t)
{
    return std::string{char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
}

// The tags of the container's entries in their order.
std::vector<std::string> tags(CDataContainer* c)
{
    std::vector<std::string> out;
    char* element = c->Lock();
    uint32_t t = 0;
    int16_t id = 0;
    unsigned char name[256];
    int32_t size = 0;
    char* data = nullptr;
    while (int32_t step = c->GetNextItemPtr(element, &t, &id, name, &size, &data)) {
        out.push_back(tag(t));
        element += step;
    }
    c->Unlock();
    return out;
}

int32_t indexOf(CDataContainer* object)
{
    int32_t value = -1, size = 4;
    object->GetItemIndexed(ViewContainerPaneDD::kFlavorIndex, 0, 1, &value, &size);
    return value;
}

class Drops : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
    }
    void TearDown() override
    {
        if (CDataContainer* drop = DragAndDropADMPane::DropContainer())
            if (source)
                source->DragAndDropEmptyContainer(drop);
        target.reset();
        source.reset();
        ItemDialog::TearDown();
    }
    std::unique_ptr<ViewContainerPaneDD> pane(Items* container, int16 width = 102)
    {
        const ADMRect r{10, 10, 212, int16(10 + width)};
        wxControl* item = dialogs.CreateItem(dialog, ++_next, "ADM User Type", &r, nullptr, nullptr, 0);
        EXPECT_NE(item, nullptr);
        auto p =
            std::make_unique<ViewContainerPaneDD>(items, item, nullptr, container, &body.layout, &filler);
        p->SetCTRL(container, &body.layout, &filler);
        p->AddListener(&heard);
        return p;
    }
    // Drags from the local point of the source; the drop container.
    CDataContainer* drag(int16 h, int16 v, unsigned short modifiers = 0)
    {
        CDataContainer* drop = DragAndDropADMPane::DropContainer();
        source->DragAndDropEmptyContainer(drop);
        Rect rect{};
        EXPECT_TRUE(source->StartDragging(&rect, drop, modifiers, Point{v, h}));
        dragRect = rect;
        heard.heard.clear();
        return drop;
    }
    struct Offer {
        int kind;
        Rect feedback;
        int before, after;
    };
    Offer offer(ViewContainerPaneDD& on, CDataContainer* drop, int16 h, int16 v, unsigned short modifiers = 0)
    {
        Offer o{};
        TViewItemInfo info;
        o.kind = on.IsValidDropPtInfo(source.get(), drop, modifiers, &info, &o.feedback, &o.before, &o.after,
                                      Point{v, h});
        return o;
    }
    // Enters at the point and drops there.
    bool drop(ViewContainerPaneDD& on, CDataContainer* drop, int16 h, int16 v, unsigned short modifiers = 0)
    {
        on.OnDragEnter(source.get(), drop, modifiers, Point{v, h});
        heard.heard.clear();
        container.journal.clear();
        return on.OnDrop(source.get(), drop, modifiers, Point{v, h});
    }
    static int16 rowOf(int index, int within = 15) { return int16(1 + 30 * index + within); }
    void select(std::vector<int> which)
    {
        container.bits.assign(container.bits.size(), 0);
        for (int i : which)
            container.bits[size_t(i)] = 1;
    }

    viewtest::Filler filler;
    viewtest::Heard heard;
    viewtest::Layout body{viewtest::kBody};
    Items container{30};
    std::unique_ptr<ViewContainerPaneDD> source;
    std::unique_ptr<ViewContainerPaneDD> target;
    Rect dragRect{};

private:
    long _next = 40;
};

TEST_F(Drops, ADragCarriesTheItemUnderTheMouseFirstThenTheOtherSelectedOnes)
{
    source = pane(&container);
    select({2, 5, 6});
    CDataContainer* payload = drag(10, rowOf(5, 3));
    ASSERT_EQ(payload->CountItems(DragAndDropADMPane::kFlavorREG, 0), 3);
    std::vector<int32_t> order;
    for (int k = 1; k <= 3; ++k)
        order.push_back(indexOf(DragAndDropADMPane::ObjectContainer(payload, k)));
    EXPECT_EQ(order, (std::vector<int32_t>{5, 2, 6}));
    EXPECT_EQ(container.journal,
              (std::vector<std::string>{"flavours 5 'Name' element", "flavours 2 'Name' element",
                                        "flavours 6 'Name' element"}));
    const std::vector<std::string> first = tags(DragAndDropADMPane::ObjectContainer(payload, 1));
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first.front(), "fvIX");
    EXPECT_EQ(first.back(), "tNAM");
    // The cell is the drag's rectangle (dialog coordinates) for a text field.
    EXPECT_EQ(dragRect.top, 10 + 1 + 150);
    EXPECT_EQ(dragRect.left, 10 + 1);
    EXPECT_EQ(dragRect.bottom, 10 + 1 + 180);

    // An unselected item goes alone; on its colour field the rectangle is
    // the field's.
    container.journal.clear();
    payload = drag(1 + 55, rowOf(4, 3));
    EXPECT_EQ(payload->CountItems(DragAndDropADMPane::kFlavorREG, 0), 1);
    EXPECT_EQ(container.journal, std::vector<std::string>{"flavours 4 'Swatch' element"});
    EXPECT_EQ(dragRect.top, 120 + 1 + 10);
    EXPECT_EQ(dragRect.left, 1 + 10 + 50);
    EXPECT_EQ(dragRect.bottom, 120 + 1 + 10 + 10);
    EXPECT_EQ(dragRect.right, 1 + 10 + 70);
}

TEST_F(Drops, MovesGoInSortedOrderWithOneUndoStateAndAMessageEach)
{
    struct Case {
        const char* name;
        std::vector<int> selected;
        int from; // the item dragged
        int16 v;  // the drop point
        int before, after;
        std::vector<std::string> journal, heard;
    };
    const std::vector<Case> cases = {
        {"down, between 5 and 6",
         {1, 3},
         3,
         rowOf(6, 3),
         5,
         6,
         {"save 1", "move 1 5", "move 2 5"},
         {"18210:1", "18210:2"}},
        {"up, between 2 and 3",
         {4, 6},
         6,
         rowOf(2, 27),
         2,
         3,
         {"save 1", "move 4 3", "move 6 4"},
         {"18210:4", "18210:6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        container = Items(30);
        source = pane(&container);
        source->EnableDropMove(true);
        select(c.selected);
        CDataContainer* payload = drag(10, rowOf(c.from, 15));
        const Offer o = offer(*source, payload, 50, c.v);
        EXPECT_EQ(o.kind, ViewContainerPaneDD::kDropMove);
        EXPECT_EQ(o.before, c.before);
        EXPECT_EQ(o.after, c.after);
        // The insertion bar: 8 pixels high across the cell at the line.
        const int line = 30 * c.after;
        EXPECT_EQ(o.feedback.top, line - 4 + 1 + 10);
        EXPECT_EQ(o.feedback.bottom, line + 4 + 1 + 10);
        EXPECT_EQ(o.feedback.left, 1 + 10);
        EXPECT_EQ(o.feedback.right, 100 + 1 + 10);
        EXPECT_TRUE(drop(*source, payload, 50, c.v));
        EXPECT_EQ(container.journal, c.journal);
        EXPECT_EQ(heard.heard, c.heard);
        source.reset();
    }
    // Items 1 and 3 between 5 and 6: 0 2 4 5 1 3 6 ...
    container = Items(8);
    source = pane(&container);
    source->EnableDropMove(true);
    select({1, 3});
    CDataContainer* payload = drag(10, rowOf(3));
    offer(*source, payload, 50, rowOf(6, 3));
    drop(*source, payload, 50, rowOf(6, 3));
    EXPECT_EQ(container.names, (std::vector<std::string>{"i0", "i2", "i4", "i5", "i1", "i3", "i6", "i7"}));
}

TEST_F(Drops, InsertsNeedCommandHereOrBothSwitchesFromAnotherPane)
{
    source = pane(&container);
    Items others(30);
    target = pane(&others);
    CDataContainer* payload = drag(10, rowOf(2));
    const int16 between = rowOf(5, 2);

    source->EnableDropMove(true);
    EXPECT_EQ(offer(*source, payload, 50, between).kind, ViewContainerPaneDD::kDropMove);
    EXPECT_EQ(offer(*source, payload, 50, between, kCommand).kind, ViewContainerPaneDD::kDropNone);
    source->EnableDropInsert(true);
    EXPECT_EQ(offer(*source, payload, 50, between, kCommand).kind, ViewContainerPaneDD::kDropInsert);
    // This class inserts nothing itself.
    EXPECT_FALSE(drop(*source, payload, 50, between, kCommand));

    target->EnableDropMove(true);
    EXPECT_EQ(offer(*target, payload, 50, between).kind, ViewContainerPaneDD::kDropNone);
    target->EnableDropInsert(true);
    EXPECT_EQ(offer(*target, payload, 50, between).kind, ViewContainerPaneDD::kDropInsert);
    // After the last item, but never past that place: along rows of three,
    // ten items leave two empty cells in the last row.
    Items ten(10);
    auto wide = pane(&ten, 302);
    wide->EnableDropMove(true);
    wide->EnableDropInsert(true);
    wide->SetDirHorizontal(1);
    wide->SetColumns(3);
    EXPECT_EQ(offer(*wide, payload, 1 + 100 + 2, 1 + 90 + 15).kind, ViewContainerPaneDD::kDropInsert);
    EXPECT_EQ(offer(*wide, payload, 1 + 100 + 97, 1 + 90 + 15).kind, ViewContainerPaneDD::kDropNone);
    EXPECT_EQ(offer(*wide, payload, 1 + 200 + 2, 1 + 90 + 15).kind, ViewContainerPaneDD::kDropNone);
}

TEST_F(Drops, AnItemTakesOthersButNotItselfAndAnElementTakesWhatTheItemRefuses)
{
    source = pane(&container);
    source->EnableDropChange(true);
    EXPECT_TRUE(source->IsEnableDrop());
    CDataContainer* payload = drag(1 + 45, rowOf(5));
    EXPECT_EQ(offer(*source, payload, 1 + 45, rowOf(5)).kind, ViewContainerPaneDD::kDropNone);
    const Offer o = offer(*source, payload, 1 + 45, rowOf(6));
    EXPECT_EQ(o.kind, ViewContainerPaneDD::kDropChangeItem);
    EXPECT_EQ(o.feedback.top, 10 + 1 + 180);
    EXPECT_EQ(o.feedback.bottom, 10 + 1 + 210);
    EXPECT_TRUE(drop(*source, payload, 1 + 45, rowOf(6)));
    EXPECT_EQ(container.names[6], "from i5");
    EXPECT_EQ(container.journal, std::vector<std::string>{"save 1"});
    EXPECT_EQ(heard.heard, std::vector<std::string>{"18075:6/-1"});

    // From the colour field of item 4 onto that of item 6, which the item
    // refuses: the element takes it and is written back.
    payload = drag(1 + 55, rowOf(4, 3));
    container.refusedField = "Swatch";
    const Offer colour = offer(*source, payload, 1 + 55, rowOf(6, 3));
    ASSERT_EQ(colour.kind, ViewContainerPaneDD::kDropChangeElement);
    EXPECT_EQ(colour.feedback.left, 1 + 10 + 50);
    filler.journal.clear();
    EXPECT_TRUE(drop(*source, payload, 1 + 55, rowOf(6, 3)));
    EXPECT_EQ(filler.journal, std::vector<std::string>{"element 6"});
    EXPECT_EQ(heard.heard, std::vector<std::string>{"18075:6/3"});
    EXPECT_EQ(container.names[6], "from i5");

    // Off: the pane still takes drops while another switch is on.
    source->EnableDrop(true);
    source->EnableDropChange(false);
    EXPECT_TRUE(source->IsEnableDrop());
    EXPECT_EQ(offer(*source, payload, 1 + 55, rowOf(6, 15)).kind, ViewContainerPaneDD::kDropNone);
}

TEST_F(Drops, CommandOverThePaneAddsAtTheEndAndAnnouncesEachItem)
{
    source = pane(&container);
    Items others(3);
    target = pane(&others);
    target->EnableDropAdd(true);
    select({1, 2});
    CDataContainer* payload = drag(10, rowOf(2));
    EXPECT_EQ(offer(*target, payload, 50, rowOf(5)).kind, ViewContainerPaneDD::kDropNone);
    const Offer o = offer(*target, payload, 50, rowOf(5), kCommand);
    EXPECT_EQ(o.kind, ViewContainerPaneDD::kDropAdd);
    EXPECT_EQ(o.feedback.top, 10 + 1);
    EXPECT_EQ(o.feedback.bottom, 10 + 201);
    others.journal.clear();
    EXPECT_TRUE(drop(*target, payload, 50, rowOf(5), kCommand));
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18211:3", "18211:4"}));
    EXPECT_EQ(others.names, (std::vector<std::string>{"i0", "i1", "i2", "from i2", "from i1"}));
    EXPECT_EQ(others.journal, std::vector<std::string>{"save 1"});

    others.refuseAdd = true;
    EXPECT_FALSE(drop(*target, payload, 50, rowOf(5), kCommand));
    EXPECT_TRUE(heard.heard.empty());
}

} // namespace
