/*
 * Drives the qelPDF C functions on small PDF and EPS files written to a temporary folder. File
 * queries take a name alone, while rendering goes through a handle: create it from a file and
 * settings, ask its sizes to shape the buffer, fetch rectangles, then close it by the address of
 * the handle. The band tests swap in synthetic pages, so that a pixel can be computed from its
 * coordinates, and watch a draw count and the temporary folders to tell whether a rectangle came
 * from memory or from a new band. The last test loads the built library and looks its names up.
 */
#include "CDocRIP.h"
#include "PdfFixtures.h"
#include "SessionProgram.h"
#include "QelPdfColorLib.h"
#include "TempDir.h"
#include "qelPDF.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <vector>

namespace {

// Renderers over the kit's synthetic page: every pixel a function of its
// page coordinates, each drawn band counted.
class SyntheticPages : public ::testing::Test {
protected:
    // The switch lies outside the fixture object, so TearDown has to undo it for the tests that
    // follow.
    void SetUp() override { CDocRIP_UseSyntheticPages(true); }
    void TearDown() override { CDocRIP_UseSyntheticPages(false); }

    qeltest::TempDir dir;
    // Must come after dir, whose path it reads while being built. Pointing TMPDIR there lets
    // tempFolders see the folders of this test's renderers and no others.
    qeltest::ScopedEnv tmp{"TMPDIR", dir.path().string()};
    std::string pdf = dir.write("page.pdf", pdffixture::ThreeRectangles());

    // Wraps the settings in their root element. The caller owns the handle and closes it; a null
    // result is left for the test to check.
    void* open(const std::string& settings)
    {
        const std::string text = "<RenderPdfSettings>" + settings + "</RenderPdfSettings>";
        return qelPDF_createRenderer(pdf.c_str(), text.c_str(), 0);
    }

    // The buffer is packed row by row without padding, while the samples go by page coordinates.
    // For the 5 x 3 piece at 100,200, row 2 and column 4 is byte 56 and must match the sample at
    // 104,202. A failed ASSERT ends this helper, not the test that called it.
    static void expectSynthetic(const std::vector<uint8_t>& got, int x, int y, int w, int h, int components)
    {
        for (int row = 0; row < h; row++)
            for (int col = 0; col < w; col++)
                for (int c = 0; c < components; c++)
                    ASSERT_EQ(got[size_t((row * w + col) * components + c)],
                              SyntheticSample(x + col, y + row, c, 8))
                        << "pixel " << x + col << "," << y + row;
    }

    size_t tempFolders() const
    {
        size_t n = 0;
        // A match at position 0 makes this a prefix test, and the true or false is added as 1 or
        // 0. The page.pdf in the same folder doesn't count.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            n += e.path().filename().string().rfind("qelPDF-", 0) == 0;
        return n;
    }
};

} // namespace

TEST(QelPdfFiles, ValidityOfFoldersMissingAndTextFiles)
{
    qeltest::TempDir dir;
    EXPECT_EQ(qelPDF_isValid(dir.write("a.pdf", pdffixture::ThreeRectangles()).c_str()), 1);
    EXPECT_EQ(qelPDF_isValid(dir.write("a.eps", pdffixture::Eps(false)).c_str()), 1);
    EXPECT_EQ(qelPDF_isValid(dir.write("a.txt", "just text\n").c_str()), 0);
    EXPECT_EQ(qelPDF_isValid((dir / "missing.pdf").c_str()), 0);
    // A name ending in .pdf isn't enough: a folder is refused like a missing file.
    std::filesystem::create_directory(dir / "folder.pdf");
    EXPECT_EQ(qelPDF_isValid((dir / "folder.pdf").c_str()), 0);
    EXPECT_EQ(qelPDF_isValid(nullptr), 0);
}

