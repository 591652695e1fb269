/*
 * Serves the resource procedures from a resource controller in place of the base class's in-memory
 * store. CustomSetResourceCTRL chooses the controller, which is not deleted here, and the other
 * operations test for it first. Getting copies bytes out under the controller's lock; adding
 * passes bytes in under the handle's lock.
 */
#include "CRsrcCTRLResourcesSuite.h"

#include "CPSRsrcController.h"
#include "QelHandles.h"

#include <algorithm>
#include <climits>
#include <cstring>

int16 CRsrcCTRLResourcesSuite::CustomCountResources(ResType type)
{
    // Counts above 32767 are answered as 32767, the most the 16-bit result can hold.
    return _controller ? int16(std::min<int32_t>(_controller->CountResources(type), SHRT_MAX)) : 0;
}

Handle CRsrcCTRLResourcesSuite::CustomGetResource(ResType type, int16 index)
{
    if (!_controller || !_controller->Lock(nullptr)) {
        if (_controller)
            _controller->Unlock();
        return nullptr;
    }
    Handle out = nullptr;
    int32_t length = 0;
    void* data = nullptr;
    if (_controller->GetResource(type, index, nullptr, &length, &data) == 0) {
        out = qelmemory::NewHandle(length);
        if (out && length > 0)
            std::memcpy(*out, data, size_t(length));
    }
    // The bytes are copied before this unlock; `data` is not read after it.
    _controller->Unlock();
    return out;
}

void CRsrcCTRLResourcesSuite::CustomDeleteResource(ResType type, int16 index)
{
    if (_controller)
        _controller->DeleteResource(type, index);
}

OSErr CRsrcCTRLResourcesSuite::CustomAddResource(ResType type, Handle data)
{
    if (!_controller)
        return -1;
    if (!data)
        return -109;
    const int64_t size = qelmemory::GetHandleSize(data);
    if (size > INT32_MAX)
        return -108;
    // A handle that arrives locked is still locked on return; only a lock taken here is undone.
    const bool wasLocked = qelmemory::IsLocked(data);
    qelmemory::HLock(data);
    const int16 index = int16(CustomCountResources(type) + 1);
    const int16_t result = _controller->AddResource(type, index, nullptr, int(size), *data);
    if (!wasLocked)
        qelmemory::HUnlock(data);
    return result;
}

void CRsrcCTRLResourcesSuite::CustomSetResourceCTRL(void* target)
{
    _controller = static_cast<CPSRsrcController*>(target);
}
