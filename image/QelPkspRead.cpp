// The PKSP reader and its older format class "pksp". A channel that cannot
// be decoded fails its request and every later one.

#include "QelFormatOptions.h"
#include "QelPipeline.h"
#include "QelPksp.h"
#include "QelReadGuard.h"
#include "QelThreadHandOff.h"
#include "QelTiffFormat.h"

#include <turbojpeg.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kDomain = "qel_pksp2vips";
constexpr size_t kHeaderSize = 1280;
constexpr int kMaxChannels = 16;
constexpr size_t kEntrySize = 72;
constexpr int kStrip = 128;
constexpr double kCacheBudget = 734003200.0; // 700 MiB

struct Header {
    uint32_t signature = 0;
    uint16_t version = 1;
    int16_t top = 0, left = 0, bottom = 0, right = 0;
    int32_t xres = 0, yres = 0;
    uint16_t channels = 0;
    uint32_t offset[kMaxChannels] = {};
    uint32_t length[kMaxChannels] = {};
};

struct Channel {
    tjhandle handle = nullptr;
    std::vector<unsigned char> stream;
    int width = 0, height = 0, subsampling = 0;
    std::vector<unsigned char> crop;
    bool ready = false;
};

struct ReadState {
    std::string filename;
    VipsImage* out = nullptr;
    int fd = -1;
    Header header;
    int width = 0, height = 0;
    Channel channels[kMaxChannels];
    std::mutex lock;
    qelvips::ReadFailure failure;
};

uint16_t be16(const unsigned char* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t be32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void readpksp_destroy(VipsImage* image, ReadState* s)
{
    qelvips::TakeOverClosing(image);
    for (Channel& c : s->channels)
        if (c.handle)
            tjDestroy(c.handle);
    if (s->fd >= 0)
        close(s->fd);
    delete s;
}

bool readAt(int fd, off_t offset, unsigned char* into, size_t size)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, into + got, size - got, offset + off_t(got));
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

