#include "CapturedLog.h"
#include "NCurve.h"
#include "NCurveACV.h"
#include "NCurveLUT.h"
#include "NXML.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One curve of the points (input, output) (0, 0) and (255, 255), in the
// big-endian binary form of curve files.
const std::string kIdentityACV("\0\4\0\1\0\2\0\0\0\0\0\xFF\0\xFF", 14);

NCurve curveOfType(const std::string& bytes, const char* type)
{
    std::istringstream in(bytes);
    return NCurve(in, type);
}

NCurve withoutMap()
{
    return curveOfType("", "txt");
}

TEST(Curve, DefaultIsAnEmptyCurveFileSet)
{
    NCurve curve;
    ASSERT_NE(curve.map(), nullptr);
    EXPECT_EQ(curve.GetCurveType(), 0);
    EXPECT_EQ(curve.Count(), 0);
    EXPECT_STREQ(NCurve::GetThisClass()->_className, "NCurve");
    EXPECT_EQ(NCurve::GetThisClass()->_pfnCreateObject, nullptr);
    EXPECT_EQ(NCurveMap::GetThisClass()->_pfnCreateObject, nullptr);
    EXPECT_TRUE(NCurveLUT::GetThisClass()->IsDerivedFrom(NCurveMap::GetThisClass()));
}

TEST(Curve, StreamTypeChoosesTheMapInLowerCase)
{
    const struct {
        const char* type;
        int result;
        int curveType;
        int count;
    } cases[] = {
        {"acv", 0, 0, 1},  {"ACV", 0, 0, 1},    {"lut", 0, 1, 0}, // an ink-curve map reads no stream
        {"txt", 0, -1, 0}, {nullptr, 0, -1, 0},
    };
    for (const auto& c : cases) {
        const char* what = c.type ? c.type : "(null)";
        NCurve curve = withoutMap();
        std::istringstream in(kIdentityACV);
        EXPECT_EQ(curve.LoadFromStream(in, c.type), c.result) << what;
        EXPECT_EQ(curve.GetCurveType(), c.curveType) << what;
        EXPECT_EQ(curve.Count(), c.count) << what;
    }
}

TEST(Curve, FailedLoadKeepsTheNewMapAndUnknownTypesKeepTheOldOne)
{
    NCurve curve = curveOfType(kIdentityACV, "acv");
    std::istringstream other(kIdentityACV);
    EXPECT_EQ(curve.LoadFromStream(other, "tif"), 0);
    EXPECT_EQ(curve.Count(), 1);

    std::istringstream damaged(kIdentityACV.substr(0, 9));
    EXPECT_EQ(curve.LoadFromStream(damaged, "acv"), -1);
    EXPECT_EQ(curve.GetCurveType(), 0);
    EXPECT_EQ(curve.Count(), 0);
}

TEST(Curve, CopiesOwnTheirMap)
{
    NCurve source = curveOfType(kIdentityACV, "acv");
    NCurve copy;
    copy = source;
    ASSERT_NE(copy.map(), source.map());
    EXPECT_TRUE(copy == source);
    source.PushBackCurve({{1, 1}});
    EXPECT_TRUE(copy != source);
    EXPECT_EQ(copy.Count(), 1);

    NCurve constructed(copy);
    EXPECT_TRUE(constructed == copy);
    const NCurve& itself = constructed; // assignment to itself changes nothing
    constructed = itself;
    EXPECT_EQ(constructed.Count(), 1);

    NCurve lut = curveOfType("", "lut");
    copy = lut;
    EXPECT_EQ(copy.GetCurveType(), 1);

    copy = withoutMap();
    EXPECT_EQ(copy.map(), nullptr);
}

TEST(Curve, ComparisonWithAndWithoutMaps)
{
    EXPECT_TRUE(withoutMap() == withoutMap());
    EXPECT_TRUE(withoutMap() != NCurve());
    EXPECT_TRUE(NCurve() != withoutMap());
    EXPECT_TRUE(NCurve() == NCurve());
    EXPECT_TRUE(curveOfType(kIdentityACV, "acv") != NCurve());
}

TEST(Curve, PointsAndTablesGoThroughTheMap)
{
    NCurve curve = curveOfType(kIdentityACV, "acv");
    TCurvePoints points;
    ASSERT_TRUE(curve.GetPoints(points, 0));
    EXPECT_EQ(points, (TCurvePoints{{0, 0}, {255, 255}}));
    ASSERT_TRUE(curve.SetPoints({{10, 64}, {250, 192}}, 0));
    EXPECT_FALSE(curve.SetPoints({}, 1));
    EXPECT_FALSE(curve.GetPoints(points, 1));

    std::vector<int> table(65536, -1);
    ASSERT_TRUE(curve.RasterPoints16(table.data(), 0));
    EXPECT_EQ(table[0], 2570);
    EXPECT_EQ(table[65535], 64250);
    std::vector<int> untouched(65536, -1);
    EXPECT_FALSE(curve.RasterPoints16(untouched.data(), 1));
    EXPECT_EQ(untouched[0], -1);

    std::vector<std::string> ids{"kept"};
    EXPECT_EQ(curve.GetCurvesID(ids), 0);
    EXPECT_EQ(ids, (std::vector<std::string>{"kept", "-1"}));
}

