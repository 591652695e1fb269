#include "QelEventModifiers.h"

#include "Host.h"

namespace qelmacui {

uint32_t CurrentEventModifierFlags()
{
    qelhost::Host* host = qelhost::Host::currentOrNull();
    if (!host)
        return 0;
    // The responders' keys: shift 1, control 2, option 4, command 8.
    const uint32_t keys = host->responders().modifiers;
    uint32_t flags = 0;
    if (keys & 1)
        flags |= kEventShiftFlag;
    if (keys & 2)
        flags |= kEventControlFlag;
    if (keys & 4)
        flags |= kEventOptionFlag;
    if (keys & 8)
        flags |= kEventCommandFlag;
    return flags;
}

} // namespace qelmacui
