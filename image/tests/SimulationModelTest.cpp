// The simulation model and its panels: loading, saving with defaults and
// panels in order, rescaling, and the panel geometry with its
// point-in-polygon test.
#include "NLumetraData.h"
#include "NPolygon.h"
#include "SimulationTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using qelTypes::FPoint;
using qelTypes::VPoint;
using qelTypes::VRect;
using simtest::TextOf;

namespace {

// A panel whose model and texture grids are both the rectangle with the
// given counts of cells.
NLumetraPanel SquarePanel(VRect model, VRect texture, int rows, int cols)
{
    // Both grids get the same counts of cells, so a cell of the model grid has its counterpart at
    // the same row and column of the texture grid. The rectangles are written top, left, bottom,
    // right.
    NLumetraPanel panel;
    panel.ModelGridAddr()->Grid()->Create(model, rows, cols);
    panel.TextureGridAddr()->Grid()->Create(texture, rows, cols);
    return panel;
}

VRect BoundsOf(NFGrid* grid)
{
    VRect r{};
    grid->RectGrid(&r);
    return r;
}

} // namespace

TEST(SimulationModel, SavesDefaultsAndPanelsInOrder)
{
    // The arguments are width, height and resolution. Rate is not among them and starts at 1.0.
    NLumetraData model(1000, 800, 150);
    EXPECT_EQ(TextOf(model.Data()),
              R"(<LumetraModel Rate="1.0" Resolution="150" SizeX="1000" SizeY="800"/>)");
    EXPECT_EQ(model.GetResolution(), 150);
    EXPECT_EQ(model.GetOriginalSizeX(), 1000);
    EXPECT_EQ(model.GetMaxOriginalRate(), 1);

    // Element names are matched by case: only the three Panel elements become panels, while Other
    // and the lower-case panel are kept as foreign elements.
    const std::string text = R"(<LumetraModel Resolution="72"><Panel Name="a"/><Other/><Panel Name="b"/>)"
                             R"(<panel Name="lower"/><Panel Name="c"/></LumetraModel>)";
    // The numbers passed here are fallbacks. Resolution 72 from the text wins over 300, while
    // SizeX and SizeY are absent from the text and so come out as 10.
    NLumetraData loaded(text.data(), static_cast<unsigned>(text.size()), 10, 10, 300, nullptr, nullptr);
    ASSERT_EQ(loaded.Size(), 3u);
    EXPECT_EQ(loaded.GetAt(1)->Name().Data(), "b");
    // Index 3 is one past the last panel. GetAt answers null there, whereas the index operator
    // still gives a panel, one with the default mask number -1.
    EXPECT_EQ(loaded.GetAt(3), nullptr);
    EXPECT_EQ(loaded[7].MaskNo(), -1);
    // Saving writes the foreign elements first and the panels after them, so Other and panel move
    // ahead of the panel named a although they stood between the panels in the text.
    const std::string saved = TextOf(loaded.Data());
    EXPECT_EQ(
        saved.find(
            R"(<LumetraModel Resolution="72" Rate="1.0" SizeX="10" SizeY="10"><Other/><panel Name="lower"/><Panel Name="a")"),
        0u)
        << saved;
    EXPECT_LT(saved.find(R"(Name="b")"), saved.find(R"(Name="c")"));

    // A copy holds copies of the panels.
    NLumetraData copy(loaded);
    // Equal text with different addresses shows that the copy owns panels of its own.
    ASSERT_EQ(copy.Size(), 3u);
    EXPECT_NE(copy.GetAt(0), loaded.GetAt(0));
    EXPECT_EQ(TextOf(copy.Data()), saved);
    copy.Clear();
    EXPECT_EQ(copy.Size(), 0u);

    // Text that is no XML leaves the model as constructed.
    NLumetraData broken("<LumetraModel", 13, 5, 6, 96, nullptr, nullptr);
    // The 13 bytes are an opening tag that never closes. Size and resolution then come from the
    // arguments 5, 6 and 96.
    EXPECT_EQ(broken.Size(), 0u);
    EXPECT_EQ(TextOf(broken.Data()), R"(<LumetraModel Rate="1.0" Resolution="96" SizeX="5" SizeY="6"/>)");
}

