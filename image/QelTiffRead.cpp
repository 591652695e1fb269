// The TIFF reader: one directory of a TIFF file as an engine image whose
// pixels are read on demand, strip by strip or tile by tile. The random-access
// read is one image whose regions are copied out of the process's pixel cache
// (QelTiffPixelCache.h), which holds whole strips (or blocks of whole file
// tiles) decoded once for every source of the process under its budgets; the
// sequential read keeps a few tiles of its own behind a libvips tile cache.
// The header checks width, height, samples and bits before any size is
// computed; sizes are 64-bit and checked against what libtiff says a line
// holds, so no converter reads past a line and no read writes past its
// destination. Strips are always read decoded (byte order and fill order
// applied).
//
// Before any pixel is read, every strip or tile must lie inside the file. A
// failed read fails that request and every later one, with its message (a
// libvips tile cache in front would answer the failed tile as black).
//
// A name that is the path of a descriptor this process holds open on a
// regular file (as the engine hands its sources over) is read through that
// descriptor with positioned reads, never opened again and never closed;
// any other name is opened once. Either way one descriptor serves every
// handle of the image.
//
// Threads: tiles are computed on many threads at once. A libtiff handle
// and its buffers (a `Reader`) serve one thread at a time; idle readers are
// kept with the image and a thread that finds none makes another on the same
// open file, so there are never more handles than threads reading at once
// and never more than one open file. Idle readers keep small buffers only.
// The strips of one cache tile are decoded on the shared worker pool, split
// into runs of whole strips, each run with a reader of its own, as many runs
// as libvips is allowed threads (at most 8), none of fewer than 256 KiB
// decoded (8 MiB copied, for uncompressed strips). Where a converter may work in
// place and a strip covers whole lines of the area, the strip is decoded
// straight into the area's memory; otherwise into the reader's strip buffer,
// made on its first use (a strip too large for it is decoded a line at a
// time). The calls on the pool wait for nothing but the file.

#include "QelTiff.h"

#include "NThreadPool.h"
#include "QelDescriptorName.h"
#include "QelFormatOptions.h"
#include "QelPipeline.h"
#include "QelPsdLib.h"
#include "QelReadGuard.h"
#include "QelThreadHandOff.h"
#include "QelTiffPixelCache.h"
#include "QelTiffReadLines.h"
#include "qelCMM.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace qeltiff;

namespace {

constexpr const char* kDomain = "tiff2vips";
constexpr double kCacheBudget = double(kDecodedAgainBudget);
constexpr int kMaxCacheTiles = 1000000;
// Strip cache tiles: whole strips, at least this many rows or bytes, and no
// more than a few hundred of them (libvips looks through its list of tiles
// each time it recycles one).
constexpr uint64_t kMinCacheRows = 128;
constexpr double kMinCacheTileBytes = 1024.0 * 1024.0;
constexpr int kMaxStripCacheTiles = 500;
// The most bytes of a strip tile in the process's pixel cache (unless one
// strip is larger): a page reads a row of sources at once, each in its tile
// and the next, and together they must fit the small budget; a card of
// eight 2000-pixel CMYK sources across in 8 MB tiles did not, and decoded
// them again and again. Each source a page is reading holds its tile and
// the one it has just passed: a card of 48 16-bit CMYK sources of 2000
// pixels peaked at some 245 MB in 1 MB tiles (one strip of 64 lines), at
// 260 to 285 MB in 2 MB tiles.
constexpr uint64_t kMaxSharedTileBytes = 1u * 1024 * 1024;
// The largest strip buffer; larger strips are decoded a line at a time.
constexpr uint64_t kMaxStripBuffer = 64u * 1024 * 1024;
// Strips a cache tile spans at least, so that its strips can be decoded on
// the worker pool at once, unless they would exceed this many bytes.
constexpr uint64_t kParallelStrips = 8;
constexpr uint64_t kMaxParallelBytes = 64u * 1024 * 1024;
// The fewest decoded bytes a run of strips decoded beside others on the pool
// holds.
constexpr uint64_t kMinRunBytes = 256u * 1024;
// The same for uncompressed strips, whose decode is a copy out of the file
// at gigabytes a second: a run is worth the wake of the pool's threads only
// where it copies megabytes.
constexpr uint64_t kMinCopyRunBytes = 8u * 1024 * 1024;
// The largest strip buffer an idle reader keeps.
constexpr size_t kKeptStripBuffer = 4u * 1024 * 1024;
// The field that names a random-access read's source in the pixel cache.
constexpr const char* kCacheSourceField = "qel-tiff-cache-source";
constexpr int kMaxPage = 1000;
// Samples of one pixel this reader accepts (far beyond any ink set).
constexpr int kMaxSamples = 4096;

// Where a further handle reads: the file descriptor of the header's handle,
// at an offset of its own (positioned reads, so handles never disturb each
// other and an image keeps one open file however many threads read it).
struct SharedFile {
    int fd = -1;
    uint64_t offset = 0;
};

// One libtiff handle on the page and the buffers of the thread using it.
struct Reader {
    TIFF* tiff = nullptr;
    std::unique_ptr<SharedFile> file; // null for the header's own handle
    std::vector<uint8_t> strip;       // one decoded strip (of every plane)
    std::vector<uint8_t> scan;        // one input line, for line-wise strips
    std::vector<uint8_t> line;        // one converted line, for partial-width areas
    std::vector<uint8_t> tile;        // one decoded tile
    std::vector<uint8_t> row;         // one converted tile row

    explicit Reader(TIFF* t, std::unique_ptr<SharedFile> f = nullptr) : tiff(t), file(std::move(f)) {}
    ~Reader()
    {
        if (tiff)
            TIFFClose(tiff);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
};

struct TiffReadState {
    std::string filename;
    VipsImage* out = nullptr;
    int page = 0;
    TIFF* tiff = nullptr;
    int fd = -1; // the header's handle's, shared by every reader
    // The header's handle's input when it reads through a descriptor of the
    // caller's (which it never closes); null when it opened the file itself.
    std::unique_ptr<SharedFile> callerFile;
    dev_t device = 0; // the caller's file, checked before each tile is decoded
    ino_t inode = 0;

    LineConverter convert = nullptr;
    LineClient client{};
    bool copy = false;
    bool inPlace = false; // the converter may write over its input line
    bool ycbcr = false;
    bool compressed = false;
    bool tiled = false;
    int twidth = 0;
    int theight = 0;

    int width = 0;
    int height = 0;
    int bands = 0;
    VipsBandFormat format = VIPS_FORMAT_UCHAR;
    VipsCoding coding = VIPS_CODING_NONE;
    VipsInterpretation interpretation = VIPS_INTERPRETATION_MULTIBAND;
    double xres = 0;
    double yres = 0;
    int colour = 0;
    int bits = 0;
    bool alpha = false;
    // Planar files keep each sample in a plane of strips or tiles of its
    // own: `samples` planes, read together and interleaved line by line.
    bool planar = false;
    int samples = 0;

    size_t pixelBytes = 0;  // one output pixel
    uint64_t inputLine = 0; // bytes of one input line of `width` pixels

    uint32_t rowsPerStrip = 0;
    uint64_t scanlineSize = 0;
    uint64_t stripSize = 0;
    uint32_t strips = 0;
    bool lineWise = false; // strips decoded a line at a time
    bool rawRuns = false;  // short strips that may be read many at once

    // Idle readers; the header's handle becomes the first of them.
    std::mutex readersLock;
    std::vector<std::unique_ptr<Reader>> idle;

    qelvips::ReadFailure failure;

    uint64_t tileSize = 0;
    uint64_t tileRowSize = 0;

    // The random-access read's tiles in the process's pixel cache: this
    // source's number there (0: none) and the size of its tiles.
    uint64_t cacheSource = 0;
    int cacheWidth = 0;
    int cacheHeight = 0;
    uint64_t cacheAcross = 0; // tiles across the image

