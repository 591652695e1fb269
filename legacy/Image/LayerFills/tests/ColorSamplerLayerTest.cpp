/*
 * Tests the colour sampler layer through its run: DoPrepare sets up a view, CalculateSrcInfo tells
 * what it reads, DoParameters fills the sampler's record from the visible coloration items,
 * DoFilter writes pixels and DoFinish gives the textures back. The fixture builds the sampler on
 * two shared lists, one for files and one for image rectangles, and on a converter that leaves
 * pixels alone. Most checks read the record directly or count references in the rectangle list, so
 * they depend on DoParameters having run first.
 */
#include "../../LayerFiles/tests/LayerFilesTestSupport.h"

#include "CColoration.h"
#include "CColorationItem.h"
#include "CNewDataController.h"
#include "CPIImageRectSharedList.h"
#include "CPILayerColorSampler.h"
#include "CPILayerFileSharedReader.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerViewCTNR.h"
#include "CPIVipsFileSharedList.h"
#include "CStConvertColor.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <string>

namespace layerfilestest {
namespace {

// 30 pixels wide and 20 high, so it spans more than one 16-pixel tile each way.
constexpr VRect kWhole{0, 0, 20, 30};

// Keeps the pixels as they are and records the spaces asked for.
class KeepingConverter : public CStConvertColor {
public:
    int calls = 0;
    // The start value -9 is none of the spaces the tests expect, so a conversion that never ran is
    // noticed.
    short source = -9, destination = -9;
    // Set to false, this plays a conversion that fails.
    bool answer = true;

protected:
    bool CustomConvertImage(qelTypes::TImageRect*, short sourceSpace, short destinationSpace, const char*,
                            const char*, short, char, const char*, char, char, bool, char,
                            const unsigned char*) override
    {
        ++calls;
        source = sourceSpace;
        destination = destinationSpace;
        return answer;
    }
};

class ColorSamplerLayer : public LayerFilesTest {
protected:
    void SetUp() override
    {
        LayerFilesTest::SetUp();
        host().config().tileSize = 16;
        // The sampler is given plain pointers to both lists, so they are made before it and, in
        // TearDown, destroyed after it.
        files = std::make_unique<CPIVipsFileSharedList>(suite(), &memory);
        rects = std::make_unique<CPIImageRectSharedList>(&memory);
        sampler = std::make_unique<CPILayerColorSampler>(suite(), &memory, files.get(), rects.get(), 0.0, 0.0,
                                                         300.0);
        view = sampler->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        sampler->SetTileSize(qelTypes::VPoint{16, 16});
    }
    void TearDown() override
    {
        sampler.reset();
        rects.reset();
        files.reset();
        LayerFilesTest::TearDown();
    }

    int16_t prepare(int mode = 3, double rate = 1.0)
    {
        unsigned char changed = 0;
        // The map names three composite channels whatever the mode is; the test of target modes
        // builds on that.
        const TChannelMap map = Map(7);
        return sampler->DoPrepare(kWhole, kWhole, &map, mode, rate, nullptr, 8, &changed, view);
    }
    CColorationItem* item(int channel, int16_t method = 2, bool visible = true)
    {
        CColorationItem* i = coloration.NewItem(nullptr);
        i->SetChannelNo(int16_t(channel));
        i->SetVisible(visible ? 1 : 0);
        i->SetChannelMethod(method);
        return i;
    }
    // This refers to the filter's own data and is no copy, so it is read after the DoParameters
    // call whose result is wanted.
    const TColorSamplerData& record()
    {
        return *reinterpret_cast<const TColorSamplerData*>(sampler->GetSamplerFilter().GetFilterDataAddr());
    }
    TChannelMap layerMap(int16_t mode = 3)
    {
        // Three composite channels and two extra ones. The composite count matters, because the
        // record's channel numbers are lowered by it.
        TChannelMap map = Map(7, 0, 0x3);
        map.mode = mode;
        return map;
    }

