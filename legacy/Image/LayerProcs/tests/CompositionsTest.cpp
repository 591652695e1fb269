/*
 * Runs image compositions over small blocks held in memory and compares the resulting bytes with
 * literal values or with formulas worked out in the test. One factory builds the composition for a
 * kind, and the two sources and the destination are described by rectangles that point at the
 * test's own buffers. The tests go from single weighted pixels, through layouts and refused calls,
 * to a comparison of two settings of the static sAsyncFilterCount, whose earlier value is put back
 * at the end.
 */
#include "CMaxIC.h"
#include "CMultiplyIC.h"
#include "CMultiplyTransColorIC.h"
#include "CNormalIC.h"
#include "CNormalTransColorIC.h"
#include "ImageCompositionKernel.h"
#include "UPSLayerProcs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

// A one-pixel, one-channel block with an optional transparency view.
struct Pixel {
    // The rectangle holds the address of this member, and of alpha and view when a transparency is
    // given, so a Pixel must stay where it was constructed. A copy's rectangle would still point
    // into the original.
    uint8_t value;
    uint8_t alpha = 0;
    int64_t view[5] = {0, 0, 1, 1, 0};
    TImageRect rect{};
    Pixel(uint8_t v, std::optional<uint8_t> a) : value(v)
    {
        rect.version = 3;
        rect.depth = 8;
        rect.hiPlane = 0;
        rect.colBytes = 1;
        rect.rowBytes = 1;
        rect.planeBytes = 1;
        rect.data = &value;
        if (a) {
            alpha = *a;
            view[1] = int64_t(reinterpret_cast<intptr_t>(&alpha));
            rect.masks = view;
        }
    }
};

enum Kind { kNormal, kNormalKey, kMultiply, kMultiplyKey, kMax };

std::unique_ptr<CImageComposition> make(Kind kind, uint8_t key)
{
    std::unique_ptr<CImageComposition> c;
    switch (kind) {
    case kNormal: c = std::make_unique<CNormalIC>(); break;
    case kNormalKey: c = std::make_unique<CNormalTransColorIC>(); break;
    case kMultiply: c = std::make_unique<CMultiplyIC>(); break;
    case kMultiplyKey: c = std::make_unique<CMultiplyTransColorIC>(); break;
    case kMax: c = std::make_unique<CMaxIC>(); break;
    }
    // A composition without filter data returns null here, as CMaxIC does, and takes no key. The
    // fill sets 56 bytes to one value, so a non-null address must have at least that much room
    // behind it.
    if (char* k = c->GetFilterDataAddr())
        std::memset(k, key, 56);
    return c;
}

struct Sample {
    Kind kind;
    uint8_t s1, s2;
    std::optional<uint8_t> a, b;
    uint8_t current, expected;
};

TEST(ImageCompositions, FollowTheirFormulasOnATableOfSamples)
{
    const auto none = std::nullopt;
    // A weight pulls a value towards 255: at 128, 10 becomes 132 and 200 becomes 227. Multiply
    // adds 255 to the product and shifts right by 8, so plain 10 and 200 give 2255 >> 8 = 8, and
    // with 10 weighted (132 * 200 + 255) >> 8 = 104. The keyed multiply rows that expect 118
    // weight both sources even when one view is present: (132 * 227 + 255) >> 8 = 118.
    const Sample samples[] = {
        // Normal: the second source without views; weighted by whichever view there is.
        {kNormal, 10, 200, none, none, 0, 200},
        {kNormal, 10, 200, 0, none, 0, 200},
        {kNormal, 10, 200, 255, none, 0, 10},
        {kNormal, 10, 200, 128, none, 0, 104},
        {kNormal, 10, 200, none, 0, 0, 10},
        {kNormal, 10, 200, none, 128, 0, 105},
        {kNormal, 10, 200, 0, 0, 77, 77}, // uncovered: the destination keeps its value
        {kNormal, 10, 200, 128, 50, 0, 77},
        {kNormal, 10, 200, 0, 200, 0, 0}, // saturated ink
        // Normal with key 255 on the second source.
        {kNormalKey, 10, 255, none, none, 0, 10},
        {kNormalKey, 10, 200, none, none, 0, 200},
        {kNormalKey, 10, 255, 128, none, 0, 132},
        {kNormalKey, 10, 200, 128, none, 0, 200},
        {kNormalKey, 10, 255, none, 128, 0, 10},
        {kNormalKey, 10, 200, none, 128, 0, 227},
        {kNormalKey, 10, 255, 128, 128, 0, 132},
        {kNormalKey, 10, 200, 128, 128, 0, 227},
        // Multiply.
        {kMultiply, 255, 77, none, none, 0, 77},
        {kMultiply, 0, 77, none, none, 0, 0},
        {kMultiply, 10, 200, none, none, 0, 8},
        {kMultiply, 10, 200, 128, none, 0, 104},
        {kMultiply, 10, 200, none, 0, 0, 10},
        {kMultiply, 10, 200, 255, 255, 0, 8},
        // Multiply with key 255: the first source unweighted where the key matches.
        {kMultiplyKey, 10, 255, 128, none, 0, 10},
        {kMultiplyKey, 10, 200, none, none, 0, 8},
        {kMultiplyKey, 10, 200, 128, none, 0, 118},
        {kMultiplyKey, 10, 200, none, 128, 0, 118},
        {kMultiplyKey, 10, 200, 128, 128, 0, 118},
        // Maximum: the lighter; views ignored.
        {kMax, 10, 200, none, none, 0, 200},
        {kMax, 200, 10, 0, 0, 0, 200},
    };
    for (size_t i = 0; i < std::size(samples); ++i) {
        const Sample& s = samples[i];
        Pixel p1(s.s1, s.a), p2(s.s2, s.b), out(s.current, std::nullopt);
        VRect r{0, 0, 1, 1}, r2{0, 0, 1, 1}, rd{0, 0, 1, 1};
        auto c = make(s.kind, 255);
        EXPECT_EQ(c->Filter(&p1.rect, &p2.rect, &out.rect, &r, &r2, &rd), 0) << i;
        EXPECT_EQ(out.value, s.expected) << "sample " << i;
        // The vector routine gives the same pixels.
        Pixel again(s.current, std::nullopt);
        EXPECT_EQ(c->FilterVec(&p1.rect, &p2.rect, &again.rect, &r, &r2, &rd), 0);
        EXPECT_EQ(again.value, s.expected) << "sample " << i;
    }
}