    ~TiffReadState()
    {
        if (cacheSource)
            PixelCache::Shared().RemoveSource(cacheSource);
        // The pool's threads hand their readers back under the lock; taking
        // it orders their last use before this end, on whichever thread the
        // image's last reference went (GLib's count orders nothing the
        // sanitizer or the language can see).
        std::lock_guard<std::mutex> guard(readersLock);
        // The further handles first: the header's handle owns the descriptor.
        for (std::unique_ptr<Reader>& reader : idle)
            if (reader && reader->file)
                reader.reset();
        idle.clear();
        if (tiff)
            TIFFClose(tiff);
    }
};

void freeState(VipsImage* image, TiffReadState* state)
{
    qelvips::TakeOverClosing(image);
    delete state;
}

tmsize_t sharedRead(thandle_t handle, void* buffer, tmsize_t size);
tmsize_t sharedWrite(thandle_t, void*, tmsize_t);
toff_t sharedSeek(thandle_t handle, toff_t offset, int whence);
int sharedClose(thandle_t);
toff_t sharedSize(thandle_t handle);
int sharedMap(thandle_t, void**, toff_t*);
void sharedUnmap(thandle_t, void*, toff_t);

// The descriptor of this process that the name is the path of, when it is
// open on a regular file: the engine hands its sources over so, and reading
// through it keeps one descriptor a source. -1 otherwise.
int callerDescriptor(const std::string& filename, struct stat* st)
{
    const int fd = qelfolders::DescriptorOfPath(filename);
    if (fd < 0 || fstat(fd, st) != 0 || !S_ISREG(st->st_mode))
        return -1;
    return fd;
}

// Whether the caller's descriptor is still open on the file the image was
// made from (a caller that closed it too early would have the image read
// whatever file took its number); always for a file the image opened.
bool callerFileKept(const TiffReadState& s)
{
    struct stat st {};
    return !s.callerFile || (fstat(s.fd, &st) == 0 && st.st_dev == s.device && st.st_ino == s.inode);
}

// A handle on the file at its first directory, or null with the message
// posted. A handle on a descriptor of the caller's reads through `file`.
TIFF* openHandle(const std::string& filename, SharedFile* file)
{
    InstallHandlers();
    TIFF* tiff = file ? TIFFClientOpen(filename.c_str(), "rm", file, sharedRead, sharedWrite, sharedSeek,
                                       sharedClose, sharedSize, sharedMap, sharedUnmap)
                      : TIFFOpen(filename.c_str(), "rm");
    if (!tiff) {
        vips_error(kDomain, "unable to open \"%s\" for input",
                   qelfolders::NameOfDescriptorPath(filename).c_str());
        return nullptr;
    }
    return tiff;
}

// Moves the state's handle from the first directory to its page; false
// with the message posted (the handle closed).
bool toPage(TiffReadState& s)
{
    if (s.page < 0 || s.page > kMaxPage) {
        vips_error(kDomain, "bad page number %d", s.page);
        return false;
    }
    // libtiff refuses a directory chain that loops back on itself.
    for (int i = 0; i < s.page; ++i)
        if (!TIFFReadDirectory(s.tiff)) {
            TIFFClose(s.tiff);
            s.tiff = nullptr;
            vips_error(kDomain, "TIFF file does not contain page %d", s.page);
            return false;
        }
    return true;
}

// Opens the file at its first directory; the state owns the handle, and
// knows the descriptor every further handle reads through.
bool openFirst(TiffReadState& s)
{
    InstallHandlers();
    struct stat st {};
    const int caller = callerDescriptor(s.filename, &st);
    if (caller >= 0) {
        s.device = st.st_dev;
        s.inode = st.st_ino;
        s.callerFile.reset(new (std::nothrow) SharedFile);
        if (!s.callerFile) {
            vips_error(kDomain, "%s", "out of memory");
            return false;
        }
        s.callerFile->fd = caller;
    }
    s.tiff = openHandle(s.filename, s.callerFile.get());
    if (!s.tiff)
        return false;
    s.fd = caller >= 0 ? caller : TIFFFileno(s.tiff);
    return true;
}

// Opens the file and moves to the page.
bool openPage(TiffReadState& s)
{
    if (s.page < 0 || s.page > kMaxPage) {
        vips_error(kDomain, "bad page number %d", s.page);
        return false;
    }
    return openFirst(s) && toPage(s);
}

bool readPalette(TiffReadState& s, int bits)
{
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(s.tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) {
        vips_error(kDomain, "%s", "bad colormap");
        return false;
    }
    Palette& p = s.client.palette;
    p.bits = bits;
    p.grey = true;
    const int entries = 1 << bits;
    for (int i = 0; i < entries; ++i) {
        p.red[i] = uint8_t(red[i] >> 8);
        p.green[i] = uint8_t(green[i] >> 8);
        p.blue[i] = uint8_t(blue[i] >> 8);
        if (p.red[i] != p.green[i] || p.red[i] != p.blue[i])
            p.grey = false;
    }
    return true;
}

bool sampleFormatFloat(TiffReadState& s, const char* kind)
{
    int format = 0;
    if (!Get16(s.tiff, TIFFTAG_SAMPLEFORMAT, &format))
        return false;
    if (format != SAMPLEFORMAT_IEEEFP) {
        vips_error(kDomain, "unsupported sample format %d for %s image", format, kind);
        return false;
    }
    return true;
}

void setPath(TiffReadState& s, int bands, VipsBandFormat format, VipsInterpretation interpretation,
             LineConverter convert, int colour)
{
    s.bands = bands;
    s.format = format;
    s.interpretation = interpretation;
    s.convert = convert;
    s.colour = colour;
    s.copy = convert == memcpy_line;
}

// Integer samples must be unsigned (or left undefined, as unsigned), but for
// grey, whose signed samples are offset into the unsigned range: a sample
// read as unsigned would turn -500 into 65036.
bool integerSamples(TiffReadState& s, const char* kind, bool signedTaken, bool* isSigned)
{
    int format = SAMPLEFORMAT_UINT;
    if (!Get16(s.tiff, TIFFTAG_SAMPLEFORMAT, &format))
        return false;
    *isSigned = format == SAMPLEFORMAT_INT;
    if (format == SAMPLEFORMAT_UINT || format == SAMPLEFORMAT_VOID || (*isSigned && signedTaken))
        return true;
    vips_error(kDomain, "unsupported sample format %d for %s image", format, kind);
    return false;
}

// Chooses the pixel path of the directory; false with the refusal's message.
bool choosePath(TiffReadState& s, int photometric, int bits, int samples)
{
    LineClient& c = s.client;
    c.samples = samples;
    c.photometric = photometric;
    c.bits = bits;
    bool isSigned = false;
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        if (bits == 1 || bits == 2 || bits == 4) {
            if (!Equals(s.tiff, TIFFTAG_SAMPLESPERPIXEL, 1) ||
                !integerSamples(s, "greyscale", false, &isSigned))
                return false;
            setPath(s, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W,
                    bits == 1   ? onebit_line
                    : bits == 2 ? twobit_line
                                : fourbit_line,
                    1);
        } else if (bits == 8) {
            if (!integerSamples(s, "greyscale", true, &isSigned))
                return false;
            c.mask8 = uint8_t((photometric == PHOTOMETRIC_MINISWHITE ? 255 : 0) ^ (isSigned ? 0x80 : 0));
            setPath(s, samples, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, greyscale8_line, 1);
        } else if (bits == 16) {
            if (!integerSamples(s, "greyscale", true, &isSigned))
                return false;
            c.mask16 =
                uint16_t((photometric == PHOTOMETRIC_MINISWHITE ? 65535 : 0) ^ (isSigned ? 0x8000 : 0));
            setPath(s, samples, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_GREY16, greyscale16_line, 1);
        } else if (bits == 32) {
            int format = SAMPLEFORMAT_UINT;
            if (!Get16(s.tiff, TIFFTAG_SAMPLEFORMAT, &format) || !Equals(s.tiff, TIFFTAG_SAMPLESPERPIXEL, 1))
                return false;
            if (format == SAMPLEFORMAT_IEEEFP) {
                setPath(s, 1, VIPS_FORMAT_FLOAT, VIPS_INTERPRETATION_B_W, memcpy_line, 1);
                return true;
            }
            // Integer samples are drawn at 16 bits, as a 16-bit grey file's.
            if (!integerSamples(s, "greyscale", true, &isSigned))
                return false;
            c.mask32 =
                (photometric == PHOTOMETRIC_MINISWHITE ? 0xFFFFFFFFu : 0u) ^ (isSigned ? 0x80000000u : 0u);
            setPath(s, 1, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_GREY16, integer32_line, 1);
        } else {
            vips_error(kDomain, "unsupported depth %d for greyscale image", bits);
            return false;
        }
        return true;
    case PHOTOMETRIC_RGB:
        if ((bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16) &&
            !integerSamples(s, "rgb", false, &isSigned))
            return false;
        if (bits == 1 || bits == 2 || bits == 4) {
            c.inverted = 0;
            setPath(s, samples, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_RGB, lowbit_line, 3);
        } else if (bits == 8)
            setPath(s, samples, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_RGB, memcpy_line, 3);
        else if (bits == 16)
            setPath(s, samples, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_RGB16, memcpy_line, 3);
        else if (bits == 32) {
            int format = SAMPLEFORMAT_UINT;
            if (!Get16(s.tiff, TIFFTAG_SAMPLEFORMAT, &format))
                return false;
            if (samples != 3 && samples != 4) {
                vips_error(kDomain, "%d samples per pixel not supported for 32-bit RGB image", samples);
                return false;
            }
            if (format == SAMPLEFORMAT_IEEEFP) {
                setPath(s, samples, VIPS_FORMAT_FLOAT, VIPS_INTERPRETATION_sRGB, memcpy_line, 3);
                return true;
            }
            // Integer samples are drawn at 16 bits, as a 16-bit RGB file's.
            if (!integerSamples(s, "rgb", false, &isSigned))
                return false;
            c.mask32 = 0;
            setPath(s, samples, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_RGB16, integer32_line, 3);
        } else {
            vips_error(kDomain, "unsupported depth %d for RGB image", bits);
            return false;
        }
        return true;
    case PHOTOMETRIC_PALETTE: {
        if (bits != 1 && bits != 2 && bits != 4 && bits != 8) {
            vips_error(kDomain, "%d bits per sample palette image not supported", bits);
            return false;
        }
        if (!Equals(s.tiff, TIFFTAG_SAMPLESPERPIXEL, 1) || !readPalette(s, bits))
            return false;
        const bool grey = c.palette.grey;
        setPath(s, grey ? 1 : 3, VIPS_FORMAT_UCHAR, grey ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB,
                palette_line, grey ? 1 : 3);
        return true;
    }
    case PHOTOMETRIC_SEPARATED: {
        int inkSet = INKSET_CMYK;
        if (!Get16(s.tiff, TIFFTAG_INKSET, &inkSet))
            return false;
        const bool cmyk = inkSet == INKSET_CMYK;
        c.inverted = cmyk ? std::min(4, samples) : samples;
        const VipsInterpretation interpretation =
            cmyk ? VIPS_INTERPRETATION_CMYK : VIPS_INTERPRETATION_MULTIBAND;
        if ((bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16) &&
            !integerSamples(s, "separated", false, &isSigned))
            return false;
        if (bits == 1 || bits == 2 || bits == 4)
            setPath(s, samples, VIPS_FORMAT_UCHAR, interpretation, lowbit_line, 4);
        else if (bits == 8)
            setPath(s, samples, VIPS_FORMAT_UCHAR, interpretation, cmyk ? cmyk8_line : multiband8_line, 4);
        else if (bits == 16)
            setPath(s, samples, VIPS_FORMAT_USHORT, interpretation, cmyk ? cmyk16_line : multiband16_line, 4);
        else {
            vips_error(kDomain, "unsupported depth %d for separated image", bits);
            return false;
        }
        return true;
    }
    case PHOTOMETRIC_YCBCR:
        if (bits != 8) {
            vips_error(kDomain, "unsupported depth %d for YCbCr image", bits);
            return false;
        }
        TIFFSetField(s.tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        s.ycbcr = true;
        setPath(s, samples, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_RGB, memcpy_line, 3);
        return true;
    case PHOTOMETRIC_CIELAB:
        // Every Lab path reads L, a and b of each pixel.
        if (samples < 3) {
            vips_error(kDomain, "%d samples per pixel not supported for LAB image", samples);
            return false;
        }
        if (bits == 8)
            setPath(s, samples + 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_LAB, labpack_line, 3);
        else if (bits == 16)
            setPath(s, samples, VIPS_FORMAT_SHORT, VIPS_INTERPRETATION_LABS, labs_line, 3);
        else if (bits == 32) {
            if (!sampleFormatFloat(s, "lab"))
                return false;
            if (samples != 3 && samples != 4) {
                vips_error(kDomain, "%d samples per pixel not supported for 32-bit LAB image", samples);
                return false;
            }
            setPath(s, samples, VIPS_FORMAT_FLOAT, VIPS_INTERPRETATION_LAB, memcpy_line, 3);
        } else {
            vips_error(kDomain, "unsupported depth %d for LAB image", bits);
            return false;
        }
        if (bits == 8)
            s.coding = VIPS_CODING_LABQ;
        return true;
    default:
        vips_error(kDomain, "unknown photometric interpretation %d", photometric);
        return false;
    }
}

bool readResolution(TiffReadState& s)
{
    float x = 0, y = 0;
    uint16_t unit = 0;
    if (TIFFGetFieldDefaulted(s.tiff, TIFFTAG_XRESOLUTION, &x) &&
        TIFFGetFieldDefaulted(s.tiff, TIFFTAG_YRESOLUTION, &y) &&
        TIFFGetFieldDefaulted(s.tiff, TIFFTAG_RESOLUTIONUNIT, &unit)) {
        switch (unit) {
        case RESUNIT_INCH:
            x = float(x / 25.4);
            y = float(y / 25.4);
            vips_image_set_string(s.out, "resolution-unit", "in");
            break;
        case RESUNIT_CENTIMETER:
            x = float(x / 10.0);
            y = float(y / 10.0);
            vips_image_set_string(s.out, "resolution-unit", "cm");
            break;
        case RESUNIT_NONE:
            // A resolution without a unit is only the pixels' aspect ratio
            // (1/1 from many writers): read as a file without resolution.
            g_log("VIPS", G_LOG_LEVEL_WARNING,
                  "resolution without a unit in TIFF image \"%s\" -- defaulting to 72 pixel per inch",
                  s.filename.c_str());
            x = y = 2.8346457f;
            break;
        default:
            vips_error(kDomain, "%s", "unknown resolution unit");
            return false;
        }
    } else {
        g_log("VIPS", G_LOG_LEVEL_WARNING,
              "no resolution information for TIFF image \"%s\" -- defaulting to 72 pixel per inch",
              s.filename.c_str());
        x = y = 2.8346457f;
    }
    s.xres = x;
    s.yres = y;
    return true;
}

void readProfile(TiffReadState& s)
{
    uint32_t length = 0;
    void* data = nullptr;
    if (!TIFFGetField(s.tiff, TIFFTAG_ICCPROFILE, &length, &data) || !data || !length)
        return;
    qelCMM_Profile profile = qelCMM_LoadProfileFromBuffer(data, length);
    if (!profile)
        return;
    qelCMM_LockProfile(profile, 1);
    vips_image_set_int(s.out, "qel-icc-checksum", int(qelCMM_ChecksumProfile(profile)));
    qelCMM_CloseProfile(&profile);
}

// The Vodiv repeat tag's drop value: the double at byte 4 of its value, in
// the machine's (little-endian) order. Only a value of at least 12 bytes
// holds one.
bool repeatTagDrop(TIFF* tiff, double* drop)
{
    const TIFFField* field = TIFFFindField(tiff, kRepeatTag, TIFF_ANY);
    if (!field)
        return false;
    uint64_t count = 0;
    void* data = nullptr;
    if (TIFFFieldPassCount(field)) {
        if (TIFFFieldReadCount(field) == TIFF_VARIABLE2) {
            uint32_t n = 0;
            if (!TIFFGetField(tiff, kRepeatTag, &n, &data))
                return false;
            count = n;
        } else {
            uint16_t n = 0;
            if (!TIFFGetField(tiff, kRepeatTag, &n, &data))
                return false;
            count = n;
        }
    } else {
        return false;
    }
    const uint64_t bytes = count * uint64_t(TIFFDataWidth(TIFFFieldDataType(field)));
    if (!data || bytes < 12)
        return false;
    std::memcpy(drop, static_cast<const uint8_t*>(data) + 4, sizeof *drop);
    return true;
}

// The repeat record in stored order, or null (freed with g_free).
uint8_t* buildRepeatRecord(TiffReadState& s)
{
    uint8_t* record = nullptr;
    double drop = 0;
    if (repeatTagDrop(s.tiff, &drop)) {
        record = static_cast<uint8_t*>(g_malloc0(kRepeatRecordSize));
        int32_t numerator = 0;
        if (TruncToInt((100 - drop * 100) * 100, &numerator)) {
            SetHost32(record, 4, numerator);
            SetHost32(record, 8, 10000);
        }
        SetHost32(record, 48, s.height);
        SetHost32(record, 52, s.width);
    }
    // A file read through the caller's descriptor has no folder of its own
    // to look in: beside its descriptor's path ("/proc/self/fd/7.xml")
    // there is never a file, so nothing is looked for.
    void* side = record;
    if (!s.callerFile)
        ext_fill_XML_rapport(s.filename.c_str(), &side, s.xres, s.yres);
    record = static_cast<uint8_t*>(side);
    if (record) {
        SetHost32(record, 24, s.height);
        SetHost32(record, 28, s.width);
        RecordToStored(record);
    }
    return record;
}

bool readResources(TiffReadState& s)
{
    uint32_t length = 0;
    void* data = nullptr;
    void* blob = nullptr;
    size_t blobLength = 0;
    if (TIFFGetField(s.tiff, TIFFTAG_PHOTOSHOP, &length, &data) && data && length) {
        blob = std::malloc(length);
        if (!blob)
            return false;
        std::memcpy(blob, data, length);
        blobLength = length;
    }
    if (_psdCountInRsrcPtr(blob, blobLength, QelFourCC("VRap")) == 0)
        if (uint8_t* record = buildRepeatRecord(s)) {
            const int added =
                _psdAddToRsrcPtr(&blob, &blobLength, QelFourCC("VRap"), 0, record, kRepeatRecordSize);
            g_free(record);
            if (added < 0) {
                std::free(blob);
                return false;
            }
        }
    if (blob) {
        vips_image_set_blob_copy(s.out, "photoshop-resources-data", blob, blobLength);
        std::free(blob);
    }
    // The XMP packet (tag 700), as the other loaders give it.
    uint32_t xmpLength = 0;
    void* xmp = nullptr;
    if (TIFFGetField(s.tiff, TIFFTAG_XMLPACKET, &xmpLength, &xmp) && xmp && xmpLength)
        vips_image_set_blob_copy(s.out, "xmp-data", xmp, xmpLength);
    return true;
}

void writeChannelMap(TiffReadState& s)
{
    int64_t map[kChannelMapSize / 8] = {};
    map[1] = s.colour >= 63 ? -1 : (int64_t(1) << s.colour) - 1;
    map[2] = s.alpha ? 1 : 0;
    int rest = s.bands - s.colour - (s.alpha ? 1 : 0);
    if (rest > 0)
        map[6] = rest >= 63 ? -1 : (int64_t(1) << rest) - 1;
    vips_image_set_blob_copy(s.out, "photoshop-channel-map", map, sizeof map);
}

// The header of the open directory into s.out.
bool readHeader(TiffReadState& s)
{
    TIFF* t = s.tiff;
    uint16_t planar = PLANARCONFIG_CONTIG;
    if (TIFFGetField(t, TIFFTAG_PLANARCONFIG, &planar) && planar != PLANARCONFIG_CONTIG &&
        planar != PLANARCONFIG_SEPARATE) {
        vips_error(kDomain, "unknown planar configuration %d", int(planar));
        return false;
    }
    int width = 0, height = 0, bits = 0, photometric = 0, samples = 0;
    if (!Get32(t, TIFFTAG_IMAGEWIDTH, &width) || !Get32(t, TIFFTAG_IMAGELENGTH, &height) ||
        !Get16(t, TIFFTAG_BITSPERSAMPLE, &bits) || !Get16(t, TIFFTAG_PHOTOMETRIC, &photometric) ||
        !Get16(t, TIFFTAG_SAMPLESPERPIXEL, &samples))
        return false;
    if (width < 0 || height < 0) {
        vips_error(kDomain, "%s", "bad image size");
        return false;
    }
    if (width < 1 || height < 1 || width > VIPS_MAX_COORD || height > VIPS_MAX_COORD) {
        vips_error(kDomain, "image size %dx%d not supported", width, height);
        return false;
    }
    if (samples < 1 || samples > kMaxSamples) {
        vips_error(kDomain, "%d samples per pixel not supported", samples);
        return false;
    }
    s.width = width;
    s.height = height;
    s.bits = bits;
    s.samples = samples;
    // One plane is one sample: a planar file of one sample is contiguous.
    s.planar = planar == PLANARCONFIG_SEPARATE && samples > 1;
    if (s.planar && photometric == PHOTOMETRIC_YCBCR) {
        vips_error(kDomain, "%s", "planar YCbCr images are not supported");
        return false;
    }
    if (!readResolution(s) || !choosePath(s, photometric, bits, samples))
        return false;

    // Sizes, all in 64 bits: what one input line holds must be what libtiff
    // hands over, and one output line must be addressable.
    const uint64_t sampleBytes = vips_format_sizeof(s.format);
    s.client.bands = s.bands;
    s.client.sampleBytes = int(sampleBytes);
    s.pixelBytes = size_t(sampleBytes * uint64_t(s.bands));
    s.inputLine = (uint64_t(width) * uint64_t(samples) * uint64_t(bits) + 7) / 8;
    const uint64_t outputLine = uint64_t(s.pixelBytes) * uint64_t(width);
    if (outputLine > uint64_t(INT32_MAX) || s.inputLine > uint64_t(INT32_MAX)) {
        vips_error(kDomain, "%s", "image lines too large");
        return false;
    }
    if (photometric == PHOTOMETRIC_YCBCR && s.inputLine != outputLine) {
        vips_error(kDomain, "%s", "unsupported YCbCr layout");
        return false;
    }

    // The first extra sample, premultiplied or not, is the transparency;
    // premultiplied colour samples are divided by it as they are read.
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    const bool extras = TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0 &&
                        extra && extraCount < samples;
    s.alpha = extras && (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
    if (extras && extra[0] == EXTRASAMPLE_ASSOCALPHA && s.coding == VIPS_CODING_NONE &&
        photometric != PHOTOMETRIC_CIELAB && photometric != PHOTOMETRIC_PALETTE &&
        (bits == 8 || bits == 16 || bits == 32)) {
        s.client.alphaSample = samples - extraCount;
        s.client.base = s.convert;
        s.convert = bits == 8                       ? unpremultiply8_line
                    : bits == 16                    ? unpremultiply16_line
                    : s.format == VIPS_FORMAT_FLOAT ? unpremultiplyfloat_line
                                                    : unpremultiply32_line;
        s.copy = false;
    }

    vips_image_init_fields(s.out, width, height, s.bands, s.format, s.coding, s.interpretation, s.xres,
                           s.yres);
    s.out->Bbits = int(sampleBytes * 8);
    readProfile(s);
    // Whether more directories follow (a pyramid's levels, say), read off
    // the directory's own link: asking it later opens nothing.
    vips_image_set_int(s.out, "qel-tiff-last-directory", TIFFLastDirectory(t) ? 1 : 0);
    s.tiled = TIFFIsTiled(t);
    if (!s.tiled) {
        int compression = COMPRESSION_NONE;
        if (!Get16(t, TIFFTAG_COMPRESSION, &compression))
            return false;
        s.compressed = compression != COMPRESSION_NONE;
    }
    if (!readResources(s))
        return false;
    writeChannelMap(s);
    return true;
}

// --- Readers ----------------------------------------------------------------------

// Records a failed read for this request and every later one; false.
bool failRead(TiffReadState& s, const char* message)
{
    s.failure.record(kDomain, message);
    return false;
}

// libtiff's input procedures for a handle on a shared file.
tmsize_t sharedRead(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* f = static_cast<SharedFile*>(handle);
    if (size < 0)
        return -1;
    uint64_t done = 0;
    while (done < uint64_t(size)) {
        const ssize_t n = pread(f->fd, static_cast<uint8_t*>(buffer) + done, size_t(uint64_t(size) - done),
                                off_t(f->offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += uint64_t(n);
    }
    f->offset += done;
    return tmsize_t(done);
}

tmsize_t sharedWrite(thandle_t, void*, tmsize_t)
{
    return -1;
}

uint64_t sharedFileSize(const SharedFile& f)
{
    struct stat st {};
    return fstat(f.fd, &st) == 0 ? uint64_t(st.st_size) : 0;
}

toff_t sharedSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* f = static_cast<SharedFile*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = f->offset;
    else if (whence == SEEK_END)
        base = sharedFileSize(*f);
    else if (whence != SEEK_SET)
        return toff_t(-1);
    f->offset = base + offset;
    return f->offset;
}

int sharedClose(thandle_t)
{
    return 0; // the descriptor belongs to the header's handle, or to the caller
}

toff_t sharedSize(thandle_t handle)
{
    return sharedFileSize(*static_cast<SharedFile*>(handle));
}

int sharedMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void sharedUnmap(thandle_t, void*, toff_t) {}

// Whether a further handle sees the directory the state was made from (the
// buffers are sized by the state; a file rewritten since would not fit them).
bool sameLayout(const TiffReadState& s, TIFF* tiff)
{
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) || width != uint32_t(s.width) ||
        height != uint32_t(s.height) || bool(TIFFIsTiled(tiff)) != s.tiled)
        return false;
    if (s.tiled)
        return uint64_t(TIFFTileSize64(tiff)) == s.tileSize &&
               uint64_t(TIFFTileRowSize64(tiff)) == s.tileRowSize;
    uint32_t rows = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
    return std::min(rows, height) == s.rowsPerStrip && uint64_t(TIFFScanlineSize64(tiff)) == s.scanlineSize &&
           uint64_t(TIFFStripSize64(tiff)) == s.stripSize && TIFFNumberOfStrips(tiff) == s.strips;
}

// A further handle on the page, reading through the header's descriptor;
// null with the message posted.
TIFF* openShared(TiffReadState& s, SharedFile* file)
{
    InstallHandlers();
    TIFF* tiff = TIFFClientOpen(s.filename.c_str(), "rm", file, sharedRead, sharedWrite, sharedSeek,
                                sharedClose, sharedSize, sharedMap, sharedUnmap);
    if (!tiff) {
        vips_error(kDomain, "unable to open \"%s\" for input",
                   qelfolders::NameOfDescriptorPath(s.filename).c_str());
        return nullptr;
    }
    for (int i = 0; i < s.page; ++i)
        if (!TIFFReadDirectory(tiff)) {
            TIFFClose(tiff);
            vips_error(kDomain, "TIFF file does not contain page %d", s.page);
            return nullptr;
        }
    if (s.ycbcr)
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    if (!sameLayout(s, tiff)) {
        TIFFClose(tiff);
        vips_error(kDomain, "%s", "the file changed while it was read");
        return nullptr;
    }
    return tiff;
}

// An idle reader of the state, or a new one on a handle of its own; null
// (the failure recorded) when no handle can be made.
// A strip decoded a line at a time is decoded on from the line its handle
// stands at: the idle reader that reaches line `row` of its strip with the
// fewest lines decoded on the way (one standing below it would decode the
// strip again from its top); the last idle one where none does.
size_t readerFor(const TiffReadState& s, int row)
{
    size_t best = s.idle.size() - 1;
    if (row < 0 || !s.lineWise)
        return best;
    const uint32_t strip = uint32_t(row) / s.rowsPerStrip;
    uint32_t bestRow = 0;
    bool found = false;
    for (size_t i = 0; i < s.idle.size(); ++i) {
        TIFF* tiff = s.idle[i]->tiff;
        const uint32_t at = TIFFCurrentRow(tiff);
        if (TIFFCurrentStrip(tiff) != strip || at > uint32_t(row) || (found && at <= bestRow))
            continue;
        best = i;
        bestRow = at;
        found = true;
    }
    return best;
}

std::unique_ptr<Reader> takeReader(TiffReadState& s, int row = -1)
{
    {
        std::lock_guard<std::mutex> guard(s.readersLock);
        if (!s.idle.empty()) {
            const size_t at = readerFor(s, row);
            std::unique_ptr<Reader> reader = std::move(s.idle[at]);
            s.idle.erase(s.idle.begin() + ptrdiff_t(at));
            return reader;
        }
    }
    std::unique_ptr<SharedFile> file(new (std::nothrow) SharedFile);
    if (!file) {
        failRead(s, "out of memory");
        return nullptr;
    }
    file->fd = s.fd;
    TIFF* tiff = openShared(s, file.get());
    if (!tiff) {
        failRead(s, "read error");
        return nullptr;
    }
    std::unique_ptr<Reader> reader(new (std::nothrow) Reader(tiff, std::move(file)));
    if (!reader) {
        TIFFClose(tiff);
        failRead(s, "out of memory");
    }
    return reader;
}

// A reader for the span of one request, handed back to the idle ones after.
class ReaderLease {
public:
    // `row`: the first line the lease decodes, where it is known.
    explicit ReaderLease(TiffReadState& s, int row = -1) : _s(s), _reader(takeReader(s, row)) {}
    ~ReaderLease()
    {
        if (!_reader)
            return;
        // A large strip buffer is not kept idle: there may be a reader for
        // each thread.
        if (_reader->strip.capacity() > kKeptStripBuffer)
            std::vector<uint8_t>().swap(_reader->strip);
        std::lock_guard<std::mutex> guard(_s.readersLock);
        try {
            _s.idle.push_back(std::move(_reader));
        } catch (const std::bad_alloc&) {
            // Not kept: the reader closes its handle here.
        }
    }
    ReaderLease(const ReaderLease&) = delete;
    ReaderLease& operator=(const ReaderLease&) = delete;

