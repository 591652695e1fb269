// The halftone transform: its settings read case-sensitively against
// case-free validators, the values that reset when absent, each band's own
// child, the additive flag, the encoded tones and the raw FM levels, the
// curve sources, and the settings written back.
#include "ColorTransformTestSupport.h"

#include "NRUrl.h"
#include "NRipHalftoneTransform.h"
#include "NumericLocale.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using colourtest::TColorJob;
using transformtest::TCapturedErrors;

namespace {

// What _params gave for one ticket, held by value so that it can be used after the job is gone. A
// result of -1 also stands for a transform of the wrong type, for which _params was never called.
struct TSettings {
    NRasterType element;
    std::vector<NRasterType> children;
    int32_t result = -1;
    std::vector<std::string> errors;
};

// Loads the job and asks its first transform for its settings without linking an image. The
// capture starts before the load, so errors holds the messages of both steps.
TSettings Read(TColorJob& fixture)
{
    TSettings s;
    TCapturedErrors errors;
    EXPECT_EQ(fixture.Load(), 0);
    auto* transform = dynamic_cast<NRipHalftoneTransform*>(fixture.First());
    EXPECT_NE(transform, nullptr);
    // After a failed cast the test is already marked as failed; the check keeps it from crashing
    // on a null pointer.
    if (transform)
        s.result = transform->_params(s.element, s.children);
    s.errors = errors.texts;
    return s;
}

TSettings Read(const std::string& element)
{
    TColorJob fixture(element);
    return Read(fixture);
}

// A 128 x 16 image of `bands` 8-bit bands (wide enough for the error
// diffusion's wrap): a ramp across, band b offset by 40 b.
QelVImage Ramp(int bands, int interpretation)
{
    const int width = 128, height = 16;
    auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(width) * height * bands));
    // Sums above 255 wrap around in the cast: x 127, y 15 and band 3 give 254 + 15 + 120 = 389,
    // stored as 133. The ramp thus covers dark and light tones in each band.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bands; ++b)
                pixels[(size_t(y) * width + x) * bands + b] = uint8_t(x * 2 + y + 40 * b);
    QelVImage image(pixels, width, height, bands, vips::VImage::FMTUCHAR, 1);
    image.image()->Type = VipsInterpretation(interpretation);
    // vips keeps the resolution in pixels per millimetre, so 300 / 25.4 is 300 dpi. A screen
    // frequency needs a resolution before it means a number of pixels.
    image.image()->Xres = image.image()->Yres = 300 / 25.4;
    return image;
}

std::vector<uint8_t> Band(const QelVImage& image, int band)
{
    return transformtest::Bytes(QelVImage(image).extract_band(band));
}

// The outcome of one Link call; -1 means that it has not been made.
struct TRun {
    QelVImage output;
    int32_t link = -1;
    std::vector<std::string> errors;
};

TRun LinkOnce(const std::string& element, const QelVImage& input)
{
    TColorJob fixture(element);
    TRun run;
    EXPECT_EQ(fixture.Load(), 0);
    // Capturing starts after the load, so errors holds what Link reported and nothing from reading
    // the ticket.
    TCapturedErrors errors;
    run.link = fixture.First()->Link(input, run.output);
    run.errors = errors.texts;
    return run;
}

} // namespace

