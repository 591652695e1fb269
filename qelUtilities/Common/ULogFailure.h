#pragma once

#include <exception>
#include <string>

// The trace of a failure that its caller goes on after by design: a part of
// a file or element that does not read, an element saved as far as it could
// be, a folder that could not be made. One ERROR record in the current log,
// "<what>: <reason>", naming the source file and line of the caller. It
// never throws: a record that cannot be written is dropped.
//
// The caller's place comes from the compilers' built-ins (GCC and clang
// alike) rather than std::source_location, which the clang of the fuzz
// build does not have with this standard library.
void ULogFailure(const std::string& what, const std::exception& error, const char* file = __builtin_FILE(),
                 int line = __builtin_LINE(), const char* function = __builtin_FUNCTION()) noexcept;
// The same for an integer code raised instead of an exception.
void ULogFailure(const std::string& what, int code, const char* file = __builtin_FILE(),
                 int line = __builtin_LINE(), const char* function = __builtin_FUNCTION()) noexcept;
