#include "CLibDataBlock.h"

#include "CMemoryController.h"

#include <cstring>

int16_t CLibDataBlock::Resize(CMemoryController* controller, long newSize)
{
    if (!controller || newSize < 0 || newSize > 0x7FFFFFF0)
        return -108;
    char* fresh = controller->Alloc(static_cast<int>(newSize));
    char* locked = fresh ? controller->Lock(fresh, 0) : nullptr;
    const int16_t code = controller->Error();
    if (!locked) {
        if (fresh)
            controller->Release(fresh);
        if (code)
            return code;
        Dispose(controller);
        return 0;
    }
    Dispose(controller);
    handle = fresh;
    pointer = locked;
    size = newSize;
    return 0;
}

void CLibDataBlock::Dispose(CMemoryController* controller)
{
    if (handle && controller) {
        controller->Unlock(handle);
        controller->Release(handle);
    }
    handle = nullptr;
    pointer = nullptr;
    size = 0;
}

void CLibDataBlock::CopyFrom(CMemoryController* controller, const CLibDataBlock& other)
{
    Dispose(controller);
    if (!other.Has())
        return;
    if (Resize(controller, static_cast<long>(other.size)) != 0 || !Has())
        return;
    std::memcpy(pointer, other.pointer, static_cast<size_t>(other.size));
}
