// The PNG reader: the header with resolution, profile checksum and channel
// map, and the pixels. A progressive (non-interlaced) image is decoded as it
// is asked for, in order from the top, so reading one holds a few lines
// whatever its size; lines asked for again start the decode again from the
// top of the file. A sequential read is decoded a few lines ahead of its
// reader in a thread of its own; a small one's whole image may have been
// decoded on the readers' pool once its header was read (QelPngAhead.h),
// its lines then given from there without a second read of its header. A
// stop of the pipeline (its image killed) is seen at the next strip, a
// raised stop flag at the next line. An
// interlaced image needs all its lines at once: it is decoded whole into
// memory, refused before that when it would not fit the engine's memory,
// its stop seen at the next line of each pass. A decoding error fails the
// pixels from there on, with libpng's message.
//
// libpng reads every chunk up to the image data. A progressive image whose
// lines libpng would give as stored, apart from their unfiltering and the
// byte swap of 16-bit samples (grey, grey with alpha, RGB, RGBA of 8 or 16
// bits, no tRNS chunk), then has its image data read by PngImageData from
// the same open file: libpng's inflater is several times slower than ISA-L's,
// and a file may claim billions of pixels in a few megabytes.

#include "QelDecodeMemory.h"
#include "QelFormatOptions.h"
#include "QelPipeline.h"
#include "QelPng.h"
#include "QelPngAhead.h"
#include "QelPngImageData.h"
#include "QelReadGuard.h"
#include "QelReadStream.h"

#include "QelThreadHandOff.h"
#include "qelCMM.h"

#include <isa-l/crc.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kDefaultResolution = 2.834645669291339; // 72 pixels per inch
constexpr size_t kChannelMapSize = 176;
// Lines a sequential read decodes ahead of its reader, in a thread of its
// own, while the reader works on those it has: the decode is most of a huge
// file's read. The image data's reader inflates further ahead in a thread of
// its own, into a ring of its own, so a few lines are enough here.
constexpr int kDecodeAhead = 16;
// The buffer of the stream a whole decode ahead reads its image data
// through: eight chunks of libvips' and libpng's writers a read, and below
// the size the allocator maps afresh (its pages faulted in at each use).
constexpr size_t kWholeDecodeBuffer = size_t(64) << 10;

std::atomic<void (*)(int, int)> gInterlacedLineObserver{nullptr};
std::atomic<uint64_t> gHeadersRead{0};

// Whether libpng's messages for `png` are kept quiet (a decode ahead of
// the image's reader, which meets them itself).
bool quiet(png_structp png);

void user_error_function(png_structp png, png_const_charp message)
{
    if (!quiet(png))
        vips_error("png2vips", "%s", message);
}

void errorUnwind(png_structp png, png_const_charp message)
{
    user_error_function(png, message);
    png_longjmp(png, 1);
}

void user_warning_function(png_structp png, png_const_charp message)
{
    if (!quiet(png))
        vips_error("png2vips", "%s", message);
}

struct ReadState final : qelvips::TopDownDecoder {
    bool Restart() override;
    bool NextLine(VipsPel* line, const VipsPel* previous) override;
    const VipsPel* HeldLine(int y) const override
    {
        return whole.empty() || y < 0 || y >= height
                   ? nullptr
                   : whole.bytes.get() + 1 + size_t(y) * (wholeLineBytes + 1);
    }
    void ReleaseHeldLines() override { whole.reset(); }