    qeltest::TempDir dir;
    KeepingConverter converter;
    CNewDataController memory;
    CColoration coloration{&memory, nullptr, 0, "Generic sRGB Profile", nullptr};
    std::unique_ptr<CPIVipsFileSharedList> files;
    std::unique_ptr<CPIImageRectSharedList> rects;
    std::unique_ptr<CPILayerColorSampler> sampler;
    int view = -1;
};

TEST_F(ColorSamplerLayer, WithoutAColorationFillsAndReadsNoSource)
{
    ASSERT_EQ(prepare(), 0);
    // The results start with values that differ from the expected ones, so a result that is not
    // written fails the test.
    VRect src{1, 1, 2, 2};
    TChannelMap srcMap{};
    int mode = 0;
    double rate = 0, cost = 0;
    const TChannelMap dst = Map(7);
    ASSERT_EQ(sampler->CalculateSrcInfo(&src, &srcMap, &mode, &rate, &cost, &kWhole, &dst, 3, 0.5, nullptr, view), 0);
    EXPECT_TRUE(CPILayerFilter::EmptyRect(src));
    EXPECT_EQ(srcMap.mode, -1);
    EXPECT_FALSE(CPILayerFilter::NamesChannel(&srcMap));
    EXPECT_EQ(rate, 0.5);
    // 30 times 20 pixels; the rate of 0.5 does not change the cost.
    EXPECT_EQ(cost, 600.0);
    EXPECT_EQ(sampler->GetColorSpace(), 0);
    char name[8] = "x";
    EXPECT_FALSE(sampler->GetColorProfileName(name, sizeof name));
    EXPECT_STREQ(name, "");

    ASSERT_EQ(sampler->DoParameters(nullptr, view), 0);
    EXPECT_EQ(sampler->GetLayerImageFilter(), &sampler->GetFillFilter());
    unsigned char changed = 0;
    ASSERT_EQ(sampler->DoFilter(nullptr, &kWhole, nullptr, &changed, nullptr, nullptr, view), 0);
    EXPECT_EQ(changed, 1);
    CPILayerPort* out = sampler->GetLayerPort(view);
    ASSERT_NE(out, nullptr);
    // With tiles of 16 pixels the three points lie in the first tile, the last one and the one to
    // the right of the first, so a fill that stops after one tile is caught.
    for (int c = 0; c < 3; ++c)
        for (auto [x, y] : {std::pair{0, 0}, std::pair{29, 19}, std::pair{17, 3}})
            EXPECT_EQ(at(channel(*out, c), x, y, 8), 255u);
    // An ID that belongs to no view is answered with an error code.
    EXPECT_EQ(sampler->DoParameters(nullptr, view + 100), -109);
}

TEST_F(ColorSamplerLayer, FillsTheSamplersRecordFromTheVisibleItems)
{
    // Five items, of which the invisible one on channel 5 is left out. The layer's three composite
    // channels are taken off the others' numbers: 0 becomes -3, 4 becomes 1 and 6 becomes 3, while
    // the negative -2 stays as it is.
    item(0);
    item(4, 3);
    item(5, 2, false);
    item(-2, 7);
    item(6, CPILayerColorSampler::kImageFileMethod); // no file: a flat colour
    sampler->SetColoration(&coloration);
    ASSERT_EQ(prepare(), 0);
    const TChannelMap layer = layerMap(3);
    ASSERT_EQ(sampler->DoParameters(&layer, view), 0);
    EXPECT_EQ(sampler->GetLayerImageFilter(), &sampler->GetSamplerFilter());
    const TColorSamplerData& r = record();
    EXPECT_EQ(r.version, 2);
    EXPECT_EQ(r.colorSpace, coloration.GetColorSpace());
    EXPECT_EQ(r.convertToLab, 1);
    ASSERT_EQ(r.channelCount, 4);
    // The layer's three composite channels are not among the source planes.
    EXPECT_EQ(std::vector<int>(r.channelNo, r.channelNo + 4), (std::vector<int>{-3, 1, -2, 3}));
    // Methods are taken over as given, except that the image-file method without a file falls back
    // to 1.
    EXPECT_EQ(std::vector<int>(r.channelMethod, r.channelMethod + 4), (std::vector<int>{2, 3, 7, 1}));
    for (int j = 0; j < 4; ++j) {
        EXPECT_NE(r.channelGradient[j], nullptr);
        EXPECT_EQ(r.textureRect[j], nullptr);
        EXPECT_EQ(r.textureValue[j], -1);
    }
    EXPECT_EQ(r.globalCurve, nullptr);
    EXPECT_EQ(sampler->DoFinish(view), 0);
}

TEST_F(ColorSamplerLayer, RefusesMoreVisibleItemsThanTheRecordHasPlacesFor)
{
    // The highest count that fits and the first one that does not.
    for (const int count : {57, 58}) {
        SCOPED_TRACE(count);
        CColoration many(&memory, nullptr, 0, "Generic sRGB Profile", nullptr);
        for (int i = 0; i < count; ++i) {
            CColorationItem* it = many.NewItem(nullptr);
            it->SetChannelNo(int16_t(i));
            it->SetVisible(1);
        }
        // This makes 58 items in the pass with 57 visible ones, which still has to succeed: only
        // visible items use up places.
        many.NewItem(nullptr)->SetVisible(0);
        sampler->SetColoration(&many);
        ASSERT_EQ(prepare(), 0);
        const TChannelMap layer = layerMap(3);
        const int16_t code = sampler->DoParameters(&layer, view);
        if (count == 57) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(record().channelCount, 57);
            // The last item has channel number 56, less the three composite channels.
            EXPECT_EQ(record().channelNo[56], 53);
        } else {
            EXPECT_EQ(code, -50);
        }
        // The coloration ends with this pass while the sampler lives on, so it is detached first.
        sampler->SetColoration(nullptr);
    }
}

TEST_F(ColorSamplerLayer, ReadsTheAlphaChannelsAndPreparesTheMapOfItsTargetMode)
{
    sampler->SetColoration(&coloration);
    struct Source {
        const char* what;
        TChannelMap dst;
        uint64_t extra;
    };
    // The first destination names composite channels and the extra channels 1 and 2, and only the
    // extra ones are read. The second names neither kind, and extra channel 0 is read in their
    // place.
    const Source sources[] = {
        {"the destination's alpha channels", Map(7, 0, 0x6), 0x6},
        {"no composite or alpha channel: alpha channel 0", Map(0, 1, 0), 0x1},
    };
    ASSERT_EQ(prepare(), 0);
    for (const Source& s : sources) {
        SCOPED_TRACE(s.what);
        VRect src{};
        TChannelMap srcMap{};
        int mode = 0;
        // Rate and cost are passed as null here, which the call has to accept.
        ASSERT_EQ(sampler->CalculateSrcInfo(&src, &srcMap, &mode, nullptr, nullptr, &kWhole, &s.dst, 3, 1.0, nullptr,
                                            view),
                  0);
        EXPECT_EQ(src.right, kWhole.right);
        EXPECT_EQ(src.bottom, kWhole.bottom);
        EXPECT_EQ(srcMap.composite, 0u); // the coloration reads no composite channel
        EXPECT_EQ(mode, -1);
        EXPECT_EQ(srcMap.extra, s.extra);
    }

    struct Target {
        const char* what;
        int mode;
        bool coloration;
        int16_t mapMode;
        uint64_t composite;
    };
    // The composite bits follow the mode and not the map handed in: prepare passes 0x7 each time,
    // yet CMYK comes out as 0xF with its four channels.
    const Target targets[] = {
        {"CMYK", 4, true, 4, 0xF},
        {"Lab", 9, true, 9, 0x7},
        {"RGB", 3, true, 3, 0x7},
        {"unset: the coloration's space", -1, true, 3, 0x7},
        {"unset without a coloration: RGB", -1, false, 3, 0x7},
        {"multichannel: nothing", 7, true, -1, 0},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.what);
        sampler->SetColoration(t.coloration ? &coloration : nullptr);
        ASSERT_EQ(prepare(t.mode), 0);
        // The view's map is looked at straight after DoPrepare, with no filter run in between.
        const TChannelMap map = sampler->GetLayerViewCTNR()->GetView(view)->GetViewMap();
        EXPECT_EQ(map.mode, t.mapMode);
        EXPECT_EQ(map.composite, t.composite);
    }
}

