// The page image: the canvas by output space, its size by resolution unit,
// the objects pasted and cut to the canvas, one pass or one by one.

#include "CapturedErrors.h"
#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipPage.h"
#include "NumericLocale.h"
#include "RipLayoutTestSupport.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using riptest::Pixel;

struct TPage {
    explicit TPage(const std::string& objects, const std::string& output = riptest::OutputAt(72),
                   const std::string& layout = R"(ResolutionX="72" ResolutionY="72")",
                   const std::string& size = R"(width="100" height="50")")
    {
        riptest::WriteTiff(dir / "black.tif", 20, 10, 72);
        const std::string ticket = R"(<Sources><Source Id="5" URL="black.tif"/></Sources>)" + output +
                                   "<Layout " + layout + R"(><Page Id="1" )" + size + "><Objects>" + objects +
                                   "</Objects></Page></Layout>";
        job = riptest::JobOver(dir, ticket);
        refactored = job->Refactor(0, nullptr);
        std::vector<NRipPage*> pages;
        if (job->LayoutAddr()->PagesAddr(pages, 1) == 0 && !pages.empty())
            page = pages.front();
    }
    qeltest::TempDir dir;
    std::unique_ptr<NRipJob> job;
    int32_t refactored = -1;
    NRipPage* page = nullptr;
};

TEST(NRipPageImage, TheCanvasFollowsTheOutputSpaceAndChannels)
{
    struct Case {
        const char* space;
        int bands;
    };
    for (const Case& c : {Case{"RGB", 3}, Case{"GRAY", 1}, Case{"CMYK", 4}, Case{"NCHA6", 6}}) {
        TPage t("", riptest::OutputAt(72, c.space));
        ASSERT_EQ(t.refactored, 0) << c.space;
        ASSERT_TRUE(t.page) << c.space;
        QelVImage image = t.page->CreateImage(nullptr);
        ASSERT_TRUE(image.isValid()) << c.space;
        EXPECT_EQ(image.Xsize(), 100) << c.space;
        EXPECT_EQ(image.Ysize(), 50) << c.space;
        EXPECT_EQ(image.Bands(), c.bands) << c.space;
        // The image engine's own white of that space.
        QelVImage white = QelVImage().qelWhite(0, 1, 1, c.bands, 1, 1, 8);
        if (c.bands == 3)
            white = QelVImage().qelWhiteRgb(1, 1, 3, 1, 1, 8);
        if (c.bands == 4)
            white = QelVImage().qelWhiteCmyk(1, 1, 4, 1, 1, 8);
        if (c.bands == 1)
            white = QelVImage().qelWhiteBW(1, 1, 1, 1, 1, 8);
        EXPECT_EQ(Pixel(image, 3, 3), Pixel(white, 0, 0)) << c.space;
    }
}

TEST(NRipPageImage, ResolutionUnitsSizeTheCanvas)
{
    const std::string a4 = R"(width="210mm" height="297mm")";
    TPage dpi("", riptest::OutputAt(300), R"(ResolutionX="300" ResolutionY="300" ResolutionUnits="dpi")", a4);
    ASSERT_TRUE(dpi.page);
    QelVImage image = dpi.page->CreateImage(nullptr);
    EXPECT_EQ(image.Xsize(), 2480);
    EXPECT_EQ(image.Ysize(), 3508);
    TPage cm("", riptest::OutputAt(254), R"(ResolutionX="100" ResolutionY="100" ResolutionUnits="pixel/cm")",
             a4);
    ASSERT_TRUE(cm.page);
    image = cm.page->CreateImage(nullptr);
    EXPECT_EQ(image.Xsize(), 2100);
    EXPECT_EQ(image.Ysize(), 2970);
}

// A page's pixel size with decimals makes the canvas alike in a locale of
// decimal commas, which a Qt program such as the queue monitor takes from
// its user: 100.6 x 50.6 pixels at 72 dpi are 101 x 51 (before, the C
// library's reader stopped at the point there: 100 x 50).
TEST(NRipPageImage, APixelSizeWithDecimalsSizesTheCanvasInALocaleOfDecimalCommas)
{
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        int width = 0, height = 0;
        {
            const qeltest::NumericLocale numbers(locale);
            ASSERT_TRUE(numbers.Set()) << "the locale " << locale << " (locales-all)";
            // Written here, not by the C library in the locale under test.
            TPage t("",
                    "<Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY><ResolutionUnits>dpi"
                    "</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent></Output>",
                    R"(ResolutionX="72" ResolutionY="72")", R"(width="100.6px" height="50.6px")");
            ASSERT_TRUE(t.page);
            const QelVImage image = t.page->CreateImage(nullptr);
            ASSERT_TRUE(image.isValid());
            width = image.Xsize();
            height = image.Ysize();
        }
        EXPECT_EQ(width, 101);
        EXPECT_EQ(height, 51);
    }
}

