/*
 * Writes a run's outcome as one XML object, joining properties in a fixed order. The save report
 * takes the drop, the detection flag, the tile and then the preview and result; the build report
 * needs only the result code. Lengths appear as raw pixel numbers and again as texts, and the run
 * record decides which unit each text uses. The records are only read, so the calls share no state
 * beyond their arguments.
 */
#include "RapportResultReport.h"

#include "NString.h"
#include "NUnitConvert.h"
#include "RapportReportXML.h"

#include <cstring>

namespace {

constexpr int32_t kPixels = 5;
constexpr int32_t kRepeats = 8;

std::string pixelsText(int64_t pixels)
{
    return std::to_string(pixels) + " px";
}

} // namespace

// The direction matters only for repeats, where it picks the document side to divide by; the other
// units ignore it.
std::string RapportUnitsText(double pixels, bool horizontal, int32_t unit, const TRapportReportRun& run)
{
    switch (unit) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
        // At 72 pixels per inch, 144 pixels in unit 3 come to 2 inches.
        return NString::StringWithDouble(NUnitConvert::unit2unit(pixels, run.resolution, kPixels, unit), 2) + " " +
               NUnitConvert::unitShortName(unit);
    case kPixels:
    case -1:
        // A fraction of a pixel is cut off toward zero, not rounded.
        return pixelsText(int64_t(pixels));
    case kRepeats: {
        const double length = horizontal ? run.width : run.height;
        // A document side of 0 gives 0 repeats instead of a division by zero; 250 pixels across a
        // width of 1000 give 0.25.
        return NString::StringWithDouble(length != 0 ? pixels / length : 0.0, 2) + " rep";
    }
    default:
        return {};
    }
}

void ResultFilter2XML(uint32_t result, std::string& out)
{
    out = "<object>" + convertSTRINGToXML(NString::StringWithOSType(result), "Result") + "</object>";
}

std::string RapportDropProperties(const qelTypes::TVRapportInfo& t, const TRapportReportRun& run)
{
    const bool rowsShift = t.horizontal != 0;
    // The denominator decides the form: other than 0, the drop is written as a fraction and the
    // drop unit is ignored. With 0 the numerator is a length in pixels, measured across when rows
    // shift and down otherwise.
    return convertBOOLToXML(rowsShift, "Horizontal") +
           convertSTRINGToXML(t.dropDenominator != 0
                                  ? std::to_string(t.dropNumerator) + "/" + std::to_string(t.dropDenominator)
                                  : RapportUnitsText(t.dropNumerator, rowsShift, run.dropUnit, run),
                              "Drop_Units");
}

