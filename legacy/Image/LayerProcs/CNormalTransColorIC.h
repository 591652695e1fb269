#pragma once

// CNormalTransColorIC: normal blending with a key colour: where a channel
// of the second source equals the key, the first source (weighted by its
// view) shows; elsewhere the second source (weighted by its view).

#include "ImageCompositionOps.h"

class CNormalTransColorIC : public imagecomposition::TByteComposition<imagecomposition::TNormalKey> {
public:
    explicit CNormalTransColorIC(char* data = nullptr) : TByteComposition(data) {}
};
