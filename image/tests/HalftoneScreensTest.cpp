// The matrix, error-diffusion and clustered-dot screens.

#include "HTSpot.h"
#include "HalftoneTestSupport.h"
#include "HTThresholdTables.h"
#include "TDitherCluster.h"
#include "TDitherMatrix.h"
#include "TDitherRandomFM.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace qelht;

// Brings a new screen to the state in which these tests call Dither: started, without a tone
// curve, then normalised, in that order. It returns the same object, so it also works through a
// TDither reference.
template <class S> S& ready(S& s)
{
    s.Start();
    s.SetLut(nullptr);
    s.Normalize();
    return s;
}

// --- Matrix screens ------------------------------------------------------------

TEST(MatrixScreens, PlaceTheMatrixByAspectAndBand)
{
    // Band 1 of 4 shifts the columns by a quarter of the matrix, 257 / 4 = 64, so that the bands
    // do not print on the same cells. The two -1 arguments leave the offsets to be derived.
    TDitherMatrix square(100, 600, 600, 2, 1, 4, true, false, false, 0, -1, -1);
    EXPECT_EQ(square.matrix().columns(), 257);
    EXPECT_EQ(square.matrix().rows(), 257);
    EXPECT_EQ(square.placement().colOffset, 64);
    EXPECT_EQ(square.placement().rowOffset, 0);
    // With the shuffle the band also moves the rows.
    TDitherMatrix shuffled(100, 600, 600, 2, 1, 4, true, false, false, 2, -1, -1);
    EXPECT_EQ(shuffled.placement().rowOffset, 64);
    // 150 by 600 dpi is a 1:4 ratio and selects the matrix of 131 columns by 509 rows.
    TDitherMatrix tall(100, 150, 600, 2, 0, 1, true, false, false, 0, -1, -1);
    ASSERT_EQ(tall.matrix().columns(), 131);
    ASSERT_EQ(tall.matrix().rows(), 509);
    // The table is stored with 509 entries in a row, so the tall matrix reads it transposed: row
    // 7, column 3 is entry 3 x 509 + 7 = 1534.
    for (int k : {0, 7, 508})
        for (int j : {0, 3, 130})
            EXPECT_EQ(tall.matrix().at(k, j), kFourToOneTable[size_t(j) * 509 + size_t(k)]);
    struct Case {
        double xres, yres;
        int columns, rows;
    };
    // The longer side follows the higher resolution. A ratio of 4 gives 509 x 131 and a ratio of 2
    // gives 367 x 179, while 1.5 still uses the square matrix.
    for (const Case& c : {Case{2400, 600, 509, 131}, Case{1200, 600, 367, 179}, Case{600, 1200, 179, 367},
                          Case{900, 600, 257, 257}}) {
        const HTMatrix m(c.xres, c.yres, 0);
        EXPECT_EQ(m.columns(), c.columns) << c.xres << "/" << c.yres;
        EXPECT_EQ(m.rows(), c.rows);
    }
    // Given offsets win; the pixel at (x, y) reads the wrapped cell.
    TDitherMatrix placed(100, 600, 600, 2, 3, 4, true, false, false, 0, 10, 20);
    EXPECT_EQ(placed.placement().colOffset, 10);
    EXPECT_EQ(placed.placement().rowOffset, 20);
}

TEST(MatrixScreens, ShuffleRotatesEverySecondRowAndColumn)
{
    // The last argument is the shuffle step: 2 moves every second row and column, 0 leaves the
    // table as it is. Cells are addressed as (row, column).
    const HTMatrix plain(600, 600, 0), shuffled(600, 600, 2);
    // Row 2: columns 0, 2, 4, ... move one place toward column 0.
    EXPECT_EQ(shuffled.at(2, 0), plain.at(2, 2));
    // Then columns 2, 4, ...: rows 0, 2, 4, ... move one place toward row 0,
    // so (0, 2) holds what the row pass put at (2, 2).
    EXPECT_EQ(shuffled.at(0, 2), plain.at(2, 4));
    // The rotation wraps: the last row receives what stood in row 0. That value is the plain one,
    // so the row pass has left row 0 alone.
    EXPECT_EQ(shuffled.at(256, 2), plain.at(0, 2));
    // Odd columns of a shuffled row, and odd rows altogether, keep their values.
    EXPECT_EQ(shuffled.at(2, 1), plain.at(2, 1));
    EXPECT_EQ(shuffled.at(1, 5), plain.at(1, 5));
    // Column 3 is not a multiple of 2: untouched by the column pass.
    EXPECT_EQ(shuffled.at(4, 3), plain.at(4, 3));
}

