/*
 * Reads and changes what an image's header says about its pixels. The profile functions start from
 * the checksum metadata, look the profile up in the cache, and hold the reference in a
 * TCmmProfileRef for the length of the call. The retagging functions change a fresh copy of the
 * header, so other handles on the input keep their tags.
 */
#include "NRipImageTags.h"

#include "TCmmProfileRef.h"

namespace NRipImageTags {

bool IccChecksum(const QelVImage& image, uint32_t& checksum)
{
    VipsImage* vips = image.image();
    // Asking for the type first makes an absent or differently typed field a quiet false, without
    // a libvips error.
    if (!vips || vips_image_get_typeof(vips, "qel-icc-checksum") != G_TYPE_INT)
        return false;
    int value = 0;
    if (vips_image_get_int(vips, "qel-icc-checksum", &value) != 0)
        return false;
    // The metadata is a signed int, so a checksum above 2147483647 is stored as a negative number:
    // -1 reads back as 4294967295.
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

QelVImage Reformatted(const QelVImage& image, VipsBandFormat format)
{
    // Sample sizes must match because the bytes stay as they are. USHORT to SHORT is 2 bytes to 2,
    // while UCHAR to USHORT returns the image unchanged.
    if (vips_format_sizeof(format) != vips_format_sizeof(VipsBandFormat(image.BandFmt())))
        return image;
    QelVImage copy = QelVImage(image).extract_bands(0, image.Bands());
    copy.image()->BandFmt = format;
    return copy;
}

bool CachedProfileBytes(const QelVImage& image, std::vector<uint8_t>& bytes, int32_t* space)
{
    uint32_t checksum = 0;
    if (!IccChecksum(image, checksum))
        return false;
    const TCmmProfileRef profile(qelCMM_GetProfileFromCache(checksum));
    const void* address = nullptr;
    uint64_t size = 0;
    int32_t code = -1;
    if (!profile ||
        qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoDataAddress, &address, sizeof(address)) != 0 ||
        qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoDataSize, &size, sizeof(size)) != 0 ||
        !address || size == 0 ||
        (space && qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoSpace, &code, sizeof(code)) != 0))
        return false;
    const auto* begin = static_cast<const uint8_t*>(address);
    // The address belongs to the cached profile, so the bytes are copied while profile still holds
    // its reference. Both outputs are written after every query has succeeded.
    bytes.assign(begin, begin + size);
    if (space)
        *space = code;
    return true;
}

} // namespace NRipImageTags
