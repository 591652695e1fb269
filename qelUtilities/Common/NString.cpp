#include "NString.h"

#include <Poco/URI.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "NStringEncodings.h"
#include "QelText.h"

std::optional<qeltext::Encoding> NStringPlatformEncoding(int32_t tag)
{
    switch (tag) {
    case NString::kEncodingMacRoman:
        return qeltext::Encoding::MacRoman;
    case NString::kEncodingASCII:
        return qeltext::Encoding::ASCII;
    case NString::kEncodingWindowsLatin1:
        return qeltext::Encoding::WindowsLatin1;
    case NString::kEncodingUTF8:
        return qeltext::Encoding::UTF8;
    case NString::kEncodingUTF16:
        return qeltext::Encoding::UTF16LE;
    default:
        return std::nullopt;
    }
}

namespace {

const std::string kUTF8Mark("\xEF\xBB\xBF", 3);
const std::string kUTF16Mark("\xFF\xFE", 2);

// The platform encoding that normalisation uses for a tag: as for conversions,
// but code page 1252 is read as ISO Latin-1.
std::optional<qeltext::Encoding> normalizationEncoding(int32_t tag)
{
    if (tag == NString::kEncodingWindowsLatin1)
        return qeltext::Encoding::ISOLatin1;
    return NStringPlatformEncoding(tag);
}

// The bytes of UTF-16 text without a final odd byte, which is not part of it.
std::string_view wholeUnits(std::string_view bytes)
{
    return bytes.substr(0, bytes.size() & ~size_t(1));
}

// Converts text between two tags. A UTF-16 result holds the code units and one
// zero byte; any other result ends before its first zero byte.
bool convertBytes(const std::string& text, int32_t from, int32_t to, std::string& out)
{
    if (from == to) {
        out = text;
        return true;
    }
    auto source = NStringPlatformEncoding(from);
    auto target = NStringPlatformEncoding(to);
    if (!source || !target)
        return false;
    std::string_view bytes = text;
    if (from == NString::kEncodingUTF16)
        bytes = wholeUnits(bytes);
    auto decoded = qeltext::decode(bytes, *source);
    if (!decoded)
        return false;
    auto encoded = qeltext::encode(*decoded, *target);
    if (!encoded)
        return false;
    if (to == NString::kEncodingUTF16) {
        encoded->push_back('\0');
    } else {
        size_t zero = encoded->find('\0');
        if (zero != std::string::npos)
            encoded->resize(zero);
    }
    out = std::move(*encoded);
    return true;
}

// UTF-16LE code units to UTF-8; empty when they do not convert.
std::string utf16ToUTF8(std::string_view units)
{
    auto decoded = qeltext::decode(units, qeltext::Encoding::UTF16LE);
    if (!decoded)
        return {};
    auto encoded = qeltext::encode(*decoded, qeltext::Encoding::UTF8);
    return encoded ? *encoded : std::string();
}

// The bytes of the UTF-16LE units at text up to the first zero unit.
std::string_view zeroTerminatedUnits(const char* text)
{
    size_t n = 0;
    while (text[n] != 0 || text[n + 1] != 0)
        n += 2;
    return std::string_view(text, n);
}

// UTF-16LE units read as text: a leading mark is not part of it.
std::string utf16UnitsToUTF8(std::string_view units)
{
    if (units.substr(0, 2) == kUTF16Mark)
        units.remove_prefix(2);
    return utf16ToUTF8(units);
}

// Every mark at the front goes: a text whose characters began with a
// further mark would otherwise lose it at its next write, and read back
// other than it was written.
std::string stripMark(std::string bytes)
{
    while (const size_t mark = static_cast<size_t>(NString::SizeofBOMEncoding(NString::DetectBOMEncoding(bytes))))
        bytes.erase(0, mark);
    return bytes;
}

std::string pascalBytes(const unsigned char* pascal)
{
    if (!pascal)
        return {};
    const char* first = reinterpret_cast<const char*>(pascal + 1);
    return std::string(first, strnlen(first, pascal[0]));
}

std::string wideBytesLE(const std::wstring& wide)
{
    std::string bytes;
    bytes.reserve(wide.size() * 4);
    for (wchar_t w : wide) {
        const auto v = static_cast<uint32_t>(w);
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    }
    return bytes;
}

int foldASCII(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// strcmp, strncmp and their ASCII case-folding forms in one.
int compareZ(const char* a, const char* b, size_t count, bool fold)
{
    for (size_t i = 0; i < count; ++i) {
        int ca = static_cast<unsigned char>(a[i]);
        int cb = static_cast<unsigned char>(b[i]);
        if (fold) {
            ca = foldASCII(static_cast<unsigned char>(ca));
            cb = foldASCII(static_cast<unsigned char>(cb));
        }
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            return 0;
    }
    return 0;
}

constexpr size_t kAll = std::string::npos;

} // namespace

// --- Construction ------------------------------------------------------------

NString::NString() = default;

NString::NString(int32_t encoding) : _encoding(encoding) {}

NString::NString(const std::string& bytes) : _text(stripMark(bytes)), _encoding(DetectBOMEncoding(bytes)) {}

NString::NString(const std::string& bytes, int32_t encoding) : _text(bytes), _encoding(encoding) {}

NString::NString(const char* text)
{
    if (!text)
        return;
    if (DetectBOMEncoding(text) == kEncodingUTF16) {
        _text = utf16ToUTF8(zeroTerminatedUnits(text + 2));
        _encoding = kEncodingUTF8;
        return;
    }
    _text = text;
    if (DetectBOMEncoding(_text) == kEncodingUTF8) {
        _text.erase(0, kUTF8Mark.size());
        _encoding = kEncodingUTF8;
    }
}

NString::NString(const char* text, int32_t encoding) : _encoding(encoding)
{
    if (!text)
        return;
    if (encoding == kEncodingUTF16) {
        _text = utf16UnitsToUTF8(zeroTerminatedUnits(text));
        _encoding = kEncodingUTF8;
        return;
    }
    _text = stripMark(text);
}

NString::NString(const char* chars, size_t count, int32_t encoding) : _encoding(encoding)
{
    if (!chars)
        return;
    if (encoding == kEncodingUTF16) {
        _text = utf16UnitsToUTF8(std::string_view(chars, 2 * count));
        _encoding = kEncodingUTF8;
        return;
    }
    _text = stripMark(std::string(chars, count));
}

NString::NString(const unsigned char* pascal) : NString(pascalBytes(pascal)) {}

NString::NString(const unsigned char* pascal, int32_t encoding)
    : _text(stripMark(pascalBytes(pascal))), _encoding(encoding)
{
}

NString::NString(const std::wstring& wide)
    : _text(wstrtostr(!wide.empty() && static_cast<uint32_t>(wide[0]) == 0xFFFE ? wide.substr(1) : wide)),
      _encoding(kEncodingUTF8)
{
}

NString::NString(const wchar_t* wide)
    : _text(wide ? wstrtostr(std::wstring(wide)) : std::string()), _encoding(kEncodingUTF8)
{
}

NString::NString(const NString& other) : NBaseObject(other), _text(other._text), _encoding(other._encoding) {}

NString::NString(NString&& other) noexcept : _text(std::move(other._text)), _encoding(other._encoding) {}

NString& NString::operator=(NString&& other) noexcept
{
    if (this != &other) {
        _text = std::move(other._text);
        _encoding = other._encoding;
    }
    _buffer.clear();
    return *this;
}

NString::~NString() = default;

void NString::_set(std::string text, int32_t encoding)
{
    _text = std::move(text);
    _encoding = encoding;
    _buffer.clear();
}

std::string NString::_inMyEncoding(const NString& other) const
{
    std::string converted;
    if (convertBytes(other._text, other._encoding, _encoding, converted))
        return converted;
    return other._text;
}

// --- Equality and assignment -------------------------------------------------

bool NString::operator==(const char* text) const
{
    return *this == NString(text);
}

bool NString::operator==(const unsigned char* pascal) const
{
    return *this == NString(pascal);
}

bool NString::operator==(const std::string& bytes) const
{
    return *this == NString(bytes);
}

bool NString::operator==(const NString& other) const
{
    return _inMyEncoding(other) == _text;
}

NString& NString::operator=(const char* text)
{
    return operator=(NString(text));
}

NString& NString::operator=(const unsigned char* pascal)
{
    return operator=(NString(pascal));
}

NString& NString::operator=(const std::string& bytes)
{
    return operator=(NString(bytes));
}

NString& NString::operator=(const NString& other)
{
    if (this != &other) {
        _text = other._text;
        _encoding = other._encoding;
    }
    _buffer.clear();
    return *this;
}

// --- Append ----------------------------------------------------------------------

NString& NString::operator+=(char c)
{
    if (c == 0)
        return *this;
    return operator+=(NString(std::string(1, c), kEncodingMacRoman));
}

NString& NString::operator+=(const char* text)
{
    return operator+=(NString(text));
}

NString& NString::operator+=(const unsigned char* pascal)
{
    return operator+=(NString(pascal));
}

NString& NString::operator+=(const std::string& bytes)
{
    return operator+=(NString(bytes));
}

NString& NString::operator+=(const NString& other)
{
    std::string tail = _inMyEncoding(other);
    // A UTF-16 text ends in an odd zero byte after its units (see Convert);
    // the appended units must follow the units, not that byte.
    if (_encoding == kEncodingUTF16 && _text.size() % 2)
        _text.pop_back();
    _text += tail;
    return *this;
}

// --- Assign ------------------------------------------------------------------------

NString& NString::Assign(const std::string& bytes)
{
    return operator=(NString(bytes));
}

NString& NString::Assign(const std::wstring& wide)
{
    return operator=(NString(wide));
}

NString& NString::Assign(const char* text)
{
    return operator=(NString(text));
}

NString& NString::Assignn(const char* chars, size_t count)
{
    return operator=(NString(chars ? std::string(chars, count) : std::string()));
}

NString& NString::Assign(const wchar_t* wide)
{
    return operator=(NString(wide));
}

NString& NString::Assignn(const wchar_t* wide, size_t count)
{
    return operator=(NString(wide ? std::wstring(wide, count) : std::wstring()));
}

NString& NString::Assign(const unsigned char* pascal)
{
    return operator=(NString(pascal));
}

NString& NString::Assign(const std::string& bytes, int32_t encoding)
{
    _set(bytes, encoding);
    return *this;
}

NString& NString::Assign(const char* text, int32_t encoding)
{
    _set(text ? std::string(text) : std::string(), encoding);
    return *this;
}

NString& NString::Assignn(const char* chars, size_t count, int32_t encoding)
{
    _set(chars ? std::string(chars, count) : std::string(), encoding);
    return *this;
}

NString& NString::Assign(const unsigned char* pascal, int32_t encoding)
{
    return operator=(NString(pascal, encoding));
}

// --- Editing in place ------------------------------------------------------------

bool NString::Convert(int32_t encoding)
{
    std::string converted;
    if (!convertBytes(_text, _encoding, encoding, converted))
        return false;
    _text = std::move(converted);
    _encoding = encoding;
    return true;
}

void NString::FlipBytes()
{
    if (_encoding != kEncodingUTF16)
        return;
    if (_text.size() % 2)
        _text.push_back('\0');
    for (size_t i = 0; i < _text.size(); i += 2)
        std::swap(_text[i], _text[i + 1]);
}

void NString::Normalize(int32_t form)
{
    macTextNormalize(_text, _encoding, form);
}

void NString::Numeric()
{
    std::erase_if(_text,
                  [](char c) { return !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'); });
}

namespace {

// Applies a C library case mapping to the bytes before the first zero byte,
// from position `from` on; bytes from 0x80 up stay.
void mapCase(std::string& text, size_t from, int (*map)(int))
{
    for (size_t i = from; i < text.size() && text[i] != 0; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
            text[i] = static_cast<char>(map(c));
    }
}

} // namespace

void NString::Uppercase()
{
    mapCase(_text, 0, ::toupper);
}

void NString::Lowercase()
{
    mapCase(_text, 0, ::tolower);
}

void NString::Capitalize()
{
    if (_text.empty() || _text[0] == 0)
        return;
    const auto first = static_cast<unsigned char>(_text[0]);
    if (first < 0x80)
        _text[0] = static_cast<char>(::toupper(first));
    mapCase(_text, 1, ::tolower);
}

void NString::Trim(char c)
{
    LTrim(c);
    RTrim(c);
}

void NString::LTrim(char c)
{
    _text.erase(0, std::min(_text.find_first_not_of(c), _text.size()));
}

void NString::RTrim(char c)
{
    const size_t last = _text.find_last_not_of(c);
    _text.erase(last == kAll ? 0 : last + 1);
}

std::string NString::Substr(size_t pos, size_t count) const
{
    return _text.substr(pos, count);
}

size_t NString::Find(const std::string& needle, size_t start) const
{
    if (start > _text.size())
        return npos;
    return _text.find(needle, start);
}

size_t NString::Find(const char* needle, size_t start) const
{
    return Find(std::string(needle ? needle : ""), start);
}

std::string NString::Replace(size_t pos, size_t count, const std::string& bytes)
{
    _text.replace(pos, count, bytes);
    return _text;
}

std::string NString::Replace(size_t pos, size_t count, const char* bytes)
{
    return Replace(pos, count, std::string(bytes ? bytes : ""));
}

std::string NString::ReplacingOccurrences(const std::string& searchedText, const std::string& replacementText)
{
    // Copies: either argument may be this string's own text.
    const std::string searched = searchedText;
    const std::string replacement = replacementText;
    if (searched.empty())
        return _text;
    if (replacement.find(searched) != kAll) {
        // Restarting would find the replacement again: one pass instead.
        for (size_t pos = _text.find(searched); pos != kAll; pos = _text.find(searched, pos)) {
            _text.replace(pos, searched.size(), replacement);
            pos += replacement.size();
        }
        return _text;
    }
    // Searching again from the start: the text before a replaced occurrence
    // held none, so a new one can only begin where it overlaps the replacement.
    for (size_t pos = _text.find(searched); pos != kAll;) {
        _text.replace(pos, searched.size(), replacement);
        pos = _text.find(searched, pos >= searched.size() ? pos - searched.size() + 1 : 0);
    }
    return _text;
}

std::string NString::ReplacingOccurrences(const NString& searched, const NString& replacement)
{
    return ReplacingOccurrences(searched._text, replacement._text);
}

std::string NString::ReplacingOccurrences(const char* searched, const char* replacement)
{
    return ReplacingOccurrences(std::string(searched ? searched : ""),
                                std::string(replacement ? replacement : ""));
}

std::string NString::ReplacingEscapes()
{
    std::string encoded;
    Poco::URI::encode(_text, "", encoded);
    _text = std::move(encoded);
    return _text;
}

std::string NString::ReplacingUnescapes()
{
    std::string decoded;
    Poco::URI::decode(_text, decoded, false);
    _text = std::move(decoded);
    return _text;
}

// --- Comparison ------------------------------------------------------------------

// The comparison family differs only in the count and the folding; each form
// builds the argument's string and compares through one helper.
namespace {

struct Comparison {
    size_t count;
    bool fold;
};

} // namespace

static int compareWith(const std::string& text, int32_t encoding, const NString& other, Comparison how)
{
    return compareZ(text.c_str(), other.CStr(encoding), how.count, how.fold);
}

int NString::Compare(const NString& other) const
{
    return compareWith(_text, _encoding, other, {kAll, false});
}
int NString::Compare(const std::string& bytes) const
{
    return compareWith(_text, _encoding, NString(bytes), {kAll, false});
}
int NString::Compare(const std::string& bytes, int32_t encoding) const
{
    return compareWith(_text, _encoding, NString(bytes, encoding), {kAll, false});
}
int NString::Compare(const char* text) const
{
    return compareWith(_text, _encoding, NString(text), {kAll, false});
}
int NString::Compare(const char* text, int32_t encoding) const
{
    return compareWith(_text, _encoding, NString(text, encoding), {kAll, false});
}

int NString::CompareN(const NString& other, size_t count) const
{
    return compareWith(_text, _encoding, other, {count, false});
}
int NString::CompareN(const std::string& bytes, size_t count) const
{
    return compareWith(_text, _encoding, NString(bytes), {count, false});
}
int NString::CompareN(const std::string& bytes, int32_t encoding, size_t count) const
{
    return compareWith(_text, _encoding, NString(bytes, encoding), {count, false});
}
int NString::CompareN(const char* text, size_t count) const
{
    return compareWith(_text, _encoding, NString(text), {count, false});
}
int NString::CompareN(const char* text, int32_t encoding, size_t count) const
{
    return compareWith(_text, _encoding, NString(text, encoding), {count, false});
}

int NString::CompareNoCase(const NString& other) const
{
    return compareWith(_text, _encoding, other, {kAll, true});
}
int NString::CompareNoCase(const std::string& bytes) const
{
    return compareWith(_text, _encoding, NString(bytes), {kAll, true});
}
int NString::CompareNoCase(const std::string& bytes, int32_t encoding) const
{
    return compareWith(_text, _encoding, NString(bytes, encoding), {kAll, true});
}
int NString::CompareNoCase(const char* text) const
{
    return compareWith(_text, _encoding, NString(text), {kAll, true});
}
int NString::CompareNoCase(const char* text, int32_t encoding) const
{
    return compareWith(_text, _encoding, NString(text, encoding), {kAll, true});
}

int NString::CompareNoCaseN(const NString& other, size_t count) const
{
    return compareWith(_text, _encoding, other, {count, true});
}
int NString::CompareNoCaseN(const std::string& bytes, size_t count) const
{
    return compareWith(_text, _encoding, NString(bytes), {count, true});
}
int NString::CompareNoCaseN(const std::string& bytes, int32_t encoding, size_t count) const
{
    return compareWith(_text, _encoding, NString(bytes, encoding), {count, true});
}
int NString::CompareNoCaseN(const char* text, size_t count) const
{
    return compareWith(_text, _encoding, NString(text), {count, true});
}
int NString::CompareNoCaseN(const char* text, int32_t encoding, size_t count) const
{
    return compareWith(_text, _encoding, NString(text, encoding), {count, true});
}

// --- Conversion and views --------------------------------------------------------

const std::string& NString::Data(int32_t encoding) const
{
    if (!convertBytes(_text, _encoding, encoding, _buffer))
        _buffer = _text;
    return _buffer;
}

const char* NString::CStr(int32_t encoding) const
{
    return Data(encoding).c_str();
}

const std::string& NString::DataBOM() const
{
    _buffer = AddBOMEncoding(_text, _encoding);
    return _buffer;
}

const std::string& NString::DataBOM(int32_t encoding) const
{
    // When the conversion fails the bytes are still in this string's
    // encoding, and carry its mark rather than the asked one.
    std::string converted;
    const bool ok = convertBytes(_text, _encoding, encoding, converted);
    _buffer = AddBOMEncoding(ok ? converted : _text, ok ? encoding : _encoding);
    return _buffer;
}

std::wstring NString::WData() const
{
    std::string utf8;
    if (!convertBytes(_text, _encoding, kEncodingUTF8, utf8))
        utf8 = _text;
    return strtowstr(utf8);
}

std::wstring NString::WDataBOM() const
{
    std::wstring wide = WData();
    wide.insert(wide.begin(), static_cast<wchar_t>(0xFFFE));
    return wide;
}

void NString::Clear()
{
    _text.clear();
    _buffer.clear();
}

unsigned char* NString::PascalStr() const
{
    const size_t n = std::min<size_t>(_text.size(), 255);
    _pascal[0] = static_cast<unsigned char>(n);
    std::memcpy(_pascal + 1, _text.data(), n);
    return _pascal;
}

unsigned char* NString::C2PStr(const char* text)
{
    Assign(text);
    return PascalStr();
}

const char* NString::P2CStr(const unsigned char* pascal)
{
    Assign(pascal);
    return CStr();
}

// --- Byte-order marks and wide text ----------------------------------------------

int32_t NString::DetectBOMEncoding(const char* text)
{
    if (!text)
        return kEncodingMacRoman;
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    if (b[0] == 0xFF && b[1] == 0xFE)
        return kEncodingUTF16;
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return kEncodingUTF8;
    return kEncodingMacRoman;
}

int32_t NString::DetectBOMEncoding(const std::string& bytes)
{
    if (bytes.compare(0, kUTF16Mark.size(), kUTF16Mark) == 0)
        return kEncodingUTF16;
    if (bytes.compare(0, kUTF8Mark.size(), kUTF8Mark) == 0)
        return kEncodingUTF8;
    return kEncodingMacRoman;
}

std::string NString::RemoveBOMEncoding(const std::string& bytes)
{
    return stripMark(bytes);
}

std::string NString::AddBOMEncoding(const std::string& bytes, int32_t encoding)
{
    std::string marked = stripMark(bytes);
    if (encoding == kEncodingUTF16)
        marked.insert(0, kUTF16Mark);
    else if (encoding == kEncodingUTF8)
        marked.insert(0, kUTF8Mark);
    return marked;
}

int32_t NString::SizeofBOMEncoding(int32_t encoding)
{
    if (encoding == kEncodingUTF8)
        return 3;
    if (encoding == kEncodingUTF16)
        return 2;
    return 0;
}

std::string NString::wstrtostr(const std::wstring& wide)
{
    const std::string bytes = wideBytesLE(wide);
    if (auto text = qeltext::decode(bytes, qeltext::Encoding::UTF32LE)) {
        if (auto utf8 = qeltext::encode(*text, qeltext::Encoding::UTF8))
            return *utf8;
    }
    // The packed form: n UTF-16 units in the first 2×n bytes of the storage.
    return utf16ToUTF8(std::string_view(bytes).substr(0, 2 * wide.size()));
}

std::wstring NString::strtowstr(const std::string& utf8)
{
    auto text = qeltext::decode(utf8, qeltext::Encoding::UTF8);
    if (!text)
        return std::wstring(1, L'\0');
    const std::string units = *qeltext::encode(*text, qeltext::Encoding::UTF16LE);
    const size_t n = units.size() / 2;
    // The n units fill the first half of the storage. A zero unit ends them,
    // for callers that read the storage as zero-terminated UTF-16; 0xFFFF
    // units fill the rest, so that from two units on the form is never valid
    // UTF-32 and wstrtostr reads it back as units (two units such as "a\n"
    // would otherwise pack into one valid code point).
    std::vector<uint16_t> storage(2 * n, 0xFFFF);
    for (size_t k = 0; k < n; ++k)
        storage[k] = static_cast<uint16_t>(static_cast<unsigned char>(units[2 * k]) |
                                           static_cast<unsigned char>(units[2 * k + 1]) << 8);
    if (n)
        storage[n] = 0;
    std::vector<uint32_t> elements(n);
    for (size_t k = 0; k < n; ++k)
        elements[k] = storage[2 * k] | static_cast<uint32_t>(storage[2 * k + 1]) << 16;
    return std::wstring(elements.begin(), elements.end());
}

// --- Platform bridges --------------------------------------------------------------

void macTextNormalize(std::string& bytes, int32_t encoding, int32_t form)
{
    auto platform = normalizationEncoding(encoding);
    if (!platform)
        return;
    // Only the text before the first zero character is normalised; what
    // follows it is kept as it is.
    size_t end;
    if (encoding == NString::kEncodingUTF16) {
        end = 0;
        while (end + 1 < bytes.size() && (bytes[end] != 0 || bytes[end + 1] != 0))
            end += 2;
        end = std::min(end, wholeUnits(bytes).size());
    } else {
        end = std::min(bytes.find('\0'), bytes.size());
    }
    if (end == 0)
        return;
    auto text = qeltext::decode(std::string_view(bytes).substr(0, end), *platform);
    if (!text)
        return;
    qeltext::NormalizationForm how = qeltext::NormalizationForm::D;
    if (form == 1)
        how = qeltext::NormalizationForm::KD;
    else if (form == 2)
        how = qeltext::NormalizationForm::C;
    else if (form == 3)
        how = qeltext::NormalizationForm::KC;
    const std::u32string normalized = qeltext::normalize(*text, how);
    if (normalized.empty())
        return;
    auto encoded = qeltext::encode(normalized, *platform);
    if (!encoded)
        return;
    bytes.replace(0, end, *encoded);
}

#ifdef __APPLE__
void macCFStringRef2NString(NString& destination, CFStringRef string)
{
    if (!string)
        return;
    const CFIndex size =
        CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    std::string buffer(static_cast<size_t>(size), '\0');
    if (CFStringGetCString(string, buffer.data(), size, kCFStringEncodingUTF8))
        destination.Assign(buffer.c_str(), NString::kEncodingUTF8);
}
#endif
