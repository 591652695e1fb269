// What the fabric simulation's tests share: documents as text and pixel
// blocks over a test's own bytes.
#pragma once

#include "NXML.h"
#include "qelTypes.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace simtest {

// The document written without declaration or indentation, without the
// final line end.
inline std::string TextOf(NXML xml)
{
    std::ostringstream out;
    if (!xml.SaveToStream(out, 0))
        return "(no document)";
    std::string text = out.str();
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// A block of w x h pixels of `planes` 8-bit planes over the bytes (resized
// to fit), interleaved or planar, with the identity plane map.
inline qelTypes::TImageRect Block(std::vector<unsigned char>& pixels, int w, int h, int planes,
                                  bool interleaved)
{
    pixels.resize(size_t(w) * h * planes);
    qelTypes::TImageRect b{};
    b.version = 3;
    b.bounds = qelTypes::VRect{0, 0, h, w};
    b.loPlane = 0;
    b.hiPlane = static_cast<int16_t>(planes - 1);
    b.colBytes = interleaved ? planes : 1;
    b.rowBytes = interleaved ? int64_t(w) * planes : w;
    b.planeBytes = interleaved ? 1 : int64_t(w) * h;
    std::copy(qelTypes::kNormalPlaneMap.begin(), qelTypes::kNormalPlaneMap.end(), b.planeMap);
    b.data = pixels.data();
    b.depth = 8;
    return b;
}

} // namespace simtest
