// The coloration filter as a whole: colorations applied to small rectangles
// in every space and depth it composes, with expected pixels worked out by
// hand from the blend formulas; the codes of preparation and of the stages;
// clones; planar sources; the chain it builds.
#include "ColorationImage.h"
#include "ColourTestSupport.h"
#include "NColorChannelFilter.h"
#include "NColoration.h"
#include "NColorationFilter.h"
#include "NInkScheme.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using TImage = colourtest::TColorationImage;

std::string Gradient(const char* space, const char* full, const char* white, const char* extra = "")
{
    return std::string("<Gradient Space=\"") + space + "\" MaxIndex=\"255\" " + extra + ">" + full +
           "@0.00;" + white + "@255.00</Gradient>";
}

std::string Item(int channel, const char* method, const std::string& gradient, const char* extra = "")
{
    return "<ColorationItem ChannelNo=\"" + std::to_string(channel) + "\" Method=\"" + method + "\" " +
           extra + ">" + gradient + "</ColorationItem>";
}

std::string Coloration(const char* profile, const char* space, const std::string& items,
                       const char* extra = "")
{
    return std::string("<Coloration ") + extra + "><ProfileInfo Alias=\"" + profile + "\" Space=\"" + space +
           "\"/>" + items + "</Coloration>";
}

std::unique_ptr<NColoration> Load(const std::string& text)
{
    NXML xml = colourtest::XmlOf(text);
    return std::make_unique<NColoration>(xml, nullptr, nullptr, 0, nullptr);
}

const std::string kRgbRed = Gradient("RGB", "255,128,0", "255,255,255");
const std::string kRgbBlue = Gradient("RGB", "0,128,255", "255,255,255");
const std::string kRgbFull = Gradient("RGB", "255,0,0", "255,255,255");
// L 50.2, a -28, b 72 in the 8-bit encoding (L x 2.55, a + 128, b + 128).
const std::string kLab = Gradient("LAB", "128,100,200", "255,128,128");
// CMYK values are written as the complement of the ink: full magenta.
const std::string kMagenta = Gradient("CMYK", "255,0,255,255", "255,255,255,255");

// An n-colour output profile made on the spot (a flat table each way), so
// that the NCHA spaces have a profile to convert through.
std::string NchaProfile(const qeltest::TempDir& dir, int channels)
{
    const std::string path = dir / ("ncha" + std::to_string(channels) + ".icc");
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    const auto space = static_cast<cmsColorSpaceSignature>(channels <= 9 ? 0x4D434830 + channels
                                                                         : 0x4D434841 + (channels - 10));
    cmsSetColorSpace(profile, space);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* toLab = cmsPipelineAlloc(nullptr, channels, 3);
    cmsPipelineInsertStage(toLab, cmsAT_BEGIN, cmsStageAllocCLut16bit(nullptr, 2, channels, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, toLab);
    cmsPipeline* fromLab = cmsPipelineAlloc(nullptr, 3, channels);
    cmsPipelineInsertStage(fromLab, cmsAT_BEGIN, cmsStageAllocCLut16bit(nullptr, 2, 3, channels, nullptr));
    cmsWriteTag(profile, cmsSigBToA0Tag, fromLab);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", ("Test NCHA" + std::to_string(channels)).c_str());
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsSaveProfileToFile(profile, path.c_str());
    cmsMLUfree(text);
    cmsPipelineFree(toLab);
    cmsPipelineFree(fromLab);
    cmsCloseProfile(profile);
    return path;
}

// Gives the tests the protected parts of the filter.
class TProbe : public NColorationFilter {
public:
    using NColorationFilter::_buildChain;
    using NColorationFilter::_chain;
    using NColorationFilter::_chainCount;
    using NColorationFilter::_filterBPC;
    using NColorationFilter::_filterChromund;
    using NColorationFilter::_filterColoration;
    using NColorationFilter::_filterInk;
    using NColorationFilter::_filterInvertCMYK;
    using NColorationFilter::_filterPostCopy;
    using NColorationFilter::_filterPostProfile;
    using NColorationFilter::_filterPreCopy;
    using NColorationFilter::_filterWhite;
    using NColorationFilter::NColorationFilter;
    void SeparationWithoutInkPart(uint16_t engineDepth, uint16_t channels)
    {
        _stages = kStageChromund;
        _engineInDepth = _engineOutDepth = engineDepth;
        _engineInChannels = 3;
        _engineOutChannels = channels;
        _separatedDepth = engineDepth;
        _separatedCount = channels;
        _inkDepth = 0;
        _stages |= kStagePreProfile;
    }
    void InkPart(uint16_t depth) { _inkDepth = depth; }
};

struct TFilterCase {
    const char* name;
    uint32_t space;
    uint16_t depth;
    std::string coloration;
    uint16_t planes;                // of the source, at the filter's depth
    std::vector<unsigned> source;   // pixel after pixel
    uint16_t channels;              // of the destination
    std::vector<unsigned> expected; // pixel after pixel
};

void RunCase(const TFilterCase& c)
{
    SCOPED_TRACE(c.name);
    std::unique_ptr<NColoration> coloration = Load(c.coloration);
    NColorationFilter filter;
    ASSERT_EQ(filter.Prepare(coloration.get(), nullptr, c.space, c.depth, 0, 0x7), 0);
    const uint32_t pixels = static_cast<uint32_t>(c.source.size() / c.planes);
    const uint16_t depth = c.depth == 32 ? 8 : c.depth;
    TImage source(pixels, 1, depth, c.planes);
    for (uint32_t i = 0; i < pixels; ++i)
        for (uint32_t p = 0; p < c.planes; ++p)
            source.set(i, p, c.source[i * c.planes + p]);
    TImage destination(pixels, 1, depth, c.channels);
    ASSERT_EQ(filter.Filter(&source.rect, &destination.rect), 0);
    for (uint32_t i = 0; i < pixels; ++i)
        for (uint32_t p = 0; p < c.channels; ++p)
            EXPECT_EQ(destination.get(i, p), c.expected[i * c.channels + p])
                << "pixel " << i << " plane " << p;
}

} // namespace

