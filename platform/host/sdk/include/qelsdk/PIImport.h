#pragma once

// Import plug-ins: selectors and the import record. The host calls
// prepare, start, continue, finish, again from prepare while `acquireAgain`,
// then finalize when both sides want it.

#include "PICallbackRecords.h"
#include "PIDescriptorParameters.h"
#include "SPBasic.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    acquireSelectorAbout = 0,
    acquireSelectorStart = 1,
    acquireSelectorContinue = 2,
    acquireSelectorFinish = 3,
    acquireSelectorPrepare = 4,
    acquireSelectorFinalize = 5
};

typedef struct ImportRecord {
    int32 serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    int32 maxData;
    int16 imageMode; // 7 multichannel for the indexed reader
    Point imageSize;
    int16 depth;
    int16 planes;
    Fixed imageHRes;
    Fixed imageVRes;
    uint8 redLUT[256];
    uint8 greenLUT[256];
    uint8 blueLUT[256];
    void* data; // null when done
    Rect theRect;
    int16 loPlane;
    int16 hiPlane;
    int16 colBytes;
    int32 rowBytes;
    int32 planeBytes;
    Str255 filename;
    int16 vRefNum;
    Boolean dirty;
    BufferProcs* bufferProcs; // absent: the plug-in answers -128
    ResourceProcs* resourceProcs;
    void* processEvent;
    void* displayPixels;
    HandleProcs* handleProcs;
    Boolean wantReadBack;
    Boolean canReadBack;
    Boolean acquireAgain;
    Boolean canFinalize;  // the host
    Boolean wantFinalize; // the plug-in, at prepare
    AdvanceStateProc advanceState;
    PropertyProcs* propertyProcs;
    PIDescriptorParameters* descriptorParameters;
    SPBasicSuite* sSPBasic;
    SPPluginRef plugInRef;
    uint16* documentName; // UTF-16, terminated
} ImportRecord;

#ifdef __cplusplus
}
#endif
