#pragma once

// The system's TIFF reader and writer on libtiff, and what they share: the
// libtiff message handlers (errors into libvips' error buffer under libtiff's
// module name, warnings dropped), the once-a-process tag extender that skips
// Photoshop's layer data, the tag helpers and the repeat record built from
// the Vodiv repeat tag and the spool XML file beside an image.
//
// Images keep ink channels with the maximum sample for no ink; the reader and
// writer complement TIFF ink amounts into and out of that form. Resolutions
// in images are pixels per millimetre.

#include "QelExport.h"

#include <tiffio.h>
#include <vips/vips.h>

#include <cstdint>
#include <cstring>
#include <string>

extern "C" {

// --- Reader ---------------------------------------------------------------------
// Header (size, bands, format, coding, interpretation, resolution and the
// metadata "resolution-unit", "qel-icc-checksum", "photoshop-resources-data",
// "photoshop-channel-map", and "qel-tiff-last-directory": 1 when no directory
// follows this one in the file, else 0) of directory `page` (0 first); 0 or -1.
QEL_VIPS_API int qelvips__tiff_read_header(const char* filename, VipsImage* out, int page);
// The directory's pixels, computed on demand through the process's pixel
// cache; 0 or -1.
QEL_VIPS_API int qelvips__tiff_read(const char* filename, VipsImage* out, int page);
// 1 when the file begins "II" or "MM".
QEL_VIPS_API int qelvips__istiff(const char* filename);
// 1 when the first directory is tiled / there is a third directory / the
// first directory is one-bit grey; 0 otherwise or when the file cannot be read.
QEL_VIPS_API int qelvips__istifftiled(const char* filename);
QEL_VIPS_API int qelvips__istiffpyramid(const char* filename);
QEL_VIPS_API int qelvips__istiffonebit(const char* filename);
// The directories of the file (its pages), at most `most`; 0 when the file
// cannot be read.
QEL_VIPS_API int qelvips__tiffpages(const char* filename, int most);

// Fills *record (a 520-byte repeat-tile record in host order; a null pointer is
// replaced by a new zero-filled one, freed with g_free) from the spool XML
// file beside path; resolutions in pixels per millimetre. 0 when the file was
// read, -1 when it is absent or not a spool file.
QEL_VIPS_API int ext_fill_XML_rapport(const char* path, void** record, double xres, double yres);

void qelvips__thandler_error(const char* module, const char* format, va_list ap);
void qelvips__thandler_warning(const char* module, const char* format, va_list ap);

// --- Writer -----------------------------------------------------------------------
// compression: none 0, jpeg 1, deflate 2, packbits 3, ccittfax4 4, lzw 5;
// predictor: none 1, horizontal 2, float 3; resunit: cm 0, inch 1 (xres and
// yres in that unit); bpc 0, 1, 2 or 4 (an image of levels 0 to 2^bpc - 1,
// the darkest 0, as qelvips__tiff_packs_levels takes it: one band written as
// MinIsWhite or MinIsBlack readers take them, inks as the ink); photometric -1 (automatic: MinIsWhite at 1 bit, else MinIsBlack), 0
// MinIsWhite, 1 MinIsBlack. 0 or -1.
// 1 when the writer packs levels (bpc 1, 2 or 4) of an image of this
// interpretation and band count: one band, four-band CMYK, three-band RGB
// or the inks of a multichannel image; 0 otherwise.
QEL_VIPS_API int qelvips__tiff_packs_levels(int interpretation, int bands);
QEL_VIPS_API int qelvips__tiff_write(VipsImage* in, const char* filename, int compression, int Q, int predictor,
                                     int tile, double xres, double yres, int tileWidth, int tileHeight,
                                     int pyramid, int bpc, int resunit, int bigtiff, int split,
                                     const char* description, int photometric);
// Splits a path into drive, folder, name and extension; any buffer may be
// null, each given one must hold the whole path.
QEL_VIPS_API void SplitFilePath(const char* path, char* drive, char* folder, char* name, char* extension);

} // extern "C"

namespace qelvips {

// A TIFF file opened at its first directory, for a loader that asks
// whether that directory is tiled before it reads the header: the header is
// then read from the same handle, so a load opens and parses the file once.
struct TiffOpenFile;
// Opens the file (by the name, or through the caller's descriptor that the
// name is the path of) and answers in `tiled` whether its first directory
// is tiled, as qelvips__istifftiled does; null (the error cleared, `tiled`
// false) when it cannot be read as a TIFF.
QEL_VIPS_API TiffOpenFile* TiffOpenFirstDirectory(const char* filename, bool* tiled);
// qelvips__tiff_read_header on the opened file, which it takes over (it
// lives as long as `out`); 0 or -1.
QEL_VIPS_API int TiffReadHeader(TiffOpenFile* file, VipsImage* out, int page);
// Closes a file that no header was read from.
QEL_VIPS_API void TiffCloseFile(TiffOpenFile* file);

// The directory's pixels as qelvips__tiff_read gives them, for a consumer
// that reads them once from top to bottom (a file conversion): a strip
// directory's cache keeps only the tiles the threads in flight need,
// recycling the topmost first, instead of up to 700 MiB of strips kept for
// reading again. Tile directories are read as qelvips__tiff_read reads them.
// 0 or -1.
QEL_VIPS_API int TiffReadSequential(const char* filename, VipsImage* out, int page);

// The read's source in the process's pixel cache, for a loader whose image
// is handed out before its pixels are read: made when the loader reads the
// header and named on its image, then taken over by the read of its
// pixels (TiffReadInto leaves 0 where it took it); a source no read took is
// dropped by the loader (TiffDropCacheSource). 0 when none could be made.
QEL_VIPS_API uint64_t TiffNameCacheSource(VipsImage* header);
QEL_VIPS_API void TiffDropCacheSource(uint64_t source);
// qelvips__tiff_read into that source, named on `out` too; 0 or -1.
QEL_VIPS_API int TiffReadInto(const char* filename, VipsImage* out, int page, uint64_t* source);

// An image of qelvips__tiff_read, of the loader, or made of either, is read
// from its top once more for a page of its own (PixelCache::ReadAnew);
// false, and nothing done, for an image that names no such read.
QEL_VIPS_API bool TiffReadAnew(VipsImage* image);

} // namespace qelvips

namespace qeltiff {

constexpr int kRepeatRecordSize = 520;
constexpr uint32_t kRepeatTag = 33333;
constexpr size_t kChannelMapSize = 176;

// Installs the handlers; the first call in a process also installs the tag
// extender (thread-safe).
void InstallHandlers();

// Reads a 16- or 32-bit tag with libtiff's defaulting; false with "required
// field %d missing" (domain "tiff2vips").
bool Get16(TIFF* tiff, ttag_t tag, int* value);
bool Get32(TIFF* tiff, ttag_t tag, int* value);
// false with "required field %d=%d, not %d" or "required field %d missing".
bool Equals(TIFF* tiff, ttag_t tag, int value);

// Stores a 32-bit value big-endian at byte offset `at` of a repeat record.
void PutRecord32(uint8_t* record, size_t at, int32_t value);
int32_t GetHost32(const uint8_t* record, size_t at);
void SetHost32(uint8_t* record, size_t at, int32_t value);
// Converts a host-order repeat-tile record to its stored big-endian order
// (the 32-bit fields at 4, 8 and 16 to 60; the flag bytes stay).
void RecordToStored(uint8_t* record);

// A 16-bit sample at any alignment, in host order.
inline uint16_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void Store16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

// A number truncated to an int when it is finite and fits; else false.
bool TruncToInt(double value, int32_t* result);

} // namespace qeltiff
