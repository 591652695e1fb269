#pragma once

// File-format plug-ins: selectors 1 to 17 and the format record. Other
// selectors answer -30500.

#include "PICallbackRecords.h"
#include "PIDescriptorParameters.h"
#include "SPBasic.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    formatSelectorAbout = 0,
    formatSelectorReadPrepare = 1,
    formatSelectorReadStart = 2,
    formatSelectorReadContinue = 3,
    formatSelectorReadFinish = 4,
    formatSelectorOptionsPrepare = 5,
    formatSelectorOptionsStart = 6,
    formatSelectorOptionsContinue = 7,
    formatSelectorOptionsFinish = 8,
    formatSelectorEstimatePrepare = 9,
    formatSelectorEstimateStart = 10,
    formatSelectorEstimateContinue = 11,
    formatSelectorEstimateFinish = 12,
    formatSelectorWritePrepare = 13,
    formatSelectorWriteStart = 14,
    formatSelectorWriteContinue = 15,
    formatSelectorWriteFinish = 16,
    formatSelectorFilterFile = 17
};

#define formatBadSelector (-30500)

typedef struct FormatRecord {
    int32 serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    int32 maxData;
    int32 minDataBytes;
    int32 maxDataBytes;
    intptr_t dataFork; // a file descriptor on this platform
    int16 imageMode;   // 0 bitmap, 1 gray, 2 indexed, 3 RGB
    Point imageSize;
    int16 depth;
    int16 planes;
    Fixed imageHRes;
    Fixed imageVRes;
    uint8 redLUT[256];
    uint8 greenLUT[256];
    uint8 blueLUT[256];
    void* data;
    Rect theRect;
    int16 loPlane;
    int16 hiPlane;
    int16 colBytes;
    int32 rowBytes;
    int32 planeBytes;
    Boolean canTranspose;
    Boolean needTranspose;
    Handle imageRsrcData; // "8BIM" blocks
    int32 imageRsrcSize;
    BufferProcs* bufferProcs;
    ResourceProcs* resourceProcs;
    void* processEvent;
    void* displayPixels;
    HandleProcs* handleProcs;
    AdvanceStateResultProc advanceState;
    PropertyProcs* propertyProcs;
    PIDescriptorParameters* descriptorParameters;
    SPBasicSuite* sSPBasic;
    SPPluginRef plugInRef;
} FormatRecord;

#ifdef __cplusplus
}
#endif
