#include "LutFile.h"
#include "NCurve.h"
#include "NCurveLUT.h"
#include "NItemLUT.h"
#include "NPath.h"
#include "TempDir.h"
#include "UColorFunc.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace lutfile;

namespace {

// Three inks of strength 100, each of two points in falling input order.
std::string threeInks()
{
    std::string f = header() + settings8("Inks", 0, 250, 3);
    for (int i = 0; i < 3; ++i)
        f += ink11(40 + i, 100) + point(65535, 60000 - i) + point(0, 1000 * i);
    return f;
}

class LutFileTest : public testing::Test {
protected:
    std::string write(const std::string& bytes) { return _dir.write("inks.lut", bytes); }
    qeltest::TempDir _dir;
};

TEST_F(LutFileTest, LoadsInksAndPoints)
{
    NCurveLUT lut;
    ASSERT_EQ(lut.LoadFromFile(write(threeInks())), 0);
    EXPECT_EQ(lut.Count(), 3);
    EXPECT_EQ(lut.inkCount(), 3);
    EXPECT_DOUBLE_EQ(lut.scale(), 100);
    EXPECT_DOUBLE_EQ(lut.storedPercent(), 250);
    EXPECT_EQ(std::string(lut.name().Data()), "Inks");
    // Sorted by input; levels above 32767 read back negative.
    TCurvePoints points;
    ASSERT_EQ(lut.GetCurve(2, points), 0);
    EXPECT_EQ(points, (TCurvePoints{{0, 2000}, {-1, static_cast<int16_t>(59998)}}));
    EXPECT_EQ(lut.GetCurve(3, points), -1);
    EXPECT_EQ(lut.GetCurve(-1, points), -1);
    EXPECT_EQ(lut.GetCurveID(1), "41");
    EXPECT_EQ(lut.GetCurveID(7), "");
    EXPECT_EQ(lut.items()[0].extra[0], 'x');

    // The classes are made by name.
    for (const NRuntimeClass* c : {NCurveLUT::GetThisClass(), NCurveItem::GetThisClass(), NItemLUT::GetThisClass()}) {
        NBaseObject* made = c->CreateObject();
        ASSERT_NE(made, nullptr) << c->_className;
        EXPECT_TRUE(made->IsKindOf(c));
        delete made;
    }
    EXPECT_TRUE(NCurveLUT::GetThisClass()->IsDerivedFrom(NCurveMap::GetThisClass()));

    // Through NCurve: a "lut" file makes an ink-curve map.
    NCurve curve(NPath(qeltest::Utf8(write(threeInks()))));
    EXPECT_EQ(curve.GetCurveType(), 1);
    EXPECT_EQ(curve.Count(), 3);
    int table[256];
    EXPECT_TRUE(curve.RasterPoints8(table, 0));
}

TEST_F(LutFileTest, AFileWhoseNameIsNotAsciiIsRead)
{
    // A curve map's path is UTF-8, read directly or through NCurve.
    const std::string path = _dir.write("Encres d'\xC3\xA9t\xC3\xA9.lut", threeInks());
    NCurveLUT lut;
    ASSERT_EQ(lut.LoadFromFile(path), 0);
    EXPECT_EQ(lut.Count(), 3);
    NCurve curve(NPath(qeltest::Utf8(path)));
    EXPECT_EQ(curve.GetCurveType(), 1);
    EXPECT_EQ(curve.Count(), 3);
}

TEST_F(LutFileTest, SettingsKindsCountsAndIds)
{
    // Twenty announced inks are sixteen; a seventeenth ink record counts but
    // holds nothing.
    std::string many = header() + settings10("", 1, 400, 80, 20);
    for (int i = 0; i < 17; ++i)
        many += ink11(i, 50) + point(0, 0) + point(65535, 65535);
    NCurveLUT lut;
    ASSERT_EQ(lut.LoadFromFile(write(many)), 0);
    EXPECT_EQ(lut.inkCount(), 16);
    EXPECT_EQ(lut.Count(), 17);
    EXPECT_EQ(lut.items()[15].points.size(), 2u);
    EXPECT_TRUE(lut.items()[16].points.empty());
    EXPECT_EQ(lut.GetCurveID(16), "-1");
    EXPECT_EQ(lut.smooth(), 1);
    EXPECT_DOUBLE_EQ(lut.scale(), 80);

    // Ids 27 to 34 within the ink count become -1.
    NCurveLUT ids;
    ASSERT_EQ(ids.LoadFromFile(write(header() + settings8("", 0, 0, 3) + ink7(28) + ink7(40) + ink7(34) +
                                     record(1, "", 1))),
              0);
    EXPECT_EQ(ids.GetCurveID(0), "-1");
    EXPECT_EQ(ids.GetCurveID(1), "40");
    EXPECT_EQ(ids.GetCurveID(2), "34");
    EXPECT_EQ(ids.GetCurveID(3), "-1");
    EXPECT_EQ(ids.items()[1].extra[0], 'e');

    // Points in percent, and the kept values.
    NCurveLUT percent;
    ASSERT_EQ(percent.LoadFromFile(write(header() + settings8("", 0, 0, 1) + ink11(1, 100) + pointPercent(50, 25) +
                                         pointPercent(150, -5) + record(14, leDouble(2.5)) +
                                         record(17, le32(7)) + record(20, le32(9)) + record(16, "ignored"))),
              0);
    TCurvePoints points;
    percent.GetCurve(0, points);
    EXPECT_EQ(points, (TCurvePoints{{32767, 16383}, {-1, 0}}));
    EXPECT_DOUBLE_EQ(percent.value14(), 2.5);
    EXPECT_EQ(percent.value17(), 7);
    EXPECT_EQ(percent.value20(), 9);

    const int table[] = {5, 6, 7, 8};
    EXPECT_EQ(NCurveLUT::getIdTintaCompatible(28, 0, table, 0), 28);
    EXPECT_EQ(NCurveLUT::getIdTintaCompatible(6, 0, table, 3), 6);
    EXPECT_EQ(NCurveLUT::getIdTintaCompatible(28, 0, table, 3), 6);
    EXPECT_EQ(NCurveLUT::getIdTintaCompatible(33, 0, table, 3), 33);
}

TEST_F(LutFileTest, RasterisesWithTheInkAndFileStrengths)
{
    NCurveLUT lut;
    ASSERT_EQ(lut.LoadFromFile(write(header() + settings10("", 0, 0, 80, 2) + ink11(1, 50) + point(0, 0) +
                                     point(65535, 65535) + ink11(2, 100) + point(0, 0))),
              0);
    std::vector<int> wide(65536), narrow(256);
    ASSERT_TRUE(lut.RasterPoints16(wide.data(), 0));
    // The factor is 0.5 * 0.8.
    for (int x : {0, 1000, 40000, 65535})
        EXPECT_EQ(wide[static_cast<size_t>(65535 - x)], 65535 - static_cast<int>(std::trunc(x * 0.4))) << x;
    ASSERT_TRUE(lut.RasterPoints8(narrow.data(), 0));
    EXPECT_EQ(narrow[0], static_cast<int>(std::trunc(255 * 0.4)));
    // An ink of one point has no curve; no ink at all neither.
    EXPECT_FALSE(lut.RasterPoints16(wide.data(), 1));
    EXPECT_FALSE(lut.RasterPoints8(narrow.data(), 2));

    // Assignment appends the inks and takes the rasterising settings.
    NCurveLUT copy;
    copy = static_cast<const NCurveMap&>(lut);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_DOUBLE_EQ(copy.scale(), 80);
    std::vector<int> again(65536);
    ASSERT_TRUE(copy.RasterPoints16(again.data(), 0));
    EXPECT_EQ(again, wide);
}

TEST_F(LutFileTest, ColourRowsGiveTheSummary)
{
    // Five rows from 0 % to 100 %; the ink at 60 % lies between rows 2 and 3.
    std::string f = header() + settings8("", 0, 0, 2) + ink11(1, 60) + rowsHeader(5);
    for (int r = 0; r < 5; ++r)
        f += row(95 - 10 * r, r, -r);
    // The second ink's strength lies beyond 100 %: its last row.
    f += ink11(2, 250) + rowsHeader(2) + row(90, 1, 2) + row(20, 30, 40);
    NCurveLUT lut;
    ASSERT_EQ(lut.LoadFromFile(write(f)), 0);
    EXPECT_EQ(lut.hasLab(), 1);
    EXPECT_NEAR(lut.inkLabAtPercent()[0][0], 95 - 10 * 2.4, 1e-9);
    EXPECT_NEAR(lut.inkLabAtPercent()[0][1], 2.4, 1e-9);
    EXPECT_NEAR(lut.inkLab()[0][0], 95 - 30, 1e-9);
    EXPECT_DOUBLE_EQ(lut.inkLab()[1][0], 20);
    EXPECT_DOUBLE_EQ(lut.whiteL(), 100);
    EXPECT_DOUBLE_EQ(lut.whiteAB()[0], 1);
    EXPECT_DOUBLE_EQ(lut.whiteAB()[1], 2);
    EXPECT_EQ(lut.items()[0].rowsInfo[0], 'r');
}

TEST_F(LutFileTest, MalformedFilesFailCleanly)
{
    const std::string good = threeInks();
    const struct {
        const char* what;
        std::string bytes;
        int result;
        int count;
    } cases[] = {
        {"empty", "", -1, 0},
        {"truncated header", good.substr(0, 10), -1, 0},
        {"bad signature", std::string(18, 'x') + good.substr(18), -1, 0},
        {"no first record", header(), -1, 0},
        {"first record of kind 0", header() + record(0, name256("old") + le32(1)), -1, 0},
        {"unknown first record", header() + record(33, "zz"), -1, 0},
        {"ink count 0", header() + settings8("", 0, 0, 0), -1, 0},
        {"negative ink count", header() + settings8("", 0, 0, -5), -1, 0},
        {"short settings record", header() + record(8, "\x03" "abc"), -1, 0},
        // A record whose data cannot be read fails the load; the inks
        // taken before it stay.
        {"a record claiming more than the file holds",
         header() + settings8("", 0, 0, 1) + ink11(1, 100) + le32(2) + le32(100000) + le16(2) + "abc", -1, 1},
        {"cut in the middle of a point", good.substr(0, good.size() - 5), -1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NCurveLUT lut;
        EXPECT_EQ(lut.LoadFromFile(write(c.bytes)), c.result);
        EXPECT_EQ(lut.Count(), c.count);
    }
    NCurveLUT missing;
    EXPECT_EQ(missing.LoadFromFile(_dir / "nothing.lut"), -1);
}

TEST_F(LutFileTest, OversizedRecordsAndRowsStayInTheirBuffers)
{
    // A point record far longer than its buffer, a row shorter than a row,
    // more rows than announced, and a row count the file cannot hold.
    std::string f = header() + settings8("", 0, 0, 2) + ink11(1, 50) +
                    record(2, le16(100) + le16(0) + le16(200) + le16(0) + std::string(5000, 'z'), 2) +
                    rowsHeader(2) + record(19, std::string(1, '\x02') + std::string(7, '\0') + leDouble(50), 3) +
                    row(40, 0, 0) + row(30, 0, 0) + row(20, 0, 0) + ink11(2, 50) + rowsHeader(0x7FFFFFFF) +
                    row(10, 0, 0);
    NCurveLUT lut;
    ASSERT_EQ(lut.LoadFromFile(write(f)), 0);
    ASSERT_EQ(lut.Count(), 2);
    const NCurveItem& first = lut.items()[0];
    ASSERT_EQ(first.points.size(), 1u);
    EXPECT_EQ(first.points[0].input(), 100);
    EXPECT_EQ(first.points[0].output(), 200);
    ASSERT_EQ(first.rowCount(), 2);
    EXPECT_DOUBLE_EQ(NCurveItem::RowValue(first.rows[0], 1), 50);
    EXPECT_DOUBLE_EQ(NCurveItem::RowValue(first.rows[0], 2), 0);
    EXPECT_DOUBLE_EQ(NCurveItem::RowValue(first.rows[1], 1), 40);
    // The block of the huge count holds only what the file has room for.
    const NCurveItem& second = lut.items()[1];
    EXPECT_LE(second.rowCount(), 20);
    EXPECT_DOUBLE_EQ(NCurveItem::RowValue(second.rows[0], 1), 10);
}

// --- Ink tables ------------------------------------------------------------------

std::vector<NItemLUT> points(std::initializer_list<std::pair<int, int>> list)
{
    std::vector<NItemLUT> out;
    for (const auto& p : list)
        out.emplace_back(static_cast<unsigned short>(p.first), static_cast<unsigned short>(p.second));
    return out;
}

TEST(InkTable, StraightLinesMirroredAndScaled)
{
    std::vector<unsigned short> wide(65536);
    std::vector<unsigned char> narrow(256);
    const auto identity = points({{0, 0}, {65535, 65535}});
    UColorFunc::CalcularTaulaTinta(identity, wide.data(), 0, 1);
    UColorFunc::CalcularTaulaTinta(identity, narrow.data(), 0, 1);
    for (int x = 0; x < 65536; x += 257)
        EXPECT_EQ(wide[static_cast<size_t>(65535 - x)], 65535 - x) << x;
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ(narrow[static_cast<size_t>(255 - x)], x) << x;
    UColorFunc::CalcularTaulaTinta(identity, wide.data(), 0, 0.5);
    EXPECT_EQ(wide[0], 32768);
    // Smoothing asks for more than two points.
    std::vector<unsigned short> smoothTwo(65536);
    UColorFunc::CalcularTaulaTinta(identity, smoothTwo.data(), 1, 1);
    UColorFunc::CalcularTaulaTinta(identity, wide.data(), 0, 1);
    EXPECT_EQ(smoothTwo, wide);
    // One point writes nothing.
    std::vector<unsigned short> untouched(65536, 7);
    UColorFunc::CalcularTaulaTinta(points({{100, 100}}), untouched.data(), 1, 1);
    EXPECT_EQ(untouched, std::vector<unsigned short>(65536, 7));
}

TEST(InkTable, EntriesOutsideThePointsTakeTheEndOutputs)
{
    const auto inner = points({{10000, 20000}, {30000, 25000}, {50000, 60000}});
    for (int smooth : {0, 1}) {
        SCOPED_TRACE(smooth);
        std::vector<unsigned short> wide(65536, 7);
        UColorFunc::CalcularTaulaTinta(inner, wide.data(), smooth, 1);
        for (int x : {0, 5000, 9999})
            EXPECT_EQ(wide[static_cast<size_t>(65535 - x)], 65535 - 20000) << x;
        for (int x : {50001, 60000, 65535})
            EXPECT_EQ(wide[static_cast<size_t>(65535 - x)], 65535 - 60000) << x;
        std::vector<unsigned char> narrow(256, 7);
        UColorFunc::CalcularTaulaTinta(inner, narrow.data(), smooth, 1);
        // 20000 / 257 rounds to 78 at input 39; 60000 to 233 from input 195.
        EXPECT_EQ(narrow[255], 78);
        EXPECT_EQ(narrow[255 - 38], 78);
        EXPECT_EQ(narrow[0], 233);
        EXPECT_EQ(narrow[255 - 196], 233);
    }
}

TEST(InkTable, SmoothedCurvesPassThroughThePoints)
{
    const auto bent = points({{0, 0}, {32768, 49152}, {65535, 65535}});
    std::vector<unsigned short> smooth(65536), straight(65536);
    UColorFunc::CalcularTaulaTinta(bent, smooth.data(), 1, 1);
    UColorFunc::CalcularTaulaTinta(bent, straight.data(), 0, 1);
    const auto T = [](const std::vector<unsigned short>& t, int x) { return 65535 - t[static_cast<size_t>(65535 - x)]; };
    EXPECT_NEAR(T(smooth, 0), 0, 1);
    EXPECT_NEAR(T(smooth, 32768), 49152, 2);
    EXPECT_NEAR(T(smooth, 65535), 65535, 1);
    // Between the points the curve rises above the straight lines, and it
    // never falls as the input rises.
    for (int x : {8000, 16000, 24000, 40000, 48000, 56000})
        EXPECT_GT(T(smooth, x), T(straight, x)) << x;
    for (int x = 1; x < 65536; ++x)
        ASSERT_GE(T(smooth, x), T(smooth, x - 1)) << x;

    // A piece of 15 levels or less is one chord: the straight line.
    const auto shortPiece = points({{0, 0}, {10, 1000}, {65535, 65535}});
    UColorFunc::CalcularTaulaTinta(shortPiece, smooth.data(), 1, 1);
    for (int x = 0; x <= 10; ++x)
        EXPECT_NEAR(T(smooth, x), 100 * x, 1) << x;

    // The 8-bit form smooths through its points with the spline.
    std::vector<unsigned char> narrow(256), narrowStraight(256);
    UColorFunc::CalcularTaulaTinta(bent, narrow.data(), 1, 1);
    UColorFunc::CalcularTaulaTinta(bent, narrowStraight.data(), 0, 1);
    EXPECT_NEAR(narrow[255 - 128], 191, 1);
    EXPECT_GT(narrow[255 - 64], narrowStraight[255 - 64]);

    // Two points at one place give no bisector; the table stays finite and in range.
    const auto repeated = points({{0, 0}, {30000, 30000}, {30000, 30000}, {65535, 65535}});
    UColorFunc::CalcularTaulaTinta(repeated, smooth.data(), 1, 1);
    EXPECT_NEAR(T(smooth, 30000), 30000, 2);
}

TEST(InkTable, PointsFromPercentages)
{
    const NItemLUT p(50.0, 120.0);
    EXPECT_EQ(p.input(), 32767);
    EXPECT_EQ(p.output(), 65535);
    EXPECT_DOUBLE_EQ(p.foutput(), 120);
    const NItemLUT q(static_cast<unsigned short>(65535), static_cast<unsigned short>(0));
    EXPECT_DOUBLE_EQ(q.finput(), 100);
    EXPECT_EQ(NItemLUT(std::nan(""), -3.0).input(), 0);
}

} // namespace
