#pragma once

// Pieces of the image information document. The channel tables: "ChannelNames"
// and "ChannelColors", one "channel" per band. The process channels of the
// image's interpretation come first with fixed names and colours; the extra
// channels take the names and display records of the image's resources,
// then "Alpha n" and a red default. Previews are 8-bit RGB through qelCMM,
// from the image's own profile where it is RGB or CMYK.

#include "qelCMM.h"

#include <string>
#include <vector>

class NXML;
class QelVImage;

namespace imageinfo {

// The names of the image's channels: the process channels' fixed names (all
// of them, even where the image has fewer bands), then one a further band,
// the names of its channel-names resource in order (UTF-8); an extra
// channel the resource does not name has an empty name.
std::vector<std::string> ChannelNames(const QelVImage& image);

// Appends both tables under the document's root. The profile (may be null)
// stays the caller's. Throws on a failure of the document or of qelCMM;
// every transform made is closed on every path.
void AppendChannelTables(const QelVImage& image, qelCMM_Profile profile, NXML& document);

// The packet between "<XMP>" and "</XMP>", put into the saved text verbatim;
// empty unless that block is well-formed XML on its own, so that a packet
// can never end or break the document around it.
std::string XMPElementText(const std::string& packet);

// Test seam: called by the path form once the file has been read, before
// it is checked for changes; null in use.
extern void (*gAfterReadForTests)(const std::string& path);

} // namespace imageinfo
