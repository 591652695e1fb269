// A page of a PDF made here, rendered through the image engine's PDF loader
// and the PDF framework over Ghostscript with the render settings that the
// PDF resource writes for the object that shows it.

#include "ImageTestSupport.h"
#include "NRImagePDF.h"
#include "NRipJob.h"
#include "PdfFixtures.h"
#include "QelPdf.h"
#include "RipJobTestSupport.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <string>
#include <vector>

using namespace riptest;

namespace {

// One page of 72 x 36 points: its left half red, its right half blue.
std::string TwoColourPage()
{
    return pdffixture::Build({"<< /Type /Catalog /Pages 2 0 R >>",
                              "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 36] /Contents 4 0 R >>",
                              pdffixture::Stream("", "1 0 0 rg 0 0 36 36 re f 0 0 1 rg 36 0 36 36 re f")});
}

class PdfRender : public ::testing::Test {
protected:
    void SetUp() override { qelvips::SetPdfFrameworkFolderForTests(QEL_PDF_FRAMEWORK_FOLDER); }
    void TearDown() override
    {
        // Emptied, not freed: the next test of the program still caches.
        imagetest::DropCachedOperations();
        qelvips::SetPdfFrameworkFolderForTests(nullptr);
    }
    qeltest::TempDir dir;
};

} // namespace

TEST_F(PdfRender, TheObjectsResolutionRendersThePageInRgb)
{
    const std::string file = dir.write("page.pdf", TwoColourPage());
    auto job = Job("<Job><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
                   "<ResolutionUnits>dpi</ResolutionUnits></Output></Job>");
    ASSERT_EQ(job->OutputAddr()->Refactor(0, nullptr), 0);
    auto ticket = Xml("<Job><Layout><Page><Objects><Object Id=\"1\" SourceID=\"3\" resolution=\"144\" "
                      "antialiasing=\"no\"/></Objects></Page></Layout></Job>");
    NRImagePDF pdf;
    pdf.SetParent(job.get());
    pdf.SetFileName(NPath(NString(file, NString::kEncodingUTF8)));
    NString id("3", NString::kEncodingUTF8);
    pdf.SetData(ticket.get(), id);
    ASSERT_EQ(pdf.GetExtraData().Data(NString::kEncodingUTF8).rfind("0,\n", 0), 0u);

    QelVImage* image = pdf.GetImage(nullptr);
    ASSERT_NE(image, nullptr) << vips_error_buffer();
    EXPECT_EQ(image->Xsize(), 144);
    EXPECT_EQ(image->Ysize(), 72);
    EXPECT_EQ(image->Bands(), 3);
    EXPECT_NEAR(image->Xres() * 25.4, 144, 1e-3);
    size_t size = 0;
    auto* pixels = static_cast<uint8_t*>(vips_image_write_to_memory(image->image(), &size));
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(size, size_t(144 * 72 * 3));
    auto at = [&](int x, int y) {
        const uint8_t* p = pixels + (size_t(y) * 144 + size_t(x)) * 3;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(20, 36), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(120, 36), (std::vector<int>{0, 0, 255}));
    g_free(pixels);
}
