// The TIFF writer: an engine image into a TIFF file through libtiff, in
// strips of 32 rows or in tiles, at full depth or in packed 1-, 2- or 4-bit
// levels, optionally one file a band, with the image's profile (found again
// by its checksum), its Photoshop resources, XMP packet, ink names and extra
// samples.
// The file is written beside the target and replaces it only when whole, so
// a failed or cancelled write leaves the old file as it was.

#include "QelTiff.h"

#include "QelPsdLib.h"
#include "QelSinkSlabs.h"
#include "QelTiffWriteState.h"
#include "QelXmpPacket.h"
#include "qelCMM.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using namespace qeltiff;

namespace {

constexpr const char* kDomain = "vips2tiff";
constexpr size_t kMaxDescription = 1023;
constexpr int kStripRows = 32;

constexpr int kCompressionCodes[] = {COMPRESSION_NONE,     COMPRESSION_JPEG, COMPRESSION_ADOBE_DEFLATE,
                                     COMPRESSION_PACKBITS, COMPRESSION_CCITTFAX4, COMPRESSION_LZW};

bool isRgb(VipsInterpretation i)
{
    return i == VIPS_INTERPRETATION_RGB || i == VIPS_INTERPRETATION_sRGB || i == VIPS_INTERPRETATION_RGB16;
}

bool mapAlpha(VipsImage* im)
{
    void* data = nullptr;
    size_t length = 0;
    if (!vips_image_get_typeof(im, "photoshop-channel-map") ||
        vips_image_get_blob(im, "photoshop-channel-map", const_cast<const void**>(&data), &length) ||
        length < 3 * sizeof(int64_t))
        return false;
    int64_t word = 0;
    std::memcpy(&word, static_cast<const uint8_t*>(data) + 2 * sizeof(int64_t), sizeof word);
    return word != 0;
}

// The Photoshop resources to write: the typed blocks, then 1006 and 1007.
void prepareResources(TiffWriteState& s)
{
    const void* data = nullptr;
    size_t length = 0;
    if (!vips_image_get_typeof(s.im, "photoshop-resources-data") ||
        vips_image_get_blob(s.im, "photoshop-resources-data", &data, &length) || !length)
        return;
    void* blob = std::malloc(length);
    if (!blob)
        return;
    std::memcpy(blob, data, length);
    std::vector<uint8_t> names, display;
    auto take = [&](int16_t id, std::vector<uint8_t>& into) {
        void* p = nullptr;
        size_t n = 0;
        if (_psdGetFromRsrcPtr(blob, length, QelFourCC("8BIM"), id, &p, &n) == 0)
            into.assign(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
        return n > 0 || p;
    };
    const bool hasNames = take(1006, names);
    const bool hasDisplay = take(1007, display);
    _psdDeleteStdFromRsrcPtr(&blob, &length);
    if (hasNames)
        _psdAddToRsrcPtr(&blob, &length, QelFourCC("8BIM"), 1006, names.data(), names.size());
    if (hasDisplay)
        _psdAddToRsrcPtr(&blob, &length, QelFourCC("8BIM"), 1007, display.data(), display.size());
    if (blob && length) {
        s.resources.assign(static_cast<uint8_t*>(blob), static_cast<uint8_t*>(blob) + length);
        vips_image_set_blob_copy(s.im, "photoshop-resources-data", blob, length);
    }
    std::free(blob);

    // Ink names: each length-prefixed name of 1006, never read past the
    // resource, as characters and a zero byte. A last zero byte that evens
    // the resource's size is its pad, not an empty name.
    if (names.size() % 2 == 0 && !names.empty() && names.back() == 0) {
        size_t at = 0;
        while (at < names.size() - 1)
            at += 1 + size_t(names[at]);
        if (at == names.size() - 1)
            names.pop_back();
    }
    for (size_t at = 0; at < names.size();) {
        const size_t n = names[at];
        const size_t end = std::min(names.size(), at + 1 + n);
        s.inkNames.append(reinterpret_cast<const char*>(names.data()) + at + 1, end - at - 1);
        s.inkNames.push_back('\0');
        at = end;
    }
}

} // namespace

TIFF* qeltiff::OpenOutput(TiffWriteState& s)
{
    s.save = std::make_unique<qelfolders::PendingSave>(s.filename);
    // libtiff closes the descriptor it is given: it gets a copy.
    const int copy = s.save->error() ? -1 : dup(s.save->fd());
    TIFF* tif = copy >= 0 ? TIFFFdOpen(copy, s.filename.c_str(), s.bigtiff ? "w8" : "w") : nullptr;
    if (!tif) {
        const int error = s.save->error() ? s.save->error() : errno;
        if (copy >= 0)
            close(copy);
        s.save.reset();
        vips_error_system(error, kDomain, "unable to open \"%s\" for output", s.filename.c_str());
    }
    return tif;
}

int qeltiff::CommitOutput(TiffWriteState& s, TIFF*& tif)
{
    TIFFClose(tif);
    tif = nullptr;
    if (const int error = s.save ? s.save->Commit() : EBADF) {
        vips_error_system(error, kDomain, "unable to write \"%s\"", s.filename.c_str());
        return -1;
    }
    return 0;
}

void qeltiff::EmbedProfile(TiffWriteState& s, TIFF* tif)
{
    if (!vips_image_get_typeof(s.im, "qel-icc-checksum"))
        return;
    int checksum = 0;
    if (vips_image_get_int(s.im, "qel-icc-checksum", &checksum)) {
        s.failed = true;
        return;
    }
    qelCMM_Profile profile = qelCMM_GetProfileFromCache(uint32_t(checksum));
    if (!profile) {
        g_log("VIPS", G_LOG_LEVEL_WARNING, "%s: %s", "embed_profile_meta", "unable to read profile");
        return;
    }
    int32_t space = -1;
    uint64_t size = 0;
    const void* bytes = nullptr;
    qelCMM_GetProfileInformation(profile, qelCMM_InfoSpace, &space, sizeof space);
    qelCMM_GetProfileInformation(profile, qelCMM_InfoDataSize, &size, sizeof size);
    qelCMM_GetProfileInformation(profile, qelCMM_InfoDataAddress, &bytes, sizeof bytes);
    const VipsInterpretation i = s.im->Type;
    const bool fits = (space == 0 && isRgb(i)) ||
                      (space == 1 && (i == VIPS_INTERPRETATION_B_W || i == VIPS_INTERPRETATION_GREY16)) ||
                      (space == 4 && i == VIPS_INTERPRETATION_CMYK) ||
                      (((space >= 5 && space <= 8) || (space >= 13 && space <= 20)) &&
                       i == VIPS_INTERPRETATION_MULTIBAND);
    if (fits && bytes && size && size <= UINT32_MAX)
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(size), bytes);
    qelCMM_CloseProfile(&profile);
}