TEST(SimulationModel, PanelsLoadTheirElementsAndSaveThemInOrder)
{
    NLumetraPanel fresh;
    EXPECT_EQ(fresh.MaskNo(), -1);
    EXPECT_EQ(fresh.ShadowsNo(), -2);
    EXPECT_EQ(fresh.Light(), 255);
    const std::string saved = TextOf(fresh.Data());
    const size_t texture = saved.find("<Texture"), color = saved.find("<Color"),
                 model = saved.find("<ModelGrid"), grid = saved.find("<TextureGrid");
    EXPECT_LT(texture, color);
    EXPECT_LT(color, model);
    EXPECT_LT(model, grid);
    // A missing element would give npos, the largest value. Three strict comparisons in a row and
    // this last check together prove that all four elements are present as well as in order.
    EXPECT_NE(grid, std::string::npos);
    EXPECT_EQ(saved.find(
                  R"(<Panel Name="" Brightness="0" Contrast="0" Light="255" FillMode="image" MaskIndex="-1" )"
                  R"(MaskName="" ShadowsIndex="-2" ShadowsName="" GroupID="0">)"),
              0u);

    fresh.SetLevel(75);
    // Level runs over half the span of brightness: both results fit (Brightness + 100) / 2 in
    // whole numbers. Level 75 gives brightness 50, and brightness -99 gives 0.5, which is cut to
    // level 0.
    EXPECT_EQ(fresh.Brightness(), 50);
    fresh.SetAttributeForKey("Brightness", -99);
    EXPECT_EQ(fresh.Level(), 0);

    // Grids load at the model's resolution: millimetres at 254 ppi.
    const std::string text =
        R"(<LumetraModel Resolution="254"><Panel MaskIndex="3"><Note/><Texture Angle="90"/>)"
        R"(<Color Space="CMYK">1,2,3,4</Color>)"
        R"(<ModelGrid><Grid Rows="1" Columns="1" Units="mm">1,2</Grid></ModelGrid>)"
        R"(</Panel></LumetraModel>)";
    // The fallback resolution 72 differs from the 254 in the text, so the point below comes out
    // right only if the grid is converted with the loaded value.
    NLumetraData model254(text.data(), static_cast<unsigned>(text.size()), 0, 0, 72, nullptr, nullptr);
    ASSERT_EQ(model254.Size(), 1u);
    NLumetraPanel* panel = model254.GetAt(0);
    EXPECT_EQ(panel->MaskNo(), 3);
    EXPECT_EQ(panel->TextureAngle(), 90);
    EXPECT_EQ(panel->ColorAddr()->Space(), 2u);
    FPoint p{};
    // Rows and Columns in the text count points, not cells, so 1 by 1 is a single point. Its
    // numbers are horizontal, then vertical: at 254 ppi a millimetre is 10 pixels, and 1,2 becomes
    // h 10, v 20.
    ASSERT_TRUE(panel->ModelGridAddr()->Grid()->GetPoint(0, 0, &p));
    EXPECT_EQ(p.h, 10);
    EXPECT_EQ(p.v, 20);
    const std::string again = TextOf(panel->Data());
    // Equal positions mean that Texture follows Note directly: a foreign child of the panel keeps
    // its place ahead of the panel's own elements.
    EXPECT_EQ(again.find(R"(<Note/><Texture Angle="90")"), again.find("<Note/>"));
}

TEST(SimulationModel, RescalesWithResolutionSizeAndRate)
{
    NLumetraData model(1000, 800, 72);
    NLumetraPanel panel = SquarePanel(VRect{10, 20, 110, 220}, VRect{0, 0, 100, 200}, 2, 2);
    model.PushBack(&panel);

    // With false only the number changes and the grid keeps its right edge at 220. Going back to
    // 72 the same way lets the next call, with true, scale by exactly 2.
    model.SetResolution(144, false);
    EXPECT_EQ(model.GetResolution(), 144);
    EXPECT_EQ(BoundsOf(model.GetAt(0)->ModelGridAddr()->Grid()).right, 220);
    model.SetResolution(72, false);
    model.SetResolution(144, true);
    VRect r = BoundsOf(model.GetAt(0)->ModelGridAddr()->Grid());
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{20, 40, 220, 440}));

    // Each axis scales by its own ratio. The width goes from 1000 to 2000, so left and right
    // double to 80 and 880; the height stays 800, so top and bottom stay.
    model.SetOriginalSize(2000, 800, true);
    r = BoundsOf(model.GetAt(0)->ModelGridAddr()->Grid());
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{20, 80, 220, 880}));
    EXPECT_EQ(model.GetOriginalSizeX(), 2000);

    // The horizontal offset comes first: -80 moves left from 80 to 0 and -20 moves top from 20 to
    // 0.
    model.ApplyOffset(-80, -20);
    r = BoundsOf(model.GetAt(0)->ModelGridAddr()->Grid());
    EXPECT_EQ((std::vector<int>{r.top, r.left}), (std::vector<int>{0, 0}));

    // The model grid is 800 x 200 at 144 ppi, the texture 200 x 100 at 72:
    // real sizes 2 : 1 across and 1 : 1 down, proportion 1.5. Applying a
    // rate of 2 scales the texture by 3, and applying it again changes
    // nothing.
    EXPECT_NEAR(model.GetAt(0)->GetGridsProportion(144), 1.5, 1e-9);
    model.SetOriginalRate(2, true);
    EXPECT_EQ(model.GetOriginalRate(), 2);
    r = BoundsOf(model.GetAt(0)->TextureGridAddr()->Grid());
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{0, 0, 300, 600}));
    model.SetOriginalRate(2, true);
    r = BoundsOf(model.GetAt(0)->TextureGridAddr()->Grid());
    EXPECT_EQ((std::vector<int>{r.bottom, r.right}), (std::vector<int>{300, 600}));
}

