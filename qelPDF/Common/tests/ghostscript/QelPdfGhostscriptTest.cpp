// Pages rendered through Ghostscript's library: pixels of the fixture's
// rectangles, Ghostscript's own program as the peer, and the sandbox.

#include "GsBand.h"
#include "PdfFixtures.h"
#include "PdfKitDocument.h"
#include "PeerProgram.h"
#include "QelPdfColorLib.h"
#include "RenderedPages.h"
#include "SessionProgram.h"
#include "TempDir.h"
#include "qelPDF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using pdffixture::TPage;

// The whole page through 16-row requests, as the image engine asks.
TPage render(const std::string& path, const std::string& settings, int* failure = nullptr)
{
    TPage page;
    const std::string text = "<RenderPdfSettings>" + settings + "</RenderPdfSettings>";
    void* r = qelPDF_createRenderer(path.c_str(), text.c_str(), 0);
    EXPECT_NE(r, nullptr);
    if (!r)
        return page;
    qelPDF_getSizes(r, nullptr, &page.components, nullptr, nullptr, nullptr, &page.width, &page.height,
                    nullptr);
    page.pixels.assign(size_t(page.width) * page.height * page.components, 0);
    for (int y = 0; y < page.height; y += 16) {
        const int h = std::min(16, page.height - y);
        const int code =
            qelPDF_getRect(r, 0, y, page.width, h, &page.pixels[size_t(y) * page.width * page.components]);
        if (failure)
            *failure = code;
        if (code != 0) {
            if (!failure)
                ADD_FAILURE() << "band at row " << y << " failed";
            break;
        }
    }
    qelPDF_closeRenderer(&r);
    return page;
}

std::vector<uint8_t> px(const TPage& p, int x, int y)
{
    return std::vector<uint8_t>(p.at(x, y), p.at(x, y) + p.components);
}

// Largest difference between our page (colour channels, alpha skipped) and
// the peer's.
int maxDifference(const TPage& ours, const TPage& peer, int channels, int peerOffset = 0)
{
    int worst = 0;
    for (int y = 0; y < ours.height; y++)
        for (int x = 0; x < ours.width; x++)
            for (int c = 0; c < channels; c++)
                worst = std::max(worst, std::abs(int(ours.at(x, y)[c]) - int(peer.at(x, y)[c + peerOffset])));
    return worst;
}

// A CMYK colour library that keeps the process colours and prints the spot
// named by its data as black, every other spot as nothing.
int32_t blackSpotLibrary(int32_t request, void* buffer, void* data)
{
    auto* b = static_cast<uint8_t*>(buffer);
    if (request == 100) {
        const int32_t head[2] = {4, 4};
        std::memcpy(b, head, sizeof(head));
    } else if (request == 102) {
        int32_t n;
        uint64_t src, dst;
        std::memcpy(&n, b, 4);
        std::memcpy(&src, b + 4, 8);
        std::memcpy(&dst, b + 12, 8);
        std::memcpy(reinterpret_cast<void*>(dst), reinterpret_cast<const void*>(src), size_t(n) * 4);
    } else if (request == 103) {
        const bool named = std::strcmp(reinterpret_cast<char*>(b), static_cast<const char*>(data)) == 0;
        const float black[4] = {0, 0, 0, named ? 1.0f : 0};
        std::memcpy(b + 778, black, sizeof(black));
    }
    return 0;
}

// Ghostscript's own program renders the page; the path of its output, or
// empty with the failure added.
std::string runPeer(const std::string& gs, const std::vector<std::string>& device, int dpi, int width,
                    int height, const std::string& pdf, const std::string& out)
{
    std::vector<std::string> args = {gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET"};
    args.insert(args.end(), device.begin(), device.end());
    args.insert(args.end(),
                {"-r" + std::to_string(dpi), "-g" + std::to_string(width) + "x" + std::to_string(height),
                 "-dFIXEDMEDIA", "-dUseCropBox", "-o", out, pdf});
    const qeltest::ProgramRun run = qeltest::RunProgram(args);
    if (!run.ok()) {
        ADD_FAILURE() << run.err;
        return {};
    }
    return out;
}

class Ghostscript : public ::testing::Test {
protected:
    qeltest::TempDir dir;
    std::string pdf = dir.write("page.pdf", pdffixture::ThreeRectangles());
};

} // namespace

TEST_F(Ghostscript, CentrePixelsInRgbAndCmyk)
{
    const TPage rgb = render(pdf, "");
    ASSERT_EQ(rgb.width, 298);
    ASSERT_EQ(rgb.components, 4);
    EXPECT_EQ(px(rgb, 70, 70), (std::vector<uint8_t>{255, 0, 0, 255}));   // red
    EXPECT_EQ(px(rgb, 5, 5), (std::vector<uint8_t>{255, 255, 255, 255})); // paper
    EXPECT_LT(rgb.at(200, 70)[0], 80);                                    // cyan
    EXPECT_GT(rgb.at(200, 70)[2], 200);

    const TPage cmyk = render(pdf, "<Colorspace>CMYK</Colorspace>");
    ASSERT_EQ(cmyk.components, 5);
    EXPECT_EQ(px(cmyk, 200, 70), (std::vector<uint8_t>{255, 0, 0, 0, 255})); // cyan stays itself
    EXPECT_EQ(px(cmyk, 5, 5), (std::vector<uint8_t>{0, 0, 0, 0, 255}));
    const std::vector<uint8_t> orange = px(cmyk, 70, 220); // the separation's alternate, 0 .5 1 0
    EXPECT_LE(orange[0], 1);
    EXPECT_NEAR(orange[1], 128, 1);
    EXPECT_GE(orange[2], 254);
    EXPECT_GT(cmyk.at(70, 70)[1], 200); // red: magenta and yellow
    EXPECT_GT(cmyk.at(70, 70)[2], 200);
}

