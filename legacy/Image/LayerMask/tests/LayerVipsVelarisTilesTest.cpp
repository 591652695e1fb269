// The mask layer's tile-by-tile run against the whole-area run of the image
// filter base (one source image of the run, the operation written into
// memory, then the tiles), on random designs whose sizes are not multiples
// of the tiles, with one band and with several, and after a partial edit;
// and the palette that the bands build, against the pixels it stands for.

#include "LayerFiltersTestSupport.h"

#include "CBitMap2D.h"
#include "CPILayerVipsVelaris.h"
#include "NMSeparation.h"
#include "PixelPalette.h"

#include <cstring>
#include <random>

namespace layerfilterstest {
namespace {

// The mask layer that runs either path.
class TwoPathVelaris : public CPILayerVipsVelaris {
public:
    using CPILayerVipsVelaris::CPILayerVipsVelaris;
    bool wholeArea = false;

    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override
    {
        if (wholeArea && !GetOptions().colors.empty())
            return CPILayerVipsFilter::DoFilter(srcPort, dstRect, layerMap, changed, done, total, view);
        return CPILayerVipsVelaris::DoFilter(srcPort, dstRect, layerMap, changed, done, total, view);
    }
};

enum class Design { Fields, Noise, FewColours };

struct Case {
    const char* name;
    int32_t width, height;
    int16_t tile;     // the chain's tiles
    int32_t hostTile; // the host's tiles
    int32_t bands;
    Design design;
    int colours;
    bool deltaE;
    int exportRGB;
    int quality = 0; // not 0: the operation answers with a device link
};

class LayerVipsVelarisTiles : public LayerFiltersTest {
protected:
    // Fills the document with a design of the kind from the seed.
    void paint(qelhost::Document& doc, const Case& c, unsigned seed)
    {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> byte(0, 255);
        uint8_t palette[12][3];
        for (auto& colour : palette)
            for (uint8_t& v : colour)
                v = uint8_t(byte(random));
        const int fieldWidth = 1 + int(random() % 11), fieldHeight = 1 + int(random() % 7);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                uint8_t rgb[3];
                if (c.design == Design::Noise) {
                    for (uint8_t& v : rgb)
                        v = uint8_t(byte(random));
                } else {
                    const int field = c.design == Design::Fields
                                          ? (x / fieldWidth + (y / fieldHeight) * 3) % 12
                                          : int(random() % 5);
                    const int edge = c.design == Design::Fields && x % fieldWidth == 0 ? 25 : 0;
                    for (int k = 0; k < 3; ++k)
                        rgb[k] = uint8_t(std::max(0, palette[field][k] - edge));
                }
                for (int k = 0; k < 3; ++k)
                    doc.layers[0].planes[size_t(k)]->setSample(x, y, rgb[k]);
            }
    }

    // Every channel the mask layer wrote, over the design.
    std::vector<std::vector<uint32_t>> written(TwoPathVelaris& mask, int view, const VRect& whole)
    {
        std::vector<std::vector<uint32_t>> out;
        CPILayerPort* port = mask.GetLayerPort(view);
        if (!port) {
            ADD_FAILURE() << "no port";
            return out;
        }
        const TChannelMap& map = port->GetChannelMap();
        if (map.composite)
            for (int c = 0; c < 3; ++c)
                out.push_back(portSamples(port, c, whole, 8));
        if (map.transparency && port->GetTransparencyChannel())
            out.push_back(portSamples(port, -1, whole, 8));
        const int alphas = __builtin_popcountll(map.extra);
        for (int k = 0; k < alphas; ++k) {
            CPIChannelPort* channel = port->FindChannelByAlphaIndex(uint32_t(k));
            if (!channel || !channel->GetPIChannelPort()) {
                ADD_FAILURE() << "no alpha channel " << k;
                continue;
            }
            std::vector<uint8_t> data(size_t(whole.right) * size_t(whole.bottom));
            ::VRect rect{0, 0, whole.bottom, whole.right};
            PixelMemoryDesc m{data.data(), whole.right * 8, 8, 0, 8};
            EXPECT_EQ(suite()->ReadPixelsFromLevel(channel->GetPIChannelPort(), 0, &rect, &m), 0);
            out.emplace_back(data.begin(), data.end());
        }
        return out;
    }

    // A reader and the mask layer over a new document of the case, with a
    // separation of random colours, prepared over the whole design.
    struct TChain {
        qelTypes::TVRapportInfo rapport{};
        TChannelMap docMap = RGBMap();
        NMSeparation separation;
        std::unique_ptr<CPILayerReader> reader;
        std::unique_ptr<TwoPathVelaris> mask;
        std::unique_ptr<CPILayerFilterCTNR> chain;
        int view = 0;
        VRect whole{};

