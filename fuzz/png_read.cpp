// PNG files come from users and from other programs: the reader must refuse
// or read any bytes without reading past its buffers. The input is read as
// the engine reads a source: a file opened once for reading and loaded
// through its descriptor, read once from the top (a source placed once) and
// with random access (one placed otherwise), then its pixels; and by the
// reader's own functions.
#include "FuzzInputFile.h"
#include "QelLoadFile.h"
#include "QelPng.h"
#include "QelReadFile.h"
#include "QelVips.h"

#include <vips/vips.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace {

// Pixels are decoded only for images of a reasonable size.
constexpr double kMaxPixelBytes = 16.0 * 1024 * 1024;

void computePixels(VipsImage* image)
{
    if (double(VIPS_IMAGE_SIZEOF_IMAGE(image)) > kMaxPixelBytes)
        return;
    size_t length = 0;
    g_free(vips_image_write_to_memory(image, &length));
}

void readFile(const std::string& path, VipsAccess access)
{
    auto file = std::make_shared<qelfolders::TReadFile>();
    std::string reason;
    if (qelfolders::OpenForReading(path, *file, reason) != 0)
        return;
    try {
        const QelVImage image = qelvips::LoadFile(file, "qelpngload", {}, access);
        if (image.isValid())
            computePixels(image.image());
    } catch (const std::exception&) {
        // A refusal is an answer of the reader: what is looked for is a
        // crash or a read out of bounds on the way to it.
    }
    vips_error_clear();
}

void readDirectly(const std::string& path)
{
    qelvips__png_ispng(path.c_str());
    qelvips__png_isinterlaced(path.c_str());
    VipsImage* header = vips_image_new();
    if (qelvips__png_header(path.c_str(), header) == 0 &&
        double(VIPS_IMAGE_SIZEOF_IMAGE(header)) <= kMaxPixelBytes) {
        VipsImage* out = vips_image_new();
        if (qelvips__png_read(path.c_str(), out) == 0)
            computePixels(out);
        g_object_unref(out);
    }
    g_object_unref(header);
    vips_error_clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        // The engine's loaders, registered as the engine registers them.
        qel_format_init();
        vips_init("png_read");
        vips_concurrency_set(1);
        std::atexit([] { vips_shutdown(); });
        return true;
    }();
    (void)started;
    const std::string path = qelfuzz::WriteInputFile("png-fuzz", "input.png", data, size);
    if (path.empty())
        return 0;
    readFile(path, VIPS_ACCESS_SEQUENTIAL);
    readFile(path, VIPS_ACCESS_RANDOM);
    readDirectly(path);
    std::remove(path.c_str());
    return 0;
}
