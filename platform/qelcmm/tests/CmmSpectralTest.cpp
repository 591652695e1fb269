// Spectral reflectances to colour.
#include "qelCMM.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

// Checks the conversion of sampled reflectances to Lab, XYZ and LCh by a converter built for one
// illuminant, one observer and one sampling grid. A test builds a spectrum, passes it with its
// sample count and wavelength range to the conversion call, and compares the three doubles
// written. TConverter owns the handle and releases it at the end of the scope, so an ASSERT that
// returns early does not leak it. Refused conversions return -50 and refused constructions a null
// handle.
struct TConverter {
    explicit TConverter(int illuminant, int observer, int samples = 36, int first = 380, int last = 730)
        : c(qelCMM_CreateConvertSpecToCie(illuminant, 0, 0, samples, first, last, observer))
    {
    }
    ~TConverter() { qelCMM_DeleteConvertSpecToCie(&c); }
    qelCMM_SpecConverter c;
};

// The length must equal the count given to the conversion call; the default of 36 fits 380 to 730
// nm in 10 nm steps, (730 - 380) / 10 + 1.
std::vector<double> flat(double r, int n = 36)
{
    return std::vector<double>(n, r);
}

TEST(Spectral, PerfectReflectorIsWhiteUnderEveryIlluminant)
{
    // Walks the illuminant constants as consecutive integers, for both observer numbers.
    for (int observer : {0, 1})
        for (int illuminant = qelCMM_IllumA; illuminant <= qelCMM_IllumF11; ++illuminant) {
            TConverter conv(illuminant, observer);
            ASSERT_NE(conv.c, nullptr);
            double lab[3];
            ASSERT_EQ(
                qelCMM_ConvertSpecToCieWithObj(conv.c, flat(1.0).data(), 36, 380, 730, qelCMM_SpecLab, lab),
                0);
            // The tolerance leaves room for rounding in doubles only, so the white must come from
            // the same sums as the sample and not from rounded published constants.
            EXPECT_NEAR(lab[0], 100.0, 1e-9) << illuminant;
            EXPECT_NEAR(lab[1], 0.0, 1e-9) << illuminant;
            EXPECT_NEAR(lab[2], 0.0, 1e-9) << illuminant;
        }
}

TEST(Spectral, EighteenPercentGrayIsMidLightness)
{
    TConverter conv(qelCMM_IllumD50, 0);
    double lab[3], xyz[3];
    ASSERT_EQ(qelCMM_ConvertSpecToCieWithObj(conv.c, flat(0.18).data(), 36, 380, 730, qelCMM_SpecLab, lab),
              0);
    ASSERT_EQ(qelCMM_ConvertSpecToCieWithObj(conv.c, flat(0.18).data(), 36, 380, 730, qelCMM_SpecXYZ, xyz),
              0);
    // L* = 116 * cbrt(0.18) - 16 = 49.496, as Y / Yn is 0.18 for a flat spectrum; on the scale
    // where white has Y = 100 that is 18.
    EXPECT_NEAR(lab[0], 49.5, 0.01);
    EXPECT_NEAR(xyz[1], 18.0, 1e-9);
}

TEST(Spectral, TablesGiveTheTabulatedWhitePoints)
{
    // White points of CIE 15 over 380 to 780 nm; the 10-nm tables agree
    // within a tenth.
    struct {
        int illuminant, observer;
        double x, z;
    } whites[] = {{qelCMM_IllumA, 0, 109.85, 35.58},   {qelCMM_IllumC, 0, 98.07, 118.22},
                  {qelCMM_IllumD50, 0, 96.42, 82.51},  {qelCMM_IllumD65, 0, 95.04, 108.88},
                  {qelCMM_IllumD65, 1, 94.81, 107.32}, {qelCMM_IllumA, 1, 111.14, 35.20}};
    for (auto w : whites) {
        // Needs 41 samples, not the default 36: (780 - 380) / 10 + 1.
        TConverter conv(w.illuminant, w.observer, 41, 380, 780);
        double xyz[3];
        ASSERT_EQ(
            qelCMM_ConvertSpecToCieWithObj(conv.c, flat(1.0, 41).data(), 41, 380, 780, qelCMM_SpecXYZ, xyz),
            0);
        // Only X and Z are compared, since Y is scaled to 100 for white and would not tell the
        // tables apart.
        EXPECT_NEAR(xyz[0], w.x, 0.15) << w.illuminant << "/" << w.observer;
        EXPECT_NEAR(xyz[2], w.z, 0.15) << w.illuminant << "/" << w.observer;
    }
}

