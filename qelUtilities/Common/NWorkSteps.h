#pragma once

// A count of the steps that the containers' walks take (siblings visited,
// children taken off, keys compared), kept only while a test asks for it, so
// that a test tells work that grows with its input from work that grows
// faster without timing anything. Counting is off unless enabled; the count
// is one for the whole process, so it means something only while a single
// thread walks.

#include <atomic>
#include <cstdint>

namespace nworksteps {

inline std::atomic<bool>& Enabled()
{
    static std::atomic<bool> enabled{false};
    return enabled;
}

inline std::atomic<uint64_t>& Counter()
{
    static std::atomic<uint64_t> counter{0};
    return counter;
}

inline void Add(uint64_t steps)
{
    if (Enabled().load(std::memory_order_relaxed))
        Counter().fetch_add(steps, std::memory_order_relaxed);
}

// Counts from zero while it lives.
class TCounting {
public:
    TCounting()
    {
        Counter().store(0);
        Enabled().store(true);
    }
    ~TCounting() { Enabled().store(false); }
    TCounting(const TCounting&) = delete;
    TCounting& operator=(const TCounting&) = delete;
    uint64_t Steps() const { return Counter().load(); }
};

} // namespace nworksteps
