#include "NWPath.h"

#include "NString.h"
#include "UColorAttributes.h"

NIMPLEMENT_DYNAMIC(NWPath, NColorBaseXML)

NWPath::NWPath()
{
    _init();
}

NWPath::NWPath(NXML& element) : NColorBaseXML(element)
{
    _init();
}

NWPath::NWPath(const char* text, unsigned length) : NColorBaseXML(text, length)
{
    _init();
}

NWPath::NWPath(const NWPath& other) : NColorBaseXML()
{
    _init();
    _copy(other);
}

NWPath::~NWPath()
{
    _dispose();
}

NWPath& NWPath::operator=(const NWPath& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

bool NWPath::operator==(const NWPath& other) const
{
    return _comp(other);
}

bool NWPath::operator!=(const NWPath& other) const
{
    return !_comp(other);
}

std::string NWPath::MainKey() const
{
    return "Path";
}

void NWPath::UpdateChecksum(NChecksum* checksum)
{
    UColorAttributes::UpdateChecksum(*this, checksum, {"var", "URL", "create"});
}

void NWPath::_init()
{
    _defaults.Create(MainKey());
}

void NWPath::_dispose() {}

void NWPath::_copy(const NWPath& other)
{
    NColorBaseXML::_copy(other);
}

bool NWPath::_comp(const NWPath& other) const
{
    if (!CompareAttributeForKey("var", other) || !CompareAttributeForKey("URL", other))
        return false;
    NString create;
    return !AttributeForKey("create", create) || CompareAttributeForKey("create", other);
}
