/*
 * Reads render settings from XML text or a file into qelPDF_RENDER_PARAMS and checks the fields
 * that result. Most tests go through one helper that wraps a few elements in the usual root, so a
 * case is just the elements it concerns. Two kinds of value stay raw in the parameters and are
 * worked out in a second step: spot colours by ReadSpotColors and placements by PlacedDpi. A
 * colour library is found through a token registered beforehand and lasts as long as that
 * registration.
 */
#include "QelPdfParams.h"
#include "NumericLocale.h"
#include "QelPdfColorLib.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// The root sits inside another element here, so the reader has to find it below the top. Fields
// that no element sets keep their defaults, which several tests rely on.
qelPDF_RENDER_PARAMS read(const std::string& children)
{
    qelPDF_RENDER_PARAMS p;
    const std::string text = "<Settings><RenderPdfSettings>" + children + "</RenderPdfSettings></Settings>";
    ReadRenderSettings(text.c_str(), p);
    return p;
}

} // namespace

TEST(RenderSettings, ModelsAndTheLaterOfColourSpaceAndCount)
{
    struct Case {
        std::string xml;
        int32_t model, channels;
    };
    // The elements apply in document order. A colour space brings its own count, so CMYK after a
    // count of 6 gives 4, while a count of 7 after CMYK stays 7. An unknown name such as HSV
    // leaves RGB with 3.
    const std::vector<Case> cases = {
        {"", kPdfModelRGB, 3},
        {"<Colorspace>cmyk</Colorspace>", kPdfModelCMYK, 4},
        {"<colorspace>Gray</colorspace>", kPdfModelGray, 1},
        {"<Colorspace>LAB</Colorspace>", kPdfModelLab, 3},
        {"<Colorspace>MC</Colorspace><NComponents>6</NComponents>", kPdfModelMC, 6},
        {"<NComponents>6</NComponents><Colorspace>CMYK</Colorspace>", kPdfModelCMYK, 4},
        {"<Colorspace>CMYK</Colorspace><NComponents>7</NComponents>", kPdfModelCMYK, 7},
        {"<Colorspace>HSV</Colorspace>", kPdfModelRGB, 3},
    };
    for (const Case& c : cases) {
        const qelPDF_RENDER_PARAMS p = read(c.xml);
        EXPECT_EQ(p.colorModel, c.model) << c.xml;
        EXPECT_EQ(p.components, c.channels) << c.xml;
    }
}

TEST(RenderSettings, NumbersBooleansAndBandMemory)
{
    qelPDF_RENDER_PARAMS p =
        read("<Dpi> 300.5dpi</Dpi><BitsPerComponent>16</BitsPerComponent>"
             "<Antialiasing>YES</Antialiasing><Overprint>1</Overprint>"
             "<VerticalBands>true</VerticalBands><MaxBandMemory>5</MaxBandMemory>"
             "<ShaderPPI>150</ShaderPPI><ShaderPPI3>80</ShaderPPI3>"
             "<ShaderConvergence3>9</ShaderConvergence3><ShaderConvergence4>2.5</ShaderConvergence4>"
             "<Layer>Spots</Layer><Layer>" +
             std::string(300, 'x') + "</Layer>");
    // The blank before the number and the letters after it are passed over.
    EXPECT_DOUBLE_EQ(p.dpi, 300.5);
    EXPECT_EQ(p.bitsPerComponent, 16);
    EXPECT_TRUE(p.antialiasing);
    // The text 1 doesn't count as true, unlike the YES and true used beside it.
    EXPECT_FALSE(p.overprint);
    EXPECT_TRUE(p.verticalBands);
    // The setting is in megabytes and the field in bytes: 5 becomes 5242880.
    EXPECT_EQ(p.maxBandMemory, 5 * 1048576);
    EXPECT_EQ(p.shaderPPI, 150);
    // The elements number the types from 1 and the array from 0, so ShaderPPI3 lands at index 2.
    EXPECT_EQ(p.shaderPPIType[2], 80);
    EXPECT_DOUBLE_EQ(p.shaderConvergenceType[2], 0); // no element for type 3
    EXPECT_DOUBLE_EQ(p.shaderConvergenceType[3], 2.5);
    ASSERT_EQ(p.layers.size(), 2u);
    // The name of 300 letters is cut to 255.
    EXPECT_EQ(p.layers[1].size(), 255u);

    // The default is 96 MB, 96 * 1048576 bytes.
    EXPECT_EQ(read("").maxBandMemory, 100663296);
    EXPECT_EQ(read("<MaxBandMemory>0</MaxBandMemory>").maxBandMemory, 0);
    // 4096 MB would be 2^32 bytes, more than 32 bits hold, and reads as 0.
    EXPECT_EQ(read("<MaxBandMemory>4096</MaxBandMemory>").maxBandMemory, 0);
    // Text without a number gives 0, not the default of 72, so an unreadable value differs from a
    // missing one.
    EXPECT_DOUBLE_EQ(read("<Dpi>abc</Dpi>").dpi, 0);
}

