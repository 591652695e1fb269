#pragma once

// Records and codes of the host's dialog manager, shared by the dialog
// manager library and the plug-ins' wrapper classes. Plain C layouts.

#include <qelsdk/SPTypes.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8 ADMBoolean;
typedef char ADMChar;
typedef int32 ADMInt32;
typedef float ADMReal;
typedef int32 ADMTime;

// Rectangle: top, left, bottom (exclusive), right (exclusive).
typedef struct _t_ADMRect {
    int16 top;
    int16 left;
    int16 bottom;
    int16 right;
} ADMRect;

// Point: vertical, then horizontal.
typedef struct _t_ADMPoint {
    int16 v;
    int16 h;
} ADMPoint;

// Colour components 0..65535; the toolkit's 8-bit components are the high bytes.
typedef struct _t_ADMRGBColor {
    uint16 red;
    uint16 green;
    uint16 blue;
} ADMRGBColor;

typedef struct _t_ADMRealMatrix {
    float a, b, c, d, tx, ty;
} ADMRealMatrix;

typedef struct ADMFontInfo {
    int64 height;
    int64 ascent;
    int64 descent;
    int64 leading;
    int64 maxWidth;
} ADMFontInfo;

typedef int32 ADMFont;
typedef int32 ADMColor;
typedef int32 ADMRecolorStyle;
typedef int32 ADMUnits;
typedef int32 ADMJustify;

// Modifier flag word of trackers and notifications.
enum {
    kADMMouseDownModifier = 0x0004,
    kADMRightButtonModifier = 0x0104,
    kADMShiftKeyModifier = 0x0020,
    kADMMenuKeyModifier = 0x0040,
    kADMModKeyModifier = 0x0080,
    kADMControlKeyModifier = 0x0100,
    kADMSpaceKeyModifier = 0x0200,
    kADMTabKeyModifier = 0x0400,
    kADMDoubleClickModifier = 0x0800,
    kADMCapsLockOnModifier = 0x1000,
    kADMTripleClickModifier = 0x2000
};
typedef uint32 ADMModifiers;

#ifdef __cplusplus
}
#endif