std::string RapportTileProperties(const qelTypes::TVRapportInfo& t, const qelTypes::TAutoRapportInfo& automatic,
                                  const TRapportReportRun& run)
{
    const bool rowsShift = t.horizontal != 0;
    // Widened to 64 bits before subtracting, so edges far apart cannot overflow.
    const int64_t finalWidth = int64_t(t.finalRect.right) - t.finalRect.left;
    const int64_t finalHeight = int64_t(t.finalRect.bottom) - t.finalRect.top;
    std::string r;
    r += convertBOOLToXML(t.showLines != 0, "MostrarLinies");
    r += convertBOOLToXML(t.showRepeats != 0, "MostrarRepeticions");
    r += convertINTToXML(t.rapportRect.left, "RapportSizeLeft_Pix");
    r += convertINTToXML(t.rapportRect.top, "RapportSizeTop_Pix");
    r += convertINTToXML(t.rapportRect.right, "RapportSizeRight_Pix");
    r += convertINTToXML(t.rapportRect.bottom, "RapportSizeBottom_Pix");
    r += convertINTToXML(t.repeatsHorizontal, "RepeticionsHorizontal");
    r += convertINTToXML(t.repeatsVertical, "RepeticionsVertical");
    r += convertINTToXML(t.finalRect.left, "FinalSizeLeft_Pix");
    r += convertINTToXML(t.finalRect.top, "FinalSizeTop_Pix");
    r += convertINTToXML(t.finalRect.right, "FinalSizeRight_Pix");
    r += convertINTToXML(t.finalRect.bottom, "FinalSizeBottom_Pix");
    r += convertINTToXML(t.offsetHorizontal, "OffsetHorizontal_Pix");
    r += convertINTToXML(t.offsetVertical, "OffsetVertical_Pix");
    r += convertSTRINGToXML(pixelsText(int64_t(t.rapportRect.right) - t.rapportRect.left),
                            "RapportSizeHorizontal_Units");
    r += convertSTRINGToXML(pixelsText(int64_t(t.rapportRect.bottom) - t.rapportRect.top),
                            "RapportSizeVertical_Units");

    // The four slots are the origin across, the origin down, the width and the height; the three
    // branches below each fill all of them.
    std::string finals[4];
    // The minimum repeat can be counted in tiles only for a fraction. With a drop of 1/3 and rows
    // shifted, the product is 3, so the size is "1 r" wide and "3 r" high; with columns shifted
    // the two change places. A drop in pixels with the same flag falls to the next branch.
    if (run.finalGiven && run.minimumRepeat && t.dropDenominator != 0) {
        const std::string repeats =
            std::to_string(int64_t(t.dropDenominator) * int64_t(t.dropNumerator)) + " r";
        finals[0] = finals[1] = "0 px";
        finals[2] = rowsShift ? "1 r" : repeats;
        finals[3] = rowsShift ? repeats : "1 r";
    } else if (run.finalGiven) {
        const double values[4] = {double(t.finalRect.left), double(t.finalRect.top), double(finalWidth),
                                  double(finalHeight)};
        // Even slots lie across and odd ones down, so a length in repeats is divided by the
        // matching document side.
        for (int i = 0; i < 4; ++i)
            finals[i] = RapportUnitsText(values[i], i % 2 == 0, run.finalUnits[i], run);
    } else {
        // Without a final size from the script there are no units to follow, so everything is in
        // pixels.
        finals[0] = pixelsText(t.finalRect.left);
        finals[1] = pixelsText(t.finalRect.top);
        finals[2] = pixelsText(finalWidth);
        finals[3] = pixelsText(finalHeight);
    }
    r += convertSTRINGToXML(finals[0], "FinalOriginHorizontal_Units");
    r += convertSTRINGToXML(finals[1], "FinalOriginVertical_Units");
    r += convertSTRINGToXML(finals[2], "FinalSizeHorizontal_Units");
    r += convertSTRINGToXML(finals[3], "FinalSizeVertical_Units");

    // Each offset has its own unit, and one in repeats is measured against the width across or the
    // height down.
    r += convertSTRINGToXML(run.offsetsGiven ? RapportUnitsText(t.offsetHorizontal, true, run.offsetUnits[0], run)
                                             : pixelsText(t.offsetHorizontal),
                            "OffsetHorizontal_Units");
    r += convertSTRINGToXML(run.offsetsGiven ? RapportUnitsText(t.offsetVertical, false, run.offsetUnits[1], run)
                                             : pixelsText(t.offsetVertical),
                            "OffsetVertical_Units");
    r += convertBOOLToXML(t.offsetHorizontal != 0 || t.offsetVertical != 0, "OffsetEnable");
    // The enabled flag alone is not enough: the record must also carry the writer version "8.5".
    // The comparison is bounded by the field's size, so a field without a closing zero is not read
    // past its end.
    const bool active = automatic.enabled != 0 &&
                        std::strncmp(automatic.writerVersion, "8.5", sizeof automatic.writerVersion) == 0;
    r += convertBOOLToXML(active, "AutoRapport_Active");
    r += convertBOOLToXML(run.listenerActive, "AutoRapport_Enable");
    return r;
}

void ResultSave2XML(const qelTypes::TVRapportInfo& t, const qelTypes::TAutoRapportInfo& automatic, bool,
                    double factor, const std::string& previewPathUtf8, const TRapportReportRun& run,
                    std::string& out)
{
    // Built in a local and assigned last, so the caller's text stays as it was if a step throws.
    std::string r = "<object>";
    // The drop and tile properties are separate calls because the detection flag stands between
    // them in the report.
    r += RapportDropProperties(t, run);
    r += convertBOOLToXML(run.detected, "RapportDetection");
    r += RapportTileProperties(t, automatic, run);
    r += convertDOUBLEToXML(factor, "Factor");
    r += convertSTRINGToXML(previewPathUtf8, "ExportPath");
    r += convertSTRINGToXML(NString::StringWithOSType(run.result), "Result");
    out = r + "</object>";
}
