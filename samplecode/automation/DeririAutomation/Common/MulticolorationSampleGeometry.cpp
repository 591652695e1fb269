/*
 * Works out the sheet, the cell each sample may fill, the sample itself and the places of samples
 * and colour blocks. The sheet's extent feeds the cell size, which bounds the sample in modes 0 to
 * 2. The overload of CalculateSampleSize that takes only the input stores its result in the
 * settings, and the placing functions read it there, so it has to run first when the mode or the
 * sheet has changed. Organize stands apart and deals out coloration numbers to the cells.
 */
#include "MulticolorationSampleGeometry.h"

#include "UUnitConvert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace UMulticolorationSampleGeometry {

namespace {

constexpr short kPixels = UUnitConvert::kPixels;
constexpr short kPoints = UUnitConvert::kPoints;
constexpr short kMillimetres = UUnitConvert::kMillimetres;

// The repeat is the document's pixel length along the axis of the stored value, needed for unit 6:
// 2 repeats of a 1000-pixel width are 2000 pixels. Passing the other axis gives a wrong length
// only for that unit, which is easy to miss.
double Conv(double value, int32_t from, short to, double resolution, double repeat)
{
    return UUnitConvert::Convert(value, resolution, repeat, static_cast<short>(from), to);
}

// Whole pixels as an int: lengths from a stored setting may lie beyond
// any sheet, and are held at the ends of the range.
int32_t WholePixels(double pixels)
{
    // Written as a negation so that NaN, for which every comparison is false, lands here too and
    // becomes 0. The range is tested before the cast because converting a double outside it to
    // int32_t is undefined. Values inside are cut towards zero, so -3.7 gives -3.
    if (!(pixels > -2147483648.0))
        return std::isnan(pixels) ? 0 : INT32_MIN;
    return pixels < 2147483647.0 ? static_cast<int32_t>(pixels) : INT32_MAX;
}

// The fraction of a length that fits into the room, never above 1; a
// length of 0 pixels puts no bound.
double Fit(double room, double length)
{
    return length > 0.0 ? room / length : 1.0;
}

} // namespace

// Gives pixels per inch whichever unit is stored: 100 per centimetre becomes 254.
double SheetResolution(const TMulticolorationPagSetupSettings& s)
{
    return UUnitConvert::ConvertResolution(s.resolution, static_cast<short>(s.resUnits), UUnitConvert::kPerInch);
}

void SheetExtent(const TSheetGeometryInput& in, short unit, double& width, double& height)
{
    const TMulticolorationPagSetupSettings& s = in.settings;
    const double r = SheetResolution(s);
    // Turning the sheet swaps the sizes together with their units and repeats, since a length in
    // repeats belongs to the stored field and not to the side it ends up on. A sheet of 210 by 297
    // mm becomes 297 by 210.
    if (s.horizontal) {
        width = Conv(s.heightSize, s.heightUnits, unit, r, in.document.height);
        height = Conv(s.widthSize, s.widthUnits, unit, r, in.document.width);
    } else {
        width = Conv(s.widthSize, s.widthUnits, unit, r, in.document.width);
        height = Conv(s.heightSize, s.heightUnits, unit, r, in.document.height);
    }
}

void CalculateArea(const TSheetGeometryInput& in, short unit, double& width, double& height)
{
    const TMulticolorationPagSetupSettings& s = in.settings;
    const double r = SheetResolution(s);
    double pw = 0.0, ph = 0.0;
    SheetExtent(in, unit, pw, ph);
    const double gh = Conv(s.separationHSize, s.separationHUnits, unit, r, in.document.width);
    const double gv = Conv(s.separationVSize, s.separationVUnits, unit, r, in.document.height);
    // Solves n cells plus n - 1 gaps = sheet for the cell. With a 210 mm sheet, 2 samples and a
    // gap of 10, (210 + 10) / 2 - 10 = 100, and 100 + 10 + 100 fills the sheet. The lower bound of
    // 1 keeps the division defined for counts that were not clamped.
    width = (pw + gh) / std::max(1, s.samplesH) - gh;
    height = (ph + gv) / std::max(1, s.samplesV) - gv;
}

