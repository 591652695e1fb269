// The PNG writer: 8- or 16-bit, 1 to 4 bands, optionally Adam7-interlaced,
// with the resolution as pHYs; rows are handed to libpng an area at a time.
// A file is written beside the target and replaces it only when whole.

#include "QelPng.h"

#include "QelSafeSave.h"
#include "QelSinkSlabs.h"
#include "qelCMM.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void errorUnwind(png_structp png, png_const_charp message)
{
    vips_error("png2vips", "%s", message);
    png_longjmp(png, 1);
}

void warning(png_structp, png_const_charp message)
{
    vips_error("png2vips", "%s", message);
}

struct MemoryBuffer {
    char* data = nullptr;
    size_t used = 0;
    size_t allocated = 0;
};

struct WriteState {
    VipsImage* in = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    MemoryBuffer buffer;
    bool failed = false;
};

void write_finish(WriteState& s)
{
    if (s.png)
        png_destroy_write_struct(&s.png, s.info ? &s.info : nullptr);
    s.png = nullptr;
    s.info = nullptr;
}

bool write_new(WriteState& s, VipsImage* in)
{
    s.in = in;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, errorUnwind, warning);
    if (!s.png)
        return false;
    s.info = png_create_info_struct(s.png);
    return s.info != nullptr;
}

void user_write_data(png_structp png, png_bytep data, png_size_t length)
{
    auto* b = static_cast<MemoryBuffer*>(png_get_io_ptr(png));
    if (b->used + length > b->allocated) {
        size_t grown = b->allocated + b->allocated / 2 + 24;
        if (grown < b->used + length)
            grown = b->used + length;
        char* bigger = static_cast<char*>(g_try_realloc(b->data, grown));
        if (!bigger)
            png_error(png, "out of memory");
        b->data = bigger;
        b->allocated = grown;
    }
    std::memcpy(b->data + b->used, data, length);
    b->used += length;
}

void flushNothing(png_structp) {}

int write_png_block(VipsRegion* region, VipsRect* area, void* a)
{
    auto* s = static_cast<WriteState*>(a);
    for (int i = 0; i < area->height; i++)
        s->rows[size_t(i)] = reinterpret_cast<png_bytep>(VIPS_REGION_ADDR(region, area->left, area->top + i));
    // The disc sink calls from its own thread: the jump context is armed here.
    if (setjmp(png_jmpbuf(s->png)))
        return -1;
    png_write_rows(s->png, s->rows.data(), png_uint_32(area->height));
    return 0;
}

void embedProfile(WriteState& s)
{
    int checksum = 0;
    if (!vips_image_get_typeof(s.in, "qel-icc-checksum") || vips_image_get_int(s.in, "qel-icc-checksum", &checksum))
        return;
    qelCMM_Profile profile = qelCMM_GetProfileFromCache(uint32_t(checksum));
    if (!profile) {
        vips_error("embed_profile_meta", "%s", "unable to read profile");
        return;
    }
    const void* bytes = nullptr;
    uint64_t size = 0;
    qelCMM_GetProfileInformation(profile, qelCMM_InfoDataAddress, &bytes, sizeof bytes);
    qelCMM_GetProfileInformation(profile, qelCMM_InfoDataSize, &size, sizeof size);
    // Embedded as an iCCP chunk, so that the profile reads back.
    if (bytes && size > 0 && size < 0x7FFFFFFF)
        png_set_iCCP(s.png, s.info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                     static_cast<png_const_bytep>(bytes), png_uint_32(size));
    qelCMM_CloseProfile(&profile);
}

int write_vips(WriteState& s, int compression, int interlace)
{
    VipsImage* in = s.in;
    if ((in->BandFmt != VIPS_FORMAT_UCHAR && in->BandFmt != VIPS_FORMAT_USHORT) || in->Coding != VIPS_CODING_NONE ||
        in->Bands < 1 || in->Bands > 4) {
        vips_error("vips2png", "%s", "the image must be 8- or 16-bit, uncoded, with 1 to 4 bands");
        return -1;
    }
    if (compression < 0 || compression > 9) {
        vips_error("vips2png", "%s", "compress should be in [0,9]");
        return -1;
    }
    if (vips_image_pio_input(in))
        return -1;
    s.rows.assign(size_t(in->Ysize), nullptr);
    if (setjmp(png_jmpbuf(s.png)))
        return -1;
    png_set_compression_level(s.png, compression);
    static const int kTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                 PNG_COLOR_TYPE_RGB_ALPHA};
    png_set_IHDR(s.png, s.info, png_uint_32(in->Xsize), png_uint_32(in->Ysize),
                 in->BandFmt == VIPS_FORMAT_UCHAR ? 8 : 16, kTypes[in->Bands - 1],
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(s.png, s.info, png_uint_32(std::lround(in->Xres * 1000)), png_uint_32(std::lround(in->Yres * 1000)),
                 PNG_RESOLUTION_METER);
    embedProfile(s);
    png_write_info(s.png, s.info);
    if (in->BandFmt == VIPS_FORMAT_USHORT && G_BYTE_ORDER != G_BIG_ENDIAN)
        png_set_swap(s.png);
    const int passes = interlace ? png_set_interlace_handling(s.png) : 1;
    for (int i = 0; i < passes; i++)
        if (qelvips::SinkDiscInSlabs(in, qelvips::SlabRows(in, 1), write_png_block, &s))
            return -1;
    if (setjmp(png_jmpbuf(s.png)))
        return -1;
    png_write_end(s.png, s.info);
    return 0;
}

} // namespace

extern "C" {

int qelvips__png_write(VipsImage* in, const char* filename, int compression, int interlace)
{
    WriteState s;
    int result = -1;
    if (in && filename && write_new(s, in)) {
        // Written beside the target, which the file replaces only when whole.
        qelfolders::PendingSave save(filename);
        FILE* stream = save.error() ? nullptr : save.stream();
        if (!stream) {
            vips_error_system(save.error(), "vips2png", "unable to open \"%s\" for writing", filename);
        } else {
            png_init_io(s.png, stream);
            result = write_vips(s, compression, interlace);
            write_finish(s);
            if (result == 0) {
                if (const int error = save.Commit()) {
                    vips_error_system(error, "vips2png", "unable to write \"%s\"", filename);
                    result = -1;
                }
            }
        }
    }
    write_finish(s);
    if (result)
        vips_error("vips2png", "unable to write \"%s\"", filename ? filename : "");
    return result;
}

int qelvips__png_write_buf(VipsImage* in, char** obuf, size_t* olen, int compression, int interlace)
{
    if (!obuf)
        return -1;
    *obuf = nullptr;
    WriteState s;
    int result = -1;
    if (in && write_new(s, in)) {
        png_set_write_fn(s.png, &s.buffer, user_write_data, flushNothing);
        result = write_vips(s, compression, interlace);
    }
    write_finish(s);
    if (result) {
        g_free(s.buffer.data);
        vips_error("vips2png", "%s", "unable to write to buffer");
        return -1;
    }
    *obuf = s.buffer.data;
    if (olen)
        *olen = s.buffer.used;
    return 0;
}

} // extern "C"
