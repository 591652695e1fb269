/*
 * Picks one plane of the source by index and repeats its samples across the destination planes.
 * SetFilterData stores the index, and Filter checks it against the planes it is actually given, so
 * the index may be set before any image is known. Filter then works out both start addresses and
 * copies in the loop that suits the layout.
 */
#include "CSplitChannelIF.h"

#include <cstring>

CSplitChannelIF::~CSplitChannelIF() = default;

void CSplitChannelIF::SetFilterData(char* data)
{
    // Copied bytewise, so the record needs no particular alignment, but it must hold at least four
    // bytes.
    if (data)
        std::memcpy(&_channel, data, sizeof _channel);
}

int16_t CSplitChannelIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (!src || !dst || !srcRect || !dstRect || !src->data || !dst->data)
        return kParamErr;
    const int srcPlanes = src->hiPlane - src->loPlane + 1;
    const int dstPlanes = dst->hiPlane - dst->loPlane + 1;
    // An index outside the source returns success, not an error, so callers cannot tell from the
    // code that nothing was copied.
    if (_channel < 0 || _channel >= srcPlanes || dstPlanes <= 0)
        return 0;
    // The destination rectangle alone sets the size; the source rectangle gives only the start, so
    // the source must hold as many pixels from there.
    const int64_t width = int64_t(dstRect->right) - dstRect->left;
    const int64_t height = int64_t(dstRect->bottom) - dstRect->top;
    if (width <= 0 || height <= 0)
        return 0;
    // planeBytes selects the channel in either layout: channel 2 starts 2 bytes in when
    // interleaved, or two whole planes in when planar.
    const auto* from = static_cast<const uint8_t*>(src->data) + int64_t(srcRect->top) * src->rowBytes +
                       int64_t(srcRect->left) * src->colBytes + int64_t(_channel) * src->planeBytes;
    auto* to = static_cast<uint8_t*>(dst->data) + int64_t(dstRect->top) * dst->rowBytes +
               int64_t(dstRect->left) * dst->colBytes;
    const bool srcInterleaved = src->planeBytes == 1;
    const bool dstInterleaved = dst->planeBytes == 1;
    if (srcInterleaved && dstInterleaved) {
        for (int64_t y = 0; y < height; ++y) {
            const uint8_t* s = from + y * src->rowBytes;
            uint8_t* d = to + y * dst->rowBytes;
            for (int64_t x = 0; x < width; ++x, s += src->colBytes)
                for (int k = 0; k < dstPlanes; ++k)
                    *d++ = *s;
        }
    } else if (!srcInterleaved && !dstInterleaved) {
        // The source row does not depend on k, so each destination plane receives the same
        // picture.
        for (int k = 0; k < dstPlanes; ++k)
            for (int64_t y = 0; y < height; ++y) {
                const uint8_t* s = from + y * src->rowBytes;
                uint8_t* d = to + int64_t(k) * dst->planeBytes + y * dst->rowBytes;
                for (int64_t x = 0; x < width; ++x)
                    d[x * dst->colBytes] = s[x * src->colBytes];
            }
    }
    return 0;
}