TEST(PanelGeometry, TestsPointsAgainstPolygons)
{
    const NPoint<double> square[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    struct TCase {
        double x, y;
        bool inside;
    };
    // The boundary counts as inside, with a small tolerance: 0.00005 beyond an edge is still
    // accepted, 0.001 is not.
    const TCase cases[] = {{5, 5, true},        {10, 5, true},      {11, 5, false},    {0, 0, true},
                           {5, 10.00005, true}, {5, 10.001, false}, {-0.001, 5, false}};
    for (const TCase& t : cases)
        EXPECT_EQ(NPolygon<double>::PtInPolygon(square, 4, t.x, t.y), t.inside) << t.x << "," << t.y;

    // A diamond: its vertices are on the boundary; the ray through the top
    // vertex does not count a touch as a crossing.
    const NPoint<double> diamond[] = {{0, 5}, {5, 10}, {10, 5}, {5, 0}};
    EXPECT_TRUE(NPolygon<double>::PtInPolygon(diamond, 4, 5, 5));
    EXPECT_TRUE(NPolygon<double>::PtInPolygon(diamond, 4, 10, 5));
    EXPECT_FALSE(NPolygon<double>::PtInPolygon(diamond, 4, 5, -1));
    // This point is within the diamond's bounding box but beyond its slanted side, where x + y is
    // 5, so a box test alone would accept it. With a count of 0, below, no point is inside.
    EXPECT_FALSE(NPolygon<double>::PtInPolygon(diamond, 4, 1, 1));
    EXPECT_FALSE(NPolygon<double>::PtInPolygon(diamond, 0, 1, 1));
}

TEST(PanelGeometry, MapsModelPointsToTexturePoints)
{
    NLumetraPanel same = SquarePanel(VRect{0, 0, 100, 100}, VRect{0, 0, 100, 100}, 2, 2);
    struct TCase {
        int v, h;
        int tv, th;
    };
    // The half-pixel sampling moves a point half a pixel towards the cell's
    // near corner, and truncation gives the pixel before.
    const TCase cases[] = {{30, 40, 29, 39}, {75, 10, 74, 9}, {50, 50, 49, 49}};
    for (const TCase& t : cases) {
        // The start value -7 is none of the expected results, so a call that reports 0 without
        // writing the point is caught.
        VPoint out{-7, -7};
        ASSERT_EQ(same.CalculateTexturePt(VPoint{t.v, t.h}, &out, 0), 0) << t.v << "," << t.h;
        EXPECT_EQ(out.v, t.tv) << t.v << "," << t.h;
        EXPECT_EQ(out.h, t.th) << t.v << "," << t.h;
    }
    VPoint untouched{-7, -7};
    // A point outside the model grid gives -1 and leaves the output as it was.
    EXPECT_EQ(same.CalculateTexturePt(VPoint{101, 50}, &untouched, 0), -1);
    EXPECT_EQ(untouched.v, -7);

    // A texture twice the size maps to twice the coordinates.
    NLumetraPanel doubled = SquarePanel(VRect{0, 0, 100, 100}, VRect{0, 0, 200, 200}, 1, 1);
    VPoint out{};
    ASSERT_EQ(doubled.CalculateTexturePt(VPoint{40, 20}, &out, 0), 0);
    // The half pixel is taken off before scaling: (40 - 0.5) * 2 = 79 and (20 - 0.5) * 2 = 39.
    EXPECT_EQ(out.v, 79);
    EXPECT_EQ(out.h, 39);

    // Degenerate cells (a side of length 0, crossing sides) answer without fault.
    NLumetraPanel flat;
    flat.ModelGridAddr()->Grid()->Create(FPoint{0, 0}, FPoint{0, 0}, FPoint{10, 0}, FPoint{10, 10});
    flat.TextureGridAddr()->Grid()->Create(VRect{0, 0, 10, 10}, 1, 1);
    // The result is not compared here or for the crossed cell; the test asks only that the calls
    // return.
    flat.CalculateTexturePt(VPoint{5, 2}, &out, 0);
    NLumetraPanel crossed;
    // The first side and the third cross at (5, 5), which is also the first point asked for below.
    crossed.ModelGridAddr()->Grid()->Create(FPoint{0, 0}, FPoint{10, 10}, FPoint{10, 0}, FPoint{0, 10});
    crossed.TextureGridAddr()->Grid()->Create(VRect{0, 0, 10, 10}, 1, 1);
    crossed.CalculateTexturePt(VPoint{5, 5}, &out, 0);
    crossed.CalculateTexturePt(VPoint{2, 5}, &out, 0);

    // The outline of the model grid.
    EXPECT_TRUE(same.PtInModelGrid(VPoint{100, 50}));
    EXPECT_TRUE(same.PtInModelGrid(VPoint{50, 50}));
    EXPECT_FALSE(same.PtInModelGrid(VPoint{50, 101}));
    EXPECT_FALSE(NLumetraPanel().PtInModelGrid(VPoint{0, 0}));
}

TEST(PanelGeometry, ScalesMovesAndReResolvesTheTexture)
{
    NLumetraPanel panel = SquarePanel(VRect{0, 0, 100, 100}, VRect{10, 20, 510, 1020}, 2, 2);
    // The texture grid is 1000 wide and 500 high, and the width sets the limit; by the same
    // formula the height would give 65.
    EXPECT_DOUBLE_EQ(panel.GetMaxTextureScale(), 33); // (1000 + 32000) / 1000
    // Scaling keeps the top left corner in place: bottom becomes 10 + 500 * 2 = 1010 and right 20
    // + 1000 * 2 = 2020.
    panel.ApplyTextureScale(2);
    VRect r = BoundsOf(panel.TextureGridAddr()->Grid());
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{10, 20, 1010, 2020}));

    panel.ApplyTextureOffset(144, 10, 10); // at 72 ppi: (5, 5)
    r = BoundsOf(panel.TextureGridAddr()->Grid());
    EXPECT_EQ((std::vector<int>{r.top, r.left}), (std::vector<int>{15, 25}));
    // Without a resolution the offset is in the texture's own pixels, horizontal first: left 25 -
    // 5 = 20, top 15 - 15 = 0.
    panel.ApplyTextureOffset(-5, -15);
    r = BoundsOf(panel.TextureGridAddr()->Grid());
    EXPECT_EQ((std::vector<int>{r.top, r.left}), (std::vector<int>{0, 20}));

    // Unlike the model's SetResolution, false here leaves the number itself at 72. With true the
    // number and the grid change together, and every coordinate doubles.
    panel.SetTextureRes(144, false);
    EXPECT_EQ(panel.TextureRes(), 72);
    panel.SetTextureRes(144, true);
    EXPECT_EQ(panel.TextureRes(), 144);
    r = BoundsOf(panel.TextureGridAddr()->Grid());
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{0, 40, 2000, 4040}));

    // Grids without width or height change nothing and answer factor 1.
    NLumetraPanel flat = SquarePanel(VRect{0, 0, 100, 100}, VRect{5, 5, 5, 50}, 1, 1);
    EXPECT_EQ(flat.GetMaxTextureScale(), 1);
    EXPECT_EQ(flat.GetGridsProportion(72), 1);
    flat.ApplyTextureScale(3);
    flat.SetTextureRes(300, true);
    r = BoundsOf(flat.TextureGridAddr()->Grid());
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{5, 5, 5, 50}));
    EXPECT_EQ(flat.TextureRes(), 72);
    NLumetraPanel empty;
    EXPECT_EQ(empty.GetMaxImageRealScale(72), 1);
}