TEST(Halftone, WordsReadExactlyWhileTheirValidatorsIgnoreCase)
{
    // Kind 1 is AM and 0 is FM. "fm" passes the validator but matches no word exactly, so the kind
    // stays at 1 and the variant is not read. "Round" leaves the shape at -1, and "Matrix" leaves
    // the variant at its default, 1. Shape is read only for AM and variant only for FM, so the
    // fourth row keeps -1 although it names a shape.
    const struct {
        const char* element;
        int32_t kind, shape, variant;
    } rows[] = {
        {"<Halftone type=\"AM\" levels=\"2\" shape=\"euclidean\"/>", 1, 3, 1},
        {"<Halftone type=\"fm\" levels=\"2\" variant=\"matrix\"/>", 1, -1, 1},
        {"<Halftone type=\"AM\" levels=\"2\" shape=\"Round\"/>", 1, -1, 1},
        {"<Halftone type=\"FM\" levels=\"2\" shape=\"round\" variant=\"matrix4\"/>", 0, -1, 6},
        {"<Halftone type=\"FM\" levels=\"2\" variant=\"Matrix\"/>", 0, -1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        const TSettings s = Read(row.element);
        ASSERT_EQ(s.result, 0);
        EXPECT_EQ(s.element.kind, row.kind);
        EXPECT_EQ(s.element.shape, row.shape);
        EXPECT_EQ(s.element.variant, row.variant);
    }
    // The validators: required type and levels, levels 2 to 256.
    for (const char* bad : {"<Halftone levels=\"2\"/>", "<Halftone type=\"AM\"/>",
                            "<Halftone type=\"AM\" levels=\"300\"/>", "<Halftone type=\"XM\" levels=\"2\"/>",
                            "<Halftone type=\"AM\" levels=\"2\"><Ink Id=\"0\" angle=\"400\"/></Halftone>"}) {
        SCOPED_TRACE(bad);
        TColorJob fixture(bad);
        TCapturedErrors errors;
        // The validators run in SetData, so a bad ticket is refused before there is a transform to
        // ask for its settings. The last row shows that a child's attributes are validated too.
        EXPECT_EQ(fixture.manager->SetData(fixture.objectXml.get()), -1);
    }
}

TEST(Halftone, ChildrenStartFromTheElementAndResetWhatTheyLeaveOut)
{
    const TSettings s =
        Read("<Halftone type=\"AM\" levels=\"3\" normalized=\"yes\" mtxFlags=\"5\" mtxOffsetX=\"4\" "
             "mtxOffsetY=\"\" seamless=\"on\" encoded=\"no\" mtxHoles=\"25\" "
             "XLevels=\"1|2;3\" DropSizes=\"1,,3\" YLevels=\"1;2\">"
             "<Ink Id=\"2\" angle=\"45\"/>"
             "<Ink Id=\"1\" type=\"FM\" variant=\"accumatrix\" shape=\"line\" levels=\"4\"/>"
             "<Other Id=\"0\" normalized=\"enable\" encoded=\"Y\"/></Halftone>");
    ASSERT_EQ(s.result, 0);
    const NRasterType& e = s.element;
    // An offset given with no text reads as -1, the same as an absent one, and mtxHoles is a
    // percentage kept as a fraction, so 25 becomes 0.25.
    EXPECT_EQ(e.kind, 1);
    EXPECT_TRUE(e.normalized);
    EXPECT_TRUE(e.seamless);
    EXPECT_FALSE(e.encoded);
    EXPECT_EQ(e.mtxFlags, 5u);
    EXPECT_EQ(e.offsetX, 4);
    EXPECT_EQ(e.offsetY, -1);
    EXPECT_DOUBLE_EQ(e.holes, 0.25);
    // Level lists split at a bar, a semicolon or a comma, and an empty entry counts as 0. A list
    // has to hold as many values as there are levels: YLevels has two for three levels and is
    // dropped whole.
    EXPECT_EQ(e.xLevels, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(e.dropSizes, (std::vector<double>{1, 0, 3}));
    EXPECT_TRUE(e.yLevels.empty());
    // Each child element counts, whatever its tag name. They stay in ticket order and are not
    // sorted by Id, so the child with Id 2 comes first.
    ASSERT_EQ(s.children.size(), 3u);
    const NRasterType& c0 = s.children[0];
    EXPECT_EQ(c0.id, 2);
    EXPECT_DOUBLE_EQ(c0.angle, 45);
    // normalized, mtxFlags, offsetX and encoded go back to their defaults when a child leaves them
    // out, even though the element set them. seamless and the level lists are taken over from the
    // element.
    EXPECT_FALSE(c0.normalized);
    EXPECT_EQ(c0.mtxFlags, 0u);
    EXPECT_EQ(c0.offsetX, -1);
    EXPECT_TRUE(c0.encoded);
    EXPECT_TRUE(c0.seamless);
    EXPECT_EQ(c0.xLevels, e.xLevels);
    // FM on a child reads its variant, never its shape; the four levels no
    // longer fit the element's three-value arrays, which are dropped.
    const NRasterType& c1 = s.children[1];
    EXPECT_EQ(c1.kind, 0);
    EXPECT_EQ(c1.variant, 3);
    EXPECT_EQ(c1.shape, -1);
    EXPECT_TRUE(c1.xLevels.empty());
    EXPECT_TRUE(c1.dropSizes.empty());
    // "enable" passes the validators and reads as false.
    EXPECT_FALSE(s.children[2].normalized);
    EXPECT_TRUE(s.children[2].encoded);
    // Three values against four levels give an empty list and not a padded one.
    EXPECT_EQ(NRasterType::ParseLevels("1|2;3", 4), std::vector<double>{});
}

// A program that runs in its user's locale (the queue monitor) reads the
// ticket's levels with their points all the same.
TEST(Halftone, LevelsWithAPointReadAlikeInACommaLocale)
{
    // The second row covers a leading blank, a sign and an exponent, next to the usual separators.
    const struct {
        const char* text;
        std::vector<double> levels;
    } rows[] = {
        {"0.25|0.5|1.75", {0.25, 0.5, 1.75}},
        {" 12.5;-0.125;3e-1", {12.5, -0.125, 0.3}},
        {"1|2.5", {1, 2.5}},
    };
    // Under the German locale a conversion that follows the locale would stop at the point and
    // read 0.25 as 0.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        const qeltest::NumericLocale numbers(locale);
        // Stops the test when the locale is not installed, since the loop would otherwise run
        // under some other locale and prove nothing.
        ASSERT_TRUE(numbers.Set()) << "the locale " << locale << " (locales-all)";
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(locale) + ": " + row.text);
            // Compared exactly: parsing has to give the same double as the literal in the table.
            EXPECT_EQ(NRasterType::ParseLevels(row.text, int32_t(row.levels.size())), row.levels);
        }
    }
}