bool CalculateSampleSize(const TSheetGeometryInput& in, int32_t mode, short unit, TSampleArea& area)
{
    if (mode < 0 || mode > 3)
        return false;
    const TMulticolorationPagSetupSettings& s = in.settings;
    const TExportColorationConfig& e = in.exportSetup;
    const double docW = in.document.width;
    const double docH = in.document.height;
    const double R = in.document.resolution;
    // The ratio of the sheet's resolution to the document's, 1 when they agree, as they do after
    // Open. The document's resolution is the divisor and must not be 0.
    const double k = SheetResolution(s) / R;
    double cw = 0.0, ch = 0.0;
    CalculateArea(in, unit, cw, ch);
    const double dw = Conv(docW, kPixels, unit, R, docW);
    const double dh = Conv(docH, kPixels, unit, R, docH);
    auto px = [&](double value, double repeat) { return Conv(value, unit, kPixels, R, repeat); };
    TSampleArea out;
    // Mode 3 sets its own origin below; mode 2 keeps the one a new TSampleArea starts with.
    if (mode == 0 || mode == 1) {
        // Each origin is a length along its own axis, so it repeats the
        // document's size along that axis.
        out.x = Conv(e.x, e.unitX, unit, R, docW);
        out.y = Conv(e.y, e.unitY, unit, R, docH);
    }
    switch (mode) {
    case 0:
        // A rotated setup swaps width and height, each still converted with the repeat of its own
        // stored axis.
        if (e.rotated) {
            out.width = Conv(e.height, e.unitHeight, unit, R, docH);
            out.height = Conv(e.width, e.unitWidth, unit, R, docW);
        } else {
            out.width = Conv(e.width, e.unitWidth, unit, R, docW);
            out.height = Conv(e.height, e.unitHeight, unit, R, docH);
        }
        // The smaller ratio rules so that both sides fit, and the 1.0 stops enlargement. With k 1,
        // a 200 by 200 mm setup in a 100 by 150 cell gives min(0.5, 0.75, 1) = 0.5, hence a sample
        // of 100 by 100.
        out.scale = std::min({Fit(px(cw, docW), px(out.width, docW) * k),
                              Fit(px(ch, docH), px(out.height, docH) * k), 1.0});
        out.width *= out.scale;
        out.height *= out.scale;
        break;
    case 1:
        // This mode never scales: a document larger than the cell is cut to it, and a smaller one
        // keeps its size unless sampleFilled stretches the sample area to the cell.
        out.width = s.sampleFilled ? cw : std::min(cw, dw);
        out.height = s.sampleFilled ? ch : std::min(ch, dh);
        out.scale = 1.0;
        break;
    case 2:
        // The whole document is shrunk into the cell. With k 1, 400 by 300 mm in a 100 by 100 cell
        // gives scale 0.25 and a sample of 100 by 75; with sampleFilled the area is 100 by 100 but
        // the scale stays 0.25.
        out.scale = std::min({Fit(px(cw, docW), px(dw, docW) * k), Fit(px(ch, docH), px(dh, docH) * k), 1.0});
        out.width = s.sampleFilled ? cw : dw * out.scale;
        out.height = s.sampleFilled ? ch : dh * out.scale;
        break;
    default:
        // Only mode 3 gets here, as the range was checked at the top. The stored values are taken
        // as they are, without fitting them to the cell.
        out.x = Conv(s.sampleOriginHPos, s.sampleOriginHUnits, unit, R, docW);
        out.y = Conv(s.sampleOriginVPos, s.sampleOriginVUnits, unit, R, docH);
        out.width = Conv(s.sampleWidthSize, s.sampleWidthUnits, unit, R, docW);
        out.height = Conv(s.sampleHeightSize, s.sampleHeightUnits, unit, R, docH);
        out.scale = s.sampleScale;
        break;
    }
    area = out;
    return true;
}

void CalculateSampleSize(TSheetGeometryInput& in)
{
    TMulticolorationPagSetupSettings& s = in.settings;
    TSampleArea area;
    if (!CalculateSampleSize(in, s.sampleSizeMode, kMillimetres, area))
        return;
    const double R = in.document.resolution;
    auto back = [&](double value, int32_t unit, double repeat) {
        return UUnitConvert::Convert(value, R, repeat, kMillimetres, static_cast<short>(unit));
    };
    // Millimetres serve as the common unit, and each value goes back in the unit its field already
    // has, so the units chosen in the dialog do not change. An invalid mode has returned before
    // this and left the settings alone.
    s.sampleOriginHPos = back(area.x, s.sampleOriginHUnits, in.document.width);
    s.sampleOriginVPos = back(area.y, s.sampleOriginVUnits, in.document.height);
    s.sampleWidthSize = back(area.width, s.sampleWidthUnits, in.document.width);
    s.sampleHeightSize = back(area.height, s.sampleHeightUnits, in.document.height);
    s.sampleScale = area.scale;
}

