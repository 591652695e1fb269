// Gradients: the element and its values list, the stops, the step count,
// comparison and checksum, and the profile.
#include "ColourTestSupport.h"
#include "NChecksum.h"
#include "NColor.h"
#include "NGradient.h"
#include "qelTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using colourtest::AttributesOf;
using colourtest::D;
using colourtest::OpenBytes;
using colourtest::RgbProfileBytes;
using colourtest::RootName;
using colourtest::TParent;
using colourtest::TProfile;
using colourtest::TReported;
using colourtest::XmlOf;

namespace {

// A stop as the test reads it: index and components as 8-bit integers.
struct TStop {
    unsigned index;
    std::vector<int> values;
    bool operator==(const TStop&) const = default;
};

std::vector<TStop> StopsOf(const NGradient& gradient)
{
    std::vector<TStop> stops;
    for (auto it = gradient.Begin(); it != gradient.End(); ++it) {
        TStop stop{it->Index(), {}};
        for (unsigned i = 0; i < it->Components(); ++i)
            stop.values.push_back(it->Component8(i));
        stops.push_back(stop);
    }
    return stops;
}

std::vector<unsigned> IndicesOf(const NGradient& gradient)
{
    std::vector<unsigned> indices;
    for (auto it = gradient.Begin(); it != gradient.End(); ++it)
        indices.push_back(it->Index());
    return indices;
}

NGradient Loaded(const std::string& xml, int32_t* result = nullptr, NColorBaseXML* parent = nullptr)
{
    NXML element = XmlOf(xml);
    NGradient gradient(parent);
    const int32_t r = gradient.SetData(element, nullptr);
    if (result)
        *result = r;
    return gradient;
}

std::string Attribute(NXML& xml, const std::string& name)
{
    std::string value;
    return xml.GetMainAttributeByName(name, value) ? value : "<none>";
}

NColor Rgb(double r, double g, double b)
{
    return NColor(NColor::kSpaceRGB, 3, D({r, g, b}));
}

uint32_t ChecksumOf(NGradient& gradient)
{
    NChecksum checksum;
    gradient.UpdateChecksum(&checksum);
    return checksum.Checksum();
}

} // namespace

TEST(Gradient, SpaceNamesGiveSpaceStepsAndDepth)
{
    struct TCase {
        const char* name;
        unsigned space, steps, depth;
    };
    const TCase cases[] = {
        {"RGB", 1, 256, 8},        {"rgb16", 1, 65536, 16},          {"CMYK32", 4, 65536, 32},
        {"Lab", 3, 256, 8},        {"MULTICHANNEL16", 9, 65536, 16}, {"NCHA7", 12, 65536, 16},
        {"ncha12", 17, 65536, 16}, {"HSB", 0xFFFF, 256, 8},          {"GRAY", 0xFFFF, 256, 8},
    };
    for (const TCase& c : cases) {
        NGradient gradient = Loaded(std::string("<Gradient Space=\"") + c.name + "\"/>");
        EXPECT_EQ(gradient.Space(), c.space) << c.name;
        EXPECT_EQ(gradient.Steps(), c.steps) << c.name;
        EXPECT_EQ(gradient.Depth(), c.depth) << c.name;
        EXPECT_EQ(gradient.Components(), NColor::ComponentsBySpace(c.space)) << c.name;
    }
}

