#include "URipInk.h"

#include "NString.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

constexpr const char* kBOM = "\xEF\xBB\xBF";

bool isValueChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '%';
}

bool isKept(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '=' ||
           c == '*' || c == '.' || c == '%';
}

// The text as UTF-8 without a byte-order mark.
std::string utf8(const std::string& in)
{
    return NString::RemoveBOMEncoding(NString(in).Data(NString::kEncodingUTF8));
}

std::string normalised(const std::string& in, char separator)
{
    std::string out;
    URipInk::StringFormater(out, in, separator);
    return NString::RemoveBOMEncoding(out);
}

std::vector<std::string> tokens(const std::string& text, char separator)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find(separator, start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

uint8_t clampLevel(double value)
{
    if (!(value > 0))
        return 0;
    return value >= 255 ? 255 : static_cast<uint8_t>(value);
}

// A percentage ("50%" or "50") as a level.
uint8_t levelOfPercent(std::string value)
{
    value.erase(std::remove(value.begin(), value.end(), '%'), value.end());
    return clampLevel(std::round(double(NString::FloatValue(value)) * 255.0 / 100.0));
}

uint8_t levelOf(const std::string& value)
{
    if (value.find('%') != std::string::npos)
        return levelOfPercent(value);
    return clampLevel(NString::IntValue(value));
}

} // namespace

uint16_t URipInk::GetIndexBySName(const TRipInkColors* colors, const char* name)
{
    if (!colors || !name)
        return kNoInk;
    NString wanted(name);
    wanted.Convert(NString::kEncodingUTF8);
    wanted.Uppercase();
    const int count = inkCount(colors->count, TRipInkColors::kMaxInks);
    for (int i = 0; i < count; ++i) {
        NString ink(field(colors->shortNames[i], TRipInkColors::kShortNameSize));
        ink.Convert(NString::kEncodingUTF8);
        ink.Uppercase();
        if (ink.Data() == wanted.Data())
            return static_cast<uint16_t>(i);
    }
    return kNoInk;
}

void URipInk::StringFormater(std::string& out, const std::string& in, char separator)
{
    std::string rest = utf8(in);
    std::string text;
    bool first = true;
    while (!rest.empty()) {
        const size_t p = std::min(rest.find('='), rest.size());
        size_t f = p;
        while (f < rest.size() && !isValueChar(rest[f]))
            ++f;
        size_t length = rest.size();
        if (f < rest.size()) {
            size_t g = f + 1;
            while (g < rest.size() && isValueChar(rest[g]))
                ++g;
            if (g < rest.size())
                length = g + 1;
        }
        if (!first)
            text += separator;
        first = false;
        for (size_t i = 0; i < length; ++i)
            if (isKept(rest[i]))
                text += rest[i];
        rest.erase(0, length);
    }
    out = kBOM + text;
}

void URipInk::String2Levels(TRipInkLevels* levels, const TRipInkColors* colors, const std::string& text,
                            char separator)
{
    if (!levels)
        return;
    *levels = TRipInkLevels{};
    std::fill(std::begin(levels->ids), std::end(levels->ids), uint8_t(0xFF));
    if (colors) {
        levels->count = static_cast<int16_t>(inkCount(colors->count, TRipInkColors::kMaxInks));
        std::copy(std::begin(colors->ids), std::end(colors->ids), levels->ids);
    }
    for (const std::string& token : tokens(normalised(text, separator), separator)) {
        const size_t equal = token.find('=');
        if (equal == std::string::npos)
            continue;
        const uint16_t ink = GetIndexBySName(colors, token.substr(0, equal).c_str());
        if (ink != kNoInk)
            levels->levels[ink] = levelOf(token.substr(equal + 1));
    }
}

void URipInk::String2Levels(TRipInkLevels* levels, const TRipInkColors* colors, const char* text,
                            char separator)
{
    String2Levels(levels, colors, std::string(text ? text : ""), separator);
}

void URipInk::StringConvertUnits(std::string& out, const std::string& in, int unit, char separator)
{
    std::string text;
    bool first = true;
    for (const std::string& token : tokens(normalised(in, '|'), '|')) {
        const size_t equal = token.find('=');
        if (equal == std::string::npos)
            continue;
        std::string value = token.substr(equal + 1);
        const bool percent = value.find('%') != std::string::npos;
        if (unit == kUnitLevels && percent) {
            NString level;
            level.InitWithInt(levelOfPercent(value));
            value = level.Data();
        } else if (unit == kUnitPercent && !percent) {
            NString shown;
            shown.InitWithFloat(float(clampLevel(NString::IntValue(value))) * 100.0f / 255.0f, 2);
            value = shown.Data();
            if (value.find('.') != std::string::npos) {
                value.erase(value.find_last_not_of('0') + 1);
                if (!value.empty() && value.back() == '.')
                    value.pop_back();
            }
            value += '%';
        }
        if (!first)
            text += separator;
        first = false;
        text += token.substr(0, equal + 1) + value;
    }
    out = kBOM + text;
}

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
