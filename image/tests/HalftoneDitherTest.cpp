// The halftone base: tone tables, level positions, linearisation and the
// numeric utilities, seen through the plain matrix screen.

#include "HalftoneTestSupport.h"
#include "TDitherMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using namespace qelht;

// Returns a screen with the null curve installed, so with normal polarity a sample is its own
// tone. Normalize is called whatever the normalize flag says; the flag goes to the constructor.
std::unique_ptr<TDitherMatrix> plain(int levels, bool geometric = false, bool normalize = false,
                                     bool polarity = true)
{
    auto s = std::make_unique<TDitherMatrix>(300, 600, 600, levels, 0, 1, polarity, normalize, geometric, 0, -1,
                                             -1);
    s->Start();
    s->SetLut(nullptr);
    s->Normalize();
    return s;
}

using halftonetest::MeanLevel;

TEST(HalftoneDither, TwoLevelsPrintWhereTheToneReachesTheThreshold)
{
    auto s = plain(2);
    for (int t : {0, 1, 1000, 32768, 65535}) {
        // Two levels leave a single interval from 0 to 65535, so the fraction within it is the
        // tone itself. Even the full tone keeps base level 0, with a full fraction.
        EXPECT_EQ(s->baseLevel(t), 0);
        EXPECT_EQ(s->levelFrac(t), t);
    }
    EXPECT_EQ(s->levelStart(0), 0);
    EXPECT_EQ(s->levelStart(1), 65535);
}

TEST(HalftoneDither, LaysOutEvenAndGeometricLevels)
{
    auto geometric = plain(4, true);
    EXPECT_EQ(geometric->levelStart(0), 0);
    // The starts lie at 1/2 and 3/4 of 65535, cut to whole numbers. The last interval takes what
    // remains, 16384.
    EXPECT_EQ(geometric->levelStart(1), 32767);
    EXPECT_EQ(geometric->levelStart(2), 49151);
    EXPECT_EQ(geometric->levelWidth(2), 65535 - 49151);
    auto even = plain(4);
    EXPECT_EQ(even->levelStart(1), 21845);
    EXPECT_EQ(even->levelStart(2), 43690);
    // A tone lies in the interval whose start it exceeds, at its fraction.
    EXPECT_EQ(even->baseLevel(21845), 0);
    // A start still belongs to the interval below it: 21845 has base level 0, and 21846 is the
    // first tone with base level 1. The full tone stays at 2, since no interval begins at the top
    // level.
    EXPECT_EQ(even->baseLevel(21846), 1);
    EXPECT_EQ(even->baseLevel(65535), 2);
    // The tone is 10922 above the start of an interval 21845 wide, so its fraction is about 32766
    // of 65535. The expected value is cut to an integer, not rounded.
    EXPECT_EQ(even->levelFrac(21845 + 21845 / 2), int(double(21845 / 2) / 21845 * 65535));
    EXPECT_DOUBLE_EQ(even->levelValue(3), 1.0);
    EXPECT_DOUBLE_EQ(even->levelValue(1), 1.0 / 3);
}

TEST(HalftoneDither, RefusesLevelsAndWidthsOutsideTheTables)
{
    EXPECT_THROW(TDitherMatrix(10, 600, 600, 1, 0, 1, true, false, false, 0, -1, -1), std::invalid_argument);
    EXPECT_THROW(TDitherMatrix(10, 600, 600, 257, 0, 1, true, false, false, 0, -1, -1), std::invalid_argument);
    EXPECT_THROW(TDitherMatrix(0, 600, 600, 2, 0, 1, true, false, false, 0, -1, -1), std::invalid_argument);
    // The smallest width and the largest level count are both still accepted.
    EXPECT_NO_THROW(TDitherMatrix(1, 600, 600, 256, 0, 1, true, false, false, 0, -1, -1));
}

TEST(HalftoneDither, MapsSamplesThroughTheCurveAndPolarity)
{
    auto s = plain(2);
    // The curve needs an entry for each 16-bit sample value, 65536 in all.
    std::vector<unsigned short> negative(65536);
    for (int v = 0; v < 65536; ++v)
        negative[size_t(v)] = static_cast<unsigned short>(65535 - v);
    EXPECT_TRUE(s->SetLut(negative.data()));
    EXPECT_EQ(s->tone(0), 65535);
    EXPECT_EQ(s->tone(1000), 64535);
    s->SetLut(nullptr);
    EXPECT_EQ(s->tone(1000), 1000);
    auto inverted = plain(2, false, false, false);
    // The helper has already installed the null curve, and repeating that answers false. The
    // polarity works without a curve: 65535 - 1000 is 64535.
    EXPECT_FALSE(inverted->SetLut(nullptr));
    EXPECT_EQ(inverted->tone(1000), 64535);
}

