#pragma once

// Builders shared by the separation model's tests.

#include "CConvertRGBLABHSBIF.h"
#include "CCurveKinds.h"
#include "CNewDataController.h"
#include "CSepFilterHSB.h"
#include "CSeparation.h"
#include "CSeparationIF.h"
#include "CSeparationItem.h"
#include "PlaneBlock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace septest {

constexpr uint32_t kHSB = QelFourCC("sHSB");

inline std::vector<char> streamOf(CSeparation& set)
{
    std::vector<char> bytes(set.GetStreamSize());
    int used = 0;
    EXPECT_EQ(set.SaveToStreamOffset(bytes.data(), &used), 0);
    EXPECT_EQ(used, int(bytes.size()));
    return bytes;
}

inline uint32_t be32(const std::vector<char>& b, size_t at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.data() + at);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline void putBe32(std::vector<char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
}

inline CSeparationItem* addItem(CSeparation& set, const char* name, uint8_t r, uint8_t g, uint8_t b)
{
    CSeparationItem* item = set.NewItem(nullptr);
    item->SetName(name);
    const uint8_t c[4] = {r, g, b, 0};
    item->SetColorBase(c, 0);
    return item;
}

// A set of two items, the second with an HSB filter carrying a name, a mode,
// an intensity and a changed saturation curve.
inline void fill(CSeparation& set)
{
    const unsigned char name[] = "\x06"
                                 "Design";
    set.SetName(name);
    CSeparationItem* a = addItem(set, "Sep 1", 0, 0, 255);
    a->SetOpacity(80);
    a->SetContrast(40);
    CSeparationItem* b = addItem(set, "Sep 2", 20, 200, 30);
    b->SetSpotColor(1);
    b->SetAutomatic(1);
    b->SetVisible(0);
    auto* f = static_cast<CSepFilterHSB*>(b->NewFilter(kHSB));
    f->SetName("Auto HSB");
    f->SetMode(2);
    f->SetIntensity(-60);
    f->GetCurveSaturation()->Reset(3, nullptr);
    f->GetCurveHue()->LockAdd();
}

// Rows of RGB pixels (`width` a row, all of them in one row for 0)
// converted to the ten planes the filters read, and one channel filled with
// `start`; run() prepares a filter and runs its pixel filter over the tile.
struct TTile {
    using TImageRect = qelTypes::TImageRect;
    std::vector<uint8_t> planes, channel;
    TImageRect src{}, dst{};
    qelTypes::VRect rect{};
    CSeparationIF::TPixelMask mask{};

    TTile(const std::vector<std::array<uint8_t, 3>>& pixels, uint8_t start, int width = 0)
    {
        const int n = int(pixels.size());
        const int w = width > 0 ? width : n;
        const int h = n / w;
        std::vector<uint8_t> rgb;
        for (const auto& p : pixels)
            rgb.insert(rgb.end(), p.begin(), p.end());
        planes.assign(size_t(n) * 10, 0);
        channel.assign(size_t(n), start);
        src = block(rgb.data(), 3, w, h);
        dst = block(planes.data(), 10, w, h);
        rect = qelTypes::VRect{0, 0, h, w};
        CConvertRGBLABHSBIF convert;
        EXPECT_EQ(convert.Filter(&src, &dst, &rect, &rect), 0);
        src = block(planes.data(), 10, w, h);
        dst = block(channel.data(), 1, w, h);
    }
    static TImageRect block(uint8_t* data, int planes, int width, int height = 1)
    {
        return PlaneBlock(data, planes, width, height);
    }
    // Plane k of pixel i.
    int plane(int i, int k) const { return planes[size_t(i) * 10 + size_t(k)]; }
    std::vector<uint8_t> run(CSeparationFilter& f, int32_t preview = 0)
    {
        f.PrepareImageFilter(&preview);
        EXPECT_EQ(f.GetImageFilter()->Filter(&src, &dst, &rect, &rect), 0);
        return channel;
    }
};

// A free-mode selection curve whose weight table is weight(i) (0 none, 255
// full; values other than 0 and 255 are kept to the percent).
inline void setWeights(CCurveBezier& curve, int rebuild, const std::function<uint8_t(int)>& weight)
{
    curve.SetMode(CCurve::kModeFree);
    for (int i = 0; i < CCurveBezier::kTableSize; ++i)
        curve.GetTable()[i] = weight(i);
    curve.Reset(rebuild, nullptr);
}

// A level curve of straight pieces through the given (output v, input h)
// points, handles on their anchors.
inline void setLevel(CCurveLevel& curve, std::initializer_list<qelTypes::VPoint> points)
{
    curve.Empty();
    for (const qelTypes::VPoint& p : points) {
        const TCB2Point record{p, p, p};
        curve.AddItems(&record, 1);
    }
}

// A filter's record written into bytes.
inline std::vector<char> filterBytes(CSeparationFilter& f)
{
    std::vector<char> bytes(f.GetStreamSize());
    int used = 0;
    EXPECT_EQ(f.SaveToStreamOffset(bytes.data(), &used), 0);
    EXPECT_EQ(used, int(bytes.size()));
    return bytes;
}

inline int16_t loadFilter(CSeparationFilter& f, const std::vector<char>& bytes, int* used = nullptr)
{
    int n = 0;
    const int16_t r = f.LoadFromStreamOffset(bytes.data(), long(bytes.size()), &n);
    if (used)
        *used = n;
    return r;
}

} // namespace septest
