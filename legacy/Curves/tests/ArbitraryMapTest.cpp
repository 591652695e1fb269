/*
 * Exercises curve maps and curve files through their public calls, on one controller that can
 * resize a block and one that refuses to. Most checks read a single entry across all curves: an
 * identity curve shows the entry's own index there, while a filled curve shows its fill value, so
 * one short row reveals which curves moved. The map must be unlocked between steps, because adding
 * and removing curves is refused under a lock.
 */
#include "CArbitraryMap.h"
#include "CNewDataController.h"
#include "UAMapDataFork.h"

#include "../../Array/tests/TestControllers.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using legacytest::TResizableController;

// Entry `at` of every curve, one byte a curve.
std::vector<int> column(CArbitraryMap& map, int at)
{
    std::vector<int> values;
    CMapLock lock(map);
    // The cast keeps levels above 127 positive where char is signed; without it 200 would read as
    // -56.
    for (int c = 0; c < map.CountCurves(); ++c)
        values.push_back(static_cast<unsigned char>(map.GetCurve(static_cast<int16_t>(c))[at]));
    return values;
}

// The curve must exist, since GetCurve's result goes straight to memset.
void fill(CArbitraryMap& map, int16_t curve, char value)
{
    CMapLock lock(map);
    std::memset(map.GetCurve(curve), value, 256);
}

TEST(ArbitraryMap, NewCurvesAreIdentitiesAndResetScales)
{
    CNewDataController heap;
    CArbitraryMap map(&heap, 3L);
    EXPECT_EQ(map.CountCurves(), 3);
    // Four bytes of count and 3 * 256 bytes of curves.
    EXPECT_EQ(map.GetStreamSize(), 772u);
    EXPECT_EQ(column(map, 200), (std::vector<int>{200, 200, 200}));
    EXPECT_EQ(map.GetCurve(0), nullptr); // not locked

    map.Reset(CArbitraryMap::kAllCurves, 0, 127);
    // Entry 1 is floor(128 * 1 / 256 + 0.5) = floor(1.0) = 1.
    EXPECT_EQ(column(map, 1), (std::vector<int>{1, 1, 1}));
    // Entry 255 is floor(127.5 + 0.5) = 128, one above the requested high of 127.
    EXPECT_EQ(column(map, 255), (std::vector<int>{128, 128, 128}));
    map.Reset(CArbitraryMap::kLastCurve, 0, 255);
    EXPECT_EQ(column(map, 255), (std::vector<int>{128, 128, 255}));
    map.Reset(7, 0, 0); // no such curve: nothing changes
    EXPECT_EQ(column(map, 255), (std::vector<int>{128, 128, 255}));

    CMapLock lock(map);
    EXPECT_EQ(map.GetCurve(CArbitraryMap::kAllCurves), map.GetCurve(0));
    EXPECT_EQ(map.GetCurve(CArbitraryMap::kLastCurve), map.GetCurve(2));
    EXPECT_EQ(map.GetCurve(3), nullptr);
    EXPECT_EQ(map.GetCurve(-2), nullptr);
}

TEST(ArbitraryMap, CurvesAreAddedAndRemovedInPlace)
{
    TResizableController controller;
    CArbitraryMap map(&controller, 2L);
    fill(map, 0, 'A');
    fill(map, 1, 'B');
    EXPECT_EQ(map.AddCurveAt(0), 0);
    // The new identity takes index 0 and shows 9 at entry 9; the two filled curves move up behind
    // it.
    EXPECT_EQ(column(map, 9), (std::vector<int>{9, 'A', 'B'}));
    EXPECT_EQ(map.RemoveCurve(CArbitraryMap::kLastCurve), 0);
    EXPECT_EQ(column(map, 9), (std::vector<int>{9, 'A'}));
    // The block still has room for three curves, so this add needs no resize.
    EXPECT_EQ(map.AddCurveAt(40), 0); // past the end: appended
    EXPECT_EQ(column(map, 9), (std::vector<int>{9, 'A', 9}));
    EXPECT_EQ(map.RemoveCurve(0), 0);
    EXPECT_EQ(column(map, 9), (std::vector<int>{'A', 9}));
    EXPECT_EQ(map.Allocated(), 3 * 256); // the block never shrinks
    EXPECT_EQ(map.RemoveCurve(99), 0);   // past the end drops the last
    EXPECT_EQ(column(map, 9), (std::vector<int>{'A'}));
    EXPECT_EQ(map.RemoveCurve(-3), 0); // touches nothing
    EXPECT_EQ(map.CountCurves(), 1);

    CNewDataController heap;
    CArbitraryMap fixed(&heap, 2L);
    // The code differs from kNoRoom, so it is the controller's own error passed through. The count
    // and the curves must survive the failed add.
    EXPECT_EQ(fixed.AddCurveAt(0), -111);
    EXPECT_EQ(fixed.CountCurves(), 2);
    EXPECT_EQ(column(fixed, 5), (std::vector<int>{5, 5}));
}

