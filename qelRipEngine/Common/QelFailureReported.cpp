/*
 * Implements an exception the error handler recognises by type, not display name.
 */
#include "QelFailureReported.h"

#include "NExceptionImpl.h"

QEL_IMPLEMENT_EXCEPTION(QelFailureReported, QelRuntimeException, "Runtime exception")
