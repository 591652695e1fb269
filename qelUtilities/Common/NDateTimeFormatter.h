#pragma once

// Date and time as text by the POCO date-time patterns ("%w, %e %b %Y
// %H:%M:%S %Z" and the like).
//
// The time-zone differential is in seconds east of UTC; kUTC (0xFFFF) means
// the time is UTC and the zone prints as "GMT". With any other value the time
// is the current local time shifted to that differential.

#include "NTimestamp.h"

class NDateTime;

#include <string>

class NDateTimeFormatter {
public:
    static constexpr int kUTC = 0xFFFF;
    // The patterns callers use by name (%e day without padding, %f day
    // padded with a blank, %w and %W the short and long weekday).
    static const char* const ISO8601_FORMAT;  // "%Y-%m-%dT%H:%M:%S%z"
    static const char* const RFC822_FORMAT;   // "%w, %e %b %y %H:%M:%S %Z"
    static const char* const RFC1123_FORMAT;  // "%w, %e %b %Y %H:%M:%S %Z"
    static const char* const HTTP_FORMAT;     // "%w, %d %b %Y %H:%M:%S %Z"
    static const char* const RFC850_FORMAT;   // "%W, %e-%b-%y %H:%M:%S %Z"
    static const char* const RFC1036_FORMAT;  // "%W, %e %b %y %H:%M:%S %Z"
    static const char* const ASCTIME_FORMAT;  // "%w %b %f %H:%M:%S %Y"
    static const char* const SORTABLE_FORMAT; // "%Y-%m-%d %H:%M:%S"
    static const char* const WEEKDAY_NAMES[7];
    static const char* const MONTH_NAMES[12];

    // The current time.
    static std::string Format(const std::string& pattern, int timeZoneDifferential);
    // A given time (microseconds since 1970 UTC).
    static std::string Format(int64_t epochMicroseconds, const std::string& pattern,
                              int timeZoneDifferential);
    static std::string Format(const NTimestamp& timestamp, const std::string& pattern,
                              int timeZoneDifferential);
    // The date and time's own timestamp.
    static std::string Format(const NDateTime& dateTime, const std::string& pattern,
                              int timeZoneDifferential);

    // The differential as ISO 8601 writes it ("Z", "+01:00") and as RFC 822
    // does ("GMT", "+0100").
    static std::string TzdISO(int timeZoneDifferential);
    static std::string TzdRFC(int timeZoneDifferential);
};
