/*
 * Fills a rectangle with one constant colour, held as raw bytes that callers write through the
 * record address. No source pixels are asked for or read. Filter hands both depths to the byte
 * routine, which reads the colour as one byte or two bytes a plane according to the destination's
 * depth.
 */
#include "CFillColorIF.h"

#include <cstring>

char* CFillColorIF::GetFilterDataAddr()
{
    return _colour;
}

int16_t CFillColorIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect*,
                                       const TChannelMap*, int)
{
    *srcRect = VRect{0, 0, 0, 0};
    std::memset(srcMap, 0, sizeof(TChannelMap));
    // Set after the clearing, which would otherwise leave mode 0.
    srcMap->mode = -1;
    *srcMode = -1;
    return 0;
}

int16_t CFillColorIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return FilterByte(src, dst, srcRect, dstRect);
}

int16_t CFillColorIF::FilterVec(TImageRect*, TImageRect*, VRect*, VRect*)
{
    // Reports success without writing a pixel.
    return 0;
}

int16_t CFillColorIF::FilterByte(TImageRect*, TImageRect* dst, VRect*, VRect* dstRect)
{
    if (!dst || !dstRect)
        return 0;
    const int depth = dst->Depth();
    if (depth != 8 && depth != 16)
        return kFailed;
    // Widened before subtracting, so extreme coordinates cannot overflow; an inverted rectangle
    // comes out negative and is left unfilled.
    const int64_t rows = int64_t(dstRect->bottom) - dstRect->top;
    const int64_t pixels = int64_t(dstRect->right) - dstRect->left;
    const int planes = dst->hiPlane - dst->loPlane + 1;
    if (rows <= 0 || pixels <= 0 || planes <= 0)
        return 0;
    // The colour holds at most one value a plane of a block.
    if (planes > qelTypes::kMaxPlanes)
        return kParamErr;
    uint8_t* row = static_cast<uint8_t*>(dst->data) + dstRect->left * dst->colBytes + dstRect->top * dst->rowBytes;
    if (depth == 16) {
        // Clearing the low bit keeps the step a whole number of 16-bit samples: 3 becomes 2. Plane
        // k takes colour bytes 2k and 2k + 1 in memory order.
        const int64_t planeStep = dst->planeBytes & ~int64_t(1);
        for (int64_t y = 0; y < rows; ++y, row += dst->rowBytes)
            for (int64_t x = 0; x < pixels; ++x)
                for (int k = 0; k < planes; ++k)
                    std::memcpy(row + x * dst->colBytes + k * planeStep, _colour + 2 * k, 2);
        return 0;
    }
    if (planes > 1) {
        for (int64_t y = 0; y < rows; ++y, row += dst->rowBytes)
            for (int64_t x = 0; x < pixels; ++x)
                for (int k = 0; k < planes; ++k)
                    row[x * dst->colBytes + k * dst->planeBytes] = uint8_t(_colour[k]);
        return 0;
    }
    // One plane: each row is a run of bytes, written a word at a time.
    const uint8_t value = uint8_t(_colour[0]);
    // Repeats the byte four times: 0x7F gives 0x7F7F7F7F, the same in either byte order.
    const uint32_t word = value * 0x01010101u;
    for (int64_t y = 0; y < rows; ++y, row += dst->rowBytes) {
        uint8_t* p = row;
        for (int64_t w = 0; w < pixels / 4; ++w, p += 4)
            std::memcpy(p, &word, 4);
        // The remainder after whole words: 7 pixels take one word and three single bytes.
        for (int64_t b = 0; b < pixels % 4; ++b)
            *p++ = value;
    }
    return 0;
}