// A name with accents is the file the framework opens under it, as the
// file system's bytes (and as wide text after FF FE): the file test finds
// the same file the renderer reads.
TEST(QelPdfFiles, ANameWithAccentsIsTheFileOfThatName)
{
    qeltest::TempDir dir;
    const std::string pdf = dir.write("pâge é.pdf", pdffixture::ThreeRectangles());
    const std::string eps = dir.write("dessiné.eps", pdffixture::Eps(false));
    EXPECT_EQ(qelPDF_isValid(pdf.c_str()), 1);
    EXPECT_EQ(qelPDF_isValid(eps.c_str()), 1);
    // As UTF-16 after its mark (the folder's name is ASCII, the accents
    // two bytes of UTF-8 each).
    std::string wide = "\xFF\xFE";
    // Decodes one character a pass, ASCII or a two-byte sequence, with ++i taking the second byte.
    // For é, C3 A9 gives (3 << 6) | 29 hex = E9. Longer sequences would come out wrong, so the
    // names here must stay within two bytes.
    for (size_t i = 0; i < pdf.size(); ++i) {
        const auto b = static_cast<unsigned char>(pdf[i]);
        const unsigned unit =
            b < 0x80 ? b : ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(pdf[++i]) & 0x3Fu);
        // Low byte first, as the FF FE mark announces.
        wide += char(unit & 0xFF);
        wide += char(unit >> 8);
    }
    // The text holds zero bytes of its own, one after each ASCII letter, so its end has to be a
    // whole 16-bit zero.
    wide += std::string(2, '\0');
    EXPECT_EQ(qelPDF_isValid(wide.c_str()), 1);
}

TEST(QelPdfFiles, PagesBoxesLayersAndXmp)
{
    qeltest::TempDir dir;
    const std::string pdf = dir.write("a.pdf", pdffixture::ThreeRectangles());
    const std::string two = dir.write("b.pdf", pdffixture::TwoPages());
    const std::string eps = dir.write("a.eps", pdffixture::Eps(true));
    const std::string bare = dir.write("b.eps", pdffixture::Eps(false));
    EXPECT_EQ(qelPDF_getPages(pdf.c_str()), 1);
    EXPECT_EQ(qelPDF_getPages(two.c_str()), 2);
    // A PostScript file with no page comments counts as one page.
    EXPECT_EQ(qelPDF_getPages(dir.write("c.ps", "%!PS\nshowpage\n").c_str()), 1);

    double b[4];
    // The box doesn't start at the origin, so a mix-up of corners with width and height would
    // show: 10 20 310 420 is 300 x 400 points.
    EXPECT_EQ(qelPDF_getBoundingBox(two.c_str(), &b[0], &b[1], &b[2], &b[3], 1), 1);
    EXPECT_EQ(std::vector<double>(b, b + 4), (std::vector<double>{10, 20, 310, 420}));
    EXPECT_EQ(qelPDF_getBoundingBox(eps.c_str(), &b[0], &b[1], &b[2], &b[3], 0), 0);
    EXPECT_EQ(std::vector<double>(b, b + 4), (std::vector<double>{0, 0, 200, 100}));
    // This EPS gives 0 0 595 842, the size the renderer test below reports in pixels at 72 dpi.
    EXPECT_EQ(qelPDF_getBoundingBox(bare.c_str(), &b[0], &b[1], &b[2], &b[3], 0), 0);
    EXPECT_EQ(std::vector<double>(b, b + 4), (std::vector<double>{0, 0, 595, 842}));

    char names[1][256];
    // With no array and room for 0 names the call just counts.
    EXPECT_EQ(qelPDF_getLayers(pdf.c_str(), nullptr, 0), 2);
    // Filled with a letter so that the comparison passes only if the call ends the name with a
    // zero itself.
    std::memset(names, 'z', sizeof(names));
    // The result is the number of layers in the file, not the number of names written.
    EXPECT_EQ(qelPDF_getLayers(pdf.c_str(), names, 1), 2); // only one slot written
    EXPECT_STREQ(names[0], "Background");
    EXPECT_EQ(qelPDF_getLayers(eps.c_str(), names, 1), 0);

    char* xmp = nullptr;
    EXPECT_EQ(qelPDF_getPdfXMP(pdf.c_str(), &xmp), std::strlen(pdffixture::kXmp));
    ASSERT_NE(xmp, nullptr);
    EXPECT_STREQ(xmp, pdffixture::kXmp);
    // The buffer becomes the caller's and is released with free.
    std::free(xmp);
    // Cleared so that the null check after the next call can't see the freed address.
    xmp = nullptr;
    // A PDF without XMP returns 1 and no buffer, while the EPS returns 0. A caller must test the
    // pointer and not take the result for a length.
    EXPECT_EQ(qelPDF_getPdfXMP(two.c_str(), &xmp), 1u);
    EXPECT_EQ(xmp, nullptr);
    EXPECT_EQ(qelPDF_getPdfXMP(eps.c_str(), &xmp), 0u);
}

