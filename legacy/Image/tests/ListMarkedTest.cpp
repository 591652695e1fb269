/*
 * Checks CListMarked as a view over a CList of CMarker pointers: bit calls given INT_MAX walk the
 * whole list and return how many items changed, while an index addresses one item. Fixture builds
 * the five-item list, and a second test starts without a list and attaches one later.
 */
#include "CList.h"
#include "CListMarked.h"
#include "CMarker.h"
#include "CNewDataController.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct Marked final : CMarker {};

struct Fixture {
    CNewDataController controller;
    CList list{&controller, static_cast<uint32_t>(sizeof(void*))};
    // The list holds the addresses of these elements, so the vector must not grow or be reassigned
    // once the constructor has run.
    std::vector<Marked> items = std::vector<Marked>(5);
    Fixture()
    {
        for (Marked& m : items) {
            CMarker* p = &m;
            list.AddItemsAt(list.CountItems(), &p, 1);
        }
    }
};

TEST(ListMarked, MarksOneItemOrEveryItemAndCountsTheChanges)
{
    Fixture f;
    CListMarked marked(&f.list);
    EXPECT_EQ(marked.CountItems(), 5);
    EXPECT_EQ(marked.BaseItem(), 0);
    EXPECT_EQ(marked.GetContainer(), &f.list);

    f.items[1].MarkBit(4);
    f.items[3].MarkBit(4);
    // Items 1 and 3 already carry the bit, so 5 - 2 = 3 changes are counted.
    EXPECT_EQ(marked.MarkItemBit(INT_MAX, 4), 3);
    for (const Marked& m : f.items)
        EXPECT_TRUE(m.TestBit(4));
    EXPECT_FALSE(marked.IsLocked()); // the walk unlocked the list again

    f.items[0].UnmarkBit(4);
    EXPECT_EQ(marked.UnmarkItemBit(INT_MAX, 4), 4);
    EXPECT_EQ(marked.MarkItemBit(2, 8), 1);
    EXPECT_EQ(marked.MarkItemBit(2, 8), 1); // one item counts even when unchanged
    EXPECT_TRUE(marked.TestItemBit(2, 8));
    EXPECT_FALSE(marked.TestItemBit(3, 8));
    // Index 5 is one past the end and yields 0.
    EXPECT_EQ(marked.MarkItemBit(5, 8), 0);
    EXPECT_FALSE(marked.TestItemBit(5, 8));
    EXPECT_EQ(marked.UnmarkItemBit(2, 8), 1);
    EXPECT_FALSE(f.items[2].TestBit(8));

    EXPECT_EQ(marked.InsertItems(0), -1);
    EXPECT_EQ(marked.AddItems(), -1);
    marked.Lock();
    EXPECT_TRUE(marked.IsLocked());
    marked.Unlock();
    EXPECT_TRUE(marked.MoveItems(0, 4));
    void* first = nullptr;
    ASSERT_TRUE(f.list.GetItem(0, &first));
    // Moving item 0 to position 4 shifts items[1] to the front.
    EXPECT_EQ(first, static_cast<CMarker*>(&f.items[1]));
}

TEST(ListMarked, WithoutAListEverythingIsEmpty)
{
    CListMarked marked(nullptr);
    EXPECT_EQ(marked.CountItems(), 0);
    EXPECT_EQ(marked.MarkItemBit(INT_MAX, 1), 0);
    EXPECT_EQ(marked.MarkItemBit(0, 1), 0);
    EXPECT_FALSE(marked.TestItemBit(0, 1));
    EXPECT_FALSE(marked.MoveItems(0, 1));
    EXPECT_FALSE(marked.IsLocked());
    Fixture f;
    marked.SetContainer(&f.list);
    EXPECT_EQ(marked.CountItems(), 5);
}

} // namespace