TEST(Spectral, ObserversDifferOnAColouredSpectrum)
{
    std::vector<double> red(36);
    // Sample i stands at 380 + 10 * i nm, so index 20 is 580 nm.
    for (int i = 0; i < 36; ++i)
        red[i] = i < 20 ? 0.05 : 0.8; // reflects from 580 nm on
    // The illuminant is the same in both, so a difference can come only from the observer.
    TConverter two(qelCMM_IllumD65, 0), ten(qelCMM_IllumD65, 1);
    double a[3], b[3], lch[3];
    ASSERT_EQ(qelCMM_ConvertSpecToCieWithObj(two.c, red.data(), 36, 380, 730, qelCMM_SpecLab, a), 0);
    ASSERT_EQ(qelCMM_ConvertSpecToCieWithObj(ten.c, red.data(), 36, 380, 730, qelCMM_SpecLab, b), 0);
    const cmsCIELab la = {a[0], a[1], a[2]}, lb = {b[0], b[1], b[2]};
    EXPECT_GT(cmsCIE2000DeltaE(&la, &lb, 1, 1, 1), 0.5);
    ASSERT_EQ(qelCMM_ConvertSpecToCieWithObj(two.c, red.data(), 36, 380, 730, qelCMM_SpecLCh, lch), 0);
    // Chroma is the length of the (a*, b*) vector, so LCh has to agree with the Lab result of the
    // same converter.
    EXPECT_NEAR(lch[1], std::hypot(a[1], a[2]), 1e-9);
    EXPECT_GT(a[1], 20.0);
}

TEST(Spectral, SharedByThreads)
{
    TConverter conv(qelCMM_IllumD50, 0);
    std::vector<double> spectrum(36);
    // A ramp from 0.2 at the first sample to 0.8 at the last.
    for (int i = 0; i < 36; ++i)
        spectrum[i] = 0.2 + 0.6 * i / 35.0;
    double expected[3];
    ASSERT_EQ(qelCMM_ConvertSpecToCieWithObj(conv.c, spectrum.data(), 36, 380, 730, qelCMM_SpecLab, expected),
              0);
    std::vector<std::thread> threads;
    // Integers rather than vector<bool>, whose packed bits would make the threads write to the
    // same bytes.
    std::vector<int> equal(8, 0);
    // The index k is captured by value because the loop changes it; the rest is captured by
    // reference and outlives the joins.
    for (int k = 0; k < 8; ++k)
        threads.emplace_back([&, k] {
            bool same = true;
            for (int n = 0; n < 500; ++n) {
                double lab[3];
                qelCMM_ConvertSpecToCieWithObj(conv.c, spectrum.data(), 36, 380, 730, qelCMM_SpecLab, lab);
                // Compared bit for bit: the same input through the same converter must not depend
                // on what other threads do.
                same = same && lab[0] == expected[0] && lab[1] == expected[1] && lab[2] == expected[2];
            }
            equal[k] = same;
        });
    // The joins come before equal is read, and a thread still joinable when destroyed would end
    // the program.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(equal, std::vector<int>(8, 1));
}

TEST(Spectral, BadArgumentsAreRefused)
{
    // Each of these three calls has one bad argument, in turn the illuminant number, a count of
    // zero and a range that runs backwards.
    EXPECT_EQ(qelCMM_CreateConvertSpecToCie(11, 0, 0, 36, 380, 730, 0), nullptr);
    EXPECT_EQ(qelCMM_CreateConvertSpecToCie(qelCMM_IllumD50, 0, 0, 0, 380, 730, 0), nullptr);
    EXPECT_EQ(qelCMM_CreateConvertSpecToCie(qelCMM_IllumD50, 0, 0, 36, 730, 380, 0), nullptr);
    TConverter conv(qelCMM_IllumD50, 0);
    double out[3];
    EXPECT_EQ(qelCMM_ConvertSpecToCieWithObj(conv.c, flat(1.0).data(), 36, 380, 730, 3, out), -50);
    EXPECT_EQ(qelCMM_ConvertSpecToCieWithObj(conv.c, nullptr, 36, 380, 730, 1, out), -50);
    EXPECT_EQ(qelCMM_ConvertSpecToCieWithObj(nullptr, flat(1.0).data(), 36, 380, 730, 1, out), -50);
    // Wavelengths the observer does not see (at all, or not with all three
    // of its functions) give no numbers rather than NaN.
    struct {
        // Kind 0 over 700 to 780 nm is not listed because it succeeds, as the check after the loop
        // shows.
        int first, last, kind;
    } unseen[] = {{800, 900, 0}, {800, 900, 1}, {700, 780, 1}, {700, 780, 2}};
    for (const auto& u : unseen) {
        // Construction succeeds even for an unseen range; the refusal comes only with the
        // conversion.
        TConverter range(qelCMM_IllumD50, 0, 2, u.first, u.last);
        ASSERT_NE(range.c, nullptr);
        EXPECT_EQ(
            qelCMM_ConvertSpecToCieWithObj(range.c, flat(0.5, 2).data(), 2, u.first, u.last, u.kind, out),
            -50)
            << u.first << ".." << u.last << " kind " << u.kind;
    }
    // The converter was built for 36 samples over 380 to 730 nm, yet it accepts a call with
    // another count and range.
    EXPECT_EQ(qelCMM_ConvertSpecToCieWithObj(conv.c, flat(0.5, 2).data(), 2, 700, 780, 0, out), 0);
    EXPECT_GT(out[1], 0);
    qelCMM_SpecConverter none = nullptr;
    // A pointer to a null handle is what the TConverter destructor passes after a refused
    // construction, so it must be accepted.
    qelCMM_DeleteConvertSpecToCie(&none);
    qelCMM_DeleteConvertSpecToCie(nullptr);
}

} // namespace
