#pragma once

// The host's answer to a plug-in's abort test (the UI hooks' test): the
// answers a script or test set in turn, then no abort.

namespace qelhost {

class Host;

bool takeAbortAnswer(Host& h);

} // namespace qelhost
