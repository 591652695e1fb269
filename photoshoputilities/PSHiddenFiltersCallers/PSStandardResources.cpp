/*
 * Reads and writes byte blocks as document resources through one service call, CallRdWrResources,
 * whose command picks read, write, clean or the list forms. The psresources functions are the
 * shared layer that works on strings and lists, and the global functions below offer the same on
 * plain buffers. Handles that come from a read belong to the host and are only copied from, while
 * handles made for a write are held by TOwnedHandle until the service has returned.
 */
#include "PSStandardResources.h"

#include "PSResourceHandles.h"

#include "CList.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace psresources {

// `bytes` is assigned only when a handle came back, so callers must look at `found` as well as the
// result. An empty resource gives `found` true with empty bytes.
int16 ReadResourceBytes(uint32 type, int32 index, std::string& bytes, bool& found, bool showError)
{
    found = false;
    Handle h = nullptr; // the host's: not disposed
    if (const int16 err = ResourcesHelperCaller::CallRdWrResources(FourCC("Read"), &h, type, index, showError))
        return err;
    if (!h)
        return 0;
    bytes = HandleBytes(h);
    found = true;
    return 0;
}

// If the write fails after the clean, the old resources are already gone; only a refused handle or
// a failed clean stops before that.
int16 ReplaceResource(uint32 type, int32 cleanIndex, const void* data, size_t length, bool showError)
{
    TOwnedHandle h(NewFilledHandle(data, length));
    if (!h)
        return kNoMemory;
    if (const int16 err =
            ResourcesHelperCaller::CallRdWrResources(FourCC("Clen"), nullptr, type, cleanIndex, showError))
        return err;
    return ResourcesHelperCaller::CallRdWrResources(FourCC("Writ"), &h.get(), type, 0, showError);
}

// Appends to `items` without clearing it. A null handle in the list adds an empty string, so the
// positions still match the host's order.
int16 ReadResourceList(CMemoryController* controller, uint32 type, std::vector<std::string>& items)
{
    CList list(controller, sizeof(Handle));
    if (const int16 err = ResourcesHelperCaller::CallRdWrResources(FourCC("RdLs"), &list, type, 0, 0, true))
        return err;
    const int n = list.CountItems();
    for (int i = 0; i < n; ++i) {
        Handle h = nullptr; // the host's: not disposed
        list.GetItem(i, &h);
        items.push_back(HandleBytes(h));
    }
    return 0;
}

int16 WriteResourceList(CMemoryController* controller, uint32 headerType, const std::string* header, uint32 itemType,
                        const std::vector<std::string>& items)
{
    // TOwnedHandle can be neither copied nor moved, so the vector holds pointers to the owners.
    // They must live until the list write at the end, because the list carries the same handles.
    std::vector<std::unique_ptr<TOwnedHandle>> handles;
    TOwnedHandle headerHandle;
    if (header) {
        headerHandle.get() = NewFilledHandle(header->data(), header->size());
        if (!headerHandle)
            return kNoMemory;
    }
    CList list(controller, sizeof(Handle));
    for (const std::string& item : items) {
        handles.push_back(std::make_unique<TOwnedHandle>(NewFilledHandle(item.data(), item.size())));
        if (!*handles.back() || list.AddItems(&handles.back()->get(), 1) < 0)
            return kNoMemory;
    }
    if (header) {
        if (const int16 err = ResourcesHelperCaller::CallRdWrResources(FourCC("Clen"), nullptr, headerType, 0, true))
            throw err;
        if (const int16 err = ResourcesHelperCaller::CallRdWrResources(FourCC("Writ"), &headerHandle.get(), headerType,
                                                                        0, true))
            throw err;
    }
    if (const int16 err = ResourcesHelperCaller::CallRdWrResources(FourCC("Clen"), nullptr, itemType, 0, true))
        return err;
    return ResourcesHelperCaller::CallRdWrResources(FourCC("WrLs"), &list, itemType, 0, 0, true);
}

} // namespace psresources

using namespace psresources;

namespace {

// The bytes of a resource that must be there: -109 when it is not.
int16 ReadPresent(uint32 type, int32 index, std::string& bytes)
{
    bool found = false;
    if (const int16 err = ReadResourceBytes(type, index, bytes, found))
        return err;
    return found ? int16(0) : kNoResource;
}

} // namespace

int16 SizeStandardResource(ResourcesHelperCaller*, int32* size, uint32 type, int32 index)
{
    std::string bytes;
    if (const int16 err = ReadPresent(type, index, bytes))
        return err;
    if (size)
        *size = int32(bytes.size());
    return 0;
}

int16 ReadStandardResource(ResourcesHelperCaller*, void* buffer, int32* length, uint32 type, int32 index)
{
    std::string bytes;
    if (const int16 err = ReadPresent(type, index, bytes))
        return err;
    // *length is the room on entry and the count on return: with room for 100 and a resource of 40
    // bytes, 40 are copied and *length becomes 40; with room for 10, it becomes 10. A null, zero
    // or negative length copies nothing and still answers 0.
    const size_t n = length && *length > 0 ? std::min(size_t(*length), bytes.size()) : 0;
    if (n && buffer)
        std::memcpy(buffer, bytes.data(), n);
    if (length)
        *length = int32(n);
    return 0;
}

int16 WriteStandardResource(ResourcesHelperCaller*, const void* data, int32 length, uint32 type, bool clean)
{
    // Null data is accepted for length 0 and adds an empty resource. A negative length has to stop
    // here, as the cast to size_t below would make it huge.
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
