#pragma once

// Showing displayed pixels in the drawing port a plug-in hands to the
// host's display-pixels routine. A port is the plug-ins' drawing context: a
// cairo context (a dialog item's view port, an offscreen's drawer). The
// image's top-left pixel lands at (column, row) of the context's user space,
// so a drawer's origin and clip apply; pixels are copied unfiltered and
// opaque. A context in an error state is refused with -50.

namespace qelhost {

struct DisplayedImage;

void paintIntoPort(void* port, const DisplayedImage& image);

} // namespace qelhost
