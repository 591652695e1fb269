/*
 * Reads script values in two ways: keys from a host descriptor, where Check turns an error code
 * into an exception, and properties from a parameter text, where a failed load just gives an empty
 * list. Values with units pass from text to a number and a unit code, and from there to whole
 * pixels or back to text.
 */
#include "RapportScriptValues.h"

#include "NString.h"
#include "NUnitConvert.h"
#include "NXML.h"

#include "qelsdk/PIUSuites.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace rapportscript {

// What is thrown is a plain int32, so a handler for std::exception does not catch it.
void Check(OSErr err)
{
    if (err)
        throw int32(err);
}

bool Has(PIActionDescriptor d, uint32 key)
{
    Boolean has = false;
    Check(sPSActionDescriptor->HasKey(d, key, &has));
    return has != 0;
}

bool BooleanKey(PIActionDescriptor d, uint32 key)
{
    Boolean b = false;
    Check(sPSActionDescriptor->GetBoolean(d, key, &b));
    return b != 0;
}

std::string KeyText(PIActionDescriptor d, uint32 key, uint32 limit)
{
    uint32 length = 0;
    Check(sPSActionDescriptor->GetStringLength(d, key, &length));
    // The buffer gets one byte more than the capped length, for the closing zero, and the host is
    // told that size. The result ends at the first zero byte.
    if (limit && length > limit)
        length = limit;
    std::vector<char> buffer(size_t(length) + 1, '\0');
    Check(sPSActionDescriptor->GetString(d, key, buffer.data(), length + 1));
    return buffer.data();
}

// Text without a readable number gives 0, not an error.
double Number(const std::string& text)
{
    return std::strtod(NUnitConvert::getValue(text).c_str(), nullptr);
}

void ValueWithUnit(const std::string& text, double& value, int32_t& unit)
{
    value = Number(text);
    const int32_t named = NUnitConvert::seeUnits(text);
    unit = named == NUnitConvert::kNoUnit ? NUnitConvert::kPixel : named;
}

std::string PlainText(double value, int32_t unit)
{
    const int32_t named = unit == NUnitConvert::kPercent ? NUnitConvert::kRepeat : unit;
    return NString::StringWithDouble(value, 3) + " " + NUnitConvert::unitShortName(named);
}

std::vector<TProperty> Properties(const std::string& text)
{
    std::vector<TProperty> out;
    if (text.empty())
        return out;
    NXML xml;
    if (!xml.SetAsString(text))
        return out;
    const std::string root = xml.GetMainKey();
    // The index runs over all children of the root and the first one not found ends the loop;
    // children with another name are skipped but still counted.
    for (int32_t n = 0;; ++n) {
        NXML property;
        if (!xml.GetObjectForKey(root, property, n))
            break;
        if (strcasecmp(property.GetMainKey().c_str(), "property") != 0)
            continue;
        TProperty p;
        if (const auto* attributes = property.GetMainAttributesPtr())
            for (const auto& a : *attributes)
                if (strcasecmp(a.name.c_str(), "id") == 0)
                    p.id = a.value;
        // When no value element is found, the property is still listed, with kind and value empty.
        NXML value;
        if (property.GetObjectForKey(property.GetMainKey(), value, -2)) {
            p.kind = value.GetMainKey();
            p.value = value.GetMainValue();
        }
        out.push_back(p);
    }
    return out;
}

bool Same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// Truncation goes toward zero on both sides: 0.5 repeats of a side of 301 is 150.5 and gives 150,
// and -0.5 gives -150.
int32_t ToPixels(double value, int32_t unit, double resolution, double side, int32_t keep)
{
    switch (unit) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
        return int32_t(std::trunc(NUnitConvert::unit2unit(value, resolution, unit, NUnitConvert::kPixel)));
    case NUnitConvert::kPixel:
    case -1:
        return int32_t(std::trunc(value));
    case NUnitConvert::kRepeat:
        return int32_t(std::trunc(value * side));
    default:
        return keep;
    }
}

} // namespace rapportscript
