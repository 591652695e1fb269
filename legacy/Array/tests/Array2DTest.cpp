#include "CArray2D.h"
#include "CMemoryBlock.h"
#include "TestControllers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using legacytest::TRecordingController;

std::vector<int> Items(CArray2D& a)
{
    std::vector<int> out(static_cast<size_t>(a.CountItems()));
    for (int k = 0; k < a.CountItems(); ++k)
        a.GetItem(k, reinterpret_cast<char*>(&out[static_cast<size_t>(k)]));
    return out;
}

void Number(CArray2D& a)
{
    for (int k = 0; k < a.CountItems(); ++k)
        a.SetItem(k, reinterpret_cast<char*>(&k));
}

TEST(Array2D, ShapesItemsAndLocks)
{
    TRecordingController controller;
    CArray2D empty(&controller);
    EXPECT_TRUE(controller.sizes.empty()); // asks for nothing
    EXPECT_EQ(empty.Lock(), nullptr);
    EXPECT_FALSE(empty.IsLocked());

    CArray2D a(&controller, 3, 4, sizeof(int));
    Number(a);
    int item = 0;
    EXPECT_TRUE(a.GetItem(1, 2, reinterpret_cast<char*>(&item)));
    EXPECT_EQ(item, 6);
    EXPECT_FALSE(a.GetItem(3, 0, reinterpret_cast<char*>(&item)));
    EXPECT_FALSE(a.SetItem(0, -1, reinterpret_cast<char*>(&item)));
    EXPECT_EQ(a.CalculateItemOffset(2, 3), 11 * 4);
    EXPECT_EQ(a.CalculateItemOffset(2, 4), -1);
    EXPECT_EQ(a.GetItemPtr(0, 0), nullptr); // only while locked
    char* row = nullptr;
    EXPECT_FALSE(a.GetRow(1, &row));
    a.Lock();
    a.Lock();
    ASSERT_TRUE(a.GetRow(1, &row));
    EXPECT_EQ(reinterpret_cast<int*>(row)[0], 4);
    EXPECT_EQ(a.GetItemPtr(5), a.GetItemPtr(1, 1));
    a.Unlock();
    EXPECT_TRUE(a.IsLocked());
    a.Unlock();
    EXPECT_FALSE(a.IsLocked());

    {
        CLockedArray2D hold(&a);
        EXPECT_TRUE(a.IsLocked());
    }
    EXPECT_FALSE(a.IsLocked());
}

TEST(Array2D, ResizeWithAndWithoutKeep)
{
    TRecordingController controller;
    CArray2D a(&controller, 3, 4, sizeof(int));
    Number(a);
    const size_t blocks = controller.sizes.size();
    EXPECT_EQ(a.Resize(2, 2, sizeof(int), 0), 0);
    EXPECT_EQ(controller.sizes.size(), blocks); // the block stays, reinterpreted
    EXPECT_EQ(Items(a), (std::vector<int>{0, 1, 2, 3}));

    CArray2D b(&controller, 3, 4, sizeof(int));
    Number(b);
    EXPECT_EQ(b.Resize(2, 2, sizeof(int), 1), 0);
    EXPECT_EQ(Items(b), (std::vector<int>{0, 1, 4, 5}));
    EXPECT_EQ(b.Resize(3, 3, sizeof(int), 1), 0);
    EXPECT_EQ(Items(b), (std::vector<int>{0, 1, 0, 4, 5, 0, 0, 0, 0})); // new cells are zero

    EXPECT_EQ(b.Resize(0, 7, sizeof(int), 1), 0); // left alone
    int rows, columns;
    b.GetSize(&rows, &columns);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 3);

    // Refused shapes change nothing.
    EXPECT_EQ(b.Resize(-1, 3, sizeof(int), 0), CArray2D::kNoRoom);
    EXPECT_EQ(b.Resize(1 << 20, 1 << 20, sizeof(int), 1), CArray2D::kNoRoom);
    controller.refuse = 1;
    EXPECT_EQ(b.Resize(5, 5, sizeof(int), 1), -108);
    b.GetSize(&rows, &columns);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(Items(b), (std::vector<int>{0, 1, 0, 4, 5, 0, 0, 0, 0}));
}

