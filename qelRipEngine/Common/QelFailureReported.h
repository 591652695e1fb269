#pragma once

// The failure of a step whose cause has been reported already: a wrapper of
// the step ("Can't do the job pre-process", a refused ticket) raises it in
// place of its own exception, with the same text, when the step has told
// the caller why (NRipErrorBoundary's RaiseFailure decides). It is caught
// as the QelRuntimeException the wrapper raises otherwise; the engine's
// error handler writes it to the log and does not hand it to the caller's
// callback again, so a failed job's reports name its cause once, and the
// last error stays that cause. Not a member of the engine's exception
// family: its name is the foundation's "Runtime exception".

#include "NException.h"

QEL_DECLARE_EXCEPTION(QelFailureReported, QelRuntimeException)
