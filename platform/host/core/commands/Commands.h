#pragma once

// The host commands the plug-ins play, one handler per (event, class).
// Handlers throw HostError; a reply is given only where the caller relies
// on one.

#include "../Resolve.h"

namespace qelhost {

using Reply = std::optional<Descriptor>;

// The class a command is about: the first element of the 'null' reference,
// else the class of the 'Nw  ' object; 0 when neither is there.
uint32_t commandClass(const Descriptor& d);
// The 'null' reference; -1715 when absent.
const Reference& nullReference(const Descriptor& d);

Reply makeDocument(Host& h, const Descriptor& d);
Reply closeDocument(Host& h, const Descriptor& d);
Reply selectDocument(Host& h, const Descriptor& d);
Reply duplicateDocument(Host& h, const Descriptor& d, uint32_t option);
Reply setSelection(Host& h, const Descriptor& d);

Reply makeChannel(Host& h, const Descriptor& d);
Reply deleteChannel(Host& h, const Descriptor& d);
Reply setChannel(Host& h, const Descriptor& d);
Reply selectChannel(Host& h, const Descriptor& d);
Reply moveChannel(Host& h, const Descriptor& d);
Reply duplicateChannel(Host& h, const Descriptor& d);
Reply showOrHide(Host& h, const Descriptor& d, bool show);

Reply makeGuide(Host& h, const Descriptor& d);
Reply deleteGuides(Host& h, const Descriptor& d);

} // namespace qelhost
