// A rectangle of pixels a coloration test owns, interleaved or planar, 8 or
// 16 bits a sample, described as the coloration filter takes it.
#pragma once

#include "qelColor.h"

#include <cstdint>
#include <vector>

namespace colourtest {

// Allocates a zeroed sample buffer and describes it with three byte strides, so the one address
// formula in at() serves both layouts and the accessors need no layout case of their own.
// rect.data points into bytes, so the vector must keep its storage while the rectangle is in use.
struct TColorationImage {
    std::vector<uint8_t> bytes;
    qelColor_IMAGERECT rect{};

    TColorationImage(uint32_t width, uint32_t height, uint16_t depth, uint16_t planes, bool planar = false)
    {
        const uint32_t sample = depth / 8u;
        bytes.assign(static_cast<size_t>(width) * height * planes * sample, 0);
        rect.version = 2;
        rect.width = width;
        rect.height = height;
        rect.depth = depth;
        rect.planes = planes;
        rect.space = 0xFFFF;
        rect.data = bytes.data();
        if (planar) {
            // Each plane is a whole image here: 4 by 2 pixels at 8 bits give a column stride of 1,
            // a row stride of 4 and a plane stride of 8.
            rect.colBytes = sample;
            rect.rowBytes = sample * width;
            rect.planeBytes = sample * width * height;
        } else {
            // The samples of a pixel lie side by side: width 4 with 3 planes at 16 bits gives
            // plane 2, column 6 and row 24.
            rect.planeBytes = sample;
            rect.colBytes = sample * planes;
            rect.rowBytes = rect.colBytes * width;
        }
    }
    uint8_t* at(uint32_t x, uint32_t y, uint32_t p)
    {
        return bytes.data() + y * rect.rowBytes + x * rect.colBytes + p * rect.planeBytes;
    }
    void set(uint32_t x, uint32_t y, uint32_t p, uint32_t value)
    {
        uint8_t* s = at(x, y, p);
        if (rect.depth == 16)
            *reinterpret_cast<uint16_t*>(s) = static_cast<uint16_t>(value);
        else
            *s = static_cast<uint8_t>(value);
    }
    // By pixel index, row by row.
    void set(uint32_t index, uint32_t p, unsigned value) { set(index % rect.width, index / rect.width, p, value); }
    unsigned get(uint32_t index, uint32_t p)
    {
        const uint8_t* s = at(index % rect.width, index / rect.width, p);
        return rect.depth == 16 ? *reinterpret_cast<const uint16_t*>(s) : *s;
    }
};

} // namespace colourtest
