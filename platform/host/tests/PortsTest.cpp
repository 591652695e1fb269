#include "HostFixture.h"

#include <numeric>

namespace qelhost::testing {
namespace {

class Ports : public HostFixture, public ::testing::WithParamInterface<int32_t> {
protected:
    // A document whose red channel holds (x + 3y) mod 256.
    Document& pattern(int32_t w, int32_t h)
    {
        Document& doc = rgbDocument(w, h);
        PlanePtr p = doc.channelPlane(1);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                p->setSample(x, y, uint32_t((x + 3 * y) & 0xFF));
        return doc;
    }
    static PixelMemoryDesc memory(std::vector<uint8_t>& bytes, int32_t width, int32_t depth = 8)
    {
        return PixelMemoryDesc{bytes.data(), width * depth, depth, 0, depth};
    }
};

TEST_P(Ports, DocumentTilesReadAndWriteWithClipping)
{
    host().config().tileSize = GetParam();
    Document& doc = pattern(250, 130);
    PIChannelPort read = host().documentPort(doc, 1, false);
    PIChannelPort write = host().documentPort(doc, 1, true);
    VPoint origin{}, size{};
    ASSERT_EQ(ports()->GetTilingGrid(read, 0, &origin, &size), 0);
    EXPECT_EQ(origin.h, 0);
    EXPECT_EQ(size.h, GetParam());
    Boolean can = 1;
    ports()->CanWrite(read, &can);
    EXPECT_EQ(can, 0);
    ports()->CanWrite(write, &can);
    EXPECT_EQ(can, 1);

    // Walk the tile grid; the last row and column of tiles are clipped.
    const int32_t t = GetParam();
    for (int32_t top = 0; top < doc.height; top += t)
        for (int32_t left = 0; left < doc.width; left += t) {
            VRect r{top, left, top + t, left + t};
            std::vector<uint8_t> tile(size_t(t) * size_t(t), 0xEE);
            PixelMemoryDesc m = memory(tile, t);
            ASSERT_EQ(ports()->ReadPixelsFromLevel(read, 0, &r, &m), 0);
            EXPECT_EQ(r.bottom, std::min(top + t, doc.height));
            EXPECT_EQ(r.right, std::min(left + t, doc.width));
            for (int32_t y = 0; y < t; ++y)
                for (int32_t x = 0; x < t; ++x) {
                    const bool inside = top + y < doc.height && left + x < doc.width;
                    const uint8_t expected = inside ? uint8_t((left + x + 3 * (top + y)) & 0xFF) : 0xEE;
                    ASSERT_EQ(tile[size_t(y * t + x)], expected) << top << "," << left << " " << y << "," << x;
                }
            for (auto& v : tile)
                v = uint8_t(255 - v);
            VRect w{top, left, top + t, left + t};
            ASSERT_EQ(ports()->WritePixelsToBaseLevel(write, &w, &m), 0);
        }
    EXPECT_EQ(doc.channelPlane(1)->sample(249, 129), uint32_t(255 - ((249 + 3 * 129) & 0xFF)));
    VRect r{0, 0, 1, 1};
    std::vector<uint8_t> one(1);
    PixelMemoryDesc m = memory(one, 1);
    EXPECT_EQ(ports()->WritePixelsToBaseLevel(read, &r, &m), -50);
    ports()->Dispose(read);
    ports()->Dispose(write);
}

INSTANTIATE_TEST_SUITE_P(TileSizes, Ports, ::testing::Values(64, 100, 128));

// A reduced read averages the pixels each destination pixel covers, as the
// image editor's downsampled levels do: stripes of one pixel halve to their
// mean instead of to one of their two colours (the jagged previews of a
// nearest-pixel read).
TEST_F(Ports, ScaledReadsAverageWhatTheyReduce)
{
    Document& doc = rgbDocument(100, 50);
    PlanePtr red = doc.channelPlane(1);
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 100; ++x)
            red->setSample(x, y, x % 2 ? 200u : 0u);
    PIChannelPort p = host().documentPort(doc, 1, false);
    const PSScaling half{{0, 0, 50, 100}, {0, 0, 25, 50}};
    VRect r{0, 0, 25, 50};
    std::vector<uint8_t> out(25 * 50);
    PixelMemoryDesc m = memory(out, 50);
    ASSERT_EQ(ports()->ReadScaledPixels(p, &r, &half, &m), 0);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], 100) << i;
    ports()->Dispose(p);
}

