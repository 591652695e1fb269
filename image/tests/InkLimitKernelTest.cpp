#include "QelInkLimitKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

using qelink::InkLimitRecord;

namespace {

// Restores the wide loops for the tests that follow.
struct WideAllowed {
    ~WideAllowed() { qelink::AllowWideInkLimit(true); }
};

// Samples as a separated picture has them: soft ramps of ink that differ
// from band to band, cut by areas of paper and of solid ink.
std::vector<uint8_t> PictureSamples(size_t stride, int width, int height, int bands)
{
    std::vector<uint8_t> s(stride * size_t(height), 0x5A);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bands; ++b) {
                const int zone = (x / (5 + b) + y / 3) % 4;
                s[size_t(y) * stride + size_t(x * bands + b)] =
                    zone == 0 ? 255 : zone == 1 ? 0 : uint8_t((x * 7 + y * 3 + b * 40) & 0xFF);
            }
    return s;
}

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

TEST(InkLimitKernel, EachWidthGivesThePlainLoopsSamples)
{
    WideAllowed restore;
    std::mt19937 random(11);
    const auto plain = qelink::PlainInkLimitKernel(false);
    // Widths of single blocks of eight pixels and their remainders, of the
    // last pixels a block may not read past, and of whole tiles and the
    // pieces at an image's edge; heights below and past the lines fetched
    // ahead.
    const std::vector<int> widths = {1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  11,  13,  15,
                                     16, 17, 19, 23, 24, 25, 31, 63, 127, 128, 129, 200, 255};
    const std::vector<int> heights = {1, 2, 7, 8, 9, 12};
    bool ran = false;
    for (const auto width : {qelink::InkLimitWidth::Avx2, qelink::InkLimitWidth::Avx512}) {
        if (!qelink::CapInkLimitWidth(width))
            continue;
        ran = true;
        for (int bands = 1; bands <= 12; ++bands) {
            const auto chosen = qelink::ChooseInkLimitKernel(false, bands);
            if (bands > 8) {
                EXPECT_EQ(chosen, plain) << bands;
                continue;
            }
            ASSERT_NE(chosen, plain) << bands;
            // The limit at nothing, one sample unit, just below, at and above
            // full ink in one band and in all, and as large as it goes.
            const std::vector<int> limits = {0,   1,   254, 255, 256, 255 * bands - 1, 255 * bands, 255 * bands + 1,
                                             510, 765, 2147483647};
            for (int round = 0; round < 60; ++round) {
                const int w = widths[size_t(round) % widths.size()];
                const int h = heights[random() % heights.size()];
                const size_t stride = size_t(w * bands) + random() % 9;
                InkLimitRecord rec{};
                rec.full = 255;
                rec.limit = limits[random() % limits.size()];
                rec.excluded = int(random() % unsigned(bands + 1)) - 1;
                const std::vector<uint8_t> in =
                    round % 3 == 0 ? PictureSamples(stride, w, h, bands) : RandomSamples(random, stride * size_t(h));
                // Written over a filler, so that a sample the loop leaves out
                // shows.
                std::vector<uint8_t> expected(in.size(), 0x5A), got(expected), inPlace(in), expectedInPlace(in);
                plain(rec, in.data(), stride, expected.data(), stride, w, h, bands);
                plain(rec, in.data(), stride, expectedInPlace.data(), stride, w, h, bands);
                chosen(rec, in.data(), stride, got.data(), stride, w, h, bands);
                chosen(rec, inPlace.data(), stride, inPlace.data(), stride, w, h, bands);
                ASSERT_EQ(got, expected) << int(width) << ": " << bands << " bands, " << w << " x " << h
                                         << ", limit " << rec.limit << ", excluded " << rec.excluded;
                ASSERT_EQ(inPlace, expectedInPlace) << int(width) << ": " << bands << " bands in place";
            }
        }
    }
    if (!ran)
        GTEST_SKIP() << "this processor has only the plain loop";
}