    std::string filename;
    VipsImage* out = nullptr;
    FILE* fp = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // The reader of the image data where libpng is not needed for it.
    std::unique_ptr<qelvips::PngImageData> data;
    // The whole image decoded ahead (QelPngAhead.h), while its lines are
    // given from it (HeldLine, or NextLine for a read that decodes ahead of
    // its reader): the line NextLine gives next, and the bytes of one.
    qelvips::PngBlock whole;
    size_t wholeRow = 0;
    size_t wholeLineBytes = 0;
    // What failed the lines, and the stop that ends them (may be null).
    qelvips::ReadFailure failure;
    const std::atomic<bool>* stop = nullptr;
    // The image the lines are decoded for (a restart must give its kind).
    int width = 0, height = 0, bands = 0;
    VipsBandFormat format = VIPS_FORMAT_NOTSET;
    // The file's own samples, as its header gives them before libpng's
    // transformations are set up.
    int fileDepth = 0, fileColourType = -1, fileInterlace = -1;
    bool fileTrns = false;
    // libpng's messages are not posted.
    bool quiet = false;
};

bool quiet(png_structp png)
{
    const auto* s = static_cast<const ReadState*>(png_get_error_ptr(png));
    return s && s->quiet;
}

void read_destroy(ReadState& s)
{
    s.data.reset();
    if (s.png)
        png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr);
    s.png = nullptr;
    s.info = nullptr;
    if (s.fp)
        std::fclose(s.fp);
    s.fp = nullptr;
}

void readClose(VipsImage* image, ReadState* s)
{
    qelvips::TakeOverClosing(image);
    s->EndDecodingAhead();
    read_destroy(*s);
    delete s;
}

// libpng's decoder of s.fp from where the file stands, with the info read;
// false on failure.
bool startDecoder(ReadState& s)
{
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, errorUnwind, user_warning_function);
    if (!s.png)
        return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info)
        return false;
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    // An ancillary chunk claims its own length, and libpng allocates what the
    // text, palette-suggestion and Exif chunks claim before reading them. The
    // reader uses none of them: they are passed over unread. Inflated chunks
    // (the profile) are held to 64 MiB.
    static const png_byte kUnused[] = "tEXt\0zTXt\0iTXt\0sPLT\0eXIf";
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, kUnused, 5);
    png_set_chunk_malloc_max(s.png, png_alloc_size_t(64) << 20);
    png_init_io(s.png, s.fp);
    gHeadersRead.fetch_add(1, std::memory_order_relaxed);
    png_read_info(s.png, s.info);
    return true;
}

// The state on the image, with the info read; null on failure.
ReadState* read_new(const char* filename, VipsImage* out, bool quiet = false)
{
    // Owned here until the image's close takes it: the name's copy may
    // fail for want of memory.
    auto owned = std::make_unique<ReadState>();
    owned->filename = filename ? filename : "";
    ReadState* s = owned.release();
    s->out = out;
    s->quiet = quiet;
    g_signal_connect(out, "close", G_CALLBACK(readClose), s);
    s->fp = qelvips::OpenReadStream(s->filename.c_str());
    if (!s->fp) {
        if (!quiet)
            vips_error_system(errno, "png2vips", "unable to open \"%s\" for reading", s->filename.c_str());
        return nullptr;
    }
    return startDecoder(*s) ? s : nullptr;
}

void attachProfile(ReadState& s, VipsImage* out)
{
    png_charp name = nullptr;
    int compression = 0;
    png_bytep data = nullptr;
    png_uint_32 length = 0;
    if (!png_get_iCCP(s.png, s.info, &name, &compression, &data, &length) || !data || !length)
        return;
    std::vector<png_byte> copy(data, data + length);
    qelCMM_Profile profile = qelCMM_LoadProfileFromBuffer(copy.data(), copy.size());
    if (!profile)
        return;
    qelCMM_LockProfile(profile, 1);
    vips_image_set_int(out, "qel-icc-checksum", int(qelCMM_ChecksumProfile(profile)));
    qelCMM_CloseProfile(&profile);
}

