#pragma once

// A bundle's table of the host suites it takes beyond the frame's own, and
// its walk: each entry names a suite, its version and the pointer that holds
// it; the table ends with a null name. Acquiring fails with 'Parm' when any
// suite is already held or the basic suite is missing, and stops at the
// first suite the host refuses, answering its error; releasing gives every
// held suite back and clears its pointer.

#include <qelsdk/PIUSuites.h>

namespace qelframe {

struct TCustomSuite {
    const char* name;
    int32 version;
    void** place;
};

inline int32 AcquireCustomSuiteTable(TCustomSuite* table)
{
    constexpr int32 kParm = 0x5061726D; // 'Parm'
    for (const TCustomSuite* s = table; s->name; ++s)
        if (*s->place)
            return kParm;
    if (!sSPBasic)
        return kParm;
    for (const TCustomSuite* s = table; s->name; ++s) {
        const void* suite = nullptr;
        if (const SPErr error = sSPBasic->AcquireSuite(s->name, s->version, &suite))
            return error;
        *s->place = const_cast<void*>(suite);
    }
    return 0;
}

inline void ReleaseCustomSuiteTable(TCustomSuite* table)
{
    for (const TCustomSuite* s = table; s->name; ++s) {
        if (*s->place && sSPBasic)
            sSPBasic->ReleaseSuite(s->name, s->version);
        *s->place = nullptr;
    }
}

} // namespace qelframe
