// A page's resize: the objects' masks, position words, proportions and
// inside sizes as a table; the page's units; what is refused before
// anything is written; the repeat record alone; the fraction texts.
#include "NRImage.h"
#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipPage.h"
#include "RipLayoutTestSupport.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLoaded = NRipBaseObject::kLoaded;

// A refactored job with one page of `size` holding `objects`, its output
// at `dpi`, and an image source (Id 5) of 254 pixels per inch.
struct TResizePage {
    TResizePage(const std::string& objects, double dpi = 72,
                const std::string& size = R"(width="600" height="400")",
                const std::string& page = std::string())
    {
        riptest::WriteTiff(dir / "art.tif", 254, 254, 254);
        job = riptest::JobOver(
            dir, R"(<Sources><Source Id="5" URL="art.tif"/></Sources>)" + riptest::OutputAt(dpi) +
                     R"(<Layout ResolutionX="72" ResolutionY="72"><Page Id="1" )" + size + page +
                     "><Objects>" + objects + "</Objects>" + rapport + "</Page></Layout>");
        refactored = job->Refactor(0, nullptr);
        std::vector<NRipPage*> pages;
        if (job->LayoutAddr()->PagesAddr(pages, kLoaded) == 0 && !pages.empty())
            this->page = pages.front();
    }
    std::string Object(int position, const char* key)
    {
        std::vector<NRipObject*> objects;
        if (page->ObjectsAddr(&objects, kLoaded) != 0 || size_t(position) >= objects.size())
            return "(no object)";
        return riptest::Attribute(*objects[size_t(position)], key, kLoaded);
    }
    std::string Page(const char* key) { return riptest::Attribute(*page, key, kLoaded); }

    static inline std::string rapport;
    qeltest::TempDir dir;
    std::unique_ptr<NRipJob> job;
    int32_t refactored = -1;
    NRipPage* page = nullptr;
};

bool Refactored(NRipPage& page)
{
    return riptest::Attribute(page, "width", NRipBaseObject::kRefactored) != "(none)";
}

} // namespace

TEST(NRipPageResize, ObjectsFollowTheirMasksPositionsAndProportions)
{
    struct Case {
        const char* object;
        const char* width;
        const char* height;
        const char* left;
        const char* top;
        const char* objectWidth;
        const char* objectHeight;
    };
    // 600 x 400 points to 300pt x 400pt: dx = 300, dy = 0.
    const Case cases[] = {
        {R"(left="100" width="200" height="50" autoResizeMask="left|width")", "300pt", "400pt", "50pt", "0pt",
         "100pt", "50pt"},
        {R"(left="100" width="200" height="50" autoResizeMask=" Width ")", "300pt", "400pt", "100pt", "0pt",
         "100pt", "50pt"},
        {R"(left="100" width="200" height="50" autoResizeMask="width" autoResizePropWidth="1/4")", "300pt",
         "400pt", "100pt", "0pt", "125pt", "50pt"},
        // "right" is accepted and changes nothing.
        {R"(left="100" width="200" height="50" autoResizeMask="right")", "300pt", "400pt", "100pt", "0pt",
         "200pt", "50pt"},
        // Position word "left" without a "width" attribute: none is written.
        {R"(left="100" height="50" SourceID="5" autoPositionMask="left")", "300pt", "400pt", "100pt", "0pt",
         "(none)", "50pt"},
        // Half the height (400 to 200): the top moves by its share of dy.
        {R"(left="0" top="100" width="20" height="100" autoResizeMask="top|height")", "600pt", "50%", "0pt",
         "50pt", "20pt", "50pt"},
        {R"(left="0" top="100" width="20" height="100" autoResizeMask="bottom")", "600pt", "50%", "0pt",
         "0pt", "20pt", "100pt"},
        {R"(left="0" top="100" width="20" height="100" autoResizeMask="top" autoResizePropTop="1/2/2")",
         "600pt", "50%", "0pt", "50pt", "20pt", "100pt"},
    };
    for (const Case& c : cases) {
        TResizePage t(std::string(R"(<Object Id="1" )") + c.object + "/>");
        ASSERT_EQ(t.refactored, 0) << c.object;
        ASSERT_EQ(t.page->Resize(NString(c.width), NString(c.height), 1), 0) << c.object;
        EXPECT_EQ(t.Object(0, "left"), c.left) << c.object;
        EXPECT_EQ(t.Object(0, "top"), c.top) << c.object;
        EXPECT_EQ(t.Object(0, "width"), c.objectWidth) << c.object;
        EXPECT_EQ(t.Object(0, "height"), c.objectHeight) << c.object;
        EXPECT_FALSE(Refactored(*t.page)) << c.object; // refactors again on its next use
    }
}