TEST_F(Ports, ScaledReadsOfEveryRatio)
{
    Document& doc = pattern(100, 50);
    PIChannelPort p = host().documentPort(doc, 1, false);
    struct Case {
        const char* what;
        PSScaling scaling;
        VRect read;
        std::vector<std::pair<VPoint, int>> expect; // (v, h) of the read -> value, -1 left as it was
    };
    const std::vector<Case> cases = {
        // (x + 3y) over 2 x 2 pixels: 2x + 6y + 2 exactly (no wrap below 256).
        {"half", {{0, 0, 20, 40}, {0, 0, 10, 20}}, {0, 0, 10, 20},
         {{{0, 0}, 2}, {{0, 1}, 4}, {{1, 0}, 8}, {{9, 19}, 94}}},
        // Three source columns to two: runs of one and two columns, means
        // rounded half up (row 0: 0, (1 + 2) / 2, 3, (4 + 5) / 2).
        {"three to two", {{0, 0, 1, 30}, {0, 0, 1, 20}}, {0, 0, 1, 20},
         {{{0, 0}, 0}, {{0, 1}, 2}, {{0, 2}, 3}, {{0, 3}, 5}}},
        // Reduced across, enlarged down: each row's run of four columns,
        // rows repeated.
        {"across and down", {{0, 0, 2, 8}, {0, 0, 4, 2}}, {0, 0, 4, 2},
         {{{0, 0}, 2}, {{1, 0}, 2}, {{2, 0}, 5}, {{3, 1}, 9}}},
        // A source past the port's right edge: the runs inside are averaged
        // over what they hold, the ones outside leave the memory as it was.
        {"past the edge", {{0, 96, 1, 106}, {0, 0, 1, 5}}, {0, 0, 1, 5},
         {{{0, 0}, 97}, {{0, 1}, 99}, {{0, 2}, -1}, {{0, 4}, -1}}},
        // Enlarged: each source pixel twice; a request past the destination
        // is clipped.
        {"twice", {{0, 0, 2, 2}, {0, 0, 4, 4}}, {0, 0, 6, 6},
         {{{0, 0}, 0}, {{0, 1}, 0}, {{0, 2}, 1}, {{2, 0}, 3}, {{0, 5}, -1}}},
    };
    for (const Case& c : cases) {
        const int32_t w = c.read.right - c.read.left, h = c.read.bottom - c.read.top;
        std::vector<uint8_t> mem(size_t(w * h), 0xEE);
        PixelMemoryDesc m = memory(mem, w);
        VRect r = c.read;
        ASSERT_EQ(ports()->ReadScaledPixels(p, &r, &c.scaling, &m), 0) << c.what;
        EXPECT_LE(r.bottom, c.scaling.destinationRect.bottom) << c.what;
        for (const auto& [at, value] : c.expect)
            EXPECT_EQ(int(mem[size_t(at.v * w + at.h)]), value < 0 ? 0xEE : value) << c.what << " " << at.v << "," << at.h;
    }
    VRect big{0, 0, 6, 6};
    std::vector<uint8_t> mem(36);
    PixelMemoryDesc m = memory(mem, 6);
    const PSScaling empty{{0, 0, 0, 0}, {0, 0, 4, 4}};
    EXPECT_EQ(ports()->ReadScaledPixels(p, &big, &empty, &m), -50);
    ports()->Dispose(p);
}

