#pragma once

// A host stand-in with layer ports, and engine images made in memory, for
// the image-file layer tests.

#include "CNewDataController.h"
#include "CPILayerPort.h"
#include "ChannelPortTraffic.h"
#include "HostFixture.h"
#include "QelVImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace layerfilestest {

using qelTypes::TChannelMap;
using qelTypes::VRect;

inline TChannelMap Map(uint64_t composite, uint64_t transparency = 0, uint64_t alpha = 0)
{
    // The mode stays zero here; a test that needs one sets it on the returned map.
    TChannelMap map{};
    map.composite = composite;
    map.transparency = transparency;
    map.extra = alpha;
    return map;
}

// A value that differs at every sample of an image.
inline uint32_t Sample(int band, int x, int y, int bits)
{
    // For band 0, x 7, y 3 this is 49 + 39 = 88: 88 at 8 bits, 88 * 97 = 8536 at 16. At 1 bit the
    // samples form a checkerboard of 0 and 255, shifted by one for each band.
    const uint32_t v = uint32_t(x * 7 + y * 13 + band * 61);
    return bits == 8 || bits == 1 ? (bits == 1 ? ((x + y + band) & 1 ? 255u : 0u) : v & 0xFF) : (v * 97u) & 0xFFFF;
}

// An image of the interpretation in memory, its samples from Sample (32-bit
// samples are floats of Sample / 256).
inline QelVImage MakeImage(int width, int height, int bands, int interpretation, int bits, double xres = 5.0,
                           double yres = 4.0, int coding = VIPS_CODING_NONE)
{
    const VipsBandFormat format = bits == 32 ? VIPS_FORMAT_FLOAT : bits == 16 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR;
    const size_t sample = vips_format_sizeof(format);
    auto* data = static_cast<uint8_t*>(std::calloc(size_t(width) * height * bands, sample));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bands; ++b) {
                // Bands are interleaved: in a 3-band 16-bit image 20 wide, band 1 of pixel (2, 1)
                // lies at ((20 + 2) * 3 + 1) * 2 = 134.
                uint8_t* at = data + ((size_t(y) * width + x) * bands + b) * sample;
                const uint32_t v = Sample(b, x, y, bits);
                if (bits == 32) {
                    const float f = float(v) / 256.0f;
                    std::memcpy(at, &f, 4);
                } else if (bits == 16) {
                    const uint16_t s = uint16_t(v);
                    std::memcpy(at, &s, 2);
                } else {
                    *at = uint8_t(v);
                }
            }
    QelVImage image(data, width, height, bands, vips::VImage::TBandFmt(format), 1);
    image.image()->Type = VipsInterpretation(interpretation);
    image.image()->Coding = VipsCoding(coding);
    image.image()->Bbits = bits;
    // libvips counts pixels per millimetre, so the default 5.0 is 127 per inch.
    image.image()->Xres = xres;
    image.image()->Yres = yres;
    return image;
}

// The whole image's samples, as bytes.
inline std::vector<uint8_t> Pixels(const QelVImage& image)
{
    VipsImage* in = image.image();
    const size_t bytes = VIPS_IMAGE_SIZEOF_LINE(in) * size_t(in->Ysize);
    std::vector<uint8_t> out(bytes);
    // Preparing a region computes the pixels of an image that is not yet in memory. Rows are
    // copied singly because a region's row stride need not equal the packed line size.
    VipsRegion* region = vips_region_new(in);
    VipsRect all{0, 0, in->Xsize, in->Ysize};
    EXPECT_EQ(vips_region_prepare(region, &all), 0);
    for (int y = 0; y < in->Ysize; ++y)
        std::memcpy(out.data() + size_t(y) * VIPS_IMAGE_SIZEOF_LINE(in), VIPS_REGION_ADDR(region, 0, y),
                    VIPS_IMAGE_SIZEOF_LINE(in));
    g_object_unref(region);
    return out;
}

class LayerFilesTest : public qelhost::testing::HostFixture {
protected:
    PSChannelPortsSuite1* suite() { return const_cast<PSChannelPortsSuite1*>(ports()); }

    CPILayerPort& port(int32_t tile = 128)
    {
        // Set before the port is constructed, so that the host already has this tile size when the
        // port is made.
        host().config().tileSize = tile;
        // The vector holds pointers, so a returned reference stays good when later ports make it
        // grow.
        _ports.push_back(std::make_unique<CPILayerPort>(suite(), 1, nullptr, 8));
        return *_ports.back();
    }

    // The host port of channel `index` of the port's selected channels.
    PIChannelPort channel(CPILayerPort& p, int index)
    {
        PIChannelPort list[64];
        int32_t count = 0, transparency = -1;
        p.GetChannelPortArray(p.GetChannelMap(), list, count, transparency);
        EXPECT_LT(index, count);
        return index < count ? list[index] : nullptr;
    }

    // One sample of a channel as an integer (the bits of a float at 32).
    uint32_t at(PIChannelPort port, int x, int y, int32_t depth)
    {
        // Edges run top, left, bottom, right, hence y before x.
        uint8_t bytes[4] = {};
        ::VRect rect{y, x, y + 1, x + 1};
        PixelMemoryDesc m{bytes, depth == 1 ? 8 : depth, depth == 1 ? 8 : depth, 0, depth};
        EXPECT_EQ(suite()->ReadPixelsFromLevel(port, 0, &rect, &m), 0);
        // The single pixel sits in the top bit of the byte.
        if (depth == 1)
            return bytes[0] >> 7;
        uint32_t v = 0;
        std::memcpy(&v, bytes, size_t(std::max(1, depth / 8)));
        return v;
    }

    qelhost::PortTraffic traffic(PIChannelPort p) { return qelhost::portTraffic(host(), p); }

    void TearDown() override
    {
        // The ports were built on the host's suite, so they go first.
        _ports.clear();
        HostFixture::TearDown();
    }

private:
    std::vector<std::unique_ptr<CPILayerPort>> _ports;
};

} // namespace layerfilestest
