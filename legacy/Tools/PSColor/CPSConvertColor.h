#pragma once

// CPSConvertColor: the colour converter over the host's colour-space suite
// (spaces 0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 gray, 5 HSL, 6 XYZ). Profiles,
// intents and proofing are the host's business: those arguments are not
// used. A colour travels in the host's colour record: three-component spaces
// in bytes 1 to 3, CMYK in bytes 0 to 3, gray in byte 3. Float colours go
// through 8 bits; images (8-bit, one sample a plane) are converted through a
// 4-byte-a-pixel block kept between calls, in runs of at most
// kMaxColorsPerCall colours, stopping at the first error. Results are true
// on success; equal spaces are no conversion (true), no suite is false.
// Constructing one registers it as the process-wide converter.

#include "CNewDataController.h"
#include "CStConvertColor.h"
#include "qelTypes.h"

#include "qelsdk/PIColorSpace.h"

#include <cstdint>

class CPSConvertColor : public CStConvertColor {
public:
    static constexpr int32_t kMaxColorsPerCall = 30000;

    explicit CPSConvertColor(PSColorSpaceSuite1* suite);
    ~CPSConvertColor() override;

    PSColorSpaceSuite1* GetSuite() const { return _suite; }
    // The conversion block's size in bytes (0 before the first image).
    uint32_t GetImageBufferSize() const { return _imageBufferSize; }
    // Keeps the block when it holds `size` bytes, else grows it: 0 or -108.
    int16_t ResizeMem(uint32_t size);

    bool CustomConvertColor(unsigned char* colour, short sourceSpace, short destinationSpace,
                            const char* sourceProfile, const char* destinationProfile, short intent,
                            char blackPoint, const char* proofProfile, char paperWhite, char blackInk,
                            bool proofing, char showGamut, const unsigned char* gamutColour) override;
    bool CustomConvertColor(unsigned short* colour, short sourceSpace, short destinationSpace,
                            const char* sourceProfile, const char* destinationProfile, short intent,
                            char blackPoint, const char* proofProfile, char paperWhite, char blackInk,
                            bool proofing, char showGamut, const unsigned char* gamutColour) override;
    bool CustomConvertColor(float* colour, short sourceSpace, short destinationSpace, const char* sourceProfile,
                            const char* destinationProfile, short intent, char blackPoint,
                            const char* proofProfile, char paperWhite, char blackInk, bool proofing,
                            char showGamut, const unsigned char* gamutColour) override;
    bool CustomConvertImage(qelTypes::TImageRect* image, short sourceSpace, short destinationSpace,
                            const char* sourceProfile, const char* destinationProfile, short intent,
                            char blackPoint, const char* proofProfile, char paperWhite, char blackInk,
                            bool proofing, char showGamut, const unsigned char* gamutColour) override;
    // Four values through the suite's depth routines.
    bool CustomConvertColor8to16(const unsigned char* in, unsigned short* out, short space) override;
    bool CustomConvertColor16to8(const unsigned short* in, unsigned char* out, short space) override;

    // The byte of the host's colour record where a space's first component
    // lies (1 for three-component spaces, 0 CMYK, 3 gray), and how many.
    static int FirstComponent(short space);
    static int ComponentCount(short space);

private:
    PSColorSpaceSuite1* _suite;
    CNewDataController _memory;
    char* _imageBuffer = nullptr;
    uint32_t _imageBufferSize = 0;
};
