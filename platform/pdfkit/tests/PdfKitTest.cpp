/*
 * Checks the kit's readers with small documents written as text: page boxes, layers, XMP and
 * colorants through CDocPDF, DSC comments through ScanDsc, tint programs through
 * EvaluateCalculator, and the refusal of an oversized EPS through the CDocRIP functions. Tests
 * that need a file write it into a TempDir of their own, open it, and assert that it opened before
 * they use it. Most checks run over tables of cases, with the case's text in the failure message.
 * Input that cannot be used has to come back as false, an empty list or a negative code. One test
 * switches the numeric locale of the whole process and has to put it back before it asserts on its
 * results.
 */
#include "CDocRIP.h"
#include "PdfCalculator.h"
#include "PdfFixtures.h"
#include "SessionProgram.h"
#include "PdfKitDocument.h"
#include "PsScanner.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <clocale>

TEST(CDocPDF, ReadsPagesBoxesLayersAndXmp)
{
    qeltest::TempDir dir;
    auto pdf = CDocPDF::Open(dir.write("a.pdf", pdffixture::ThreeRectangles()));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->PageCount(), 1);
    double box[4];
    ASSERT_TRUE(pdf->PageBox(0, CDocPDF::kCropBox, box));
    EXPECT_DOUBLE_EQ(box[2], 298);
    EXPECT_DOUBLE_EQ(box[3], 420);
    // Pages count from 0, so index 1 is already past the end of this one-page file and has to be
    // refused.
    EXPECT_FALSE(pdf->PageBox(1, CDocPDF::kCropBox, box));
    // The names come in the order of the fixture's /OCGs and /Order arrays, which list object 5
    // before object 6.
    EXPECT_EQ(pdf->Layers(), (std::vector<std::string>{"Background", "Spots"}));
    std::string xmp;
    ASSERT_TRUE(pdf->Xmp(xmp));
    // The packet has to come back byte for byte, with its xpacket wrapper.
    EXPECT_EQ(xmp, pdffixture::kXmp);

    auto two = CDocPDF::Open(dir.write("b.pdf", pdffixture::TwoPages()));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->PageCount(), 2);
    ASSERT_TRUE(two->PageBox(1, CDocPDF::kCropBox, box));
    // A box is left, bottom, right, top, not an origin with a width and height: this crop box is
    // 300 by 400 points and its third number is 310.
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{10, 20, 310, 420}));
    ASSERT_TRUE(two->PageBox(1, CDocPDF::kMediaBox, box));
    EXPECT_DOUBLE_EQ(box[2], 612);
    // TwoPages writes neither /Metadata nor /OCProperties. A missing packet is reported as false,
    // missing layers as an empty list.
    EXPECT_FALSE(two->Xmp(xmp));
    EXPECT_TRUE(two->Layers().empty());
}

