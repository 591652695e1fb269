#include "MulticolorationSampleGeometry.h"

#include "UUnitConvert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace G = UMulticolorationSampleGeometry;

constexpr short kMM = UUnitConvert::kMillimetres;
constexpr short kPt = UUnitConvert::kPoints;

// A 600 x 300 pixel design at 300 pixels per inch: 50.8 x 25.4 mm.
TSheetGeometryInput sheet(double widthMM, double heightMM, int32_t across = 1, int32_t down = 1)
{
    TSheetGeometryInput in;
    in.document = TSheetDocument{600, 300, 300};
    in.settings.resolution = 300;
    in.settings.widthSize = widthMM;
    in.settings.heightSize = heightMM;
    in.settings.samplesH = across;
    in.settings.samplesV = down;
    in.settings.sampleWidthSize = 50.8;
    in.settings.sampleHeightSize = 25.4;
    return in;
}

TEST(MulticolorationGeometry, CellsShareTheSheetLessTheGapsAndLandscapeSwapsTheSides)
{
    auto in = sheet(210, 297, 2, 2);
    in.settings.horizontal = true;
    in.settings.separationHSize = 10;
    in.settings.separationVSize = 10;
    double pw = 0, ph = 0, cw = 0, ch = 0;
    G::SheetExtent(in, kMM, pw, ph);
    EXPECT_DOUBLE_EQ(pw, 297);
    EXPECT_DOUBLE_EQ(ph, 210);
    G::CalculateArea(in, kMM, cw, ch);
    EXPECT_DOUBLE_EQ(cw, 143.5);
    EXPECT_DOUBLE_EQ(ch, 100);
    int32_t w = 0, h = 0;
    G::PreviewSize(in, w, h);
    EXPECT_EQ(w, 3508); // 297 mm at 300 per inch
    EXPECT_EQ(h, 2480);
}

TEST(MulticolorationGeometry, SampleSizeByMode)
{
    TSampleArea area;
    // Actual size: the design where it fits, the cell when filling.
    auto in = sheet(210, 297);
    in.exportSetup.x = 2;
    in.exportSetup.y = 3;
    ASSERT_TRUE(G::CalculateSampleSize(in, 1, kMM, area));
    EXPECT_NEAR(area.width, 50.8, 1e-9);
    EXPECT_NEAR(area.height, 25.4, 1e-9);
    EXPECT_EQ(area.scale, 1);
    EXPECT_DOUBLE_EQ(area.x, 2);
    EXPECT_DOUBLE_EQ(area.y, 3);
    in.settings.sampleFilled = true;
    ASSERT_TRUE(G::CalculateSampleSize(in, 1, kMM, area));
    EXPECT_DOUBLE_EQ(area.width, 210);
    EXPECT_DOUBLE_EQ(area.height, 297);

    // Fitted: a design twice the cell's width and as high as it.
    in = sheet(50.8, 25.4, 2, 1);
    ASSERT_TRUE(G::CalculateSampleSize(in, 2, kMM, area));
    EXPECT_DOUBLE_EQ(area.scale, 0.5);
    EXPECT_NEAR(area.width, 25.4, 1e-9);
    EXPECT_NEAR(area.height, 12.7, 1e-9);
    EXPECT_EQ(area.x, 0);

    // The export setup's area (the whole design), fitted to the cell.
    ASSERT_TRUE(G::CalculateSampleSize(in, 0, kMM, area));
    EXPECT_DOUBLE_EQ(area.scale, 0.5);
    EXPECT_NEAR(area.width, 25.4, 1e-9);

    // Custom: the settings themselves.
    in.settings.sampleOriginHPos = 4;
    in.settings.sampleScale = 0.3;
    ASSERT_TRUE(G::CalculateSampleSize(in, 3, kMM, area));
    EXPECT_DOUBLE_EQ(area.x, 4);
    EXPECT_NEAR(area.width, 50.8, 1e-9);
    EXPECT_EQ(area.scale, 0.3);

    TSampleArea untouched{9, 9, 9, 9, 9};
    EXPECT_FALSE(G::CalculateSampleSize(in, 4, kMM, untouched));
    EXPECT_EQ(untouched.x, 9);
}

