#pragma once

#include "qelsdk/SPBasic.h"

#include <cstdint>

// The host suites a format bundle holds besides the dialog manager's: one
// table of rows {suite name, version, place of the suite pointer} ended by a
// row without a name, acquired in one walk at the start of a host call and
// released at its end. The basic suite is set by the entry point from the
// host's record before the walk and cleared after the call.
struct TCustomSuiteRow {
    const char* name;
    int32_t version;
    const void** slot;
};

namespace stk {
// The host's basic suite of the current call (null outside a call).
extern const SPBasicSuite* gBasicSuite;

// 0 when every row's suite is held; 'Parm' when a row's pointer is already
// set (a second acquire without a release: nothing acquired) or there is no
// basic suite; else the host's code of the first suite that cannot be
// acquired, the rows before it staying held for the release to give back.
int32_t AcquireCustomSuites(TCustomSuiteRow* table);
// Releases every row that is held and clears its pointer; without a basic
// suite it does nothing.
void ReleaseCustomSuites(TCustomSuiteRow* table);
} // namespace stk
