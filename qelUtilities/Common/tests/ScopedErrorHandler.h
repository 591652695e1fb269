#pragma once

#include "NErrorHandler.h"

// Installs an error handler for one scope and puts the previous one back.
class ScopedErrorHandler {
public:
    explicit ScopedErrorHandler(NErrorHandler* handler) : _previous(NErrorHandler::set(handler)) {}
    ~ScopedErrorHandler() { NErrorHandler::set(_previous); }
    ScopedErrorHandler(const ScopedErrorHandler&) = delete;
    ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;

    NErrorHandler* previous() const { return _previous; }

private:
    NErrorHandler* _previous;
};
