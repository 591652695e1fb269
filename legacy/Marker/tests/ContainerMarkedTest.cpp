#include "CContainerMarked.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Items numbered from a base, each with its mark word.
class TMarkedVector : public CContainerMarked {
public:
    TMarkedVector(int base, std::vector<uint64_t> marks) : _base(base), _marks(std::move(marks)) {}
    void* GetContainer() override { return &_marks; }
    void SetContainer(void*) override {}
    int BaseItem() override { return _base; }
    int CountItems() override { return static_cast<int>(_marks.size()); }
    void Lock() override {}
    void Unlock() override {}
    bool IsLocked() override { return false; }
    bool MoveItems(int, int) override { return false; }
    int InsertItems(int) override { return -1; }
    int AddItems() override { return -1; }
    bool TestItemBit(int item, uint64_t bits) override { return (_marks.at(item - _base) & bits) != 0; }
    int MarkItemBit(int item, uint64_t bits) override { return static_cast<int>(_marks.at(item - _base) |= bits); }
    int UnmarkItemBit(int item, uint64_t bits) override
    {
        return static_cast<int>(_marks.at(item - _base) &= ~bits);
    }

private:
    int _base;
    std::vector<uint64_t> _marks;
};

TEST(ContainerMarked, BitSearchesFindTheMarkedItems)
{
    struct Case {
        int base;
        int count, first, last, next1, next3, previous3, previous1;
    };
    // Items 1 and 3 (relative to the base) carry bit 4.
    for (const Case& c : {Case{0, 2, 1, 3, 3, -1, 1, -1}, Case{1, 2, 2, 4, 2, 4, 2, -1}}) {
        SCOPED_TRACE(c.base);
        TMarkedVector items(c.base, {0, 4, 8, 4 | 8, 0});
        EXPECT_EQ(items.CountItemsBit(4), c.count);
        EXPECT_EQ(items.FirstItemBit(4), c.first);
        EXPECT_EQ(items.LastItemBit(4), c.last);
        EXPECT_EQ(items.NextItemBit(1, 4), c.next1);
        EXPECT_EQ(items.NextItemBit(3, 4), c.next3);
        EXPECT_EQ(items.PreviousItemBit(3, 4), c.previous3);
        EXPECT_EQ(items.PreviousItemBit(1, 4), c.previous1);
    }
    TMarkedVector items(0, {0, 4, 8, 12, 0});
    EXPECT_EQ(items.FirstItemBit(16), -1);
    EXPECT_EQ(items.LastItemBit(16), -1);
    EXPECT_EQ(items.NextItemBit(-5, 8), 2);
    EXPECT_EQ(items.PreviousItemBit(99, 8), 3);
}

TEST(ContainerMarked, AnEmptyContainerAndTheDefaultHooks)
{
    TMarkedVector empty(0, {});
    EXPECT_EQ(empty.CountItemsBit(~0ull), 0);
    EXPECT_EQ(empty.FirstItemBit(~0ull), -1);
    EXPECT_EQ(empty.LastItemBit(~0ull), -1);
    EXPECT_EQ(empty.GetFlags(), 0u);
    empty.SetFlags(0x8000000000000001ull);
    EXPECT_EQ(empty.GetFlags(), 0x8000000000000001ull);
    EXPECT_EQ(empty.AddFlavors(0, nullptr, 1, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_FALSE(empty.IsAvailableFlavor(0, nullptr, 1));
    EXPECT_EQ(empty.ReciveFlavors(0, nullptr, 1, nullptr), 0);
    EXPECT_EQ(empty.SaveState(1), 0);
    EXPECT_EQ(empty.RemoveState(), 0);
    EXPECT_EQ(empty.DoUndo(), 1);
    EXPECT_EQ(empty.DoRedo(), 1);
}

} // namespace
