/*
 * Moves texts between layout fields, NString and the 256-byte length-prefixed buffers of the older
 * colorations. SetName and SetComments read a field through FieldText and pack it with ToPascal;
 * Name and Comments unpack with FromPascal. ToPascal always writes the UTF-8 mark, and FromPascal
 * relies on that mark to tell UTF-8 from Mac Roman.
 */
#include "ULayoutTextFields.h"

#include "CColoration.h"
#include "CLayoutFieldItem.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ULayoutTextFields {

namespace {

// Field texts may be longer than any stored text; this is room enough for
// what a field item holds.
constexpr size_t kFieldTextSize = 4096;

NString utf8(const std::string& bytes)
{
    return NString(NString::RemoveBOMEncoding(bytes), NString::kEncodingUTF8);
}

} // namespace

// At most 4095 bytes come back: the last byte is forced to 0, so the text ends even when the item
// fills the whole buffer.
NString FieldText(const CLayoutFieldItem& element)
{
    std::vector<char> buffer(kFieldTextSize, 0);
    element.GetFieldAsString(buffer.data(), buffer.size());
    buffer.back() = 0;
    return utf8(buffer.data());
}

NString CroppedText(const CLayoutFieldItem& element)
{
    std::vector<char> buffer(kFieldTextSize, 0);
    element.GetStringCroped(buffer.data(), buffer.size());
    buffer.back() = 0;
    return utf8(buffer.data());
}

TPascal ToPascal(const NString& text)
{
    TPascal pascal{};
    const std::string bytes = NString::AddBOMEncoding(
        NString::RemoveBOMEncoding(text.Data(NString::kEncodingUTF8)), NString::kEncodingUTF8);
    // The mark counts towards the 255 bytes. With 254 bytes followed by half of a two-byte
    // character at the limit, length starts at 255, byte 255 is a continuation byte, and the loop
    // steps back to 254.
    size_t length = std::min(bytes.size(), pascal.size() - 1);
    // Never end inside a character.
    while (length > 0 && length < bytes.size() && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
        --length;
    pascal[0] = static_cast<unsigned char>(length);
    std::memcpy(pascal.data() + 1, bytes.data(), length);
    return pascal;
}

NString FromPascal(const unsigned char* pascal, size_t size)
{
    if (!pascal || size == 0)
        return NString();
    // A length byte of 200 in a buffer of 101 bytes gives 100.
    const size_t length = std::min<size_t>(pascal[0], size - 1);
    const std::string bytes(reinterpret_cast<const char*>(pascal) + 1, length);
    // Without a UTF-8 mark the bytes are read as Mac Roman.
    const int32_t encoding = NString::DetectBOMEncoding(bytes);
    return NString(NString::RemoveBOMEncoding(bytes),
                   encoding == NString::kEncodingUTF8 ? encoding : NString::kEncodingMacRoman);
}

void ColourBytes(const NString& text, unsigned char (&colour)[4])
{
    // Cleared first because a failed reading stores only part: "12,34,x" leaves 12, 34, 0, 0.
    std::fill(std::begin(colour), std::end(colour), 0);
    try {
        text.FilterColorValue(colour, sizeof colour);
    } catch (const Poco::Exception&) {
        // The values before the bad piece are stored; the rest stay 0.
    }
}

NString Name(const CColoration& coloration)
{
    TPascal pascal{};
    coloration.GetName(pascal.data());
    return FromPascal(pascal.data(), pascal.size());
}

NString Comments(const CColoration& coloration)
{
    TPascal pascal{};
    coloration.GetComments(pascal.data());
    return FromPascal(pascal.data(), pascal.size());
}

void SetName(CColoration& coloration, const CLayoutFieldItem& element)
{
    coloration.SetName(ToPascal(FieldText(element)).data());
}

void SetComments(CColoration& coloration, const CLayoutFieldItem& element)
{
    coloration.SetComments(ToPascal(FieldText(element)).data());
}

} // namespace ULayoutTextFields
