/*
 * Measures how far apart two colours are in single-precision Lab. The free functions take raw
 * components and work on squared differences, with roots taken only in the thin wrappers. The
 * NColor members bring both colours into Lab through labOf, choose a formula by code and pass the
 * components on. CMC also needs chroma and hue, which it asks of the CMM and works out itself when
 * that fails. Distance stays outside this path and compares the stored components directly.
 */
#include "NColorDifference.h"

#include "NColor.h"
#include "qelCMM.h"

#include <cmath>

namespace {

// 180 / pi: multiplying turns radians into degrees, dividing turns degrees back into radians for
// std::cos.
constexpr double kDegreesPerRadian = 57.29577951289617;

float square(float v)
{
    return v * v;
}

// L*, a* and b* of a colour: its own values in LAB, else those of a copy
// brought into LAB (its own when that fails).
void labOf(const NColor& color, float lab[3])
{
    const double* values = color.ValueAddr();
    // Declared outside the branch because `values` may point into it until the loop below has read
    // the three components.
    NColor converted;
    if (color.Space() != NColor::kSpaceLab) {
        converted = color;
        converted.Convert(NColor::kSpaceLab, nullptr);
        values = converted.ValueAddr();
    }
    for (int i = 0; i < 3; ++i)
        lab[i] = static_cast<float>(values[i]);
}

// Chroma and hue in degrees (0 up to 360) straight from a and b.
void chromaHue(float a, float b, float& C, float& h)
{
    C = std::sqrt(a * a + b * b);
    // atan2 yields -180 to 180, so negative angles are moved up by a full turn: a = 0, b = -1
    // gives -90, stored as 270. A neutral colour (a = b = 0) gets hue 0.
    double degrees = std::atan2(double(b), double(a)) * kDegreesPerRadian;
    if (degrees < 0)
        degrees += 360.0;
    h = static_cast<float>(degrees);
}

} // namespace

float dE_Standard_pow(float L1, float a1, float b1, float L2, float a2, float b2)
{
    // For example (50, 0, 0) against (53, 4, 0) gives 9 + 16 = 25, of which dE_Standard makes 5.
    return square(L1 - L2) + square(a1 - a2) + square(b1 - b2);
}

float dE_Standard(float L1, float a1, float b1, float L2, float a2, float b2)
{
    return std::sqrt(dE_Standard_pow(L1, a1, b1, L2, a2, b2));
}

int dE_Convert_Lab2Lch(float L, float a, float b, float* Lout, float* Cout, float* hout, void* context)
{
    void* transform = qelCMM_CreateDirectColorTrans(context);
    if (!transform)
        return -1;
    const float lab[3] = {L, a, b};
    float lch[3] = {};
    const int result =
        qelCMM_ConvertColors(transform, lab, qelCMM_LabFloat, lch, qelCMM_LCHFloat, 1, context);
    // Closed before the result is looked at, so that a failed conversion does not leave the
    // transform open.
    qelCMM_CloseTransform(&transform, context);
    if (result != 0)
        return result;
    // Each output is optional: a null pointer skips that component.
    if (Lout)
        *Lout = lch[0];
    if (Cout)
        *Cout = lch[1];
    if (hout)
        *hout = lch[2];
    return 0;
}

float dE_CMC_pow(float L1, float a1, float b1, float L2, float a2, float b2, int l, int c, void* context)
{
    if (L1 == 0 && L2 == 0)
        return 0;
    float lightness = 0, C1 = 0, h1 = 0, C2 = 0, h2 = 0;
    // A failed conversion leaves C1 and h1 unwritten, so chromaHue supplies them. The converted
    // lightness is not used; the formula works with L1 and L2 as given.
    if (dE_Convert_Lab2Lch(L1, a1, b1, &lightness, &C1, &h1, context) != 0)
        chromaHue(a1, b1, C1, h1);
    if (dE_Convert_Lab2Lch(L2, a2, b2, &lightness, &C2, &h2, context) != 0)
        chromaHue(a2, b2, C2, h2);

    const double dL = static_cast<float>(L2 - L1);
    const double dC = static_cast<float>(C2 - C1);
    const double dE = std::sqrt(dE_Standard_pow(L1, a1, b1, L2, a2, b2));
    // What is left of the squared distance after lightness and chroma is the hue part. Rounding
    // can push it slightly below 0, where sqrt would give NaN, hence the test. (50, 10, 0) against
    // (50, 0, 10) has dL = dC = 0, so dH is sqrt(200), about 14.14.
    const double rest = dE * dE - (dL * dL + dC * dC);
    const double dH = rest > 0 ? std::sqrt(rest) : 0.0;

    // The hue of the first colour picks the branch; 164 and 345 themselves belong to the second.
    // h1 = 200 gives 0.56 + 0.2 * cos(368 degrees), about 0.758.
    const double T = (h1 > 164 && h1 < 345)
                         ? 0.56 + std::fabs(0.2 * std::cos(static_cast<float>(h1 + 168) / kDegreesPerRadian))
                         : 0.36 + std::fabs(0.4 * std::cos(static_cast<float>(h1 + 35) / kDegreesPerRadian));
    const double SC = 0.0638 * C1 / (1 + 0.0131 * C1) + 0.638;
    // The two branches nearly meet: at L1 = 16 the fraction is about 0.511 as well.
    const double SL = L1 < 16 ? 0.511 : 0.040975 * L1 / (1 + 0.01765 * L1);
    const float C4 = C1 * C1 * C1 * C1;
    // F runs from 0 for a neutral first colour, where SH equals SC, towards 1 for strong chroma;
    // C1 = 10 gives about 0.917.
    const float F = std::sqrt(C4 / (C4 + 1900.0f));
    const double SH = SC * (F * T + 1 - F);

    // l and c are divisors and must not be 0. A larger l makes lightness differences count less.
    const double lightnessTerm = dL / (l * SL);
    const double chromaTerm = dC / (c * SC);
    const double hueTerm = dH / SH;
    return static_cast<float>(lightnessTerm * lightnessTerm + chromaTerm * chromaTerm + hueTerm * hueTerm);
}

