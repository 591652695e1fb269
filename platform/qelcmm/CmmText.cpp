/*
 * Converts text between the encodings callers use and the UTF-8 used inside, and builds the keys
 * for comparing names. Decode and FromWide both encode through appendUtf8, while FoldKey and
 * ToWide go through ICU's UTF-16 strings. The functions share no state but the constant Mac Roman
 * table.
 */
#include "CmmText.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qelcmm {

namespace {

// Code points of the Mac Roman bytes 0x80 to 0xFF.
const char16_t kMacRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// Writes one to four bytes by the size of the code point: U+00E9 becomes C3 A9. The value is not
// checked, so callers must stay at or below U+10FFFF.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string UCmmText::Decode(const char* text)
{
    if (!text)
        return {};
    // strncmp stops at a NUL, so texts shorter than the mark are not read past their end. The mark
    // itself is dropped.
    if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0)
        return std::string(text + 3);
    std::string out;
    for (const char* p = text; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        // ASCII is the same in both encodings. Byte 0x8E reads entry 14, U+00E9, and comes out as
        // C3 A9.
        if (byte < 0x80)
            out += static_cast<char>(byte);
        else
            appendUtf8(out, kMacRoman[byte - 0x80]);
    }
    return out;
}

bool UCmmText::IsUtf8(const char* text)
{
    if (!text)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const unsigned char lead = *p++;
        if (lead < 0x80)
            continue;
        int follow = 0;
        uint32_t code = 0;
        // C0 and C1 are left out because they could only begin overlong forms of ASCII, so
        // two-byte sequences need no length test below.
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        for (int i = 0; i < follow; ++i, ++p) {
            // The terminating NUL fails this test too, so a sequence cut off at the end of the
            // text never leads past it.
            if ((*p & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (*p & 0x3F);
        }
        // E0 80 80 is refused as overlong, ED A0 80 as the surrogate D800, and F4 90 80 80 as
        // 110000, above the last code point.
        if ((follow == 2 && code < 0x800) || (follow == 3 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
    }
    return true;
}

std::string UCmmText::FoldKey(const std::string& utf8)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    // Folding comes before composition because folded text need not be composed. A composed and a
    // decomposed É thus give the same key. If ICU has no normaliser to offer, the key is only
    // case-folded.
    text.foldCase();
    if (U_SUCCESS(status))
        text = nfc->normalize(text, status);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string UCmmText::FromWide(const std::wstring& wide)
{
    std::string out;
    for (wchar_t c : wide) {
        const auto code = static_cast<char32_t>(c);
        // Values beyond Unicode become U+FFFD, which keeps appendUtf8 within its four-byte form.
        appendUtf8(out, code <= 0x10FFFF ? code : 0xFFFD);
    }
    return out;
}

std::wstring UCmmText::ToWide(const std::string& utf8)
{
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    std::wstring out;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        out += static_cast<wchar_t>(c);
        // Steps by UTF-16 units: a character above U+FFFF takes two and still gives one wchar_t.
        i += U16_LENGTH(c);
    }
    return out;
}

// A path without a slash is returned whole; one that ends in a slash gives an empty name.
std::string UCmmText::FileName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool UCmmText::CopyOut(const std::string& text, void* buffer, size_t size)
{
    if (!buffer || size == 0)
        return false;
    // One byte is reserved for the NUL. With "aé" (61 C3 A9) and size 3, n starts at 2; the first
    // byte left out, A9, continues a character, so n drops to 1 and only "a" is copied.
    size_t n = std::min(text.size(), size - 1);
    // Do not cut a UTF-8 sequence in two.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(buffer, text.data(), n);
    static_cast<char*>(buffer)[n] = '\0';
    return true;
}

} // namespace qelcmm
