// A host document recoloured by the chain [document layer reader,
// coloration pre-profile, coloration with a texture item, proofing] on one
// and on eight bands, the coloration stage checked against the coloration
// filter called directly on the same pixels; and the per-tile handler's
// host re-encodings.
#include "ColorationLayerTestSupport.h"

#include "CCMMConvertColor.h"
#include "CPILayerNColorationPreProfile.h"
#include "CPILayerNProofing.h"
#include "UColorationMessages.h"
#include "qelCMM.h"

#include <cstring>
#include <vector>

namespace colorationlayertest {
namespace {

using qelTypes::TImageRect;
using qelTypes::VPoint;
using qelTypes::VRect;
using layerfilterstest::DocSample;

// With the 16 by 16 tiles set below, the width is three whole tiles and the height two and a half,
// so the bottom row of tiles reaches past the document.
constexpr int kWidth = 48, kHeight = 40;
constexpr VRect kWhole{0, 0, kHeight, kWidth};

// The chain takes bare pointers to its filters, and the fixture owns both. The chain is declared
// last, so it also goes first where members are destroyed without TearDown.
class ColorationChain : public ColorationLayerTest {
protected:
    void SetUp() override
    {
        ColorationLayerTest::SetUp();
        open(kWidth, kHeight);
        WriteTexture(dir / "linen.v", 8, 6, 5.0);
        coloration = std::make_unique<TColoration>(
            Coloration(Item(0, "Multiply", "255,0,0") +
                       Item(1, "Texture", "0,160,0", "Path=\"linen.v\" RepeatMode=\"Infinite\" OriginH=\"3\"") +
                       Item(2, "Multiply", "0,0,255")),
            dir.path());
    }
    void TearDown() override
    {
        // The chain is released before the filters it points to, and the coloration only after the
        // filters that were told about it.
        chain.reset();
        proofing.reset();
        item.reset();
        pre.reset();
        reader.reset();
        coloration.reset();
        close();
        ColorationLayerTest::TearDown();
    }

    // Builds the chain, tells every filter the coloration, and runs it over
    // the whole document on `bands` bands; the proof's three Lab planes.
    std::vector<std::vector<uint32_t>> recolour(int bands)
    {
        // The band count is a static that outlasts the chain, so it is set here on each call,
        // before the filters are built.
        UPSLayerProcs::sAsyncFilterCount = bands;
        // Drops the previous chain before the assignments below destroy the filters it still
        // points to.
        chain.reset();
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, &docMap, nullptr);
        reader = std::make_unique<CPILayerReader>(suite(), &controller);
        reader->SetRapportInfo(&rapport);
        pre = std::make_unique<CPILayerNColorationPreProfile>(suite(), &controller);
        item = std::make_unique<CPILayerNColoration>(suite(), &controller, files.get(), images.get(), 1.0, 1.0,
                                                     127.0);
        proofing = std::make_unique<CPILayerNProofing>(suite(), &controller);
        for (CPILayerFilter* f : {static_cast<CPILayerFilter*>(reader.get()), static_cast<CPILayerFilter*>(pre.get()),
                                  static_cast<CPILayerFilter*>(item.get()),
                                  static_cast<CPILayerFilter*>(proofing.get())})
            chain->EnableFilter(1, chain->AddFilter(f));
        // The reader is left out, as it has no use for a coloration here. The message must come
        // before the preparation, which already depends on the coloration.
        for (CPILayerFilter* f : {static_cast<CPILayerFilter*>(pre.get()), static_cast<CPILayerFilter*>(item.get()),
                                  static_cast<CPILayerFilter*>(proofing.get())})
            f->ListenToMessage(UColorationMessages::kMsgColoration, coloration->get());
        view = chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        chain->SetTileSize(VPoint{16, 16});
        // Asks for Lab output: composite 7 is binary 111, one bit for each of the three planes
        // read back below.
        TChannelMap lab{};
        lab.mode = 9;
        lab.composite = 7;
        unsigned char changed = 0;
        EXPECT_EQ(chain->DoPrepare(kWhole, kWhole, &lab, 9, 1.0, &docMap, 8, &changed, view), 0);
        EXPECT_EQ(chain->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view), 0);
        EXPECT_EQ(changed, 1);
        std::vector<std::vector<uint32_t>> planes;
        for (int c = 0; c < 3; ++c)
            planes.push_back(samples(chain->GetLayerPort(view), c, kWhole));
        return planes;
    }
    // Reads the coloration's own port, that is, its result before the proofing. It shows the
    // latest run, because recolour replaces both the item and the view.
    std::vector<std::vector<uint32_t>> stage()
    {
        std::vector<std::vector<uint32_t>> planes;
        for (int c = 0; c < 3; ++c)
            planes.push_back(samples(item->GetLayerPort(view), c, kWhole));
        return planes;
    }

