#pragma once

// The host's answer to an abort test, the plug-ins' (the UI hooks' test)
// and the in-process services' alike: the answers a script or test set in
// turn, then no abort.

namespace qelhost {

class Host;

bool takeAbortAnswer(Host& h);

} // namespace qelhost
