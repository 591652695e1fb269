// The median pixel filter on eight bands of the layer pipeline's band
// runner at once, under ThreadSanitizer: each band's windows live in scratch
// memory of its own call, so the bands share only the read-only record and
// source. The result equals the serial pass.
#include "../PlaneBlock.h"
#include "CMedianIF.h"
#include "UPSLayerProcs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(MedianTsan, EightBandsAtOnce)
{
    constexpr int kWidth = 96, kHeight = 256, kRadius = 1, kPlanes = 2;
    const int sw = kWidth + 2 * kRadius, sh = kHeight + 2 * kRadius;
    std::vector<uint8_t> source(size_t(sw) * sh * kPlanes);
    std::mt19937 random(11);
    for (auto& b : source)
        b = uint8_t(random());
    CMedianIF median;
    CMedianIF::TRecord record{};
    record.intensity = 255;
    record.separation = 1;
    record.radius = kRadius;
    median.SetFilterData(reinterpret_cast<char*>(&record));

    std::vector<uint8_t> serial(size_t(kWidth) * kHeight, 0), banded(serial.size(), 0);
    qelTypes::TImageRect src = PlaneBlock(source.data(), kPlanes, sw, sh);
    qelTypes::TImageRect one = PlaneBlock(serial.data(), 1, kWidth, kHeight);
    qelTypes::TImageRect eight = PlaneBlock(banded.data(), 1, kWidth, kHeight);
    qelTypes::VRect srcRect{0, 0, sh, sw}, dstRect{0, 0, kHeight, kWidth};
    ASSERT_EQ(median.Filter(&src, &one, &srcRect, &dstRect), 0);

    UPSLayerProcs::sAsyncFilterCount = 8;
    ASSERT_TRUE(median.IsParallelFilter());
    ASSERT_EQ(UPSLayerProcs::_asyncImageFilter(&median, &src, &eight, &srcRect, &dstRect), 0);
    EXPECT_EQ(banded, serial);
}

} // namespace
