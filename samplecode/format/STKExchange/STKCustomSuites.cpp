/*
 * Takes and gives back the host suites listed in a bundle's table, with the slot pointers
 * themselves as the record of what is held.
 */
#include "STKCustomSuites.h"

namespace stk {
const SPBasicSuite* gBasicSuite = nullptr;

namespace {
constexpr int32_t kParm = int32_t('P') << 24 | int32_t('a') << 16 | int32_t('r') << 8 | int32_t('m');
}

int32_t AcquireCustomSuites(TCustomSuiteRow* table)
{
    // The whole table is checked before the first acquire, so a refused call adds nothing to
    // release.
    for (TCustomSuiteRow* row = table; row->name; ++row)
        if (*row->slot)
            return kParm;
    if (!gBasicSuite)
        return kParm;
    for (TCustomSuiteRow* row = table; row->name; ++row) {
        if (*row->slot)
            continue;
        const void* suite = nullptr;
        if (const SPErr err = gBasicSuite->AcquireSuite(row->name, row->version, &suite))
            return err;
        *row->slot = suite;
    }
    return 0;
}

void ReleaseCustomSuites(TCustomSuiteRow* table)
{
    if (!gBasicSuite)
        return;
    for (TCustomSuiteRow* row = table; row->name; ++row) {
        if (*row->slot)
            gBasicSuite->ReleaseSuite(row->name, row->version);
        *row->slot = nullptr;
    }
}
} // namespace stk
