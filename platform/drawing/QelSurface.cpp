#include "QelSurface.h"

#include <cairo.h>

#include <cstddef>
#include <cstring>

namespace qeldrawing {

int BytesPerPixel(long mode)
{
    return mode == kModeARGB ? 4 : mode == kModeRGB ? 3 : 0;
}

namespace {

// Row kernels, chosen once per call: each turns one row of the offscreen's
// bytes into cairo's native-endian words or back. A four-byte pixel is one
// word read or written whole and put in the other byte order where the
// machine's differs, so the loops stay a load, a swap and a store.
uint32_t BigEndian(uint32_t v)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap32(v);
#else
    return v;
#endif
}

void ArgbRowToWords(const uint8_t* src, uint32_t* dst, long width)
{
    for (long x = 0; x < width; ++x) {
        uint32_t v;
        std::memcpy(&v, src + 4 * x, 4);
        dst[x] = BigEndian(v);
    }
}

void RgbRowToWords(const uint8_t* src, uint32_t* dst, long width)
{
    for (long x = 0; x < width; ++x, src += 3)
        dst[x] = 0xFF000000u | uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | src[2];
}

void WordsToArgbRow(const uint32_t* src, uint8_t* dst, long width)
{
    for (long x = 0; x < width; ++x) {
        const uint32_t v = BigEndian(src[x]);
        std::memcpy(dst + 4 * x, &v, 4);
    }
}

void WordsToRgbRow(const uint32_t* src, uint8_t* dst, long width)
{
    for (long x = 0; x < width; ++x, dst += 3) {
        const uint32_t p = src[x];
        dst[0] = uint8_t(p >> 16);
        dst[1] = uint8_t(p >> 8);
        dst[2] = uint8_t(p);
    }
}

} // namespace

cairo_surface_t* SurfaceFromMemory(const uint8_t* memory, long width, long height, long mode)
{
    const int bpp = BytesPerPixel(mode);
    if (bpp == 0 || width < 0 || height < 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(
        mode == kModeARGB ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, int(width), int(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    if (data) {
        const auto row = mode == kModeARGB ? ArgbRowToWords : RgbRowToWords;
        const int stride = cairo_image_surface_get_stride(surface);
        const size_t rowBytes = size_t(width) * size_t(bpp);
        for (long y = 0; y < height; ++y)
            row(memory + size_t(height - 1 - y) * rowBytes, reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride)),
                width);
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

void SurfaceToMemory(cairo_surface_t* surface, uint8_t* memory, long width, long height, long mode)
{
    const int bpp = BytesPerPixel(mode);
    if (!surface || bpp == 0)
        return;
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    if (!data)
        return;
    const auto row = mode == kModeARGB ? WordsToArgbRow : WordsToRgbRow;
    const int stride = cairo_image_surface_get_stride(surface);
    const size_t rowBytes = size_t(width) * size_t(bpp);
    for (long y = 0; y < height; ++y)
        row(reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride)), memory + size_t(height - 1 - y) * rowBytes,
            width);
}

} // namespace qeldrawing
