#pragma once

// A host stand-in with layer ports over its channel ports, filled and read
// back pixel by pixel, for the pixel procedures' tests.

#include "CNewDataController.h"
#include "CPILayerPort.h"
#include "CPSLayerProcs.h"
#include "ChannelPortTraffic.h"
#include "HostFixture.h"
#include "UPSLayerProcs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace layerprocstest {

using qelTypes::TChannelMap;
using qelTypes::TImageRect;
using qelTypes::VPoint;
using qelTypes::VRect;

inline TChannelMap Map(uint64_t composite, uint64_t transparency = 0, uint64_t alpha = 0)
{
    TChannelMap map{};
    map.composite = composite;
    map.transparency = transparency;
    map.extra = alpha;
    return map;
}

// A pattern that differs at every pixel of a channel.
inline uint32_t Pattern(int channel, int x, int y)
{
    return uint32_t((x * 7 + y * 13 + channel * 61) & 0xFF);
}

class LayerProcsTest : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        _savedBands = UPSLayerProcs::sAsyncFilterCount;
    }
    void TearDown() override
    {
        UPSLayerProcs::sAsyncFilterCount = _savedBands;
        _ports.clear();
        HostFixture::TearDown();
    }

    PSChannelPortsSuite1* suite() { return const_cast<PSChannelPortsSuite1*>(ports()); }

    // A layer port of the mode over `bounds` with the composite channels of
    // the mask (and a transparency channel), host tiles of `tile` pixels.
    CPILayerPort& layer(const VRect& bounds, uint64_t composite, bool transparency = false, int32_t mode = 3,
                        int32_t depth = 8, int32_t tile = 128)
    {
        host().config().tileSize = tile;
        _ports.push_back(std::make_unique<CPILayerPort>(suite(), mode, "layer", depth));
        CPILayerPort& port = *_ports.back();
        EXPECT_EQ(port.SetChannelMap(Map(composite, transparency ? 1 : 0)), 0);
        EXPECT_EQ(port.SetBounds(bounds), 0);
        return port;
    }

    // The host port of channel `index` of the map's list.
    PIChannelPort channel(CPILayerPort& port, const TChannelMap& map, int index)
    {
        PIChannelPort list[64];
        int32_t count = 0, transparency = -1;
        port.GetChannelPortArray(map, list, count, transparency);
        EXPECT_LT(index, count);
        return list[index];
    }

    // Every pixel of a channel set by f(x, y) (8-bit samples).
    void fill(PIChannelPort port, const VRect& r, const std::function<uint32_t(int, int)>& f, int32_t depth = 8)
    {
        const int w = r.right - r.left, hgt = r.bottom - r.top, bytes = depth / 8;
        std::vector<uint8_t> data(size_t(w) * hgt * bytes);
        for (int y = 0; y < hgt; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t value = f(r.left + x, r.top + y);
                if (bytes == 1)
                    data[size_t(y) * w + x] = uint8_t(value);
                else {
                    const uint16_t s = uint16_t(value);
                    std::memcpy(&data[(size_t(y) * w + x) * 2], &s, 2);
                }
            }
        ::VRect rect{r.top, r.left, r.bottom, r.right};
        PixelMemoryDesc m{data.data(), w * depth, depth, 0, depth};
        ASSERT_EQ(suite()->WritePixelsToBaseLevel(port, &rect, &m), 0);
    }

    std::vector<uint32_t> read(PIChannelPort port, const VRect& r, int32_t depth = 8)
    {
        const int w = r.right - r.left, hgt = r.bottom - r.top, bytes = depth / 8;
        std::vector<uint8_t> data(size_t(w) * hgt * bytes);
        ::VRect rect{r.top, r.left, r.bottom, r.right};
        PixelMemoryDesc m{data.data(), w * depth, depth, 0, depth};
        EXPECT_EQ(suite()->ReadPixelsFromLevel(port, 0, &rect, &m), 0);
        std::vector<uint32_t> out(size_t(w) * hgt);
        for (size_t i = 0; i < out.size(); ++i) {
            if (bytes == 1)
                out[i] = data[i];
            else {
                uint16_t s;
                std::memcpy(&s, &data[i * 2], 2);
                out[i] = s;
            }
        }
        return out;
    }

    // The first n channels of the map with their patterns (channel + salt).
    void fillAll(CPILayerPort& port, const TChannelMap& map, int n, const VRect& r, int salt = 0)
    {
        for (int c = 0; c < n; ++c)
            fill(channel(port, map, c), r, [c, salt](int x, int y) { return Pattern(c + salt, x, y); });
    }

    uint32_t at(PIChannelPort port, int x, int y) { return read(port, VRect{y, x, y + 1, x + 1})[0]; }

    qelhost::PortTraffic traffic(PIChannelPort port) { return qelhost::portTraffic(host(), port); }

    CNewDataController controller;

private:
    std::vector<std::unique_ptr<CPILayerPort>> _ports;
    int32_t _savedBands = 0;
};


} // namespace layerprocstest
