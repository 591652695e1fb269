#include "PdfFixtures.h"
#include "PdfKitDocument.h"
#include "PsScanner.h"
#include "TempDir.h"

#include <gtest/gtest.h>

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
    EXPECT_FALSE(pdf->PageBox(1, CDocPDF::kCropBox, box));
    EXPECT_EQ(pdf->Layers(), (std::vector<std::string>{"Background", "Spots"}));
    std::string xmp;
    ASSERT_TRUE(pdf->Xmp(xmp));
    EXPECT_EQ(xmp, pdffixture::kXmp);

    auto two = CDocPDF::Open(dir.write("b.pdf", pdffixture::TwoPages()));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->PageCount(), 2);
    ASSERT_TRUE(two->PageBox(1, CDocPDF::kCropBox, box));
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{10, 20, 310, 420}));
    ASSERT_TRUE(two->PageBox(1, CDocPDF::kMediaBox, box));
    EXPECT_DOUBLE_EQ(box[2], 612);
    EXPECT_FALSE(two->Xmp(xmp));
    EXPECT_TRUE(two->Layers().empty());
}

TEST(CDocPDF, RefusesWhatIsNoPdf)
{
    qeltest::TempDir dir;
    EXPECT_FALSE(CDocPDF::Open(dir.write("a.eps", pdffixture::Eps(true))));
    EXPECT_FALSE(CDocPDF::Open(dir / "missing.pdf"));
    EXPECT_FALSE(CDocPDF::Open(dir.write("broken.pdf", "%PDF-1.4\ngarbage")));
}

TEST(DscScanner, ReadsTheComments)
{
    struct Case {
        std::string text;
        bool ps;
        int pages;
        bool hasBox;
        float x1;
    };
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
    auto le = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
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
    o.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /ColorSpace << "
        "/A [/Separation /Gold /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0.8 0] /N 1 "
        ">>] "
        "/B [/DeviceN [/Cyan /Green /None] /DeviceCMYK 5 0 R] /C [/Separation /All /DeviceCMYK 5 0 R] "
        "/D [/Indexed [/Separation /Gold /DeviceRGB 5 0 R] 1 <00FF>] >> "
        "/XObject << /F 4 0 R >> >> >>");
    o.push_back(
        pdffixture::Stream("/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /ColorSpace << "
                           "/S [/Separation /Silver /DeviceGray 5 0 R] >> /XObject << /Self 4 0 R >> >>",
                           ""));
    o.push_back("<< /FunctionType 4 /Domain [0 1] /Range [0 1] /Length 3 >>");
    qeltest::TempDir dir;
    auto pdf = CDocPDF::Open(dir.write("c.pdf", pdffixture::Build(o)));
    ASSERT_TRUE(pdf);
    std::vector<std::string> names;
    for (const TPdfColorant& c : pdf->Colorants(0, true))
        names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Gold", "Green", "Silver"}));
    const std::vector<TPdfColorant> plain = pdf->Colorants(0, false);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].values, (std::vector<double>{1, 0.8, 0}));
    EXPECT_TRUE(plain[1].values.empty());
    EXPECT_TRUE(pdf->Colorants(3, true).empty());
}
