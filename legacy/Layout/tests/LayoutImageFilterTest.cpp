// The layout image filter's cell walk, watched through a probe body element,
// a probe filler and a probe container: which item each cell shows, where the
// filter origin stands while it is drawn, what every element is handed and
// that the origin, the container and the filler are put back.

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFillData.h"
#include "CLayoutIF.h"
#include "ColorLayoutSupport.h"
#include "NColorationMarked.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

// These are the bits the filter asks about through TestItemBit. A disabled item loses its place in
// the grid when markedOnly is set; a hidden one keeps its cell, which stays empty.
constexpr uint64_t kDisabled = 4;
constexpr uint64_t kHidden = 8;

// Items of a given count from a given base, with marks and flags of the test's.
class ProbeContainer : public NColorationMarked {
public:
    // Fourteen items fill two pages of 2 x 3 cells with two left over, so the page cases do not
    // run out of items.
    int count = 14;
    int base = 0;
    uint64_t flags = 0;
    std::map<int, uint64_t> marks;
    // Counted and not just flagged, so a test can ask both that the calls balance and how many
    // there were.
    int locks = 0;
    int unlocks = 0;

    int BaseItem() override { return base; }
    int CountItems() override { return count; }
    void Lock() override { ++locks; }
    void Unlock() override { ++unlocks; }
    // An item without an entry has no bits set, and one matching bit out of those asked for is
    // enough.
    bool TestItemBit(int item, uint64_t bits) override
    {
        auto it = marks.find(item);
        return it != marks.end() && (it->second & bits) != 0;
    }
    uint64_t GetFlags() override { return flags; }
};

// Remembers the item it last filled the body from; refuses some items.
class ProbeFiller : public CLayoutFillData {
public:
    // The probe elements read this while they draw; it is their one source for the item a cell
    // shows. It stays -1 until the first fill.
    int current = -1;
    std::set<int> refused;
    int prepared = 0;
    int disposed = 0;

    void SetDataContainer(void*) override {}
    // The index is noted even when the item is refused. A draw after a refusal would therefore
    // appear in the list under the refused number and fail the comparison.
    bool FillData(int32_t index, CLayoutContainer*, int16_t write) override
    {
        EXPECT_EQ(write, 0);
        current = index;
        return refused.count(index) == 0;
    }
    bool FillElement(int32_t, CLayoutElement*, int16_t, int32_t) override { return true; }
    int16_t FillPrepareData(CLayoutContainer*) override
    {
        ++prepared;
        return 0;
    }
    int16_t FillDisposeData() override
    {
        ++disposed;
        return 0;
    }
};

// One FilterSelf call as the tests see it. The defaulted comparison covers all four fields, so a
// right item at a wrong place is a mismatch, and the stream operator makes such a mismatch
// readable in the test output.
struct TDraw {
    int element;
    int item;
    long h, v; // the filter origin while drawing, in pixels
    bool operator==(const TDraw&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TDraw& d)
{
    return out << "{element " << d.element << " item " << d.item << " at " << d.h << "," << d.v << "}";
}

// The arguments of one FilterSelf call. The bounds and the text are copied, so they stay readable
// after the call, while the image is kept as an address so that a test can check it is the very
// block passed in.
struct TArguments {
    VRect bounds;
    TImageRect* image;
    int mode, flags;
    double scale;
    std::string text;
    uint8_t preserve;
    int intent;
    char blackPoint;
};

// A body element that records each draw and answers a chosen result.
class ProbeElement : public CLayoutElement {
public:
    // The element keeps references to the filler and the two lists, which belong to the fixture.
    // Both probe elements append to the same lists, so the order of the entries is the order of
    // the calls across elements.
    ProbeElement(CMemoryController* controller, CLayoutElement* parent, int number, const ProbeFiller& filler,
                 std::vector<TDraw>& draws, std::vector<TArguments>& arguments)
        : CLayoutElement(controller, parent), _number(number), _filler(filler), _draws(draws),
          _arguments(arguments)
    {
    }
    // An item without an entry draws with result 0, which lets the walk go on.
    std::map<int, int16_t> results; // by item

