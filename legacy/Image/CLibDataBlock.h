#pragma once

// A block of colour-library data as items and colorations keep it: a handle
// of a memory controller (not owned), the block's locked first byte and its
// size. A block is replaced whole: Resize allocates and locks a new block
// before it lets the old one go, so a failure keeps the old one.

#include <cstdint>

class CMemoryController;

struct CLibDataBlock {
    char* handle = nullptr;
    char* pointer = nullptr;
    int64_t size = 0;

    bool Has() const { return handle != nullptr; }
    // 0, or the controller's error with the old block kept; when the
    // controller fails without an error the owner is left without a block.
    int16_t Resize(CMemoryController* controller, long size);
    void Dispose(CMemoryController* controller);
    // A copy of the other's bytes; without room the copy has no block.
    void CopyFrom(CMemoryController* controller, const CLibDataBlock& other);
};
