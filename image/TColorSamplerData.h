#pragma once

// TColorSamplerData: the parameter record of the colour sampler
// (CColorSamplerIF). A slot array holds one element per channel slot 0 to 56;
// slots 0 to channelCount - 1 are the coloration's visible items in item
// order, the rest are not read. Colour tables hold 256 entries of four bytes
// (R, G, B, -; L, a, b, -; or C, M, Y, K), entry 255 the colour of no ink and
// entry 0 that of solid ink; they, the curves and the textures belong to the
// filler and must stay unchanged while the filter runs.

#include "qelRapport.h"
#include "qelTypes.h"

#include <cstdint>

struct TColorSamplerData {
    static constexpr int kSlots = 57;
    static constexpr int kGreyLevels = 256;

    int32_t version;    // record generation; fillers write 2
    int16_t colorSpace; // output: 0 RGB, 2 CMYK, 3 Lab
    int32_t channelCount;
    unsigned char* channelGradient[kSlots];
    unsigned char* channelGradientRGB[kSlots]; // Lab output: the tables as RGB in rgbProfileName
    char rgbProfileName[64];
    int32_t channelNo[kSlots];     // source plane; -1 ignored; -2 no plane (a constant value)
    int32_t transparency[kSlots];  // 0..255 of the channel's ink laid
    int32_t channelMethod[kSlots]; // 1 Disable, 2 Add, 3 Multiply, 4 Pigment, 5 Corrosion, 6 Texture, 7 Normal
    unsigned char* channelCurve[kSlots]; // 256-byte tone curve or null
    unsigned char* globalCurve;          // replaces every channelCurve when set
    int32_t simulationType;              // 0 Methods, 1 Production
    int32_t backPredominance;            // 255: none
    int32_t forePredominance;            // 255: none
    int32_t darkPredominance;
    int32_t darkMode;
    int32_t supportDensity; // 0..255
    int32_t maxInk;         // total ink limit, 255 a solid channel
    double* greyTables[kGreyLevels];
    qelTypes::TImageRect* textureRect[kSlots];
    int32_t textureValue[kSlots]; // texel plane of the texture's own value; -1 none
    qelTypes::TVRapportInfo* textureRepeat[kSlots];
    int32_t textureOriginH[kSlots];
    int32_t textureOriginV[kSlots];
    int32_t textureRepeatMode[kSlots];
    uint8_t convertToLab; // 1: the Lab production routine converts its RGB result itself
};
