// The gradient transform: ramp indexes and runs, border lines, strips in
// RGB and CMYK (inverted samples), the refused percent base, an empty
// percentage list, the colour substitution's outcomes through a fake colour
// library, the missing job; the composition label's text, formats and font
// registration, and the second refactoring.
#include "TextTransformTestSupport.h"

#include "NGradient.h"
#include "NRipGradientTransform.h"
#include "TCmmProfileRef.h"

using colourtest::TColorJob;
using texttest::Area;
using texttest::Plain;
using transformtest::Bytes;
using transformtest::TCapturedErrors;

namespace {

// Two colour stops, each written as components, an @ and a position: red at 0 and blue at 255.
// Since 100 percent falls on index 0, red is the full-strength end in the tests that use this
// ramp.
const char* const kRgbRamp = "255,0,0@0;0,0,255@255";

// The attributes go into the tag as they stand, so the caller writes their quotes and escapes. The
// ramp becomes the element's text, and profiles are switched off for the strip.
std::string Element(const std::string& attributes, const std::string& ramp = kRgbRamp,
                    const std::string& space = "RGB")
{
    return "<Gradient Space=\"" + space + "\" UseProfile=\"N\" " + attributes + ">" + ramp + "</Gradient>";
}

// The ramp as the transform reads it.
NGradient Ramp(const std::string& ramp = kRgbRamp, const std::string& space = "RGB")
{
    NXML xml;
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(xml.SetAsString(Element("", ramp, space)));
    return NGradient(xml, nullptr, nullptr, 0, nullptr);
}

// The expected colour comes from the same NGradient class the transform reads, so these tests
// check which ramp index lands where and not the interpolation itself. The runs test passes index
// 9999, which relies on operator[] taking an index past the ramp's end.
std::vector<uint8_t> Pixel(const NGradient& ramp, unsigned index, unsigned bands, bool invert = false)
{
    std::vector<uint8_t> v(bands);
    ramp[index].Value(bands, v.data());
    // For the ink spaces the strip holds 255 minus the component, so a component of 10 is expected
    // as 245.
    if (invert)
        for (uint8_t& b : v)
            b = uint8_t(255 - b);
    return v;
}

class GradientTransform : public texttest::TFontFixture {
protected:
    void SetUp() override
    {
        // The colour model keeps the transform of its first interpolation
        // for the process; made here, it is not counted as left open.
        static const bool warmed = [] { return Ramp()[128].Components() > 0; }();
        (void)warmed;
        // Comes after the warm-up above, so the transform kept for the process already exists when
        // the base fixture starts. In the opposite order it would appear during the first test
        // that interpolates a colour.
        TFontFixture::SetUp();
    }
    // Loads the job and links its first transform. A failed load gives -1, so a test that expects
    // Link's own refusal, 1, cannot pass because of a ticket that never loaded.
    int32_t Run(TColorJob& job, const QelVImage& input, QelVImage& output)
    {
        const int32_t loaded = job.Load();
        EXPECT_EQ(loaded, 0);
        return loaded == 0 ? job.First()->Link(input, output) : -1;
    }
};

TEST(GradientRampIndex, PercentagesMapOntoTheRamp)
{
    // The rows fit (steps - 1) * (1 - p / base), rounded. For 50 of 100 that is 255 * 0.5 = 127.5,
    // so 128; for 60 of 100 on two steps it is 0.4, so 0. The result is signed and not clamped:
    // 120 gives -51 and -5 gives 267.75, so 268. A caller has to test the range before it indexes
    // the ramp.
    const struct {
        unsigned steps;
        double base, p;
        int64_t index;
    } rows[] = {{256, 100, 100, 0}, {256, 100, 0, 255}, {256, 100, 50, 128}, {256, 200, 100, 128},
                {256, 100, 120, -51}, {256, 100, -5, 268}, {2, 100, 60, 0}, {2, 100, 40, 1}};
    for (const auto& row : rows)
        EXPECT_EQ(NRipGradientTransform::RampIndex(row.steps, row.base, row.p), row.index) << row.p;
}

TEST(GradientLabelFormat, OnlyLiteralTextDecimalsPercentAndLineFeedsAreRead)
{
    std::string text;
    // Each %d takes the next value of the list in turn, and %% prints one percent sign and takes
    // none.
    EXPECT_TRUE(NRipGradientTransform::FormatLabel("C: %d%% M: %d\n", {100, 50}, text));
    EXPECT_EQ(text, "C: 100% M: 50\n");
    // Two values are passed, so "%d %d %d" fails for want of a third. "50%" ends in a lone percent
    // sign, and "%5d" shows that even a width before the d is refused.
    for (const char* refused : {"%s", "%d %d %d", "%n", "%x", "50%", "%5d"})
        EXPECT_FALSE(NRipGradientTransform::FormatLabel(refused, {1, 2}, text)) << refused;
    // Output is bounded to the label's 1023 bytes, never cut inside a
    // character.
    std::string longFormat;
    // A turn prints three bytes, two for the accented letter and one for the percent sign, so 400
    // turns would print 1200 bytes and pass the limit of 1023.
    for (int i = 0; i < 400; ++i)
        longFormat += "\xC3\xA9%%";
    // An empty value list is accepted here, because the format has no %d to fill.
    ASSERT_TRUE(NRipGradientTransform::FormatLabel(longFormat, {}, text));
    EXPECT_LE(text.size(), 1023u);
    // A byte whose top two bits are 10 continues a UTF-8 character. Together with the length check
    // below, this says the text ends after a whole three-byte unit, on its percent sign.
    EXPECT_NE(uint8_t(text.back()) & 0xC0, 0x80);
    EXPECT_EQ(text.size() % 3, 0u);
}

TEST_F(GradientTransform, RunsTakeTheRampColoursAtTheirPercentages)
{
    const NGradient ramp = Ramp();
    // The strip is 10 pixels wide and shared evenly among the percentages. Three of them give
    // borders at 10/3 and 20/3, rounded to 3 and 7. The indexes follow RampIndex: 25 percent is
    // 255 * 0.75 = 191.25, so 191, and 75 percent is 63.75, so 64.
    const struct {
        const char* percentages;
        std::vector<std::pair<int, unsigned>> runs; // (first pixel, ramp index), to the next run
    } rows[] = {
        {"100", {{0, 0}}},
        {"100,50,0", {{0, 0}, {3, 128}, {7, 255}}},
        {"25,75", {{0, 191}, {5, 64}}},
        // Above the base or below 0: white.
        {"120,-5", {{0, 9999}, {5, 9999}}},
        // A list of reals is a list, not one number.
        {"99.9,0.1", {{0, 0}, {5, 255}}},
    };
    for (const auto& row : rows) {
        // The strip covers columns 1 to 10 and rows 1 to 2 of a 12 x 4 image filled with 7. One
        // pixel is left free on each side, so a strip that is shifted or too large shows.
        TColorJob job(Element(std::string("percentages=\"") + row.percentages + "\" width=\"10px\" height=\"2px\" left=\"1px\" top=\"1px\""));
        QelVImage output;
        ASSERT_EQ(Run(job, Plain(12, 4, 7, 3, VIPS_INTERPRETATION_MULTIBAND), output), 0) << row.percentages;
        const std::vector<uint8_t> strip = Area(output, 1, 1, 10, 2);
        for (size_t r = 0; r < row.runs.size(); ++r) {
            // A run ends where the next one starts, and the last ends at the strip's width of 10.
            const int end = r + 1 < row.runs.size() ? row.runs[r + 1].first : 10;
            const std::vector<uint8_t> expected = Pixel(ramp, row.runs[r].second, 3);
            // Both rows are compared, as the runs go across and have to be the same on each line.
            // The bytes are row by row, three to a pixel.
            for (int y = 0; y < 2; ++y)
                for (int x = row.runs[r].first; x < end; ++x)
                    ASSERT_EQ(std::vector<uint8_t>(strip.begin() + (y * 10 + x) * 3, strip.begin() + (y * 10 + x) * 3 + 3),
                              expected)
                        << row.percentages << " x " << x;
        }
        // Outside the strip the image stays.
        EXPECT_EQ(Area(output, 0, 0, 1, 1), std::vector<uint8_t>(3, 7));
    }
}

TEST_F(GradientTransform, TheBorderFramesTheStripAndIgnoresTextAfterTheSeparator)
{
    // 0 percent is ramp index 255, so the inside is blue and stands out from the green border. The
    // "@17" after the border colour must have no effect.
    TColorJob job(Element("percentages=\"0\" width=\"6px\" height=\"4px\" borderColor=\"0,255,0@17\""));
    QelVImage output;
    ASSERT_EQ(Run(job, Plain(6, 4, 0, 3, VIPS_INTERPRETATION_MULTIBAND), output), 0);
    const std::vector<uint8_t> pixels = Bytes(output);
    const std::vector<uint8_t> inside = Pixel(Ramp(), 255, 3);
    const std::vector<uint8_t> green = {0, 255, 0};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // The border is one pixel wide and lies within the 6 x 4 strip, which leaves 4 x 2
            // pixels for the gradient.
            const bool edge = x == 0 || y == 0 || x == 5 || y == 3;
            const std::vector<uint8_t> got(pixels.begin() + (y * 6 + x) * 3, pixels.begin() + (y * 6 + x) * 3 + 3);
            EXPECT_EQ(got, edge ? green : inside) << x << "," << y;
        }
}

