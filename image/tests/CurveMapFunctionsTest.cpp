// The exported curve-map functions.

#include "TempDir.h"
#include "Utf8Path.h"
#include "qelGE.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Owns a handle for one scope, so an ASSERT that leaves the test early still releases the curve
// map. Build it only from a handle that nothing else deletes. A null handle may be held too, since
// the delete call accepts a pointer to null.
struct Map {
    qelGE_CurveMap handle;
    explicit Map(qelGE_CurveMap h) : handle(h) {}
    ~Map() { qelGE_DeleteCurveMap(&handle); }
};

// A map holding one curve (0,0), (128,200), (255,255).
qelGE_CurveMap oneCurve()
{
    qelGE_CurveMap m = qelGE_CreateCurveMap();
    const int32_t in[3] = {0, 128, 255}, out[3] = {0, 200, 255};
    // ASSERT_EQ would not compile here: it returns without a value, and this function must return
    // the handle. The caller owns the result.
    EXPECT_EQ(qelGE_PushBackCurve(m, in, out, 3), 0);
    return m;
}

// A null handle answers -1 whatever the other arguments are, while a real handle with a null array
// answers -109, so a caller can tell the two failures apart.
TEST(CurveMapFunctions, NullHandlesAndArrays)
{
    uint64_t n = 0;
    int32_t a[2] = {0, 0};
    EXPECT_EQ(qelGE_CountCurves(nullptr), -1);
    EXPECT_EQ(qelGE_GetCurveType(nullptr), -1);
    EXPECT_EQ(qelGE_SaveCurveMapToFile(nullptr, "x.acv"), -1);
    EXPECT_EQ(qelGE_GetPointsCurve(nullptr, 0, a, a, &n), -1);
    EXPECT_EQ(qelGE_SetPointsCurve(nullptr, 0, a, a, 1), -1);
    EXPECT_EQ(qelGE_PushBackCurve(nullptr, a, a, 1), -1);
    EXPECT_EQ(qelGE_GetXMLCurve(nullptr, 0, nullptr, &n), -1);
    EXPECT_EQ(qelGE_RasterCurve(nullptr, 0, 8, nullptr, &n), -1);
    Map m(qelGE_CreateCurveMap());
    EXPECT_EQ(qelGE_GetCurveType(m.handle), 0);
    EXPECT_EQ(qelGE_CountCurves(m.handle), 0);
    EXPECT_EQ(qelGE_PushBackCurve(m.handle, nullptr, a, 1), -109);
    // The map is still empty, so index 0 is out of range as well as the array being null; either
    // cause gives -109.
    EXPECT_EQ(qelGE_SetPointsCurve(m.handle, 0, a, nullptr, 1), -109);
    // Deleting writes null back through the pointer, which is what makes the second delete of the
    // same variable harmless.
    qelGE_CurveMap twice = qelGE_CreateCurveMap();
    qelGE_DeleteCurveMap(&twice);
    EXPECT_EQ(twice, nullptr);
    qelGE_DeleteCurveMap(&twice);
}

TEST(CurveMapFunctions, PointsWithTheSizeQuery)
{
    Map m(oneCurve());
    EXPECT_EQ(qelGE_CountCurves(m.handle), 1);
    uint64_t n = 0;
    // With both arrays null the call is a size query: it succeeds and writes the number of points
    // to n. With arrays, the same argument is the room they have.
    EXPECT_EQ(qelGE_GetPointsCurve(m.handle, 0, nullptr, nullptr, &n), 0);
    EXPECT_EQ(n, 3u);
    // The fill of -7 cannot come from the curve, so finding it intact after the refused call
    // proves that nothing was written, not even the two points that would have fitted.
    std::vector<int32_t> in(3, -7), out(3, -7);
    uint64_t small = 2;
    EXPECT_EQ(qelGE_GetPointsCurve(m.handle, 0, in.data(), out.data(), &small), -109);
    EXPECT_EQ(in, std::vector<int32_t>(3, -7));
    EXPECT_EQ(qelGE_GetPointsCurve(m.handle, 0, in.data(), out.data(), &n), 0);
    EXPECT_EQ(in, (std::vector<int32_t>{0, 128, 255}));
    EXPECT_EQ(out, (std::vector<int32_t>{0, 200, 255}));
    // The index is checked in a size query as well, not only when points are copied.
    EXPECT_EQ(qelGE_GetPointsCurve(m.handle, 5, nullptr, nullptr, &n), -109);
    // 255 + 0x10000 is 0x100FF; its low 16 bits are 0x00FF, so 255 comes back.
    const int32_t newIn[2] = {0, 255}, newOut[2] = {255 + 0x10000, 0};
    EXPECT_EQ(qelGE_SetPointsCurve(m.handle, 0, newIn, newOut, 2), 0);
    // The curve now has two points and the vectors have room for three, so a larger buffer than
    // needed is accepted.
    EXPECT_EQ(qelGE_GetPointsCurve(m.handle, 0, in.data(), out.data(), &n), 0);
    EXPECT_EQ(out[0], 255); // only the low 16 bits travel
    EXPECT_EQ(qelGE_SetPointsCurve(m.handle, 4, newIn, newOut, 2), -109);
}

