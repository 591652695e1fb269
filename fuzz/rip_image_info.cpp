// The image information document of an arbitrary file, written into a
// temporary folder of the target's own, with every optional part asked.
#include "FuzzInputFile.h"
#include "NRipUtils.h"

#include <vips/vips.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = vips_init("rip_image_info") == 0;
    (void)started;
    const std::string path = qelfuzz::WriteInputFile("rip_image_info", "image", data, size);
    if (path.empty())
        return 0;
    NString out;
    const unsigned long all = NRipUtils::kImageInfoCoverages | NRipUtils::kImageInfoQuantizer |
                              NRipUtils::kImageInfoCheckComplete | NRipUtils::kImageInfoXMP |
                              NRipUtils::kImageInfoRapportDetection;
    NRipUtils::getImageInfo(NPath(path, NString::kEncodingUTF8), all, out, 8, 6);
    return 0;
}