TEST(NRipPageResize, PageSizesInPointsPixelsAndPercent)
{
    {
        // 600 pixels at 300 pixels per inch are 144 points: dx = 456.
        TResizePage t(R"(<Object Id="1" left="0" width="600" height="10" autoResizeMask="width"/>)", 300);
        ASSERT_EQ(t.page->Resize(NString("600px"), NString("400"), 1), 0);
        EXPECT_EQ(t.Page("width"), "600px");
        EXPECT_EQ(t.Object(0, "width"), "144pt");
        ASSERT_EQ(t.job->Refactor(0, nullptr), 0);
        EXPECT_EQ(riptest::Attribute(*t.page, "width"), "144 points");
    }
    {
        // A percentage is of the old size; the page keeps the result in points.
        TResizePage t("");
        ASSERT_EQ(t.page->Resize(NString("600"), NString("50%"), 1), 0);
        EXPECT_EQ(t.Page("height"), "200pt");
        ASSERT_EQ(t.job->Refactor(0, nullptr), 0);
        EXPECT_EQ(riptest::Attribute(*t.page, "height"), "200 points");
    }
}

TEST(NRipPageResize, InsideSizesFollowTheWidthAgainstTheSourceResolution)
{
    TResizePage t(
        R"(<Object Id="1" SourceID="5" left="0" width="200" height="100" autoResizeMask="width">)"
        R"(<SourceSize h="100px" v="2rep"/></Object>)"
        R"(<Object Id="2" left="0" width="200" height="100" insideWidth="20" autoResizeMask="width"/>)"
        R"(<Object Id="3" left="0" width="200" height="100" insideWidth="20" autoResizeMethod="None"/>)");
    ASSERT_EQ(t.refactored, 0);
    ASSERT_EQ(t.page->Resize(NString("300"), NString("400"), 1), 0);
    // Width 200 becomes 100: h = 0.5 x 100 px at 254 ppi; v is two images
    // of 254 pixels at 254 ppi: 144 points, unchanged by the width.
    std::vector<NRipObject*> objects;
    ASSERT_EQ(t.page->ObjectsAddr(&objects, kLoaded), 0);
    NRipSourceSize* size = objects[0]->SourceSizeAddr();
    NString h, v;
    ASSERT_TRUE(size->AttributeForKey("h", h, kLoaded));
    ASSERT_TRUE(size->AttributeForKey("v", v, kLoaded));
    EXPECT_NEAR(std::atof(h.Data(NString::kEncodingUTF8).c_str()), 0.5 * 100.0 / 254.0 * 72.0, 1e-4);
    EXPECT_TRUE(h.Data(NString::kEncodingUTF8).ends_with("pt"));
    EXPECT_EQ(v.Data(NString::kEncodingUTF8), "144pt");
    EXPECT_EQ(t.Object(0, "insideFP"), "true");
    EXPECT_EQ(t.Object(1, "insideWidth"), "10pt");
    EXPECT_EQ(t.Object(1, "insideFP"), "true");
    // "none" keeps the inside size.
    EXPECT_EQ(t.Object(2, "insideWidth"), "20");
    EXPECT_EQ(t.Object(2, "insideFP"), "(none)");
}