TEST(ImageCompositions, AnOpaqueWeightLeavesEveryValue)
{
    // Weight 255 must change no byte value, without rounding loss, and weight 0 must give 255 for
    // each of them. That is how a source of weight 0 drops out of a product: (10 * 255 + 255) >> 8
    // = 10.
    for (unsigned v = 0; v < 256; ++v) {
        EXPECT_EQ(imagecomposition::Scale(v, 255), v);
        EXPECT_EQ(imagecomposition::Scale(v, 0), 255);
    }
}

// Three channels of 2 x 3 pixels, interleaved or planar, from one pattern.
struct Block {
    std::vector<uint8_t> bytes;
    TImageRect rect{};
    Block(bool interleaved, int salt)
    {
        bytes.resize(2 * 3 * 3);
        rect.version = 3;
        rect.depth = 8;
        rect.hiPlane = 2;
        rect.colBytes = interleaved ? 3 : 1;
        rect.rowBytes = interleaved ? 9 : 3;
        rect.planeBytes = interleaved ? 1 : 6;
        rect.data = bytes.data();
        // The strides must be set before this fill, because at() computes its index from them.
        // Column 2, row 1, channel 1 is byte 16 interleaved and byte 11 planar. With the largest
        // salt used, 90, the pattern peaks at 233 and does not wrap.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                for (int k = 0; k < 3; ++k)
                    at(x, y, k) = uint8_t(salt + 40 * k + 17 * x + 29 * y);
    }
    uint8_t& at(int x, int y, int k) { return bytes[size_t(y * rect.rowBytes + x * rect.colBytes + k * rect.planeBytes)]; }
};

TEST(ImageCompositions, StepByEachBlocksOwnLayout)
{
    for (Kind kind : {kNormal, kMultiply, kMax}) {
        // The destinations start with the same pattern at salt 0, which is 90 below the second
        // source at each sample, so an unwritten byte cannot pass for the normal or maximum kind.
        Block a1(true, 3), b1(true, 90), d1(true, 0);
        Block a2(false, 3), b2(false, 90), d2(false, 0);
        VRect r{0, 0, 2, 3};
        auto c = make(kind, 0);
        ASSERT_EQ(c->Filter(&a1.rect, &b1.rect, &d1.rect, &r, &r, &r), 0);
        ASSERT_EQ(c->Filter(&a2.rect, &b2.rect, &d2.rect, &r, &r, &r), 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(d1.at(x, y, k), d2.at(x, y, k)) << kind;
                    const unsigned s1 = a1.at(x, y, k), s2 = b1.at(x, y, k);
                    const unsigned expected = kind == kNormal ? s2 : kind == kMax ? std::max(s1, s2) : (s1 * s2 + 255) >> 8;
                    EXPECT_EQ(d2.at(x, y, k), expected);
                }
    }
}