TEST(MatrixScreens, PlainAndToneGatedVariantsAgainstTheThreshold)
{
    // Width and matrix are both 257 and the offsets are 0, so pixel x of line y reads cell (y, x)
    // and each column occurs exactly once.
    TDitherMatrix plain(257, 600, 600, 2, 0, 1, true, false, false, 0, 0, 0);
    ready(plain);
    std::vector<unsigned short> line(257);
    // The ramp ends at 256 x 255 = 65280, so it fits in 16 bits and covers nearly the whole tone
    // range.
    for (int x = 0; x < 257; ++x)
        line[size_t(x)] = static_cast<unsigned short>(x * 255);
    std::vector<unsigned char> out(257, 0);
    plain.Dither(0, 9, line.data(), out.data(), 257, 1);
    // A tone equal to the threshold prints. Pixels below it keep the 0 that was put in the buffer
    // beforehand.
    for (int x = 0; x < 257; ++x)
        EXPECT_EQ(out[size_t(x)], line[size_t(x)] >= plain.matrix().at(9, x) ? 1 : 0) << x;
    std::vector<unsigned short> full(257, 65535);
    std::fill(out.begin(), out.end(), 0);
    // Dither returns the number of pixels it wrote; full tone reaches every threshold in the line.
    EXPECT_EQ(plain.Dither(0, 100, full.data(), out.data(), 257, 1), 257);
    EXPECT_EQ(std::count(out.begin(), out.end(), 1), 257);
    std::vector<unsigned short> none(257, 0);
    // A filler that is neither level shows that zero tone writes nothing, not even zeros. Callers
    // must clear the buffer themselves.
    std::fill(out.begin(), out.end(), 7);
    EXPECT_EQ(plain.Dither(0, 100, none.data(), out.data(), 257, 1), 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), 7), 257);

    // Three levels: a tone of the upper interval still leaves the pixels
    // whose threshold is above it untouched.
    TDitherMatrix2 gated(257, 600, 600, 3, 0, 1, true, false, false, 0, 0, 0);
    ready(gated);
    // With three levels the upper interval starts near 32767, so 40000 lies inside it.
    std::vector<unsigned short> upper(257, 40000);
    std::fill(out.begin(), out.end(), 9);
    const int written = gated.Dither(0, 0, upper.data(), out.data(), 257, 1);
    int above = 0;
    for (int x = 0; x < 257; ++x) {
        if (gated.matrix().at(0, x) > 40000) {
            ++above;
            EXPECT_EQ(out[size_t(x)], 9) << x;
        } else {
            EXPECT_GE(out[size_t(x)], 1) << x;
        }
    }
    // Makes sure the row has thresholds above the tone; without one, the check on untouched pixels
    // would prove nothing.
    EXPECT_GT(above, 0);
    EXPECT_EQ(written, 257 - above);
}

TEST(MatrixScreens, HolesStayEmptyBelowTheTopInterval)
{
    TDitherMatrix4 holes(257, 600, 600, 3, 0, 1, true, false, 0, 0, 0, nullptr, nullptr, nullptr, 0.1);
    ready(holes);
    // The last constructor argument, 0.1, reserves the top tenth of the thresholds: 65535 x 0.9 =
    // 58981.5, cut to 58981. At full tone the limit rises to 65535 and no cell is held back.
    EXPECT_EQ(holes.holes(32767), 58981);
    EXPECT_EQ(holes.holes(65535), 65535);
    std::vector<unsigned char> out(257);
    // The three tones lie in the lower of the two intervals, up to its last value, 32767, where
    // the holes must still be empty.
    for (unsigned short tone : {1000, 20000, 32767}) {
        std::vector<unsigned short> line(257, tone);
        // Every sixteenth line is enough of a sample: 17 lines, from 0 to 256.
        for (int y = 0; y < 257; y += 16) {
            std::fill(out.begin(), out.end(), 0);
            holes.Dither(0, y, line.data(), out.data(), 257, 1);
            for (int x = 0; x < 257; ++x)
                if (holes.matrix(0).at(y, x) > 58981) {
                    EXPECT_EQ(out[size_t(x)], 0) << tone << " at " << x << "," << y;
                }
        }
    }
}

