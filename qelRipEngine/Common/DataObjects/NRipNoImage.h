#pragma once

// A handle that holds no image, for a result that a call fills in or that
// may stay empty. QelVImage() opens a placeholder image of libvips' of its
// own, whose making and unmaking cost more than a small object's whole
// pipeline asks of its other steps; this handle makes nothing. It answers
// isValid() with false and takes an image by assignment; nothing else may
// be asked of it before it holds one.

#include "QelVImage.h"

inline QelVImage NRipNoImage()
{
    return QelVImage(static_cast<VipsImage*>(nullptr));
}
