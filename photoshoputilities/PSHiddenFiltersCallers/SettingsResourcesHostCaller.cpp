#include "SettingsResourcesHostCaller.h"

#include "PSResourceHandles.h"
#include "PSStandardResources.h"
#include "ResourcesHelperCaller.h"

#include "CList.h"
#include "CNewDataController.h"

#include <climits>
#include <cstring>

using psresources::kNoMemory;

namespace {

constexpr int16_t kBadParameter = -50;

bool BadBytes(const char* bytes, long length)
{
    return length < 0 || length > INT32_MAX || (length > 0 && !bytes);
}

} // namespace

int16_t SettingsResourcesHostCaller::Clean(uint32_t type, int16_t index, bool showErrors)
{
    return ResourcesHelperCaller::CallRdWrResources(FourCC("Clen"), static_cast<Handle*>(nullptr), type, index,
                                                    showErrors);
}

int16_t SettingsResourcesHostCaller::Read(uint32_t type, int16_t index, std::vector<char>& bytes, bool& found,
                                          bool showErrors)
{
    std::string stored;
    if (const int16_t err = psresources::ReadResourceBytes(type, index, stored, found, showErrors))
        return err;
    if (found)
        bytes.assign(stored.begin(), stored.end());
    return 0;
}

int16_t SettingsResourcesHostCaller::Write(uint32_t type, const char* bytes, long length, bool showErrors)
{
    if (BadBytes(bytes, length))
        return kBadParameter;
    psresources::TOwnedHandle h(psresources::NewFilledHandle(bytes, size_t(length)));
    if (!h)
        return kNoMemory;
    return ResourcesHelperCaller::CallRdWrResources(FourCC("Writ"), &h.get(), type, 0, showErrors);
}

int16_t SettingsResourcesHostCaller::Replace(uint32_t type, const char* bytes, long length, bool showErrors)
{
    if (BadBytes(bytes, length))
        return kBadParameter;
    return psresources::ReplaceResource(type, 0, bytes, size_t(length), showErrors);
}

int16_t SettingsResourcesHostCaller::ReadList(uint32_t type, CMemoryController* memory, CList& handles,
                                              bool showErrors)
{
    if (!memory || handles.GetItemSize() != sizeof(char*))
        return kBadParameter;
    // The host appends its own handles, which the caller may not keep.
    CNewDataController listMemory;
    CList lent(&listMemory, sizeof(Handle));
    if (const int16_t err = ResourcesHelperCaller::CallRdWrResources(FourCC("RdLs"), &lent, type, 0, 0, showErrors))
        return err;
    for (int i = 0, n = lent.CountItems(); i < n; ++i) {
        Handle h = nullptr;
        lent.GetItem(i, &h);
        const std::string stored = psresources::HandleBytes(h);
        char* copy = memory->Alloc(int(stored.size()));
        char* target = copy ? memory->Lock(copy, 0) : nullptr;
        if (!target) {
            if (copy)
                memory->Release(copy);
            return kNoMemory;
        }
        if (!stored.empty())
            std::memcpy(target, stored.data(), stored.size());
        memory->Unlock(copy);
        if (handles.AddItems(&copy, 1) < 0) {
            memory->Release(copy);
            return kNoMemory;
        }
    }
    return 0;
}

int16_t SettingsResourcesHostCaller::WriteList(uint32_t type, CMemoryController* memory, CList& handles,
                                               bool showErrors)
{
    if (memory != &_memory || handles.GetItemSize() != sizeof(Handle))
        return kBadParameter;
    return ResourcesHelperCaller::CallRdWrResources(FourCC("WrLs"), &handles, type, 0, 0, showErrors);
}
