/*
 * Checks CPILayerVipsFilter as the second filter of a chain, fed by a reader over a document with
 * computable samples. SetUp prepares the whole area once, so a test can filter at once. Running
 * the chain fills the reader's view and then passes its port to the filter; calling the filter
 * directly with that port repeats only the second step. A small subclass counts the engine runs
 * and chooses what they write or return, which lets the tests tell recomputed tiles from kept
 * ones.
 */
#include "LayerFiltersTestSupport.h"

#include "CBitMap2D.h"
#include "CPILayerVipsFilter.h"
#include "QelVImage.h"
#include "qelCMM.h"

namespace layerfilterstest {
namespace {

constexpr int kWidth = 40, kHeight = 24;
// Ordered top, left, bottom, right: 24 rows by 40 columns. With 16-pixel tiles that makes two rows
// of three, six tiles, the last column and row being 8 pixels deep.
constexpr VRect kWhole{0, 0, kHeight, kWidth};

// Writes the constant `value` in every band, or the base's inversion when
// value is negative; counts its calls.
class ConstantVips : public CPILayerVipsFilter {
public:
    using CPILayerVipsFilter::CPILayerVipsFilter;
    int calls = 0;
    int value = -1;
    bool packedLab = false;
    int16_t result = 0;
    // The settings are tried in order: a nonzero `result` ends the run with nothing written, then
    // `packedLab`, then `value`. The call is counted before them, so failing runs count too.
    int16_t FilterVips(QelVImage* source, QelVImage* destination) override
    {
        ++calls;
        if (result != 0)
            return result;
        if (packedLab) {
            // Four bytes a pixel in the engine's packed Lab coding.
            source->bandjoin(source->extract_band(0)).write(*destination);
            // Nothing is converted here: the three source bands plus a copy of the first are only
            // labelled as packed Lab. The caller must act on the label.
            destination->image()->Coding = VIPS_CODING_LABQ;
            destination->image()->Type = VIPS_INTERPRETATION_LAB;
            return 0;
        }
        if (value < 0)
            return CPILayerVipsFilter::FilterVips(source, destination);
        // Multiplying by 0 and adding `value` gives the constant, and clip2fmt brings the result
        // back to 8-bit samples.
        source->lin(0.0, double(value)).clip2fmt(0).write(*destination);
        return 0;
    }
};

// The chain [reader, Vips filter] over an RGB document, 16-pixel tiles.
class LayerVipsFilter : public LayerFiltersTest {
protected:
    // The order of adding is the order of processing: the reader must come first, since the filter
    // takes its source from it.
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        rapport = document(kWidth, kHeight);
        docMap = RGBMap();
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, &docMap, nullptr);
        reader = std::make_unique<CPILayerReader>(suite(), &controller);
        reader->SetRapportInfo(&rapport);
        vips = std::make_unique<ConstantVips>(suite(), &controller);
        for (CPILayerFilter* f :
             {static_cast<CPILayerFilter*>(reader.get()), static_cast<CPILayerFilter*>(vips.get())})
            chain->EnableFilter(1, chain->AddFilter(f));
        view = chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        chain->SetTileSize(VPoint{16, 16});
        unsigned char changed = 0;
        const TChannelMap map = RGBMap();
        ASSERT_EQ(chain->DoPrepare(kWhole, kWhole, &map, 3, 1.0, &docMap, 8, &changed, view), 0);
    }
    // The chain holds bare pointers to both filters, so it is destroyed before them.
    void TearDown() override
    {
        chain.reset();
        vips.reset();
        reader.reset();
        LayerFiltersTest::TearDown();
    }
    // Runs the reader and the filter, unlike the direct vips->DoFilter calls, which take the
    // reader's port as it stands.
    int16_t run(unsigned char* changed, double* done = nullptr, double* total = nullptr)
    {
        return chain->DoFilter(nullptr, &kWhole, &docMap, changed, done, total, view);
    }
    CPILayerPort* out() { return vips->GetLayerPort(view); }

    qelTypes::TVRapportInfo rapport{};
    TChannelMap docMap{};
    std::unique_ptr<CPILayerFilterCTNR> chain;
    std::unique_ptr<CPILayerReader> reader;
    std::unique_ptr<ConstantVips> vips;
    int view = 0;
};

