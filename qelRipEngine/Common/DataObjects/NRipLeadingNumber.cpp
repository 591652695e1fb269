// The number a ticket's text starts with, read in the C locale's way.

#include "NRipLeadingNumber.h"

#include <charconv>
#include <cmath>

bool RipLeadingNumber(const std::string& text, double& number, size_t* length)
{
    const char* const start = text.data();
    const char* const end = start + text.size();
    const char* at = start;
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n'))
        ++at;
    if (at < end && *at == '+')
        ++at;
    // Set before parsing because from_chars leaves its output untouched on failure.
    number = 0;
    if (length)
        *length = 0;
    const auto [next, error] = std::from_chars(at, end, number);
    // from_chars stores no value here but still moves `next` past the number, so the matched text
    // decides: "1e-400" gives 0, "1e400" HUGE_VAL and "-1e400" -HUGE_VAL.
    if (error == std::errc::result_out_of_range) {
        const std::string read(at, next);
        const size_t exponent = read.find_first_of("eE");
        const bool tiny = exponent != std::string::npos && read.compare(exponent + 1, 1, "-") == 0;
        number = tiny ? 0.0 : read[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    } else if (error != std::errc()) {
        return false;
    }
    // Counted from the text's start, so " +12pt" gives 4.
    if (length)
        *length = size_t(next - start);
    return true;
}

double RipNumberOf(const std::string& text)
{
    double number = 0;
    return RipLeadingNumber(text, number) ? number : 0;
}
