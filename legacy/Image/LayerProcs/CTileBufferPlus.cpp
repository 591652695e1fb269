/*
 * Works out the row, column and plane steps of a block of several channels, allocates it and
 * describes it in a TImageRect. The steps are fixed at initialisation, and Lock copies them into
 * the record, so a reader can address planar and interlaced blocks with the same formula.
 */
#include "CTileBufferPlus.h"

#include <algorithm>
#include <climits>
#include <cstring>

CTileBufferPlus::CTileBufferPlus(CMemoryController* controller, const VRect& bounds, int32_t depth,
                                 int32_t channels, bool interlaced)
{
    InitTileBuffer(controller, bounds, depth, channels, interlaced);
}

CTileBufferPlus::~CTileBufferPlus()
{
    DisposeTileBuffer();
}

void CTileBufferPlus::InitTileBuffer(CMemoryController* controller, const VRect& bounds, int32_t depth,
                                     int32_t channels, bool interlaced)
{
    _bounds = bounds;
    _depth = depth;
    _channels = channels;
    // Reversed bounds and negative depths or channel counts become 0, giving an empty block
    // instead of a negative size.
    const int64_t width = std::max<int64_t>(0, int64_t(bounds.right) - bounds.left);
    const int64_t height = std::max<int64_t>(0, int64_t(bounds.bottom) - bounds.top);
    const int64_t d = std::max(depth, 0), n = std::max(channels, 0);
    // Widths, depths, planes and heights multiply in 64 bits, each product
    // checked: a block the controller cannot address is refused, not wrapped.
    const auto mul = [](int64_t a, int64_t b) {
        int64_t r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            throw int16_t(-108);
        return r;
    };
    int64_t rowBytes, colBytes, planeBytes, size;
    // For 10 x 4 pixels with 3 channels at depth 8, interlaced gives row 30, column 3, plane 1,
    // and planar gives row 10, column 1, plane 40. Both take 120 bytes.
    if (interlaced) {
        rowBytes = (mul(mul(width, d), n) + 7) / 8;
        colBytes = mul(n, d / 8);
        planeBytes = d / 8;
        size = mul(height, rowBytes);
    } else {
        rowBytes = (mul(width, d) + 7) / 8;
        colBytes = d / 8;
        planeBytes = mul(height, rowBytes);
        size = mul(n, planeBytes);
    }
    // The steps are stored in 32 bits and must fit before the casts. The total size is left to
    // Allocate, which refuses anything above INT_MAX.
    if (rowBytes > INT_MAX || planeBytes > INT_MAX || colBytes > INT_MAX)
        throw int16_t(-108);
    _rowBytes = int32_t(rowBytes);
    _colBytes = int32_t(colBytes);
    _planeBytes = int32_t(planeBytes);
    _dataSize = size;
    _block.Allocate(controller, size);
}

void CTileBufferPlus::DisposeTileBuffer()
{
    _block.Dispose();
    _dataSize = 0;
    _rowBytes = 0;
}

char* CTileBufferPlus::Lock(TImageRect* record)
{
    char* data = _block.Lock();
    // Without a block the record is left as it was, so callers must test the returned address
    // before reading it.
    if (data && record) {
        record->version = 2;
        record->bounds = _bounds;
        record->loPlane = 0;
        // The last plane is inclusive: 3 channels give planes 0 to 2.
        record->hiPlane = int16_t(_channels - 1);
        record->colBytes = _colBytes;
        record->rowBytes = _rowBytes;
        record->planeBytes = _planeBytes;
        std::memcpy(record->planeMap, qelTypes::kNormalPlaneMap.data(), sizeof record->planeMap);
        record->data = data;
        record->masks = nullptr;
    }
    return data;
}
