#pragma once

// CMultiplyIC: the multiply blending of two 8-bit blocks,
// (s1 x s2 + 255) >> 8, each source first weighted by its view.

#include "ImageCompositionOps.h"

class CMultiplyIC : public imagecomposition::TByteComposition<imagecomposition::TMultiply> {
public:
    explicit CMultiplyIC(char* data = nullptr) : TByteComposition(data) {}
};
