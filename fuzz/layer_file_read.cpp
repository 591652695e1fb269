// Image files named by colorations, layouts and samplers come from users:
// reading one into a layer port, with its resources and repeat records, must
// refuse or read any bytes without reading past its buffers.
#include "CNewDataController.h"
#include "CPIVipsFileSharedList.h"
#include "FuzzInputFile.h"
#include "Host.h"
#include "suites/Suites.h"

#include <vips/vips.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Pixels are moved only for images of a reasonable size.
constexpr double kMaxPixelBytes = 4.0 * 1024 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static qelhost::Host* host = [] {
        vips_init("layer_file_read");
        vips_concurrency_set(1);
        auto* h = new qelhost::Host(qelhost::HostConfig{});
        std::atexit([] { vips_shutdown(); });
        return h;
    }();
    (void)host;
    // The engine finds the format by the contents; the name only needs one
    // that every loader accepts.
    const std::string path = qelfuzz::WriteInputFile("layerfile-fuzz", "input.img", data, size);
    if (path.empty())
        return 0;
    if (VipsImage* header = vips_image_new_from_file(path.c_str(), nullptr)) {
        const bool small = double(VIPS_IMAGE_SIZEOF_IMAGE(header)) <= kMaxPixelBytes;
        g_object_unref(header);
        if (small) {
            CNewDataController memory;
            CPIVipsFileSharedList list(qelhost::channelPortsSuite(), &memory);
            const NString name(path.c_str());
            TFileSharedItem item;
            if (list.AddFileRef(name) == 0)
                list.GetReadFileItem(name, &item);
        }
    }
    vips_error_clear();
    std::remove(path.c_str());
    return 0;
}
