#pragma once

// PSD, PSB and TIFF documents through the image engine's own readers and
// writers, added to the host's table of file formats. Gray, RGB, CMYK and
// Lab documents of 8 and 16 bits travel as the merged image followed by their
// alpha and spot channels, each a band (EnginePixels.h), with the channels'
// names and the plug-ins' resources in the file's resources
// (EngineResources.h); the channels come back under those names with the
// other defaults of new channels (masked areas, red, 50). Other modes are
// not written here (the table then falls through).
// The engine is started with the first file it serves.

#include <cstddef>
#include <string>
#include <vector>

namespace qelhost {

void addEngineFileFormats();
// Ends the engine when a file started it (at the end of a run).
void endEngine();

// The names of the extra channels in a file's resource blocks (block 1006:
// Pascal strings in channel order); empty when there is none. Reads only
// within the bytes given.
std::vector<std::string> extraChannelNames(const void* blocks, size_t length);

} // namespace qelhost
