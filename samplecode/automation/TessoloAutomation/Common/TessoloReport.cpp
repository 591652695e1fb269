// The rapport result report: the tile record, its sizes in the units a
// script asked for, the offsets and the state of the automatic repeat,
// followed by the run's status word, in the result report's mark-up.

#include "TessoloRapport.h"

#include "RapportReportXML.h"
#include "RapportResultReport.h"

#include "NString.h"

#include <cstring>

namespace {

std::string Pixels(int64_t value)
{
    return std::to_string(value) + " px";
}

} // namespace

void TessoloRapport::ResultRapport2XML(const qelTypes::TVRapportInfo& t, const qelTypes::TAutoRapportInfo& a,
                                       std::string& text) const
{
    const TRapportScriptData& s = _scriptData;
    TRapportReportRun run;
    run.width = _documentInfo.width;
    run.height = _documentInfo.height;
    run.resolution = _documentInfo.resolution;
    const auto length = [&](double pixels, bool horizontal, int32_t unit) {
        return RapportUnitsText(pixels, horizontal, unit, run);
    };
    const int64_t finalWidth = int64_t(t.finalRect.right) - t.finalRect.left;
    const int64_t finalHeight = int64_t(t.finalRect.bottom) - t.finalRect.top;

    std::string r = "<object>";
    r += convertBOOLToXML(t.horizontal != 0, "Horizontal");
    r += convertSTRINGToXML(t.dropDenominator != 0
                                ? std::to_string(t.dropNumerator) + "/" + std::to_string(t.dropDenominator)
                                : length(t.dropNumerator, t.horizontal != 0, s.dropUnit),
                            "Drop_Units");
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
    r += convertSTRINGToXML(Pixels(int64_t(t.rapportRect.right) - t.rapportRect.left), "RapportSizeHorizontal_Units");
    r += convertSTRINGToXML(Pixels(int64_t(t.rapportRect.bottom) - t.rapportRect.top), "RapportSizeVertical_Units");

    std::string finals[4];
    if (!s.finalGiven) {
        finals[0] = Pixels(t.finalRect.left);
        finals[1] = Pixels(t.finalRect.top);
        finals[2] = Pixels(finalWidth);
        finals[3] = Pixels(finalHeight);
    } else if (s.minimumRepeat && t.dropDenominator != 0) {
        const int64_t x = int64_t(t.dropDenominator) * t.dropNumerator;
        finals[0] = "0 px";
        finals[1] = "0 px";
        finals[2] = std::to_string(t.horizontal ? 1 : x) + " r";
        finals[3] = std::to_string(t.horizontal ? x : 1) + " r";
    } else {
        finals[0] = length(t.finalRect.left, true, s.finalOriginHorizontalUnit);
        finals[1] = length(t.finalRect.top, false, s.finalOriginVerticalUnit);
        finals[2] = length(double(finalWidth), true, s.finalWidthUnit);
        finals[3] = length(double(finalHeight), false, s.finalHeightUnit);
    }
    r += convertSTRINGToXML(finals[0], "FinalOriginHorizontal_Units");
    r += convertSTRINGToXML(finals[1], "FinalOriginVertical_Units");
    r += convertSTRINGToXML(finals[2], "FinalSizeHorizontal_Units");
    r += convertSTRINGToXML(finals[3], "FinalSizeVertical_Units");

    if (s.offsetGiven) {
        r += convertSTRINGToXML(length(t.offsetHorizontal, true, s.offsetHorizontalUnit), "OffsetHorizontal_Units");
        r += convertSTRINGToXML(length(t.offsetVertical, false, s.offsetVerticalUnit), "OffsetVertical_Units");
    } else {
        r += convertSTRINGToXML(Pixels(t.offsetHorizontal), "OffsetHorizontal_Units");
        r += convertSTRINGToXML(Pixels(t.offsetVertical), "OffsetVertical_Units");
    }
    r += convertBOOLToXML(t.offsetHorizontal != 0 || t.offsetVertical != 0, "OffsetEnable");
    r += convertBOOLToXML(a.enabled != 0 && std::strncmp(a.writerVersion, kWriterVersion, sizeof a.writerVersion) == 0,
                          "AutoRapport_Active");
    r += convertBOOLToXML(_listenerActive != 0, "AutoRapport_Enable");
    r += convertSTRINGToXML(NString::StringWithOSType(_status), "Result");
    r += "</object>";
    text = r;
}
