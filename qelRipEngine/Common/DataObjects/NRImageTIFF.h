#pragma once

// A TIFF image source, which may hold a pyramid of resolutions. GetPyramid
// selects the level for the scale factors and answers 0, after which GetImage
// gives that level; the element here has no pyramid (IsPyramid false,
// GetPyramid -1).

#include "NRImage.h"

class NRImageTIFF : public NRImage {
    NDECLARE_DYNAMIC(NRImageTIFF)
public:
    using NRImage::NRImage;
    ~NRImageTIFF() override;

    virtual bool IsPyramid();
    virtual int32_t GetPyramid(double sx, double sy);
};