TEST(ColorationFilter, AppliesColorationsInEverySpaceAndDepth)
{
    const TFilterCase cases[] = {
        // Multiply on white: (g * 255 + 255) >> 8 = g at full ink; no ink leaves white.
        {"RGB 8 multiply",
         1,
         8,
         Coloration("@sRGB", "RGB", Item(0, "Multiply", kRgbRed)),
         1,
         {0, 255},
         3,
         {255, 128, 0, 255, 255, 255}},
        // Two full inks added: s = (255 - 255) + (255 - 0) = 255 -> 0;
        // (255 - 128) + (255 - 128) = 254 -> 1; 255 + 0 -> 0.
        {"RGB 8 add",
         1,
         8,
         Coloration("@sRGB", "RGB", Item(0, "Add", kRgbRed) + Item(1, "Add", kRgbBlue)),
         2,
         {0, 0},
         3,
         {0, 1, 0}},
        // "Normal" is Multiply; two channels of 255 and 128 at full ink:
        // (128 * 255 + 255) >> 8 = 128, then (128 * 128 + 255) >> 8 = 64.
        {"RGB 8 normal",
         1,
         8,
         Coloration("@sRGB", "RGB", Item(0, "Normal", kRgbRed) + Item(1, "Normal", kRgbBlue)),
         2,
         {0, 0},
         3,
         {0, 64, 0}},
        // MaxInk 255: once the first channel put down full ink, the second
        // gets none.
        {"RGB 8 ink limit",
         1,
         8,
         Coloration("@sRGB", "RGB", Item(0, "Multiply", kRgbRed) + Item(1, "Multiply", kRgbBlue),
                    "MaxInk=\"255\""),
         2,
         {0, 0},
         3,
         {255, 128, 0}},
        // Pigment at half transparency: int(255 (1 - o) + T0 o) with o = 128/255.
        {"RGB 8 pigment",
         1,
         8,
         Coloration(
             "@sRGB", "RGB",
             Item(0, "Pigment", Gradient("RGB", "100,150,200", "255,255,255"), "Transparency=\"128\"")),
         1,
         {0},
         3,
         {177, 202, 227}},
        // Corrosion takes the gradient colour as it is.
        {"RGB 8 corrosion",
         1,
         8,
         Coloration("@sRGB", "RGB", Item(0, "Corrosion", Gradient("RGB", "10,20,30", "255,255,255"))),
         1,
         {0},
         3,
         {10, 20, 30}},
        // A Pigment background paints its full-ink colour where nothing
        // covers the pixel, and nothing where a channel put down full ink.
        {"RGB 8 background",
         1,
         8,
         Coloration("@sRGB", "RGB",
                    Item(-2, "Pigment", Gradient("RGB", "200,100,50", "255,255,255")) +
                        Item(1, "Multiply", kRgbFull)),
         2,
         {0, 255, 0, 0},
         3,
         {200, 100, 50, 255, 0, 0}},
        // 16 bits: (65535 * 65535 + 65535) >> 16 = 65535 and 0 stays 0.
        {"RGB 16 multiply",
         1,
         16,
         Coloration("@sRGB", "RGB", Item(0, "Multiply", kRgbFull)),
         1,
         {0, 65535},
         3,
         {65535, 0, 0, 65535, 65535, 65535}},
        // LAB on white (255, 128, 128): L (128 * 255 + 255) >> 8 = 128; a and b
        // at neutral move by (256 (g - 128)) >> 8, so they become g.
        {"LAB 8 multiply",
         3,
         8,
         Coloration("@CIELAB", "LAB", Item(0, "Multiply", kLab)),
         1,
         {0, 255},
         3,
         {128, 100, 200, 255, 128, 128}},
        // At 16 bits the white is (65535, 32896, 32896) and the colour
        // (32896, 25700, 51400): L (32896 * 65535 + 65535) >> 16 = 32896.
        {"LAB 16 multiply",
         3,
         16,
         Coloration("@CIELAB", "LAB", Item(0, "Multiply", kLab)),
         1,
         {0, 65535},
         3,
         {32896, 25700, 51400, 65535, 32896, 32896}},
        // CMYK starts with no ink (0): 255 - (((255 - g) 255 + 255) >> 8) = g.
        {"CMYK 8 multiply",
         4,
         8,
         Coloration("@EuroscaleCoated", "CMYK", Item(0, "Multiply", kMagenta)),
         1,
         {0, 255},
         4,
         {0, 255, 0, 0, 0, 0, 0, 0}},
        {"CMYK 16 add",
         4,
         16,
         Coloration("@EuroscaleCoated", "CMYK", Item(0, "Add", kMagenta)),
         1,
         {0, 65535},
         4,
         {0, 65535, 0, 0, 0, 0, 0, 0}},
    };
    for (const TFilterCase& c : cases)
        RunCase(c);
}

