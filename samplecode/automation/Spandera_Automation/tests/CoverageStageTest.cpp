// The coverage stage and the channel thumbnail stage in a layer filter chain
// over a document of the host stand-in: every channel measured through the
// reader, measuring again counts nothing new, a missing view, and the
// thumbnail stage's grey plane of the chosen channel.
#include "CChnlViewItem.h"
#include "CNewDataController.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerReader.h"
#include "CPILayerSpandera.h"
#include "CPILayerSplitChannel.h"
#include "CPILayerViewCTNR.h"
#include "HostFixture.h"
#include "UPSLayerProcs.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using qelTypes::TChannelMap;
using qelTypes::VPoint;
using qelTypes::VRect;

// Runs the coverage and thumbnail stages on a 40 x 24 RGB document whose three channels have known
// ink, so the readings can be stated exactly. A test creates its stage, build() puts it behind the
// reader in a chain with one view, and measure() prepares that view and then filters it. The
// channel map, rapport, controller and view number are shared through the fixture, so build() has
// to come before measure().
constexpr int kWidth = 40, kHeight = 24;
// The order is top, left, bottom, right, so the height comes before the width.
constexpr VRect kWhole{0, 0, kHeight, kWidth};

// The fixture owns the chain and its filters; the chain is given plain pointers to them. A test
// fills either stage or split and leaves the other null.
class CoverageStage : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        qelhost::Document& doc = rgbDocument(kWidth, kHeight);
        // Red all ink, green half ink (left half), blue all paper.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Sample 0 is full ink and 255 is bare paper.
                doc.layers[0].planes[0]->setSample(x, y, 0);
                // Columns 0 to 19 of 40 are inked, which makes exactly 50 %.
                doc.layers[0].planes[1]->setSample(x, y, x < kWidth / 2 ? 0 : 255);
                doc.layers[0].planes[2]->setSample(x, y, 255);
            }
        rapport.rapportRect = kWhole;
        rapport.finalRect = kWhole;
        docMap.mode = 3;
        // Three low bits, one for each colour plane of the document.
        docMap.composite = 7;
    }
    void TearDown() override
    {
        // The chain goes first because it was handed the filters as raw pointers. Left to the
        // destructor, members would go in reverse order of declaration and the filters would die
        // before the chain. The base fixture, which supplies the port suite, is torn down last.
        chain.reset();
        stage.reset();
        split.reset();
        reader.reset();
        HostFixture::TearDown();
    }
    PSChannelPortsSuite1* suite() { return const_cast<PSChannelPortsSuite1*>(ports()); }

    // reader, then the given stage; one view.
    void build(CPILayerFilter* last)
    {
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, &docMap, nullptr);
        reader = std::make_unique<CPILayerReader>(suite(), &controller);
        reader->SetRapportInfo(&rapport);
        // The reader is added before the stage so that it supplies the stage's pixels. AddFilter's
        // result tells EnableFilter which filter to switch on.
        chain->EnableFilter(1, chain->AddFilter(reader.get()));
        chain->EnableFilter(1, chain->AddFilter(last));
        view = chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        // Neither side divides by 16: 40 x 24 takes 3 x 2 tiles, the last column and row only 8
        // pixels deep. The pixel totals checked below therefore cover partial tiles too.
        chain->SetTileSize(VPoint{16, 16});
    }
    int16_t measure() { return measure(-1, CPILayerFilter::kSourceChannels, 3, 1.0); }
    // Asked for the planes of the mode by a caller of its own (mode -1: the
    // source's channels), at the rate.
    int16_t measure(int16_t mode, uint64_t composite, int dstMode, double rate)
    {
        TChannelMap map{};
        map.mode = mode;
        map.composite = composite;
        map.transparency = CPILayerFilter::kSourceChannels;
        unsigned char changed = 0;
        // A failed prepare returns its code and the filter never runs, so a non-zero result can
        // come from either step.
        if (const int16_t code = chain->DoPrepare(kWhole, kWhole, &map, dstMode, rate, &docMap, 8, &changed, view))
            return code;
        return chain->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view);
    }

    CNewDataController controller;
    qelTypes::TVRapportInfo rapport{};
    TChannelMap docMap{};
    std::unique_ptr<CPILayerFilterCTNR> chain;
    std::unique_ptr<CPILayerReader> reader;
    std::unique_ptr<CPILayerSpandera> stage;
    std::unique_ptr<CPILayerSplitChannel> split;
    // Stays -1 until build() creates the view.
    int view = -1;
};

