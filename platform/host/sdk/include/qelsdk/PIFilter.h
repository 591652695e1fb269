#pragma once

// Filter plug-ins: the entry's selectors and the filter record. The
// filters of this system set no rectangle, so the host runs no pixel loop;
// they work through the document description's ports.

#include "PICallbackRecords.h"
#include "PIDescriptorParameters.h"
#include "PIDocumentDesc.h"
#include "SPBasic.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    filterSelectorAbout = 0,
    filterSelectorParameters = 1,
    filterSelectorPrepare = 2,
    filterSelectorStart = 3,
    filterSelectorContinue = 4,
    filterSelectorFinish = 5
};

typedef struct PlugInMonitor {
    Fixed gamma;
    Fixed redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY;
    Fixed ambient;
} PlugInMonitor;

typedef struct FPoint32 {
    double v;
    double h;
} FPoint32;

typedef struct BigDocumentStruct {
    int32 PluginUsing32BitCoordinates; // set by the plug-in
    VPoint imageSize32;
    VRect filterRect32;
    VRect inRect32;
    VRect outRect32;
    VRect maskRect32;
    VPoint floatCoord32;
    VPoint wholeSize32;
} BigDocumentStruct;

typedef struct FilterRecord {
    int32 serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    Handle parameters;
    Point imageSize; // 16-bit sizes for hosts before 8.0 ('vers' below 0x80000)
    int16 planes;
    Rect filterRect;
    int32 background;
    int32 foreground;
    int32 maxSpace;
    int32 bufferSpace;
    Rect inRect;
    int16 inLoPlane;
    int16 inHiPlane;
    Rect outRect;
    int16 outLoPlane;
    int16 outHiPlane;
    void* inData;
    int32 inRowBytes;
    void* outData;
    int32 outRowBytes;
    Boolean isFloating;
    Boolean haveMask;
    Boolean autoMask;
    Rect maskRect;
    void* maskData;
    int32 maskRowBytes;
    Point floatCoord;
    Point wholeSize;
    PlugInMonitor monitor;
    void* platformData;
    BufferProcs* bufferProcs;
    ResourceProcs* resourceProcs;
    void* processEvent;
    void* displayPixels;
    HandleProcs* handleProcs;
    int16 imageMode;
    Fixed imageHRes;
    Fixed imageVRes;
    int32 depth;
    PropertyProcs* propertyProcs;
    PIDescriptorParameters* descriptorParameters;
    ReadImageDocumentDesc* documentInfo;
    SPBasicSuite* sSPBasic;
    SPPluginRef plugInRef;
    Handle iCCprofileData;
    int32 iCCprofileSize;
    BigDocumentStruct* bigDocumentData;
} FilterRecord;

typedef FilterRecord* FilterRecordPtr;

typedef void (*PluginMainProc)(int16 selector, void* record, intptr_t* data, int16* result);

#ifdef __cplusplus
}
#endif
