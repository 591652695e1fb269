#include "ColourTestSupport.h"
#include "NColor.h"
#include "NColorDifference.h"
#include "qelCMM.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <vector>

using colourtest::D;

namespace {

// The published formulas, written out once more in double precision, with
// chroma and hue taken from a* and b* directly.
struct TLab {
    double L, a, b;
};

double Chroma(const TLab& c)
{
    return std::hypot(c.a, c.b);
}

double HueDegrees(const TLab& c)
{
    const double h = std::atan2(c.b, c.a) * 180.0 / M_PI;
    return h < 0 ? h + 360.0 : h;
}

double HueDifferenceSquared(const TLab& r, const TLab& s)
{
    const double da = r.a - s.a, db = r.b - s.b, dC = Chroma(r) - Chroma(s);
    return std::max(0.0, da * da + db * db - dC * dC);
}

double Cie76(const TLab& r, const TLab& s)
{
    return std::pow(r.L - s.L, 2) + std::pow(r.a - s.a, 2) + std::pow(r.b - s.b, 2);
}

// Clarke, McDonald and Rigg (1984); r is the reference.
double Cmc(const TLab& r, const TLab& s, double l, double c)
{
    const double C1 = Chroma(r), h1 = HueDegrees(r);
    const double SL = r.L < 16 ? 0.511 : 0.040975 * r.L / (1 + 0.01765 * r.L);
    const double SC = 0.0638 * C1 / (1 + 0.0131 * C1) + 0.638;
    const double F = std::sqrt(std::pow(C1, 4) / (std::pow(C1, 4) + 1900));
    const double rad = M_PI / 180.0;
    const double T = (h1 > 164 && h1 < 345) ? 0.56 + std::fabs(0.2 * std::cos((h1 + 168) * rad))
                                            : 0.36 + std::fabs(0.4 * std::cos((h1 + 35) * rad));
    const double SH = SC * (F * T + 1 - F);
    const double dC = Chroma(s) - C1;
    return std::pow((s.L - r.L) / (l * SL), 2) + std::pow(dC / (c * SC), 2) +
           HueDifferenceSquared(r, s) / (SH * SH);
}

// CIE 1994 with the reference's chroma in the weights.
double Cie94(const TLab& r, const TLab& s, bool textiles)
{
    const double kL = textiles ? 2 : 1, K1 = textiles ? 0.048 : 0.045, K2 = textiles ? 0.014 : 0.015;
    const double C1 = Chroma(r);
    const double SC = 1 + K1 * C1, SH = 1 + K2 * C1;
    const double dC = C1 - Chroma(s);
    return std::pow((r.L - s.L) / kL, 2) + std::pow(dC / SC, 2) + HueDifferenceSquared(r, s) / (SH * SH);
}

NColor Lab(const TLab& c)
{
    return NColor(NColor::kSpaceLab, 3u, D({c.L, c.a, c.b}));
}

void ExpectClose(double actual, double expected, const char* what)
{
    EXPECT_NEAR(actual, expected, 2e-4 * std::max(1.0, expected)) << what;
}

// Pairs on both sides of the hue ranges of the CMC weight, of lightness on
// both sides of 16, and of small and large chroma.
const TLab kPairs[][2] = {
    {{50, 2.6772, -79.7751}, {50, 0, -82.7485}},
    {{60, 30, 20}, {62, 25, 18}},
    {{40, -20, 10}, {45, -25, 12}},
    {{70, -10, -30}, {68, -12, -28}},
    {{15.9, 10, 10}, {20, 12, 8}},
    {{16, 10, 10}, {20, 12, 8}},
    {{30, 5, -2}, {30.5, 5.2, -2.3}},
    {{80, 1, 50}, {79, -1, 52}},
    {{95, 0.5, -0.5}, {94, 0, 0}},
};

} // namespace

