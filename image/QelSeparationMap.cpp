/*
 * Derives an output image's "photoshop-channel-map" blob from the input's, replacing its mode,
 * composite and extra-channel mask.
 */
#include "QelSeparationMap.h"

#include "qelTypes.h"

#include <algorithm>
#include <cstring>

namespace qelvips {

int SetSeparationChannelMap(VipsImage* in, VipsImage* out, int bands)
{
    qelTypes::TChannelMap map;
    // A blob shorter than the map leaves its tail zero.
    std::memset(&map, 0, sizeof map);
    const void* data = nullptr;
    size_t length = 0;
    if (vips_image_get_typeof(in, "photoshop-channel-map") &&
        vips_image_get_blob(in, "photoshop-channel-map", &data, &length) == 0 && data)
        std::memcpy(&map, data, std::min(length, sizeof map));
    map.mode = 7;
    map.composite = 0;
    // The map names at most 32 separated channels.
    const int marked = std::clamp(bands, 0, 32);
    // Four bands give 0xF; the 64-bit one keeps a shift by 32 defined.
    map.extra = (uint64_t(1) << marked) - 1;
    vips_image_set_blob_copy(out, "photoshop-channel-map", &map, sizeof map);
    return 0;
}

} // namespace qelvips