TEST_F(GradientTransform, CmykStripsCarryInvertedSamples)
{
    const std::string ramp = "0,0,0,0@0;255,255,255,255@255";
    const NGradient gradient = Ramp(ramp, "CMYK");
    // Two percentages on 4 pixels make two runs of 2 pixels: 100 percent at ramp index 0 and 0
    // percent at index 255.
    TColorJob job(Element("percentages=\"100,0\" width=\"4px\" height=\"1px\"", ramp, "CMYK"));
    QelVImage output;
    ASSERT_EQ(Run(job, Plain(4, 1, 0, 4, VIPS_INTERPRETATION_MULTIBAND), output), 0);
    const std::vector<uint8_t> pixels = Bytes(output);
    // The first four bytes are the first pixel, from the first run. Bytes 12 to 15, checked next,
    // are the last pixel, from the second run.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), Pixel(gradient, 0, 4, true));
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 12, pixels.end()), Pixel(gradient, 255, 4, true));
}

TEST_F(GradientTransform, ASmallStripLeavesTheImageAlone)
{
    const QelVImage input = Plain(5, 5, 9, 3, VIPS_INTERPRETATION_MULTIBAND);
    for (const char* size : {"width=\"0px\" height=\"3px\"", "width=\"3px\" height=\"0.4\""}) {
        TColorJob job(Element(size));
        QelVImage output;
        // A strip too small to paint is not an error: Link returns 0 and the output still has to
        // be filled, with the input's own bytes.
        ASSERT_EQ(Run(job, input, output), 0) << size;
        EXPECT_EQ(Bytes(output), Bytes(input)) << size;
    }
}