TEST(MulticolorationGeometry, ExportSetupOriginsRepeatAlongTheirOwnAxis)
{
    auto in = sheet(210, 297);
    in.exportSetup.x = 0.5; // half the design's width, 300 px
    in.exportSetup.y = 0.5; // half its height, 150 px
    in.exportSetup.unitX = UUnitConvert::kRelative;
    in.exportSetup.unitY = UUnitConvert::kRelative;
    TSampleArea area;
    ASSERT_TRUE(G::CalculateSampleSize(in, 0, UUnitConvert::kPixels, area));
    EXPECT_EQ(area.x, 300);
    EXPECT_EQ(area.y, 150);
}

TEST(MulticolorationGeometry, StoredSampleSettingsAndTheMatchingMode)
{
    auto in = sheet(50.8, 25.4, 2, 1);
    in.settings.sampleSizeMode = 2;
    in.settings.sampleWidthUnits = UUnitConvert::kPixels;
    G::CalculateSampleSize(in);
    EXPECT_DOUBLE_EQ(in.settings.sampleWidthSize, 300);
    EXPECT_NEAR(in.settings.sampleHeightSize, 12.7, 1e-9);
    EXPECT_EQ(in.settings.sampleScale, 0.5);
    EXPECT_EQ(G::MatchingSampleSizeMode(in), 2);

    // Values a mode computes keep it; others fall to custom.
    in = sheet(210, 297);
    in.settings.sampleSizeMode = 1;
    G::CalculateSampleSize(in);
    EXPECT_EQ(G::MatchingSampleSizeMode(in), 1);
    in.settings.sampleWidthSize = 40;
    EXPECT_EQ(G::MatchingSampleSizeMode(in), 3);
    // Mode 0 on the default setup and mode 1 agree here: the stored mode wins.
    in = sheet(210, 297);
    in.settings.sampleSizeMode = 0;
    G::CalculateSampleSize(in);
    EXPECT_EQ(G::MatchingSampleSizeMode(in), 0);
}

TEST(MulticolorationGeometry, SamplesArePlacedRowByRowAndFillingStretchesTheLastOnes)
{
    auto in = sheet(100, 60, 3, 2);
    in.settings.separationHSize = 2;
    in.settings.sampleWidthSize = 20;
    in.settings.sampleHeightSize = 25;
    in.settings.sampleOriginHPos = 1; // mm, 11.811 px at 300
    in.settings.sampleScale = 0.8;
    auto places = G::SamplePlaces(in);
    ASSERT_EQ(places.size(), 6u);
    const double sw = UUnitConvert::Convert(20, 300, 600, kMM, kPt);
    const double gh = UUnitConvert::Convert(2, 300, 600, kMM, kPt);
    EXPECT_DOUBLE_EQ(places[1].left, sw + gh);
    EXPECT_DOUBLE_EQ(places[4].left, sw + gh);
    EXPECT_GT(places[4].top, 0);
    EXPECT_DOUBLE_EQ(places[5].width, sw);
    EXPECT_EQ(places[0].originX, 12);
    EXPECT_EQ(places[0].rate, 0.8);

    for (int32_t mode : {1, 2}) {
        in.settings.sampleSizeMode = mode;
        in.settings.sampleFilled = true;
        places = G::SamplePlaces(in);
        double pw = 0, ph = 0;
        G::SheetExtent(in, kPt, pw, ph);
        EXPECT_DOUBLE_EQ(places[2].left + places[2].width, pw) << mode;
        EXPECT_DOUBLE_EQ(places[5].top + places[5].height, ph) << mode;
        EXPECT_DOUBLE_EQ(places[0].width, sw) << mode;
    }
    in.settings.sampleSizeMode = 3;
    EXPECT_DOUBLE_EQ(G::SamplePlaces(in)[2].width, sw);
}

