// The preview stage on the host stand-in: the collection made ready, the
// repeat record reset, the two layer chains with the pre-profile layer only
// where it belongs, the export rectangle from the configuration, the card's
// pictures by skin and the colour-item layout written byte for byte (and
// loaded when it cannot be written).
#include "CColorationsPreviewStage.h"

#include "CColorationsRun.h"
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFilterRectItem.h"
#include "CLayoutIconItem.h"
#include "CNewDataController.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerLayout.h"
#include "CPILayerNProofing.h"
#include "CPIPreviewComponentCTNR.h"
#include "CPIRectComponent.h"
#include "CStPrefFileXML.h"
#include "ColorationsResourceImage.h"
#include "HostFixture.h"
#include "ItemADMPane.h"
#include "NColorations.h"
#include "Utf8Path.h"

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <cstring>
#include <iterator>
#include <memory>

namespace qelhost::testing {
namespace {

namespace fs = std::filesystem;

// Execute goes through the run's own set-up first, so by the time inStage is called the run's
// members already describe the document and hold the preferences. Only the gathering of
// colorations and the preview and dialog step are replaced.
class StageRun : public CColorationsRun {
public:
    std::function<void()> inStage;

protected:
    // The gathering stage is the test's own: the preview stage sees exactly
    // the colorations each test puts in.
    void AssembleColorations() override { *mReference = *mWorking; }
    int32_t PreviewAndMainDialog() override
    {
        // An empty std::function throws when called, so a run without a callback passes straight
        // through.
        if (inStage)
            inStage();
        // This is the same code a cancelled run ends with, so Execute goes on to its closing work
        // and no dialog is opened.
        return -128;
    }
};

class PreviewStage : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // The resolution is static and a run may set it from a stored preference, so each test
        // starts from a known 72.
        ItemADMPane::SetScreenResolution(72);
        // Comes after the base SetUp, because the file lies in the directory that dir() hands out;
        // TearDown drops it before the base part for the same reason.
        prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(dir().path() / "prefs.xprf")));
        vendor = dir().path() / "vendor";
        fs::create_directories(vendor);
    }
    void TearDown() override
    {
        prefs.reset();
        HostFixture::TearDown();
    }
    // The callbacks capture the fixture, so the returned inputs must not be used after the test.
    // The vendor folder is where the stage writes its built-in layout.
    CColorationsPreviewStage::TInputs inputs()
    {
        CColorationsPreviewStage::TInputs in;
        in.memory = &memory;
        in.preferencesFolder = vendor.string();
        in.loadPicture = [this](const std::string& name) {
            loaded.push_back(name);
            // Every picture is the same non-null pointer, the address of the name list. It serves
            // as an identity that a test can compare with an icon.
            return static_cast<void*>(&loaded);
        };
        // Nothing was allocated for a picture, so a release is just counted; the total must match
        // the number of names loaded.
        in.releasePicture = [this](void*) { ++released; };
        return in;
    }
    // Runs the stage inside a run, checking it there.
    void runStage(StageRun& run, const std::function<void(CColorationsPreviewStage&)>& check,
                  CColorationsPreviewStage::TInputs in, const std::function<void()>& before = {})
    {
        // If the run ended before its preview step, the checks in the callback would never execute
        // and the test would pass empty. This flag turns that into a failure.
        bool ran = false;
        run.inStage = [&] {
            // Called after the run has read its preferences and before the stage is built, so a
            // member set here is not overwritten by the set-up and is still seen by Build.
            if (before)
                before();
            // The stage is local to the callback, so it is destroyed before Execute closes the run
            // it refers to.
            CColorationsPreviewStage stage(run, in);
            stage.Build();
            check(stage);
            ran = true;
        };
        run.Execute();
        EXPECT_TRUE(ran);
    }
    CNewDataController memory;
    std::unique_ptr<CStPrefFileXML> prefs;
    fs::path vendor;
    std::vector<std::string> loaded;
    int released = 0;
};

