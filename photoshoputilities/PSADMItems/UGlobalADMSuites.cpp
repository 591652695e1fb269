/*
 * Fetches a fixed table of host suites into globals and gives them back; acquiring and releasing
 * walk the same table, so names and versions match.
 */
#include "UGlobalADMSuites.h"

#include "qelsdk/PIUSuites.h"
#include "qelsdk/SPBasic.h"

const void* sPSColorSpaceGlobalSuite = nullptr;
const void* sPSBufferGlobalSuite = nullptr;
const void* sSPPluginsGlobalSuite = nullptr;
const void* sPSFileListGlobalSuite = nullptr;
const void* sASZStringGlobalSuite = nullptr;

namespace {

struct Entry {
    const char* name;
    int32_t version;
    const void** global;
};

const Entry kSuites[] = {
    {"Photoshop ColorSpace Suite for Plug-ins", 1, &sPSColorSpaceGlobalSuite},
    {"Photoshop Buffer Suite for Plug-ins", 1, &sPSBufferGlobalSuite},
    {"SP Plug-ins Suite", 5, &sSPPluginsGlobalSuite},
    {"Photoshop GetFileList Suite for Plug-ins", 4, &sPSFileListGlobalSuite},
    {"AS ZString Suite", 1, &sASZStringGlobalSuite},
};

} // namespace

int32_t UGlobalADMSuites::AcquireCustomSuites()
{
    SPBasicSuite* basic = sSPBasic;
    if (!basic)
        return kParm;
    // All globals are checked before anything is acquired, so a repeated call takes no second
    // reference.
    for (const Entry& e : kSuites)
        if (*e.global)
            return kParm;
    for (const Entry& e : kSuites) {
        // Goes through a local, so a refused suite leaves its global null.
        const void* suite = nullptr;
        const int32_t err = basic->AcquireSuite(e.name, e.version, &suite);
        if (err)
            return err;
        *e.global = suite;
    }
    return 0;
}

void UGlobalADMSuites::ReleaseCustomSuites()
{
    SPBasicSuite* basic = sSPBasic;
    if (!basic)
        return;
    // Passes over suites that were not acquired and nulls every global, which lets
    // AcquireCustomSuites run again.
    for (const Entry& e : kSuites) {
        if (*e.global)
            basic->ReleaseSuite(e.name, e.version);
        *e.global = nullptr;
    }
}