    uint32_t GetClassID() const override { return layoutcodes::kItem; }
    CLayoutElement* Clone(CLayoutElement*) const override { return nullptr; }
    // The image filter reaches elements through FilterSelf, so plain drawing records nothing.
    void DrawSelf(void*, double) override {}
    int16_t FilterSelf(VRect* rect, TImageRect* image, int mode, int flags, double scale, const char* profile,
                       uint8_t preserve, int intent, char blackPoint) override
    {
        // The draw is recorded before the result is looked up, so a failing call is in the list
        // too. At 72 dots per inch the origin reads as whole body pixels.
        _draws.push_back(
            {_number, _filler.current, GetGlobalFilterOriginHPix(72, 1), GetGlobalFilterOriginVPix(72, 1)});
        _arguments.push_back({*rect, image, mode, flags, scale, profile, preserve, intent, blackPoint});
        auto it = results.find(_filler.current);
        return it == results.end() ? 0 : it->second;
    }

private:
    int _number;
    const ProbeFiller& _filler;
    std::vector<TDraw>& _draws;
    std::vector<TArguments>& _arguments;
};

// A body of 20 x 10 pixels (at 72 dots per inch) with two probe elements.
class LayoutImageFilterCells : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLayoutBody* body = doc.layout.GetBody();
        // The loop below needs a body; a failed assertion leaves SetUp before the pointer is used.
        ASSERT_NE(body, nullptr);
        for (int i = 0; i < 2; ++i) {
            // The number follows the order of adding, and the elements are expected to draw in
            // that order within a cell.
            elements[i] = new ProbeElement(&doc.heap, body, i, filler, draws, arguments);
            body->AddItem(elements[i]);
        }
        data.container = &container;
        data.layout = &doc.layout;
        data.filler = &filler;
        // The common starting point is page 1 (pages count from 1) of a grid of two rows by three
        // columns, filled along the rows. Tests change single fields from here.
        data.rows = 2;
        data.columns = 3;
        data.page = 1;
        data.rowMajor = 1;
        data.scale = 1;
        data.mode = 4;
        data.text = NString("Profile", NString::kEncodingUTF8);
        // The three options reach FilterSelf as preserve, intent and blackPoint. They differ from
        // one another so that a swapped pair shows up.
        data.elementOption1 = 0;
        data.elementOption2 = 2;
        data.elementOption3 = 1;
    }
    // The filter origin is global and outlives the fixture, so it goes back to zero for whichever
    // test runs next.
    void TearDown() override { CLayoutElement::SetGlobalFilterOriginPix(72, 0, 0, 1); }

    // Runs the filter over a block of the bounds from the origin (h, v); the
    // items drawn, cell by cell (element 0's draws).
    std::vector<TDraw> run(const VRect& bounds, long h = 0, long v = 0, int16_t expected = 0)
    {
        // One test may call run many times, and its result must hold the draws of this call alone.
        draws.clear();
        arguments.clear();
        // Four bytes per pixel, all set to 0x55, so that a write by the filter itself can be
        // noticed afterwards.
        std::vector<uint8_t> bytes(
            size_t(bounds.bottom - bounds.top) * size_t(bounds.right - bounds.left) * 4, 0x55);
        // The block describes interleaved pixels: planes 0 to 3 lie one byte apart, columns four
        // bytes apart, rows without padding. The block is a member so that its address can be
        // compared after run; the pixels are local, so its data pointer must not be followed once
        // run has returned.
        block = TImageRect{};
        block.version = 2;
        block.depth = 8;
        block.bounds = bounds;
        block.hiPlane = 3;
        block.colBytes = 4;
        block.rowBytes = int64_t(bounds.right - bounds.left) * 4;
        block.planeBytes = 1;
        block.data = bytes.data();
        // The grid starts at this origin, so it has to be set before the filter runs.
        CLayoutElement::SetGlobalFilterOriginPix(72, h, v, 1);
        CLayoutIF filter;
        filter.SetFilterData(reinterpret_cast<char*>(&data));
        // The text is changed between SetFilterData and Filter. Elements that still receive
        // Profile prove that it was copied when the record was handed over.
        data.text = NString("reused", NString::kEncodingUTF8); // the filter keeps its own copy
        EXPECT_EQ(filter.Filter(nullptr, &block, nullptr, &block.bounds), expected);
        data.text = NString("Profile", NString::kEncodingUTF8);
        // The origin is back where it was, the container and filler released.
        EXPECT_EQ(CLayoutElement::GetGlobalFilterOriginHPix(72, 1), h);
        EXPECT_EQ(CLayoutElement::GetGlobalFilterOriginVPix(72, 1), v);
        // The counters run on over repeated calls, so balance is checked here and exact numbers
        // are left to tests with a single run. This holds for failed and empty walks as well.
        EXPECT_EQ(container.locks, container.unlocks);
        EXPECT_EQ(filler.prepared, filler.disposed);
        EXPECT_EQ(bytes, std::vector<uint8_t>(bytes.size(), 0x55)); // probes write nothing
        std::vector<TDraw> cells;
        // Both elements draw in a shown cell, so the draws of element 0 give one entry per cell. A
        // cell where element 0 fails is still among them.
        for (const TDraw& d : draws)
            if (d.element == 0)
                cells.push_back(d);
        return cells;
    }

    // The body's size is the size of a cell, 20 x 10 pixels. Being declared first, doc is
    // destroyed after the filler and the lists, so a ProbeElement destructor must not touch them.
    layouttest::TextLayout doc{"<BODY WIDTH=\"20\" HEIGHT=\"10\">"};
    ProbeContainer container;
    ProbeFiller filler;
    ProbeElement* elements[2] = {};
    std::vector<TDraw> draws;
    std::vector<TArguments> arguments;
    TLayoutFilterData data;
    TImageRect block{};
};