namespace {

// Samples, bits, photometric and the further tags of the sample layout.
void writeSampleLayout(TiffWriteState& s, TIFF* tif)
{
    VipsImage* im = s.im;
    const int bands = im->Bands;
    const int bits = s.bpc ? s.bpc : int(vips_format_sizeof(im->BandFmt) * 8);
    const VipsInterpretation i = im->Type;
    auto set = [tif](int samples, int bitsPerSample, int photometric) {
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(bitsPerSample));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(photometric));
    };
    auto extraSamples = [&](int count) {
        std::vector<uint16_t> values(size_t(count), EXTRASAMPLE_UNSPECIFIED);
        // A multichannel image's samples are all inks, none transparency.
        // The engine's colour samples are never multiplied by the alpha.
        if (mapAlpha(im) && i != VIPS_INTERPRETATION_MULTIBAND)
            values[0] = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(count), values.data());
    };
    int samples = bands;
    int colour = 0;
    if (im->Coding == VIPS_CODING_LABQ) {
        samples = bands - 1;
        set(samples, 8, PHOTOMETRIC_CIELAB);
        colour = 3;
    } else if (s.bpc && bands == 1) {
        samples = 1;
        set(1, s.bpc, s.photometric);
        colour = 1;
    } else if (i == VIPS_INTERPRETATION_MULTIBAND) {
        set(bands, bits, PHOTOMETRIC_SEPARATED);
        colour = 4;
        TIFFSetField(tif, TIFFTAG_INKSET, uint16_t(INKSET_MULTIINK));
        TIFFSetField(tif, TIFFTAG_NUMBEROFINKS, uint16_t(bands));
        // libtiff keeps ink names only when they name every ink.
        const int names = int(std::count(s.inkNames.begin(), s.inkNames.end(), '\0'));
        if (names == bands && s.inkNames.size() <= UINT16_MAX)
            TIFFSetField(tif, TIFFTAG_INKNAMES, uint16_t(s.inkNames.size()), s.inkNames.data());
    } else if (i == VIPS_INTERPRETATION_B_W) {
        set(bands, bits, s.photometric);
        colour = 1;
    } else if (i == VIPS_INTERPRETATION_HISTOGRAM || i == VIPS_INTERPRETATION_GREY16) {
        set(bands, bits, PHOTOMETRIC_MINISBLACK);
        colour = 1;
    } else if (i == VIPS_INTERPRETATION_LAB || i == VIPS_INTERPRETATION_LABS) {
        set(bands, bits, PHOTOMETRIC_CIELAB);
        colour = 3;
    } else if (i == VIPS_INTERPRETATION_CMYK) {
        set(bands, bits, PHOTOMETRIC_SEPARATED);
        colour = 4;
        if (bands == 4)
            TIFFSetField(tif, TIFFTAG_INKSET, uint16_t(INKSET_CMYK));
        else if (bands > 4)
            TIFFSetField(tif, TIFFTAG_SUBFILETYPE, uint32_t(0));
    } else if (isRgb(i)) {
        set(bands, bits, PHOTOMETRIC_RGB);
        colour = 3;
    } else {
        set(bands, bits, PHOTOMETRIC_SEPARATED);
        colour = 4;
    }
    // Every sample beyond the colour channels of the photometric is an extra
    // sample, as TIFF counts them (libtiff warns of a file that says
    // otherwise): inks beyond four of a multichannel image among them.
    if (samples > colour)
        extraSamples(samples - colour);
}

} // namespace

