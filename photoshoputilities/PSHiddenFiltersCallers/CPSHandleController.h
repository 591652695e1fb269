#pragma once

// A memory controller whose blocks are the host's handles, made, locked,
// sized and disposed through the plug-in's handle suite. Lists of its
// handles can be given to the host as they are. A handle the host refuses
// leaves -108 in Error; a refused resize leaves the host's code.

#include "CMemoryController.h"

class CPSHandleController : public CMemoryController {
public:
    char* Alloc(int size) override;
    void Release(char* handle) override;
    char* Lock(char* handle, uint8_t flag) override;
    void Unlock(char* handle) override;
    uint32_t GetSize(char* handle) override;
    int SetSize(char* handle, int size) override;
};