TEST_F(GradientTransform, AStripBeyondTheImageGrowsIt)
{
    // The strip ends at 10 + 4 = 14 across, past the image's 5, so the width grows. Down, it ends
    // at 3 + 2 = 5, which just fits, so the height stays.
    TColorJob job(Element("width=\"4px\" height=\"2px\" left=\"10px\" top=\"3px\""));
    QelVImage output;
    ASSERT_EQ(Run(job, Plain(5, 5, 9, 3, VIPS_INTERPRETATION_MULTIBAND), output), 0);
    EXPECT_EQ(output.Xsize(), 14);
    EXPECT_EQ(output.Ysize(), 5);
}

TEST_F(GradientTransform, AZeroPercentBaseIsRefusedAndNoPercentagesPaintWhite)
{
    {
        // The inner block ends this capture and its job before the next job is built.
        TCapturedErrors errors;
        TColorJob job(Element("percentbase=\"0\" width=\"4px\" height=\"2px\""));
        QelVImage output;
        // RampIndex scales a percentage by the base, which has no meaning for 0, so Link refuses
        // with 1 and logs the base it read.
        EXPECT_EQ(Run(job, Plain(4, 2, 9, 3, VIPS_INTERPRETATION_MULTIBAND), output), 1);
        ASSERT_FALSE(errors.texts.empty());
        EXPECT_EQ(errors.texts.back(), "Gradient transformation error: Invalid percent base 0");
    }
    TColorJob job(Element("percentages=\"\" width=\"4px\" height=\"2px\""));
    QelVImage output;
    ASSERT_EQ(Run(job, Plain(4, 2, 9, 3, VIPS_INTERPRETATION_MULTIBAND), output), 0);
    // The input was filled with 9, so 255 in all 24 bytes shows that the strip was painted and not
    // skipped.
    EXPECT_EQ(Bytes(output), std::vector<uint8_t>(4 * 2 * 3, 255));
}

