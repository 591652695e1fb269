#include "CScaledLong.h"
#include "CSortableListOfLongs.h"

#include "CNewDataController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

TEST(ScaledLong, StoresUnscaledAndReadsAtAnyScale)
{
    CScaledLong ten;
    ten.SetValue(10, 2);
    EXPECT_EQ(ten.GetValue(1), 5);
    EXPECT_EQ(ten.GetValue(4), 20);
    EXPECT_EQ(CScaledLong(10, 2).GetValue(1), 5);
    EXPECT_EQ(CScaledLong().GetValue(3), 0);

    // Nearest, with exact halves toward zero, both ways.
    const struct {
        int64_t value;
        double scale;
        int64_t stored;
    } sets[] = {
        {3, 2, 1}, {-3, 2, -1}, {7, 4, 2}, {-7, 4, -2}, {5, 2, 2}, {9, 0.5, 18}, {0, 3, 0},
    };
    for (const auto& c : sets) {
        CScaledLong v;
        v.InitScaledLong(c.value, c.scale);
        EXPECT_EQ(v.GetValue(1), c.stored) << c.value << " at " << c.scale;
    }
    const struct {
        int64_t stored;
        double scale;
        int64_t read;
    } gets[] = {
        {3, 0.5, 1}, {-3, 0.5, -1}, {7, 0.25, 2}, {-7, 0.25, -2}, {6, 1.5, 9},
    };
    for (const auto& c : gets) {
        CScaledLong v;
        v = c.stored;
        EXPECT_EQ(v.GetValue(c.scale), c.read) << c.stored << " at " << c.scale;
    }
}

TEST(ScaledLong, ResultsOutsideTheBoundsAreRefused)
{
    CScaledLong v;
    v = 5;
    // Stored values outside the bounds leave the old one.
    for (const auto& [value, scale] : std::vector<std::pair<int64_t, double>>{
             {1247483648, 1}, {-1247483649, 1}, {3000000000, 2}, {7, 0}, {7, std::nan("")}}) {
        v.SetValue(value, scale);
        EXPECT_EQ(v.GetValue(1), 5) << value << " at " << scale;
    }
    v.SetValue(1247483647, 1);
    EXPECT_EQ(v.GetValue(1), 1247483647);
    v.SetValue(-1247483648, 1);
    EXPECT_EQ(v.GetValue(1), -1247483648);

    // A reading outside the bounds gives the stored value.
    v = 623741824;
    EXPECT_EQ(v.GetValue(2), 623741824);
    v = 623741823;
    EXPECT_EQ(v.GetValue(2), 1247483646);
    v = 1000;
    EXPECT_EQ(v.GetValue(INFINITY), 1000);
}

TEST(ScaledLong, OperatorsWorkOnTheStoredValue)
{
    CScaledLong a;
    a = 10;
    const CScaledLong b(6, 2); // stores 3
    a += b;
    EXPECT_EQ(a.GetValue(1), 13);
    a -= 4;
    EXPECT_EQ(a.GetValue(1), 9);
    a += 1;
    a -= b;
    EXPECT_EQ(a.GetValue(1), 7);
    EXPECT_EQ(a + b, 10);
    EXPECT_EQ(a - b, 4);
    a = b;
    EXPECT_EQ(a.GetValue(2), 6);
    a.DisposeScaledLong();
    EXPECT_EQ(a.GetValue(1), 3);
}

std::vector<int32_t> items(CSortableListOfLongs& list)
{
    std::vector<int32_t> values;
    for (int i = 0; i < list.CountItems(); ++i) {
        int32_t v = 0;
        EXPECT_TRUE(list.GetItem(i, &v));
        values.push_back(v);
    }
    return values;
}

TEST(SortableListOfLongs, SortsAscending)
{
    CNewDataController memory;
    const std::vector<std::vector<int32_t>> cases = {
        {9, 5, 7, 1, 3},
        {INT32_MAX, -1, INT32_MIN, 0, 5, INT32_MIN, 1},
        {4, 4, -4},
        {42},
        {},
    };
    for (const auto& values : cases) {
        CSortableListOfLongs list(&memory);
        EXPECT_EQ(list.GetItemSize(), sizeof(int32_t));
        if (!values.empty())
            list.AddItems(values.data(), static_cast<int>(values.size()));
        ASSERT_EQ(list.Sort(), 0);
        std::vector<int32_t> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(items(list), sorted);
    }
}

TEST(SortableListOfLongs, ComparesByDifference)
{
    CNewDataController memory;
    CSortableListOfLongs list(10, &memory);
    const int32_t values[] = {5, 9, 9, INT32_MIN, 1, INT32_MAX, -1};
    list.AddItems(values, 7);
    EXPECT_EQ(list.CompareItems(0, 1), -4);
    EXPECT_EQ(list.CompareItems(1, 0), 4);
    EXPECT_EQ(list.CompareItems(1, 2), 0);
    // Differences beyond 32 bits keep their sign.
    EXPECT_LT(list.CompareItems(3, 4), 0);
    EXPECT_GT(list.CompareItems(5, 6), 0);
    EXPECT_EQ(list.CompareItems(5, 3), INT32_MAX);
    // An item that cannot be read compares equal.
    EXPECT_EQ(list.CompareItems(0, 99), 0);
    EXPECT_EQ(list.CompareItems(-5, 0), 0);
    EXPECT_EQ(list.GetClassID(), CSortableListOfLongs::kClassID);
}

} // namespace
