#pragma once

// The system's own PNG reader and writer on libpng. The reader decodes a
// progressive file's lines as they are asked for, in order, an interlaced
// one whole into memory in one pass, and records the
// checksum of the embedded ICC profile and a channel map; the writer writes
// 8- or 16-bit grey, grey with alpha, RGB or RGBA with a pHYs chunk.

#include "QelExport.h"

#include <vips/vips.h>

#include <cstddef>
#include <cstdint>

extern "C" {

int qelvips__png_ispng(const char* filename);
// 1 interlaced, 0 not, -1 unreadable.
int qelvips__png_isinterlaced(const char* filename);
int qelvips__png_header(const char* filename, VipsImage* out);
int qelvips__png_read(const char* filename, VipsImage* out);
int qelvips__png_write(VipsImage* in, const char* filename, int compression, int interlace);
// On success the caller frees the buffer with g_free; olen may be null.
int qelvips__png_write_buf(VipsImage* in, char** obuf, size_t* olen, int compression, int interlace);

GType vips_foreign_load_qelpng_get_type();
GType vips_foreign_save_qelpng_get_type();
GType vips_foreign_save_qelpng_file_get_type();
GType vips_foreign_save_qelpng_buffer_get_type();
GType vips_format_qelpng_get_type();

// "file:seq" reads sequentially. 0 or -1.
QEL_VIPS_API int qel_png2vips(const char* name, VipsImage* out);
QEL_VIPS_API int qel_png2vips_header(const char* name, VipsImage* out);
// "file:compression,interlace". 0 or -1.
QEL_VIPS_API int qel_vips2png(VipsImage* in, const char* name);
QEL_VIPS_API int qel_vips2bufpng(VipsImage* in, VipsImage* out, int compression, int interlace, char** obuf,
                                 size_t* olen);

} // extern "C"

#include <atomic>

namespace qelvips {

// qelvips__png_read; where `stop` is given, the read fails ("the read was
// stopped") at the next line once *stop is true, an interlaced file's at
// the next line of the pass it decodes. A
// sequential `access` (the lines taken once from the top by one reader)
// gives the lines without a tile cache in front.
// Where `aheadOwner` is given (the image the loader gives, whose header
// PngHeader read), a decode of the whole image begun ahead for it is taken
// and its lines given from there (QelPngAhead.h), the file's header not
// read again.
int PngRead(const char* filename, VipsImage* out, const std::atomic<bool>* stop,
            VipsAccess access = VIPS_ACCESS_RANDOM, const VipsImage* aheadOwner = nullptr);

// qelvips__png_header; a sequential `access` of a small progressive image
// whose lines the image data reader gives queues its decode ahead for `out`
// (QelPngAhead.h), stopped by `stop` (may be null, lives as long as out).
int PngHeader(const char* filename, VipsImage* out, const std::atomic<bool>* stop, VipsAccess access);

// Whether `image`, an image of the loader read with random access or made
// of one, holds no decoded pixels: none of it has been asked for, so the
// loader has not decoded it into memory. False for an image that names no
// such read (another loader's, one read once from the top) and for one
// whose pixels were decoded. Its resource may stay open for another page
// of its job, holding nothing the page decoded (NRImage::StayOpenForRestart).
QEL_VIPS_API bool PngHoldsNoPixels(VipsImage* image);

// For tests: how many times libpng has read a PNG's header (its chunks up
// to the image data) so far in the process.
QEL_VIPS_API uint64_t PngHeadersRead();

// For tests: called with the pass and the line before each line of an
// interlaced file's decode (null: none).
void SetPngInterlacedLineObserverForTests(void (*observer)(int pass, int line));

} // namespace qelvips
