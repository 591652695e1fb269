/*
 * Moves names between NString and fixed-size stream fields, holding each to its byte limit. On the
 * way in, TakeTerminated and TakePascal read the whole field and pass its text to Name, which
 * strips the marks, repairs UTF-8, restores the encoding through AddBOMEncoding and has Limited
 * trim the result. On the way out, PutTerminated trims through Cut, CutPascal works on raw bytes,
 * and CopyOut copies everything or nothing. No state is kept between calls.
 */
#include "USettingsText.h"

#include "CSerializer.h"
#include "CStreamCursor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace USettingsText {

namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The largest length not above `limit` that ends at a UTF-8 character
// boundary of `bytes` from `start` on.
size_t Boundary(const std::string& bytes, size_t start, size_t limit)
{
    if (limit >= bytes.size())
        return bytes.size();
    size_t n = limit;
    // bytes[n] is the first byte left out, so a continuation byte there means the cut splits a
    // character. With the mark, a two-byte character and limit 4, n falls back from 4 to 3.
    while (n > start && IsContinuation(static_cast<unsigned char>(bytes[n])))
        --n;
    return n;
}

const char kMark[] = "\xEF\xBB\xBF";
const char kWideMark[] = "\xFF\xFE";
const char kReplacement[] = "\xEF\xBF\xBD";

// The length of the UTF-8 character at `at` (shortest form, no surrogate,
// at most U+10FFFF), or 0 when the bytes there are not one.
size_t CharacterLength(const std::string& bytes, size_t at)
{
    const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    size_t n = 0;
    uint32_t code = 0;
    // C0 and C1 could only begin overlong forms of ASCII, and leads above F4 would pass U+10FFFF,
    // so neither gets a length.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() - at < n)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        if (!IsContinuation(byte(at + i)))
            return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // E0 80 80 decodes to 0, which is overlong, and ED A0 80 to the surrogate D800; both are
    // refused.
    if (n == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
        return 0;
    if (n == 4 && (code < 0x10000 || code > 0x10FFFF))
        return 0;
    return n;
}

std::string ReplaceInvalidUTF8(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const size_t n = CharacterLength(bytes, at);
        if (n == 0) {
            text += kReplacement;
            // Only one byte is skipped, so a valid character right after a broken lead is still
            // found. The text may grow, one byte becoming three.
            ++at;
        } else {
            text.append(bytes, at, n);
            at += n;
        }
    }
    return text;
}

} // namespace

std::string Cut(const NString& text, size_t maxBytes)
{
    const std::string& bytes = text.DataBOM();
    if (bytes.size() <= maxBytes)
        return bytes;
    // A limit below 3 cannot hold the mark, so the result is empty rather than part of a mark.
    if (text.Encoding() == NString::kEncodingUTF8 && bytes.compare(0, 3, kMark) == 0)
        return bytes.substr(0, maxBytes < 3 ? 0 : Boundary(bytes, 3, maxBytes));
    return bytes.substr(0, maxBytes);
}

NString Limited(const std::string& bytes, size_t maxBytes)
{
    NString text(bytes);
    const std::string cut = Cut(text, maxBytes);
    if (cut.size() != text.DataBOM().size())
        text = NString(cut);
    return text;
}

void CutPascal(const unsigned char* source, unsigned char* destination, size_t maxChars, size_t sourceSize)
{
    if (!source || sourceSize == 0) {
        destination[0] = 0;
        return;
    }
    // The length byte itself is not text: with sourceSize 10 and a length byte of 200, 9 bytes are
    // taken.
    const size_t length = std::min<size_t>(source[0], sourceSize - 1);
    std::string bytes(reinterpret_cast<const char*>(source + 1), length);
    size_t n = std::min(bytes.size(), maxChars);
    if (n < bytes.size() && bytes.compare(0, 3, kMark) == 0)
        n = Boundary(bytes, 3, n);
    destination[0] = static_cast<unsigned char>(n);
    std::memcpy(destination + 1, bytes.data(), n);
}

void PutTerminated(char* field, size_t fieldSize, const NString& text)
{
    std::memset(field, 0, fieldSize);
    if (fieldSize == 0)
        return;
    const std::string bytes = Cut(text, fieldSize - 1);
    std::memcpy(field, bytes.data(), bytes.size());
}

NString Name(const std::string& bytes, size_t maxBytes)
{
    const std::string field = bytes.substr(0, bytes.find('\0'));
    const int32_t encoding = NString::DetectBOMEncoding(field);
    size_t start = 0;
    // Removing only the first mark would leave a second one to be taken for the mark later. start
    // moves only past bytes that matched, so it never passes the end.
    for (;;) {
        if (field.compare(start, 3, kMark) == 0)
            start += 3;
        else if (field.compare(start, 2, kWideMark) == 0)
            start += 2;
        else
            break;
    }
    std::string text = field.substr(start);
    if (encoding == NString::kEncodingUTF8)
        text = ReplaceInvalidUTF8(text);
    // The limit is applied last because both the replacements and the mark add bytes.
    return Limited(NString::AddBOMEncoding(text, encoding), maxBytes);
}

NString TakeTerminated(CStreamCursor& in, size_t fieldSize, size_t maxBytes)
{
    std::string field(fieldSize, '\0');
    in.Bytes(field.data(), static_cast<long>(fieldSize));
    return Name(field, maxBytes);
}

NString TakePascal(CStreamCursor& in, size_t fieldSize, size_t maxBytes)
{
    std::string field(fieldSize, '\0');
    in.Bytes(field.data(), static_cast<long>(fieldSize));
    if (fieldSize == 0)
        return NString();
    const size_t length = std::min<size_t>(static_cast<unsigned char>(field[0]), fieldSize - 1);
    return Name(field.substr(1, length), maxBytes);
}

void PutZeros(CSerializer& out, int count)
{
    static const char zeros[1024] = {};
    // A count of 2500 is written as 1024, 1024 and 452 bytes; zero or a negative count writes
    // nothing.
    for (; count > 0; count -= static_cast<int>(sizeof zeros))
        out.Write(zeros, std::min(count, static_cast<int>(sizeof zeros)));
}

void CopyOut(const NString& text, char* buffer, size_t size)
{
    const std::string& bytes = text.DataBOM();
    if (!buffer || bytes.size() >= size)
        return;
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = '\0';
}

} // namespace USettingsText