TEST(ColorationFilter, NChannelSpacesComposeAt16BitsAndInvert)
{
    qeltest::TempDir dir;
    for (int channels : {5, 12}) {
        SCOPED_TRACE(channels);
        const std::string path = NchaProfile(dir, channels);
        const std::string space = "NCHA" + std::to_string(channels);
        // Full ink of the second channel (n-colour values are written at 16
        // bits), with the gradient in the coloration's own profile.
        std::string full = "0,65535", white = "0,0";
        for (int i = 2; i < channels; ++i)
            full += ",0", white += ",0";
        const std::string alias = "Alias=\"" + path + "\" UseProfile=\"Y\"";
        const std::string gradient = Gradient(space.c_str(), full.c_str(), white.c_str(), alias.c_str());
        // White is no ink (0); Multiply: 65535 - (((65535 - d)(65535 - g) + 65535) >> 16)
        // puts g; the simulation then inverts every channel (65535 - d).
        std::vector<unsigned> expected;
        for (int i = 0; i < channels; ++i)
            expected.push_back(i == 1 ? 0 : 65535);
        for (int i = 0; i < channels; ++i)
            expected.push_back(65535);
        RunCase({"NCHA 16",
                 static_cast<uint32_t>(10 + channels - 5),
                 16,
                 Coloration(path.c_str(), space.c_str(), Item(0, "Multiply", gradient)),
                 1,
                 {0, 65535},
                 static_cast<uint16_t>(channels),
                 expected});
    }
}

TEST(ColorationFilter, CompositionsOutsideTheOutputSpaceBringPaperBack)
{
    // Paper composed away from the output space and converted back: white
    // in RGB, L 100 with neutral a and b in LAB (within a step of the
    // profile conversion).
    //  - Abstract: in float XYZ (1, 1, 1), decompensated to the D50 white.
    //  - LAB in production: in ProPhoto RGB, where darkening white against
    //    white keeps it.
    struct TCase {
        const char* profile;
        const char* space;
        uint32_t native;
        const char* simulation;
        uint32_t computationSpace;
        uint16_t computationDepth;
        std::vector<unsigned> white;
    };
    const TCase cases[] = {
        {"@sRGB", "RGB", 1, "Abstract", 7, 32, {255, 255, 255}},
        {"@CIELAB", "LAB", 3, "Abstract", 7, 32, {255, 128, 128}},
        {"@CIELAB", "LAB", 3, "Production", 1, 8, {255, 128, 128}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.space) + " " + c.simulation);
        const std::string simulation = std::string("SimulationType=\"") + c.simulation + "\"";
        std::unique_ptr<NColoration> coloration =
            Load(Coloration(c.profile, c.space, Item(0, "Multiply", kRgbFull), simulation.c_str()));
        NColorationFilter filter;
        ASSERT_EQ(filter.Prepare(coloration.get(), nullptr, c.native, 8, 0, 0x7), 0);
        EXPECT_EQ(filter.ComputationDepth(), c.computationDepth);
        EXPECT_EQ(filter.ComputationSpace(), c.computationSpace);
        EXPECT_EQ(filter.Stages() & NColorationFilter::kStagePostProfile,
                  NColorationFilter::kStagePostProfile);
        TImage source(1, 1, 8, 1);
        source.set(0, 0, 255);
        TImage destination(1, 1, 8, 3);
        ASSERT_EQ(filter.Filter(&source.rect, &destination.rect), 0);
        for (int p = 0; p < 3; ++p)
            EXPECT_NEAR(static_cast<int>(destination.get(0, p)), static_cast<int>(c.white[p]), 1) << p;
    }
}