TEST_F(CoverageStage, MeasuresEveryChannelOfTheDocumentOnce)
{
    stage = std::make_unique<CPILayerSpandera>(suite(), &controller);
    build(stage.get());
    // A negative coverage means that no measurement has been made, which keeps it apart from a
    // true 0 %.
    EXPECT_LT(stage->GetCoverage(0), 0) << "nothing measured yet";
    ASSERT_EQ(measure(), 0);
    EXPECT_DOUBLE_EQ(stage->GetAmountOfGray(0), 100.00);
    EXPECT_DOUBLE_EQ(stage->GetCoverage(0), 100.00);
    EXPECT_DOUBLE_EQ(stage->GetAmountOfGray(1), 50.00);
    EXPECT_DOUBLE_EQ(stage->GetCoverage(1), 50.00);
    EXPECT_DOUBLE_EQ(stage->GetCoverage(2), 0.00);
    // The filter's data block is read directly for the pixel total, which the percentages do not
    // reveal. The same pointer is read again after the second measurement.
    const auto* data = reinterpret_cast<const CSpanderaIF::TData*>(stage->GetSpanderaFilter()->GetFilterDataAddr());
    // 40 * 24 = 960: the area counts once, not once per channel.
    EXPECT_EQ(data->pixels, (long double)(kWidth * kHeight));

    // A second measurement of the same chain finds every tile valid.
    ASSERT_EQ(measure(), 0);
    // Counting the tiles again would give 1920 here, while the 50 % below would come out the same.
    EXPECT_EQ(data->pixels, (long double)(kWidth * kHeight));
    EXPECT_DOUBLE_EQ(stage->GetCoverage(1), 50.00);
}

TEST_F(CoverageStage, BandsOnSeveralThreadsMeasureAsOne)
{
    const int32_t saved = UPSLayerProcs::sAsyncFilterCount;
    UPSLayerProcs::sAsyncFilterCount = 4;
    stage = std::make_unique<CPILayerSpandera>(suite(), &controller);
    build(stage.get());
    const int16_t code = measure();
    // The count is a static shared with other tests, so it is restored before the first ASSERT,
    // which could leave the test early.
    UPSLayerProcs::sAsyncFilterCount = saved;
    ASSERT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(stage->GetCoverage(1), 50.00);
    const auto* data = reinterpret_cast<const CSpanderaIF::TData*>(stage->GetSpanderaFilter()->GetFilterDataAddr());
    // Pixels lost or counted twice between bands would show in this total even if the ratio still
    // came to 50 %.
    EXPECT_EQ(data->pixels, (long double)(kWidth * kHeight));
}

TEST_F(CoverageStage, AMissingViewIsAnError)
{
    stage = std::make_unique<CPILayerSpandera>(suite(), &controller);
    unsigned char changed = 0;
    TChannelMap map = docMap;
    // The stage is used without a chain and no view 12345 was ever created; the three calls must
    // report this with the same code.
    EXPECT_EQ(stage->DoPrepare(kWhole, kWhole, &map, 3, 1.0, &docMap, 8, &changed, 12345), -109);
    EXPECT_EQ(stage->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, 12345), -109);
    VRect src{};
    EXPECT_EQ(stage->CalculateSrcInfo(&src, nullptr, nullptr, nullptr, nullptr, &kWhole, &map, 3, 1.0, nullptr,
                                      12345),
              -109);
}

TEST_F(CoverageStage, TheThumbnailStageShowsTheChosenChannelInGrey)
{
    split = std::make_unique<CPILayerSplitChannel>(suite(), &controller);
    EXPECT_EQ(split->GetColorSpace(), 4);
    build(split.get());
    CChnlViewItem green;
    // Channels are numbered from 0, so 1 is green.
    green.SetNo(1);
    split->SetUserData(&green);
    EXPECT_EQ(split->GetSplitFilter()->GetChannel(), 1);
    ASSERT_EQ(measure(), 0);
    CPILayerPort* port = chain->GetLayerPort(view);
    ASSERT_NE(port, nullptr);
    CPIChannelPort* channel = port->GetCompositeChannel();
    ASSERT_NE(channel, nullptr);
    std::vector<uint8_t> data(size_t(kWidth) * kHeight);
    ::VRect rect{0, 0, kHeight, kWidth};
    // Rows are 40 * 8 = 320 bits apart and samples 8 bits, matching the tightly packed buffer. The
    // rectangle above is the suite's global type, not the qelTypes one.
    PixelMemoryDesc m{data.data(), kWidth * 8, 8, 0, 8};
    ASSERT_EQ(suite()->ReadPixelsFromLevel(channel->GetPIChannelPort(), 0, &rect, &m), 0);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[kWidth - 1], 255);
    // Index 23 * 40 + 20 = 940 is the first paper column in the last row, so the edge between ink
    // and paper is checked at the bottom as well.
    EXPECT_EQ(data[size_t(kHeight - 1) * kWidth + kWidth / 2], 255);

    // A null item keeps the channel.
    split->SetUserData(nullptr);
    EXPECT_EQ(split->GetSplitFilter()->GetChannel(), 1);
}

TEST_F(CoverageStage, TheThumbnailStageReadsTheDocumentsChannelsWhateverItsShowerAsks)
{
    // A row's thumbnail asks for grey with four composite planes, fitted
    // larger than the design: an RGB document has three.
    split = std::make_unique<CPILayerSplitChannel>(suite(), &controller);
    build(split.get());
    CChnlViewItem blue;
    blue.SetNo(2);
    split->SetUserData(&blue);
    // Both rates run on the same chain and view, so the second prepare also has to cope with a
    // changed scale.
    for (const double rate : {1.0, 2.5})
        EXPECT_EQ(measure(1, 15, 1, rate), 0) << rate;
}

} // namespace
