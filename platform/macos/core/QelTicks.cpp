#include "QelTicks.h"

#include <chrono>
#include <mutex>

namespace {

struct TClock {
    std::mutex lock;
    bool held = false;
    uint32_t heldValue = 0;
    bool started = false;
    std::chrono::steady_clock::time_point base;
    uint32_t baseTicks = 0;
};

TClock& tickClock()
{
    static TClock c;
    return c;
}

uint32_t running(TClock& c)
{
    const auto now = std::chrono::steady_clock::now();
    if (!c.started) {
        c.started = true;
        c.base = now;
        c.baseTicks = 0;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - c.base).count();
    return uint32_t(c.baseTicks + uint64_t(elapsed) * 60u / 1000000u);
}

} // namespace

uint32_t TickCount()
{
    TClock& c = tickClock();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.held ? c.heldValue : running(c);
}

namespace qelmac {

void SetTestTickCount(uint32_t ticks)
{
    TClock& c = tickClock();
    std::lock_guard<std::mutex> guard(c.lock);
    c.held = true;
    c.heldValue = ticks;
}

void AdvanceTestTickCount(uint32_t ticks)
{
    TClock& c = tickClock();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.held) {
        c.heldValue = running(c);
        c.held = true;
    }
    c.heldValue += ticks;
}

void ReleaseTestTickCount()
{
    TClock& c = tickClock();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.held)
        return;
    c.held = false;
    c.started = true;
    c.base = std::chrono::steady_clock::now();
    c.baseTicks = c.heldValue;
}

bool IsTestTickCountHeld()
{
    TClock& c = tickClock();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.held;
}

} // namespace qelmac