// Element 0's draw of an item at a cell origin.
TDraw at(int item, long h, long v)
{
    return {0, item, h, v};
}

// With 2 x 3 cells, page 2 starts at item 6. The cell in the second row and first column then
// shows item 6 + 3 = 9 when filling along rows, and item 6 + 1 = 7 when filling down columns. A
// base is added on top: with base 3 the first page starts at item 3. Cells past the last item stay
// empty.
TEST_F(LayoutImageFilterCells, CellsShowTheirItemsByPageOrderMarksAndBackground)
{
    // Two rows of three cells, 20 x 10 each, over the block.
    const VRect grid{0, 0, 20, 60};
    // Skipping the background drops item 0 and moves the others up one cell, unless the
    // container's flags say the background is hidden already. With markedOnly, disabled items are
    // left out of the count: disabling 1 and 4 gives 0, 2, 3, 5, 6, 7. If item 0 is both disabled
    // and background, it is left out once, so the page starts at 1 and not at 2.
    struct Case {
        const char* what;
        int rows, columns, page;
        uint8_t rowMajor, markedOnly, skipBackground;
        uint64_t flags;
        std::map<int, uint64_t> marks;
        int count, base;
        std::vector<TDraw> expected;
    };
    // A limit of -1 lets the block decide how many rows or columns there are: a block 20 high
    // holds two rows of 10, one 60 wide holds three columns of 20. Without both limits a page has
    // no fixed size, so page 3 still starts at item 0. With neither limit nothing is drawn.
    const Case cases[] = {
        {"along rows",
         2,
         3,
         1,
         1,
         0,
         0,
         0,
         {},
         14,
         0,
         {at(0, 0, 0), at(1, 20, 0), at(2, 40, 0), at(3, 0, 10), at(4, 20, 10), at(5, 40, 10)}},
        {"down columns",
         2,
         3,
         1,
         0,
         0,
         0,
         0,
         {},
         14,
         0,
         {at(0, 0, 0), at(1, 0, 10), at(2, 20, 0), at(3, 20, 10), at(4, 40, 0), at(5, 40, 10)}},
        {"second page",
         2,
         3,
         2,
         1,
         0,
         0,
         0,
         {},
         14,
         0,
         {at(6, 0, 0), at(7, 20, 0), at(8, 40, 0), at(9, 0, 10), at(10, 20, 10), at(11, 40, 10)}},
        {"second page down columns",
         2,
         3,
         2,
         0,
         0,
         0,
         0,
         {},
         14,
         0,
         {at(6, 0, 0), at(7, 0, 10), at(8, 20, 0), at(9, 20, 10), at(10, 40, 0), at(11, 40, 10)}},
        {"items from the base",
         2,
         3,
         1,
         1,
         0,
         0,
         0,
         {},
         9,
         3,
         {at(3, 0, 0), at(4, 20, 0), at(5, 40, 0), at(6, 0, 10), at(7, 20, 10), at(8, 40, 10)}},
        {"past the last item",
         2,
         3,
         1,
         1,
         0,
         0,
         0,
         {},
         4,
         0,
         {at(0, 0, 0), at(1, 20, 0), at(2, 40, 0), at(3, 0, 10)}},
        {"background passed over",
         2,
         3,
         1,
         1,
         0,
         1,
         0,
         {},
         14,
         0,
         {at(1, 0, 0), at(2, 20, 0), at(3, 40, 0), at(4, 0, 10), at(5, 20, 10), at(6, 40, 10)}},
        {"background hidden by the colorations",
         2,
         3,
         1,
         1,
         0,
         1,
         NColorationMarked::kHidesBackgroundFlag,
         {},
         14,
         0,
         {at(0, 0, 0), at(1, 20, 0), at(2, 40, 0), at(3, 0, 10), at(4, 20, 10), at(5, 40, 10)}},
        {"disabled items kept without markedOnly",
         2,
         3,
         1,
         1,
         0,
         0,
         0,
         {{1, kDisabled}},
         14,
         0,
         {at(0, 0, 0), at(1, 20, 0), at(2, 40, 0), at(3, 0, 10), at(4, 20, 10), at(5, 40, 10)}},
        {"disabled items take no place",
         2,
         3,
         1,
         1,
         1,
         0,
         0,
         {{1, kDisabled}, {4, kDisabled}},
         14,
         0,
         {at(0, 0, 0), at(2, 20, 0), at(3, 40, 0), at(5, 0, 10), at(6, 20, 10), at(7, 40, 10)}},
        {"disabled items and the background",
         2,
         3,
         1,
         1,
         1,
         1,
         0,
         {{1, kDisabled}},
         14,
         0,
         {at(2, 0, 0), at(3, 20, 0), at(4, 40, 0), at(5, 0, 10), at(6, 20, 10), at(7, 40, 10)}},
        {"a disabled background is passed over once",
         2,
         3,
         1,
         1,
         1,
         1,
         0,
         {{0, kDisabled}},
         14,
         0,
         {at(1, 0, 0), at(2, 20, 0), at(3, 40, 0), at(4, 0, 10), at(5, 20, 10), at(6, 40, 10)}},
        {"too few enabled items",
         2,
         3,
         1,
         1,
         1,
         0,
         0,
         {{0, kDisabled}, {2, kDisabled}},
         5,
         0,
         {at(1, 0, 0), at(3, 20, 0), at(4, 40, 0)}},
        {"a hidden item keeps its cell empty",
         2,
         3,
         1,
         1,
         0,
         0,
         0,
         {{2, kHidden}},
         14,
         0,
         {at(0, 0, 0), at(1, 20, 0), at(3, 0, 10), at(4, 20, 10), at(5, 40, 10)}},
        {"no row limit: two columns",
         -1,
         2,
         1,
         1,
         0,
         0,
         0,
         {},
         14,
         0,
         {at(0, 0, 0), at(1, 20, 0), at(2, 0, 10), at(3, 20, 10)}},
        {"no column limit: one row",
         1,
         -1,
         1,
         0,
         0,
         0,
         0,
         {},
         14,
         0,
         {at(0, 0, 0), at(1, 20, 0), at(2, 40, 0)}},
        {"pages need both limits",
         -1,
         2,
         3,
         1,
         0,
         0,
         0,
         {},
         14,
         0,
         {at(0, 0, 0), at(1, 20, 0), at(2, 0, 10), at(3, 20, 10)}},
        {"neither limit", -1, -1, 1, 1, 0, 0, 0, {}, 14, 0, {}},
    };
    for (const Case& c : cases) {
        // The record and the container last for the whole test, so a case writes all the fields
        // that the table varies; a field left out would carry over from the row before.
        data.rows = c.rows;
        data.columns = c.columns;
        data.page = c.page;
        data.rowMajor = c.rowMajor;
        data.markedOnly = c.markedOnly;
        data.skipBackground = c.skipBackground;
        container.flags = c.flags;
        container.marks = c.marks;
        container.count = c.count;
        container.base = c.base;
        EXPECT_EQ(run(grid), c.expected) << c.what;
    }
}