TEST(ImageCompositions, RefuseWhatTheyCannotCompose)
{
    // Each refused call differs from an acceptable one in a single property, which is restored
    // before the next, so the -50 can be put down to that property.
    Block a(true, 0), b(true, 0), d(true, 0);
    VRect r{0, 0, 2, 3};
    CMultiplyIC multiply;
    d.rect.depth = 16;
    EXPECT_EQ(multiply.Filter(&a.rect, &b.rect, &d.rect, &r, &r, &r), -50) << "16-bit samples";
    d.rect.depth = 8;
    a.rect.hiPlane = 1;
    EXPECT_EQ(multiply.Filter(&a.rect, &b.rect, &d.rect, &r, &r, &r), -50) << "a source with fewer planes";
    a.rect.hiPlane = 2;
    EXPECT_EQ(multiply.Filter(&a.rect, nullptr, &d.rect, &r, &r, &r), -50);
    VRect small{0, 0, 1, 3};
    EXPECT_EQ(multiply.Filter(&a.rect, &b.rect, &d.rect, &small, &r, &r), -50) << "a smaller source rectangle";
    // A version-2 block is 8-bit whatever its depth field holds.
    d.rect.version = 2;
    d.rect.depth = 16;
    EXPECT_EQ(multiply.Filter(&a.rect, &b.rect, &d.rect, &r, &r, &r), 0);
    // No rows: nothing to do.
    VRect none{0, 0, 0, 3};
    CMaxIC max;
    EXPECT_EQ(max.Filter(&a.rect, &b.rect, &d.rect, &none, &none, &none), 0);
    EXPECT_EQ(max.GetFilterDataAddr(), nullptr);
}

TEST(ImageCompositions, BandsGiveThePixelsOfOneRun)
{
    const int32_t saved = UPSLayerProcs::sAsyncFilterCount;
    // 97 rows divided by 16 leave a remainder of 1, so bands of equal height cannot cover the
    // block and the odd row has to be handled too.
    constexpr int kW = 61, kH = 97, kN = 3;
    for (bool interleaved : {true, false}) {
        // Sources with transparency views, so every weighting path runs.
        std::vector<uint8_t> s1(kW * kH * kN), s2(kW * kH * kN), a(kW * kH), b(kW * kH);
        for (size_t i = 0; i < s1.size(); ++i) {
            s1[i] = uint8_t(i * 7);
            s2[i] = uint8_t(i * 13 + 5);
        }
        // Both views are 0 at each index divisible by 256, for example 256 * 3 = 768 and 256 * 11
        // = 2816, which both wrap to 0, so pixels that neither source covers occur. The second
        // view is also 0 at each fifth index, which gives pixels covered by the first source
        // alone.
        for (size_t i = 0; i < a.size(); ++i) {
            a[i] = uint8_t(i * 3);
            b[i] = uint8_t(i % 5 ? i * 11 : 0);
        }
        auto block = [&](std::vector<uint8_t>& bytes, std::vector<uint8_t>* alpha, int64_t* view) {
            TImageRect r{};
            r.version = 3;
            r.depth = 8;
            r.hiPlane = kN - 1;
            r.colBytes = interleaved ? kN : 1;
            r.rowBytes = interleaved ? kW * kN : kW;
            r.planeBytes = interleaved ? 1 : kW * kH;
            r.data = bytes.data();
            if (alpha) {
                view[1] = int64_t(reinterpret_cast<intptr_t>(alpha->data()));
                view[2] = kW;
                view[3] = 1;
                r.masks = view;
            }
            return r;
        };
        for (Kind kind : {kNormal, kNormalKey, kMultiply, kMultiplyKey, kMax}) {
            // Both destinations start at 9, so a pixel that a composition leaves alone still
            // compares equal between the two runs.
            std::vector<uint8_t> serial(kW * kH * kN, 9), banded(kW * kH * kN, 9);
            int64_t v1[5] = {}, v2[5] = {};
            TImageRect r1 = block(s1, &a, v1), r2 = block(s2, &b, v2), out1 = block(serial, nullptr, nullptr),
                       out8 = block(banded, nullptr, nullptr);
            auto c = make(kind, 130);
            // Both runs get the same rectangles by address, so the comparison relies on the first
            // call leaving them unchanged.
            VRect rect{0, 0, kH, kW};
            VRect q1 = rect, q2 = rect, qd = rect;
            UPSLayerProcs::sAsyncFilterCount = 0;
            ASSERT_EQ(UPSLayerProcs::_asyncImageComposition(c.get(), &r1, &r2, &out1, &q1, &q2, &qd), 0);
            UPSLayerProcs::sAsyncFilterCount = 16;
            ASSERT_EQ(UPSLayerProcs::_asyncImageComposition(c.get(), &r1, &r2, &out8, &q1, &q2, &qd), 0);
            EXPECT_EQ(serial, banded) << kind << " " << interleaved;
        }
    }
    UPSLayerProcs::sAsyncFilterCount = saved;
}

} // namespace