// The page box as the page is shown: a /Rotate of a whole quarter, taken
// modulo 360 and down to a quarter as viewers take it (inherited from the
// page tree too), exchanges width and height; the crop box stays the one
// named.
TEST(CDocPDF, ThePageBoxIsTurnedAsThePageIsShown)
{
    qeltest::TempDir dir;
    struct Case {
        // Pasted into the file as it stands, so a case can also give a real number (90.0) or a
        // string object, (90), which is no number and leaves the page unturned.
        std::string rotate;
        bool onPages;
        bool turned;
    };
    // Worked through: -90 becomes 270 and 450 becomes 90, both odd quarters, so the sides are
    // exchanged; 45 goes down to 0 and 135 down to 90. The last case puts the key on the page tree
    // only, so it passes just when the page inherits it.
    for (const Case& c : {Case{"0", false, false}, Case{"90", false, true}, Case{"180", false, false},
                          Case{"270", false, true}, Case{"-90", false, true}, Case{"450", false, true},
                          Case{"45", false, false}, Case{"135", false, true}, Case{"90.0", false, true},
                          Case{"(90)", false, false}, Case{"90", true, true}}) {
        const std::string page = std::string("<< /Type /Page /Parent 2 0 R /MediaBox [10 20 154 92]") +
                                 (c.onPages ? "" : " /Rotate " + c.rotate) + " >>";
        const std::string pages =
            std::string("<< /Type /Pages /Kids [3 0 R] /Count 1") + (c.onPages ? " /Rotate " + c.rotate : "") +
            " >>";
        auto pdf = CDocPDF::Open(
            dir.write("turned.pdf", pdffixture::Build({"<< /Type /Catalog /Pages 2 0 R >>", pages, page})));
        ASSERT_TRUE(pdf) << c.rotate;
        double box[4];
        ASSERT_TRUE(pdf->PageBox(0, CDocPDF::kCropBox, box)) << c.rotate;
        // The media box is 144 by 72 points. A turn keeps the lower left corner (10, 20) and
        // exchanges the sides, giving 10 + 72 = 82 and 20 + 144 = 164. These pages have no
        // /CropBox, so asking for the crop box yields the media box.
        const std::vector<double> expected =
            c.turned ? std::vector<double>{10, 20, 82, 164} : std::vector<double>{10, 20, 154, 92};
        EXPECT_EQ(std::vector<double>(box, box + 4), expected) << c.rotate;
    }
    // A crop box beyond the media shows the media's part of it, as
    // Ghostscript shows it; one beside the media is none.
    for (const auto& [crop, expected] :
         std::vector<std::pair<std::string, std::vector<double>>>{{"[-36 0 180 100]", {10, 20, 154, 92}},
                                                                  {"[100 30 300 172]", {100, 30, 154, 92}},
                                                                  {"[200 0 300 72]", {10, 20, 154, 92}}}) {
        // The expected boxes are the overlap of crop and media: [100 30 300 172] is cut at 154 and
        // 92. [200 0 300 72] begins to the right of 154, so nothing overlaps and the whole media
        // box stands in.
        auto pdf = CDocPDF::Open(dir.write(
            "beyond.pdf", pdffixture::Build({"<< /Type /Catalog /Pages 2 0 R >>",
                                             "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                             "<< /Type /Page /Parent 2 0 R /MediaBox [10 20 154 92] /CropBox " +
                                                 crop + " >>"})));
        ASSERT_TRUE(pdf) << crop;
        double box[4];
        ASSERT_TRUE(pdf->PageBox(0, CDocPDF::kCropBox, box)) << crop;
        EXPECT_EQ(std::vector<double>(box, box + 4), expected) << crop;
    }
    auto cropped = CDocPDF::Open(dir.write("cropped.pdf", pdffixture::TurnedPage(270, true)));
    ASSERT_TRUE(cropped);
    double box[4];
    ASSERT_TRUE(cropped->PageBox(0, CDocPDF::kCropBox, box));
    // The crop box [36 0 144 72] is 108 by 72. Turned by 270 it keeps its corner (36, 0) and ends
    // at 36 + 72 = 108 and 0 + 108 = 108.
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{36, 0, 108, 108}));
}

// Every box of a page is in the page's own unit (/UserUnit, points per
// unit), the media box and the crop box alike, turned or not; a unit that
// is no positive number is none, and a unit is the page's own, not
// inherited from its page tree (as Ghostscript takes it).
TEST(CDocPDF, EveryBoxIsInThePagesOwnUnit)
{
    qeltest::TempDir dir;
    const struct {
        std::string unit; // the /UserUnit as written; empty: none
        bool onPages;     // written on the page tree instead of the page
        // The factor expected on the box numbers; 1 wherever the written unit must not count, as
        // for 0, -2, a string, or a unit on the page tree.
        double scale;
    } cases[] = {{"", false, 1},  {"1", false, 1},  {"2", false, 2},   {"0.5", false, 0.5}, {"3", false, 3},
                 {"0", false, 1}, {"-2", false, 1}, {"(2)", false, 1}, {"2", true, 1}};
    // Both turns are tried with every unit, because scaling and the exchange of sides have to work
    // together.
    for (const auto& c : cases)
        for (const int degrees : {0, 90}) {
            const std::string unit = c.unit.empty() ? "" : " /UserUnit " + c.unit;
            const std::string what =
                c.unit + (c.onPages ? " on the page tree" : "") + ", turned " + std::to_string(degrees);
            auto pdf = CDocPDF::Open(dir.write(
                "unit.pdf",
                pdffixture::Build({"<< /Type /Catalog /Pages 2 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R] /Count 1" + (c.onPages ? unit : "") + " >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] "
                                   "/CropBox [10 5 90 45] /Rotate " +
                                       std::to_string(degrees) + (c.onPages ? "" : unit) + " >>"})));
            ASSERT_TRUE(pdf) << what;
            const double u = c.scale;
            const std::vector<double> media = degrees ? std::vector<double>{0, 0, 50 * u, 100 * u}
                                                      : std::vector<double>{0, 0, 100 * u, 50 * u};
            // The crop box is 80 by 40 units. The corner is scaled along with the sides: with a
            // unit of 2 it is [20 10 180 90] upright and [20 10 100 170] turned. These products
            // are exact in binary floating point, so the boxes can be compared with plain
            // equality.
            const std::vector<double> crop = degrees ? std::vector<double>{10 * u, 5 * u, 50 * u, 85 * u}
                                                     : std::vector<double>{10 * u, 5 * u, 90 * u, 45 * u};
            double box[4];
            ASSERT_TRUE(pdf->PageBox(0, CDocPDF::kMediaBox, box)) << what;
            EXPECT_EQ(std::vector<double>(box, box + 4), media) << what;
            ASSERT_TRUE(pdf->PageBox(0, CDocPDF::kCropBox, box)) << what;
            EXPECT_EQ(std::vector<double>(box, box + 4), crop) << what;
        }
}

