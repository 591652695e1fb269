#pragma once

// What the last qel_proofingcmm call was given, for the tests of its
// callers: the profile names, the intent and the two flag sets. Calls
// counts every call since the last reset.

#include "QelExport.h"

#include <string>

struct QelProofingCall {
    long calls = 0;
    std::string proof;
    std::string destination;
    int intent = -1;
    unsigned long flags = 0;
    unsigned long proofFlags = 0;
};

QEL_VIPS_API QelProofingCall qel_proofingcmmTest_LastCall();
QEL_VIPS_API void qel_proofingcmmTest_Reset();