TEST_F(Ghostscript, EpsWithItsBoundingBox)
{
    const std::string eps = dir.write("a.eps", pdffixture::Eps(true));
    const TPage page = render(eps, "");
    ASSERT_EQ(page.width, 200);
    ASSERT_EQ(page.height, 100);
    EXPECT_EQ(px(page, 35, 65), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(px(page, 100, 20), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST_F(Ghostscript, EqualsGhostscriptsOwnProgram)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    const std::string out = dir / "peer.tif";
    const qeltest::ProgramRun run =
        qeltest::RunProgram({gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=tiff32nc", "-r150",
                             "-g620x875", "-dFIXEDMEDIA", "-dUseCropBox", "-o", out, pdf});
    ASSERT_TRUE(run.ok()) << run.err;
    const TPage peer = pdffixture::ReadTiff(out);
    ASSERT_EQ(peer.width, 620);
    ASSERT_EQ(peer.components, 4);
    // 3100 bytes a row: bands of 320 rows, three for the page, drawn from
    // one interpretation.
    const TPage ours =
        render(pdf, "<Colorspace>CMYK</Colorspace><MaxBandMemory>1</MaxBandMemory><Dpi>150</Dpi>");
    ASSERT_EQ(ours.height, peer.height);
    EXPECT_LE(maxDifference(ours, peer, 4), 1);

    // A first request near the bottom: its band reaches far beyond the page.
    void* r = qelPDF_createRenderer(
        pdf.c_str(), "<RenderPdfSettings><Colorspace>CMYK</Colorspace><Dpi>150</Dpi></RenderPdfSettings>", 0);
    ASSERT_NE(r, nullptr);
    std::vector<uint8_t> rows(620 * 16 * 5);
    ASSERT_EQ(qelPDF_getRect(r, 0, 859, 620, 16, rows.data()), 0);
    qelPDF_closeRenderer(&r);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 620; x++)
            for (int c = 0; c < 4; c++)
                ASSERT_LE(std::abs(int(rows[size_t((y * 620 + x) * 5 + c)]) - int(peer.at(x, 859 + y)[c])),
                          1);
}

// Pages turned by /Rotate and cropped, as Ghostscript shows them on a page
// of its own choosing: the size, the page box and every pixel.
TEST_F(Ghostscript, TurnedAndCroppedPagesAsGhostscriptShowsThem)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    for (const int degrees : {0, 90, 180, 270})
        for (const bool cropped : {false, true}) {
            const std::string name = std::to_string(degrees) + (cropped ? " cropped" : "");
            const std::string file =
                dir.write("turned" + std::to_string(degrees) + (cropped ? "c" : "") + ".pdf",
                          pdffixture::TurnedPage(degrees, cropped));
            const bool quarter = degrees % 180 != 0;
            const double across = cropped ? 108 : 144;
            double box[4] = {};
            ASSERT_EQ(qelPDF_getBoundingBox(file.c_str(), &box[0], &box[1], &box[2], &box[3], 0), 1) << name;
            EXPECT_EQ(box[2] - box[0], quarter ? 72 : across) << name;
            EXPECT_EQ(box[3] - box[1], quarter ? across : 72) << name;

            const std::string out = dir / "peer.tif";
            const qeltest::ProgramRun run =
                qeltest::RunProgram({gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=tiff24nc",
                                     "-r150", "-dUseCropBox", "-o", out, file});
            ASSERT_TRUE(run.ok()) << run.err;
            const TPage peer = pdffixture::ReadTiff(out);
            const TPage ours = render(file, "<Dpi>150</Dpi>");
            ASSERT_EQ(ours.width, peer.width) << name;
            ASSERT_EQ(ours.height, peer.height) << name;
            ASSERT_EQ(ours.width, int((quarter ? 72 : across) * 150 / 72)) << name;
            int differing = 0;
            for (int y = 0; y < ours.height; y++)
                for (int x = 0; x < ours.width; x++)
                    for (int c = 0; c < 3; c++)
                        if (std::abs(int(ours.at(x, y)[c]) - int(peer.at(x, y)[c])) > 1) {
                            differing++;
                            break;
                        }
            EXPECT_EQ(differing, 0) << name;
            std::remove(out.c_str());
        }
}

TEST_F(Ghostscript, PostScriptCannotTouchFilesOutsideItsFolder)
{
    const std::string victim = dir.write("outside/victim.txt", "keep me");
    const std::vector<std::string> attacks = {
        "(" + victim + ") deletefile",
        "(" + victim + ") (" + (dir / "outside/moved.txt") + ") renamefile",
        "(" + victim + ") (w) file closefile",
        "(" + (dir / "outside/new.txt") + ") (w) file closefile",
        "(" + victim + ") (r) file closefile",
    };
    for (const std::string& attack : attacks) {
        const std::string ps =
            dir.write("job/attack.ps", "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 100 100\n" + attack +
                                           "\n0 0 1 setrgbcolor 0 0 100 100 rectfill showpage\n");
        int failure = 0;
        ::testing::internal::CaptureStderr();
        render(ps, "", &failure);
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(failure, 0) << attack;
        // Ghostscript's own report of the refusal, which it prints as the
        // document's output, reaches standard error.
        EXPECT_NE(report.find("Error: /"), std::string::npos) << attack << "\n" << report;
        EXPECT_EQ(qeltest::TempDir::read(victim), "keep me") << attack;
        EXPECT_FALSE(std::filesystem::exists(dir / "outside/moved.txt")) << attack;
        EXPECT_FALSE(std::filesystem::exists(dir / "outside/new.txt")) << attack;
    }
}

