// Loading PSD and PSB files: the header interpreted into an engine image and
// a strip generator that reads one row of one channel at a time through the
// file library, behind a tile cache of whole-width strips. A row that cannot
// be read fails its request and every later one.

#include "QelPsd.h"
#include "QelPsdFile.h"
#include "QelPsdLib.h"
#include "QelReadGuard.h"
#include "QelXmpPacket.h"

#include "QelThreadHandOff.h"
#include "qelCMM.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kStripHeight = 128;

// Writes channel c of a file row into its band of the image row.
using RowConverter = void (*)(const struct ReaderState&, const uint8_t* in, VipsPel* out, int channel);

struct ReaderState {
    std::string filename;
    PSDFileRecord record{};
    bool open = false;
    RowConverter convert = nullptr;
    int bands = 0;
    int width = 0;
    size_t sampleSize = 1;
    std::vector<uint8_t> buffer;
    qelvips::ReadFailure failure;
};

void copy8(const ReaderState& s, const uint8_t* in, VipsPel* out, int c)
{
    for (int x = 0; x < s.width; ++x)
        out[size_t(x) * size_t(s.bands) + size_t(c)] = in[x];
}

void bitmap(const ReaderState& s, const uint8_t* in, VipsPel* out, int)
{
    for (int x = 0; x < s.width; ++x)
        out[x] = (in[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
}

void palette(const ReaderState& s, const uint8_t* in, VipsPel* out, int)
{
    for (int x = 0; x < s.width; ++x) {
        out[3 * x] = s.record.red[in[x]];
        out[3 * x + 1] = s.record.green[in[x]];
        out[3 * x + 2] = s.record.blue[in[x]];
    }
}

void big16(const ReaderState& s, const uint8_t* in, VipsPel* out, int c)
{
    auto* o = reinterpret_cast<uint16_t*>(out);
    for (int x = 0; x < s.width; ++x)
        o[size_t(x) * size_t(s.bands) + size_t(c)] = uint16_t(in[2 * x] << 8 | in[2 * x + 1]);
}

void labs16(const ReaderState& s, const uint8_t* in, VipsPel* out, int c)
{
    auto* o = reinterpret_cast<int16_t*>(out);
    for (int x = 0; x < s.width; ++x) {
        const int v = in[2 * x] << 8 | in[2 * x + 1];
        o[size_t(x) * size_t(s.bands) + size_t(c)] = int16_t(c == 0 ? v >> 1 : v - 32768);
    }
}

void big32(const ReaderState& s, const uint8_t* in, VipsPel* out, int c)
{
    auto* o = reinterpret_cast<uint32_t*>(out);
    for (int x = 0; x < s.width; ++x) {
        const uint8_t* p = in + 4 * x;
        o[size_t(x) * size_t(s.bands) + size_t(c)] = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 |
                                                     uint32_t(p[2]) << 8 | p[3];
    }
}

// 8-bit Lab delivered packed: channels 0 to 2 to bytes 0 to 2, channel c >= 3
// to byte c + 1; after channel 2 the pixels become LabQ.
void labq8(const ReaderState& s, const uint8_t* in, VipsPel* out, int c)
{
    const int at = c < 3 ? c : c + 1;
    for (int x = 0; x < s.width; ++x)
        out[size_t(x) * size_t(s.bands) + size_t(at)] = in[x];
    if (c == 2)
        for (int x = 0; x < s.width; ++x) {
            VipsPel* p = out + size_t(x) * size_t(s.bands);
            uint8_t packed[4];
            if (qelCMM_ConvertLab2Lab(p, 26, packed, 28, 1) == 0)
                std::memcpy(p, packed, 4);
        }
}

void finishState(VipsImage* image, ReaderState* s)
{
    qelvips::TakeOverClosing(image);
    if (s->open)
        PSDReadFinish(&s->record);
    delete s;
}

// The header into the image; 0 or -1.
int interpret(ReaderState& s, VipsImage* out)
{
    PSDFileRecord& r = s.record;
    int bands = r.channels;
    VipsBandFormat format = VIPS_FORMAT_UCHAR;
    VipsCoding coding = VIPS_CODING_NONE;
    VipsInterpretation type = VIPS_INTERPRETATION_MULTIBAND;
    RowConverter convert = copy8;
    bool met = true;
    switch (r.mode) {
    case 0: met = r.channels == 1 && r.depth == 1; bands = 1; type = VIPS_INTERPRETATION_B_W; convert = bitmap; break;
    case 2: met = r.channels == 1 && r.depth == 8; bands = 3; type = VIPS_INTERPRETATION_sRGB; convert = palette; break;
    case 1: met = r.depth == 8; type = VIPS_INTERPRETATION_B_W; break;
    case 3: met = r.depth == 8; type = VIPS_INTERPRETATION_RGB; break;
    case 4: met = r.depth == 8; type = VIPS_INTERPRETATION_CMYK; break;
    case 7: case 8: met = r.depth == 8; break;
    case 9: met = r.depth == 8 && r.channels >= 3; bands = r.channels + 1; coding = VIPS_CODING_LABQ;
        type = VIPS_INTERPRETATION_LAB; convert = labq8; break;
    // The wide modes read two or four bytes a sample from each row: the
    // file's depth must say so, or the rows hold fewer bytes than are read.
    case 10: met = r.depth == 16; format = VIPS_FORMAT_USHORT; type = VIPS_INTERPRETATION_GREY16; convert = big16; break;
    case 11: met = r.depth == 16; format = VIPS_FORMAT_USHORT; type = VIPS_INTERPRETATION_RGB16; convert = big16; break;
    case 12: met = r.depth == 16; format = VIPS_FORMAT_SHORT; type = VIPS_INTERPRETATION_LABS; convert = labs16; break;
    case 13: met = r.depth == 16; format = VIPS_FORMAT_USHORT; type = VIPS_INTERPRETATION_CMYK; convert = big16; break;
    case 14: case 15: met = r.depth == 16; format = VIPS_FORMAT_USHORT; convert = big16; break;
    case 16: met = r.depth == 32; format = VIPS_FORMAT_FLOAT; type = VIPS_INTERPRETATION_sRGB; convert = big32; break;
    case 17: met = r.depth == 32; format = VIPS_FORMAT_FLOAT; type = VIPS_INTERPRETATION_B_W; convert = big32; break;
    default:
        vips_error("qel_psd2vips", "unsupported image format %d", r.mode);
        return -1;
    }
    // Every converter reads at most this many bytes of a row.
    const int64_t rowNeeds = r.mode == 0 ? (int64_t(r.columns) + 7) / 8
                                         : int64_t(r.columns) * (r.depth > 8 ? r.depth / 8 : 1);
    if (met && int64_t(r.rowBytes) < rowNeeds)
        met = false;
    if (!met) {
        vips_error("qel_psd2vips", "mode %d does not hold %d-bit samples", r.mode, r.depth);
        return -1;
    }
    s.convert = convert;
    s.bands = bands;
    s.width = r.columns;
    s.sampleSize = vips_format_sizeof(format);
    vips_image_init_fields(out, r.columns, r.rows, bands, format, coding, type, float(r.hRes / 25.4),
                           float(r.vRes / 25.4));
    out->Bbits = int(vips_format_sizeof(format) * 8);

    size_t size = 0;
    if (PSDGetEmbeddedProfile(&r, &size, nullptr) == 0 && size > 0) {
        std::vector<uint8_t> bytes(size);
        if (PSDGetEmbeddedProfile(&r, &size, bytes.data()) != 0)
            return -1;
        if (qelCMM_Profile profile = qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size())) {
            qelCMM_LockProfile(profile, 1);
            vips_image_set_int(out, "qel-icc-checksum", int(qelCMM_ChecksumProfile(profile)));
            qelCMM_CloseProfile(&profile);
        }
    }
    if (r.rsrc && r.rsrcLength) {
        vips_image_set_blob_copy(out, "photoshop-resources-data", r.rsrc, r.rsrcLength);
        // The XMP packet of the resources, as the other loaders give it.
        std::string xmp;
        if (qelvips::XmpPacket(out, xmp))
            vips_image_set_blob_copy(out, "xmp-data", xmp.data(), xmp.size());
    }
    int64_t map[22] = {};
    for (int i = 0; i < 7; ++i)
        map[1 + i] = int64_t(r.masks[i]);
    vips_image_set_blob_copy(out, "photoshop-channel-map", map, sizeof map);
    return vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, nullptr);
}

