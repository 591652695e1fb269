// The NString operations that turn values into text and text into values,
// printf-style formatting and Base64.

#include "NString.h"

#include <Poco/Base64Decoder.h>
#include <Poco/Base64Encoder.h>
#include <Poco/Exception.h>
#include <Poco/NumberParser.h>
#include <Poco/NumericString.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <type_traits>

namespace {

std::string doubleText(double value)
{
    char buffer[POCO_MAX_FLT_STRING_LEN];
    Poco::doubleToStr(buffer, POCO_MAX_FLT_STRING_LEN, value, -15, 15);
    return buffer;
}

// Fixed notation with that many decimals (none for a negative count). The
// number converter serves magnitudes below 1e60 with up to 60 decimals; past
// those it writes wrong digits, so the standard library's exact conversion
// writes them instead (not printf, which writes the locale's decimal comma).
std::string fixedText(double value, int32_t decimals)
{
    decimals = std::max(decimals, 0);
    if (!std::isfinite(value))
        return doubleText(value);
    if (std::fabs(value) < 1e60 && decimals <= 60) {
        // The byte-string form of the converter loses the rounding when there
        // are no decimals (1.9 gives 1); the buffer form keeps it.
        char buffer[POCO_MAX_FLT_STRING_LEN];
        Poco::doubleToFixedStr(buffer, POCO_MAX_FLT_STRING_LEN, value, decimals);
        return buffer;
    }
    // A double's whole part has at most 309 digits; a sign and a point.
    std::string text(std::numeric_limits<double>::max_exponent10 + 3 + size_t(decimals), '\0');
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    text.resize(error == std::errc() ? size_t(end - text.data()) : 0);
    return text;
}

std::string floatText(float value)
{
    char buffer[POCO_MAX_FLT_STRING_LEN];
    Poco::floatToStr(buffer, POCO_MAX_FLT_STRING_LEN, value, -6, 6);
    return buffer;
}

std::string hexBytes(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    if (!bytes)
        return text;
    text.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    return text;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    throw Poco::SyntaxException("Not a valid hexadecimal integer", std::string(1, c));
}

// The parsers of one colour component.
template <typename T> T parseComponent(const std::string& piece)
{
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(Poco::NumberParser::parseFloat(piece, '.', ','));
    else
        return static_cast<T>(Poco::NumberParser::parse(piece, ','));
}

// Splits the text at every comma and hands each piece, in order, to `store`
// until it answers false. Returns the number of pieces stored.
template <typename Store> int32_t forEachPiece(const std::string& text, Store store)
{
    int32_t stored = 0;
    size_t begin = 0;
    for (;;) {
        const size_t comma = text.find(',', begin);
        const std::string piece =
            text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
        if (!store(piece))
            return stored;
        ++stored;
        if (comma == std::string::npos)
            return stored;
        begin = comma + 1;
    }
}

template <typename T> int32_t filterValues(const std::string& text, T* output, size_t capacity)
{
    if (!output)
        capacity = 0;
    size_t next = 0;
    return forEachPiece(text, [&](const std::string& piece) {
        if (next >= capacity)
            return false;
        output[next++] = parseComponent<T>(piece);
        return true;
    });
}

template <typename T> std::string joinValues(const T* values, size_t count)
{
    std::string text;
    for (size_t i = 0; values && i < count; ++i) {
        if (i)
            text.push_back(',');
        if constexpr (std::is_floating_point_v<T>)
            text += floatText(values[i]);
        else
            text += std::to_string(values[i]);
    }
    return text;
}

// Two numbers separated by the first comma; false when there is no comma or
// the first is no number, `second` untouched when only it is no number.
bool parsePoint(const std::string& text, int32_t& first, int32_t& second, bool& secondRead)
{
    secondRead = false;
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    int value;
    if (!Poco::NumberParser::tryParse(text.substr(0, comma), value, ','))
        return false;
    first = value;
    if (Poco::NumberParser::tryParse(text.substr(comma + 1), value, ',')) {
        second = value;
        secondRead = true;
    }
    return true;
}

std::string base64(const std::string& bytes)
{
    std::ostringstream out;
    Poco::Base64Encoder encoder(out);
    encoder.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    encoder.close();
    std::string text = out.str();
    // The encoder breaks lines; the text is kept on one.
    std::erase_if(text, [](char c) {
        return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                 c == '/' || c == '=');
    });
    return text;
}

