#pragma once

// Finding the objects a reference names: documents, layers, channels and
// paths, the object first and its containers after it. A reference to
// nothing (an index past the last, no background) fails with -1728.

#include "Host.h"

namespace qelhost {

// The document the element at `from` names; the target when `from` is past the end.
Document& resolveDocument(Host& host, const Reference& reference, size_t from);
// The layer of the element at `at` (containers after it).
Layer& resolveLayer(Document& doc, const Reference::Element& e, Host& host);
// The channel index (1-based) the element names.
int32_t resolveChannel(Document& doc, const Reference::Element& e, Host& host);
// The first targeted channel (1-based); -1728 when none is targeted.
int32_t targetChannel(Document& doc);
// The mode channel an enumeration value names ('Rd  ', 'Cyn ', 'Lght', ...), 0-based; -1 when none.
int32_t modeChannelOfEnum(const Document& doc, uint32_t value);

} // namespace qelhost
