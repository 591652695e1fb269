#include "CTickCount.h"

#include "QelTicks.h"

void CTickCount::Start()
{
    _start = TickCount();
}

int32_t CTickCount::Stop()
{
    const auto interval = int32_t(TickCount() - _start);
    _ticks = int32_t(uint32_t(_ticks) + uint32_t(interval));
    return interval;
}

void CTickCount::Reset()
{
    _ticks = 0;
}

int32_t CTickCount::GetTicks() const
{
    return _ticks;
}

int32_t CTickCount::GetElapsedTicks() const
{
    return int32_t(TickCount() - _start);
}

int32_t CTickCount::GetSeconds() const
{
    return _ticks / 60;
}

int16_t CTickCount::GetTime(int16_t* hours, int16_t* minutes, int16_t* seconds) const
{
    const int32_t s = GetSeconds();
    const auto h = int16_t(s / 3600 - (s / 86400) * 24);
    if (seconds)
        *seconds = int16_t(s % 60);
    if (minutes)
        *minutes = int16_t(s / 60 - (s / 3600) * 60);
    if (hours)
        *hours = h;
    return h;
}

int32_t CTickCount::GetElapsedTime() const
{
    return GetElapsedTicks() / 60;
}