void qeltiff::WriteHeader(TiffWriteState& s, TIFF* tif, int width, int height)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(s.compression));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, s.xres);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, s.yres);
    if (s.compression == COMPRESSION_JPEG) {
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, s.jpqual);
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    if (!s.description.empty())
        TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, s.description.c_str());
    if ((s.predictor == PREDICTOR_HORIZONTAL || s.predictor == PREDICTOR_FLOATINGPOINT) && !s.bpc)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, uint16_t(s.predictor));
    EmbedProfile(s, tif);
    if (!s.resources.empty())
        TIFFSetField(tif, TIFFTAG_PHOTOSHOP, uint32_t(s.resources.size()), s.resources.data());
    if (!s.xmp.empty())
        TIFFSetField(tif, TIFFTAG_XMLPACKET, uint32_t(s.xmp.size()), s.xmp.data());
    writeSampleLayout(s, tif);
    if (s.tile) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(s.tilew));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(s.tileh));
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(kStripRows));
    }
    if (s.im->BandFmt == VIPS_FORMAT_FLOAT)
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, uint16_t(SAMPLEFORMAT_IEEEFP));
}

namespace {

const char* compressionName(int code)
{
    switch (code) {
    case COMPRESSION_JPEG:
        return "jpeg";
    case COMPRESSION_CCITTFAX4:
        return "ccittfax4";
    case COMPRESSION_ADOBE_DEFLATE:
        return "deflate";
    case COMPRESSION_PACKBITS:
        return "packbits";
    case COMPRESSION_LZW:
        return "lzw";
    default:
        return "none";
    }
}

std::string spaceName(const VipsImage* im)
{
    if (im->Coding == VIPS_CODING_LABQ)
        return "Lab";
    switch (im->Type) {
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
    case VIPS_INTERPRETATION_HISTOGRAM:
        return "grey";
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return "RGB";
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABS:
        return "Lab";
    case VIPS_INTERPRETATION_CMYK:
        return "CMYK";
    default:
        return "multichannel";
    }
}

// Whether the codec can encode the samples as written: fax only bilevel
// single samples, JPEG only 8-bit samples of at most four channels (libjpeg
// through libtiff). Anything else would be written as empty strips. False
// with the refusal's message, naming the compression, space and depth.
bool compressionFits(const TiffWriteState& s)
{
    const VipsImage* im = s.im;
    const int samples = im->Coding == VIPS_CODING_LABQ ? im->Bands - 1 : im->Bands;
    const int bits = s.bpc                            ? s.bpc
                     : im->Coding == VIPS_CODING_LABQ ? 8
                                                      : int(vips_format_sizeof(im->BandFmt) * 8);
    bool fits = true;
    const char* takes = "";
    if (s.compression == COMPRESSION_CCITTFAX4) {
        fits = bits == 1 && samples == 1;
        takes = "1-bit grey pages only";
    } else if (s.compression == COMPRESSION_JPEG) {
        fits = bits == 8 && samples <= 4 && im->BandFmt != VIPS_FORMAT_FLOAT;
        takes = "8-bit pages of at most four channels only";
    }
    if (!fits)
        vips_error(kDomain,
                   "the %s compression cannot write a %s page of %d channel%s at %d bit%s (it takes %s)",
                   compressionName(s.compression), spaceName(im).c_str(), samples, samples == 1 ? "" : "s",
                   bits, bits == 1 ? "" : "s", takes);
    return fits;
}

// Every strip or tile holds encoded bytes: a codec that refused its samples
// leaves empty ones behind, which no reader can read.
bool everyStripWritten(TiffWriteState& s)
{
    const uint32_t count = s.tile ? TIFFNumberOfTiles(s.tif) : TIFFNumberOfStrips(s.tif);
    for (uint32_t i = 0; i < count; ++i)
        if (TIFFGetStrileByteCount(s.tif, i) == 0) {
            vips_error(kDomain, "the %s encoder wrote no data for \"%s\"", compressionName(s.compression),
                       s.filename.c_str());
            return false;
        }
    return true;
}

// The line packer of the image, chosen once.
void chooseConverter(TiffWriteState& s)
{
    VipsImage* im = s.im;
    WriteLineClient& c = s.client;
    c.bands = im->Bands;
    c.sampleBytes = int(vips_format_sizeof(im->BandFmt));
    c.packer = s.packer;
    const bool sixteen = im->BandFmt == VIPS_FORMAT_USHORT;
    const VipsInterpretation i = im->Type;
    if (im->Coding == VIPS_CODING_LABQ)
        s.convert = LabQ2LabC;
    else if (s.bpc)
        s.convert = sixteen ? sixteenbit2onebit : eightbit2lowbit;
    else if (im->BandFmt == VIPS_FORMAT_SHORT && i == VIPS_INTERPRETATION_LABS)
        s.convert = LabS2Lab16;
    else if (i == VIPS_INTERPRETATION_LAB && im->BandFmt == VIPS_FORMAT_UCHAR)
        s.convert = LabPS2Lab;
    else if ((i == VIPS_INTERPRETATION_MULTIBAND || (i == VIPS_INTERPRETATION_B_W && s.photometric == 0) ||
              i == VIPS_INTERPRETATION_CMYK) &&
             (im->BandFmt == VIPS_FORMAT_UCHAR || sixteen)) {
        c.inverted = i == VIPS_INTERPRETATION_CMYK ? std::min(4, c.bands) : c.bands;
        s.convert = sixteen ? invert16_line : invert8_line;
    } else
        s.convert = copy_line;
}

// Lines are converted into the strip buffer and each strip is handed to
// libtiff whole, once its last line is in: its codec then works on the
// strip at once (deflate through libdeflate where libtiff has it) instead
// of a line at a time.
int writeStripArea(VipsRegion* region, VipsRect* area, void* a)
{
    TiffWriteState& s = *static_cast<TiffWriteState*>(a);
    const int height = s.im->Ysize;
    for (int y = area->top; y < VIPS_RECT_BOTTOM(area); ++y) {
        const int row = y % kStripRows;
        const uint8_t* p = reinterpret_cast<const uint8_t*>(VIPS_REGION_ADDR(region, 0, y));
        s.convert(s.tbuf.data() + size_t(row) * s.stripLine, p, s.im->Xsize, s.client);
        if (row == kStripRows - 1 || y == height - 1) {
            const tmsize_t bytes = tmsize_t(size_t(row + 1) * s.stripLine);
            if (TIFFWriteEncodedStrip(s.tif, uint32_t(y / kStripRows), s.tbuf.data(), bytes) < 0) {
                vips_error(kDomain, "%s", "TIFF write strip failed");
                return -1;
            }
        }
    }
    return 0;
}

int writeTile(VipsRegion* region, void*, void* a, void*, gboolean*)
{
    TiffWriteState& s = *static_cast<TiffWriteState*>(a);
    std::lock_guard<std::mutex> lock(s.write_lock);
    const VipsRect& r = region->valid;
    if (r.width != s.tilew || r.height != s.tileh)
        std::fill(s.tbuf.begin(), s.tbuf.end(), 0);
    for (int y = 0; y < r.height; ++y) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(VIPS_REGION_ADDR(region, r.left, r.top + y));
        s.convert(s.tbuf.data() + size_t(y) * s.tls, p, r.width, s.client);
    }
    if (TIFFWriteTile(s.tif, s.tbuf.data(), uint32_t(r.left), uint32_t(r.top), 0, 0) < 0) {
        vips_error(kDomain, "%s", "TIFF write tile failed");
        return -1;
    }
    return s.layers ? PyramidTile(s, region) : 0;
}