TEST_F(GradientTransform, AStripOfAnotherInterpretationNeedsAJob)
{
    TCapturedErrors errors;
    // TColorJob would supply a job, so the object, the manager and the transform are put together
    // by hand here. The parsed XML is passed on as a raw pointer, and the local variable keeps it
    // alive for the whole test.
    auto ticket = transformtest::Xml("<Object Id=\"1\" SourceID=\"5\"/>");
    NRipObject object("Object", ticket.get(), nullptr);
    ASSERT_EQ(object.Refactor(0, nullptr), 0);
    NRipTransformManager manager;
    manager.SetParent(&object);
    auto list = transformtest::Xml("<Object><Transformations>" + Element("width=\"2px\" height=\"2px\"") +
                                   "</Transformations></Object>");
    ASSERT_EQ(manager.SetData(list.get()), 0);
    NRipTransform* t = manager.GetTransformationsPtr()->front();
    // Refactoring succeeds without a job; the lack of one only shows in Link, where the strip has
    // to be brought to the image's interpretation.
    ASSERT_EQ(t->Refactor(0, nullptr), 0);
    QelVImage output;
    EXPECT_EQ(t->Link(Plain(2, 2, 0, 3, VIPS_INTERPRETATION_MULTIBAND), output), 1);
    ASSERT_FALSE(errors.texts.empty());
    EXPECT_EQ(errors.texts.back(), "Gradient transformation error: Missing job");
}

// A fake host colour library: its answer to the describe-output request and
// what it writes into the record.
struct TFakeLibrary {
    // Returned for request 100. The outcomes test uses -1 for a refusal, 1 to go on without the
    // record's description, and 0 for a filled record.
    int32_t describeAnswer = 0;
    // Returned for each request other than 100.
    int32_t laterAnswer = 0;
    std::string path;
    int32_t model = 0, channels = 0, bits = 0;
    // Fills the path field with letters and leaves out the closing zero, so a reader that looks
    // for the end without a limit would run past the field.
    bool unterminatedPath = false;
    // The request numbers in the order they came, so a test can check which came first or that
    // none came.
    std::vector<int32_t> requests;

    // Static, so that it can be passed as a plain function pointer; the instance comes back
    // through the user argument.
    static int32_t Call(int32_t request, void* record, void* user)
    {
        auto* self = static_cast<TFakeLibrary*>(user);
        self->requests.push_back(request);
        if (request != 100)
            return self->laterAnswer;
        // The record is written by byte offset: three 4-byte integers at 0, 4 and 8, and the path
        // at 17549. memcpy is used because it needs no alignment, and the path's offset is odd. If
        // the record's layout changes, these offsets have to change with it.
        auto* bytes = static_cast<unsigned char*>(record);
        std::memcpy(bytes + 0, &self->model, 4);
        std::memcpy(bytes + 4, &self->channels, 4);
        std::memcpy(bytes + 8, &self->bits, 4);
        // One branch writes 512 letters and no zero. The other copies size() + 1 bytes, so the
        // path's closing zero goes with it.
        if (self->unterminatedPath)
            std::memset(bytes + 17549, 'a', 512);
        else
            std::memcpy(bytes + 17549, self->path.c_str(), self->path.size() + 1);
        return self->describeAnswer;
    }
};

