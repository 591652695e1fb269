// The simulation model's XML elements: the base's data and defaults, the
// texture, the colour with its wider value forms, and the two grids,
// loaded from XML texts and saved again, compared as text.
#include "NUnitConvert.h"
#include "NVirtualColor.h"
#include "NVirtualGrid.h"
#include "NVirtualTexture.h"
#include "SimulationTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using qelTypes::FPoint;
using simtest::TextOf;

namespace {

// A failed load is reported together with its text but does not end the test: the helper returns a
// value, so it can use EXPECT and not ASSERT, and the caller goes on with whatever the element
// then holds.
NXML Parsed(const std::string& text)
{
    NXML xml;
    std::istringstream in(text);
    EXPECT_TRUE(xml.LoadFromStream(in)) << text;
    return xml;
}

// Flattens the grid's points into h, v pairs, row by row, so that a whole grid compares as one
// vector: one row of two points gives four floats. A grid without points gives an empty vector,
// which is what the refused grids are compared with.
std::vector<float> Coordinates(NVirtualGrid& grid)
{
    int rows = 0, cols = 0;
    grid.Grid()->GetNumOfPoints(&rows, &cols);
    std::vector<float> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            FPoint p{};
            grid.Grid()->GetPoint(r, c, &p);
            out.push_back(p.h);
            out.push_back(p.v);
        }
    return out;
}

} // namespace

TEST(SimulationXML, TextureAnswersFromTheDataThenTheDefaults)
{
    NVirtualTexture fresh;
    EXPECT_TRUE(fresh.Empty());
    double resolution = 0;
    EXPECT_TRUE(fresh.AttributeForKey("Resolution", &resolution));
    EXPECT_EQ(resolution, 72);
    EXPECT_EQ(TextOf(fresh.Data()), R"(<Texture Angle="0" Path="" Resolution="72"/>)");

    // Loaded values win; unknown attributes and children are written back;
    // the missing defaults follow in their order.
    const std::string text = R"(<Texture Resolution="300" Owner="x"><Note a="1"/></Texture>)";
    NVirtualTexture loaded(text.data(), static_cast<unsigned>(text.size()));
    EXPECT_FALSE(loaded.Empty());
    EXPECT_TRUE(loaded.AttributeForKey("Resolution", &resolution));
    EXPECT_EQ(resolution, 300);
    EXPECT_EQ(TextOf(loaded.Data()),
              R"(<Texture Resolution="300" Owner="x" Angle="0" Path=""><Note a="1"/></Texture>)");
    NXML note;
    EXPECT_TRUE(loaded.ObjectForKey("Note", note));
    EXPECT_EQ(TextOf(note), R"(<Note a="1"/>)");
    // Given content beforehand, so that a failed lookup is seen to leave the caller's element
    // alone; the preset number below checks the same rule for attributes.
    NXML untouched = Parsed("<Keep/>");
    EXPECT_FALSE(loaded.ObjectForKey("Missing", untouched));
    EXPECT_EQ(TextOf(untouched), "<Keep/>");

    int preset = 42;
    EXPECT_FALSE(loaded.AttributeForKey("Absent", &preset));
    EXPECT_EQ(preset, 42);

    NVirtualTexture copy(loaded);
    EXPECT_EQ(TextOf(copy.Data()), TextOf(loaded.Data()));

    // Writing to an empty element creates its root first.
    NVirtualTexture written;
    EXPECT_TRUE(written.SetAttributeForKey("Angle", 12.5));
    EXPECT_TRUE(written.SetAttributeForKey("Path", "a/b.tif"));
    EXPECT_FALSE(written.Empty());
    EXPECT_EQ(TextOf(written.Data()), R"(<Texture Angle="12.5" Path="a/b.tif" Resolution="72"/>)");

    // Bytes that are no XML leave the element empty, answering defaults.
    const char broken[] = "<Texture Angle=";
    NVirtualTexture bad(broken, sizeof broken - 1);
    EXPECT_TRUE(bad.Empty());
    EXPECT_EQ(TextOf(bad.Data()), R"(<Texture Angle="0" Path="" Resolution="72"/>)");
}