TEST(NRipPageResize, RefusedSizesChangeNothing)
{
    for (const char* width : {"2rep", "12furlongs", "wide"}) {
        riptest::TCapturedErrors errors;
        TResizePage t(R"(<Object Id="1" left="100" width="200" height="50" autoResizeMask="left|width"/>)");
        EXPECT_EQ(t.page->Resize(NString(width), NString("400"), 1), -1) << width;
        EXPECT_EQ(t.Page("width"), "600") << width;
        EXPECT_EQ(t.Object(0, "left"), "100") << width;
        ASSERT_FALSE(errors.texts.empty()) << width;
        if (std::string(width) == "2rep") {
            EXPECT_EQ(errors.texts.back(), "Repeats units are not allowed");
        }
    }
    // A source without an image is found before anything is written.
    riptest::TCapturedErrors errors;
    TResizePage t(R"(<Object Id="1" left="100" width="200" height="50" autoResizeMask="width"/>)"
                  R"(<Object Id="2" SourceID="5" left="0" width="200" height="50" autoResizeMask="width"/>)");
    ASSERT_EQ(t.refactored, 0);
    // The source reads the file it opened whatever its name leads to, so
    // the file itself is emptied.
    std::ofstream(t.dir / "art.tif", std::ios::trunc).close();
    dynamic_cast<NRImage*>(t.job->CacheAddr()->ObjectCacheByID(NString("5")))->Close();
    EXPECT_EQ(t.page->Resize(NString("300"), NString("400"), 1), -1);
    EXPECT_EQ(t.Object(0, "width"), "200");
    EXPECT_EQ(t.Page("width"), "600");
    // An unrefactored page has no previous size to work from.
    t.page->Unrefactor(0);
    EXPECT_EQ(t.page->Resize(NString("300"), NString("400"), 1), -1);
}

TEST(NRipPageResize, ObjectsWithoutASoundSizeAreSkippedWithAReport)
{
    riptest::TCapturedErrors errors;
    // Inside a conditional that is off: no refactored box to fall back on.
    TResizePage t(
        R"(<Conditional condition="no"><Object Id="1" left="100" width="0" height="50")"
        R"( autoResizeMask="left|width"/></Conditional>)"
        R"(<Object Id="2" left="100" width="200" height="50" autoResizeMask="width" autoResizePropWidth="1/0"/>)"
        R"(<Object Id="3" left="100" width="200" height="50" autoResizeMask="left|width"/>)");
    ASSERT_EQ(t.refactored, 0);
    ASSERT_EQ(t.page->Resize(NString("300"), NString("400"), 1), 0);
    EXPECT_EQ(t.Object(0, "left"), "100");
    EXPECT_EQ(t.Object(1, "width"), "200");
    EXPECT_EQ(t.Object(2, "left"), "50pt");
    EXPECT_EQ(t.Object(2, "width"), "100pt");
    EXPECT_EQ(errors.texts.size(), 2u);
    for (const std::string& text : errors.texts)
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
}

TEST(NRipPageResize, APageThatDoesNotResizeAndTheRepeatRecordAlone)
{
    TResizePage off(R"(<Object Id="1" left="100" width="200" height="50" autoResizeMask="left|width"/>)", 72,
                    R"(width="600" height="400")", R"( autoResizeMethod="None")");
    ASSERT_EQ(off.page->Resize(NString("300"), NString("400"), 1), 0);
    EXPECT_EQ(off.Page("width"), "600");
    EXPECT_EQ(off.Object(0, "left"), "100");
    EXPECT_TRUE(Refactored(*off.page));

    TResizePage::rapport = R"(<RapportInfo width="600" height="400"/>)";
    TResizePage repeat(R"(<Object Id="1" left="100" width="200" height="50" autoResizeMask="left|width"/>)");
    TResizePage::rapport.clear();
    ASSERT_EQ(repeat.refactored, 0);
    ASSERT_EQ(repeat.page->Resize(NString("300"), NString("200"), 0), 0);
    EXPECT_EQ(riptest::Attribute(*repeat.page->RapportInfoAddr(), "width", kLoaded), "300");
    EXPECT_EQ(riptest::Attribute(*repeat.page->RapportInfoAddr(), "height", kLoaded), "200");
    EXPECT_EQ(repeat.Page("width"), "600");
    EXPECT_EQ(repeat.Object(0, "left"), "100");
    EXPECT_FALSE(Refactored(*repeat.page));
    // Any other flags resize the page and its objects too.
    ASSERT_EQ(repeat.job->Refactor(0, nullptr), 0);
    ASSERT_EQ(repeat.page->Resize(NString("300"), NString("400"), 1), 0);
    EXPECT_EQ(repeat.Page("width"), "300");
    EXPECT_EQ(repeat.Object(0, "left"), "50pt");
}

TEST(NRipPageResize, FractionTexts)
{
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c :
         {Case{"", 0}, Case{"1/4", 0.25}, Case{"2", 2}, Case{"1/2/2", 0.25}, Case{" 3 / 4 ", 0.75}})
        EXPECT_DOUBLE_EQ(NRipPage::_fraction2Proportion(NString(c.text)), c.value) << c.text;
    EXPECT_FALSE(std::isfinite(NRipPage::_fraction2Proportion(NString("1/0"))));
}