TEST(InkLimitKernel, LinesOfAWideStripGiveThePlainLoopsSamples)
{
    // Tiles written into a strip far wider than they are, as a sink's buffer
    // takes them: the lines 64 KB apart, so that they span more than a
    // megabyte and go past the cache, on 16-byte bounds and one byte off
    // them; every band excluded and none, widths of whole and partial blocks
    // and tiles, heights below and past the lines fetched ahead.
    WideAllowed restore;
    std::mt19937 random(13);
    const auto plain = qelink::PlainInkLimitKernel(false);
    const std::vector<int> widths = {1, 2, 7, 8, 9, 15, 16, 17, 31, 127, 128, 129, 200};
    const std::vector<int> heights = {17, 18, 21};
    constexpr size_t kOutStride = 65536;
    bool ran = false;
    for (const auto width : {qelink::InkLimitWidth::Avx2, qelink::InkLimitWidth::Avx512}) {
        if (!qelink::CapInkLimitWidth(width))
            continue;
        ran = true;
        for (int bands = 1; bands <= 8; ++bands) {
            const auto chosen = qelink::ChooseInkLimitKernel(false, bands);
            const std::vector<int> limits = {0, 255, 255 * bands - 1, 510, 765, 2147483647};
            for (size_t w = 0; w < widths.size(); ++w)
                for (int excluded = -1; excluded < bands; ++excluded) {
                    const int h = heights[random() % heights.size()];
                    const size_t inStride = size_t(widths[w] * bands) + random() % 9;
                    InkLimitRecord rec{};
                    rec.full = 255;
                    rec.limit = limits[random() % limits.size()];
                    rec.excluded = excluded;
                    const std::vector<uint8_t> in = excluded % 2 == 0
                                                        ? PictureSamples(inStride, widths[w], h, bands)
                                                        : RandomSamples(random, inStride * size_t(h));
                    // Written over a filler from a 16-byte bound and from one
                    // byte past it.
                    const size_t bytes = kOutStride * size_t(h);
                    std::vector<uint8_t> expected(bytes + 32, 0x5A), got(bytes + 32, 0x5A);
                    const size_t skip = (16 - reinterpret_cast<uintptr_t>(got.data()) % 16) % 16;
                    for (const size_t offset : {skip, skip + 1}) {
                        std::fill(expected.begin(), expected.end(), uint8_t(0x5A));
                        std::fill(got.begin(), got.end(), uint8_t(0x5A));
                        plain(rec, in.data(), inStride, expected.data() + offset, kOutStride, widths[w], h, bands);
                        chosen(rec, in.data(), inStride, got.data() + offset, kOutStride, widths[w], h, bands);
                        ASSERT_EQ(got, expected) << int(width) << ": " << bands << " bands, " << widths[w] << " x "
                                                 << h << " from " << offset - skip << ", limit " << rec.limit
                                                 << ", excluded " << excluded;
                    }
                }
        }
    }
    if (!ran)
        GTEST_SKIP() << "this processor has only the plain loop";
}

// Pixels of eight inks that sum to total and together hold every ink one
// band of such a pixel may hold (from total - 7 x 255 to 255): each band
// takes the next ink not yet held, taken alternately from the low and the
// high end, held where needed within what the bands left can still make up.
std::vector<std::array<uint8_t, 8>> PixelsHoldingEveryInk(int total)
{
    const int lowest = std::max(0, total - 7 * 255), highest = std::min(255, total);
    std::vector<int> order;
    for (int low = lowest, high = highest; low <= high;) {
        order.push_back(low++);
        if (low <= high)
            order.push_back(high--);
    }
    std::array<bool, 256> held{};
    std::vector<std::array<uint8_t, 8>> pixels;
    size_t next = 0;
    while (true) {
        while (next < order.size() && held[size_t(order[next])])
            ++next;
        if (next == order.size())
            return pixels;
        std::array<uint8_t, 8> inks{};
        int need = total;
        size_t look = next;
        for (int b = 0; b < 8; ++b) {
            const int after = 7 - b;
            while (look < order.size() && held[size_t(order[look])])
                ++look;
            const int wanted = look < order.size() ? order[look] : 0;
            const int ink =
                after == 0 ? need : std::clamp(wanted, std::max(0, need - 255 * after), std::min(255, need));
            if (look < order.size() && ink == wanted)
                ++look;
            held[size_t(ink)] = true;
            inks[size_t(b)] = uint8_t(ink);
            need -= ink;
        }
        pixels.push_back(inks);
    }
}

