/*
 * Checks where a curve's points come from and how they are turned into a table. SetData tries the
 * file named by Alias, then asks the resolver if that file is missing, and falls back on the
 * points written in the element. The fixture writes small curve files and reads back the log, and
 * shapeOf tells the sources apart: files mostly hold the identity, the element's own points the
 * inverse. Later tests cover reuse, construction, copying, comparison and rastering.
 */
#include "CapturedLog.h"
#include "ColourTestSupport.h"
#include "NColorCurve.h"
#include "NPath.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using colourtest::AttributesOf;
using colourtest::TAttributes;
using colourtest::XmlOf;

namespace {

// Curve files of one curve, in the big-endian binary form: the identity
// (0, 0)-(255, 255), and its inverse (0, 255)-(255, 0).
const std::string kIdentity("\0\4\0\1\0\2\0\0\0\0\0\xFF\0\xFF", 14);
// The explicit length is needed because the data is full of zero bytes, at which a plain C string
// would end. The pairs are 255, 0 and 0, 255, so input 0 gives 255.
const std::string kInverse("\0\4\0\1\0\2\0\xFF\0\0\0\0\0\xFF", 14);
// Two curves: the identity, then the inverse.
const std::string kBoth("\0\4\0\2\0\2\0\0\0\0\0\xFF\0\xFF\0\2\0\xFF\0\0\0\0\0\xFF", 24);

// The element's own points, the inverse curve as text.
const char* const kInversePoints = "0,255;255,0";

// One entry for each 16-bit input value. RasterPoints refuses a smaller table.
constexpr int kSize = 65536;

// Untouched stands for a raster call that did not answer 0, as happens when there is no curve.
enum class TShape { Identity, Inverse, Untouched };

// What the raster of a curve looks like at its ends.
TShape shapeOf(const NColorCurve& curve)
{
    // Filled with -1, which no curve yields, so entries left unwritten cannot pass for an end of
    // the identity or the inverse.
    std::vector<int> table(kSize, -1);
    if (curve.RasterPoints(table.data(), kSize, 0) != 0)
        return TShape::Untouched;
    if (table.front() == 0 && table.back() == 65535)
        return TShape::Identity;
    if (table.front() == 65535 && table.back() == 0)
        return TShape::Inverse;
    // This marks the test as failed but does not leave the function, so a value still has to be
    // returned.
    ADD_FAILURE() << "unexpected raster " << table.front() << ".." << table.back();
    return TShape::Untouched;
}

// Collects what the curve loader logs, in a log of its own.
class ColorCurveTest : public ::testing::Test {
protected:
    // Read once a test, at its end.
    std::string logged() const { return _log.text(); }

    // The constructor only keeps the element; SetData does the loading. It answers 0 even when no
    // curve results, so callers check Exists or the shape.
    NColorCurve loaded(const std::string& text, TProfileResolverProc resolver = nullptr, void* user = nullptr)
    {
        NXML element = XmlOf(text);
        NColorCurve curve(element);
        EXPECT_EQ(curve.SetData(element, resolver, user), 0);
        return curve;
    }

    // The alias goes into the XML unescaped, so it must not hold quotes, ampersands or angle
    // brackets.
    std::string element(const std::string& alias, const std::string& points = kInversePoints)
    {
        return "<Curve Alias=\"" + alias + "\">" + points + "</Curve>";
    }

    qeltest::TempDir _dir;
    qeltest::CapturedLog _log{"ColorCurve"};
};

// What a resolver saw, and what it answers.
struct TResolverCall {
    // The path is borrowed: the string behind it must outlive the load that uses this object.
    TResolverCall(int answer_, const char* path_) : answer(answer_), path(path_) {}

