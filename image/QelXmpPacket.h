#pragma once

// The XMP packet of an engine image: its "xmp-data", else the XMP block
// (8BIM 1060) of its Photoshop resources. The TIFF and PSD savers write it
// where their format keeps XMP (tag 700, resource 1060), and their loaders
// hand it back as "xmp-data", so a packet that another program wrote goes
// through a load and a save unchanged, byte for byte.

#include <vips/vips.h>

#include <string>

namespace qelvips {

// True with the packet's bytes; false when the image carries none.
bool XmpPacket(VipsImage* image, std::string& packet);

} // namespace qelvips