TEST(RenderSettings, PerObjectColourSettingsFirstOccurrenceWins)
{
    const qelPDF_RENDER_PARAMS p =
        read("<Vector><RGB profile='/a.icc' intent='Perceptual' bpc='yes'/><RGB profile='/b.icc'/>"
             "<CMYK intent='saturation' "
             "ignoreEmbeddedProfile='true'/><OutputProfile>/out.icc</OutputProfile></Vector>"
             "<Image><LAB intent='absolute'/></Image><IgnoreEmbeddedProfiles>no</IgnoreEmbeddedProfiles>"
             "<OutputProfile>/all.icc</OutputProfile>");
    // One Vector element fills both the fill and the stroke settings.
    for (int kind : {kPdfKindFill, kPdfKindStroke}) {
        // The second RGB element is passed over whole: its profile isn't taken, and the intent and
        // bpc of the first remain.
        EXPECT_EQ(p.inputProfile[kind][kPdfSlotRGB], "/a.icc");
        EXPECT_EQ(p.intent[kind][kPdfSlotRGB], 2);
        EXPECT_TRUE(p.bpc[kind][kPdfSlotRGB]);
        EXPECT_EQ(p.intent[kind][kPdfSlotCMYK], 3);
    }
    EXPECT_EQ(p.intent[kPdfKindImage][kPdfSlotLab], 1);
    EXPECT_EQ(p.inputProfile[kPdfKindText][kPdfSlotRGB], "");
    // The later IgnoreEmbeddedProfiles and OutputProfile elements set every kind.
    EXPECT_FALSE(p.blockEmbedded[kPdfKindFill][kPdfSlotCMYK]);
    EXPECT_EQ(p.outputProfile, "/all.icc");
    EXPECT_EQ(p.kindOutputProfile[kPdfKindFill], "/all.icc");
}

TEST(RenderSettings, SettingsFileAndMissingRoot)
{
    qeltest::TempDir dir;
    const std::string file =
        dir.write("s.xml", "<RenderPdfSettings><Colorspace>CMYK</Colorspace></RenderPdfSettings>");
    qelPDF_RENDER_PARAMS p;
    // The same argument takes XML text or the name of a file that holds it.
    ReadRenderSettings(file.c_str(), p);
    EXPECT_EQ(p.colorModel, kPdfModelCMYK);

    // The one object goes through three reads that find no settings: a wrong root, a missing file
    // and XML cut off early. Each must leave the defaults in place.
    qelPDF_RENDER_PARAMS q;
    ReadRenderSettings("<Other><Colorspace>CMYK</Colorspace></Other>", q);
    EXPECT_EQ(q.colorModel, kPdfModelRGB);
    ReadRenderSettings((dir / "missing.xml").c_str(), q);
    ReadRenderSettings(dir.write("bad.xml", "<RenderPdfSettings><Dpi>").c_str(), q);
    EXPECT_DOUBLE_EQ(q.dpi, 72);
}

TEST(RenderSettings, ColourLibraryOnlyThroughARegisteredTokenInText)
{
    // Static, so that the lambda can count without a capture and still become a plain function
    // pointer.
    static int calls = 0;
    auto fn = +[](int32_t, void*, void*) -> int32_t { return ++calls, 0; };
    int data = 0;
    const uint64_t token = qelPDFColorLib_Register(fn, &data);
    ASSERT_NE(token, 0u);
    const std::string named = "<QelColorLib token='" + std::to_string(token) + "'/>";
    qelPDF_RENDER_PARAMS p = read(named);
    EXPECT_EQ(p.colorLibFn, fn);
    EXPECT_EQ(p.colorLibData, &data);

    // Addresses in the text, unknown tokens and a settings file name nothing.
    char pointers[128];
    // Prints the true addresses of the function and its data, so that what is turned down is the
    // form and not a bad value.
    std::snprintf(pointers, sizeof(pointers), "<QelColorLib pFn='%p' pData='%p'/>",
                  reinterpret_cast<void*>(fn), static_cast<void*>(&data));
    EXPECT_EQ(read(pointers).colorLibFn, nullptr);
    EXPECT_EQ(read("<QelColorLib token='12345'/>").colorLibFn, nullptr);
    qeltest::TempDir dir;
    // The token is still registered at this point; that the element comes from a file is the one
    // difference from the read that worked.
    const std::string file = dir.write("s.xml", "<RenderPdfSettings>" + named + "</RenderPdfSettings>");
    qelPDF_RENDER_PARAMS fromFile;
    ReadRenderSettings(file.c_str(), fromFile);
    EXPECT_EQ(fromFile.colorLibFn, nullptr);

    qelPDFColorLib_Unregister(token);
    // The same text that found the library above finds nothing once the token is gone.
    EXPECT_EQ(read(named).colorLibFn, nullptr);
    // Reading settings looks the library up without sending it a request.
    EXPECT_EQ(calls, 0);
}