    std::unique_ptr<TColoration> coloration;
    std::unique_ptr<CPILayerReader> reader;
    std::unique_ptr<CPILayerNColorationPreProfile> pre;
    std::unique_ptr<CPILayerNColoration> item;
    std::unique_ptr<CPILayerNProofing> proofing;
    std::unique_ptr<CPILayerFilterCTNR> chain;
};

TEST_F(ColorationChain, RecoloursTheDocumentAlikeOnOneAndEightBands)
{
    // The stage of the first run is copied at once, since the second call of recolour destroys the
    // item whose port it was read from.
    const auto one = recolour(1);
    const auto colouredOne = stage();
    // The pre-profile switches itself off for a coloration that is not hybrid.
    EXPECT_FALSE(pre->IsEnable());
    ASSERT_EQ(one.size(), 3u);
    ASSERT_EQ(one[0].size(), size_t(kWidth * kHeight));
    const auto eight = recolour(8);
    // Both the end of the chain and the coloration stage are compared, so a band border that
    // disturbs either one shows up here.
    EXPECT_EQ(eight, one);
    EXPECT_EQ(stage(), colouredOne);

    // The recoloured pixels are not the document's.
    std::vector<uint32_t> document;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            document.push_back(DocSample(0, x, y));
    EXPECT_NE(colouredOne[0], document);

    // The coloration stage equals the coloration filter called directly on
    // the document's pixels with the textures loaded.
    ASSERT_EQ(item->DoParameters(&docMap, view), 0);
    // The texture belongs to the second item, whose channel filter is also the second, hence
    // record 1. Without this check a texture that failed to load would go unnoticed in the
    // comparison.
    ASSERT_EQ(item->GetTextureRecord(1).ready, 1);
    std::vector<uint8_t> source(size_t(kWidth) * kHeight * 3), result(source.size(), 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                source[(size_t(y) * kWidth + x) * 3 + size_t(c)] = uint8_t(DocSample(c, x, y));
    // Describes interleaved pixels: three bytes a pixel, 144 a row, planes one byte apart. Plane 1
    // of pixel (2, 1) is at 144 + 6 + 1 = 151, the same place the loop above writes it to.
    auto describe = [](std::vector<uint8_t>& bytes, uint32_t version) {
        qelColor_IMAGERECT r{};
        qelColor_InitImageRect(&r);
        r.version = version;
        r.width = kWidth;
        r.height = kHeight;
        r.depth = 8;
        r.planes = 3;
        r.colBytes = 3;
        r.rowBytes = 3 * kWidth;
        r.planeBytes = 1;
        r.data = bytes.data();
        r.space = 0xFFFF;
        return r;
    };
    qelColor_IMAGERECT from = describe(source, 2), to = describe(result, 1);
    // Colour space, profile and channel offset come from the item's own handler data, so the
    // direct call gets the source description the tiles got.
    const CPILayerNColoration::THandlerData& data = item->GetHandlerData();
    from.space = uint16_t(data.colorSpace);
    from.profile = data.profile;
    from.planeShift = int16_t(data.channelOffset);
    // The stage ran tile by tile through the handler, while this call takes the image in one
    // piece. Equal samples therefore also show that tile borders leave no trace, including in the
    // texture's repeat.
    ASSERT_EQ(item->GetColorationFilter().Filter(&from, &to), 0);
    for (int c = 0; c < 3; ++c) {
        std::vector<uint32_t> direct;
        for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i)
            direct.push_back(result[i * 3 + size_t(c)]);
        EXPECT_EQ(colouredOne[size_t(c)], direct) << "channel " << c;
    }
    EXPECT_EQ(item->DoFinish(view), 0);

    // Without its texture file the texture channel recolours differently.
    coloration = std::make_unique<TColoration>(
        Coloration(Item(0, "Multiply", "255,0,0") + Item(1, "Texture", "0,160,0", "Path=\"missing.v\"") +
                   Item(2, "Multiply", "0,0,255")),
        dir.path());
    // A missing texture is no error, so the zero codes expected inside recolour must hold for this
    // run too; only the pixels may differ.
    recolour(1);
    EXPECT_NE(stage(), colouredOne);
}

