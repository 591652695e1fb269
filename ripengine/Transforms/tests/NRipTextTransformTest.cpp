// The text and rule transforms: settings, font registration and its
// messages, the rendering compared with the text operation's own at the same
// resolution (the transforms add placement and colour matching only),
// escaping, clipping, alignment, placement scale, and the rule's cells.
#include "TextTransformTestSupport.h"

#include "NRipRuleTransform.h"
#include "NRipTextTransform.h"

using colourtest::TColorJob;
using texttest::Area;
using texttest::MaxDifference;
using texttest::Plain;
using transformtest::Bytes;
using transformtest::TCapturedErrors;

namespace {

// The output's resolutions as the job reads them.
std::string Resolutions(int x, int y)
{
    // X and Y are kept as separate elements so that a test can give the two axes different values.
    return "<ResolutionX>" + std::to_string(x) + "</ResolutionX><ResolutionY>" + std::to_string(y) +
           "</ResolutionY><ResolutionUnits>dpi</ResolutionUnits>";
}

// Run must come before Reference. Loading registers the font and writes its family and style back
// into the element, and Reference reads those attributes and the job's font map to build an
// independent rendering to compare with.
class TextTransform : public texttest::TFontFixture {
protected:
    // Loads and refactors the list, links the first transform on the input.
    int32_t Run(TColorJob& job, const QelVImage& input, QelVImage& output)
    {
        const int32_t loaded = job.Load();
        EXPECT_EQ(loaded, 0);
        // A failed load gives -1, which the tests can tell from the 0 of a link that worked and
        // the 1 of one that failed.
        return loaded == 0 ? job.First()->Link(input, output) : -1;
    }
    // The text operation's own rendering with the family the refactoring
    // registered, as the text transform describes the font.
    static QelVImage Reference(TColorJob& job, const std::string& markup, const std::string& sizeText, int box,
                               int alignment, double xres, double yres, const std::string& separator = ", ")
    {
        // The result reads "family, style size". The separator is a parameter because the rule
        // transform joins family and style with a space alone.
        const std::string font = texttest::Attribute(*job.First(), "fontname") + separator +
                                 texttest::Attribute(*job.First(), "fontface") + " " + sizeText;
        // The job's own font map is passed because the font was registered with that job; the
        // description has to be looked up among the same fonts the transform used.
        return QelVImage::qelText(markup.c_str(), font.c_str(), box, alignment, xres, yres,
                                  texttest::Fonts(job).FontMap());
    }
};

TEST_F(TextTransform, RefactoringRegistersTheDefaultFontAndWritesItsFamilyAndStyle)
{
    TColorJob job("<Text value=\"x\" fontname=\"Arial\" fontface=\"Normal\"/>");
    ASSERT_EQ(job.Load(), 0);
    // Without a fontID the requested "Arial" is not looked up: the default font is registered and
    // its own family name replaces the attribute.
    EXPECT_NE(texttest::Attribute(*job.First(), "fontname"), "Arial");
    EXPECT_FALSE(texttest::Attribute(*job.First(), "fontname").empty());
    EXPECT_EQ(texttest::Fonts(job).Cache().size(), 1u);
    // A second refactoring leaves the first one's data.
    EXPECT_EQ(job.First()->Refactor(0, nullptr), 0);
    // Still one entry, so the repeated call did not register the font again.
    EXPECT_EQ(texttest::Fonts(job).Cache().size(), 1u);
}

TEST_F(TextTransform, FontFailuresStopTheRefactoringWithTheirMessages)
{
    qeltest::TempDir dir;
    // The file exists but holds no font data, so source 3 resolves to a path and fails later, when
    // the family is read. Source 9 has no entry in the urls and fails at loading.
    const std::string notAFont = dir.write("plain.ttf", "not a font");
    const struct {
        // In the second row's message the family and style are both empty, which explains the
        // double space and the trailing one.
        const char* element;
        bool withBundle;
        const char* message;
    } rows[] = {
        {"<Text value=\"x\" fontID=\"9\"/>", true, "Text transformation error: Can't load font sourceID 9"},
        {"<Text value=\"x\" fontID=\"3\"/>", true, "Text transformation error: Can't read font family  and style "},
        {"<Text value=\"x\"/>", false, "Text transformation error: Default font not found"},
    };
    for (const auto& row : rows) {
        // The bundle has to be gone before the job loads, since the default font is looked for
        // during the refactoring inside Load.
        if (!row.withBundle)
            qelbundle::unregisterLoadedBundle(QEL_RIPENGINE_BUNDLE_DIR);
        TCapturedErrors errors;
        TColorJob job(row.element);
        // The sources are set before Load for the same reason: fontID is resolved while
        // refactoring.
        job.job->urls = {{"3", notAFont}};
        EXPECT_EQ(job.Load(), -1) << row.element;
        ASSERT_FALSE(errors.texts.empty()) << row.element;
        EXPECT_EQ(errors.texts.back(), row.message) << row.element;
        // The registration outlives the row, so it is put back for whatever runs next and needs
        // the default font.
        if (!row.withBundle)
            qelbundle::registerLoadedBundle(QEL_RIPENGINE_BUNDLE_DIR);
    }
}

TEST_F(TextTransform, AFontSourceIsRegisteredInsteadOfTheDefault)
{
    TColorJob job("<Text value=\"x\" fontID=\"4\"/>");
    job.job->urls = {{"4", std::string(QEL_RIPENGINE_BUNDLE_DIR) + "/Resources/HelveticaLight.ttf"}};
    ASSERT_EQ(job.Load(), 0);
    // A single entry shows that the default font was not registered beside the given one.
    ASSERT_EQ(texttest::Fonts(job).Cache().size(), 1u);
    EXPECT_EQ(texttest::Attribute(*job.First(), "fontname"),
              texttest::Fonts(job).Cache()[0].family.Data(NString::kEncodingUTF8));
}

TEST_F(TextTransform, TheRenderingIsTheTextOperationsPastedAtItsPlace)
{
    // "&" is escaped: an entity written in the value shows literally.
    TColorJob job("<Text value=\"A&amp;B &amp;amp;\" invert=\"yes\" left=\"7\" top=\"5\" fontsize=\"14.5\"/>");
    QelVImage output;
    ASSERT_EQ(Run(job, Plain(220, 60, 0), output), 0);
    // XML parsing turns the attribute into "A&B &amp;", and escaping each "&" gives "A&amp;B
    // &amp;amp;" again, the markup passed here. The element has no maxwidth, and the box that
    // matches is 500 wide.
    const QelVImage reference = Reference(job, "A&amp;B &amp;amp;", "14.5", 500, 0, 72, 72);
    ASSERT_TRUE(reference.isValid());
    ASSERT_GE(output.Xsize(), 7 + reference.Xsize());
    // A difference of one level is allowed because the pasted text has also been through colour
    // matching.
    EXPECT_LE(MaxDifference(Area(output, 7, 5, reference.Xsize(), reference.Ysize()), Bytes(reference)), 1);
    // Above and left of the box the input stays.
    EXPECT_EQ(MaxDifference(Area(output, 0, 0, 7, 60), std::vector<uint8_t>(7 * 60, 0)), 0);
}

TEST_F(TextTransform, WithoutInvertTheGlyphsAreDarkOnALightBox)
{
    TColorJob job("<Text value=\"Hi\" fontsize=\"20\"/>");
    QelVImage output;
    ASSERT_EQ(Run(job, Plain(120, 40, 255), output), 0);
    const QelVImage reference = Reference(job, "Hi", "20", 500, 0, 72, 72);
    // The same rendering is expected turned over: a reference sample of 255 inside a glyph becomes
    // 0, and the background of 0 becomes 255.
    EXPECT_LE(MaxDifference(Area(output, 0, 0, reference.Xsize(), reference.Ysize()),
                            transformtest::Inverted(Bytes(reference))),
              1);
}

TEST_F(TextTransform, AnEmptyValueLeavesTheInputAsItIs)
{
    TColorJob job("<Text value=\"\"/>");
    const QelVImage input = Plain(10, 10, 33);
    QelVImage output;
    ASSERT_EQ(Run(job, input, output), 0);
    // The link answers 1 here although nothing was rendered, because the output it hands back is
    // the invalid input.
    EXPECT_EQ(Bytes(output), Bytes(input));
    // Also when there is no input image: the output is that input.
    EXPECT_EQ(job.First()->Link(QelVImage(), output), 1);
}

TEST_F(TextTransform, WithoutAnInputTheOutputIsTheBareRendering)
{
    TColorJob job("<Text value=\"Hi\"/>");
    QelVImage output;
    ASSERT_EQ(Run(job, QelVImage(), output), 0);
    const QelVImage reference = Reference(job, "Hi", "12", 500, 0, 72, 72);
    // Nothing is pasted or matched to an image, so the bytes must be equal, with no tolerance. The
    // size of 12 is what the element gets without a fontsize.
    EXPECT_EQ(Bytes(output), transformtest::Inverted(Bytes(reference)));
}

TEST_F(TextTransform, AlignmentMovesTheTextInsideItsBox)
{
    const struct {
        const char* word;
        int alignment;
    } rows[] = {{"left", 0}, {"Center", 1}, {"Right", 2}};
    for (const auto& row : rows) {
        TColorJob job(std::string("<Text value=\"Hi\" invert=\"yes\" maxwidth=\"100\" alignment=\"") + row.word +
                      "\"/>");
        QelVImage output;
        ASSERT_EQ(Run(job, Plain(150, 30, 0), output), 0) << row.word;
        const QelVImage reference = Reference(job, "Hi", "12", 100, row.alignment, 72, 72);
        const int w = reference.Xsize();
        // The halves are rounded down separately, so the order of the arithmetic matters: for a
        // width of 31 the centre gives 50 - 15 = 35, where (100 - 31) / 2 would give 34.
        const int x = row.alignment == 1 ? 100 / 2 - w / 2 : row.alignment == 2 ? 100 - w : 0;
        EXPECT_LE(MaxDifference(Area(output, x, 0, w, reference.Ysize()), Bytes(reference)), 1) << row.word;
    }
}

TEST_F(TextTransform, AResolutionOfZeroCountsAsSeventyTwo)
{
    // Both axes are written as 0, yet the text must match a rendering at 72 by 72, with nothing
    // scaled away.
    TColorJob job("<Text value=\"Hi\" invert=\"yes\"/>", "", Resolutions(0, 0));
    QelVImage output;
    ASSERT_EQ(Run(job, Plain(60, 30, 0), output), 0);
    const QelVImage reference = Reference(job, "Hi", "12", 500, 0, 72, 72);
    EXPECT_LE(MaxDifference(Area(output, 0, 0, reference.Xsize(), reference.Ysize()), Bytes(reference)), 1);
}

TEST_F(TextTransform, AHigherResolutionRendersAndPlacesInItsPixels)
{
    // Lengths are in points, 72 to the inch. At 144 by 216, left 10 becomes 20 pixels, top 2
    // becomes 6 and maxwidth 50 becomes 100. Unequal axes reveal a swap of X and Y.
    TColorJob job("<Text value=\"Hi\" invert=\"yes\" left=\"10\" top=\"2\" maxwidth=\"50\"/>",
                  "", Resolutions(144, 216));
    QelVImage output;
    ASSERT_EQ(Run(job, Plain(200, 120, 0), output), 0);
    const QelVImage reference = Reference(job, "Hi", "12", 100, 0, 144, 216);
    EXPECT_LE(MaxDifference(Area(output, 20, 6, reference.Xsize(), reference.Ysize()), Bytes(reference)), 1);
}

TEST_F(TextTransform, AScaledObjectRendersAtTheScaledResolution)
{
    TColorJob job("<Text value=\"Hi\" invert=\"yes\" left=\"20\" fontsize=\"40\"/>");
    // The matrix is set before Run so that the scale is in place when the text is rendered and
    // placed.
    job.object->SetGlobalMatrix(QelVTransform(0.5, 0, 0, 0.5, 0, 0));
    QelVImage output;
    ASSERT_EQ(Run(job, Plain(100, 60, 0), output), 0);
    // The box is 500 points at 36 pixels per inch; the rendering at 0.98 of it.
    const QelVImage reference = Reference(job, "Hi", "40", 250, 0, 72 * 0.5 * 0.98, 72 * 0.5 * 0.98);
    // The placement follows the plain scale, 20 x 0.5 = 10; the factor 0.98 applies to the
    // rendering resolution and not to the position.
    EXPECT_LE(MaxDifference(Area(output, 10, 0, reference.Xsize(), reference.Ysize()), Bytes(reference)), 1);
}

TEST_F(TextTransform, TheTextMatchesTheImagesColourSpaceBandsAndDepth)
{
    const struct {
        int bands;
        VipsInterpretation type;
    } rows[] = {{3, VIPS_INTERPRETATION_sRGB}, {4, VIPS_INTERPRETATION_CMYK}, {3, VIPS_INTERPRETATION_MULTIBAND},
                {1, VIPS_INTERPRETATION_B_W}};
    // The bands, interpretation and depth must be the input's own, so the text is converted to fit
    // the image and not the reverse.
    for (const auto& row : rows) {
        TColorJob job("<Text value=\"Hi\"/>");
        QelVImage output;
        ASSERT_EQ(Run(job, Plain(60, 30, 255, row.bands, row.type), output), 0) << row.type;
        EXPECT_EQ(output.Bands(), row.bands) << row.type;
        EXPECT_EQ(output.Type(), row.type) << row.type;
        EXPECT_EQ(output.Bbits(), 8) << row.type;
    }
    // A 16-bit image gets a 16-bit text.
    TColorJob job("<Text value=\"Hi\"/>");
    QelVImage output;
    ASSERT_EQ(Run(job, Plain(60, 30, 255).qelBpc(16), output), 0);
    EXPECT_EQ(output.Bbits(), 16);
}

TEST_F(TextTransform, WithoutAFontCentreOrManagerTheLinkFailsWithoutAMessage)
{
    TCapturedErrors errors;
    // Built on its own, it has no manager above it and no job to take fonts from, and it was never
    // loaded.
    NRipTextTransform loose;
    QelVImage output;
    EXPECT_EQ(loose.Link(Plain(4, 4, 0), output), 1);
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(TextTransform, InvalidMarkupReachesTheHandlerAsAnImageLibraryError)
{
    TCapturedErrors errors;
    // The value parses to "<b>open". Escaping covers "&" but leaves the tag as markup, so the
    // unclosed element is found when the text is rendered: loading succeeds and the link answers
    // 1.
    TColorJob job("<Text value=\"&lt;b&gt;open\"/>");
    QelVImage output;
    EXPECT_EQ(Run(job, Plain(60, 30, 0), output), 1);
    ASSERT_FALSE(errors.texts.empty());
    // A search from position 0 that returns 0 tests the prefix; the rest of the message is the
    // library's wording.
    EXPECT_EQ(errors.texts.back().rfind("VIPS error: qelText", 0), 0u) << errors.texts.back();
}

// An empty subclass reuses Run and Reference and gives the rule tests a suite name of their own.
class RuleTransform : public TextTransform {};

TEST_F(RuleTransform, CellsShareTheRowAndEmptyCellsKeepTheirShare)
{
    // Three cells share 300, so each is 100 wide and they start at 0, 100 and 200. The size 11.7
    // is cut to 11, not rounded to 12.
    TColorJob job("<Rule value=\"Red,,Blue\" invert=\"yes\" maxwidth=\"300\" fontsize=\"11.7\"/>");
    QelVImage output;
    ASSERT_EQ(Run(job, Plain(320, 40, 0), output), 0);
    // The rule names the font without a comma and at a whole size.
    const QelVImage red = Reference(job, "Red", "11", 100, 0, 72, 72, " ");
    const QelVImage blue = Reference(job, "Blue", "11", 100, 0, 72, 72, " ");
    EXPECT_LE(MaxDifference(Area(output, 0, 0, red.Xsize(), red.Ysize()), Bytes(red)), 1);
    // Blue at 200 proves that the empty cell kept its place; if it were dropped, two cells of 150
    // would put Blue at 150.
    EXPECT_LE(MaxDifference(Area(output, 200, 0, blue.Xsize(), blue.Ysize()), Bytes(blue)), 1);
    // The empty middle cell prints nothing.
    EXPECT_EQ(MaxDifference(Area(output, 100, 0, 100, red.Ysize()), std::vector<uint8_t>(100 * red.Ysize(), 0)),
              0);
}

TEST_F(RuleTransform, AScaledElementGetsTheStripEnlargedAndPlacedAtScaledCoordinates)
{
    TColorJob job("<Rule value=\"Hi\" invert=\"yes\" maxwidth=\"50\" left=\"10\" top=\"4\"/>");
    job.object->SetGlobalMatrix(QelVTransform(2, 0, 0, 2, 0, 0));
    QelVImage output;
    ASSERT_EQ(Run(job, Plain(200, 80, 0), output), 0);
    // The reference is rendered unscaled at 72, because a rule enlarges the finished strip, unlike
    // the text transform, which renders at the scaled resolution.
    const QelVImage reference = Reference(job, "Hi", "12", 50, 0, 72, 72, " ");
    // The strip lands at twice (10, 4) and is twice as large.
    EXPECT_GT(output.Xsize(), 0);
    // The 20 columns left of the strip, over the full height, must stay black.
    const std::vector<uint8_t> before = Area(output, 0, 0, 20, 80);
    EXPECT_EQ(MaxDifference(before, std::vector<uint8_t>(before.size(), 0)), 0);
    const std::vector<uint8_t> strip = Area(output, 20, 8, 2 * reference.Xsize(), 2 * reference.Ysize());
    // Enlarging changes the pixel values, so the strip is not compared with the reference; a
    // bright sample inside the expected area is enough.
    EXPECT_GT(*std::max_element(strip.begin(), strip.end()), 128);
}

TEST_F(RuleTransform, ARuleNeedsAnInputImage)
{
    TCapturedErrors errors;
    TColorJob job("<Rule value=\"a,b\"/>");
    QelVImage output;
    // The load inside Run still succeeds: the missing image is noticed at the link. A text
    // transform in the same position returns its bare rendering.
    EXPECT_EQ(Run(job, QelVImage(), output), 1);
    ASSERT_FALSE(errors.texts.empty());
    EXPECT_EQ(errors.texts.back(), "Rule transformation error: A rule needs an image to be pasted into");
}

TEST_F(RuleTransform, RefactoringRegistersTheFontAsTheTextTransformDoes)
{
    TColorJob job("<Rule value=\"a\" fontsize=\"abc\"/>");
    // The text transform's validators are keyed "Text": a rule's size is
    // not checked, and reads as 0.
    ASSERT_EQ(job.Load(), 0);
    // The font is registered although the size is unreadable, since registration depends on the
    // font attributes.
    EXPECT_EQ(texttest::Fonts(job).Cache().size(), 1u);
}

} // namespace