TEST(ColorDifference, FormulasAgreeWithThePublishedOnes)
{
    for (const auto& pair : kPairs) {
        const TLab& r = pair[0];
        const TLab& s = pair[1];
        const NColor reference = Lab(r), sample = Lab(s);
        ExpectClose(reference.dEPow(&sample, NColor::kDE76), Cie76(r, s), "CIE76");
        ExpectClose(reference.dEPow(&sample, NColor::kDECMC11), Cmc(r, s, 1, 1), "CMC 1:1");
        ExpectClose(reference.dEPow(&sample, NColor::kDECMC21), Cmc(r, s, 2, 1), "CMC 2:1");
        ExpectClose(reference.dEPow(&sample, NColor::kDE94Graphics), Cie94(r, s, false),
                    "CIE94 graphic arts");
        ExpectClose(reference.dEPow(&sample, NColor::kDE94Textiles), Cie94(r, s, true), "CIE94 textiles");
        ExpectClose(reference.dE(&sample, NColor::kDECMC21), std::sqrt(Cmc(r, s, 2, 1)), "CMC 2:1 root");
        ExpectClose(dE_CIE94(r.L, r.a, r.b, s.L, s.a, s.b, true), std::sqrt(Cie94(r, s, true)), "CIE94 root");
        ExpectClose(dE_Standard(r.L, r.a, r.b, s.L, s.a, s.b), std::sqrt(Cie76(r, s)), "CIE76 root");
    }
}

// Worked values published with the colour-science library's tests
// (Lindbloom's forms: the first colour is the reference), so that a constant
// copied wrong into both the code and the formulas above shows.
TEST(ColorDifference, PublishedWorkedValues)
{
    const TLab reference = {100, 21.57210357, 272.22819350};
    const TLab far = {100, 426.67945353, 72.39590835};
    const TLab near = {100, 74.05216981, 276.45318193};
    const TLab opposite = {100, 8.32281957, -73.58297716};
    const TLab dark = {48.99183622, -0.10561667, 400.65619925};
    const TLab darkSample = {50.65907324, -0.11671910, 402.82235718};
    const struct {
        TLab r, s;
        int code;
        double dE;
    } cases[] = {
        {reference, far, NColor::kDE94Graphics, 83.779225500887094},
        {reference, near, NColor::kDE94Graphics, 10.053931954553839},
        {reference, opposite, NColor::kDE94Graphics, 57.535453706667425},
        {dark, darkSample, NColor::kDE94Graphics, 1.671119130541200},
        {reference, far, NColor::kDE94Textiles, 88.335553057506502},
        {reference, near, NColor::kDE94Textiles, 10.612657890048272},
        {reference, opposite, NColor::kDE94Textiles, 60.368687261063329},
        {reference, far, NColor::kDECMC21, 172.70477129},
        {reference, near, NColor::kDECMC21, 20.59732717},
        {reference, opposite, NColor::kDECMC21, 121.71841479},
        {dark, darkSample, NColor::kDECMC21, 0.8996999757},
        {reference, far, NColor::kDECMC11, 172.70477129},
        {reference, opposite, NColor::kDECMC11, 121.71841479},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const NColor sample = Lab(c.s);
        EXPECT_NEAR(Lab(c.r).dE(&sample, c.code), c.dE, 1e-4 * c.dE);
    }
}

// Little CMS's own CMC formula (the first colour the reference, as here) as
// a second, independent implementation.
TEST(ColorDifference, CmcAgreesWithLittleCms)
{
    for (const auto& pair : kPairs) {
        const cmsCIELab r = {pair[0].L, pair[0].a, pair[0].b}, s = {pair[1].L, pair[1].a, pair[1].b};
        const NColor reference = Lab(pair[0]), sample = Lab(pair[1]);
        for (int l : {1, 2}) {
            SCOPED_TRACE(l);
            const double expected = cmsCMCdeltaE(&r, &s, l, 1);
            EXPECT_NEAR(reference.dE(&sample, l == 1 ? NColor::kDECMC11 : NColor::kDECMC21), expected,
                        1e-4 * std::max(1.0, expected));
        }
    }
}

