/*
 * Sizes a block for one plane of pixels from its bounds and depth, and reaches it through counted
 * locks. CTileBuffer does the arithmetic, while TTileBlock owns the memory and is the only one to
 * call the controller. Initialising again replaces the former block.
 */
#include "CTileBuffer.h"

#include <climits>
#include <cstring>

void TTileBlock::Allocate(CMemoryController* controller, int64_t size)
{
    // The former block goes first, so a failure below leaves the object empty rather than holding
    // old memory.
    Dispose();
    if (!controller || size < 0 || size > INT_MAX)
        throw int16_t(-108);
    char* block = controller->Alloc(static_cast<int>(size));
    if (!block) {
        const int16_t code = controller->Error();
        // An error code of 0 is replaced by -108, so a failure is never thrown as 0.
        throw int16_t(code ? code : -108);
    }
    _controller = controller;
    _block = block;
}

char* TTileBlock::Lock()
{
    if (!_block)
        return nullptr;
    // Only the outermost lock reaches the controller. The count rises after success, so a failed
    // lock leaves it at 0 and needs no Unlock.
    if (_lockCount == 0) {
        _data = _controller->Lock(_block, 0);
        if (!_data)
            throw int16_t(-108);
    }
    ++_lockCount;
    return _data;
}

void TTileBlock::Unlock()
{
    if (!_block || _lockCount == 0)
        return;
    if (--_lockCount == 0) {
        _controller->Unlock(_block);
        _data = nullptr;
    }
}

void TTileBlock::Dispose()
{
    if (_block) {
        // Nested locks amount to one controller lock, so one Unlock is enough at any depth.
        if (_lockCount)
            _controller->Unlock(_block);
        _controller->Release(_block);
    }
    _block = nullptr;
    _data = nullptr;
    _lockCount = 0;
}

CTileBuffer::CTileBuffer(CMemoryController* controller, const VRect& bounds, int32_t depth)
{
    InitTileBuffer(controller, bounds, depth);
}

CTileBuffer::CTileBuffer(CMemoryController* controller, const VRect& bounds, int32_t depth, uint8_t fill)
{
    InitTileBuffer(controller, bounds, depth);
    try {
        Fill(fill);
    } catch (...) {
        DisposeTileBuffer();
        throw;
    }
}

CTileBuffer::~CTileBuffer()
{
    DisposeTileBuffer();
}

void CTileBuffer::InitTileBuffer(CMemoryController* controller, const VRect& bounds, int32_t depth)
{
    _bounds = bounds;
    _depth = depth;
    const int64_t width = int64_t(bounds.right) - bounds.left, height = int64_t(bounds.bottom) - bounds.top;
    // Rows are rounded up to whole bytes: width 10 at depth 1 gives (10 + 7) / 8 = 2. Empty or
    // reversed bounds give 0.
    const int64_t rowBytes = width > 0 && depth > 0 ? (width * depth + 7) / 8 : 0;
    if (rowBytes > INT_MAX)
        throw int16_t(-108);
    _rowBytes = static_cast<int32_t>(rowBytes);
    _dataSize = height > 0 ? height * rowBytes : 0;
    _block.Allocate(controller, _dataSize);
}

void CTileBuffer::DisposeTileBuffer()
{
    _block.Dispose();
    _dataSize = 0;
    _rowBytes = 0;
}

void CTileBuffer::Fill(uint8_t value)
{
    char* data = Lock();
    if (data)
        std::memset(data, value, size_t(_dataSize));
    Unlock();
}
