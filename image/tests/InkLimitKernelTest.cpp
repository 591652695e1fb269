#include "QelInkLimitKernel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using qelink::InkLimitRecord;

namespace {

// Restores the wide loops for the tests that follow.
struct WideAllowed {
    ~WideAllowed() { qelink::AllowWideInkLimit(true); }
};

// Samples that favour the ends of the range, where pixels are all ink or
// none and the factors meet their clamps, besides plain random ones.
std::vector<uint8_t> RandomSamples(std::mt19937& random, size_t count)
{
    std::vector<uint8_t> s(count);
    for (auto& v : s) {
        const uint32_t r = random();
        v = r % 4 == 0 ? 0 : r % 4 == 1 ? 255 : uint8_t(r >> 8);
    }
    return s;
}

TEST(InkLimitKernel, EightBitLoopsGiveThePlainLoopsSamples)
{
    WideAllowed restore;
    if (!qelink::AllowWideInkLimit(true))
        GTEST_SKIP() << "this processor has only the plain loop";
    std::mt19937 random(7);
    const auto plain = qelink::PlainInkLimitKernel(false);
    for (int bands = 1; bands <= 8; ++bands) {
        const auto chosen = qelink::ChooseInkLimitKernel(false, bands);
        ASSERT_NE(chosen, plain) << bands;
        for (int round = 0; round < 40; ++round) {
            // Widths below, at and past the eight pixels a step takes, and
            // lines with room after them.
            const int width = 1 + int(random() % 45), height = 1 + int(random() % 4);
            const size_t stride = size_t(width * bands) + random() % 9;
            const std::vector<int> percents = {0, 1, 50, 100, 250, 300, 333, 400, 799, 2147483647 / 255};
            InkLimitRecord rec{};
            rec.full = 255;
            rec.limit = int(int64_t(percents[random() % percents.size()]) * 255 / 100);
            rec.excluded = int(random() % unsigned(bands + 1)) - 1;
            const std::vector<uint8_t> in = RandomSamples(random, stride * size_t(height));
            std::vector<uint8_t> expected(in), got(in), inPlace(in);
            plain(rec, in.data(), stride, expected.data(), stride, width, height, bands);
            chosen(rec, in.data(), stride, got.data(), stride, width, height, bands);
            chosen(rec, inPlace.data(), stride, inPlace.data(), stride, width, height, bands);
            ASSERT_EQ(got, expected) << bands << " bands, limit " << rec.limit << ", excluded " << rec.excluded;
            ASSERT_EQ(inPlace, expected) << bands << " bands in place";
        }
    }
}

TEST(InkLimitKernel, TheWideLoopsMeetTheWorkedPixels)
{
    // 300 per cent of 8-bit CMYK, black excluded: D = 510 / 765 gives 85;
    // with no band excluded D = 0.75 gives 64; a pixel at the limit stays.
    const auto kernel = qelink::ChooseInkLimitKernel(false, 4);
    struct Case {
        int excluded;
        std::vector<uint8_t> in, expected;
    };
    const std::vector<Case> cases = {
        {3, {0, 0, 0, 0}, {85, 85, 85, 0}},
        {-1, {0, 0, 0, 0}, {64, 64, 64, 64}},
        {-1, {0, 0, 0, 255}, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(4);
        kernel(InkLimitRecord{765, c.excluded, 255}, c.in.data(), 4, out.data(), 4, 1, 1, 4);
        EXPECT_EQ(out, c.expected) << c.excluded;
    }
}

TEST(InkLimitKernel, OtherShapesTakeThePlainLoop)
{
    EXPECT_EQ(qelink::ChooseInkLimitKernel(true, 4), qelink::PlainInkLimitKernel(true));
    EXPECT_EQ(qelink::ChooseInkLimitKernel(false, 9), qelink::PlainInkLimitKernel(false));
    WideAllowed restore;
    qelink::AllowWideInkLimit(false);
    EXPECT_EQ(qelink::ChooseInkLimitKernel(false, 6), qelink::PlainInkLimitKernel(false));
}

} // namespace