TEST(ColorationFilter, FloatCompositionsSortAsTheSixteenBitOneOfTheSameColours)
{
    // Lightness about 78, 11, 59, 52 and 66.
    const std::string items = Item(0, "Multiply", Gradient("RGB", "200,200,60", "255,255,255")) +
                              Item(1, "Multiply", Gradient("RGB", "20,20,90", "255,255,255")) +
                              Item(2, "Multiply", Gradient("RGB", "240,90,90", "255,255,255")) +
                              Item(3, "Multiply", Gradient("RGB", "90,140,30", "255,255,255")) +
                              Item(4, "Multiply", Gradient("RGB", "160,160,160", "255,255,255"));
    const struct {
        const char* sort;
        std::vector<int> channels;
    } cases[] = {{"Light2Dark", {0, 4, 2, 3, 1}}, {"Dark2Light", {1, 3, 2, 4, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort);
        auto order = [&](const std::string& simulation, uint16_t depth, uint16_t computationDepth) {
            const std::string settings = std::string("SortMethod=\"") + c.sort + "\" " + simulation;
            std::unique_ptr<NColoration> coloration =
                Load(Coloration("@sRGB", "RGB", items, settings.c_str()));
            NColorationFilter filter;
            EXPECT_EQ(filter.Prepare(coloration.get(), nullptr, 1, depth, 0, 0x7), 0);
            EXPECT_EQ(filter.ComputationDepth(), computationDepth);
            std::vector<int> channels;
            for (uint32_t i = 0; i < filter.FiltersCount(); ++i)
                channels.push_back(filter.FiltersAddr()[i]->ChannelNo());
            return channels;
        };
        EXPECT_EQ(order("", 16, 16), c.channels);
        EXPECT_EQ(order("SimulationType=\"Abstract\"", 8, 32), c.channels);
        EXPECT_EQ(order("SimulationType=\"Abstract\"", 16, 32), c.channels);
    }
}

TEST(ColorationFilter, PreparationChoosesStagesAndComposition)
{
    // Unknown methods: the background item alone (Multiply, white) keeps paper.
    std::unique_ptr<NColoration> unknown =
        Load(Coloration("@sRGB", "RGB", Item(0, "Smudge", kRgbRed) + Item(1, "Smudge", kRgbBlue)));
    NColorationFilter filter;
    ASSERT_EQ(filter.Prepare(unknown.get(), nullptr, 1, 8, 0, 0x7), 0);
    ASSERT_EQ(filter.FiltersCount(), 1u);
    EXPECT_EQ(filter.FiltersAddr()[0]->ChannelNo(), -2);
    TImage source(1, 1, 8, 2);
    TImage destination(1, 1, 8, 3);
    ASSERT_EQ(filter.Filter(&source.rect, &destination.rect), 0);
    EXPECT_EQ(destination.get(0, 0), 255u);
    EXPECT_EQ(destination.get(0, 2), 255u);

    // "ProductionPigment" sorts light to dark whatever "SortMethod" says,
    // with the pigment simulation; Production takes the Dark function.
    std::unique_ptr<NColoration> pigment =
        Load(Coloration("@sRGB", "RGB", Item(0, "Multiply", kRgbRed),
                        "SimulationType=\"ProductionPigment\" SortMethod=\"Dark2Light\""));
    ASSERT_EQ(filter.Prepare(pigment.get(), nullptr, 1, 8, 0, 0x7), 0);
    EXPECT_EQ(filter.SortMethod(), 1);
    EXPECT_EQ(filter.SimulationCode(), 6);
    EXPECT_EQ(filter.SimulationMode(), 2);
    std::unique_ptr<NColoration> production =
        Load(Coloration("@sRGB", "RGB", Item(0, "Multiply", kRgbRed),
                        "SimulationType=\"ProductionDarken\" DarkPredominance=\"255\""));
    ASSERT_EQ(filter.Prepare(production.get(), nullptr, 1, 16, 0, 0x7), 0);
    EXPECT_EQ(filter.SimulationCode(), 11);
    EXPECT_EQ(filter.DarkenWord(), 1);
    EXPECT_EQ(filter.DarkPredominance(), 102u * 257u); // 255 becomes 102 in production
    EXPECT_EQ(filter.MaxInk(), 2295u * 257u);
    EXPECT_EQ(filter.BaseCode(), 7);

    // Copying the source: unchanged with "UseSourceProfile" and no callback,
    // converted otherwise.
    std::unique_ptr<NColoration> copy = Load(
        Coloration("@sRGB", "RGB", Item(0, "Multiply", kRgbRed), "CopySource=\"Y\" UseSourceProfile=\"Y\""));
    ASSERT_EQ(filter.Prepare(copy.get(), nullptr, 1, 8, 0, 0x7), 0);
    EXPECT_EQ(filter.Stages() & 0x60u, 0x40u);
    EXPECT_EQ(filter.BaseCode(), 4);
    std::unique_ptr<NColoration> convert =
        Load(Coloration("@sRGB", "RGB", Item(0, "Multiply", kRgbRed), "CopySource=\"Y\""));
    ASSERT_EQ(filter.Prepare(convert.get(), nullptr, 1, 8, 0, 0x7), 0);
    EXPECT_EQ(filter.Stages() & 0x60u, 0x20u);

    // A second preparation gives what a fresh one gives.
    std::unique_ptr<NColoration> red = Load(Coloration("@sRGB", "RGB", Item(0, "Multiply", kRgbRed)));
    ASSERT_EQ(filter.Prepare(red.get(), nullptr, 1, 8, 0, 0x7), 0);
    ASSERT_EQ(filter.Prepare(red.get(), nullptr, 1, 8, 0, 0x7), 0);
    EXPECT_EQ(filter.FiltersCount(), 1u);
    EXPECT_EQ(filter.Stages(), 0x1u);
    TImage one(1, 1, 8, 1);
    ASSERT_EQ(filter.Filter(&one.rect, &destination.rect), 0);
    EXPECT_EQ(destination.get(0, 1), 128u);
}

TEST(ColorationFilter, PreparationCodes)
{
    std::unique_ptr<NColoration> red = Load(Coloration("@sRGB", "RGB", Item(0, "Multiply", kRgbRed)));
    std::unique_ptr<NColoration> lost =
        Load(Coloration("/nowhere/missing.icc", "RGB", Item(0, "Multiply", kRgbRed)));
    NColorationFilter filter;
    EXPECT_EQ(filter.Prepare(lost.get(), nullptr, 1, 8, 0, 0x7), -38);
    EXPECT_EQ(filter.Prepare(red.get(), nullptr, 1, 12, 0, 0x7), -103);
    EXPECT_EQ(filter.Prepare(red.get(), nullptr, 1, 32, 0, 0x7), -100); // 32 bits only compose in XYZ
    EXPECT_EQ(filter.Prepare(red.get(), nullptr, 9, 16, 0, 0x7), -200);
    NXML schemeXml = colourtest::XmlOf(
        R"(<PrintScheme Name="P"><InkSet><Ink ID="1" ShortName="C"/></InkSet></PrintScheme>)");
    NInkScheme scheme(schemeXml);
    // A scheme without an engine configuration has no base configuration.
    EXPECT_EQ(filter.Prepare(red.get(), &scheme, 9, 16, 0, 0x7), -302);

    // A space the filter does not compose prepares nothing; filtering paints white.
    ASSERT_EQ(filter.Prepare(red.get(), nullptr, 2, 16, 0, 0x7), 0);
    EXPECT_EQ(filter.Space(), 2u);
    EXPECT_EQ(filter.Depth(), 16);
    TImage source(2, 1, 16, 1);
    TImage destination(2, 1, 16, 2);
    ASSERT_EQ(filter.Filter(&source.rect, &destination.rect), 0);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(destination.get(i, 1), 65535u);

    // A child shares its parent's channel filters and cannot be prepared.
    ASSERT_EQ(filter.Prepare(red.get(), nullptr, 1, 8, 0, 0x7), 0);
    NColorationFilter child(filter, true);
    EXPECT_TRUE(child.IsChild());
    EXPECT_EQ(child.FiltersAddr(), filter.FiltersAddr());
    EXPECT_EQ(child.Prepare(red.get(), nullptr, 1, 8, 0, 0x7), -500);
    EXPECT_EQ(child.FiltersCount(), 0u);
    EXPECT_EQ(filter.FiltersCount(), 1u);
}

TEST(ColorationFilter, StageCodes)
{
    std::unique_ptr<NColoration> red = Load(Coloration("@sRGB", "RGB", Item(0, "Multiply", kRgbRed)));
    TProbe filter;
    ASSERT_EQ(filter.Prepare(red.get(), nullptr, 1, 8, 0, 0x7), 0);
    TImage source(2, 2, 8, 1);
    TImage narrow(1, 2, 8, 3);
    TImage low(2, 1, 8, 3);
    EXPECT_EQ(filter.Filter(&source.rect, &narrow.rect), -101);
    EXPECT_EQ(filter.Filter(&source.rect, &low.rect), -102);
    // A destination without room for the composed components.
    TImage thin(2, 2, 8, 2);
    EXPECT_EQ(filter.Filter(&source.rect, &thin.rect), -107);

    TImage a8(2, 2, 8, 3), b8(2, 2, 8, 3), a16(2, 2, 16, 3), a32(2, 2, 32, 3);
    EXPECT_EQ(TProbe::_filterBPC(&filter, &a8.rect, nullptr, &b8.rect), -107);
    a8.set(0, 0, 255);
    ASSERT_EQ(TProbe::_filterBPC(&filter, &a8.rect, nullptr, &a16.rect), 0);
    EXPECT_EQ(a16.get(0, 0), 65280u); // v x 256
    a8.rect.version = 1;
    EXPECT_EQ(TProbe::_filterPreCopy(&filter, &a8.rect, nullptr, &b8.rect), -5);
    a8.rect.version = 2;
    ASSERT_EQ(TProbe::_filterPreCopy(&filter, &a8.rect, nullptr, &a16.rect), 0);
    EXPECT_EQ(a16.get(0, 0), 65535u); // v x 257
    ASSERT_EQ(TProbe::_filterInvertCMYK(&filter, &a8.rect, nullptr, &a16.rect), 0);
    EXPECT_EQ(a16.get(0, 0), 0u);
    EXPECT_EQ(TProbe::_filterPostProfile(&filter, &a8.rect, nullptr, &a32.rect), -5);
    EXPECT_EQ(TProbe::_filterPostCopy(&filter, &a8.rect, nullptr, &a16.rect), -107);
    EXPECT_EQ(TProbe::_filterChromund(&filter, &a8.rect, nullptr, &a16.rect), -5);
    EXPECT_EQ(TProbe::_filterChromund(&filter, &a8.rect, &a8.rect, &a16.rect), -103);
    EXPECT_EQ(TProbe::_filterInk(&filter, &a8.rect, &a8.rect, &a16.rect), -103);
}

TEST(ColorationFilter, ClonesShareChannelFiltersOnlyAsChildren)
{
    // The coloration's own curve is shared by its channels.
    std::unique_ptr<NColoration> red = Load(Coloration("@sRGB", "RGB", Item(0, "Multiply", kRgbRed), ""));
    auto parent = std::make_unique<NColorationFilter>();
    ASSERT_EQ(parent->Prepare(red.get(), nullptr, 1, 8, 0, 0x7), 0);
    NColorationFilter child(*parent, true);
    auto plain = std::make_unique<NColorationFilter>(*parent, false);
    EXPECT_FALSE(plain->IsChild());
    EXPECT_NE(plain->FiltersAddr(), parent->FiltersAddr());
    EXPECT_NE(plain->FiltersAddr()[0], parent->FiltersAddr()[0]);
    EXPECT_NE(plain->FiltersAddr()[0]->Table(), parent->FiltersAddr()[0]->Table());

    TImage source(2, 1, 8, 1);
    source.set(1, 0, 255);
    TImage a(2, 1, 8, 3), b(2, 1, 8, 3);
    ASSERT_EQ(child.Filter(&source.rect, &a.rect), 0);
    EXPECT_EQ(a.bytes, (std::vector<uint8_t>{255, 128, 0, 255, 255, 255}));
    // A plain clone keeps working once the filter it came from is gone.
    parent.reset();
    ASSERT_EQ(plain->Filter(&source.rect, &b.rect), 0);
    EXPECT_EQ(b.bytes, a.bytes);
}

TEST(ColorationFilter, PlanarSourcesAreCopiedInterleavedBeforeConversion)
{
    // Copy of the source converted into the coloration's profile (the same
    // sRGB), then the channel at plane 3 multiplies in red at full ink:
    // (255 * 10 + 255) >> 8 = 10, (0 + 255) >> 8 = 0.
    std::unique_ptr<NColoration> copy =
        Load(Coloration("@sRGB", "RGB", Item(3, "Multiply", kRgbFull), "CopySource=\"Y\""));
    NColorationFilter filter;
    ASSERT_EQ(filter.Prepare(copy.get(), nullptr, 1, 8, 0, 0x7), 0);
    TImage source(2, 2, 8, 4, true);
    source.rect.space = 0; // RGB, no profile of its own: the working profile
    for (uint32_t i = 0; i < 4; ++i) {
        source.set(i, 0, 10);
        source.set(i, 1, 20);
        source.set(i, 2, 30);
        source.set(i, 3, i == 3 ? 255 : 0);
    }
    TImage destination(2, 2, 8, 3);
    ASSERT_EQ(filter.Filter(&source.rect, &destination.rect), 0);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(destination.get(i, 0), 10u) << i;
        EXPECT_EQ(destination.get(i, 1), 0u) << i;
        EXPECT_EQ(destination.get(i, 2), 0u) << i;
    }
    // No ink in the channel: the converted source itself.
    EXPECT_EQ(destination.get(3, 0), 10u);
    EXPECT_EQ(destination.get(3, 1), 20u);
    EXPECT_EQ(destination.get(3, 2), 30u);
}