TEST_F(Ports, ScaledReadsAverageSixteenBitAndFloatSamples)
{
    // Two samples of a port of its own depth read into one.
    const auto halve = [&](int32_t depth, const void* two, void* one) {
        const VRect bounds{0, 0, 1, 2};
        PIChannelPort p = nullptr;
        ASSERT_EQ(ports()->New(&p, &bounds, depth, 0), 0);
        PixelMemoryDesc in{const_cast<void*>(two), 2 * depth, depth, 0, depth};
        VRect all = bounds;
        ASSERT_EQ(ports()->WritePixelsToBaseLevel(p, &all, &in), 0);
        PixelMemoryDesc out{one, depth, depth, 0, depth};
        const PSScaling s{bounds, {0, 0, 1, 1}};
        VRect r{0, 0, 1, 1};
        ASSERT_EQ(ports()->ReadScaledPixels(p, &r, &s, &out), 0);
        ports()->Dispose(p);
    };
    const uint16_t shorts[2] = {1000, 2001};
    uint16_t halfShort = 0;
    halve(16, shorts, &halfShort);
    EXPECT_EQ(halfShort, 1501);
    const float floats[2] = {0.25f, 0.5f};
    float halfFloat = 0;
    halve(32, floats, &halfFloat);
    EXPECT_EQ(halfFloat, 0.375f);
}

TEST_F(Ports, ANewPortReadsZerosTheSameBeforeAndAfterItIsFirstWritten)
{
    // Interlaced memory of three samples a pixel, the second read, over a
    // rectangle that reaches past the port's bounds on every side.
    const VRect bounds{10, 20, 17, 31};
    for (const int32_t depth : {1, 8, 16, 32}) {
        PIChannelPort p = nullptr;
        ASSERT_EQ(ports()->New(&p, &bounds, depth, 0), 0);
        int32 got = 0;
        ASSERT_EQ(ports()->GetDepth(p, 0, &got), 0);
        EXPECT_EQ(got, depth);
        const int32_t w = 15, h = 11, step = 3 * depth;
        auto readAll = [&](VRect& r) {
            std::vector<uint8_t> mem(size_t(h) * size_t((w * step + 7) / 8 + 1), 0xEE);
            PixelMemoryDesc m{mem.data(), int32((w * step + 7) / 8 + 1) * 8, step, depth, depth};
            EXPECT_EQ(ports()->ReadPixelsFromLevel(p, 0, &r, &m), 0) << depth;
            return mem;
        };
        VRect before{8, 18, 8 + h, 18 + w};
        const std::vector<uint8_t> blank = readAll(before);
        EXPECT_EQ(before.top, 10);
        EXPECT_EQ(before.right, 31);
        // A zero written at the corner makes the plane; nothing read changes.
        std::vector<uint8_t> zero(4, 0);
        PixelMemoryDesc z{zero.data(), 32, depth, 0, depth};
        VRect corner{16, 30, 17, 31};
        ASSERT_EQ(ports()->WritePixelsToBaseLevel(p, &corner, &z), 0);
        VRect after{8, 18, 8 + h, 18 + w};
        EXPECT_EQ(readAll(after), blank) << depth;
        ports()->Dispose(p);
    }
}

