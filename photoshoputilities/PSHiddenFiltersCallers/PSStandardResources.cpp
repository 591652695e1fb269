#include "PSStandardResources.h"

#include "PSResourceHandles.h"

#include <algorithm>
#include <cstring>

namespace psresources {

int16 ReadResourceBytes(uint32 type, int32 index, std::string& bytes, bool& found)
{
    found = false;
    Handle h = nullptr; // the host's: not disposed
    if (const int16 err = ResourcesHelperCaller::CallRdWrResources(FourCC("Read"), &h, type, index, true))
        return err;
    if (!h)
        return 0;
    bytes = HandleBytes(h);
    found = true;
    return 0;
}

int16 ReplaceResource(uint32 type, int32 cleanIndex, const void* data, size_t length)
{
    TOwnedHandle h(NewFilledHandle(data, length));
    if (!h)
        return kNoMemory;
    if (const int16 err = ResourcesHelperCaller::CallRdWrResources(FourCC("Clen"), nullptr, type, cleanIndex, true))
        return err;
    return ResourcesHelperCaller::CallRdWrResources(FourCC("Writ"), &h.get(), type, 0, true);
}

} // namespace psresources

using namespace psresources;

int16 SizeStandardResource(ResourcesHelperCaller*, int32* size, uint32 type, int32 index)
{
    std::string bytes;
    bool found = false;
    if (const int16 err = ReadResourceBytes(type, index, bytes, found))
        return err;
    if (!found)
        return kNoResource;
    if (size)
        *size = int32(bytes.size());
    return 0;
}

int16 ReadStandardResource(ResourcesHelperCaller*, void* buffer, int32* length, uint32 type, int32 index)
{
    std::string bytes;
    bool found = false;
    if (const int16 err = ReadResourceBytes(type, index, bytes, found))
        return err;
    if (!found)
        return kNoResource;
    const size_t n = length && *length > 0 ? std::min(size_t(*length), bytes.size()) : 0;
    if (n && buffer)
        std::memcpy(buffer, bytes.data(), n);
    if (length)
        *length = int32(n);
    return 0;
}

int16 WriteStandardResource(ResourcesHelperCaller*, const void* data, int32 length, uint32 type, bool clean)
{
    if (length < 0 || (length > 0 && !data))
        return -50;
    TOwnedHandle h(NewFilledHandle(data, size_t(length)));
    if (!h)
        return kNoMemory;
    if (clean)
        if (const int16 err = ResourcesHelperCaller::CallRdWrResources(FourCC("Clen"), nullptr, type, 0, true))
            return err;
    return ResourcesHelperCaller::CallRdWrResources(FourCC("Writ"), &h.get(), type, 0, true);
}

int16 CleanStandardResource(ResourcesHelperCaller*, uint32 type, int32 index)
{
    return ResourcesHelperCaller::CallRdWrResources(FourCC("Clen"), nullptr, type, index, true);
}