TEST(Curve, WithoutAMapEverythingAnswersNo)
{
    NCurve curve = withoutMap();
    TCurvePoints points;
    int table[256] = {};
    EXPECT_FALSE(curve.GetPoints(points, 0));
    EXPECT_FALSE(curve.SetPoints(points, 0));
    EXPECT_FALSE(curve.PushBackCurve(points));
    EXPECT_FALSE(curve.RasterPoints8(table, 0));
    EXPECT_FALSE(curve.RasterPoints16(table, 0));
    EXPECT_EQ(curve.Count(), 0);
    std::vector<std::string> ids;
    EXPECT_EQ(curve.GetCurvesID(ids), 0);
    EXPECT_TRUE(ids.empty());
}

TEST(Curve, FilesAreChosenByTheirExtensionInLowerCase)
{
    qeltest::TempDir dir;
    const NPath upper(qeltest::Utf8(dir.write("CURVE.ACV", kIdentityACV)));
    const NPath text(qeltest::Utf8(dir.write("curve.txt", kIdentityACV)));

    NCurve curve(upper);
    EXPECT_EQ(curve.GetCurveType(), 0);
    EXPECT_EQ(curve.Count(), 1);
    EXPECT_EQ(curve.LoadFromFile(text), 0);
    EXPECT_EQ(curve.Count(), 1); // the old map stays
    EXPECT_EQ(curve.LoadFromFile(NPath(qeltest::Utf8(dir / "missing.acv"))), -1);
    EXPECT_EQ(curve.GetCurveType(), 0); // a new, empty map replaced it
    EXPECT_EQ(curve.Count(), 0);

    EXPECT_EQ(NCurve(NPath(qeltest::Utf8(dir / "missing.acv"))).map(), nullptr);
    EXPECT_EQ(NCurve(NPath(dir.write("damaged.acv", kIdentityACV.substr(0, 12)))).Count(), 0);
}

TEST(Curve, SavedCurveFilesReadBackAndReplaceLongerOnes)
{
    qeltest::TempDir dir;
    const std::string file = dir.write("saved.acv", std::string(100, 'x'));
    // Replaced, not rewritten: a second name for the older file keeps it.
    std::filesystem::create_hard_link(file, dir / "second name.acv");
    NCurve curve = curveOfType(kIdentityACV, "acv");
    ASSERT_EQ(curve.SaveToFile(NPath(qeltest::Utf8(file))), 0);
    EXPECT_EQ(qeltest::TempDir::read(file), kIdentityACV);
    EXPECT_EQ(qeltest::TempDir::read(dir / "second name.acv"), std::string(100, 'x'));
    EXPECT_TRUE(NCurve(NPath(qeltest::Utf8(file))) == curve);

    const std::string named = dir / "Kurve \xC3\xBC.acv"; // a name outside ASCII
    ASSERT_EQ(curve.SaveToFile(NPath(named, NString::kEncodingUTF8)), 0);
    EXPECT_EQ(qeltest::TempDir::read(named), kIdentityACV);
    EXPECT_EQ(NCurve(NPath(named, NString::kEncodingUTF8)).Count(), 1);
}

TEST(Curve, SavingChecksTheMapAgainstTheExtension)
{
    qeltest::TempDir dir;
    const struct {
        const char* name;
        const char* mapType; // null: no map
        int result;
    } cases[] = {
        {"a.acv", nullptr, -2}, {"a.lut", "acv", -3},
        {"a.acv", "lut", -3},   {"a.lut", "lut", 0}, // the ink-curve map writes nothing
        {"a.txt", "acv", 0},
    };
    for (const auto& c : cases) {
        NCurve curve = c.mapType ? curveOfType(kIdentityACV, c.mapType) : withoutMap();
        const std::string file = dir / c.name;
        EXPECT_EQ(curve.SaveToFile(NPath(qeltest::Utf8(file))), c.result)
            << c.name << " " << (c.mapType ? c.mapType : "-");
        EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
    }
    EXPECT_EQ(NCurve().SaveToFile(NPath(qeltest::Utf8(dir / "no/such/folder/a.acv"))), -1);
}

NXML xmlOf(const std::string& text)
{
    NXML xml;
    std::istringstream in(text);
    EXPECT_TRUE(xml.LoadFromStream(in)) << text;
    return xml;
}

TCurvePoints pointsOf(const NCurve& curve, int index)
{
    TCurvePoints points;
    EXPECT_TRUE(curve.GetPoints(points, index));
    return points;
}

