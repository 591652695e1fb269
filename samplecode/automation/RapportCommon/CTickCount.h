#pragma once

// CTickCount: a stopwatch counted in the system's ticks of 1/60 second. It
// adds up the intervals between Start and Stop; the elapsed forms measure
// from the last Start without stopping. Ticks are 32 bits and wrap: an
// interval is the difference of two counts taken modulo 2^32.

#include <cstdint>

class CTickCount {
public:
    CTickCount() = default;
    virtual ~CTickCount() = default;

    // The start tick becomes the current count.
    virtual void Start();
    // Adds the ticks since the start to the sum and answers that interval.
    virtual int32_t Stop();
    // The sum becomes 0; the start stays.
    virtual void Reset();
    // The sum of the intervals.
    virtual int32_t GetTicks() const;
    // The ticks since the last start.
    virtual int32_t GetElapsedTicks() const;
    // The sum in whole seconds (truncated toward zero).
    virtual int32_t GetSeconds() const;
    // The sum as hours (answered; days dropped), minutes and seconds.
    virtual int16_t GetTime(int16_t* hours, int16_t* minutes, int16_t* seconds) const;
    // The seconds since the last start.
    virtual int32_t GetElapsedTime() const;

private:
    int32_t _ticks = 0;
    uint32_t _start = 0;
};
