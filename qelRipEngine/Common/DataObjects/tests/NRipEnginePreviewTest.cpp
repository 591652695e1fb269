// The engine's memory previews: the scale that fits the box, 16-bit pages
// counted as 8, the stored preview and the flag that renders instead, and
// the pages' own proofing and matrix as before once the preview is read.

#include "CapturedErrors.h"
#include "NRipEngine.h"
#include "NRipJob.h"
#include "NRipPage.h"
#include "NRipTransformManager.h"
#include "QelSaveToFile.h"
#include "RipLayoutTestSupport.h"
#include "TProofingInfo.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// One page of 100 x 50 pixels with a 20 x 10 black object, at 72 dpi.
struct TPreviewJob {
    TPreviewJob()
    {
        riptest::WriteTiff(dir / "black.tif", 20, 10, 72);
        job = riptest::JobOver(dir, std::string(R"(<Sources><Source Id="5" URL="black.tif"/></Sources>)") +
                                        riptest::OutputAt(72) + R"(<Layout ResolutionX="72" ResolutionY="72">
            <Page Id="1" width="100" height="50"><Objects><Object Id="1" SourceID="5"/></Objects></Page>
            </Layout>)");
        engine = std::make_unique<NRipEngine>(job.get(), nullptr);
    }
    ~TPreviewJob()
    {
        engine.reset();
        job.reset();
    }
    std::vector<unsigned char> Page()
    {
        long size = 0;
        int width = 0, height = 0;
        EXPECT_EQ(engine->ReadRect(0, nullptr, &size, nullptr, &width, &height), 0);
        std::vector<unsigned char> pixels(size_t(size > 0 ? size : 0));
        EXPECT_EQ(engine->ReadRect(0, nullptr, &size, pixels.data(), &width, &height), 0);
        return pixels;
    }
    std::vector<NRipTransform*> Proofing()
    {
        std::vector<NRipTransform*> found;
        NRipTransformManager* manager = engine->GetFromPages(0)->GetTransformationManager(0);
        if (manager)
            for (NRipTransform* transform : *manager->GetTransformationsPtr())
                found.push_back(transform);
        return found;
    }
    qeltest::TempDir dir;
    std::unique_ptr<NRipJob> job;
    std::unique_ptr<NRipEngine> engine;
};

} // namespace

TEST(NRipEnginePreview, TheBoxSetsTheScaleAndSixteenBitPagesCountAsEight)
{
    TPreviewJob t;
    long size = 0;
    int width = 0, height = 0;
    ASSERT_EQ(t.engine->PreviewToMem(0, 50, 50, &size, nullptr, &width, &height, NString("RGB"), 0), 0);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 25);
    EXPECT_EQ(size, 50 * 25 * 3);
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    ASSERT_EQ(t.engine->PreviewToMem(0, 50, 50, &size, buffer.data(), &width, &height, NString("RGB"), 0), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer.back(), 255);
    // The pages are back at their own scale.
    ASSERT_EQ(t.engine->PageCount(), 1);
    EXPECT_TRUE(t.engine->GetFromPages(0)->GetTransformation().qelIsIdentity());

    t.engine->SetOutputBPC(16);
    ASSERT_EQ(t.engine->PreviewToMem(0, 100, 100, &size, nullptr, &width, &height, NString("RGB"), 0), 0);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(size, 100 * 50 * 3);
}

TEST(NRipEnginePreview, APreviewLeavesThePagesProofingAndPixelsAsTheyWere)
{
    TPreviewJob t;
    const std::vector<unsigned char> before = t.Page();
    ASSERT_FALSE(before.empty());
    long size = 0;
    int width = 0, height = 0;
    ASSERT_EQ(t.engine->PreviewToMem(0, 50, 50, &size, nullptr, &width, &height, NString("RGB"), 0), 0);
    EXPECT_TRUE(t.Proofing().empty());
    EXPECT_EQ(t.Page(), before);

    // A proofing of the caller's own stays the one the pages have.
    t.engine->SetProofing(TProofingInfo("@sRGB", "lcms", "perceptual", false, false, false, "@sRGB"));
    ASSERT_EQ(t.engine->PageCount(), 1);
    const std::vector<NRipTransform*> own = t.Proofing();
    ASSERT_EQ(own.size(), 1u);
    const std::vector<unsigned char> proofed = t.Page();
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    ASSERT_EQ(t.engine->PreviewToMem(0, 50, 50, &size, buffer.data(), &width, &height, NString("RGB"), 0), 0);
    ASSERT_EQ(t.engine->PageCount(), 1);
    EXPECT_EQ(t.Proofing(), own);
    EXPECT_EQ(t.Page(), proofed);
}

TEST(NRipEnginePreview, TheStoredPreviewWhateverTheBoxUnlessTheFlagSaysRender)
{
    TPreviewJob t;
    std::filesystem::create_directories(t.dir / "_preview");
    std::vector<unsigned char> grey(size_t(40 * 20 * 3), 128);
    QelVImage stored(grey.data(), 40, 20, 3, vips::VImage::FMTUCHAR);
    ASSERT_EQ(qelvips::SaveToFile(stored.image(), (t.dir / "_preview/page_0.jpg").c_str()), 0);
    long size = 0;
    int width = 0, height = 0;
    ASSERT_EQ(t.engine->PreviewToMem(0, 10, 10, &size, nullptr, &width, &height, NString("RGB"), 0), 0);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 20);
    EXPECT_EQ(size, 40 * 20 * 3);
    qeltest::CapturedErrors errors;
    long none = 0;
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    EXPECT_EQ(t.engine->PreviewToMem(0, 10, 10, &none, buffer.data(), &width, &height, NString("RGB"), 0), -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "Should be 2400 bytes long");
    ASSERT_EQ(t.engine->PreviewToMem(0, 50, 50, &size, nullptr, &width, &height, NString("RGB"),
                                     NRipEngine::kPreviewRender),
              0);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 25);
}
