// The PDF loader against the stand-in framework: binding from a fixed file
// name in a folder, header values, strips complemented into the engine's
// convention, the page-and-settings names of the older interface, and failed
// renders that fail the read.

#include "ImageTestSupport.h"
#include "QelPdf.h"
#include "QelPdfStandIn.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <dlfcn.h>

#include <string>

namespace {

using namespace imagetest;

// A PDF of `pages` pages whose boxes are w x h points.
std::string PdfText(int pages, double w, double h)
{
    std::string text = "%PDF-1.4\n1 0 obj << /Type /Pages /Count " + std::to_string(pages) + " >> endobj\n";
    for (int i = 0; i < pages; i++)
        text += std::to_string(i + 2) + " 0 obj << /Type /Page /MediaBox [0 0 " + std::to_string(w) + " " +
                std::to_string(h) + "] >> endobj\n";
    return text + "%%EOF\n";
}

std::string Settings(int model, int bits, int dpi, const std::string& extra = "")
{
    return "<RenderPdfSettings><Dpi>" + std::to_string(dpi) + "</Dpi><ColorModel>" + std::to_string(model) +
           "</ColorModel><BitsPerComponent>" + std::to_string(bits) + "</BitsPerComponent>" + extra +
           "</RenderPdfSettings>";
}

class Pdf : public ::testing::Test {
protected:
    void SetUp() override { qelvips::SetPdfFrameworkFolderForTests(QEL_PDF_TEST_FRAMEWORK_FOLDER); }
    void TearDown() override
    {
        DropCachedOperations();
        qelvips::SetPdfFrameworkFolderForTests(nullptr);
    }

    int LargestRequest()
    {
        void* self = dlopen(QEL_PDF_TEST_FRAMEWORK_FOLDER "/qelPDF.framework", RTLD_NOW | RTLD_NOLOAD);
        auto take = reinterpret_cast<int (*)()>(self ? dlsym(self, "qelPDFStandIn_takeLargestRequest") : nullptr);
        const int largest = take ? take() : -1;
        if (self)
            dlclose(self);
        return largest;
    }

