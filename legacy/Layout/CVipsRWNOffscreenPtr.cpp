/*
 * Turns an image file into an offscreen in three steps that CustomReadAsGW chains: _open,
 * _readFile and _close. _readFile brings the pixels into a form that _readRect accepts, and
 * _readRect moves them in strips through UCopyBits. The open image belongs to CustomReadAsGW until
 * _close deletes it, whatever the read returned. Failures travel up as result codes, and the image
 * and pixel steps turn exceptions into such codes.
 */
#include "CVipsRWNOffscreenPtr.h"

#include "NDrawer.h"
#include "NOffscreen.h"
#include "NString.h"
#include "QelRegion.h"
#include "QelVImage.h"
#include "UCopyBits.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <algorithm>
#include <sys/stat.h>

namespace {

constexpr int32_t kUtf8 = 4;

// Rounds to the nearest 1/65536: 72.0 becomes 72 * 65536 = 4718592.
int32_t toFixed(double value)
{
    return int32_t(std::lround(value * 65536.0));
}

} // namespace

int16_t CVipsRWNOffscreenPtr::CustomReadAsGW(const char* path, NOffscreen** offscreen, int32_t* hRes,
                                             int32_t* vRes)
{
    if (!offscreen)
        return kFailed;
    QelVImage* image = nullptr;
    int16_t result = _open(path, &image, "r");
    if (result != 0)
        return result;
    // The results go into locals first, so the caller's pointers are written only after both the
    // read and the close have succeeded.
    NOffscreen* read = nullptr;
    int32_t h = 0, v = 0;
    result = _readFile(image, &read, &h, &v);
    const int16_t closed = _close(&image);
    if (result == 0)
        result = closed;
    if (result != 0) {
        // This holds a complete offscreen when only the close failed; after a failed _readFile it
        // is still null and the delete does nothing.
        delete read;
        return result;
    }
    *offscreen = read;
    if (hRes)
        *hRes = h;
    if (vRes)
        *vRes = v;
    return 0;
}

int16_t CVipsRWNOffscreenPtr::CustomRead(QelVImage* image, NOffscreen** offscreen, int32_t* hRes, int32_t* vRes)
{
    // Leaves the image open for the caller. hRes and vRes go straight to _readFile, which may fill
    // them before a later step fails.
    return _readFile(image, offscreen, hRes, vRes);
}

