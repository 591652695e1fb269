#include "URipInk.h"

#include "NString.h"

#include <algorithm>
#include <cstring>

namespace {

using qelTypes::TRipInkColors;
using qelTypes::TRipInkLevels;

int inkCount(int16_t count, int most)
{
    return std::clamp<int>(count, 0, most);
}

// The bytes of a zero-terminated field, never past the field.
std::string field(const char* bytes, size_t size)
{
    return std::string(bytes, strnlen(bytes, size));
}

size_t colourBytes(uint16_t kind)
{
    switch (kind) {
    case 2:
        return 4;
    case 0:
    case 1:
    case 3:
    case 5:
    case 6:
        return 3;
    case 4:
        return 1;
    default:
        return 0;
    }
}

} // namespace

bool URipInk::IsEqual(const TRipInkColors& first, const TRipInkColors& second)
{
    if (first.count != second.count || first.colorSpace != second.colorSpace)
        return false;
    const int count = inkCount(first.count, TRipInkColors::kMaxInks);
    const size_t colour = colourBytes(first.colorSpace);
    for (int i = 0; i < count; ++i) {
        if (first.ids[i] != second.ids[i] || first.positions[i] != second.positions[i])
            return false;
        if (field(first.shortNames[i], TRipInkColors::kShortNameSize) !=
                field(second.shortNames[i], TRipInkColors::kShortNameSize) ||
            field(first.longNames[i], TRipInkColors::kLongNameSize) !=
                field(second.longNames[i], TRipInkColors::kLongNameSize))
            return false;
        if (colour && std::memcmp(first.colors[i], second.colors[i], colour) != 0)
            return false;
    }
    return true;
}

void URipInk::Levels2String(std::string& out, const TRipInkLevels& levels, const TRipInkColors* colors,
                            char separator)
{
    std::string text;
    if (colors) {
        const int count = inkCount(levels.count, TRipInkLevels::kMaxLevels);
        const int inks = inkCount(colors->count, TRipInkColors::kMaxInks);
        bool first = true;
        for (int i = 0; i < count; ++i) {
            if (levels.levels[i] == 0)
                continue;
            const int j = int(std::find(colors->ids, colors->ids + inks, levels.ids[i]) - colors->ids);
            if (j == inks)
                continue;
            if (!first)
                text += separator;
            first = false;
            text += field(colors->shortNames[j], TRipInkColors::kShortNameSize);
            text += '=';
            text += std::to_string(levels.levels[i]);
        }
    }
    out = "\xEF\xBB\xBF" + text;
}

void URipInk::Levels2String(char* buffer, unsigned capacity, const TRipInkLevels& levels,
                            const TRipInkColors* colors, char separator)
{
    if (!buffer || capacity == 0)
        return;
    std::string text;
    Levels2String(text, levels, colors, separator);
    const NString converted(text);
    const std::string& roman = converted.Data(NString::kEncodingMacRoman);
    if (roman.size() < capacity)
        std::memcpy(buffer, roman.c_str(), roman.size() + 1);
    else
        buffer[0] = '\0';
}
