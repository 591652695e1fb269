// The information data of a coloration in the colorations file: the
// container's stream as hexadecimal text ("IDataHex") and its user fields
// (tag "IDuC", id 1, a length-prefixed Mac Roman value) as a text of
// "[name|type|value]" entries ("IData").

#include "CColoration.h"
#include "CDataContainer.h"
#include "UXcmColoration.h"
#include "UXcmXMLSupport.h"

#include <Poco/UTF8Encoding.h>

#include <cstring>
#include <vector>

using namespace qelxcm;

namespace {

// Failure code of the load and save functions below. Their catch-all handlers answer it for
// exceptions too, so nothing thrown in their bodies reaches the caller.
constexpr int16_t kBadElement = -36;
constexpr uint32_t kUserField = qelfolders::FourCC('I', 'D', 'u', 'C');
constexpr int16_t kItemId = 1;
const std::string kPrefix = "__USR_CLR_";

std::string UTF8Of(int32_t code)
{
    // Zero, negative numbers, surrogates, 0xFFFE and anything above 0x10FFFF give an empty string,
    // so DecodeReferences deletes such a reference. What passes needs at most four UTF-8 bytes,
    // the size of the buffer.
    if (code == 0 || code == 0xFFFE || code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::string();
    unsigned char bytes[4];
    Poco::UTF8Encoding encoding;
    const int n = encoding.convert(code, bytes, 4);
    return std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(n > 0 ? n : 0));
}

// Replaces the first reference led by `lead` while there is one.
void DecodeReferences(std::string& text, const std::string& lead)
{
    // Each search starts again at the front, so a reference that a replacement has just formed is
    // decoded too: "&#38;#65;" becomes "&#65;" and then "A".
    for (size_t at; (at = text.find(lead)) != std::string::npos;) {
        const size_t start = at + lead.size();
        size_t end = text.find(';', start);
        const std::string number =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        end = end == std::string::npos ? text.size() : end + 1;
        text.replace(at, end - at, UTF8Of(IntOf(number)));
    }
}

// The text a user field keeps for a typed entry's value; false for the
// types that give no value.
bool FieldText(int32_t type, const std::string& value, std::string& text)
{
    switch (type) {
    case 2:
    case 3:
        // The cast keeps the low eight bits before the number becomes text again, so "300" is kept
        // as "44". The cases below narrow likewise: "40000" as type 4 gives "-25536".
        text = IntText(static_cast<uint8_t>(IntOf(value)));
        return true;
    case 4:
        text = IntText(static_cast<int16_t>(IntOf(value)));
        return true;
    case 5:
        text = IntText(static_cast<uint16_t>(IntOf(value)));
        return true;
    case 8:
        text = IntText(IntOf(value));
        return true;
    case 9: {
        NString number;
        // The unsigned cast makes -1 come out as 4294967295, where type 8 keeps the sign.
        number.InitWithUInt(static_cast<uint32_t>(IntOf(value)));
        text = number.Data();
        return true;
    }
    case 12: {
        NString number;
        number.InitWithFloatFP(NString(value).FloatValue());
        text = number.Data();
        return true;
    }
    case 13: {
        NString number;
        number.InitWithDoubleFP(NString(value).DoubleValue());
        text = number.Data();
        return true;
    }
    case 16:
    case 17:
        return false;
    default:
        // Types without a case keep their text unchanged. This includes type 19, the one SaveIData
        // writes.
        text = value;
        return true;
    }
}

// Looks for the field under its plain name, then under the prefixed one. A hit is replaced under
// the name it was found by, so an existing prefixed field is not doubled by a plain one; otherwise
// the field is added under the plain name.
int16_t StoreUserField(CDataContainer* container, const std::string& name, const std::string& value)
{
    unsigned char stored[256];
    ToPascal(value, stored);
    // The length byte counts too: "Blue" is stored as 5 bytes, a 4 and four characters. The
    // longest value, 255 characters, fills the whole buffer.
    const int32_t size = stored[0] + 1;
    std::string key = name.substr(0, 255);
    int32_t index = container->GetItemIndexByName(kUserField, kItemId, key.c_str());
    if (index == 0) {
        // Cut after joining, so the prefix counts towards the 255 characters a length-prefixed
        // name can hold and leaves 245 for the name.
        const std::string prefixed = (kPrefix + name).substr(0, 255);
        if (const int32_t found = container->GetItemIndexByName(kUserField, kItemId, prefixed.c_str());
            found != 0) {
            index = found;
            key = prefixed;
        }
    }
    if (index != 0)
        return container->ReplaceItem(kUserField, kItemId, key.c_str(), stored, size, index);
    return container->AddItem(kUserField, kItemId, key.c_str(), stored, size, nullptr);
}

} // namespace

// Decodes numeric references only; a named one such as "&lt;" stays as it is. The text is
// converted to UTF-8 first because UTF8Of supplies UTF-8 bytes to splice in.
void UXcmColoration::HTML2Unicode(NString& text)
{
    text.Convert(NString::kEncodingUTF8);
    std::string bytes = text.Data();
    if (bytes.size() >= 6)
        DecodeReferences(bytes, "&amp;#");
    // The first pass handles references whose ampersand was itself escaped, as in "&amp;#65;",
    // which this search would not match. Running second, this pass also picks up any "&#" the
    // first one produced.
    DecodeReferences(bytes, "&#");
    text = NString(bytes, NString::kEncodingUTF8);
}

