#include "Services.h"

namespace qelhost {

const std::vector<ServiceEntry>& builtInServices()
{
    // Event strings as the callers play them.
    static const std::vector<ServiceEntry> services = {
        {"TvexPanelRelay_UniqueString", panelRelayService},
        {"Tvex Qz Rapport Monitor", repeatWatchService},
    };
    return services;
}

} // namespace qelhost
