#pragma once

// CPIImageRectShared: the pixels a layer filter chain produced for one key,
// kept in memory for every coloration item or preview that asks for the
// same texture at the same size, colour space and scale. The pixels are
// computed at a rate of at most 1 and enlarged when the key's rate is above
// 1; they are a planar 8-bit block at the origin (column bytes 1, row bytes
// = width, plane bytes = width x height), the transparency, when the map has
// one, in the plane after the others with a mask descriptor over it. The
// entry keeps its pixels while the key stays the same; a failed computation
// leaves it without pixels, so the next call computes again.
//
// Codes: 0; -108 no memory, no view or no port, or an unexpected failure; the
// chain's and the pixel transfer's codes as they are.

#include "CMemoryController.h"
#include "TImageRectSharedItem.h"

#include <vector>

class CPILayerFilterCTNR;

class CPIImageRectShared {
public:
    CPIImageRectShared(CMemoryController* controller, const TImageRectSharedKey& key);
    virtual ~CPIImageRectShared() = default;
    CPIImageRectShared(const CPIImageRectShared&) = delete;
    CPIImageRectShared& operator=(const CPIImageRectShared&) = delete;

    // One more reference, the time of last use now; the new count.
    virtual int64_t AddImageRectRef();
    // One less when above 0 (the time of last use stays); the new count.
    virtual int64_t RemoveImageRectRef();
    virtual int16_t GetImageRectItem(TImageRectSharedItem* item);
    virtual int16_t FilterImageRectItem(const qelTypes::VRect* rect, const qelTypes::TChannelMap& map, long value,
                                        double rate, CPILayerFilterCTNR* chain, TImageRectSharedItem* item,
                                        const char* name);

    const TImageRectSharedKey& Key() const { return _key; }
    int64_t RefCount() const { return _refCount; }
    uint32_t LastUse() const { return _lastUse; }
    bool HasPixels() const { return !_pixels.empty(); }

private:
    void _snapshot(TImageRectSharedItem* item);
    int16_t _compute(const qelTypes::VRect& wanted, const qelTypes::TChannelMap& map, long value, double rate,
                     CPILayerFilterCTNR* chain);
    // Describes `bytes` as the planar block of a rectangle of this size.
    void _describe(std::vector<uint8_t>& bytes, int32_t width, int32_t height);

    CMemoryController* _controller;
    int64_t _refCount = 0;
    TImageRectSharedKey _key;
    std::vector<uint8_t> _pixels;
    qelTypes::TImageRect _imageRect{};
    int16_t _transparencyPlane = -1;
    layerprocs::TTransparencyView _mask;
    uint32_t _lastUse = 0;
};