// Numbers with a decimal point (page boxes, a page's unit, a calculator
// function's constants, a PostScript bounding box) read alike in a locale of
// decimal commas, as the programs that load the kit may run in (before,
// qpdf's and the C library's readers stopped at the point there: 595.28
// read as 595, a unit of 0.5 as 0 and so none).
TEST(CDocPDF, NumbersWithAPointReadAlikeInALocaleOfDecimalCommas)
{
    qeltest::TempDir dir;
    // The crop box mixes the forms a PDF number may take: a plus sign, no digit before the point,
    // no digit after it. Its bottom, -0.25, lies below the media box, which also tests the cut at
    // the media's edge.
    const std::string pdf =
        dir.write("a4.pdf", pdffixture::Build({"<< /Type /Catalog /Pages 2 0 R >>",
                                               "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] "
                                               "/CropBox [+.5 -0.25 590.5 840.] /UserUnit 0.5 >>"}));
    // Copied into a string because the pointer setlocale returns may be invalid after the next
    // call, and the name is needed to restore the locale.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale leaves the locale as it was, so leaving the test here needs no restoring.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "the German locale (locales-all)";
    auto document = CDocPDF::Open(pdf);
    double media[4] = {}, crop[4] = {};
    // Results are only collected while the comma locale is set. A failing ASSERT returns from the
    // test at once, and one placed here would leave the locale changed for the tests that run
    // afterwards.
    const bool read = document && document->PageBox(0, CDocPDF::kMediaBox, media) &&
                      document->PageBox(0, CDocPDF::kCropBox, crop);
    std::vector<double> out;
    // 0.5 times 0.5 plus 0.25 is 0.5; the second constant is written with an exponent to cover
    // that form too.
    const bool evaluated = EvaluateCalculator("{ 0.5 mul 2.5e-1 add }", {0.5}, 1, out);
    const TDscInfo info = ScanDsc("%!PS-Adobe-3.0\n%%HiResBoundingBox: 0 0 595.28 841.89\n%%EndComments\n");
    std::setlocale(LC_NUMERIC, before.c_str());
    ASSERT_TRUE(read);
    EXPECT_EQ(std::vector<double>(media, media + 4), (std::vector<double>{0, 0, 297.64, 420.945}));
    // With the unit of 0.5: 0.5 becomes 0.25, the bottom is cut to 0, 590.5 becomes 295.25 and 840
    // becomes 420.
    EXPECT_EQ(std::vector<double>(crop, crop + 4), (std::vector<double>{0.25, 0, 295.25, 420}));
    ASSERT_TRUE(evaluated);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(out[0], 0.5);
    ASSERT_TRUE(info.hasBox);
    EXPECT_FLOAT_EQ(info.box[2], 595.28f);
    EXPECT_FLOAT_EQ(info.box[3], 841.89f);
}

TEST(CDocPDF, RefusesWhatIsNoPdf)
{
    qeltest::TempDir dir;
    EXPECT_FALSE(CDocPDF::Open(dir.write("a.eps", pdffixture::Eps(true))));
    EXPECT_FALSE(CDocPDF::Open(dir / "missing.pdf"));
    // The header line alone does not make a PDF: this file starts with one but has no objects
    // behind it.
    EXPECT_FALSE(CDocPDF::Open(dir.write("broken.pdf", "%PDF-1.4\ngarbage")));
}

