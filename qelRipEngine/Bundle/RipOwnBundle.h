#pragma once

// The engine bundle's own folder among the process's loaded bundles, so that
// its resources (the default text font) are found as a bundle's resources
// are: the binary lies in <name>.bundle/Contents/MacOS, and the folder above
// Contents is registered. A binary that lies in no bundle registers nothing.

namespace qelre {

void RegisterOwnBundle();

} // namespace qelre
