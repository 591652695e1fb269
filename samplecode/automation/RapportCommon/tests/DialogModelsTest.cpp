// The decisions of the rapport, distance and final size dialogs: drops as
// fractions and lengths with the tile length as unit 6, the alert rule and
// the hidden item's limits; gaps and pitches with their minimums and unit
// conversions; the final size with the fit rule, the flags and the
// show-lines bit.
#include "DistanceDialogModel.h"
#include "FinalSizeDialogModel.h"
#include "RapportDialogModel.h"

#include <gtest/gtest.h>

namespace {

// Rectangles are filled in the order top, left, bottom, right, so height comes before width. A
// denominator of 0 makes the numerator a length in pixels instead of a fraction.
qelTypes::TVRapportInfo tileOf(int32_t width, int32_t height, bool horizontal, int32_t numerator,
                               int32_t denominator)
{
    qelTypes::TVRapportInfo t{};
    t.horizontal = horizontal ? 1 : 0;
    t.dropNumerator = numerator;
    t.dropDenominator = denominator;
    t.rapportRect = {0, 0, height, width};
    t.finalRect = {0, 0, 3 * height, 3 * width};
    t.showLines = 128;
    return t;
}

// The numerator is overwritten with 9 before Accept, so the 1 read afterwards can only come from
// the model: it keeps its own drop and writes it back to the record.
TEST(RapportDialogModel, AFractionOpensAsItsTextInTileUnitsAndIsKeptOnOk)
{
    qelTypes::TVRapportInfo t = tileOf(300, 300, false, 1, 3);
    RapportDialogModel m(t, 300000, 72, 0);
    EXPECT_EQ(m.Text(), "1/3");
    EXPECT_EQ(m.unit(), 6);
    t.dropNumerator = 9;
    m.Accept(t);
    EXPECT_EQ(t.dropNumerator, 1);
    EXPECT_EQ(t.dropDenominator, 3);
}

TEST(RapportDialogModel, TheAlertShowsWhenTheDropDoesNotCloseOverTheTile)
{
    // On a tile 500 wide and 300 high a horizontal drop is judged against the width, any other
    // against the height. 300 / 3 is whole but 300 / 7 is not; 500 / 100 is whole but 500 / 120 is
    // not. 2/5 of 500 is 200 and counts as even, although 200 does not divide 500.
    const struct {
        const char* text;
        bool horizontal;
        bool uneven;
    } cases[] = {
        {"1/3", false, false}, // 300 high
        {"1/7", false, true},  {"0", false, false}, {"100", true, false}, // 500 wide
        {"120", true, true},   {"2/5", true, false},
    };
    for (const auto& c : cases) {
        RapportDialogModel m(tileOf(500, 300, c.horizontal, 0, 0), 300000, 72, 0);
        m.Parse(c.text);
        EXPECT_EQ(m.Uneven(), c.uneven) << c.text;
    }
}

// The drop is horizontal, so the fraction is taken of the width: 2/5 of 500 is 200 pixels. Once
// converted it is a plain length, which is why Accept stores 200 over 0 and not 2 over 5.
TEST(RapportDialogModel, AFractionBecomesPixelsOfTheDropAxisWhenAUnitIsChosen)
{
    qelTypes::TVRapportInfo t = tileOf(500, 300, true, 10, 0);
    RapportDialogModel m(t, 300000, 100, 0);
    EXPECT_EQ(m.Text(), "10.000");
    m.Parse("2/5");
    EXPECT_EQ(m.unit(), 6);
    m.SetUnit(0);
    EXPECT_EQ(m.Text(), "200.000");
    EXPECT_FALSE(m.IsFraction());
    m.Accept(t);
    EXPECT_EQ(t.dropNumerator, 200);
    EXPECT_EQ(t.dropDenominator, 0);
    EXPECT_EQ(t.horizontal, 1);

    // Inches at 100 pixels per inch; OK rounds back to whole pixels.
    m.SetUnit(2);
    // 200 pixels over 100 are 2 inches, and the limit of 300000 pixels becomes 3000. The 1.555
    // typed next comes to 155.5 pixels and is stored as 156.
    EXPECT_DOUBLE_EQ(m.value(), 2.0);
    EXPECT_DOUBLE_EQ(m.Limit(), 3000.0);
    m.Parse("1.555");
    m.SetHorizontal(false);
    m.Accept(t);
    EXPECT_EQ(t.dropNumerator, 156);
    EXPECT_EQ(t.horizontal, 0);
}

TEST(RapportDialogModel, AFractionThatDoesNotParseKeepsTheValueAndSwitchesTheUnit)
{
    RapportDialogModel m(tileOf(500, 300, true, 20, 0), 300000, 72, 0);
    m.Parse("ab/cd");
    // The number is not converted: the 20 that stood for pixels remains 20 although the unit is
    // now 6.
    EXPECT_DOUBLE_EQ(m.value(), 20);
    EXPECT_EQ(m.unit(), 6);
}

TEST(DistanceDialogModel, PitchesShowTileAndGapAndOkStoresTheGapsAgain)
{
    qelTypes::TRepeatInfo r{};
    r.horizontalDistance = 10;
    r.verticalDistance = 20;
    r.gapFlag = 0;
    // The tile is 100 wide and 200 high, so gaps of 10 and 20 show as pitches of 110 and 220.
    // Accepted subtracts the tile again, as the record holds gaps.
    DistanceDialogModel m(r, qelTypes::VRect{0, 0, 200, 100}, 72, 0);
    EXPECT_DOUBLE_EQ(m.Value(DistanceDialogModel::kHorizontal), 110);
    EXPECT_DOUBLE_EQ(m.Value(DistanceDialogModel::kVertical), 220);
    EXPECT_DOUBLE_EQ(m.Minimum(DistanceDialogModel::kHorizontal), 1);
    EXPECT_DOUBLE_EQ(m.Maximum(DistanceDialogModel::kHorizontal), 30000);
    qelTypes::TRepeatInfo out = m.Accepted();
    EXPECT_EQ(out.horizontalDistance, 10);
    EXPECT_EQ(out.verticalDistance, 20);

    // To gaps and back: the stored distances stay.
    m.ShowGaps();
    // A gap may be negative, letting tiles overlap, but the pitch must stay at least 1 pixel: 1 -
    // 100 gives -99 across and 1 - 200 gives -199 down.
    EXPECT_DOUBLE_EQ(m.Value(DistanceDialogModel::kHorizontal), 10);
    EXPECT_DOUBLE_EQ(m.Minimum(DistanceDialogModel::kHorizontal), -99);
    EXPECT_DOUBLE_EQ(m.Minimum(DistanceDialogModel::kVertical), -199);
    EXPECT_EQ(m.Accepted().horizontalDistance, 10);
    EXPECT_EQ(m.Accepted().gapFlag, 1);
    m.ShowPitches();
    EXPECT_DOUBLE_EQ(m.Value(DistanceDialogModel::kHorizontal), 110);
    EXPECT_EQ(m.Accepted().verticalDistance, 20);
}

TEST(DistanceDialogModel, UnitsConvertEachAxisAndTheMethodHasTwoEntries)
{
    qelTypes::TRepeatInfo r{};
    r.horizontalDistance = 50;
    r.gapFlag = 1;
    r.blendMode = 0x4E726D6C;
    DistanceDialogModel m(r, qelTypes::VRect{0, 0, 100, 100}, 100, 0);
    // Each axis has its own unit: 50 pixels at 100 per inch read 0.5 here, while the vertical
    // value is left alone.
    m.SetUnit(DistanceDialogModel::kHorizontal, 2);
    EXPECT_DOUBLE_EQ(m.Value(DistanceDialogModel::kHorizontal), 0.5);
    EXPECT_DOUBLE_EQ(m.Value(DistanceDialogModel::kVertical), 0);
    // Relative to the tile: 50 of 100 pixels is half a tile.
    m.SetUnit(DistanceDialogModel::kHorizontal, 6);
    EXPECT_DOUBLE_EQ(m.Value(DistanceDialogModel::kHorizontal), 0.5);
    // A quarter of the 100 pixel tile is stored as 25 pixels; the record never holds the displayed
    // unit.
    m.SetValue(DistanceDialogModel::kHorizontal, 0.25);
    EXPECT_EQ(m.Accepted().horizontalDistance, 25);
    EXPECT_EQ(m.MethodEntry(), 0);
    m.SetMethodEntry(1);
    EXPECT_EQ(m.Accepted().blendMode, 0x4D6C7470u);
}

TEST(FinalSizeDialogModel, TheFitMakesWholeRepeatsAlongTheDropAxis)
{
    qelTypes::TVRapportInfo t = tileOf(100, 100, true, 1, 3);
    qelTypes::TRepeatInfo r{};
    r.firstResolution = r.secondResolution = 300;
    r.firstPercentage = r.secondPercentage = 100;
    FinalSizeDialogModel m(t, r, 300, 0, 0, 300000);
    EXPECT_TRUE(m.CanFit());
    // 250 pixels over a 100 pixel tile are 2.5 repeats, a width that cuts a tile.
    m.SetValue(FinalSizeDialogModel::kWidth, 250);
    EXPECT_TRUE(m.sizeEdited);
    EXPECT_DOUBLE_EQ(m.RepeatsWide(), 2.5);
    // Fit replaces the typed size instead of rounding it: one repeat wide and, from the
    // denominator 3, three high, since three rows shifted by a third add up to a whole tile. It
    // also clears sizeEdited, so the size no longer counts as typed.
    m.Fit();
    EXPECT_TRUE(m.fitted);
    EXPECT_FALSE(m.sizeEdited);
    EXPECT_DOUBLE_EQ(m.RepeatsWide(), 1);
    EXPECT_DOUBLE_EQ(m.RepeatsHigh(), 3);
    m.Accept(t, r);
    EXPECT_EQ(t.finalRect.left, 0);
    EXPECT_EQ(t.finalRect.right, 100);
    EXPECT_EQ(t.finalRect.bottom, 300);
    // Without a fractional drop there is nothing to fit.
    EXPECT_FALSE(FinalSizeDialogModel(tileOf(100, 100, true, 10, 0), r, 300, 0, 0, 300000).CanFit());
}

TEST(FinalSizeDialogModel, APercentageSetsTheResolutionAndThePitchesAndTheLinesToggle)
{
    qelTypes::TVRapportInfo t = tileOf(100, 80, true, 1, 1);
    qelTypes::TRepeatInfo r{};
    r.firstResolution = r.secondResolution = 300;
    r.firstPercentage = r.secondPercentage = 100;
    FinalSizeDialogModel m(t, r, 300, 0, 0, 300000);
    EXPECT_DOUBLE_EQ(m.PitchHorizontal(), 100);
    // Half of 300 is 150, and the pitches shrink by the same factor: 100 to 50 and 80 to 40.
    m.SetPercentage(FinalSizeDialogModel::kFirst, 50);
    EXPECT_TRUE(m.resolutionEdited);
    EXPECT_DOUBLE_EQ(m.ResolutionValue(FinalSizeDialogModel::kFirst), 150);
    EXPECT_DOUBLE_EQ(m.PitchHorizontal(), 50);
    EXPECT_DOUBLE_EQ(m.PitchVertical(), 40);
    // The second resolution leaves the pitches.
    m.SetResolution(FinalSizeDialogModel::kSecond, 75);
    // 75 of the document's 300 is 25 percent.
    EXPECT_DOUBLE_EQ(m.Percentage(FinalSizeDialogModel::kSecond), 25);
    EXPECT_DOUBLE_EQ(m.PitchHorizontal(), 50);
    // Per centimetre: the range ends at the document's resolution.
    m.SetResolutionUnit(FinalSizeDialogModel::kSecond, 1);
    // 300 / 2.54 is about 118.11. Changing the unit alters only the display, so Accept still
    // stores 75 for the second resolution, within rounding.
    EXPECT_NEAR(m.ResolutionMaximum(FinalSizeDialogModel::kSecond), 300 / 2.54, 1e-9);
    EXPECT_TRUE(m.ShowsLines());
    m.ToggleLines();
    m.Accept(t, r);
    // The tile started with 128 in showLines, and the toggle removes it.
    EXPECT_EQ(t.showLines, 0);
    EXPECT_DOUBLE_EQ(r.firstResolution, 150);
    EXPECT_DOUBLE_EQ(r.firstPercentage, 50);
    EXPECT_NEAR(r.secondResolution, 75, 1e-9);
}

} // namespace
