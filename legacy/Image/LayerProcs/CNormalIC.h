#pragma once

// CNormalIC: the normal blending of two 8-bit blocks. With both views the
// first source's weight decides where it has any, and a pixel that neither
// source covers keeps the destination's value; without views the second
// source wins.

#include "ImageCompositionOps.h"

class CNormalIC : public imagecomposition::TByteComposition<imagecomposition::TNormal> {
public:
    explicit CNormalIC(char* data = nullptr) : TByteComposition(data) {}
};
