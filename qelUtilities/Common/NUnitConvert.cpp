#include "NUnitConvert.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string_view>

namespace {

constexpr double kPointsPerMillimeter = 2.834645669291339;   // 72 / 25.4
constexpr double kMillimetersPerPoint = 0.35277777777777775; // 25.4 / 72
// Values this large are markers for "unbounded", not lengths.
constexpr double kInfinite = 1e51;

struct UnitNameRow {
    const char* name;
    int32_t unit;
};

// Texts are matched against the names in this order, so a longer name that
// contains a shorter one stands before it.
// clang-format off
constexpr UnitNameRow kUnitNames[] = {
    {"pixels", NUnitConvert::kPixel},
    {"px", NUnitConvert::kPixel},
    {"point", NUnitConvert::kPoint},
    {"points", NUnitConvert::kPoint},
    {"pt", NUnitConvert::kPoint},
    {"millimeter", NUnitConvert::kMillimeter},
    {"mm", NUnitConvert::kMillimeter},
    {"centimeter", NUnitConvert::kCentimeter},
    {"cm", NUnitConvert::kCentimeter},
    {"meter", NUnitConvert::kMeter},
    {"m", NUnitConvert::kMeter},
    {"inch", NUnitConvert::kInch},
    {"in", NUnitConvert::kInch},
    {"pica", NUnitConvert::kPica},
    {"pc", NUnitConvert::kPica},
    {"repeat", NUnitConvert::kRepeat},
    {"rep", NUnitConvert::kRepeat},
    {"r", NUnitConvert::kRepeat},
    {"rp", NUnitConvert::kRepeat},
    {"%", NUnitConvert::kPercent},
};
// clang-format on

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string trimBlanks(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

void firstCommaToPoint(std::string& text)
{
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos)
        text[comma] = '.';
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && lowerAscii(std::string(a)) == lowerAscii(std::string(b));
}

// Rounds half away from zero into the 32-bit range; NaN reads as 0.
int32_t roundToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::trunc(value + (value < 0 ? -0.5 : 0.5));
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

// Reads the leading decimal digits of `text` from `pos`; false when there are none.
bool readWhole(const std::string& text, std::size_t& pos, double& value)
{
    const std::size_t start = pos;
    value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
        value = value * 10 + (text[pos++] - '0');
    return pos > start;
}

// A fraction "N/D" or "W+N/D" / "W-N/D", with an optional sign in front of
// the whole; 0 when the text is not of that form or the divisor is 0.
double fractionValue(const std::string& number)
{
    std::size_t pos = 0;
    double sign = 1;
    if (pos < number.size() && (number[pos] == '-' || number[pos] == '+'))
        sign = number[pos++] == '-' ? -1 : 1;

    double whole = 0;
    double numerator = 0;
    double denominator = -1; // stays negative for the two-number form
    if (!readWhole(number, pos, whole))
        return 0;
    if (pos < number.size() && (number[pos] == '+' || number[pos] == '-')) {
        ++pos;
        if (!readWhole(number, pos, numerator) || pos >= number.size() || number[pos] != '/')
            return 0;
        ++pos;
        if (!readWhole(number, pos, denominator))
            return 0;
    } else {
        if (pos >= number.size() || number[pos] != '/')
            return 0;
        ++pos;
        if (!readWhole(number, pos, numerator))
            return 0;
    }
    if (pos != number.size())
        return 0;

    // Two numbers: the whole part over the numerator.
    const double divisor = denominator < 0 ? numerator : denominator;
    if (divisor == 0)
        return 0;
    const double value = denominator < 0 ? whole / numerator : whole + numerator / denominator;
    return sign * value;
}

double numberValue(const std::string& number)
{
    if (number.find('/') != std::string::npos)
        return fractionValue(number);
    return NString::DoubleValue(number);
}

// Scales a value in `unit` to points; units without a fixed factor pass unchanged.
double lengthToPoints(double value, int32_t unit)
{
    switch (unit) {
    case NUnitConvert::kMillimeter:
        return value * kPointsPerMillimeter;
    case NUnitConvert::kCentimeter:
        return value * kPointsPerMillimeter * 10;
    case NUnitConvert::kMeter:
        return value * 100 * kPointsPerMillimeter * 10;
    case NUnitConvert::kInch:
        return value * 72;
    case NUnitConvert::kTwelveInches:
        return value * 864;
    default:
        return value;
    }
}

// Scales points to a value in `unit`; units without a fixed factor pass unchanged.
double pointsToLength(double points, int32_t unit)
{
    switch (unit) {
    case NUnitConvert::kMillimeter:
        return points * kMillimetersPerPoint;
    case NUnitConvert::kCentimeter:
        return points * kMillimetersPerPoint / 10;
    case NUnitConvert::kMeter:
        return points * kMillimetersPerPoint / 10 / 100;
    case NUnitConvert::kInch:
        return points / 72;
    case NUnitConvert::kTwelveInches:
        return points / 864;
    default:
        return points;
    }
}

// A character of a fraction's number part.
bool isFractionCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '/' || c == '+' || c == '-' || c == '.' || isBlank(c);
}

// What stands before the first unit name found (`named`), lower-cased, its
// first ',' read as '.', blanks kept; without a unit name the whole text so.
// A text without a unit has the same decimal comma as one with a unit:
// "12,5" is twelve and a half, not the 125 the thousands rule would read.
std::string numberPart(const std::string& text, bool& named)
{
    const std::string lower = lowerAscii(text);
    std::string number = lower;
    named = false;
    for (const UnitNameRow& row : kUnitNames) {
        const std::size_t at = lower.find(row.name);
        if (at != std::string::npos) {
            number = lower.substr(0, at);
            named = true;
            break;
        }
    }
    firstCommaToPoint(number);
    return number;
}

