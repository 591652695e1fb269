// The mask separation transform: reading its element into the operation's
// options, its states (prepared, information run, device link) and the
// separation of a small design with known colour areas.

#include "ColorTransformTestSupport.h"

#include "NRipImageTags.h"
#include "NRipVlrsTransform.h"

#include <vips/vips.h>

#include <cstring>

using colourtest::TColorJob;
using transformtest::Bytes;
using transformtest::TCapturedErrors;

namespace {

// Fixture for all tests here; the handle balance comes from its base, and the suite setup runs one
// separation before the first test so that objects kept for the whole process don't count as leaks
// of that test.
class VlrsTransform : public colourtest::THandleBalance {
protected:
    // The colour gradients keep a converter made on first use; it is made
    // before any balance is taken.
    static void SetUpTestSuite()
    {
        VLRSOptions options;
        ColorInput red;
        red.rgb[0] = 255;
        options.insert_color(red);
        std::vector<uint8_t> pixel = {255, 0, 0};
        // The image is built on the vector's memory; the vector is declared first and so is
        // destroyed after both images.
        QelVImage one(pixel.data(), 1, 1, 3, vips::VImage::FMTUCHAR);
        one.image()->Type = VIPS_INTERPRETATION_sRGB;
        QelVImage separated;
        // Calls the operation on the image directly, without an element or a transform, because
        // only its side effect of making the converter is wanted.
        one.qelVlrs(&options, separated);
        // libvips computes pixels on demand, so reading the bytes makes the separation really run.
        // The result itself is not checked.
        if (separated.isValid())
            Bytes(separated);
    }
};

// Looks for a part of any captured report. Reports have the form "name: message", so a caller can
// ask for the message alone or for both together.
bool Contains(const std::vector<std::string>& texts, const std::string& part)
{
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

// Gives null when the first transform is of another class. Callers use the result unchecked, so
// the fixture's list must begin with a Vlrs element.
NRipVlrsTransform* Vlrs(TColorJob& fixture)
{
    return dynamic_cast<NRipVlrsTransform*>(fixture.First());
}

struct TRgb {
    uint8_t r, g, b;
};

// Columns of `columns` pixels for each colour in turn, `height` rows.
QelVImage Stripes(const std::vector<TRgb>& colours, int columns, int height, int bands = 3)
{
    const int width = int(colours.size()) * columns;
    auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(width) * size_t(height) * size_t(bands)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer division picks the stripe: with 3 columns per colour, x 0 to 2 give colour 0
            // and x 3 to 5 give colour 1. As width is a multiple of columns, the index stays
            // inside the list.
            const TRgb& c = colours[size_t(x / columns)];
            // Samples are interleaved by pixel. In a 15 pixel wide, 3 band image, x 4 and y 1
            // start at (15 + 4) * 3 = 57.
            uint8_t* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * size_t(bands);
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
            // Bands after the third are filled with 255, an opaque alpha in the four-band case.
            for (int b = 3; b < bands; ++b)
                p[b] = 255;
        }
    QelVImage image(pixels, width, height, bands, vips::VImage::FMTUCHAR, 1);
    // The transform looks at this tag when it accepts or refuses an input, so tests that need
    // another colour space retag the finished image.
    image.image()->Type = VIPS_INTERPRETATION_sRGB;
    return image;
}

// Writes one color element per entry, in list order, which is also the order the mask bands are
// expected in. to_string takes the uint8_t as an int, so 255 is written as digits and not as a
// character.
std::string Colors(const std::vector<TRgb>& colours)
{
    std::string text;
    for (const TRgb& c : colours)
        text += "<color RGB=\"" + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                std::to_string(c.b) + "\"/>";
    return text;
}

// Clearly different colours, so that each stripe belongs to one named colour only.
const std::vector<TRgb> kFive = {{255, 0, 0}, {0, 160, 0}, {0, 0, 255}, {255, 200, 0}, {120, 0, 160}};

} // namespace

