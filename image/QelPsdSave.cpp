// Saving engine images as flat PSD or PSB files (always PackBits): each
// band of each row goes to the file library as one channel row.

#include "QelOperations.h"
#include "QelPsd.h"
#include "QelPsdFile.h"
#include "QelPsdLib.h"
#include "QelSampleOps.h"
#include "QelSinkSlabs.h"
#include "QelXmpPacket.h"

#include "qelCMM.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t k8BIM = QelFourCC("8BIM");

using SaveConverter = void (*)(const VipsImage* im, const VipsPel* in, uint8_t* out, int band);

void save1(const VipsImage* im, const VipsPel* in, uint8_t* out, int band)
{
    std::memset(out, 0, size_t((im->Xsize + 7) / 8));
    for (int x = 0; x < im->Xsize; ++x)
        if (in[size_t(x) * size_t(im->Bands) + size_t(band)])
            out[x / 8] |= uint8_t(0x80 >> (x % 8));
}

void save8(const VipsImage* im, const VipsPel* in, uint8_t* out, int band)
{
    for (int x = 0; x < im->Xsize; ++x)
        out[x] = in[size_t(x) * size_t(im->Bands) + size_t(band)];
}

void save16(const VipsImage* im, const VipsPel* in, uint8_t* out, int band)
{
    const auto* p = reinterpret_cast<const uint16_t*>(in);
    for (int x = 0; x < im->Xsize; ++x) {
        const uint16_t v = p[size_t(x) * size_t(im->Bands) + size_t(band)];
        out[2 * x] = uint8_t(v >> 8);
        out[2 * x + 1] = uint8_t(v);
    }
}

void save32(const VipsImage* im, const VipsPel* in, uint8_t* out, int band)
{
    const auto* p = reinterpret_cast<const uint32_t*>(in);
    for (int x = 0; x < im->Xsize; ++x) {
        const uint32_t v = p[size_t(x) * size_t(im->Bands) + size_t(band)];
        out[4 * x] = uint8_t(v >> 24);
        out[4 * x + 1] = uint8_t(v >> 16);
        out[4 * x + 2] = uint8_t(v >> 8);
        out[4 * x + 3] = uint8_t(v);
    }
}

void saveLabS(const VipsImage* im, const VipsPel* in, uint8_t* out, int band)
{
    const auto* p = reinterpret_cast<const int16_t*>(in);
    for (int x = 0; x < im->Xsize; ++x) {
        const int v = p[size_t(x) * size_t(im->Bands) + size_t(band)];
        const uint32_t w = band == 0 ? uint32_t(double(v) / 32767.0 * 65535.0) : uint32_t(v + 32768);
        out[2 * x] = uint8_t(w >> 8);
        out[2 * x + 1] = uint8_t(w);
    }
}

// File mode and converter by interpretation and bits; false when refused.
bool choose(const VipsImage* im, int bits, int16_t* mode, SaveConverter* convert)
{
    const VipsInterpretation t = im->Type;
    const bool rgb = t == VIPS_INTERPRETATION_RGB || t == VIPS_INTERPRETATION_sRGB || t == VIPS_INTERPRETATION_RGB16;
    const bool grey = t == VIPS_INTERPRETATION_B_W || t == VIPS_INTERPRETATION_GREY16;
    *convert = bits == 1 ? save1 : bits == 8 ? save8 : bits == 16 ? save16 : save32;
    if (grey && bits <= 16)
        *mode = bits == 1 ? 0 : bits == 8 ? 1 : 10;
    else if (t == VIPS_INTERPRETATION_MULTIBAND && (bits == 8 || bits == 16))
        *mode = bits == 8 ? 7 : 14;
    else if (t == VIPS_INTERPRETATION_CMYK && (bits == 8 || bits == 16))
        *mode = bits == 8 ? 4 : 13;
    else if (rgb && (bits == 8 || bits == 16 || bits == 32))
        *mode = bits == 8 ? 3 : bits == 16 ? 11 : 16;
    else if (t == VIPS_INTERPRETATION_LAB && bits == 8)
        *mode = 9;
    else if (t == VIPS_INTERPRETATION_LABS && bits == 16) {
        *mode = 9;
        *convert = saveLabS;
    } else
        return false;
    return true;
}

bool profileFits(int space, int mode)
{
    switch (space) {
    case 0: case 3: return mode == 3 || mode == 11 || mode == 16;
    case 1: return mode == 1 || mode == 10 || mode == 17;
    case 2: return mode == 9 || mode == 12;
    case 4: return mode == 4 || mode == 13;
    case 9: return mode == 6;
    case 10: return mode == 5;
    default: return (space >= 5 && space <= 8) || (space >= 13 && space <= 20) ? mode == 7 || mode == 14 : false;
    }
}

// The image's XMP packet as resource 1060 (in place of one the resources
// hold); false on failure.
bool takeXmp(VipsImage* im, PSDFileRecord& r)
{
    std::string packet;
    if (!qelvips::XmpPacket(im, packet))
        return true;
    if (r.rsrc)
        _psdDeleteFromRsrcPtr(&r.rsrc, &r.rsrcLength, k8BIM, 1060);
    return _psdAddToRsrcPtr(&r.rsrc, &r.rsrcLength, k8BIM, 1060, packet.data(), packet.size()) == 0;
}