TEST(MatrixScreens, MixingCurvePassesThroughItsMiddlePoint)
{
    TDitherMixedMatrix mixed(100, 600, 600, 4, 0, 1, true, 1, false, false, 0, -1, -1);
    ready(mixed);
    // An input of a tenth of full scale, 6553, is mapped to the middle, 32767, with both ends
    // fixed.
    EXPECT_EQ(mixed.mixedTone(6553), 32767);
    EXPECT_EQ(mixed.mixedTone(0), 0);
    EXPECT_EQ(mixed.mixedTone(65535), 65535);
    // With four levels the starts lie a quarter of the range apart: 65535 / 4 = 16383.75 and twice
    // that, 32767.5, both cut to whole numbers.
    EXPECT_EQ(mixed.levelStart(2), 32767);
    EXPECT_EQ(mixed.levelStart(1), 16383);
}

using halftonetest::MeanLevel;

TEST(MatrixScreens, EveryVariantGrowsWithTheTone)
{
    for (int levels : {2, 4}) {
        // Held through the base class, so one loop can drive the different variants by way of
        // ready and MeanLevel. The two TDitherAccuMatrix entries differ in a single flag.
        std::vector<std::unique_ptr<TDither>> screens;
        screens.push_back(std::make_unique<TDitherMatrix>(257, 600, 600, levels, 0, 1, true, false, false, 0, -1, -1));
        screens.push_back(
            std::make_unique<TDitherMatrix2>(257, 600, 600, levels, 0, 1, true, false, false, 0, -1, -1));
        screens.push_back(
            std::make_unique<TDitherMatrix3>(257, 600, 600, levels, 0, 1, true, false, false, 0, -1, -1));
        screens.push_back(std::make_unique<TDitherMatrix4>(257, 600, 600, levels, 0, 1, true, false, 0, -1, -1,
                                                           nullptr, nullptr, nullptr, 0.0));
        screens.push_back(
            std::make_unique<TDitherMixedMatrix>(257, 600, 600, levels, 0, 1, true, 3, false, false, 0, -1, -1));
        screens.push_back(
            std::make_unique<TDitherAccuMatrix>(257, 600, 600, levels, 0, 1, true, 3, false, false, 0, 0, -1, -1));
        screens.push_back(
            std::make_unique<TDitherAccuMatrix>(257, 600, 600, levels, 0, 1, true, 3, false, false, 0, 1, -1, -1));
        screens.push_back(std::make_unique<TDitherRandomFM>(257, 600, 600, levels, 0, 1, true, false, false));
        for (size_t i = 0; i < screens.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "levels " << levels << " screen " << i);
            TDither& s = ready(*screens[i]);
            EXPECT_EQ(MeanLevel(s, 0), 0.0);
            double last = 0;
            // Tones run from 16 to 240 in 8-bit terms and are scaled by 257. Full tone is checked
            // separately after the loop.
            for (int a = 16; a <= 255; a += 16) {
                const double m = MeanLevel(s, static_cast<unsigned short>(a * 257));
                // The small allowance accepts a slight dip between neighbouring tones, but not a
                // real reversal.
                EXPECT_GE(m, last - 0.002) << a;
                last = m;
            }
            EXPECT_GT(MeanLevel(s, 65535), 0.95);
        }
    }
}

// --- Error diffusion -------------------------------------------------------------

TEST(ErrorDiffusionScreen, FullAndEmptyLines)
{
    // Three levels are numbered 0 to 2, so a full line must come out as 2 throughout.
    TDitherRandomFM s(20, 600, 600, 3, 0, 1, true, false, false);
    ready(s);
    std::vector<unsigned short> full(20, 65535), none(20, 0);
    std::vector<unsigned char> out(20, 0);
    EXPECT_EQ(s.Dither(0, 0, full.data(), out.data(), 20, 1), 20);
    EXPECT_EQ(std::count(out.begin(), out.end(), 2), 20);
    // The error row has one entry more than the line has pixels, hence the inclusive bound. Full
    // tone is met exactly and leaves nothing to pass on.
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(s.error(i), 0);
    std::fill(out.begin(), out.end(), 5);
    // This only holds because the line before left no error behind; an inherited error could
    // otherwise change what is printed.
    EXPECT_EQ(s.Dither(0, 1, none.data(), out.data(), 20, 1), 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), 5), 20);
}

