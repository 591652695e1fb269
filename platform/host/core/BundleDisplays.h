#pragma once

// Whether the host's display list (Responders::displays) reaches the
// bundles it runs. A bundle keeps its own copy of the host's statics, so it
// asks the running program through the exported qelhost_Displays; by
// default the program does not answer and bundles see the toolkit's
// displays, so window tests keep the one virtual screen unless a test
// turns this on to lay a dialog out over the host's displays.

namespace qelhost {

void SetDisplaysReachBundles(bool reach);
bool DisplaysReachBundles();

} // namespace qelhost
