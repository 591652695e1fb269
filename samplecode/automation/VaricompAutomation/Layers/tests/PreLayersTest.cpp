// The pre-layers that fill a private port once: the document read through
// the channel-pixels service, and its HSL and grey planes through the
// host's colour-space suite.
#include "CNewDataController.h"
#include "CPILayerPort.h"
#include "CPILayerPreConvertHSLG.h"
#include "CPILayerPreReader.h"
#include "HostFixture.h"

#include "qelsdk/PISuiteNames.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using qelTypes::TChannelMap;
using qelTypes::VRect;

// Both masks hold one bit a channel: mapOf(3, 7) names three composite channels, and mapOf(5, 7,
// 1) adds the first alpha channel, four planes in all.
TChannelMap mapOf(int16_t mode, uint64_t composite, uint64_t alpha = 0)
{
    TChannelMap m{};
    m.mode = mode;
    m.composite = composite;
    m.extra = alpha;
    return m;
}

class PreLayers : public qelhost::testing::HostFixture {
protected:
    // This name hides the fixture's suite template, so a test that needs another suite has to call
    // HostFixture::suite explicitly.
    PSChannelPortsSuite1* suite() { return const_cast<PSChannelPortsSuite1*>(ports()); }

    // The 8-bit samples of the port's channels of the map, one vector a
    // channel.
    std::vector<std::vector<uint8_t>> planesOf(CPILayerPort& port, const TChannelMap& map, const VRect& r)
    {
        // GetChannelPortArray is not told the size of the array, so it must have room for every
        // channel the map can name. The order of the ports it returns is the order of the vectors
        // handed back.
        PIChannelPort list[64];
        int32_t count = 0, transparency = -1;
        port.GetChannelPortArray(map, list, count, transparency);
        std::vector<std::vector<uint8_t>> out;
        for (int c = 0; c < count; ++c) {
            std::vector<uint8_t> got(size_t(r.right - r.left) * size_t(r.bottom - r.top));
            ::VRect rect{r.top, r.left, r.bottom, r.right};
            // The descriptor counts in bits: a row is the width times 8, and the step from one
            // sample to the next is 8.
            PixelMemoryDesc m{got.data(), (r.right - r.left) * 8, 8, 0, 8};
            EXPECT_EQ(suite()->ReadPixelsFromLevel(list[c], 0, &rect, &m), 0);
            out.push_back(got);
        }
        return out;
    }

    CNewDataController memory;
};

TEST_F(PreLayers, ReaderFillsItsPortOnceWithTheRepeatRecords)
{
    const int W = 5, H = 3;
    qelhost::Document& doc = rgbDocument(W, H);
    // Each sample tells its own place: x stays below 10 and y * 10 + x reaches at most 24, below
    // the 80 between planes. The largest value, 160 + 24 = 184, still fits a byte.
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                doc.layers[0].planes[size_t(c)]->setSample(x, y, uint32_t(c * 80 + y * 10 + x));
    const VRect bounds{0, 0, H, W};
    CPILayerPreReader reader(suite(), &memory, 3, bounds);
    qelTypes::TVRapportInfo rapport{};
    qelTypes::TRepeatInfo repeat{};
    reader.SetRapportInfo(rapport);
    reader.SetRepeatInfo(repeat);
    EXPECT_EQ(reader.GetPreLayerPort(), nullptr);
    EXPECT_EQ(reader.GetSrcChannelMap()->mode, -1);

    unsigned char changed = 9;
    // View 4 was never created. The early return must also release the busy flag, which the next
    // check confirms.
    EXPECT_EQ(reader.DoFilter(nullptr, &bounds, nullptr, &changed, nullptr, nullptr, 4), -109);
    EXPECT_FALSE(reader.IsBusy());

    // The rectangle and the map start out non-empty, so the checks below prove that the call
    // clears them and does not just leave them alone.
    VRect srcRect{1, 1, 2, 2};
    TChannelMap srcMap = mapOf(3, 7);
    int srcMode = 0;
    double rate = 0, cost = 0;
    ASSERT_EQ(reader.CalculateSrcInfo(&srcRect, &srcMap, &srcMode, &rate, &cost, &bounds, nullptr, 3, 0.5,
                                      nullptr, 1),
              0);
    EXPECT_TRUE(CPILayerFilter::EmptyRect(srcRect)) << "it needs nothing from the layer before it";
    EXPECT_EQ(srcMap.mode, -1);
    EXPECT_EQ(srcMap.composite, 0u);
    EXPECT_EQ(srcMode, 3);
    EXPECT_EQ(rate, 0.5);
    // The cost is the area of the requested rectangle, 5 x 3, whatever the rate.
    EXPECT_EQ(cost, 15.0);

    ASSERT_EQ(reader.CreateView(nullptr, 1), 1);
    const TChannelMap rgb = mapOf(3, 7);
    ASSERT_EQ(reader.DoPrepare(bounds, bounds, &rgb, 3, 1.0, &rgb, 8, &changed, 1), 0);
    // Taken right before the run, so the lines gathered below hold only what this DoFilter played.
    const size_t mark = host().journal().mark();
    ASSERT_EQ(reader.DoFilter(nullptr, &bounds, nullptr, &changed, nullptr, nullptr, 1), 0);
    EXPECT_EQ(changed, 1);
    ASSERT_NE(reader.GetPreLayerPort(), nullptr);
    // Before the run this map had mode -1; the read has now filled in the three channels it
    // fetched.
    EXPECT_EQ(reader.GetSrcChannelMap()->composite, 7u);
    const auto planes = planesOf(*reader.GetLayerPort(1), rgb, bounds);
    ASSERT_EQ(planes.size(), 3u);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < W * H; ++i)
            ASSERT_EQ(planes[size_t(c)][size_t(i)], c * 80 + (i / W) * 10 + i % W) << c << " " << i;

    std::string plays;
    const std::vector<std::string> lines = host().journal().entries();
    for (size_t k = mark; k < lines.size(); ++k)
        if (lines[k].rfind("play ", 0) == 0)
            plays += lines[k] + "\n";
    EXPECT_NE(plays.find("'Cmd ': enum('TCmd','Read')"), std::string::npos) << plays;
    // Both records were set on the reader above. Their keys must not show up as a plain 0.0, even
    // though every field of the records is zero.
    EXPECT_EQ(plays.find("'Rapp': 0.0"), std::string::npos) << "the repeat-tile record travels";
    EXPECT_EQ(plays.find("'RapD': 0.0"), std::string::npos) << "the repeat record travels";
    EXPECT_NE(plays.find("'CrCh': true"), std::string::npos) << plays;

    // The rectangle is clean now: nothing is read or copied again.
    const size_t again = host().journal().mark();
    ASSERT_EQ(reader.DoFilter(nullptr, &bounds, nullptr, &changed, nullptr, nullptr, 1), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(host().journal().since(again).find("play "), std::string::npos);
}

