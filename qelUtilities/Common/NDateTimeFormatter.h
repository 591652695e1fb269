#pragma once

// Date and time as text by the POCO date-time patterns ("%w, %e %b %Y
// %H:%M:%S %Z" and the like).
//
// The time-zone differential is in seconds east of UTC; kUTC (0xFFFF) means
// the time is UTC and the zone prints as "GMT". With any other value the time
// is the current local time shifted to that differential.

#include "NTimestamp.h"

#include <string>

class NDateTimeFormatter {
public:
    static constexpr int kUTC = 0xFFFF;
    // "%w, %e %b %Y %H:%M:%S %Z".
    static const char* const RFC1123_FORMAT;

    // The current time.
    static std::string Format(const std::string& pattern, int timeZoneDifferential);
    // A given time (microseconds since 1970 UTC).
    static std::string Format(int64_t epochMicroseconds, const std::string& pattern,
                              int timeZoneDifferential);
};