    Reader* get() const { return _reader.get(); }

private:
    TiffReadState& _s;
    std::unique_ptr<Reader> _reader;
};

// Every strip (or tile) that holds data lies inside the file.
bool striplesInsideFile(TiffReadState& s, uint32_t count)
{
    struct stat st {};
    if (fstat(s.fd, &st) != 0) {
        vips_error(kDomain, "unable to read \"%s\"", qelfolders::NameOfDescriptorPath(s.filename).c_str());
        return false;
    }
    const uint64_t size = uint64_t(st.st_size);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t bytes = TIFFGetStrileByteCount(s.tiff, i);
        const uint64_t offset = TIFFGetStrileOffset(s.tiff, i);
        if (bytes > 0 && (offset > size || bytes > size - offset)) {
            vips_error(kDomain, "image data beyond the end of the file in \"%s\"",
                       qelfolders::NameOfDescriptorPath(s.filename).c_str());
            return false;
        }
    }
    return true;
}

bool grow(TiffReadState& s, std::vector<uint8_t>& buffer, uint64_t bytes)
{
    if (buffer.size() >= bytes)
        return true;
    try {
        buffer.resize(size_t(bytes));
    } catch (const std::bad_alloc&) {
        return failRead(s, "out of memory");
    }
    return true;
}

// Converters that read each sample before they write it, one output byte
// for each input byte.
bool convertsInPlace(const TiffReadState& s)
{
    const bool wrapped = s.convert == unpremultiply8_line || s.convert == unpremultiply16_line ||
                         s.convert == unpremultiplyfloat_line;
    const LineConverter convert = wrapped ? s.client.base : s.convert;
    return convert == memcpy_line || convert == greyscale8_line || convert == greyscale16_line ||
           convert == multiband8_line || convert == multiband16_line || convert == cmyk8_line ||
           convert == cmyk16_line || convert == labs_line;
}

// Where decoded pixels go: the image's pixels of `rect`, line y at
// `base + (y - rect.top) * skip`, `pixelBytes` a pixel.
struct Area {
    uint8_t* base = nullptr;
    VipsRect rect{};
    size_t skip = 0;
    size_t pixelBytes = 0;

