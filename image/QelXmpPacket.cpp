#include "QelXmpPacket.h"

#include "QelPsdLib.h"

namespace {

constexpr int16_t kXmpResource = 1060;

bool blobOf(VipsImage* image, const char* name, const void*& data, size_t& length)
{
    return vips_image_get_typeof(image, name) && !vips_image_get_blob(image, name, &data, &length) && length;
}

} // namespace

bool qelvips::XmpPacket(VipsImage* image, std::string& packet)
{
    const void* data = nullptr;
    size_t length = 0;
    if (blobOf(image, "xmp-data", data, length)) {
        packet.assign(static_cast<const char*>(data), length);
        return true;
    }
    if (!blobOf(image, "photoshop-resources-data", data, length))
        return false;
    void* block = nullptr;
    size_t size = 0;
    if (_psdGetFromRsrcPtr(data, length, QelFourCC("8BIM"), kXmpResource, &block, &size) != 0 || !size)
        return false;
    packet.assign(static_cast<const char*>(block), size);
    return true;
}
