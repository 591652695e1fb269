// The hue-saturation and colour replacement transforms: HSL ranges and the
// colour to replace from "LAB32" or "RGB", each through the colour-managed
// float round trip that brings the image back at 16 bits a sample.
#include "ColorTransformTestSupport.h"

#include "NRipHSLTransform.h"
#include "NRipReplaceColorTransform.h"
#include "qelCMM.h"

#include <cstdlib>

using colourtest::TColorJob;
using transformtest::Bytes;
using transformtest::TCapturedErrors;

namespace {

class HueTransforms : public colourtest::THandleBalance {};

// One row of RGB pixels.
QelVImage Pixels(const std::vector<uint8_t>& rgb)
{
    // The buffer comes from malloc and is handed to the image, so it is not freed here. The width
    // is the byte count divided by three, so the list has to hold whole pixels.
    auto* pixels = static_cast<uint8_t*>(std::malloc(rgb.size()));
    std::copy(rgb.begin(), rgb.end(), pixels);
    QelVImage image(pixels, int(rgb.size() / 3), 1, 3, vips::VImage::FMTUCHAR, 1);
    image.image()->Type = VIPS_INTERPRETATION_sRGB;
    return image;
}

std::vector<int> Shorts(const QelVImage& image)
{
    // The format is checked first, because the bytes are read in pairs below and any other sample
    // size would give nonsense. The values are widened to int, so later differences can be
    // negative.
    EXPECT_EQ(image.BandFmt(), vips::VImage::FMTUSHORT);
    const std::vector<uint8_t> bytes = Bytes(image);
    std::vector<uint16_t> values(bytes.size() / 2);
    std::memcpy(values.data(), bytes.data(), bytes.size());
    return std::vector<int>(values.begin(), values.end());
}

// Every 16-bit sample within `tolerance` of the 8-bit one widened.
void ExpectNear(const std::vector<int>& actual, const std::vector<int>& eightBit, int tolerance)
{
    // A length mismatch has to stop here, or the loop would read past the shorter list. An 8-bit
    // value becomes 16-bit by multiplying by 257, so 255 becomes 65535.
    ASSERT_EQ(actual.size(), eightBit.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], eightBit[i] * 257, tolerance) << "sample " << i;
}

// Checks that both the load and the link succeed. It returns the image even after a failure, so a
// caller may get an empty one in a test that has already failed.
QelVImage Linked(const std::string& element, const QelVImage& input)
{
    TColorJob fixture(element);
    EXPECT_EQ(fixture.Load(), 0);
    QelVImage output;
    EXPECT_EQ(fixture.First()->Link(input, output), 0) << element;
    return output;
}

} // namespace

// Red (hue 0), yellow (60) and blue (240).
const std::vector<uint8_t> kColours = {255, 0, 0, 255, 255, 0, 0, 0, 255};

