/*
 * Keeps a row-major grid of equal-sized items in one CMemoryBlock, with _rows, _columns and
 * _itemSize saying how its bytes are read. Shapes are tested by _bytesFor before the block is
 * grown or replaced, and are stored only once the memory is there. Linear indices are split into
 * row and column and then take the same path as two-dimensional access, through
 * CalculateItemOffset. Resize either builds a fresh block and moves it in, or adjusts the present
 * one in place. A stream's header is checked in full before loading touches the block.
 */
#include "CArray2D.h"

#include "CMemoryBlock.h"
#include "CSerializer.h"
#include "UBlockBytes.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Locks a block for a scope only when the caller holds no lock already.
class CScopedItems {
public:
    // Goes through the array's own virtual Lock and Unlock, one of each per scope, so a lock the
    // caller already holds is still held afterwards. Base() can be null, and users test it before
    // copying.
    explicit CScopedItems(CArray2D& array) : _array(array), _base(array.Lock()) {}
    ~CScopedItems() { _array.Unlock(); }
    char* Base() const { return _base; }

private:
    CArray2D& _array;
    char* _base;
};

} // namespace

CArray2D::CArray2D(CMemoryController* controller)
    : _controller(controller), _block(std::make_unique<CMemoryBlock>(controller))
{
}

CArray2D::CArray2D(CMemoryController* controller, int rows, int columns, unsigned int itemSize)
    : CArray2D(controller)
{
    // Sets the item size that the adjustment multiplies by. A refused shape is not reported here;
    // the array simply stays 0 x 0.
    InitArray(controller, itemSize);
    AdjustAllocationArray(rows, columns);
}

CArray2D::CArray2D(CArray2D& source) : CArray2D(source._controller)
{
    CopyArray(source);
}

CArray2D::~CArray2D() = default;

// New cells of a reshaped array read as zero until the caller sets them.
void CArray2D::_zero(CMemoryBlock& block, int64_t bytes)
{
    // Resize calls this on a fresh block before moving it in, so the array's current block is not
    // touched.
    char* base = block.Lock();
    if (base && bytes > 0)
        std::memset(base, 0, static_cast<size_t>(bytes));
    block.Unlock();
}

int64_t CArray2D::_bytesFor(int rows, int columns, unsigned int itemSize)
{
    if (rows < 0 || columns < 0)
        return -1;
    // The item count must fit CountItems() and the linear indices whatever
    // the item size, and an item must fit a block even when there are none.
    const uint64_t items = static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns);
    // 70,000 x 70,000 is 4.9 billion items, above INT_MAX, and is refused even with item size 0.
    if (items > static_cast<uint64_t>(INT_MAX) ||
        itemSize > static_cast<uint64_t>(CMemoryBlock::kLargestBlock))
        return -1;
    // Dividing the limit tests the size without forming the product first; item size 0 is excluded
    // because it would divide by zero.
    if (itemSize != 0 && items > static_cast<uint64_t>(CMemoryBlock::kLargestBlock) / itemSize)
        return -1;
    return static_cast<int64_t>(items * itemSize);
}

CArray2D& CArray2D::operator=(CArray2D& source)
{
    if (&source == this || IsLocked())
        return *this;
    // The old block must be released before CopyArray, whose InitArray resets the block. The old
    // items are therefore gone even if the copy is refused.
    DisposeArray();
    CopyArray(source);
    return *this;
}

CMemoryController* CArray2D::GetMemoryController()
{
    return _controller;
}

void CArray2D::GetSize(int* rows, int* columns)
{
    *rows = _rows;
    *columns = _columns;
}

