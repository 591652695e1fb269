/*
 * Checks the colour converters by their results and by the lines that the host's colour-space
 * suite leaves in the journal. A test takes a journal mark, converts through the static entry
 * points of CStConvertColor, which reach whichever converter was constructed last, and then reads
 * the conversions logged since the mark. That shows both how many suite calls were made and
 * whether the host was asked at all. The last test needs no converter object: it examines the
 * plans that PlanConversion returns.
 */
#include "CPSCMMConvertColor.h"
#include "CPSConvertColor.h"
#include "CStPrefColorSettings.h"
#include "HostFixture.h"

#include "qelsdk/PISuiteNames.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

class ColorConvert : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        colorSpace = const_cast<PSColorSpaceSuite1*>(
            suite<PSColorSpaceSuite1>(kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1));
        // The switch is a static shared by the whole process, so its value is put back in TearDown
        // for the tests that follow.
        _saved = CPSCMMConvertColor::mUsePhotoshopCMM;
    }
    void TearDown() override
    {
        CPSCMMConvertColor::mUsePhotoshopCMM = _saved;
        HostFixture::TearDown();
    }

    // Keeps journal entries from the mark on that begin with the prefix; rfind with position 0 can
    // match only at the start. The prefix covers Convert8, Convert16 and the two depth conversions
    // alike.
    std::vector<std::string> conversions(size_t mark)
    {
        std::vector<std::string> out;
        const auto all = host().journal().entries();
        for (size_t i = mark; i < all.size(); ++i)
            if (all[i].rfind("ColorSpace.Convert", 0) == 0)
                out.push_back(all[i]);
        return out;
    }

    // Converts one 8-bit colour in place with no proofing profile and soft proof off, leaving just
    // the spaces and the two profile names to vary.
    static bool convert(unsigned char* c, short from, short to, const char* p1 = nullptr, const char* p2 = nullptr)
    {
        return CStConvertColor::ConvertColor(c, from, to, p1, p2, -1, -1, nullptr, -1, -1, false, -1, nullptr);
    }

    PSColorSpaceSuite1* colorSpace = nullptr;

private:
    bool _saved = false;
};