TEST(CurveMapFunctions, XmlTextInTwoCalls)
{
    Map m(oneCurve());
    uint64_t size = 0;
    ASSERT_EQ(qelGE_GetXMLCurve(m.handle, 0, nullptr, &size), 0);
    ASSERT_GT(size, 1u);
    std::string text(size_t(size), 'x');
    // One byte short is refused outright; the text is not cut to fit.
    uint64_t less = size - 1;
    EXPECT_EQ(qelGE_GetXMLCurve(m.handle, 0, text.data(), &less), -109);
    EXPECT_EQ(text, std::string(size_t(size), 'x'));
    EXPECT_EQ(qelGE_GetXMLCurve(m.handle, 0, text.data(), &size), 0);
    EXPECT_EQ(text.back(), '\0');
    // The reported size counts the terminating zero, so it is dropped here to leave only the
    // characters of the XML.
    text.pop_back();
    EXPECT_EQ(text.find("<?xml"), 0u);
    EXPECT_NE(text.find("0,0;128,200;255,255"), std::string::npos) << text;
    // A bad index answers -3 here, unlike the -109 of the point and raster calls.
    EXPECT_EQ(qelGE_GetXMLCurve(m.handle, 3, nullptr, &size), -3);
    // The text loads back into a map with the same points.
    Map back(qelGE_LoadCurveMapFromXML(text.c_str()));
    ASSERT_NE(back.handle, nullptr);
    uint64_t n = 3;
    std::vector<int32_t> in(3), out(3);
    EXPECT_EQ(qelGE_GetPointsCurve(back.handle, 0, in.data(), out.data(), &n), 0);
    EXPECT_EQ(out, (std::vector<int32_t>{0, 200, 255}));
    // The child elements are counted whatever their names: a and b give two curves.
    Map two(qelGE_LoadCurveMapFromXML("<Curves><a>0,0;255,128</a><b>0,255;255,0</b></Curves>"));
    EXPECT_EQ(qelGE_CountCurves(two.handle), 2);
    EXPECT_EQ(qelGE_LoadCurveMapFromXML("<Curves><a>0,0"), nullptr);
    EXPECT_EQ(qelGE_LoadCurveMapFromXML(nullptr), nullptr);
}

TEST(CurveMapFunctions, RasterSizesAndTables)
{
    Map m(oneCurve());
    uint64_t size = 0;
    // Only depths 8 and 16 are taken here, giving 2^8 = 256 and 2^16 = 65536 entries; 12 is
    // refused even as a size query.
    EXPECT_EQ(qelGE_RasterCurve(m.handle, 0, 12, nullptr, &size), -109);
    EXPECT_EQ(qelGE_RasterCurve(m.handle, 0, 8, nullptr, &size), 0);
    EXPECT_EQ(size, 256u);
    EXPECT_EQ(qelGE_RasterCurve(m.handle, 0, 16, nullptr, &size), 0);
    EXPECT_EQ(size, 65536u);
    std::vector<int32_t> table(65536, -1);
    EXPECT_EQ(qelGE_RasterCurve(m.handle, 0, 16, table.data(), &size), 0);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[65535], 65535);
    // 257 stretches 8-bit values to 16 bits, as 255 * 257 = 65535. The curve lifts 128 to 200, so
    // the entry at 32896 must lie above the straight line.
    EXPECT_GT(table[128 * 257], 128 * 257);
    // A table without its size is refused, not written.
    std::vector<int32_t> untouched(256, -1);
    EXPECT_EQ(qelGE_RasterCurve(m.handle, 0, 8, untouched.data(), nullptr), -109);
    EXPECT_EQ(untouched, std::vector<int32_t>(256, -1));
    uint64_t tooSmall = 255;
    EXPECT_EQ(qelGE_RasterCurve(m.handle, 0, 8, untouched.data(), &tooSmall), -109);
    uint64_t enough = 256;
    // The size is sufficient this time, so index 7 alone causes the refusal.
    EXPECT_EQ(qelGE_RasterCurve(m.handle, 7, 8, untouched.data(), &enough), -109);
}