TEST_F(PreLayers, AFailedReadLeavesNoPortAndTheNextRequestReadsAgain)
{
    const VRect bounds{0, 0, 3, 4};
    CPILayerPreReader reader(suite(), &memory, 3, bounds);
    ASSERT_EQ(reader.CreateView(nullptr, 1), 1);
    const TChannelMap rgb = mapOf(3, 7);
    unsigned char changed = 0;
    // Preparing the view succeeds without a document; the document is needed only when DoFilter
    // reads it.
    ASSERT_EQ(reader.DoPrepare(bounds, bounds, &rgb, 3, 1.0, &rgb, 8, &changed, 1), 0);
    // No document is open: the service refuses the read.
    EXPECT_NE(reader.DoFilter(nullptr, &bounds, nullptr, &changed, nullptr, nullptr, 1), 0);
    EXPECT_EQ(reader.GetPreLayerPort(), nullptr);
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(reader.IsBusy());

    qelhost::Document& doc = rgbDocument(4, 3);
    doc.layers[0].planes[1]->setSample(2, 1, 77);
    // The same reader and view are used with no new DoPrepare: a failed read must leave the area
    // dirty, or this request would find it clean and copy nothing.
    ASSERT_EQ(reader.DoFilter(nullptr, &bounds, nullptr, &changed, nullptr, nullptr, 1), 0);
    EXPECT_EQ(changed, 1);
    // The index is row 1 of width 4 plus column 2, in plane 1, the one sample set above.
    EXPECT_EQ(planesOf(*reader.GetLayerPort(1), rgb, bounds)[1][size_t(1 * 4 + 2)], 77);
}

TEST_F(PreLayers, AHalfSizeViewCopiesFromTwiceItsRectangle)
{
    const int W = 8, H = 6;
    qelhost::Document& doc = rgbDocument(W, H);
    // Every 2 x 2 block holds one value, so the result is the same whether the reduction averages
    // the block or picks one of its pixels. View pixel x 3, y 2 covers columns 6 and 7 and rows 4
    // and 5: 60 + 6 + c.
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                doc.layers[0].planes[size_t(c)]->setSample(x, y, uint32_t((x / 2) * 20 + (y / 2) * 3 + c));
    const VRect bounds{0, 0, H, W}, half{0, 0, H / 2, W / 2};
    CPILayerPreReader reader(suite(), &memory, 3, bounds);
    ASSERT_EQ(reader.CreateView(nullptr, 1), 1);
    const TChannelMap rgb = mapOf(3, 7);
    unsigned char changed = 0;
    // The reader keeps the full document bounds, while the view is prepared and filtered with the
    // halved rectangle at rate 0.5.
    ASSERT_EQ(reader.DoPrepare(half, half, &rgb, 3, 0.5, &rgb, 8, &changed, 1), 0);
    ASSERT_EQ(reader.DoFilter(nullptr, &half, nullptr, &changed, nullptr, nullptr, 1), 0);
    EXPECT_EQ(changed, 1);
    const auto planes = planesOf(*reader.GetLayerPort(1), rgb, half);
    ASSERT_EQ(planes.size(), 3u);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < H / 2; ++y)
            for (int x = 0; x < W / 2; ++x)
                EXPECT_EQ(planes[size_t(c)][size_t(y * (W / 2) + x)], x * 20 + y * 3 + c)
                    << "each view pixel is its 2 x 2 block of the document";
}

