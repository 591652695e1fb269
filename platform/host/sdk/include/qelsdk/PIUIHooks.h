#pragma once

// User-interface hooks: the plug-in's name, a tick clock, cursors, drawing
// pixel maps into a dialog item and the abort test.

#include "ASZString.h"
#include "PISuiteNames.h"
#include "SPBasic.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PSPixelMask {
    struct PSPixelMask* next;
    void* maskData;
    int32 rowBytes;
    int32 colBytes;
    int32 maskDescription; // 0 transparency mask, 1 colour mask
} PSPixelMask;

typedef struct PSPixelMap {
    int32 version; // 2
    VRect bounds;
    int32 imageMode;
    int32 rowBytes;
    int32 colBytes;
    int32 planeBytes;
    void* baseAddr;
    PSPixelMask* mat;
    PSPixelMask* masks;
    int32 maskPhaseRow;
    int32 maskPhaseCol;
    void* pixelOverlays; // not used
    uint32 colorManagementOptions;
} PSPixelMap;

#define kPSCursorWatch "Photoshop Cursor Watch"
#define kPSCursorArrow "Photoshop Cursor Arrow"

typedef struct PSUIHooksSuite1 {
    SPErr (*ProcessEvent)(void* event);
    intptr_t (*MainAppWindow)(void);
    SPErr (*SetCursor)(const char* cursorName);
    // 60 ticks a second.
    uint32 (*TickCount)(void);
    // The name the host shows for the plug-in (its history step name); the string is the caller's.
    SPErr (*GetPluginName)(SPPluginRef plugin, ASZString* name);
    SPErr (*DisplayPixels)(const PSPixelMap* source, const VRect* srcRect, int32 dstRow, int32 dstCol,
                           void* platformContext);
    Boolean (*TestAbort)(void);
} PSUIHooksSuite1;

#ifdef __cplusplus
}
#endif
