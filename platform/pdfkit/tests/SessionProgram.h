#pragma once

// Programs that link the interpreter kit (its tests, a benchmark) run the
// session program from where the build put it: named before main, while
// the program has one thread.

#include "GsBand.h"

namespace {

[[maybe_unused]] const bool kSessionProgramNamed = (GsSetSessionProgram(QEL_GS_SESSION_PROGRAM), true);

} // namespace
