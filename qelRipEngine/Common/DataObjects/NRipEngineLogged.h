#pragma once

// The error boundary of the per-job engine's operations: `logged` runs
// `body` and answers its result; what it raises is handed to the error
// handler (an image-library error as a QelVipsException with the library's
// text) and logged as an ERROR record "NRipEngine::<operation>: <text>", and
// the operation answers `failed`. `unknown` is the record's text for an
// exception of no known kind.

#include "NErrorHandler.h"
#include "NException.h"
#include "NLog.h"
#include "QelRipEngineExceptions.h"

#include "VImage.h"

#include <exception>
#include <string>

template <class Result, class Body>
Result logged(const char* operation, const char* unknown, Result failed, Body body)
{
    const std::string prefix = std::string("NRipEngine::") + operation + ": ";
    try {
        return body();
    } catch (const vips::VError& exc) {
        NErrorHandler::handle(QelVipsException(exc.what(), QelVipsException::eCode));
        NLog::Error(prefix + exc.what());
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
        NLog::Error(prefix + exc.displayText());
    } catch (const std::exception& exc) {
        NErrorHandler::handle(exc);
        NLog::Error(prefix + exc.what());
    } catch (...) {
        NLog::Error(prefix + unknown);
    }
    return failed;
}
