#pragma once

// The system's own JPEG reader and writer on libjpeg-turbo (its libjpeg 6b
// interface). The reader decodes lazily, in strips of 8 lines, into 8-bit
// images with their resolution (pixels per millimetre) and metadata; the
// writer takes 8-bit images of 1, 3 or 4 bands and chooses one of thirteen
// fixed quantisation levels from the quality factor. CMYK follows Adobe's
// convention, as every other program that writes or reads CMYK JPEG: under
// the Adobe marker a sample is 255 minus the ink. Engine images hold ink the
// same way (the maximum sample is no ink), so marked samples are written and
// read as they are; a CMYK file without the marker holds the ink itself and
// is complemented when read.

#include <vips/vips.h>

#include <cstddef>
#include <cstdint>

extern "C" {

// Header only: the header and metadata, no pixels. shrink is 1, 2, 4 or 8;
// fail reports warnings as an error when the image closes. 0 or -1.
int qelvips__jpeg_read_file(const char* filename, VipsImage* out, int header_only, int shrink, int fail);
// The same from memory; the buffer is never written to and must outlive out.
int qelvips__jpeg_read_buffer(const void* buf, size_t len, VipsImage* out, int header_only, int shrink, int fail);
// True when the file begins 0xFF 0xD8.
int qelvips__isjpeg(const char* filename);

// Q is 1..100; profile is null, "none" or the name of an ICC profile file.
int qelvips__jpeg_write_file(VipsImage* in, const char* filename, int Q, const char* profile);
// Both results are cleared first; the caller frees the buffer with g_free.
int qelvips__jpeg_write_buffer(VipsImage* in, void** obuf, size_t* olen, int Q, const char* profile);

} // extern "C"

#include <atomic>

namespace qelvips {

// qelvips__jpeg_read_file's pixels; where `stop` is given the read fails
// ("the read was stopped") at the next row of blocks once *stop is true,
// also inside the decode of the scans of a progressive file.
int JpegReadFile(const char* filename, VipsImage* out, int shrink, int fail, const std::atomic<bool>* stop);

// For tests: called with the scan being read before each row of blocks any
// JPEG read decodes (null: none). Set before the reads, on their thread.
void SetJpegScanObserverForTests(void (*observer)(int scan));

} // namespace qelvips

namespace qeljpeg {

constexpr int kLevels = 13;
// The quantisation pair of a level: luminance then chrominance, 64 entries
// each in natural (row-major) order.
const unsigned int* QuantTable(int level, int chrominance);
// The level of a quality factor: Q x 12 / 100.
inline int LevelOfQuality(int q)
{
    return q * 12 / 100;
}
// The largest ICC profile the writer embeds: 255 markers of 65519 bytes.
constexpr size_t kMaxProfileBytes = size_t(255) * 65519;
// A bounded, NUL-terminated append to a fixed buffer of size bytes.
void AppendBounded(char* buffer, size_t size, const char* text);

} // namespace qeljpeg