// 0 or the header error number.
int get_directory(ReadState& s)
{
    s.fd = open(s.filename.c_str(), O_RDONLY | O_CLOEXEC);
    if (s.fd < 0) {
        vips_error(kDomain, "unable to open \"%s\" for input", s.filename.c_str());
        return 1;
    }
    posix_fadvise(s.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    posix_fadvise(s.fd, 0, 0, POSIX_FADV_NOREUSE);
    unsigned char raw[kHeaderSize];
    if (!readAt(s.fd, 0, raw, sizeof raw)) {
        close(s.fd);
        s.fd = -1;
        return 1;
    }
    Header& h = s.header;
    h.signature = be32(raw);
    h.version = be16(raw + 4);
    h.top = int16_t(be16(raw + 6));
    h.left = int16_t(be16(raw + 8));
    h.bottom = int16_t(be16(raw + 10));
    h.right = int16_t(be16(raw + 12));
    h.xres = int32_t(be32(raw + 14));
    h.yres = int32_t(be32(raw + 18));
    h.channels = be16(raw + 22);
    for (int i = 0; i < kMaxChannels && i < h.channels; i++) {
        h.offset[i] = be32(raw + 24 + size_t(i) * kEntrySize + 64);
        h.length[i] = be32(raw + 24 + size_t(i) * kEntrySize + 68);
    }
    return 0;
}

// Sizes and counts the directory cannot describe are refused.
int parse_header(ReadState& s, VipsImage* out)
{
    const Header& h = s.header;
    s.width = int(h.right) - int(h.left);
    s.height = int(h.bottom) - int(h.top);
    if (h.channels < 1 || h.channels > kMaxChannels) {
        vips_error(kDomain, "bad channel count %d", int(h.channels));
        return -1;
    }
    if (s.width <= 0 || s.height <= 0) {
        vips_error(kDomain, "bad image size %d x %d", s.width, s.height);
        return -1;
    }
    const off_t fileSize = lseek(s.fd, 0, SEEK_END);
    for (int i = 0; i < h.channels; i++)
        if (!h.length[i] || off_t(h.offset[i]) + off_t(h.length[i]) > fileSize) {
            vips_error(kDomain, "channel %d lies beyond the file", i);
            return -1;
        }
    vips_image_init_fields(out, s.width, s.height, h.channels, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE,
                           VIPS_INTERPRETATION_MULTIBAND, double(float(h.xres / 65536.0 / 25.4)),
                           double(float(h.yres / 65536.0 / 25.4)));
    return 0;
}

ReadState* readpksp_new(const char* name, VipsImage* out)
{
    auto* s = new ReadState;
    std::string options;
    qelvips::SplitFileOptions(name, s->filename, options);
    s->out = out;
    s->header.signature = 0x506B5370; // "PkSp"
    g_signal_connect(out, "close", G_CALLBACK(readpksp_destroy), s);
    return s;
}

int openHeader(const char* name, VipsImage* out, ReadState** state)
{
    ReadState* s = readpksp_new(name, out);
    *state = s;
    if (const int error = get_directory(*s)) {
        vips_error(kDomain, "PKSP file header read error %d", error);
        return error;
    }
    return parse_header(*s, out) ? -1 : 0;
}

// Under the lock.
int prepareChannel(ReadState& s, int i)
{
    Channel& c = s.channels[i];
    if (c.ready)
        return 0;
    c.stream.resize(s.header.length[i]);
    if (!readAt(s.fd, off_t(s.header.offset[i]), c.stream.data(), c.stream.size()))
        return 1;
    c.handle = tjInitTransform();
    if (!c.handle)
        return -4;
    int colourspace = 0;
    if (tjDecompressHeader3(c.handle, c.stream.data(), c.stream.size(), &c.width, &c.height, &c.subsampling,
                            &colourspace)) {
        vips_error(kDomain, "%s", tjGetErrorStr2(c.handle));
        return -1;
    }
    if (c.width != s.width || c.height != s.height) {
        vips_error(kDomain, "channel %d is %d x %d, not %d x %d", i, c.width, c.height, s.width, s.height);
        return -1;
    }
    c.crop.resize(tjBufSize(c.width, kStrip, c.subsampling));
    c.ready = true;
    return 0;
}

int fill_region(VipsRegion* region, void* seq, void* a, void*, gboolean*)
{
    auto* s = static_cast<ReadState*>(a);
    auto* buffer = static_cast<unsigned char*>(seq);
    const VipsRect& r = region->valid;
    const int bands = s->header.channels;
    if (s->failure.failed())
        return -1;
    for (int top = r.top / kStrip * kStrip; top < VIPS_RECT_BOTTOM(&r); top += kStrip) {
        const int lines = std::min(kStrip, s->height - top);
        for (int i = 0; i < bands; i++) {
            {
                std::lock_guard<std::mutex> guard(s->lock);
                if (prepareChannel(*s, i)) {
                    const std::string message = "unable to read channel " + std::to_string(i) + " of \"" +
                                                s->filename + "\"";
                    s->failure.record(kDomain, message.c_str());
                    return -1;
                }
                Channel& c = s->channels[i];
                tjtransform t{};
                t.r = tjregion{0, top, c.width, lines};
                t.op = TJXOP_NONE;
                t.options = TJXOPT_CROP;
                unsigned char* dst = c.crop.data();
                unsigned long dstSize = c.crop.size();
                if (tjTransform(c.handle, c.stream.data(), c.stream.size(), 1, &dst, &dstSize, &t,
                                TJFLAG_NOREALLOC) ||
                    tjDecompress2(c.handle, dst, dstSize, buffer, c.width, c.width, lines, TJPF_GRAY, 0)) {
                    s->failure.record(kDomain, tjGetErrorStr2(c.handle));
                    return -1;
                }
            }
            // Outside the lock: band i of every pixel of the strip's lines.
            const int from = std::max(top, r.top);
            const int to = std::min(top + lines, VIPS_RECT_BOTTOM(&r));
            for (int y = from; y < to; y++) {
                const unsigned char* line = buffer + size_t(y - top) * size_t(s->width);
                auto* q = reinterpret_cast<unsigned char*>(VIPS_REGION_ADDR(region, r.left, y));
                for (int x = 0; x < r.width; x++)
                    q[size_t(x) * size_t(bands) + size_t(i)] = uint8_t(255 - line[r.left + x]);
            }
        }
    }
    return 0;
}

void* seq_start(VipsImage*, void* a, void*)
{
    auto* s = static_cast<ReadState*>(a);
    return g_try_malloc(size_t(s->width) * kStrip);
}

int pksp_stop(void* seq, void*, void*)
{
    g_free(seq);
    return 0;
}

// --- older format class -------------------------------------------------------------
struct VipsFormatPksp {
    VipsFormat parent_object;
};

using VipsFormatPkspClass = VipsFormatClass;

G_DEFINE_TYPE(VipsFormatPksp, qel_pkspformat, VIPS_TYPE_FORMAT)

VipsFormatFlags pksp_flags(const char*)
{
    return VIPS_FORMAT_NONE;
}

const char* kSuffixes[] = {".pksp", nullptr};

void qel_pkspformat_class_init(VipsFormatPkspClass* klass)
{
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsFormatClass* format_class = VIPS_FORMAT_CLASS(klass);
    object_class->nickname = "pksp";
    object_class->description = "PKSP";
    format_class->is_a = qel_ispksp;
    format_class->header = qel_pksp2vips_header;
    format_class->load = qel_pksp2vips;
    format_class->get_flags = pksp_flags;
    format_class->priority = 1;
    format_class->suffs = kSuffixes;
}

void qel_pkspformat_init(VipsFormatPksp*) {}

} // namespace