TEST_F(ColorSamplerLayer, MessagesTakeColorationsAndMarkWhatFollowsDirty)
{
    CPILayerFilterCTNR chain(suite(), &memory, nullptr, nullptr);
    CPILayerColorSampler next(suite(), &memory, nullptr, nullptr, 0, 0, 0);
    // The fixture's own view is given up first; from here on the view made by the chain serves
    // both samplers.
    sampler->DisposeView(view);
    chain.EnableFilter(1, chain.AddFilter(sampler.get()));
    chain.EnableFilter(1, chain.AddFilter(&next));
    view = chain.CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
    // Run before each message, so that a dirty mark can only come from the message under test.
    const auto clean = [&] {
        sampler->Dirty(0, view, nullptr);
        next.Dirty(0, view, nullptr);
    };
    struct Case {
        const char* what;
        int32_t message;
        void* data;
        bool dirty, enabled;
    };
    unsigned char off = 0, on = 1;
    // The order matters, as each case starts from the state the one before it left: the coloration
    // is the same only the second time, and enabling has an effect only after the disable.
    const Case cases[] = {
        {"another coloration", CPILayerColorSampler::kMsgColoration, &coloration, true, true},
        {"the same coloration", CPILayerColorSampler::kMsgColoration, &coloration, false, true},
        {"the coloration changed", CPILayerColorSampler::kMsgColorationChanged, nullptr, true, true},
        {"its textures changed", CPILayerColorSampler::kMsgColorationTextures, nullptr, true, true},
        {"enable when enabled", CPILayerColorSampler::kMsgEnable, &on, false, true},
        {"disable", CPILayerColorSampler::kMsgEnable, &off, false, false},
        {"enable again", CPILayerColorSampler::kMsgEnable, &on, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clean();
        sampler->ListenToMessage(c.message, c.data);
        EXPECT_EQ(sampler->IsDirty(view, nullptr), c.dirty);
        // Reads as an implication: if the sampler was to become dirty, the filter after it must be
        // dirty too.
        EXPECT_TRUE(next.IsDirty(view, nullptr) || !c.dirty);
        EXPECT_EQ(sampler->IsEnable(), c.enabled);
        // Disabling leaves the sampler itself unmarked, so the filter after it is checked
        // separately.
        if (c.message == CPILayerColorSampler::kMsgEnable && !c.enabled) {
            EXPECT_TRUE(next.IsDirty(view, nullptr)); // it now reads what came before
        }
    }
    EXPECT_EQ(sampler->GetColoration(), &coloration);
    EXPECT_EQ(sampler->GetUserData(), &coloration);
    chain.DisposeView(view);
}

TEST_F(ColorSamplerLayer, TexturesAreScaledFromTheFileToTheDocumentAndHeldUntilTheRunEnds)
{
    // A 40 x 30 texture at 150 pixels per inch in a 300 pixels-per-inch
    // document; a missing file is a flat colour.
    CColorationItem* missing = item(2, CPILayerColorSampler::kImageFileMethod);
    missing->SetImageFile(qeltest::Utf8(dir / "none.v"), false);
    // libvips keeps resolution in pixels per millimetre, hence the division by 25.4.
    QelVImage image = MakeImage(40, 30, 3, VIPS_INTERPRETATION_sRGB, 8, 150.0 / 25.4, 150.0 / 25.4);
    const std::string path = dir / "texture.v";
    ASSERT_EQ(vips_image_write_to_file(image.image(), path.c_str(), nullptr), 0);
    CColorationItem* textured = item(3, CPILayerColorSampler::kImageFileMethod);
    textured->SetImageFile(qeltest::Utf8(path), false);
    textured->SetOriginHImageFile(10.0, 0);
    textured->SetOriginVImageFile(4.0, 0);
    sampler->SetColoration(&coloration);
    struct Case {
        double viewRate;
        double keyRate;
        int32_t originH, originV;
    };
    // The key rate is the view rate times 300 / 150: 1.0 gives 2.0 and 0.5 gives 1.0. The origin
    // 10, 4 is halved to 5, 2 in the second case.
    for (const Case& c : {Case{1.0, 2.0, 10, 4}, Case{0.5, 1.0, 5, 2}}) {
        SCOPED_TRACE(c.viewRate);
        ASSERT_EQ(prepare(3, c.viewRate), 0);
        const TChannelMap layer = layerMap(3);
        ASSERT_EQ(sampler->DoParameters(&layer, view), 0);
        // The missing file leaves its texture unready, and the record shows method 1 with no
        // rectangle, while the pass as a whole succeeds.
        EXPECT_EQ(sampler->GetTexture(0).ready, 0);
        EXPECT_EQ(record().channelMethod[0], 1);
        EXPECT_EQ(record().textureRect[0], nullptr);
        const TItemTextureFilterData& texture = sampler->GetTexture(1);
        ASSERT_EQ(texture.ready, 1);
        EXPECT_EQ(record().channelMethod[1], CPILayerColorSampler::kImageFileMethod);
        EXPECT_EQ(record().textureRect[1], &texture.rect);
        EXPECT_EQ(record().textureRepeat[1], &texture.rapport);
        EXPECT_EQ(record().textureValue[1], texture.transparencyPlane);
        EXPECT_EQ(texture.key.rate, c.keyRate);
        // 40 pixels become 80 at key rate 2.0 and stay 40 at 1.0.
        EXPECT_EQ(texture.rect.bounds.right - texture.rect.bounds.left, int(40 * c.keyRate));
        qelTypes::TVRapportInfo file{};
        // The reader gives the tile in file pixels, so it is compared after scaling by the key
        // rate, not the view rate.
        ASSERT_EQ(texture.reader->GetRapportInfo(&file), 0);
        EXPECT_EQ(texture.rapport.rapportRect.right, int(file.rapportRect.right * c.keyRate));
        EXPECT_EQ(texture.rapport.rapportRect.bottom, int(file.rapportRect.bottom * c.keyRate));
        // The origin follows the view's rate only.
        EXPECT_EQ(texture.originH, c.originH);
        EXPECT_EQ(texture.originV, c.originV);
        EXPECT_EQ(record().textureOriginH[1], c.originH);
        // The texture was converted from the file's space to the coloration's.
        EXPECT_GT(converter.calls, 0);
        EXPECT_EQ(converter.source, 0);
        EXPECT_EQ(converter.destination, coloration.GetColorSpace());

        TImageRectSharedItem shared;
        // The lookup itself adds no reference, so the 1 seen here is the one the texture holds
        // during the run.
        ASSERT_EQ(rects->GetImageRectItem(texture.key, texture.chain, &shared), 0);
        EXPECT_EQ(shared.refCount, 1);
        ASSERT_EQ(sampler->DoFinish(view), 0);
        // The entry is still in the list after DoFinish, only without a reference, so the same key
        // finds it.
        ASSERT_EQ(rects->GetImageRectItem(texture.key, texture.chain, &shared), 0);
        EXPECT_EQ(shared.refCount, 0);
        // A second DoFinish still succeeds but must not take the count below 0.
        EXPECT_EQ(sampler->DoFinish(view), 0);
        ASSERT_EQ(rects->GetImageRectItem(texture.key, texture.chain, &shared), 0);
        EXPECT_EQ(shared.refCount, 0) << "released once";
    }
}

TEST_F(ColorSamplerLayer, ARefusedPassKeepsNoTextureReference)
{
    QelVImage image = MakeImage(40, 30, 3, VIPS_INTERPRETATION_sRGB, 8, 150.0 / 25.4, 150.0 / 25.4);
    const std::string path = dir / "texture.v";
    ASSERT_EQ(vips_image_write_to_file(image.image(), path.c_str(), nullptr), 0);
    struct Case {
        const char* what;
        bool converts;
        int more; // visible items after the textured one
        int16_t code;
    };
    // In the second case the textured item and 57 more make 58 visible items, one above the limit.
    // The texture comes first in the coloration, so the refusal concerns items after it.
    const Case cases[] = {
        {"the texture cannot be converted", false, 0, -108},
        {"the items after the texture are too many", true, 57, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CColoration textured(&memory, nullptr, 0, "Generic sRGB Profile", nullptr);
        CColorationItem* first = textured.NewItem(nullptr);
        first->SetVisible(1);
        first->SetChannelMethod(CPILayerColorSampler::kImageFileMethod);
        first->SetImageFile(qeltest::Utf8(path), false);
        for (int i = 0; i < c.more; ++i)
            textured.NewItem(nullptr)->SetVisible(1);
        // Set in each pass, because the converter is shared and the first case leaves it refusing.
        converter.answer = c.converts;
        sampler->SetColoration(&textured);
        ASSERT_EQ(prepare(), 0);
        const TChannelMap layer = layerMap(3);
        EXPECT_EQ(sampler->DoParameters(&layer, view), c.code);
        const TItemTextureFilterData& texture = sampler->GetTexture(0);
        EXPECT_EQ(texture.ready, 0);
        // The entry has to be there for the check to mean anything: it shows that the pass got as
        // far as the shared rectangle and then gave its reference back.
        const CPIImageRectShared* entry = rects->GetImageRectRef(texture.key);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->RefCount(), 0);
        // Detached before the local coloration goes out of scope.
        sampler->SetColoration(nullptr);
    }
}

} // namespace
} // namespace layerfilestest