TEST_F(Ghostscript, OptionLikeSettingsChangeNothing)
{
    const TPage plain = render(pdf, "");
    const std::string ini =
        dir.write("cdoc.ini", "-dNOSAFER\n-dNOSAFER=1\nColorProfile[Output][RGB][Fill]=-dNOSAFER\n"
                              "ColorProfile[Input][RGB][Fill]=-I/etc\nIntent[RGB][Fill]=-dNOSAFER\n"
                              "-I/etc=1\n");
    const TPage tricked = render(pdf, "<CDocIniFile>" + ini +
                                          "</CDocIniFile><EtcPath>-I/etc</EtcPath>"
                                          "<OutputProfile>-dNOSAFER</OutputProfile><EtcPath>/etc</EtcPath>");
    EXPECT_EQ(tricked.pixels, plain.pixels);
    const std::vector<std::string> args = GsLastArguments();
    EXPECT_NE(std::find(args.begin(), args.end(), "-dSAFER"), args.end());
    for (const std::string& a : args) {
        EXPECT_EQ(a.find("NOSAFER"), std::string::npos) << a;
        EXPECT_NE(a.rfind("-I", 0), 0u) << a;
    }
}

TEST_F(Ghostscript, SpotColoursInMemoryAfterCmyk)
{
    // The scan names the fifth plane.
    void* r = qelPDF_createRenderer(pdf.c_str(), nullptr, 0);
    qelPDF_COLORANT spot[1];
    ASSERT_EQ(qelPDF_getColorants(r, 1, 1, spot, 1), 1);
    EXPECT_STREQ(spot[0].name, "Orange");
    EXPECT_EQ(spot[0].model, 1);
    EXPECT_DOUBLE_EQ(spot[0].values[1], 0.5);
    EXPECT_EQ(qelPDF_getColorants(r, 1, 1, nullptr, 0), 1);
    qelPDF_closeRenderer(&r);
    // CMYK and four spot planes, then alpha.
    const TPage page = render(pdf, "<Colorspace>MC</Colorspace><NComponents>8</NComponents>");
    ASSERT_EQ(page.components, 9);
    EXPECT_EQ(px(page, 70, 220), (std::vector<uint8_t>{0, 0, 0, 0, 255, 0, 0, 0, 255})); // Orange alone
    EXPECT_EQ(px(page, 200, 70), (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 0, 0, 255}));
}

TEST_F(Ghostscript, SixteenBitsAtAnUnalignedWidth)
{
    // 298 x 420 points at 73 dpi: 302 pixels a row, no multiple of 8.
    void* r = qelPDF_createRenderer(
        pdf.c_str(),
        "<RenderPdfSettings><BitsPerComponent>16</BitsPerComponent><Dpi>73</Dpi></RenderPdfSettings>", 0);
    ASSERT_NE(r, nullptr);
    int32_t w = 0, h = 0;
    qelPDF_getSizes(r, nullptr, nullptr, nullptr, nullptr, nullptr, &w, &h, nullptr);
    ASSERT_EQ(w, 302);
    std::vector<uint16_t> page(size_t(w) * h * 4);
    ASSERT_EQ(qelPDF_getRect(r, 0, 0, w, h, page.data()), 0);
    const uint16_t* red = &page[size_t((71 * w + 71) * 4)];
    EXPECT_EQ(std::vector<uint16_t>(red, red + 4), (std::vector<uint16_t>{65535, 0, 0, 65535}));
    const uint16_t* last = &page[page.size() - 4];
    EXPECT_EQ(std::vector<uint16_t>(last, last + 4), (std::vector<uint16_t>{65535, 65535, 65535, 65535}));
    qelPDF_closeRenderer(&r);
}

TEST_F(Ghostscript, SpotPlanesEqualTiffsep)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    const std::string out = dir / "sep.tif";
    const qeltest::ProgramRun run = qeltest::RunProgram(
        {gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=tiffsep", "-r72", "-g298x420",
         "-dFIXEDMEDIA", "-dUseCropBox", "-dPDFFitPage", "-dMaxSpots=4", "-o", out, pdf});
    ASSERT_TRUE(run.ok()) << run.err;
    const TPage ours = render(pdf, "<Colorspace>MC</Colorspace><NComponents>8</NComponents>");
    const char* planes[5] = {"Cyan", "Magenta", "Yellow", "Black", "Orange"};
    for (int p = 0; p < 5; p++) {
        const TPage peer = pdffixture::ReadTiff(dir / (std::string("sep(") + planes[p] + ").tif"));
        ASSERT_EQ(peer.width, 298) << planes[p];
        ASSERT_EQ(peer.components, 1);
        int worst = 0;
        for (int y = 0; y < ours.height; y++)
            for (int x = 0; x < ours.width; x++)
                worst = std::max(worst, std::abs(int(ours.at(x, y)[p]) - int(255 - peer.at(x, y)[0])));
        EXPECT_LE(worst, 1) << planes[p];
    }
}

TEST_F(Ghostscript, MoreSpotsThanMemoryPlanesComeThroughSeparationFiles)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    const std::string six = dir.write("six.pdf", pdffixture::SixSpots());
    const std::string out = dir.write("peer/sep.tif", "");
    const qeltest::ProgramRun run = qeltest::RunProgram(
        {gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=tiffsep", "-r72", "-g298x420",
         "-dFIXEDMEDIA", "-dUseCropBox", "-dPDFFitPage", "-dMaxSpots=6", "-o", out, six});
    ASSERT_TRUE(run.ok()) << run.err;
    const qeltest::ScopedEnv tmp("TMPDIR", dir.path().string());
    // CMYK, the six spots in the order the document names them, alpha;
    // bands of 64 rows from a page rendered once.
    const TPage ours = render(six, "<Colorspace>MC</Colorspace><NComponents>10</NComponents>"
                                   "<MaxBandMemory>1</MaxBandMemory>");
    ASSERT_EQ(ours.components, 11);
    std::vector<std::string> planes = {"Cyan", "Magenta", "Yellow", "Black"};
    planes.insert(planes.end(), pdffixture::SixSpotNames().begin(), pdffixture::SixSpotNames().end());
    for (size_t p = 0; p < planes.size(); p++) {
        std::string file = planes[p];
        for (size_t at; (at = file.find('/')) != std::string::npos;)
            file.replace(at, 1, "%2F");
        const TPage peer = pdffixture::ReadTiff(dir / ("peer/sep(" + file + ").tif"));
        ASSERT_EQ(peer.width, 298) << planes[p];
        int worst = 0, inked = 0;
        for (int y = 0; y < ours.height; y++)
            for (int x = 0; x < ours.width; x++) {
                worst = std::max(worst, std::abs(int(ours.at(x, y)[p]) - int(255 - peer.at(x, y)[0])));
                inked += ours.at(x, y)[p] > 0;
            }
        EXPECT_LE(worst, 1) << planes[p];
        EXPECT_EQ(inked > 0, p == 0 || p >= 4) << planes[p]; // cyan and the spots
    }
    EXPECT_EQ(px(ours, 30, 200), (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255})); // cyan
    EXPECT_EQ(ours.at(30 + 45 * 3, 100)[7], 255); // Violet at full tint
    // The separation files went with the renderer's private folder.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(e.path().filename().string().rfind("qelPDF-", 0), 0u) << e.path();
}

