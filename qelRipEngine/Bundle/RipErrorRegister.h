#pragma once

// The process's register of error handlers by key (qelRipEngineLibrary.cpp),
// for the bundle's functions without a handle that register a handler of
// their own for one call.

class QelRipEngineErrorManager;

namespace qelre {

QelRipEngineErrorManager& ErrorRegister();

} // namespace qelre