ReaderState* openState(const char* path, VipsImage* owner)
{
    auto* s = new ReaderState;
    s->filename = path ? path : "";
    g_signal_connect(owner, "close", G_CALLBACK(finishState), s);
    if (PSDReadPrepare(&s->record, path) != 0) {
        vips_error("qel_psd2vips", "unable to open \"%s\" for input", s->filename.c_str());
        return nullptr;
    }
    s->open = true;
    if (const int code = PSDReadStart(&s->record)) {
        vips_error("qel_psd2vips", "PSD file header read error %d", code);
        return nullptr;
    }
    return s;
}

int generate(VipsRegion* out, void*, void* a, void*, gboolean*)
{
    auto& s = *static_cast<ReaderState*>(a);
    const VipsRect& r = out->valid;
    if (s.failure.failed() || r.left != 0 || r.width != s.width)
        return -1;
    const int channels = s.record.channels;
    for (int c = 0; c < channels; ++c)
        for (int y = 0; y < r.height; ++y) {
            int length = s.record.rowBytes;
            if (const int code = PSDReadRow(&s.record, r.top + y, c, s.buffer.data(), &length)) {
                const std::string message = "unable to read row " + std::to_string(r.top + y) + " of channel " +
                                            std::to_string(c) + " of \"" + s.filename + "\"";
                s.failure.record("psd2vips", message.c_str());
                return -code;
            }
            // A palette or bitmap image fills its bands from channel 0 alone.
            s.convert(s, s.buffer.data(), VIPS_REGION_ADDR(out, 0, r.top + y), c);
        }
    return 0;
}

} // namespace