TEST_F(PreviewStage, TheChainsComponentsAndRecordsOfAnRGBDocument)
{
    rgbDocument(40, 30, 150, "Design.psd");
    StageRun run;
    runStage(
        run,
        [&](CColorationsPreviewStage& s) {
            // An RGB document with composite channels gets the pre-profile layer, disabled.
            EXPECT_EQ(s.preProfileIndex, 1);
            // Five layers with the pre-profile layer at 1 put the coloration at 2 and the proofing
            // at 3. The second chain has no such layer in front, so its coloration sits at 1.
            EXPECT_EQ(s.filters->CountFilters(), 5);
            EXPECT_EQ(s.colorationIndex, 2);
            EXPECT_EQ(s.proofingIndex, 3);
            EXPECT_FALSE(s.filters->GetFilter(s.preProfileIndex)->IsEnable());
            EXPECT_TRUE(s.filters->GetFilter(s.colorationIndex)->IsEnable());
            // The document's colour coloration fills an empty collection; its
            // proofing is off.
            EXPECT_EQ(run.mWorking->Size(-1), 0 + 0) << "no document coloration given";
            EXPECT_FALSE(s.proofing->IsEnable());
            EXPECT_FALSE(s.layoutLayer->IsEnable());
            EXPECT_EQ(s.filters2->CountFilters(), 2);
            EXPECT_EQ(s.coloration2Index, 1);

            const qelTypes::TRepeatInfo& r = run.mRepeat;
            EXPECT_EQ(r.version, 16);
            EXPECT_EQ(r.verticalDistance, 0);
            EXPECT_EQ(r.gapFlag, 1);
            EXPECT_EQ(r.blendMode, 0x4E726D6Cu);
            EXPECT_DOUBLE_EQ(r.firstResolution, 150);
            // The second resolution is the second percentage of the first: 25 percent of 150 is
            // 37.5.
            EXPECT_DOUBLE_EQ(r.secondResolution, 37.5);
            EXPECT_DOUBLE_EQ(r.firstPercentage, 100);
            EXPECT_DOUBLE_EQ(r.secondPercentage, 25);

            // The default configuration covers the whole document.
            const qelTypes::VRect rect = s.rect->GetRect();
            EXPECT_EQ(rect.top, 0);
            EXPECT_EQ(rect.left, 0);
            // The rectangle runs from 0,0 to the document's size in pixels, so bottom is the
            // height 30 and right is the width 40.
            EXPECT_EQ(rect.bottom, 30);
            EXPECT_EQ(rect.right, 40);
            EXPECT_EQ(s.rect->GetCanvas().left, -1000000);
            EXPECT_TRUE(s.components->IsEnableComponent(s.rect));

            // The card ties its preview to the coloration layer.
            ASSERT_NE(s.card.preview, nullptr);
            // The preview has to name both the chain and the layer's position in it; an index kept
            // from a chain without the pre-profile layer would point at another layer.
            EXPECT_EQ(s.card.preview->GetFilterCTNR(), s.filters);
            EXPECT_EQ(s.card.preview->GetFilterIndex(), s.colorationIndex);
            EXPECT_EQ(s.card.lock->GetIcon(), static_cast<void*>(&loaded));
        },
        inputs());
    EXPECT_EQ(loaded, (std::vector<std::string>{"PadlockClose_darkGray", "Folder_darkGray", "World_darkGray",
                                                "Version8.0_darkGray"}));
    // Read after runStage, when the stage is gone: four pictures were loaded and four given back.
    EXPECT_EQ(released, 4);
}

