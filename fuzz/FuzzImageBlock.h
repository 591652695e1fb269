#pragma once

#include "qelTypes.h"

#include <cstdint>
#include <vector>

namespace qelfuzz {

// A small interlaced RGB pixel block (version 2, 8 bits) that readers'
// documents are filtered into, and its whole area.
struct TImageBlock {
    static constexpr int kSide = 16;

    TImageBlock() : pixels(kSide * kSide * 3)
    {
        image.version = 2;
        image.bounds = {0, 0, kSide, kSide};
        image.loPlane = 0;
        image.hiPlane = 2;
        image.colBytes = 3;
        image.rowBytes = kSide * 3;
        image.planeBytes = 1;
        for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
            image.planeMap[i] = int16_t(i);
        image.data = pixels.data();
    }
    TImageBlock(const TImageBlock&) = delete;
    TImageBlock& operator=(const TImageBlock&) = delete;

    std::vector<uint8_t> pixels;
    qelTypes::TImageRect image{};
    qelTypes::VRect area{0, 0, kSide, kSide};
};

} // namespace qelfuzz
