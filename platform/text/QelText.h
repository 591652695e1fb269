#pragma once

// Text services of the platform: bytes in an encoding to Unicode and back,
// and Unicode normalisation. Conversions are strict: bytes that are not valid
// in the source encoding, or a character that has no form in the target
// encoding, fail the conversion; nothing is ever substituted.

#include <optional>
#include <string>
#include <string_view>

namespace qeltext {

enum class Encoding {
    MacRoman,      // with 0xDB as the euro sign
    ASCII,         // 7-bit
    WindowsLatin1, // code page 1252; 0x81, 0x8D, 0x8F, 0x90 and 0x9D are not defined
    ISOLatin1,     // ISO 8859-1: every byte is the code point of the same value
    UTF8,
    UTF16LE, // 16-bit code units, little-endian, surrogates paired
    UTF32LE, // one 32-bit code point per unit, little-endian
};

enum class NormalizationForm { D, KD, C, KC };

// The text that the bytes hold, as code points; nothing when they are not valid
// in the encoding (for UTF-16LE and UTF-32LE also when the byte count is not a
// whole number of units). Zero characters are text like any other.
std::optional<std::u32string> decode(std::string_view bytes, Encoding encoding);

// The bytes of the text in the encoding, without terminator or byte-order
// mark; nothing when a character has no form in it or is no Unicode scalar
// value.
std::optional<std::string> encode(std::u32string_view text, Encoding encoding);

// The text in the normalisation form.
std::u32string normalize(std::u32string_view text, NormalizationForm form);

} // namespace qeltext
