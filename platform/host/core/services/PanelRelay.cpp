// The panel relay, in process: 'Stop' and 'Strt' become the extension
// events that tell the host's panels to stop and start listening; any
// other command dispatches nothing. No reply. A play without a command
// would show the relay's window, which closes as cancelled.

#include "Host.h"
#include "Services.h"

namespace qelhost {

std::optional<Descriptor> panelRelayService(Host& h, const Descriptor& d, uint32_t)
{
    const auto cmd = d.enumerated(FourCC("Cmd "));
    if (!cmd)
        throw HostError(kErrCancelled, "the relay's window was closed");
    ExtensionEvent e;
    e.scope = 1;
    e.appId = "Message";
    if (cmd->value == FourCC("Stop")) {
        e.type = "qzEvent_PanelStopListening";
        e.data = "Panel stop listening plugin message.";
    } else if (cmd->value == FourCC("Strt")) {
        e.type = "qzEvent_PanelStartListening";
        e.data = "Panel start listening plugin message.";
    } else {
        return std::nullopt;
    }
    h.journal().add("extension " + e.type + " " + std::to_string(e.scope) + " " + e.appId + " \"" + e.data + "\"");
    h.extensionEvents.push_back(std::move(e));
    return std::nullopt;
}

} // namespace qelhost
