/*
 * Composites ink channels over a colour, one pixel at a time. Filter leads through FilterByte,
 * which picks the variant by the record's version, and both variants end in _pass, differing only
 * in whether value tables are applied. SetFilterData must supply the record first; the zeroed
 * default has no channels and leaves pixels unchanged. Within a pixel the channels apply in index
 * order, each working on the colour the previous one left.
 */
#include "CColorationIF.h"

#include "SepFilterParts.h"

#include <algorithm>
#include <cstring>

CColorationIF::~CColorationIF() = default;

void CColorationIF::SetFilterData(char* data)
{
    // Copies the record but not the tables it points to. Null keeps the current record.
    if (data)
        std::memcpy(&_record, data, sizeof _record);
}

int16_t CColorationIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                        const VRect* dstRect, const TChannelMap* dstMap, int dstMode)
{
    if (srcRect && dstRect)
        *srcRect = *dstRect;
    if (srcMap) {
        if (dstMap)
            *srcMap = *dstMap;
        else
            std::memset(srcMap, 0, sizeof *srcMap);
        // Set even without a destination map, because the inks are read from all these channels
        // whatever the destination asks for.
        srcMap->composite = qelsep::kAllChannels;
        srcMap->extra = qelsep::kAllChannels;
    }
    if (srcMode)
        *srcMode = dstMode;
    return 0;
}

int16_t CColorationIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return FilterByte(src, dst, srcRect, dstRect);
}

int16_t CColorationIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return _record.version == 2 ? FilterByteV2(src, dst, srcRect, dstRect)
                                : FilterByteV1(src, dst, srcRect, dstRect);
}

int16_t CColorationIF::FilterByteV1(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return _pass(src, dst, srcRect, dstRect, false);
}

int16_t CColorationIF::FilterByteV2(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return _pass(src, dst, srcRect, dstRect, true);
}

int16_t CColorationIF::_pass(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect,
                             bool valueTables)
{
    const TRecord& r = _record;
    // A record may come from anywhere: the tables hold 56 channels.
    const int n = std::clamp(r.count, 0, kChannels);
    if (!dst || !dstRect || !dst->data || int(dst->hiPlane) - dst->loPlane + 1 < 3)
        return kParamErr;
    // The source is needed only when there are channels; with none, a null source is accepted and
    // the pass just writes the start colour.
    if (n > 0 && (!src || !srcRect || !src->data || int(src->hiPlane) - src->loPlane + 1 < n))
        return kParamErr;
    int opacity[kChannels];
    // Clamping keeps the ink amount below within 0 to 255, and so the colour table index too.
    for (int i = 0; i < n; ++i)
        opacity[i] = std::clamp(r.opacity[i], 0, 255);
    const int64_t rows = int64_t(dstRect->bottom) - dstRect->top;
    const int64_t cols = int64_t(dstRect->right) - dstRect->left;
    const int64_t dp = dst->planeBytes;
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* in = n > 0 ? static_cast<const uint8_t*>(src->data) +
                                        (srcRect->top + y) * src->rowBytes + srcRect->left * src->colBytes
                                  : nullptr;
        uint8_t* out = static_cast<uint8_t*>(dst->data) + (dstRect->top + y) * dst->rowBytes +
                       dstRect->left * dst->colBytes;
        for (int64_t x = 0; x < cols; ++x, out += dst->colBytes) {
            int c[3];
            // Without the start flag the destination is also an input, so its pixels must be
            // filled beforehand.
            for (int k = 0; k < 3; ++k)
                c[k] = r.startFlag ? r.startColour[k] : out[k * dp];
            for (int i = 0; i < n; ++i) {
                const int32_t blend = r.blend[i];
                if ((blend != kBurn && blend != kMultiply) || !r.colours[i])
                    continue;
                int s = in[i * src->planeBytes];
                // The value is a byte, so a value table must have 256 entries.
                if (valueTables && r.values[i])
                    s = r.values[i][s];
                // Adding 255 lets full ink at full opacity reach 255: (255 x 255 + 255) >> 8 =
                // 255. A value of 128 at opacity 128 gives (127 x 128 + 255) >> 8 = 64, which
                // picks entry 191.
                const int a = ((255 - s) * opacity[i] + 255) >> 8;
                if (a == 0)
                    continue;
                const uint8_t* entry = r.colours[i] + 4 * (255 - a);
                for (int k = 0; k < 3; ++k) {
                    if (blend == kMultiply) {
                        // The same rounding makes 255 neutral: 200 under an entry byte of 255
                        // gives 51255 >> 8 = 200.
                        c[k] = (c[k] * entry[k] + 255) >> 8;
                    } else {
                        // Adds the darkness of both colours and stops at black: entry 155 over 200
                        // gives w = 100 + 55 = 155, so 100 remains.
                        const int w = (255 - entry[k]) + (255 - c[k]);
                        c[k] = w > 254 ? 0 : 255 - w;
                    }
                }
            }
            for (int k = 0; k < 3; ++k)
                out[k * dp] = uint8_t(c[k]);
            // The pointer stays null when there are no channels.
            if (in)
                in += src->colBytes;
        }
    }
    return 0;
}