int32_t MatchingSampleSizeMode(const TSheetGeometryInput& in)
{
    const TMulticolorationPagSetupSettings& s = in.settings;
    const double R = in.document.resolution;
    // Lengths are compared in whole hundredths of a millimetre and the scale in hundredths, so
    // that the small errors of unit conversion do not hide a match: 10.001 and 10.004 both become
    // 1000.
    auto key = [](double x, double y, double w, double h, double scale) {
        return std::array<long, 5>{std::lround(x * 100), std::lround(y * 100), std::lround(w * 100),
                                   std::lround(h * 100), std::lround(scale * 100)};
    };
    const auto current = key(Conv(s.sampleOriginHPos, s.sampleOriginHUnits, kMillimetres, R, in.document.width),
                             Conv(s.sampleOriginVPos, s.sampleOriginVUnits, kMillimetres, R, in.document.height),
                             Conv(s.sampleWidthSize, s.sampleWidthUnits, kMillimetres, R, in.document.width),
                             Conv(s.sampleHeightSize, s.sampleHeightUnits, kMillimetres, R, in.document.height),
                             s.sampleScale);
    std::vector<int32_t> matches;
    // Mode 3 computes from the same stored values as current, so it matches too. The outcome is
    // therefore the stored mode while its result still equals the values, and 3 once they differ,
    // as after a width is edited by hand in mode 1.
    for (int32_t mode = 0; mode <= 3; ++mode) {
        TSampleArea area;
        CalculateSampleSize(in, mode, kMillimetres, area);
        if (key(area.x, area.y, area.width, area.height, area.scale) == current)
            matches.push_back(mode);
    }
    if (matches.empty())
        return -1;
    if (matches.size() > 1 && std::find(matches.begin(), matches.end(), s.sampleSizeMode) != matches.end())
        return s.sampleSizeMode;
    return matches.back();
}

std::vector<TSamplePlace> SamplePlaces(const TSheetGeometryInput& in)
{
    const TMulticolorationPagSetupSettings& s = in.settings;
    const double r = SheetResolution(s);
    const double docW = in.document.width;
    const double docH = in.document.height;
    double pw = 0.0, ph = 0.0;
    SheetExtent(in, kPoints, pw, ph);
    const double gh = Conv(s.separationHSize, s.separationHUnits, kPoints, r, docW);
    const double gv = Conv(s.separationVSize, s.separationVUnits, kPoints, r, docH);
    const double sw = Conv(s.sampleWidthSize, s.sampleWidthUnits, kPoints, r, docW);
    const double sh = Conv(s.sampleHeightSize, s.sampleHeightUnits, kPoints, r, docH);
    const int32_t ox = WholePixels(Conv(s.sampleOriginHPos, s.sampleOriginHUnits, kPixels, r, docW));
    const int32_t oy = WholePixels(Conv(s.sampleOriginVPos, s.sampleOriginVUnits, kPixels, r, docH));
    const bool fillRest = (s.sampleSizeMode == 1 || s.sampleSizeMode == 2) && s.sampleFilled;
    // Equals the sheet less the earlier columns and their gaps, so the last sample reaches the
    // sheet's edge. With a sheet of 500 points, 3 columns of 150 and gaps of 20, 500 - 450 - 40 +
    // 150 = 160, starting at 340.
    const double lastWidth = pw - s.samplesH * sw - (s.samplesH - 1) * gh + sw;
    const double lastHeight = ph - s.samplesV * sh - (s.samplesV - 1) * gv + sh;
    std::vector<TSamplePlace> places;
    // The counts must be clamped by now, because a negative one would turn into a huge size here.
    places.reserve(static_cast<size_t>(s.samplesH) * static_cast<size_t>(s.samplesV));
    for (int32_t i = 0; i < s.samplesV; ++i)
        for (int32_t j = 0; j < s.samplesH; ++j) {
            // Places are listed row by row, so the cell in row i and column j has index i *
            // samplesH + j. Position and size are in points, the origin in whole pixels.
            TSamplePlace place{j * (sw + gh), i * (sh + gv), sw, sh, ox, oy, s.sampleScale};
            if (fillRest && j == s.samplesH - 1)
                place.width = lastWidth;
            if (fillRest && i == s.samplesV - 1)
                place.height = lastHeight;
            places.push_back(place);
        }
    return places;
}

