/*
 * Converts text between bytes in a given encoding and UTF-32 code points, and normalizes UTF-32
 * text through ICU. decode and encode work strictly: the first byte sequence or character that
 * does not fit makes the whole call return no value, with no replacement character and no partial
 * result. The single-byte encodings share two lookup tables, which are indexed when decoding and
 * searched when encoding. normalize has no error result and hands back its input when ICU fails. A
 * byte order mark gets no special treatment and passes through as U+FEFF.
 */
#include "QelText.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>

namespace qeltext {
namespace {

// Code points of the bytes 0x80 to 0xFF in Mac Roman.
constexpr std::array<char16_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, // F8
};

// Code points of the bytes 0x80 to 0x9F in code page 1252; 0 where the code
// page defines no character. From 0xA0 up it agrees with ISO Latin-1.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98
};

// Lies above U+10FFFF, so it can't be mistaken for a character. Zero would not do, because the
// byte 0 decodes to U+0000.
constexpr char32_t kNoChar = 0xFFFFFFFF;

// True for code points that may stand alone in text: up to U+10FFFF, without the surrogates U+D800
// to U+DFFF.
bool isScalarValue(char32_t c)
{
    return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF);
}

// The code point of one byte in a single-byte encoding, or kNoChar.
char32_t byteToChar(unsigned char b, Encoding encoding)
{
    // The lower half is the same in all four single-byte encodings, so the tables start at 0x80.
    if (b < 0x80)
        return b;
    switch (encoding) {
    case Encoding::MacRoman:
        return kMacRomanHigh[b - 0x80];
    case Encoding::ASCII:
        return kNoChar;
    case Encoding::WindowsLatin1:
        if (b < 0xA0) {
            char16_t c = kWindows1252High[b - 0x80];
            // The bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character here, and decoding text
            // that contains one of them fails.
            return c ? c : kNoChar;
        }
        return b;
    default: // ISO Latin-1
        // In Latin-1 the byte value is the code point, control characters from 0x80 to 0x9F
        // included.
        return b;
    }
}

// The byte of one code point in a single-byte encoding; false when it has none.
bool charToByte(char32_t c, Encoding encoding, unsigned char& b)
{
    if (c < 0x80) {
        b = static_cast<unsigned char>(c);
        return true;
    }
    switch (encoding) {
    case Encoding::MacRoman:
        // Searches the decoding table backwards, so both directions stay in step when an entry
        // changes. U+20AC is found at index 0x5B and gives the byte 0xDB.
        for (size_t i = 0; i < kMacRomanHigh.size(); ++i) {
            if (kMacRomanHigh[i] == c) {
                b = static_cast<unsigned char>(0x80 + i);
                return true;
            }
        }
        return false;
    case Encoding::ASCII:
        return false;
    case Encoding::WindowsLatin1:
        if (c >= 0xA0 && c <= 0xFF) {
            b = static_cast<unsigned char>(c);
            return true;
        }
        // Code points from U+0080 to U+009F get here too and match no entry, so they can't be
        // encoded, although Latin-1 takes them.
        for (size_t i = 0; i < kWindows1252High.size(); ++i) {
            if (kWindows1252High[i] == c && c != 0) {
                b = static_cast<unsigned char>(0x80 + i);
                return true;
            }
        }
        return false;
    default: // ISO Latin-1
        if (c <= 0xFF) {
            b = static_cast<unsigned char>(c);
            return true;
        }
        return false;
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool decodeUTF8(std::string_view bytes, std::u32string& text)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80) {
            text.push_back(b0);
            ++i;
            continue;
        }
        size_t extra;
        char32_t c;
        // Smallest code point that needs this many bytes. It exposes overlong forms: C0 80 decodes
        // to 0, which is below 0x80, and is refused.
        char32_t min;
        if ((b0 & 0xE0) == 0xC0) {
            extra = 1, c = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, c = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, c = b0 & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // The sequence needs extra + 1 bytes. With a three-byte lead and two bytes left, 2 <= 2
        // fails here, before the loop below could read past the end. i < n keeps the subtraction
        // from wrapping.
        if (n - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto bk = static_cast<unsigned char>(bytes[i + k]);
            if ((bk & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits. For E2 82 AC, c goes from 0x2 to 0x82 to
            // 0x20AC, the euro sign.
            c = (c << 6) | (bk & 0x3F);
        }
        // Lead bytes from F5 to F7 pass the mask test above; their values exceed U+10FFFF and are
        // caught here.
        if (c < min || !isScalarValue(c))
            return false;
        text.push_back(c);
        i += extra + 1;
    }
    return true;
}

// Expects a scalar value, which encode has checked. U+00E9 takes the second branch: 0xC0 | 3 and
// 0x80 | 0x29 give C3 A9.
void encodeUTF8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Assembles a number of up to four bytes, lowest first. The cast to unsigned char stops bytes from
// 0x80 up from being sign-extended into the higher bits. The caller makes sure that at + width
// stays within the bytes.
uint32_t readLE(std::string_view bytes, size_t at, size_t width)
{
    uint32_t v = 0;
    for (size_t k = 0; k < width; ++k)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
    return v;
}

void writeLE(uint32_t v, size_t width, std::string& out)
{
    for (size_t k = 0; k < width; ++k)
        out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

// Surrogates must come in high-low pairs.
bool decodeUTF16LE(std::string_view bytes, std::u32string& text)
{
    if (bytes.size() % 2)
        return false;
    const size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        char32_t u = readLE(bytes, 2 * i, 2);
        // A low surrogate here has no high one before it, since a valid pair is consumed as a
        // whole below.
        if (u >= 0xDC00 && u <= 0xDFFF)
            return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= units)
                return false;
            char32_t low = readLE(bytes, 2 * (i + 1), 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra ++i
            // then steps over the low half.
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        }
        text.push_back(u);
    }
    return true;
}

bool decodeUTF32LE(std::string_view bytes, std::u32string& text)
{
    if (bytes.size() % 4)
        return false;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const char32_t c = readLE(bytes, i, 4);
        if (!isScalarValue(c))
            return false;
        text.push_back(c);
    }
    return true;
}

