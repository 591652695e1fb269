#pragma once

// The seam of a test's service in front of a bundle: a service registered
// for an event string answers before the bundle of that event, and one that
// only watches or alters the plays passes each on to the bundle through
// passToBundle, so the plays still run the plug-in that ships.

#include "Descriptor.h"

#include <cstdint>
#include <optional>

namespace qelhost {

class Host;

// Runs the bundle registered for `event` with the play's descriptor and
// option, past any registered service; HostError -30900 when no bundle has
// the event.
std::optional<Descriptor> passToBundle(Host& host, uint32_t event, const Descriptor& descriptor, uint32_t option);

} // namespace qelhost
