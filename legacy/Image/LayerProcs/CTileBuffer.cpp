#include "CTileBuffer.h"

#include <climits>
#include <cstring>

char* AllocTileBlock(CMemoryController* controller, int64_t size)
{
    if (!controller || size < 0 || size > INT_MAX)
        throw int16_t(-108);
    char* block = controller->Alloc(static_cast<int>(size));
    if (!block) {
        const int16_t code = controller->Error();
        throw int16_t(code ? code : -108);
    }
    return block;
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
    _controller = controller;
    _bounds = bounds;
    _depth = depth;
    const int64_t width = int64_t(bounds.right) - bounds.left, height = int64_t(bounds.bottom) - bounds.top;
    const int64_t rowBytes = width > 0 && depth > 0 ? (width * depth + 7) / 8 : 0;
    if (rowBytes > INT_MAX)
        throw int16_t(-108);
    _rowBytes = static_cast<int32_t>(rowBytes);
    _dataSize = height > 0 ? height * rowBytes : 0;
    _block = AllocTileBlock(controller, _dataSize);
}

void CTileBuffer::DisposeTileBuffer()
{
    if (_block && _controller) {
        if (_lockCount)
            _controller->Unlock(_block);
        _controller->Release(_block);
    }
    _block = nullptr;
    _data = nullptr;
    _lockCount = 0;
    _dataSize = 0;
    _rowBytes = 0;
}

void CTileBuffer::SetOrigin(int32_t h, int32_t v)
{
    const int32_t width = _bounds.right - _bounds.left, height = _bounds.bottom - _bounds.top;
    _bounds = VRect{v, h, v + height, h + width};
}

void CTileBuffer::Fill(uint8_t value)
{
    char* data = Lock();
    if (data)
        std::memset(data, value, size_t(_dataSize));
    Unlock();
}

char* CTileBuffer::Lock()
{
    if (!_block)
        return nullptr;
    if (_lockCount == 0) {
        _data = _controller->Lock(_block, 0);
        if (!_data)
            throw int16_t(-108);
    }
    ++_lockCount;
    return _data;
}

void CTileBuffer::Unlock()
{
    if (!_block || _lockCount == 0)
        return;
    if (--_lockCount == 0) {
        _controller->Unlock(_block);
        _data = nullptr;
    }
}