TEST(NRipPageImage, ObjectsArePastedAndCutToTheCanvas)
{
    // One inside, one cut by the right edge, one beyond it.
    TPage t(R"(<Object Id="1" SourceID="5" left="10" top="5"/>)"
            R"(<Object Id="2" SourceID="5" left="90" top="30"/>)"
            R"(<Object Id="3" SourceID="5" left="200" top="0"/>)");
    ASSERT_EQ(t.refactored, 0);
    ASSERT_TRUE(t.page);
    QelVImage image = t.page->CreateImage(nullptr);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.Xsize(), 100);
    EXPECT_EQ(image.Ysize(), 50);
    EXPECT_EQ(Pixel(image, 9, 5), 255);
    EXPECT_EQ(Pixel(image, 10, 5), 0);
    EXPECT_EQ(Pixel(image, 29, 14), 0);
    EXPECT_EQ(Pixel(image, 30, 14), 255);
    EXPECT_EQ(Pixel(image, 99, 30), 0);
    EXPECT_EQ(Pixel(image, 89, 30), 255);
    // A disabled object is not pasted.
    TPage off(R"(<Object Id="1" SourceID="5" left="10" top="5" enable="false"/>)");
    ASSERT_TRUE(off.page);
    image = off.page->CreateImage(nullptr);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(Pixel(image, 10, 5), 255);
}

TEST(NRipPageImage, AMultiplyAtFullAlphaDrawsItsBlackBesideANormalObject)
{
    TPage t(R"(<Object Id="1" SourceID="5" left="0" top="0" blendMode="multiply" alpha="100"/>)"
            R"(<Object Id="2" SourceID="5" left="40" top="0"/>)");
    ASSERT_EQ(t.refactored, 0);
    ASSERT_TRUE(t.page);
    QelVImage image = t.page->CreateImage(nullptr);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(Pixel(image, 5, 5), 0);
    EXPECT_EQ(Pixel(image, 45, 5), 0);
    EXPECT_EQ(Pixel(image, 25, 5), 255);
}

TEST(NRipPageImage, AMultiplyBelowFullAlphaBlendsIntoTheCanvas)
{
    // Black multiplied at half its alpha over white paper gives half grey,
    // and the paper stays beside it.
    TPage t(R"(<Object Id="1" SourceID="5" left="0" top="0" blendMode="multiply" alpha="50"/>)");
    ASSERT_EQ(t.refactored, 0);
    ASSERT_TRUE(t.page);
    QelVImage image = t.page->CreateImage(nullptr);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.Xsize(), 100);
    EXPECT_EQ(image.Bands(), 3);
    EXPECT_NEAR(Pixel(image, 5, 5), 127.5, 1);
    EXPECT_EQ(Pixel(image, 25, 5), 255);
}

TEST(NRipPageImage, AnUnrefactoredPageGivesAnEmptyImage)
{
    riptest::TCapturedErrors errors;
    NRipPage page;
    EXPECT_FALSE(page.CreateImage(nullptr).isValid());
}

} // namespace

TEST(NRipPageImage, AnObjectOfOtherChannelsThanThePageFailsItNamingTheObject)
{
    // Refactored for three plates, the page then asks for four: neither the
    // one object alone nor two in one pass can be pasted.
    for (const std::string& objects :
         {std::string(R"(<Object Id="7" SourceID="5"/>)"),
          std::string(R"(<Object Id="7" SourceID="5"/><Object Id="8" SourceID="5" left="40"/>)")}) {
        TPage t(objects, riptest::OutputAt(72, "MULTICHANNEL"));
        ASSERT_EQ(t.refactored, 0);
        ASSERT_TRUE(t.page);
        t.job->OutputAddr()->InksetAddr()->SetAttributeForKey("NumChannels", int32_t(4),
                                                              NRipBaseObject::kRefactored);
        qeltest::CapturedErrors errors;
        EXPECT_FALSE(t.page->CreateImage(nullptr).isValid()) << objects;
        const std::string expected = "The object 7 (source " + (t.dir.path() / "black.tif").string() +
                                     ") has 3 channels where the page 1 has 4";
        EXPECT_NE(std::find(errors.texts.begin(), errors.texts.end(), expected), errors.texts.end())
            << objects << ": " << (errors.texts.empty() ? "(no report)" : errors.texts.front());
    }
}
