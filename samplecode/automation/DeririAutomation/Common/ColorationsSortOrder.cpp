#include "ColorationsSortOrder.h"

#include "NColoration.h"

#include <climits>
#include <string>

namespace {

// The decimal number at the start of the text: blanks, one sign, digits up
// to the first other character; 0 when none. Saturates instead of wrapping.
long long leadingNumber(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long long value = 0;
    constexpr long long kLimit = (LLONG_MAX - 9) / 10;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = value <= kLimit ? value * 10 + (text[at] - '0') : LLONG_MAX;
    return negative ? -value : value;
}

// The key before the first dash and the number after it.
long long split(NBaseObject* object, std::string& key)
{
    std::string name;
    if (auto* coloration = dynamic_cast<NColoration*>(object)) {
        NString text;
        if (coloration->AttributeForKey("Name", text))
            name = text.Data();
    }
    const size_t dash = name.find('-');
    key = name.substr(0, dash);
    return dash == std::string::npos ? 0 : leadingNumber(name.substr(dash + 1));
}

} // namespace

bool _sortColorations(NBaseObject* a, NBaseObject* b)
{
    std::string keyA, keyB;
    const long long numberA = split(a, keyA), numberB = split(b, keyB);
    const int order = keyA.compare(keyB); // char_traits<char> compares as unsigned bytes
    return order < 0 || (order == 0 && numberA < numberB);
}
