// Cross-check of the colour sampler against libvips: "Multiply" slots without
// predominance are, per slot, a look-up of the design's plane (vips_maplut
// through the slot's ink and colour tables) and, over the slots, the product
// (a x b + 255) >> 8 — computed here with libvips' own arithmetic.

#include "ColorSamplerTestSupport.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using filtertest::Block;
using namespace samplertest;

// Owns one libvips image reference.
struct Ref {
    VipsImage* image = nullptr;
    Ref() = default;
    explicit Ref(VipsImage* i) : image(i) {}
    Ref(const Ref&) = delete;
    // The swap hands the old image to the source, whose destructor releases it. In `total =
    // roundedProduct(total.image, ...)` the temporary therefore drops the old total only after the
    // product has been built from it. Copying is deleted because two owners would unref the same
    // reference twice.
    Ref& operator=(Ref&& other) noexcept
    {
        std::swap(image, other.image);
        return *this;
    }
    ~Ref()
    {
        if (image)
            g_object_unref(image);
    }
};

// (a x b + 255) >> 8 per sample, through libvips.
Ref roundedProduct(VipsImage* a, VipsImage* b)
{
    // Each intermediate gets its own Ref and is dropped on return. That is fine because a libvips
    // output keeps references to the images it is computed from.
    VipsImage *product = nullptr, *plus = nullptr, *whole = nullptr, *shifted = nullptr, *bytes = nullptr;
    EXPECT_EQ(vips_multiply(a, b, &product, nullptr), 0) << imagetest::TakeVipsError();
    Ref p(product);
    // The product of two bytes is at most 255 x 255 = 65025, and adding 255 gives 65280.
    // vips_linear1 answers in floating point, which holds these values exactly. The cast to
    // unsigned integers must come before the shift, and 65280 >> 8 = 255 fits the last cast to
    // bytes.
    EXPECT_EQ(vips_linear1(product, &plus, 1.0, 255.0, nullptr), 0) << imagetest::TakeVipsError();
    Ref q(plus);
    EXPECT_EQ(vips_cast(plus, &whole, VIPS_FORMAT_UINT, nullptr), 0) << imagetest::TakeVipsError();
    Ref r(whole);
    EXPECT_EQ(vips_rshift_const1(whole, &shifted, 8, nullptr), 0) << imagetest::TakeVipsError();
    Ref s(shifted);
    EXPECT_EQ(vips_cast(shifted, &bytes, VIPS_FORMAT_UCHAR, nullptr), 0) << imagetest::TakeVipsError();
    return Ref(bytes);
}

// 255 is neutral and 0 absorbs: rmul(a, 255) is a for each byte a, and rmul(0, b) is 255 >> 8 = 0.
int rmul(int a, int b)
{
    return (a * b + 255) >> 8;
}

TEST(ColorSamplerVips, MultiplyWithoutPredominanceAgreesWithLibvipsLookUpsAndProducts)
{
    constexpr int kWidth = 640, kHeight = 480, kPlanes = 8;
    // The fixed seed gives the same design, tables and settings on each run, so a difference can
    // be reproduced.
    std::mt19937 random(2024);
    Block design(kWidth, kHeight, kPlanes, true);
    for (uint8_t& v : design.bytes)
        v = uint8_t(random());
    for (int16_t space : {int16_t(0), int16_t(2)}) {
        const int bands = space == 2 ? 4 : 3;
        Record record(space, 0);
        // Density lies in 200 to 255, so ink is scaled down but never vanishes through the density
        // alone.
        record.d.supportDensity = 200 + int(random() % 56);
        std::vector<Table> tables;
        for (int s = 0; s < kPlanes; ++s) {
            Table t(1024);
            for (uint8_t& v : t)
                v = uint8_t(random());
            for (int k = 0; k < 4; ++k)
                t[size_t(4 * 255 + k)] = 255; // no ink is paper
            tables.push_back(t);
            // The channels run 0, 3, 6, 1, 4, 7, 2, 5. Each plane is used once, and most slots
            // read a plane with another index, so confusing slot and channel would show.
            record.Slot(3, (s * 3) % kPlanes, t, int(random() % 256));
        }
        // The destination is interleaved, the order in which libvips writes its bands, so the two
        // results can be compared byte by byte.
        const Painted painted = Paint(record, design, bands, false, 8);
        ASSERT_EQ(painted.result, 0);

        Ref total;
        for (int s = 0; s < kPlanes; ++s) {
            // The slot's colour by design value: its ink level's table entry.
            std::vector<uint8_t> lut(size_t(256 * bands));
            for (int v = 0; v < 256; ++v) {
                // Design value 0 is full ink and 255 is none. With v = 0, transparency 128 and
                // density 200, rmul(255, 128) = 128 and rmul(128, 200) = 100, so the colour comes
                // from table entry 255 - 100 = 155.
                const int ink = rmul(rmul(255 - v, record.d.transparency[s]), record.d.supportDensity);
                for (int k = 0; k < bands; ++k)
                    lut[size_t(v * bands + k)] = tables[size_t(s)][size_t(4 * (255 - ink) + k)];
            }
            const int plane = record.d.channelNo[s];
            // The look-up must be copied: libvips computes the pixels only when the total is
            // written out, after `lut` has gone out of scope.
            Ref lutImage(vips_image_new_from_memory_copy(lut.data(), lut.size(), 256, 1, bands, VIPS_FORMAT_UCHAR));
            Ref planeImage(vips_image_new_from_memory_copy(design.bytes.data() + size_t(plane) * kWidth * kHeight,
                                                           size_t(kWidth) * kHeight, kWidth, kHeight, 1,
                                                           VIPS_FORMAT_UCHAR));
            VipsImage* mapped = nullptr;
            // A one-band index with a look-up of several bands gives an image with the look-up's
            // bands.
            ASSERT_EQ(vips_maplut(planeImage.image, &mapped, lutImage.image, nullptr), 0)
                << imagetest::TakeVipsError();
            Ref colour(mapped);
            if (!total.image)
                total = std::move(colour);
            else
                total = roundedProduct(total.image, colour.image);
        }
        size_t size = 0;
        // The whole chain of look-ups and products is evaluated here. The buffer belongs to the
        // caller, so it is copied and then released with g_free.
        void* bytes = vips_image_write_to_memory(total.image, &size);
        ASSERT_NE(bytes, nullptr) << imagetest::TakeVipsError();
        const std::vector<uint8_t> expected(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
        g_free(bytes);
        ASSERT_EQ(expected.size(), painted.pixels.size());
        // Differences are counted and checked once; a check per sample could report over a million
        // failures for four bands.
        size_t differing = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            differing += expected[i] != painted.pixels[i];
        EXPECT_EQ(differing, 0u) << "space " << space;
    }
}

} // namespace