TEST(ErrorDiffusionScreen, PassesTheRoundingErrorOnAndGrowsItsRow)
{
    // A line of a single pixel makes the passed-on error easy to follow by hand.
    TDitherRandomFM s(1, 600, 600, 2, 0, 1, true, false, false);
    ready(s);
    // The pixel prints as 65535 although 32768 was asked for, so the error is 32768 - 65535 =
    // -32767.
    const unsigned short half = 32768;
    unsigned char out = 0;
    EXPECT_EQ(s.Dither(0, 0, &half, &out, 1, 1), 1);
    EXPECT_EQ(out, 1);
    // -32767 times two of the weights 1, 3, 5, 7 stays in the row.
    EXPECT_LT(s.error(0), 0);
    // The row stores the error multiplied by whole weights and not yet divided, which is why the
    // entries are exact multiples of 32767.
    EXPECT_EQ(s.error(0) % 32767, 0);
    EXPECT_EQ(s.error(1) % 32767, 0);
    EXPECT_EQ(s.capacity(), 1);
    std::vector<unsigned short> longer(8, 0);
    std::vector<unsigned char> lo(8, 0);
    // A line longer than the row makes it grow from 1 to 8. The new entries must start at zero, or
    // stray values would be taken for errors.
    s.Dither(0, 1, longer.data(), lo.data(), 8, 1);
    EXPECT_EQ(s.capacity(), 8);
    for (int i = 2; i <= 8; ++i)
        EXPECT_EQ(s.error(i), 0) << i;
}

TEST(ErrorDiffusionScreen, IsReproducibleAndTracksTheTone)
{
    // Each run builds a new screen, so equal results show that whatever varies the diffusion
    // starts from the same state each time.
    auto run = [] {
        TDitherRandomFM s(200, 600, 600, 2, 0, 1, true, false, false);
        ready(s);
        std::vector<unsigned short> line(200, 13107); // 20 percent
        std::vector<unsigned char> out(200 * 200, 0);
        // The lines go through one screen in order, since the error row left by each line feeds
        // the next.
        for (int y = 0; y < 200; ++y)
            s.Dither(0, y, line.data(), out.data() + y * 200, 200, 1);
        return out;
    };
    const std::vector<unsigned char> a = run();
    EXPECT_EQ(a, run());
    // 13107 is a fifth of 65535, so about 8000 of the 40000 pixels should print, give or take 400.
    EXPECT_NEAR(std::count(a.begin(), a.end(), 1) / 40000.0, 0.2, 0.01);
}

// --- Clustered dots ---------------------------------------------------------------

TEST(ClusterScreen, SupercellOfAWholePeriod)
{
    struct Case {
        unsigned cell;
        int side;
    };
    // 60 lines per inch at 600 dpi is a period of 10 pixels, and the cell value multiplies the
    // side of the table: 10, 20 and 40.
    for (const Case& c : {Case{1, 10}, Case{2, 20}, Case{4, 40}}) {
        TDitherCluster s(200, 200, 0, 60, 600, 600, 0, 100, false, 0, kSpotRound, c.cell, true, false, false);
        ASSERT_TRUE(s.tableValid()) << c.cell;
        EXPECT_EQ(s.tableWidth(), c.side);
        EXPECT_EQ(s.tableHeight(), c.side);
        EXPECT_DOUBLE_EQ(s.frequency(), 60);
    }
    // Cell value 5 selects the seamless mode, which works without a threshold table.
    TDitherCluster seamless(200, 200, 0, 60, 600, 600, 0, 100, false, 0, kSpotRound, 5, true, false, false);
    EXPECT_FALSE(seamless.tableValid());
}

TEST(ClusterScreen, SupercellThresholdsOrderEveryDistinctPosition)
{
    TDitherCluster s(200, 200, 0, 60, 600, 600, 0, 100, false, 0, kSpotRound, 1, true, false, false);
    ASSERT_TRUE(s.tableValid());
    std::set<int32_t> distinct;
    for (int j = 0; j < s.tableHeight(); ++j)
        for (int i = 0; i < s.tableWidth(); ++i) {
            const int32_t t = s.tableAt(i, j);
            // The lower bound of 256 keeps a tone of zero below every threshold, and the top one
            // equals full tone, so a full line can print everywhere.
            EXPECT_GE(t, 256);
            EXPECT_LE(t, 65535);
            distinct.insert(t);
        }
    EXPECT_EQ(distinct.size(), 100u); // the 10 x 10 pixels lie at distinct positions
    EXPECT_EQ(*distinct.rbegin(), 65535);
    // The dot grows from the cell's centre.
    EXPECT_LT(s.tableAt(5, 5), s.tableAt(0, 0));
}

