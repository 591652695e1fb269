#pragma once

#include "CNewDataController.h"

#include <cstddef>
#include <vector>

namespace legacytest {

// A heap controller that records the sizes it was asked for and can be told
// to refuse the next allocations, reporting -108.
class TRecordingController : public CNewDataController {
public:
    char* Alloc(int size) override
    {
        sizes.push_back(size);
        if (refuse > 0) {
            --refuse;
            _lastError = -108;
            return nullptr;
        }
        return CNewDataController::Alloc(size);
    }

    std::vector<int> sizes;
    int refuse = 0;
};

} // namespace legacytest

namespace legacytest {

// A controller whose blocks can be resized: each handle is a vector of its
// own. Counts the blocks it holds, so tests see what was released.
class TResizableController : public CMemoryController {
public:
    char* Alloc(int size) override
    {
        if (size < 0) {
            _lastError = -108;
            return nullptr;
        }
        ++live;
        _lastError = 0;
        return reinterpret_cast<char*>(new std::vector<char>(static_cast<size_t>(size)));
    }
    void Release(char* handle) override
    {
        if (handle)
            --live;
        delete reinterpret_cast<std::vector<char>*>(handle);
    }
    char* Lock(char* handle, uint8_t) override
    {
        return handle ? reinterpret_cast<std::vector<char>*>(handle)->data() : nullptr;
    }
    void Unlock(char*) override {}
    uint32_t GetSize(char* handle) override
    {
        return handle ? static_cast<uint32_t>(reinterpret_cast<std::vector<char>*>(handle)->size()) : 0;
    }
    int SetSize(char* handle, int size) override
    {
        reinterpret_cast<std::vector<char>*>(handle)->resize(static_cast<size_t>(size));
        return 1;
    }

    int live = 0;
};

} // namespace legacytest