int writeImage(TiffWriteState& s)
{
    VipsImage* im = s.im;
    if (s.pyramid) {
        // The full-size directory and the layers go to temporary files.
        if (!BuildPyramid(s))
            return -1;
    } else {
        s.tif = OpenOutput(s);
        if (!s.tif)
            return -1;
    }
    WriteHeader(s, s.tif, im->Xsize, im->Ysize);
    if (s.failed)
        return -1;
    const size_t slack = 4;
    try {
        if (s.tile) {
            s.tbuf.assign(size_t(TIFFTileSize64(s.tif)) + slack, 0);
        } else {
            s.stripLine = size_t(TIFFScanlineSize64(s.tif));
            s.tbuf.assign(s.stripLine * kStripRows + slack, 0);
        }
        s.levels.assign(size_t(std::max(im->Xsize, s.tilew)) * size_t(im->Bands), 0);
    } catch (const std::bad_alloc&) {
        vips_error(kDomain, "%s", "out of memory");
        return -1;
    }
    s.client.levels = s.levels.data();
    // In slabs of whole strips or tile rows, so that the buffers of the
    // sources above are let go as the page goes; the pyramid's layers take
    // their tiles in any order, so they go the same way.
    if (s.tile) {
        if (qelvips::SinkTileInSlabs(im, qelvips::SlabRows(im, s.tileh), s.tilew, s.tileh, nullptr, writeTile,
                                     nullptr, &s, nullptr))
            return -1;
    } else if (qelvips::SinkDiscInSlabs(im, qelvips::SlabRows(im, kStripRows), writeStripArea, &s)) {
        return -1;
    }
    if (!everyStripWritten(s))
        return -1;
    if (s.pyramid)
        return AssemblePyramid(s);
    if (!TIFFWriteDirectory(s.tif)) {
        vips_error(kDomain, "unable to write the directory of \"%s\"", s.filename.c_str());
        return -1;
    }
    return CommitOutput(s, s.tif);
}

} // namespace

