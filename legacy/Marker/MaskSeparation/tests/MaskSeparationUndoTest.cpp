// The mask separation's undo history and its marked list model: whole
// copies restored into the same object, the redo list's life, and the mark
// bits living in each item's user mark.
#include "NMSeparationMarked.h"
#include "NMSeparationUndo.h"

#include <gtest/gtest.h>

namespace {

NMSeparationItem* addItem(NMSeparation& separation, const char* name)
{
    auto* item = new NMSeparationItem();
    item->SetAttributeForKey("Name", name);
    separation.PushBack(item, false);
    return separation.GetAt(separation.Size() - 1);
}

class MaskSeparationUndo : public ::testing::Test {
protected:
    void SetUp() override { ResetSeparationUndo(); }
    void TearDown() override { sSeparationUndo.reset(); }
};

TEST_F(MaskSeparationUndo, UndoAndRedoAssignIntoTheSameObject)
{
    NMSeparation separation;
    addItem(separation, "Red");
    NMSeparationMarked marked(&separation);
    NMSeparation* const address = &separation;

    // Nothing to undo: the separation stays, the marked container still says 0.
    EXPECT_FALSE(SeparationUndo().DoUndo(&separation));
    EXPECT_EQ(marked.DoUndo(), 0);
    EXPECT_EQ(separation.Size(), 1u);

    ASSERT_EQ(marked.SaveState(1), 0);
    addItem(separation, "Blue");
    ASSERT_EQ(marked.DoUndo(), 0);
    EXPECT_EQ(separation.Size(), 1u);
    EXPECT_EQ(address, &separation);
    NMSeparationUndo::History* history = SeparationUndo()._getSeparationUndo(&separation);
    ASSERT_TRUE(history);
    EXPECT_EQ(history->UndoCount(), 0u);
    EXPECT_EQ(history->RedoCount(), 1u);

    ASSERT_EQ(marked.DoRedo(), 0);
    ASSERT_EQ(separation.Size(), 2u);
    NString name;
    separation.GetAt(1)->AttributeForKey("Name", name);
    EXPECT_EQ(NString::RemoveBOMEncoding(name.Data(NString::kEncodingUTF8)), "Blue");
    ASSERT_EQ(history->UndoCount(), 1u);
    EXPECT_EQ(history->UndoStates()[0].Size(), 1u) << "the state before the change";

    // A new edit after an undo empties the redo states.
    ASSERT_EQ(marked.DoUndo(), 0);
    EXPECT_EQ(history->RedoCount(), 1u);
    ASSERT_EQ(marked.SaveState(1), 0);
    EXPECT_EQ(history->RedoCount(), 0u);
    // SaveState(0) keeps them; RemoveState drops the newest undo state.
    EXPECT_EQ(marked.RemoveState(), 0);
    EXPECT_EQ(marked.RemoveState(), 1) << "nothing left to drop";
}

TEST_F(MaskSeparationUndo, EachSeparationHasItsOwnHistory)
{
    NMSeparation a, b;
    addItem(a, "A");
    ASSERT_TRUE(SeparationUndo().SaveState(&a, true));
    addItem(a, "A2");
    EXPECT_FALSE(SeparationUndo().DoUndo(&b));
    EXPECT_TRUE(SeparationUndo().DoUndo(&a));
    EXPECT_EQ(a.Size(), 1u);
    EXPECT_EQ(SeparationUndo()._getSeparationUndo(nullptr), nullptr);
}

TEST_F(MaskSeparationUndo, MarkedListCodesAndBitCounts)
{
    NMSeparation separation;
    for (const char* name : {"One", "Two", "Three"})
        addItem(separation, name);
    separation.GetAt(1)->SetUserMark(2);
    NMSeparationMarked marked(&separation);
    EXPECT_EQ(marked.CountItems(), 3);
    EXPECT_EQ(marked.BaseItem(), 0);
    EXPECT_EQ(marked.MarkItemBit(NMSeparationMarked::kAllItems, 2), 2);
    EXPECT_EQ(marked.CountItemsBit(2), 3);
    EXPECT_EQ(marked.UnmarkItemBit(0, 2), 1);
    EXPECT_EQ(marked.UnmarkItemBit(7, 2), 0) << "a missing item";
    EXPECT_FALSE(marked.TestItemBit(0, 2));
    EXPECT_FALSE(marked.TestItemBit(-1, 2));
    EXPECT_EQ(marked.FirstItemBit(2), 1);
    EXPECT_EQ(marked.MarkItemBit(2, 1), 1);
    EXPECT_EQ(separation.GetAt(2)->UserMark(), 3);
    EXPECT_EQ(marked.UnmarkItemBit(NMSeparationMarked::kAllItems, 2), 2);
    EXPECT_EQ(marked.InsertItems(0), -1);
    EXPECT_EQ(marked.AddItems(), -1);
    EXPECT_FALSE(marked.IsAvailableFlavor(0, nullptr, 0));
    EXPECT_EQ(marked.AddFlavors(0, nullptr, 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_FALSE(marked.IsLocked());
    EXPECT_EQ(marked.GetContainer(), &separation);

    // Moving goes through the separation; a bad index is refused.
    EXPECT_TRUE(marked.MoveItems(0, 2));
    NString name;
    separation.GetAt(2)->AttributeForKey("Name", name);
    EXPECT_EQ(NString::RemoveBOMEncoding(name.Data(NString::kEncodingUTF8)), "One");
    EXPECT_FALSE(marked.MoveItems(5, 0));

    // Without a separation nothing happens and nothing is reported.
    NMSeparationMarked empty;
    EXPECT_EQ(empty.CountItems(), 0);
    EXPECT_EQ(empty.MarkItemBit(NMSeparationMarked::kAllItems, 2), 0);
    EXPECT_EQ(empty.SaveState(1), 1);
    EXPECT_EQ(empty.DoUndo(), 1);
    EXPECT_EQ(empty.DoRedo(), 1);
    EXPECT_EQ(empty.RemoveState(), 1);
}

} // namespace
