#pragma once

// A Photoshop document source: an image resource under its own class name.

#include "NRImage.h"

class NRImagePSD : public NRImage {
    NDECLARE_DYNAMIC(NRImagePSD)
public:
    NRImagePSD();
    NRImagePSD(const NRImagePSD& other);
    ~NRImagePSD() override;
    using NRImage::operator=;
};