// Both chains read the document the run describes: its width, height and
// resolution, the channel map's mode, depth and channel count.
TEST_F(PreviewStage, BothChainsCarryTheDocumentsSourceDescription)
{
    rgbDocument(40, 30, 150, "Design.psd");
    StageRun run;
    runStage(
        run,
        [&](CColorationsPreviewStage& s) {
            for (CPILayerFilterCTNR* chain : {s.filters, s.filters2}) {
                // An ASSERT returns from the lambda alone, so a null chain skips the remaining
                // checks here without a crash, and the run still closes.
                ASSERT_NE(chain, nullptr);
                const TLayerSrcDesc* desc = chain->GetSrcDescription();
                ASSERT_NE(desc, nullptr);
                EXPECT_DOUBLE_EQ(desc->width, 40);
                EXPECT_DOUBLE_EQ(desc->height, 30);
                EXPECT_DOUBLE_EQ(desc->resolution, 150);
                EXPECT_EQ(desc->mapMode, 3) << "RGB";
                EXPECT_EQ(desc->depth, 8);
                EXPECT_EQ(desc->channelCount, 3);
            }
            // memcmp also compares padding bytes, so this holds when the description is shared or
            // copied as one block, and may fail if members are assigned one at a time.
            EXPECT_EQ(std::memcmp(s.filters->GetSrcDescription(), &run.mLayerSource, sizeof(TLayerSrcDesc)), 0)
                << "the run's description, whole";
        },
        inputs());
}

TEST_F(PreviewStage, AGreyDocumentHasNoPreProfileLayerAndTheLightSkinItsPictures)
{
    // Both conditions must hold: composite channels in use and an RGB mode. Each of the first two
    // calls breaks just one of them.
    EXPECT_FALSE(CColorationsPreviewStage::NeedsPreProfile(true, 0x47727943));  // 'GryC'
    EXPECT_FALSE(CColorationsPreviewStage::NeedsPreProfile(false, 0x52474243)); // 'RGBC' without composite
    EXPECT_TRUE(CColorationsPreviewStage::NeedsPreProfile(true, 0x52474243));
    // Skins 2 and 3 share the light pictures and skin 1 has the dark ones. The positions are
    // fixed: padlock, folder, world, version.
    EXPECT_EQ(CColorationsPreviewStage::PictureNames(3)[2], "World_lightGray");
    EXPECT_EQ(CColorationsPreviewStage::PictureNames(2)[3], "Version8.0_lightGray");
    EXPECT_EQ(CColorationsPreviewStage::PictureNames(1)[0], "PadlockClose_darkGray");
}

TEST_F(PreviewStage, ProofingFollowsTheFirstColorationAndTheRectangleTheConfiguration)
{
    rgbDocument(200, 100, 72, "Design.psd");
    StageRun run;
    // Lives in the test body because the inputs keep a pointer to it, which the stage reads during
    // runStage.
    NColoration documentColour;
    documentColour.SetAttributeForKey("Name", "Document");
    documentColour.ProofingAddr()->SetAttributeForKey("Active", "Y");
    auto in = inputs();
    in.documentColoration = &documentColour;
    bool verified = false;
    // The flag is checked after the run, since a hook that was never called would otherwise go
    // unnoticed.
    in.verifyColorations = [&](NColorations&) { verified = true; };
    runStage(
        run,
        [&](CColorationsPreviewStage& s) {
            ASSERT_EQ(run.mWorking->Size(-1), 1);
            EXPECT_TRUE(s.proofing->IsEnable());
            // In preview mode 2 the canvas ends at the document, 200 by 100, whereas the default
            // mode put its left edge at -1000000.
            EXPECT_EQ(s.rect->GetCanvas().right, 200);
            EXPECT_EQ(s.rect->GetCanvas().bottom, 100);
        },
        in, [&] { run.mRepeatPreviewMode = 2; });
    EXPECT_TRUE(verified);
}

