#pragma once

// CMaxIC: the lighter of the two sources, channel by channel; views and
// keys are not used.

#include "ImageCompositionOps.h"

class CMaxIC : public imagecomposition::TByteComposition<imagecomposition::TMax> {
public:
    explicit CMaxIC(char* data = nullptr) : TByteComposition(data) {}
};