TEST(Halftone, RandomFmIsNeverEncoded)
{
    // FM without a variant is random FM, so the first row is not encoded either. An explicit
    // encoded="yes" is overruled for random FM, while the other screens are encoded unless the
    // ticket says no.
    const struct {
        const char* element;
        bool encoded;
    } rows[] = {
        {"<Halftone type=\"FM\" levels=\"2\"/>", false},
        {"<Halftone type=\"FM\" levels=\"2\" variant=\"randomFM\" encoded=\"yes\"/>", false},
        {"<Halftone type=\"FM\" levels=\"2\" variant=\"matrix\"/>", true},
        {"<Halftone type=\"AM\" levels=\"2\"/>", true},
        {"<Halftone type=\"AM\" levels=\"2\" encoded=\"false\"/>", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        EXPECT_EQ(Read(row.element).element.encoded, row.encoded);
    }
}

TEST(Halftone, EncodedOutputHoldsOnlyTheLevelTonesAndRawFmTheIndices)
{
    // Encoded tones spread the levels evenly over 0 to 255: four levels are 255 / 3 = 85 apart.
    // Raw output holds the level's index, from 0 to levels - 1.
    const struct {
        const char* element;
        std::set<int> allowed;
    } rows[] = {
        {"<Halftone type=\"AM\" levels=\"4\" shape=\"round\" frecuency=\"60\"/>", {0, 85, 170, 255}},
        {"<Halftone type=\"FM\" levels=\"3\" variant=\"matrix\" encoded=\"no\"/>", {0, 1, 2}},
        {"<Halftone type=\"FM\" levels=\"2\" variant=\"randomFM\"/>", {0, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        const TRun run = LinkOnce(row.element, Ramp(4, VIPS_INTERPRETATION_CMYK));
        ASSERT_EQ(run.link, 0) << (run.errors.empty() ? "" : run.errors.front());
        EXPECT_EQ(run.output.Bands(), 4);
        EXPECT_EQ(run.output.BandFmt(), vips::VImage::FMTUCHAR);
        std::set<int> seen;
        for (uint8_t v : transformtest::Bytes(run.output))
            seen.insert(v);
        for (int v : seen)
            EXPECT_TRUE(row.allowed.count(v)) << v;
        // A flat image would pass the check above, so at least two different levels have to occur.
        EXPECT_GT(seen.size(), 1u);
    }
}

TEST(Halftone, AChildChangesOnlyItsOwnBandAndAnUnknownBandIsReported)
{
    // The tag is left open, so that it can be closed at once or be given children.
    const std::string element =
        "<Halftone type=\"AM\" levels=\"2\" shape=\"round\" frecuency=\"50\" angle=\"15\"";
    const QelVImage input = Ramp(3, VIPS_INTERPRETATION_MULTIBAND);
    const TRun plain = LinkOnce(element + "/>", input);
    // An Id is the band's index counted from 0: 2 is the last of three bands, and 5 names none.
    // The extra child is only reported; Link still returns 0 and screens the image.
    const TRun own = LinkOnce(element + "><Ink Id=\"2\" shape=\"line\" angle=\"75\" frecuency=\"20\"/>"
                                        "<Ink Id=\"5\" angle=\"30\"/></Halftone>",
                              input);
    ASSERT_EQ(plain.link, 0);
    ASSERT_EQ(own.link, 0);
    EXPECT_EQ(Band(own.output, 0), Band(plain.output, 0));
    // The first two bands have to match byte for byte, so a child's angle, shape or frequency must
    // not leak into its neighbours.
    EXPECT_EQ(Band(own.output, 1), Band(plain.output, 1));
    EXPECT_NE(Band(own.output, 2), Band(plain.output, 2));
    EXPECT_EQ(own.errors,
              std::vector<std::string>{"Halftone transformation error: Ink 5 is not a band of the "
                                       "image's 3 bands, ignored"});
}

TEST(Halftone, RgbImagesAreScreenedAsAdditive)
{
    // Both images hold the same samples and differ only in their interpretation, so the difference
    // in the output comes from the additive flag alone.
    const std::string element = "<Halftone type=\"AM\" levels=\"2\" shape=\"round\" frecuency=\"50\"/>";
    const TRun rgb = LinkOnce(element, Ramp(3, VIPS_INTERPRETATION_sRGB));
    const TRun bands = LinkOnce(element, Ramp(3, VIPS_INTERPRETATION_MULTIBAND));
    ASSERT_EQ(rgb.link, 0);
    ASSERT_EQ(bands.link, 0);
    EXPECT_NE(transformtest::Bytes(rgb.output), transformtest::Bytes(bands.output));
}

TEST(Halftone, CurveSourcesAndTheirFailures)
{
    qeltest::TempDir dir;
    // The file holds no real curve. Reading the settings only resolves the source to a path, so
    // the contents do not matter here.
    const std::string curve = dir.write("tone.acv", "x");
    NRUrl url;
    url.SetFileName(NPath(qeltest::Utf8(curve)));
    NRUrl longUrl;
    // A slash, 300 letters and the 4 bytes of the extension make the 305 bytes named in the
    // message.
    longUrl.SetFileName(NPath(("/" + std::string(300, 'a') + ".acv").c_str()));
    // An object that exists but is not a URL. It fails with -1 and, unlike a missing source, logs
    // nothing.
    NRipJob notUrl("Job", nullptr);
    const struct {
        const char* id;
        int32_t result;
        std::vector<std::string> errors;
    } rows[] = {
        {"1", 0, {}},
        {"9", -1, {"Halftone transformation error: Can't find the source object 9"}},
        {"2", -1, {}},
        {"3",
         -1,
         {"Halftone transformation error: The curve file of source 3 has a path of 305 bytes, longer than a "
          "screen holds"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        TColorJob fixture(std::string("<Halftone type=\"AM\" levels=\"2\" curveID=\"") + row.id +
                          "\" curveIndex=\"2\"/>");
        // The job's table holds plain pointers, so these objects are declared outside the loop and
        // outlive each fixture that refers to them.
        fixture.job->objects["1"] = &url;
        fixture.job->objects["2"] = &notUrl;
        fixture.job->objects["3"] = &longUrl;
        const TSettings s = Read(fixture);
        EXPECT_EQ(s.result, row.result);
        EXPECT_EQ(s.errors, row.errors);
        if (row.result == 0) {
            EXPECT_EQ(s.element.curve, curve);
            EXPECT_EQ(s.element.curveID, "1");
            EXPECT_EQ(s.element.curveIndex, 2);
        }
    }
}

TEST(Halftone, AnInvalidInputIsRefusedBeforeAnythingIsSized)
{
    // A default QelVImage holds no picture. The ticket itself loads, and Link refuses the image
    // with 1 before it asks for bands or a size.
    const TRun run = LinkOnce("<Halftone type=\"AM\" levels=\"2\"/>", QelVImage());
    EXPECT_EQ(run.link, 1);
    EXPECT_EQ(run.errors,
              std::vector<std::string>{"Halftone transformation error: The image to halftone is not valid"});
}

TEST(Halftone, SettingsAreWrittenBackInTheirOrderAndNumberForms)
{
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    NRasterType am;
    am.kind = 1;
    am.shape = 15;
    // The sum is slightly more than 0.3 in binary. The written form has to be rounded to "0.3" and
    // not show the stray digits.
    am.frequency = 0.1 + 0.2;
    am.angle = 0;
    am.cell = 3;
    am.seamless = true;
    Attributes out;
    ASSERT_EQ(NRipHalftoneTransform::_fromThisToDataContainer(am, out), 0);
    // The vectors are compared in order, so a moved attribute fails as well as a wrong one. The
    // angle of 0, the FM settings and the curve, which is not set, are not written.
    EXPECT_EQ(out, (Attributes{{"type", "AM"},
                               {"shape", "psDiamond"},
                               {"frecuency", "0.3"},
                               {"cell", "3"},
                               {"seamless", "true"},
                               {"enhanceLevels", "false"},
                               {"levels", "2"},
                               {"normalized", "false"},
                               {"encoded", "true"}}));
    NRasterType fm;
    fm.kind = 0;
    fm.variant = 2;
    fm.dotGain = 12.3456;
    fm.flagsFM = 3;
    fm.levels = 5;
    fm.curve = "/c/tone.acv";
    fm.curveID = "8";
    fm.curveIndex = 1;
    // The same vector is passed again with the AM attributes still in it. The call has to replace
    // them, or they would show up in the comparison below.
    ASSERT_EQ(NRipHalftoneTransform::_fromThisToDataContainer(fm, out), 0);
    // FM writes its own settings and leaves out shape, frecuency, cell and seamless. The dot gain
    // is rounded to two decimals, 12.3456 to 12.35. The curve's three attributes come along
    // because the curve is set, and smoothness shows its default, 7.
    EXPECT_EQ(out, (Attributes{{"type", "FM"},
                               {"variant", "mixedMatrix"},
                               {"smoothness", "7"},
                               {"flagsFM", "3"},
                               {"dotgainFM", "12.35"},
                               {"mtxFlags", "0"},
                               {"mtxOffsetX", "-1"},
                               {"mtxOffsetY", "-1"},
                               {"levels", "5"},
                               {"curve", "/c/tone.acv"},
                               {"curveID", "8"},
                               {"curveIndex", "1"},
                               {"normalized", "false"},
                               {"encoded", "true"}}));
}
