// JPEG files come from users and from other programs: the reader must refuse
// or read any bytes, with their markers, without reading past its buffers.
// The input is read as the engine reads a source: a file opened once for
// reading and loaded through its descriptor, then its pixels; and from
// memory, as the loader of a JPEG held in memory reads it.
#include "FuzzInputFile.h"
#include "QelJpeg.h"
#include "QelLoadFile.h"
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

// Pixels are computed only for images of a reasonable size.
constexpr double kMaxPixelBytes = 16.0 * 1024 * 1024;

void computePixels(VipsImage* image)
{
    if (double(VIPS_IMAGE_SIZEOF_IMAGE(image)) > kMaxPixelBytes)
        return;
    size_t length = 0;
    g_free(vips_image_write_to_memory(image, &length));
}

void readFile(const std::string& path)
{
    auto file = std::make_shared<qelfolders::TReadFile>();
    std::string reason;
    if (qelfolders::OpenForReading(path, *file, reason) != 0)
        return;
    try {
        const QelVImage image = qelvips::LoadFile(file, "qeljpegload");
        if (image.isValid())
            computePixels(image.image());
    } catch (const std::exception&) {
        // A refusal is an answer of the reader: what is looked for is a
        // crash or a read out of bounds on the way to it.
    }
    vips_error_clear();
}

void readBuffer(const uint8_t* data, size_t size, int shrink)
{
    VipsImage* out = vips_image_new();
    if (qelvips__jpeg_read_buffer(data, size, out, 0, shrink, 0) == 0)
        computePixels(out);
    g_object_unref(out);
    vips_error_clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        // The engine's loaders, registered as the engine registers them.
        qel_format_init();
        vips_init("jpeg_read");
        vips_concurrency_set(1);
        // Warnings of damaged files are expected here.
        g_log_set_handler("VIPS", G_LOG_LEVEL_WARNING, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {},
                          nullptr);
        std::atexit([] { vips_shutdown(); });
        return true;
    }();
    (void)started;
    const std::string path = qelfuzz::WriteInputFile("jpeg-fuzz", "input.jpg", data, size);
    if (!path.empty()) {
        readFile(path);
        std::remove(path.c_str());
    }
    readBuffer(data, size, 1);
    readBuffer(data, size, 8);
    return 0;
}
