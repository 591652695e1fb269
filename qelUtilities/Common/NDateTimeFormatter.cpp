#include "NDateTimeFormatter.h"

#include <Poco/DateTimeFormat.h>
#include <Poco/DateTimeFormatter.h>
#include <Poco/LocalDateTime.h>
#include <Poco/Timestamp.h>

const char* const NDateTimeFormatter::RFC1123_FORMAT = "%w, %e %b %Y %H:%M:%S %Z";

std::string NDateTimeFormatter::Format(const std::string& pattern, int timeZoneDifferential)
{
    return Format(Poco::Timestamp().epochMicroseconds(), pattern, timeZoneDifferential);
}

std::string NDateTimeFormatter::Format(int64_t epochMicroseconds, const std::string& pattern,
                                       int timeZoneDifferential)
{
    const Poco::Timestamp when(epochMicroseconds);
    if (timeZoneDifferential == kUTC)
        return Poco::DateTimeFormatter::format(when, pattern, Poco::DateTimeFormatter::UTC);
    // The UTC time shifted to the differential and labelled with it.
    const Poco::LocalDateTime local(timeZoneDifferential, Poco::DateTime(when));
    return Poco::DateTimeFormatter::format(local, pattern);
}