// The two return codes have to be given, while the record's contents have defaults, so a row that
// tests only the codes stays short.
TFakeLibrary Library(int32_t describe, int32_t later, const std::string& path = "", int32_t model = 0,
                     int32_t channels = 0, int32_t bits = 0, bool unterminated = false)
{
    TFakeLibrary library;
    library.describeAnswer = describe;
    library.laterAnswer = later;
    library.path = path;
    library.model = model;
    library.channels = channels;
    library.bits = bits;
    library.unterminatedPath = unterminated;
    return library;
}

// The path the framework gives for its working RGB profile.
std::string WorkingRgbPath()
{
    TCmmProfileRef profile(qelCMM_GetWorkingProfile(int(NColor::SpaceNative2CMM(NColor::kSpaceRGB))));
    // The buffer starts as zeros and one byte less than its size is offered to the call, so the
    // text ends in a zero even when the path fills it.
    char path[512] = {};
    EXPECT_EQ(qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoPath, path, sizeof path - 1), 0);
    return path;
}

TEST_F(GradientTransform, TheHostsColourSubstitutionOutcomes)
{
    // With -1 the describe request itself fails. With 1 it passes, and the -1 given to a later
    // request makes Link fail with the other message. With 0 the record counts, and a malformed
    // one is passed over without failing the strip.
    const struct {
        const char* label;
        TFakeLibrary library;
        int32_t linked;
        const char* message;
    } rows[] = {
        {"refused", Library(-1, 0), 1, "Gradient transformation error: Color substitution error"},
        {"kept", Library(1, -1), 1, "Gradient transformation error: Gradient substitution error"},
        {"answered", Library(0, 0, WorkingRgbPath(), 3, 0, 16), 0, nullptr},
        // A path that does not end inside its field and a channel count
        // outside the table are no answer.
        {"malformed", Library(0, 0, "", 6, 99, 8, true), 0, nullptr},
    };
    for (const auto& row : rows) {
        TCapturedErrors errors;
        // A copy, because the rows are const and Call appends to requests through the pointer it
        // is given. It is declared before the job, so it outlives it.
        TFakeLibrary library = row.library;
        // The name attribute is what makes the transform ask the library.
        TColorJob job(Element("name=\"PANTONE 186 C\" width=\"2px\" height=\"1px\""));
        job.job->SetColorSustitutionFn(&TFakeLibrary::Call, &library);
        QelVImage output;
        EXPECT_EQ(Run(job, Plain(2, 1, 0, 3, VIPS_INTERPRETATION_MULTIBAND), output), row.linked) << row.label;
        ASSERT_FALSE(library.requests.empty()) << row.label;
        // Describing the output has to come first; what is asked later depends on the answer.
        EXPECT_EQ(library.requests.front(), 100) << row.label;
        if (row.message) {
            ASSERT_FALSE(errors.texts.empty()) << row.label;
            EXPECT_EQ(errors.texts.back(), row.message) << row.label;
        }
    }
    // Without a name the library is not asked.
    TFakeLibrary library;
    TColorJob job(Element("width=\"2px\" height=\"1px\""));
    job.job->SetColorSustitutionFn(&TFakeLibrary::Call, &library);
    QelVImage output;
    EXPECT_EQ(Run(job, Plain(2, 1, 0, 3, VIPS_INTERPRETATION_MULTIBAND), output), 0);
    EXPECT_TRUE(library.requests.empty());
}