TEST(Gradient, ValuesListHasItsNumberForms)
{
    struct TCase {
        unsigned space, steps, depth;
        NColor start;
        const char* text;
        const char* spaceName;
        const char* maxIndex;
    };
    const TCase cases[] = {
        {1, 256, 8, Rgb(1, 0, 0), "255,0,0@0.00;255,255,255@255.00", "RGB", "255"},
        {1, 65536, 16, Rgb(1, 0, 0), "65535,0,0@0.00;65535,65535,65535@65535.00", "RGB16", "65535"},
        // At 32 bits each value is the shortest text of the single-precision number.
        {1, 65536, 32, Rgb(0.5, double(0.1f), 0), "0.5,0.10000000149011612,0@0.00;1,1,1@65535.00", "RGB32",
         "65535"},
        // CMYK is written as the complement of the ink.
        {4, 256, 8, NColor(4, 4, D({1, 0.2, 0, 0})), "0,204,255,255@0.00;255,255,255,255@255.00", "CMYK",
         "255"},
        {4, 65536, 32, NColor(4, 4, D({0.25, 0, 0, 1})), "0.75,1,1,0@0.00;1,1,1,1@65535.00", "CMYK32",
         "65535"},
    };
    for (const TCase& c : cases) {
        NGradient gradient(c.steps, c.start, false, nullptr);
        gradient.SetDepth(c.depth);
        NXML saved = gradient.Data();
        EXPECT_EQ(RootName(saved), "Gradient");
        EXPECT_EQ(saved.GetMainValue(), c.text) << c.spaceName;
        EXPECT_EQ(Attribute(saved, "Space"), c.spaceName);
        EXPECT_EQ(Attribute(saved, "MaxIndex"), c.maxIndex);
        EXPECT_EQ(Attribute(saved, "UseProfile"), "N");

        // And the text reads back to the same stops.
        NGradient again(saved, nullptr, nullptr, 0, nullptr);
        EXPECT_TRUE(again == gradient) << c.spaceName;
        EXPECT_EQ(IndicesOf(again), IndicesOf(gradient)) << c.spaceName;
    }
}

TEST(Gradient, SpacesWithoutNameSaveOnlyTheValuesAndMaxIndex)
{
    NGradient gray(256, NColor(NColor::kSpaceGray, 1, D({0.5})), false, nullptr);
    gray.SetDepth(8);
    gray.SetGamma(2);
    NXML saved = gray.Data();
    EXPECT_EQ(saved.GetMainValue(), "128@0.00;255@255.00");
    EXPECT_EQ(AttributesOf(saved), (colourtest::TAttributes{{"MaxIndex", "255"}}));

    NGradient ncha(65536, NColor(NColor::kSpaceNCHA5, 5, D({1, 0, 0, 0, 0})), false, nullptr);
    ncha.SetDepth(16);
    NXML named = ncha.Data();
    EXPECT_EQ(Attribute(named, "Space"), "NCHA5");
    ncha.SetDepth(8);
    NXML unnamed = ncha.Data();
    EXPECT_EQ(Attribute(unnamed, "Space"), "<none>");
    EXPECT_EQ(unnamed.GetMainValue(), "255,0,0,0,0@0.00;0,0,0,0,0@65535.00");
}

TEST(Gradient, PositionsBecomeIndicesRelativeToMaxIndex)
{
    struct TCase {
        const char* space;
        const char* maxIndex; // null: absent
        const char* list;
        std::vector<unsigned> indices;
    };
    const TCase cases[] = {
        {"RGB16", nullptr, "10,20,30@0;10,20,30@128", {0, 32896, 65535}},
        {"RGB16", "255", "10,20,30@0;10,20,30@128", {0, 32896, 65535}},
        {"RGB16", "65535", "10,20,30@0;10,20,30@65535", {0, 65535}},
        {"RGB", nullptr, "10,20,30@0;10,20,30@100.4", {0, 100, 255}},
        // 32767.5 x 255 / 65535 is 127.5: halves go away from zero.
        {"RGB", "65535", "10,20,30@0;10,20,30@32767.5", {0, 128, 255}},
        // Positions outside the ramp lose their entry, the rest is read.
        {"RGB", nullptr, "10,20,30@-1;10,20,30@256;10,20,30@7", {7, 255}},
        {"RGB", nullptr, "10,20,30@1e300;10,20,30@3", {3, 255}},
        // An entry without a position stands at 0.
        {"RGB", nullptr, "10,20,30;1,2,3@9", {0, 9, 255}},
    };
    for (const TCase& c : cases) {
        std::string xml = std::string("<Gradient Space=\"") + c.space + "\"";
        if (c.maxIndex)
            xml += std::string(" MaxIndex=\"") + c.maxIndex + "\"";
        xml += std::string(">") + c.list + "</Gradient>";
        int32_t result = -99;
        NGradient gradient = Loaded(xml, &result);
        EXPECT_EQ(result, 0) << c.list;
        EXPECT_EQ(IndicesOf(gradient), c.indices) << c.space << " " << c.list;
    }
}

