/*
 * Implements the resource procedures on an in-memory store shared by all base suites in the
 * process. A suite holds only a file number; each operation finds the list for that file and a
 * type, then takes the resource by its index from 1. Added bytes are copied into the store, and a
 * handle is made from them only when the resource is first asked for.
 */
#include "CStResourcesSuite.h"

#include "QelHandles.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

CStResourcesSuite* CStResourcesSuite::sCurrent = nullptr;

namespace {

struct TResource {
    // The resource's own content; it stays when the loaded copy is released.
    std::string bytes;
    // The handle given out by get, or null while the resource is not loaded.
    qelmemory::Handle loaded = nullptr;
};

// The in-memory resource files by reference number; the loaded copies go with them.
struct TStore {
    std::map<int16, std::map<ResType, std::vector<TResource>>> files;
    ~TStore()
    {
        for (auto& [ref, types] : files)
            for (auto& [type, list] : types)
                for (TResource& r : list)
                    qelmemory::DisposeHandle(r.loaded);
    }
};

TStore& Store()
{
    static TStore store;
    return store;
}

std::vector<TResource>* Find(int16 file, ResType type)
{
    // Looks up without creating anything, so counting or getting from an unknown file or type
    // leaves the store as it was.
    auto f = Store().files.find(file);
    if (f == Store().files.end())
        return nullptr;
    auto t = f->second.find(type);
    return t == f->second.end() ? nullptr : &t->second;
}

} // namespace

CStResourcesSuite::CStResourcesSuite()
{
    sCurrent = this;
}

CStResourcesSuite::~CStResourcesSuite()
{
    if (sCurrent == this)
        sCurrent = nullptr;
}

CStResourcesSuite* CStResourcesSuite::Current()
{
    return sCurrent;
}

int16 CStResourcesSuite::CustomCountResources(ResType type)
{
    const auto* list = Find(_file, type);
    return list ? int16(list->size()) : 0;
}

Handle CStResourcesSuite::CustomGetResource(ResType type, int16 index)
{
    auto* list = Find(_file, type);
    // Indices run from 1 to the count; 0, negative and larger ones are refused.
    if (!list || index < 1 || size_t(index) > list->size())
        return nullptr;
    TResource& r = (*list)[size_t(index) - 1];
    // The handle is made once and kept, so repeated gets answer the same handle, including any
    // changes a caller made to its bytes.
    if (!r.loaded) {
        r.loaded = qelmemory::NewHandle(int64_t(r.bytes.size()));
        if (r.loaded && !r.bytes.empty())
            std::memcpy(*r.loaded, r.bytes.data(), r.bytes.size());
    }
    return r.loaded;
}

void CStResourcesSuite::CustomDeleteResource(ResType type, int16 index)
{
    auto* list = Find(_file, type);
    if (!list || index < 1 || size_t(index) > list->size())
        return;
    // The entry stays in the list, so the count and the other indices do not shift. A later get
    // builds a new handle from the stored bytes.
    TResource& r = (*list)[size_t(index) - 1];
    qelmemory::DisposeHandle(r.loaded);
    r.loaded = nullptr;
}

OSErr CStResourcesSuite::CustomAddResource(ResType type, Handle data)
{
    if (!data)
        return -109;
    // The first add to a file or type creates its list here.
    auto& list = Store().files[_file][type];
    // At most 32767 entries, so every count and index fits in the 16-bit type.
    if (list.size() >= 32767)
        return -108;
    const int64_t size = qelmemory::GetHandleSize(data);
    // The bytes are copied; the caller's handle is neither kept nor disposed.
    list.push_back({std::string(*data, size_t(size)), nullptr});
    return 0;
}

void CStResourcesSuite::CustomSetResourceCTRL(void* target)
{
    // The pointer's value itself is the file number and is never dereferenced; null selects file
    // 0.
    _file = int16(intptr_t(target));
}

int16 CStResourcesSuite::CountResources(ResType type)
{
    return sCurrent ? sCurrent->CustomCountResources(type) : 0;
}

Handle CStResourcesSuite::GetResource(ResType type, int16 index)
{
    return sCurrent ? sCurrent->CustomGetResource(type, index) : nullptr;
}

void CStResourcesSuite::DeleteResource(ResType type, int16 index)
{
    if (sCurrent)
        sCurrent->CustomDeleteResource(type, index);
}

OSErr CStResourcesSuite::AddResource(ResType type, Handle data)
{
    return sCurrent ? sCurrent->CustomAddResource(type, data) : OSErr(-1);
}

void CStResourcesSuite::SetResourceCTRL(void* target)
{
    if (sCurrent)
        sCurrent->CustomSetResourceCTRL(target);
}

ResourceProcs* CStResourcesSuite::GetResourceProcs()
{
    static ResourceProcs procs = {3, 4, CountResources, GetResource, DeleteResource, AddResource};
    return &procs;
}
