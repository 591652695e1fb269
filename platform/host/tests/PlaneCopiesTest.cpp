// The row-wise plane operations against the same work done one sample at a
// time through sample and setSample: a plane moved onto a canvas of another
// size, the bounds of a plane's non-zero samples, and the merged image of a
// document whose top layer covers everything, at every depth, with offsets
// that leave the source partly, wholly and not at all on the canvas.

#include "Document.h"
#include "commands/PlaneOps.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

namespace qelhost {
namespace {

// Checks recanvas, Plane::coverage and Document::merged against results worked out one sample at a
// time or known beforehand. randomPlane supplies the sources, with a chosen share of zero samples,
// from generators with fixed seeds. recanvasBySample is the slow counterpart of recanvas, and the
// bounds test keeps its own running minimum and maximum. The last test needs no reference, since a
// fully covering top layer must come out byte for byte.
Plane randomPlane(std::mt19937& rng, int32_t width, int32_t height, int32_t depth, double zeros)
{
    Plane p(width, height, depth, 0);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // Depth 32 has its own constant because shifting a 32-bit one by 32 is undefined. Depth 1
    // gives 1 and depth 8 gives 255.
    const uint32_t top = depth == 32 ? 0xFFFFFFFFu : (1u << depth) - 1u;
    // Starts at 1, so zeros come from the chance test alone. As chance stays below 1.0, a share of
    // 1.0 makes each sample zero and 0.0 makes none zero.
    std::uniform_int_distribution<uint32_t> value(1, top);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            p.setSample(x, y, chance(rng) < zeros ? 0 : value(rng));
    return p;
}

// Walks the canvas and looks back into the source, so each canvas sample is set exactly once. With
// dx = 3, canvas column 3 takes source column 0 and columns 0 to 2 take the fill; with dx = -2,
// canvas column 0 takes source column 2.
Plane recanvasBySample(const Plane& p, int32_t width, int32_t height, int32_t dx, int32_t dy, uint32_t fill)
{
    Plane out(width, height, p.depth, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const int32_t sx = x - dx, sy = y - dy;
            const bool inside = sx >= 0 && sy >= 0 && sx < p.width && sy < p.height;
            out.setSample(x, y, inside ? p.sample(sx, sy) : fill);
        }
    return out;
}

TEST(PlaneCopies, RecanvasGivesWhatMovingEachSampleGives)
{
    std::mt19937 rng(7);
    for (int32_t depth : {1, 8, 16, 32}) {
        const Plane source = randomPlane(rng, 13, 9, depth, 0.2);
        // The fill has to fit the depth and is never zero, so a spot left unfilled differs from
        // one that was filled.
        const uint32_t fill = depth == 1 ? 1 : depth == 8 ? 200 : depth == 16 ? 51234 : 0x3F800000u;
        // Canvases 6 wide at -13 and at 6 miss the source by a single column, on either side, and
        // hold nothing but fill. The one-sample canvas at -12, -8 shows the source's last sample,
        // column 12 of row 8.
        for (const auto& [width, height, dx, dy] :
             std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>>{{13, 9, 0, 0},
                                                                         {20, 15, 3, 4},
                                                                         {8, 5, -2, -3},
                                                                         {30, 4, 10, -2},
                                                                         {6, 6, -13, 0},
                                                                         {6, 6, 6, 0},
                                                                         {5, 20, -4, 15},
                                                                         {1, 1, -12, -8}}) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " canvas " << width << "x" << height << " at "
                                            << dx << "," << dy);
            const PlanePtr made = recanvas(source, width, height, dx, dy, fill);
            const Plane expected = recanvasBySample(source, width, height, dx, dy, fill);
            EXPECT_EQ(made->width, width);
            EXPECT_EQ(made->height, height);
            // Compares the whole buffers, so at depth 1 the unused bits at the end of a row count
            // too.
            EXPECT_EQ(made->bytes, expected.bytes);
        }
    }
}

