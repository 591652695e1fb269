#include "NRipImageTags.h"

#include "TCmmProfileRef.h"

namespace NRipImageTags {

bool IccChecksum(const QelVImage& image, uint32_t& checksum)
{
    VipsImage* vips = image.image();
    if (!vips || vips_image_get_typeof(vips, "qel-icc-checksum") != G_TYPE_INT)
        return false;
    int value = 0;
    if (vips_image_get_int(vips, "qel-icc-checksum", &value) != 0)
        return false;
    checksum = static_cast<uint32_t>(value);
    return true;
}

bool HasMatchingProfile(const QelVImage& image)
{
    uint32_t checksum = 0;
    if (!IccChecksum(image, checksum))
        return false;
    const TCmmProfileRef profile(qelCMM_GetProfileFromCache(checksum));
    return profile && profile.Channels() == image.Bands();
}

QelVImage Retagged(const QelVImage& image, VipsInterpretation interpretation)
{
    // A whole-band copy is a new header over the same pixels.
    QelVImage copy = QelVImage(image).extract_bands(0, image.Bands());
    copy.image()->Type = interpretation;
    return copy;
}

} // namespace NRipImageTags
