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

#ifdef __cplusplus
}
#endif

#endif