TEST(DscScanner, ReadsTheComments)
{
    // pages is 0 where no usable page count is written, and x1, the right edge, is compared only
    // if hasBox is true.
    struct Case {
        std::string text;
        bool ps;
        int pages;
        bool hasBox;
        float x1;
    };
    // A value of (atend) is taken from the trailer, so the third case has 3 pages and a right edge
    // of 30. The HiRes box wins over the whole-number one (30.5, not 30). A box that cannot be
    // read counts as none, but the text is still PostScript.
    const std::vector<Case> cases = {
        {pdffixture::Eps(true), true, 1, true, 200},
        {pdffixture::Eps(false), true, 1, false, 0},
        {"%!PS\n%%BoundingBox: (atend)\n%%Pages: (atend)\n%%Trailer\n%%BoundingBox: 0 0 30 40\n%%Pages: 3\n",
         true, 3, true, 30},
        {"%!PS\n%%BoundingBox: 0 0 30 40\n%%HiResBoundingBox: 0 0 30.5 40.5\n", true, 0, true, 30.5f},
        {"%!PS\n%%BoundingBox: 0 0 x\n", true, 0, false, 0},
        {"%PDF-1.4\n", false, 0, false, 0},
        {"", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        const TDscInfo info = ScanDsc(c.text);
        EXPECT_EQ(info.isPostScript, c.ps) << c.text;
        EXPECT_EQ(info.pages, c.pages) << c.text;
        EXPECT_EQ(info.hasBox, c.hasBox) << c.text;
        if (c.hasBox) {
            EXPECT_FLOAT_EQ(info.box[2], c.x1) << c.text;
        }
    }
}

TEST(DscScanner, ReadsThePostScriptSectionOfABinaryEps)
{
    const std::string ps = pdffixture::Eps(true);
    std::string bin = "\xC5\xD0\xD3\xC6";
    // Writes a 32-bit number with its lowest byte first, whatever the byte order of the machine.
    auto le = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // The section starts at 30 because the header is that long: 4 bytes of signature, 4 of offset,
    // 4 of length and 18 of zeros. Changing the padding means changing the offset too.
    bin += le(30) + le(uint32_t(ps.size())) + std::string(18, '\0') + ps;
    const TDscInfo info = ScanDsc(bin);
    EXPECT_TRUE(info.isPostScript);
    EXPECT_TRUE(info.hasBox);
    // A header pointing beyond the file is no PostScript.
    EXPECT_FALSE(ScanDsc("\xC5\xD0\xD3\xC6" + le(9999) + le(10) + std::string(22, '\0')).isPostScript);
}

TEST(CDocPDF, ColorantsOfAPage)
{
    std::vector<std::string> o;
    o.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    o.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // Gold appears twice, directly and as the base of an /Indexed space, and must be listed once.
    // Cyan, None and All must not be listed as spots.
    o.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /ColorSpace << "
        "/A [/Separation /Gold /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0.8 0] /N 1 "
        ">>] "
        "/B [/DeviceN [/Cyan /Green /None] /DeviceCMYK 5 0 R] /C [/Separation /All /DeviceCMYK 5 0 R] "
        "/D [/Indexed [/Separation /Gold /DeviceRGB 5 0 R] 1 <00FF>] >> "
        "/XObject << /F 4 0 R >> >> >>");
    // Silver is found only inside this form. The form also names itself as /Self, so a scan that
    // follows forms has to notice the loop in order to end.
    o.push_back(
        pdffixture::Stream("/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /ColorSpace << "
                           "/S [/Separation /Silver /DeviceGray 5 0 R] >> /XObject << /Self 4 0 R >> >>",
                           ""));
    // A dictionary with no stream, hence no program to run: colorants that use object 5 are still
    // named but have no values.
    o.push_back("<< /FunctionType 4 /Domain [0 1] /Range [0 1] /Length 3 >>");
    qeltest::TempDir dir;
    auto pdf = CDocPDF::Open(dir.write("c.pdf", pdffixture::Build(o)));
    ASSERT_TRUE(pdf);
    std::vector<std::string> names;
    for (const TPdfColorant& c : pdf->Colorants(0, true))
        names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Gold", "Green", "Silver"}));
    // Without the forms Silver drops out. Gold's values are its /C1 at full tint, while Green,
    // whose function cannot be read, has an empty list.
    const std::vector<TPdfColorant> plain = pdf->Colorants(0, false);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].values, (std::vector<double>{1, 0.8, 0}));
    EXPECT_TRUE(plain[1].values.empty());
    // A page index beyond the document gives an empty list, not a failure.
    EXPECT_TRUE(pdf->Colorants(3, true).empty());
}

