#include "ULogFailure.h"

#include "NLog.h"

namespace {

void record(const std::string& what, const char* reason, const std::source_location& where) noexcept
{
    try {
        NLogMessage(where.file_name(), int32_t(where.line()), where.function_name(), "ERROR")
            .messageSave("%s: %s", what.c_str(), reason);
    } catch (const std::exception&) {
        // The log is where this failure would be told; there is nowhere else.
    }
}

} // namespace

void ULogFailure(const std::string& what, const std::exception& error, std::source_location where) noexcept
{
    record(what, error.what(), where);
}

void ULogFailure(const std::string& what, int code, std::source_location where) noexcept
{
    try {
        record(what, ("code " + std::to_string(code)).c_str(), where);
    } catch (const std::exception&) {
        // No memory for the text: nothing can be told.
    }
}
