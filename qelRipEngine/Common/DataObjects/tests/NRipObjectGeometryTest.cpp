// The placed object's geometry resolution over TIFFs in a job folder: each
// case a ticket (sources, output, one object on a 500 x 400 point page) and
// the refactored texts and transforms it must give; then the providers'
// locator and variables, and the failures that are only -1.
#include "NRipBasePtr.h"
#include "NRipLayout.h"
#include "NRipLocator.h"
#include "NRipPage.h"
#include "NRipVariable.h"
#include "NRipVariables.h"
#include "RipLayoutTestSupport.h"
#include "qelCMMTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using riptest::Attribute;

namespace {

// The sources every case may name: a 1000 x 500 RGB at 300 dpi, a 2000 x
// 1000 at 200 dpi, a 1000 x 100 at 360 dpi (200 points wide), a 1 x 1, a
// source without a file and a 4-band multichannel.
const char* const kSources = R"(<Sources>
    <Source Id="1" URL="a.tif"/><Source Id="2" URL="b.tif"/><Source Id="3" URL="c.tif"/>
    <Source Id="4" URL="dot.tif"/><Source Id="5"/></Sources>)";

void WriteSources(const qeltest::TempDir& dir)
{
    riptest::WriteTiff(dir / "a.tif", 1000, 500, 300);
    riptest::WriteTiff(dir / "b.tif", 2000, 1000, 200);
    riptest::WriteTiff(dir / "c.tif", 1000, 100, 360);
    riptest::WriteTiff(dir / "dot.tif", 1, 1, 300);
}

std::string Ticket(const std::string& object, const std::string& output, const std::string& extra = "")
{
    return std::string(kSources) + output + extra +
           R"(<Layout><Page Id="1" width="500" height="400"><Objects>)" + object + "</Objects></Page></Layout>";
}

