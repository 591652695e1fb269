/*
 * Works out sheet scale, cell counts and page range by plain arithmetic, keeping no state between
 * calls. FittingFactor goes from cell counts to a scale, FittedSamples from a scale back to cell
 * counts, and PageRange from cell counts to pages. Each puts its counts through AtLeastOne, which
 * keeps PageRange's divisor above zero.
 */
#include "ColorLibraryPageGeometry.h"

#include <algorithm>
#include <cmath>

namespace UColorLibraryPageGeometry {

namespace {

// Towards zero for a positive quotient; a negative one (a page smaller
// than its header) rounds up as the page setup always has.
double Trunc(double x)
{
    return x >= 0.0 ? std::floor(x) : std::floor(x + 0.99999);
}

int32_t ToCount(double value)
{
    // Tested before the cast, since converting a NaN or out-of-range double to int32_t is
    // undefined.
    if (!std::isfinite(value) || value < 1.0)
        return 1;
    return value > 30000.0 ? 30000 : static_cast<int32_t>(value);
}

} // namespace

int32_t AtLeastOne(int32_t count)
{
    return std::max(1, count);
}

double FittingFactor(const TColorLibraryLayoutSizes& sizes, int32_t samplesH, int32_t samplesV, double pageWidth,
                     double pageHeight, double* composedHeight)
{
    const double width = std::max(sizes.headerWidth, AtLeastOne(samplesH) * sizes.bodyWidth);
    const double height = sizes.headerHeight + sizes.rulesHeight + AtLeastOne(samplesV) * sizes.bodyHeight;
    if (composedHeight)
        *composedHeight = height;
    double factor = 0.0;
    bool bounded = false;
    if (width > 0.0) {
        factor = pageWidth / width;
        bounded = true;
    }
    if (height > 0.0) {
        // The smaller ratio wins, so neither side overflows the page: ratios 2.0 across and 1.5
        // down give 1.5.
        factor = bounded ? std::min(factor, pageHeight / height) : pageHeight / height;
        bounded = true;
    }
    return bounded ? factor : 1.0;
}

void FittedSamples(const TColorLibraryLayoutSizes& sizes, double scale, double pageWidth, double pageHeight,
                   int32_t& samplesH, int32_t& samplesV)
{
    // Header and rules are rounded separately to whole pixels before the rows share what is left.
    const double reserved = std::round(sizes.headerHeight * scale) + std::round(sizes.rulesHeight * scale);
    if (sizes.bodyWidth * scale > 0.0)
        samplesH = ToCount(Trunc(pageWidth / (sizes.bodyWidth * scale)));
    if (sizes.bodyHeight * scale > 0.0)
        samplesV = ToCount(Trunc((pageHeight - reserved) / (sizes.bodyHeight * scale)));
    samplesH = AtLeastOne(samplesH);
    samplesV = AtLeastOne(samplesV);
}

void PageRange(int32_t records, int32_t samplesH, int32_t samplesV, TColorLibraryPageRange& range)
{
    // Multiplied in 64 bits, as two large counts could overflow int32_t.
    const int64_t perPage = static_cast<int64_t>(AtLeastOne(samplesH)) * AtLeastOne(samplesV);
    const int64_t count = std::max<int64_t>(0, records);
    // A partly filled last page counts: 25 records at 4 x 3 give 2 + 1 = 3 pages.
    range.count = static_cast<int32_t>(count / perPage + (count % perPage != 0 ? 1 : 0));
    if (range.all) {
        // With no records this leaves 1 to 0, an empty range.
        range.start = 1;
        range.end = range.count;
        return;
    }
    const int32_t s = range.start > 0 ? range.start : 1;
    // For 3 pages, a stored range of 5 to 9 becomes 3 to 3.
    const int32_t m = std::min(s, range.count);
    if (range.start <= 0 || s > range.count)
        range.start = m;
    if (range.end < m)
        range.end = m;
    if (range.end > range.count)
        range.end = range.count;
}

} // namespace UColorLibraryPageGeometry
