// PNG files come from users and from other programs: the reader must refuse
// or read any bytes without reading past its buffers.
#include "FuzzInputFile.h"
#include "QelPng.h"

#include <vips/vips.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Pixels are decoded only for images of a reasonable size.
constexpr double kMaxPixelBytes = 16.0 * 1024 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        vips_init("png_read");
        vips_concurrency_set(1);
        std::atexit([] { vips_shutdown(); });
        return true;
    }();
    (void)started;
    const std::string path = qelfuzz::WriteInputFile("png-fuzz", "input.png", data, size);
    if (path.empty())
        return 0;
    qelvips__png_ispng(path.c_str());
    qelvips__png_isinterlaced(path.c_str());
    VipsImage* header = vips_image_new();
    if (qelvips__png_header(path.c_str(), header) == 0 && double(VIPS_IMAGE_SIZEOF_IMAGE(header)) <= kMaxPixelBytes) {
        VipsImage* out = vips_image_new();
        if (qelvips__png_read(path.c_str(), out) == 0) {
            size_t length = 0;
            g_free(vips_image_write_to_memory(out, &length));
        }
        g_object_unref(out);
    }
    g_object_unref(header);
    vips_error_clear();
    std::remove(path.c_str());
    return 0;
}
