#pragma once

// CArray2D: a two-dimensional array of fixed-size items (rows x columns,
// row-major) in one block of a memory controller. Item (row, column) lies at
// byte (row x columns + column) x item size. The block must be locked to be
// addressed: per-item operations lock around their own work (a counter
// increment when the caller holds a lock already), and item pointers are
// handed out only while the array is locked.
//
// Blocks never shrink: a smaller shape (without keep) reinterprets the bytes
// in place. Sizes are checked in 64 bits: a shape whose bytes do not fit a
// block, a negative count, more than INT_MAX items (whatever the item size)
// or an item size above CMemoryBlock::kLargestBlock is refused with -108 and
// changes nothing.
//
// Stream form (integers big-endian): rows, columns, item size, then the
// items row after row as the bytes they are in memory. Callers that need
// another byte order swap their items around the save and the load.
//
// Codes: 0, the controller's code (-108 no room), -1 a stream that is short
// or malformed: a header the shape rules above refuse, or items of size 0
// (the array is then unchanged).
#include "TScopedLock.h"

#include <cstdint>
#include <memory>

class CMemoryBlock;
class CMemoryController;

class CArray2D {
public:
    static constexpr int kStreamHeaderSize = 12;
    static constexpr int16_t kNoRoom = -108;
    static constexpr int16_t kBadStream = -1;

    explicit CArray2D(CMemoryController* controller);
    CArray2D(CMemoryController* controller, int rows, int columns, unsigned int itemSize);
    CArray2D(CArray2D& source);
    virtual ~CArray2D();

    // Nothing when this array is locked or is the source.
    virtual CArray2D& operator=(CArray2D& source);
    virtual CMemoryController* GetMemoryController();
    virtual void GetSize(int* rows, int* columns);
    // See the Resize rules in the source: same shape 0; an empty array is
    // made anew; a non-empty one given a 0 dimension is left alone (0);
    // keep copies the common top-left area into a new block.
    virtual int16_t Resize(int rows, int columns, unsigned int itemSize, unsigned char keep);
    virtual void Fill(char* item);
    virtual int CountItems();
    virtual bool SetItem(int row, int column, char* item);
    virtual bool SetItem(int index, char* item);
    virtual bool GetItem(int row, int column, char* item);
    virtual bool GetItem(int index, char* item);
    virtual char* GetItemPtr(int row, int column);
    virtual char* GetItemPtr(int index);
    virtual bool GetRow(int row, char** first);
    virtual char* Lock();
    virtual void Unlock();
    virtual bool IsLocked();
    virtual int64_t GetStreamSize();
    virtual int GetStreamDataOffset();
    virtual int16_t SaveToStream(char* destination);
    // Reads a stream of `length` bytes.
    virtual int16_t LoadFromStream(const char* source, long length);
    virtual void InitArray(CMemoryController* controller, unsigned int itemSize);
    virtual int16_t AdjustAllocationArray(int rows, int columns);
    virtual void DisposeArray();
    virtual int16_t CopyArray(CArray2D& source);
    // The item's byte offset, -1 outside the array.
    virtual int64_t CalculateItemOffset(int row, int column);

    unsigned int GetItemSize() const { return _itemSize; }
    // The header of a stream of `length` bytes; false when the stream is
    // shorter than the header and the items it announces.
    static bool ReadStreamHeader(const char* source, long length, int& rows, int& columns, unsigned int& itemSize);

private:
    // rows x columns x item size, or -1 when negative or too large.
    static int64_t _bytesFor(int rows, int columns, unsigned int itemSize);
    static void _zero(CMemoryBlock& block, int64_t bytes);
    bool _copyItem(int row, int column, char* item, bool in);

    CMemoryController* _controller;
    std::unique_ptr<CMemoryBlock> _block;
    int32_t _rows = 0;
    int32_t _columns = 0;
    uint32_t _itemSize = 0;
};

// Keeps an array locked while it lives.
class CLockedArray2D : public TScopedLock<CArray2D> {
public:
    using TScopedLock::TScopedLock;
};
