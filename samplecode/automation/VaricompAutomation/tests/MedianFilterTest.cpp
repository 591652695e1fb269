// The median separation filter on small planar blocks, alone and on the
// layer pipeline's band runner.
#include "CCurveKinds.h"
#include "CMedianIF.h"
#include "CNewDataController.h"
#include "CSepFilterMedian.h"
#include "CSeparationItem.h"
#include "SeparationTestSupport.h"
#include "UPSLayerProcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

using namespace septest;
using qelTypes::TImageRect;
using qelTypes::VRect;

// A source of `planes` interleaved planes, the destination grown by
// `radius` on every side, each plane filled by value(plane, y, x); and a
// destination channel of `start`.
struct TWindowed {
    int width, height, radius, planes;
    std::vector<uint8_t> source, channel;
    TImageRect src{}, dst{};
    VRect srcRect{}, dstRect{};
    TWindowed(int w, int h, int r, int p, const std::function<uint8_t(int, int, int)>& value,
              uint8_t start = 77)
        : width(w), height(h), radius(r), planes(p)
    {
        const int sw = w + 2 * r, sh = h + 2 * r;
        source.resize(size_t(sw) * sh * p);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                for (int k = 0; k < p; ++k)
                    source[(size_t(y) * sw + x) * p + k] = value(k, y, x);
        channel.assign(size_t(w) * h, start);
        src = TTile::block(source.data(), p, sw, sh);
        dst = TTile::block(channel.data(), 1, w, h);
        srcRect = VRect{0, 0, sh, sw};
        dstRect = VRect{0, 0, h, w};
    }
    int16_t run(CSepFilterMedian& f)
    {
        f.PrepareImageFilter(nullptr);
        return f.GetImageFilter()->Filter(&src, &dst, &srcRect, &dstRect);
    }
    uint8_t at(int y, int x) const { return channel[size_t(y) * width + x]; }
};

TEST(MedianFilter, DefaultsAndRadiusLimits)
{
    CNewDataController mc;
    CSepFilterMedian f(&mc, nullptr);
    EXPECT_EQ(f.GetClassID(), QelFourCC("sMed"));
    EXPECT_EQ(f.GetSeparationNo(), -1);
    EXPECT_EQ(f.GetKernelRadius(), 1);
    CCurveLevel identity(&mc);
    identity.Reset(1, nullptr);
    EXPECT_TRUE(static_cast<CList&>(*f.GetCurveLevel()) == static_cast<CList&>(identity));
    EXPECT_TRUE(f.GetImageFilter()->IsParallelFilter());
    // A radius past 64 would make (2r + 1) squared overflow and windows no
    // memory can hold.
    f.SetKernelRadius(1000);
    EXPECT_EQ(f.GetKernelRadius(), 64);
    f.SetKernelRadius(-3);
    EXPECT_EQ(f.GetKernelRadius(), 0);
    f.SetKernelRadius(3);
    f.SetSeparationNo(4);
    f.PrepareImageFilter(nullptr);
    const auto& r = f.GetPixelFilter()->Record();
    EXPECT_EQ(r.intensity, 255);
    EXPECT_EQ(r.radius, 3);
    EXPECT_EQ(r.separation, 4);

    // The source is the destination grown by the radius, with its map.
    VRect dst{10, 20, 30, 40}, src{};
    qelTypes::TChannelMap dstMap{}, srcMap{};
    dstMap.mode = 7;
    dstMap.extra = 0x5;
    int mode = 99;
    ASSERT_EQ(f.GetImageFilter()->CalculateSrcInfo(&src, &srcMap, &mode, &dst, &dstMap, 7), 0);
    EXPECT_EQ(src.top, 7);
    EXPECT_EQ(src.left, 17);
    EXPECT_EQ(src.bottom, 33);
    EXPECT_EQ(src.right, 43);
    EXPECT_EQ(srcMap.extra, 0x5u);
    EXPECT_EQ(mode, 99) << "the source mode is not written";
}