    uint8_t* at(int x, int y) const
    {
        return base + size_t(y - rect.top) * skip + size_t(x - rect.left) * pixelBytes;
    }
};

Area areaOf(const TiffReadState& s, VipsRegion* region)
{
    Area area;
    area.rect = region->valid;
    area.base = reinterpret_cast<uint8_t*>(VIPS_REGION_ADDR(region, area.rect.left, area.rect.top));
    area.skip = size_t(VIPS_REGION_LSKIP(region));
    area.pixelBytes = s.pixelBytes;
    return area;
}

// --- Strip directories -------------------------------------------------------------

bool readStrip(TiffReadState& s, Reader& reader, uint32_t strip, uint8_t* destination, uint64_t bytes)
{
    if (TIFFReadEncodedStrip(reader.tiff, strip, destination, tmsize_t(bytes)) < 0)
        return failRead(s, "read error");
    return true;
}

// Converts one input line into the output line of an area that may not span
// the full width.
bool convertInto(TiffReadState& s, Reader& reader, const Area& area, int y, uint8_t* input)
{
    const VipsRect& r = area.rect;
    uint8_t* q = area.at(r.left, y);
    if (r.left == 0 && r.width == s.width) {
        s.convert(q, input, s.width, s.client);
        return true;
    }
    if (!grow(s, reader.line, uint64_t(s.pixelBytes) * uint64_t(s.width)))
        return false;
    s.convert(reader.line.data(), input, s.width, s.client);
    std::memcpy(q, reader.line.data() + size_t(r.left) * s.pixelBytes, size_t(r.width) * s.pixelBytes);
    return true;
}

// Lines from to to of the area, one libtiff scanline read each. The codecs
// decode a strip's lines only in order, from its top: lines above `from`
// are decoded first, from where the reader's handle stands in the strip
// (or the strip's top, read again), and left.
bool readLines(TiffReadState& s, Reader& reader, const Area& area, int from, int to)
{
    if (!grow(s, reader.scan, s.scanlineSize))
        return false;
    const uint32_t strip = uint32_t(from) / s.rowsPerStrip;
    const uint32_t top = strip * s.rowsPerStrip;
    const uint32_t at = TIFFCurrentRow(reader.tiff);
    const bool inStrip = TIFFCurrentStrip(reader.tiff) == strip && at >= top && at <= uint32_t(from);
    for (uint32_t y = inStrip ? at : top; y < uint32_t(from); ++y)
        if (TIFFReadScanline(reader.tiff, reader.scan.data(), y, 0) < 0)
            return failRead(s, "read error");
    for (int y = from; y < to; ++y) {
        if (TIFFReadScanline(reader.tiff, reader.scan.data(), uint32_t(y), 0) < 0)
            return failRead(s, "read error");
        if (!convertInto(s, reader, area, y, reader.scan.data()))
            return false;
    }
    return true;
}

// Uncompressed strips stored back to back, each exactly its lines, from
// first to last (exclusive): their offset and bytes; false otherwise.
bool contiguousRun(TiffReadState& s, Reader& reader, uint32_t first, uint32_t last, uint64_t* offset,
                   uint64_t* bytes)
{
    const uint64_t at = TIFFGetStrileOffset(reader.tiff, first);
    uint64_t total = 0;
    for (uint32_t strip = first; strip < last; ++strip) {
        const uint64_t lines =
            std::min<uint64_t>(s.rowsPerStrip, uint64_t(s.height) - uint64_t(strip) * s.rowsPerStrip);
        const uint64_t need = lines * s.scanlineSize;
        if (TIFFGetStrileOffset(reader.tiff, strip) != at + total ||
            TIFFGetStrileByteCount(reader.tiff, strip) != need)
            return false;
        total += need;
    }
    *offset = at;
    *bytes = total;
    return true;
}

// Whether strips are decoded straight into the area's memory: whole lines,
// stored as the converter reads them.
bool decodesInto(const TiffReadState& s, const Area& area)
{
    const VipsRect& r = area.rect;
    return s.inPlace && r.left == 0 && r.width == s.width && uint64_t(area.skip) == s.scanlineSize &&
           s.scanlineSize == uint64_t(s.pixelBytes) * uint64_t(s.width);
}

// The lines from to to of the area, decoded into it, through the converter.
void convertInPlace(const TiffReadState& s, const Area& area, int from, int to)
{
    if (s.copy)
        return;
    for (int y = from; y < to; ++y) {
        uint8_t* q = area.at(0, y);
        s.convert(q, q, s.width, s.client);
    }
}

// Reads the whole-strip area in one read when its strips form such a run
// (one read a strip costs far more than its bytes when strips are short);
// 1 done, 0 not such a run, -1 failed.
int readRun(TiffReadState& s, Reader& reader, const Area& area, bool direct)
{
    const VipsRect& r = area.rect;
    const int bottom = VIPS_RECT_BOTTOM(&r);
    const uint32_t first = uint32_t(r.top) / s.rowsPerStrip;
    const uint32_t last = uint32_t((uint64_t(bottom) + s.rowsPerStrip - 1) / s.rowsPerStrip);
    uint64_t offset = 0, bytes = 0;
    if (uint64_t(first) * s.rowsPerStrip != uint64_t(r.top) ||
        uint64_t(bottom) != std::min<uint64_t>(uint64_t(last) * s.rowsPerStrip, uint64_t(s.height)) ||
        !contiguousRun(s, reader, first, last, &offset, &bytes) || bytes > kMaxStripBuffer)
        return 0;
    uint8_t* into = nullptr;
    if (direct) {
        into = area.at(0, r.top);
    } else {
        if (!grow(s, reader.strip, bytes))
            return -1;
        into = reader.strip.data();
    }
    const int fd = s.fd;
    for (uint64_t done = 0; done < bytes;) {
        const ssize_t n = pread(fd, into + done, size_t(bytes - done), off_t(offset + done));
        if (n <= 0) {
            failRead(s, "read error");
            return -1;
        }
        done += uint64_t(n);
    }
    if (direct) {
        convertInPlace(s, area, r.top, bottom);
        return 1;
    }
    for (int y = r.top; y < bottom; ++y)
        if (!convertInto(s, reader, area, y, into + uint64_t(y - r.top) * s.scanlineSize))
            return -1;
    return 1;
}

// The bytes of one line of one plane of a planar file.
uint64_t planeLine(const TiffReadState& s, uint64_t width)
{
    return (width * uint64_t(s.bits) + 7) / 8;
}

// Strips first to last (exclusive) of a planar file into the area: the
// strip of each plane, then each line interleaved and converted.
bool readPlanarStrips(TiffReadState& s, Reader& reader, const Area& area, uint32_t first, uint32_t last)
{
    const VipsRect& r = area.rect;
    const int bottom = VIPS_RECT_BOTTOM(&r);
    const size_t planes = size_t(s.samples);
    std::vector<const uint8_t*> lines(planes);
    if (!grow(s, reader.scan, s.inputLine))
        return false;
    for (uint32_t strip = first; strip < last; ++strip) {
        const int top = int(strip * s.rowsPerStrip);
        const int count = int(std::min<uint64_t>(s.rowsPerStrip, uint64_t(s.height - top)));
        const uint64_t bytes = std::min(s.stripSize, uint64_t(count) * s.scanlineSize);
        if (!grow(s, reader.strip, bytes * planes))
            return false;
        for (size_t p = 0; p < planes; ++p)
            if (!readStrip(s, reader, TIFFComputeStrip(reader.tiff, uint32_t(top), uint16_t(p)),
                           reader.strip.data() + p * bytes, bytes))
                return false;
        const int from = std::max(top, r.top);
        const int to = std::min(top + count, bottom);
        for (int y = from; y < to; ++y) {
            for (size_t p = 0; p < planes; ++p)
                lines[p] = reader.strip.data() + p * bytes + uint64_t(y - top) * s.scanlineSize;
            interleave_planes(reader.scan.data(), lines.data(), s.width, s.samples, s.bits);
            if (!convertInto(s, reader, area, y, reader.scan.data()))
                return false;
        }
    }
    return true;
}

// Strips first to last (exclusive) into the area, with one reader.
bool readStrips(TiffReadState& s, Reader& reader, const Area& area, uint32_t first, uint32_t last,
                bool direct)
{
    if (s.planar)
        return readPlanarStrips(s, reader, area, first, last);
    const VipsRect& r = area.rect;
    const int bottom = VIPS_RECT_BOTTOM(&r);
    for (uint32_t strip = first; strip < last; ++strip) {
        const int top = int(strip * s.rowsPerStrip);
        const int lines = int(std::min<uint64_t>(s.rowsPerStrip, uint64_t(s.height - top)));
        if (direct && top >= r.top) {
            // Straight into the area, never more lines than it has left.
            const int fit = std::min(lines, bottom - top);
            uint8_t* q = area.at(0, top);
            if (!readStrip(s, reader, strip, q, uint64_t(fit) * s.scanlineSize))
                return false;
            convertInPlace(s, area, top, top + fit);
            continue;
        }
        const uint64_t bytes = std::min(s.stripSize, uint64_t(lines) * s.scanlineSize);
        if (!grow(s, reader.strip, bytes) || !readStrip(s, reader, strip, reader.strip.data(), bytes))
            return false;
        const int from = std::max(top, r.top);
        const int to = std::min(top + lines, bottom);
        for (int y = from; y < to; ++y)
            if (!convertInto(s, reader, area, y, reader.strip.data() + uint64_t(y - top) * s.scanlineSize))
                return false;
    }
    return true;
}

// The strips of an area split into runs decoded at once on the worker pool,
// each with a reader of its own; runs is at least 2.
bool readStripsAtOnce(TiffReadState& s, const Area& area, uint32_t first, uint32_t last, unsigned runs,
                      bool direct)
{
    std::atomic<bool> ok{true};
    const uint64_t count = last - first;
    auto run = [&](unsigned i) {
        const uint32_t from = first + uint32_t(count * i / runs);
        const uint32_t to = first + uint32_t(count * (i + 1) / runs);
        ReaderLease lease(s);
        if (!lease.get() || !readStrips(s, *lease.get(), area, from, to, direct))
            ok.store(false);
    };
    NThreadPool::Shared().Run(runs, run);
    return ok.load();
}

// How many runs the strips of an area are decoded in: one where libvips may
// use one thread, no more strip buffers at once than their bytes allow, and
// none of fewer than kMinRunBytes decoded: each run takes a reader of its
// own, which the source keeps idle after, a libtiff handle with its codec's
// state (some 80 KiB for LZW), so a page of hundreds of small sources kept
// eight readers each for tiles a thread decodes in a fraction of a
// millisecond. Uncompressed strips are copied in runs of kMinCopyRunBytes:
// a page of 300 uncompressed sources of 500 KiB, each tile split in two
// runs, spent more of its time waking the pool than copying.
unsigned stripRuns(const TiffReadState& s, uint32_t strips, bool direct)
{
    uint64_t runs = std::min<uint64_t>(strips, uint64_t(std::max(1, vips_concurrency_get())));
    runs = std::min<uint64_t>(runs, kParallelStrips);
    const uint64_t fewest = s.compressed ? kMinRunBytes : kMinCopyRunBytes;
    runs = std::min<uint64_t>(runs, std::max<uint64_t>(1, uint64_t(strips) * s.stripSize / fewest));
    if (!direct)
        runs = std::min<uint64_t>(
            runs, std::max<uint64_t>(1, kMaxParallelBytes /
                                            std::max<uint64_t>(1, s.stripSize * uint64_t(s.samples))));
    return unsigned(runs);
}

// Decodes the area's lines from its strips; 0 or -1 (the failure recorded).
int decodeStrips(TiffReadState& s, const Area& area)
{
    if (s.failure.failed())
        return -1;
    const VipsRect& r = area.rect;
    const int bottom = VIPS_RECT_BOTTOM(&r);
    const bool direct = decodesInto(s, area);
    const uint32_t first = uint32_t(r.top) / s.rowsPerStrip;
    const uint32_t last = uint32_t((uint64_t(bottom) + s.rowsPerStrip - 1) / s.rowsPerStrip);
    if (!s.lineWise && !(s.rawRuns && r.left == 0 && r.width == s.width)) {
        const unsigned runs = stripRuns(s, last - first, direct);
        if (runs > 1) {
            try {
                return readStripsAtOnce(s, area, first, last, runs, direct) ? 0 : -1;
            } catch (const std::system_error&) {
                // No pool: the strips are read on this thread.
            }
        }
    }
    ReaderLease lease(s, r.top);
    Reader* reader = lease.get();
    if (!reader)
        return -1;
    if (s.lineWise)
        return readLines(s, *reader, area, r.top, bottom) ? 0 : -1;
    if (s.rawRuns && r.left == 0 && r.width == s.width)
        if (const int run = readRun(s, *reader, area, direct))
            return run > 0 ? 0 : -1;
    return readStrips(s, *reader, area, first, last, direct) ? 0 : -1;
}

bool prepareStrips(TiffReadState& s, VipsImage* raw)
{
    int rows = 0;
    if (!Get32(s.tiff, TIFFTAG_ROWSPERSTRIP, &rows))
        return false;
    s.rowsPerStrip = uint32_t(rows) == 0 ? 0 : std::min<uint32_t>(uint32_t(rows), uint32_t(s.height));
    s.scanlineSize = uint64_t(TIFFScanlineSize64(s.tiff));
    s.stripSize = uint64_t(TIFFStripSize64(s.tiff));
    s.strips = TIFFNumberOfStrips(s.tiff);
    // A planar file's lines and strips are those of one plane.
    const uint64_t line = s.planar ? planeLine(s, uint64_t(s.width)) : s.inputLine;
    const uint64_t planes = s.planar ? uint64_t(s.samples) : 1;
    if (s.rowsPerStrip == 0 || s.scanlineSize < line || s.stripSize < s.scanlineSize ||
        uint64_t(s.strips) * s.rowsPerStrip < uint64_t(s.height) * planes) {
        vips_error(kDomain, "%s", "bad strip layout");
        return false;
    }
    if (!striplesInsideFile(s, s.strips))
        return false;
    const uint64_t stripBytes = std::min(s.stripSize, uint64_t(s.rowsPerStrip) * s.scanlineSize);
    if (s.planar && stripBytes * planes > kMaxStripBuffer) {
        vips_error(kDomain, "planar strips of %llu bytes in \"%s\" are too large to read (at most %llu)",
                   static_cast<unsigned long long>(stripBytes * planes),
                   qelfolders::NameOfDescriptorPath(s.filename).c_str(),
                   static_cast<unsigned long long>(kMaxStripBuffer));
        return false;
    }
    s.lineWise = !s.planar && stripBytes > kMaxStripBuffer;
    s.inPlace =
        !s.planar && convertsInPlace(s) && s.scanlineSize == uint64_t(s.pixelBytes) * uint64_t(s.width);
    // Read as stored only where libtiff would hand over the stored bytes: no
    // compression, no bit reversal, no byte swapping of wide samples.
    int fillOrder = FILLORDER_MSB2LSB;
    if (!Get16(s.tiff, TIFFTAG_FILLORDER, &fillOrder))
        return false;
    s.rawRuns = !s.planar && !s.compressed && fillOrder == FILLORDER_MSB2LSB &&
                (s.bits <= 8 || !TIFFIsByteSwapped(s.tiff)) && s.rowsPerStrip < kMinCacheRows;
    return qelvips_demand_hint(raw, VIPS_DEMAND_STYLE_THINSTRIP, nullptr) == 0;
}

// Cache tile height and count for strips (700 MiB less one strip): each tile
// holds whole strips, enough of them (at most `poolStrips`) to be decoded at
// once on the pool.
void stripCacheSize(const TiffReadState& s, uint64_t poolStrips, int* tileHeight, int* maxTiles)
{
    const double budget = std::max(0.0, kCacheBudget - double(s.stripSize));
    const double lineBytes = double(s.pixelBytes) * s.width;
    const uint64_t rows = s.rowsPerStrip;
    const double stripBytes = lineBytes * double(rows);
    const uint64_t forRows = (kMinCacheRows + rows - 1) / rows;
    const uint64_t forBytes = uint64_t(std::max(1.0, std::ceil(kMinCacheTileBytes / stripBytes)));
    const uint64_t forPool =
        s.lineWise ? 1
                   : std::clamp<uint64_t>(uint64_t(double(kMaxParallelBytes) / stripBytes), 1, poolStrips);
    uint64_t height = std::max(std::min(forRows, forBytes), forPool) * rows;
    double tiles = std::trunc(budget / (lineBytes * double(height)));
    if (tiles < 1) {
        uint64_t l = 128;
        if (lineBytes <= budget) {
            const double lines = std::ceil(budget / lineBytes / 128.0) * 128.0;
            l = uint64_t(std::min(lines, double(VIPS_MAX_COORD)));
        }
        height = (std::max(rows, l) + rows - 1) / rows * rows;
        tiles = 1;
    }
    // One tile from the top covers the whole image.
    height = std::min(height, uint64_t(s.height));
    *tileHeight = int(height);
    *maxTiles = int(std::min(tiles, double(kMaxStripCacheTiles)));
}

// --- Tile directories ---------------------------------------------------------------

// Decodes the area from the file tiles it meets; 0 or -1 (the failure
// recorded).
int decodeTiles(TiffReadState& s, const Area& area)
{
    if (s.failure.failed())
        return -1;
    ReaderLease lease(s);
    Reader* reader = lease.get();
    if (!reader)
        return -1;
    const VipsRect& r = area.rect;
    const size_t regionLine = size_t(r.width) * s.pixelBytes;
    const size_t planes = s.planar ? size_t(s.samples) : 1;
    std::vector<const uint8_t*> lines(planes);
    const int x0 = r.left / s.twidth * s.twidth;
    const int y0 = r.top / s.theight * s.theight;
    for (int ty = y0; ty < VIPS_RECT_BOTTOM(&r); ty += s.theight)
        for (int tx = x0; tx < VIPS_RECT_RIGHT(&r); tx += s.twidth) {
            const uint32_t index = TIFFComputeTile(reader->tiff, uint32_t(tx), uint32_t(ty), 0, 0);
            const bool whole = !s.planar && s.inPlace && r.left == tx && r.top == ty && r.width == s.twidth &&
                               r.height == s.theight && area.skip == regionLine &&
                               s.tileRowSize == regionLine;
            if (whole) {
                if (TIFFReadEncodedTile(reader->tiff, index, area.at(tx, ty),
                                        tmsize_t(regionLine * size_t(r.height))) < 0) {
                    failRead(s, "read error");
                    return -1;
                }
                if (!s.copy)
                    for (int y = ty; y < ty + s.theight; ++y) {
                        uint8_t* q = area.at(tx, y);
                        s.convert(q, q, s.twidth, s.client);
                    }
                continue;
            }
            if (!grow(s, reader->tile, s.tileSize * planes) ||
                !grow(s, reader->row, uint64_t(s.twidth) * uint64_t(s.pixelBytes)) ||
                (s.planar && !grow(s, reader->scan,
                                   (uint64_t(s.twidth) * uint64_t(s.samples) * uint64_t(s.bits) + 7) / 8)))
                return -1;
            for (size_t p = 0; p < planes; ++p) {
                const uint32_t at =
                    s.planar ? TIFFComputeTile(reader->tiff, uint32_t(tx), uint32_t(ty), 0, uint16_t(p))
                             : index;
                if (TIFFReadEncodedTile(reader->tiff, at, reader->tile.data() + p * s.tileSize,
                                        tmsize_t(s.tileSize)) < 0) {
                    failRead(s, "read error");
                    return -1;
                }
            }
            VipsRect tileRect = {tx, ty, s.twidth, s.theight};
            VipsRect hit;
            vips_rect_intersectrect(&tileRect, &r, &hit);
            for (int y = hit.top; y < VIPS_RECT_BOTTOM(&hit); ++y) {
                uint8_t* input = reader->tile.data() + uint64_t(y - ty) * s.tileRowSize;
                if (s.planar) {
                    for (size_t p = 0; p < planes; ++p)
                        lines[p] = input + p * s.tileSize;
                    interleave_planes(reader->scan.data(), lines.data(), s.twidth, s.samples, s.bits);
                    input = reader->scan.data();
                }
                s.convert(reader->row.data(), input, s.twidth, s.client);
                std::memcpy(area.at(hit.left, y), reader->row.data() + size_t(hit.left - tx) * s.pixelBytes,
                            size_t(hit.width) * s.pixelBytes);
            }
        }
    return 0;
}

int stripGenerate(VipsRegion* region, void*, void* a, void*, gboolean*)
{
    TiffReadState& s = *static_cast<TiffReadState*>(a);
    return decodeStrips(s, areaOf(s, region));
}

int tileGenerate(VipsRegion* region, void*, void* a, void*, gboolean*)
{
    TiffReadState& s = *static_cast<TiffReadState*>(a);
    return decodeTiles(s, areaOf(s, region));
}

// The side of a cache tile: the fewest file tiles of side `fileSide` that
// reach kMinCacheRows, or the whole image side where that is shorter.
int cacheSide(int fileSide, int imageSide)
{
    const uint64_t want = std::min<uint64_t>(kMinCacheRows, uint64_t(imageSide));
    const uint64_t count = (want + uint64_t(fileSide) - 1) / uint64_t(fileSide);
    return int(std::max<uint64_t>(count, 1) * uint64_t(fileSide));
}

bool prepareTiles(TiffReadState& s, VipsImage* raw)
{
    int tw = 0, th = 0;
    if (!Get32(s.tiff, TIFFTAG_TILEWIDTH, &tw) || !Get32(s.tiff, TIFFTAG_TILELENGTH, &th))
        return false;
    s.tileSize = uint64_t(TIFFTileSize64(s.tiff));
    s.tileRowSize = uint64_t(TIFFTileRowSize64(s.tiff));
    const uint64_t tileInputLine =
        s.planar ? planeLine(s, uint64_t(uint32_t(tw)))
                 : (uint64_t(uint32_t(tw)) * uint64_t(s.client.samples) * uint64_t(s.bits) + 7) / 8;
    const uint64_t planes = s.planar ? uint64_t(s.samples) : 1;
    if (tw < 1 || th < 1 || tw > VIPS_MAX_COORD || th > VIPS_MAX_COORD || s.tileRowSize == 0 ||
        s.tileSize < s.tileRowSize * uint64_t(th) || s.tileSize * planes > uint64_t(INT32_MAX) ||
        s.tileRowSize < tileInputLine) {
        vips_error(kDomain, "%s", "bad tile layout");
        return false;
    }
    s.twidth = tw;
    s.theight = th;
    s.inPlace = convertsInPlace(s) && s.tileRowSize == uint64_t(s.pixelBytes) * uint64_t(tw);
    if (!striplesInsideFile(s, TIFFNumberOfTiles(s.tiff)))
        return false;
    return qelvips_demand_hint(raw, VIPS_DEMAND_STYLE_SMALLTILE, nullptr) == 0;
}

// A new state on the image, freed when the image closes; opens the page and
// reads its header.
TiffReadState* openState(const char* filename, VipsImage* out, int page)
{
    auto* s = new TiffReadState;
    s->filename = filename ? filename : "";
    s->out = out;
    s->page = page;
    g_signal_connect(out, "close", G_CALLBACK(freeState), s);
    if (!openPage(*s) || !readHeader(*s))
        return nullptr;
    return s;
}

// The state made of a file opened at its first directory, on the image:
// freed when the image closes; moved to its page with its header read.
TiffReadState* headerOnImage(std::unique_ptr<TiffReadState> opened, VipsImage* out, int page)
{
    TiffReadState* s = opened.release();
    s->out = out;
    s->page = page;
    g_signal_connect(out, "close", G_CALLBACK(freeState), s);
    if (!toPage(*s) || !readHeader(*s))
        return nullptr;
    return s;
}

// Whether the first directory of the file answers the test; errors cleared.
template <class Test> int firstDirectory(const char* filename, Test test)
{
    InstallHandlers();
    TIFF* tiff = TIFFOpen(filename, "rm");
    if (!tiff) {
        vips_error_clear();
        return 0;
    }
    const int answer = test(tiff) ? 1 : 0;
    TIFFClose(tiff);
    return answer;
}

} // namespace