TEST(InkLimitKernel, EightBitLoopsGiveThePlainLoopsSamplesForEveryFactorAndInk)
{
    // Eight bands and no band excluded: for every limit N and every total R
    // above it, pixels of total R that hold every ink i a band may hold, so
    // that each sample of i x N / R, whole or not, the factor near 0 or 1, is
    // met (R at most 2040 and, as a whole i x N / R comes to k / i with k the
    // kept ink, every pair of ink and kept ink).
    WideAllowed restore;
    if (!qelink::AllowWideInkLimit(true))
        GTEST_SKIP() << "this processor has only the plain loop";
    const auto plain = qelink::PlainInkLimitKernel(false);
    const auto chosen = qelink::ChooseInkLimitKernel(false, 8);
    // The pixels by total, rising, so that the pixels over a limit are the
    // ones from where its total begins.
    std::vector<uint8_t> all;
    std::vector<size_t> from(8 * 255 + 2);
    for (int total = 0; total <= 8 * 255; ++total) {
        from[size_t(total)] = all.size();
        for (const auto& inks : PixelsHoldingEveryInk(total))
            for (const uint8_t ink : inks)
                all.push_back(uint8_t(255 - ink));
    }
    from[8 * 255 + 1] = all.size();
    std::vector<uint8_t> expected(all.size()), got(all.size());
    for (int limit = 0; limit < 8 * 255; ++limit) {
        const uint8_t* in = all.data() + from[size_t(limit) + 1];
        const size_t bytes = all.size() - from[size_t(limit) + 1];
        const int width = int(bytes / 8);
        const InkLimitRecord rec{limit, -1, 255};
        plain(rec, in, bytes, expected.data(), bytes, width, 1, 8);
        chosen(rec, in, bytes, got.data(), bytes, width, 1, 8);
        const auto differs =
            std::mismatch(got.begin(), got.begin() + std::ptrdiff_t(bytes), expected.begin());
        if (differs.first != got.begin() + std::ptrdiff_t(bytes)) {
            const size_t at = size_t(differs.first - got.begin());
            int total = 0;
            for (size_t b = at / 8 * 8; b < at / 8 * 8 + 8; ++b)
                total += 255 - in[b];
            FAIL() << "limit " << limit << ", total " << total << ", ink " << 255 - in[at] << ": "
                   << int(got[at]) << " for " << int(expected[at]);
        }
    }
}

// One pixel limited as the operation defines it: the sum of the inks, the
// ink spent in the excluded band, the factor in double precision held at 0,
// each other ink times it truncated.
template <class T> void ReferencePixel(const InkLimitRecord& rec, const T* in, T* out, int bands)
{
    const int64_t M = rec.full;
    int64_t sum = 0;
    for (int k = 0; k < bands; ++k)
        sum += M - in[k];
    const int64_t spent = rec.excluded >= 0 ? M - in[rec.excluded] : 0;
    double d = 1.0;
    if (rec.limit < sum)
        d = sum == spent ? 0.0 : std::max(0.0, double(rec.limit - spent) / double(sum - spent));
    for (int k = 0; k < bands; ++k)
        out[k] = d == 1.0 || k == rec.excluded ? in[k] : T(M - int64_t(double(M - in[k]) * d));
}

template <class T> void PlainLoopFollowsTheDefinition(std::mt19937& random, int full)
{
    const auto plain = qelink::PlainInkLimitKernel(sizeof(T) == 2);
    for (int bands = 1; bands <= 12; ++bands) {
        const std::vector<int64_t> limits = {0, 1, full - 1, full, int64_t(full) * bands - 1, int64_t(full) * bands,
                                             int64_t(full) * 3, 2147483647};
        for (int round = 0; round < 30; ++round) {
            const int width = 1 + int(random() % 40), height = 1 + int(random() % 3);
            const size_t stride = size_t(width * bands) + random() % 5; // in samples
            InkLimitRecord rec{};
            rec.full = full;
            rec.limit = int(limits[random() % limits.size()]);
            rec.excluded = int(random() % unsigned(bands + 2)) - 1; // also one past the last band
            if (rec.excluded >= bands)
                rec.excluded = -1;
            std::vector<T> in(stride * size_t(height));
            for (auto& v : in) {
                const uint32_t r = random();
                v = r % 4 == 0 ? 0 : r % 4 == 1 ? T(full) : T((r >> 8) % uint32_t(full + 1));
            }
            // Room between the lines keeps what it held; the lines' every
            // sample is written.
            std::vector<T> expected(in.size(), T(0x5A5A)), got(expected), inPlace(in), expectedInPlace(in);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const size_t at = size_t(y) * stride + size_t(x * bands);
                    ReferencePixel(rec, in.data() + at, expected.data() + at, bands);
                    ReferencePixel(rec, in.data() + at, expectedInPlace.data() + at, bands);
                }
            const size_t bytes = stride * sizeof(T);
            plain(rec, reinterpret_cast<const uint8_t*>(in.data()), bytes, reinterpret_cast<uint8_t*>(got.data()),
                  bytes, width, height, bands);
            plain(rec, reinterpret_cast<const uint8_t*>(inPlace.data()), bytes,
                  reinterpret_cast<uint8_t*>(inPlace.data()), bytes, width, height, bands);
            ASSERT_EQ(got, expected) << full << ": " << bands << " bands, limit " << rec.limit << ", excluded "
                                     << rec.excluded;
            ASSERT_EQ(inPlace, expectedInPlace) << full << ": " << bands << " bands in place";
        }
    }
}

TEST(InkLimitKernel, ThePlainLoopsFollowTheDefinition)
{
    std::mt19937 random(5);
    PlainLoopFollowsTheDefinition<uint8_t>(random, 255);
    PlainLoopFollowsTheDefinition<uint16_t>(random, 65535);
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
