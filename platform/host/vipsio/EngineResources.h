#pragma once

// The image resources the host puts into, and takes from, the files the
// image engine writes and reads (PSD, PSB, TIFF). A file's resources are a
// run of "8BIM" blocks: the host writes the extra channels' names (block
// 1006), every plug-in resource of the document as a typed block (an id
// from 4000 up in file order, an empty name, the data starting with the
// resource's four-character type in reading order) and last its own block
// of the layers (EngineLayers.h); reading takes the typed blocks back as the
// document's resources, each type's blocks in file order.
// Standard blocks other than the names are the engine's own business.

#include "Document.h"

#include <cstddef>
#include <string>

namespace qelhost {

// The blocks for a document. HostError -108 when the resources and the
// layers do not fit a file's typed blocks (1000 at most, each under 2 GB),
// so a save never drops one.
std::string engineResourceBlocks(const Document& doc);

// The typed blocks of a file's resources as the document's resources
// (replacing them); answers the host's layers block (empty when there is
// none). Reads only within the bytes given; a block that does not fit ends
// the walk.
std::string readEngineResources(const void* blocks, size_t length, Document& doc);

} // namespace qelhost
