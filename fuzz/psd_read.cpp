// PSD and PSB files come from users and from other programs: the reader must
// refuse or read any bytes without reading past its buffers, and every
// getter must stay inside the resources. The loader computes the pixels of
// images of a reasonable size, so rows reach it through the tile cache.
#include "FuzzInputFile.h"
#include "QelPsd.h"
#include "QelPsdFile.h"

#include <vips/vips.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kMaxPixelBytes = 16.0 * 1024 * 1024;

void load(const std::string& path)
{
    VipsImage* out = vips_image_new();
    if (qelvips__psd_read(path.c_str(), out) == 0 && double(VIPS_IMAGE_SIZEOF_IMAGE(out)) <= kMaxPixelBytes) {
        size_t size = 0;
        g_free(vips_image_write_to_memory(out, &size));
    }
    g_object_unref(out);
    vips_error_clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        vips_init("psd_read");
        vips_concurrency_set(1);
        std::atexit([] { vips_shutdown(); });
        return true;
    }();
    (void)started;
    const std::string path = qelfuzz::WriteInputFile("psd-fuzz", "input.psd", data, size);
    if (path.empty())
        return 0;
    PSDFileRecord record{};
    if (PSDReadPrepare(&record, path.c_str()) == 0 && PSDReadStart(&record) == 0) {
        // Rows of every channel, last channel first, for small images.
        if (int64_t(record.rowBytes) * record.rows * record.channels <= 4 * 1024 * 1024) {
            std::vector<uint8_t> row(size_t(record.rowBytes));
            int length = record.rowBytes;
            for (int c = record.channels - 1; c >= 0; --c)
                for (int y = 0; y < record.rows; ++y)
                    PSDReadRow(&record, y, c, row.data(), &length);
        }
        size_t length = 0;
        std::vector<uint8_t> buffer(256);
        PSDGetEmbeddedProfile(&record, &length, nullptr);
        length = buffer.size();
        PSDGetChannelNames(&record, &length, buffer.data());
        length = buffer.size();
        PSDGetDiplayInfo(&record, &length, buffer.data());
        PSDThumbnailInfo thumbnail{};
        thumbnail.buffer = buffer.data();
        thumbnail.bufferSize = buffer.size();
        PSDGetThumbnailImage(&record, &thumbnail);
        qelTypes::TVRapportInfo repeat{};
        PSDGetRapportInfo(&record, &repeat);
    }
    PSDReadFinish(&record);
    load(path);
    std::remove(path.c_str());
    return 0;
}
