/*
 * Runs the marked-panel operations over a list of three panels. Marking has to count only the bits
 * that really change, and save, remove, undo and redo have to reach only the panels that carry bit
 * 1. The tests change the panels directly through p and read the effect back there.
 */
#include "CLumetraData.h"
#include "CLumetraDataMarked.h"
#include "CNewDataController.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using GRect = qelTypes::VRect;

struct DataMarked : ::testing::Test {
    CNewDataController memory;
    CLumetraData data{&memory, 1000, 1000, 72.0};
    CLumetraDataMarked marked{&data};
    CLumetraPanel* p[3] = {};

    DataMarked()
    {
        for (int i = 0; i < 3; ++i)
            p[i] = data.NewItem(GRect{0, 0, 100 + 10 * i, 100});
    }
    // The body runs before any member is destroyed, so the panels are released while data and
    // memory still exist.
    ~DataMarked() override { data.DisposeOwned(); }
};

TEST_F(DataMarked, MarksOneOrAllPanelsAndCountsTheChanges)
{
    EXPECT_EQ(marked.MarkItemBit(1, 2), 1);
    EXPECT_TRUE(marked.TestItemBit(1, 2));
    EXPECT_TRUE(p[1]->TestBit(2));
    // Panel 1 already has the bit, so marking all of them changes panels 0 and 2, and the repeat
    // changes none.
    EXPECT_EQ(marked.MarkItemBit(INT_MAX, 2), 2);
    EXPECT_EQ(marked.MarkItemBit(INT_MAX, 2), 0);
    EXPECT_EQ(marked.UnmarkItemBit(0, 2), 1);
    EXPECT_EQ(marked.UnmarkItemBit(INT_MAX, 2), 2);
    // Index 7 lies past the three panels and INT_MAX is the value for all, so this marks nothing.
    EXPECT_EQ(marked.MarkItemBit(7, 2), 0);
    EXPECT_FALSE(marked.TestItemBit(7, 2));
    EXPECT_FALSE(marked.TestItemBit(-1, 2));
}

TEST_F(DataMarked, UndoAndRedoOnlyOverPanelsWithBitOne)
{
    EXPECT_EQ(marked.DoUndo(), 0); // nothing marked: nothing done
    marked.MarkItemBit(0, 1);
    marked.MarkItemBit(2, 1);
    EXPECT_EQ(marked.SaveState(), 0);
    p[0]->SetScale(3);
    p[1]->SetScale(3);
    p[1]->SaveState(1);
    p[2]->SetScale(3);
    EXPECT_EQ(marked.DoUndo(), 0);
    EXPECT_EQ(p[0]->GetScale(), 1);
    EXPECT_EQ(p[1]->GetScale(), 3);
    EXPECT_EQ(p[2]->GetScale(), 1);
    EXPECT_EQ(marked.DoRedo(), 0);
    EXPECT_EQ(p[0]->GetScale(), 3);
    // The walk stops at the first panel that has nothing to undo.
    EXPECT_EQ(marked.DoUndo(), 0);
    // The one saved state was used up by the call before, so the walk ends at panel 0 with 1.
    EXPECT_EQ(marked.DoUndo(), 1);
    // RemoveState drops without restoring.
    EXPECT_EQ(marked.SaveState(), 0);
    p[0]->SetScale(5);
    EXPECT_EQ(marked.RemoveState(), 0);
    // Panel 0 has no state left: its own undo answers 1 and the scale stays 5.
    EXPECT_EQ(p[0]->DoUndo(), 1);
    EXPECT_EQ(p[0]->GetScale(), 5);
}

TEST(DataMarkedWithoutList, AnswersNothingDone)
{
    CLumetraDataMarked none{nullptr};
    EXPECT_EQ(none.SaveState(), 0);
    EXPECT_EQ(none.RemoveState(), 0);
    // Without a list undo and redo answer 1, unlike the unmarked list above, where DoUndo answers
    // 0.
    EXPECT_EQ(none.DoUndo(), 1);
    EXPECT_EQ(none.DoRedo(), 1);
    EXPECT_EQ(none.MarkItemBit(INT_MAX, 1), 0);
    EXPECT_FALSE(none.TestItemBit(0, 1));
}

} // namespace
