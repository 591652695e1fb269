#pragma once

// The geometry of a multicoloration sheet: a grid of samplesH x samplesV
// cells separated by gaps, the part of the design each sample shows (its
// origin, size and scale) by sample-size mode, the cells' places on the
// sheet in points, the colour-samples blocks along one edge of each
// sample, the sheet's pixel size, and which coloration each cell shows.
//
// Lengths convert through UUnitConvert at a resolution in pixels per inch;
// horizontal lengths take the document width as their repeat size and
// vertical ones the document height. R is the document's resolution, r
// the sheet's (`resolution` in `resUnits`, per inch); the design's scale
// inside a sample is relative to r / R.
//
// Sample-size modes: 0 the export setup's area, 1 actual size clipped to
// the cell, 2 the whole design fitted to the cell, 3 custom.

#include "MulticolorationPagSetupSettings.h"
#include "TExportColorationConfig.h"

#include <cstdint>
#include <vector>

struct TSheetGeometryInput {
    TMulticolorationPagSetupSettings settings;
    TSheetDocument document;
    TExportColorationConfig exportSetup;
};

// The design in a sample: origin and size in one unit, and its scale.
struct TSampleArea {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double scale = 1.0;
};

// A sample's place on the sheet in points, with the design's origin in
// pixels and its rate.
struct TSamplePlace {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    int32_t originX = 0;
    int32_t originY = 0;
    double rate = 1.0;
};

struct TColorSamplesScale {
    double ratioH = 1.0;
    double ratioV = 1.0;
    double scale = 1.0;
};

namespace UMulticolorationSampleGeometry {

// The sheet resolution per inch.
double SheetResolution(const TMulticolorationPagSetupSettings& settings);
// The sheet's horizontal and vertical extents in `unit` at the sheet
// resolution (landscape swaps the two sizes).
void SheetExtent(const TSheetGeometryInput& in, short unit, double& width, double& height);
// One cell of the grid in `unit`.
void CalculateArea(const TSheetGeometryInput& in, short unit, double& width, double& height);
// The design in a sample for `mode` in `unit`; false, `area` untouched,
// for a mode outside 0 to 3.
bool CalculateSampleSize(const TSheetGeometryInput& in, int32_t mode, short unit, TSampleArea& area);
// Runs the mode of the settings in millimetres and stores the results in
// the sample settings, each in the unit it holds.
void CalculateSampleSize(TSheetGeometryInput& in);
// The mode that reproduces the current sample settings (to 1/100 mm and
// 1/100 of scale): the settings' own when it does, else the highest that
// does; -1 when none does.
int32_t MatchingSampleSizeMode(const TSheetGeometryInput& in);
// Each cell's sample, row by row; with filling in modes 1 and 2 the last
// column and row take the rest of the sheet.
std::vector<TSamplePlace> SamplePlaces(const TSheetGeometryInput& in);
// The colour-samples scale from the largest block measured at rate 1 in
// pixels at the sheet resolution (0 counts as 1).
TColorSamplesScale ColorSamplesScale(const TSheetGeometryInput& in, double largestWidth, double largestHeight);
// Moves the block of cell (row, column), bw x bh points at its rate, to its
// edge of the sample; x, y is its top left corner in points, left where it
// is for a position or justification outside the table.
void PlaceColorSamples(const TSheetGeometryInput& in, int32_t row, int32_t column, double bw, double bh, double& x,
                       double& y);
// The sheet's size in whole pixels at its resolution.
void PreviewSize(const TSheetGeometryInput& in, int32_t& width, int32_t& height);
// Fills the coloration of each of the `cells` cells: kept entries stay,
// new ones take the marked colorations in order, else the coloration after
// the last one shown, -1 past the `colorations`; entries past the grid go.
void Organize(std::vector<int32_t>& sampleColorations, int32_t cells, int32_t colorations,
              const std::vector<int32_t>& selected);

} // namespace UMulticolorationSampleGeometry