TEST_F(ColorConvert, HostColoursArePackedAndUnpackedBySpace)
{
    CPSConvertColor host(colorSpace);
    EXPECT_EQ(CStConvertColor::Registered(), &host);
    struct Case {
        const char* name;
        short from, to;
        std::array<uint8_t, 4> in, out;
    };
    // CMYK counts 255 as no ink, so red, which needs full magenta and yellow, comes out as 255, 0,
    // 0, 255.
    const Case cases[] = {
        // RGB and CMYK (255 no ink): every byte of the record.
        {"red to CMYK", 0, 2, {255, 0, 0, 9}, {255, 0, 0, 255}},
        {"CMYK black to RGB", 2, 0, {255, 255, 255, 0}, {0, 0, 0, 0}},
        // Gray lies in the record's last byte, our first.
        {"white to gray", 0, 4, {255, 255, 255, 0}, {255, 0, 0, 0}},
        {"gray to RGB", 4, 0, {255, 0, 0, 0}, {255, 255, 255, 0}},
        {"white to Lab", 0, 3, {255, 255, 255, 0}, {255, 128, 128, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<uint8_t, 4> colour = c.in;
        // The local converter named host hides the fixture's host(), hence the explicit this.
        const size_t mark = this->host().journal().mark();
        ASSERT_TRUE(convert(colour.data(), c.from, c.to));
        // Only the bytes that the target space uses are compared: four for CMYK, one for gray,
        // three for the others. Bytes beyond them are left unchecked.
        const int n = c.to == 2 ? 4 : c.to == 4 ? 1 : 3;
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR(colour[size_t(k)], c.out[size_t(k)], 1) << k;
        EXPECT_EQ(conversions(mark).size(), 1u);
    }
    // Equal spaces convert nothing; no suite converts nothing either.
    const size_t mark = this->host().journal().mark();
    unsigned char same[4] = {1, 2, 3, 4};
    EXPECT_TRUE(convert(same, 2, 2));
    EXPECT_TRUE(conversions(mark).empty());
    // Constructing this converter takes over the registration from the one above, so the next call
    // meets a null suite. It has to fail and leave the colour as it was.
    CPSConvertColor none(nullptr);
    EXPECT_FALSE(convert(same, 0, 2));
    EXPECT_EQ(same[0], 1);
}

// Each depth takes its own way through the suite, and the journal at the end names it: 16-bit
// colours use Convert16, while float colours appear as Convert8 because they are reduced to bytes
// first.
TEST_F(ColorConvert, HostConvertsOtherDepthsThroughItsSuite)
{
    CPSConvertColor host(colorSpace);
    const size_t mark = this->host().journal().mark();
    // The 16-bit scale ends at 32768, not 65535; the byte 255 maps to the same number further
    // down.
    unsigned short wide[4] = {32768, 0, 0, 0};
    EXPECT_TRUE(CStConvertColor::ConvertColor(wide, 0, 4, nullptr, nullptr, -1, -1, nullptr, -1, -1, false, -1,
                                              nullptr));
    float f[4] = {1.0f, 1.0f, 1.0f, 0};
    EXPECT_TRUE(CStConvertColor::ConvertColor(f, 0, 2, nullptr, nullptr, -1, -1, nullptr, -1, -1, false, -1,
                                              nullptr));
    EXPECT_NEAR(f[0], 1.0f, 0.01); // white: no cyan (255 as a fraction)
    const unsigned char eight[4] = {255, 0, 128, 1};
    unsigned short sixteen[4] = {};
    EXPECT_TRUE(CStConvertColor::ConvertColor8to16(eight, sixteen, 0));
    EXPECT_EQ(sixteen[0], 32768);
    unsigned char back[4] = {};
    EXPECT_TRUE(CStConvertColor::ConvertColor16to8(sixteen, back, 0));
    // All four bytes must survive the round trip, the fourth included, although space 0 has three
    // components.
    EXPECT_EQ(std::memcmp(back, eight, 4), 0);
    EXPECT_EQ(conversions(mark), (std::vector<std::string>{
                                     "ColorSpace.Convert16 0 4 1", "ColorSpace.Convert8 0 2 1",
                                     "ColorSpace.Convert8to16 -1 -1 1", "ColorSpace.Convert16to8 -1 -1 1"}));
}

// An interlaced 8-bit block of `planes` samples a pixel.
struct Image {
    std::vector<uint8_t> data;
    TImageRect rect{};
    Image(int width, int height, int planes)
        : data(size_t(width) * size_t(height) * size_t(planes))
    {
        rect.version = 3;
        rect.bounds = VRect{0, 0, height, width};
        rect.loPlane = 0;
        rect.hiPlane = int16_t(planes - 1);
        rect.colBytes = planes;
        rect.rowBytes = int64_t(width) * planes;
        rect.planeBytes = 1;
        std::memcpy(rect.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof rect.planeMap);
        // The record points into this object's vector. A copied Image would still point at the
        // first one's pixels, and growing the vector would leave the pointer dangling.
        rect.data = data.data();
        rect.depth = 8;
    }
};

TEST_F(ColorConvert, HostImagesGoInRunsOfAtMost30000Colours)
{
    CPSConvertColor host(colorSpace);
    Image image(500, 200, 4); // 100000 pixels, four planes
    // White and black alternate, so pixel 0 starts at byte 0 and is white, and pixel 1 starts at
    // byte 4 and is black.
    for (size_t i = 0; i < image.data.size(); i += 4) {
        const bool white = (i / 4) % 2 == 0;
        image.data[i] = image.data[i + 1] = image.data[i + 2] = white ? 255 : 0;
        image.data[i + 3] = 77; // not an RGB sample
    }
    const size_t mark = this->host().journal().mark();
    ASSERT_TRUE(CStConvertColor::ConvertImage(&image.rect, 0, 2, nullptr, nullptr, -1, -1, nullptr, -1, -1, false,
                                              -1, nullptr));
    // The 100000 pixels are split into three full runs and a rest: 3 x 30000 + 10000.
    EXPECT_EQ(conversions(mark), (std::vector<std::string>{"ColorSpace.Convert8 0 2 30000",
                                                           "ColorSpace.Convert8 0 2 30000",
                                                           "ColorSpace.Convert8 0 2 30000",
                                                           "ColorSpace.Convert8 0 2 10000"}));
    // White is no ink at all; black is full black (255 no ink, 0 full).
    const std::array<uint8_t, 4> noInk{255, 255, 255, 255};
    EXPECT_EQ(std::memcmp(&image.data[0], noInk.data(), 4), 0);
    // Byte 7 is the black component of pixel 1. It held 77 before, so this also shows that the
    // fourth plane is written when the target has four components.
    EXPECT_EQ(image.data[4 + 3], 0);
    // The block holds four bytes for each of the 100000 pixels, not just for one run.
    EXPECT_EQ(host.GetImageBufferSize(), 400000u);

    // Back to gray: the one target plane is the first.
    ASSERT_TRUE(CStConvertColor::ConvertImage(&image.rect, 2, 4, nullptr, nullptr, -1, -1, nullptr, -1, -1, false,
                                              -1, nullptr));
    EXPECT_EQ(image.data[0], 255);
    EXPECT_EQ(image.data[4], 0);

    // A block without room for the target's planes is refused untouched.
    Image rgb(4, 4, 3);
    // Assigning the same number of elements needs no new storage, so rect.data stays valid.
    rgb.data.assign(rgb.data.size(), 9);
    EXPECT_FALSE(CStConvertColor::ConvertImage(&rgb.rect, 0, 2, nullptr, nullptr, -1, -1, nullptr, -1, -1, false,
                                               -1, nullptr));
    EXPECT_EQ(rgb.data[0], 9);
}

// With the preference on and no profile names the host converts; a name or the preference off
// keeps the journal empty. The same test follows the registration as converters come and go.
TEST_F(ColorConvert, TheInstalledConverterChoosesTheHostOnlyWithoutNames)
{
    CPSCMMConvertColor converter(colorSpace);
    EXPECT_EQ(CStConvertColor::Registered(), &converter);
    CPSCMMConvertColor::mUsePhotoshopCMM = true;
    size_t mark = host().journal().mark();
    unsigned char cmyk[4] = {0, 255, 255, 255}; // full cyan
    ASSERT_TRUE(convert(cmyk, 2, 3));
    EXPECT_EQ(conversions(mark), std::vector<std::string>{"ColorSpace.Convert8 2 3 1"});

    // A name, or the preference off, goes to colour management.
    mark = host().journal().mark();
    // The mark just taken serves both of the next conversions, so the empty journal checked after
    // them covers the named case and the switched-off preference together.
    unsigned char rgb[4] = {255, 255, 255, 0};
    ASSERT_TRUE(convert(rgb, 0, 3, "sRGB IEC61966-2.1", nullptr));
    EXPECT_NEAR(rgb[0], 255, 2);
    EXPECT_NEAR(rgb[1], 128, 2);
    EXPECT_NEAR(rgb[2], 128, 2);
    CPSCMMConvertColor::mUsePhotoshopCMM = false;
    unsigned char again[4] = {255, 255, 255, 0};
    ASSERT_TRUE(convert(again, 0, 3));
    EXPECT_NEAR(again[0], 255, 2);
    EXPECT_TRUE(conversions(mark).empty());

    // Equal spaces with equal names and no soft proof: untouched, even for
    // a name no profile answers to.
    unsigned char same[4] = {1, 2, 3, 4};
    EXPECT_TRUE(convert(same, 0, 0, "No Such Profile", "No Such Profile"));
    EXPECT_EQ(same[0], 1);
    mark = host().journal().mark();
    // The result is left unchecked on purpose: what counts is that an unknown name does not fall
    // back to the host.
    convert(same, 0, 2, "No Such Profile", nullptr);
    EXPECT_TRUE(conversions(mark).empty()); // never the host with a name
    {
        CPSCMMConvertColor second(colorSpace);
        EXPECT_EQ(CStConvertColor::Registered(), &second);
    }
    // The first converter is still alive here, but destroying the second clears the registration
    // instead of handing it back.
    EXPECT_EQ(CStConvertColor::Registered(), nullptr);
}

// The calls pass intent 1 and black point 1, so any other value in a plan was put there by
// PlanConversion. When the proofing profile is the source itself and soft proof is on, the proof
// name and the proofing flag are dropped, and paper and ink choose the intent and black point
// instead: both give 3 and 0, paper alone 2 and 0, neither 2 and 1.
TEST_F(ColorConvert, SoftProofPlansFollowTheProofingProfile)
{
    CPSCMMConvertColor::mUsePhotoshopCMM = false;
    const char* src = "Adobe RGB (1998)";
    struct Case {
        const char* name;
        const char* proof;
        char paperWhite, blackInk;
        bool proofing;
        // expected
        const char* source;
        const char* proofName;
        short intent;
        char blackPoint;
        bool softProof;
    };
    const Case cases[] = {
        {"another proofing profile", "Coated FOGRA39", 1, 0, true, src, "Coated FOGRA39", 1, 1, true},
        {"the source with paper and ink", src, 1, 1, true, src, "", 3, 0, false},
        {"the source with paper", src, 1, 0, true, src, "", 2, 0, false},
        {"the source alone", src, 0, 0, true, src, "", 2, 1, false},
        {"no soft proof", "Coated FOGRA39", 1, 1, false, src, "Coated FOGRA39", 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pscolor::TPlan plan = pscolor::PlanConversion(0, 2, src, "Target", 1, 1, c.proof, c.paperWhite,
                                                            c.blackInk, c.proofing, 0, nullptr);
        EXPECT_EQ(plan.route, pscolor::TPlan::kCMM);
        EXPECT_EQ(plan.source, c.source);
        EXPECT_EQ(plan.target, "Target");
        EXPECT_EQ(plan.proof, c.proofName);
        EXPECT_EQ(plan.intent, c.intent);
        EXPECT_EQ(plan.blackPoint, c.blackPoint);
        EXPECT_EQ(plan.proofing, c.softProof);
    }
    // Soft proof stops the equal-spaces shortcut.
    EXPECT_EQ(pscolor::PlanConversion(0, 0, src, src, -1, -1, nullptr, -1, -1, false, -1, nullptr).route,
              pscolor::TPlan::kNone);
    // Spaces and names are equal as in the check before, but proofing is on, so the plan goes to
    // colour management.
    EXPECT_EQ(pscolor::PlanConversion(0, 0, src, src, -1, -1, "Coated", -1, -1, true, -1, nullptr).route,
              pscolor::TPlan::kCMM);
    // Empty names resolve to the working profiles.
    NString working;
    // The expected name is looked up at run time, as the working CMYK profile depends on the
    // settings.
    CStPrefColorSettings::GetWorkingProfileBySpace(2, working);
    EXPECT_EQ(pscolor::PlanConversion(0, 2, src, nullptr, -1, -1, nullptr, -1, -1, false, -1, nullptr).target,
              working.Data(NString::kEncodingUTF8));
}

} // namespace
