/*
 * Moves values between a channel item and one element of its row layout, with the direction
 * argument choosing which way. The row index picks the item, the element's class separates
 * thumbnails from fields, and the field's name then picks the value. Elements and names that match
 * nothing are left alone and still count as success.
 */
#include "CLayoutFillFromChnlViewList.h"

#include "CChnlViewItem.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFilterRectItem.h"

#include <cstring>
#include <strings.h>

namespace {

// Field names come back behind their byte-order mark.
bool named(const char* field, const char* name)
{
    if (std::strncmp(field, "\xEF\xBB\xBF", 3) == 0)
        field += 3;
    return strcasecmp(field, name) == 0;
}

void fillReading(CLayoutFieldItem* field, double reading)
{
    // Both branches set the format, because the same field may still carry the other one from an
    // earlier row.
    if (reading < 0) {
        field->SetFormat("%s");
        field->SetField(NString(std::string("---")));
    } else {
        field->SetFormat("%.2f");
        field->SetFieldAsDouble(reading);
    }
}

} // namespace

CLayoutFillFromChnlViewList::~CLayoutFillFromChnlViewList() = default;

bool CLayoutFillFromChnlViewList::FillElement(int32_t index, CLayoutElement* element, int16_t direction, int32_t)
{
    if (!_items || !element)
        return false;
    // A negative index becomes a huge size_t, so at() throws for it as well. The cast gives null
    // for a null entry or another class.
    auto* item = dynamic_cast<CChnlViewItem*>(_items->at(size_t(index)));
    if (!item)
        return false;
    if (element->GetClassID() == CLayoutFilterRectItem::kClassID) {
        if (direction == 0)
            element->SetDataIndex(index);
        return true;
    }
    CLayoutFieldItem* field = FieldElement(element);
    if (!field)
        return true;
    // Zero-filled, so a name that is not written compares as empty and matches no field.
    char name[256] = {};
    field->GetFieldName(name, sizeof name);
    if (named(name, "Name")) {
        if (field->GetFieldType() != CLayoutFieldItem::kText)
            return true;
        if (direction == 0) {
            char text[256] = {};
            if (item->GetName(text, sizeof text))
                field->SetField(NString(std::string(text)));
        } else {
            char text[256] = {};
            field->GetFieldAsString(text, sizeof text);
            item->SetName(NString(std::string(text)));
        }
    } else if (direction == 0 && named(name, "AmountOfGray")) {
        fillReading(field, item->GetAmountOfGray());
    } else if (direction == 0 && named(name, "Coverage")) {
        fillReading(field, item->GetCoverage());
    }
    return true;
}