TEST_F(Ghostscript, LabThroughSixteenBitRgb)
{
    struct Case {
        const char* bits;
        double scaleL, offsetAB;
    };
    for (const Case& c : {Case{"8", 255.0 / 100, 128}, Case{"16", 65535.0 / 100, 32768}}) {
        const std::string settings =
            std::string("<RenderPdfSettings><Colorspace>LAB</Colorspace><BitsPerComponent>") + c.bits +
            "</BitsPerComponent></RenderPdfSettings>";
        void* r = qelPDF_createRenderer(pdf.c_str(), settings.c_str(), 0);
        ASSERT_NE(r, nullptr);
        int32_t model = 0, comps = 0;
        qelPDF_getSizes(r, &model, &comps, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(model, 3);
        EXPECT_EQ(comps, 4);
        uint16_t px16[4] = {};
        uint8_t px8[4] = {};
        ASSERT_EQ(qelPDF_getRect(r, 70, 70, 1, 1, c.bits[0] == '8' ? static_cast<void*>(px8) : px16), 0);
        qelPDF_closeRenderer(&r);
        const double scaleAB = c.bits[0] == '8' ? 1 : 256;
        const double v[4] = {
            c.bits[0] == '8' ? double(px8[0]) : px16[0], c.bits[0] == '8' ? double(px8[1]) : px16[1],
            c.bits[0] == '8' ? double(px8[2]) : px16[2], c.bits[0] == '8' ? double(px8[3]) : px16[3]};
        // sRGB red in Lab (D50): about 54, 81, 70.
        EXPECT_NEAR(v[0] / c.scaleL, 54.3, 1.5) << c.bits;
        EXPECT_NEAR((v[1] - c.offsetAB) / scaleAB, 80.8, 2) << c.bits;
        EXPECT_NEAR((v[2] - c.offsetAB) / scaleAB, 69.9, 2) << c.bits;
        EXPECT_EQ(v[3], c.bits[0] == '8' ? 255 : 65535) << c.bits;
    }
}

TEST_F(Ghostscript, SeparationsGoThroughTheCallersColourLibrary)
{
    char orangeName[] = "Orange";
    const uint64_t token = qelPDFColorLib_Register(blackSpotLibrary, orangeName);
    const std::string lib = "<QelColorLib token='" + std::to_string(token) + "'/>";
    const TPage page = render(pdf, lib);
    // Six spots come through the separation files to the library as well.
    const TPage six = render(dir.write("six.pdf", pdffixture::SixSpots()), lib);
    qelPDFColorLib_Unregister(token);
    const std::vector<uint8_t> orange = px(six, 15, 100); // Orange at half tint: half black
    EXPECT_EQ(std::vector<uint8_t>(orange.begin(), orange.begin() + 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_NEAR(orange[3], 128, 1);
    EXPECT_EQ(px(six, 15 + 45, 100), (std::vector<uint8_t>{0, 0, 0, 0, 255})); // Gold: nothing
    EXPECT_EQ(px(six, 30, 200), (std::vector<uint8_t>{255, 0, 0, 0, 255}));
    ASSERT_EQ(page.components, 5);
    EXPECT_EQ(px(page, 70, 220), (std::vector<uint8_t>{0, 0, 0, 255, 255})); // Orange as black
    EXPECT_EQ(px(page, 200, 70), (std::vector<uint8_t>{255, 0, 0, 0, 255})); // cyan as it is
    EXPECT_EQ(px(page, 5, 5), (std::vector<uint8_t>{0, 0, 0, 0, 255}));      // paper
    EXPECT_GT(page.at(70, 70)[1], 200);                                      // red: magenta
}

TEST_F(Ghostscript, SelectedLayersAloneAreShown)
{
    const TPage all = render(pdf, "");
    const TPage spots = render(pdf, "<Layer>Spots</Layer><Layer>Unknown</Layer>");
    const TPage background = render(pdf, "<Layer>Background</Layer>");
    EXPECT_EQ(spots.pixels, all.pixels);
    ASSERT_EQ(background.pixels.size(), all.pixels.size());
    // Only the Orange rectangle, inside "Spots", is gone.
    EXPECT_EQ(px(background, 70, 220), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_NE(px(all, 70, 220), px(background, 70, 220));
    for (int y = 0; y < all.height; y++)
        for (int x = 0; x < all.width; x++)
            if (!(x >= 20 && x < 120 && y >= 170 && y < 270)) {
                ASSERT_EQ(px(background, x, y), px(all, x, y)) << x << "," << y;
            }
}

TEST_F(Ghostscript, SpotColourValuesOfTheSettingsReachGhostscript)
{
    struct Case {
        const char* settings;
        std::vector<int> orange; // colour channels at the Orange rectangle
    };
    const std::string before = qeltest::TempDir::read(pdf);
    for (const Case& c :
         {Case{"<Colorspace>CMYK</Colorspace><SpotColor>(0.2 0.4 0.6 0.8)\"Orange\"</SpotColor>",
               {51, 102, 153, 204}},
          Case{"<SpotColor>0 0 1 'Orange'</SpotColor><SpotColor>1 0 0 'Other'</SpotColor>", {0, 0, 255}},
          Case{"<Colorspace>GRAY</Colorspace><SpotColor>(0.25)\"Orange\"</SpotColor>", {64}}}) {
        const TPage page = render(pdf, c.settings);
        ASSERT_EQ(page.components, int(c.orange.size()) + 1) << c.settings;
        for (size_t i = 0; i < c.orange.size(); i++)
            EXPECT_NEAR(page.at(70, 220)[i], c.orange[i], 1) << c.settings << " channel " << i;
        EXPECT_EQ(page.at(5, 5)[0], c.orange.size() == 4 ? 0 : 255) << c.settings; // paper
    }
    EXPECT_EQ(qeltest::TempDir::read(pdf), before); // Ghostscript read a copy
}

// The spot colours of the settings in DeviceN spaces, of a PDF page and of
// a PostScript page alike: rectangles 40 points wide from x = 10, one every
// 50 points, of DeviceN [Orange Gold] at (1 0), (0 1), (0.5 0.5) and (1 1),
// of [Orange Other] at (1 0) and of [Cyan Orange] at (0.5 1); every
// alternate is magenta.
TEST_F(Ghostscript, SpotColourValuesOfTheSettingsReachDeviceNSpacesAndPostScriptPages)
{
    struct TRect {
        const char* space;
        const char* tints;
    };
    const TRect rects[] = {{"A", "1 0"}, {"A", "0 1"}, {"A", "0.5 0.5"},
                           {"A", "1 1"}, {"B", "1 0"}, {"C", "0.5 1"}};
    std::string content, ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 310 60\n%%EndComments\n";
    const std::map<std::string, std::string> names = {
        {"A", "[/Orange /Gold]"}, {"B", "[/Orange /Other]"}, {"C", "[/Cyan /Orange]"}};
    for (size_t i = 0; i < std::size(rects); i++) {
        const std::string x = std::to_string(10 + 50 * i);
        content +=
            std::string("/") + rects[i].space + " cs " + rects[i].tints + " scn " + x + " 10 40 40 re f\n";
        ps += "[/DeviceN " + names.at(rects[i].space) + " /DeviceCMYK { pop pop 0 1 0 0 }] setcolorspace " +
              rects[i].tints + " setcolor " + x + " 10 40 40 rectfill\n";
    }
    ps += "showpage\n";
    std::vector<std::string> o = {"<< /Type /Catalog /Pages 2 0 R >>",
                                  "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"};
    o.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 310 60] /Contents 4 0 R /Resources << /ColorSpace "
        "<< /A [/DeviceN [/Orange /Gold] /DeviceCMYK 5 0 R] /B [/DeviceN [/Orange /Other] /DeviceCMYK "
        "5 0 R] /C [/DeviceN [/Cyan /Orange] /DeviceCMYK 5 0 R] >> >> >>");
    o.push_back(pdffixture::Stream("", content));
    o.push_back(pdffixture::Stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]",
                                   "{ pop pop 0 1 0 0 }"));
    const std::string devicen = dir.write("devicen.pdf", pdffixture::Build(o));
    const std::string eps = dir.write("devicen.eps", ps);

    // The inks of a colorant: its values' distance from no ink; a DeviceN
    // colour adds them up, times the tints, to at most full ink. In RGB the
    // process colorant Cyan is not the output's own: [Cyan Orange] keeps its
    // alternate, as [Orange Other] does everywhere (empty: the page without
    // the settings' spots).
    struct Case {
        const char* model;
        const char* spots;
        std::vector<std::vector<int>> expected; // a rectangle each
    };
    const Case cases[] = {
        {"CMYK",
         "<SpotColor>(0.2 0.4 0.6 0.8)\"Orange\"</SpotColor><SpotColor>(0.5 0 0 0.1)\"Gold\"</SpotColor>",
         {{51, 102, 153, 204},
          {128, 0, 0, 26},
          {89, 51, 77, 115},
          {179, 102, 153, 230},
          {},
          {179, 102, 153, 204}}},
        {"RGB",
         "<SpotColor>(0 0 1)\"Orange\"</SpotColor><SpotColor>(1 1 0)\"Gold\"</SpotColor>",
         {{0, 0, 255}, {255, 255, 0}, {128, 128, 128}, {0, 0, 0}, {}, {}}},
    };
    for (const std::string& path : {devicen, eps})
        for (const Case& c : cases) {
            SCOPED_TRACE(path + " " + c.model);
            const std::string model = std::string("<Colorspace>") + c.model + "</Colorspace>";
            const TPage page = render(path, model + c.spots), plain = render(path, model);
            ASSERT_EQ(page.width, 310);
            ASSERT_EQ(plain.width, 310);
            for (size_t i = 0; i < std::size(rects); i++) {
                const int x = int(30 + 50 * i);
                if (c.expected[i].empty()) {
                    EXPECT_EQ(px(page, x, 30), px(plain, x, 30)) << "rectangle " << i;
                    continue;
                }
                for (size_t k = 0; k < c.expected[i].size(); k++)
                    EXPECT_NEAR(page.at(x, 30)[k], c.expected[i][k], 1)
                        << "rectangle " << i << " channel " << k;
            }
        }
}

