#pragma once

// PSD, PSB and TIFF documents through the image engine's own readers and
// writers, added to the host's table of file formats. Gray and RGB
// documents of 8 and 16 bits travel as the merged image followed by their
// alpha and spot channels, each a band; the channels come back with the
// default options of new channels ("Alpha n", masked areas, red, 50).
// Other modes are not written here (the table then falls through).
// The engine is started with the first file it serves.

namespace qelhost {

void addEngineFileFormats();
// Ends the engine when a file started it (at the end of a run).
void endEngine();

} // namespace qelhost