TEST(ClusterScreen, AdaptsAngleAndFrequency)
{
    // AdaptarTrama changes both arguments in place. At 720 dpi, 100 lpi is 7.2 pixels; at 45
    // degrees that is (5.09, 5.09), which rounds to (5, 5), of length sqrt(50). The frequency
    // becomes about 101.8.
    double f = 100, a = 45;
    int h = 0;
    TDitherCluster::AdaptarTrama(f, a, 720, 720, h, 1, kSpotRound);
    EXPECT_NEAR(a, 45, 1e-9);
    EXPECT_NEAR(f, 720 / std::sqrt(50.0), 1e-9);
    // 500 lpi at 600 dpi would be a period of 1.2 pixels; it comes out as 2 pixels, or 300 lpi.
    f = 500;
    a = 0;
    TDitherCluster::AdaptarTrama(f, a, 600, 600, h, 1, kSpotRound);
    EXPECT_DOUBLE_EQ(f, 300);
    // Rational angles meet whole pixels: 15 degrees at 100 lpi on 720 dpi is
    // the pixel vector (7, 2).
    f = 100;
    a = 15;
    TDitherCluster::AdaptarTrama(f, a, 720, 720, h, 1, kSpotRound);
    // The exact vector is (6.95, 1.86). Rounded to (7, 2), it turns the angle to about 15.9
    // degrees and the frequency to about 98.9.
    EXPECT_NEAR(a, std::atan(2.0 / 7) * 57.29577951308, 1e-9);
    EXPECT_NEAR(f, 720 / std::sqrt(53.0), 1e-9);
    // Nothing without a cell mode.
    f = 100;
    a = 15;
    TDitherCluster::AdaptarTrama(f, a, 720, 720, h, 0, kSpotRound);
    EXPECT_EQ(f, 100);
    EXPECT_EQ(a, 15);
}

TEST(ClusterScreen, SeamlessScreensRepeatOverTheHeight)
{
    const int w = 120, h = 173;
    TDitherCluster s(w, h, 15, 50, 300, 300, 0, 100, false, 0, kSpotRound, 5, true, false, false);
    ready(s);
    // The angle has to move from 15 for the lattice to close over 173 lines.
    EXPECT_NE(s.angle(), 15);
    std::vector<unsigned short> line(w);
    // Tones run from 2000 to 61500, so the lines compared cover light and dark dots without
    // overflowing 16 bits.
    for (int x = 0; x < w; ++x)
        line[size_t(x)] = static_cast<unsigned short>(x * 500 + 2000);
    int differ = 0;
    for (int y = 0; y < h; ++y) {
        std::vector<unsigned char> a(w, 0), b(w, 0);
        s.Dither(0, y, line.data(), a.data(), w, 1);
        s.Dither(0, y + h, line.data(), b.data(), w, 1);
        for (int x = 0; x < w; ++x)
            differ += a[size_t(x)] != b[size_t(x)];
    }
    // That allows 20 of the 20760 pixels.
    EXPECT_LE(differ, w * h / 1000); // only ties at a threshold may round apart
    // Without the adjustment the same lattice does not repeat.
    TDitherCluster plain(w, h, 15, 50, 300, 300, 0, 100, false, 0, kSpotRound, 0, true, false, false);
    ready(plain);
    differ = 0;
    for (int y = 0; y < h; ++y) {
        std::vector<unsigned char> a(w, 0), b(w, 0);
        plain.Dither(0, y, line.data(), a.data(), w, 1);
        plain.Dither(0, y + h, line.data(), b.data(), w, 1);
        for (int x = 0; x < w; ++x)
            differ += a[size_t(x)] != b[size_t(x)];
    }
    // Serves as the control: with cell value 0 more than 207 pixels must differ, so the small
    // count above is due to the adjustment and not to a test that can't fail.
    EXPECT_GT(differ, w * h / 100);
}

