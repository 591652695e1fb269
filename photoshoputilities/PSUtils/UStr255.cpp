#include "UStr255.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kMaxLength = 255;

void store(unsigned char* text, const std::string& bytes)
{
    const size_t n = bytes.size() < kMaxLength ? bytes.size() : kMaxLength;
    text[0] = static_cast<unsigned char>(n);
    std::memcpy(text + 1, bytes.data(), n);
}

std::string load(const unsigned char* text)
{
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// A whole number held in a double, in decimal. Printing the double itself
// keeps integer parts beyond the 64-bit range exact and defined.
std::string wholeNumber(double whole)
{
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", whole);
    return digits;
}

// The platform's integer reading: an optional sign, the digits up to the
// first other character, 0 when there are none. Values beyond the 64-bit
// range are held at its ends.
double integerValue(const std::string& text)
{
    return static_cast<double>(std::strtoll(text.c_str(), nullptr, 10));
}

} // namespace

void UStr255::DoubleToString(unsigned char* text, double value, int32_t decimals)
{
    if (!text)
        return;
    if (!std::isfinite(value)) {
        store(text, std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"));
        return;
    }
    // Beyond 10^308 the scale would be infinite and so would the digits.
    double scale = decimals > 0 ? std::pow(10.0, decimals < 308 ? decimals : 308) : 1.0;
    const double magnitude = std::fabs(value);
    const double whole = std::trunc(magnitude);
    const double fraction = magnitude - whole + 0.0000001;
    const double digits = std::trunc(fraction * scale);

    // Zeros between the point and the first digit of the fraction.
    int zeros = 0;
    for (double f = fraction;;) {
        f *= 10.0;
        if (std::trunc(f) != 0.0)
            break;
        ++zeros;
        if (scale < 20.0)
            break;
        scale /= 10.0;
    }

    std::string out = value < 0 ? "-" : "";
    out += wholeNumber(whole);
    if (digits != 0.0) {
        out += '.';
        out.append(static_cast<size_t>(zeros), '0');
        out += wholeNumber(digits);
    }
    store(text, out);
}

int16_t UStr255::StringToDouble(const unsigned char* text, double& value)
{
    value = 0.0;
    if (!text)
        return 0;
    std::string kept;
    for (const char c : load(text))
        if ((c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.')
            kept += c;
    const double sign = kept.find('-') != std::string::npos ? -1.0 : 1.0;
    size_t separator = kept.find('.');
    if (separator == std::string::npos)
        separator = kept.find(',');
    if (separator == std::string::npos) {
        value = integerValue(kept);
        return 0;
    }
    const double before = std::fabs(integerValue(kept.substr(0, separator)));
    const double after = integerValue(kept.substr(separator + 1));
    const double places = static_cast<double>(kept.size() - separator - 1);
    value = sign * (before + after / std::pow(10.0, places));
    return 0;
}

void UStr255::StringHexToNum(const unsigned char* text, int64_t& value)
{
    value = 0;
    if (!text)
        return;
    const size_t n = text[0];
    uint32_t result = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = text[1 + i];
        uint32_t digit;
        if (c >= '1' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            continue;
        // Only the last eight places fit the 32-bit value.
        const size_t place = n - 1 - i;
        if (place < 8)
            result |= digit << (4 * place);
    }
    value = static_cast<int32_t>(result);
}

void UStr255::PtrToStringHex(const void* bytes, int32_t count, unsigned char* text)
{
    if (!text)
        return;
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (int32_t i = 0; p && i < count && out.size() < kMaxLength; ++i) {
        out += kDigits[p[i] >> 4];
        if (out.size() < kMaxLength)
            out += kDigits[p[i] & 0x0F];
    }
    store(text, out);
}