// Called with the jump context armed.
int png2vips_header(ReadState& s, VipsImage* out)
{
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    const bool trns = png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;
    s.fileDepth = depth;
    s.fileColourType = colourType;
    s.fileInterlace = interlace;
    s.fileTrns = trns;
    int bands = 0;
    bool alpha = false;
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: bands = 1; break;
    case PNG_COLOR_TYPE_RGB: bands = 3; break;
    case PNG_COLOR_TYPE_PALETTE:
        bands = trns ? 4 : 3;
        alpha = trns;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        bands = 2;
        alpha = true;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        bands = 4;
        alpha = true;
        break;
    default:
        if (!s.quiet)
            vips_error("png2vips", "%s", "unsupported color type");
        return -1;
    }
    const int typeBands = bands;
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(s.png);
    if (trns) {
        png_set_tRNS_to_alpha(s.png);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_RGB) {
            bands++;
            alpha = true;
        }
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(s.png);
    if (colourType == PNG_COLOR_TYPE_PALETTE && depth < 8)
        depth = 8;
    if (depth > 8 && G_BYTE_ORDER != G_BIG_ENDIAN)
        png_set_swap(s.png);
    if (interlace != PNG_INTERLACE_NONE)
        png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    if (int(png_get_channels(s.png, s.info)) != bands) {
        if (!s.quiet)
            vips_error("png2vips", "%s", "unsupported color type");
        return -1;
    }
    if (interlace != PNG_INTERLACE_NONE &&
        !qelvips::DecodeFitsMemory("png2vips", width, height, double(png_get_rowbytes(s.png, s.info)) * height,
                                   "an interlaced PNG is decoded whole"))
        return -1;

    double xres = kDefaultResolution, yres = kDefaultResolution;
    png_uint_32 rx = 0, ry = 0;
    int unit = 0;
    if (png_get_pHYs(s.png, s.info, &rx, &ry, &unit)) {
        if (unit == PNG_RESOLUTION_METER) {
            xres = rx / 1000.0;
            yres = ry / 1000.0;
        } else {
            xres = rx;
            yres = ry;
        }
    }
    const bool wide = depth > 8;
    VipsInterpretation type = wide ? (typeBands < 3 ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_RGB16)
                                   : (typeBands < 3 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB);
    vips_image_init_fields(out, int(width), int(height), bands, wide ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR,
                           VIPS_CODING_NONE, type, xres, yres);
    if (qelvips_demand_hint(out, VIPS_DEMAND_STYLE_FATSTRIP, nullptr))
        return -1;
    attachProfile(s, out);
    int64_t map[kChannelMapSize / 8] = {};
    const int colour = alpha ? bands - 1 : bands;
    map[1] = (int64_t(1) << colour) - 1;
    map[2] = alpha ? 1 : 0;
    vips_image_set_blob_copy(out, "photoshop-channel-map", map, sizeof map);
    return 0;
}

// Every pass of the interlaced image into raw's memory, a line at a time
// (as libpng's png_read_image does), so a raised stop ends it at its next line.
int png2vips_interlace(ReadState& s, VipsImage* raw, const std::atomic<bool>* stop)
{
    if (vips_image_write_prepare(raw))
        return -1;
    const int passes = png_set_interlace_handling(s.png);
    for (int pass = 0; pass < passes; pass++)
        for (int y = 0; y < raw->Ysize; y++) {
            if (auto* observe = gInterlacedLineObserver.load())
                observe(pass, y);
            if (stop && stop->load(std::memory_order_acquire)) {
                vips_error("png2vips", "%s", "the read was stopped");
                return -1;
            }
            png_read_row(s.png, VIPS_IMAGE_ADDR(raw, 0, y), nullptr);
        }
    return 0;
}

int readHeaderOnly(ReadState& s, VipsImage* out)
{
    if (setjmp(png_jmpbuf(s.png)))
        return -1;
    return png2vips_header(s, out);
}

int readWhole(ReadState& s, VipsImage* raw, const std::atomic<bool>* stop)
{
    if (setjmp(png_jmpbuf(s.png)))
        return -1;
    if (png2vips_header(s, raw))
        return -1;
    return png2vips_interlace(s, raw, stop);
}

