// The error handler of a test that checks what the code under test reports:
// installed for its lifetime, it keeps the text of every report ("?" for a
// report without one). Header only: the tests that use it link the
// foundation, which owns NErrorHandler.
#pragma once

#include "NErrorHandler.h"
#include "NException.h"

#include <string>
#include <vector>

namespace qeltest {

class CapturedErrors : public NErrorHandler {
public:
    CapturedErrors() : _previous(NErrorHandler::set(this)) {}
    ~CapturedErrors() override { NErrorHandler::set(_previous); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;
    void exception(const NException& exc) override { texts.push_back(exc.message()); }
    void exception(const std::exception& exc) override { texts.push_back(exc.what()); }
    void exception() override { texts.push_back("?"); }
    std::vector<std::string> texts;

private:
    NErrorHandler* _previous;
};

} // namespace qeltest
