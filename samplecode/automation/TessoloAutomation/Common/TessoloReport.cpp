// The rapport result report: the tile record, its sizes in the units a
// script asked for, the offsets and the state of the automatic repeat,
// followed by the run's status word, in the result report's mark-up.

#include "TessoloRapport.h"

#include "RapportReportXML.h"
#include "RapportResultReport.h"

#include "NString.h"

#include <algorithm>
#include <iterator>

void TessoloRapport::ResultRapport2XML(const qelTypes::TVRapportInfo& t, const qelTypes::TAutoRapportInfo& a,
                                       std::string& text) const
{
    const TRapportScriptData& s = _scriptData;
    TRapportReportRun run;
    run.width = _documentInfo.width;
    run.height = _documentInfo.height;
    run.resolution = _documentInfo.resolution;
    run.dropUnit = s.dropUnit;
    run.finalGiven = s.finalGiven != 0;
    run.minimumRepeat = s.minimumRepeat != 0;
    const int32_t finals[4] = {s.finalOriginHorizontalUnit, s.finalOriginVerticalUnit, s.finalWidthUnit,
                               s.finalHeightUnit};
    std::copy(std::begin(finals), std::end(finals), run.finalUnits);
    run.offsetsGiven = s.offsetGiven != 0;
    run.offsetUnits[0] = s.offsetHorizontalUnit;
    run.offsetUnits[1] = s.offsetVerticalUnit;
    run.listenerActive = _listenerActive != 0;
    text = "<object>" + RapportDropProperties(t, run) + RapportTileProperties(t, a, run) +
           convertSTRINGToXML(NString::StringWithOSType(_status), "Result") + "</object>";
}