// Whether libpng, as the header set it up, gives the lines of s's image as
// stored apart from their unfiltering and the byte swap of 16-bit samples.
bool linesAsStored(const ReadState& s)
{
    const int type = s.fileColourType;
    const bool stored = type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA ||
                        type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA;
    return stored && (s.fileDepth == 8 || s.fileDepth == 16) && s.fileInterlace == PNG_INTERLACE_NONE &&
           !s.fileTrns &&
           png_get_rowbytes(s.png, s.info) == size_t(png_get_image_width(s.png, s.info)) *
                                                  png_get_channels(s.png, s.info) * size_t(s.fileDepth / 8);
}

// Where s's image qualifies, its image data reader, from the first IDAT
// chunk, whose length and type libpng has just read; false with `error`.
bool startImageData(ReadState& s, std::string& error)
{
    s.data.reset();
    if (!linesAsStored(s))
        return true;
    if (fseeko(s.fp, -8, SEEK_CUR) != 0) {
        error = "\"" + s.filename + "\" cannot be read: " + std::strerror(errno);
        return false;
    }
    s.data = std::make_unique<qelvips::PngImageData>(
        s.fp, s.filename, png_get_image_width(s.png, s.info), png_get_image_height(s.png, s.info),
        int(png_get_channels(s.png, s.info)), s.fileDepth, s.stop);
    return true;
}

bool ReadState::NextLine(VipsPel* line, const VipsPel* previous)
{
    if (!whole.empty()) {
        std::memcpy(line, whole.bytes.get() + 1 + wholeRow * (wholeLineBytes + 1), wholeLineBytes);
        // The last line given, the block goes: lines asked for again are
        // decoded again from the file.
        if (++wholeRow == size_t(height))
            whole.reset();
        return true;
    }
    if (data) {
        std::string error;
        if (data->NextLine(line, previous, error)) {
            // Posted as libpng's warnings are.
            if (const std::string warning = data->TakeWarning(); !warning.empty())
                vips_error("png2vips", "%s", warning.c_str());
            return true;
        }
        failure.record("png2vips", error.c_str());
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        // The message went to the error buffer as libpng gave it.
        failure.record("png2vips", vips_error_buffer());
        return false;
    }
    png_read_row(png, line, nullptr);
    return true;
}

bool ReadState::Restart()
{
    whole.reset();
    data.reset();
    png_destroy_read_struct(&png, &info, nullptr);
    png = nullptr;
    info = nullptr;
    std::clearerr(fp);
    if (std::fseek(fp, 0, SEEK_SET) != 0) {
        failure.record("png2vips",
                       (std::string("the file cannot be read again: ") + std::strerror(errno)).c_str());
        return false;
    }
    VipsImage* again = vips_image_new();
    const bool started = startDecoder(*this) && readHeaderOnly(*this, again) == 0;
    const bool same = started && again->Xsize == width && again->Ysize == height && again->Bands == bands &&
                      again->BandFmt == format &&
                      png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
    g_object_unref(again);
    if (!started)
        failure.record("png2vips", vips_error_buffer());
    else if (!same)
        failure.record("png2vips", "the file changed while it was read");
    std::string error;
    if (same && !startImageData(*this, error)) {
        failure.record("png2vips", error.c_str());
        return false;
    }
    return same;
}

int readProgressive(ReadState& s, VipsImage* out, const std::atomic<bool>* stop, VipsAccess access)
{
    VipsImage* raw = vips_image_new();
    if (readHeaderOnly(s, raw) != 0) {
        g_object_unref(raw);
        return -1;
    }
    s.width = raw->Xsize;
    s.height = raw->Ysize;
    s.bands = raw->Bands;
    s.format = raw->BandFmt;
    s.stop = stop;
    std::string error;
    s.wholeLineBytes = png_get_rowbytes(s.png, s.info);
    if (!startImageData(s, error)) {
        g_object_unref(raw);
        vips_error("png2vips", "%s", error.c_str());
        return -1;
    }
    return qelvips::WriteTopDownLines(raw, s, s.failure, stop, "png2vips", out, access, kDecodeAhead);
}