TEST_F(LayoutImageFilterCells, CellsBeforeTheOriginOrOutsideTheBlockAreNotDrawn)
{
    struct Case {
        const char* what;
        VRect bounds;
        long h, v;
        std::vector<TDraw> expected;
    };
    // VRect lists top, left, bottom, right. The block {5, 25, 15, 45} touches columns 1 and 2 in
    // both rows, which gives items 1, 2, 4 and 5: cells outside are not drawn but still use up
    // their numbers. The origin reported is the cell's own corner, such as 20,0, even where the
    // block starts further in. Moving the origin to 20,10 moves the grid, so item 0 is shown
    // there.
    const Case cases[] = {
        {"origin inside the block", {0, 0, 20, 60}, 20, 10, {at(0, 20, 10), at(1, 40, 10)}},
        {"block starting inside a cell",
         {5, 25, 15, 45},
         0,
         0,
         {at(1, 20, 0), at(2, 40, 0), at(4, 20, 10), at(5, 40, 10)}},
        {"block off the grid's origin", {12, 3, 19, 27}, 0, 0, {at(3, 0, 10), at(4, 20, 10)}},
        {"a cell clipped by the block still shows its item", {0, 0, 1, 1}, 0, 0, {at(0, 0, 0)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.bounds, c.h, c.v), c.expected) << c.what;
}

TEST_F(LayoutImageFilterCells, EveryElementGetsTheBlockAndTheRecordsArguments)
{
    // A refused fill leaves its cell empty and the walk goes on: item 2 still stands at 40, not at
    // 20.
    filler.refused = {1};
    const std::vector<TDraw> cells = run(VRect{0, 0, 10, 60});
    // The refused item draws nothing; both elements draw the others in turn.
    EXPECT_EQ(cells, (std::vector<TDraw>{at(0, 0, 0), at(2, 40, 0)}));
    // Both elements finish one cell before the next cell is filled, because the body holds one
    // item's data at a time.
    EXPECT_EQ(draws, (std::vector<TDraw>{{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 2, 40, 0}, {1, 2, 40, 0}}));
    // Two cells with two elements make four calls; a wrong number ends the test before the
    // arguments are compared.
    ASSERT_EQ(arguments.size(), 4u);
    for (const TArguments& a : arguments) {
        // The elements get the bounds of the whole block, not of their cell. Where to draw comes
        // from the filter origin.
        EXPECT_EQ(a.bounds.top, 0);
        EXPECT_EQ(a.bounds.left, 0);
        EXPECT_EQ(a.bounds.bottom, 10);
        EXPECT_EQ(a.bounds.right, 60);
        EXPECT_EQ(a.image, &block);
        EXPECT_EQ(a.mode, 4);
        EXPECT_EQ(a.flags, -1);
        EXPECT_EQ(a.scale, 1.0);
        EXPECT_EQ(a.text, "Profile");
        EXPECT_EQ(a.preserve, 0);
        EXPECT_EQ(a.intent, 2);
        EXPECT_EQ(a.blackPoint, 1);
    }
    // Preparing and locking happen once for a call of Filter, not once for a cell.
    EXPECT_EQ(filler.prepared, 1);
    EXPECT_EQ(container.locks, 1);
}

TEST_F(LayoutImageFilterCells, TheFirstNonZeroResultEndsTheWalk)
{
    // Element 0 fails on item 1, the second cell. Filter must return this very value, and run
    // still checks that origin, lock and filler are put back on the way out.
    elements[0]->results[1] = -108;
    const std::vector<TDraw> cells = run(VRect{0, 0, 20, 60}, 0, 0, -108);
    EXPECT_EQ(cells, (std::vector<TDraw>{at(0, 0, 0), at(1, 20, 0)}));
    // Element 1 is not asked once element 0 failed.
    EXPECT_EQ(draws.size(), 3u);
}

TEST_F(LayoutImageFilterCells, ALayoutWithoutBodyTouchesNothing)
{
    // A layout whose parts hold no body.
    struct Bodiless : CLayout {
        using CLayout::CLayout;
        // Overriding the getter is enough to make the filter see a layout without a body.
        CLayoutBody* GetBody() const override { return nullptr; }
    } empty(&doc.heap, nullptr);
    data.layout = &empty;
    EXPECT_TRUE(run(VRect{0, 0, 20, 60}).empty());
    // The missing body is noticed before the container is locked or the filler prepared, and run
    // expects the result 0, so it does not count as an error.
    EXPECT_EQ(container.locks, 0);
    EXPECT_EQ(filler.prepared, 0);
}

TEST_F(LayoutImageFilterCells, CellsOfNoSizeDrawNothing)
{
    // Gaps that cancel the body's size leave no grid to walk (and nothing to
    // divide by).
    for (auto [h, v] : {std::pair{-20, 0}, std::pair{0, -10}, std::pair{-25, -15}}) {
        // The step between cells is the body's size plus the gap: 20 - 20 = 0 across, 10 - 10 = 0
        // down, and -25 and -15 make both steps -5. One step of zero is enough to leave nothing
        // drawn, even when the other is positive.
        data.hGap = h;
        data.vGap = v;
        EXPECT_TRUE(run(VRect{0, 0, 20, 60}).empty()) << h << "," << v;
    }
}

} // namespace
