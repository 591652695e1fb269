/*
 * Keeps the pointer objects of a provider list: the array allocates an entry for each push,
 * duplicates the entries of another list through their runtime class, and deletes its entries when
 * it goes. Clone is where the kinds differ, a direct pointer taking over an address and a shared
 * one joining the ownership of the element.
 */
#include "NRipBasePtr.h"

NIMPLEMENT_DYNAMIC_NOFACTORY(NRipBasePtr, NBaseObject)
NIMPLEMENT_DYNAMIC(NRipBaseDirectPtr, NRipBasePtr)
NIMPLEMENT_DYNAMIC(NRipBaseSharedPtr, NRipBasePtr)

NRipBasePtr::~NRipBasePtr() = default;

NBaseObject* NRipBasePtr::Ptr() const
{
    return nullptr;
}

void NRipBasePtr::Clone(NRipBasePtr*) {}

NRipBaseDirectPtr::~NRipBaseDirectPtr() = default;

void NRipBaseDirectPtr::Clone(NRipBasePtr* other)
{
    auto* direct = dynamic_cast<NRipBaseDirectPtr*>(other);
    _element = direct ? direct->_element : nullptr;
}

NRipBaseSharedPtr::~NRipBaseSharedPtr() = default;

void NRipBaseSharedPtr::Clone(NRipBasePtr* other)
{
    if (auto* shared = dynamic_cast<NRipBaseSharedPtr*>(other))
        _shared.assign(shared->_shared);
}

NRipBasePtrArray::~NRipBasePtrArray()
{
    _release();
}

void NRipBasePtrArray::PushDirect(NBaseObject* element)
{
    push_back(new NRipBaseDirectPtr(element));
}

void NRipBasePtrArray::PushShared(NBaseObject* element)
{
    push_back(new NRipBaseSharedPtr(element));
}

void NRipBasePtrArray::Append(const NRipBasePtrArray& other)
{
    for (NRipBasePtr* entry : other) {
        if (!entry)
            continue;
        NBaseObject* made = entry->GetRuntimeClass()->CreateObject();
        auto* copy = dynamic_cast<NRipBasePtr*>(made);
        if (!copy) {
            delete made;
            continue;
        }
        // The object CreateObject made points nowhere until Clone fills it; a shared element gains
        // one more owner here, a direct one is merely named again.
        copy->Clone(entry);
        push_back(copy);
    }
}

void NRipBasePtrArray::_release()
{
    for (NRipBasePtr* entry : *this)
        delete entry;
    clear();
}