TEST(SimulationXML, ColourLoadsAndSavesItsValues)
{
    // One row per colour text. The space is the element's number for it: 0 for RGB, 2 for CMYK and
    // 3 for LAB in the rows below.
    struct TCase {
        const char* name;
        const char* text;
        unsigned space;
        // The count the element reports, which can differ from the number of values saved: the
        // CMYK rows with refused or empty content report 3 and save four, and RGB with two values
        // reports 2 and saves three.
        unsigned count;
        std::vector<int> values; // the first four value bytes
        const char* saved;
    };
    // The LAB32 rows fit a first value times 2.55 and the others plus 128, rounded and held to 0
    // to 255: 50 gives 127.5 and so 128, -128.4 gives 0 and 300 gives 255. Refused values leave
    // the starting red 255,0,0 in place, yet a known space is taken over even then, as with 1,x,3.
    const TCase cases[] = {
        {"CMYK",
         R"(<Color Space="CMYK">0,128,255,64</Color>)",
         2,
         4,
         {0, 128, 255, 64},
         R"(<Color Space="CMYK">0,128,255,64</Color>)"},
        {"RGB with two values keeps the third byte",
         R"(<Color Space="RGB">10,20</Color>)",
         0,
         2,
         {10, 20, 0, 0},
         R"(<Color Space="RGB">10,20,0</Color>)"},
        {"lower-case space",
         R"(<Color Space="lab">50,1,2</Color>)",
         3,
         3,
         {50, 1, 2, 0},
         R"(<Color Space="LAB">50,1,2</Color>)"},
        {"16-bit values are divided by 257",
         R"(<Color Space="RGB16">65535,32896,128</Color>)",
         0,
         3,
         {255, 128, 0, 0},
         R"(<Color Space="RGB">255,128,0</Color>)"},
        {"CMYK16",
         R"(<Color Space="CMYK16">257,514,0,65535</Color>)",
         2,
         4,
         {1, 2, 0, 255},
         R"(<Color Space="CMYK">1,2,0,255</Color>)"},
        {"LAB32 into the 8-bit encoding",
         R"(<Color Space="LAB32">100,-128.4,300</Color>)",
         3,
         3,
         {255, 0, 255, 0},
         R"(<Color Space="LAB">255,0,255</Color>)"},
        {"LAB32 mid values",
         R"(<Color Space="LAB32">50,-0.5,0.4</Color>)",
         3,
         3,
         {128, 128, 128, 0},
         R"(<Color Space="LAB">128,128,128</Color>)"},
        {"unknown space keeps everything",
         R"(<Color Space="XYZ">1,2,3</Color>)",
         0,
         3,
         {255, 0, 0, 0},
         R"(<Color Space="RGB">255,0,0</Color>)"},
        {"no space keeps the values",
         R"(<Color>1,2,3</Color>)",
         0,
         3,
         {255, 0, 0, 0},
         R"(<Color Space="RGB">255,0,0</Color>)"},
        {"a value that is no number keeps the values",
         R"(<Color Space="CMYK">1,x,3</Color>)",
         2,
         3,
         {255, 0, 0, 0},
         R"(<Color Space="CMYK">255,0,0,0</Color>)"},
        {"empty content sets the space only",
         R"(<Color Space="CMYK"/>)",
         2,
         3,
         {255, 0, 0, 0},
         R"(<Color Space="CMYK">255,0,0,0</Color>)"},
    };
    for (const TCase& t : cases) {
        NXML xml = Parsed(t.text);
        NVirtualColor color(xml);
        EXPECT_EQ(color.Space(), t.space) << t.name;
        EXPECT_EQ(color.Components(), t.count) << t.name;
        // Four bytes are read whatever the count, so the rows also pin bytes past it; a row that
        // loads three values expects 0 in the fourth.
        const unsigned char* v = color.ValueAddr();
        EXPECT_EQ((std::vector<int>{v[0], v[1], v[2], v[3]}), t.values) << t.name;
        EXPECT_EQ(TextOf(color.Data()), t.saved) << t.name;
    }

    NVirtualColor fresh;
    EXPECT_EQ(TextOf(fresh.Data()), R"(<Color Space="RGB">255,0,0</Color>)");
    // A space number that has no name in the rows above saves neither the attribute nor the
    // values, so a bare element is left.
    fresh.SetSpace(7);
    EXPECT_EQ(TextOf(fresh.Data()), R"(<Color/>)");
}

TEST(SimulationXML, ColourKeepsAtMostSixteenValues)
{
    std::string text = R"(<Color Space="RGB">)";
    // Writes 1 to 40, so a value is its own position counted from one: 16 at index 15 shows that
    // the first sixteen were kept, not the last.
    for (int i = 0; i < 40; ++i)
        text += (i ? "," : "") + std::to_string(i + 1);
    text += "</Color>";
    NVirtualColor color(text.data(), static_cast<unsigned>(text.size()));
    EXPECT_EQ(color.Components(), 16u);
    EXPECT_EQ(color.ValueAddr()[15], 16);
    NVirtualColor copy;
    copy = color;
    EXPECT_EQ(copy.Components(), 16u);
    EXPECT_EQ(copy.ValueAddr()[15], 16);
}

