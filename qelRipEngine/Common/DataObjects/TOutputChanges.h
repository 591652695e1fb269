#pragma once

// The changes of a job's output that the engine posts while the job is open,
// each the arguments of the Output operation of the same name:
// "OutputProfile" a TOutputProfileChange (its space is written back with the
// space that was taken), "OutputRipCMM" a TOutputRipCMMChange and
// "OutputBPC" an int32_t, the bits per component.

#include "NString.h"

struct TOutputProfileChange {
    NString filename;
    NString cmm;
    NString space;
    NString intent;
    bool blackPoint = true;
    bool whiteProof = false;
    bool blackProof = false;
    bool hiResPreCalc = true;
    bool loResPreCalc = false;
    NString quality;
    bool gamutCheck = false;
};

struct TOutputRipCMMChange {
    NString engine;
    NString filename;
    NString curve;
    unsigned long flags = 0;
};
