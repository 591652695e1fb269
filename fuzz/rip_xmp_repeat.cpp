// The repeat an image's XMP packet describes, read as the RIP engine reads
// it: the bytes are the packet of an image's resources ('8BIM' 1060).
#include "NRipUtils.h"
#include "QelPsdLib.h"
#include "QelVImage.h"
#include <vips/vips.h>
#include "WPSRsrcController.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = vips_init("rip_xmp_repeat") == 0;
    (void)started;
    void* pixels = std::calloc(4 * 3 * 3, 1);
    QelVImage image(pixels, 4, 3, 3, vips::VImage::FMTUCHAR, 1);
    void* handle = qel_RsrcCtrl_Init(image.image());
    qel_RsrcCtrl_AddResource(handle, long(QelFourCC("8BIM")), 1060, size, const_cast<uint8_t*>(data));
    qel_RsrcCtrl_Dispose(handle);
    int32_t v[7] = {};
    NRipUtils::_getRsrcRapportInfo(image, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    return 0;
}