int16_t CArray2D::Resize(int rows, int columns, unsigned int itemSize, unsigned char keep)
{
    if (rows == _rows && columns == _columns && itemSize == _itemSize)
        return 0;
    // Tested before any branch, so a shape that cannot fit changes nothing, whichever way the
    // resize would go.
    if (_bytesFor(rows, columns, itemSize) < 0)
        return kNoRoom;
    if (_rows == 0 || _columns == 0 || _itemSize == 0) {
        // A fresh block is asked for before the old one goes, so a refusal
        // leaves the array as it was.
        auto fresh = std::make_unique<CMemoryBlock>(_controller);
        const int16_t code = fresh->Grow(_bytesFor(rows, columns, itemSize), 0);
        if (code != 0)
            return code;
        _zero(*fresh, _bytesFor(rows, columns, itemSize));
        _block = std::move(fresh);
        _itemSize = itemSize;
        _rows = rows;
        _columns = columns;
        return 0;
    }
    // The old shape stays although the code is 0, so a caller that needs the real dimensions must
    // ask GetSize().
    if (rows == 0 || columns == 0 || itemSize == 0)
        return 0;
    if (keep && itemSize == _itemSize) {
        auto fresh = std::make_unique<CMemoryBlock>(_controller);
        int16_t code = fresh->Grow(_bytesFor(rows, columns, itemSize), 0);
        if (code != 0)
            return code;
        // Clears the whole block first; the copy below then overwrites only the area both shapes
        // share.
        _zero(*fresh, _bytesFor(rows, columns, itemSize));
        char* to = fresh->Lock();
        char* from = _block->Lock();
        if (!to || !from)
            code = kNoRoom;
        else {
            const int keptRows = std::min(rows, _rows), keptColumns = std::min(columns, _columns);
            // Rows are copied one at a time because their length differs between the blocks. From
            // 2 x 3 to 3 x 2 with 1-byte items, row 1 moves from byte 3 to byte 2 and keeps two of
            // its three items.
            for (int r = 0; r < keptRows; ++r)
                std::memcpy(to + static_cast<int64_t>(r) * columns * itemSize,
                            from + static_cast<int64_t>(r) * _columns * itemSize,
                            static_cast<size_t>(keptColumns) * itemSize);
        }
        fresh->Unlock();
        _block->Unlock();
        if (code != 0)
            return code;
        // Asked after the unlock above, so it is true only when a caller still holds a lock. The
        // new block is then locked for that caller, but item pointers taken earlier belong to the
        // old block and must be fetched again.
        const bool locked = _block->IsLocked();
        _block = std::move(fresh);
        if (locked)
            _block->Lock();
        _rows = rows;
        _columns = columns;
        return 0;
    }
    // Without keep, items may change place: going from 2 x 3 to 3 x 2, the item at (1, 0) has
    // linear index 3 and is afterwards found at (1, 1).
    return AdjustAllocationArray(rows, columns);
}

void CArray2D::Fill(char* item)
{
    // The item must supply _itemSize bytes. If the block cannot be locked, nothing is written and
    // the caller is not told.
    CScopedItems items(*this);
    if (!items.Base())
        return;
    const int64_t count = static_cast<int64_t>(_rows) * _columns;
    for (int64_t k = 0; k < count; ++k)
        std::memcpy(items.Base() + k * _itemSize, item, _itemSize);
}

int CArray2D::CountItems()
{
    // Cannot overflow, since _bytesFor admits no shape of more than INT_MAX items.
    return _rows * _columns;
}

bool CArray2D::_copyItem(int row, int column, char* item, bool in)
{
    const int64_t offset = CalculateItemOffset(row, column);
    if (offset < 0)
        return false;
    CScopedItems items(*this);
    if (!items.Base())
        return false;
    if (in)
        std::memcpy(items.Base() + offset, item, _itemSize);
    else
        std::memcpy(item, items.Base() + offset, _itemSize);
    return true;
}

bool CArray2D::SetItem(int row, int column, char* item)
{
    return _copyItem(row, column, item, true);
}

bool CArray2D::SetItem(int index, char* item)
{
    // Zero columns would divide by zero below. The upper bound is left to the row check: in a 2 x
    // 3 array, index 5 becomes (1, 2), while index 6 becomes row 2 and is refused.
    if (_columns == 0 || index < 0)
        return false;
    return _copyItem(index / _columns, index % _columns, item, true);
}

bool CArray2D::GetItem(int row, int column, char* item)
{
    return _copyItem(row, column, item, false);
}

bool CArray2D::GetItem(int index, char* item)
{
    if (_columns == 0 || index < 0)
        return false;
    return _copyItem(index / _columns, index % _columns, item, false);
}

char* CArray2D::GetItemPtr(int row, int column)
{
    const int64_t offset = CalculateItemOffset(row, column);
    if (offset < 0 || !IsLocked() || !_block->Locked())
        return nullptr;
    return _block->Locked() + offset;
}

char* CArray2D::GetItemPtr(int index)
{
    if (_columns == 0 || index < 0)
        return nullptr;
    return GetItemPtr(index / _columns, index % _columns);
}

bool CArray2D::GetRow(int row, char** first)
{
    // On false, *first is left as it was. On true it points at _columns consecutive items, usable
    // only while the lock is held.
    if (row < 0 || row >= _rows || !IsLocked() || !_block->Locked())
        return false;
    *first = _block->Locked() + static_cast<int64_t>(row) * _columns * _itemSize;
    return true;
}