// The lines of a whole decode begun ahead for `owner` (the loader's image,
// whose header PngHeader read as it queued the decode) given from its
// block, the header not read again: the file's stream is opened, reading
// nothing, only for a restart's decode from the top. 1 where no block of the
// image's lines was taken (the caller reads the file itself), else 0 or -1.
int readTakenAhead(const char* filename, VipsImage* out, const std::atomic<bool>* stop, VipsAccess access,
                   const VipsImage* owner)
{
    const size_t lineBytes = VIPS_IMAGE_SIZEOF_LINE(owner);
    qelvips::PngBlock whole;
    if (!qelvips::TakePngDecodeAhead(owner, whole) || whole.size != size_t(owner->Ysize) * (lineBytes + 1))
        return 1;
    auto owned = std::make_unique<ReadState>();
    owned->filename = filename ? filename : "";
    ReadState* s = owned.release();
    s->out = out;
    g_signal_connect(out, "close", G_CALLBACK(readClose), s);
    s->fp = qelvips::OpenReadStream(s->filename.c_str());
    if (!s->fp) {
        vips_error_system(errno, "png2vips", "unable to open \"%s\" for reading", s->filename.c_str());
        return -1;
    }
    VipsImage* raw = vips_image_new();
    vips_image_init_fields(raw, owner->Xsize, owner->Ysize, owner->Bands, owner->BandFmt, VIPS_CODING_NONE,
                           owner->Type, owner->Xres, owner->Yres);
    if (qelvips_demand_hint(raw, VIPS_DEMAND_STYLE_FATSTRIP, nullptr)) {
        g_object_unref(raw);
        return -1;
    }
    s->width = raw->Xsize;
    s->height = raw->Ysize;
    s->bands = raw->Bands;
    s->format = raw->BandFmt;
    s->stop = stop;
    s->wholeLineBytes = lineBytes;
    s->whole = std::move(whole);
    return qelvips::WriteTopDownLines(raw, *s, s->failure, stop, "png2vips", out, access, kDecodeAhead);
}

} // namespace

extern "C" {

int qelvips__png_ispng(const char* filename)
{
    unsigned char head[8] = {};
    return qelvips::ReadFileHead(filename, head, sizeof head) == sizeof head && png_sig_cmp(head, 0, 8) == 0;
}

int qelvips__png_isinterlaced(const char* filename)
{
    // The interlace method is the last byte of the IHDR chunk, which must
    // come first: asked of every source as it is opened, before its header
    // is read whole, the file's first chunk is all that is read.
    unsigned char head[8 + 8 + 13 + 4] = {};
    const size_t n = qelvips::ReadFileHead(filename, head, sizeof head);
    const unsigned char* chunk = head + 8;
    const uint32_t length =
        uint32_t(chunk[0]) << 24 | uint32_t(chunk[1]) << 16 | uint32_t(chunk[2]) << 8 | chunk[3];
    const uint32_t stored =
        uint32_t(chunk[21]) << 24 | uint32_t(chunk[22]) << 16 | uint32_t(chunk[23]) << 8 | chunk[24];
    if (n != sizeof head || png_sig_cmp(head, 0, 8) != 0 || length != 13 ||
        std::memcmp(chunk + 4, "IHDR", 4) != 0 || crc32_gzip_refl(0, chunk + 4, 4 + 13) != stored ||
        chunk[20] > 1)
        return -1;
    return chunk[20];
}

int qelvips__png_header(const char* filename, VipsImage* out)
{
    return qelvips::PngHeader(filename, out, nullptr, VIPS_ACCESS_RANDOM);
}

int qelvips__png_read(const char* filename, VipsImage* out)
{
    return qelvips::PngRead(filename, out, nullptr);
}

} // extern "C"

