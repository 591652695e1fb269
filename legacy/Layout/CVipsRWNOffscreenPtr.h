#pragma once

// The image reader over the image engine: opens a file, converts it to
// 8-bit sRGB (through the profile conversion for other interpretations;
// RGB with more than three bands keeps the first three), flips it, and
// copies its pixels into a new mode-0 offscreen filled black first. The
// resolution is the image's pixels per millimetre times 25.4 as 16.16 fixed
// point. The offscreen of a failed read is released, never handed out.

#include "CStRWGWorldPtr.h"

class QelVImage;

class CVipsRWNOffscreenPtr : public CStRWGWorldPtr {
public:
    static constexpr int kStripRows = 128;

    CVipsRWNOffscreenPtr() = default;
    ~CVipsRWNOffscreenPtr() override = default;

    int16_t CustomReadAsGW(const char* path, NOffscreen** offscreen, int32_t* hRes, int32_t* vRes) override;
    virtual int16_t CustomRead(QelVImage* image, NOffscreen** offscreen, int32_t* hRes, int32_t* vRes);
    // 0 with a new image for an existing regular file, else -43.
    virtual int16_t _open(const char* path, QelVImage** image, const char* mode);
    virtual int16_t _close(QelVImage** image);
    virtual int16_t _readFile(QelVImage* image, NOffscreen** offscreen, int32_t* hRes, int32_t* vRes);
    // Copies a 3- or 4-band 8-bit image (already flipped) into the
    // offscreen's red, green and blue planes, or all four planes for a
    // four-band image whose channel map marks transparency.
    virtual int16_t _readRect(NOffscreen* offscreen, QelVImage* image, const void* channelMap, size_t mapLength);
};
