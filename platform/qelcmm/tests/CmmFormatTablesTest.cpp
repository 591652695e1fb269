// Pixel conversions through per-channel tables give the formulas' own bytes:
// every pair the tables serve, every sample value in every channel (every
// combination of the three for 8-bit Lab pixels), and every way source and
// destination may overlap.
#include "CmmTestSupport.h"
#include "qelCMMTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// ServedPairs asks about codes 1 through this one, so a format numbered above it would go untested
// by the sweeps. The first test expects codes 0 and kLastCode + 1 to be refused.
constexpr int kLastCode = 66;

// Only from and to are set by hand; qelCMMTest_ConvertsByTables fills in the other three. Until it
// has done so InBytes() is 0, and SameAsFormulas and the thread test divide by it.
struct TPair {
    int from = 0, to = 0;
    int channels = 0, inSample = 0, outSample = 0;

    // Sample sizes are in bytes and both sides share one channel count: LabPS to LabS has 3
    // channels of 1 and 2 bytes, so 3 bytes in and 6 out.
    size_t InBytes() const { return size_t(channels) * size_t(inSample); }
    size_t OutBytes() const { return size_t(channels) * size_t(outSample); }
    // Any input sample that is not one byte wide is taken as 16-bit, here and in SetSample.
    size_t Values() const { return inSample == 1 ? 256 : 65536; }
    std::string Name() const { return std::to_string(from) + " to " + std::to_string(to); }
};

std::vector<TPair> ServedPairs()
{
    std::vector<TPair> pairs;
    for (int from = 1; from <= kLastCode; ++from)
        for (int to = 1; to <= kLastCode; ++to) {
            TPair p{from, to};
            // A refused pair is dropped along with whatever its layout fields hold. Pairs with
            // from equal to to are asked about as well, since re-encoding a format to itself can
            // be served.
            if (qelCMMTest_ConvertsByTables(from, to, &p.channels, &p.inSample, &p.outSample))
                pairs.push_back(p);
        }
    return pairs;
}

void SetSample(const TPair& p, uint8_t* pixel, int channel, size_t value)
{
    if (p.inSample == 1) {
        pixel[channel] = uint8_t(value);
    } else {
        // The sample goes in as native-order bytes through memcpy, because the pixel lives in a
        // plain byte buffer. The value must be below Values(), or the cast cuts off its high bits.
        const auto v = uint16_t(value);
        std::memcpy(pixel + 2 * channel, &v, 2);
    }
}

// `values` pixels in which every channel runs through every sample value
// once, each channel in its own order (odd steps are one-to-one on powers
// of two), so that neighbouring channels meet in many combinations.
std::vector<uint8_t> EveryValueInEveryChannel(const TPair& p, size_t round)
{
    const size_t values = p.Values();
    std::vector<uint8_t> pixels(values * p.InBytes());
    for (size_t k = 0; k < values; ++k)
        for (int c = 0; c < p.channels; ++c) {
            // The factor 2 and the added 1 keep the step odd; an even step would skip values and
            // repeat others. In round 0 the steps of three channels are 1, 15 and 29 and their
            // offsets 0, 101 and 202, so pixel 0 holds 0, 101, 202 and pixel 1 holds 1, 116, 231.
            const size_t step = 2 * (size_t(c) * 7 + round * 13) + 1;
            SetSample(p, pixels.data() + k * p.InBytes(), c,
                      (k * step + size_t(c) * 101 + round * 37) % values);
        }
    return pixels;
}