// The instances belong to ICU and are shared, so callers must not delete them. Forms not listed
// fall to canonical decomposition.
const icu::Normalizer2* normalizer(NormalizationForm form, UErrorCode& status)
{
    switch (form) {
    case NormalizationForm::KD:
        return icu::Normalizer2::getNFKDInstance(status);
    case NormalizationForm::C:
        return icu::Normalizer2::getNFCInstance(status);
    case NormalizationForm::KC:
        return icu::Normalizer2::getNFKCInstance(status);
    default:
        return icu::Normalizer2::getNFDInstance(status);
    }
}

} // namespace

std::optional<std::u32string> decode(std::string_view bytes, Encoding encoding)
{
    std::u32string text;
    switch (encoding) {
    case Encoding::UTF8:
        if (!decodeUTF8(bytes, text))
            return std::nullopt;
        break;
    case Encoding::UTF16LE:
        if (!decodeUTF16LE(bytes, text))
            return std::nullopt;
        break;
    case Encoding::UTF32LE:
        if (!decodeUTF32LE(bytes, text))
            return std::nullopt;
        break;
    default:
        // One byte gives one code point here, so the final length is known in advance.
        text.reserve(bytes.size());
        for (char b : bytes) {
            const char32_t c = byteToChar(static_cast<unsigned char>(b), encoding);
            if (c == kNoChar)
                return std::nullopt;
            text.push_back(c);
        }
        break;
    }
    return text;
}

std::optional<std::string> encode(std::u32string_view text, Encoding encoding)
{
    std::string bytes;
    for (char32_t c : text) {
        // Checked once for all encodings: the UTF-8, UTF-16 and UTF-32 branches below would
        // otherwise write surrogates or oversized values without noticing.
        if (!isScalarValue(c))
            return std::nullopt;
        switch (encoding) {
        case Encoding::UTF8:
            encodeUTF8(c, bytes);
            break;
        case Encoding::UTF16LE:
            if (c >= 0x10000) {
                // Splits the 20 bits above 0x10000 into two halves of ten. U+1F600 leaves 0xF600,
                // which gives D83D and DE00.
                writeLE(0xD800 + ((c - 0x10000) >> 10), 2, bytes);
                writeLE(0xDC00 + ((c - 0x10000) & 0x3FF), 2, bytes);
            } else {
                writeLE(c, 2, bytes);
            }
            break;
        case Encoding::UTF32LE:
            writeLE(c, 4, bytes);
            break;
        default: {
            unsigned char b;
            if (!charToByte(c, encoding, b))
                return std::nullopt;
            bytes.push_back(static_cast<char>(b));
            break;
        }
        }
    }
    return bytes;
}

// Goes from UTF-32 to ICU's UTF-16 string, normalizes there and converts back. The result may be
// longer or shorter than the input, since characters are split or combined.
std::u32string normalize(std::u32string_view text, NormalizationForm form)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* norm = normalizer(form, status);
    if (U_FAILURE(status) || !norm)
        return std::u32string(text);
    icu::UnicodeString source = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                                              static_cast<int32_t>(text.size()));
    icu::UnicodeString result = norm->normalize(source, status);
    if (U_FAILURE(status))
        return std::u32string(text);
    // Counts code points rather than UTF-16 units, as a character above U+FFFF takes two units but
    // one element of out.
    std::u32string out(static_cast<size_t>(result.countChar32()), U'\0');
    status = U_ZERO_ERROR;
    result.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), status);
    // out has exactly the needed size, with no room for a closing zero. ICU may say so with this
    // warning, and the text is complete all the same.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return std::u32string(text);
    return out;
}

} // namespace qeltext
