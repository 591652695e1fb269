#include "NRipProfile.h"

#include "NRipErrorBoundary.h"

NIMPLEMENT_DYNAMIC(NRipProfile, NRipBaseObject)
NIMPLEMENT_DYNAMIC(NRipOutputProfile, NRipProfile)

NRipProfile::NRipProfile() : NRipBaseObject("Profile", nullptr) {}

NRipProfile::NRipProfile(const std::string& name, NBaseObject* parent) : NRipBaseObject(name, parent) {}

NRipProfile::NRipProfile(const NPath& parentURL, NBaseObject* parent, NRipSourceHandler callback, void* data)
    : NRipProfile("Profile", parentURL, parent, callback, data)
{
}

NRipProfile::NRipProfile(const std::string& name, const NPath& parentURL, NBaseObject* parent,
                         NRipSourceHandler callback, void* data)
    : NRipBaseObject(name, parent)
{
    _init(parentURL, callback, data);
}

NRipProfile::NRipProfile(NDataContainer* container, const NPath& parentURL, NBaseObject* parent,
                         NRipSourceHandler callback, void* data)
    : NRipProfile("Profile", container, parentURL, parent, callback, data)
{
}

NRipProfile::NRipProfile(const std::string& name, NDataContainer* container, const NPath& parentURL,
                         NBaseObject* parent, NRipSourceHandler callback, void* data)
    : NRipBaseObject(name, container, parent)
{
    _init(parentURL, callback, data);
}

NRipProfile::NRipProfile(const NRipProfile& other, NBaseObject* parent) : NRipBaseObject(other, parent)
{
    _resolver = other._resolver;
}

NRipProfile::NRipProfile(const std::string& name, const NRipProfile& other, NBaseObject* parent)
    : NRipBaseObject(name, other, parent)
{
    _resolver = other._resolver;
}

NRipProfile::~NRipProfile() = default;

void NRipProfile::_init(const NPath& parentURL, NRipSourceHandler callback, void* data)
{
    _resolver.parentURL = parentURL;
    _resolver.callback = callback;
    _resolver.callbackData = data;
}

void NRipProfile::Clone(NRipBaseObject& other)
{
    if (&other == this)
        return;
    NRipBaseObject::Clone(other);
    if (const auto* profile = dynamic_cast<const NRipProfile*>(&other))
        _resolver = profile->_resolver;
}

NRipProfile& NRipProfile::operator=(const NRipProfile& other)
{
    Clone(const_cast<NRipProfile&>(other));
    return *this;
}

int32_t NRipProfile::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipProfile::_refactor(uint64_t, NRipBasePtrArray* providers)
{
    if (_checkSource(providers))
        return 0;
    NString refactored, loaded;
    AttributeForKey("Filename", refactored, kRefactored);
    AttributeForKey("Filename", loaded, kLoaded);
    NRipFileResolver::LogNotFound(refactored, loaded);
    return -39;
}

bool NRipProfile::_checkSource(NRipBasePtrArray* providers)
{
    return _resolver.Resolve(*this, "Filename", providers, true);
}

int32_t NRipProfile::Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers)
{
    return HandledOr<int32_t>(
        -1, [&] { return NRipFileResolver::Export(*this, "Filename", folder, name, flags, providers); });
}

NRipOutputProfile::NRipOutputProfile() : NRipProfile("OutputProfile", nullptr) {}

NRipOutputProfile::NRipOutputProfile(const NPath& parentURL, NBaseObject* parent, NRipSourceHandler callback,
                                     void* data)
    : NRipProfile("OutputProfile", parentURL, parent, callback, data)
{
}

NRipOutputProfile::NRipOutputProfile(NDataContainer* container, const NPath& parentURL, NBaseObject* parent,
                                     NRipSourceHandler callback, void* data)
    : NRipProfile("OutputProfile", container, parentURL, parent, callback, data)
{
}

NRipOutputProfile::NRipOutputProfile(const NRipOutputProfile& other, NBaseObject* parent)
    : NRipProfile("OutputProfile", other, parent)
{
}

NRipOutputProfile::~NRipOutputProfile() = default;

void NRipOutputProfile::Unrefactor(uint64_t flags)
{
    if (!_getById(kRefactored))
        return;
    NRipBaseObject::Unrefactor(0);
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        parent->Unrefactor(flags & kUnrefactorMembers);
}
