/*
 * Answers a field name with a value from the document's properties and puts it into the layout
 * field. The name is tried against groups in turn: tile name, pixel size, lengths, resolutions,
 * repeat. The first group that matches reads what it needs, sets the field and returns. A name
 * that no group knows leaves the field as it was, with result 0.
 */
#include "ULayoutItemFillerDOC.h"

#include "CLayoutFieldItem.h"
#include "CPSProperties.h"
#include "NPath.h"
#include "ULayoutFieldName.h"
#include "UUnitConvert.h"
#include "qelRapport.h"

#include <string>

namespace {

using ULayoutFieldName::Same;

constexpr int kTileNameSize = 256;

// The format is only a default: a field that already has one keeps it, so a layout's own number of
// decimals survives the fill.
void setDouble(CLayoutFieldItem* element, double value, const char* format)
{
    if (!element->HaveFormat())
        element->SetFormat(format);
    element->SetFieldAsDouble(value);
}

// The lengths in a unit: the names' prefix and the unit.
struct TLengthName {
    const char* prefix;
    short unit;
};
constexpr TLengthName kLengths[] = {
    {"Pt", UUnitConvert::kPoints},      {"Inch", UUnitConvert::kInches}, {"Mm", UUnitConvert::kMillimetres},
    {"Cm", UUnitConvert::kCentimetres}, {"Mt", UUnitConvert::kMetres},
};

} // namespace

int16_t ULayoutItemFillerDOC::FillLayoutItem(CLayoutFieldItem* element, const char* name,
                                             CPSProperties* properties)
{
    if (!element || !name || !properties)
        return 0;
    int32_t result = 0;
    if (Same(name, "Name") || Same(name, "BaseName")) {
        char tile[kTileNameSize] = {};
        if ((result = properties->GetTileName(tile, sizeof tile)) != 0)
            return int16_t(result);
        const NString text(tile, NString::kEncodingUTF8);
        element->SetFieldAsString(Same(name, "Name") ? text : NPath(text).GetBaseName());
        return 0;
    }
    if (Same(name, "PixWidth") || Same(name, "PixHeight")) {
        double pixels = 0;
        result = Same(name, "PixWidth") ? properties->GetDocWidth(pixels) : properties->GetDocHeight(pixels);
        // The cast drops any fraction, so 99.9 pixels would show as 99.
        if (result == 0)
            element->SetFieldAsLong(int32_t(pixels));
        return int16_t(result);
    }
    // Each prefix is joined with "Width" and "Height", so "CmWidth" matches the "Cm" row and
    // returns from inside the loop. "InchHRes" matches no row and goes on to the resolution test
    // below.
    for (const TLengthName& length : kLengths) {
        const std::string width = std::string(length.prefix) + "Width";
        const std::string height = std::string(length.prefix) + "Height";
        if (!Same(name, width.c_str()) && !Same(name, height.c_str()))
            continue;
        double pixels = 0;
        double resolution = 0;
        result =
            Same(name, width.c_str()) ? properties->GetDocWidth(pixels) : properties->GetDocHeight(pixels);
        if (result == 0)
            result = properties->GetDocResolution(resolution);
        // Both the size and the resolution must have been read. With 600 pixels at 300 per inch
        // the width is 2 inches, shown as "2.00" for "InchWidth" and "5.08" for "CmWidth".
        if (result == 0)
            setDouble(element,
                      UUnitConvert::Convert(pixels, resolution, 0, UUnitConvert::kPixels, length.unit),
                      "%.2f");
        return int16_t(result);
    }
    const bool perInch = Same(name, "InchHRes") || Same(name, "InchVRes");
    if (perInch || Same(name, "CmHRes") || Same(name, "CmVRes")) {
        double resolution = 0;
        if ((result = properties->GetDocResolution(resolution)) != 0)
            return int16_t(result);
        // The document's resolution is taken as per inch, so only the "Cm" names convert it: 300
        // per inch becomes 118.110 per centimetre.
        if (!perInch)
            resolution = UUnitConvert::ConvertResolution(resolution, UUnitConvert::kPerInch,
                                                         UUnitConvert::kPerCentimetre);
        setDouble(element, resolution, "%.3f");
        return 0;
    }
    if (Same(name, "RappOffset") || Same(name, "RappDir")) {
        void* address = nullptr;
        if ((result = properties->GetRapport(&address)) != 0)
            return int16_t(result);
        const auto* record = static_cast<const qelTypes::TVRapportInfo*>(address);
        // A document may answer without a repeat record; the field then stays unchanged and the
        // call still succeeds.
        if (!record)
            return 0;
        if (Same(name, "RappDir")) {
            element->SetFieldAsBoolean(record->horizontal != 0);
            return 0;
        }
        // A denominator other than 0 makes the drop a ratio, such as "1/2", which takes no unit
        // suffix. With denominator 0 the numerator is a distance in pixels instead, shown in
        // centimetres.
        if (record->dropDenominator != 0) {
            element->UseSufix(false);
            element->SetFieldAsString(
                NString(std::to_string(record->dropNumerator) + "/" + std::to_string(record->dropDenominator),
                        NString::kEncodingUTF8));
            return 0;
        }
        double resolution = 0;
        if ((result = properties->GetDocResolution(resolution)) != 0)
            return int16_t(result);
        // Switched on explicitly, since the ratio branch may have switched it off for the same
        // field earlier.
        element->UseSufix(true);
        setDouble(element,
                  UUnitConvert::Convert(record->dropNumerator, resolution, 0, UUnitConvert::kPixels,
                                        UUnitConvert::kCentimetres),
                  "%.2f");
    }
    return 0;
}
