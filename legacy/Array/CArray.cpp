/*
 * Keeps a counted run of equal-sized items in one CMemoryBlock, with _count and _itemSize saying
 * how its bytes are read. A change of count passes through _bytesFor and then the block's Grow,
 * and the new count is stored only after both have accepted it. Item access turns an index into an
 * offset with CalculateItemOffset and addresses the block under a lock. CopyArray resets this
 * array before it fills it, so assignment has to dispose of the old block first.
 */
#include "CArray.h"

#include "CMemoryBlock.h"
#include "CSerializer.h"
#include "UBlockBytes.h"

#include <cstring>

CArray::CArray(CMemoryController* controller) : CArray(controller, 0, 0) {}

CArray::CArray(CMemoryController* controller, unsigned int itemSize) : CArray(controller, 0, itemSize) {}

// Every array asks for its block at once, a zero-byte one for no items.
CArray::CArray(CMemoryController* controller, int count, unsigned int itemSize)
    : _controller(controller), _block(std::make_unique<CMemoryBlock>(controller))
{
    // Must precede the adjustment, which multiplies the count by _itemSize. The constructor drops
    // the adjustment's code, so a refused count shows up as GetSize() 0.
    InitArray(controller, itemSize);
    AdjustAllocationArray(count);
}

CArray::CArray(CArray& source) : _controller(source._controller), _block(std::make_unique<CMemoryBlock>(source._controller))
{
    CopyArray(source);
}

// Defaulted here because unique_ptr needs the complete CMemoryBlock to delete it, and the header
// only declares that class.
CArray::~CArray() = default;

int64_t CArray::_bytesFor(int count, unsigned int itemSize)
{
    if (count < 0)
        return -1;
    // A non-negative int times a 32-bit size stays below 2^63, so the product cannot wrap before
    // the limit is tested.
    const uint64_t bytes = static_cast<uint64_t>(count) * itemSize;
    if (bytes > static_cast<uint64_t>(CMemoryBlock::kLargestBlock))
        return -1;
    return static_cast<int64_t>(bytes);
}

CArray& CArray::operator=(CArray& source)
{
    if (&source == this || IsLocked())
        return *this;
    // CopyArray begins by making the block forget its memory without releasing it, so the release
    // has to come first. If the copy is then refused, the array is left empty, not with its old
    // items.
    DisposeArray();
    CopyArray(source);
    return *this;
}

CMemoryController* CArray::GetMemoryController()
{
    return _controller;
}

int CArray::GetSize()
{
    return _count;
}

int16_t CArray::Resize(int count, unsigned int itemSize)
{
    if (count == _count && itemSize == _itemSize)
        return 0;
    // Five items of size 0 count as empty too: they hold no bytes to keep.
    if (_count == 0 || _itemSize == 0) {
        if (_bytesFor(count, itemSize) < 0)
            return kNoRoom;
        // The new block is asked for before the old one goes, so a refusal
        // leaves the array as it was.
        auto fresh = std::make_unique<CMemoryBlock>(_controller);
        const int16_t code = fresh->Grow(_bytesFor(count, itemSize), 0);
        if (code != 0)
            return code;
        _block = std::move(fresh);
        _itemSize = itemSize;
        _count = count;
        return 0;
    }
    return AdjustAllocationArray(count);
}

// Takes its own lock, so callers need none; the buffer at item must hold _itemSize bytes.
bool CArray::_copyItem(int index, char* item, bool in)
{
    const int64_t offset = CalculateItemOffset(index);
    if (offset < 0)
        return false;
    CBlockLock items(*_block);
    if (!items.Base())
        return false;
    if (in)
        std::memcpy(items.Base() + offset, item, _itemSize);
    else
        std::memcpy(item, items.Base() + offset, _itemSize);
    return true;
}

bool CArray::SetItem(int index, char* item)
{
    return _copyItem(index, item, true);
}

