#pragma once

// Document resources: ordered byte blocks by 32-bit type, 1-based, a delete
// shifting the later ones down. As blocks ("8BIM", the type's four bytes in
// machine order, a big-endian 32-bit length, the bytes, a pad byte to an
// even length) they meet the blocks the format plug-ins and the image
// framework write: a type that travelled byte-swapped reads in its own
// letters there.

#include <cstdint>
#include <string>
#include <vector>

#include "Document.h"
#include "qelsdk/SPTypes.h"

namespace qelhost {

class Host;

const std::vector<std::string>& resourcesOf(const Document& doc, uint32_t type);
void addResource(Host& host, Document& doc, uint32_t type, std::string bytes);
void deleteResource(Host& host, Document& doc, uint32_t type, int32_t index);
// The host's handle of a block (made on first use, dropped when the type changes).
Handle resourceHandle(Host& host, Document& doc, uint32_t type, int32_t index);
// Drops the host's handles of a document's resources (of one type, or all when 0).
void dropResourceHandles(Host& host, uint32_t documentId, uint32_t type);

std::string resourceBlocks(const Document& doc);
// Reads blocks back into the document's resources; HostError -50 on bad bytes.
void readResourceBlocks(const std::string& bytes, Document& doc);

} // namespace qelhost
