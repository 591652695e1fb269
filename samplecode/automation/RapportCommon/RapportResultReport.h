#pragma once

// The result report of a repeat run as XML text (the property mark-up of
// RapportReportXML.h): the build report holds the result alone, the save
// report the tile, the automatic-repeat state, the preview and the result,
// with lengths as texts in the units the script gave.
//
// A length with units: for a physical unit (0 mm, 1 cm, 2 m, 3 in, 6 pt,
// 7 pc) the pixels converted at the document's resolution with 2 decimals,
// a blank and the unit's short name; for pixels (5) or no unit (-1) the
// pixels in decimal and " px"; for repeats (8) the pixels divided by the
// document's width (horizontal lengths) or height (vertical ones) with 2
// decimals and " rep"; for any other unit an empty text.

#include "qelRapport.h"

#include <cstdint>
#include <string>

// What a run knows besides its records.
struct TRapportReportRun {
    double width = 0, height = 0; // the document, in pixels
    double resolution = 72;       // pixels per inch
    bool detected = false;        // the repeat came from the detection
    int32_t dropUnit = -1;        // a drop in pixels is reported in it
    bool finalGiven = false;      // the script gave the final size
    bool minimumRepeat = false;   // ... with its minimum-repeat flag
    // Units of the final origin across and down, its width and height.
    int32_t finalUnits[4] = {-1, -1, -1, -1};
    bool offsetsGiven = false; // the script gave the offsets
    int32_t offsetUnits[2] = {-1, -1}; // across, down
    bool listenerActive = false; // the rapport plug-in's "Listener.Active"
    uint32_t result = 0;         // as a four-character code
};

std::string RapportUnitsText(double pixels, bool horizontal, int32_t unit, const TRapportReportRun& run);

// The properties "Horizontal" and "Drop_Units".
std::string RapportDropProperties(const qelTypes::TVRapportInfo& tile, const TRapportReportRun& run);
// The properties from "MostrarLinies" to "AutoRapport_Enable": the tile, its
// final rectangle and offsets in pixels and in the script's units, and the
// automatic repeat's state.
std::string RapportTileProperties(const qelTypes::TVRapportInfo& tile, const qelTypes::TAutoRapportInfo& automatic,
                                  const TRapportReportRun& run);

// `out` becomes the report of a build ('Aply').
void ResultFilter2XML(uint32_t result, std::string& out);
// `out` becomes the report of a 'Save' run; `unused` is not read.
void ResultSave2XML(const qelTypes::TVRapportInfo& tile, const qelTypes::TAutoRapportInfo& automatic, bool unused,
                    double factor, const std::string& previewPathUtf8, const TRapportReportRun& run,
                    std::string& out);