// Equal texts; lengths in points within 1e-6 (a TIFF keeps its resolution
// in single precision, so a natural size is 720 points only nearly).
::testing::AssertionResult SameText(const std::string& actual, const std::string& expected)
{
    const std::string unit = " points";
    const bool lengths = actual.size() > unit.size() && expected.size() > unit.size() &&
                         actual.ends_with(unit) && expected.ends_with(unit);
    if (actual == expected ||
        (lengths && std::abs(std::stod(actual) - std::stod(expected)) < 1e-6 * std::abs(std::stod(expected))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << actual << "\", expected \"" << expected << "\"";
}

NRipObject* FirstObject(NRipJob& job)
{
    auto* page = dynamic_cast<NRipPage*>(job.LayoutAddr()->PageAddr(0, 1));
    return page ? dynamic_cast<NRipObject*>(page->ObjectAddr(0, 1)) : nullptr;
}

} // namespace

TEST(NRipObjectGeometry, ResolvesLengthsSizesAndTransforms)
{
    struct TCase {
        const char* what;
        std::string object;
        std::string output;
        std::map<std::string, std::string> expected;
        const char* transforms; // null: not looked at
    };
    const std::string out300 = riptest::OutputAt(300);
    const std::vector<TCase> cases = {
        {"percent of the source", R"(<Object Id="1" SourceID="1" width="50%" height="10"/>)", out300,
         {{"width", "120 points"}, {"height", "10 points"}, {"left", "0 points"}}, nullptr},
        {"px at the output resolution", R"(<Object Id="1" SourceID="1" width="600px" height="300px"/>)", out300,
         {{"width", "144 points"}, {"height", "72 points"}}, nullptr},
        {"inside px at the source resolution",
         R"(<Object Id="1" SourceID="1" width="10" height="10" insideWidth="600px" insideLeft="30px"/>)",
         riptest::OutputAt(150), {{"insideWidth", "144 points"}, {"insideLeft", "7.2 points"}}, nullptr},
        {"pixel/cm", R"(<Object Id="1" SourceID="1" width="254px" height="10"/>)",
         riptest::OutputAt(100, "RGB", "pixel/cm"), {{"width", "72 points"}}, nullptr},
        {"aspect and fit", R"(<Object Id="1" SourceID="2" height="100" MaintainAspectRatio="true" fitMode="auto"/>)",
         out300, {{"width", "200 points"}, {"height", "100 points"}}, nullptr},
        {"aspect without fit takes the natural width",
         R"(<Object Id="1" SourceID="2" height="100" MaintainAspectRatio="true"/>)", out300,
         {{"width", "720 points"}}, nullptr},
        {"rotation without a size", R"(<Object Id="1" SourceID="1" rotation="90"/>)", out300,
         {{"width", "120 points"}, {"height", "240 points"}}, nullptr},
        {"full repeat turned", R"(<Object Id="1" SourceID="1" fullRapport="true" rotation="270" width="10" height="10"/>)",
         out300, {{"insideWidth", "120 points"}, {"insideHeight", "240 points"}, {"MaintainAspectRatio", "true"}},
         nullptr},
        {"a source size makes a repeat", R"(<Object Id="1" SourceID="1" width="10" height="10"><SourceSize h="20" v="30"/></Object>)",
         out300, {{"repeat", "rapport"}, {"insideWidth", "20 points"}, {"insideHeight", "30 points"}}, nullptr},
        {"auto position moves a left beyond the page",
         R"(<Object Id="1" SourceID="3" left="400" width="10" height="10" autoPositionMask="top | LEFT"/>)", out300,
         {{"left", "300 points"}}, nullptr},
        {"auto position keeps a left inside", R"(<Object Id="1" SourceID="3" left="100" width="10" height="10" autoPositionMask="left"/>)",
         out300, {{"left", "100 points"}}, nullptr},
        {"a 1 x 1 source is placed as any other", R"(<Object Id="1" SourceID="4" width="7"/>)", out300,
         {{"enable", "(none)"}, {"width", "7 points"}}, nullptr},
        {"a source without file switches off", R"(<Object Id="1" SourceID="5" width="7"/>)", out300,
         {{"enable", "no"}, {"width", "7"}}, nullptr},
        {"rgb into grey adds a conversion", R"(<Object Id="1" SourceID="1" width="10" height="10"/>)",
         riptest::OutputAt(300, "GRAY"), {}, "NRipCMMConvertTransform"},
        {"rgb into rgb adds nothing", R"(<Object Id="1" SourceID="1" width="10" height="10"/>)", out300, {}, ""},
        {"multichannel never converts", R"(<Object Id="1" SourceID="1" width="10" height="10"/>)",
         riptest::OutputAt(300, "MULTICHANNEL"), {}, ""},
    };
    for (const TCase& c : cases) {
        qeltest::TempDir dir;
        WriteSources(dir);
        auto job = riptest::JobOver(dir, Ticket(c.object, c.output));
        ASSERT_EQ(job->Refactor(0, nullptr), 0) << c.what;
        NRipObject* object = FirstObject(*job);
        ASSERT_TRUE(object) << c.what;
        for (const auto& [name, text] : c.expected)
            EXPECT_TRUE(SameText(Attribute(*object, name.c_str()), text)) << c.what << ": " << name;
        if (c.transforms) {
            EXPECT_EQ(riptest::TransformNames(*object), c.transforms) << c.what;
        }
    }
}

TEST(NRipObjectGeometry, TheMaskIsReadAsLoadedAndVariablesResolveTheRest)
{
    qeltest::TempDir dir;
    WriteSources(dir);
    const std::string variables = R"(<Variables><Variable name="mask" value="left"/><Variable name="w" value="30"/></Variables>)";
    auto job = riptest::JobOver(
        dir, Ticket(R"(<Object Id="1" SourceID="3" left="400" width="${w}" height="10" autoPositionMask="${mask}"/>)",
                    riptest::OutputAt(300), variables));
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    NRipObject* object = FirstObject(*job);
    ASSERT_TRUE(object);
    EXPECT_EQ(Attribute(*object, "width"), "30 points");
    EXPECT_EQ(Attribute(*object, "left"), "400 points"); // the mask came only from a variable
}

TEST(NRipObjectGeometry, ALocatorMovesTheObjectAndReceivesItsSize)
{
    qeltest::TempDir dir;
    WriteSources(dir);
    auto job = riptest::JobOver(dir, std::string(kSources) + riptest::OutputAt(300));
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    auto xml = riptest::Xml(R"(<Object Id="1" SourceID="1" left="5" top="1" width="30" height="40"/>)");
    NRipObject object(xml.get(), job.get());
    NRipLocator first, second;
    first.x = 10;
    first.y = 20;
    NRipBasePtrArray providers;
    providers.PushDirect(&first);
    providers.PushDirect(&second);
    ASSERT_EQ(object.Refactor(0, &providers), 0);
    EXPECT_EQ(Attribute(object, "left"), "15 points");
    EXPECT_EQ(Attribute(object, "top"), "21 points");
    EXPECT_EQ(first.width, 30);
    EXPECT_EQ(first.height, 40);
    EXPECT_EQ(second.width, 0); // only the first locator is used
}

TEST(NRipObjectGeometry, WithoutASourceTheBlankPixelGivesTheSize)
{
    qeltest::TempDir dir;
    auto job = riptest::JobOver(dir, "<Sources/>" + riptest::OutputAt(72));
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    auto xml = riptest::Xml(R"(<Object Id="1"/>)");
    NRipObject object(xml.get(), job.get());
    QelVTransform page;
    page.qelScale(2, 2);
    object.SetGlobalMatrix(page);
    ASSERT_EQ(object.Refactor(0, nullptr), 0);
    // One pixel at 72 dpi is one point (in single precision), divided by
    // the page's scale.
    EXPECT_EQ(Attribute(object, "width"), "0.49999997 points");
    EXPECT_EQ(Attribute(object, "height"), "0.49999997 points");
}

TEST(NRipObjectGeometry, FailuresThatAreOnlyMinusOne)
{
    qeltest::TempDir dir;
    WriteSources(dir);
    auto job = riptest::JobOver(dir, std::string(kSources) + "<Output><Space>RGB</Space></Output>");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    // The refactor fills the resolution in: an output without its refactored
    // copy answers none.
    job->OutputAddr()->Unrefactor(0);
    riptest::TCapturedErrors errors;
    auto xml = riptest::Xml(R"(<Object Id="1" SourceID="1" width="10" height="10"/>)");
    NRipObject object(xml.get(), job.get());
    EXPECT_EQ(object.Refactor(0, nullptr), -1); // no "ResolutionX" anywhere
    EXPECT_TRUE(errors.texts.empty());
}

TEST(NRipObjectGeometry, AMultichannelSourceTakesTheOutputProfilesSpaceAndClosesIt)
{
    struct TCase {
        const char* profile;
        int32_t result;
    };
    // No profile: space 0, so a CMYK output of four plates converts. "@sRGB"
    // opens, but an RGB profile names no multichannel space: the refactor
    // fails, and the profile it opened is closed all the same.
    for (const TCase& c : {TCase{"", 0}, TCase{"<OutputProfile Filename=\"@sRGB\"/>", -1}}) {
        qeltest::TempDir dir;
        // The image engine's own format keeps the interpretation as written.
        riptest::WriteImageFile(dir / "m.v", 10, 10, 72, 4, VIPS_INTERPRETATION_MULTIBAND);
        std::string output = riptest::OutputAt(72, "CMYK");
        output.insert(output.find("</Output>"), c.profile);
        auto job = riptest::JobOver(dir, R"(<Sources><Source Id="1" URL="m.v"/></Sources>)" + output);
        ASSERT_EQ(job->Refactor(0, nullptr), 0) << c.profile;
        const long open = qelCMMTest_OpenProfileHandles();
        {
            auto xml = riptest::Xml(R"(<Object Id="1" SourceID="1" width="10" height="10"/>)");
            NRipObject object(xml.get(), job.get());
            EXPECT_EQ(object.Refactor(0, nullptr), c.result) << c.profile;
            if (c.result == 0) {
                EXPECT_NE(riptest::TransformNames(object).find("NRipCMMConvertTransform"), std::string::npos);
            }
        }
        EXPECT_EQ(qelCMMTest_OpenProfileHandles(), open) << c.profile;
    }
}
