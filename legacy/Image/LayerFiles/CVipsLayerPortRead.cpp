// An engine image into a layer port.

#include "CVipsLayerPort.h"

#include "CNewDataController.h"
#include "CPILayerPort.h"
#include "CPSRsrcController.h"
#include "QelFixed.h"
#include "QelRegion.h"
#include "QelVImage.h"
#include "UImageIterator.h"
#include "VipsTileTransfer.h"
#include "WPSRsrcController.h"
#include "qelCMM.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using qelTypes::TChannelMap;
using qelTypes::VRect;

// A port mode paired with its bits per channel; both have to be set on the port before its channel
// map.
struct TModeDepth {
    int32_t mode;
    int32_t depth;
};

// The port's mode and depth for an interpretation and bits a band; mode -1
// when the pipeline has none.
TModeDepth modeOf(int interpretation, int bits, bool labq)
{
    // The same interpretation gives a different mode at each depth: sRGB at 8 bits is mode 3, at
    // 16 bits mode 11 and at 32 bits mode 16. A depth without an entry gives mode -1, which
    // ReadFile reports as -1.
    switch (interpretation) {
    case VIPS_INTERPRETATION_MULTIBAND:
        return bits == 8 ? TModeDepth{7, 8} : bits == 16 ? TModeDepth{14, 16} : TModeDepth{-1, 0};
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return bits == 1 ? TModeDepth{0, 1} : bits == 8 ? TModeDepth{1, 8} : bits == 16 ? TModeDepth{10, 16}
                                                                                         : TModeDepth{-1, 0};
    case VIPS_INTERPRETATION_LABQ:
        // A LabQ-coded image is Lab whichever of the two it is labelled.
        if (!labq)
            return TModeDepth{-1, 0};
        [[fallthrough]];
    case VIPS_INTERPRETATION_LAB:
        return bits == 8 ? TModeDepth{9, 8} : bits == 16 ? TModeDepth{12, 16} : TModeDepth{-1, 0};
    case VIPS_INTERPRETATION_CMYK:
        return bits == 8 ? TModeDepth{4, 8} : bits == 16 ? TModeDepth{13, 16} : TModeDepth{-1, 0};
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return bits == 8    ? TModeDepth{3, 8}
               : bits == 16 ? TModeDepth{11, 16}
               : bits == 32 ? TModeDepth{16, 32}
                            : TModeDepth{-1, 0};
    default: return TModeDepth{-1, 0};
    }
}

// The composite set of a host mode.
uint64_t compositeOf(int32_t mode)
{
    // One bit stands for each colour channel, so 0x7 is three channels and 0xF four. Modes outside
    // the cases, such as the multiband modes 7 and 14, have no composite channels.
    switch (mode) {
    case 0: case 1: case 2: case 10: return 0x1;
    case 3: case 5: case 6: case 9: case 11: case 12: case 16: return 0x7;
    case 4: case 13: return 0xF;
    default: return 0;
    }
}

// Writes the outputs only when a profile was found and copied, so callers set them to null and 0
// beforehand, as ReadFileItem does. A missing profile is not reported as an error.
void readProfile(VipsImage* image, void** profile, unsigned int* profileSize)
{
    void* data = nullptr;
    size_t size = 0;
    qelCMM_Profile cached = nullptr;
    if (qel_meta_get_blob(image, "icc-profile-data", &data, &size) != 0) {
        data = nullptr;
        size = 0;
        int checksum = 0;
        if (vips_image_get_typeof(image, "qel-icc-checksum") && vips_image_get_int(image, "qel-icc-checksum", &checksum) == 0)
            cached = qelCMM_GetProfileFromCache(uint32_t(checksum));
        // A failed metadata lookup leaves text in the libvips error buffer; it is dropped because
        // an image without a profile is normal.
        vips_error_clear();
        if (cached) {
            const void* address = nullptr;
            uint64_t bytes = 0;
            if (qelCMM_GetProfileInformation(cached, qelCMM_InfoDataAddress, &address, sizeof address) == 0 &&
                qelCMM_GetProfileInformation(cached, qelCMM_InfoDataSize, &bytes, sizeof bytes) == 0) {
                data = const_cast<void*>(address);
                size = size_t(bytes);
            }
        }
    }
    // The upper limit keeps the size within the unsigned int in which it is returned.
    if (data && size > 0 && size <= 0xFFFFFFFFu) {
        if (void* copy = std::malloc(size)) {
            std::memcpy(copy, data, size);
            // With no place for the profile the copy is freed at once, yet the size is still
            // reported.
            if (profile)
                *profile = copy;
            else
                std::free(copy);
            if (profileSize)
                *profileSize = unsigned(size);
        }
    }
    // Closing comes after the copy, because data may point into the cached profile.
    qelCMM_CloseProfile(&cached);
}

} // namespace

