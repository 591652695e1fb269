#include "qelsdk/PIUSupport.h"

#include "qelsdk/SPFileSpec.h"

#include <cstring>
#include <dlfcn.h>
#include <string>

SPErr PIUGetSingleItemFromDescriptor(PIActionDescriptor d, DescriptorKeyID key, void* value, void* extra)
{
    if (!value)
        return kSPBadParameterError;
    const PSActionDescriptorProcs* s = sPSActionDescriptor.get();
    Boolean has = 0;
    if (SPErr err = s->HasKey(d, key, &has))
        return err;
    if (!has)
        return 0;
    DescriptorTypeID type = 0;
    if (SPErr err = s->GetType(d, key, &type))
        return err;
    switch (type) {
    case FourCC("long"):
        return s->GetInteger(d, key, static_cast<int32*>(value));
    case FourCC("doub"):
        return s->GetFloat(d, key, static_cast<double*>(value));
    case FourCC("bool"):
        return s->GetBoolean(d, key, static_cast<Boolean*>(value));
    case FourCC("comp"):
        return s->GetInteger64(d, key, static_cast<int64*>(value));
    case FourCC("UntF"):
        if (!extra)
            return kSPBadParameterError;
        return s->GetUnitFloat(d, key, static_cast<DescriptorUnitID*>(extra), static_cast<double*>(value));
    case FourCC("enum"):
        if (!extra)
            return kSPBadParameterError;
        return s->GetEnumerated(d, key, static_cast<DescriptorEnumTypeID*>(extra), static_cast<DescriptorEnumID*>(value));
    case FourCC("Objc"):
        if (!extra)
            return kSPBadParameterError;
        return s->GetObject(d, key, static_cast<DescriptorClassID*>(extra), static_cast<PIActionDescriptor*>(value));
    case FourCC("GlbO"):
        if (!extra)
            return kSPBadParameterError;
        return s->GetGlobalObject(d, key, static_cast<DescriptorClassID*>(extra),
                                  static_cast<PIActionDescriptor*>(value));
    case FourCC("type"):
    case FourCC("GlbC"):
        return s->GetClass(d, key, static_cast<DescriptorClassID*>(value));
    case FourCC("alis"):
    case FourCC("Pth "):
        return s->GetAlias(d, key, static_cast<Handle*>(value));
    case FourCC("VlLs"):
        return s->GetList(d, key, static_cast<PIActionList*>(value));
    case FourCC("obj "):
        return s->GetReference(d, key, static_cast<PIActionReference*>(value));
    case FourCC("TEXT"):
        if (!extra)
            return kSPBadParameterError;
        return s->GetString(d, key, static_cast<char*>(value), *static_cast<uint32*>(extra));
    default:
        return kSPUnimplementedError;
    }
}

namespace {

SPErr getInfo(void (*name)(PIActionReference, DescriptorClassID, uint32), DescriptorClassID cls, uint32 n,
              DescriptorKeyID key, void* value, void* extra)
{
    if (!value)
        return kSPBadParameterError;
    const PSActionReferenceProcs* r = sPSActionReference.get();
    const PSActionControlProcs* c = sPSActionControl.get();
    const PSActionDescriptorProcs* s = sPSActionDescriptor.get();
    PIActionReference ref = nullptr;
    if (SPErr err = r->Make(&ref))
        return err;
    SPErr err = 0;
    if (key)
        err = r->PutProperty(ref, FourCC("Prpr"), key);
    if (!err) {
        name(ref, cls, n);
        PIActionDescriptor reply = nullptr;
        err = c->Get(&reply, ref);
        if (!err && reply) {
            if (key) {
                err = PIUGetSingleItemFromDescriptor(reply, key, value, extra);
                s->Free(reply);
            } else {
                *static_cast<PIActionDescriptor*>(value) = reply;
            }
        }
    }
    r->Free(ref);
    return err;
}

void nameTarget(PIActionReference ref, DescriptorClassID cls, uint32)
{
    sPSActionReference->PutEnumerated(ref, cls, FourCC("Ordn"), FourCC("Trgt"));
}

void nameIndex(PIActionReference ref, DescriptorClassID cls, uint32 index)
{
    sPSActionReference->PutIndex(ref, cls, index);
}

using PathOfSpec = SPErr (*)(const SPPlatformFileSpecification*, char*, uint32);
using SpecOfPath = SPErr (*)(const char*, SPPlatformFileSpecification*);

// The host's table when the host exports it, else this image's own.
template <class F> F hostEntry(const char* name, F own)
{
    static void* found = dlsym(RTLD_DEFAULT, name);
    return found ? reinterpret_cast<F>(found) : own;
}

} // namespace

SPErr PIUGetInfo(DescriptorClassID cls, DescriptorKeyID key, void* value, void* extra)
{
    return getInfo(nameTarget, cls, 0, key, value, extra);
}

SPErr PIUGetInfoByIndex(uint32 index, DescriptorClassID cls, DescriptorKeyID key, void* value, void* extra)
{
    return getInfo(nameIndex, cls, index, key, value, extra);
}

SPErr SPFileSpecFromPath(const char* utf8Path, SPPlatformFileSpecification* spec)
{
    return hostEntry<SpecOfPath>("qelhost_FileSpecFromPath", qelhost_FileSpecFromPath)(utf8Path, spec);
}

SPErr SPFileSpecToPath(const SPPlatformFileSpecification* spec, char* buffer, uint32 size)
{
    return hostEntry<PathOfSpec>("qelhost_FileSpecPath", qelhost_FileSpecPath)(spec, buffer, size);
}

SPErr AliasToFullPath(Handle alias, char* fullPath, int32 maxLength)
{
    if (!fullPath || maxLength <= 0)
        return kSPBadParameterError;
    fullPath[0] = 0;
    const PSHandleSuite2* h = sPSHandle.get();
    const int32 size = alias ? h->GetSize(alias) : 0;
    if (size < 5)
        return paramErr;
    const char* bytes = h->Lock(alias, 0);
    if (!bytes)
        return paramErr;
    std::string text(bytes, size_t(size));
    h->Unlock(alias);
    if (text.compare(0, 4, kQelAliasMagic) != 0 || text[4] != kQelAliasVersion)
        return paramErr;
    std::string path = text.substr(5);
    if (path.compare(0, 3, "\xEF\xBB\xBF") == 0)
        path.erase(0, 3);
    if (path.empty() || path.find('\0') != std::string::npos || path.size() + 1 > size_t(maxLength))
        return paramErr;
    std::memcpy(fullPath, path.c_str(), path.size() + 1);
    return 0;
}

SPErr FSRefToAlias(const FSRef* file, Handle* alias)
{
    if (!file || !alias)
        return kSPBadParameterError;
    return sPSAlias->NewAliasFromFileRef(file, alias);
}

Auto_Ref::Auto_Ref()
{
    if (SPErr err = sPSActionReference->Make(&_ref))
        throw int32(err);
}

Auto_Ref::~Auto_Ref()
{
    if (_ref)
        sPSActionReference->Free(_ref);
}

Auto_Desc::Auto_Desc()
{
    if (SPErr err = sPSActionDescriptor->Make(&_desc))
        throw int32(err);
}

Auto_Desc::Auto_Desc(PIActionDescriptor adopt) : _desc(adopt) {}

Auto_Desc::~Auto_Desc()
{
    if (_desc)
        sPSActionDescriptor->Free(_desc);
}

PIActionDescriptor* Auto_Desc::put()
{
    if (_desc)
        sPSActionDescriptor->Free(_desc);
    _desc = nullptr;
    return &_desc;
}
