// Spectral reflectances to colour: the sum of reflectance, illuminant and
// colour-matching function over the measured wavelengths.
//
// The tables are those of CIE 15 (Colorimetry) at 10 nm from 380 to 780 nm:
// the CIE 1931 2-degree and CIE 1964 10-degree colour-matching functions,
// illuminants B and C, the daylight components S0, S1 and S2 (from which D50,
// D55, D65 and D75 are made), and the fluorescent lamps F2, F7 and F11 from
// their 5-nm tables. Illuminant A is Planck's law at 2856 K
// in the CIE's form; E is flat.
#include "qelCMM.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>

namespace {

// (780 - 380) / 10 + 1 = 41 points, both ends included. The tables below rely on this grid: entry
// i belongs to 380 + 10 i nm.
constexpr int kFirst = 380, kLast = 780, kStep = 10, kCount = (kLast - kFirst) / kStep + 1;
using TTable = std::array<double, kCount>;

// One row per wavelength with the x, y and z functions side by side, so a single function is read
// with a stride of 3. The middle column also supplies the weights that tristimulus normalises by.
// The z column is 0 from 650 nm on.
const double kCmf2[kCount][3] = {
    {0.001368, 0.000039, 0.006450}, {0.004243, 0.000120, 0.020050}, {0.014310, 0.000396, 0.067850},
    {0.043510, 0.001210, 0.207400}, {0.134380, 0.004000, 0.645600}, {0.283900, 0.011600, 1.385600},
    {0.348280, 0.023000, 1.747060}, {0.336200, 0.038000, 1.772110}, {0.290800, 0.060000, 1.669200},
    {0.195360, 0.090980, 1.287640}, {0.095640, 0.139020, 0.812950}, {0.032010, 0.208020, 0.465180},
    {0.004900, 0.323000, 0.272000}, {0.009300, 0.503000, 0.158200}, {0.063270, 0.710000, 0.078250},
    {0.165500, 0.862000, 0.042160}, {0.290400, 0.954000, 0.020300}, {0.433450, 0.994950, 0.008750},
    {0.594500, 0.995000, 0.003900}, {0.762100, 0.952000, 0.002100}, {0.916300, 0.870000, 0.001650},
    {1.026300, 0.757000, 0.001100}, {1.062200, 0.631000, 0.000800}, {1.002600, 0.503000, 0.000340},
    {0.854450, 0.381000, 0.000190}, {0.642400, 0.265000, 0.000050}, {0.447900, 0.175000, 0.000020},
    {0.283500, 0.107000, 0.000000}, {0.164900, 0.061000, 0.000000}, {0.087400, 0.032000, 0.000000},
    {0.046770, 0.017000, 0.000000}, {0.022700, 0.008210, 0.000000}, {0.011359, 0.004102, 0.000000},
    {0.005790, 0.002091, 0.000000}, {0.002899, 0.001047, 0.000000}, {0.001440, 0.000520, 0.000000},
    {0.000690, 0.000249, 0.000000}, {0.000332, 0.000120, 0.000000}, {0.000166, 0.000060, 0.000000},
    {0.000083, 0.000030, 0.000000}, {0.000042, 0.000015, 0.000000}};

// Same layout as kCmf2, so a converter can point at either table. Here z is already 0 from 560 nm
// on, so a spectrum that starts at 560 nm has a white without Z, and its Lab and LCh conversions
// are refused.
const double kCmf10[kCount][3] = {
    {0.000160, 0.000017, 0.000705}, {0.002362, 0.000253, 0.010482}, {0.019110, 0.002004, 0.086011},
    {0.084736, 0.008756, 0.389366}, {0.204492, 0.021391, 0.972542}, {0.314679, 0.038676, 1.553480},
    {0.383734, 0.062077, 1.967280}, {0.370702, 0.089456, 1.994800}, {0.302273, 0.128201, 1.745370},
    {0.195618, 0.185190, 1.317560}, {0.080507, 0.253589, 0.772125}, {0.016172, 0.339133, 0.415254},
    {0.003816, 0.460777, 0.218502}, {0.037465, 0.606741, 0.112044}, {0.117749, 0.761757, 0.060709},
    {0.236491, 0.875211, 0.030451}, {0.376772, 0.961988, 0.013676}, {0.529826, 0.991761, 0.003988},
    {0.705224, 0.997340, 0.000000}, {0.878655, 0.955552, 0.000000}, {1.014160, 0.868934, 0.000000},
    {1.118520, 0.777405, 0.000000}, {1.123990, 0.658341, 0.000000}, {1.030480, 0.527963, 0.000000},
    {0.856297, 0.398057, 0.000000}, {0.647467, 0.283493, 0.000000}, {0.431567, 0.179828, 0.000000},
    {0.268329, 0.107633, 0.000000}, {0.152568, 0.060281, 0.000000}, {0.081261, 0.031800, 0.000000},
    {0.040851, 0.015905, 0.000000}, {0.019941, 0.007749, 0.000000}, {0.009577, 0.003718, 0.000000},
    {0.004553, 0.001768, 0.000000}, {0.002175, 0.000846, 0.000000}, {0.001045, 0.000407, 0.000000},
    {0.000508, 0.000199, 0.000000}, {0.000251, 0.000098, 0.000000}, {0.000126, 0.000050, 0.000000},
    {0.000065, 0.000025, 0.000000}, {0.000033, 0.000013, 0.000000}};

// Daylight components S0, S1, S2.
const double kDaylight[kCount][3] = {
    {63.4, 38.5, 3.0},   {65.8, 35.0, 1.2},   {94.8, 43.4, -1.1},  {104.8, 46.3, -0.5}, {105.9, 43.9, -0.7},
    {96.8, 37.1, -1.2},  {113.9, 36.7, -2.6}, {125.6, 35.9, -2.9}, {125.5, 32.6, -2.8}, {121.3, 27.9, -2.6},
    {121.3, 24.3, -2.6}, {113.5, 20.1, -1.8}, {113.1, 16.2, -1.5}, {110.8, 13.2, -1.3}, {106.5, 8.6, -1.2},
    {108.8, 6.1, -1.0},  {105.3, 4.2, -0.5},  {104.4, 1.9, -0.3},  {100.0, 0.0, 0.0},   {96.0, -1.6, 0.2},
    {95.1, -3.5, 0.5},   {89.1, -3.5, 2.1},   {90.5, -5.8, 3.2},   {90.3, -7.2, 4.1},   {88.4, -8.6, 4.7},
    {84.0, -9.5, 5.1},   {85.1, -10.9, 6.7},  {81.9, -10.7, 7.3},  {82.6, -12.0, 8.6},  {84.9, -14.0, 9.8},
    {81.3, -13.6, 10.2}, {71.9, -12.0, 8.3},  {74.3, -13.3, 9.6},  {76.4, -12.9, 8.5},  {63.3, -10.6, 7.0},
    {71.7, -11.6, 7.6},  {77.0, -12.2, 8.0},  {65.2, -10.2, 6.7},  {47.7, -7.8, 5.2},   {68.6, -11.2, 7.4},
    {65.0, -10.4, 6.8}};

// This table and the next are not scaled to 100 at 560 nm (102.80 here, 105.30 for C). That does
// no harm, since tristimulus divides by a sum over the same illuminant and any constant factor
// cancels.
const TTable kB = {22.40, 31.30, 41.30, 52.10,  63.20,  73.10,  80.80,  85.40,  88.30,  92.00,  95.20,
                   96.50, 94.20, 90.70, 89.50,  92.20,  96.90,  101.00, 102.80, 102.60, 101.00, 99.20,
                   98.00, 98.50, 99.70, 101.00, 102.20, 103.90, 105.00, 104.90, 103.90, 101.60, 99.10,
                   96.20, 92.90, 89.40, 86.90,  85.20,  84.70,  85.40,  87.00};

const TTable kC = {33.00,  47.40,  63.30,  80.60, 98.10, 112.40, 121.50, 124.00, 123.10, 123.80, 123.90,
                   120.70, 112.10, 102.30, 96.90, 98.00, 102.10, 105.20, 105.30, 102.30, 97.80,  93.20,
                   89.70,  88.40,  88.10,  88.00, 87.80, 88.20,  87.90,  86.30,  84.00,  80.20,  76.30,
                   72.40,  68.30,  64.40,  61.50, 59.20, 58.10,  58.20,  59.10};

// The fluorescent lamps at 5 nm from 380 to 780 nm.
constexpr int kCount5 = 2 * kCount - 1;
using TTable5 = std::array<double, kCount5>;

// Entry i belongs to 380 + 5 i nm. The peaks at 405, 435 and 545 nm (entries 5, 11 and 33) have
// odd indices and fall between the 10-nm points, so taking every second value would lose them;
// tenNm spreads them instead.
const TTable5 kF2 = {1.18,  1.48,  1.84,  2.15,  3.44,  15.69, 3.85,  3.74,  4.19,  4.62,  5.06,  34.98,
                     11.81, 6.27,  6.63,  6.93,  7.19,  7.40,  7.54,  7.62,  7.65,  7.62,  7.62,  7.45,
                     7.28,  7.15,  7.05,  7.04,  7.16,  7.47,  8.04,  8.88,  10.01, 24.88, 16.64, 14.59,
                     16.16, 17.56, 18.62, 21.47, 22.79, 19.29, 18.66, 17.73, 16.54, 15.21, 13.80, 12.36,
                     10.95, 9.65,  8.40,  7.32,  6.31,  5.43,  4.68,  4.02,  3.45,  2.96,  2.55,  2.19,
                     1.89,  1.64,  1.53,  1.27,  1.10,  0.99,  0.88,  0.76,  0.68,  0.61,  0.56,  0.54,
                     0.51,  0.47,  0.47,  0.43,  0.46,  0.47,  0.40,  0.33,  0.27};

// Same grid as kF2, with peaks at the same entries 5, 11 and 33.
const TTable5 kF7 = {2.56,  3.18,  3.84,  4.53,  6.15,  19.37, 7.37,  7.05,  7.71,  8.41,  9.15,  44.14,
                     17.52, 11.35, 12.00, 12.58, 13.08, 13.45, 13.71, 13.88, 13.95, 13.93, 13.82, 13.64,
                     13.43, 13.25, 13.08, 12.93, 12.78, 12.60, 12.44, 12.33, 12.26, 29.52, 17.05, 12.44,
                     12.58, 12.72, 12.83, 15.46, 16.75, 12.83, 12.67, 12.45, 12.19, 11.89, 11.60, 11.35,
                     11.12, 10.95, 10.76, 10.42, 10.11, 10.04, 10.02, 10.11, 9.87,  8.65,  7.27,  6.44,
                     5.83,  5.41,  5.04,  4.57,  4.12,  3.77,  3.46,  3.08,  2.73,  2.47,  2.25,  2.06,
                     1.90,  1.75,  1.62,  1.54,  1.45,  1.32,  1.17,  0.99,  0.81};

// Here the peak of 72.84 is at 545 nm, between two 10-nm points, while that of 55.27 is at 610 nm,
// on one.
const TTable5 kF11 = {0.91,  0.63,  0.46,  0.37, 1.29,  12.68, 1.59,  1.79, 2.46,  3.33,  4.49,  33.94,
                      12.13, 6.95,  7.19,  7.12, 6.72,  6.13,  5.46,  4.79, 5.66,  14.29, 14.96, 8.97,
                      4.72,  2.33,  1.47,  1.10, 0.89,  0.83,  1.18,  4.90, 39.59, 72.84, 32.61, 7.52,
                      2.83,  1.96,  1.67,  4.43, 11.28, 14.76, 12.73, 9.74, 7.33,  9.72,  55.27, 42.58,
                      13.18, 13.16, 12.26, 5.11, 2.07,  2.34,  3.58,  3.01, 2.48,  2.14,  1.54,  1.33,
                      1.46,  1.94,  2.00,  1.20, 1.35,  4.10,  5.58,  2.51, 0.57,  0.27,  0.23,  0.21,
                      0.24,  0.24,  0.20,  0.24, 0.32,  0.26,  0.16,  0.12, 0.09};

// A line spectrum at 10 nm: each point weighs its neighbours 5 nm away by
// half, so that the lines between the points keep their energy.
TTable tenNm(const TTable5& five)
{
    // For F2 at 410 nm, i = 3 and j = 6, which gives 0.25 * 15.69 + 0.5 * 3.85 + 0.25 * 3.74 =
    // 6.78. The line at 405 nm adds a quarter to this point and a quarter to 400 nm; half the
    // height on a step twice as wide keeps its energy.
    TTable t{};
    for (int i = 0; i < kCount; ++i) {
        const int j = 2 * i;
        // At either end the missing neighbour is replaced by the point itself, so the weights
        // still add up to 1. The first F2 value becomes 0.75 * 1.18 + 0.25 * 1.48 = 1.255.
        const double before = five[j > 0 ? j - 1 : j], after = five[j + 1 < kCount5 ? j + 1 : j];
        t[i] = 0.25 * before + 0.5 * five[j] + 0.25 * after;
    }
    return t;
}

TTable planckA()
{
    // CIE 15: S(l) = 100 (560 / l)^5 (e^(c / (2848 * 560)) - 1) / (e^(c / (2848 l)) - 1), c = 1.435e7.
    TTable t{};
    // In nm times kelvin, to match wavelengths in nm. This constant belongs with the 2848 K of the
    // formula: with 1.4388e7 the same curve has 2848 * 1.4388 / 1.435, about 2856 K. Changing only
    // one of the two would shift the illuminant.
    const double c = 1.435e7;
    for (int i = 0; i < kCount; ++i) {
        const double l = kFirst + i * kStep;
        // At 560 nm the power and the quotient are both 1, so the curve is exactly 100 there.
        t[i] = 100.0 * std::pow(560.0 / l, 5) * (std::exp(c / (2848.0 * 560.0)) - 1) /
               (std::exp(c / (2848.0 * l)) - 1);
    }
    return t;
}

// Builds a daylight illuminant as S0 + m1 S1 + m2 S2. For 6500 the corrected temperature is about
// 6503.6 K, which gives x = 0.3127, y = 0.3291, m1 = -0.295 and m2 = -0.689. The value at 380 nm
// is then 63.4 - 0.295 * 38.5 - 0.689 * 3.0 = 49.98. At 560 nm S1 and S2 are 0, so each daylight
// is 100 there.
TTable daylight(double nominal)
{
    // The correlated colour temperature on the current radiation constant,
    // the chromaticity of daylight, and the factors of S1 and S2 rounded to
    // three places as the CIE tables do.
    const double t = nominal * 1.4388 / 1.4380;
    // The polynomial changes at 7000 K: of the temperatures used here, only 7500 takes the second
    // one.
    const double x = t <= 7000 ? -4.6070e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063
                               : -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 0.24748e3 / t + 0.237040;
    const double y = -3.000 * x * x + 2.870 * x - 0.275;
    const double m = 0.0241 + 0.2562 * x - 0.7341 * y;
    const double m1 = std::round((-1.3515 - 1.7703 * x + 5.9114 * y) / m * 1000) / 1000;
    const double m2 = std::round((0.0300 - 31.4424 * x + 30.0717 * y) / m * 1000) / 1000;
    TTable s{};
    for (int i = 0; i < kCount; ++i)
        s[i] = kDaylight[i][0] + m1 * kDaylight[i][1] + m2 * kDaylight[i][2];
    return s;
}

// The tables are built once, on the first call, and stay in place for the process, so converters
// can hold a pointer to one without owning it. The index is not checked here;
// qelCMM_CreateConvertSpecToCie bounds it first. The order of the list is the meaning of the
// index, so a new illuminant must be placed to agree with the public constants.
const TTable& illuminant(int index)
{
    static const std::array<TTable, 11> all = [] {
        TTable e;
        e.fill(100.0);
        return std::array<TTable, 11>{
            planckA(),      kB, kC,         daylight(5000), daylight(5500), daylight(6500),
            daylight(7500), e,  tenNm(kF2), tenNm(kF7),     tenNm(kF11)};
    }();
    return all[index];
}

// A table value at a wavelength, linear between the 10-nm points; the
// colour-matching functions are 0 outside the table, illuminants keep their
// edge value.
double at(const double* column, int stride, double nm, bool zeroOutside)
{
    // Illuminants are held at their edge value because they only matter where the observer is not
    // 0. A sample at 350 nm therefore adds nothing to the sums, whatever its reflectance.
    if (nm < kFirst || nm > kLast) {
        if (zeroOutside)
            return 0.0;
        nm = std::clamp<double>(nm, kFirst, kLast);
    }
    const double pos = (nm - kFirst) / kStep;
    // Capped so that i + 1 stays inside the table. At 780 nm pos is 40, i becomes 39 and f is 1,
    // which yields the last entry. At 437 nm pos is 5.7, so illuminant B gives 0.3 * 73.10 + 0.7 *
    // 80.80 = 78.49.
    const int i = std::min(static_cast<int>(pos), kCount - 2);
    const double f = pos - i;
    return column[i * stride] * (1 - f) + column[(i + 1) * stride] * f;
}

// The object behind the opaque handle. The magic number lets the C functions turn down a handle
// that does not point to a live converter of this kind. The two pointers refer to static tables
// and are not owned. The white is the perfect reflector's for the range given at creation and is
// reused when a spectrum has that same range.
struct TConverter {
    static constexpr uint32_t kMagic = 0x51535043; // 'QSPC'
    uint32_t magic = kMagic;
    const TTable* light = nullptr;
    const double (*cmf)[3] = nullptr;
    int samples = 0, firstNm = 0, lastNm = 0;
    double white[3] = {};
};

// Allows 1 to 4096 samples within 300 to 900 nm, which is wider than the tables. A single sample
// must have equal ends, and more than one need a rising range, so the step is positive.
bool validRange(int samples, int firstNm, int lastNm)
{
    if (samples < 1 || samples > 4096 || firstNm < 300 || lastNm > 900)
        return false;
    return samples == 1 ? firstNm == lastNm : firstNm < lastNm;
}

// Tristimulus values of a reflectance spectrum (null: the perfect
// reflector), scaled so that the perfect reflector has Y = 100. False (and
// zeros) when no wavelength given lies where the observer sees.
bool tristimulus(const TConverter& c, const double* reflectance, int samples, int firstNm, int lastNm,
                 double xyz[3])
{
    // The ends are both sampled, so 31 samples from 400 to 700 nm are 10 nm apart. A single sample
    // has no interval, and the 1.0 avoids a division by zero.
    const double step = samples > 1 ? double(lastNm - firstNm) / (samples - 1) : 1.0;
    double sum[3] = {0, 0, 0}, norm = 0;
    for (int i = 0; i < samples; ++i) {
        const double nm = firstNm + i * step;
        const double s = at(c.light->data(), 1, nm, false);
        const double r = reflectance ? reflectance[i] : 1.0;
        for (int k = 0; k < 3; ++k)
            sum[k] += r * s * at(&c.cmf[0][k], 3, nm, true);
        // The same products as the Y sum with a reflectance of 1, so a perfect reflector gets
        // exactly Y = 100. The step width is left out of both sums because it cancels in the
        // quotient.
        norm += s * at(&c.cmf[0][1], 3, nm, true);
    }
    for (int k = 0; k < 3; ++k)
        xyz[k] = norm > 0 ? 100.0 * sum[k] / norm : 0.0;
    return norm > 0;
}

// The cube root of the Lab formulas, with a straight line for dark values. Both branches meet at
// 216 / 24389, where each gives 6/29, so there is no jump.
double labF(double t)
{
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16) / 116;
}

} // namespace

