#pragma once

// CTileBuffer: one block of pixels of one channel (one plane), allocated
// through a memory controller. Rows follow each other directly: row bytes =
// (width x depth + 7) / 8 and data size = height x row bytes. Locks nest;
// the data address is valid from the first Lock to the matching Unlock.
//
// Failures are thrown as 16-bit codes: the controller's error when the block
// cannot be allocated, -108 when it cannot be locked.

#include "BItemList.h"
#include "CMemoryController.h"
#include "qelTypes.h"

#include <cstdint>

class CTileBuffer : public BItemList {
public:
    using VRect = qelTypes::VRect;

    CTileBuffer(CMemoryController* controller, const VRect& bounds, int32_t depth);
    CTileBuffer(CMemoryController* controller, const VRect& bounds, int32_t depth, uint8_t fill);
    ~CTileBuffer() override;

    virtual CMemoryController* GetMemCTRL() const { return _controller; }
    virtual int64_t GetDataSize() const { return _dataSize; }
    virtual VRect GetBounds() const { return _bounds; }
    virtual int32_t GetRowBytes() const { return _rowBytes; }
    virtual int32_t GetDepth() const { return _depth; }
    // Moves the bounds' top-left to (v, h), keeping their size.
    virtual void SetOrigin(int32_t h, int32_t v);
    // Every byte of the block.
    virtual void Fill(uint8_t value);
    virtual char* Lock();
    virtual void Unlock();
    virtual bool IsLocked() const { return _lockCount != 0; }

    void InitTileBuffer(CMemoryController* controller, const VRect& bounds, int32_t depth);
    void DisposeTileBuffer();

private:
    CMemoryController* _controller = nullptr;
    VRect _bounds{};
    int32_t _depth = 0;
    char* _block = nullptr;
    int64_t _dataSize = 0;
    int32_t _rowBytes = 0;
    char* _data = nullptr;
    int32_t _lockCount = 0;
};

// Shared by both tile buffers: allocates `size` bytes with the controller,
// throwing its error code (or -108) when it answers none.
char* AllocTileBlock(CMemoryController* controller, int64_t size);