TEST(CDocPDF, TintTransformsAtFullTint)
{
    struct Case {
        const char* space;                       // the alternate and transform after the name(s)
        // An entry that is itself empty means the colorant is listed but its transform was
        // refused.
        std::vector<std::vector<double>> values; // one a colorant
    };
    const std::string fn4 = "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1] /Length ";
    const std::vector<Case> cases = {
        // sampled, two samples of 8 bits through an ASCII-hex filter
        {"/Separation /S /DeviceCMYK 5 0 R", {{0.2, 0.4, 0.6, 0.8}}},
        // calculator: 0, t/2, t, 0
        {"/Separation /S /DeviceCMYK 6 0 R", {{0, 0.5, 1, 0}}},
        // calculator of two inputs: each colorant alone
        {"/DeviceN [/A /B] /DeviceCMYK 7 0 R", {{1, 0, 0, 0}, {0, 1, 0, 0}}},
        // stitching of two exponentials: full tint falls in the second
        {"/Separation /S /DeviceCMYK << /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] "
         "/Functions [<< /FunctionType 2 /Domain [0 1] /C1 [1 0 0 0] /N 1 >> "
         "<< /FunctionType 2 /Domain [0 1] /C1 [0 0 0 1] /N 1 >>] >>",
         {{0, 0, 0, 1}}},
        // refused: an unknown operator, too short a table, nesting too deep,
        // an order of interpolation other than 1 and 3
        {"/Separation /S /DeviceCMYK 8 0 R", {{}}},
        {"/Separation /S /DeviceCMYK 9 0 R", {{}}},
        {"/Separation /S /DeviceCMYK 10 0 R", {{}}},
        {"/Separation /S /DeviceCMYK 11 0 R", {{}}},
    };
    // The braces are balanced, 40 opened and 40 closed, so the depth is what this program tests,
    // not its syntax.
    std::string deep(40, '{');
    deep += std::string(40, '}');
    for (const Case& c : cases) {
        std::vector<std::string> o;
        o.push_back("<< /Type /Catalog /Pages 2 0 R >>");
        o.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        o.push_back(
            std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Resources << /ColorSpace "
                        "<< /X [") +
            c.space + "] >> >> >>");
        // Build numbers objects by their position. This empty stream is object 4, and the cases
        // name the functions after it as 5 to 11, so the order of these calls must not change.
        o.push_back(pdffixture::Stream("", ""));
        // Two samples of four outputs, one byte each. Full tint picks the second sample, where
        // 0x33 is 51 and 51/255 gives 0.2.
        o.push_back(pdffixture::Stream("/FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1 0 1] /Size [2] "
                                       "/BitsPerSample 8 /Filter /ASCIIHexDecode",
                                       "00000000336699CC>"));
        // For a tint t the stack goes from t, t/2 to t/2, t, then t/2, t, 0; the roll brings the 0
        // to the bottom and a last 0 is added, leaving 0, t/2, t, 0.
        o.push_back(pdffixture::Stream("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1]",
                                       "{ dup 0.5 mul exch 0 3 1 roll 0 }"));
        // Both inputs stay on the stack as the first two outputs, so full tint of the first
        // colorant with the other at 0 gives 1 0 0 0.
        o.push_back(
            pdffixture::Stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ 0 0 }"));
        o.push_back(
            pdffixture::Stream("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1]", "{ 1 (x) file }"));
        // The size calls for 200 samples of 4 bytes, 800 in all, but the stream holds 4.
        o.push_back(pdffixture::Stream("/FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1 0 1] /Size [200] "
                                       "/BitsPerSample 8",
                                       "0000"));
        o.push_back(pdffixture::Stream("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1]", deep));
        // The same table as object 5, so the order is the one thing that can get it refused.
        o.push_back(pdffixture::Stream("/FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1 0 1] /Size [2] "
                                       "/BitsPerSample 8 /Order 2 /Filter /ASCIIHexDecode",
                                       "00000000336699CC>"));
        qeltest::TempDir dir;
        auto pdf = CDocPDF::Open(dir.write("t.pdf", pdffixture::Build(o)));
        ASSERT_TRUE(pdf);
        const std::vector<TPdfColorant> got = pdf->Colorants(0, true);
        ASSERT_EQ(got.size(), c.values.size()) << c.space;
        for (size_t i = 0; i < got.size(); i++) {
            ASSERT_EQ(got[i].values.size(), c.values[i].size()) << c.space;
            for (size_t k = 0; k < got[i].values.size(); k++)
                EXPECT_NEAR(got[i].values[k], c.values[i][k], 1e-9) << c.space;
            // Checked for refused transforms as well: the model is known even where no values
            // could be worked out.
            EXPECT_EQ(got[i].model, 1);
        }
    }
}