TEST(ClusterScreen, SpotFunctions)
{
    const double p = 0.2;
    EXPECT_EQ(SpotValue(kSpotRound, 0, 0, p, true), 0);
    // The last argument changes the scale of the round spot: with it the corner's radius is
    // divided by 1 - p, giving about 1.77; without it the corner comes to 1.
    EXPECT_NEAR(SpotValue(kSpotRound, 1, 1, p, true), std::sqrt(2.0) / (1 - p), 1e-12);
    EXPECT_NEAR(SpotValue(kSpotRound, 1, 1, 0, false), 1, 1e-12);
    // A code outside the known shapes falls back to the Euclidean spot, both when looked up and
    // when evaluated.
    EXPECT_EQ(SpotCode(99), kSpotEuclidean);
    EXPECT_EQ(SpotValue(99, 0.3, -0.2, 0, false), SpotValue(kSpotEuclidean, 0.3, -0.2, 0, false));
    EXPECT_NEAR(SpotValue(kSpotLine, 0.5, 0, 0, false), 1, 1e-12);
    EXPECT_NEAR(SpotValue(kSpotDiamond, 1, 1, 0, false), 1, 1e-12);
    EXPECT_NEAR(SpotValue(kSpotSquare, 0.5, -0.25, 0, false), 0.25, 1e-12);
    EXPECT_NEAR(SpotValue(kSpotRoundedSquare, 0.5, 0.5, 0, false), std::sqrt(0.5) / std::sqrt(2.0), 1e-12);
    // In the corner the value goes beyond 1, so code using spot values must not assume that range.
    EXPECT_EQ(SpotValue(kSpotRoundedSquare, 1, 1, 0.1, false), 2);
    EXPECT_EQ(SpotValue(kSpotHexagon, 0, 0, 0, false), 0);
    EXPECT_NEAR(SpotValue(kSpotHexagon, 1 / 1.5, 0, 0, false), 1, 1e-12); // a vertex
    EXPECT_NEAR(SpotValue(kSpotHexagonRound, 0.2, 0.4, 0, false), 0.09 + 0.1225, 1e-12);
}

TEST(ClusterScreen, EveryShapeGrowsWithTheToneAndThreadsBuildAlike)
{
    for (int shape = 0; shape <= 18; ++shape) {
        SCOPED_TRACE(shape);
        TDitherCluster s(257, 257, 30, 60, 600, 600, 0, 100, false, 0, unsigned(shape), 1, true, false, false);
        ready(s);
        double last = 0;
        for (int a = 32; a <= 224; a += 32) {
            const double m = MeanLevel(s, static_cast<unsigned short>(a * 257));
            // No allowance here, unlike the matrix screens: coverage must not drop at all between
            // the sampled tones.
            EXPECT_GE(m, last) << a;
            last = m;
        }
        EXPECT_EQ(MeanLevel(s, 65535), 1.0);
    }
    // Screens built at once on several threads get the same tables.
    std::vector<std::unique_ptr<TDitherCluster>> built(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < built.size(); ++i)
        threads.emplace_back([&built, i] {
            built[i] = std::make_unique<TDitherCluster>(100, 100, 15, 80, 720, 720, 0, 100, false, 0, kSpotRound, 4,
                                                        true, false, false);
        });
    // All threads must have finished before the slots are read.
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 1; i < built.size(); ++i) {
        // Stops the test if the widths differ, since the loops below index every table by the size
        // of the first.
        ASSERT_EQ(built[i]->tableWidth(), built[0]->tableWidth());
        for (int j = 0; j < built[0]->tableHeight(); ++j)
            for (int k = 0; k < built[0]->tableWidth(); ++k)
                ASSERT_EQ(built[i]->tableAt(k, j), built[0]->tableAt(k, j));
    }
}

TEST(ClusterScreen, NormalisedCoverageMatchesTheTone)
{
    // The second of the three flags is on here and off in the other screens of this group; with
    // it, coverage has to match the tone and not merely rise with it.
    TDitherCluster s(257, 257, 45, 60, 600, 600, 0, 100, false, 0, kSpotRound, 1, true, true, false);
    ready(s);
    // Steps of 17 give 16 tones including both ends. For a = 51 the expected coverage is 0.2,
    // within 0.02.
    for (int a = 0; a <= 255; a += 17)
        EXPECT_NEAR(MeanLevel(s, static_cast<unsigned short>(a * 257)), a / 255.0, 0.02) << a;
}

} // namespace
