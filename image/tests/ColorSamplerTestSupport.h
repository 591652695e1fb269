// Records and designs for the colour sampler's tests: a record builder that
// owns the colour tables and curves it points at, and a painter that runs the
// filter through the band runner.
#pragma once

#include "CColorSamplerIF.h"
#include "FilterRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace samplertest {

using Colour = std::array<uint8_t, 4>;
using Table = std::vector<uint8_t>; // 256 entries of four bytes

// Every entry the colour (ink at any level), entry 255 white (no ink).
inline Table Flat(Colour c)
{
    Table t(1024);
    for (int j = 0; j < 256; ++j)
        for (int k = 0; k < 4; ++k)
            t[size_t(4 * j + k)] = j == 255 ? 255 : c[size_t(k)];
    return t;
}

// Entry j is (j, j, j, j).
inline Table Levels()
{
    Table t(1024);
    for (int j = 0; j < 256; ++j)
        for (int k = 0; k < 4; ++k)
            t[size_t(4 * j + k)] = uint8_t(j);
    return t;
}

struct Record {
    TColorSamplerData d{};
    std::vector<std::unique_ptr<Table>> owned;

    Record(int16_t space, int32_t simulation)
    {
        d.version = 2;
        d.colorSpace = space;
        d.simulationType = simulation;
        d.backPredominance = 255;
        d.forePredominance = 255;
        d.darkPredominance = 0;
        d.supportDensity = 255;
        d.maxInk = 57 * 255;
        for (int s = 0; s < TColorSamplerData::kSlots; ++s)
            d.textureValue[s] = -1;
    }

    unsigned char* keep(const Table& t)
    {
        owned.push_back(std::make_unique<Table>(t));
        return owned.back()->data();
    }

    // Appends a slot; returns its index.
    int Slot(int method, int channel, const Table& table, int transparency = 255)
    {
        const int s = d.channelCount++;
        d.channelMethod[s] = method;
        d.channelNo[s] = channel;
        d.channelGradient[s] = keep(table);
        d.channelGradientRGB[s] = d.channelGradient[s];
        d.transparency[s] = transparency;
        return s;
    }
};

// Paints the design into a destination of `planes` planes; the answer's
// pixels in row order, `planes` bytes each.
struct Painted {
    int16_t result;
    std::vector<uint8_t> pixels;
};

inline Painted Paint(CColorSamplerIF& filter, filtertest::Block& design, int planes, bool planar, int tasks = 1,
                     qelTypes::VRect bounds = {0, 0, 0, 0})
{
    const int w = design.rect.bounds.right - design.rect.bounds.left;
    const int h = design.rect.bounds.bottom - design.rect.bounds.top;
    filtertest::Block out(w, h, planes, planar, 8, 3, 0x5A);
    if (bounds.bottom > bounds.top)
        out.rect.bounds = bounds;
    qelTypes::VRect rect{0, 0, h, w};
    filtertest::FilterRunner runner(tasks);
    Painted p;
    p.result = runner.Run(filter, &design.rect, &out.rect, &rect, &rect);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < planes; ++k)
                p.pixels.push_back(out.at(x, y, k));
    return p;
}

inline Painted Paint(Record& record, filtertest::Block& design, int planes, bool planar = true, int tasks = 1)
{
    CColorSamplerIF filter;
    filter.SetFilterData(reinterpret_cast<char*>(&record.d));
    return Paint(filter, design, planes, planar, tasks);
}

using Routine = int16_t (CColorSamplerIF::*)(qelTypes::TImageRect*, qelTypes::TImageRect*, qelTypes::VRect*,
                                             qelTypes::VRect*);

// Calls one routine directly on a one-pixel design whose planes hold
// `values`; the answer is the destination's planes (0x5A where nothing was
// written).
inline std::vector<uint8_t> PaintPixel(Record& record, Routine routine, const std::vector<uint8_t>& values,
                                       int planes)
{
    filtertest::Block design(1, 1, std::max<int>(1, int(values.size())), false);
    for (size_t k = 0; k < values.size(); ++k)
        design.at(0, 0, int(k)) = values[k];
    filtertest::Block out(1, 1, planes, false, 8, 3, 0x5A);
    CColorSamplerIF filter;
    filter.SetFilterData(reinterpret_cast<char*>(&record.d));
    qelTypes::VRect rect{0, 0, 1, 1};
    EXPECT_EQ((filter.*routine)(&design.rect, &out.rect, &rect, &rect), 0);
    return std::vector<uint8_t>(out.bytes.begin(), out.bytes.end());
}

} // namespace samplertest