TEST_F(GradientTransform, TheLabelPrintsTheFullStrengthColourInItsModel)
{
    // The colour model keeps CMYK as 255 minus the ink.
    const std::string cmyk = "0,127,255,255@0;255,255,255,255@255";
    // Ink is 255 minus the component, as a share of 255: C is 255 - 0, so 100%, and M is 255 - 127
    // = 128, so 50.2 and printed as 50%. RGB prints its components unscaled. The composition word
    // is read without regard to case, but only "vertical" stacks the lines, and "V" does not. In
    // the last row the attribute holds a backslash and an n, which print as a line feed.
    const struct {
        std::string attributes;
        std::string ramp, space;
        std::string text;
    } rows[] = {
        {"composition=\"cmyk\"", cmyk, "CMYK", "C: 100% M: 50% Y: 0% K: 0%"},
        {"composition=\"CMYK\" arrange=\"vertical\"", cmyk, "CMYK", "C: 100%\nM: 50%\nY: 0%\nK: 0%"},
        {"composition=\"CMYK\" arrange=\"V\"", cmyk, "CMYK", "C: 100% M: 50% Y: 0% K: 0%"},
        {"composition=\"RGB\"", "10,20,30@0;255,255,255@255", "RGB", "R: 10 G: 20 B: 30"},
        {"composition=\"RGB\" formater=\"%d/%d/%d\\n%%\"", "10,20,30@0;255,255,255@255", "RGB",
         "10/20/30\n%"},
    };
    for (const auto& row : rows) {
        // The reference is the plain text rendering, with bright glyphs on 0. With invert="yes" on
        // an image filled with 0, the label can be compared with it sample by sample.
        TColorJob job(Element(row.attributes + " invert=\"yes\" width=\"300px\"", row.ramp, row.space));
        QelVImage output;
        ASSERT_EQ(Run(job, Plain(320, 120, 0), output), 0) << row.text;
        // The font is read back after the job has loaded, because refactoring in composition mode
        // replaces fontname; the name in the ticket would give a different reference.
        const std::string font = texttest::Attribute(*job.First(), "fontname") + " " +
                                 texttest::Attribute(*job.First(), "fontface") + " 12";
        // Drawn with the job's own font map, at the label's width of 300 and at 72 dpi, so that
        // the line breaks and glyphs match the transform's.
        const QelVImage reference = QelVImage::qelText(row.text.c_str(), font.c_str(), 300, 0, 72, 72,
                                                       texttest::Fonts(job).FontMap());
        EXPECT_LE(texttest::MaxDifference(Area(output, 0, 0, reference.Xsize(), reference.Ysize()), Bytes(reference)),
                  1)
            << row.text;
    }
}

TEST_F(GradientTransform, ACallersFormatWithOtherDirectivesIsRefused)
{
    TCapturedErrors errors;
    // In printf, %s reads through a pointer and %n writes through one. FormatLabel turns down
    // both, and Link passes the refusal on as 1 with its own message.
    TColorJob job(Element("composition=\"RGB\" formater=\"%s%n\" width=\"100px\""));
    QelVImage output;
    EXPECT_EQ(Run(job, Plain(100, 40, 0), output), 1);
    ASSERT_FALSE(errors.texts.empty());
    EXPECT_EQ(errors.texts.back(), "Gradient transformation error: Invalid label format");
}

TEST_F(GradientTransform, RefactoringRegistersTheLabelsFontOnlyInCompositionMode)
{
    {
        // Without a composition there is no label to draw, so the font name stays as written and
        // nothing enters the font cache.
        TColorJob job(Element("width=\"2px\" fontname=\"Arial\""));
        ASSERT_EQ(job.Load(), 0);
        EXPECT_EQ(texttest::Attribute(*job.First(), "fontname"), "Arial");
        EXPECT_TRUE(texttest::Fonts(job).Cache().empty());
    }
    {
        TColorJob job(Element("composition=\"RGB\""));
        ASSERT_EQ(job.Load(), 0);
        // Refactoring puts the registered font's name in place of the default one, and the cache
        // then holds just that font.
        EXPECT_NE(texttest::Attribute(*job.First(), "fontname"), "Arial");
        EXPECT_EQ(texttest::Fonts(job).Cache().size(), 1u);
        // The second refactoring does nothing and succeeds.
        EXPECT_EQ(job.First()->Refactor(0, nullptr), 0);
    }
    TCapturedErrors errors;
    TColorJob job(Element("composition=\"RGB\" fontID=\"8\""));
    // The job has no source 8, so the fault already shows while loading, before any image is
    // linked.
    EXPECT_EQ(job.Load(), -1);
    ASSERT_FALSE(errors.texts.empty());
    EXPECT_EQ(errors.texts.back(), "Gradient transformation error: Can't load font sourceID 8");
}

} // namespace

