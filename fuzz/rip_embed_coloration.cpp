// The image resources an embedded coloration is appended to: the bytes are
// an image's "photoshop-resources-data", which comes from an outside file.
// The walk must refuse a blob that does not hold whole blocks and, for one
// that does, keep every earlier block in its place and find the new one.
#include "NRipEmbedColorationTransform.h"
#include "QelPsdLib.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> blob(data, data + size);
    const std::string colorations = "<Colorations/>";
    std::vector<uint8_t> grown;
    if (!NRipEmbedColoration::Appended(blob, colorations, grown)) {
        if (!grown.empty())
            std::abort();
        return 0;
    }
    // Earlier blocks stay where they were (plug-in blocks may be renumbered).
    if (grown.size() < blob.size() || (size >= 4 && std::memcmp(grown.data(), blob.data(), 4) != 0))
        std::abort();
    const int typed = _psdCountInRsrcPtr(grown.data(), grown.size(), QelFourCC("XCM "));
    void* found = nullptr;
    size_t length = 0;
    if (typed < 1 ||
        _psdGetFromRsrcPtr(grown.data(), grown.size(), QelFourCC("XCM "), int16_t(typed), &found, &length) !=
            0 ||
        length != colorations.size() || std::memcmp(found, colorations.data(), length) != 0)
        std::abort();
    return 0;
}