// A PostScript page sets a Separation space in three ways: setcolorspace,
// a custom colour (findcmykcustomcolor, setcustomcolor) and a shading's own
// space (shfill, and a shading pattern through makepattern); an Indexed
// space over the Separation changes with it. Each draws Orange at half
// tint, in a 40-point square from x = 10, one every 50 points.
TEST_F(Ghostscript, SpotColourValuesOfTheSettingsReachEveryPostScriptSeparation)
{
    const std::string eps = dir.write(
        "separations.eps",
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 260 60\n%%EndComments\n"
        "/orange [/Separation /Orange /DeviceCMYK { pop 0 1 0 0 }] def\n"
        "orange setcolorspace 0.5 setcolor 10 10 40 40 rectfill\n"
        "1 0 0 0 (Orange) findcmykcustomcolor 0.5 setcustomcolor 60 10 40 40 rectfill\n"
        "gsave 110 10 40 40 rectclip << /ShadingType 2 /ColorSpace orange /Coords [110 0 150 0] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [0.5] /C1 [0.5] /N 1 >> >> shfill grestore\n"
        "gsave << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace orange /Coords [160 0 200 0] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [0.5] /C1 [0.5] /N 1 >> >> >> matrix makepattern "
        "setpattern 160 10 40 40 rectfill grestore\n"
        "[/Indexed orange 1 <0080>] setcolorspace 1 setcolor 210 10 40 40 rectfill\nshowpage\n");
    const TPage page =
        render(eps, "<Colorspace>CMYK</Colorspace><SpotColor>(0.2 0.4 0.6 0.8)\"Orange\"</SpotColor>");
    ASSERT_EQ(page.width, 260);
    const int half[4] = {26, 51, 77, 102};
    for (int i = 0; i < 5; i++)
        for (int k = 0; k < 4; k++)
            EXPECT_NEAR(page.at(30 + 50 * i, 30)[k], half[k], 1) << "square " << i << " channel " << k;
}

