/*
 * Moves a drop between its text and a pair of doubles by way of URapportInfo, which works on ints;
 * when the conversion fails, the caller's data stays untouched.
 */
#include "RapportDialog.h"

#include "URapportInfo.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

void RapportDialog::GetFraction(const char* text, double& numerator, double& denominator)
{
    const std::string value = text ? text : "";
    if (value.find('/') == std::string::npos) {
        numerator = 0;
        denominator = 0;
        return;
    }
    // Parsed into locals first, so a throw halfway cannot leave the caller with one new and one
    // old number.
    int n = 0, d = 0;
    try {
        URapportInfo::GetFraction(value, n, d);
    } catch (const std::invalid_argument&) {
        return; // not a fraction: the caller's values stay
    } catch (const std::out_of_range&) {
        return;
    }
    numerator = n;
    denominator = d;
}

void RapportDialog::SeFraction(char* text, size_t size, double numerator, double denominator)
{
    // Casting a double outside the int range is undefined, so infinities, NaN and large values are
    // refused before the casts below.
    const auto fits = [](double v) {
        return std::isfinite(v) && std::trunc(v) >= double(std::numeric_limits<int>::min()) &&
               std::trunc(v) <= double(std::numeric_limits<int>::max());
    };
    if (!text || !fits(numerator) || !fits(denominator))
        return;
    std::string fraction;
    URapportInfo::SetFraction(fraction, int(numerator), int(denominator));
    if (fraction.size() + 1 > size)
        return;
    std::memcpy(text, fraction.c_str(), fraction.size() + 1);
}
