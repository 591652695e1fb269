#pragma once

// The geometry of a colour-library sheet: a page holds the layout's
// header, its rules and samplesV rows of samplesH body cells, one library
// record a cell. From the parts' sizes in pixels at the page resolution
// and scale 1 it gives the scale that fits the composed layout to the page,
// the cell counts that fit the page at a scale, and the page count and
// range for a number of records.
//
// Cell counts are at least 1 wherever they come from (preferences, the
// fitting): every page holds one record at least, and the page count
// divides by them.

#include <cstdint>

struct TColorLibraryLayoutSizes {
    double headerWidth = 0.0;
    double headerHeight = 0.0;
    double rulesHeight = 0.0;
    double bodyWidth = 0.0;
    double bodyHeight = 0.0;
};

struct TColorLibraryPageRange {
    int32_t count = 0;
    int32_t start = 0;
    int32_t end = 0;
    bool all = true;
};

namespace UColorLibraryPageGeometry {

// Raises a stored or fitted cell count to 1.
int32_t AtLeastOne(int32_t count);
// The scale that fits the composed layout into the page, and the composed
// height at scale 1. An empty composed width or height puts no bound; a
// layout empty both ways gives 1.
double FittingFactor(const TColorLibraryLayoutSizes& sizes, int32_t samplesH, int32_t samplesV, double pageWidth,
                     double pageHeight, double* composedHeight = nullptr);
// The cells across and down that fit the page at `scale`; a body of no
// width (height) leaves that count as it was. Each is at least 1.
void FittedSamples(const TColorLibraryLayoutSizes& sizes, double scale, double pageWidth, double pageHeight,
                   int32_t& samplesH, int32_t& samplesV);
// The pages for `records` records at samplesH x samplesV a page, and the
// range clamped to them.
void PageRange(int32_t records, int32_t samplesH, int32_t samplesV, TColorLibraryPageRange& range);

} // namespace UColorLibraryPageGeometry
