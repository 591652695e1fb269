#pragma once

#include <exception>
#include <source_location>
#include <string>

// The trace of a failure that its caller goes on after by design: a part of
// a file or element that does not read, an element saved as far as it could
// be, a folder that could not be made. One ERROR record in the current log,
// "<what>: <reason>", naming the source file and line of the caller. It
// never throws: a record that cannot be written is dropped.
void ULogFailure(const std::string& what, const std::exception& error,
                 std::source_location where = std::source_location::current()) noexcept;
// The same for an integer code raised instead of an exception.
void ULogFailure(const std::string& what, int code,
                 std::source_location where = std::source_location::current()) noexcept;