// Hands every decoded byte to `sink`. Poco::DataFormatException on a
// character outside the alphabet.
template <typename Sink> void unbase64(const std::string& text, Sink sink)
{
    std::istringstream in(text);
    Poco::Base64Decoder decoder(in);
    // Read through the buffer itself so that the decoder's error reaches the
    // caller instead of setting a stream state.
    std::streambuf* buffer = decoder.rdbuf();
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc())
        sink(static_cast<unsigned char>(c));
}

} // namespace

// --- Values written --------------------------------------------------------------

void NString::InitWithDoubleFP(double value)
{
    _set(doubleText(value), kEncodingMacRoman);
}

void NString::InitWithDouble(double value, int32_t decimals)
{
    _set(fixedText(value, decimals), kEncodingMacRoman);
}

void NString::InitWithFloatFP(float value)
{
    _set(floatText(value), kEncodingMacRoman);
}

void NString::InitWithFloat(float value, int32_t decimals)
{
    // Widening to double is exact, and the converter writes a float's fixed
    // form from its double value anyway.
    _set(fixedText(value, decimals), kEncodingMacRoman);
}

void NString::InitWithInt(int32_t value)
{
    _set(std::to_string(value), kEncodingMacRoman);
}

void NString::InitWithUInt(uint32_t value)
{
    _set(std::to_string(value), kEncodingMacRoman);
}

void NString::InitWithLong(long value)
{
    _set(std::to_string(value), kEncodingMacRoman);
}

void NString::InitWithULong(unsigned long value)
{
    _set(std::to_string(value), kEncodingMacRoman);
}

void NString::InitWithInt64(int64_t value)
{
    _set(std::to_string(value), kEncodingMacRoman);
}

void NString::InitWithUInt64(uint64_t value)
{
    _set(std::to_string(value), kEncodingMacRoman);
}

void NString::InitWithOSType(uint32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((code >> shift) & 0xFF);
        if (c == 0)
            break;
        text.push_back(c);
    }
    _set(std::move(text), kEncodingMacRoman);
}

void NString::InitWithVersion(uint32_t version)
{
    std::string text = std::to_string(version >> 16) + '.' + std::to_string((version >> 8) & 0xFF);
    if (version & 0xFF)
        text += '.' + std::to_string(version & 0xFF);
    _set(std::move(text), kEncodingMacRoman);
}

void NString::InitWithHex(int32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(value));
    _set(buffer, kEncodingMacRoman);
}

void NString::InitWithHex(const unsigned char* fourBytes)
{
    _set(hexBytes(fourBytes, 4), kEncodingMacRoman);
}

void NString::InitWithHex(const unsigned char* bytes, size_t count)
{
    _set(hexBytes(bytes, count), kEncodingMacRoman);
}

void NString::InitWithAddr(const void* address)
{
    _set(std::to_string(reinterpret_cast<uintptr_t>(address)), kEncodingMacRoman);
}

void NString::InitWithPoint(int32_t first, int32_t second)
{
    _set(std::to_string(first) + ',' + std::to_string(second), kEncodingMacRoman);
}

void NString::InitWithPoint(const Point& point)
{
    InitWithPoint(point.h, point.v);
}

void NString::InitWithVPoint(const qelTypes::VPoint& point)
{
    InitWithPoint(point.h, point.v);
}

// --- Values read -------------------------------------------------------------------

double NString::DoubleValue() const
{
    double value;
    return Poco::NumberParser::tryParseFloat(_text, value, '.', ',') ? value : 0.0;
}

float NString::FloatValue() const
{
    try {
        const double value = Poco::NumberParser::parseFloat(_text, '.', ',');
        // A finite number beyond the float range has no float value (the
        // conversion is undefined): it is kept at the range's end.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
            return value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
        return static_cast<float>(value);
    } catch (...) {
        return 0.0f;
    }
}

int32_t NString::IntValue() const
{
    try {
        return Poco::NumberParser::parse(_text, ',');
    } catch (...) {
        return 0;
    }
}

uint32_t NString::OSTypeValue() const
{
    uint32_t code = 0;
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t b = i < _text.size() ? static_cast<unsigned char>(_text[i]) : 0;
        code = (code << 8) | b;
    }
    return code;
}

uint32_t NString::VersionValue() const
{
    // Major, minor and bugfix numbers; further parts have no place and are
    // ignored.
    uint32_t version = 0;
    int shift = 16;
    size_t begin = 0;
    while (begin < _text.size() && shift >= 0) {
        const size_t dot = _text.find('.', begin);
        const std::string part =
            _text.substr(begin, dot == std::string::npos ? std::string::npos : dot - begin);
        version |= static_cast<uint32_t>(IntValue(part)) << shift;
        shift -= 8;
        if (dot == std::string::npos)
            break;
        begin = dot + 1;
    }
    return version;
}