extern "C" {

int qelvips__tiff_read_header(const char* filename, VipsImage* out, int page)
{
    return openState(filename, out, page) ? 0 : -1;
}

} // extern "C"

struct qelvips::TiffOpenFile {
    std::unique_ptr<TiffReadState> state;
};

qelvips::TiffOpenFile* qelvips::TiffOpenFirstDirectory(const char* filename, bool* tiled)
{
    *tiled = false;
    auto opened = std::make_unique<TiffReadState>();
    opened->filename = filename ? filename : "";
    if (!openFirst(*opened)) {
        vips_error_clear();
        return nullptr;
    }
    *tiled = TIFFIsTiled(opened->tiff) != 0;
    return new TiffOpenFile{std::move(opened)};
}

int qelvips::TiffReadHeader(TiffOpenFile* file, VipsImage* out, int page)
{
    std::unique_ptr<TiffOpenFile> owned(file);
    return headerOnImage(std::move(owned->state), out, page) ? 0 : -1;
}

void qelvips::TiffCloseFile(TiffOpenFile* file)
{
    delete file;
}

namespace {

// The cache tiles a sequential read keeps: those holding the rows of two of
// the disc sink's buffers (16-row strips, one a thread) and the next one.
int sequentialCacheTiles(int tileHeight)
{
    const int rows = 2 * 16 * std::max(1, vips_concurrency_get());
    return 1 + (rows + tileHeight - 1) / std::max(1, tileHeight);
}

// The header's handle becomes the first reader; its descriptor serves them
// all. False when it cannot be kept.
bool firstReader(TiffReadState& s)
{
    try {
        s.idle.push_back(std::make_unique<Reader>(s.tiff));
        s.tiff = nullptr;
    } catch (const std::bad_alloc&) {
        vips_error(kDomain, "%s", "out of memory");
        return false;
    }
    return true;
}

// A cache tile: its place in the image and its index in the source.
VipsRect cacheTileRect(const TiffReadState& s, uint64_t across, uint64_t down)
{
    VipsRect r;
    r.left = int(across * uint64_t(s.cacheWidth));
    r.top = int(down * uint64_t(s.cacheHeight));
    r.width = std::min(s.cacheWidth, s.width - r.left);
    r.height = std::min(s.cacheHeight, s.height - r.top);
    return r;
}

// Closes the idle readers that can be made again on the descriptor: the
// further handles, and the header's where it reads through the caller's
// descriptor (otherwise it holds the file open for the others).
void dropIdleReaders(TiffReadState& s)
{
    std::vector<std::unique_ptr<Reader>> gone;
    {
        std::lock_guard<std::mutex> guard(s.readersLock);
        for (auto it = s.idle.begin(); it != s.idle.end();) {
            if ((*it)->file || s.callerFile) {
                gone.push_back(std::move(*it));
                it = s.idle.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Closed outside the lock.
}

struct TileFill {
    TiffReadState* s;
    Area area;
};

bool fillTile(void* context, uint8_t* into)
{
    auto* fill = static_cast<TileFill*>(context);
    fill->area.base = into;
    TiffReadState& s = *fill->s;
    if (!callerFileKept(s)) {
        failRead(s, "the file was closed while it was read");
        return false;
    }
    const bool decoded = (s.tiled ? decodeTiles(s, fill->area) : decodeStrips(s, fill->area)) == 0;
    // The source's last lines decoded: a page read from the top is done with
    // it, and its idle handles (each with its codec's state) go, to be made
    // again should it be read again.
    if (decoded && VIPS_RECT_BOTTOM(&fill->area.rect) >= s.height &&
        VIPS_RECT_RIGHT(&fill->area.rect) >= s.width)
        dropIdleReaders(s);
    return decoded;
}

// The region's pixels, copied line by line out of the cache tiles it meets
// (each decoded into the process's pixel cache when not there). A failed
// read fails this request and every later one with its message.
int cacheGenerate(VipsRegion* region, void*, void* a, void*, gboolean*)
{
    TiffReadState& s = *static_cast<TiffReadState*>(a);
    const auto fail = [&s] {
        s.failure.post();
        return -1;
    };
    if (s.failure.failed())
        return fail();
    const VipsRect& r = region->valid;
    PixelCache& cache = PixelCache::Shared();
    const uint64_t firstAcross = uint64_t(r.left) / uint64_t(s.cacheWidth);
    const uint64_t lastAcross = uint64_t(VIPS_RECT_RIGHT(&r) - 1) / uint64_t(s.cacheWidth);
    const uint64_t firstDown = uint64_t(r.top) / uint64_t(s.cacheHeight);
    const uint64_t lastDown = uint64_t(VIPS_RECT_BOTTOM(&r) - 1) / uint64_t(s.cacheHeight);
    for (uint64_t down = firstDown; down <= lastDown; ++down)
        for (uint64_t across = firstAcross; across <= lastAcross; ++across) {
            TileFill fill{&s, {}};
            fill.area.rect = cacheTileRect(s, across, down);
            fill.area.pixelBytes = s.pixelBytes;
            fill.area.skip = size_t(fill.area.rect.width) * s.pixelBytes;
            const size_t bytes = fill.area.skip * size_t(fill.area.rect.height);
            bool outOfMemory = false;
            const bool bottom = VIPS_RECT_BOTTOM(&fill.area.rect) >= s.height;
            PixelCache::Pin pin =
                cache.Get(s.cacheSource, down * s.cacheAcross + across, bytes, fillTile, &fill, &outOfMemory,
                          uint32_t(fill.area.rect.height), bottom, uint32_t(fill.area.rect.width));
            if (!pin) {
                failRead(s, outOfMemory ? "out of memory" : "read error");
                return fail();
            }
            VipsRect hit;
            vips_rect_intersectrect(&fill.area.rect, &r, &hit);
            const size_t length = size_t(hit.width) * s.pixelBytes;
            for (int y = hit.top; y < VIPS_RECT_BOTTOM(&hit); ++y) {
                const uint8_t* from = pin.data() + size_t(y - fill.area.rect.top) * fill.area.skip +
                                      size_t(hit.left - fill.area.rect.left) * s.pixelBytes;
                std::memcpy(VIPS_REGION_ADDR(region, hit.left, y), from, length);
            }
            // Lines read across the tile's whole width, at once or in parts
            // (a page asking for its tiles side by side), count toward its
            // being spent.
            pin.Served(uint32_t(hit.top - fill.area.rect.top), uint32_t(hit.height),
                       uint32_t(hit.left - fill.area.rect.left), uint32_t(hit.width));
        }
    return s.failure.failed() ? fail() : 0;
}

// The lines of a strip file's tile in the pixel cache: whole strips, as
// many as are decoded at once on the pool (or kMinCacheRows of short ones)
// where they fit kMaxSharedTileBytes, else one strip; a strip of more than
// twice kMaxSharedTileBytes (an image stored in one strip or a few)
// is cut into tiles of the lines that fit kMaxSharedTileBytes, at least
// kMinCacheRows, where it can be decoded a line at a time (not planar).
int sharedStripTileHeight(const TiffReadState& s)
{
    const uint64_t rows = s.rowsPerStrip;
    const uint64_t lineBytes = uint64_t(s.pixelBytes) * uint64_t(s.width);
    const uint64_t stripBytes = lineBytes * rows;
    if (!s.planar && stripBytes > 2 * kMaxSharedTileBytes) {
        const uint64_t lines =
            std::max<uint64_t>(kMaxSharedTileBytes / std::max<uint64_t>(1, lineBytes), kMinCacheRows);
        if (lines < rows)
            return int(std::min<uint64_t>(lines, uint64_t(s.height)));
    }
    const uint64_t most = std::max<uint64_t>(kParallelStrips, (kMinCacheRows + rows - 1) / rows);
    const uint64_t strips =
        std::clamp<uint64_t>(kMaxSharedTileBytes / std::max<uint64_t>(1, stripBytes), 1, most);
    return int(std::min<uint64_t>(strips * rows, uint64_t(s.height)));
}

// The random-access read: one image whose regions are copied out of the
// process's pixel cache. Tiles are whole strips, as many as are decoded at
// once on the pool, or whole file tiles at least kMinCacheRows a side.
int readThroughCache(const char* filename, VipsImage* out, int page, uint64_t* given = nullptr)
{
    // The state goes when out closes, whatever happens here.
    TiffReadState* s = openState(filename, out, page);
    if (!s)
        return -1;
    if (s->tiled) {
        if (!prepareTiles(*s, out))
            return -1;
        s->cacheWidth = cacheSide(s->twidth, s->width);
        s->cacheHeight = cacheSide(s->theight, s->height);
    } else {
        if (!prepareStrips(*s, out))
            return -1;
        s->cacheWidth = s->width;
        s->cacheHeight = sharedStripTileHeight(*s);
        // A strip of more lines than a tile holds (a whole image stored in
        // one strip) is decoded a line at a time, a tile's lines at a time,
        // as far down as the page reads it.
        if (s->cacheHeight < int(s->rowsPerStrip))
            s->lineWise = true;
    }
    s->cacheAcross = (uint64_t(s->width) + uint64_t(s->cacheWidth) - 1) / uint64_t(s->cacheWidth);
    if (!firstReader(*s))
        return -1;
    try {
        if (given && *given) {
            s->cacheSource = *given;
            *given = 0;
        } else {
            s->cacheSource = PixelCache::Shared().AddSource();
        }
    } catch (const std::bad_alloc&) {
        vips_error(kDomain, "%s", "out of memory");
        return -1;
    }
    // A whole number in a double: exact far beyond the sources a process
    // ever opens.
    vips_image_set_double(out, kCacheSourceField, double(s->cacheSource));
    return vips_image_generate(out, nullptr, cacheGenerate, nullptr, s, nullptr);
}

// The sequential read: the decoded pixels behind a small libvips cache of
// its own, through the failure guard.
int readSequential(const char* filename, VipsImage* out, int page)
{
    VipsImage* raw = vips_image_new();
    TiffReadState* s = openState(filename, raw, page);
    if (!s) {
        g_object_unref(raw);
        return -1;
    }
    int tileWidth = s->width;
    int tileHeight = 0;
    int maxTiles = 1;
    if (s->tiled) {
        if (!prepareTiles(*s, raw) || vips_image_generate(raw, nullptr, tileGenerate, nullptr, s, nullptr)) {
            g_object_unref(raw);
            return -1;
        }
        // A cache tile holds whole file tiles, at least kMinCacheRows a side
        // where the image has them: libvips looks cached tiles up in lists,
        // so tens of thousands of tiny file tiles would make every fetch a
        // long walk. The generator reads each file tile of a region once.
        tileWidth = cacheSide(s->twidth, s->width);
        tileHeight = cacheSide(s->theight, s->height);
        const double pixels = std::min(double(s->width) * s->height * s->bands, kCacheBudget);
        const double tiles = std::trunc(pixels / (double(tileWidth) * s->bands * tileHeight));
        maxTiles = int(std::clamp(tiles, 1.0, double(kMaxCacheTiles)));
    } else {
        if (!prepareStrips(*s, raw) ||
            vips_image_generate(raw, nullptr, stripGenerate, nullptr, s, nullptr)) {
            g_object_unref(raw);
            return -1;
        }
        // A sequential read decodes the strips of a tile on half the threads
        // it may use, while the others convert the tile before: tiles of
        // that many strips, only a few of them kept.
        const uint64_t poolStrips =
            std::clamp<uint64_t>(uint64_t(vips_concurrency_get()) / 2, 1, kParallelStrips);
        stripCacheSize(*s, poolStrips, &tileHeight, &maxTiles);
        maxTiles = std::min(maxTiles, sequentialCacheTiles(tileHeight));
    }
    const VipsAccess access = s->tiled ? VIPS_ACCESS_RANDOM : VIPS_ACCESS_SEQUENTIAL;
    if (!firstReader(*s)) {
        g_object_unref(raw);
        return -1;
    }
    // Outside libvips' operation cache, so the handles and buffers go when
    // the caller releases the image. Threaded: tiles are computed at once,
    // each reader serving one thread.
    VipsImage* cached = nullptr;
    if (qelvips::UncachedTileCache(raw, &cached, tileWidth, tileHeight, maxTiles, access, true)) {
        g_object_unref(raw);
        return -1;
    }
    g_object_unref(raw);
    const int result = qelvips::WriteGuarded(cached, out, &s->failure);
    g_object_unref(cached);
    return result;
}

} // namespace

int qelvips::TiffReadSequential(const char* filename, VipsImage* out, int page)
{
    return readSequential(filename, out, page);
}

uint64_t qelvips::TiffNameCacheSource(VipsImage* header)
{
    try {
        const uint64_t source = PixelCache::Shared().AddSource();
        vips_image_set_double(header, kCacheSourceField, double(source));
        return source;
    } catch (const std::bad_alloc&) {
        // Unnamed: the read makes a source of its own.
        return 0;
    }
}

void qelvips::TiffDropCacheSource(uint64_t source)
{
    if (source)
        PixelCache::Shared().RemoveSource(source);
}

int qelvips::TiffReadInto(const char* filename, VipsImage* out, int page, uint64_t* source)
{
    return readThroughCache(filename, out, page, source);
}

bool qelvips::TiffReadAnew(VipsImage* image)
{
    double source = 0;
    if (!image || !vips_image_get_typeof(image, kCacheSourceField) ||
        vips_image_get_double(image, kCacheSourceField, &source) != 0 || !(source >= 1))
        return false;
    PixelCache::Shared().ReadAnew(uint64_t(source));
    return true;
}

extern "C" {

int qelvips__tiff_read(const char* filename, VipsImage* out, int page)
{
    return readThroughCache(filename, out, page);
}

int qelvips__istiff(const char* filename)
{
    unsigned char head[2] = {0, 0};
    return qelvips::ReadFileHead(filename, head, sizeof head) == sizeof head &&
           ((head[0] == 'I' && head[1] == 'I') || (head[0] == 'M' && head[1] == 'M'));
}

int qelvips__istifftiled(const char* filename)
{
    return firstDirectory(filename, [](TIFF* t) { return TIFFIsTiled(t) != 0; });
}

int qelvips__istiffpyramid(const char* filename)
{
    return firstDirectory(filename, [](TIFF* t) { return TIFFReadDirectory(t) && TIFFReadDirectory(t); });
}

int qelvips__tiffpages(const char* filename, int most)
{
    int pages = 0;
    firstDirectory(filename, [&](TIFF* t) {
        // libtiff refuses a directory that loops back: the count ends.
        for (pages = 1; pages < most && TIFFReadDirectory(t);)
            ++pages;
        return true;
    });
    return pages;
}

int qelvips__istiffonebit(const char* filename)
{
    return firstDirectory(filename, [](TIFF* t) {
        uint16_t photometric = 0, bits = 0;
        return TIFFGetFieldDefaulted(t, TIFFTAG_PHOTOMETRIC, &photometric) &&
               TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits) &&
               (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) && bits == 1;
    });
}

} // extern "C"
