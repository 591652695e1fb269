// An image file's side data as the RIP engine reads it: the bytes are a
// whole file, opened by the image engine and asked for every resource type,
// and opened by the XMP toolkit.
#include "NRipUtils.h"
#include <vips/vips.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = vips_init("rip_image_resources") == 0;
    (void)started;
    char name[] = "/tmp/rip_image_resources-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return 0;
    const bool written = write(fd, data, size) == ssize_t(size);
    close(fd);
    if (written) {
        const NPath path(std::string(name), NString::kEncodingUTF8);
        for (int type = 0; type <= 8; ++type) {
            void* bytes = nullptr;
            unsigned long length = 0;
            if (NRipUtils::getImageResource(path, type, 0, &bytes, &length) == 0)
                std::free(bytes);
            unsigned char record[600] = {};
            bytes = record;
            length = sizeof record;
            if (NRipUtils::getImageResource(path, type, 0, &bytes, &length) == 0 &&
                type == NRipUtils::kResourceThumbnail) {
                // A filled record carries a copy of the data of its own.
                NRipUtils::TThumbnail thumbnail;
                std::memcpy(&thumbnail, record, sizeof thumbnail);
                std::free(thumbnail.data);
            }
        }
        void* xmp = nullptr;
        unsigned long length = 0;
        if (NRipUtils::_getXMPInformation(path, &length, &xmp) == 0)
            std::free(xmp);
    }
    std::remove(name);
    return 0;
}