    qeltest::TempDir dir;
};

VipsImage* Load(const std::string& file, int page, const std::string& settings)
{
    return vips_image_new_from_file(file.c_str(), "page", page, "xmlSettings", settings.c_str(), nullptr);
}

TEST_F(Pdf, BindsFromTheFrameworkFolderOnly)
{
    const std::string pdf = dir.write("doc.pdf", PdfText(3, 72, 72));
    const std::string ps = dir.write("art.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 20\n");
    const std::string other = dir.write("note.pdf", "plain text\n");
    EXPECT_EQ(qelvips__pdf_load(), 1);
    EXPECT_EQ(qelvips__pdf_resolve(), 1);
    EXPECT_EQ(qelvips__ispdf(pdf.c_str()), 1);
    EXPECT_NE(qelvips__ispdf(ps.c_str()), 0);
    EXPECT_EQ(qelvips__ispdf(other.c_str()), 0);
    EXPECT_EQ(qelvips__getPagesPdf(pdf.c_str()), 3);
    EXPECT_EQ(qelvips__getPagesPdf(other.c_str()), 0);
    const char* loader = vips_foreign_find_load(pdf.c_str());
    ASSERT_NE(loader, nullptr);
    EXPECT_STREQ(loader, "VipsForeignLoadQelPdf");

    // A folder without the framework: no PDF support, nothing recognised,
    // direct reads fail.
    qeltest::TempDir empty;
    qelvips::SetPdfFrameworkFolderForTests(empty.path().string().c_str());
    EXPECT_EQ(qelvips__pdf_resolve(), 0);
    EXPECT_EQ(qelvips__pdf_load(), 0);
    EXPECT_EQ(qelvips__ispdf(pdf.c_str()), 0);
    EXPECT_EQ(qelvips__getPagesPdf(pdf.c_str()), 0);
    VipsImage* image = vips_image_new();
    EXPECT_EQ(qelvips__pdf_read_header(pdf.c_str(), image, 0, nullptr), -1);
    g_object_unref(image);
    VipsImage* out = vips_image_new();
    EXPECT_EQ(qel_pdf2vips(pdf.c_str(), out), -1);
    g_object_unref(out);
    TakeVipsError();

    // Without the tests' folder the framework is looked for beside the test
    // program, where there is none.
    qelvips::SetPdfFrameworkFolderForTests(nullptr);
    EXPECT_EQ(qelvips__pdf_load(), 0);

    // The framework as a bundle folder: its library in Contents/MacOS.
    qeltest::TempDir beside;
    const std::filesystem::path inside = beside.path() / "qelPDF.framework" / "Contents" / "MacOS";
    std::filesystem::create_directories(inside);
    std::filesystem::copy_file(std::filesystem::path(QEL_PDF_TEST_FRAMEWORK_FOLDER) / "qelPDF.framework",
                               inside / "qelPDF");
    qelvips::SetPdfFrameworkFolderForTests(beside.path().string().c_str());
    EXPECT_EQ(qelvips__pdf_load(), 1);
    EXPECT_EQ(qelvips__ispdf(pdf.c_str()), 1);
    EXPECT_EQ(qelvips__getPagesPdf(pdf.c_str()), 3);

    // A file of that name that is no loadable library is no framework either.
    empty.write("qelPDF.framework", "not a library");
    qelvips::SetPdfFrameworkFolderForTests(empty.path().string().c_str());
    EXPECT_EQ(qelvips__pdf_load(), 0);
    EXPECT_EQ(qelvips__ispdf(pdf.c_str()), 0);
}

TEST_F(Pdf, RendersPagesInTheEnginesConvention)
{
    // 72 x 45 points at 144 dpi: 144 x 90 pixels, five whole strips and ten
    // lines.
    const std::string pdf = dir.write("doc.pdf", PdfText(2, 72, 45));
    struct Case {
        int model, bits;
        VipsInterpretation type;
        int bands;
        bool complemented;
    } cases[] = {
        {0, 8, VIPS_INTERPRETATION_RGB, 3, false},         {1, 8, VIPS_INTERPRETATION_CMYK, 4, true},
        {2, 16, VIPS_INTERPRETATION_MULTIBAND, 5, true},   {3, 8, VIPS_INTERPRETATION_RGB, 3, false},
        {4, 16, VIPS_INTERPRETATION_RGB, 1, false},        {1, 16, VIPS_INTERPRETATION_CMYK, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " bits " << c.bits);
        VipsImage* image = Load(pdf, 1, Settings(c.model, c.bits, 144));
        ASSERT_NE(image, nullptr) << TakeVipsError();
        EXPECT_EQ(image->Xsize, 144);
        EXPECT_EQ(image->Ysize, 90);
        EXPECT_EQ(image->Bands, c.bands);
        EXPECT_EQ(image->Type, c.type);
        EXPECT_EQ(image->BandFmt, c.bits == 16 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
        EXPECT_EQ(image->Bbits, c.bits);
        EXPECT_DOUBLE_EQ(image->Xres, double(float(144 / 25.4)));
        EXPECT_DOUBLE_EQ(image->Yres, double(float(144 / 25.4)));
        const unsigned top = c.bits == 16 ? 65535 : 255;
        int wrong = 0;
        if (c.bits == 8) {
            const std::vector<uint8_t> s = SamplesOf<uint8_t>(QelVImage(image));
            for (int y = 0; y < 90; y++)
                for (int x = 0; x < 144; x++)
                    for (int b = 0; b < c.bands; b++) {
                        const unsigned v = qelpdfstandin::Sample(1, x, y, b, 8);
                        wrong += s[(size_t(y) * 144 + x) * c.bands + b] != (c.complemented ? top - v : v);
                    }
        } else {
            const std::vector<uint16_t> s = SamplesOf<uint16_t>(QelVImage(image));
            for (int y = 0; y < 90; y++)
                for (int x = 0; x < 144; x++)
                    for (int b = 0; b < c.bands; b++) {
                        const unsigned v = qelpdfstandin::Sample(1, x, y, b, 16);
                        wrong += s[(size_t(y) * 144 + x) * c.bands + b] != (c.complemented ? top - v : v);
                    }
        }
        EXPECT_EQ(wrong, 0);
        g_object_unref(image);
    }
    // Every render stayed within one strip of 16 lines.
    EXPECT_EQ(LargestRequest(), 16);
}

TEST_F(Pdf, HeaderFailuresAndDefaults)
{
    const std::string pdf = dir.write("doc.pdf", PdfText(1, 36, 18));
    const std::string flat = dir.write("flat.pdf", PdfText(1, 36, 0));
    // No settings: 72 dpi RGB.
    VipsImage* image = vips_image_new_from_file(pdf.c_str(), nullptr);
    ASSERT_NE(image, nullptr) << TakeVipsError();
    EXPECT_EQ(image->Xsize, 36);
    EXPECT_EQ(image->Ysize, 18);
    EXPECT_EQ(image->Bands, 3);
    g_object_unref(image);

    struct Case {
        const char* name;
        std::string file, settings;
        int page;
        const char* message;
    } cases[] = {
        {"page past the end", pdf, Settings(0, 8, 72), 1, "page 2 is asked for, and the document has 1 page"},
        {"no width or height", flat, Settings(0, 8, 72), 0, "PDF file header read error -1"},
        {"unparsable settings", pdf, "<Other/>", 0, "can't create renderer"},
        {"depth of 4 bits", pdf, Settings(0, 4, 72), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VipsImage* out = vips_image_new();
        EXPECT_EQ(qelvips__pdf_read_header(c.file.c_str(), out, c.page, c.settings.c_str()), -1);
        g_object_unref(out);
        EXPECT_NE(TakeVipsError().find(c.message), std::string::npos);
    }
}

TEST_F(Pdf, SettingsFromAFileAndTheOutputProfile)
{
    const std::string pdf = dir.write("doc.pdf", PdfText(1, 36, 36));
    const std::string icc = dir.path().string() + "/press.icc";
    qelCMM_Profile press = qelCMM_LoadProfileFromFile("@EuroscaleCoated");
    ASSERT_EQ(qelCMM_SaveProfileToFile(press, qeltest::Utf8Marked(icc).c_str()), 0);
    const uint32_t checksum = qelCMM_ChecksumProfile(press);
    qelCMM_CloseProfile(&press);
    const std::string settings =
        dir.write("render.xml", Settings(1, 8, 36, "<OutputProfile>" + icc + "</OutputProfile>"));
    VipsImage* image = Load(pdf, 0, settings);
    ASSERT_NE(image, nullptr) << TakeVipsError();
    EXPECT_EQ(image->Xsize, 18);
    EXPECT_EQ(image->Type, VIPS_INTERPRETATION_CMYK);
    VipsImage* memory = vips_image_copy_memory(image);
    ASSERT_NE(memory, nullptr) << TakeVipsError();
    int found = 0;
    EXPECT_EQ(vips_image_get_int(memory, "qel-icc-checksum", &found), 0);
    EXPECT_EQ(uint32_t(found), checksum);
    g_object_unref(memory);
    g_object_unref(image);
}

TEST_F(Pdf, FailedRendersFailTheRead)
{
    const std::string pdf = dir.write("doc.pdf", PdfText(1, 72, 72));
    // Lines from 40 on cannot be rendered: the read fails instead of handing
    // out the strip buffer's junk or earlier strips as pixels.
    VipsImage* image = Load(pdf, 0, Settings(0, 8, 72, "<FailFromLine>40</FailFromLine>"));
    ASSERT_NE(image, nullptr) << TakeVipsError();
    VipsImage* memory = vips_image_copy_memory(image);
    EXPECT_EQ(memory, nullptr);
    if (memory)
        g_object_unref(memory);
    EXPECT_NE(TakeVipsError().find("unable to render lines 32 to 47 of page 0"), std::string::npos);
    // The framework's reason, where it gives one, is said with the lines.
    VipsImage* told =
        Load(pdf, 0,
             Settings(0, 8, 72,
                      "<FailFromLine>40</FailFromLine><FailureReason>Ghostscript gave the page up with "
                      "/invalidfileaccess in --file--</FailureReason>"));
    ASSERT_NE(told, nullptr) << TakeVipsError();
    VipsImage* toldMemory = vips_image_copy_memory(told);
    EXPECT_EQ(toldMemory, nullptr);
    if (toldMemory)
        g_object_unref(toldMemory);
    EXPECT_NE(TakeVipsError().find("unable to render lines 32 to 47 of page 0: Ghostscript gave the page up "
                                   "with /invalidfileaccess in --file--"),
              std::string::npos);
    g_object_unref(told);
    // Lines before the failing strip still read.
    VipsImage* top = nullptr;
    ASSERT_EQ(vips_crop(image, &top, 0, 0, 72, 32, nullptr), 0);
    VipsImage* topMemory = vips_image_copy_memory(top);
    EXPECT_NE(topMemory, nullptr) << TakeVipsError();
    if (topMemory) {
        const auto* p = static_cast<const uint8_t*>(VIPS_IMAGE_ADDR(topMemory, 5, 31));
        EXPECT_EQ(p[2], qelpdfstandin::Sample(0, 5, 31, 2, 8));
        g_object_unref(topMemory);
    }
    g_object_unref(top);
    g_object_unref(image);
}

TEST_F(Pdf, OlderInterfaceNamesCarryPageAndSettings)
{
    const std::string pdf = dir.write("doc.pdf", PdfText(3, 36, 36));
    auto encoded = [](const std::string& text) {
        char* b = qel_encoder64(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        std::string out(b);
        g_free(b);
        return out;
    };
    struct Case {
        const char* name;
        std::string file;
        int result;
        int bands;
        VipsInterpretation type;
        int page;
    } cases[] = {
        {"no options", pdf, 0, 3, VIPS_INTERPRETATION_RGB, 0},
        {"page 2", pdf + ":2", 0, 3, VIPS_INTERPRETATION_RGB, 2},
        {"RGB with alpha keeps 3", pdf + ":1," + encoded(Settings(0, 8, 72, "<Components>4</Components>")), 0, 3,
         VIPS_INTERPRETATION_RGB, 1},
        {"CMYK with spots keeps 4", pdf + ":0," + encoded(Settings(1, 8, 72, "<Components>6</Components>")), 0,
         4, VIPS_INTERPRETATION_CMYK, 0},
        {"multichannel kept whole", pdf + ":0," + encoded(Settings(2, 8, 72, "<Components>6</Components>")), 0,
         6, VIPS_INTERPRETATION_MULTIBAND, 0},
        {"page above 1000", pdf + ":1001", -1, 0, VIPS_INTERPRETATION_RGB, 0},
        {"page not a number", pdf + ":two", -1, 0, VIPS_INTERPRETATION_RGB, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VipsImage* out = vips_image_new_memory();
        ASSERT_EQ(qel_pdf2vips(c.file.c_str(), out), c.result) << TakeVipsError();
        if (c.result == 0) {
            EXPECT_EQ(out->Bands, c.bands);
            EXPECT_EQ(out->Type, c.type);
            const auto* p = static_cast<const uint8_t*>(VIPS_IMAGE_ADDR(out, 7, 9));
            const unsigned v = qelpdfstandin::Sample(c.page, 7, 9, 0, 8);
            EXPECT_EQ(p[0], c.type == VIPS_INTERPRETATION_RGB ? v : 255 - v);
        }
        g_object_unref(out);
        TakeVipsError();
    }
    VipsImage* out = vips_image_new();
    EXPECT_EQ(qel_pdf2vips(nullptr, out), -1);
    EXPECT_NE(TakeVipsError().find("Invalid file name"), std::string::npos);
    g_object_unref(out);

    // The older format class finds the file through its name with options.
    VipsFormatClass* format = vips_format_for_file((pdf + ":1").c_str());
    ASSERT_NE(format, nullptr) << TakeVipsError();
    EXPECT_STREQ(VIPS_OBJECT_CLASS(format)->nickname, "pdf");
}

} // namespace