TEST_F(Ports, NewPortsDepthsAndSteps)
{
    const VRect bounds{10, 20, 14, 36};
    PIChannelPort bits = nullptr;
    ASSERT_EQ(ports()->New(&bits, &bounds, 1, 0), 0);
    int32 depth = 0;
    ports()->GetDepth(bits, 0, &depth);
    EXPECT_EQ(depth, 1);
    VPoint origin{};
    ports()->GetTilingGrid(bits, 0, &origin, nullptr);
    EXPECT_EQ(origin.v, 10);
    EXPECT_EQ(origin.h, 20);
    // One row of 16 bits written from a bit offset of 3.
    std::vector<uint8_t> row = {0x1F, 0xFF, 0xE0};
    PixelMemoryDesc m{row.data(), 24, 1, 3, 1};
    VRect r{10, 20, 11, 36};
    ASSERT_EQ(ports()->WritePixelsToBaseLevel(bits, &r, &m), 0);
    std::vector<uint8_t> back(2, 0);
    PixelMemoryDesc mb{back.data(), 16, 1, 0, 1};
    r = VRect{10, 20, 11, 36};
    ASSERT_EQ(ports()->ReadPixelsFromLevel(bits, 0, &r, &mb), 0);
    EXPECT_EQ(back, (std::vector<uint8_t>{0xFF, 0xFF}));
    PixelMemoryDesc wrongDepth{back.data(), 64, 8, 0, 8};
    EXPECT_EQ(ports()->ReadPixelsFromLevel(bits, 0, &r, &wrongDepth), -50);
    EXPECT_EQ(ports()->ReadPixelsFromLevel(bits, 1, &r, &mb), -50);
    ports()->Dispose(bits);

    PIChannelPort wide = nullptr;
    ASSERT_EQ(ports()->New(&wide, &bounds, 16, 0), 0);
    // Interleaved memory: every second sample of a two-channel row.
    std::vector<uint16_t> mem(16 * 2);
    std::iota(mem.begin(), mem.end(), uint16_t(1000));
    PixelMemoryDesc m16{mem.data(), 16 * 32, 32, 16, 16};
    VRect one{10, 20, 11, 36};
    ASSERT_EQ(ports()->WritePixelsToBaseLevel(wide, &one, &m16), 0);
    std::vector<uint16_t> plain(16);
    PixelMemoryDesc mp{plain.data(), 16 * 16, 16, 0, 16};
    one = VRect{10, 20, 11, 36};
    ASSERT_EQ(ports()->ReadPixelsFromLevel(wide, 0, &one, &mp), 0);
    EXPECT_EQ(plain[0], 1001);
    EXPECT_EQ(plain[15], 1031);
    VRect bad{5, 5, 4, 4};
    EXPECT_EQ(ports()->ReadPixelsFromLevel(wide, 0, &bad, &mp), -50);
    ports()->Dispose(wide);
    const VRect inverted{0, 0, -1, 5};
    PIChannelPort none = nullptr;
    EXPECT_EQ(ports()->New(&none, &inverted, 8, 0), -50);
    EXPECT_EQ(ports()->New(&none, &bounds, 12, 0), -50);
}

TEST_F(Ports, APortOfADeletedChannelAnswersNoSuchObject)
{
    Document& doc = rgbDocument(4, 4);
    play("Mk  ", Desc().obj("Nw  ", "Chnl", Desc()), 0);
    PIChannelPort p = host().documentPort(doc, 4, true);
    play("Dlt ", Desc().ref("null", Ref().index("Chnl", 4)), 0);
    VRect r{0, 0, 1, 1};
    std::vector<uint8_t> one(1);
    PixelMemoryDesc m{one.data(), 8, 8, 0, 8};
    EXPECT_EQ(ports()->ReadPixelsFromLevel(p, 0, &r, &m), -1728);
    ports()->Dispose(p);
    EXPECT_THROW(host().documentPort(doc, 4, true), HostError);
}

} // namespace
} // namespace qelhost::testing

namespace qelhost::testing {
namespace {

using PortDepths = HostFixture;

// Ports of their own hold float samples at depth 32, moved as their bits,
// and refuse memory of another depth.
TEST_F(PortDepths, FloatPortsKeepTheirSamples)
{
    VRect bounds{0, 0, 3, 5};
    PIChannelPort port = nullptr;
    ASSERT_EQ(ports()->New(&port, &bounds, 32, 1), 0);
    int32 depth = 0;
    ASSERT_EQ(ports()->GetDepth(port, 0, &depth), 0);
    EXPECT_EQ(depth, 32);
    std::vector<float> in(15), out(15, -1.0f);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(i) * 0.25f - 1.0f;
    VRect r = bounds;
    PixelMemoryDesc m{in.data(), 5 * 32, 32, 0, 32};
    ASSERT_EQ(ports()->WritePixelsToBaseLevel(port, &r, &m), 0);
    r = bounds;
    PixelMemoryDesc back{out.data(), 5 * 32, 32, 0, 32};
    ASSERT_EQ(ports()->ReadPixelsFromLevel(port, 0, &r, &back), 0);
    EXPECT_EQ(out, in);
    std::vector<uint8_t> bytes(15);
    PixelMemoryDesc narrow{bytes.data(), 5 * 8, 8, 0, 8};
    r = bounds;
    EXPECT_NE(ports()->ReadPixelsFromLevel(port, 0, &r, &narrow), 0);
    EXPECT_EQ(ports()->Dispose(port), 0);
    PIChannelPort odd = nullptr;
    EXPECT_NE(ports()->New(&odd, &bounds, 24, 1), 0);
}

} // namespace
} // namespace qelhost::testing