// The image's resources with only the channel names and display
// information kept of the standard blocks, then its XMP packet; false on
// failure.
bool takeResources(VipsImage* im, PSDFileRecord& r)
{
    if (!vips_image_get_typeof(im, "photoshop-resources-data"))
        return takeXmp(im, r);
    const void* blob = nullptr;
    size_t length = 0;
    if (vips_image_get_blob(im, "photoshop-resources-data", &blob, &length) || !length)
        return takeXmp(im, r);
    r.rsrc = std::malloc(length);
    if (!r.rsrc)
        return false;
    std::memcpy(r.rsrc, blob, length);
    r.rsrcLength = length;
    std::string kept[2];
    const int16_t ids[2] = {1006, 1007};
    bool present[2] = {};
    for (int i = 0; i < 2; ++i) {
        void* data = nullptr;
        size_t size = 0;
        if (_psdGetFromRsrcPtr(r.rsrc, r.rsrcLength, k8BIM, ids[i], &data, &size) == 0) {
            kept[i].assign(static_cast<const char*>(data), size);
            present[i] = true;
        }
    }
    _psdDeleteStdFromRsrcPtr(&r.rsrc, &r.rsrcLength);
    for (int i = 0; i < 2; ++i)
        if (present[i] &&
            _psdAddToRsrcPtr(&r.rsrc, &r.rsrcLength, k8BIM, ids[i], kept[i].data(), kept[i].size()) != 0)
            return false;
    return takeXmp(im, r);
}

// 0, or -1 when the profile fits and cannot be added.
int embedProfile(VipsImage* im, PSDFileRecord& r, int mode)
{
    int checksum = 0;
    if (!vips_image_get_typeof(im, "qel-icc-checksum") || vips_image_get_int(im, "qel-icc-checksum", &checksum))
        return 0;
    qelCMM_Profile profile = qelCMM_GetProfileFromCache(uint32_t(checksum));
    if (!profile) {
        vips_error("embed_profile_meta", "%s", "unable to read profile");
        return 0;
    }
    int32_t space = -1;
    uint64_t size = 0;
    const void* bytes = nullptr;
    qelCMM_GetProfileInformation(profile, qelCMM_InfoSpace, &space, sizeof space);
    qelCMM_GetProfileInformation(profile, qelCMM_InfoDataSize, &size, sizeof size);
    qelCMM_GetProfileInformation(profile, qelCMM_InfoDataAddress, &bytes, sizeof bytes);
    int result = 0;
    if (profileFits(space, mode) && bytes && size) {
        if (r.rsrc)
            _psdDeleteFromRsrcPtr(&r.rsrc, &r.rsrcLength, k8BIM, 1039);
        if (_psdAddToRsrcPtr(&r.rsrc, &r.rsrcLength, k8BIM, 1039, bytes, size_t(size)) != 0)
            result = -1;
    }
    qelCMM_CloseProfile(&profile);
    return result;
}

struct WriterState {
    VipsImage* im;
    PSDFileRecord* record;
    SaveConverter convert;
    std::vector<uint8_t> row;
    bool failed = false;
};

int writeArea(VipsRegion* region, VipsRect* area, void* a)
{
    auto& s = *static_cast<WriterState*>(a);
    for (int i = 0; i < area->height; ++i) {
        const VipsPel* line = VIPS_REGION_ADDR(region, 0, area->top + i);
        for (int band = 0; band < s.im->Bands; ++band) {
            s.convert(s.im, line, s.row.data(), band);
            if (PSDWriteRow(s.record, area->top + i, band, s.row.data(), int(s.row.size()))) {
                vips_error("qel_vips2psd", "%s", "PSD write failed");
                s.failed = true;
                return -1;
            }
        }
    }
    return 0;
}

int write(VipsImage* im, const char* path)
{
    PSDFileRecord r{};
    if (PSDWritePrepare(&r, path)) {
        vips_error("qel_vips2psd", "unable to open \"%s\" for output", path ? path : "");
        return -1;
    }
    const int bits = qelvips::BitsPerSample(im);
    int16_t mode = 0;
    SaveConverter convert = nullptr;
    r.channels = int16_t(im->Bands);
    r.rows = im->Ysize;
    r.columns = im->Xsize;
    r.depth = int16_t(bits);
    r.hRes = im->Xres * 25.4;
    r.vRes = im->Yres * 25.4;
    r.compression = 1;
    if (im->Bands < 1 || im->Bands > 56 || !choose(im, bits, &mode, &convert) || !takeResources(im, r) ||
        embedProfile(im, r, mode)) {
        PSDWriteAbandon(&r);
        return -1;
    }
    r.mode = mode;
    if (PSDWriteStart(&r)) {
        vips_error("qel_vips2psd", "unable to start \"%s\" for output", path);
        PSDWriteAbandon(&r);
        return -1;
    }
    WriterState s{im, &r, convert, std::vector<uint8_t>(size_t(r.rowBytes))};
    const int sunk = qelvips::SinkDiscInSlabs(im, qelvips::SlabRows(im, 1), writeArea, &s);
    // A failed or cancelled computation leaves the old file.
    if (sunk || s.failed)
        PSDWriteAbandon(&r);
    const int finished = sunk || s.failed ? 1 : PSDWriteFinish(&r);
    if (finished) {
        vips_error("qel_vips2psd", "unable to write \"%s\"", path);
        return -1;
    }
    return 0;
}

} // namespace

extern "C" int qelvips__psd_write(VipsImage* in, const char* path, double, double)
{
    if (!in)
        return -1;
    if (in->Coding == VIPS_CODING_LABQ) {
        VipsImage* labs = vips_image_new();
        VipsImage* lab8 = vips_image_new();
        int result = -1;
        if (qel_LabQ2LabS(in, labs) == 0 && qel_LabS2LabPS(labs, lab8) == 0)
            result = write(lab8, path);
        g_object_unref(lab8);
        g_object_unref(labs);
        return result;
    }
    return write(in, path);
}