TEST(Array2D, CopiesAndStreams)
{
    TRecordingController controller;
    CArray2D a(&controller, 2, 3, 2);
    Number(a); // low bytes of each int
    CArray2D copy(a);
    EXPECT_EQ(copy.GetStreamSize(), 12 + 12);
    std::vector<char> bytes(static_cast<size_t>(a.GetStreamSize()));
    ASSERT_EQ(a.SaveToStream(bytes.data()), 0);
    const unsigned char header[] = {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 2};
    EXPECT_EQ(std::memcmp(bytes.data(), header, 12), 0);

    CArray2D target(&controller, 1, 1, 2);
    target.Lock();
    target = a; // locked: unchanged
    EXPECT_EQ(target.CountItems(), 1);
    target.Unlock();
    target = a;
    EXPECT_EQ(target.CountItems(), 6);

    CArray2D loaded(&controller);
    ASSERT_EQ(loaded.LoadFromStream(bytes.data(), static_cast<long>(bytes.size())), 0);
    std::vector<char> again(bytes.size());
    ASSERT_EQ(loaded.SaveToStream(again.data()), 0);
    EXPECT_EQ(again, bytes);

    // A short or malformed stream answers -1 and changes nothing.
    EXPECT_EQ(loaded.LoadFromStream(bytes.data(), static_cast<long>(bytes.size()) - 1), CArray2D::kBadStream);
    EXPECT_EQ(loaded.LoadFromStream(bytes.data(), 11), CArray2D::kBadStream);
    const unsigned char negative[] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(loaded.LoadFromStream(reinterpret_cast<const char*>(negative), 12), CArray2D::kBadStream);
    const unsigned char huge[] = {0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(loaded.LoadFromStream(reinterpret_cast<const char*>(huge), 12), CArray2D::kBadStream);
    EXPECT_EQ(loaded.CountItems(), 6);

    CArray2D none(&controller);
    EXPECT_EQ(none.GetStreamSize(), 12);
}

// A header is refused (-1, the array unchanged) when its item size is above
// the largest block even with no items, when rows x columns passes INT_MAX
// whatever the item size, or when its items have no bytes; the largest item
// of an empty array and an empty shape of item size 0 are read.
TEST(Array2D, StreamHeadersBoundTheItemsAndTheirSize)
{
    struct Case {
        uint32_t rows, columns, itemSize;
        int16_t code;
    };
    const uint32_t largest = static_cast<uint32_t>(CMemoryBlock::kLargestBlock);
    const Case cases[] = {
        {0, 0, 0xC4C4C4C4u, CArray2D::kBadStream},
        {3, 0, largest + 1, CArray2D::kBadStream},
        {0x0A000002u, 0x00190000u, 0, CArray2D::kBadStream},
        {65536, 32768, 0, CArray2D::kBadStream},
        {2, 3, 0, CArray2D::kBadStream},
        {0, 0, largest, 0},
        {0, 83886080u, 0, 0},
        {46340, 46340, 0, CArray2D::kBadStream},
    };
    TRecordingController controller;
    for (const Case& c : cases) {
        unsigned char stream[12];
        const uint32_t fields[] = {c.rows, c.columns, c.itemSize};
        for (int f = 0; f < 3; ++f)
            for (int k = 0; k < 4; ++k)
                stream[4 * f + k] = static_cast<unsigned char>(fields[f] >> (24 - 8 * k));
        CArray2D array(&controller, 1, 2, 4);
        EXPECT_EQ(array.LoadFromStream(reinterpret_cast<const char*>(stream), 12), c.code)
            << c.rows << " x " << c.columns << " of " << c.itemSize;
        if (c.code != 0) {
            int rows = 0, columns = 0;
            array.GetSize(&rows, &columns);
            EXPECT_EQ(rows * columns * static_cast<int>(array.GetItemSize()), 8);
        }
    }
    // The shape rules hold for Resize as well: more than INT_MAX items of no
    // bytes are refused.
    CArray2D empty(&controller);
    EXPECT_EQ(empty.Resize(65536, 32768, 0, 0), CArray2D::kNoRoom);
    EXPECT_EQ(empty.CountItems(), 0);
}

} // namespace

#include "CList.h"
#include "CLockedList.h"

namespace {

TEST(LockedList, UnlocksWhatItsMakerLocked)
{
    CNewDataController controller;
    CList list(&controller, 4, 1);
    {
        list.Lock();
        CLockedList hold(&list);
        EXPECT_TRUE(list.IsLocked());
    }
    EXPECT_FALSE(list.IsLocked());
    {
        CLockedList hold(&list); // nothing to unlock
    }
    EXPECT_FALSE(list.IsLocked());
}

} // namespace