TEST(PlaneCopies, CoverageBoundsTheNonZeroSamplesAtEveryDepth)
{
    std::mt19937 rng(11);
    for (int32_t depth : {1, 8, 16, 32})
        for (double zeros : {1.0, 0.999, 0.98, 0.5, 0.0}) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " zeros " << zeros);
            const Plane p = randomPlane(rng, 37, 23, depth, zeros);
            // Top and left start at their largest values, and bottom and right at zero, so an
            // empty plane leaves b below t. Bottom and right lie one past the last sample: a
            // single one at column 5, row 2 gives 2, 5, 3, 6.
            int32_t t = p.height, l = p.width, b = 0, r = 0;
            for (int32_t y = 0; y < p.height; ++y)
                for (int32_t x = 0; x < p.width; ++x)
                    if (p.sample(x, y)) {
                        t = std::min(t, y), l = std::min(l, x);
                        b = std::max(b, y + 1), r = std::max(r, x + 1);
                    }
            // None of these is a possible bound, so a value that coverage failed to set would
            // show.
            int32_t top = -1, left = -1, bottom = -1, right = -1;
            const bool any = p.coverage(top, left, bottom, right);
            EXPECT_EQ(any, b > t);
            if (any) {
                EXPECT_EQ(std::make_tuple(top, left, bottom, right), std::make_tuple(t, l, b, r));
            }
        }
}

TEST(PlaneCopies, AnOpaqueTopLayerIsTheMergedImageWhateverLiesBelowIt)
{
    std::mt19937 rng(5);
    for (int32_t depth : {8, 16}) {
        SCOPED_TRACE(testing::Message() << "depth " << depth);
        Document doc;
        doc.width = 19, doc.height = 7, doc.mode = ImageMode::RGB, doc.depth = depth;
        Layer bottom;
        bottom.id = doc.nextLayerId++;
        bottom.name = "Below";
        // Copied before any planes are added, so the two layers share none. Copying later would
        // share the pointers, and the id must be replaced because the copy carries the one below.
        Layer top = bottom;
        top.id = doc.nextLayerId++;
        top.name = "Over";
        for (int c = 0; c < 3; ++c) {
            bottom.planes.push_back(std::make_shared<Plane>(randomPlane(rng, 19, 7, depth, 0.1)));
            top.planes.push_back(std::make_shared<Plane>(randomPlane(rng, 19, 7, depth, 0.1)));
        }
        // Half covered below, wholly covered above.
        bottom.transparency = std::make_shared<Plane>(randomPlane(rng, 19, 7, 8, 0.5));
        // The layers from the bottom up, as the merged image stacks them.
        doc.layers = {bottom, top};
        // The top layer has no transparency plane and so covers fully: its value times 1 plus what
        // lies below times 0. Neither layer is marked as a background, so a coverage plane is
        // expected.
        PlanePtr coverage;
        const std::vector<PlanePtr> merged = doc.merged(&coverage);
        ASSERT_EQ(merged.size(), 3u);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(merged[size_t(c)]->bytes, top.planes[size_t(c)]->bytes) << "channel " << c;
        ASSERT_TRUE(coverage);
        // Testing bytes works for 8 and 16 bits alike, because full coverage at 16 bits is 65535,
        // two bytes of 0xFF.
        for (uint8_t v : coverage->bytes)
            ASSERT_EQ(v, 0xFF);
        // A partly covering top layer still shows what lies below it.
        doc.layers.back().transparency = std::make_shared<Plane>(randomPlane(rng, 19, 7, 8, 0.5));
        // The new transparency went to the document's own entry, not to the local top, whose
        // planes still serve for comparison. Where coverage is zero, the lower layer or the paper
        // shows through.
        const std::vector<PlanePtr> blended = doc.merged();
        EXPECT_NE(blended[0]->bytes, top.planes[0]->bytes);
    }
}

} // namespace
} // namespace qelhost
