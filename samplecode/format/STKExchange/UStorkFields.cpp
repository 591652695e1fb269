/*
 * Converts between the text of the dialog fields, the numbers behind them and popup positions.
 * Typed drops containing "/" go through GetQuebrat and its two packed halves, others through
 * ReadNumber; the remaining functions map values to list positions and back. Nothing is stored
 * between calls, and unusable input falls back to a fixed value instead of throwing.
 */
#include "UStorkFields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace UStorkFields {
namespace {

constexpr uint32_t kMaxHalf = 32767;

// Other characters are skipped, not treated as an end: "1.5" reads as 15 and "-3" as 3. Bounding
// after each digit keeps value * 10 far from overflow.
uint32_t digitsValue(const std::string& text)
{
    uint32_t value = 0;
    for (char c : text)
        if (c >= '0' && c <= '9')
            value = std::min<uint32_t>(value * 10 + uint32_t(c - '0'), kMaxHalf);
    return value;
}

} // namespace

// "1/3" gives 0x00010003. The split is at the first slash, so "1/2/3" has the denominator 23.
uint32_t GetQuebrat(const std::string& text)
{
    const size_t slash = text.find('/');
    const std::string numerator = slash == std::string::npos ? std::string() : text.substr(0, slash);
    const std::string denominator = slash == std::string::npos ? text : text.substr(slash + 1);
    return digitsValue(numerator) << 16 | digitsValue(denominator);
}

uint32_t GetQuebrat(const uint8_t* pascal)
{
    if (!pascal)
        return 0;
    return GetQuebrat(std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]));
}

int ScreenDropString(double drop, double height)
{
    // Tolerance is relative for large values and 1e-9 absolute below 1, so a third that went
    // through floating point still matches.
    auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); };
    if (same(drop, 0) || same(drop, height))
        return 0;
    for (int d = 2; d <= 4; ++d)
        if (same(drop, height / d))
            return d - 1;
    return -1;
}

int PatternDropString(uint32_t drop, uint32_t pixelsDown)
{
    if (drop == 0 || drop == pixelsDown)
        return 0;
    // The first match wins: for 5 pixels a third and a quarter are both 1, and a drop of 1 is
    // shown as a third.
    for (uint32_t d = 2; d <= 4; ++d)
        if (drop == pixelsDown / d)
            return int(d) - 1;
    return -1;
}

// Text after the number is ignored, so "12 mm" gives 12. On failure value is left untouched.
bool ReadNumber(const std::string& text, double& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

std::string Format(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

double TypedScreenDrop(const std::string& text, double height)
{
    if (text.find('/') != std::string::npos) {
        const uint32_t q = GetQuebrat(text);
        const int32_t n = Numerator(q), d = Denominator(q);
        return d == 0 ? 0.0 : height * n / d;
    }
    double v = 0;
    return ReadNumber(text, v) && v > 0 ? v : 0.0;
}

// For 1000 pixels "1/3" gives 333; "12.5" at 10 dots per millimetre gives 125.
uint32_t TypedPatternDrop(const std::string& text, uint32_t pixelsDown, double resolutionDown)
{
    double drop = 0;
    if (text.find('/') != std::string::npos) {
        const uint32_t q = GetQuebrat(text);
        const int32_t n = Numerator(q), d = Denominator(q);
        drop = d == 0 ? 0.0 : double(pixelsDown) * n / d;
    } else if (!ReadNumber(text, drop)) {
        drop = 0;
    } else {
        drop *= resolutionDown;
    }
    if (!(drop > 0))
        return 0;
    // Bounded before the cast, because converting a double beyond the range of uint32_t is
    // undefined.
    return uint32_t(std::min(std::floor(drop), double(UINT32_MAX)));
}

int ShapePosition(int16_t type, int16_t threshold)
{
    if (type == 0)
        return threshold == -1 ? 0 : 2;
    if (type >= 2 && type <= 6)
        return type + 2;
    return 3;
}

// The separator at position 1 clamps to type 0, like position 2.
int16_t TypeOfShapePosition(int position)
{
    return position == 0 ? 0 : int16_t(std::clamp(position - 2, 0, 6));
}

int ThresholdPosition(int16_t threshold)
{
    return threshold == -3 ? 2 : threshold == -2 ? 1 : 0;
}

int16_t ThresholdOfPosition(int position)
{
    return int16_t(-1 - std::clamp(position, 0, 2));
}

} // namespace UStorkFields
