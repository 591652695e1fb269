// The scatter of palette answers into band planes: the kernel it chooses
// against the plain loop and against a plain reading of the rule, on random
// answers and indexes and on a few-colour run, for band counts around the
// wide kernel's passes of 16, pixel counts around its steps of 16, and both
// sample sizes; the bytes between the planes stay as they were.

#include "AnswerScatter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Answers {
    std::vector<uint8_t> answers;
    std::vector<uint32_t> index;
};

Answers randomRun(std::mt19937& random, size_t entries, int bands, int sample, size_t count)
{
    Answers run;
    run.answers.resize(entries * size_t(bands) * size_t(sample));
    for (auto& b : run.answers)
        b = uint8_t(random());
    run.index.resize(count);
    for (auto& i : run.index)
        i = uint32_t(random() % entries);
    return run;
}

// Planes `stride` bytes apart over a buffer of random bytes, the pixels'
// bytes of each plane written by `scatter`.
template <class Scatter>
std::vector<uint8_t> planesAfter(Scatter scatter, int bands, size_t stride, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> planes(size_t(bands) * stride + 7);
    for (auto& b : planes)
        b = uint8_t(random());
    scatter(planes.data());
    return planes;
}

TEST(AnswerScatter, ChosenKernelGivesThePlainLoopsBytes)
{
    std::mt19937 random(2207u);
    for (const int sample : {1, 2})
        for (const int bands : {1, 3, 12, 15, 16, 17, 31, 33, 60})
            for (const size_t count : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(100),
                                       size_t(512) * 3 + 5}) {
                const std::string what = std::to_string(sample) + "-byte samples, " + std::to_string(bands) +
                                         " bands, " + std::to_string(count) + " pixels";
                const size_t entries = 1 + random() % 300;
                const Answers run = randomRun(random, entries, bands, sample, count);
                const AnswerScatter scatter(run.answers.data(), entries, bands, sample);
                const size_t stride = count * size_t(sample) + 21;
                const auto chosen = planesAfter(
                    [&](uint8_t* p) { scatter.Scatter(run.index.data(), count, p, stride); }, bands, stride, 5);
                const auto plain = planesAfter(
                    [&](uint8_t* p) { scatter.ScatterPlain(run.index.data(), count, p, stride); }, bands, stride,
                    5);
                ASSERT_EQ(chosen, plain) << what;
                // The rule read plainly: band b of pixel i's answer at byte
                // i x sample of plane b, nothing else written.
                const auto expected = planesAfter(
                    [&](uint8_t* p) {
                        for (size_t i = 0; i < count; ++i)
                            for (int b = 0; b < bands; ++b)
                                std::memcpy(p + size_t(b) * stride + i * size_t(sample),
                                            &run.answers[(size_t(run.index[i]) * size_t(bands) + size_t(b)) *
                                                         size_t(sample)],
                                            size_t(sample));
                    },
                    bands, stride, 5);
                ASSERT_EQ(chosen, expected) << what;
            }
}

// A tile band of a textile design: long runs of a few colours, answers of
// twelve masks, the planes side by side as the layer's tile buffer has them.
TEST(AnswerScatter, FewColourBandOfATileMatchesThePlainLoop)
{
    std::mt19937 random(77u);
    const int bands = 12;
    const size_t width = 512, rows = 64, count = width * rows, entries = 7;
    Answers run = randomRun(random, entries, bands, 1, count);
    for (size_t i = 0; i < count; ++i)
        run.index[i] = uint32_t(((i % width) / 97 + (i / width) / 20) % entries);
    const AnswerScatter scatter(run.answers.data(), entries, bands, 1);
    const auto chosen =
        planesAfter([&](uint8_t* p) { scatter.Scatter(run.index.data(), count, p, count); }, bands, count, 9);
    const auto plain =
        planesAfter([&](uint8_t* p) { scatter.ScatterPlain(run.index.data(), count, p, count); }, bands, count, 9);
    EXPECT_EQ(chosen, plain);
}

} // namespace