TEST_F(Ghostscript, SpotsOfAPostScriptPage)
{
    const std::string ps = dir.write(
        "spots.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 100\n%%EndComments\n"
                     "[/Separation /Gold /DeviceCMYK { dup 0.5 mul 0 3 1 roll 0 }] setcolorspace 1 setcolor "
                     "10 10 50 50 rectfill\n"
                     "[/Separation (Pale Blue) /DeviceCMYK { 0.4 mul 0 0 0 }] setcolorspace 1 setcolor "
                     "100 10 50 50 rectfill\nshowpage\n");
    void* r = qelPDF_createRenderer(ps.c_str(), nullptr, 0);
    ASSERT_NE(r, nullptr);
    qelPDF_COLORANT spots[4];
    ASSERT_EQ(qelPDF_getColorants(r, 1, 1, spots, 4), 2);
    EXPECT_STREQ(spots[0].name, "Gold");
    EXPECT_STREQ(spots[1].name, "Pale Blue");
    EXPECT_EQ(spots[0].model, 1);
    const double gold[4] = {0, 1, 0.5, 0}, blue[4] = {0.4, 0, 0, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(spots[0].values[i], gold[i], 0.01) << i;
        EXPECT_NEAR(spots[1].values[i], blue[i], 0.01) << i;
    }
    qelPDF_closeRenderer(&r);

    // The scan feeds a caller's colour library, which prints Gold as black.
    char goldName[] = "Gold";
    const uint64_t token = qelPDFColorLib_Register(blackSpotLibrary, goldName);
    const TPage page = render(ps, "<QelColorLib token='" + std::to_string(token) + "'/>");
    qelPDFColorLib_Unregister(token);
    EXPECT_EQ(px(page, 35, 65), (std::vector<uint8_t>{0, 0, 0, 255, 255}));
    EXPECT_EQ(px(page, 125, 65), (std::vector<uint8_t>{0, 0, 0, 0, 255}));
}

TEST_F(Ghostscript, EveryRowEqualsGhostscriptAtEveryResolution)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    // A band holds the band memory / (4 x width) rows, rounded down to a
    // multiple of 64. Ghostscript draws the page in bands of its own of
    // about 3.3 MB of planes (790 rows of 1375 pixels), which ours straddle;
    // none of the widths is a multiple of 64 pixels.
    struct Case {
        int dpi;
        double width, height; // points
        int pixelsWide, pixelsHigh;
        int bandMegabytes;
        const char* bands;
    };
    for (const Case& c : {Case{72, 600, 768, 600, 768, 1, "2 of 384 rows"},
                          Case{72, 600, 800, 600, 800, 1, "2 of 384 rows and one of 32"},
                          Case{150, 660, 780, 1375, 1625, 2, "5 of 320 and one of 25"},
                          Case{300, 78, 1152, 325, 4800, 2, "3 of 1600"},
                          Case{600, 39, 560, 325, 4666, 2, "2 of 1600 and one of 1466"},
                          Case{1200, 84, 96, 1400, 1600, 2, "5 of 320"}}) {
        const std::string what = std::to_string(c.dpi) + " dpi, bands: " + c.bands;
        const std::string page = dir.write("mosaic.pdf", pdffixture::Mosaic(c.width, c.height));
        const std::string out =
            runPeer(gs, {"-sDEVICE=tiff24nc"}, c.dpi, c.pixelsWide, c.pixelsHigh, page, dir / "peer.tif");
        ASSERT_FALSE(out.empty()) << what;
        const TPage peer = pdffixture::ReadTiff(out);
        const TPage ours = render(page, "<Dpi>" + std::to_string(c.dpi) + "</Dpi><MaxBandMemory>" +
                                            std::to_string(c.bandMegabytes) + "</MaxBandMemory>");
        ASSERT_EQ(ours.width, c.pixelsWide) << what;
        ASSERT_EQ(ours.height, c.pixelsHigh) << what;
        ASSERT_EQ(peer.width, ours.width) << what;
        ASSERT_EQ(peer.height, ours.height) << what;
        for (int ch = 0; ch < 3; ch++)
            EXPECT_EQ(pdffixture::FirstDifferentRow(ours, ch, peer, ch, false), -1)
                << what << ", channel " << ch;
    }
}

