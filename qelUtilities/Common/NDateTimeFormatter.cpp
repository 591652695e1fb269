#include "NDateTimeFormatter.h"

#include "NDateTime.h"

#include <Poco/DateTimeFormat.h>
#include <Poco/DateTimeFormatter.h>
#include <Poco/LocalDateTime.h>
#include <Poco/Timestamp.h>

const char* const NDateTimeFormatter::ISO8601_FORMAT = "%Y-%m-%dT%H:%M:%S%z";
const char* const NDateTimeFormatter::RFC822_FORMAT = "%w, %e %b %y %H:%M:%S %Z";
const char* const NDateTimeFormatter::RFC1123_FORMAT = "%w, %e %b %Y %H:%M:%S %Z";
const char* const NDateTimeFormatter::HTTP_FORMAT = "%w, %d %b %Y %H:%M:%S %Z";
const char* const NDateTimeFormatter::RFC850_FORMAT = "%W, %e-%b-%y %H:%M:%S %Z";
const char* const NDateTimeFormatter::RFC1036_FORMAT = "%W, %e %b %y %H:%M:%S %Z";
const char* const NDateTimeFormatter::ASCTIME_FORMAT = "%w %b %f %H:%M:%S %Y";
const char* const NDateTimeFormatter::SORTABLE_FORMAT = "%Y-%m-%d %H:%M:%S";
const char* const NDateTimeFormatter::WEEKDAY_NAMES[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                          "Thursday", "Friday", "Saturday"};
const char* const NDateTimeFormatter::MONTH_NAMES[12] = {"January",   "February", "March",    "April",
                                                         "May",       "June",     "July",     "August",
                                                         "September", "October",  "November", "December"};

std::string NDateTimeFormatter::Format(const NTimestamp& timestamp, const std::string& pattern,
                                       int timeZoneDifferential)
{
    return Format(timestamp.value, pattern, timeZoneDifferential);
}

std::string NDateTimeFormatter::Format(const NDateTime& dateTime, const std::string& pattern,
                                       int timeZoneDifferential)
{
    return Format(dateTime.Timestamp().value, pattern, timeZoneDifferential);
}

std::string NDateTimeFormatter::TzdISO(int timeZoneDifferential)
{
    return Poco::DateTimeFormatter::tzdISO(timeZoneDifferential);
}

std::string NDateTimeFormatter::TzdRFC(int timeZoneDifferential)
{
    return Poco::DateTimeFormatter::tzdRFC(timeZoneDifferential);
}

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
