#include "ULogFailure.h"

#include "NLog.h"

namespace {

void record(const std::string& what, const char* reason, const char* file, int line,
            const char* function) noexcept
{
    try {
        NLogMessage(file, int32_t(line), function, "ERROR").messageSave("%s: %s", what.c_str(), reason);
    } catch (const std::exception&) {
        // The log is where this failure would be told; there is nowhere else.
    }
}

} // namespace

void ULogFailure(const std::string& what, const std::exception& error, const char* file, int line,
                 const char* function) noexcept
{
    record(what, error.what(), file, line, function);
}

void ULogFailure(const std::string& what, int code, const char* file, int line, const char* function) noexcept
{
    try {
        record(what, ("code " + std::to_string(code)).c_str(), file, line, function);
    } catch (const std::exception&) {
        // No memory for the text: nothing can be told.
    }
}