TEST_F(Ghostscript, EveryPlaneEqualsTiffsepDownToTheLastRow)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    const char* planes[5] = {"Cyan", "Magenta", "Yellow", "Black", "Orange"};
    // Pages whose eight planes Ghostscript draws in bands of its own of 655
    // rows: one band and most of another, one and a sliver.
    for (auto [width, height] : {std::pair{595, 842}, std::pair{595, 700}}) {
        const std::string what = std::to_string(width) + " x " + std::to_string(height) + " points";
        const std::string page = dir.write("mosaic.pdf", pdffixture::Mosaic(width, height));
        const std::string out =
            runPeer(gs, {"-sDEVICE=tiffsep", "-dMaxSpots=4"}, 72, width, height, page, dir / "sep.tif");
        ASSERT_FALSE(out.empty()) << what;
        const TPage ours = render(page, "<Colorspace>MC</Colorspace><NComponents>8</NComponents>");
        ASSERT_EQ(ours.height, height) << what;
        for (int p = 0; p < 5; p++) {
            const TPage peer = pdffixture::ReadTiff(dir / (std::string("sep(") + planes[p] + ").tif"));
            ASSERT_EQ(peer.width, width) << what << " " << planes[p];
            ASSERT_EQ(peer.height, height) << what << " " << planes[p];
            EXPECT_EQ(pdffixture::FirstDifferentRow(ours, p, peer, 0, true), -1) << what << " " << planes[p];
        }
    }
}

TEST_F(Ghostscript, PlanesInFlightAreOneOfGhostscriptsBandsNotThePage)
{
    // A4 at 300 dpi, 2479 x 3508 pixels in one band of ours: the page's
    // three planes would take 26 MB; Ghostscript's bands hold about 3.3 MB.
    const std::string page = dir.write("a4.pdf", pdffixture::Mosaic(595, 842));
    const TPage ours = render(page, "<Dpi>300</Dpi>");
    ASSERT_EQ(ours.height, 3508);
    const int64_t pagePlanes = int64_t(3) * 2496 * 3508;
    EXPECT_LT(GsPlaneBytesHighWater(), pagePlanes / 4);
    EXPECT_GT(GsPlaneBytesHighWater(), 0);
}

TEST_F(Ghostscript, RendersOnTwoThreadsLeaveTheEnvironmentAndTheSharedFolderAlone)
{
    // Set before any thread of the test starts.
    const qeltest::ScopedEnv tmp("TMPDIR", (dir / "shared"));
    std::filesystem::create_directory(dir / "shared");
    const std::string victim = dir.write("shared/victim.txt", "keep me");
    const std::string ps =
        dir.write("job/attack.ps", "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 100 100\n(" + victim +
                                       ") deletefile\n0 0 1 setrgbcolor 0 0 100 100 rectfill "
                                       "showpage\n");
    const TPage rgb = render(pdf, "<Dpi>150</Dpi>");
    const TPage cmyk = render(pdf, "<Colorspace>CMYK</Colorspace>");

    // Meanwhile a disk tile cache works as the image engine's does: a
    // temporary file in the folder TMPDIR names, written and removed.
    std::atomic<bool> stop{false};
    std::atomic<int> files{0}, elsewhere{0}, failures{0};
    std::thread cache([&] {
        while (!stop) {
            const char* folder = std::getenv("TMPDIR");
            if (!folder || dir / "shared" != folder) {
                elsewhere++;
                continue;
            }
            std::string path = std::string(folder) + "/qelVips-XXXXXX.tmp";
            const int fd = ::mkstemps(path.data(), 4);
            if (fd < 0 || ::write(fd, "tile", 4) != 4)
                failures++;
            else
                files++;
            if (fd >= 0)
                ::close(fd), ::unlink(path.c_str());
        }
    });
    TPage one, two;
    int attacked = 0;
    ::testing::internal::CaptureStdout();
    std::thread first([&] {
        one = render(pdf, "<Dpi>150</Dpi>");
        render(ps, "", &attacked);
    });
    std::thread second([&] { two = render(pdf, "<Colorspace>CMYK</Colorspace>"); });
    first.join();
    second.join();
    ::testing::internal::GetCapturedStdout();
    stop = true;
    cache.join();

    EXPECT_EQ(elsewhere, 0) << "TMPDIR changed while pages were rendered";
    EXPECT_EQ(failures, 0);
    EXPECT_GT(files, 0);
    EXPECT_EQ(one.pixels, rgb.pixels);
    EXPECT_EQ(two.pixels, cmyk.pixels);
    // The job may not touch the shared folder, and nothing of the renders
    // is left in it.
    EXPECT_NE(attacked, 0);
    EXPECT_EQ(qeltest::TempDir::read(victim), "keep me");
    for (const auto& e : std::filesystem::directory_iterator(dir / "shared"))
        EXPECT_EQ(e.path(), victim);
}

namespace {

// The setting that makes a renderer the job's.
std::string JobElement(uint64_t job)
{
    return "<Job token=\"" + std::to_string(job) + "\"/>";
}

std::string JobSettings(uint64_t job)
{
    return "<RenderPdfSettings>" + JobElement(job) + "</RenderPdfSettings>";
}

// Every question a page's load asks of the framework, then one band of a
// renderer of the page at 72 dpi, in the job (0: in none).
void AskAsALoadDoes(const std::string& path, uint64_t job)
{
    EXPECT_EQ(qelPDF_isValid(path.c_str()), 1) << path;
    EXPECT_GT(qelPDF_getPages(path.c_str()), 0) << path;
    double box[4];
    qelPDF_getBoundingBox(path.c_str(), &box[0], &box[1], &box[2], &box[3], 0);
    void* r = qelPDF_createRenderer(path.c_str(), job ? JobSettings(job).c_str() : nullptr, 0);
    ASSERT_NE(r, nullptr) << path;
    int32_t width = 0;
    qelPDF_getSizes(r, nullptr, nullptr, nullptr, nullptr, nullptr, &width, nullptr, nullptr);
    std::vector<uint8_t> band(size_t(width) * 16 * 4);
    EXPECT_EQ(qelPDF_getRect(r, 0, 0, width, 16, band.data()), 0) << path;
    qelPDF_closeRenderer(&r);
}

} // namespace

