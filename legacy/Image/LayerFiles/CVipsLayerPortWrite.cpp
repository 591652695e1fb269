// A layer port into a new engine image.

#include "CVipsLayerPort.h"

#include "CNewDataController.h"
#include "CPILayerPort.h"
#include "QelRegion.h"
#include "QelVImage.h"
#include "UImageIterator.h"
#include "VipsTileTransfer.h"

#include <cstdlib>
#include <memory>

namespace {

using qelTypes::TChannelMap;
using qelTypes::VPoint;
using qelTypes::VRect;

// Pairs the libvips label with the sample type. WriteFile takes the sample size from the format
// and casts the interpretation, held as a plain int, back to the enum when it sets the image's
// Type.
struct TTarget {
    int interpretation;
    VipsBandFormat format;
};

// The image's interpretation and band format for a port's mode and depth;
// false for a pair that has none.
bool targetOf(int32_t mode, int32_t depth, TTarget& t)
{
    // A depth of 1 or 32 leaves both flags false. The grey modes then test for 1 themselves; the
    // other modes refuse the pair, so mode 16 at depth 32 yields false.
    const bool deep = depth == 16;
    const bool plain = depth == 8;
    switch (mode) {
    case 0: case 1: case 10:
        if (deep)
            t = {VIPS_INTERPRETATION_GREY16, VIPS_FORMAT_USHORT};
        else if (plain || depth == 1)
            t = {VIPS_INTERPRETATION_B_W, VIPS_FORMAT_UCHAR};
        else
            return false;
        return true;
    case 3: case 11: case 16:
        if (!deep && !plain)
            return false;
        t = deep ? TTarget{VIPS_INTERPRETATION_RGB16, VIPS_FORMAT_USHORT} : TTarget{VIPS_INTERPRETATION_RGB, VIPS_FORMAT_UCHAR};
        return true;
    case 4: case 13:
        if (!deep && !plain)
            return false;
        t = {VIPS_INTERPRETATION_CMYK, deep ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR};
        return true;
    case 7: case 14:
        if (!deep && !plain)
            return false;
        t = {VIPS_INTERPRETATION_MULTIBAND, deep ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR};
        return true;
    case 9: case 12:
        if (!deep && !plain)
            return false;
        t = deep ? TTarget{VIPS_INTERPRETATION_LABS, VIPS_FORMAT_USHORT} : TTarget{VIPS_INTERPRETATION_LAB, VIPS_FORMAT_UCHAR};
        return true;
    default: return false;
    }
}

} // namespace

// Builds the image in a local wrapper and assigns it to the caller's image last, so a failed write
// leaves that image as it was. Null arguments and lack of memory have codes of their own,
// _writeRect's code passes through, and an exception becomes -1.
int16_t CVipsLayerPort::WriteFile(QelVImage* image, CPILayerPort* port, int hres, int vres, CPSRsrcController*)
{
    try {
        if (!port)
            return -29998;
        if (!image)
            return -29997;
        const qelTypes::VRect bounds = port->GetBounds();
        const int32_t mode = port->GetMode(), depth = port->GetDepth();
        const vipslayer::TBandLayout layout(port->GetChannelMap());
        TTarget target{};
        if (!targetOf(mode, depth, target))
            return -1;
        const int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
        if (width <= 0 || height <= 0 || layout.bands <= 0)
            return -1;
        // Widened before the first product, so the multiplication is not done in 32 bits. A 130 x
        // 70 port with five 8-bit bands takes 130 * 70 * 5 * 1 = 45500 bytes.
        const size_t bytes = size_t(width) * size_t(height) * size_t(layout.bands) * vips_format_sizeof(target.format);
        // Cleared: a 1-bit transfer sets one bit of each byte.
        void* buffer = std::calloc(bytes, 1);
        if (!buffer)
            return -108;
        std::unique_ptr<QelVImage> wrapped;
        try {
            // While construction can still throw, the buffer belongs to this function, hence the
            // free and rethrow; once it succeeds, nothing here frees the buffer.
            wrapped = std::make_unique<QelVImage>(buffer, width, height, layout.bands,
                                                  vips::VImage::TBandFmt(target.format), 1);
        } catch (...) {
            std::free(buffer);
            throw;
        }
        QelVImage& written = *wrapped;
        VipsImage* out = written.image();
        out->Bbits = depth == 1 ? 1 : int(vips_format_sizeof(target.format) * 8);
        out->Coding = VIPS_CODING_NONE;
        out->Type = VipsInterpretation(target.interpretation);
        // From 16.16 pixels per inch to the pixels per millimetre libvips keeps: 0x480000 / 65536
        // = 72, and 72 / 25.4 is about 2.835.
        out->Xres = double(hres) / 65536.0 / 25.4;
        out->Yres = double(vres) / 65536.0 / 25.4;
        if (int16_t err = _writeRect(out, port))
            return err;
        if (depth == 1) {
            // One bit a pixel in the sample's top bit: whole black or white.
            auto* p = static_cast<uint8_t*>(buffer);
            // Depth 1 selects one byte a sample, so the byte count is also the sample count. This
            // has to follow _writeRect, which fills in the bits.
            for (size_t i = 0; i < bytes; ++i)
                p[i] = (p[i] & 0x80) ? 255 : 0;
        }
        *image = written;
        return 0;
    } catch (...) {
        vips_error_clear();
        return -1;
    }
}

// Copies from the port into the image through GetTile. Nothing here copies a region back, so the
// image needs regions that point into its own memory, as with the buffer WriteFile wraps.
int16_t CVipsLayerPort::_writeRect(VipsImage* image, CPILayerPort* port)
{
    if (!port)
        return -29998;
    if (!image)
        return -29997;
    try {
        CNewDataController controller;
        const vipslayer::TBandLayout layout(port->GetChannelMap());
        const int32_t sample = int32_t(vips_format_sizeof(image->BandFmt));
        const int32_t depth = port->GetDepth();
        qelTypes::VPoint origin{}, size{};
        port->GetTileGrid(origin, size);
        if (size.v <= 0 || size.h <= 0)
            return -29999;
        // Steps by the port's own tile size, so on a grid that starts at 0,0 a read stays within
        // one host tile: 65 x 65 pixels with tiles of 32 take 3 x 3 steps.
        return vipslayer::WalkRegion(image, size.h, size.v, [&](VipsRegion* region, const qelTypes::VRect& tile) {
            const vipslayer::TTilePixels pixels{VIPS_REGION_ADDR(region, tile.left, tile.top),
                                                int64_t(VIPS_REGION_LSKIP(region)), sample, depth};
            return vipslayer::GetTile(port, &controller, layout, pixels, tile);
        });
    } catch (...) {
        return -29999;
    }
}