TEST(CurveMapFunctions, FilesSaveLoadAndCount)
{
    qeltest::TempDir dir;
    Map m(oneCurve());
    struct Case {
        const char* name;
        int result;
    };
    // The extension decides the result, and its case does not matter: acv saves in either case,
    // while lut, txt and no extension give -3.
    for (const Case& c : {Case{"a.acv", 0}, Case{"b.ACV", 0}, Case{"c.LUT", -3}, Case{"d.lut", -3},
                          Case{"e.txt", -3}, Case{"f", -3}}) {
        EXPECT_EQ(qelGE_SaveCurveMapToFile(m.handle, qeltest::Utf8Marked(dir / c.name).c_str()), c.result)
            << c.name;
    }
    EXPECT_EQ(qelGE_CurvesCount((dir / "a.acv").c_str()), 1);
    EXPECT_EQ(qelGE_CurvesCount((dir / "e.txt").c_str()), -1);
    Map loaded(qelGE_LoadCurveMapFromFile(qeltest::Utf8Marked(dir / "b.ACV").c_str()));
    ASSERT_NE(loaded.handle, nullptr);
    EXPECT_EQ(qelGE_CountCurves(loaded.handle), 1);
    EXPECT_EQ(qelGE_GetCurveType(loaded.handle), 0);
    EXPECT_EQ(qelGE_LoadCurveMapFromFile(qeltest::Utf8Marked(dir / "missing.acv").c_str()), nullptr);
    // Another extension gives a handle without a map.
    const std::string other = dir.write("curve.crv", "anything");
    // Such a handle differs from a null one: it counts 0 curves instead of -1, and saving it gives
    // -2 instead of -1.
    Map none(qelGE_LoadCurveMapFromFile(qeltest::Utf8Marked(other).c_str()));
    ASSERT_NE(none.handle, nullptr);
    EXPECT_EQ(qelGE_GetCurveType(none.handle), -1);
    EXPECT_EQ(qelGE_CountCurves(none.handle), 0);
    EXPECT_EQ(qelGE_SaveCurveMapToFile(none.handle, qeltest::Utf8Marked(dir / "g.acv").c_str()), -2);
    // ReadCurve is given no table size, so the caller must supply all 65536 entries; the last one
    // is written on success.
    std::vector<int32_t> table(65536, -5);
    EXPECT_EQ(qelGE_ReadCurve(qeltest::Utf8Marked(dir / "missing.acv").c_str(), 0, table.data()), -1);
    EXPECT_EQ(table, std::vector<int32_t>(65536, -5));
    EXPECT_EQ(qelGE_ReadCurve(qeltest::Utf8Marked(dir / "a.acv").c_str(), 3, table.data()), -1);
    EXPECT_EQ(qelGE_ReadCurve(qeltest::Utf8Marked(dir / "a.acv").c_str(), 0, table.data()), 0);
    EXPECT_EQ(table[65535], 65535);
}

TEST(CurveMapFunctions, CurveIdentifiers)
{
    Map m(oneCurve());
    const int32_t in[2] = {0, 255}, out[2] = {0, 255};
    qelGE_PushBackCurve(m.handle, in, out, 2);
    std::vector<int32_t> ids(4, -9);
    // The map has two curves and the buffer four places: only the first two are written, and the
    // rest keep their -9.
    qelGE_GetCurvesID(m.handle, ids.data(), 4);
    EXPECT_NE(ids[0], -9);
    EXPECT_NE(ids[1], -9);
    EXPECT_EQ(ids[2], -9);
    // Nothing is returned to check; the call only has to survive a null handle.
    qelGE_GetCurvesID(nullptr, ids.data(), 4);
}

} // namespace