TEST_F(PreLayers, HslgPlanesComeFromTheSuiteOnce)
{
    const int W = 6, H = 4;
    const VRect bounds{0, 0, H, W};
    // This port plays the part of the layer before the converter. It needs its channel map and
    // bounds before its channel ports can be fetched and written.
    CPILayerPort design(suite(), 3, "design", 8);
    ASSERT_EQ(design.SetChannelMap(mapOf(3, 7)), 0);
    ASSERT_EQ(design.SetBounds(bounds), 0);
    PIChannelPort list[64];
    int32_t count = 0, transparency = -1;
    design.GetChannelPortArray(mapOf(3, 7), list, count, transparency);
    ASSERT_EQ(count, 3);
    std::vector<std::array<uint8_t, 3>> rgb(size_t(W) * H);
    for (int c = 0; c < 3; ++c) {
        std::vector<uint8_t> plane(size_t(W) * H);
        // One assignment fills both the plane sent to the port and the copy kept for the
        // comparison. The steps of 11, 18 and 25 differ between planes, and values past 255 wrap
        // around.
        for (int i = 0; i < W * H; ++i)
            plane[size_t(i)] = rgb[size_t(i)][size_t(c)] = uint8_t(i * (c * 7 + 11) + c * 60);
        ::VRect rect{0, 0, H, W};
        PixelMemoryDesc m{plane.data(), W * 8, 8, 0, 8};
        ASSERT_EQ(suite()->WritePixelsToBaseLevel(list[c], &rect, &m), 0);
    }
    auto* colorSpace = const_cast<PSColorSpaceSuite1*>(
        HostFixture::suite<PSColorSpaceSuite1>(kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1));
    CPILayerPreConvertHSLG pre(suite(), colorSpace, &memory, 3, bounds);
    ASSERT_EQ(pre.CreateView(nullptr, 2), 2);
    // Three composite channels take the HSL components and the first alpha channel takes the grey,
    // so planesOf returns the grey plane last.
    const TChannelMap hslg = mapOf(5, 7, 1);
    unsigned char changed = 0;
    ASSERT_EQ(pre.DoPrepare(bounds, bounds, &hslg, 5, 1.0, &hslg, 8, &changed, 2), 0);
    ASSERT_EQ(pre.DoFilter(&design, &bounds, nullptr, &changed, nullptr, nullptr, 2), 0);
    EXPECT_EQ(changed, 1);
    const auto planes = planesOf(*pre.GetLayerPort(2), hslg, bounds);
    ASSERT_EQ(planes.size(), 4u);
    for (int i = 0; i < W * H; i += 5) {
        // Convert8 overwrites its input, so each conversion needs its own copy of the RGB pixel.
        // RGB goes in slots 1 to 3, and the grey answer is read from slot 3.
        Color8 hsl = {0, rgb[size_t(i)][0], rgb[size_t(i)][1], rgb[size_t(i)][2]};
        Color8 grey = {0, rgb[size_t(i)][0], rgb[size_t(i)][1], rgb[size_t(i)][2]};
        ASSERT_EQ(colorSpace->Convert8(0, 5, &hsl, 1), 0);
        ASSERT_EQ(colorSpace->Convert8(0, 4, &grey, 1), 0);
        EXPECT_EQ((std::array<int, 4>{planes[0][size_t(i)], planes[1][size_t(i)], planes[2][size_t(i)],
                                      planes[3][size_t(i)]}),
                  (std::array<int, 4>{hsl[1], hsl[2], hsl[3], grey[3]}))
            << "pixel " << i;
    }
    ASSERT_EQ(pre.DoFilter(&design, &bounds, nullptr, &changed, nullptr, nullptr, 2), 0);
    EXPECT_EQ(changed, 0) << "clean after the first request";

    // Unlike the reader, which fetches the document itself and runs with a null source port, this
    // layer converts the port it is given. Without one it must return -109 and leave neither a
    // private port nor a busy flag behind.
    CPILayerPreConvertHSLG without(suite(), colorSpace, &memory, 3, bounds);
    ASSERT_EQ(without.CreateView(nullptr, 1), 1);
    ASSERT_EQ(without.DoPrepare(bounds, bounds, &hslg, 5, 1.0, &hslg, 8, &changed, 1), 0);
    EXPECT_EQ(without.DoFilter(nullptr, &bounds, nullptr, &changed, nullptr, nullptr, 1), -109);
    EXPECT_EQ(without.GetPreLayerPort(), nullptr) << "a failed fill leaves no private port";
    EXPECT_FALSE(without.IsBusy());
}

} // namespace