TEST_F(PreviewStage, TheBuiltInLayoutIsWrittenByteForByteAndLoadedEvenWhenTheWriteFails)
{
    rgbDocument(8, 8, 72, "Design.psd");
    {
        // The inner block ends the run before the written file is read back.
        StageRun run;
        runStage(
            run,
            [&](CColorationsPreviewStage& s) {
                EXPECT_EQ(s.itemLayout->GetBody()->CountItems(), 4);
                EXPECT_EQ(s.workingItemLayout->GetBody()->CountItems(), 4);
                EXPECT_EQ(s.itemLayout->Path().Data(4), (vendor / "Channel extended.lyt").string());
            },
            inputs());
        std::ifstream file(vendor / "Channel extended.lyt", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        // The length is passed explicitly, so zero bytes in the array are compared too and do not
        // cut the expected text short. The file is opened in binary to keep line ends as they are.
        EXPECT_EQ(bytes,
                  std::string(colorationscard::kChannelLayout, sizeof colorationscard::kChannelLayout));
    }
    // A folder that is not there: nothing written, the layout still loaded.
    auto in = inputs();
    // Two missing levels: the stage must not create folders on the way, which the check on the
    // upper one confirms afterwards.
    in.preferencesFolder = (dir().path() / "missing" / "deeper").string();
    StageRun run;
    runStage(
        run,
        [&](CColorationsPreviewStage& s) {
            EXPECT_EQ(s.itemLayout->GetBody()->CountItems(), 4);
            // An empty path marks a layout that was not loaded from a file. The failed write is no
            // error of the run either, so its result stays 0.
            EXPECT_TRUE(s.itemLayout->Path().Empty());
            EXPECT_EQ(run.ResultCode(), 0);
        },
        in);
    EXPECT_FALSE(fs::exists(dir().path() / "missing"));

    // A readable layout file of the user's is taken instead.
    const fs::path own = dir().path() / "own.lyt";
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the stage reads it. Its body has no items, which tells it from the built-in layout with
    // four.
    std::ofstream(own) << "<TITLE\tSTRING=\"Own\"><BODY\tWIDTH=\"50\"\tHEIGHT=\"50\"\t>";
    // Removed so that the last check can show that the built-in layout is not written again when
    // another file is used.
    fs::remove(vendor / "Channel extended.lyt");
    StageRun withFile;
    withFile.inStage = [&] {
        // Set inside the callback, once the set-up is done with the preferences, and before the
        // stage is constructed.
        withFile.mLayoutPath = NPath(qeltest::Utf8(own));
        CColorationsPreviewStage stage(withFile, inputs());
        stage.Build();
        EXPECT_EQ(stage.itemLayout->GetBody()->CountItems(), 0);
        EXPECT_EQ(stage.itemLayout->GetBody()->GetWidthPix(72, 1, 0), 50);
    };
    withFile.Execute();
    EXPECT_FALSE(fs::exists(vendor / "Channel extended.lyt"));
}

TEST_F(PreviewStage, BundlePicturesArePNGOnlyAndScaleByTheirFactor)
{
    // No picture of another type, nor one the plug-in does not have.
    EXPECT_EQ(resourceimage::LoadResourceImage(nullptr, "PadlockClose_darkGray", "jpg"), nullptr);
    EXPECT_EQ(resourceimage::LoadResourceImage(nullptr, "Missing", "PNG"), nullptr);

    cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* cr = cairo_create(icon);
    cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_t* doubled = resourceimage::ScaleResourceImage(icon, 2.0);
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(doubled), 32);
    EXPECT_EQ(cairo_image_surface_get_height(doubled), 32);
    EXPECT_EQ(cairo_image_surface_get_format(doubled), CAIRO_FORMAT_ARGB32);
    // Premultiplied half-transparent blue stays so in the middle.
    cairo_surface_flush(doubled);
    // The stride counts bytes, so the 16 rows are added before the cast and the 16 columns after
    // it, when one step is one pixel. Pixel 16,16 of 32 by 32 lies far from the edges, where
    // scaling may blend with the outside.
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(doubled) +
                                                       16 * cairo_image_surface_get_stride(doubled)) +
                     16;
    // Half of 255 is 127.5, so alpha and blue may round either way. Blue equals alpha because the
    // format stores colours already multiplied by it.
    EXPECT_NEAR(double(*px >> 24), 128, 1);
    EXPECT_NEAR(double(*px & 0xFF), 128, 1);
    // A factor of 0.01 makes 16 pixels 0.16, less than one whole pixel, and the result is null
    // instead of an empty surface.
    EXPECT_EQ(resourceimage::ScaleResourceImage(icon, 0.01), nullptr);
    resourceimage::ReleaseResourceImage(doubled);
    resourceimage::ReleaseResourceImage(icon);
}

} // namespace
} // namespace qelhost::testing
