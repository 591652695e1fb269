// TIFF files come from users and from other programs: the reader must refuse
// or read any bytes without reading past its buffers, and every directory
// walk must end. Each image is read whole on one thread, then again in
// areas from several threads at once, as the engine's bands read it.
#include "FuzzInputFile.h"
#include "QelTiff.h"

#include <vips/vips.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Pixels are computed only for images of a reasonable size.
constexpr double kMaxPixelBytes = 16.0 * 1024 * 1024;

constexpr int kThreads = 3, kStripRows = 16;

// Thread t of kThreads reads every kThreads-th strip of rows through a
// region of its own, so strips of one image are read at the same time.
void readStrips(VipsImage* image, int t)
{
    VipsRegion* region = vips_region_new(image);
    for (int top = t * kStripRows; top < image->Ysize; top += kThreads * kStripRows) {
        const VipsRect strip{0, top, image->Xsize, std::min(kStripRows, image->Ysize - top)};
        if (vips_region_prepare(region, &strip) != 0)
            break;
    }
    g_object_unref(region);
}

void readPage(const std::string& path, int page)
{
    VipsImage* out = vips_image_new();
    if (qelvips__tiff_read(path.c_str(), out, page) == 0 &&
        double(VIPS_IMAGE_SIZEOF_IMAGE(out)) <= kMaxPixelBytes) {
        size_t size = 0;
        g_free(vips_image_write_to_memory(out, &size));
        VipsImage* again = vips_image_new();
        if (qelvips__tiff_read(path.c_str(), again, page) == 0) {
            std::vector<std::thread> readers;
            for (int t = 0; t < kThreads; ++t)
                readers.emplace_back(readStrips, again, t);
            for (std::thread& r : readers)
                r.join();
        }
        g_object_unref(again);
    }
    g_object_unref(out);
    vips_error_clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        vips_init("tiff_read");
        vips_concurrency_set(1);
        std::atexit([] { vips_shutdown(); });
        return true;
    }();
    (void)started;
    const std::string path = qelfuzz::WriteInputFile("tiff-fuzz", "input.tif", data, size);
    if (path.empty())
        return 0;
    readPage(path, 0);
    readPage(path, 1);
    qelvips__istifftiled(path.c_str());
    qelvips__istiffpyramid(path.c_str());
    qelvips__istiffonebit(path.c_str());
    vips_error_clear();
    std::remove(path.c_str());
    return 0;
}