TEST(HalftoneDither, ByteLinesAreWidenedBy257)
{
    auto s = plain(3);
    std::vector<unsigned char> bytes(300);
    std::vector<unsigned short> words(300);
    for (int i = 0; i < 300; ++i) {
        // Steps of 7 modulo 256 reach all 256 byte values within the 300 samples. Multiplying by
        // 257 repeats the byte in both halves of the word, so 255 becomes 65535.
        bytes[size_t(i)] = static_cast<unsigned char>(i * 7 % 256);
        words[size_t(i)] = static_cast<unsigned short>(bytes[size_t(i)] * 257);
    }
    for (int y : {0, 5, 300}) {
        // The filler 9 is no level of a three-level screen, so an element written by only one of
        // the two calls would show up.
        std::vector<unsigned char> a(600, 9), b(600, 9);
        EXPECT_EQ(s->Dither(3, y, bytes.data(), a.data(), 0, 1), s->Dither(3, y, words.data(), b.data(), 0, 1));
        EXPECT_EQ(a, b);
    }
    // A full sample prints the top level everywhere, even at every second
    // element.
    std::vector<unsigned char> full(600, 255), out(600, 0);
    EXPECT_EQ(s->Dither(0, 0, full.data(), out.data(), 300, 2), 300);
    for (int i = 0; i < 600; ++i)
        EXPECT_EQ(out[size_t(i)], i % 2 == 0 ? 2 : 0) << i;
}

TEST(HalftoneDither, CoverageRisesWithToneAndNormalisedMatchesIt)
{
    for (int levels : {2, 4}) {
        SCOPED_TRACE(levels);
        auto geometric = plain(levels, true, false);
        auto normalised = plain(levels, true, true);
        // Starting below any possible coverage lets the first tone pass the comparison.
        double last = -1;
        for (int a = 0; a <= 255; a += 15) {
            const double raw = MeanLevel(*geometric, static_cast<unsigned short>(a * 257));
            // The raw screen need only never lose coverage as the tone rises. The normalised one
            // must print the tone itself, within 0.01.
            EXPECT_GE(raw, last);
            last = raw;
            EXPECT_NEAR(MeanLevel(*normalised, static_cast<unsigned short>(a * 257)), a / 255.0, 0.01) << a;
        }
    }
}

TEST(HalftoneDither, LineSizesAndGammaTables)
{
    struct Case {
        int pixels, bits, align, bytes;
    };
    // Bits are rounded up to whole bytes, then to the alignment, where 0 means none: 10 pixels of
    // 1 bit take 2 bytes and are padded to 4, while 9 pixels of 2 bits take 3.
    for (const Case& c : {Case{10, 1, 4, 4}, Case{10, 4, 0, 5}, Case{3, 16, 4, 8}, Case{9, 2, 0, 3},
                          Case{17, 8, 4, 20}, Case{16, 1, 0, 2}}) {
        EXPECT_EQ(TamanyLinia(c.pixels, c.bits, c.align), c.bytes) << c.pixels << " " << c.bits;
    }
    const double two[2] = {0.2, 0.9};
    // Two values are only the end points, with nothing between them to show a bend, and the answer
    // is 1.
    EXPECT_DOUBLE_EQ(InterpolarValorGamma(two, 2), 1.0);
    // The values run from 5 to 15 rather than 0 to 1, so the fit has to remove offset and scale
    // before it looks for the exponent.
    double measured[11];
    for (int j = 0; j <= 10; ++j)
        measured[j] = 5 + 10 * std::pow(j / 10.0, 2.2);
    // Values that rise as j^2.2 are explained by the inverse exponent.
    EXPECT_NEAR(InterpolarValorGamma(measured, 11), 1 / 2.2, 1e-9);
    std::vector<unsigned short> table(65536);
    InterpolarTaulaGamma(table.data(), measured, 11);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[65535], 65535);
    EXPECT_NEAR(table[32768], std::pow(32768 / 65535.0, 1 / 2.2) * 65535, 1.0);
    EXPECT_DOUBLE_EQ(g_ht_word2double[65535], 1.0);
    // Bytes are scaled by 255 and words by 65535: 51 / 255 is 0.2.
    EXPECT_DOUBLE_EQ(g_ht_byte2double[51], 0.2);
}

} // namespace
