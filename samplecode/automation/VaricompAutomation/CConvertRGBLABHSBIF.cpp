/*
 * Expands each RGB pixel into its own bytes, Lab and hue, saturation, brightness and lightness,
 * all worked out by the one CFastColor8RGB made in the constructor. Filter only reads that
 * converter, and extra source planes are carried along behind the results.
 */
#include "CConvertRGBLABHSBIF.h"

CConvertRGBLABHSBIF::CConvertRGBLABHSBIF() : _color(std::make_unique<CFastColor8RGB>()) {}

CConvertRGBLABHSBIF::~CConvertRGBLABHSBIF() = default;

int16_t CConvertRGBLABHSBIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (!src || !dst || !srcRect || !dstRect)
        return kParamErr;
    const int64_t srcPlanes = int64_t(src->hiPlane) - src->loPlane + 1;
    const int64_t dstPlanes = int64_t(dst->hiPlane) - dst->loPlane + 1;
    // Three source planes need ten in the destination, four need eleven.
    if (srcPlanes < 3 || dstPlanes < srcPlanes + 7)
        return kFailed;
    // The destination rectangle alone sets the size; srcRect gives only the top left corner to
    // read from.
    const int64_t rows = int64_t(dstRect->bottom) - dstRect->top;
    const int64_t cols = int64_t(dstRect->right) - dstRect->left;
    if (rows <= 0 || cols <= 0)
        return 0;
    const CFastColor8RGB& color = *_color;
    const auto* inBase = static_cast<const uint8_t*>(src->data);
    auto* outBase = static_cast<uint8_t*>(dst->data);
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* in = inBase + (srcRect->top + y) * src->rowBytes + srcRect->left * src->colBytes;
        uint8_t* out = outBase + (dstRect->top + y) * dst->rowBytes + dstRect->left * dst->colBytes;
        for (int64_t x = 0; x < cols; ++x, in += src->colBytes, out += dst->colBytes) {
            const unsigned r = in[0], g = in[src->planeBytes], b = in[2 * src->planeBytes];
            float L, A, B;
            color.CalculateLab(r, g, b, L, A, B);
            unsigned h, s, v, l;
            color.CalculateHSBL(r, g, b, h, s, v, l);
            const int64_t p = dst->planeBytes;
            out[0] = uint8_t(r);
            out[p] = uint8_t(g);
            out[2 * p] = uint8_t(b);
            // Fractions are cut off, not rounded: L 50 gives 127.5 and is stored as 127. Going
            // through int keeps negative or large values defined, as the narrowing to a byte then
            // wraps.
            out[3 * p] = uint8_t(static_cast<int>(L * 255.0f / 100.0f));
            out[4 * p] = uint8_t(static_cast<int>(A + 128.0f));
            out[5 * p] = uint8_t(static_cast<int>(B + 128.0f));
            out[6 * p] = uint8_t(h);
            out[7 * p] = uint8_t(s);
            out[8 * p] = uint8_t(v);
            out[9 * p] = uint8_t(l);
            // Source plane 3 lands in plane 10.
            for (int64_t k = 3; k < srcPlanes; ++k)
                out[(k + 7) * p] = in[k * src->planeBytes];
        }
    }
    return 0;
}
