// Marks kept by position in the wrapper's own table.
#include "CNewDataController.h"
#include "NColoration.h"
#include "NColorationCommonMarked.h"
#include "NColorationItem.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Appends count new items to whatever is there, then renumbers, so a second call extends the same
// coloration.
void addItems(NColoration& coloration, int count)
{
    for (int i = 0; i < count; ++i)
        coloration.PushBack(new NColorationItem(), false);
    coloration.UpdateIDs();
}

TEST(ColorationCommonMarked, WithoutAColorationNothingIsMarked)
{
    CNewDataController heap;
    NColorationCommonMarked marked(&heap, nullptr);
    // With no coloration the table still has one word, yet marking position 0 is refused. An
    // attached but empty coloration has no words at all.
    EXPECT_EQ(marked.MarkWords(), 1);
    EXPECT_EQ(marked.MarkItemBit(0, 1), 0);
    EXPECT_EQ(marked.MarkItemBit(INT_MAX, 1), 0);
    EXPECT_EQ(marked.UnmarkItemBit(0, 1), 0);
    EXPECT_FALSE(marked.TestItemBit(0, 1));

    NColoration coloration;
    NColorationCommonMarked overNone(&heap, &coloration);
    EXPECT_EQ(overNone.MarkWords(), 0);  // one word per item
    EXPECT_EQ(overNone.MarkItemBit(0, 1), 0);
    EXPECT_EQ(overNone.MarkItemBit(INT_MAX, 1), 0);
    addItems(coloration, 2);
    marked.SetContainer(&coloration);
    // The table follows the container set later: marking position 1 grows it from one word to two.
    EXPECT_EQ(marked.MarkItemBit(1, 8), 1);
    EXPECT_EQ(marked.MarkWords(), 2);
    EXPECT_TRUE(marked.TestItemBit(1, 8));
}

TEST(ColorationCommonMarked, TableGrowsWithTheItemsAndNeverShrinks)
{
    CNewDataController heap;
    NColoration coloration;
    addItems(coloration, 3);
    NColorationCommonMarked marked(&heap, &coloration);
    EXPECT_EQ(marked.MarkWords(), 3);
    addItems(coloration, 2);
    EXPECT_FALSE(marked.TestItemBit(4, 1));
    EXPECT_EQ(marked.MarkWords(), 3); // testing does not grow it
    EXPECT_EQ(marked.MarkItemBit(4, 1), 1);
    EXPECT_EQ(marked.MarkWords(), 5);
    EXPECT_TRUE(marked.TestItemBit(4, 1));
    EXPECT_FALSE(marked.TestItemBit(3, 1)); // a grown word starts empty
    // Five items allow positions 0 to 4, so 9 is refused and does not grow the table.
    EXPECT_EQ(marked.MarkItemBit(9, 1), 0);
    EXPECT_FALSE(marked.TestItemBit(-1, 1));

    coloration.Erase(coloration.GetAt(0));
    coloration.Erase(coloration.GetAt(0));
    // INT_MAX addresses every word of the table. Only three items are left, but the table still
    // has five words, so five changes are counted.
    EXPECT_EQ(marked.MarkItemBit(INT_MAX, 2), 5);
    EXPECT_EQ(marked.MarkWords(), 5);
    EXPECT_TRUE(marked.TestItemBit(4, 1)); // words stay with their positions
}

TEST(ColorationCommonMarked, AllItemsIndexCountsOnlyChangesAndMarksOutliveUserMarks)
{
    CNewDataController heap;
    NColoration coloration;
    addItems(coloration, 4);
    NColorationCommonMarked marked(&heap, &coloration);
    EXPECT_EQ(marked.MarkItemBit(1, 0x4), 1);
    EXPECT_EQ(marked.MarkItemBit(1, 0x4), 1); // already set still counts one
    EXPECT_EQ(marked.MarkItemBit(3, 0x4 | 0x1), 1);
    // Positions 1 and 3 already carry the bit, so only 0 and 2 change. A single position reports 1
    // even when nothing changes, but the sweep counts real changes.
    EXPECT_EQ(marked.MarkItemBit(INT_MAX, 0x4), 2);
    EXPECT_EQ(marked.UnmarkItemBit(INT_MAX, 0x4), 4);
    EXPECT_EQ(marked.UnmarkItemBit(INT_MAX, 0x4), 0);
    // Clearing 0x4 everywhere must leave the other bits of a word alone.
    EXPECT_TRUE(marked.TestItemBit(3, 0x1));

    // The items' own marks are not the wrapper's: rewriting them changes
    // nothing it reports, and its marks never reach them.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(coloration.GetAt(unsigned(i))->UserMark(), 0);
        // 0x7F contains the 0x1 tested below, so a wrapper that read the items' marks would
        // wrongly find it at position 0.
        coloration.GetAt(unsigned(i))->SetUserMark(0x7F);
    }
    EXPECT_FALSE(marked.TestItemBit(0, 0x1));
    EXPECT_TRUE(marked.TestItemBit(3, 0x1));
    EXPECT_EQ(marked.FirstItemBit(0x1), 3);
    EXPECT_EQ(marked.CountItemsBit(0x1), 1);
}

} // namespace