TEST(Gradient, OneColourStandsForTheWholeRamp)
{
    struct TCase {
        const char* attributes;
        const char* list;
        unsigned last;
    };
    const TCase cases[] = {
        {"Space=\"RGB\"", "0,0,255@128", 255},
        {"Space=\"RGB\" MaxIndex=\"255\"", "0,0,255@7;", 255},
        // Positions relative to 255 when MaxIndex is absent, also at 16 bits.
        {"Space=\"RGB16\"", "0,0,65535@5", 65535},
        {"Space=\"RGB16\" MaxIndex=\"65535\"", "0,0,65535@5", 65535},
        {"Space=\"RGB\" MaxIndex=\"65535\"", "0,0,255@5", 255},
    };
    for (const TCase& c : cases) {
        NGradient gradient = Loaded(std::string("<Gradient ") + c.attributes + ">" + c.list + "</Gradient>");
        ASSERT_EQ(IndicesOf(gradient), (std::vector<unsigned>{0, c.last})) << c.attributes;
        for (auto it = gradient.Begin(); it != gradient.End(); ++it)
            EXPECT_TRUE(*it == Rgb(0, 0, 1)) << c.attributes << " at " << it->Index();
    }
}

TEST(Gradient, LoadingPutsWhiteAtTheEnds)
{
    const NColor white = NColor::White(NColor::kSpaceRGB);
    NGradient shortList = Loaded("<Gradient Space=\"RGB\">255,0,0@0;0,255,0@100</Gradient>");
    ASSERT_EQ(IndicesOf(shortList), (std::vector<unsigned>{0, 100, 255}));
    EXPECT_TRUE(*(shortList.End() - 1) == white);

    NGradient empty = Loaded("<Gradient Space=\"CMYK\"></Gradient>");
    ASSERT_EQ(IndicesOf(empty), (std::vector<unsigned>{0, 255}));
    for (auto it = empty.Begin(); it != empty.End(); ++it)
        EXPECT_TRUE(*it == NColor::White(NColor::kSpaceCMYK));

    // A multichannel white has as many ones as the colours read.
    NGradient channels = Loaded("<Gradient Space=\"MULTICHANNEL\">0,128@0;0,64@7</Gradient>");
    ASSERT_EQ(IndicesOf(channels), (std::vector<unsigned>{0, 7, 255}));
    EXPECT_EQ(StopsOf(channels)[2].values, (std::vector<int>{255, 255}));
}

TEST(Gradient, AnUnreadableEntryEndsTheList)
{
    NGradient gradient = Loaded("<Gradient Space=\"RGB\">255,0,0@0;0,x,0@100;0,0,255@200</Gradient>");
    EXPECT_EQ(IndicesOf(gradient), (std::vector<unsigned>{0, 255}));
    EXPECT_EQ(StopsOf(gradient)[0].values, (std::vector<int>{255, 0, 0}));
}