TEST(RenderSettings, SpotColourSyntax)
{
    const qelPDF_RENDER_PARAMS p = read("<SpotColor>(0 0.5 1 0)\"Orange\"</SpotColor>"
                                        "<SpotColor>1 0 0 0 'Cyan Ink'</SpotColor>"
                                        "<SpotColor>1 0 0 0 x</SpotColor><SpotColor>0.5 0.5</SpotColor>");
    // The count covers all four elements, while the parsed list below keeps two: the third has a
    // name without quotes, and the fourth has two values and no name.
    EXPECT_EQ(p.spotCount, 4);
    const std::vector<TSpotColor> spots = ReadSpotColors(p.spotColors, 4);
    ASSERT_EQ(spots.size(), 2u);
    // Values in brackets with a double-quoted name and bare values with a single-quoted name are
    // read alike.
    EXPECT_EQ(spots[0].name, "Orange");
    EXPECT_EQ(spots[0].values, (std::vector<double>{0, 0.5, 1, 0}));
    EXPECT_EQ(spots[1].name, "Cyan Ink");
}

// A spot colour's values read alike in a locale of decimal commas, which a
// Qt program such as the queue monitor takes from its user: before, the C
// library's reader stopped at the point there, "0.5" read as 0 and the
// colour "0 0.5 1 0" lost its name to the rest of the number.
TEST(RenderSettings, SpotColourValuesWithAPointReadAlikeInALocaleOfDecimalCommas)
{
    // Read before the locale changes, so that the parsing of the values inside the block is what
    // the test covers.
    const qelPDF_RENDER_PARAMS p = read("<SpotColor>(0 0.5 1 0.25)\"Orange\"</SpotColor>"
                                        "<SpotColor>0.75 0 0 0 'Cyan Ink'</SpotColor>");
    // Declared outside the block so that the result outlives the locale, which lasts as long as
    // the guard inside.
    std::vector<TSpotColor> spots;
    {
        const qeltest::NumericLocale german("de_DE.UTF-8");
        ASSERT_TRUE(german.Set()) << "the German locale (locales-all)";
        spots = ReadSpotColors(p.spotColors, 4);
    }
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_EQ(spots[0].name, "Orange");
    // The fractions are exact in binary, so whole vectors can be compared for equality.
    EXPECT_EQ(spots[0].values, (std::vector<double>{0, 0.5, 1, 0.25}));
    EXPECT_EQ(spots[1].name, "Cyan Ink");
    EXPECT_EQ(spots[1].values, (std::vector<double>{0.75, 0, 0, 0}));
}

TEST(RenderSettings, RowBytes)
{
    struct Case {
        int64_t pixels;
        int bits;
        int64_t bytes;
    };
    // Bits are rounded up to whole bytes: 9 pixels of 1 bit take 2 bytes, and 3 of 4 bits are 12
    // bits, also 2. The 12-bit case counts one byte a pixel, 10 for 10.
    for (const Case& c :
         std::vector<Case>{{9, 1, 2}, {5, 2, 2}, {3, 4, 2}, {2479, 32, 9916}, {10, 64, 80}, {10, 12, 10}})
        EXPECT_EQ(RowBytes(c.pixels, c.bits), c.bytes) << c.pixels << " " << c.bits;
}

// The resolution the objects show a page of 1036800 x 100 points at: the
// most any of them needs along either side; none when one figure is wrong.
TEST(RenderSettings, PlacementsGiveTheResolutionThePageIsShownAt)
{
    const struct {
        std::string xml;
        double dpi;
    } cases[] = {
        {"", 0},
        // The whole page on 60 x 60 points at 72 dpi: 60 pixels for 100 points high.
        {"<Placement pixelsX=\"60\" pointsX=\"0\" pixelsY=\"60\" pointsY=\"0\"/>", 43.2},
        // 150 pixels for each point shown of one side, nothing said of the other.
        {"<Placement pixelsX=\"0\" pointsX=\"0\" pixelsY=\"150\" pointsY=\"1\"/>", 10800},
        {"<Placement pixelsX=\"60\" pixelsY=\"60\"/><Placement pixelsX=\"2\" pointsX=\"1\"/>", 144},
        {"<Placement pixelsX=\"60\" pixelsY=\"-60\"/>", 0},
        {"<Placement pixelsX=\"60\" pointsX=\"-1\"/>", 0},
        {"<Placement pixelsX=\"nan\"/>", 0},
        {"<Placement/>", 0},
    };
    // The higher side wins: 60 pixels over 100 points is 60 / 100 * 72 = 43.2, far above the
    // 1036800-point side. Points of 0, or none given, stand for the whole side, and 2 pixels on 1
    // point give 144.
    for (const auto& c : cases) {
        const qelPDF_RENDER_PARAMS p = read(c.xml);
        EXPECT_DOUBLE_EQ(PlacedDpi(p.placements, 1036800, 100), c.dpi) << c.xml;
    }
    // A page side of 0 has nothing to divide by, so the answer is 0, as for no placement.
    EXPECT_EQ(PlacedDpi(read("<Placement pixelsX=\"60\"/>").placements, 0, 100), 0);
}
