#pragma once

// In-process services the host answers for event strings that other
// plug-ins serve in a full installation: a table keyed by the event string.
// The built-in ones stand in for the event plug-ins (the panel relay, the
// repeat watcher) where those are not registered: a bundle registered for
// the same event string takes precedence, so a real plug-in replaces its
// stand-in as soon as it is loaded. The hidden filters have no stand-in:
// the host registers the bundles it ships (HostConfig::shippedPlugins).
//
// A service runs under the host's mutex like a command: it reads the play's
// descriptor, does its work and answers the reply (or none). It throws
// HostError for a play that fails.

#include "Descriptor.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qelhost {

class Host;

using ServiceHandler = std::function<std::optional<Descriptor>(Host&, const Descriptor&, uint32_t option)>;

// What the repeat watcher keeps: the documents whose automatic repeat is
// active or not, by document id, and whether it watches at all.
struct RepeatWatchState {
    bool watching = false;
    std::vector<std::pair<uint32_t, bool>> documents;
};

struct ServiceEntry {
    const char* eventString;
    std::optional<Descriptor> (*handler)(Host&, const Descriptor&, uint32_t option);
};

// The host's built-in stand-in services, registered with every host. One
// line each in Services.cpp.
const std::vector<ServiceEntry>& builtInServices();

// The built-in services (the declarations of their handlers).
std::optional<Descriptor> panelRelayService(Host& h, const Descriptor& d, uint32_t option);
std::optional<Descriptor> repeatWatchService(Host& h, const Descriptor& d, uint32_t option);

} // namespace qelhost
