#pragma once

#include "NErrorHandler.h"

namespace qelfuzz {

// Fuzzed documents name files and profiles that do not exist; the reports
// the readers send to the error handler are not the point, so a fuzz target
// installs a handler that drops them (once, on its first input).
inline void SilenceErrorHandler()
{
    class TSilent : public NErrorHandler {
    public:
        void exception(const NException&) override {}
        void exception(const std::exception&) override {}
        void exception() override {}
    };
    static TSilent silent;
    static NErrorHandler* const previous [[maybe_unused]] = NErrorHandler::set(&silent);
}

} // namespace qelfuzz