namespace {

// A Lab image of one colour in the engine's coded (LABQ) or signed 16-bit
// (LABS) encoding.
QelVImage LabImage(int width, int height, bool wide)
{
    // The size is multiplied as size_t, which keeps a large image from overflowing int. The buffer
    // is handed to the image below and is not freed here.
    auto* pixels = static_cast<float*>(std::malloc(size_t(width) * height * 3 * sizeof(float)));
    for (int i = 0; i < width * height; ++i) {
        // L 50 with a and b at 0 is a neutral grey. It differs from the strip's colour in all
        // three components, so an unpainted pixel cannot pass for a painted one.
        pixels[i * 3] = 50;
        pixels[i * 3 + 1] = pixels[i * 3 + 2] = 0;
    }
    QelVImage floats(pixels, width, height, 3, vips::VImage::FMTFLOAT, 1);
    floats.image()->Type = VIPS_INTERPRETATION_LAB;
    return wide ? floats.qelLab2LabS() : floats.qelLab2LabQ();
}

TEST_F(GradientTransform, LabStripsTakeTheImagesLabEncoding)
{
    // 8-bit Lab components: L 80, a 20, b -30.
    const std::string ramp = "204,148,98@0;255,128,128@255";
    for (const bool wide : {false, true}) {
        // The ramp's bytes are L * 2.55 and a or b plus 128: 80 * 2.55 = 204, 20 + 128 = 148 and
        // -30 + 128 = 98. The strip is smaller than the 6 x 3 image.
        TColorJob job(Element("percentages=\"100\" width=\"4px\" height=\"2px\"", ramp, "LAB"));
        QelVImage output;
        ASSERT_EQ(Run(job, LabImage(6, 3, wide), output), 0) << wide;
        // The coded form is first widened to the signed 16-bit one, so both encodings go through
        // the same last step to float Lab.
        QelVImage decoded = (wide ? output : output.qelLabQ2LabS()).qelLabS2Lab();
        // One pixel inside the strip, which is 12 bytes: three floats.
        std::vector<uint8_t> bytes = Bytes(decoded.extract_area(1, 1, 1, 1));
        float lab[3];
        std::memcpy(lab, bytes.data(), sizeof lab);
        // The tolerance allows for the rounding of the 8-bit ramp and of the encoding.
        EXPECT_NEAR(lab[0], 80, 1.5) << wide;
        EXPECT_NEAR(lab[1], 20, 1.5) << wide;
        EXPECT_NEAR(lab[2], -30, 1.5) << wide;
    }
}

TEST_F(GradientTransform, NChannelStripsKeepTheImagesBandsWithInvertedSamples)
{
    const std::string ramp = "10,20,30,40,50,60@0;0,0,0,0,0,0@255";
    const NGradient gradient = Ramp(ramp, "NCHA6");
    TColorJob job(Element("percentages=\"100\" width=\"2px\" height=\"1px\"", ramp, "NCHA6"));
    QelVImage output;
    ASSERT_EQ(Run(job, Plain(2, 1, 0, 6, VIPS_INTERPRETATION_MULTIBAND), output), 0);
    const std::vector<uint8_t> pixels = Bytes(output);
    // All six bands come from the ramp's first stop, which 100 percent selects, and are inverted
    // as for CMYK. The order of the bands is checked as well as their values.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 6), Pixel(gradient, 0, 6, true));
}

TEST_F(GradientTransform, AFailingRipColourModuleFailsTheStrip)
{
    TCapturedErrors errors;
    // The module's file does not exist. Run still expects the load to succeed, so the failure has
    // to come from Link, which returns 1.
    TColorJob job(Element("width=\"2px\" height=\"1px\""), "ResolutionX=\"72\" ResolutionY=\"72\"",
                  "<RipCMM Filename=\"/nonexistent/module.rcmm\"/>");
    QelVImage output;
    EXPECT_EQ(Run(job, Plain(2, 1, 0, 3, VIPS_INTERPRETATION_MULTIBAND), output), 1);
    EXPECT_FALSE(errors.texts.empty());
}

} // namespace
