#pragma once

// The error boundary of the job elements' calls that answer with a code:
// HandledOr runs the step and gives its result; an NException or a standard
// exception the step throws goes to NErrorHandler, and the call answers
// `failed` instead. Anything else passes through.

#include "NErrorHandler.h"
#include "NException.h"

#include <exception>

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

// What libvips raised, known by the text in its error buffer, handed to
// NErrorHandler as a QelVipsException with that text, the buffer cleared;
// false (nothing handed) when the buffer is empty (NRipErrorBoundary.cpp).
bool HandleVipsError();