TEST(ColorDifference, BlackAgainstBlackIsNoDifferenceExceptInCie76)
{
    const NColor a = Lab({0, 10, -5}), b = Lab({0, -20, 30});
    for (int code : {NColor::kDECMC11, NColor::kDECMC21, NColor::kDE94Graphics, NColor::kDE94Textiles})
        EXPECT_EQ(a.dEPow(&b, code), 0.0f) << code;
    EXPECT_FLOAT_EQ(a.dEPow(&b, NColor::kDE76), 30 * 30 + 35 * 35);
}

TEST(ColorDifference, TextilesHalveTheLightnessDifference)
{
    const NColor a = Lab({50, 0, 0}), b = Lab({52, 0, 0});
    EXPECT_FLOAT_EQ(a.dEPow(&b, NColor::kDE94Textiles), 1.0f);
    EXPECT_FLOAT_EQ(a.dEPow(&b, NColor::kDE94Graphics), 4.0f);
}

TEST(ColorDifference, UnknownCodesAndIdenticalColoursGiveZero)
{
    const NColor a = Lab({60, 30, 20}), b = Lab({62, 25, 18});
    for (int code : {5, -1, 100})
        EXPECT_EQ(a.dEPow(&b, code), 0.0f) << code;
    for (int code = 0; code <= 4; ++code)
        EXPECT_EQ(a.dEPow(&a, code), 0.0f) << code;
    EXPECT_EQ(a.dEPow(nullptr, 0), 0.0f);
}

TEST(ColorDifference, TheFirstColourIsTheReference)
{
    const NColor pale = Lab({60, 5, 5}), vivid = Lab({62, 40, 35});
    for (int code : {NColor::kDECMC11, NColor::kDECMC21, NColor::kDE94Graphics, NColor::kDE94Textiles})
        EXPECT_NE(pale.dEPow(&vivid, code), vivid.dEPow(&pale, code)) << code;
    EXPECT_EQ(pale.dEPow(&vivid, NColor::kDE76), vivid.dEPow(&pale, NColor::kDE76));
}

TEST(ColorDifference, OtherSpacesAreBroughtIntoLab)
{
    const NColor white(NColor::kSpaceRGB, 3u, D({1, 1, 1}));
    const NColor black(NColor::kSpaceRGB, 3u, D({0, 0, 0}));
    EXPECT_NEAR(white.dE(&black, NColor::kDE76), 100.0f, 0.5f);
    const NColor labWhite = NColor::White(NColor::kSpaceLab);
    EXPECT_NEAR(white.dE(&labWhite, NColor::kDE76), 0.0f, 0.5f);

    // A colour that cannot be brought into Lab takes part with its own values.
    const NColor channels(NColor::kSpaceMultichannel, 3u, D({50, 10, 10}));
    const NColor lab = Lab({50, 10, 10});
    EXPECT_EQ(channels.dEPow(&lab, NColor::kDE76), 0.0f);
}

TEST(ColorDifference, DistanceIsTheSquaredDistanceOfTheRawValues)
{
    const NColor red(NColor::kSpaceRGB, 3u, D({1, 0, 0}));
    const NColor black(NColor::kSpaceRGB, 3u, D({0, 0, 0}));
    EXPECT_EQ(red.Distance(&black), 1.0f);
    const NColor shorter(NColor::kSpaceRGB, 1u, D({0.5}));
    EXPECT_EQ(shorter.Distance(&red), 0.25f); // over the first colour's count only
}

TEST(ColorDifference, LabToLchThroughTheFramework)
{
    float L = -1, C = -1, h = -1;
    ASSERT_EQ(dE_Convert_Lab2Lch(50, 0, 10, &L, &C, &h, nullptr), 0);
    EXPECT_NEAR(L, 50, 1e-4);
    EXPECT_NEAR(C, 10, 1e-4);
    EXPECT_NEAR(h, 90, 1e-3);
    ASSERT_EQ(dE_Convert_Lab2Lch(20, -3, -4, &L, &C, &h, nullptr), 0);
    EXPECT_NEAR(C, 5, 1e-4);
    EXPECT_NEAR(h, HueDegrees({20, -3, -4}), 1e-3);
}

