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

// The memory of a tile buffer: one block of the controller, reached between
// nested locks, released once. Allocation throws the controller's code (or
// -108), a failed first lock -108.
class TTileBlock {
public:
    TTileBlock() = default;
    TTileBlock(const TTileBlock&) = delete;
    TTileBlock& operator=(const TTileBlock&) = delete;
    ~TTileBlock() { Dispose(); }

    void Allocate(CMemoryController* controller, int64_t size);
    char* Lock();
    void Unlock();
    bool IsLocked() const { return _lockCount != 0; }
    void Dispose();
    CMemoryController* Controller() const { return _controller; }

    // Bounds of the same size with their top-left at (v, h).
    static qelTypes::VRect MovedTo(const qelTypes::VRect& r, int32_t h, int32_t v)
    {
        return qelTypes::VRect{v, h, v + (r.bottom - r.top), h + (r.right - r.left)};
    }

private:
    CMemoryController* _controller = nullptr;
    char* _block = nullptr;
    char* _data = nullptr;
    int32_t _lockCount = 0;
};

class CTileBuffer : public BItemList {
public:
    using VRect = qelTypes::VRect;

    CTileBuffer(CMemoryController* controller, const VRect& bounds, int32_t depth);
    CTileBuffer(CMemoryController* controller, const VRect& bounds, int32_t depth, uint8_t fill);
    ~CTileBuffer() override;

    virtual CMemoryController* GetMemCTRL() const { return _block.Controller(); }
    virtual int64_t GetDataSize() const { return _dataSize; }
    virtual VRect GetBounds() const { return _bounds; }
    virtual int32_t GetRowBytes() const { return _rowBytes; }
    virtual int32_t GetDepth() const { return _depth; }
    // Moves the bounds' top-left to (v, h), keeping their size.
    virtual void SetOrigin(int32_t h, int32_t v) { _bounds = TTileBlock::MovedTo(_bounds, h, v); }
    // Every byte of the block.
    virtual void Fill(uint8_t value);
    virtual char* Lock() { return _block.Lock(); }
    virtual void Unlock() { _block.Unlock(); }
    virtual bool IsLocked() const { return _block.IsLocked(); }

    void InitTileBuffer(CMemoryController* controller, const VRect& bounds, int32_t depth);
    void DisposeTileBuffer();

private:
    VRect _bounds{};
    int32_t _depth = 0;
    TTileBlock _block;
    int64_t _dataSize = 0;
    int32_t _rowBytes = 0;
};