extern "C" {

void SplitFilePath(const char* path, char* drive, char* folder, char* name, char* extension)
{
    const std::string p = path ? path : "";
    size_t start = 0;
    if (p.size() >= 2 && p[1] == ':')
        start = 2;
    if (drive)
        std::strcpy(drive, p.substr(0, start).c_str());
    size_t end = p.find(':', start);
    if (end == std::string::npos)
        end = p.size();
    size_t ext = end;
    for (size_t i = end; i > start; --i) {
        const char ch = p[i - 1];
        if (ch == '/' || ch == '\\')
            break;
        if (ch == '.') {
            ext = i - 1;
            break;
        }
    }
    size_t nameStart = start;
    for (size_t i = ext; i > start; --i)
        if (p[i - 1] == '/' || p[i - 1] == '\\') {
            nameStart = i;
            break;
        }
    if (extension)
        std::strcpy(extension, p.substr(ext).c_str());
    if (name)
        std::strcpy(name, p.substr(nameStart, ext - nameStart).c_str());
    if (folder)
        std::strcpy(folder, p.substr(start, nameStart - start).c_str());
}

int qelvips__tiff_packs_levels(int interpretation, int bands)
{
    const auto i = VipsInterpretation(interpretation);
    return bands == 1 || (bands == 4 && i == VIPS_INTERPRETATION_CMYK) || (bands == 3 && isRgb(i)) ||
           (bands > 1 && i == VIPS_INTERPRETATION_MULTIBAND);
}

int qelvips__tiff_write(VipsImage* in, const char* filename, int compression, int Q, int predictor, int tile,
                        double xres, double yres, int tileWidth, int tileHeight, int pyramid, int bpc,
                        int resunit, int bigtiff, int split, const char* description, int photometric)
{
    InstallHandlers();
    while (tileWidth > in->Xsize && tileWidth > 1)
        tileWidth /= 2;
    while (tileHeight > in->Ysize && tileHeight > 1)
        tileHeight /= 2;
    if (vips_check_coding_known("qelvips2tiff", in))
        return -1;
    const VipsBandFormat f = in->BandFmt;
    if (!(f == VIPS_FORMAT_UCHAR || f == VIPS_FORMAT_USHORT || f == VIPS_FORMAT_FLOAT ||
          (f == VIPS_FORMAT_SHORT && in->Type == VIPS_INTERPRETATION_LABS))) {
        vips_error("qelvips2tiff", "%s", "unsigned 8-bit int, 16-bit int, and 32-bit float only");
        return -1;
    }

    if (split) {
        const std::string path = filename ? filename : "";
        std::vector<char> drive(path.size() + 1), folder(path.size() + 1), name(path.size() + 1),
            extension(path.size() + 1);
        SplitFilePath(path.c_str(), drive.data(), folder.data(), name.data(), extension.data());
        int result = 0;
        for (int t = 0; t < in->Bands; ++t) {
            char* bandName = g_strdup_printf("%s%s%s_%d%s", drive.data(), folder.data(), name.data(), t + 1,
                                             extension.data());
            VipsImage* band = nullptr;
            if (vips_extract_band(in, &band, t, nullptr) ||
                qelvips__tiff_write(band, bandName, compression, Q, predictor, tile, xres, yres, tileWidth,
                                    tileHeight, pyramid, bpc, resunit, bigtiff, 0, description, photometric))
                result = -1;
            if (band)
                g_object_unref(band);
            g_free(bandName);
            // The write has failed (a write killed by an abort fails its
            // plate): the plates after it are not written.
            if (result != 0)
                break;
        }
        return result;
    }

    TiffWriteState s;
    s.im = in;
    s.filename = filename ? filename : "";
    s.compression = compression >= 0 && compression < 6 ? kCompressionCodes[compression] : COMPRESSION_NONE;
    s.jpqual = Q;
    s.predictor = predictor;
    s.tile = tile != 0;
    s.tilew = tileWidth;
    s.tileh = tileHeight;
    s.bpc = bpc == 1 || bpc == 2 || bpc == 4 ? bpc : 0;
    s.bigtiff = bigtiff != 0;
    const double scale = resunit == 0 ? 2.54 : 1.0;
    s.xres = float(std::clamp(xres * scale, 0.01, 10000.0));
    s.yres = float(std::clamp(yres * scale, 0.01, 10000.0));
    if (description)
        s.description.assign(description, std::min(std::strlen(description), kMaxDescription));

    if (pyramid && !s.tile) {
        g_log("VIPS", G_LOG_LEVEL_WARNING, "%s", "can't have strip pyramid -- enabling tiling");
        s.tile = true;
    }
    if (pyramid && in->Coding == VIPS_CODING_NONE && vips_band_format_iscomplex(f)) {
        vips_error(kDomain, "%s", "can only pyramid LABQ and non-complex images");
        return -1;
    }
    s.pyramid = pyramid != 0;
    if (s.tile && (s.tilew % 16 || s.tileh % 16)) {
        vips_error(kDomain, "%s", "tile size not a multiple of 16");
        return -1;
    }
    if (s.compression == COMPRESSION_JPEG && s.bpc == 1) {
        g_log("VIPS", G_LOG_LEVEL_WARNING, "%s", "can't have 1-bit JPEG -- disabling JPEG");
        s.compression = COMPRESSION_NONE;
    }
    if (!compressionFits(s))
        return -1;
    if (s.bpc && (!qelvips__tiff_packs_levels(in->Type, in->Bands) || in->Coding != VIPS_CODING_NONE ||
                  f == VIPS_FORMAT_FLOAT)) {
        vips_error(kDomain, "%s",
                   "packed levels are written from one 8- or 16-bit band, CMYK, RGB or inks only");
        return -1;
    }
    const size_t sampleBytes = vips_format_sizeof(f);
    if (in->Coding == VIPS_CODING_LABQ)
        s.tls = size_t(in->Bands - 1) * size_t(s.tilew);
    else if (s.bpc)
        s.tls = (size_t(s.tilew) * size_t(in->Bands) * size_t(s.bpc) + 7) / 8;
    else
        s.tls = sampleBytes * size_t(in->Bands) * size_t(s.tilew);

    // Bilevel pages are MinIsWhite, as fax and every reader takes them; 2
    // and 4 bits MinIsBlack, which readers take alike (some read MinIsWhite
    // levels the wrong way round at those depths).
    s.photometric = photometric == 0 || photometric == 1 ? photometric : (s.bpc == 1 ? 0 : 1);
    if (s.bpc) {
        // Levels go darkest first; MinIsWhite, CMYK and a multichannel
        // image's inks (which TIFF stores as the ink itself) store the
        // darkest as the highest code, at every depth.
        const int levels = 1 << s.bpc;
        int whiteFirst[16] = {};
        for (int i = 0; i < levels; ++i)
            whiteFirst[i] = levels - 1 - i;
        const bool inverted = in->Bands == 1 ? s.photometric == 0
                                             : in->Type == VIPS_INTERPRETATION_CMYK ||
                                                   in->Type == VIPS_INTERPRETATION_MULTIBAND;
        s.packer = libHT_InitEncoder(levels, s.bpc, inverted ? whiteFirst : nullptr);
        if (!s.packer)
            return -1;
    }
    // The packet first: the resources written keep no XMP block.
    qelvips::XmpPacket(s.im, s.xmp);
    prepareResources(s);
    chooseConverter(s);
    return writeImage(s);
}

} // extern "C"