TEST_F(VlrsTransform, TheRecordStartsWithItsDefaultsAndKeepsInsertionOrder)
{
    VLRSOptions options;
    EXPECT_EQ(options.maxGradientSteps, 256);
    EXPECT_EQ(options.max2ColorSteps, 256);
    EXPECT_EQ(options.max3ColorSteps, 40);
    EXPECT_EQ(options.maxDeltaE, 255.0);
    EXPECT_EQ(options.enabledOptimizations, 2);
    EXPECT_EQ(options.exportDeltaEChannel, 1);
    EXPECT_EQ(options.infoX, -1);
    EXPECT_EQ(options.infoY, -1);
    EXPECT_TRUE(options.colors.empty());
    // Room for 56 colours is reserved up front while the list is still empty, so capacity is
    // checked and not size.
    EXPECT_GE(options.colors.capacity(), 56u);
    ColorInput red;
    red.rgb[0] = 255;
    options.insert_color(red);
    // The same colour again must become a second entry: the list doesn't merge duplicates.
    options.insert_color(red);
    ASSERT_EQ(options.colors.size(), 2u);
    EXPECT_EQ(options.colors[1].rgb[0], 255);
}

TEST_F(VlrsTransform, TheElementReadsIntoTheOptions)
{
    struct Case {
        const char* attributes;
        // A plain function pointer, so the lambdas below can't capture anything and judge only the
        // options they are given.
        void (*check)(const VLRSOptions&);
    };
    const Case cases[] = {
        {"",
         [](const VLRSOptions& o) {
             EXPECT_EQ(o.maxGradientSteps, 256);
             EXPECT_EQ(o.max2ColorSteps, 256);
             EXPECT_EQ(o.max3ColorSteps, 40);
             EXPECT_EQ(o.maxDeltaE, 255.0);
             EXPECT_EQ(o.deltaE, 6);
             EXPECT_EQ(o.colorOperation, 3);
             EXPECT_EQ(o.enabledOptimizations, 2);
             EXPECT_EQ(o.substractSeparationsFromRGB, 0);
             EXPECT_TRUE(o.colors.empty());
         }},
        {"maxDeltaE=\"20\" tolerance=\"10\" Fuzziness=\"3\"",
         [](const VLRSOptions& o) {
             // With both attributes present the tolerance of 10 ends up in maxDeltaE, not the 20
             // written under that name.
             EXPECT_EQ(o.maxDeltaE, 10.0);
             EXPECT_EQ(o.Fuzziness, 3.0);
         }},
        {"deltaE=\"LABcie2000\" colorOperation=\"Addition\" enabledOptimizations=\"bfssearch_improved\" "
         "substractSeparationsFromRGB=\"removergb\"",
         [](const VLRSOptions& o) {
             // The words are turned into the operation's numbers; the cases together cover several
             // words of each attribute.
             EXPECT_EQ(o.deltaE, 5);
             EXPECT_EQ(o.colorOperation, 1);
             EXPECT_EQ(o.enabledOptimizations, 3);
             EXPECT_EQ(o.substractSeparationsFromRGB, 2);
         }},
        {"deltaE=\"powRGBs\" colorOperation=\"avg\" enabledOptimizations=\"FinishLineOnDeltaIncrement\" "
         "substractSeparationsFromRGB=\"x\"",
         [](const VLRSOptions& o) {
             EXPECT_EQ(o.deltaE, 1);
             EXPECT_EQ(o.colorOperation, 2);
             EXPECT_EQ(o.enabledOptimizations, 1);
             // "x" is no known word and gives 0, whereas "removergb" gives 2 and "1" gives 1.
             EXPECT_EQ(o.substractSeparationsFromRGB, 0);
         }},
        {"deltaE=\"other\" colorOperation=\"mul\" enabledOptimizations=\"0\" "
         "substractSeparationsFromRGB=\"1\"",
         [](const VLRSOptions& o) {
             // An unknown word falls back to 6, the same value an element without the attribute
             // gets.
             EXPECT_EQ(o.deltaE, 6);
             EXPECT_EQ(o.colorOperation, 0);
             // A written 0 is kept apart from a missing attribute, which would give 2.
             EXPECT_EQ(o.enabledOptimizations, 0);
             EXPECT_EQ(o.substractSeparationsFromRGB, 1);
         }},
        {"exportDeltaEChannel=\"0\" maxGradientSteps=\"12\" max2ColorSteps=\"8\" max3ColorSteps=\"0\" "
         "minDelta2ColorCombinations=\"1.5\" minDelta3ColorCombinations=\"2.5\" exportRGB=\"1\" "
         "targetDeltaE=\"0.75\" infoX=\"3\" infoY=\"4\" showStats=\"1\" showHistogram=\"1\" "
         "cacheBitMask=\"2\" "
         "exportCombinationImagesPathPrefix=\"/tmp/c\" exportCGATSGridSize=\"9\" "
         "exportCGATSPathPrefix=\"/tmp/g\" "
         "exportICCSegmentsSize=\"17\" exportICCFilePath=\"/tmp/l.icc\"",
         [](const VLRSOptions& o) {
             // The values in this case differ from the record's defaults where those are known, so
             // an attribute that was not read shows up. The zeros count as values too:
             // max3ColorSteps becomes 0 and not 40.
             EXPECT_EQ(o.exportDeltaEChannel, 0);
             EXPECT_EQ(o.maxGradientSteps, 12);
             EXPECT_EQ(o.max2ColorSteps, 8);
             EXPECT_EQ(o.max3ColorSteps, 0);
             EXPECT_EQ(o.minDelta2ColorCombinations, 1.5);
             EXPECT_EQ(o.minDelta3ColorCombinations, 2.5);
             EXPECT_EQ(o.exportRGB, 1);
             EXPECT_EQ(o.targetDeltaE, 0.75);
             EXPECT_EQ(o.infoX, 3);
             EXPECT_EQ(o.infoY, 4);
             EXPECT_EQ(o.showStats, 1);
             EXPECT_EQ(o.showHistogram, 1);
             EXPECT_EQ(o.cacheBitMask, 2);
             EXPECT_EQ(o.exportCombinationImagesPathPrefix, "/tmp/c");
             EXPECT_EQ(o.exportCGATSGridSize, 9);
             EXPECT_EQ(o.exportCGATSPathPrefix, "/tmp/g");
             EXPECT_EQ(o.exportICCSegmentsSize, 17);
             EXPECT_EQ(o.exportICCFilePath, "/tmp/l.icc");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        TColorJob fixture(std::string("<Vlrs ") + c.attributes + "/>");
        // Loading also refactors the transform, and the options are only filled by that
        // preparation, so nothing below makes sense if it fails.
        ASSERT_EQ(fixture.Load(), 0);
        EXPECT_EQ(Vlrs(fixture)->State(), NRipVlrsTransform::kStatePrepared);
        c.check(Vlrs(fixture)->Options());
    }
}

TEST_F(VlrsTransform, ColoursReadTheirAttributesAndMixFlags)
{
    // Mixes well-formed, partly numeric and missing attributes, with one child of another name
    // between the two colours.
    TColorJob fixture("<Vlrs tolerance=\"10\" maxDeltaE=\"20\" Fuzziness=\"2\">"
                      "<color RGB=\"255,0,0@&lt;Stop/&gt;\" enabledMixIDs=\"0,3\" colorID=\"1x\" group=\"2\" "
                      "gradientSteps=\"abc\"/>"
                      "<ignored RGB=\"1,2,3\"/>"
                      "<COLOR RGB=\"0,300,7\" tolerance=\"4.5\" Fuzziness=\"0.5\" gradientSteps=\"12\"/>"
                      "</Vlrs>");
    ASSERT_EQ(fixture.Load(), 0);
    const VLRSOptions& o = Vlrs(fixture)->Options();
    // The "ignored" child adds no entry while the upper-case "COLOR" does, so three children give
    // two colours.
    ASSERT_EQ(o.colors.size(), 2u);
    const ColorInput& first = o.colors[0];
    EXPECT_EQ(first.rgb[0], 255);
    EXPECT_EQ(first.rgb[1], 0);
    // The attribute is kept whole, with its XML escapes resolved, while the channel values come
    // from the numbers in front of the "@".
    EXPECT_EQ(first.gradient, "255,0,0@<Stop/>");
    // Whole numbers are read leniently here: "1x" gives its leading 1, and "abc" below gives 0.
    // Neither fails the load, unlike a bad number in RGB or enabledMixIDs.
    EXPECT_EQ(first.colorID, 1);
    EXPECT_EQ(first.group, 2);
    EXPECT_EQ(first.gradientSteps, 0);
    // A colour without its own tolerance or Fuzziness takes the element's; the second colour below
    // has its own and keeps them.
    EXPECT_EQ(first.tolerance, 10.0);
    EXPECT_EQ(first.Fuzziness, 2.0);
    // A given list switches on exactly the ids it names: "0,3" leaves the other 54 of the 56 flags
    // off.
    for (int k = 0; k < 56; ++k)
        EXPECT_EQ(first.enabledMixIDs[k] != 0, k == 0 || k == 3) << k;
    const ColorInput& second = o.colors[1];
    // Channel values are not clamped but cut to eight bits, so 300 becomes 300 - 256 = 44.
    EXPECT_EQ(second.rgb[1], uint8_t(300 & 0xFF));
    EXPECT_EQ(second.rgb[2], 7);
    EXPECT_EQ(second.colorID, -1);
    EXPECT_EQ(second.group, 0);
    EXPECT_EQ(second.gradientSteps, 12);
    EXPECT_EQ(second.tolerance, 4.5);
    EXPECT_EQ(second.Fuzziness, 0.5);
    // Without enabledMixIDs, every flag is on.
    for (int k = 0; k < 56; ++k)
        EXPECT_NE(second.enabledMixIDs[k], 0) << k;
}

TEST_F(VlrsTransform, MixIdsOutsideTheFlagsAndUnreadableNumbersFailThePreparation)
{
    // Flags run from 0 to 55, so 56 is the first id too high and -1 the first too low. The 2 in
    // front of the 56 is valid, which shows that one bad id spoils the whole list.
    for (const char* colour : {"<color enabledMixIDs=\"2,56\"/>", "<color enabledMixIDs=\"-1\"/>",
                               "<color enabledMixIDs=\"1,x\"/>", "<color RGB=\"1,zz,3\"/>"}) {
        SCOPED_TRACE(colour);
        TColorJob fixture(std::string("<Vlrs>") + colour + "</Vlrs>");
        // Has to exist before Load, because the reports of the preparation are raised there.
        TCapturedErrors errors;
        EXPECT_EQ(fixture.Load(), -1);
        EXPECT_FALSE(errors.texts.empty());
        // Only the two out-of-range cases have a fixed message; for unreadable numbers any report
        // will do.
        if (std::strstr(colour, "56") || std::strstr(colour, "-1")) {
            EXPECT_TRUE(Contains(errors.texts, "EnabledMixID value exceeds maximum range."));
        }
        EXPECT_EQ(Vlrs(fixture)->State(), NRipVlrsTransform::kStateNone);
        QelVImage output;
        // A failed preparation must not let the image through later: the state stayed at none, so
        // linking reports and returns 1.
        EXPECT_EQ(Vlrs(fixture)->Link(Stripes(kFive, 1, 1), output), 1);
        EXPECT_TRUE(Contains(errors.texts, "Vlrs transformation error: error"));
    }
}

TEST_F(VlrsTransform, FiveNamedColoursGiveFiveMasksOverTheirAreas)
{
    // The extra channel is switched off and both mixing step counts are 0, which leaves one band
    // for each colour.
    TColorJob fixture(
        "<Vlrs exportDeltaEChannel=\"0\" max2ColorSteps=\"0\" max3ColorSteps=\"0\" deltaE=\"lab\">" +
        Colors(kFive) + "</Vlrs>");
    ASSERT_EQ(fixture.Load(), 0);
    constexpr int kColumns = 3, kHeight = 2;
    QelVImage design = Stripes(kFive, kColumns, kHeight), output;
    ASSERT_EQ(fixture.First()->Link(design, output), 0);
    ASSERT_EQ(output.Bands(), 5);
    EXPECT_EQ(output.BandFmt(), vips::VImage::FMTUCHAR);
    const std::vector<uint8_t> masks = Bytes(output);
    const int width = 5 * kColumns;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < width; ++x)
            for (int band = 0; band < 5; ++band) {
                // Samples are interleaved with five bands: x 4, y 1, band 1 is at (15 + 4) * 5 + 1
                // = 96.
                const uint8_t value = masks[(size_t(y) * width + size_t(x)) * 5 + size_t(band)];
                // 255 is "colour not used".
                EXPECT_EQ(value != 255, x / kColumns == band) << "x " << x << " band " << band;
            }
}

TEST_F(VlrsTransform, TheInputIsBroughtToEightBitRgbOrRefused)
{
    const std::string list = "<Vlrs exportDeltaEChannel=\"0\" max2ColorSteps=\"0\" max3ColorSteps=\"0\">" +
                             Colors(kFive) + "</Vlrs>";
    // The plain 8-bit sRGB design sets the expected bytes; each variant must then match them
    // exactly.
    TColorJob reference(list);
    ASSERT_EQ(reference.Load(), 0);
    QelVImage design = Stripes(kFive, 2, 1), expected;
    ASSERT_EQ(reference.First()->Link(design, expected), 0);
    struct Case {
        const char* name;
        QelVImage input;
    };
    const Case cases[] = {
        {"16 bits", design.qelBpc(16)},
        {"alpha band", Stripes(kFive, 2, 1, 4)},
        {"tagged RGB", NRipImageTags::Retagged(design, VIPS_INTERPRETATION_RGB)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new job for every case, so no state left by an earlier link can influence the result.
        TColorJob fixture(list);
        ASSERT_EQ(fixture.Load(), 0);
        QelVImage output;
        ASSERT_EQ(fixture.First()->Link(c.input, output), 0);
        EXPECT_EQ(Bytes(output), Bytes(expected));
    }
    TColorJob cmyk(list);
    ASSERT_EQ(cmyk.Load(), 0);
    TCapturedErrors errors;
    QelVImage output;
    // Same sample layout as the accepted alpha case; only the tag differs. The refusal therefore
    // follows the colour space and not the number of bands.
    EXPECT_EQ(cmyk.First()->Link(NRipImageTags::Retagged(Stripes(kFive, 1, 1, 4), VIPS_INTERPRETATION_CMYK),
                                 output),
              1);
    EXPECT_TRUE(Contains(errors.texts, "Vlrs transformation error: Invalid color space"));
}

TEST_F(VlrsTransform, AnInformationRunGivesAOneByOneWhiteOnEveryLink)
{
    // The defaults of infoX and infoY are -1, so 0,0 is a real pixel position and asks for an
    // information run.
    TColorJob fixture("<Vlrs infoX=\"0\" infoY=\"0\">" + Colors(kFive) + "</Vlrs>");
    ASSERT_EQ(fixture.Load(), 0);
    // The second pass links the same transform again, to show that the information state stays and
    // doesn't turn into a normal separation.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QelVImage output;
        ASSERT_EQ(fixture.First()->Link(Stripes(kFive, 2, 2), output), 0);
        EXPECT_EQ(Vlrs(fixture)->State(), NRipVlrsTransform::kStateInformation);
        EXPECT_EQ(output.Xsize(), 1);
        EXPECT_EQ(output.Ysize(), 1);
        EXPECT_EQ(output.Bands(), 1);
        EXPECT_EQ(output.Type(), VIPS_INTERPRETATION_RGB);
        EXPECT_EQ(Bytes(output), std::vector<uint8_t>{255});
    }
}

TEST_F(VlrsTransform, ADeviceLinkRunConvertsEveryLaterLinkThroughItsProfile)
{
    TColorJob fixture("<Vlrs exportICCSegmentsSize=\"5\" exportDeltaEChannel=\"0\" max3ColorSteps=\"0\">" +
                      Colors({{255, 0, 0}, {0, 0, 255}}) + "</Vlrs>");
    ASSERT_EQ(fixture.Load(), 0);
    const QelVImage design = Stripes({{255, 0, 0}, {0, 0, 255}}, 2, 2);
    QelVImage first, second;
    // The first link makes the device link profile and moves the state on from prepared; the link
    // after it finds the profile already there.
    ASSERT_EQ(fixture.First()->Link(design, first), 0);
    EXPECT_EQ(Vlrs(fixture)->State(), NRipVlrsTransform::kStateDeviceLink);
    EXPECT_EQ(first.Xsize(), design.Xsize());
    EXPECT_EQ(first.Ysize(), design.Ysize());
    ASSERT_EQ(fixture.First()->Link(design, second), 0);
    // Both links must give the same bytes, so the first result has to come through the profile as
    // well and not straight from the separation.
    EXPECT_EQ(Bytes(second), Bytes(first));

    // A copy carries the element but not the profile or the state: it links
    // "error", and both close without closing the one profile twice.
    NRipVlrsTransform copy;
    copy.Clone(*fixture.First());
    EXPECT_EQ(copy.State(), NRipVlrsTransform::kStateNone);
    // Refactoring succeeds on the copy, so the error below comes from the missing preparation and
    // not from a missing refactored element.
    EXPECT_EQ(copy.Refactor(0, nullptr), 0);
    TCapturedErrors errors;
    QelVImage output;
    EXPECT_EQ(copy.Link(design, output), 1);
    EXPECT_TRUE(Contains(errors.texts, "Vlrs transformation error: error"));
}

TEST_F(VlrsTransform, AnUnpreparedTransformReportsError)
{
    // Never given an element, so it is still unprepared; it must report the same error as a
    // transform whose preparation failed.
    NRipVlrsTransform alone;
    TCapturedErrors errors;
    QelVImage output;
    EXPECT_EQ(alone.Link(Stripes(kFive, 1, 1), output), 1);
    EXPECT_TRUE(Contains(errors.texts, "Vlrs transformation error: error"));
}