extern "C" {

int qel_ispksp(const char* filename)
{
    std::string file, options;
    qelvips::SplitFileOptions(filename, file, options);
    return qelvips::FileBeginsWith(file.c_str(), "PkSp", 4) || qelvips::FileBeginsWith(file.c_str(), "IBms", 4);
}

int qel_pksp2vips_header(const char* name, VipsImage* out)
{
    ReadState* s = nullptr;
    return openHeader(name, out, &s);
}

int qel_pksp2vips(const char* name, VipsImage* out)
{
    VipsImage* raw = vips_image_new();
    ReadState* s = nullptr;
    // The state lives with the output image, which keeps the raw one.
    const int header = openHeader(name, raw, &s);
    if (header) {
        g_object_unref(raw);
        return header;
    }
    if (qelvips_demand_hint(raw, VIPS_DEMAND_STYLE_SMALLTILE, nullptr) ||
        vips_image_generate(raw, seq_start, fill_region, pksp_stop, s, nullptr)) {
        g_object_unref(raw);
        return -1;
    }
    const double bytes = double(s->width) * s->height * s->header.channels;
    const double tile = double(s->width) * kStrip * s->header.channels;
    const double t = std::round(std::min(bytes, kCacheBudget) / tile);
    int maxTiles = int(bytes < kCacheBudget ? t + 1 : (t + 1) / 2);
    maxTiles = std::max(maxTiles, 4);
    VipsImage* cached = nullptr;
    const int failed = qelvips::UncachedTileCache(raw, &cached, s->width, kStrip, maxTiles, VIPS_ACCESS_SEQUENTIAL,
                                                  true);
    g_object_unref(raw);
    if (failed)
        return -1;
    const int result = qelvips::WriteGuarded(cached, out, &s->failure);
    g_object_unref(cached);
    return result;
}

GType vips_format_pksp_get_type()
{
    return qel_pkspformat_get_type();
}

} // extern "C"