TEST(PdfCalculator, EvaluatesWithinItsBounds)
{
    struct Case {
        // Only a pointer: the strings big and tall below must outlive the table and stay unchanged
        // while it is used.
        const char* program;
        std::vector<double> in;
        size_t outputs;
        bool ok;
        std::vector<double> out;
    };
    // Nothing but blanks between the braces, so the length of 70003 characters is the only unusual
    // thing about it.
    const std::string big = "{ " + std::string(70000, ' ') + "}";
    std::string tall = "{";
    // Pushes 101 numbers and takes none off, so the operand stack only grows.
    for (int i = 0; i < 101; i++)
        tall += " 1";
    tall += " }";
    // Results are listed from the bottom of the stack to the top. In the third program the roll
    // turns 1 2 3 into 3 1 2, index adds 3, copy adds 2 3, and exch with pop drops the 2, leaving
    // 3 1 2 3 3. Angles are in degrees, and idiv cuts towards zero: -7 by 3 is -2. Division by
    // zero, ln of a negative number and popping an empty stack fail instead of giving a number.
    const std::vector<Case> cases = {
        {"{ 2 mul 1 add }", {0.5}, 1, true, {2}},
        {"{ 7 2 idiv 7 2 mod -7 3 idiv 2.5 cvi 9 sqrt 100 log }", {}, 6, true, {3, 1, -2, 2, 3, 2}},
        {"{ 1 2 3 3 1 roll 2 index 2 copy exch pop }", {}, 5, true, {3, 1, 2, 3, 3}},
        {"{ 0.5 gt { 1 } { 0 } ifelse }", {0.7}, 1, true, {1}},
        {"{ dup 0.5 lt { pop 0.25 } if }", {0.2}, 1, true, {0.25}},
        {"{ 1 3 bitshift 12 10 and 5 not true false or }", {}, 3, false, {}}, // a boolean last
        {"{ 1 3 bitshift 12 10 and 5 not }", {}, 3, true, {8, 8, -6}},
        {"{ 0 90 cos 90 sin 1 0 atan }", {}, 4, true, {0, 0, 1, 90}},
        {"{ 1 0 div }", {}, 1, false, {}},
        {"{ pop pop }", {1}, 0, false, {}},
        {"{ -1 ln }", {}, 1, false, {}},
        {"{ 1 quit }", {}, 1, false, {}},
        {"{ 1 { 2 } }", {}, 1, false, {}}, // a procedure left on the stack is no result
        {"1 2 add", {}, 1, false, {}},
        {"{ 1 } 2", {}, 1, false, {}},
        {"{ 1", {}, 1, false, {}},
        {big.c_str(), {}, 0, false, {}},
        {tall.c_str(), {}, 1, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> out;
        ASSERT_EQ(EvaluateCalculator(c.program, c.in, c.outputs, out), c.ok) << c.program;
        if (!c.ok)
            continue;
        ASSERT_EQ(out.size(), c.out.size()) << c.program;
        for (size_t i = 0; i < out.size(); i++)
            EXPECT_NEAR(out[i], c.out[i], 1e-9) << c.program << " result " << i;
    }
}

TEST(CDocRIP, ColorantScanRefusesABoundingBoxBeyondTheLargestSide)
{
    qeltest::TempDir dir;
    // 1e30 is a well-formed number, but far beyond what a 64-bit integer holds.
    const std::string eps = dir.write(
        "huge.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1e30 100\n%%EndComments\nshowpage\n");
    CDocRIP_Doc* doc = CDocRIP_OpenFile(eps.c_str(), nullptr, "");
    // Opening succeeds; the size is refused only when the page is scanned.
    ASSERT_NE(doc, nullptr);
    std::vector<TPdfColorant> spots;
    ::testing::internal::CaptureStdout();
    // Expectations, not assertions, from here on: the test has to go on to end the capture of
    // standard output and to close the document.
    EXPECT_LT(CDocRIP_ScanPostScriptColorants(doc, spots), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Error " + eps + ": the bounding box is larger than 10000000 pixels a side\n");
    EXPECT_TRUE(spots.empty());
    // The handle is a plain pointer with no owner, so it is closed by hand.
    CDocRIP_CloseFile(doc);
}