char* CArray2D::Lock()
{
    return _block->Lock();
}

void CArray2D::Unlock()
{
    _block->Unlock();
}

bool CArray2D::IsLocked()
{
    return _block->IsLocked();
}

int64_t CArray2D::GetStreamSize()
{
    // The dimensions are widened before multiplying; a 2 x 3 array of 4-byte items takes 12 + 24 =
    // 36 bytes.
    return kStreamHeaderSize + static_cast<int64_t>(_rows) * _columns * _itemSize;
}

int CArray2D::GetStreamDataOffset()
{
    return kStreamHeaderSize;
}

int16_t CArray2D::SaveToStream(char* destination)
{
    char* cursor = destination;
    CSerializer out(&cursor);
    out << static_cast<int>(_rows) << static_cast<int>(_columns) << static_cast<unsigned int>(_itemSize);
    return UBlockBytes::Save(*_block, cursor, GetStreamSize() - kStreamHeaderSize);
}

// Needs no array, so a caller can learn a stream's shape before loading it. The three results may
// already be overwritten when it returns false.
bool CArray2D::ReadStreamHeader(const char* source, long length, int& rows, int& columns, unsigned int& itemSize)
{
    if (!source || length < kStreamHeaderSize)
        return false;
    char* cursor = const_cast<char*>(source);
    CSerializer in(&cursor);
    in >> rows >> columns >> itemSize;
    const int64_t bytes = _bytesFor(rows, columns, itemSize);
    // Items of no bytes hold nothing a stream could carry.
    if (itemSize == 0 && rows != 0 && columns != 0)
        return false;
    return bytes >= 0 && bytes <= length - kStreamHeaderSize;
}

int16_t CArray2D::LoadFromStream(const char* source, long length)
{
    int rows = 0, columns = 0;
    unsigned int itemSize = 0;
    if (!ReadStreamHeader(source, length, rows, columns, itemSize))
        return kBadStream;
    // The header was read through a cursor of its own, so the items are addressed from source
    // again. The shape has passed _bytesFor by now, so the size cannot be -1, and the fields
    // change only after the load succeeds.
    const int16_t code = UBlockBytes::Load(_block, source + kStreamHeaderSize, _bytesFor(rows, columns, itemSize));
    if (code != 0)
        return code;
    _rows = rows;
    _columns = columns;
    _itemSize = itemSize;
    return 0;
}

void CArray2D::InitArray(CMemoryController* controller, unsigned int itemSize)
{
    _controller = controller;
    _block->Reset(controller);
    _itemSize = itemSize;
    _rows = 0;
    _columns = 0;
}

int16_t CArray2D::AdjustAllocationArray(int rows, int columns)
{
    const int64_t bytes = _bytesFor(rows, columns, _itemSize);
    if (bytes < 0)
        return kNoRoom;
    // Measured with the old shape, as these are the bytes Grow has to preserve; the new shape is
    // stored after it succeeds.
    const int64_t keep = _bytesFor(_rows, _columns, _itemSize);
    const int16_t code = _block->Grow(bytes, static_cast<uint32_t>(keep));
    if (code != 0)
        return code;
    _rows = rows;
    _columns = columns;
    return 0;
}

void CArray2D::DisposeArray()
{
    _block->Release();
    _rows = 0;
    _columns = 0;
    _itemSize = 0;
}

int16_t CArray2D::CopyArray(CArray2D& source)
{
    // Takes over the source's controller and item size, and sets the shape to 0 x 0 until the
    // memory is granted.
    InitArray(source._controller, source._itemSize);
    const int16_t code = AdjustAllocationArray(source._rows, source._columns);
    if (code != 0)
        return code;
    const int64_t bytes = _bytesFor(_rows, _columns, _itemSize);
    if (bytes == 0)
        return 0;
    CScopedItems from(source);
    CScopedItems to(*this);
    // One copy is enough because both arrays now have the same row length and item size.
    if (from.Base() && to.Base())
        std::memcpy(to.Base(), from.Base(), static_cast<size_t>(bytes));
    return 0;
}

int64_t CArray2D::CalculateItemOffset(int row, int column)
{
    if (row < 0 || row >= _rows || column < 0 || column >= _columns)
        return -1;
    // Widened first so that large arrays do not overflow int. With 3 columns of 4-byte items, (1,
    // 2) lies at (1 x 3 + 2) x 4 = 20.
    return (static_cast<int64_t>(row) * _columns + column) * _itemSize;
}
