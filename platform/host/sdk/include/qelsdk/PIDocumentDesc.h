#pragma once

// The document description handed to filters: its channels as lists of
// port descriptions. Merged lists have no write port.

#include "PIChannelPorts.h"

#ifdef __cplusplus
extern "C" {
#endif

// Channel types: 0 unspecified, 1-3 red/green/blue, 4-7 cyan/magenta/yellow/
// black, 8-10 L/a/b, 11 duotone, 12 index, 13 bitmap, 14 colour selected,
// 15 colour protected, 16 transparency, 17 layer mask, 18 inverted layer
// mask, 19 selection mask, 20 spot colour.
enum {
    ctUnspecified = 0,
    ctRed = 1,
    ctGreen = 2,
    ctBlue = 3,
    ctCyan = 4,
    ctMagenta = 5,
    ctYellow = 6,
    ctBlack = 7,
    ctL = 8,
    ctA = 9,
    ctB = 10,
    ctDuotone = 11,
    ctIndex = 12,
    ctBitmap = 13,
    ctColorSelected = 14,
    ctColorProtected = 15,
    ctTransparency = 16,
    ctLayerMask = 17,
    ctInvertedLayerMask = 18,
    ctSelectionMask = 19,
    ctSpotColor = 20
};

// Image modes: 0 bitmap, 1 gray, 2 indexed, 3 RGB, 4 CMYK, 5 HSL, 6 HSB,
// 7 multichannel, 8 duotone, 9 Lab, 10 gray16, 11 RGB48, 12 Lab48, 13 CMYK64.
enum {
    plugInModeBitmap = 0,
    plugInModeGrayScale = 1,
    plugInModeIndexedColor = 2,
    plugInModeRGBColor = 3,
    plugInModeCMYKColor = 4,
    plugInModeHSLColor = 5,
    plugInModeHSBColor = 6,
    plugInModeMultichannel = 7,
    plugInModeDuotone = 8,
    plugInModeLabColor = 9,
    plugInModeGray16 = 10,
    plugInModeRGB48 = 11,
    plugInModeLab48 = 12,
    plugInModeCMYK64 = 13
};

typedef struct ReadChannelDesc {
    int32 minVersion;
    int32 maxVersion;
    struct ReadChannelDesc* next;
    PIChannelPort port;
    VRect bounds;
    int32 depth;
    VPoint tileSize;
    VPoint tileOrigin;
    Boolean target;
    Boolean shown;
    int16 channelType;
    void* contextInfo;
    const char* name; // UTF-8
    PIChannelPort writePort; // null for merged channels
    uint32 alphaID;
} ReadChannelDesc;

typedef struct ReadImageDocumentDesc {
    int32 minVersion;
    int32 maxVersion;
    int32 imageMode;
    int32 depth;
    VRect bounds;
    Fixed hResolution;
    Fixed vResolution;
    uint8 redLUT[256];
    uint8 greenLUT[256];
    uint8 blueLUT[256];
    ReadChannelDesc* targetCompositeChannels;
    ReadChannelDesc* targetTransparency;
    ReadChannelDesc* targetLayerMask;
    ReadChannelDesc* mergedCompositeChannels;
    ReadChannelDesc* mergedTransparency;
    ReadChannelDesc* alphaChannels;
    ReadChannelDesc* selection;
} ReadImageDocumentDesc;

#ifdef __cplusplus
}
#endif