int16_t UXcmColoration::LoadIDataHex(CColoration* coloration, NXML& document)
{
    try {
        if (!SameName(document.GetMainKey(), "IDataHex"))
            return kBadElement;
        const std::string text = document.GetMainValue();
        // An empty element counts as success and leaves the container untouched.
        if (text.empty())
            return 0;
        std::vector<char> bytes(text.size() / 2);
        if (NString(text).HexData(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()) != 0)
            return kBadElement;
        CDataContainer* container = coloration->GetIDataContainer();
        if (!container || bytes.size() < 4)
            return kBadElement;
        // The stream opens with its own length, high byte first. Going through uint8_t stops a
        // negative char from spreading its sign bits into the sum.
        const uint32_t declared = (uint32_t(uint8_t(bytes[0])) << 24) | (uint32_t(uint8_t(bytes[1])) << 16) |
                                  (uint32_t(uint8_t(bytes[2])) << 8) | uint8_t(bytes[3]);
        // The declared length may be smaller than the data but not larger: a stream declaring 32
        // bytes with only 20 present is refused before the container sees it.
        if (declared > bytes.size())
            return kBadElement;
        return container->LoadFromStream(bytes.data(), static_cast<long>(bytes.size())) == 0 ? 0
                                                                                             : kBadElement;
    } catch (...) {
        return kBadElement;
    }
}

int16_t UXcmColoration::SaveIDataHex(CColoration* coloration, NXML& document)
{
    try {
        // Created before the container is checked, so a later failure leaves an empty element in
        // the document.
        if (document.Create("IDataHex") < 0)
            return kBadElement;
        CDataContainer* container = coloration->GetIDataContainer();
        if (!container)
            return kBadElement;
        std::vector<char> bytes(container->GetStreamSize());
        if (container->SaveToStream(bytes.data()) != 0)
            return kBadElement;
        NString hex;
        hex.InitWithHex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        document.SetValueForKey(document.GetMainKey(), hex.Data());
        return 0;
    } catch (...) {
        return kBadElement;
    }
}

int16_t UXcmColoration::LoadIData(CColoration* coloration, NXML& document)
{
    try {
        if (!SameName(document.GetMainKey(), "IData"))
            return kBadElement;
        NString decoded(document.GetMainValue(), NString::kEncodingUTF8);
        if (decoded.Length() == 0)
            return 0;
        // References are decoded while the text is still UTF-8; ToModel converts the result
        // afterwards.
        HTML2Unicode(decoded);
        std::string rest = ToModel(decoded.Data());
        CDataContainer* container = coloration->GetIDataContainer();
        if (!container)
            return kBadElement;
        // What the container answers for one field does not stop the others.
        return ForEachEntry(rest, [container](const TEntry& entry) -> int16_t {
            std::string name = entry.name;
            // Drops everything up to and including the prefix, so "__USR_CLR_Ink" becomes "Ink".
            // StoreUserField tries the prefix again when it looks for an existing field.
            if (const size_t at = name.find(kPrefix); at != std::string::npos)
                name = name.substr(at + kPrefix.size());
            std::string text;
            // Types 16 and 17 give no text and are passed over without failing the load.
            if (FieldText(entry.type, entry.value, text))
                StoreUserField(container, name, text);
            return 0;
        });
    } catch (...) {
        return kBadElement;
    }
}

int16_t UXcmColoration::SaveIData(CColoration* coloration, NXML& document)
{
    try {
        if (document.Create("IData") < 0)
            return kBadElement;
        CDataContainer* container = coloration->GetIDataContainer();
        // Unlike SaveIDataHex, a missing container is no failure here: the element stays empty,
        // and LoadIData accepts that as nothing to do.
        if (!container)
            return 0;
        std::string text;
        // Item indexes start at 1, which is why StoreUserField can read 0 as not found.
        for (int32_t i = 1, n = container->CountItems(kUserField, kItemId); i <= n; ++i) {
            unsigned char name[256] = {};
            int32_t size = 0;
            if (container->GetItemInfo(kUserField, kItemId, i, name, &size, nullptr) != 0 || size <= 0)
                continue;
            std::vector<unsigned char> value(static_cast<size_t>(size));
            if (container->GetItemIndexed(kUserField, kItemId, i, value.data(), &size) != 0)
                continue;
            std::string stored;
            // The length byte must fit the bytes read: a 5 needs at least 6. Otherwise the field
            // is still written, with an empty value.
            if (value[0] + 1u <= value.size())
                stored = FromPascal(value.data());
            NString decoded(ToFile(stored), NString::kEncodingUTF8);
            HTML2Unicode(decoded);
            // Appended piece by piece: GCC 12 warns falsely on "[" + string.
            text += '[';
            text += ToFile(FromPascal(name));
            // Each field is written as type 19 whatever type it was loaded from, since the
            // container holds only its text.
            text += "|19|";
            text += decoded.Data();
            text += ']';
        }
        if (!text.empty())
            document.SetValueForKey(document.GetMainKey(), text);
        return 0;
    } catch (...) {
        return kBadElement;
    }
}