TEST_F(HueTransforms, HueSaturationShiftsTheHuesOfItsRange)
{
    const QelVImage input = Pixels(kColours);
    // A turn of 180 takes red from 0 to 180, cyan, yellow from 60 to 240, blue, and blue from 240
    // to 420, which wraps to 60, yellow. In the last row only the 120 counts: red becomes green at
    // 120. The two turns added up, 300, would have made it magenta.
    const struct {
        const char* element;
        std::vector<int> expected; // 8-bit colours
    } rows[] = {
        {"<HueSaturation/>", {255, 0, 0, 255, 255, 0, 0, 0, 255}},
        {"<HueSaturation><A HueInc=\"180\"/></HueSaturation>", {0, 255, 255, 0, 0, 255, 255, 255, 0}},
        // Only 30..90 degrees: yellow turns to blue, red and blue stay.
        {"<HueSaturation><A HueInc=\"180\" HueRangeLeftHi=\"30\" HueRangeRightHi=\"90\"/></HueSaturation>",
         {255, 0, 0, 0, 0, 255, 0, 0, 255}},
        // 350..10 across 0: only red turns.
        {"<HueSaturation><A HueInc=\"180\" HueRangeLeftHi=\"350\" HueRangeRightHi=\"10\"/></HueSaturation>",
         {0, 255, 255, 255, 255, 0, 0, 0, 255}},
        // Two adjustments of the same hues: the later one wins (a third of a
        // turn).
        {"<HueSaturation><A HueInc=\"180\"/><B HueInc=\"120\"/></HueSaturation>",
         {0, 255, 0, 0, 255, 255, 255, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        const QelVImage output = Linked(row.element, input);
        EXPECT_EQ(output.Bands(), 3);
        // Three 8-bit steps are allowed for the trip through the profiles and float colour.
        ExpectNear(Shorts(output), row.expected, 3 * 257);
    }
}

TEST_F(HueTransforms, ReplaceColorChangesTheColoursNearItsTarget)
{
    // The target is red's own Lab value, computed here with the engine's functions and written
    // with three decimals, so that it lies well within the fuzziness of 20.
    float x = 0, y = 0, z = 0, l = 0, a = 0, b = 0;
    qelCMM_ConvertRgb2XYZ(&x, &y, &z, 1, 0, 0);
    qelCMM_ConvertXYZ2Lab_D50(&l, &a, &b, x, y, z);
    const std::string red = NString::StringWithFormat("%.3f,%.3f,%.3f", l, a, b);
    const QelVImage input = Pixels({255, 0, 0, 0, 255, 0, 255, 255, 255});
    const std::vector<int> unchanged = {255, 0, 0, 0, 255, 0, 255, 255, 255};
    // The second row gives both targets, red as LAB32 and green as RGB. Only red may change, so
    // LAB32 wins when both are present. The third has RGB alone, which is then used. Without any
    // adjustment nothing changes.
    const struct {
        std::string element;
        bool redChanges, greenChanges, whiteChanges;
    } rows[] = {
        {"<ReplaceColor/>", false, false, false},
        {"<ReplaceColor><A Fuzziness=\"20\" LightnessInc=\"-50\" LAB32=\"" + red +
             "\" RGB=\"0,255,0\"/></ReplaceColor>",
         true, false, false},
        {"<ReplaceColor><A Fuzziness=\"20\" LightnessInc=\"-50\" RGB=\"255,255,255\"/></ReplaceColor>", false,
         false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        const std::vector<int> out = Shorts(Linked(row.element, input));
        ASSERT_EQ(out.size(), 9u);
        const bool changes[] = {row.redChanges, row.greenChanges, row.whiteChanges};
        for (int pixel = 0; pixel < 3; ++pixel) {
            // The largest change among the three channels. It has to exceed 40 8-bit steps for a
            // target and stay under 3 for the others, so a result in between fails either way.
            int distance = 0;
            for (int c = 0; c < 3; ++c)
                distance = std::max(distance, std::abs(out[pixel * 3 + c] - unchanged[pixel * 3 + c] * 257));
            if (changes[pixel])
                EXPECT_GT(distance, 40 * 257) << "pixel " << pixel;
            else
                EXPECT_LT(distance, 3 * 257) << "pixel " << pixel;
        }
    }
}

TEST_F(HueTransforms, TheRoundTripKeepsTheImagesOwnProfile)
{
    // The input carries a profile of its own. Neither element has an adjustment, so the colours
    // should come back as they went in, within the tolerance.
    const QelVImage tagged = QelVImage(Pixels(kColours)).qelAssignCMM("@sRGB", 0);
    for (const char* element : {"<HueSaturation/>", "<ReplaceColor/>"}) {
        const QelVImage output = Linked(element, tagged);
        ExpectNear(Shorts(output), {255, 0, 0, 255, 255, 0, 0, 0, 255}, 3 * 257);
    }
}

TEST_F(HueTransforms, OutsideATransformablesManagerTheResultIsEmpty)
{
    TCapturedErrors errors;
    auto xml = transformtest::Xml("<HueSaturation><A HueInc=\"10\"/></HueSaturation>");
    auto replaceXml = transformtest::Xml("<ReplaceColor><A HueInc=\"10\"/></ReplaceColor>");
    // Made directly and not by a manager, so they can be given their data and linked but have no
    // manager to turn to.
    NRipHSLTransform hsl;
    NRipReplaceColorTransform replace;
    ASSERT_EQ(hsl.SetData(xml.get()), 0);
    ASSERT_EQ(replace.SetData(replaceXml.get()), 0);
    QelVImage output;
    // Without refactored data, then without a manager.
    EXPECT_EQ(hsl.Link(Pixels(kColours), output), 1);
    EXPECT_EQ(replace.Link(Pixels(kColours), output), 1);
    ASSERT_EQ(hsl.Refactor(0, nullptr), 0);
    ASSERT_EQ(replace.Refactor(0, nullptr), 0);
    EXPECT_EQ(hsl.Link(Pixels(kColours), output), 1);
    EXPECT_EQ(replace.Link(Pixels(kColours), output), 1);
    EXPECT_FALSE(output.isValid());
    // Unlike the gradient's missing job, this refusal is silent: the caller learns of it only from
    // the return value and the invalid output.
    EXPECT_TRUE(errors.texts.empty());
}