::testing::AssertionResult SameAsFormulas(const TPair& p, const std::vector<uint8_t>& source)
{
    const size_t count = source.size() / p.InBytes();
    // The two fills differ in every bit, so a byte that both conversions leave unwritten still
    // shows up as a difference.
    std::vector<uint8_t> tables(count * p.OutBytes(), 0xA5), formulas(count * p.OutBytes(), 0x5A);
    // The last argument picks the path: 0 lets the tables serve the pair, 1 forces the formulas. A
    // nonzero result is a failure.
    if (qelCMMTest_ConvertPixels(source.data(), p.from, tables.data(), p.to, count, 0) != 0 ||
        qelCMMTest_ConvertPixels(source.data(), p.from, formulas.data(), p.to, count, 1) != 0)
        return ::testing::AssertionFailure() << p.Name() << ": a conversion failed";
    // Comparing pixel by pixel lets the message name the first one that differs, and its index
    // leads back to the source samples.
    for (size_t k = 0; k < count; ++k)
        if (std::memcmp(tables.data() + k * p.OutBytes(), formulas.data() + k * p.OutBytes(), p.OutBytes()) !=
            0)
            return ::testing::AssertionFailure() << p.Name() << ": pixel " << k << " differs";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(FormatTables, ServeTheLabEncodingsAndOnlyChannelsThatConvertAlone)
{
    int channels = 0, in = 0, out = 0;
    // The first pair spells out its type because the bare braces after it cannot be deduced on
    // their own.
    for (auto [from, to] : {std::pair<int, int>{qelCMM_LabPS, qelCMM_LabS},
                            {qelCMM_LabS, qelCMM_LabPS},
                            {qelCMM_LabPS, qelCMM_Lab16},
                            {qelCMM_Lab16, qelCMM_LabS},
                            {qelCMM_LabS, qelCMM_LabFloat},
                            {qelCMM_LabPS, qelCMM_LabPS}}) {
        EXPECT_EQ(qelCMMTest_ConvertsByTables(from, to, &channels, &in, &out), 1) << from << " to " << to;
        EXPECT_EQ(channels, 3);
    }
    // Float sources, packed or hue-based pixels, and pairs that change
    // class go through the formulas.
    for (auto [from, to] : {std::pair<int, int>{qelCMM_LabFloat, qelCMM_LabS},
                            {qelCMM_LabPS, qelCMM_LabQ},
                            {qelCMM_LabQ, qelCMM_LabS},
                            {qelCMM_LCH8, qelCMM_LabS},
                            {qelCMM_LabPS, qelCMM_LCH8},
                            {qelCMM_LabPS, qelCMM_RGB8},
                            {0, qelCMM_LabS},
                            {qelCMM_LabS, kLastCode + 1}})
        EXPECT_EQ(qelCMMTest_ConvertsByTables(from, to, &channels, &in, &out), 0) << from << " to " << to;
}

TEST(FormatTables, EveryServedPairGivesTheFormulasBytesForEverySampleValue)
{
    const std::vector<TPair> pairs = ServedPairs();
    // Without this an empty list would let the loops below pass with nothing compared.
    ASSERT_FALSE(pairs.empty());
    for (const TPair& p : pairs)
        for (size_t round = 0; round < 3; ++round)
            ASSERT_TRUE(SameAsFormulas(p, EveryValueInEveryChannel(p, round))) << "round " << round;
}

TEST(FormatTables, EightBitLabPixelsInEveryCombination)
{
    for (const TPair& p : ServedPairs()) {
        if (p.from != qelCMM_LabPS)
            continue;
        SCOPED_TRACE(p.Name());
        // Three 8-bit channels give 2^24 = 16777216 pixels. They go through in 256 chunks of
        // 65536, so the source buffer stays at 196608 bytes. Both sizes are powers of two, so the
        // last chunk is full too.
        const size_t combinations = size_t(1) << (8 * p.channels);
        const size_t chunk = std::min<size_t>(combinations, 65536);
        std::vector<uint8_t> source(chunk * p.InBytes());
        for (size_t first = 0; first < combinations; first += chunk) {
            // The running number is the pixel: channel 0 takes its low byte, channel 1 the next,
            // and so on. Number 0x010203 becomes the samples 3, 2, 1.
            for (size_t k = 0; k < chunk; ++k)
                for (int c = 0; c < p.channels; ++c)
                    source[k * p.InBytes() + size_t(c)] = uint8_t((first + k) >> (8 * c));
            ASSERT_TRUE(SameAsFormulas(p, source)) << "from combination " << first;
        }
    }
}

TEST(FormatTables, OverlappingBuffersGiveTheFormulasBytes)
{
    // Growing and shrinking pixels, in place, shifted either way by whole
    // and partial pixels, and apart; a count that is no multiple of four.
    const int count = 301;
    for (auto [from, to] : {std::pair<int, int>{qelCMM_LabPS, qelCMM_LabS},
                            {qelCMM_LabS, qelCMM_LabPS},
                            {qelCMM_LabS, qelCMM_LabFloat},
                            {qelCMM_LabPS, qelCMM_LabPS}}) {
        TPair p{from, to};
        ASSERT_EQ(qelCMMTest_ConvertsByTables(from, to, &p.channels, &p.inSample, &p.outSample), 1);
        // Room is sized for the larger side. LabPS to LabS needs 6 * 301 = 1806 bytes, and a shift
        // of 1809 then leaves a gap of 3 bytes between the buffers.
        const size_t room = std::max(p.InBytes(), p.OutBytes()) * count;
        const long apart = long(room) + 3;
        for (long shift : {-apart, -13L, -6L, -1L, 0L, 1L, 5L, 12L, apart}) {
            SCOPED_TRACE(p.Name() + " shifted " + std::to_string(shift));
            // The source sits in the middle so that the destination fits on either side. With a
            // room of 1806 the source starts at 1870, the lowest destination at 61, and the
            // highest ends at 5485 of 5549 bytes. The sum is done in long because the shift can be
            // negative.
            const size_t margin = 64, sourceAt = margin + room, destinationAt = size_t(long(sourceAt) + shift);
            std::vector<uint8_t> start(3 * room + 2 * margin + 3);
            // The odd factor makes any 256 bytes in a row all different, so a sample read from the
            // wrong place or already overwritten is likely to show.
            for (size_t i = 0; i < start.size(); ++i)
                start[i] = uint8_t(i * 151 + 7);
            std::vector<uint8_t> tables = start, formulas = start;
            ASSERT_EQ(qelCMMTest_ConvertPixels(tables.data() + sourceAt, from, tables.data() + destinationAt,
                                               to, count, 0),
                      0);
            ASSERT_EQ(qelCMMTest_ConvertPixels(formulas.data() + sourceAt, from,
                                               formulas.data() + destinationAt, to, count, 1),
                      0);
            // The whole buffers are compared, not just the destination, so a stray write beside it
            // fails the test as well.
            EXPECT_EQ(tables, formulas);
        }
    }
}

TEST(FormatTables, ThreadsMakingTheSameTablesAtOnceAgree)
{
    // Under CTest every test is a process of its own: the threads find the
    // pair's tables unmade and race to make them.
    TPair p{qelCMM_Lab16, qelCMM_LabPS};
    ASSERT_EQ(qelCMMTest_ConvertsByTables(p.from, p.to, &p.channels, &p.inSample, &p.outSample), 1);
    const std::vector<uint8_t> source = EveryValueInEveryChannel(p, 0);
    const size_t count = source.size() / p.InBytes();
    // Results and codes get their full size before any thread starts. Each thread then writes only
    // its own elements and needs no lock, and the source is only read.
    std::vector<std::vector<uint8_t>> results(8, std::vector<uint8_t>(count * p.OutBytes()));
    // Starting from -1 keeps a slot that was never written from passing for success, which is 0.
    std::vector<int> codes(results.size(), -1);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] {
            codes[t] = qelCMMTest_ConvertPixels(source.data(), p.from, results[t].data(), p.to, count, 0);
        });
    // The joins come before the next ASSERT, which returns from the test on failure: destroying a
    // thread that is still joinable ends the process. They also make the results ready to read
    // here.
    for (std::thread& t : threads)
        t.join();
    std::vector<uint8_t> formulas(count * p.OutBytes());
    ASSERT_EQ(qelCMMTest_ConvertPixels(source.data(), p.from, formulas.data(), p.to, count, 1), 0);
    for (size_t t = 0; t < results.size(); ++t) {
        EXPECT_EQ(codes[t], 0);
        EXPECT_EQ(results[t], formulas) << "thread " << t;
    }
}
