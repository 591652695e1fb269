// The "IData" element of the colorations file exchanged through the fields of
// a colour layout file: the reader gives each entry to the layout field of
// its name and stores every field of the layout in the coloration; the writer
// fills the layout from the coloration and writes its fields. They live with
// the layouts, which build on the colorations, so that the colorations
// library never needs the layout library.

#include "CColoration.h"
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFillFromIData.h"
#include "CNewDataController.h"
#include "NString.h"
#include "NXML.h"
#include "ULayoutFile.h"
#include "UXcmColoration.h"
#include "UXcmXMLSupport.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace qelxcm;

namespace {

constexpr int16_t kBadElement = -36;
constexpr int16_t kFillDataDirection = 1;
constexpr int16_t kFillLayoutDirection = 0;
constexpr size_t kTextSize = 1024;

std::string fieldName(const CLayoutFieldItem& field)
{
    char buffer[kTextSize] = {};
    field.GetFieldName(buffer, sizeof buffer);
    return buffer;
}

// Sets a value text (Mac Roman) on the field by the field's own type; types
// that take no value are left alone.
void setValue(CLayoutFieldItem& field, const std::string& value)
{
    const NString text(value, NString::kEncodingMacRoman);
    switch (field.GetFieldType()) {
    case CLayoutFieldItem::kBoolean: field.SetFieldAsBoolean((text.IntValue() & 0xFF) != 0); break;
    case CLayoutFieldItem::kByte: field.SetFieldAsByte(static_cast<uint8_t>(text.IntValue())); break;
    case CLayoutFieldItem::kShort: field.SetFieldAsShort(static_cast<int16_t>(text.IntValue())); break;
    case CLayoutFieldItem::kUShort: field.SetFieldAsUShort(static_cast<uint16_t>(text.IntValue())); break;
    case CLayoutFieldItem::kLong: field.SetFieldAsLong(static_cast<int32_t>(text.IntValue())); break;
    case CLayoutFieldItem::kULong: field.SetFieldAsULong(static_cast<uint32_t>(text.IntValue())); break;
    case CLayoutFieldItem::kFloat: field.SetFieldAsFloat(text.FloatValue()); break;
    case CLayoutFieldItem::kDouble: field.SetFieldAsDouble(text.DoubleValue()); break;
    case CLayoutFieldItem::kText:
    case CLayoutFieldItem::kProfileName:
    case CLayoutFieldItem::kPath: field.SetFieldAsString(text); break;
    default: break;
    }
}

// The field's value as the file writes it (UTF-8); empty for types that
// are not written.
std::string valueText(const CLayoutFieldItem& field)
{
    char buffer[kTextSize] = {};
    switch (field.GetFieldType()) {
    case CLayoutFieldItem::kBoolean: return std::to_string(field.GetFieldAsBoolean() ? 1 : 0);
    case CLayoutFieldItem::kByte: return std::to_string(field.GetFieldAsByte());
    case CLayoutFieldItem::kShort: return std::to_string(field.GetFieldAsShort());
    case CLayoutFieldItem::kUShort: return std::to_string(field.GetFieldAsUShort());
    case CLayoutFieldItem::kLong: return std::to_string(field.GetFieldAsLong());
    case CLayoutFieldItem::kULong: return std::to_string(static_cast<int32_t>(field.GetFieldAsULong()));
    case CLayoutFieldItem::kFloat:
        std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(field.GetFieldAsFloat()));
        return buffer;
    case CLayoutFieldItem::kDouble: std::snprintf(buffer, sizeof buffer, "%.2f", field.GetFieldAsDouble()); return buffer;
    case CLayoutFieldItem::kText:
    case CLayoutFieldItem::kProfileName:
    case CLayoutFieldItem::kPath:
        field.GetFieldAsString(buffer, sizeof buffer);
        return NString(buffer).Data(NString::kEncodingUTF8);
    default: return std::string();
    }
}

// The layout file read into a document of its own.
struct TLayoutDocument {
    CNewDataController controller;
    std::unique_ptr<CLayout> layout = std::make_unique<CLayout>(&controller, nullptr);
    ~TLayoutDocument() { layout.reset(); }

    int16_t read(const std::string& path) { return ULayoutFile::ReadFile(&controller, layout.get(), path.c_str()); }
    CLayoutBody* body() const { return layout->HasBody() ? layout->GetBody() : nullptr; }
};

} // namespace

int16_t UXcmColoration::LoadIData(CColoration* coloration, NXML& document, const std::string& layoutPath)
{
    try {
        if (!SameName(document.GetMainKey(), "IData"))
            return kBadElement;
        const std::string text = document.GetMainValue();
        if (text.empty())
            return 0;
        const std::string entries = ToModel(text);
        TLayoutDocument layout;
        if (const int16_t result = layout.read(layoutPath); result != 0)
            return result;
        CLayoutBody* body = layout.body();
        if (!body)
            return 0;
        ForEachEntry(entries, [body](const TEntry& entry) -> int16_t {
            const NString name(entry.name, NString::kEncodingMacRoman);
            for (int i = 0; i < body->CountItems(); ++i) {
                CLayoutFieldItem* field = CLayoutFillData::FieldElement(body->GetItem(i));
                if (field && NString(fieldName(*field)) == name) {
                    setValue(*field, entry.value);
                    break;
                }
            }
            return 0;
        });
        CLayoutFillFromIData filler;
        filler.SetDataContainer(coloration);
        // What the store answers for one field does not undo the others.
        filler.FillData(0, body, kFillDataDirection);
        return 0;
    } catch (...) {
        return kBadElement;
    }
}

int16_t UXcmColoration::SaveIData(CColoration* coloration, NXML& document, const std::string& layoutPath)
{
    try {
        if (document.Create("IData") < 0)
            return kBadElement;
        TLayoutDocument layout;
        if (const int16_t result = layout.read(layoutPath); result != 0)
            return result;
        CLayoutBody* body = layout.body();
        if (!body)
            return 0;
        CLayoutFillFromIData filler;
        filler.SetDataContainer(coloration);
        filler.FillData(0, body, kFillLayoutDirection);
        std::string out;
        for (int i = 0; i < body->CountItems(); ++i) {
            CLayoutFieldItem* field = CLayoutFillData::FieldElement(body->GetItem(i));
            if (!field)
                continue;
            const std::string value = valueText(*field);
            if (value.empty())
                continue;
            out += '[';
            out += NString(fieldName(*field)).Data(NString::kEncodingUTF8);
            out += '|';
            out += std::to_string(field->GetFieldType());
            out += '|';
            out += value;
            out += ']';
        }
        if (!out.empty())
            document.SetValueForKey(document.GetMainKey(), out);
        return 0;
    } catch (...) {
        return kBadElement;
    }
}