int16_t CVipsLayerPort::ReadFile(QelVImage* image, CPILayerPort* port, int* hres, int* vres, void** profile,
                                 unsigned int* profileSize, CPSRsrcController* resources)
{
    try {
        if (!port)
            return -29998;
        if (!image)
            return -29997;
        VipsImage* in = image->image();
        const bool labq = in->Coding == VIPS_CODING_LABQ;
        const TModeDepth chosen = modeOf(in->Type, in->Bbits, labq);
        if (chosen.mode < 0)
            return -1;
        if (int16_t err = port->SetMode(chosen.mode))
            return err;
        if (int16_t err = port->SetDepth(chosen.depth))
            return err;

        qelTypes::TChannelMap map{};
        map.mode = -1;
        // The mode is read back from the port, so the composite set follows the mode the port
        // really holds.
        const int32_t mode = port->GetMode();
        map.composite = compositeOf(mode);
        const int32_t colour = vipslayer::CountChannels(map.composite);
        // LabQ packs three channels into four bytes, the last holding the low bits, so its fourth
        // band is not a transparency.
        const int32_t expected = colour + (labq ? 1 : 0);
        if (in->Bands != expected) {
            map.transparency = 0x1;
            // An RGB image with five bands gives 5 - 3 - 1 = 1: band four is the transparency and
            // extra becomes 0x1. With four bands alpha is 0 and extra stays empty.
            const int32_t alpha = in->Bands - expected - 1;
            // The mask stops at 56 bits, which also keeps the shift below the width of the 64-bit
            // type.
            if (alpha > 0)
                map.extra = alpha >= 56 ? ((uint64_t(1) << 56) - 1) : ((uint64_t(1) << alpha) - 1);
        }
        if (int16_t err = port->SetChannelMap(map))
            return err;
        // The rectangle runs top, left, bottom, right, so the height comes before the width.
        if (int16_t err = port->SetBounds(qelTypes::VRect{0, 0, in->Ysize, in->Xsize}))
            return err;

        // Turns pixels per millimetre into pixels per inch: about 11.811 becomes 300, stored in
        // 16.16 as 19660800. The constant is a float widened to double, so it is very slightly
        // below 25.4.
        const double factor = double(25.4f);
        if (hres)
            *hres = X2Fix(in->Xres * factor);
        if (vres)
            *vres = X2Fix(in->Yres * factor);

        if (resources) {
            // The resource data is loaded before the reader that supplied it is disposed of, and
            // its size is limited to what the int32_t argument can hold.
            void* reader = qel_RsrcCtrl_Init(in);
            unsigned long size = 0;
            void* data = nullptr;
            qel_RsrcCtrl_GetRsrcData(reader, &size, &data);
            // A malformed block sequence leaves the controller empty; the
            // pixels are still read.
            if (size && data && size <= 0x7FFFFFFFul)
                resources->LoadFromStream(data, int32_t(size));
            qel_RsrcCtrl_Dispose(reader);
        }
        readProfile(in, profile, profileSize);
        return _readRect(port, in);
    } catch (...) {
        vips_error_clear();
        return -1;
    }
}

int16_t CVipsLayerPort::_readRect(CPILayerPort* port, VipsImage* image)
{
    if (!port)
        return -29998;
    if (!image)
        return -29997;
    try {
        CNewDataController controller;
        // The layout comes from the port's channel map, so the map must be set before this method
        // is called.
        const vipslayer::TBandLayout layout(port->GetChannelMap());
        const bool labq = image->Coding == VIPS_CODING_LABQ;
        const int32_t sample = int32_t(vips_format_sizeof(image->BandFmt));
        const int32_t depth = port->GetDepth();
        // LabQ pixels are unpacked here, never in the region's memory (which
        // can be a read-only mapping of the file, or shared).
        std::vector<uint8_t> unpacked(labq ? size_t(kReadTile) * kReadTile * 3 : 0);
        return vipslayer::WalkRegion(image, kReadTile, kReadTile, [&](VipsRegion* region, const qelTypes::VRect& tile) {
            // The row step is the region's own line skip, which can be larger than the tile's
            // width in bytes.
            vipslayer::TTilePixels pixels{VIPS_REGION_ADDR(region, tile.left, tile.top),
                                          int64_t(VIPS_REGION_LSKIP(region)), sample, depth};
            if (labq) {
                // Rows in the buffer are always 64 x 3 = 192 bytes apart, even for a narrower
                // tile: the row at tile.top + 2 starts at byte 384. Only the tile's real width is
                // converted in each row.
                const int64_t rowBytes = int64_t(kReadTile) * 3;
                for (int32_t y = tile.top; y < tile.bottom; ++y)
                    if (qelCMM_ConvertLab2Lab(VIPS_REGION_ADDR(region, tile.left, y), qelCMM_LabQ,
                                              unpacked.data() + int64_t(y - tile.top) * rowBytes, qelCMM_LabPS,
                                              size_t(tile.right - tile.left)) != 0)
                        return int16_t(-29999);
                // From here the pixels describe the unpacked buffer, with one byte a sample,
                // instead of the region.
                pixels = vipslayer::TTilePixels{unpacked.data(), rowBytes, 1, depth};
            }
            return vipslayer::PutTile(port, &controller, layout, pixels, tile);
        });
    } catch (...) {
        // Exceptions end here, so a failure during the walk reaches the caller of ReadFile as
        // -29999 and not as its -1.
        return -29999;
    }
}