TEST(QelPdfRenderer, SizesDefaultsAndRefusals)
{
    qeltest::TempDir dir;
    const std::string a4 = dir.write("a4.eps", pdffixture::Eps(false));
    // Null settings and a text without the expected root both leave the defaults: model 0, 4
    // components of 8 bits, 72 dpi.
    for (const char* settings : {static_cast<const char*>(nullptr), "<Other/>"}) {
        void* r = qelPDF_createRenderer(a4.c_str(), settings, 0);
        ASSERT_NE(r, nullptr);
        int32_t model, comps, bits, w, h;
        float xr, yr;
        uint64_t row;
        EXPECT_EQ(qelPDF_getSizes(r, &model, &comps, &bits, &xr, &yr, &w, &h, &row), 0);
        EXPECT_EQ(std::vector<int32_t>({model, comps, bits, w, h}),
                  std::vector<int32_t>({0, 4, 8, 595, 842}));
        EXPECT_FLOAT_EQ(xr, 72);
        EXPECT_EQ(row, 595u * 4);
        // Any of the outputs may be null, as callers here often want just one of them.
        EXPECT_EQ(qelPDF_getSizes(r, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                  0);
        qelPDF_closeRenderer(&r);
    }
    // At 300 dpi, 595 points make 2479.17 pixels and 842 make 3508.33, reported as 2479 and 3508.
    // The 6 components asked for become 7.
    void* r = qelPDF_createRenderer(a4.c_str(),
                                    "<RenderPdfSettings><Dpi>300</Dpi><Colorspace>MC</"
                                    "Colorspace><NComponents>6</NComponents></RenderPdfSettings>",
                                    0);
    int32_t model, comps, w, h;
    qelPDF_getSizes(r, &model, &comps, nullptr, nullptr, nullptr, &w, &h, nullptr);
    EXPECT_EQ(std::vector<int32_t>({model, comps, w, h}), std::vector<int32_t>({2, 7, 2479, 3508}));
    // Room for the largest request below, 1 x 9 pixels of 7 bytes, or 63. That one starts inside
    // the page but ends at row 3509, past 3508; the one at column 2479 starts just beyond the last
    // column.
    uint8_t pixel[64];
    // Outside the page, or empty: refused.
    for (auto [x, y, rw, rh] : std::vector<std::array<int, 4>>{
             {-1, 0, 1, 1}, {0, 0, 0, 1}, {0, 0, 1, -1}, {2479, 0, 1, 1}, {0, 3500, 1, 9}})
        EXPECT_NE(qelPDF_getRect(r, x, y, rw, rh, pixel), 0) << x << "," << y << " " << rw << "x" << rh;
    // Takes the address of the handle so that it can set it to null, which is what makes a second
    // close harmless.
    qelPDF_closeRenderer(&r);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(qelPDF_closeRenderer(&r), 0); // closing twice
    EXPECT_EQ(qelPDF_closeRenderer(nullptr), 0);

    // These depths are turned down at creation with a null handle, before any rectangle is asked
    // for.
    for (const char* bits : {"1", "4", "12", "32"}) {
        const std::string s = std::string("<RenderPdfSettings><BitsPerComponent>") + bits +
                              "</BitsPerComponent></RenderPdfSettings>";
        EXPECT_EQ(qelPDF_createRenderer(a4.c_str(), s.c_str(), 0), nullptr) << bits;
    }
    // A box of no width leaves no page to draw.
    const std::string flat = dir.write("flat.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 0 100\n");
    EXPECT_EQ(qelPDF_createRenderer(flat.c_str(), nullptr, 0), nullptr);
}

TEST(QelPdfRenderer, PagesBeyondTheLargestSideAreRefusedWithTheirSize)
{
    qeltest::TempDir dir;
    // Shared by both helpers through their reference captures, so the files of the cases don't
    // overwrite one another.
    int n = 0;
    auto eps = [&](const std::string& box) {
        return dir.write("box" + std::to_string(n++) + ".eps",
                         "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: " + box + "\n%%EndComments\n");
    };
    // The references inside the objects go by their place in this list: the catalog is 1, the page
    // tree 2 and the page 3.
    auto pdf = [&](const std::string& box) {
        return dir.write("box" + std::to_string(n++) + ".pdf",
                         pdffixture::Build({"<< /Type /Catalog /Pages 2 0 R >>",
                                            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                            "<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] >>"}));
    };
    struct Case {
        std::string file;
        const char* dpi;
        bool refused;
        // Read only for accepted cases; the refused ones leave it at 0.
        int32_t width; // when accepted
    };
    for (const Case& c : {
             // The limit itself passes: 2400000 points at 300 dpi are exactly 10000000 pixels.
             // 515396076 points come to 2147483650, past what a signed 32-bit size holds. The last
             // case, from -5000000 to 5000000, shows that the width is the difference of the
             // edges.
             Case{eps("0 0 1e30 100"), "72", true, 0},
             Case{eps("0 0 100 inf"), "72", true, 0},
             Case{eps("0 0 nan 100"), "72", true, 0},
             Case{pdf("0 0 1000000000000000000000000000000.5 100"), "72", true, 0},
             Case{pdf("0 0 515396076 100"), "300", true, 0},  // 2^31 pixels
             Case{pdf("0 0 2400000.24 100"), "300", true, 0}, // 10000001 pixels
             Case{pdf("0 0 2400000 100"), "300", false, 10000000},
             Case{pdf("-5000000 0 5000000 100"), "72", false, 10000000},
         }) {
        const std::string settings =
            std::string("<RenderPdfSettings><Dpi>") + c.dpi + "</Dpi></RenderPdfSettings>";
        ::testing::internal::CaptureStderr();
        void* r = qelPDF_createRenderer(c.file.c_str(), settings.c_str(), 0);
        // The capture ends before any check runs, so failure messages go to the console and the
        // text can be searched below.
        const std::string said = ::testing::internal::GetCapturedStderr();
        const std::string what = c.file + " at " + c.dpi + " dpi";
        if (c.refused) {
            EXPECT_EQ(r, nullptr) << what;
            // The handle is null here, and closing a null one does nothing.
            qelPDF_closeRenderer(&r);
            // The refusal must name the file as the caller gave it, along with the limit, for
            // someone to find the page at fault.
            EXPECT_NE(said.find(c.file + ": a page of "), std::string::npos) << said;
            EXPECT_NE(said.find("is larger than 10000000 pixels a side"), std::string::npos) << said;
        } else {
            ASSERT_NE(r, nullptr) << what << said;
            int32_t w = 0;
            qelPDF_getSizes(r, nullptr, nullptr, nullptr, nullptr, nullptr, &w, nullptr, nullptr);
            EXPECT_EQ(w, c.width) << what;
            qelPDF_closeRenderer(&r);
        }
    }
}

TEST_F(SyntheticPages, RowBandsServeStripsFromMemory)
{
    // 298 x 420 points at 72 dpi; RGB and alpha, 1192 bytes a row; 1 MB holds
    // 879 rows, rounded down to 832 (a multiple of 64), more than the page.
    void* r = open("<MaxBandMemory>1</MaxBandMemory>");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(tempFolders(), 0u); // no thread before the first rectangle
    // The count runs on across renderers, so the tests compare differences from a start value.
    const int64_t before = CDocRIP_DrawRectCount();
    std::vector<uint8_t> strip(298 * 16 * 4);
    // The last strip that fits starts at 400, as 416 + 16 goes past 420. That makes 26 requests,
    // all to be served from one drawn band.
    for (int y = 0; y + 16 <= 420; y += 16) {
        ASSERT_EQ(qelPDF_getRect(r, 0, y, 298, 16, strip.data()), 0);
        expectSynthetic(strip, 0, y, 298, 16, 4);
    }
    EXPECT_EQ(CDocRIP_DrawRectCount() - before, 1);
    EXPECT_EQ(tempFolders(), 1u);
    // A piece of another shape, narrower than the band, is cut out of the same memory without a
    // new draw.
    std::vector<uint8_t> piece(5 * 3 * 4);
    ASSERT_EQ(qelPDF_getRect(r, 100, 200, 5, 3, piece.data()), 0);
    expectSynthetic(piece, 100, 200, 5, 3, 4);
    EXPECT_EQ(CDocRIP_DrawRectCount() - before, 1);
    qelPDF_closeRenderer(&r);
    EXPECT_EQ(tempFolders(), 0u); // the band thread's temporary file is gone with it
}

TEST_F(SyntheticPages, ARequestCrossingTheBandEndStartsANewBand)
{
    // 2980 pixels of 4 bytes a row: 1 MB holds 87 rows, rounded down to 64.
    void* r = open("<MaxBandMemory>1</MaxBandMemory><Dpi>720</Dpi>");
    ASSERT_NE(r, nullptr);
    int32_t w, h;
    uint64_t row;
    qelPDF_getSizes(r, nullptr, nullptr, nullptr, nullptr, nullptr, &w, &h, &row);
    ASSERT_EQ(w, 2980);
    // A row takes 2980 * 4 = 11920 bytes, and 1048576 / 11920 is 87.97.
    ASSERT_EQ(int(1048576 / row), 87);
    const int64_t before = CDocRIP_DrawRectCount();
    std::vector<uint8_t> strip(size_t(w) * 16 * 4);
    ASSERT_EQ(qelPDF_getRect(r, 0, 0, w, 16, strip.data()), 0);
    ASSERT_EQ(qelPDF_getRect(r, 0, 48, w, 16, strip.data()), 0); // ends at row 64: inside
    EXPECT_EQ(CDocRIP_DrawRectCount() - before, 1);
    // The new band starts at the requested row 60, not at the next multiple of 64, and so reaches
    // to row 124.
    ASSERT_EQ(qelPDF_getRect(r, 0, 60, w, 16, strip.data()), 0); // crosses row 64
    expectSynthetic(strip, 0, 60, w, 16, 4);
    EXPECT_EQ(CDocRIP_DrawRectCount() - before, 2);
    // Rows 100 to 115 lie in the second band; had it started at 0, this would have drawn again.
    ASSERT_EQ(qelPDF_getRect(r, 0, 100, w, 16, strip.data()), 0); // inside the band at 60
    EXPECT_EQ(CDocRIP_DrawRectCount() - before, 2);
    qelPDF_closeRenderer(&r);
}

TEST_F(SyntheticPages, ColumnBandsKeepTheThreadWhileTheSizeStays)
{
    void* r = open("<MaxBandMemory>1</MaxBandMemory><Dpi>720</Dpi><VerticalBands>yes</VerticalBands>");
    ASSERT_NE(r, nullptr);
    int32_t w, h;
    qelPDF_getSizes(r, nullptr, nullptr, nullptr, nullptr, nullptr, &w, &h, nullptr);
    ASSERT_EQ(h, 4200); // 1 MB / 16800 bytes a column = 62 columns
    // Four columns of 4200 rows at 4 bytes a pixel, well within a band of 62.
    std::vector<uint8_t> column(size_t(h) * 4 * 4);
    const int64_t before = CDocRIP_DrawRectCount();
    ASSERT_EQ(qelPDF_getRect(r, 0, 0, 4, h, column.data()), 0);
    // Column 500 lies outside the first band, so the band is drawn again in the same size and the
    // thread stays.
    ASSERT_EQ(qelPDF_getRect(r, 500, 0, 4, h, column.data()), 0);
    expectSynthetic(column, 500, 0, 4, h, 4);
    EXPECT_EQ(CDocRIP_DrawRectCount() - before, 2);
    EXPECT_EQ(tempFolders(), 1u);
    // A wider request needs a wider band: the thread starts again.
    std::vector<uint8_t> wide(size_t(h) * 100 * 4);
    ASSERT_EQ(qelPDF_getRect(r, 1000, 0, 100, h, wide.data()), 0);
    expectSynthetic(wide, 1000, 0, 100, h, 4);
    // Still one folder: the first thread's was removed when the second thread took over, and the
    // two don't pile up.
    EXPECT_EQ(tempFolders(), 1u);
    qelPDF_closeRenderer(&r);
    EXPECT_EQ(tempFolders(), 0u);
}

TEST_F(SyntheticPages, AFailedDocumentFailsTheBandAndCopiesNothing)
{
    void* r = open("");
    ASSERT_NE(r, nullptr);
    // Creation has already read the page size from the file, so the handle is valid and the loss
    // shows at the first rectangle.
    std::filesystem::remove(pdf); // gone before the first band
    // A known fill makes any write to the caller's buffer visible after the failure.
    std::vector<uint8_t> out(4, 0xAB);
    EXPECT_NE(qelPDF_getRect(r, 0, 0, 1, 1, out.data()), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(4, 0xAB));
    qelPDF_closeRenderer(&r);
    EXPECT_EQ(tempFolders(), 0u);
}

TEST_F(SyntheticPages, ProgressAfterEachBandDrawn)
{
    struct Case {
        const char* settings;
        bool columns;
        // The part expected after each drawn band is where that band ends over the page's length,
        // not the area drawn: the jump to row 4190 reports 1 although the rows between were
        // skipped.
        std::vector<double> done;
    };
    // 2980 x 4200 pixels: row bands of 64 rows, column bands of 62 columns.
    const std::vector<Case> cases = {
        {"<MaxBandMemory>1</MaxBandMemory><Dpi>720</Dpi>", false, {64.0 / 4200, 128.0 / 4200, 1}},
        {"<MaxBandMemory>1</MaxBandMemory><Dpi>720</Dpi><VerticalBands>yes</VerticalBands>",
         true,
         {62.0 / 2980, 126.0 / 2980, 1}}};
    for (const Case& c : cases) {
        void* r = open(c.settings);
        ASSERT_NE(r, nullptr);
        std::vector<double> done;
        // The lambda captures nothing, so it converts to a plain function pointer. The vector goes
        // in as data and must outlive the requests made with this renderer.
        EXPECT_EQ(qelPDF_setProgressCB(
                      r,
                      [](void* data, double part) -> int32_t {
                          static_cast<std::vector<double>*>(data)->push_back(part);
                          return 0;
                      },
                      &done),
                  0);
        // Large enough for either kind of request, the larger being one column of 4200 pixels.
        std::vector<uint8_t> px(16 * 4200 * 4);
        // The second request is served from memory; the last band reaches
        // past the page's end.
        for (int at : {0, 10, 64, 4190})
            ASSERT_EQ(c.columns ? qelPDF_getRect(r, std::min(at, 2979), 0, 1, 4200, px.data())
                                : qelPDF_getRect(r, 0, at, 1, 1, px.data()),
                      0);
        EXPECT_EQ(done.size(), c.done.size()) << c.settings;
        // Bounded by both sizes, because a wrong count is reported above without ending the test.
        for (size_t i = 0; i < done.size() && i < c.done.size(); i++)
            EXPECT_DOUBLE_EQ(done[i], c.done[i]) << c.settings << " band " << i;
        qelPDF_closeRenderer(&r);
    }
    EXPECT_EQ(qelPDF_setProgressCB(nullptr, nullptr, nullptr), -1);
}

TEST(QelPdfRenderer, WideNameAndOutputProfile)
{
    qeltest::TempDir dir;
    const std::string eps = dir.write("\xC3\xA9t\xC3\xA9.eps", pdffixture::Eps(true));
    const std::string profile = dir.write("out.icc", std::string("profile bytes"));
    // "<dir>/été.eps" as UTF-16LE after FF FE.
    std::string wide = "\xFF\xFE";
    // The path is converted from the file system's UTF-8 bytes to 16-bit units, each then written
    // low byte first.
    const std::u16string name = std::filesystem::path(eps).u16string();
    for (char16_t c : name)
        wide += char(c & 0xFF), wide += char(c >> 8);
    wide += std::string(2, '\0');
    const std::string settings =
        "<RenderPdfSettings><OutputProfile>" + profile + "</OutputProfile></RenderPdfSettings>";
    void* r = qelPDF_createRenderer(wide.c_str(), settings.c_str(), 0);
    ASSERT_NE(r, nullptr);
    int32_t w;
    qelPDF_getSizes(r, nullptr, nullptr, nullptr, nullptr, nullptr, &w, nullptr, nullptr);
    // 200 is the width of this EPS's own box, so the right file was opened; the EPS without one
    // gives 595.
    EXPECT_EQ(w, 200);
    void* bytes = nullptr;
    ASSERT_EQ(qelPDF_getOutputProfile(r, &bytes), 13u);
    // Built from the returned length, as the bytes of a profile aren't text with an ending zero.
    EXPECT_EQ(std::string(static_cast<char*>(bytes), 13), "profile bytes");
    std::free(bytes);
    qelPDF_closeRenderer(&r);
    r = qelPDF_createRenderer(eps.c_str(), nullptr, 0);
    // The pointer still holds the address freed above, so the null check after this shows that the
    // call clears it when no profile is set.
    EXPECT_EQ(qelPDF_getOutputProfile(r, &bytes), 0u);
    EXPECT_EQ(bytes, nullptr);
    qelPDF_closeRenderer(&r);
}

TEST(QelPdfRenderer, HostColourLibrarySetsTheModelAndIsReleased)
{
    // Records the requests it gets and answers 100 with a code the test changes from case to case.
    struct Lib {
        std::vector<int32_t> requests;
        int32_t code = 4;
    } lib;
    // The plus turns the lambda into a plain function pointer, the form registration takes.
    auto fn = +[](int32_t request, void* buffer, void* data) -> int32_t {
        auto* l = static_cast<Lib*>(data);
        l->requests.push_back(request);
        if (request == 100) {
            std::memcpy(buffer, &l->code, 4);
            // The count stays at 6 for all codes, which shows when the renderer uses it.
            const int32_t count = 6;
            std::memcpy(static_cast<uint8_t*>(buffer) + 4, &count, 4);
        }
        if (request == 104 && buffer)
            return -1;
        return 0;
    };
    qeltest::TempDir dir;
    const std::string eps = dir.write("a.eps", pdffixture::Eps(true));
    const uint64_t token = qelPDFColorLib_Register(fn, &lib);
    const std::string settings =
        "<RenderPdfSettings><QelColorLib token='" + std::to_string(token) + "'/></RenderPdfSettings>";
    struct Case {
        int32_t code, model, components;
    };
    // Code 6 is the one that takes the library's count, giving 6 + 1 = 7 components. Codes 4, 2
    // and 5 bring fixed counts of 4, 1 and 3, again plus one, and the unknown 9 falls back to
    // model 0 with 4.
    for (const Case& c : std::vector<Case>{{4, 1, 5}, {2, 4, 2}, {5, 3, 4}, {6, 2, 7}, {9, 0, 4}}) {
        lib.requests.clear();
        lib.code = c.code;
        void* r = qelPDF_createRenderer(eps.c_str(), settings.c_str(), 0);
        ASSERT_NE(r, nullptr);
        int32_t model, comps;
        qelPDF_getSizes(r, &model, &comps, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(model, c.model) << c.code;
        EXPECT_EQ(comps, c.components) << c.code;
        qelPDF_closeRenderer(&r);
        // No rectangle is asked for, so no band thread adds requests: creation asks and releases,
        // and closing releases once more.
        EXPECT_EQ(lib.requests, (std::vector<int32_t>{100, 104, 104})) << c.code;
    }
    // The library object lives on this function's stack, so its registration has to go before the
    // test returns.
    qelPDFColorLib_Unregister(token);
}

TEST(QelPdfFramework, ExportsExactlyItsNames)
{
    // Resolving everything at load makes a missing symbol fail here, with its name in dlerror,
    // instead of at a first call.
    void* lib = ::dlopen(QEL_PDF_FRAMEWORK, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << ::dlerror();
    for (const char* name :
         {"qelPDF_isValid", "qelPDF_getPages", "qelPDF_getBoundingBox", "qelPDF_createRenderer",
          "qelPDF_getSizes", "qelPDF_getRect", "qelPDF_getOutputProfile", "qelPDF_closeRenderer",
          "qelPDFColorLib_Register", "qelPDFColorLib_Unregister"})
        EXPECT_NE(::dlsym(lib, name), nullptr) << name;
    // The other tests call some of these directly, yet the built library must not export them.
    // Exporting a further function means moving its name to the list above.
    for (const char* name : {"qelPDF_getColorants", "qelPDF_setProgressCB", "qelPDF_getLayers",
                             "qelPDF_getPdfXMP", "qelUT_IsFile", "qelUT_EventCreate"})
        EXPECT_EQ(::dlsym(lib, name), nullptr) << name;
    ::dlclose(lib);
}