// The six tiles are handled in a single engine run. Channel 1 at the origin, for example, goes
// from 70 to 185.
TEST_F(LayerVipsFilter, TheBaseInvertsEveryBandOfTheWholeArea)
{
    unsigned char changed = 0;
    ASSERT_EQ(run(&changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(vips->calls, 1);
    for (int c = 0; c < 3; ++c) {
        std::vector<uint32_t> want = expected(c, kWhole);
        for (uint32_t& s : want)
            s = 255 - s;
        EXPECT_EQ(samples(out(), c, kWhole), want) << "channel " << c;
    }
    EXPECT_FALSE(vips->IsBusy());
    EXPECT_FALSE(vips->GetLayerStatus(view)->IsLocked());
}

TEST_F(LayerVipsFilter, OnlyDirtyTilesAreReadAndWritten)
{
    unsigned char changed = 0;
    // A constant makes each tile show which run wrote it: 10 for the first, 20 for the second.
    vips->value = 10;
    ASSERT_EQ(run(&changed), 0);

    // Everything computed: nothing read, no engine run, nothing changed.
    const size_t before = mark();
    // `changed` is still 1 from the run above, so the 0 checked next was written by this call.
    ASSERT_EQ(vips->DoFilter(reader->GetLayerPort(view), &kWhole, &docMap, &changed, nullptr, nullptr, view),
              0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(vips->calls, 1);
    EXPECT_TRUE(reads(before).empty());

    // One dirty tile: only it gets the new result.
    vips->Dirty(1, 1u, 1u, view);
    vips->value = 20;
    ASSERT_EQ(vips->DoFilter(reader->GetLayerPort(view), &kWhole, &docMap, &changed, nullptr, nullptr, view),
              0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(vips->calls, 2);
    // Row 20 crosses the dirty tile and both its neighbours, which must keep 10. The sample at row
    // 0, column 16 checks the tile above in the same way.
    const std::vector<uint32_t> row = samples(out(), 0, VRect{20, 0, 21, kWidth});
    for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(row[size_t(x)], x >= 16 && x < 32 ? 20u : 10u) << x;
    EXPECT_EQ(samples(out(), 0, VRect{0, 16, 1, 17})[0], 10u);
}

// The expected bytes come from putting the same packed pixels through the colour engine one at a
// time.
TEST_F(LayerVipsFilter, APackedLabResultIsTurnedIntoEightBitLabPixelByPixel)
{
    vips->packedLab = true;
    unsigned char changed = 0;
    ASSERT_EQ(run(&changed), 0);
    const VRect r{3, 5, 4, 9};
    std::vector<std::vector<uint32_t>> got;
    for (int c = 0; c < 3; ++c)
        got.push_back(samples(out(), c, r));
    bool converted = false;
    for (int x = 0; x < 4; ++x) {
        // Rebuilds the four bytes the filter packed: channels 0, 1, 2 and 0 again. At row 3,
        // column 5 they are 30, 100, 170 and 30.
        unsigned char pixel[4] = {uint8_t(DocSample(0, 5 + x, 3)), uint8_t(DocSample(1, 5 + x, 3)),
                                  uint8_t(DocSample(2, 5 + x, 3)), uint8_t(DocSample(0, 5 + x, 3))};
        // The conversion below works in place, so the first three bytes are copied for the later
        // comparison.
        const std::vector<unsigned char> packed(pixel, pixel + 3);
        ASSERT_EQ(qelCMM_ConvertLab2Lab(pixel, qelCMM_LabQ, pixel, qelCMM_LabPS, 1), 0);
        converted = converted || std::vector<unsigned char>(pixel, pixel + 3) != packed;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(got[size_t(c)][size_t(x)], pixel[c]) << x << " " << c;
    }
    // The encodings differ, so the check sees the conversion.
    EXPECT_TRUE(converted);
}

TEST_F(LayerVipsFilter, CostsProgressAndTheStopRequest)
{
    VRect src{};
    TChannelMap srcMap{};
    int srcMode = 0;
    double rate = 0, cost = 0;
    const VRect tile{0, 16, 16, 32};
    const TChannelMap map = RGBMap();
    // The filter needs just the source area it writes, so a 16 x 16 tile costs 256.
    ASSERT_EQ(
        vips->CalculateSrcInfo(&src, &srcMap, &srcMode, &rate, &cost, &tile, &map, 3, 1.0, &docMap, view), 0);
    EXPECT_EQ(src.left, 16);
    EXPECT_EQ(src.right, 32);
    EXPECT_EQ(srcMode, 3);
    EXPECT_EQ(srcMap.composite, 7u);
    EXPECT_EQ(cost, 256.0);
    EXPECT_EQ(
        vips->CalculateSrcInfo(&src, &srcMap, &srcMode, &rate, &cost, &tile, &map, 3, 1.0, &docMap, view + 9),
        -109);

    // Progress: each of the six tiles, the run's area in all.
    unsigned char changed = 0;
    double done = 0, total = 0;
    RecordProgress progress;
    CStProgress::SetTemporaryProgress(&progress);
    ASSERT_EQ(run(&changed, &done, &total), 0);
    CStProgress::RestoreTemporaryProgress();
    // The reader and the filter each add 40 * 24 = 960, which makes 1920.
    EXPECT_EQ(done, double(kWidth * kHeight) * 2);
    ASSERT_FALSE(progress.updates.empty());

    // A stop after the first tile of the second pass: -108, busy cleared.
    vips->Dirty(1, view, nullptr);
    StopAfter stop(0);
    CStTestAbort::SetTemporaryTestAbort(&stop);
    EXPECT_EQ(vips->DoFilter(reader->GetLayerPort(view), &kWhole, &docMap, &changed, nullptr, nullptr, view),
              -108);
    CStTestAbort::RestoreTemporaryTestAbort();
    EXPECT_FALSE(vips->IsBusy());
    EXPECT_FALSE(vips->GetLayerStatus(view)->IsLocked());
}

TEST_F(LayerVipsFilter, ErrorsEndTheRunWithTheirCodes)
{
    unsigned char changed = 0;
    EXPECT_EQ(
        vips->DoFilter(reader->GetLayerPort(view), &kWhole, &docMap, &changed, nullptr, nullptr, view + 9),
        -109);
    // Unlike the reader, this filter can't work without a source port, and answers with the same
    // code as for an unknown view.
    EXPECT_EQ(vips->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view), -109);
    // Fills the source but not the filter's own view, so the next call has dirty tiles and reaches
    // the engine, where 777 is returned and must come back unchanged.
    ASSERT_EQ(reader->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view), 0);
    vips->result = 777;
    EXPECT_EQ(vips->DoFilter(reader->GetLayerPort(view), &kWhole, &docMap, &changed, nullptr, nullptr, view),
              777);
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(vips->IsBusy());

    // An empty view rectangle.
    ConstantVips bare(suite(), &controller);
    const int id = bare.CreateView(nullptr, 77);
    const TChannelMap map = RGBMap();
    ASSERT_EQ(bare.DoPrepare(VRect{}, VRect{}, &map, 3, 1.0, &docMap, 8, &changed, id), 0);
    EXPECT_EQ(bare.DoFilter(reader->GetLayerPort(view), &kWhole, &docMap, &changed, nullptr, nullptr, id),
              -2036);
}

// For the accepted rows the number of bands equals the number of bits set in `composite`, as 15
// gives 4 and 3 gives 2. The sample format follows the depth, with depth 1 treated like 8. Mode 2
// and depth 32 are refused with -1.
TEST_F(LayerVipsFilter, SourceImagesFollowTheHostModeAndDepth)
{
    struct Case {
        int32_t mode, depth;
        uint64_t composite;
        int16_t code;
        int interpretation, format, bands;
    } const cases[] = {
        {1, 8, 1, 0, 1, 0, 1},   {1, 16, 1, 0, 26, 2, 1}, {0, 1, 1, 0, 1, 0, 1},    {3, 8, 7, 0, 17, 0, 3},
        {3, 16, 7, 0, 25, 2, 3}, {4, 8, 15, 0, 15, 0, 4}, {4, 16, 15, 0, 15, 2, 4}, {7, 8, 3, 0, 0, 0, 2},
        {9, 8, 7, 0, 13, 0, 3},  {9, 16, 7, 0, 21, 2, 3}, {2, 8, 1, -1, 0, 0, 0},   {3, 32, 7, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CPILayerPort port(suite(), c.mode, "src", c.depth);
        TChannelMap map{};
        map.composite = c.composite;
        ASSERT_EQ(port.SetChannelMap(map), 0);
        QelVImage image;
        // Five rows by seven columns: unequal sides would reveal a swap of width and height.
        ASSERT_EQ(CPILayerVipsFilter::LayerPort2VipsImage(&port, VRect{0, 0, 5, 7}, image), c.code)
            << c.mode << " " << c.depth;
        // For refused rows the last three columns are only fillers.
        if (c.code != 0)
            continue;
        EXPECT_EQ(image.Type(), c.interpretation) << c.mode << " " << c.depth;
        EXPECT_EQ(int(image.BandFmt()), c.format);
        EXPECT_EQ(image.Bands(), c.bands);
        EXPECT_EQ(image.Xsize(), 7);
        EXPECT_EQ(image.Ysize(), 5);
    }
}

} // namespace
} // namespace layerfilterstest
