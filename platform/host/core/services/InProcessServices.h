#pragma once

// Services between plug-ins that the host answers in its own process, by
// event string, standing in for service plug-ins that are not installed: a
// play of the event runs the service instead of a bundle. A bundle
// registered for the same event takes precedence, so a real service plug-in
// replaces its stand-in. Each host starts with the built-in services; a test
// replaces one, or removes it (an empty function) so that plays of its
// event fail as they do for a missing plug-in.

#include <functional>
#include <optional>
#include <string>

#include "../Descriptor.h"

namespace qelhost {

class Host;

// Answers the reply of a play, or none; throws HostError for a failed play.
using InProcessService = std::function<std::optional<Descriptor>(Host&, const Descriptor&, uint32_t option)>;

// The service the host answers for an event, or null.
const InProcessService* inProcessService(Host& host, uint32_t event);
// Installs (or, with an empty function, removes) the service of an event string for this host.
void setInProcessService(Host& host, const std::string& eventString, InProcessService service);

// The built-in document resources service, for "TvexRdWrResources_UniqueString".
std::optional<Descriptor> resourcesService(Host& host, const Descriptor& request, uint32_t option);

} // namespace qelhost