uint32_t NString::HexValue() const
{
    try {
        return Poco::NumberParser::parseHex(_text);
    } catch (...) {
        return 0;
    }
}

int32_t NString::HexValueByPosition(int32_t i) const
{
    if (i < 0 || 2 * static_cast<size_t>(i) > _text.size())
        throw std::out_of_range("NString::HexValueByPosition: position past the end");
    std::string digits = "00000000";
    const std::string pair = _text.substr(2 * static_cast<size_t>(i), 2);
    digits.replace(6, pair.size(), pair);
    return static_cast<int32_t>(Poco::NumberParser::parseHex(digits));
}

int32_t NString::HexData(unsigned char* output, size_t capacity) const
{
    if (_text.size() % 2)
        return -1;
    if (capacity < _text.size() / 2)
        return -2;
    for (size_t i = 0; i < _text.size(); i += 2)
        output[i / 2] = static_cast<unsigned char>(hexDigit(_text[i]) << 4 | hexDigit(_text[i + 1]));
    return 0;
}

void* NString::AddrValue() const
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(UInt64Value()));
}

Point NString::PointValue() const
{
    int32_t h = 0;
    int32_t v = 0;
    bool secondRead;
    if (!parsePoint(_text, h, v, secondRead))
        return Point{0, 0};
    return Point{static_cast<int16_t>(v), static_cast<int16_t>(h)};
}

qelTypes::VPoint NString::VPointValue() const
{
    int32_t h = 0;
    int32_t v = 0;
    bool secondRead;
    if (!parsePoint(_text, h, v, secondRead))
        return qelTypes::VPoint{0, 0};
    return qelTypes::VPoint{v, h};
}

void NString::PointValue(int32_t* first, int32_t* second) const
{
    int32_t a = 0;
    int32_t b = 0;
    bool secondRead;
    if (!parsePoint(_text, a, b, secondRead))
        return;
    if (first)
        *first = a;
    if (secondRead && second)
        *second = b;
}

// --- Colour components --------------------------------------------------------------

void NString::InitWithFilterColor(const unsigned char* values, size_t count)
{
    _text = joinValues(values, count);
    _buffer.clear();
}

void NString::InitWithFilterColor(const int16_t* values, size_t count)
{
    _text = joinValues(values, count);
    _buffer.clear();
}

void NString::InitWithFilterColor(const uint16_t* values, size_t count)
{
    _text = joinValues(values, count);
    _buffer.clear();
}

void NString::InitWithFilterColor(const float* values, size_t count)
{
    _text = joinValues(values, count);
    _buffer.clear();
}

int32_t NString::FilterColorValue(unsigned char* output, size_t capacity) const
{
    return filterValues(_text, output, capacity);
}

int32_t NString::FilterColorValue(int16_t* output, size_t capacity) const
{
    return filterValues(_text, output, capacity);
}

int32_t NString::FilterColorValue(float* output, size_t capacity) const
{
    return filterValues(_text, output, capacity);
}

int32_t NString::FilterColorValue(uint16_t* output, size_t capacity) const
{
    return filterValues(_text, output, capacity);
}

std::vector<int32_t> NString::FilterIntValues() const
{
    std::vector<int32_t> values;
    forEachPiece(_text, [&](const std::string& piece) {
        values.push_back(parseComponent<int32_t>(piece));
        return true;
    });
    return values;
}

// --- Formatting, more values, Base64 -----------------------------------------------

NString NString::Format(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    std::string text = format_arg_list(format, args);
    va_end(args);
    return NString(text);
}

uint32_t NString::UIntValue() const
{
    try {
        return Poco::NumberParser::parseUnsigned(_text, ',');
    } catch (...) {
        return 0;
    }
}

uint64_t NString::UInt64Value() const
{
    try {
        return Poco::NumberParser::parseUnsigned64(_text, ',');
    } catch (...) {
        return 0;
    }
}

void NString::Base64Encode()
{
    _text = base64(_text);
    _buffer.clear();
}

void NString::Base64Encode(const unsigned char* bytes, size_t count)
{
    _text = base64(bytes ? std::string(reinterpret_cast<const char*>(bytes), count) : std::string());
    _buffer.clear();
}

void NString::Base64Decode()
{
    std::string bytes;
    unbase64(_text, [&](unsigned char b) { bytes.push_back(static_cast<char>(b)); });
    _text = std::move(bytes);
    _buffer.clear();
}

