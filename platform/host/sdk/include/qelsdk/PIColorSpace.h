#pragma once

// Colour conversion and the colour picker. The slot order is fixed:
// Convert8 is the seventh routine. Colour spaces: 0 RGB, 1 HSB, 2 CMYK,
// 3 Lab, 4 gray, 5 HSL, 6 XYZ. A Color8 keeps three-component spaces in
// bytes 1 to 3, CMYK in bytes 0 to 3 (255 = no ink), gray in byte 3; Lab a
// and b are offset by 128. At most 32000 colours a call.

#include "ASZString.h"
#include "PISuiteNames.h"
#include "SPTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8 Color8[4];
typedef uint16 Color16[4];
typedef struct PSColorRecord* ColorID;
typedef int16 ColorSpace;

enum {
    plugIncolorServicesRGBSpace = 0,
    plugIncolorServicesHSBSpace = 1,
    plugIncolorServicesCMYKSpace = 2,
    plugIncolorServicesLabSpace = 3,
    plugIncolorServicesGraySpace = 4,
    plugIncolorServicesHSLSpace = 5,
    plugIncolorServicesXYZSpace = 6
};

#define kPSColorSpaceMaxCount 32000

typedef struct CS_XYZ {
    uint16 x, y, z; // 0 to 255 << 8 for 0 to 1 (D65 white at y = 0xFF00)
} CS_XYZ;

typedef struct PSColorSpaceSuite1 {
    SPErr (*Make)(ColorID* color);
    SPErr (*Delete)(ColorID* color);
    SPErr (*StuffComponents)(ColorID color, ColorSpace space, uint8 c0, uint8 c1, uint8 c2, uint8 c3);
    SPErr (*ExtractComponents)(ColorID color, ColorSpace space, uint8* c0, uint8* c1, uint8* c2, uint8* c3,
                               Boolean* gamutFlag);
    SPErr (*StuffXYZ)(ColorID color, CS_XYZ xyz);
    SPErr (*ExtractXYZ)(ColorID color, CS_XYZ* xyz);
    SPErr (*Convert8)(ColorSpace inputSpace, ColorSpace outputSpace, Color8* colors, int16 count);
    SPErr (*Convert16)(ColorSpace inputSpace, ColorSpace outputSpace, Color16* colors, int16 count);
    SPErr (*GetNativeSpace)(ColorID color, ColorSpace* space);
    SPErr (*IsBookColor)(ColorID color, Boolean* isBookColor);
    SPErr (*ExtractColorName)(ColorID color, ASZString* name);
    // 'stop' is not used: a cancelled picker answers -128 and leaves the colour.
    SPErr (*PickColor)(ColorID* color, const ASZString prompt);
    SPErr (*Convert8to16)(Color8* input, Color16* output, int16 count);
    SPErr (*Convert16to8)(Color16* input, Color8* output, int16 count);
} PSColorSpaceSuite1;

#ifdef __cplusplus
}
#endif
