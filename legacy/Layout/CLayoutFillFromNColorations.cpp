/*
 * Fills a layout that lists colorations: repetition index i takes entry i of the NColorations,
 * counted from 0 and without reordering. FillElement serves a fixed set of names, each tied to a
 * field type, and when filling hands the other fields to ULayoutFillerNInformation. Writing
 * changes the attributes of the coloration directly. The list is not owned and has to outlive its
 * use here.
 */
#include "CLayoutFillFromNColorations.h"

#include "CLayoutFieldItem.h"
#include "CLayoutFilterRectItem.h"
#include "CLayoutIconItem.h"
#include "CStProperties.h"
#include "NColorations.h"
#include "ULayoutFieldName.h"
#include "ULayoutFiller.h"

#include <cstring>

namespace {

constexpr int32_t kUTF8 = 4;
// The numbers a "Location" field shows.
constexpr int32_t kLocal = 1;
constexpr int32_t kRemote = 2;
// The value 0 has no constant: a field shows it for "Embeded" and for a location text that is not
// known.
constexpr int32_t kBinary = 4;

NString text(const NColoration& coloration, const char* key)
{
    NString value;
    coloration.AttributeForKey(key, value);
    return value;
}

bool flag(const NColoration& coloration, const char* key)
{
    bool value = false;
    coloration.AttributeForKey(key, &value);
    return value;
}

} // namespace

CLayoutFillFromNColorations::CLayoutFillFromNColorations(NColorations* colorations)
    : _colorations(colorations)
{
}

CLayoutFillFromNColorations::~CLayoutFillFromNColorations() = default;

void CLayoutFillFromNColorations::SetDataContainer(void* data)
{
    _colorations = static_cast<NColorations*>(data);
}

bool CLayoutFillFromNColorations::FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t)
{
    if (!element || !_colorations)
        return false;
    // An index outside the list gives no coloration, and the false answer then ends the base walk.
    NColoration* coloration =
        index >= 0 && index < _colorations->Size(-1) ? _colorations->GetAt(unsigned(index)) : nullptr;
    if (!coloration)
        return false;
    const uint32_t code = element->GetClassID();
    if (code == CLayoutFilterRectItem::kClassID) {
        // The rectangle takes just the index of its coloration and has nothing to write back.
        if (!write)
            static_cast<CLayoutFilterRectItem*>(element)->SetDataIndex(index);
        return true;
    }
    if (code != layoutcodes::kFilterColorItem && code != layoutcodes::kFieldItem &&
        code != layoutcodes::kGradientItem && code != CLayoutIconItem::kClassID)
        return true;
    // The codes above let icon items in as well, so the cast decides whether the element can be
    // used as a field. If not, it is passed over.
    auto* field = dynamic_cast<CLayoutFieldItem*>(element);
    if (!field)
        return true;
    char name[ULayoutFieldName::kNameSize] = {};
    field->GetFieldName(name, sizeof name);
    ULayoutFieldName::DropMark(name);
    const int type = field->GetFieldType();
    // Name and type must both fit, and case counts. A "Name" field that is not text therefore goes
    // on to the general filler.
    const auto is = [&](const char* key, int wanted) { return type == wanted && std::strcmp(name, key) == 0; };
    const std::string location = text(*coloration, "Location").Data(kUTF8);

    if (is("Name", CLayoutFieldItem::kText) || is("Comments", CLayoutFieldItem::kText)) {
        if (write) {
            char value[1024] = {};
            field->GetFieldAsString(value, sizeof value);
            // The name is one of the two tested above, so it serves as the attribute key.
            coloration->SetAttributeForKey(name, NString(value));
        } else {
            field->SetFieldAsString(text(*coloration, name));
        }
        return true;
    }
    if (is("LockEdit", CLayoutFieldItem::kBoolean)) {
        if (write)
            coloration->SetAttributeForKey("LockEdit", field->GetFieldAsBoolean() ? "Y" : "N");
        else
            field->SetFieldAsBoolean(flag(*coloration, "LockEdit"));
        return true;
    }
    if (is("Location", CLayoutFieldItem::kLong)) {
        if (write) {
            // A number other than 1, 2 or 4 is stored as "Embeded", so 0 and 3 both end there.
            const int32_t value = field->GetFieldAsLong();
            coloration->SetAttributeForKey("Location", value == kBinary   ? "Binary"
                                                       : value == kRemote ? "Remote"
                                                       : value == kLocal  ? "Local"
                                                                          : "Embeded");
        } else {
            field->SetFieldAsLong(location == "Local" ? kLocal : location == "Remote" ? kRemote
                                                             : location == "Binary" ? kBinary
                                                                                    : 0);
        }
        return true;
    }
    // Each place has its own boolean field, such as "RemoteLocation". At most one of the four
    // shows true, since the location equals at most one of these texts.
    for (const char* place : {"Embeded", "Local", "Remote", "Binary"}) {
        const std::string key = std::string(place) + "Location";
        if (!is(key.c_str(), CLayoutFieldItem::kBoolean))
            continue;
        // A false box says nothing of where the coloration is: only a
        // true one is stored.
        if (!write)
            field->SetFieldAsBoolean(location == place);
        else if (field->GetFieldAsBoolean())
            coloration->SetAttributeForKey("Location", place);
        return true;
    }
    // An edited curve name is not stored.
    if (is("CurveName", CLayoutFieldItem::kText)) {
        if (!write)
            field->SetFieldAsString(text(*coloration, "CurveName"));
        return true;
    }
    // When writing, a field with another name is ignored and still answers true, so the walk
    // reaches the elements after it.
    if (!write)
        ULayoutFillerNInformation::FillLayoutItem(field, CStProperties::GetProperties(), coloration,
                                                  CStProperties::GetIDataUserDoc(), nullptr,
                                                  CStProperties::GetIDataUserSys());
    return true;
}