void NString::Base64Decode(unsigned char* output, size_t& count) const
{
    count = 0;
    unbase64(_text, [&](unsigned char b) {
        if (output)
            output[count] = b;
        ++count;
    });
}

// --- Static twins ------------------------------------------------------------------

namespace {

template <typename Init> std::string textOf(Init init)
{
    NString s;
    init(s);
    return s.Data();
}

} // namespace

std::string NString::StringWithDoubleFP(double value)
{
    return doubleText(value);
}

std::string NString::StringWithDouble(double value, int32_t decimals)
{
    return textOf([&](NString& s) { s.InitWithDouble(value, decimals); });
}

std::string NString::StringWithFloatFP(float value)
{
    return floatText(value);
}

std::string NString::StringWithFloat(float value, int32_t decimals)
{
    return textOf([&](NString& s) { s.InitWithFloat(value, decimals); });
}

std::string NString::StringWithInt(int32_t value)
{
    return std::to_string(value);
}

std::string NString::StringWithUInt(uint32_t value)
{
    return std::to_string(value);
}

std::string NString::StringWithLong(long value)
{
    return std::to_string(value);
}

std::string NString::StringWithULong(unsigned long value)
{
    return std::to_string(value);
}

std::string NString::StringWithInt64(int64_t value)
{
    return std::to_string(value);
}

std::string NString::StringWithUInt64(uint64_t value)
{
    return std::to_string(value);
}

std::string NString::StringWithOSType(uint32_t code)
{
    return textOf([&](NString& s) { s.InitWithOSType(code); });
}

std::string NString::StringWithVersion(uint32_t version)
{
    return textOf([&](NString& s) { s.InitWithVersion(version); });
}

std::string NString::StringWithHex(int32_t value)
{
    return textOf([&](NString& s) { s.InitWithHex(value); });
}

std::string NString::StringWithHex(const unsigned char* fourBytes)
{
    return hexBytes(fourBytes, 4);
}

std::string NString::StringWithHex(const unsigned char* bytes, size_t count)
{
    return hexBytes(bytes, count);
}

std::string NString::StringWithAddr(const void* address)
{
    return std::to_string(reinterpret_cast<uintptr_t>(address));
}

std::string NString::StringWithPoint(int32_t first, int32_t second)
{
    return textOf([&](NString& s) { s.InitWithPoint(first, second); });
}

std::string NString::StringWithPoint(const Point& point)
{
    return textOf([&](NString& s) { s.InitWithPoint(point); });
}

std::string NString::StringWithVPoint(const qelTypes::VPoint& point)
{
    return textOf([&](NString& s) { s.InitWithVPoint(point); });
}

double NString::DoubleValue(const std::string& bytes)
{
    return NString(bytes).DoubleValue();
}

float NString::FloatValue(const std::string& bytes)
{
    return NString(bytes).FloatValue();
}

int32_t NString::IntValue(const std::string& bytes)
{
    return NString(bytes).IntValue();
}

uint32_t NString::UIntValue(const std::string& bytes)
{
    return NString(bytes).UIntValue();
}

uint64_t NString::UInt64Value(const std::string& bytes)
{
    return NString(bytes).UInt64Value();
}

uint32_t NString::OSTypeValue(const std::string& bytes)
{
    return NString(bytes).OSTypeValue();
}

uint32_t NString::VersionValue(const std::string& bytes)
{
    return NString(bytes).VersionValue();
}

uint32_t NString::HexValue(const std::string& bytes)
{
    return NString(bytes).HexValue();
}

int32_t NString::HexValueByPosition(const std::string& bytes, int32_t i)
{
    return NString(bytes).HexValueByPosition(i);
}

void* NString::AddrValue(const std::string& bytes)
{
    return NString(bytes).AddrValue();
}

Point NString::PointValue(const std::string& bytes)
{
    return NString(bytes).PointValue();
}

qelTypes::VPoint NString::VPointValue(const std::string& bytes)
{
    return NString(bytes).VPointValue();
}

std::string NString::StringWithFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = format_arg_list(format, args);
    va_end(args);
    return text;
}

std::string NString::format_arg_list(const char* format, va_list args)
{
    if (!format)
        return {};
    va_list probe;
    va_copy(probe, args);
    const int size = std::vsnprintf(nullptr, 0, format, probe);
    va_end(probe);
    if (size <= 0)
        return {};
    std::string text(static_cast<size_t>(size), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}
