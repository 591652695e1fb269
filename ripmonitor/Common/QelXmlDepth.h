#pragma once

// Whether an XML text nests its elements no deeper than any real settings
// or queue file does. A tree built from a deeper document is copied and
// destroyed recursively and could exhaust the stack, so the monitor's
// readers refuse such a text before the document model sees it.

#include <QByteArray>

namespace qelripmonitor {

constexpr int kMaxElementDepth = 1000;

bool WithinElementDepth(const QByteArray& text, int limit = kMaxElementDepth);

} // namespace qelripmonitor
