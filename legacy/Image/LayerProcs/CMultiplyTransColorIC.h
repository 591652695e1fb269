#pragma once

// CMultiplyTransColorIC: multiply blending with a key colour: where a
// channel of the second source equals the key, the first source unweighted;
// elsewhere the product of both, weighted by the views.

#include "ImageCompositionOps.h"

class CMultiplyTransColorIC : public imagecomposition::TByteComposition<imagecomposition::TMultiplyKey> {
public:
    explicit CMultiplyTransColorIC(char* data = nullptr) : TByteComposition(data) {}
};
