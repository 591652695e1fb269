/*
 * Runs the mask layer on a small RGB design, behind a reader in a filter chain, and compares its
 * alpha channels with the same operation run directly on the whole design. A typical test adds
 * colours to the shared separation, calls prepare, which brings the layer's options up to date,
 * then run, and reads the result with alpha. Other tests force engine statuses, follow the device
 * link file, or send messages and look at the separation and the dirty state.
 */
#include "LayerFiltersTestSupport.h"

#include "CBitMap2D.h"
#include "CPILayerVipsVelaris.h"
#include "NMSeparation.h"
#include "QelVImage.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace layerfilterstest {
namespace {

// Neither side is a multiple of the 16-pixel tiles set in SetUp (40 = 16 + 16 + 8, 24 = 16 + 8),
// so the chain also meets partial tiles.
constexpr int kWidth = 40, kHeight = 24;
// VRect is ordered top, left, bottom, right, hence the height before the width.
constexpr VRect kWhole{0, 0, kHeight, kWidth};

// A small design: red, orange, blue and white bands with a soft edge.
uint8_t designSample(int c, int x, int y)
{
    static const uint8_t colours[4][3] = {{255, 0, 0}, {255, 128, 0}, {0, 0, 255}, {255, 255, 255}};
    // The borders slant: y / 4 moves them left by up to 5 pixels towards the bottom. At x = 39, y
    // = 23 the division gives 44 / 10 = 4, which the minimum brings back to the last colour.
    const int band = std::min(3, (x + y / 4) / 10);
    // Each tenth column is darkened, 255 to 204 and 128 to 102, which adds colours that are not
    // exactly those of the items.
    return uint8_t(colours[band][c] * (x % 10 == 9 ? 0.8 : 1.0));
}

// Answers a chosen status without running the engine.
class StatusVelaris : public CPILayerVipsVelaris {
public:
    using CPILayerVipsVelaris::CPILayerVipsVelaris;
    int status = -1; // -1: the engine's own answer
    int calls = 0;
    // These two keep the engine's last real answer; a forced status leaves them untouched.
    int engineStatus = 0;
    bool engineProfile = false;

protected:
    std::pair<int, void*> _operation(QelVImage* source, QelVImage* destination) override
    {
        // Counted before the choice, so forced answers count as calls too.
        ++calls;
        // A forced status comes without a profile, which is what makes status 4 an error in
        // StatusesOfTheOperation although the engine's own 4 is a success in the device link test.
        if (status >= 0)
            return {status, nullptr};
        const std::pair<int, void*> answer = CPILayerVipsVelaris::_operation(source, destination);
        engineStatus = answer.first;
        engineProfile = answer.second != nullptr;
        return answer;
    }
};

class LayerVipsVelaris : public LayerFiltersTest {
protected:
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        qelhost::Document& doc = rgbDocument(kWidth, kHeight);
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    doc.layers[0].planes[size_t(c)]->setSample(x, y, designSample(c, x, y));
        // Both rectangles are the whole design, so the reader has no repeat to lay out.
        rapport.rapportRect = kWhole;
        rapport.finalRect = kWhole;
        docMap = RGBMap();
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, &docMap, nullptr);
        reader = std::make_unique<CPILayerReader>(suite(), &controller);
        reader->SetRapportInfo(&rapport);
        // The mask is given the address of the fixture's separation, so items added later by a
        // test are seen at the next preparation.
        mask = std::make_unique<StatusVelaris>(suite(), &controller, &separation);
        // The order counts: the reader comes first and supplies the design that the mask works on.
        for (CPILayerFilter* f :
             {static_cast<CPILayerFilter*>(reader.get()), static_cast<CPILayerFilter*>(mask.get())})
            chain->EnableFilter(1, chain->AddFilter(f));
        view = chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        chain->SetTileSize(VPoint{16, 16});
    }
    void TearDown() override
    {
        // The chain was handed raw pointers to both filters, so it goes before them, and
        // everything goes before the base fixture.
        chain.reset();
        mask.reset();
        reader.reset();
        LayerFiltersTest::TearDown();
    }
    void addItem(float r, float g, float b, double tolerance = 255)
    {
        auto* item = new NMSeparationItem(nullptr);
        const float rgb[4] = {r, g, b, 0};
        item->SetSeparationRGB(rgb);
        item->SetTolerance(tolerance);
        separation.PushBack(item, false);
        // Identifiers are refreshed after each addition, so the separation is ready for prepare
        // whatever number of items a test adds.
        separation.UpdateIDs();
    }
    // Returns the chain's status, 0 on success. It must come before run, and again after the
    // separation is edited, for the edit to reach the masks.
    int16_t prepare()
    {
        unsigned char changed = 0;
        const TChannelMap map = RGBMap();
        return chain->DoPrepare(kWhole, kWhole, &map, 3, 1.0, &docMap, 8, &changed, view);
    }
    int16_t run()
    {
        unsigned char changed = 0;
        return chain->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view);
    }
    CPILayerPort* out() { return mask->GetLayerPort(view); }

    // Alpha channel k of the mask layer over the whole design.
    std::vector<uint8_t> alpha(int k)
    {
        CPIChannelPort* channel = out() ? out()->FindChannelByAlphaIndex(uint32_t(k)) : nullptr;
        // An absent port or channel gives an empty vector, so the caller's comparison fails with a
        // readable message instead of a crash.
        if (!channel || !channel->GetPIChannelPort())
            return {};
        std::vector<uint8_t> data(size_t(kWidth) * kHeight);
        ::VRect rect{0, 0, kHeight, kWidth};
        // The steps are in bits: 8 from one pixel to the next and kWidth * 8 = 320 from one row to
        // the next.
        PixelMemoryDesc m{data.data(), kWidth * 8, 8, 0, 8};
        EXPECT_EQ(suite()->ReadPixelsFromLevel(channel->GetPIChannelPort(), 0, &rect, &m), 0);
        return data;
    }

    // The bands of the mask operation run directly on the design with the
    // filter's options, one vector a band.
    std::vector<std::vector<uint8_t>> direct(VLRSOptions options)
    {
        // The reference works on the design interleaved, three bytes a pixel, while the document
        // holds it in planes; both come from designSample.
        auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(kWidth) * kHeight * 3));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    pixels[(size_t(y) * kWidth + x) * 3 + c] = designSample(c, x, y);
        QelVImage source(pixels, kWidth, kHeight, 3, vips::VImage::FMTUCHAR, 1);
        // Raw memory says nothing of its colour space, so the image is marked as RGB before the
        // operation runs.
        source.image()->Type = VIPS_INTERPRETATION_RGB;
        QelVImage result("direct", "t");
        // Here 1 is the status of a successful run, unlike the chain's calls, where success is 0.
        EXPECT_EQ(source.qelVlrs(&options, result).first, 1);
        QelVImage memory = result.write();
        const int bands = memory.Bands();
        std::vector<uint8_t> bytes(size_t(kWidth) * kHeight * size_t(bands));
        memory.copy2mem(reinterpret_cast<char*>(bytes.data()), bytes.size());
        std::vector<std::vector<uint8_t>> out(size_t(bands), std::vector<uint8_t>(size_t(kWidth) * kHeight));
        for (size_t p = 0; p < size_t(kWidth) * kHeight; ++p)
            for (int b = 0; b < bands; ++b)
                out[size_t(b)][p] = bytes[p * size_t(bands) + size_t(b)];
        return out;
    }

    NMSeparation separation;
    qelTypes::TVRapportInfo rapport{};
    TChannelMap docMap{};
    std::unique_ptr<CPILayerFilterCTNR> chain;
    std::unique_ptr<CPILayerReader> reader;
    std::unique_ptr<StatusVelaris> mask;
    int view = 0;
};

