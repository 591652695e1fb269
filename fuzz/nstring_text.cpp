// Text of outside origin through NString: construction, conversion between
// every pair of tags, normalisation, wide text and the value readers.
#include <Poco/Exception.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "NString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int32_t from = data[0] % 7;
    const int32_t to = (data[0] / 7) % 7;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    NString tagged(bytes, from);
    const NString before(tagged);
    if (!tagged.Convert(to) && (tagged.Data() != before.Data() || tagged.Encoding() != from))
        std::abort(); // a failed conversion must leave the string as it was
    (void)before.Data(to);
    (void)before.DataBOM(to);
    (void)before.Compare(tagged);
    tagged.Normalize(data[0] % 4);

    // Zero-terminated forms; three zero bytes end any UTF-16 reading.
    const std::string terminated = bytes + std::string(3, '\0');
    NString c(terminated.c_str());
    NString c16(terminated.c_str(), NString::kEncodingUTF16);
    c += NString(bytes);
    (void)(c == c16);

    NString utf8(bytes, NString::kEncodingUTF8);
    NString wide(utf8.WData());
    if (NString(bytes, NString::kEncodingUTF8).Convert(NString::kEncodingUTF16) &&
        bytes.find('\0') == std::string::npos && wide.Data() != bytes)
        std::abort(); // valid UTF-8 must survive the wide form

    unsigned char out[8];
    try {
        (void)before.FilterColorValue(out, sizeof out);
    } catch (const Poco::Exception&) {
    }
    try {
        (void)before.HexData(out, sizeof out);
    } catch (const Poco::Exception&) {
    }
    try {
        size_t count = 0;
        before.Base64Decode(nullptr, count);
    } catch (const Poco::Exception&) {
    }
    try {
        NString(bytes).ReplacingUnescapes();
    } catch (const Poco::Exception&) {
    }
    // Searched texts and replacements come from code, not from outside.
    NString replaced(bytes);
    replaced.ReplacingOccurrences("\r\n", "\n");
    replaced.ReplacingOccurrences("  ", " ");
    replaced.ReplacingOccurrences("\\", "\\\\");
    (void)NString(bytes).VersionValue();
    (void)NString(bytes).PointValue();
    return 0;
}
