/*
 * Checks a translated format before it reaches snprintf, then fills it in. The check matters
 * because snprintf trusts the format: a conversion that does not match its argument is undefined
 * behaviour.
 */
#include "RapportTexts.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace rapporttexts {

namespace {

constexpr const char* kBuiltIn = "A repeat was found: drop %s, %s, %.1f %% alike. Use it?";

} // namespace

bool IsDetectionFormat(const std::string& format)
{
    std::vector<char> kinds;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        // "%%" takes no argument and is not counted. A lone "%" at the end runs out of text below
        // and is refused.
        ++i;
        if (i < format.size() && format[i] == '%')
            continue;
        while (i < format.size() && std::strchr("-+ #0", format[i]))
            ++i;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
            ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
                ++i;
        }
        if (i >= format.size())
            return false;
        // Anything else is refused, so "%ld" fails at the "l" and "%1$s" at the "$".
        const char c = format[i];
        if (c == 's')
            kinds.push_back('s');
        else if (std::strchr("fFeEgG", c))
            kinds.push_back('f');
        else
            return false; // a length modifier, '*', or any other conversion
    }
    return kinds == std::vector<char>{'s', 's', 'f'};
}

std::string DetectionQuestion(const std::string& format, const std::string& fraction,
                              const std::string& direction, double percent)
{
    const char* used = IsDetectionFormat(format) ? format.c_str() : kBuiltIn;
    // The first call only measures; the second writes into a buffer of that length plus the
    // closing zero. A negative length is a formatting error and gives an empty question.
    const int length = std::snprintf(nullptr, 0, used, fraction.c_str(), direction.c_str(), percent);
    if (length < 0)
        return {};
    std::vector<char> out(size_t(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), used, fraction.c_str(), direction.c_str(), percent);
    return out.data();
}

} // namespace rapporttexts
