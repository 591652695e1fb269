#pragma once

// CArray: a one-dimensional array of fixed-size items in one block of a
// memory controller. Item k lies at byte k x item size. The block must be
// locked to be addressed: per-item operations lock around their own work (a
// counter increment when the caller holds a lock already), and item pointers
// are handed out only while the array is locked.
//
// Growth allocates exactly the bytes asked for and keeps the old ones; blocks
// never shrink. Sizes are checked in 64 bits: a count whose bytes do not fit
// a block, or a negative count, is refused with -108 and changes nothing.
//
// Stream form (integers big-endian): item count, item size, then the items
// in index order as the bytes they are in memory.
//
// Codes: 0, the controller's code (-108 no room), -1 a stream that is short
// or malformed, or whose item size is above CMemoryBlock::kLargestBlock even
// with no items (the array is then unchanged).
#include "TScopedLock.h"

#include <cstdint>
#include <memory>

class CMemoryBlock;
class CMemoryController;

class CArray {
public:
    static constexpr int kStreamHeaderSize = 8;
    static constexpr int16_t kNoRoom = -108;
    static constexpr int16_t kBadStream = -1;

    explicit CArray(CMemoryController* controller);
    CArray(CMemoryController* controller, unsigned int itemSize);
    CArray(CMemoryController* controller, int count, unsigned int itemSize);
    CArray(CArray& source);
    virtual ~CArray();

    // Nothing when this array is locked or is the source.
    virtual CArray& operator=(CArray& source);
    virtual CMemoryController* GetMemoryController();
    virtual int GetSize();
    // Same count and item size: 0. An empty array (no items or item size 0)
    // is made anew with the item size; otherwise only the count changes.
    virtual int16_t Resize(int count, unsigned int itemSize);
    virtual bool SetItem(int index, char* item);
    virtual bool GetItem(int index, char* item);
    virtual char* GetItemPtr(int index);
    virtual char* Lock();
    virtual void Unlock();
    virtual bool IsLocked();
    virtual int64_t GetStreamSize();
    virtual int GetStreamDataOffset();
    virtual int16_t SaveToStream(char* destination);
    // Reads a stream of `length` bytes.
    virtual int16_t LoadFromStream(const char* source, long length);
    // Sets the controller and item size and forgets the block without
    // releasing it (for fresh or disposed arrays).
    virtual void InitArray(CMemoryController* controller, unsigned int itemSize);
    virtual int16_t AdjustAllocationArray(int count);
    virtual void DisposeArray();
    virtual int16_t CopyArray(CArray& source);
    // The item's byte offset, -1 outside the array.
    virtual int64_t CalculateItemOffset(int index);

    unsigned int GetItemSize() const { return _itemSize; }

private:
    // count x item size, or -1 when negative or too large for a block.
    static int64_t _bytesFor(int count, unsigned int itemSize);
    bool _copyItem(int index, char* item, bool in);

    CMemoryController* _controller;
    std::unique_ptr<CMemoryBlock> _block;
    int32_t _count = 0;
    uint32_t _itemSize = 0;
};

// Keeps an array locked while it lives.
class CLockedArray : public TScopedLock<CArray> {
public:
    using TScopedLock::TScopedLock;
};
