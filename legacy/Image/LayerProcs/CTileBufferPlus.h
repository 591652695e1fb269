#pragma once

// CTileBufferPlus: one block of several channels of one tile, planar (each
// channel a plane of its own) or interlaced (the channels of a pixel
// together), allocated through a memory controller:
//
//   planar:      row = (width x depth + 7) / 8, column = depth / 8,
//                plane = height x row, size = channels x plane
//   interlaced:  row = (width x depth x channels + 7) / 8,
//                column = channels x depth / 8, plane = depth / 8,
//                size = height x row
//
// Locks nest. Lock with a record also describes the block in it (version 2,
// planes 0 .. channels - 1, the identity plane map, no transparency view).
// Failures are thrown as 16-bit codes: the controller's error when the block
// cannot be allocated, -108 when it cannot be locked.

#include "BItemList.h"
#include "CTileBuffer.h"
#include "CMemoryController.h"
#include "qelTypes.h"

#include <cstdint>

class CTileBufferPlus : public BItemList {
public:
    using VRect = qelTypes::VRect;
    using TImageRect = qelTypes::TImageRect;

    CTileBufferPlus(CMemoryController* controller, const VRect& bounds, int32_t depth, int32_t channels,
                    bool interlaced);
    ~CTileBufferPlus() override;

    virtual CMemoryController* GetMemCTRL() const { return _block.Controller(); }
    virtual int64_t GetDataSize() const { return _dataSize; }
    virtual VRect GetBounds() const { return _bounds; }
    virtual int32_t GetRowBytes() const { return _rowBytes; }
    virtual int32_t GetPlaneBytes() const { return _planeBytes; }
    virtual int32_t GetColBytes() const { return _colBytes; }
    virtual int32_t GetDepth() const { return _depth; }
    virtual int32_t GetChannels() const { return _channels; }
    virtual bool IsInterlaced() const { return _planeBytes == _depth / 8; }
    virtual void SetOrigin(int32_t h, int32_t v) { _bounds = TTileBlock::MovedTo(_bounds, h, v); }
    virtual char* Lock(TImageRect* record = nullptr);
    virtual void Unlock() { _block.Unlock(); }
    virtual bool IsLocked() const { return _block.IsLocked(); }

    void InitTileBuffer(CMemoryController* controller, const VRect& bounds, int32_t depth, int32_t channels,
                        bool interlaced);
    void DisposeTileBuffer();

private:
    VRect _bounds{};
    int32_t _channels = 0;
    int32_t _depth = 0;
    TTileBlock _block;
    int64_t _dataSize = 0;
    int32_t _rowBytes = 0;
    int32_t _colBytes = 0;
    int32_t _planeBytes = 0;
};
