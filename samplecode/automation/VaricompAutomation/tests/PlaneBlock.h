#pragma once

// The 8-bit test block the separation tests run pixel filters over:
// `planes` planes interleaved per pixel (plane step 1, column step
// `planes`), `width` x `height` pixels over `data`, normal plane map.

#include "qelTypes.h"

#include <cstdint>
#include <cstring>

inline qelTypes::TImageRect PlaneBlock(uint8_t* data, int planes, int width, int height = 1)
{
    qelTypes::TImageRect r{};
    r.version = 3;
    r.bounds = qelTypes::VRect{0, 0, height, width};
    r.hiPlane = int16_t(planes - 1);
    r.colBytes = planes;
    r.rowBytes = int64_t(planes) * width;
    r.planeBytes = 1;
    std::memcpy(r.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof r.planeMap);
    r.data = data;
    r.depth = 8;
    return r;
}
