#pragma once

// The settings of the multicoloration page setup: the sheet (its size,
// units, resolution and orientation), the grid of samples (counts, gaps,
// the design's origin, size and scale in each sample and the mode that
// finds them) and the colour-samples record (whether blocks of colour
// samples go with each sample, their scale, edge and placement along it).
//
// Lengths carry a MeasureUnits value each (0 pixels, 1 points, 2 inches,
// 3 millimetres, 4 centimetres, 5 picas, 6 repeats of the document's own
// width or height, 7 metres); the resolution a ResUnits value (0 per inch,
// 1 per centimetre). In the preference file the units are words, read in
// Mac Roman and compared byte for byte after lower-casing.
//
// Every value read from outside (preferences, the document's 'mccf'
// resource) goes through Clamp, so that the geometry never divides by a
// count of 0 nor works with a size that is not a finite positive number.

#include "TExportColorationConfig.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The document a sheet is made of: its pixel size and resolution in pixels
// per inch.
struct TSheetDocument {
    double width = 0.0;
    double height = 0.0;
    double resolution = 72.0;
};

struct TMulticolorationPagSetupSettings {
    static constexpr size_t kReservedSize = 268;

    // Sheet ("Multicoloration.DocumentConfig").
    bool adjustMode = false;
    int32_t widthUnits = 3;
    int32_t heightUnits = 3;
    double widthSize = 0.0;
    double heightSize = 0.0;
    int32_t resUnits = 0;
    double resolution = 72.0;
    bool horizontal = false;

    // Samples ("Multicoloration.ColorationsConfig").
    bool multicoloration = false;
    int32_t samplesH = 1;
    int32_t samplesV = 1;
    double sampleScale = 1.0;
    int32_t separationHUnits = 3;
    int32_t separationVUnits = 3;
    double separationHSize = 0.0;
    double separationVSize = 0.0;
    int32_t sampleOriginHUnits = 3;
    int32_t sampleOriginVUnits = 3;
    double sampleOriginHPos = 0.0;
    double sampleOriginVPos = 0.0;
    int32_t sampleSizeMode = 1;
    int32_t sampleWidthUnits = 3;
    int32_t sampleHeightUnits = 3;
    double sampleWidthSize = 0.0;
    double sampleHeightSize = 0.0;
    bool sampleFilled = false;

    // Colour samples ("Multicoloration.ColorSamplesConfig"); the reserved
    // bytes follow exportSamples in the record and are kept as they come.
    bool exportSamples = false;
    std::array<uint8_t, kReservedSize> reserved{};
    double scale = 1.0;
    int16_t position = 3;
    int16_t justification = 1;
    int16_t compactSamples = 0;
    int16_t backOutOfSamples = 0;

    // Only in the document resource: the last export went to disk.
    bool saveToDisk = false;

    bool operator==(const TMulticolorationPagSetupSettings&) const = default;
};

namespace UMulticolorationPagSetupSettings {

inline constexpr const char* kDocumentGroup = "Multicoloration.DocumentConfig";
inline constexpr const char* kColorationsGroup = "Multicoloration.ColorationsConfig";
inline constexpr const char* kColorSamplesGroup = "Multicoloration.ColorSamplesConfig";

// Colour-samples edges and placements along them.
enum : int16_t { kPositionTop = 1, kPositionBottom = 2, kPositionLeft = 3, kPositionRight = 4 };
enum : int16_t { kJustifyStart = 1, kJustifyCentre = 2, kJustifyEnd = 3 };

// The unit of a word of the preference file (Mac Roman bytes); pixels for a
// word not in the table or longer than 255 bytes.
int32_t UnitFromWord(std::string_view macRoman);
// "pix", "pt", "inch", "mm", "cm", "pica", "rep", "m"; "pix" otherwise.
const char* WordFromUnit(int32_t unit);
// "ppcm" is 1, anything else 0.
int32_t ResUnitFromWord(std::string_view word);
// "ppcm" for 1, "dpis" otherwise.
const char* WordFromResUnit(int32_t unit);

// The defaults of a dialog opened on the document with the export setup:
// the sheet takes the setup's size and orientation in millimetres, the
// resolution the document's, the sample size the document's size.
TMulticolorationPagSetupSettings Defaults(const TSheetDocument& document, const TExportColorationConfig& setup);

// Brings outside values into the ranges the geometry relies on: counts 1 to
// 100, units 0 to 7, resolution units 0 to 1, position 1 to 4,
// justification 1 to 3, sample-size mode 0 to 3; a size or scale that is
// not finite and positive takes the fallback's (gaps and origins may be 0
// or negative but must be finite).
void Clamp(TMulticolorationPagSetupSettings& settings, const TMulticolorationPagSetupSettings& fallback);

// Reads the keys present in the current preference file over `settings`
// (which holds the defaults for `document`), then clamps. A size whose key
// is missing keeps its default length in the unit read for it, the
// resolution likewise. The reserved bytes and saveToDisk are not
// preferences.
void ReadPreferences(TMulticolorationPagSetupSettings& settings, const TSheetDocument& document);
// Writes every preference of the three groups; false when one write fails.
bool WritePreferences(const TMulticolorationPagSetupSettings& settings);

} // namespace UMulticolorationPagSetupSettings
