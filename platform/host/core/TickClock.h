#pragma once

// The host's clock behind the UI hooks' TickCount: a view of the platform's
// tick count (platform/macos/core), so that the host's ticks and the
// plug-ins' TickCount are one clock. A host holds the clock at 0 when it is
// made; assigning a value holds it there.

#include "QelTicks.h"

#include <cstdint>

namespace qelhost {

class TickClock {
public:
    TickClock() { qelmac::SetTestTickCount(0); }
    TickClock(const TickClock&) = delete;
    TickClock& operator=(const TickClock&) = delete;
    TickClock& operator=(uint32_t ticks)
    {
        qelmac::SetTestTickCount(ticks);
        return *this;
    }
    operator uint32_t() const { return ::TickCount(); }
};

} // namespace qelhost
