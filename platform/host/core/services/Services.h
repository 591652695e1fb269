#pragma once

// In-process services the host answers for event strings that other
// plug-ins serve in a full installation: a table keyed by the event string.
// A bundle registered for the same event string takes precedence, so a real
// plug-in replaces its stand-in as soon as it is loaded.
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

// How the channel-pixels service reaches the pixel buffer a caller names
// under 'Pntr' for 'Read' and 'Writ'. The buffers are the plug-ins' layer
// ports, whose library registers this access in the process's table of live
// objects when it is loaded (TLayerPortAccess); a test with pixel buffers of
// its own installs its access on the host instead (Host::pixelBuffers),
// which then comes first. Either way the buffer's address must be a live
// layer port (ULiveObjects::kLayerPort). `channel` answers the
// buffer's channel port (made with the channel ports suite) for a document
// channel of a host channel type: `alpha` is 0 for the target layer's
// channels and -1 for merged copies; for alpha channels (`byAlpha`) it is
// the alpha index n when finding and the channel's alpha id when creating.
// With `create` the channel is made under `name`; null when there is none.
struct PixelBufferAccess {
    std::function<void*(void* buffer, int32_t type, int32_t alpha, const char* name, bool create, bool byAlpha)> channel;
    std::function<void(void* buffer, int32_t mode)> setMode;
};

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

// The host's built-in stand-in services, registered with every host whose
// configuration enables them ("fakeServices", on by default). One line each
// in Services.cpp.
const std::vector<ServiceEntry>& builtInServices();

// The built-in services (the declarations of their handlers).
std::optional<Descriptor> channelPixelsService(Host& h, const Descriptor& d, uint32_t option);
std::optional<Descriptor> rapportPixelsService(Host& h, const Descriptor& d, uint32_t option);
std::optional<Descriptor> panelRelayService(Host& h, const Descriptor& d, uint32_t option);
std::optional<Descriptor> repeatWatchService(Host& h, const Descriptor& d, uint32_t option);
std::optional<Descriptor> resourcesService(Host& h, const Descriptor& d, uint32_t option);

} // namespace qelhost