TEST(ColorationFilter, ChainStaysWithinTenStagesAndKeepsTheEngineDepth)
{
    TProbe filter;
    TImage source(2, 1, 16, 3);
    TImage destination(2, 1, 16, 4);
    // Separation prepared without the ink part: no change of depth after
    // the engine, which writes the destination itself.
    filter.SeparationWithoutInkPart(16, 4);
    ASSERT_EQ(filter._buildChain(&source.rect, &destination.rect), 0);
    ASSERT_GE(filter._chainCount, 1);
    EXPECT_LE(filter._chainCount, NColorationFilter::kMaxStages);
    const auto& last = filter._chain[filter._chainCount - 1];
    EXPECT_EQ(last.function, &TProbe::_filterChromund);
    EXPECT_EQ(last.destination, &destination.rect);
    // With an ink part at another depth the inks change depth after it.
    filter.InkPart(8);
    ASSERT_EQ(filter._buildChain(&source.rect, &destination.rect), 0);
    EXPECT_EQ(filter._chain[filter._chainCount - 1].function == &TProbe::_filterBPC ||
                  filter._chain[filter._chainCount - 1].function == &TProbe::_filterPostCopy,
              true);
}

namespace {

// A colour-substitution callback that refuses the start call and does the
// rows itself (every sample 77), recording what it was asked.
struct TSubstitute {
    std::vector<int> codes;
    std::vector<int32_t> start; // model, planes, depth, mark
    static int Call(int code, void* record, void* user)
    {
        auto* self = static_cast<TSubstitute*>(user);
        self->codes.push_back(code);
        auto* bytes = static_cast<unsigned char*>(record);
        const auto word = [bytes](size_t offset) {
            int32_t value = 0;
            std::memcpy(&value, bytes + offset, 4);
            return value;
        };
        if (code == 101) {
            self->start = {word(0), word(4), word(8), word(18082)};
            return 1;
        }
        if (code == 102) {
            void* destination = nullptr;
            std::memcpy(&destination, bytes + 12, sizeof destination);
            std::memset(destination, 77, static_cast<size_t>(word(0)) * 3);
            return 0;
        }
        return 1;
    }
};

} // namespace

