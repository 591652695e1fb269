#include "CLayoutFillFromNColorations.h"

#include "CLayoutFieldItem.h"
#include "CLayoutFilterRectItem.h"
#include "CLayoutIconItem.h"
#include "NColorations.h"
#include "ULayoutFieldName.h"

#include <cstring>

namespace {

constexpr int32_t kUTF8 = 4;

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
    NColoration* coloration =
        index >= 0 && index < _colorations->Size(-1) ? _colorations->GetAt(unsigned(index)) : nullptr;
    if (!coloration)
        return false;
    if (auto* rect = dynamic_cast<CLayoutFilterRectItem*>(element)) {
        if (!write)
            rect->SetDataIndex(index);
        return true;
    }
    auto* field = dynamic_cast<CLayoutFieldItem*>(element);
    if (!field)
        return true;
    char name[ULayoutFieldName::kNameSize] = {};
    field->GetFieldName(name, sizeof name);
    ULayoutFieldName::DropMark(name);
    const bool boolean = field->GetFieldType() == CLayoutFieldItem::kBoolean;
    const std::string location = text(*coloration, "Location").Data(kUTF8);
    if (std::strcmp(name, "Name") == 0 || std::strcmp(name, "Comments") == 0) {
        if (write) {
            char value[1024] = {};
            field->GetFieldAsString(value, sizeof value);
            coloration->SetAttributeForKey(name, NString(value));
        } else {
            field->SetFieldAsString(text(*coloration, name));
        }
    } else if (write) {
        return true;
    } else if (std::strcmp(name, "LockEdit") == 0 && boolean) {
        field->SetFieldAsBoolean(flag(*coloration, "LockEdit"));
    } else if (std::strcmp(name, "Location") == 0) {
        field->SetFieldAsString(text(*coloration, "Location"));
    } else if (boolean &&
               (std::strcmp(name, "LocalLocation") == 0 || std::strcmp(name, "RemoteLocation") == 0 ||
                std::strcmp(name, "BinaryLocation") == 0)) {
        const std::string want(name, std::strlen(name) - std::strlen("Location"));
        field->SetFieldAsBoolean(location == want);
    }
    return true;
}
