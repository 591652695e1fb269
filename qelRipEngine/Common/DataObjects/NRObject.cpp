/*
 * Supplies the state and default behaviour that resources inherit. The virtual operations do
 * nothing or give a neutral answer, so a subclass overrides just those it supports, while _answer
 * and _splitKey help its DataProvider read keys and fill buffers.
 */
#include "NRObject.h"

#include <cstring>

NIMPLEMENT_DYNAMIC_NOFACTORY(NRObject, NBaseObject)

NRObject::NRObject() = default;

NRObject::NRObject(const NRObject& other) : NBaseObject()
{
    _copy(other);
}

NRObject::~NRObject() = default;

void NRObject::_copy(const NRObject& other)
{
    // Only the pointer is copied: both resources then name the same parent, and neither owns it.
    _parent = other._parent;
    _parentURL = other._parentURL;
    _observersAdded = other._observersAdded;
    _checksum = other._checksum;
}

NRObject& NRObject::operator=(const NRObject& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

void NRObject::Clone(const NRObject& other)
{
    *this = other;
}

void NRObject::SetParent(NBaseObject* parent)
{
    _parent = parent;
}

NBaseObject* NRObject::GetParent() const
{
    return _parent;
}

uint32_t NRObject::Checksum() const
{
    return _checksum;
}

void NRObject::UpdateChecksum() {}

void NRObject::Resize(const NString&, const NString&, unsigned long) {}

int32_t NRObject::Export(NPath&, NString&, unsigned long, NRipBasePtrArray*)
{
    // Having nothing to export counts as success.
    return 0;
}

int32_t NRObject::DataProvider(const char*, char*, unsigned long*)
{
    // The base knows no keys, so a lookup handed down through the overrides ends here.
    return -1;
}

void NRObject::AddObservers()
{
    _observersAdded = true;
}

void NRObject::RemoveObservers()
{
    _observersAdded = false;
}

void NRObject::Notifications(const std::string&, void*, NBaseObject*) {}

void NRObject::SetParentURL(const NPath& url)
{
    _parentURL = url;
}

int32_t NRObject::_answer(const std::string& text, char* buffer, unsigned long* size)
{
    // The ending NUL needs room too: "abc" is refused with *size 3 and accepted with 4, after
    // which *size is 3.
    if (!buffer || !size || text.size() >= *size)
        return -1;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *size = static_cast<unsigned long>(text.size());
    return 0;
}

void NRObject::_splitKey(const char* key, std::string& head, std::string& tail)
{
    // A null key gives two empty parts. "Source.URL" gives "Source" and "URL"; "a.b.c" gives "a"
    // and "b.c".
    const std::string whole = key ? key : "";
    const size_t dot = whole.find('.');
    head = whole.substr(0, dot);
    tail = dot == std::string::npos ? std::string() : whole.substr(dot + 1);
}
