#include "Services.h"

namespace qelhost {

const std::vector<ServiceEntry>& builtInServices()
{
    // Event strings as the callers play them.
    static const std::vector<ServiceEntry> services = {
        {"TvexRdWrChannelPixels_UniqueString", channelPixelsService},
        {"TvexRdWrRapportPixels_UniqueString", rapportPixelsService},
        {"TvexPanelRelay_UniqueString", panelRelayService},
        {"Tvex Qz Rapport Monitor", repeatWatchService},
        {"TvexRdWrResources_UniqueString", resourcesService},
    };
    return services;
}

} // namespace qelhost