TEST(ColorationFilter, SubstitutionCallbackIsOfferedTheRowsAfterTheFirstRectangle)
{
    // The coloration tells its callback when it goes: the callback's data
    // outlives it.
    TSubstitute substitute;
    std::unique_ptr<NColoration> copy =
        Load(Coloration("@sRGB", "RGB", Item(0, "Multiply", kRgbRed, "Visible=\"N\""), "CopySource=\"Y\""));
    ASSERT_EQ(copy->ColorSubstitution(&TSubstitute::Call, &substitute), 0);
    substitute.codes.clear();
    NColorationFilter filter;
    ASSERT_EQ(filter.Prepare(copy.get(), nullptr, 1, 8, 0, 0x7), 0);
    EXPECT_EQ(filter.FiltersCount(), 0u);
    TImage source(2, 1, 8, 3);
    source.rect.space = 0;
    for (uint32_t p = 0; p < 3; ++p) {
        source.set(0, p, 10 * (p + 1));
        source.set(1, p, 200);
    }
    TImage destination(2, 1, 8, 3);
    // First rectangle: the start call is refused, the transform converts.
    ASSERT_EQ(filter.Filter(&source.rect, &destination.rect), 0);
    EXPECT_EQ(substitute.codes, std::vector<int>{101});
    EXPECT_EQ(substitute.start, (std::vector<int32_t>{3, 3, 8, 1}));
    EXPECT_NEAR(static_cast<int>(destination.get(0, 0)), 10, 1);
    EXPECT_NEAR(static_cast<int>(destination.get(0, 2)), 30, 1);
    EXPECT_NEAR(static_cast<int>(destination.get(1, 1)), 200, 1);
    // Later rectangles offer each row to the callback, which does it.
    ASSERT_EQ(filter.Filter(&source.rect, &destination.rect), 0);
    EXPECT_EQ(substitute.codes, (std::vector<int>{101, 102}));
    EXPECT_EQ(destination.bytes, std::vector<uint8_t>(6, 77));
}

