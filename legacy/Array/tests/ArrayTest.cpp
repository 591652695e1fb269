#include "CArray.h"
#include "TestControllers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using legacytest::TRecordingController;

std::vector<long long> Items(CArray& a)
{
    std::vector<long long> out(static_cast<size_t>(a.GetSize()));
    for (int k = 0; k < a.GetSize(); ++k)
        a.GetItem(k, reinterpret_cast<char*>(&out[static_cast<size_t>(k)]));
    return out;
}

TEST(Array, ItemsLocksAndPointers)
{
    TRecordingController controller;
    CArray none(&controller, sizeof(long long));
    ASSERT_EQ(controller.sizes, (std::vector<int>{0})); // a zero-byte block at once
    EXPECT_NE(none.Lock(), nullptr);
    EXPECT_TRUE(none.IsLocked());
    none.Unlock();

    CArray a(&controller, 4, sizeof(long long));
    for (long long k = 0; k < 4; ++k)
        EXPECT_TRUE(a.SetItem(static_cast<int>(k), reinterpret_cast<char*>(&k)));
    long long item = 0;
    for (int bad : {-1, 4})
        EXPECT_FALSE(a.GetItem(bad, reinterpret_cast<char*>(&item))) << bad;
    EXPECT_EQ(a.CalculateItemOffset(3), 24);
    EXPECT_EQ(a.CalculateItemOffset(4), -1);
    EXPECT_EQ(a.GetItemPtr(0), nullptr); // only while locked
    a.Lock();
    a.Lock();
    ASSERT_NE(a.GetItemPtr(2), nullptr);
    std::memcpy(&item, a.GetItemPtr(2), sizeof item); // blocks need not be aligned
    EXPECT_EQ(item, 2);
    EXPECT_EQ(a.GetItemPtr(4), nullptr);
    a.Unlock();
    EXPECT_TRUE(a.IsLocked());
    a.Unlock();
    EXPECT_FALSE(a.IsLocked());
    {
        CLockedArray hold(&a);
        EXPECT_TRUE(a.IsLocked());
    }
    EXPECT_FALSE(a.IsLocked());
}

TEST(Array, GrowthKeepsItemsAndNeverShrinks)
{
    TRecordingController controller;
    CArray a(&controller, 4, 8);
    for (long long k = 0; k < 4; ++k)
        a.SetItem(static_cast<int>(k), reinterpret_cast<char*>(&k));
    ASSERT_EQ(a.Resize(10, 8), 0);
    EXPECT_EQ(controller.sizes.back(), 80); // exactly the bytes asked for
    const std::vector<long long> grown = Items(a);
    ASSERT_EQ(grown.size(), 10u);
    EXPECT_EQ((std::vector<long long>(grown.begin(), grown.begin() + 4)), (std::vector<long long>{0, 1, 2, 3}));

    const size_t blocks = controller.sizes.size();
    ASSERT_EQ(a.Resize(2, 8), 0);
    EXPECT_EQ(controller.sizes.size(), blocks); // the block stays
    EXPECT_EQ(Items(a), (std::vector<long long>{0, 1}));
    ASSERT_EQ(a.Resize(4, 4), 0); // a non-empty array keeps its item size
    EXPECT_EQ(a.GetItemSize(), 8u);
    EXPECT_EQ(Items(a), (std::vector<long long>{0, 1, 2, 3}));

    // Refused counts change nothing.
    for (int count : {-1, 1 << 30}) {
        EXPECT_EQ(a.Resize(count, 8), CArray::kNoRoom) << count;
        EXPECT_EQ(a.GetSize(), 4);
    }
    controller.refuse = 1;
    EXPECT_EQ(a.Resize(40, 8), -108);
    EXPECT_EQ(Items(a), (std::vector<long long>{0, 1, 2, 3}));

    CArray empty(&controller);
    ASSERT_EQ(empty.Resize(3, 2), 0); // an empty array takes the new item size
    EXPECT_EQ(empty.GetItemSize(), 2u);
    EXPECT_EQ(empty.GetSize(), 3);
}

TEST(Array, CopiesAndStreams)
{
    TRecordingController controller;
    CArray a(&controller, 3, 2);
    for (short k = 0; k < 3; ++k)
        a.SetItem(k, reinterpret_cast<char*>(&k));
    CArray copy(a);
    EXPECT_EQ(copy.GetSize(), 3);
    EXPECT_EQ(copy.GetStreamSize(), 8 + 6);
    EXPECT_EQ(copy.GetStreamDataOffset(), 8);

    std::vector<char> bytes(static_cast<size_t>(a.GetStreamSize()));
    ASSERT_EQ(a.SaveToStream(bytes.data()), 0);
    const unsigned char header[] = {0, 0, 0, 3, 0, 0, 0, 2};
    EXPECT_EQ(std::memcmp(bytes.data(), header, 8), 0);
    short first = 0;
    std::memcpy(&first, bytes.data() + 8 + 2, 2);
    EXPECT_EQ(first, 1); // items as the bytes they are in memory

    CArray target(&controller, 1, 2);
    target.Lock();
    target = a; // locked: unchanged
    EXPECT_EQ(target.GetSize(), 1);
    target.Unlock();
    target = a;
    EXPECT_EQ(target.GetSize(), 3);

    CArray loaded(&controller);
    ASSERT_EQ(loaded.LoadFromStream(bytes.data(), static_cast<long>(bytes.size())), 0);
    std::vector<char> again(bytes.size());
    ASSERT_EQ(loaded.SaveToStream(again.data()), 0);
    EXPECT_EQ(again, bytes);

    // A short or malformed stream answers -1 and changes nothing.
    struct Case {
        std::vector<unsigned char> stream;
        const char* what;
    };
    const Case refused[] = {
        {{0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 1, 0, 2}, "one byte short"},
        {{0, 0, 0, 0, 0, 0, 0}, "short header"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1}, "negative count"},
        {{0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "count times size beyond 64 bits of room"},
        {{0, 0, 0, 2, 0x80, 0, 0, 0, 1}, "item size beyond the bytes"},
        {{0, 0, 0, 0, 0xC4, 0xC4, 0xC4, 0xC4}, "no items of a size above the largest block"},
        {{0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xF0}, "no items of one byte above the largest block"},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(loaded.LoadFromStream(reinterpret_cast<const char*>(c.stream.data()), static_cast<long>(c.stream.size())),
                  CArray::kBadStream)
            << c.what;
        ASSERT_EQ(loaded.SaveToStream(again.data()), 0);
        EXPECT_EQ(again, bytes) << c.what;
    }
    EXPECT_EQ(loaded.LoadFromStream(nullptr, 100), CArray::kBadStream);
}

} // namespace