    int answer;
    const char* path; // handed back in memory of its own when set
    int calls = 0;
    std::string first;
    std::string second;
};

int resolve(const char* first, const char* second, char** found, void* user)
{
    auto* call = static_cast<TResolverCall*>(user);
    ++call->calls;
    call->first = first;
    call->second = second;
    // The loader releases the path it is given, so it gets a heap copy and the test's own string
    // stays intact.
    if (call->path)
        *found = strdup(call->path);
    return call->answer;
}

TEST_F(ColorCurveTest, TheAliasFileComesBeforeTheElementsPoints)
{
    const std::string file = _dir.write("identity.acv", kIdentity);
    // The element also carries the inverse points, so an identity can only have come from the
    // file.
    const NColorCurve curve = loaded(element(file));
    EXPECT_TRUE(curve.Exists());
    EXPECT_EQ(shapeOf(curve), TShape::Identity);
    EXPECT_EQ(logged().find("FATAL"), std::string::npos);
}

TEST_F(ColorCurveTest, AMissingFileWithoutResolverFallsBackOnThePointsAndIsLogged)
{
    const std::string missing = _dir / "missing.acv";
    const NColorCurve curve = loaded(element(missing));
    EXPECT_EQ(shapeOf(curve), TShape::Inverse);
    const std::string log = logged();
    EXPECT_NE(log.find("FATAL [File: NColorCurve.cpp at: _loadCurve Line: "), std::string::npos) << log;
    EXPECT_NE(log.find("\t\"Curve file '" + missing + "' not found.\""), std::string::npos) << log;
}

TEST_F(ColorCurveTest, TheResolverFindsAMissingFile)
{
    const std::string missing = _dir / "gone/identity.acv";
    const std::string found = _dir.write("found/identity.acv", kIdentity);
    const std::string answer = qeltest::Utf8Marked(found);
    TResolverCall call{1, answer.c_str()};
    const NColorCurve curve = loaded(element(missing), &resolve, &call);
    EXPECT_EQ(call.calls, 1);
    // The resolver receives the path with a UTF-8 byte order mark in front, and the same text in
    // both arguments.
    EXPECT_EQ(call.first, "\xEF\xBB\xBF" + missing);
    EXPECT_EQ(call.second, call.first);
    EXPECT_EQ(shapeOf(curve), TShape::Identity);

    // A file that is there needs no resolver.
    TResolverCall unused{1, answer.c_str()};
    loaded(element(found), &resolve, &unused);
    EXPECT_EQ(unused.calls, 0);
}

TEST_F(ColorCurveTest, TheResolversPathIsReleasedWhateverItAnswers)
{
    // Under the leak checker a path that is not released fails the test.
    const std::string missing = _dir / "missing.acv";
    const std::string found = qeltest::Utf8Marked(_dir.write("found.acv", kIdentity));
    // An answer of 1 accepts the path, while 0 and -1 turn it down. The file offered is a good
    // identity curve, so the inverse shows that the loader went by the answer and not by the path.
    for (const int answer : {0, -1}) {
        TResolverCall call{answer, found.c_str()};
        const NColorCurve curve = loaded(element(missing), &resolve, &call);
        EXPECT_EQ(call.calls, 1);
        EXPECT_EQ(shapeOf(curve), TShape::Inverse) << answer; // the path offered is not taken
    }

    // Found, but not a curve file that reads.
    const std::string damaged = _dir.write("damaged.acv", kIdentity.substr(0, 9));
    const std::string damagedAnswer = qeltest::Utf8Marked(damaged);
    TResolverCall call{1, damagedAnswer.c_str()};
    // The points are left empty, so no fallback can hide the failed load.
    const NColorCurve curve = loaded(element(missing, ""), &resolve, &call);
    EXPECT_FALSE(curve.Exists());

    const std::string log = logged();
    EXPECT_NE(log.find("\t\"Curve file '" + missing + "' not found.\""), std::string::npos) << log;
    EXPECT_NE(log.find("\t\"Can't load curve file '" + damaged + "'.\""), std::string::npos) << log;
}

TEST_F(ColorCurveTest, WithoutAUsableAliasOrPointsThereIsNoCurve)
{
    // Among these, ";;" has separators but no point, and the last element is not a Curve at all.
    for (const char* text : {"<Curve/>", "<Curve Alias=\"\"/>", "<Curve Alias=\"\">;;</Curve>", "<Other/>"}) {
        const NColorCurve curve = loaded(text);
        EXPECT_FALSE(curve.Exists()) << text;
        EXPECT_EQ(shapeOf(curve), TShape::Untouched) << text;
    }

    // A file of a kind no reader knows counts as loaded, and leaves no curve.
    const std::string other = _dir.write("curve.txt", kIdentity);
    // The element has usable inverse points, but they are not consulted once the file counts as
    // loaded.
    const NColorCurve curve = loaded(element(other));
    EXPECT_FALSE(curve.Exists());
    EXPECT_EQ(logged().find("FATAL"), std::string::npos);
}

TEST_F(ColorCurveTest, AReusedCurveKeepsNothingOfTheElementBefore)
{
    // Elements that give no curve, each loaded into a curve that held one.
    const std::string damaged = _dir.write("damaged.acv", kIdentity.substr(0, 9));
    const std::string seconds[] = {"<Curve/>", "<Curve Alias=\"" + (_dir / "missing.acv") + "\"/>",
                                   "<Curve Alias=\"" + damaged + "\"/>"};
    for (const std::string& second : seconds) {
        // Begins with a real curve, so one left over from it would show up after the second load.
        NColorCurve curve = loaded("<Curve>0,0;255,255</Curve>");
        ASSERT_TRUE(curve.Exists());
        NXML element = XmlOf(second);
        EXPECT_EQ(curve.SetData(element, nullptr, nullptr), 0);
        EXPECT_FALSE(curve.Exists()) << second;
        EXPECT_EQ(shapeOf(curve), TShape::Untouched) << second;
    }
}

TEST_F(ColorCurveTest, ElementConstructorsKeepTheElementAndLoadNothing)
{
    const std::string file = _dir.write("identity.acv", kIdentity);
    const std::string text = element(file);
    NXML xml = XmlOf(text);
    EXPECT_FALSE(NColorCurve(xml).Exists());
    const NColorCurve fromText(text.c_str(), static_cast<unsigned>(text.size()));
    EXPECT_FALSE(fromText.Exists());
    // The element comes back as it was given, with alias and points, although neither was used to
    // make a curve.
    NXML saved = NColorCurve(xml).Data();
    EXPECT_EQ(saved.GetAsString(0), text);
}

TEST_F(ColorCurveTest, AFileMakesACurveThatNamesIt)
{
    const std::string file = _dir.write("both.acv", kBoth);
    NColorCurve curve{NPath(qeltest::Utf8(file))};
    EXPECT_EQ(shapeOf(curve), TShape::Identity);
    NXML saved = curve.Data();
    EXPECT_EQ(AttributesOf(saved), (TAttributes{{"Alias", file}, {"index", "0"}}));

    // The index is read when the table is made, not when the file is loaded. Changing it to 1
    // selects the second curve in the file without another load.
    curve.SetAttributeForKey("index", 1);
    EXPECT_EQ(shapeOf(curve), TShape::Inverse);

    NColorCurve missing{NPath(qeltest::Utf8(_dir / "missing.acv"))};
    EXPECT_FALSE(missing.Exists());
}

TEST_F(ColorCurveTest, CopiesCarryTheCurveAndOnlyCurvesAreCompared)
{
    const std::string file = _dir.write("identity.acv", kIdentity);
    const NColorCurve fromFile = loaded(element(file));
    const NColorCurve fromPoints = loaded("<Curve Note=\"other\">0,0;255,255</Curve>");
    // One curve was read from a file and the other from text, and their attributes differ. They
    // are equal because the points are.
    EXPECT_EQ(fromFile, fromPoints);
    EXPECT_NE(fromFile, loaded("<Curve>0,255;255,0</Curve>"));
    EXPECT_NE(fromFile, NColorCurve());
    // Two objects without a curve are equal, whatever elements they hold.
    EXPECT_EQ(NColorCurve(), loaded("<Curve/>"));

    const NColorCurve copy(fromFile);
    NColorCurve assigned;
    assigned = fromFile;
    EXPECT_EQ(shapeOf(copy), TShape::Identity);
    EXPECT_EQ(shapeOf(assigned), TShape::Identity);
}

TEST_F(ColorCurveTest, RasterChecksTheSizeAndInvertsOnRequest)
{
    const NColorCurve curve = loaded("<Curve index=\"0\">0,0;255,255</Curve>");
    std::vector<int> table(kSize + 1, 7);

    // A table that is too small or null answers -1, and nothing is written to it, not even in
    // part.
    EXPECT_EQ(curve.RasterPoints(table.data(), kSize - 1, 0), -1);
    EXPECT_EQ(curve.RasterPoints(nullptr, kSize, 0), -1);
    EXPECT_EQ(table, std::vector<int>(kSize + 1, 7));

    // Every entry of the size given is inverted, also past the curve's own.
    EXPECT_EQ(curve.RasterPoints(table.data(), kSize + 1, NColorCurve::kInvert), 0);
    EXPECT_EQ(table[0], 65535);
    EXPECT_EQ(table[kSize - 1], 0);
    // This entry lies past the curve's own 65536, so it still held 7 and was inverted to 65528.
    EXPECT_EQ(table[kSize], 65535 - 7);

    // No such curve: nothing filled, and the inversion still happens.
    const NColorCurve second = loaded("<Curve index=\"1\">0,0;255,255</Curve>");
    std::vector<int> untouched(kSize, 5);
    // The index asks for a second curve where there is one, which answers -2 and not the -1 of a
    // bad table.
    EXPECT_EQ(second.RasterPoints(untouched.data(), kSize, 0), -2);
    EXPECT_EQ(untouched, std::vector<int>(kSize, 5));
    EXPECT_EQ(second.RasterPoints(untouched.data(), kSize, NColorCurve::kInvert), -2);
    EXPECT_EQ(untouched, std::vector<int>(kSize, 65530));
}

} // namespace