        ~TChain()
        {
            // It holds the filters, not owns them.
            chain.reset();
        }
        int16_t run()
        {
            unsigned char changed = 0;
            return chain->DoFilter(nullptr, &whole, &docMap, &changed, nullptr, nullptr, view);
        }
    };
    std::unique_ptr<TChain> makeChain(const Case& c, bool wholeArea, qelhost::Document*& doc)
    {
        host().config().tileSize = c.hostTile;
        doc = &rgbDocument(c.width, c.height);
        auto t = std::make_unique<TChain>();
        t->whole = VRect{0, 0, c.height, c.width};
        t->rapport.rapportRect = t->whole;
        t->rapport.finalRect = t->whole;
        std::mt19937 random(unsigned(c.width * 131 + c.height));
        for (int k = 0; k < c.colours; ++k) {
            auto* item = new NMSeparationItem(nullptr);
            const float rgb[4] = {float(random() % 256) / 255.0f, float(random() % 256) / 255.0f,
                                  float(random() % 256) / 255.0f, 0};
            item->SetSeparationRGB(rgb);
            item->SetTolerance(double(40 + random() % 216));
            t->separation.PushBack(item, false);
        }
        t->separation.UpdateIDs();
        t->separation.SetExportDeltaE(c.deltaE);
        t->separation.SetExportRGB(c.exportRGB);
        t->separation.SetQuality(c.quality);
        t->reader = std::make_unique<CPILayerReader>(suite(), &controller);
        t->reader->SetRapportInfo(&t->rapport);
        t->mask = std::make_unique<TwoPathVelaris>(suite(), &controller, &t->separation);
        t->mask->wholeArea = wholeArea;
        t->chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, &t->docMap, nullptr);
        t->chain->EnableFilter(1, t->chain->AddFilter(t->reader.get()));
        t->chain->EnableFilter(1, t->chain->AddFilter(t->mask.get()));
        t->view = t->chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        t->chain->SetTileSize(VPoint{c.tile, c.tile});
        UPSLayerProcs::sAsyncFilterCount = c.bands;
        paint(*doc, c, 7);
        unsigned char changed = 0;
        const TChannelMap map = RGBMap();
        EXPECT_EQ(t->chain->DoPrepare(t->whole, t->whole, &map, 3, 1.0, &t->docMap, 8, &changed, t->view), 0);
        return t;
    }

    // The channels after a whole run on one design, then a run of the tiles
    // over `edit` after the design changed there, by the path asked for.
    std::vector<std::vector<uint32_t>> runOnce(const Case& c, bool wholeArea)
    {
        qelhost::Document* doc = nullptr;
        const auto t = makeChain(c, wholeArea, doc);
        EXPECT_EQ(t->run(), 0);
        paint(*doc, c, 8);
        const VRect edit{c.height / 3, c.width / 4, c.height / 3 + 2, c.width / 4 + 3};
        t->reader->Dirty(1, &edit);
        t->mask->Dirty(1, &edit);
        EXPECT_EQ(t->run(), 0);
        return written(*t->mask, t->view, t->whole);
    }
};