int qelvips::PngHeader(const char* filename, VipsImage* out, const std::atomic<bool>* stop, VipsAccess access)
{
    ReadState* s = read_new(filename, out);
    if (!s)
        return -1;
    const int result = readHeaderOnly(*s, out);
    // A small image read once from the top is decoded ahead of its reader,
    // from the image data this header read reached: libpng has just read the
    // first IDAT chunk's length and type.
    const off_t reached = result == 0 ? ftello(s->fp) : -1;
    if (result == 0 && access == VIPS_ACCESS_SEQUENTIAL && linesAsStored(*s) && reached >= 8) {
        qelvips::PngDataStart start;
        start.offset = int64_t(reached) - 8;
        start.width = png_get_image_width(s->png, s->info);
        start.height = png_get_image_height(s->png, s->info);
        start.channels = int(png_get_channels(s->png, s->info));
        start.depth = s->fileDepth;
        qelvips::QueuePngDecodeAhead(out, filename, stop,
                                     size_t(out->Ysize) * (png_get_rowbytes(s->png, s->info) + 1), start);
    }
    read_destroy(*s);
    return result;
}

bool qelvips::DecodePngWhole(const char* filename, const std::atomic<bool>* stop, size_t bytes,
                             const PngDataStart& start, qelvips::PngBlock& pixels)
{
    // The header read that queued the decode found where the image data
    // begins and what its lines hold: the file is read from there, no
    // header again, so that a page of many small sources reads each header
    // once a load.
    const size_t lineBytes = size_t(start.width) * size_t(start.channels) * size_t(start.depth / 8);
    const size_t height = start.height;
    // Only the block the header read at the queue asked for.
    if (height == 0 || lineBytes == 0 || lineBytes >= bytes / height || height * (lineBytes + 1) != bytes)
        return false;
    // Held for this decode only: a buffer of the reader's input reads the
    // image data's chunks a few calls a file, not a call or two a chunk.
    std::FILE* file = qelvips::OpenReadStream(filename, kWholeDecodeBuffer);
    if (!file)
        return false;
    bool decoded = false;
    std::string error;
    try {
        if (fseeko(file, off_t(start.offset), SEEK_SET) == 0) {
            qelvips::PngImageData data(file, filename ? filename : "", start.width, start.height,
                                       start.channels, start.depth, stop);
            // Every byte of the block is written by the decode.
            pixels = qelvips::PngBlock::Make(bytes);
            decoded = data.lineBytes() == lineBytes && data.DecodeWhole(pixels.bytes.get(), error) &&
                      data.TakeWarning().empty();
        }
    } catch (const std::bad_alloc&) {
        decoded = false;
    }
    std::fclose(file);
    // Whatever it failed on, the image's own reader meets again and says.
    return decoded;
}

uint64_t qelvips::PngHeadersRead()
{
    return gHeadersRead.load(std::memory_order_relaxed);
}

void qelvips::SetPngInterlacedLineObserverForTests(void (*observer)(int pass, int line))
{
    gInterlacedLineObserver = observer;
}

int qelvips::PngRead(const char* filename, VipsImage* out, const std::atomic<bool>* stop, VipsAccess access,
                     const VipsImage* aheadOwner)
{
    if (aheadOwner)
        if (const int taken = readTakenAhead(filename, out, stop, access, aheadOwner); taken != 1)
            return taken;
    // The state lives as long as the image it gives.
    ReadState* s = read_new(filename, out);
    if (!s)
        return -1;
    if (png_get_interlace_type(s->png, s->info) == PNG_INTERLACE_NONE)
        return readProgressive(*s, out, stop, access);
    VipsImage* raw = vips_image_new_memory();
    if (readWhole(*s, raw, stop)) {
        g_object_unref(raw);
        return -1;
    }
    read_destroy(*s);
    const int result = vips_image_write(raw, out);
    g_object_unref(raw);
    return result;
}
