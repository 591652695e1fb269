#pragma once

// The resource controller of one image for the length of one call, and the
// test every image utility makes first: whether the image has pixel data.

#include "QelVImage.h"
#include "WPSRsrcController.h"

struct TImageController {
    explicit TImageController(const QelVImage& image) : handle(qel_RsrcCtrl_Init(image.image())) {}
    ~TImageController()
    {
        if (handle)
            qel_RsrcCtrl_Dispose(handle);
    }
    TImageController(const TImageController&) = delete;
    TImageController& operator=(const TImageController&) = delete;
    void* handle;
};

inline bool HasPixelData(const QelVImage& image)
{
    return image.image() && image.isValid();
}