TEST(ColorationFilter, CmykSourceOfTheProofingProfileIsStillInverted)
{
    std::unique_ptr<NColoration> copy =
        Load(Coloration("@EuroscaleCoated", "CMYK", Item(4, "Multiply", kMagenta), "CopySource=\"Y\""));
    NColorationFilter filter;
    ASSERT_EQ(filter.Prepare(copy.get(), nullptr, 4, 8, 0, 0x7), 0);
    void* euroscale = qelCMM_LoadProfileFromFile("@EuroscaleCoated");
    TImage source(1, 1, 8, 5);
    source.rect.space = 4;
    source.rect.profile = euroscale;
    const unsigned values[5] = {10, 20, 30, 40, 255};
    for (uint32_t p = 0; p < 5; ++p)
        source.set(0, p, values[p]);
    TImage destination(1, 1, 8, 4);
    ASSERT_EQ(filter.Filter(&source.rect, &destination.rect), 0);
    // The ink planes inverted (255 - v); the spot plane of no ink changes nothing.
    EXPECT_EQ(destination.bytes, (std::vector<uint8_t>{245, 235, 225, 215}));
    qelCMM_CloseProfile(&euroscale);
}

TEST(ColorationFilter, ChannelFiltersFollowVisibilityTexturesAndCurves)
{
    // An invisible item takes no part: only the white background remains.
    std::unique_ptr<NColoration> hidden =
        Load(Coloration("@sRGB", "RGB", Item(0, "Multiply", kRgbRed, "Visible=\"N\"")));
    NColorationFilter filter;
    ASSERT_EQ(filter.Prepare(hidden.get(), nullptr, 1, 8, 0, 0x7), 0);
    ASSERT_EQ(filter.FiltersCount(), 1u);
    EXPECT_EQ(filter.FiltersAddr()[0]->ChannelNo(), -2);

    // A Texture item is kept but draws nothing until a colour function is
    // installed; then it draws with the data it is given.
    std::unique_ptr<NColoration> texture = Load(Coloration("@sRGB", "RGB", Item(0, "Texture", kRgbRed)));
    ASSERT_EQ(filter.Prepare(texture.get(), nullptr, 1, 8, 0, 0x7), 0);
    ASSERT_EQ(filter.FiltersCount(), 1u);
    NColorChannelFilter* channel = filter.FiltersAddr()[0];
    EXPECT_FALSE(channel->Empty());
    EXPECT_EQ(channel->ColorCode(), 0);
    TImage source(1, 1, 8, 1);
    TImage destination(1, 1, 8, 3);
    ASSERT_EQ(filter.Filter(&source.rect, &destination.rect), 0);
    EXPECT_EQ(destination.bytes, (std::vector<uint8_t>{255, 255, 255}));
    const uint8_t table[3] = {0, 50, 100};
    channel->SetGrayFilter(UChannelPixel::_atomicGray_Zero_GRAY8_FN);
    channel->SetColorFilter(UChannelPixel::_atomicColor_FilterMultiply_RGB8_FN);
    channel->SetFilterData(table);
    EXPECT_EQ(channel->ColorCode(), -1);
    ASSERT_EQ(filter.Filter(&source.rect, &destination.rect), 0);
    // (g * 255 + 255) >> 8 = g.
    EXPECT_EQ(destination.bytes, (std::vector<uint8_t>{0, 50, 100}));

    // An inverse tone curve on the item turns full ink into none and back;
    // a 16-bit source at 8 bits is mapped by the table to 8 bits first.
    std::unique_ptr<NColoration> curved =
        Load(Coloration("@sRGB", "RGB",
                        "<ColorationItem ChannelNo=\"0\" Method=\"Multiply\">" + kRgbRed +
                            "<Curve>0,255;255,0</Curve></ColorationItem>"));
    ASSERT_EQ(filter.Prepare(curved.get(), nullptr, 1, 8, 0, 0x7), 0);
    ASSERT_EQ(filter.FiltersCount(), 1u);
    EXPECT_EQ(filter.FiltersAddr()[0]->MapCode(0), 1);
    EXPECT_EQ(filter.FiltersAddr()[0]->MapCode(1), 5);
    TImage deep(2, 1, 16, 1);
    deep.set(0, 0, 65535);
    deep.set(1, 0, 0);
    TImage out(2, 1, 8, 3);
    ASSERT_EQ(filter.Filter(&deep.rect, &out.rect), 0);
    EXPECT_EQ(out.bytes, (std::vector<uint8_t>{255, 128, 0, 255, 255, 255}));
}

