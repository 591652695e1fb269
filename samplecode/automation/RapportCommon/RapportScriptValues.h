#pragma once

// The values of the repeat plug-ins' script descriptors: the keys read
// through the host's descriptor suite (a failing call throws its code as
// int32), values with units as texts ("12 mm", "0.5 rep"), and the property
// lists of the command parameters in the result report's mark-up
// (RapportReportXML.h).

#include "qelsdk/PIActions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rapportscript {

// A failing descriptor call: its code is the result, thrown to the frame.
void Check(OSErr err);
bool Has(PIActionDescriptor d, uint32 key);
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
