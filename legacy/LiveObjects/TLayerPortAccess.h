#pragma once

// The operations on a live layer port (kind ULiveObjects::kLayerPort) that
// the layer ports' library registers when it is loaded, for those that work
// on a caller's port without linking that library (the host's channel-pixels
// service). `channel` answers the host channel port of one of the port's
// channels for a host channel type: `alpha` is 0 for the target layer's
// channels and -1 for merged copies; for alpha channels (`byAlpha`) it is the
// alpha index when finding and the channel's alpha id when creating. With
// `create` the channel is made under `name`. Null when there is none.
// `setMode` gives the port the document's image mode.

#include <cstdint>

struct TLayerPortAccess {
    void* (*channel)(void* port, int32_t type, int32_t alpha, const char* name, bool create, bool byAlpha);
    void (*setMode)(void* port, int32_t mode);
};
