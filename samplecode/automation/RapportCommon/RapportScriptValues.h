#pragma once

// The values of the repeat plug-ins' script descriptors: the keys read
// through the host's descriptor suite (a failing call throws its code as
// int32), values with units as texts ("12 mm", "0.5 rep"), and the property
// lists of the command parameters in the result report's mark-up
// (RapportReportXML.h).

#include "qelsdk/PIActions.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rapportscript {

// A failing descriptor call: its code is the result, thrown to the frame.
void Check(OSErr err);
bool Has(PIActionDescriptor d, uint32 key);
// A boolean key.
bool BooleanKey(PIActionDescriptor d, uint32 key);
// A text key of at most `limit` bytes (0: the whole text).
std::string KeyText(PIActionDescriptor d, uint32 key, uint32 limit);
// The number of a value with units.
double Number(const std::string& text);
// The number and the unit a text names (pixels when it names none).
void ValueWithUnit(const std::string& text, double& value, int32_t& unit);
// The value with 3 decimals, a blank and the unit's short name; the
// percent code 9, which the dialogs store for their repeat unit, is
// written as repeats.
std::string PlainText(double value, int32_t unit);

// A script value with its unit as whole pixels of a document of that
// resolution whose side along the value's axis is `side` pixels: the
// lengths (units 0 to 3, 6 and 7) converted at the resolution, pixels (and
// -1, no unit) as they are, repeats as multiples of the side, each
// truncated; `keep` for any other unit.
int32_t ToPixels(double value, int32_t unit, double resolution, double side, int32_t keep);

// The final size of a recorded action into a script record with the
// repeat plug-ins' final-size fields: 'MnRp' the minimum-repeat flag, then,
// unless it is set, 'ROrH', 'ROrV', 'RWdt' and 'RHgt' as values with units;
// each key present marks the final size given.
template <class Script> void ReadFinalSizeKeys(PIActionDescriptor d, Script& s)
{
    const auto key = [](const char(&k)[5]) { return FourCC(k); };
    if (Has(d, key("MnRp"))) {
        s.minimumRepeat = BooleanKey(d, key("MnRp"));
        s.finalGiven = 1;
    }
    if (s.minimumRepeat)
        return;
    const std::pair<uint32, std::pair<double*, int32_t*>> finals[] = {
        {key("ROrH"), {&s.finalOriginHorizontal, &s.finalOriginHorizontalUnit}},
        {key("ROrV"), {&s.finalOriginVertical, &s.finalOriginVerticalUnit}},
        {key("RWdt"), {&s.finalWidth, &s.finalWidthUnit}},
        {key("RHgt"), {&s.finalHeight, &s.finalHeightUnit}}};
    for (const auto& [k, target] : finals)
        if (Has(d, k)) {
            ValueWithUnit(KeyText(d, k, 256), *target.first, *target.second);
            s.finalGiven = 1;
        }
}

// One property of a parameter text: its id, the kind of its value element
// ("true", "false", "string", "number", ...) and that element's text.
struct TProperty {
    std::string id;
    std::string kind;
    std::string value;
};
// The properties of the text's root element in order; none when the text
// is empty or does not load.
std::vector<TProperty> Properties(const std::string& text);
// Equal without regard to case.
bool Same(const std::string& a, const char* b);

} // namespace rapportscript
