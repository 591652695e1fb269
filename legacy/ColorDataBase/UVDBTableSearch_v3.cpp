// Finding a colour library's records by the text of one field.
#include "NLog.h"
#include "NString.h"
#include "QelText.h"
#include "URipInk.h"
#include "UVDBTable_v3.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Brings the search text to composed form (NFC), so an "e" with a separate accent becomes the
// single "é". Text that can't be decoded or encoded is returned unchanged.
std::string nfcUtf8(const NString& text)
{
    const std::string utf8 = text.CStr(NString::kEncodingUTF8);
    auto decoded = qeltext::decode(utf8, qeltext::Encoding::UTF8);
    if (!decoded)
        return utf8;
    auto encoded =
        qeltext::encode(qeltext::normalize(*decoded, qeltext::NormalizationForm::C), qeltext::Encoding::UTF8);
    return encoded ? *encoded : utf8;
}

// Ink levels written in percent re-formed as levels, the items joined by the
// separator.
bool inkLevelsAsLevels(const std::string& text, char separator, std::string& out)
{
    URipInk::StringConvertUnits(out, text, URipInk::kUnitLevels, separator);
    return true;
}

fbl::smart_ptr<fbl::BitSet> found(fbl::BitSet set)
{
    return fbl::smart_ptr<fbl::BitSet>(new fbl::BitSet(std::move(set)));
}

fbl::smart_ptr<fbl::BitSet> searchText(UVDBTable_v3::FieldPtr field, const std::string& utf8, bool contains)
{
    // Exact mode passes the text as the whole pattern. In contains mode "red" becomes "%red%" and
    // the comparison runs at strength 0.
    if (contains) {
        field->put_LocaleName(fbl::String("en_EN"));
        field->put_Attribute(fbl::I_Localizable::kAttributeStrength, 0);
    }
    // The pattern goes into a copy, so the field's own value is left alone.
    auto value = field->get_Value(fbl::forReading)->Copy();
    value->put_String(fbl::String(contains ? "%" + utf8 + "%" : utf8));
    return found(field->FindLike(*value, u'\\'));
}

} // namespace

// Null comes back for null text, a missing field, an unlisted type or a database error; a search
// that ran gives a set. The mode matters for text and ink levels; other types are looked up by
// value.
fbl::smart_ptr<fbl::BitSet> UVDBTable_v3::Search(TablePtr table, int index, char* text, unsigned char mode)
{
    fbl::smart_ptr<fbl::BitSet> result;
    if (!text)
        return result;
    try {
        FieldPtr field = GetField(table, index);
        if (!field)
            return result;
        const unsigned char type = GetFieldType(table, index);
        const bool contains = mode != 0;
        if (type == kTypeInkLevels) {
            const unsigned char length = static_cast<unsigned char>(text[0]);
            // The text has a length byte in front here, and strnlen ends it sooner if a NUL comes
            // first.
            const NString levels(std::string(text + 1, strnlen(text + 1, length)));
            std::string reformed;
            // In contains mode the items are joined by "%", the pattern's wildcard, so other inks
            // may stand between the ones searched for.
            if (!inkLevelsAsLevels(levels.Data(), contains ? '%' : '|', reformed))
                return result;
            return searchText(field, nfcUtf8(NString(reformed)), contains);
        }
        const NString search(text);
        if (type == 19)
            return searchText(field, nfcUtf8(search), contains);
        auto value = field->get_Value(fbl::forReading)->Copy();
        switch (type) {
        case 2:
            value->put_Boolean(search.IntValue() != 0);
            break;
        case 3:
            // The number is cut to one byte, so 300 searches for 44.
            value->put_Byte(static_cast<uint8_t>(search.IntValue()));
            break;
        case 4:
            value->put_Short(static_cast<int16_t>(search.IntValue()));
            break;
        case 5:
            value->put_UShort(static_cast<uint16_t>(search.IntValue()));
            break;
        case 8:
            value->put_Long(search.IntValue());
            break;
        case 9:
            value->put_ULong(static_cast<uint32_t>(search.IntValue()));
            break;
        case 11:
            value->put_ULLong(search.UInt64Value());
            break;
        case 12:
            value->put_Float(search.FloatValue());
            break;
        case 13:
            value->put_Double(search.DoubleValue());
            break;
        case 16:
        case 17:
            // The value takes these two kinds as text rather than as a number.
            value->put_String(fbl::String(std::string(search.CStr(NString::kEncodingUTF8))));
            break;
        case 21:
            // The bytes run up to the NUL, which is left out.
            value->put_Bytes(text, std::strlen(text));
            break;
        default:
            return result;
        }
        result = found(field->FindValue(*value, nullptr, 0));
    } catch (const fbl::xException& e) {
        NLog::Error("A colour library search ended on database error " + std::to_string(e.get_ErrorCode()) +
                    ": " + e.what());
    }
    return result;
}