float dE_CIE94_pow(float L1, float a1, float b1, float L2, float a2, float b2, bool textiles)
{
    if (L1 == 0 && L2 == 0)
        return 0;
    const double K1 = textiles ? 0.048 : 0.045;
    const double K2 = textiles ? 0.014 : 0.015;
    const double C1 = std::sqrt(double(a1) * a1 + double(b1) * b1);
    const double C2 = std::sqrt(double(a2) * a2 + double(b2) * b2);
    const double dC = C1 - C2;
    const double da = static_cast<float>(a1 - a2);
    const double db = static_cast<float>(b1 - b2);
    // Squared hue difference, again as the remainder after chroma; a negative rounding remainder
    // is taken as 0 below.
    const double dH2 = da * da + db * db - dC * dC;
    const double dH = dH2 < 0 ? 0.0 : std::sqrt(dH2);
    // Halving dL is the textile lightness factor of 2: a difference of 10 adds 25 instead of 100.
    float dL = std::fabs(L1 - L2);
    if (textiles)
        dL /= 2;
    // Both weights use only C1, so swapping the colours can change the result. For graphic arts,
    // C1 = 20 gives SC = 1.9 and SH = 1.3.
    const double SC = 1 + K1 * C1;
    const double SH = 1 + K2 * C1;
    return static_cast<float>(double(dL) * dL + (dC * dC) / (SC * SC) + (dH * dH) / (SH * SH));
}

float dE_CIE94(float L1, float a1, float b1, float L2, float a2, float b2, bool textiles)
{
    return std::sqrt(dE_CIE94_pow(L1, a1, b1, L2, a2, b2, textiles));
}

// --- Differences of colours ------------------------------------------------------------

float NColor::dEPow(const NColor* other, int code, void* context) const
{
    // A null colour gives 0, as does an unknown code below, so a result of 0 alone does not prove
    // that the colours match.
    if (!other)
        return 0;
    float p[3], q[3];
    labOf(*this, p);
    labOf(*other, q);
    switch (code) {
    case kDE76:
        return dE_Standard_pow(p[0], p[1], p[2], q[0], q[1], q[2]);
    case kDECMC11:
    case kDECMC21:
        // The code itself is passed as l, with c fixed at 1, so the numeric values of these two
        // constants are part of the formula.
        return dE_CMC_pow(p[0], p[1], p[2], q[0], q[1], q[2], code, 1, context);
    case kDE94Graphics:
    case kDE94Textiles:
        return dE_CIE94_pow(p[0], p[1], p[2], q[0], q[1], q[2], code == kDE94Textiles);
    default:
        return 0;
    }
}

float NColor::dE(const NColor* other, int code, void* context) const
{
    return std::sqrt(dEPow(other, code, context));
}

float NColor::Distance(const NColor* other) const
{
    // The sum of squares is returned without a root, in whatever space the values are stored. The
    // loop runs over this colour's component count, so the other must hold at least as many values
    // in the same space.
    if (!other)
        return 0;
    const double* mine = ValueAddr();
    const double* theirs = other->ValueAddr();
    double sum = 0;
    for (unsigned i = 0; i < Components(); ++i)
        sum += (mine[i] - theirs[i]) * (mine[i] - theirs[i]);
    return static_cast<float>(sum);
}