TEST(SimulationXML, GridsLoadInWholePixelsAndSaveAgain)
{
    struct TCase {
        const char* name;
        const char* text;
        double resolution;
        std::vector<float> points; // h, v of every point
        const char* saved;
    };
    // Ten millimetres at 254 pixels per inch are 10 / 25.4 * 254 = 100 pixels. A point with one
    // number uses it for both coordinates, so 7 becomes 7,7, while points that are absent become
    // 0,0. A grid refused for one bad count loses both: 3 rows by 0 columns saves as 0 by 0. The
    // limit row has 1001 * 1000 = 1,001,000 points.
    const TCase cases[] = {
        {"rounded to whole pixels",
         R"(<ModelGrid><Grid Rows="1" Columns="2" Units="pixels">10.4,20.6;30,40</Grid></ModelGrid>)",
         72,
         {10, 21, 30, 40},
         R"(<ModelGrid><Grid Rows="1" Columns="2" Units="pixels">10,21;30,40</Grid></ModelGrid>)"},
        {"millimetres at 254 pixels per inch",
         R"(<ModelGrid><Grid Rows="1" Columns="1" Units="mm">10,20</Grid></ModelGrid>)",
         254,
         {100, 200},
         R"(<ModelGrid><Grid Rows="1" Columns="1" Units="pixels">100,200</Grid></ModelGrid>)"},
        {"no Grid child",
         R"(<ModelGrid Kind="x"/>)",
         72,
         {},
         R"(<ModelGrid Kind="x"><Grid Rows="0" Columns="0" Units="pixels"/></ModelGrid>)"},
        {"more points than the counts",
         R"(<ModelGrid><Grid Rows="1" Columns="2">1,2;3,4;5,6</Grid></ModelGrid>)",
         72,
         {1, 2, 3, 4},
         R"(<ModelGrid><Grid Rows="1" Columns="2" Units="pixels">1,2;3,4</Grid></ModelGrid>)"},
        {"fewer points than the counts are zeros",
         R"(<ModelGrid><Grid Rows="2" Columns="2">1,2;7</Grid></ModelGrid>)",
         72,
         {1, 2, 7, 7, 0, 0, 0, 0},
         R"(<ModelGrid><Grid Rows="2" Columns="2" Units="pixels">1,2;7,7;0,0;0,0</Grid></ModelGrid>)"},
        {"malformed numbers are 0",
         R"(<ModelGrid><Grid Rows="1" Columns="2">a,b;;</Grid></ModelGrid>)",
         72,
         {0, 0, 0, 0},
         R"(<ModelGrid><Grid Rows="1" Columns="2" Units="pixels">0,0;0,0</Grid></ModelGrid>)"},
        {"negative rows give an empty grid",
         R"(<ModelGrid><Grid Rows="-2" Columns="3">1,2</Grid></ModelGrid>)",
         72,
         {},
         R"(<ModelGrid><Grid Rows="0" Columns="0" Units="pixels"/></ModelGrid>)"},
        {"zero columns give an empty grid",
         R"(<ModelGrid><Grid Rows="3" Columns="0">1,2</Grid></ModelGrid>)",
         72,
         {},
         R"(<ModelGrid><Grid Rows="0" Columns="0" Units="pixels"/></ModelGrid>)"},
        {"more than a million points give an empty grid",
         R"(<ModelGrid><Grid Rows="1001" Columns="1000">1,2</Grid></ModelGrid>)",
         72,
         {},
         R"(<ModelGrid><Grid Rows="0" Columns="0" Units="pixels"/></ModelGrid>)"},
    };
    for (const TCase& t : cases) {
        NXML xml = Parsed(t.text);
        NVirtualModelGrid grid(xml, t.resolution);
        EXPECT_EQ(Coordinates(grid), t.points) << t.name;
        // The points are held once, in the grid: the data lost its child.
        NXML child;
        EXPECT_FALSE(grid.ObjectForKey("Grid", child)) << t.name;
        // Saving builds the Grid child again from the points, in pixels whatever unit was read,
        // and keeps foreign attributes such as Kind.
        EXPECT_EQ(TextOf(grid.Data()), t.saved) << t.name;
    }
}

TEST(SimulationXML, GridsSaveTheirPointsRowByRow)
{
    NVirtualTextureGrid grid;
    // The corners are given as v, h in the order top left, top right, bottom left, bottom right.
    // One row of two cells makes two rows of three points, the middle ones halfway at 1.25. ASSERT
    // is used since the rest of the test needs this grid.
    ASSERT_TRUE(grid.Grid()->Create(FPoint{0, 0}, FPoint{0, 2.5f}, FPoint{1, 0}, FPoint{1, 2.5f}, 1, 2));
    const std::string saved = TextOf(grid.Data());
    EXPECT_EQ(
        saved,
        R"(<TextureGrid><Grid Rows="2" Columns="3" Units="pixels">0,0;1.25,0;2.5,0;0,1;1.25,1;2.5,1</Grid></TextureGrid>)");

    // Read back through the bytes constructor, and copied.
    NVirtualTextureGrid again(saved.data(), static_cast<unsigned>(saved.size()), 72);
    // Saving keeps fractions but loading rounds to whole pixels, so the round trip is not exact:
    // 1.25 comes back as 1 and 2.5 as 3.
    EXPECT_EQ(Coordinates(again), (std::vector<float>{0, 0, 1, 0, 3, 0, 0, 1, 1, 1, 3, 1}));
    NVirtualTextureGrid copy(again);
    EXPECT_EQ(TextOf(copy.Data()), TextOf(again.Data()));
    NFGridSelection replaced;
    replaced.SetNumOfPoints(1, 1);
    copy.SetGrid(replaced);
    EXPECT_EQ(TextOf(copy.Data()),
              R"(<TextureGrid><Grid Rows="1" Columns="1" Units="pixels">0,0</Grid></TextureGrid>)");
    // Both accessors must lead to the same grid object; the cast brings the two pointers to one
    // type before they are compared.
    EXPECT_EQ(static_cast<NFGrid*>(copy.Grid()), copy.GridAddr());
}
