/*
 * Runs an event's bundle directly, without consulting the in-process services, so a service can
 * call it without reaching itself again.
 */
#include "PassToBundle.h"

#include "../Host.h"
#include "../HostError.h"

namespace qelhost {

std::optional<Descriptor> passToBundle(Host& host, uint32_t event, const Descriptor& descriptor, uint32_t option)
{
    host.registerShippedPlugins();
    Bundle* bundle = host.bundleForEvent(event);
    if (!bundle)
        throw HostError(kErrNotAvailable, "no plug-in answers the event " + codeText(event));
    return host.runBundle(*bundle, &descriptor, option);
}

} // namespace qelhost