std::string macRoman(const NString& text)
{
    return text.Data(0);
}

} // namespace

int32_t NUnitConvert::seeUnits(const std::string& text)
{
    if (text.empty())
        return kNoUnit;
    std::string trimmed = trimBlanks(text);
    firstCommaToPoint(trimmed);

    // The number is as long as its characters are many, wherever they stand.
    // A fraction ("3/4", "1-1/2", "1 1/2") is the leading run of digits,
    // '/', signs and blanks, so that its unit is found after it.
    const bool fraction = trimmed.find('/') != std::string::npos;
    std::size_t numberLength = 0;
    if (fraction) {
        while (numberLength < trimmed.size() && isFractionCharacter(trimmed[numberLength]))
            ++numberLength;
    } else {
        if (!trimmed.empty() && (trimmed[0] == '+' || trimmed[0] == '-'))
            ++numberLength;
        for (char c : trimmed)
            if ((c >= '0' && c <= '9') || c == '.')
                ++numberLength;
    }

    std::string_view unit =
        numberLength < trimmed.size() ? std::string_view(trimmed).substr(numberLength) : std::string_view();
    while (!unit.empty() && isBlank(unit.front()))
        unit.remove_prefix(1);
    if (unit.empty())
        return kNoUnit;

    for (const UnitNameRow& row : kUnitNames)
        if (equalNoCase(unit, row.name))
            return row.unit;
    return kUnknownUnit;
}

int32_t NUnitConvert::seeUnits(const NString& text)
{
    return seeUnits(macRoman(text));
}

std::string NUnitConvert::getValue(const std::string& text)
{
    bool named = false;
    std::string number = numberPart(text, named);
    if (named)
        std::erase_if(number, isBlank);
    return number;
}

NString NUnitConvert::getValue(const NString& text)
{
    NString value(getValue(macRoman(text)), 0);
    value.Convert(text.Encoding());
    return value;
}

double NUnitConvert::unit2eps(const std::string& text, int32_t defaultUnit)
{
    if (text.empty())
        return 0;
    int32_t unit = seeUnits(text);
    if (unit == kNoUnit)
        unit = defaultUnit;
    bool named = false;
    std::string number = numberPart(text, named);
    if (number.find('/') != std::string::npos) {
        // A whole number and a fraction apart ("1 1/2") are their sum, as
        // "1+1/2" is; other blanks go.
        for (std::size_t i = 1; i + 1 < number.size(); ++i) {
            if (!isBlank(number[i]) || !std::isdigit(static_cast<unsigned char>(number[i - 1])))
                continue;
            std::size_t end = i;
            while (end < number.size() && isBlank(number[end]))
                ++end;
            if (end < number.size() && std::isdigit(static_cast<unsigned char>(number[end])))
                number[i] = '+';
        }
        std::erase_if(number, isBlank);
    } else {
        number = getValue(text);
    }
    return lengthToPoints(numberValue(number), unit);
}

double NUnitConvert::unit2eps(const NString& text, int32_t defaultUnit)
{
    return unit2eps(macRoman(text), defaultUnit);
}

int32_t NUnitConvert::unit2pix(const std::string& text, double repeatSize, double resolution)
{
    const int32_t unit = seeUnits(text);
    double pixels;
    if (unit == kRepeat)
        pixels = unit2eps(text, kRepeat) * repeatSize;
    else if (unit == kPixel)
        pixels = unit2eps(text, kPixel);
    else
        pixels = unit2eps(text, unit) / 72 * resolution;
    return roundToInt32(pixels);
}

int32_t NUnitConvert::unit2pix(const NString& text, double repeatSize, double resolution)
{
    return unit2pix(macRoman(text), repeatSize, resolution);
}

double NUnitConvert::unit2unit(double value, double resolution, int32_t from, int32_t to)
{
    if (std::isnan(value) || std::fabs(value) >= kInfinite)
        return value;
    const double points = from == kPixel ? value / resolution * 72 : lengthToPoints(value, from);
    if (to == kPixel)
        return roundToInt32(points / 72 * resolution);
    return pointsToLength(points, to);
}

std::string NUnitConvert::eps2unit(double points, int32_t unit, bool withName)
{
    if (std::isnan(points) || std::fabs(points) >= kInfinite)
        return points > 0 ? "#1.INF" : "-#1.INF";

    int decimals;
    switch (unit) {
    case kMillimeter:
        decimals = 1;
        break;
    case kCentimeter:
    case kMeter:
        decimals = 2;
        break;
    case kInch:
    case kTwelveInches:
        decimals = 3;
        break;
    default:
        decimals = 0;
        break;
    }
    // With a point whatever the process's locale: the text is stored and read back.
    std::string text = NString::StringWithDouble(pointsToLength(points, unit), decimals);
    if (withName)
        text += ' ' + unitName(unit);
    return text;
}

std::string NUnitConvert::unitName(int32_t unit)
{
    for (const UnitNameRow& row : kUnitNames)
        if (row.unit == unit)
            return row.name;
    return {};
}

std::string NUnitConvert::unitShortName(int32_t unit)
{
    if (unit == kPercent)
        return "%";
    if (unit == kPoint)
        return "pt";
    for (std::size_t i = 0; i + 1 < std::size(kUnitNames); ++i)
        if (kUnitNames[i].unit == unit)
            return kUnitNames[i + 1].name;
    return {};
}