TEST(ColorationFilter, InkStageAddsEachItemsLevelsToTheSeparatedInks)
{
    // Ink part alone on a multichannel output: one item whose channel 1
    // drives its levels (ink 7 full, ink 9 at 128), Add.
    std::unique_ptr<NColoration> coloration =
        Load(Coloration("@sRGB", "RGB",
                        "<ColorationItem ChannelNo=\"1\" Method=\"Add\" Opacity=\"255\"><InkLevels><Head "
                        "ID=\"7\" Level=\"255\"/>"
                        "<Head ID=\"9\" Level=\"128\"/></InkLevels></ColorationItem>"));
    NXML schemeXml = colourtest::XmlOf(R"(<PrintScheme Name="P"><InkSet><Ink ID="9" ShortName="A"/>)"
                                       R"(<Ink ID="7" ShortName="B"/></InkSet></PrintScheme>)");
    NInkScheme scheme(schemeXml);
    TProbe filter;
    ASSERT_EQ(filter.Prepare(coloration.get(), &scheme, 9, 16, 0, 0x4), 0);
    ASSERT_EQ(filter.InkFiltersCount(), 1u);
    EXPECT_EQ(filter.Channels(), 2);
    // Separated inks (no ink in either), the chain's source with the channel
    // value at plane 1 (8 bits: 0 full, 255 none), into the destination.
    TImage inks(2, 1, 16, 2);
    for (uint32_t i = 0; i < 2; ++i)
        for (uint32_t p = 0; p < 2; ++p)
            inks.set(i, p, p == 0 ? 65535 - 1000 : 65535);
    TImage chainSource(2, 1, 8, 2);
    chainSource.set(0, 1, 0);
    chainSource.set(1, 1, 255);
    TImage destination(2, 1, 16, 2);
    ASSERT_EQ(TProbe::_filterInk(&filter, &inks.rect, &chainSource.rect, &destination.rect), 0);
    // Full value: ink 9 gets (65535 * 32896 + 65535) >> 16 = 32896 more ink,
    // ink 7 all of it; no value (255 x 257 = 65535) adds nothing.
    EXPECT_EQ(destination.get(0, 0), 65535u - 1000u - 32896u);
    EXPECT_EQ(destination.get(0, 1), 0u);
    EXPECT_EQ(destination.get(1, 0), 65535u - 1000u);
    EXPECT_EQ(destination.get(1, 1), 65535u);
    // The ink functions write consecutive samples: a destination without
    // room for every ink is refused.
    TImage narrow(2, 1, 16, 1);
    EXPECT_EQ(TProbe::_filterInk(&filter, &narrow.rect, &chainSource.rect, &narrow.rect), -107);
}

TEST(ColorationFilter, AnInvisibleTextureTakesNoPlaneOfTheSource)
{
    // Kept for outside texture functions, but its channel is -1: the
    // composition leaves it out instead of reading before the pixel.
    std::unique_ptr<NColoration> texture =
        Load(Coloration("@sRGB", "RGB", Item(0, "Texture", kRgbRed, "Visible=\"N\"")));
    NColorationFilter filter;
    ASSERT_EQ(filter.Prepare(texture.get(), nullptr, 1, 8, 0, 0x7), 0);
    ASSERT_EQ(filter.FiltersCount(), 1u);
    NColorChannelFilter* channel = filter.FiltersAddr()[0];
    EXPECT_EQ(channel->ChannelNo(), -1);
    channel->SetColorFilter(UChannelPixel::_atomicColor_FilterMultiply_RGB8_FN);
    TImage source(1, 1, 8, 1);
    TImage destination(1, 1, 8, 3);
    ASSERT_EQ(filter.Filter(&source.rect, &destination.rect), 0);
    EXPECT_EQ(destination.bytes, (std::vector<uint8_t>{255, 255, 255}));
}