TEST(ArbitraryMap, StreamsCopiesAndComparisons)
{
    TResizableController controller;
    CArbitraryMap map(&controller, 2L);
    fill(map, 1, 7);
    map.RemoveCurve(1); // the stream keeps the room of the removed curve
    std::vector<char> stream(map.GetStreamSize());
    // Two curves of room plus the count, 2 * 256 + 4, though one curve is left.
    ASSERT_EQ(stream.size(), 516u);
    EXPECT_EQ(map.SaveToStream(stream.data()), 0);
    EXPECT_EQ(std::string(stream.data(), 4), std::string("\0\0\0\1", 4));

    CArbitraryMap loaded(&controller);
    EXPECT_EQ(loaded.LoadFromStream(stream.data(), static_cast<long>(stream.size())), 0);
    EXPECT_EQ(loaded.CountCurves(), 1);
    EXPECT_EQ(column(loaded, 77), (std::vector<int>{77}));
    // Streams that announce more than they hold, or a negative count, are
    // refused and change nothing.
    EXPECT_EQ(loaded.LoadFromStream(stream.data(), 200), -39);
    // Too short to hold even the count.
    EXPECT_EQ(loaded.LoadFromStream(stream.data(), 3), -39);
    const char negative[4] = {'\xFF', '\xFF', '\xFF', '\xFF'};
    EXPECT_EQ(loaded.LoadFromStream(negative, 4), -19);
    EXPECT_EQ(loaded.CountCurves(), 1);

    CArbitraryMap copy(map);
    EXPECT_EQ(copy.CountCurves(), 1);
    // Both blocks were sized for one curve, by the copy and by the load, so their contents are
    // compared.
    EXPECT_TRUE(copy == loaded);
    // The copy's block is 256 bytes while the original kept 512, and a difference in size settles
    // the comparison before any curve is read.
    EXPECT_FALSE(copy == map); // a block of another size
    EXPECT_TRUE(map == map);
    fill(copy, 0, 1);
    // The blocks are equally large here, so it is the contents that differ.
    EXPECT_FALSE(copy == loaded);
    copy = map;
    EXPECT_EQ(copy.CountCurves(), 1);
    EXPECT_EQ(column(copy, 3), (std::vector<int>{3}));

    CArbitraryMap a(&controller), b(&controller);
    // With no bytes allocated on either side the comparison succeeds without needing a lock.
    EXPECT_TRUE(a == b); // neither has room
    // Disposing of a map that never had a block must be harmless.
    a.DisposeMap();
    EXPECT_EQ(a.CountCurves(), 0);
}

TEST(ArbitraryMap, CurveFilesHoldRawCurves)
{
    qeltest::TempDir dir;
    TResizableController controller;
    // 700 bytes hold two curves; the remainder is ignored.
    std::string bytes(700, '\x11');
    bytes.replace(256, 256, std::string(256, '\x22'));
    const std::string path = dir.write("two.crv", bytes);
    CArbitraryMap map(&controller);
    // 700 / 256 gives two curves, and the last 188 bytes are left over.
    EXPECT_EQ(UAMapDataFork::LoadFromFile(map, qeltest::Utf8Marked(path).c_str()), 0);
    EXPECT_EQ(column(map, 0), (std::vector<int>{0x11, 0x22}));

    const std::string saved = dir / "saved.crv";
    EXPECT_EQ(UAMapDataFork::SaveToFile(map, saved.c_str(), 0, 0), 0);
    EXPECT_EQ(qeltest::TempDir::read(saved), bytes.substr(0, 512));
    const std::string one = dir / "one.crv";
    EXPECT_EQ(UAMapDataFork::SaveToFile(map, 1, one.c_str(), 0, 0), 0);
    EXPECT_EQ(qeltest::TempDir::read(one), std::string(256, '\x22'));
    // The missing curve is noticed before the file is written, so one.crv still holds the 0x22
    // bytes that the next load relies on.
    EXPECT_EQ(UAMapDataFork::SaveToFile(map, 5, one.c_str(), 0, 0), -108);

    // Loading curve 3 of a two-curve map adds identities up to it.
    EXPECT_EQ(UAMapDataFork::LoadFromFile(map, 3, one.c_str()), 0);
    // Curve 2 was added only to reach curve 3 and stays an identity, hence 4 at entry 4.
    EXPECT_EQ(column(map, 4), (std::vector<int>{0x11, 0x22, 4, 0x22}));

    CArbitraryMap empty(&controller);
    EXPECT_EQ(UAMapDataFork::LoadFromFile(empty, qeltest::Utf8Marked(dir / "missing.crv").c_str()), -1);
    EXPECT_EQ(empty.CountCurves(), 0);
    CNewDataController heap;
    CArbitraryMap fixed(&heap, 1L);
    // Two curves need 512 bytes where the block has 256, and this controller refuses to grow it.
    EXPECT_EQ(UAMapDataFork::LoadFromFile(fixed, qeltest::Utf8Marked(path).c_str()), -111);
    EXPECT_EQ(fixed.CountCurves(), 1);
}

} // namespace