TEST(ColorationHandler, ReencodesCMYKForTheHostAndAnswersMinusOneWithoutAFilter)
{
    // One row of four CMYK pixels. The 16 source bytes rise by 15 from 0 to 225, so none overflows
    // a byte and all differ.
    std::vector<uint8_t> src(4 * 4, 0), dst(4 * 4, 0);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = uint8_t(i * 15);
    auto rect = [](std::vector<uint8_t>& bytes) {
        TImageRect r{};
        r.version = 2;
        r.bounds = VRect{0, 0, 1, 4};
        r.loPlane = 0;
        r.hiPlane = 3;
        r.colBytes = 4;
        r.rowBytes = 16;
        r.planeBytes = 1;
        r.data = bytes.data();
        return r;
    };
    TImageRect s = rect(src), d = rect(dst);
    VRect all{0, 0, 1, 4};
    CPILayerNColoration::THandlerData none;
    // Both ways of having no filter are covered: handler data whose filter is null, and no handler
    // data at all.
    EXPECT_EQ(CPILayerNColoration::_qelColor_DoFilterHandler(&s, &d, &all, &all, &none), -1);
    EXPECT_EQ(CPILayerNColoration::_qelColor_DoFilterHandler(&s, &d, &all, &all, nullptr), -1);

    // A CMYK coloration: the handler's output is the filter's, re-encoded.
    NColorations document;
    NXML xml;
    xml.SetAsString(Coloration(Item(0, "Multiply", "255,0,0"), "CMYK", "@EuroscaleCoated"));
    NColoration coloration(xml, nullptr, nullptr, 0, &document);
    NColorationFilter filter;
    ASSERT_EQ(filter.Prepare(&coloration, nullptr, coloration.ProfileAddr()->Space(), 8, 0, 1), 0);
    // Only the filter is set. The colour space keeps its default of -1, which is the 0xFFFF given
    // in the direct call below once cut to 16 bits.
    CPILayerNColoration::THandlerData data;
    data.filter = &filter;
    ASSERT_EQ(CPILayerNColoration::_qelColor_DoFilterHandler(&s, &d, &all, &all, &data), 0);

    std::vector<uint8_t> plain(dst.size(), 0);
    qelColor_IMAGERECT from{}, to{};
    qelColor_InitImageRect(&from);
    qelColor_InitImageRect(&to);
    for (qelColor_IMAGERECT* r : {&from, &to}) {
        r->width = 4, r->height = 1, r->depth = 8, r->planes = 4, r->colBytes = 4, r->rowBytes = 16,
        r->planeBytes = 1, r->space = 0xFFFF;
    }
    from.version = 2, to.version = 1;
    from.data = src.data();
    to.data = plain.data();
    // The expected bytes are made in two steps, the bare filter first and the host's CMYK encoding
    // after it, which is the order the handler works in.
    ASSERT_EQ(filter.Filter(&from, &to), 0);
    std::vector<uint8_t> host(plain.size());
    ASSERT_EQ(qelCMM_ConvertPS(plain.data(), qelCMM_CMYK8, host.data(), qelCMM_HostCMYK8, 4), 0);
    EXPECT_EQ(dst, host);
    // Guards the comparison above: if the re-encoding changed nothing for these bytes, a handler
    // that skipped it would pass as well.
    EXPECT_NE(dst, plain);
}

} // namespace
} // namespace colorationlayertest
