#include "NBaseObject.h"

constinit const NRuntimeClass NBaseObject::classNBaseObject = {
    "NBaseObject", static_cast<int32_t>(sizeof(NBaseObject)), 0xFFFF, nullptr, nullptr};

bool NRuntimeClass::IsDerivedFrom(const NRuntimeClass* target) const
{
    if (!target)
        return false;
    for (const NRuntimeClass* rec = this; rec;) {
        if (rec == target)
            return true;
        if (!rec->_pfnGetBaseClass)
            return false;
        rec = rec->_pfnGetBaseClass();
    }
    return false;
}

NBaseObject* NRuntimeClass::CreateObject() const
{
    if (!_pfnCreateObject)
        return nullptr;
    try {
        return _pfnCreateObject();
    } catch (...) {
        return nullptr;
    }
}

NBaseObject::~NBaseObject() = default;

const NRuntimeClass* NBaseObject::GetRuntimeClass() const
{
    return &classNBaseObject;
}

void NBaseObject::Clone(NBaseObject&) {}

NBaseObject& NBaseObject::operator=(const NBaseObject& other)
{
    if (&other != this)
        Clone(const_cast<NBaseObject&>(other));
    return *this;
}

bool NBaseObject::IsKindOf(const NRuntimeClass* target) const
{
    const NRuntimeClass* rec = GetRuntimeClass();
    return rec && rec->IsDerivedFrom(target);
}