TEST(MedianFilter, RemovesASpeckAndKeepsEdgesByTheGrownMargin)
{
    CNewDataController mc;
    CSepFilterMedian f(&mc, nullptr);
    f.SetSeparationNo(0);
    TWindowed speck(5, 5, 1, 1, [](int, int y, int x) { return uint8_t(y == 3 && x == 3 ? 0 : 255); });
    ASSERT_EQ(speck.run(f), 0);
    EXPECT_EQ(speck.channel, std::vector<uint8_t>(25, 255));

    // On a ramp every window's median is its centre, so each destination
    // pixel, the corners included, takes the source pixel under it.
    for (int r : {1, 2, 3}) {
        f.SetKernelRadius(r);
        const int sw = 6 + 2 * r;
        TWindowed ramp(6, 4, r, 1, [sw](int, int y, int x) { return uint8_t(y * sw + x); });
        ASSERT_EQ(ramp.run(f), 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(ramp.at(y, x), (y + r) * sw + x + r) << "radius " << r << " at " << y << ", " << x;
    }

    // Radius 0 switches the filter off.
    f.SetKernelRadius(0);
    TWindowed off(3, 3, 0, 1, [](int, int y, int x) { return uint8_t(y * 3 + x); });
    ASSERT_EQ(off.run(f), 0);
    EXPECT_EQ(off.channel, std::vector<uint8_t>(9, 77));
}

TEST(MedianFilter, WritesOnePlaneOfAnInterleavedDestination)
{
    // The destination's column step is its own: the windows' scratch memory
    // keeps one byte a pixel whatever it is.
    CNewDataController mc;
    CSepFilterMedian f(&mc, nullptr);
    f.SetSeparationNo(0);
    TWindowed t(3, 2, 1, 1, [](int, int y, int x) { return uint8_t(10 * y + x); });
    std::vector<uint8_t> wide(3 * 2 * 3, 1);
    t.dst = TTile::block(wide.data(), 3, 3, 2);
    ASSERT_EQ(t.run(f), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const size_t at = (size_t(y) * 3 + x) * 3;
            EXPECT_EQ(wide[at], 10 * (y + 1) + x + 1) << y << ", " << x;
            EXPECT_EQ(wide[at + 1], 1);
            EXPECT_EQ(wide[at + 2], 1);
        }
}

TEST(MedianFilter, SmoothsTheChosenSeparationsPlane)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    auto* f = static_cast<CSepFilterMedian*>(item.NewFilter(QelFourCC("sMed")));
    // Plane 1 holds a checkerboard of 0 and 200: each window holds five of
    // its centre's value and four of the other. The other planes are 9.
    auto value = [](int k, int y, int x) { return uint8_t(k == 1 ? ((x + y) % 2 ? 200 : 0) : 9); };
    f->SetSeparationNo(1);
    TWindowed a(4, 3, 1, 3, value);
    ASSERT_EQ(a.run(*f), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(a.at(y, x), (x + y) % 2 ? 200 : 0) << y << ", " << x;
    f->SetSeparationNo(2);
    TWindowed b(4, 3, 1, 3, value);
    ASSERT_EQ(b.run(*f), 0);
    EXPECT_EQ(b.channel, std::vector<uint8_t>(12, 9));
    // The mode and preview kind do not act.
    f->SetMode(2);
    TWindowed c(4, 3, 1, 3, value);
    ASSERT_EQ(c.run(*f), 0);
    EXPECT_EQ(c.channel, std::vector<uint8_t>(12, 9));
    // No such plane: nothing written.
    for (int32_t no : {-1, 3}) {
        f->SetSeparationNo(no);
        TWindowed d(4, 3, 1, 3, value);
        ASSERT_EQ(d.run(*f), 0);
        EXPECT_EQ(d.channel, std::vector<uint8_t>(12, 77)) << no;
    }
}

TEST(MedianFilter, RefusesWindowsItCannotHoldOrReach)
{
    CNewDataController mc;
    CSepFilterMedian f(&mc, nullptr);
    f.SetSeparationNo(0);
    // A source not grown by the radius: the windows would reach past it.
    TWindowed flat(4, 4, 0, 1, [](int, int, int) { return uint8_t(5); });
    ASSERT_EQ(flat.run(f), CImageFilter::kParamErr);
    EXPECT_EQ(flat.channel, std::vector<uint8_t>(16, 77));
    TWindowed moved(4, 4, 1, 1, [](int, int, int) { return uint8_t(5); });
    moved.srcRect = VRect{1, 0, 7, 6};
    ASSERT_EQ(moved.run(f), CImageFilter::kParamErr);

    // A record from elsewhere with a radius past the limit.
    CMedianIF pixel;
    CMedianIF::TRecord record{};
    record.radius = 65;
    pixel.SetFilterData(reinterpret_cast<char*>(&record));
    TWindowed big(2, 2, 65, 1, [](int, int, int) { return uint8_t(5); });
    EXPECT_EQ(pixel.Filter(&big.src, &big.dst, &big.srcRect, &big.dstRect), CImageFilter::kParamErr);
    record.radius = 0x40000000;
    pixel.SetFilterData(reinterpret_cast<char*>(&record));
    EXPECT_EQ(pixel.Filter(&big.src, &big.dst, &big.srcRect, &big.dstRect), CImageFilter::kParamErr);

    // Windows of every plane of a block of 65536 planes at radius 64 would
    // take more than a gigabyte: too large for memory.
    record.radius = 64;
    pixel.SetFilterData(reinterpret_cast<char*>(&record));
    std::vector<uint8_t> one(1, 0);
    TImageRect wide = TTile::block(one.data(), 1, 129, 129);
    wide.loPlane = -32768;
    wide.hiPlane = 32767;
    VRect srcRect{0, 0, 129, 129}, dstRect{0, 0, 1, 1};
    TImageRect dst = TTile::block(one.data(), 1, 1, 1);
    EXPECT_EQ(pixel.Filter(&wide, &dst, &srcRect, &dstRect), CImageFilter::kMemFullErr);
    EXPECT_EQ(pixel.Filter(nullptr, &dst, &srcRect, &dstRect), CImageFilter::kParamErr);

    // 16-bit samples: the byte windows cannot hold them (two bytes a sample
    // written one byte apart ran past the scratch memory). Refused, nothing
    // written, by either kernel.
    record.radius = 1;
    record.separation = 0;
    pixel.SetFilterData(reinterpret_cast<char*>(&record));
    // Two interleaved byte planes read as one plane of 16-bit samples.
    TWindowed deep(3, 2, 1, 2, [](int, int y, int x) { return uint8_t(y + x); });
    deep.src.depth = 16;
    deep.src.hiPlane = 0;
    EXPECT_EQ(pixel.Filter(&deep.src, &deep.dst, &deep.srcRect, &deep.dstRect), CImageFilter::kParamErr);
    EXPECT_EQ(pixel.FilterByteBySelection(&deep.src, &deep.dst, &deep.srcRect, &deep.dstRect),
              CImageFilter::kParamErr);
    EXPECT_EQ(deep.channel, std::vector<uint8_t>(6, 77));
}

TEST(MedianFilter, SelectionAndSorting)
{
    CMedianIF f;
    std::mt19937 random(7);
    for (int n = 1; n <= 60; ++n) {
        std::vector<uint8_t> v(static_cast<size_t>(n));
        for (auto& b : v)
            b = uint8_t(random() % 6 * 40);
        std::vector<uint8_t> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(f.quick_select(v.data(), n), sorted[size_t(n - 1) / 2]) << n;
    }
    uint8_t one = 4;
    EXPECT_EQ(f.quick_select(&one, 1), 4);
    std::vector<int> ints = {5, -2, 9, 9, 0, 3, -7, 1};
    ASSERT_EQ(f.quicksort(ints.data(), int(ints.size())), 0);
    EXPECT_TRUE(std::is_sorted(ints.begin(), ints.end()));
    EXPECT_EQ(f.quicksort(ints.data(), 1), CImageFilter::kParamErr);
    EXPECT_EQ(f.qsort(ints.data(), 3, 3), CImageFilter::kParamErr);
    EXPECT_EQ(f.FilterPixelGray(200, 100), 45);
    EXPECT_EQ(f.FilterPixelGray(10, 10), 0);
    EXPECT_EQ(f.FilterPixelMask(255, 200, 255, 255, 1), 0);
    EXPECT_EQ(f.FilterPixelMask(255, 200, 0, 255, 1), 255);
}

TEST(MedianFilter, BandsRunAtOnceGiveTheSerialResult)
{
    CNewDataController mc;
    CSepFilterMedian f(&mc, nullptr);
    f.SetSeparationNo(1);
    f.SetKernelRadius(2);
    std::mt19937 random(3);
    std::vector<uint8_t> noise(size_t(36 + 4) * (64 + 4) * 2);
    for (auto& b : noise)
        b = uint8_t(random());
    auto value = [&](int k, int y, int x) { return noise[(size_t(y) * 40 + x) * 2 + k]; };
    TWindowed serial(36, 64, 2, 2, value), banded(36, 64, 2, 2, value);
    ASSERT_EQ(serial.run(f), 0);
    const int32_t bands = UPSLayerProcs::sAsyncFilterCount;
    UPSLayerProcs::sAsyncFilterCount = 8;
    f.PrepareImageFilter(nullptr);
    const int16_t result = UPSLayerProcs::_asyncImageFilter(f.GetImageFilter(), &banded.src, &banded.dst,
                                                            &banded.srcRect, &banded.dstRect);
    UPSLayerProcs::sAsyncFilterCount = bands;
    ASSERT_EQ(result, 0);
    EXPECT_EQ(banded.channel, serial.channel);
}

TEST(MedianFilter, CopiesKeepRadiusAndSeparation)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    auto* f = static_cast<CSepFilterMedian*>(item.NewFilter(QelFourCC("sMed")));
    f->SetKernelRadius(5);
    f->SetSeparationNo(3);
    auto* copy = static_cast<CSepFilterMedian*>(item.NewFilter(f));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, f);
    EXPECT_EQ(copy->GetKernelRadius(), 5);
    EXPECT_EQ(copy->GetSeparationNo(), 3);
    EXPECT_NE(copy->GetImageFilter(), f->GetImageFilter());
}

} // namespace
