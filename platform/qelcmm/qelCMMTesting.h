/*
 * Hooks for the framework's own tests only; deliverables use qelCMM.h.
 */
#ifndef QELCMM_TESTING_H
#define QELCMM_TESTING_H

#include "qelCMM.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Transform objects alive in the process. */
QELCMM_API long qelCMMTest_LiveTransforms(void);
/* Forgets the installed-profile index (as in a fresh process). */
QELCMM_API void qelCMMTest_ResetIndex(void);
/* Times the index read new or changed files from the profile folders since
 * the last reset. */
QELCMM_API int qelCMMTest_IndexScans(void);
/* The most pixels a conversion hands to Little CMS at once (0: as many as
 * it takes), so that tests see larger counts go in parts. */
QELCMM_API void qelCMMTest_SetLargestCall(size_t pixels);
/* Whether conversions may take the pixel loops that need more than the
 * baseline processor (1, the default) or only the plain ones (0); answers 1
 * when this processor has such loops. */
QELCMM_API int qelCMMTest_AllowWideKernels(int allow);
/* While fail is non-zero, qelCMM_GetProfileInformation fails for every
 * profile after writing over the whole buffer, as a framework failing
 * part-way through its answer. */
QELCMM_API void qelCMMTest_FailProfileInformation(int fail);
/* Whether pixels of one format code convert to another through per-channel
 * tables (1) or through the formulas (0); for 1, the channels (one sample
 * each), the bytes of a source sample and of a destination sample. */
QELCMM_API int qelCMMTest_ConvertsByTables(int sourceFormat, int destinationFormat, int* channels,
                                           int* sourceSampleBytes, int* destinationSampleBytes);
/* Converts count pixels between any two format codes as every conversion
 * entry does (tables where they serve the pair; `formulas` 0), or through
 * the formulas pixel by pixel whatever the pair (`formulas` 1): 0, or
 * qelCMM_ParamErr for a code that is no format or classes that do not
 * connect. */
QELCMM_API int qelCMMTest_ConvertPixels(const void* source, int sourceFormat, void* destination,
                                        int destinationFormat, size_t count, int formulas);

/* Profile references handed out by the interface and not yet closed with
 * qelCMM_CloseProfile: a caller that closes what it opened leaves it as it
 * found it. */
QELCMM_API long qelCMMTest_OpenProfileHandles(void);
/* What the last qelCMM_MatchEngine call was given (engine -1 and flags 0
 * after a reset), and the calls since the last reset. */
QELCMM_API void qelCMMTest_ResetMatchEngineSpy(void);
QELCMM_API long qelCMMTest_MatchEngineCalls(void);
QELCMM_API int qelCMMTest_MatchEngineCode(void);
QELCMM_API uint32_t qelCMMTest_MatchEngineFlags(void);
/* While refuse is non-zero, qelCMM_IsEngineAvailable answers 0 for every
 * engine. */
QELCMM_API void qelCMMTest_RefuseEngines(int refuse);

#ifdef __cplusplus
}
#endif

#endif