int16_t CVipsRWNOffscreenPtr::_open(const char* path, QelVImage** image, const char* mode)
{
    if (!path || !image)
        return kNotFound;
    const std::string file = NString::RemoveBOMEncoding(NString(path, kUtf8).Data(kUtf8));
    struct stat info {};
    // The byte-order mark has to be gone by here, since stat takes the path as raw bytes. A
    // missing path or a directory gives -43, while a regular file the engine cannot open gives -1.
    if (file.empty() || ::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return kNotFound;
    try {
        *image = new QelVImage(file.c_str(), mode);
    } catch (...) {
        *image = nullptr;
        return kFailed;
    }
    return 0;
}

int16_t CVipsRWNOffscreenPtr::_close(QelVImage** image)
{
    if (image) {
        delete *image;
        *image = nullptr;
    }
    return 0;
}

int16_t CVipsRWNOffscreenPtr::_readFile(QelVImage* image, NOffscreen** offscreen, int32_t* hRes, int32_t* vRes)
{
    if (!image || !offscreen)
        return kFailed;
    std::unique_ptr<NOffscreen> out;
    try {
        // The steps below reassign this copy, while image itself still supplies the resolution.
        QelVImage rgb = *image;
        const int kind = rgb.Type();
        if (kind != VIPS_INTERPRETATION_RGB && kind != VIPS_INTERPRETATION_sRGB) {
            char* profiles[] = {const_cast<char*>("@sRGB")};
            int intents[] = {2};
            int spaces[] = {-1};
            rgb = rgb.qelProfileCMM(profiles, intents, spaces, 1, 1, 0.0, 0);
        } else if (rgb.Bands() > 3) {
            // Further bands of an RGB image are dropped here, so a channel map has no effect on
            // such an image.
            rgb = rgb.extract_bands(0, 3);
        }
        if (rgb.BandFmt() != vips::VImage::FMTUCHAR)
            rgb = rgb.qelBpc(8);
        // The offscreen keeps its rows bottom-up, so the picture's top row must come last.
        rgb = rgb.flipver();
        // An inch has 25.4 millimetres: 10 pixels per millimetre give 254, handed out as 254 *
        // 65536 = 16646144.
        const double ppi = double(float(image->Xres() * 25.4));
        // The offscreen keeps the drawing resolution; the picture's own goes
        // out beside it.
        out = std::make_unique<NOffscreen>(rgb.Xsize(), rgb.Ysize(), 0);
        if (hRes)
            *hRes = toFixed(ppi);
        if (vRes)
            *vRes = toFixed(double(float(image->Yres() * 25.4)));
        void* map = nullptr;
        size_t mapLength = 0;
        if (qel_meta_get_blob(rgb.image(), "photoshop-channel-map", &map, &mapLength) != 0) {
            map = nullptr;
            mapLength = 0;
        }
        NDrawer* drawer = out->BeginDrawer();
        // The copy of a picture without transparency writes planes 1 to 3 only, so plane 0 keeps
        // what this fill leaves there.
        drawer->SetRGBColor(NRGBColor(0, 0, 0));
        drawer->FillRect(NRect<long>{0, 0, rgb.Ysize(), rgb.Xsize()});
        out->EndDrawer(drawer);
        const int16_t copied = _readRect(out.get(), &rgb, map, mapLength);
        if (copied != 0)
            return copied;
    } catch (...) {
        return kFailed;
    }
    *offscreen = out.release();
    return 0;
}

int16_t CVipsRWNOffscreenPtr::_readRect(NOffscreen* offscreen, QelVImage* image, const void* channelMap,
                                        size_t mapLength)
{
    const int bands = image->Bands();
    if (bands != 3 && bands != 4)
        return kFailed;
    const int width = image->Xsize(), height = image->Ysize();
    if (width != offscreen->GetWidth() || height != offscreen->GetHeight())
        return kFailed;
    bool alpha = false;
    // The eight bytes read start at offset 16, hence the minimum of 24; memcpy copes with any
    // alignment of the blob.
    if (bands == 4 && channelMap && mapLength >= 24) {
        uint64_t value = 0;
        std::memcpy(&value, static_cast<const uint8_t*>(channelMap) + 16, sizeof value);
        alpha = value != 0;
    }
    int16_t result = 0;
    auto* memory = static_cast<uint8_t*>(offscreen->BeginBaseAddressAccess());
    try {
        // The rendered pixels in one block, band-interleaved.
        const size_t size = size_t(width) * size_t(height) * size_t(bands);
        std::vector<uint8_t> pixels(size);
        QelVImage rendered = image->write();
        if (rendered.copy2mem(reinterpret_cast<char*>(pixels.data()), size) != long(size)) {
            // Every way out after BeginBaseAddressAccess has to end the access, this early return
            // included.
            offscreen->EndBaseAddressAccess();
            return kCopyFailed;
        }
        qelTypes::TImageRect src{};
        src.version = 2;
        src.loPlane = 0;
        src.hiPlane = int16_t(bands - 1);
        src.colBytes = bands;
        src.planeBytes = 1;
        src.rowBytes = int64_t(bands) * width;
        qelTypes::TImageRect dst{};
        dst.version = 2;
        dst.loPlane = 0;
        dst.hiPlane = 3;
        dst.colBytes = 4;
        dst.planeBytes = 1;
        dst.rowBytes = offscreen->GetByteWidth();
        for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
            src.planeMap[i] = dst.planeMap[i] = int16_t(i);
        // A height of 300 gives strips at rows 0, 128 and 256 with 128, 128 and 44 rows. The data
        // pointers move on while the bounds restart at 0, and the first failing copy ends the
        // loop.
        for (int top = 0; top < height && result == 0; top += kStripRows) {
            const int rows = std::min(kStripRows, height - top);
            src.data = pixels.data() + size_t(top) * size_t(src.rowBytes);
            src.bounds = {0, 0, rows, width};
            dst.data = memory + size_t(top) * size_t(dst.rowBytes);
            dst.bounds = {0, 0, rows, width};
            const qelTypes::VRect area{0, 0, rows, width};
            // With transparency bands 0 to 3 go to planes 0 to 3; otherwise bands 0 to 2 go to
            // planes 1 to 3.
            result = alpha ? UCopyBits::Copy(src, dst, area, area, 0, 3, 0, 3)
                           : UCopyBits::Copy(src, dst, area, area, 0, 2, 1, 3);
        }
    } catch (...) {
        result = kCopyFailed;
    }
    offscreen->EndBaseAddressAccess();
    return result;
}