// A job reads each of its PDF files once, whatever asks and under whichever
// path: its file questions on the thread it marks, its renderers and their
// bands. Outside the job, and in another job, the file is read again; a
// closed job names nothing.
TEST_F(Ghostscript, AJobReadsEachOfItsPdfFilesOnce)
{
    const std::string other = (dir / "same-file.pdf");
    std::filesystem::create_hard_link(pdf, other);
    const uint64_t job = qelPDFJob_Open();
    const int64_t start = CDocPDF::ReadCount();
    {
        const uint64_t previous = qelPDFJob_Enter(job);
        AskAsALoadDoes(pdf, job);
        AskAsALoadDoes(pdf, job);
        AskAsALoadDoes(other, job);
        EXPECT_EQ(qelPDF_getLayers(pdf.c_str(), nullptr, 0), 2);
        EXPECT_GT(qelPDF_getPdfXMP(pdf.c_str(), nullptr), 1u);
        qelPDFJob_Leave(previous);
    }
    EXPECT_EQ(CDocPDF::ReadCount() - start, 1);

    // Outside the job: once for each question.
    const int64_t outside = CDocPDF::ReadCount();
    EXPECT_EQ(qelPDF_isValid(pdf.c_str()), 1);
    EXPECT_EQ(qelPDF_getPages(pdf.c_str()), 1);
    EXPECT_EQ(CDocPDF::ReadCount() - outside, 2);

    // Another job reads it for itself.
    const uint64_t second = qelPDFJob_Open();
    const int64_t another = CDocPDF::ReadCount();
    {
        const uint64_t previous = qelPDFJob_Enter(second);
        AskAsALoadDoes(pdf, second);
        qelPDFJob_Leave(previous);
    }
    EXPECT_EQ(CDocPDF::ReadCount() - another, 1);
    qelPDFJob_Close(second);

    // Closed, the token names no job: its renderers read the file alone.
    qelPDFJob_Close(job);
    const int64_t closed = CDocPDF::ReadCount();
    void* r = qelPDF_createRenderer(pdf.c_str(), JobSettings(job).c_str(), 0);
    ASSERT_NE(r, nullptr);
    qelPDF_closeRenderer(&r);
    EXPECT_EQ(CDocPDF::ReadCount() - closed, 1);
}

// The first page is found down the page tree: a document whose page tree
// loops after its first page renders that page as Ghostscript does, and
// counts the pages the tree holds without the loop.
TEST_F(Ghostscript, TheFirstPageOfAPdfWhosePageTreeLoopsAfterItRendersAsGhostscriptDoes)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    const std::string looping =
        dir.write("looping.pdf",
                  pdffixture::Build(
                      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 36] /Contents 5 0 R >>",
                       "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1 >>",
                       pdffixture::Stream("", "1 0 0 rg 0 0 36 36 re f 0 0 1 rg 36 0 36 36 re f")}));
    EXPECT_EQ(qelPDF_isValid(looping.c_str()), 1);
    EXPECT_EQ(qelPDF_getPages(looping.c_str()), 1);
    const TPage ours = render(looping, "<Dpi>144</Dpi>");
    const TPage peer =
        pdffixture::ReadTiff(runPeer(gs, {"-sDEVICE=tiff32nc"}, 144, 144, 72, looping, dir / "peer.tif"));
    ASSERT_EQ(ours.width, 144);
    ASSERT_EQ(ours.height, 72);
    ASSERT_EQ(peer.width, 144);
    EXPECT_EQ(px(ours, 20, 36), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(px(ours, 120, 36), (std::vector<uint8_t>{0, 0, 255, 255}));
}

// What a PostScript page prints shows once for a job on standard error,
// though the job draws the page twice (its output and its preview at
// another resolution); outside a job each drawing shows it.
TEST_F(Ghostscript, WhatAPageOfAJobPrintsShowsOnceOnStandardError)
{
    const std::string ps = dir.write("talks.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 20\n"
                                                  "%%EndComments\n(Before) ==\n0 0 1 setrgbcolor 0 0 40 20 "
                                                  "rectfill (After) print flush showpage\n");
    const auto twice = [&](uint64_t job) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        for (const char* dpi : {"72", "9"}) {
            int failure = 0;
            const std::string more = std::string("<Dpi>") + dpi + "</Dpi>";
            render(ps, job ? JobElement(job) + more : more, &failure);
            EXPECT_EQ(failure, 0) << dpi;
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        return err;
    };
    const uint64_t job = qelPDFJob_Open();
    EXPECT_EQ(twice(job), "(Before)\nAfter");
    qelPDFJob_Close(job);
    EXPECT_EQ(twice(0), "(Before)\nAfter(Before)\nAfter");
}

// A stopped job's renderer draws nothing more, and starts no interpreter.
TEST_F(Ghostscript, AStoppedJobsRendererDrawsNothing)
{
    const uint64_t job = qelPDFJob_Open();
    void* r = qelPDF_createRenderer(pdf.c_str(), JobSettings(job).c_str(), 0);
    ASSERT_NE(r, nullptr);
    std::vector<uint8_t> band(298 * 16 * 4);
    ASSERT_EQ(qelPDF_getRect(r, 0, 0, 298, 16, band.data()), 0);
    qelPDFJob_Stop(job);
    // Not even from the band it holds.
    EXPECT_NE(qelPDF_getRect(r, 0, 0, 298, 16, band.data()), 0);
    qelPDF_closeRenderer(&r);
    ::testing::internal::CaptureStdout();
    void* late = qelPDF_createRenderer(pdf.c_str(), JobSettings(job).c_str(), 0);
    ASSERT_NE(late, nullptr);
    EXPECT_NE(qelPDF_getRect(late, 0, 0, 298, 16, band.data()), 0);
    qelPDF_closeRenderer(&late);
    // Quietly: the stop is the job's, no failure of the page's.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    qelPDFJob_Close(job);
}
