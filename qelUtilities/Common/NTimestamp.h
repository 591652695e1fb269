#pragma once

#include <cstdint>
#include <ctime>

#include "NBaseObject.h"

// A point in time: microseconds since 1 January 1970 00:00:00 UTC. The classes
// that use it read and write the value directly.
//
// Its UTC time value counts 100-nanosecond units since 15 October 1582
// 00:00:00 UTC (the start of the Gregorian calendar): value × 10 +
// kUtcTimeOfEpoch.
class NTimestamp : public NBaseObject {
public:
    // The UTC time value of the Unix epoch.
    static constexpr int64_t kUtcTimeOfEpoch = 122192928000000000;

    // The current time.
    NTimestamp();
    explicit NTimestamp(int64_t microseconds);
    NTimestamp(const NTimestamp& other);
    ~NTimestamp() override;
    NTimestamp& operator=(const NTimestamp& other);

    // Sets the value to the current time and answers it.
    int64_t Update();
    void Swap(NTimestamp& other);
    int64_t UtcTime() const { return value * 10 + kUtcTimeOfEpoch; }

    static NTimestamp FromEpochTime(time_t seconds);
    // The division by 10 truncates toward zero.
    static NTimestamp FromUtcTime(int64_t utcTime);

    int64_t value;
};
