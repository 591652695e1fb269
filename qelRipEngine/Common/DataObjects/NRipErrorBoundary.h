#pragma once

// The error boundary of the job elements' calls that answer with a code:
// HandledOr runs the step and gives its result; an NException or a standard
// exception the step throws goes to NErrorHandler, and the call answers
// `failed` instead. Anything else passes through. LoggedTeardown is the
// boundary of destructors: whatever the step raises is logged as an ERROR
// record of `where`, since an exception out of a destructor ends the process.

#include "NErrorHandler.h"
#include "NException.h"
#include "NLog.h"

#include <exception>
#include <string>

template <class Result, class Step> Result HandledOr(Result failed, Step&& step)
{
    try {
        return step();
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
        return failed;
    } catch (const std::exception& exc) {
        NErrorHandler::handle(exc);
        return failed;
    }
}

// Hands a caught exception to NErrorHandler as what it is: an NException
// keeps its class and code, any other standard exception its text.
inline void HandleCaught(const std::exception& exc)
{
    if (const auto* n = dynamic_cast<const NException*>(&exc))
        NErrorHandler::handle(*n);
    else
        NErrorHandler::handle(exc);
}

template <class Step> void LoggedTeardown(const char* where, Step&& step) noexcept
{
    try {
        step();
    } catch (const std::exception& exc) {
        NLog::Error(std::string(where) + ": " + exc.what());
    } catch (...) {
        NLog::Error(std::string(where) + ": unknown exception");
    }
}

// What libvips raised, known by the text in its error buffer, handed to
// NErrorHandler as a QelVipsException with that text, the buffer cleared;
// false (nothing handed) when the buffer is empty (NRipErrorBoundary.cpp).
bool HandleVipsError();
