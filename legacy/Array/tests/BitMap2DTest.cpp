#include "CArray2DIterator.h"
#include "CBitMap2D.h"
#include "TestControllers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using legacytest::TRecordingController;

uint32_t Word(CBitMap2D& map, int row, int column)
{
    uint32_t word = 0;
    map.GetItem(row, column, reinterpret_cast<char*>(&word));
    return word;
}

TEST(BitMap2D, AddressesBitsWithinTheRowWords)
{
    TRecordingController controller;
    CBitMap2D map(&controller, 3, 70);
    int rows = 0, bits = 0, columns = 0;
    map.GetSize(&rows, &bits);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(bits, 70);
    map.CArray2D::GetSize(&rows, &columns);
    EXPECT_EQ(columns, 3); // words per row
    map.Fill(static_cast<unsigned char>(0));

    struct Case {
        int row, bit;
        bool ok;
    };
    const Case cases[] = {{0, 0, true},  {0, 95, true},   {2, 69, true},  {0, 96, false},
                          {0, -1, false}, {3, 0, false},  {-1, 0, false}, {1, 70, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(map.SetBit(c.row, c.bit, 1), c.ok) << c.row << "," << c.bit;
        EXPECT_EQ(map.GetBit(c.row, c.bit), c.ok) << c.row << "," << c.bit;
    }
    EXPECT_EQ(Word(map, 0, 0), 0x80000000u); // bit 0 is the first word's top bit
    EXPECT_EQ(Word(map, 0, 2), 0x00000001u);
    EXPECT_EQ(Word(map, 2, 2), 0x04000000u);
    EXPECT_TRUE(map.SetBit(0, 0, 0));
    EXPECT_FALSE(map.GetBit(0, 0));

    map.Fill(static_cast<unsigned char>(7));
    EXPECT_EQ(Word(map, 2, 2), 0xFFFFFFFFu); // the bits beyond the width too
    EXPECT_TRUE(map.GetBit(1, 95));

    CBitMap2D empty(&controller);
    EXPECT_FALSE(empty.SetBit(0, 0, 1));
    EXPECT_FALSE(empty.GetBit(0, 0));
}

TEST(BitMap2D, ResizeKeepsTheCommonBits)
{
    TRecordingController controller;
    CBitMap2D map(&controller, 2, 40);
    map.Fill(static_cast<unsigned char>(0));
    map.SetBit(1, 33, 1);
    map.SetBit(0, 5, 1);
    ASSERT_EQ(map.Resize(3, 100), 0);
    int rows = 0, bits = 0;
    map.GetSize(&rows, &bits);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(bits, 100);
    EXPECT_TRUE(map.GetBit(1, 33));
    EXPECT_TRUE(map.GetBit(0, 5));
    EXPECT_FALSE(map.GetBit(2, 33));

    // The array's own four-argument form is disabled; refused shapes change nothing.
    EXPECT_EQ(map.Resize(1, 1, 1, 0), 1);
    EXPECT_EQ(map.Resize(4, -1), CArray2D::kNoRoom);
    EXPECT_EQ(map.Resize(0, 64), 0);
    map.GetSize(&rows, &bits);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(bits, 100);

    CBitMap2D copy(map);
    copy.GetSize(&rows, &bits);
    EXPECT_EQ(bits, 100);
    EXPECT_TRUE(copy.GetBit(1, 33));
    CBitMap2D assigned(&controller, 1, 1);
    assigned = copy;
    assigned.GetSize(&rows, &bits);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(bits, 100);
    EXPECT_TRUE(assigned.GetBit(0, 5));
}

TEST(BitMap2D, StreamsKeepTheWidthAndTakeOnlyWords)
{
    TRecordingController controller;
    CBitMap2D map(&controller, 2, 40);
    map.Fill(static_cast<unsigned char>(0));
    map.SetBit(1, 0, 1);
    std::vector<char> bytes(static_cast<size_t>(map.GetStreamSize()));
    ASSERT_EQ(bytes.size(), 12u + 2 * 2 * 4);
    ASSERT_EQ(map.SaveToStream(bytes.data()), 0);
    const unsigned char header[] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 4};
    EXPECT_EQ(std::memcmp(bytes.data(), header, 12), 0);
    uint32_t word = 0;
    std::memcpy(&word, bytes.data() + 12 + 8, 4);
    EXPECT_EQ(word, 0x80000000u); // native byte order

    CBitMap2D loaded(&controller, 1, 64);
    ASSERT_EQ(loaded.LoadFromStream(bytes.data(), static_cast<long>(bytes.size())), 0);
    int rows = 0, bits = 0;
    loaded.GetSize(&rows, &bits);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(bits, 64); // the width is not stored
    EXPECT_TRUE(loaded.GetBit(1, 0));

    // Items other than words would put bits outside the block.
    std::vector<char> bytes1 = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0x55};
    EXPECT_EQ(loaded.LoadFromStream(bytes1.data(), static_cast<long>(bytes1.size())), CArray2D::kBadStream);
    EXPECT_TRUE(loaded.GetBit(1, 0));
    EXPECT_FALSE(loaded.SetBit(1, 64, 1)); // beyond the loaded words
}

TEST(Array2DIterator, WalksFromBothEnds)
{
    TRecordingController controller;
    CArray2D a(&controller, 2, 2, sizeof(int));
    for (int k = 0; k < 4; ++k)
        a.SetItem(k, reinterpret_cast<char*>(&k));

    CArray2DIterator it(&a, CArray2DIterator::kBefore);
    std::vector<int> seen;
    int item = -1;
    while (it.Next(reinterpret_cast<char*>(&item)))
        seen.push_back(item);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(it.CurrentIndex(), CArray2DIterator::kPast);
    ASSERT_TRUE(it.Previous(reinterpret_cast<char*>(&item)));
    EXPECT_EQ(item, 3);
    seen.clear();
    while (it.Previous(reinterpret_cast<char*>(&item)))
        seen.push_back(item);
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(it.CurrentIndex(), CArray2DIterator::kBefore);
    EXPECT_FALSE(it.Current(reinterpret_cast<char*>(&item)));

    struct Case {
        int start, current, next;
    };
    const Case resets[] = {{-1, -1, 0}, {-7, -1, 0}, {0, 0, 1}, {3, 3, -2}, {4, -2, -2}, {-2, -2, -2}};
    for (const Case& c : resets) {
        it.ResetTo(c.start);
        EXPECT_EQ(it.CurrentIndex(), c.current) << c.start;
        EXPECT_EQ(it.NextIndex(), c.next) << c.start;
    }

    EXPECT_EQ(CArray2DIterator(&a, 0).PtrToCurrent(), nullptr); // not locked
    {
        CLockedArray2DIterator locked(&a, CArray2DIterator::kBefore);
        EXPECT_TRUE(a.IsLocked());
        int sum = 0;
        while (char* p = locked.PtrToNext()) {
            std::memcpy(&item, p, sizeof item);
            sum += item;
        }
        EXPECT_EQ(sum, 6);
    }
    EXPECT_FALSE(a.IsLocked());
}

} // namespace
