#include "LumetraInfoText.h"

namespace lumetrainfo {

std::string CutUtf8(std::string text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    size_t end = maxBytes;
    // Step back over continuation bytes to the start of the character that
    // does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

std::string Build(const TLumetraLengths& lengths, const TStringOf& stringOf, const TNumberOf& numberOf)
{
    // A string list entry as the buffer of 256 bytes holds it, terminator
    // included.
    auto entry = [&](int32_t id) { return CutUtf8(stringOf(id), kStringBytes - 1); };
    auto length = [&](double value, int32_t unit) {
        if (value == 0)
            return std::string(" -- ");
        return numberOf(static_cast<float>(value)) + " " + entry(kUnitNames + unit);
    };
    std::string text = "\xEF\xBB\xBF";
    text += entry(kFirstLabel) + " " + length(lengths.first, lengths.firstUnit);
    text += "    ";
    text += entry(kSecondLabel) + " " + length(lengths.second, lengths.secondUnit);
    return text;
}

} // namespace lumetrainfo