TEST_F(LayerVipsVelarisTiles, TilesGiveTheBytesOfTheWholeAreaRun)
{
    const Case cases[] = {
        {"fields, odd size, one band", 37, 29, 16, 16, 1, Design::Fields, 3, true, 0},
        {"noise, odd size, eight bands", 37, 29, 16, 16, 8, Design::Noise, 4, false, 0},
        {"few colours with RGB export", 64, 48, 16, 32, 8, Design::FewColours, 5, true, 1},
        {"odd tiles, three bands, divided RGB", 101, 67, 13, 64, 3, Design::Fields, 6, false, 2},
        {"one tile larger than the design", 20, 9, 64, 64, 8, Design::Noise, 2, true, 0},
        {"more bands than tile rows", 7, 5, 4, 4, 8, Design::FewColours, 3, true, 3},
        {"a device link", 37, 29, 16, 16, 8, Design::Fields, 2, false, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reference = runOnce(c, true);
        const auto tiled = runOnce(c, false);
        ASSERT_FALSE(reference.empty());
        ASSERT_EQ(tiled.size(), reference.size());
        for (size_t k = 0; k < reference.size(); ++k)
            EXPECT_EQ(tiled[k], reference[k]) << "channel " << k;
    }
}

// A delta-E run prints the engine's statistics, whose occurrences count
// the pixels of a colour: asked through the mask layer, they are those of
// the whole-area run.
TEST_F(LayerVipsVelarisTiles, ADeltaERunPrintsTheStatisticsOfEveryPixel)
{
    const Case c{"delta E", 64, 48, 16, 16, 8, Design::FewColours, 3, true, 0};
    std::string printed[2];
    for (const bool wholeArea : {true, false}) {
        qelhost::Document* doc = nullptr;
        const auto t = makeChain(c, wholeArea, doc);
        ::testing::internal::CaptureStdout();
        const int16_t result = t->run();
        printed[wholeArea ? 0 : 1] = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(result, 0);
    }
    EXPECT_NE(printed[0].find("<WorstColor"), std::string::npos) << printed[0];
    EXPECT_EQ(printed[1], printed[0]);
}

// Every tile is reported in the walk's order; a stop ends the run with
// -108 once the bands are joined, with the tiles written so far marked done
// and the others still dirty, busy cleared and the status unlocked.
TEST_F(LayerVipsVelarisTiles, ProgressAndStopFollowTheWrittenTiles)
{
    const Case c{"stop", 70, 40, 16, 16, 8, Design::Fields, 3, false, 0};
    qelhost::Document* doc = nullptr;
    const auto t = makeChain(c, false, doc);
    ASSERT_EQ(t->run(), 0);
    TwoPathVelaris& mask = *t->mask;
    CPILayerPort* source = t->reader->GetLayerPort(t->view);
    const int columns = 5, rows = 3;

    unsigned char changed = 0;
    double done = 0, total = 0;
    mask.Dirty(1, t->view, nullptr);
    ASSERT_EQ(mask.DoFilter(source, &t->whole, &t->docMap, &changed, &done, &total, t->view), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(done, double(c.width) * c.height);

    for (int allowed : {0, 6, 9}) {
        SCOPED_TRACE(allowed);
        mask.Dirty(1, t->view, nullptr);
        StopAfter stop(allowed);
        CStTestAbort::SetTemporaryTestAbort(&stop);
        EXPECT_EQ(mask.DoFilter(source, &t->whole, &t->docMap, &changed, nullptr, nullptr, t->view), -108);
        CStTestAbort::RestoreTemporaryTestAbort();
        EXPECT_FALSE(mask.IsBusy());
        CBitMap2D* status = mask.GetLayerStatus(t->view);
        ASSERT_NE(status, nullptr);
        EXPECT_FALSE(status->IsLocked());
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                EXPECT_EQ(mask.IsDirty(unsigned(column), unsigned(row), t->view),
                          row * columns + column > allowed)
                    << "tile " << column << ", " << row;
    }
}

// The entry of every pixel is that pixel, interleaved; merged palettes hold
// each pixel once.
TEST(PixelPalette, EveryPixelFindsItselfAndMergedEntriesAreDistinct)
{
    struct Shape {
        int channels, sample;
        int values; // distinct values a sample
    };
    const Shape shapes[] = {{1, 1, 3}, {3, 1, 4}, {3, 1, 256}, {4, 1, 2}, {5, 1, 3},
                            {2, 2, 5}, {4, 2, 2}, {9, 1, 2},   {3, 2, 3}};
    std::mt19937 random(3);
    PixelPalette palette;
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.channels << " channels of " << s.sample);
        const size_t count = 1000 + random() % 700, stride = count * size_t(s.sample) + 13;
        std::vector<uint8_t> planes(stride * size_t(s.channels));
        for (uint8_t& v : planes)
            v = uint8_t(random() % unsigned(s.values) * 37);
        palette.Build(planes.data(), stride, s.channels, s.sample, count);
        const size_t bytes = size_t(s.channels) * size_t(s.sample);
        for (size_t i = 0; i < count; ++i) {
            ASSERT_LT(palette.Indexes()[i], palette.Size());
            const uint8_t* entry = palette.Entries() + palette.Indexes()[i] * bytes;
            for (int c = 0; c < s.channels; ++c)
                for (int b = 0; b < s.sample; ++b)
                    ASSERT_EQ(entry[c * s.sample + b],
                              planes[size_t(c) * stride + i * size_t(s.sample) + size_t(b)])
                        << "pixel " << i;
        }
        if (bytes <= 8)
            for (size_t e = 1; e < palette.Size(); ++e)
                for (size_t f = 0; f < e; ++f)
                    ASSERT_NE(
                        std::memcmp(palette.Entries() + e * bytes, palette.Entries() + f * bytes, bytes), 0);
        else
            EXPECT_EQ(palette.Size(), count) << "wide pixels are not merged";
    }
}

} // namespace
} // namespace layerfilterstest
