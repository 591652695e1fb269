#pragma once

// What the foundation reports through its error handler while one of these
// lives (a file that does not load, the parser's message with its line),
// kept instead of written to the standard error, so that a program says
// each failure once, in its own line that names the file. The handler that
// was installed before is put back at the end. Reports may come from any
// thread.

#include "NErrorHandler.h"
#include "NException.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

namespace qelapps {

class ErrorRecord : public NErrorHandler {
public:
    ErrorRecord() : _former(NErrorHandler::set(this)) {}
    ~ErrorRecord() override { NErrorHandler::set(_former); }
    ErrorRecord(const ErrorRecord&) = delete;
    ErrorRecord& operator=(const ErrorRecord&) = delete;

    void exception(const std::exception& error) override { _keep(error.what()); }
    // In the words the default handler writes.
    void exception(const NException& error) override
    {
        _keep(error.message().empty() ? std::string(error.what())
                                      : std::string(error.what()) + ": " + error.message());
    }
    void exception() override { _keep("unknown exception"); }

    // What was reported since the last call, each text once, in the order
    // first reported; the record is empty afterwards.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<std::string> taken;
        taken.swap(_reports);
        return taken;
    }

private:
    void _keep(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (std::find(_reports.begin(), _reports.end(), text) == _reports.end())
            _reports.push_back(text);
    }

    NErrorHandler* _former;
    std::mutex _mutex;
    std::vector<std::string> _reports;
};

} // namespace qelapps