TEST(Gradient, ComponentsThatAreNoFiniteNumberEndTheListAndLeaveNoneInTheRamp)
{
    const struct {
        const char* xml;
        std::vector<unsigned> indices;
    } cases[] = {
        {R"(<Gradient Space="CMYK32">0@0;-1e39@255</Gradient>)", {0, 65535}},
        {R"(<Gradient Space="RGB32">1,0,0@0;0,1e39,0@128;0,0,1@200</Gradient>)", {0, 65535}},
        {R"(<Gradient Space="RGB32">1,0,0@0;0,0,1@100;inf,0,0@128</Gradient>)", {0, 25700, 65535}},
        {R"(<Gradient Space="LAB32">50,0,0@0;nan,0,0@255</Gradient>)", {0, 65535}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        NGradient gradient = Loaded(c.xml);
        EXPECT_EQ(IndicesOf(gradient), c.indices);
        for (unsigned index : {0u, 1u, 300u, 32768u, 65535u})
            for (unsigned i = 0; i < gradient[index].Components(); ++i)
                EXPECT_TRUE(std::isfinite(gradient[index][i])) << index << " " << i;
        qelTypes::TGradientType32 table{};
        ASSERT_EQ(gradient.GetAsTGradient(table), 0);
        for (const auto& step : table.colors)
            for (float value : step)
                ASSERT_TRUE(std::isfinite(value));
    }
}

// A finite 32-bit component far outside its space's range is brought into
// it, so the ramp's conversions stay finite.
TEST(Gradient, ComponentsBeyondTheirSpacesRangeAreClampedIntoIt)
{
    const struct {
        const char* xml;
        std::vector<double> first;
    } cases[] = {
        {R"(<Gradient Space="RGB32">2,-0.5,65544444444444444@0</Gradient>)", {1, 0, 1}},
        {R"(<Gradient Space="LAB32">150,300,-400@0</Gradient>)", {100, 127, -128}},
        {R"(<Gradient Space="LAB32">-5,-1e30,1e30@0</Gradient>)", {0, -128, 127}},
        // Written as ink: 2 is stored as -1, -3 as 4.
        {R"(<Gradient Space="CMYK32">2,-3,0.25,0@0</Gradient>)", {0, 1, 0.75, 1}},
        {R"(<Gradient Space="MULTICHANNEL32">7,-7@0</Gradient>)", {1, 0}},
        {R"(<Gradient Space="RGB32">0.25,0.5,0.75@0</Gradient>)", {0.25, 0.5, 0.75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        NGradient gradient = Loaded(c.xml);
        ASSERT_FALSE(gradient.Begin() == gradient.End());
        const NColor& first = *gradient.Begin();
        ASSERT_EQ(first.Components(), c.first.size());
        for (unsigned i = 0; i < first.Components(); ++i)
            EXPECT_DOUBLE_EQ(first[i], c.first[i]) << i;
    }
}

// The input the fuzzer found: one RGB component of 6.5e16 used to overflow
// into infinity on its way to Lab and leave 253 of the 256 steps NaN.
TEST(Gradient, AComponentFarBeyondItsRangeLeavesTheRampFinite)
{
    NGradient gradient = Loaded(R"(<Gradient Space="RGB32">0;65544444444444444@1</Gradient>)");
    qelTypes::TGradientType32 table{};
    ASSERT_EQ(gradient.GetAsTGradient(table), 0);
    for (const auto& step : table.colors)
        for (float value : step)
            ASSERT_TRUE(std::isfinite(value));
    for (unsigned index : {0u, 1u, 257u, 300u, 32768u, 65535u})
        for (unsigned i = 0; i < gradient[index].Components(); ++i)
            EXPECT_TRUE(std::isfinite(gradient[index][i])) << index << " " << i;
}

TEST(Gradient, ElementKeepsWhatItDoesNotInterpret)
{
    NGradient gradient = Loaded("<Gradient Space=\"RGB\" Kind=\"linear\" gamma=\"1\" HSB2LCH=\"y\" "
                                "UseProfile=\"N\">255,0,0@0;255,255,255@255</Gradient>");
    NXML saved = gradient.Data();
    EXPECT_EQ(Attribute(saved, "Kind"), "linear");
    // Gamma 1 and HSB to LCH on are not written, whatever the spelling held.
    EXPECT_EQ(Attribute(saved, "Gamma"), "<none>");
    EXPECT_EQ(Attribute(saved, "HSB2LCH"), "<none>");

    gradient.SetGamma(2.2);
    gradient.SetHSB2LCH(false);
    NXML changed = gradient.Data();
    EXPECT_EQ(Attribute(changed, "Gamma"), "2.2");
    EXPECT_EQ(Attribute(changed, "HSB2LCH"), "N");
    NGradient again(changed, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(again.Gamma(), 2.2);
    EXPECT_FALSE(again.HSB2LCH());
}

TEST(Gradient, MissingElementGivesAnEmptyGradient)
{
    int32_t result = -99;
    NGradient gradient = Loaded("<Color Space=\"RGB\">1,2,3</Color>", &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(gradient.Begin(), gradient.End());
    EXPECT_EQ(gradient.Space(), NColor::kSpaceNone);
    EXPECT_EQ(gradient.Steps(), 256u);

    NGradient fromText("not xml", 7, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(fromText.Begin(), fromText.End());
    const std::string text = "<Gradient Space=\"RGB\">0,0,255@0</Gradient>";
    NGradient parsed(text.c_str(), static_cast<unsigned>(text.size()), nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(IndicesOf(parsed), (std::vector<unsigned>{0, 255}));
}

TEST(Gradient, SetColorKeepsStopsInOrderAndInRange)
{
    NGradient gradient(256, NColor::kSpaceRGB, false, nullptr);
    EXPECT_TRUE(gradient.SetColor(200, Rgb(0, 0, 1), 0));
    EXPECT_TRUE(gradient.SetColor(10, Rgb(1, 0, 0), 0));
    EXPECT_TRUE(gradient.SetColor(100, Rgb(0, 1, 0), 0));
    EXPECT_TRUE(gradient.SetColor(10, Rgb(1, 1, 0), 0));
    EXPECT_EQ(StopsOf(gradient),
              (std::vector<TStop>{{10, {255, 255, 0}}, {100, {0, 255, 0}}, {200, {0, 0, 255}}}));

    EXPECT_FALSE(gradient.SetColor(256, Rgb(1, 1, 1), 0));
    EXPECT_FALSE(gradient.SetColor(0, NColor(NColor::kSpaceCMYK, 4, D({0, 0, 0, 0})), 0));
    EXPECT_EQ(IndicesOf(gradient), (std::vector<unsigned>{10, 100, 200}));
}

TEST(Gradient, StepCountsScaleTheIndices)
{
    NGradient gradient(256, NColor::kSpaceRGB, false, nullptr);
    for (unsigned index : {0u, 1u, 128u, 255u})
        gradient.SetColor(index, Rgb(index / 255.0, 0, 0), 0);
    gradient.SetSteps(65536);
    EXPECT_EQ(IndicesOf(gradient), (std::vector<unsigned>{0, 257, 32896, 65535}));
    EXPECT_EQ(gradient.Depth(), 8u);
    gradient.SetSteps(1000);
    EXPECT_EQ(gradient.Steps(), 65536u);
    gradient.SetSteps(256);
    EXPECT_EQ(IndicesOf(gradient), (std::vector<unsigned>{0, 1, 128, 255}));

    // Stops that come to share an index leave the later one.
    NGradient fine(65536, NColor::kSpaceRGB, false, nullptr);
    fine.SetColor(0, Rgb(1, 0, 0), 0);
    fine.SetColor(128, Rgb(0, 1, 0), 0);
    fine.SetColor(129, Rgb(0, 0, 1), 0);
    fine.SetColor(65535, Rgb(1, 1, 1), 0);
    fine.SetSteps(256);
    EXPECT_EQ(StopsOf(fine),
              (std::vector<TStop>{{0, {0, 255, 0}}, {1, {0, 0, 255}}, {255, {255, 255, 255}}}));
}

TEST(Gradient, ComparisonAndChecksumIgnoreIndicesAndDepth)
{
    NGradient a(256, NColor::kSpaceRGB, false, nullptr);
    a.SetColor(0, Rgb(1, 0, 0), 0);
    a.SetColor(255, Rgb(1, 1, 1), 0);
    NGradient b(256, NColor::kSpaceRGB, true, nullptr);
    b.SetColor(20, Rgb(1, 0, 0), 0);
    b.SetColor(200, Rgb(1, 1, 1), 0);
    b.SetDepth(16);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);

    NGradient c(a);
    c.SetGamma(2);
    NGradient d(a);
    d.SetColor(100, Rgb(0, 1, 0), 0);
    NGradient e(a);
    e.SetHSB2LCH(false);
    for (NGradient* other : {&c, &d, &e}) {
        EXPECT_TRUE(a != *other);
        EXPECT_NE(ChecksumOf(a), ChecksumOf(*other));
    }
    // The depth is part of the checksum, not of the comparison.
    NGradient f(a);
    f.SetDepth(16);
    EXPECT_TRUE(a == f);
    EXPECT_NE(ChecksumOf(a), ChecksumOf(f));
}

TEST(Gradient, ColourConstructorAndReset)
{
    NColor red(NColor::kSpaceRGB, 3, colourtest::U8({255, 0, 0}));
    NGradient gradient(65536, red, true, nullptr);
    EXPECT_EQ(gradient.Depth(), 8u);
    EXPECT_TRUE(gradient.UseProfile());
    ASSERT_EQ(IndicesOf(gradient), (std::vector<unsigned>{0, 65535}));
    EXPECT_TRUE(*gradient.Begin() == red);
    EXPECT_TRUE(*(gradient.End() - 1) == NColor::White(NColor::kSpaceRGB));

    gradient.SetGamma(3);
    gradient.SetHSB2LCH(false);
    gradient.SetColor(10, red, 0);
    gradient.Reset(NColor(NColor::kSpaceGray, 1, D({0.5})), 0, false);
    EXPECT_EQ(gradient.Steps(), 65536u);
    EXPECT_EQ(gradient.Space(), NColor::kSpaceGray);
    EXPECT_EQ(gradient.Gamma(), 1.0);
    EXPECT_TRUE(gradient.HSB2LCH());
    EXPECT_EQ(gradient.Depth(), 32u);
    EXPECT_EQ(IndicesOf(gradient), (std::vector<unsigned>{0, 65535}));
}

TEST(Gradient, OpacityCopiesStretchTheLighterPart)
{
    NGradient source(256, Rgb(1, 0, 0), false, nullptr);
    source.SetColor(200, Rgb(0, 0, 1), 0);

    NGradient half(source, 0.5, nullptr);
    ASSERT_EQ(IndicesOf(half), (std::vector<unsigned>{0, 145, 255}));
    EXPECT_TRUE(*half.Begin() == source[128]);

    NGradient whole(source, 1.0, nullptr);
    EXPECT_EQ(IndicesOf(whole), IndicesOf(source));

    for (double opacity : {0.0, -0.5, 1.5, std::numeric_limits<double>::quiet_NaN()}) {
        NGradient white(source, opacity, nullptr);
        EXPECT_EQ(white.Steps(), 256u);
        EXPECT_EQ(IndicesOf(white), (std::vector<unsigned>{0, 255})) << opacity;
        for (auto it = white.Begin(); it != white.End(); ++it)
            EXPECT_TRUE(*it == NColor::White(NColor::kSpaceRGB));
    }

    EXPECT_EQ(source.OpacityIndex(0.5), 128u);
    EXPECT_EQ(source.OpacityIndex(-1), 0u);
    EXPECT_EQ(source.OpacityIndex(7), 255u);
}

TEST(Gradient, SRGBGradientHasItsOwnElement)
{
    NGradient gradient = Loaded("<Gradient Space=\"RGB\" Kind=\"linear\">0,0,255@0</Gradient>");
    NSRGBGradient srgb;
    srgb = gradient;
    NXML saved = srgb.Data();
    EXPECT_EQ(RootName(saved), "sRGBGradient");
    EXPECT_EQ(Attribute(saved, "Kind"), "<none>");
    EXPECT_TRUE(srgb == gradient);

    NSRGBGradient read(saved, nullptr, nullptr, 0, nullptr);
    EXPECT_TRUE(read == gradient);
    NXML again = read.Data();
    EXPECT_EQ(RootName(again), "sRGBGradient");
    // A "Gradient" element is not an sRGB gradient's.
    NXML plain = gradient.Data();
    NSRGBGradient other(plain, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(other.Begin(), other.End());
}

// --- Profiles ------------------------------------------------------------------------------

TEST(GradientProfile, ProfileNamedByTheElementIsWrittenFromTheHandle)
{
    NGradient gradient =
        Loaded("<Gradient Space=\"RGB\" UseProfile=\"Y\" Alias=\"@sRGB\">255,0,0@0</Gradient>");
    void* handle = gradient.ProfileAddr(false);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(qelCMM_GetStandardProfileIndex(handle), 2);
    NXML saved = gradient.Data();
    EXPECT_EQ(Attribute(saved, "UseProfile"), "Y");
    EXPECT_EQ(Attribute(saved, "ProfileName"), colourtest::Info(handle, qelCMM_InfoDescription));
    EXPECT_EQ(Attribute(saved, "Alias"), "@sRGB");
    EXPECT_EQ(Attribute(saved, "Checksum"), std::to_string(qelCMM_ChecksumProfile(handle)));

    NProfile profile = gradient.Profile();
    NString name;
    profile.ProfileName(name);
    EXPECT_EQ(name.Data(NString::kEncodingUTF8), colourtest::Info(handle, qelCMM_InfoDescription));

    // Without a handle the gradient's space stands for the profile.
    NGradient plain(256, NColor::kSpaceCMYK, false, nullptr);
    EXPECT_EQ(plain.Profile().Space(), NColor::kSpaceCMYK);
}

TEST(GradientProfile, ProfileNotAtHandStaysAPromiseAndIsWrittenBack)
{
    TReported reported;
    NGradient gradient = Loaded("<Gradient Space=\"RGB\" UseProfile=\"Y\" ProfileName=\"Studio Proof\" "
                                "Alias=\"/nowhere/studio.icc\" Checksum=\"12345\">255,0,0@0</Gradient>");
    EXPECT_TRUE(gradient.PromisedProfileAddr()->IsPromised());
    NXML saved = gradient.Data();
    EXPECT_EQ(Attribute(saved, "ProfileName"), "Studio Proof");
    EXPECT_EQ(Attribute(saved, "Alias"), "/nowhere/studio.icc");
    EXPECT_EQ(Attribute(saved, "Checksum"), "12345");
    EXPECT_EQ(Attribute(saved, "UseProfile"), "Y");
    // Neither the load nor the save looked for it loudly.
    EXPECT_TRUE(reported.messages.empty());
}

TEST(GradientProfile, AnOpenProfileIsSavedAsTheWorkingProfileWhateverCameBefore)
{
    // "UseProfile" without any name stands for the working profile of the
    // space, which the save writes out whether or not it was asked for before.
    using TEarlier = void (*)(NGradient&);
    const std::pair<const char*, TEarlier> earlier[] = {
        {"nothing", [](NGradient&) {}},
        {"a step", [](NGradient& g) { (void)g[100]; }},
        {"the checksum", [](NGradient& g) { (void)ChecksumOf(g); }},
        {"the profile", [](NGradient& g) { (void)g.Profile(); }},
    };
    TProfile working(qelCMM_GetWorkingProfile(static_cast<int>(NColor::SpaceNative2CMM(NColor::kSpaceRGB))));
    ASSERT_NE(working.get(), nullptr);
    for (const auto& [label, call] : earlier) {
        NGradient gradient =
            Loaded("<Gradient Space=\"RGB\" UseProfile=\"Y\">255,0,0@0;255,255,255@255</Gradient>");
        call(gradient);
        NXML saved = gradient.Data();
        EXPECT_EQ(Attribute(saved, "UseProfile"), "Y") << label;
        EXPECT_EQ(Attribute(saved, "ProfileName"), colourtest::Info(working.get(), qelCMM_InfoDescription))
            << label;
        EXPECT_EQ(Attribute(saved, "Checksum"), std::to_string(qelCMM_ChecksumProfile(working.get())))
            << label;
    }
}

TEST(GradientProfile, ParentAndProposalGiveTheProfile)
{
    TProfile own(OpenBytes(RgbProfileBytes("Gradient Test RGB", 1.8)));
    TParent parent;
    parent.Embed(own.get());
    const std::string checksum = std::to_string(qelCMM_ChecksumProfile(own.get()));
    NGradient embedded =
        Loaded("<Gradient Space=\"RGB\" UseProfile=\"Y\" Checksum=\"" + checksum + "\">255,0,0@0</Gradient>",
               nullptr, &parent);
    EXPECT_EQ(qelCMM_CompareProfiles(embedded.ProfileAddr(false), own.get()), 0);

    // Without names the parent's working profile of the space answers.
    TParent working;
    working.SetWorking(NColor::kSpaceRGB, own.get());
    NGradient byWorking = Loaded("<Gradient Space=\"RGB\" UseProfile=\"Y\"/>", nullptr, &working);
    EXPECT_EQ(qelCMM_CompareProfiles(byWorking.ProfileAddr(false), own.get()), 0);

    // A proposal of the gradient's space is taken as it is.
    NXML element = XmlOf("<Gradient Space=\"RGB\">255,0,0@0</Gradient>");
    NGradient proposed;
    EXPECT_EQ(proposed.SetData(element, own.get()), 0);
    EXPECT_EQ(qelCMM_CompareProfiles(proposed.ProfileAddr(false), own.get()), 0);
    EXPECT_FALSE(proposed.UseProfile());
    NXML saved = proposed.Data();
    EXPECT_EQ(Attribute(saved, "UseProfile"), "Y");
    EXPECT_EQ(Attribute(saved, "ProfileName"), "Gradient Test RGB");

    // One of another space is not; nor is any for multichannel.
    NXML cmyk = XmlOf("<Gradient Space=\"CMYK\">255,0,0,0@0</Gradient>");
    NGradient refused;
    refused.SetData(cmyk, own.get());
    EXPECT_NE(qelCMM_CompareProfiles(refused.ProfileAddr(false), own.get()), 0);
    NXML multichannel = XmlOf("<Gradient Space=\"MULTICHANNEL\" UseProfile=\"Y\" Alias=\"@sRGB\"/>");
    NGradient none;
    none.SetData(multichannel, own.get());
    EXPECT_EQ(none.ProfileAddr(false), nullptr);
    EXPECT_FALSE(none.UseProfile());
}

TEST(GradientProfile, StopsAreBroughtIntoTheProfileButThePaperKeepsItsValues)
{
    TProfile linear(OpenBytes(RgbProfileBytes("Linear RGB", 1.0)));
    NGradient gradient(256, linear.get(), true, nullptr);
    ASSERT_EQ(gradient.Space(), NColor::kSpaceRGB);
    const NColor mid = Rgb(0.5, 0.5, 0.5); // in the working profile
    ASSERT_TRUE(gradient.SetColor(10, mid, 0));
    ASSERT_TRUE(gradient.SetColor(255, mid, 0));
    const NColor converted = *gradient.Begin();
    const NColor paper = *(gradient.End() - 1);
    EXPECT_LT(converted[0], 0.4); // mid-grey of the working space is darker in linear light
    EXPECT_EQ(paper[0], 0.5);
    EXPECT_EQ(qelCMM_CompareProfiles(converted.ProfileAddr(false), linear.get()), 0);
    EXPECT_EQ(qelCMM_CompareProfiles(paper.ProfileAddr(false), linear.get()), 0);

    // Assign gives every stop the profile without touching its values.
    TProfile srgb(qelCMM_LoadStandardProfile(2));
    EXPECT_EQ(gradient.Assign(srgb.get()), 0);
    for (auto it = gradient.Begin(); it != gradient.End(); ++it)
        EXPECT_EQ(qelCMM_CompareProfiles(it->ProfileAddr(false), srgb.get()), 0);
    EXPECT_EQ((*gradient.Begin())[0], converted[0]);
}

TEST(GradientProfile, AssigningTheProfileItHoldsKeepsIt)
{
    void* studio = OpenBytes(RgbProfileBytes("Studio RGB"));
    NGradient gradient(256, studio, true, nullptr);
    qelCMM_CloseProfile(&studio); // the gradient, without stops, holds the only reference
    EXPECT_EQ(gradient.Assign(gradient.ProfileAddr(false)), 0);
    EXPECT_EQ(colourtest::Info(gradient.ProfileAddr(false), qelCMM_InfoDescription), "Studio RGB");
    EXPECT_EQ(gradient.Space(), NColor::kSpaceRGB);
}

TEST(Gradient, TablesGiveAStopAtEveryFullFlag)
{
    qelTypes::TGradientType8 bytes{};
    bytes.stops[0] = bytes.stops[255] = 255;
    bytes.stops[100] = 1; // not a stop: only 255 marks one
    bytes.colors[0][0] = 255; // no cyan ink, stored inverted
    bytes.colors[255][1] = 51;
    NGradient fromBytes(256, NColor::kSpaceCMYK, bytes, false, nullptr);
    std::vector<unsigned> indices;
    for (auto it = fromBytes.Begin(); it != fromBytes.End(); ++it)
        indices.push_back(it->Index());
    EXPECT_EQ(indices, (std::vector<unsigned>{0, 255}));
    double first[4], last[4];
    fromBytes.Begin()->Value(4, first);
    (fromBytes.End() - 1)->Value(4, last);
    EXPECT_NEAR(first[0], 0.0, 1e-9); // inverted back
    EXPECT_NEAR(first[1], 1.0, 1e-9);
    EXPECT_NEAR(last[1], 0.8, 1e-9);

    qelTypes::TGradientType32 floats{};
    floats.stops[0] = floats.stops[7] = floats.stops[255] = 255;
    floats.colors[7][0] = 0.25f;
    NGradient fromFloats(256, NColor::kSpaceRGB, floats, false, nullptr);
    EXPECT_EQ(fromFloats.End() - fromFloats.Begin(), 3);
    double seventh[3];
    (fromFloats.Begin() + 1)->Value(3, seventh);
    EXPECT_NEAR(seventh[0], 0.25, 1e-6);
}
