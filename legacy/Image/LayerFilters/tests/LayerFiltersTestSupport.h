#pragma once

// A host stand-in document read through the channel-pixels service into
// layer filter chains: the layer ports reachable by the service, pixels
// read back from ports, and image filters that count their calls.

#include "CNewDataController.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerFilterItem.h"
#include "CPILayerPort.h"
#include "CPILayerReader.h"
#include "CStProgress.h"
#include "CStTestAbort.h"
#include "HostFixture.h"
#include "UPSLayerProcs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace layerfilterstest {

using qelTypes::TChannelMap;
using qelTypes::TImageRect;
using qelTypes::VPoint;
using qelTypes::VRect;

inline TChannelMap RGBMap(uint64_t composite = 7)
{
    TChannelMap map{};
    map.mode = 3;
    map.composite = composite;
    return map;
}

// The document's sample of channel c at (x, y).
inline uint32_t DocSample(int c, int x, int y)
{
    return uint32_t((c * 70 + y * 5 + x * 3) & 0xFF);
}

// Adds `step` to every sample of its source into its destination (in place
// without a source) and counts its calls; serial, so the calls are tiles.
class CountingFilter : public CImageFilter {
public:
    explicit CountingFilter(int step = 1) : _step(step) {}
    std::atomic<int> calls{0};
    int16_t result = 0;

    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* sr, VRect* dr) override
    {
        ++calls;
        if (result != 0)
            return result;
        TImageRect* from = src ? src : dst;
        const VRect& fr = src ? *sr : *dr;
        const int planes = dst->hiPlane - dst->loPlane + 1;
        for (int y = 0; y < dr->bottom - dr->top; ++y)
            for (int x = 0; x < dr->right - dr->left; ++x)
                for (int k = 0; k < planes; ++k) {
                    const uint8_t s = static_cast<const uint8_t*>(
                        from->data)[(fr.top + y) * from->rowBytes + (fr.left + x) * from->colBytes +
                                    k * from->planeBytes];
                    static_cast<uint8_t*>(dst->data)[(dr->top + y) * dst->rowBytes +
                                                     (dr->left + x) * dst->colBytes + k * dst->planeBytes] =
                        uint8_t(s + _step);
                }
        return 0;
    }
    bool IsParallelFilter() override { return false; }

private:
    int _step;
};

// An item over a counting filter.
class CountingItem : public CPILayerFilterItem {
public:
    CountingItem(PSChannelPortsSuite1* suite, CMemoryController* controller, int step = 1)
        : CPILayerFilterItem(suite, controller, &filter), filter(step)
    {
    }
    CountingFilter filter;
};

// Stops after `allowed` questions.
class StopAfter : public CStTestAbort {
public:
    explicit StopAfter(int allowed) : _allowed(allowed) {}
    int CustomTest() override { return _allowed-- > 0 ? 0 : 1; }

private:
    int _allowed;
};

class RecordProgress : public CStProgress {
public:
    std::vector<std::pair<double, double>> updates;
    void CustomUpdateProgress(double done, double total) override { updates.emplace_back(done, total); }
};

class LayerFiltersTest : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        _savedBands = UPSLayerProcs::sAsyncFilterCount;
        UPSLayerProcs::sAsyncFilterCount = 1;
    }
    void TearDown() override
    {
        UPSLayerProcs::sAsyncFilterCount = _savedBands;
        HostFixture::TearDown();
    }

    PSChannelPortsSuite1* suite() { return const_cast<PSChannelPortsSuite1*>(ports()); }

    // An RGB document whose samples are DocSample, and the repeat-tile
    // record of its whole area.
    qelTypes::TVRapportInfo document(int32_t width, int32_t height)
    {
        qelhost::Document& doc = rgbDocument(width, height);
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    doc.layers[0].planes[size_t(c)]->setSample(x, y, DocSample(c, x, y));
        qelTypes::TVRapportInfo rapport{};
        rapport.rapportRect = VRect{0, 0, height, width};
        rapport.finalRect = rapport.rapportRect;
        return rapport;
    }

    // The samples of composite channel c of a port over r, row by row.
    std::vector<uint32_t> samples(CPILayerPort* port, int c, const VRect& r)
    {
        std::vector<uint32_t> out;
        if (!port)
            return out;
        CPIChannelPort* channel = port->GetCompositeChannel();
        for (int k = 0; k < c && channel; ++k)
            channel = static_cast<CPIChannelPort*>(channel->GetNextItem());
        if (!channel)
            return out;
        std::vector<uint8_t> data(size_t(r.right - r.left) * size_t(r.bottom - r.top));
        ::VRect rect{r.top, r.left, r.bottom, r.right};
        PixelMemoryDesc m{data.data(), (r.right - r.left) * 8, 8, 0, 8};
        EXPECT_EQ(suite()->ReadPixelsFromLevel(channel->GetPIChannelPort(), 0, &rect, &m), 0);
        out.assign(data.begin(), data.end());
        return out;
    }

    // The samples of channel c of a port over r at the depth (8 or 16), row
    // by row: composites first, the transparency for c = -1.
    std::vector<uint32_t> portSamples(CPILayerPort* port, int c, const VRect& r, int depth)
    {
        std::vector<uint32_t> out;
        if (!port) {
            ADD_FAILURE() << "no port";
            return out;
        }
        CPIChannelPort* channel = c < 0 ? port->GetTransparencyChannel() : port->GetCompositeChannel();
        for (int k = 0; k < c && channel; ++k)
            channel = static_cast<CPIChannelPort*>(channel->GetNextItem());
        if (!channel) {
            ADD_FAILURE() << "no channel " << c;
            return out;
        }
        const size_t count = size_t(r.right - r.left) * size_t(r.bottom - r.top);
        std::vector<uint16_t> data(count);
        ::VRect rect{r.top, r.left, r.bottom, r.right};
        PixelMemoryDesc m{data.data(), (r.right - r.left) * depth, depth, 0, depth};
        EXPECT_EQ(suite()->ReadPixelsFromLevel(channel->GetPIChannelPort(), 0, &rect, &m), 0);
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
        for (size_t i = 0; i < count; ++i)
            out.push_back(depth == 16 ? data[i] : bytes[i]);
        return out;
    }

    // The expected samples: the mean of the scale x scale document pixels a
    // sample covers (rounded half up, as a reduced read averages), plus step.
    static std::vector<uint32_t> expected(int c, const VRect& r, int step = 0, int scale = 1)
    {
        std::vector<uint32_t> out;
        const uint32_t n = uint32_t(scale * scale);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                uint32_t sum = 0;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        sum += DocSample(c, x * scale + dx, y * scale + dy);
                out.push_back(((sum + n / 2) / n + uint32_t(step)) & 0xFF);
            }
        return out;
    }

    // The channel-pixels plays journalled since the mark.
    std::vector<std::string> reads(size_t mark)
    {
        std::vector<std::string> out;
        const std::vector<std::string> lines = host().journal().entries();
        for (size_t k = mark; k < lines.size(); ++k)
            if (lines[k].rfind("play ", 0) == 0 && lines[k].find("'Read'") != std::string::npos)
                out.push_back(lines[k]);
        return out;
    }
    size_t mark() { return host().journal().mark(); }

    CNewDataController controller;

private:
    int32_t _savedBands = 0;
};

} // namespace layerfilterstest