extern "C" {

// Null for an illuminant out of bounds, a bad range or a failed allocation. The two unnamed
// parameters are ignored. Observer 1 selects the 10-degree functions and any other value the
// 2-degree ones. The caller owns the handle and gives it back through
// qelCMM_DeleteConvertSpecToCie.
qelCMM_SpecConverter qelCMM_CreateConvertSpecToCie(int illuminantIndex, int, int, int samples, int firstNm,
                                                   int lastNm, int observer)
{
    if (illuminantIndex < qelCMM_IllumA || illuminantIndex > qelCMM_IllumF11 ||
        !validRange(samples, firstNm, lastNm))
        return nullptr;
    auto* c = new (std::nothrow) TConverter;
    if (!c)
        return nullptr;
    c->light = &illuminant(illuminantIndex);
    c->cmf = observer == 1 ? kCmf10 : kCmf2;
    c->samples = samples;
    c->firstNm = firstNm;
    c->lastNm = lastNm;
    // The result is not tested: a range outside 380 to 780 nm leaves a white of zeros, and a
    // conversion over that range fails in its own call of tristimulus.
    tristimulus(*c, nullptr, samples, firstNm, lastNm, c->white);
    return c;
}

// Reflectances are fractions, with 1.0 for the perfect reflector. The range may differ from the
// one given at creation; only the white is then computed anew. On an error, out is left untouched.
int qelCMM_ConvertSpecToCieWithObj(qelCMM_SpecConverter converter, const double* reflectances, int samples,
                                   int firstNm, int lastNm, int kind, double out[3])
{
    const auto* c = static_cast<const TConverter*>(converter);
    if (!c || c->magic != TConverter::kMagic || !reflectances || !out ||
        !validRange(samples, firstNm, lastNm) || kind < qelCMM_SpecXYZ || kind > qelCMM_SpecLCh)
        return qelCMM_ParamErr;
    double xyz[3];
    if (!tristimulus(*c, reflectances, samples, firstNm, lastNm, xyz))
        return qelCMM_ParamErr;
    if (kind == qelCMM_SpecXYZ) {
        std::copy(xyz, xyz + 3, out);
        return qelCMM_NoErr;
    }
    // The white of the wavelengths given, so that the perfect reflector is
    // L 100 whatever the range.
    double white[3];
    if (samples == c->samples && firstNm == c->firstNm && lastNm == c->lastNm)
        std::copy(c->white, c->white + 3, white);
    else
        tristimulus(*c, nullptr, samples, firstNm, lastNm, white);
    // Lab needs every component of that white: beyond 650 nm, say, the
    // observer sees no blue and b would be undefined.
    if (white[0] <= 0 || white[1] <= 0 || white[2] <= 0)
        return qelCMM_ParamErr;
    // For the perfect reflector all three quotients are 1, so L = 116 - 16 = 100 and a = b = 0.
    const double fx = labF(xyz[0] / white[0]), fy = labF(xyz[1] / white[1]), fz = labF(xyz[2] / white[2]);
    const double l = 116 * fy - 16, a = 500 * (fx - fy), b = 200 * (fy - fz);
    if (kind == qelCMM_SpecLab) {
        out[0] = l, out[1] = a, out[2] = b;
        return qelCMM_NoErr;
    }
    // atan2 gives -180 to 180 degrees, and negative angles are moved up a full turn: a = 0, b =
    // -10 gives -90 and so a hue of 270. A neutral with a = b = 0 gets hue 0.
    double h = std::atan2(b, a) * 180.0 / M_PI;
    out[0] = l;
    out[1] = std::hypot(a, b);
    out[2] = h < 0 ? h + 360.0 : h;
    return qelCMM_NoErr;
}

// Takes the address of the handle so that it can be cleared, which makes a second call with the
// same variable harmless. A handle with another magic number is not deleted, though the variable
// is still set to null.
void qelCMM_DeleteConvertSpecToCie(qelCMM_SpecConverter* converter)
{
    if (!converter)
        return;
    auto* c = static_cast<TConverter*>(*converter);
    if (c && c->magic == TConverter::kMagic) {
        c->magic = 0;
        delete c;
    }
    *converter = nullptr;
}

} // extern "C"