// MaskMap is static and depends on the options alone, so no chain is prepared here.
TEST_F(LayerVipsVelaris, MapsAskOneAlphaChannelAColour)
{
    struct Case {
        int colours;
        int deltaE, rgb;
        uint64_t alpha, composite;
    };
    // Without colours there is one channel, and delta-E adds none. The masks stop at 56: 60
    // colours still give 56 bits, while 56 colours with delta-E give 57, which is what shifting 64
    // set bits right by 7 leaves.
    const Case cases[] = {
        {0, 0, 0, 1, 0},
        {0, 1, 1, 1, CPILayerFilter::kSourceChannels},
        {3, 0, 0, 7, 0},
        {3, 1, 0, 15, 0},
        {56, 1, 0, ~uint64_t(0) >> 7, 0},
        {60, 0, 1, (uint64_t(1) << 56) - 1, CPILayerFilter::kSourceChannels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        VLRSOptions options;
        options.exportDeltaEChannel = c.deltaE;
        options.exportRGB = c.rgb;
        options.colors.resize(size_t(c.colours));
        const TChannelMap map = CPILayerVipsVelaris::MaskMap(options);
        EXPECT_EQ(map.mode, -1);
        EXPECT_EQ(map.extra, c.alpha);
        EXPECT_EQ(map.composite, c.composite);
        EXPECT_EQ(map.transparency, c.composite);
        // Joining the remaining words with OR checks at once that none of them has a bit set.
        EXPECT_EQ(map.groups[0] | map.groups[1] | map.groups[2] | map.further, 0u);
    }
}

TEST_F(LayerVipsVelaris, SourceIsTheDestinationRectangleWithTheLayersChannels)
{
    ASSERT_EQ(prepare(), 0);
    VRect src{};
    TChannelMap map{};
    int mode = 0;
    double rate = 0, cost = 0;
    // Top 2, left 3, bottom 12, right 8: 10 rows of 5 pixels, which is the cost of 50 expected
    // below.
    const VRect dst{2, 3, 12, 8};
    ASSERT_EQ(mask->CalculateSrcInfo(&src, &map, &mode, &rate, &cost, &dst, nullptr, 3, 0.5, nullptr, view),
              0);
    EXPECT_EQ(src.top, 2);
    EXPECT_EQ(src.right, 8);
    EXPECT_EQ(map.mode, -1);
    EXPECT_EQ(map.composite, CPILayerFilter::kSourceChannels);
    EXPECT_EQ(map.transparency, CPILayerFilter::kSourceChannels);
    EXPECT_EQ(map.extra, CPILayerFilter::kSourceChannels);
    EXPECT_EQ(map.groups[0] | map.groups[1] | map.groups[2] | map.further, 0u);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(rate, 0.5);
    EXPECT_EQ(cost, 50.0);
}

// An empty separation must still give a channel, filled with 255, without calling the engine.
TEST_F(LayerVipsVelaris, WithoutColoursOneChannelOf255)
{
    ASSERT_EQ(prepare(), 0);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(mask->calls, 0) << "the fill filter runs, not the engine";
    EXPECT_EQ(out()->GetChannelMap().extra, 1u);
    const std::vector<uint8_t> filled = alpha(0);
    ASSERT_EQ(filled.size(), size_t(kWidth) * kHeight);
    for (uint8_t v : filled)
        ASSERT_EQ(v, 255);
}

TEST_F(LayerVipsVelaris, MasksAreThoseOfTheOperationRunDirectly)
{
    // The three items differ in tolerance as well as colour, so the comparison would also notice a
    // tolerance lost on the way to the engine.
    addItem(1, 0, 0);
    addItem(0, 0, 1, 120);
    addItem(1, 0.5f, 0, 200);
    separation.SetExportDeltaE(true);
    ASSERT_EQ(prepare(), 0);
    EXPECT_EQ(mask->GetOptions().colors.size(), 3u);
    EXPECT_EQ(out()->GetChannelMap().extra, 15u) << "three masks and the colour difference";
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(mask->calls, 1);
    // The reference uses the options the layer itself derived from the separation, so it checks
    // the tiled run and the channel order, not the derivation.
    const auto bands = direct(mask->GetOptions());
    ASSERT_EQ(bands.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(alpha(k), bands[size_t(k)]) << "channel " << k;
    // Equal results would prove little if both were blank, so the red mask must hold at least one
    // value other than 255.
    bool somewhereUsed = false;
    for (uint8_t v : bands[0])
        somewhereUsed = somewhereUsed || v != 255;
    EXPECT_TRUE(somewhereUsed) << "the red band is found";

    // An edit of the separation takes effect at the next preparation.
    separation.Erase(2u);
    separation.SetExportDeltaE(false);
    int16_t value = 0;
    mask->ListenToMessage(CPILayerVipsVelaris::kMsgItemRemoved, &value);
    ASSERT_EQ(prepare(), 0);
    ASSERT_EQ(run(), 0);
    const auto two = direct(mask->GetOptions());
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(alpha(1), two[1]);
}

TEST_F(LayerVipsVelaris, StatusesOfTheOperation)
{
    addItem(1, 0, 0);
    ASSERT_EQ(prepare(), 0);
    struct Case {
        int status;
        int16_t result;
    };
    for (const Case& c :
         {Case{4, CPILayerVipsVelaris::kNoProfile}, Case{0, CPILayerVipsVelaris::kOperationFailed},
          Case{2, CPILayerVipsVelaris::kOperationFailed}}) {
        SCOPED_TRACE(c.status);
        mask->status = c.status;
        // Marks the layer dirty, so that the run has work to do whatever the previous case left
        // behind.
        mask->Dirty(1, static_cast<const VRect*>(nullptr));
        EXPECT_EQ(run(), c.result);
        // A failed operation must not leave the layer marked as busy, or the next case would start
        // from that state.
        EXPECT_FALSE(mask->IsBusy());
    }
}

TEST_F(LayerVipsVelaris, ADeviceLinkConvertsTheDesignAndLeavesNoFile)
{
    addItem(1, 0, 0);
    addItem(0, 0, 1);
    // Quality 4 is the setting that makes the options carry a path for the device link; the path
    // is known after prepare, before the file is produced.
    separation.SetQuality(4);
    ASSERT_EQ(prepare(), 0);
    const std::string link = mask->GetOptions().exportICCFilePath;
    ASSERT_FALSE(link.empty());
    // Whatever lies at the path beforehand is removed, never written through.
    const std::string bait = std::filesystem::path(link).parent_path() / "bait";
    std::ofstream(bait) << "keep";
    std::filesystem::remove(link);
    // The link at that path leads to the bait file, so writing through it would replace the word
    // that is read back at the end.
    std::filesystem::create_symlink(bait, link);
    ASSERT_EQ(run(), 0);
    // Status 4 together with a profile counts as success: run returned 0 just above.
    EXPECT_EQ(mask->engineStatus, 4);
    EXPECT_TRUE(mask->engineProfile);
    // symlink_status looks at the link itself; a plain exists would follow it to the bait.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link))) << "removed after the run";
    std::ifstream in(bait);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
    std::filesystem::remove(bait);
    EXPECT_EQ(alpha(0).size(), size_t(kWidth) * kHeight);
}

TEST_F(LayerVipsVelaris, MessagesEditTheSeparationAndRefresh)
{
    addItem(1, 0, 0);
    ASSERT_EQ(prepare(), 0);
    ASSERT_EQ(run(), 0);
    // Starting from a finished, unmarked layer shows that the dirty state seen in the loop comes
    // from the messages.
    EXPECT_FALSE(mask->IsDirty(view, nullptr));

    struct Case {
        int32_t message;
        int value;
        const char* attribute;
        const char* expected;
    };
    // The cases share one separation and run in order, so the delta-E channel set to 1 is put back
    // to 0 by the next message. An RGB export value of 7 ends as 0. Cases without an attribute
    // check only that the layer is marked dirty.
    const Case cases[] = {
        {CPILayerVipsVelaris::kMsgOverprint3, 1, "max3ColorSteps", "40"},
        {CPILayerVipsVelaris::kMsgOverprint2, 0, "max2ColorSteps", "0"},
        {CPILayerVipsVelaris::kMsgExportRGB, 2, "substractSeparationsFromRGB", "DivideRGB"},
        {CPILayerVipsVelaris::kMsgExportRGB, 7, "exportRGB", "0"},
        {CPILayerVipsVelaris::kMsgQuality, 1, "exportICCSegmentsSize", "0"},
        {CPILayerVipsVelaris::kMsgQuality, 2, "exportICCSegmentsSize", "16"},
        {CPILayerVipsVelaris::kMsgPreviewDeltaE, 0, "exportDeltaEChannel", "1"},
        {CPILayerVipsVelaris::kMsgPreviewMasks, 0, "exportDeltaEChannel", "0"},
        {CPILayerVipsVelaris::kMsgTolerance, 0, nullptr, nullptr},
        {CPILayerVipsVelaris::kMsgSeparationChanged, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A first argument of 0 clears the mark, where 1 sets it, so every case starts unmarked.
        mask->Dirty(0, static_cast<const VRect*>(nullptr));
        unsigned char byte = static_cast<unsigned char>(c.value);
        int value = c.value;
        // The two overprint messages carry a pointer to one byte and the others here a pointer to
        // an int, so the argument must match the message.
        const bool isByte = c.message == CPILayerVipsVelaris::kMsgOverprint2 ||
                            c.message == CPILayerVipsVelaris::kMsgOverprint3;
        mask->ListenToMessage(c.message, isByte ? static_cast<void*>(&byte) : static_cast<void*>(&value));
        EXPECT_TRUE(mask->IsDirty(view, nullptr));
        if (c.attribute) {
            NString text;
            ASSERT_TRUE(separation.AttributeForKey(c.attribute, text));
            EXPECT_EQ(text.Data(), c.expected);
        }
    }
    // 16125 switches the filter off for the view, 16130 on again.
    int index = view;
    mask->ListenToMessage(CPILayerVipsVelaris::kMsgPreviewOff, &index);
    EXPECT_FALSE(mask->IsEnable(view));
    mask->ListenToMessage(CPILayerVipsVelaris::kMsgPreviewColours, &index);
    EXPECT_TRUE(mask->IsEnable(view));
    // 16120 leaves the filter itself as it is.
    mask->Dirty(0, static_cast<const VRect*>(nullptr));
    mask->ListenToMessage(CPILayerVipsVelaris::kMsgDataChanged, nullptr);
    EXPECT_FALSE(mask->IsDirty(view, nullptr));
    // 16113 keeps its pointer.
    mask->ListenToMessage(CPILayerVipsVelaris::kMsgCurrentItem, separation.GetAt(0));
    // Compares addresses: the layer keeps the very item it was given, so that item must outlive
    // its use as the current one.
    EXPECT_EQ(mask->GetCurrentItemData(), separation.GetAt(0));
}

} // namespace
} // namespace layerfilterstest