TEST(CurveXML, CurveTextReadsInputBeforeOutput)
{
    const struct {
        const char* text;
        TCurvePoints points; // (output, input)
    } cases[] = {
        {"0,0;128,140;255,255", {{0, 0}, {140, 128}, {255, 255}}},
        {"0,0;;255,255;", {{0, 0}, {255, 255}}},
        {"5;0,0", {{0, 0}}},
        // A level that is no integer reads as 0; a point splits at its first
        // comma, and later ones read as thousands separators.
        {"x,1;2,1.5;-3,7,8", {{1, 0}, {0, 2}, {78, -3}}},
        {"70000,1", {{1, 4464}}}, // levels are kept in 16 bits
        {"", {}},
    };
    for (const auto& c : cases) {
        NXML xml = xmlOf(std::string("<Curve>") + c.text + "</Curve>");
        NCurve curve = withoutMap();
        EXPECT_EQ(curve.LoadFromXML(xml), 0) << c.text;
        EXPECT_EQ(curve.GetCurveType(), 0) << c.text;
        ASSERT_EQ(curve.Count(), 1) << c.text;
        EXPECT_EQ(pointsOf(curve, 0), c.points) << c.text;
    }
}

TEST(CurveXML, ACurvesRootHoldsOneCurvePerChildElement)
{
    NXML many = xmlOf("<curves><Curve>0,0;255,255</Curve><Other>1,2</Other></curves>");
    NCurve curve(many);
    ASSERT_EQ(curve.Count(), 2);
    EXPECT_EQ(pointsOf(curve, 1), (TCurvePoints{{2, 1}}));

    NXML childless = xmlOf("<Curves>1,2;3,4</Curves>");
    NCurve single(childless);
    ASSERT_EQ(single.Count(), 1);
    EXPECT_EQ(pointsOf(single, 0), (TCurvePoints{{2, 1}, {4, 3}}));
}

TEST(CurveXML, CurveTextReplacesAnyMap)
{
    NCurve curve = curveOfType("", "lut");
    NXML xml = xmlOf("<Curve>0,0;255,255</Curve>");
    ASSERT_EQ(curve.LoadFromXML(xml), 0);
    EXPECT_EQ(curve.GetCurveType(), 0);
    EXPECT_EQ(curve.Count(), 1);
}

TEST(CurveXML, SavedTextReadsBack)
{
    NCurve curve;
    curve.PushBackCurve({{0, 0}, {140, 128}, {255, 255}});
    NXML xml;
    ASSERT_EQ(curve.SaveToXML(xml, 0), 0);
    EXPECT_EQ(xml.GetMainKey(), "Curve");
    EXPECT_EQ(xml.GetMainValue(), "0,0;128,140;255,255");
    EXPECT_TRUE(NCurve(xml) == curve);

    curve.PushBackCurve({{7, 9}});
    ASSERT_EQ(curve.SaveToXML(xml, 1), 0); // the existing element is rewritten
    EXPECT_EQ(xml.GetMainValue(), "9,7");

    EXPECT_EQ(curve.SaveToXML(xml, 2), -3);
    EXPECT_EQ(withoutMap().SaveToXML(xml, 0), -2);
    EXPECT_EQ(xml.GetMainValue(), "9,7");
}

// Collects what the code under test logs, in a log of its own.
class CurveXMLLog : public ::testing::Test {
protected:
    std::string logged() const { return _log.text(); }

    qeltest::CapturedLog _log{"CurveXMLLog"};
};

TEST_F(CurveXMLLog, TooManyPointsAreRefusedAndLogged)
{
    std::string text;
    for (int i = 0; i <= NCurveACV::kMaxPoints; ++i)
        text += "1,1;";
    NXML xml = xmlOf("<Curves><Curve>0,0</Curve><Curve>" + text + "</Curve></Curves>");
    NCurve curve = curveOfType(kIdentityACV, "acv");
    EXPECT_EQ(curve.LoadFromXML(xml), -1);
    EXPECT_EQ(pointsOf(curve, 0), (TCurvePoints{{0, 0}, {255, 255}})); // the old map stays
    const std::string log = logged();
    EXPECT_NE(log.find("FATAL [File: NCurve.cpp at: LoadFromXML Line: "), std::string::npos) << log;
    EXPECT_NE(log.find("\t\"Curve parse error -1.\""), std::string::npos) << log;

    text.resize(text.size() - 4);
    NXML largest = xmlOf("<Curve>" + text + "</Curve>");
    ASSERT_EQ(curve.LoadFromXML(largest), 0);
    EXPECT_EQ(pointsOf(curve, 0).size(), static_cast<size_t>(NCurveACV::kMaxPoints));
}

TEST_F(CurveXMLLog, AnObjectWithoutDocumentIsAnUnknownError)
{
    NXML empty;
    NCurve curve;
    EXPECT_EQ(curve.LoadFromXML(empty), -1);
    EXPECT_NE(logged().find("\t\"Curve parse unknow error.\""), std::string::npos);
    EXPECT_EQ(curve.GetCurveType(), 0);
}

} // namespace