bool CArray::GetItem(int index, char* item)
{
    return _copyItem(index, item, false);
}

char* CArray::GetItemPtr(int index)
{
    const int64_t offset = CalculateItemOffset(index);
    if (offset < 0 || !IsLocked() || !_block->Locked())
        return nullptr;
    return _block->Locked() + offset;
}

char* CArray::Lock()
{
    return _block->Lock();
}

void CArray::Unlock()
{
    _block->Unlock();
}

bool CArray::IsLocked()
{
    return _block->IsLocked();
}

int64_t CArray::GetStreamSize()
{
    return kStreamHeaderSize + static_cast<int64_t>(_count) * _itemSize;
}

int CArray::GetStreamDataOffset()
{
    return kStreamHeaderSize;
}

// The destination needs GetStreamSize() bytes. The serializer advances cursor itself, so after the
// header it stands at byte 8, where the items go.
int16_t CArray::SaveToStream(char* destination)
{
    char* cursor = destination;
    CSerializer out(&cursor);
    out << static_cast<int>(_count) << static_cast<unsigned int>(_itemSize);
    return UBlockBytes::Save(*_block, cursor, GetStreamSize() - kStreamHeaderSize);
}

int16_t CArray::LoadFromStream(const char* source, long length)
{
    if (!source || length < kStreamHeaderSize)
        return kBadStream;
    char* cursor = const_cast<char*>(source);
    CSerializer in(&cursor);
    int count = 0;
    unsigned int itemSize = 0;
    in >> count >> itemSize;
    // An item no block can hold is refused even when there are no items: the
    // array would keep it and every caller sizing an item buffer would ask
    // for it.
    if (itemSize > static_cast<uint64_t>(CMemoryBlock::kLargestBlock))
        return kBadStream;
    const int64_t bytes = _bytesFor(count, itemSize);
    // Three items of 4 bytes need a length of at least 20; extra bytes at the end are accepted.
    if (bytes < 0 || bytes > length - kStreamHeaderSize)
        return kBadStream;
    const int16_t code = UBlockBytes::Load(_block, cursor, bytes);
    if (code != 0)
        return code;
    _count = count;
    _itemSize = itemSize;
    return 0;
}

void CArray::InitArray(CMemoryController* controller, unsigned int itemSize)
{
    _controller = controller;
    _block->Reset(controller);
    _itemSize = itemSize;
    _count = 0;
}

int16_t CArray::AdjustAllocationArray(int count)
{
    const int64_t bytes = _bytesFor(count, _itemSize);
    if (bytes < 0)
        return kNoRoom;
    const int64_t keep = _bytesFor(_count, _itemSize);
    // Grow gets the bytes wanted and the old bytes to preserve: going from 2 to 5 items of 4 bytes
    // passes 20 and 8.
    const int16_t code = _block->Grow(bytes, static_cast<uint32_t>(keep));
    if (code != 0)
        return code;
    _count = count;
    return 0;
}

void CArray::DisposeArray()
{
    _block->Release();
    _count = 0;
    _itemSize = 0;
}

int16_t CArray::CopyArray(CArray& source)
{
    // Leaves a count of 0, so the adjustment below has no old bytes to preserve and a refusal ends
    // with an empty array.
    InitArray(source._controller, source._itemSize);
    const int16_t code = AdjustAllocationArray(source._count);
    if (code != 0)
        return code;
    const int64_t bytes = _bytesFor(_count, _itemSize);
    if (bytes == 0)
        return 0;
    CBlockLock from(*source._block);
    CBlockLock to(*_block);
    if (from.Base() && to.Base())
        std::memcpy(to.Base(), from.Base(), static_cast<size_t>(bytes));
    return 0;
}

int64_t CArray::CalculateItemOffset(int index)
{
    if (index < 0 || index >= _count)
        return -1;
    return static_cast<int64_t>(index) * _itemSize;
}
