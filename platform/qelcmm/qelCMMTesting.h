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

#ifdef __cplusplus
}
#endif

#endif