TEST(MulticolorationGeometry, ColorSamplesScaleIsLoweredToFitTheSample)
{
    auto in = sheet(210, 297);
    in.settings.sampleWidthUnits = UUnitConvert::kPixels;
    in.settings.sampleHeightUnits = UUnitConvert::kPixels;
    in.settings.sampleWidthSize = 400;
    in.settings.sampleHeightSize = 300;
    in.settings.position = 4;
    const auto side = G::ColorSamplesScale(in, 100, 600);
    EXPECT_EQ(side.ratioH, 4);
    EXPECT_EQ(side.ratioV, 0.5);
    EXPECT_EQ(side.scale, 0.5);
    in.settings.position = 1;
    EXPECT_EQ(G::ColorSamplesScale(in, 100, 600).scale, 1);
    in.settings.scale = 8;
    EXPECT_EQ(G::ColorSamplesScale(in, 100, 600).scale, 4);
    // Blocks that measure nothing leave the maxima at 1.
    const auto empty = G::ColorSamplesScale(in, 0, 0);
    EXPECT_EQ(empty.ratioH, 400);
    EXPECT_EQ(empty.ratioV, 300);
}

TEST(MulticolorationGeometry, ColorSamplesBlocksSitOnTheirEdge)
{
    auto in = sheet(210, 297, 2, 2);
    in.settings.sampleWidthUnits = kPt;
    in.settings.sampleHeightUnits = kPt;
    in.settings.sampleWidthSize = 100;
    in.settings.sampleHeightSize = 80;
    const double left = 100, top = 80; // cell (1, 1), no gaps
    const struct {
        int16_t position, justification;
        double x, y;
    } cases[] = {
        {1, 1, left, top},           {1, 2, left + 30, top},          {1, 3, left + 60, top},
        {2, 1, left, top + 80 - 20}, {3, 2, left, top + 30},          {3, 3, left, top + 60},
        {4, 1, left + 60, top},      {4, 9, left + 60, -1},           {7, 1, -1, -1},
    };
    for (const auto& c : cases) {
        in.settings.position = c.position;
        in.settings.justification = c.justification;
        double x = -1, y = -1;
        // Blocks of 40 x 20 points along the top, 40 x 20 along the side.
        G::PlaceColorSamples(in, 1, 1, 40, 20, x, y);
        EXPECT_NEAR(x, c.x, 1e-9) << c.position << "/" << c.justification;
        EXPECT_NEAR(y, c.y, 1e-9) << c.position << "/" << c.justification;
    }
}

TEST(MulticolorationGeometry, OrganisationKeepsCellsAndTakesTheMarkedColorations)
{
    const std::vector<int32_t> marked = {0, 2, 5};
    std::vector<int32_t> cells;
    G::Organize(cells, 1, 6, marked);
    EXPECT_EQ(cells, (std::vector<int32_t>{0}));
    G::Organize(cells, 2, 6, marked);
    EXPECT_EQ(cells, (std::vector<int32_t>{0, 2}));
    G::Organize(cells, 1, 6, marked);
    G::Organize(cells, 3, 6, marked);
    EXPECT_EQ(cells, (std::vector<int32_t>{0, 2, 5}));
    std::vector<int32_t> five;
    G::Organize(five, 3, 5, marked);
    EXPECT_EQ(five, (std::vector<int32_t>{0, 2, -1}));
    // Without marks the cells count on from the last coloration shown.
    std::vector<int32_t> none;
    G::Organize(none, 3, 3, {});
    EXPECT_EQ(none, (std::vector<int32_t>{1, 2, -1}));
    // A kept empty cell does not reset the count.
    std::vector<int32_t> kept = {4, -1};
    G::Organize(kept, 3, 6, {});
    EXPECT_EQ(kept, (std::vector<int32_t>{4, -1, 5}));
}

} // namespace
