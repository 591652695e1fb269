#pragma once

// UTexturePixel: the pixel operations a channel filter of a coloration runs
// when its item carries a texture. The grey operations turn the channel's
// running value into ink; the colour operations lay the texture pixel at the
// document position over the colour composed so far, as strong as the ink
// and the record's strength allow, and hand the simulation bookkeeping the
// texture colours. Their data is a TItemNTextureFilterData.
//
// Arithmetic is unsigned integer with the +255 >> 8 rounding (+65535 >> 16
// on 16-bit pixels, whose cover and texture are widened by 257). A running
// value of 255 means no ink: the colour operations then change nothing, as
// they do where the repeater has no texture pixel. No allocation.

#include "UChannelPixel.h"

#include <cstdint>

struct UTexturePixel {
    UTexturePixel() = delete;

    static void Gray8(uint32_t& v, uint32_t a, uint32_t b, uint32_t c, uint32_t& P, uint32_t& Q);
    static void GrayBackground8(uint32_t& v, uint32_t a, uint32_t b, uint32_t c, uint32_t& P, uint32_t& Q);
    static void Gray16(uint32_t& v, uint32_t a, uint32_t b, uint32_t c, uint32_t& P, uint32_t& Q);
    static void GrayBackground16(uint32_t& v, uint32_t a, uint32_t b, uint32_t c, uint32_t& P, uint32_t& Q);

#define QEL_TEXTURE_COLOR_FN(name)                                                                           \
    static void name(uint32_t v, uint32_t coverage, uint8_t* d, uint32_t planeBytes, uint32_t* S,            \
                     int32_t* G, double opacity, uint32_t n, const void* record, const void** back,          \
                     int32_t x, int32_t y)
    QEL_TEXTURE_COLOR_FN(ColorRGB8);
    QEL_TEXTURE_COLOR_FN(ColorRGB16);
    QEL_TEXTURE_COLOR_FN(ColorCMYK8);
    QEL_TEXTURE_COLOR_FN(ColorCMYK16);
    QEL_TEXTURE_COLOR_FN(ColorLab8);
    QEL_TEXTURE_COLOR_FN(ColorLab16);
#undef QEL_TEXTURE_COLOR_FN

    // The colour operation of a framework colour space (1 RGB, 3 Lab,
    // 4 CMYK) at a depth of 8 or 16; null for any other.
    static UChannelPixel::TColorFn ColorFor(int space, int depth);
};
