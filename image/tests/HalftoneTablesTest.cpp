// The dispersed-dot threshold tables of the matrix screens: sizes, every
// value present, entry 0 first, and a spectrum without low frequencies.

#include "HTThresholdTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

using namespace qelht;

struct Table {
    const char* name;
    const uint16_t* values;
    int columns;
    int rows;
};

const Table kTables[] = {{"square", kSquareTable, kSquareSide, kSquareSide},
                         {"2:1", kTwoToOneTable, kTwoToOneColumns, kTwoToOneRows},
                         {"4:1", kFourToOneTable, kFourToOneColumns, kFourToOneRows}};

// Mean power of the lowest frequencies (|u|, |v| <= 3 cycles over the table,
// DC left out) against that of white noise of the same variance: a ratio
// near 1 is white, near 0 blue.
double lowFrequencyRatio(const std::vector<double>& field, int columns, int rows)
{
    const double n = double(field.size());
    double mean = 0;
    for (double v : field)
        mean += v;
    mean /= n;
    double variance = 0;
    for (double v : field)
        variance += (v - mean) * (v - mean);
    variance /= n;
    double power = 0;
    int count = 0;
    for (int u = -3; u <= 3; ++u)
        for (int v = 0; v <= 3; ++v) {
            if (v == 0 && u <= 0)
                continue;
            std::complex<double> sum = 0;
            for (int y = 0; y < rows; ++y) {
                const double ay = -2 * M_PI * u * y / rows;
                for (int x = 0; x < columns; ++x) {
                    const double a = ay - 2 * M_PI * v * x / columns;
                    sum += (field[size_t(y) * size_t(columns) + size_t(x)] - mean) *
                           std::complex<double>(std::cos(a), std::sin(a));
                }
            }
            power += std::norm(sum);
            ++count;
        }
    return power / count / (variance * n);
}

TEST(HalftoneTables, HoldEveryValueWithZeroFirst)
{
    for (const Table& t : kTables) {
        SCOPED_TRACE(t.name);
        std::vector<bool> seen(65536, false);
        for (int i = 0; i < t.columns * t.rows; ++i)
            seen[t.values[i]] = true;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
        EXPECT_EQ(t.values[0], 0);
    }
}

TEST(HalftoneTables, LackLowFrequencyEnergy)
{
    for (const Table& t : kTables) {
        SCOPED_TRACE(t.name);
        const size_t n = size_t(t.columns) * size_t(t.rows);
        std::vector<double> thresholds(t.values, t.values + n);
        EXPECT_LT(lowFrequencyRatio(thresholds, t.columns, t.rows), 0.02);
        // The dots of light, middle and dark tones are dispersed too.
        for (int tone : {6554, 32768, 58982}) {
            SCOPED_TRACE(tone);
            std::vector<double> dots(n);
            for (size_t i = 0; i < n; ++i)
                dots[i] = t.values[i] < tone ? 1.0 : 0.0;
            EXPECT_LT(lowFrequencyRatio(dots, t.columns, t.rows), 0.05);
        }
    }
}

} // namespace