namespace {

// Lab of RGB colours through Little CMS's unoptimised float transform
// between the working profiles a colour converts through, with the intent
// and black-point compensation the framework chooses for them.
std::vector<float> ExactLab(const std::vector<float>& rgb)
{
    void* source = qelCMM_GetWorkingProfile(qelCMM_SpaceRGB);
    void* target = qelCMM_GetWorkingProfile(qelCMM_SpaceLab);
    int intent = qelCMM_IntentDefault, flags = 0;
    qelCMM_DefaultColorSettings(source, target, &intent, &flags);
    cmsHPROFILE handles[2] = {};
    void* profiles[2] = {source, target};
    for (int i = 0; i < 2; ++i) {
        uint64_t size = 0;
        const void* bytes = nullptr;
        qelCMM_GetProfileInformation(profiles[i], qelCMM_InfoDataSize, &size, sizeof size);
        qelCMM_GetProfileInformation(profiles[i], qelCMM_InfoDataAddress, &bytes, sizeof bytes);
        handles[i] = cmsOpenProfileFromMem(bytes, static_cast<cmsUInt32Number>(size));
    }
    const cmsUInt32Number lcmsIntent = intent == qelCMM_IntentPerceptual   ? INTENT_PERCEPTUAL
                                       : intent == qelCMM_IntentSaturation ? INTENT_SATURATION
                                       : intent == qelCMM_IntentAbsolute   ? INTENT_ABSOLUTE_COLORIMETRIC
                                                                           : INTENT_RELATIVE_COLORIMETRIC;
    cmsHTRANSFORM x =
        cmsCreateTransform(handles[0], TYPE_RGB_FLT, handles[1], TYPE_Lab_FLT, lcmsIntent,
                           cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE |
                               (flags & qelCMM_FlagBlackPoint ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0));
    std::vector<float> lab(rgb.size());
    EXPECT_TRUE(x);
    if (x) {
        cmsDoTransform(x, rgb.data(), lab.data(), static_cast<cmsUInt32Number>(rgb.size() / 3));
        cmsDeleteTransform(x);
    }
    for (cmsHPROFILE h : handles)
        cmsCloseProfile(h);
    qelCMM_CloseProfile(&source);
    qelCMM_CloseProfile(&target);
    return lab;
}

} // namespace

// RGB colours differ as their exact Lab values do, near black too: each is
// brought into Lab to within 0.01 Delta E 1976 of the unoptimised transform.
TEST(ColorDifference, RgbColoursDifferAsTheirExactLabValues)
{
    const std::vector<float> rgb = {0.23f, 0.05f, 0.08f, 0.25f, 0.06f, 0.07f, 0.02f, 0.01f, 0.03f,
                                    1,     0,     0,     0.9f,  0.1f,  0.05f, 0.5f,  0.5f,  0.5f};
    const std::vector<float> lab = ExactLab(rgb);
    for (size_t i = 0; i + 1 < rgb.size() / 3; i += 2) {
        const NColor a(NColor::kSpaceRGB, 3u, D({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}));
        const NColor b(NColor::kSpaceRGB, 3u, D({rgb[3 * i + 3], rgb[3 * i + 4], rgb[3 * i + 5]}));
        const float exact = dE_Standard(lab[3 * i], lab[3 * i + 1], lab[3 * i + 2], lab[3 * i + 3],
                                        lab[3 * i + 4], lab[3 * i + 5]);
        EXPECT_NEAR(a.dE(&b, NColor::kDE76), exact, 0.01) << "pair " << i / 2;
        for (const NColor* c : {&a, &b}) {
            NColor converted = *c;
            ASSERT_EQ(converted.Convert(NColor::kSpaceLab, nullptr), 0);
            const size_t k = c == &a ? i : i + 1;
            const float ours =
                dE_Standard(float(converted.ValueAddr()[0]), float(converted.ValueAddr()[1]),
                            float(converted.ValueAddr()[2]), lab[3 * k], lab[3 * k + 1], lab[3 * k + 2]);
            EXPECT_LE(ours, 0.01f) << "colour " << k;
        }
    }
}