TColorSamplesScale ColorSamplesScale(const TSheetGeometryInput& in, double largestWidth, double largestHeight)
{
    const TMulticolorationPagSetupSettings& s = in.settings;
    const double r = SheetResolution(s);
    const double swp =
        std::trunc(Conv(s.sampleWidthSize, s.sampleWidthUnits, kPixels, r, in.document.width));
    const double shp =
        std::trunc(Conv(s.sampleHeightSize, s.sampleHeightUnits, kPixels, r, in.document.height));
    // A largest block of 0 counts as 1 pixel, which keeps the ratios finite.
    const double maxW = std::max(1.0, largestWidth);
    const double maxH = std::max(1.0, largestHeight);
    TColorSamplesScale out;
    out.ratioH = swp / maxW;
    out.ratioV = shp / maxH;
    out.scale = s.scale;
    // Blocks on the left or right run along the sample's height, those at the top or bottom along
    // its width, so only that ratio limits the scale. A sample 300 pixels high with blocks of 600
    // gives 0.5: a stored scale of 1 drops to 0.5, while 0.4 stays.
    if ((s.position == 3 || s.position == 4) && s.scale > out.ratioV)
        out.scale = out.ratioV;
    if ((s.position == 1 || s.position == 2) && s.scale > out.ratioH)
        out.scale = out.ratioH;
    return out;
}

void PlaceColorSamples(const TSheetGeometryInput& in, int32_t row, int32_t column, double bw, double bh, double& x,
                       double& y)
{
    const TMulticolorationPagSetupSettings& s = in.settings;
    const double r = SheetResolution(s);
    const double gh = Conv(s.separationHSize, s.separationHUnits, kPoints, r, in.document.width);
    const double gv = Conv(s.separationVSize, s.separationVUnits, kPoints, r, in.document.height);
    const double sw = Conv(s.sampleWidthSize, s.sampleWidthUnits, kPoints, r, in.document.width);
    const double sh = Conv(s.sampleHeightSize, s.sampleHeightUnits, kPoints, r, in.document.height);
    const double top = row * (sh + gv);
    const double bottom = top + sh;
    const double left = column * (sw + gh);
    const bool alongTop = s.position == 1 || s.position == 2;
    const bool alongSide = s.position == 3 || s.position == 4;
    // x and y belong to the caller and keep their values when the position is not 1 to 4.
    if (!alongTop && !alongSide)
        return;
    if (s.position == 1)
        y = top;
    else if (s.position == 2)
        y = bottom - bh;
    else if (s.position == 3)
        x = left;
    else
        x = left + sw - bw;
    // The position has fixed one coordinate; this reference picks the other, so that one switch
    // serves both directions.
    double& along = alongTop ? x : y;
    const double start = alongTop ? left : top;
    const double room = alongTop ? sw : sh;
    const double extent = alongTop ? bw : bh;
    switch (s.justification) {
    case 1:
        along = start;
        break;
    case 2:
        // With a start of 120, room of 100 and a block of 40, centring gives 150 and case 3 gives
        // 180. A block longer than the room sticks out equally at both ends when centred.
        along = start + (room - extent) / 2;
        break;
    case 3:
        along = start + room - extent;
        break;
    default:
        break;
    }
}

void PreviewSize(const TSheetGeometryInput& in, int32_t& width, int32_t& height)
{
    double w = 0.0, h = 0.0;
    SheetExtent(in, kPixels, w, h);
    width = WholePixels(w);
    height = WholePixels(h);
}

// Entries already present are kept and only missing cells are filled, so a larger grid does not
// disturb earlier choices. An entry of -1 is a cell without a coloration and does not alter the
// running number.
void Organize(std::vector<int32_t>& sampleColorations, int32_t cells, int32_t colorations,
              const std::vector<int32_t>& selected)
{
    int32_t last = 0;
    for (int32_t i = 0; i < cells; ++i) {
        const auto at = static_cast<size_t>(i);
        if (at < sampleColorations.size()) {
            if (sampleColorations[at] != -1)
                last = sampleColorations[at];
            continue;
        }
        // The selection is looked up by cell index; past its end the numbers go on from the last
        // one, starting at 1 if there was none.
        int32_t value = at < selected.size() ? selected[at] : last + 1;
        // Stored before the limit test so that the count keeps rising and later cells stay at -1
        // too. An empty list with 5 cells, 4 colorations and selection {2} becomes 2, 3, -1, -1,
        // -1.
        last = value;
        if (last >= colorations)
            value = -1;
        sampleColorations.push_back(value);
    }
    // A smaller grid drops the entries at the end for good; a negative cell count leaves the list
    // alone.
    if (cells >= 0 && sampleColorations.size() > static_cast<size_t>(cells))
        sampleColorations.resize(static_cast<size_t>(cells));
}

} // namespace UMulticolorationSampleGeometry