extern "C" {

bool qelvips__ispsd(const char* path)
{
    return PSDIsValid(path);
}

gboolean qel_ispsd(const char* path)
{
    return PSDIsValid(path);
}

bool qelvips__ispsdonebit(const char* path)
{
    PSDFileRecord r{};
    bool onebit = false;
    if (PSDReadPrepare(&r, path) == 0 && PSDReadStart(&r) == 0)
        onebit = r.depth == 1;
    PSDReadFinish(&r);
    return onebit;
}

int qelvips__psd_read_header(const char* path, VipsImage* out)
{
    VipsImage* scratch = vips_image_new();
    ReaderState* s = openState(path, scratch);
    const int result = s ? interpret(*s, out) : -1;
    g_object_unref(scratch); // the header read does not keep the file open
    return result;
}

int qelvips__psd_read(const char* path, VipsImage* out)
{
    ReaderState* s = openState(path, out);
    if (!s) {
        vips_error("psd2vips", "%s", "PSD error");
        return -1;
    }
    VipsImage* raw = vips_image_new();
    vips_object_local(out, raw);
    if (interpret(*s, raw))
        return -1;
    s->buffer.assign(size_t(s->record.rowBytes), 0);
    if (vips_image_generate(raw, nullptr, generate, nullptr, s, nullptr))
        return -1;
    const int64_t strip = int64_t(s->bands) * s->width * kStripHeight;
    const int tiles = int(std::clamp<int64_t>(734003200 / std::max<int64_t>(strip, 1), 1, 1000000));
    // Outside libvips' operation cache, so the file closes when the caller
    // releases the image.
    VipsImage* cached = nullptr;
    if (qelvips::UncachedTileCache(raw, &cached, s->width, kStripHeight, tiles, VIPS_ACCESS_RANDOM))
        return -1;
    const int result = qelvips::WriteGuarded(cached, out, &s->failure);
    g_object_unref(cached);
    return result;
}

} // extern "C"
