// qelRipTicket on objects laid with an alpha and a blend mode: each drawn
// over what lies under it at its place (another object, a faded object, the
// page's white), by its mode's formula computed here, on pages of every
// space that blends, the page of its ticket's size.
#include "RipTicketPlates.h"
#include "RipTiffFacts.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ripticket::ReadPlates;
using ripticket::RunTicket;

constexpr int kPage = 80;   // points, and pixels at 72 dpi
constexpr int kSquare = 40; // each source's side

// A page space as the test draws on it: the TIFF kind of its sources and of
// its page, and how a pixel's samples are the light the blend mixes (0..1
// a channel) and back: grey and RGB are light, CMYK inks (1 - v / 255), and
// LAB (neutral greys only here) is blended in ProPhoto RGB, whose channels
// are the luminance to the power 1 / 1.8.
struct TSpace {
    const char* name;
    uint16_t samples, photometric;
    std::function<std::vector<uint8_t>(int x, int y)> gradient; // the backdrop object's pixel
    std::vector<uint8_t> flat;                                  // the faded objects' colour
    std::vector<double> (*light)(const std::vector<uint8_t>&);
    std::vector<double> (*samplesOf)(const std::vector<double>&);
    int tolerance;
};

std::vector<double> Additive(const std::vector<uint8_t>& v)
{
    std::vector<double> l;
    for (uint8_t s : v)
        l.push_back(s / 255.0);
    return l;
}

std::vector<double> AdditiveBack(const std::vector<double>& l)
{
    std::vector<double> v;
    for (double s : l)
        v.push_back(s * 255.0);
    return v;
}

std::vector<double> Inks(const std::vector<uint8_t>& v)
{
    std::vector<double> l;
    for (uint8_t s : v)
        l.push_back(1 - s / 255.0);
    return l;
}

std::vector<double> InksBack(const std::vector<double>& l)
{
    std::vector<double> v;
    for (double s : l)
        v.push_back((1 - s) * 255.0);
    return v;
}

// CIE L* of 8-bit CIELAB (L x 255 / 100) and its luminance.
double Luminance(double lightness)
{
    const double f = (lightness + 16) / 116;
    return f > 6.0 / 29 ? f * f * f : 3 * (6.0 / 29) * (6.0 / 29) * (f - 4.0 / 29);
}

double LightnessOf(double y)
{
    const double f = y > std::pow(6.0 / 29, 3) ? std::cbrt(y) : y / (3 * (6.0 / 29) * (6.0 / 29)) + 4.0 / 29;
    return 116 * f - 16;
}

std::vector<double> ProPhoto(const std::vector<uint8_t>& v)
{
    return {std::pow(Luminance(v[0] * 100.0 / 255), 1 / 1.8)};
}

std::vector<double> ProPhotoBack(const std::vector<double>& l)
{
    return {LightnessOf(std::pow(l[0], 1.8)) * 255.0 / 100, 0, 0};
}

const TSpace kSpaces[] = {
    {"GRAY",
     1,
     PHOTOMETRIC_MINISBLACK,
     [](int x, int y) { return std::vector<uint8_t>{uint8_t(20 + x * 4 + y)}; },
     {90},
     Additive,
     AdditiveBack,
     2},
    {"RGB",
     3,
     PHOTOMETRIC_RGB,
     [](int x, int y) {
         return std::vector<uint8_t>{uint8_t(x * 6), uint8_t(250 - y * 6), uint8_t(30 + x * 2 + y * 3)};
     },
     {100, 200, 250},
     Additive,
     AdditiveBack,
     2},
    {"CMYK",
     4,
     PHOTOMETRIC_SEPARATED,
     [](int x, int y) {
         return std::vector<uint8_t>{uint8_t(x * 6), uint8_t(y * 6), 40, uint8_t(x * 2 + y * 2)};
     },
     {30, 150, 60, 20},
     Inks,
     InksBack,
     2},
    {"MULTICHANNEL",
     5,
     PHOTOMETRIC_SEPARATED,
     [](int x, int y) {
         return std::vector<uint8_t>{uint8_t(x * 6), uint8_t(y * 6), 40, uint8_t(x * 2 + y * 2),
                                     uint8_t(200 - x * 3)};
     },
     {30, 150, 60, 20, 120},
     Inks,
     InksBack,
     2},
    {"LAB",
     3,
     PHOTOMETRIC_CIELAB,
     [](int x, int y) {
         return std::vector<uint8_t>{uint8_t(30 + x * 4 + y), 0, 0};
     },
     {150, 0, 0},
     ProPhoto,
     ProPhotoBack,
     2},
};

// The mode's blend of a top light t over a backdrop light b.
double Blend(const std::string& mode, double t, double b)
{
    if (mode == "multiply")
        return t * b;
    if (mode == "screen")
        return t + b - t * b;
    return t;
}

// A faded object of the test: where it lies on the page.
struct TPlaced {
    int left, top;
};

class RipTicketBlend : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(Root());
        fs::create_directories(Out());
    }
    fs::path Root() const { return dir.path() / "root"; }
    fs::path Out() const { return dir.path() / "out"; }

    bool WriteSource(const fs::path& path, const TSpace& space,
                     const std::function<std::vector<uint8_t>(int x, int y)>& pixel)
    {
        riptest::TTiffLayout layout;
        layout.width = kSquare;
        layout.height = kSquare;
        layout.samples = space.samples;
        layout.photometric = space.photometric;
        // Plates of inks: as many inks as samples, those past four extra.
        layout.multiInk = space.samples != 4 && space.photometric == PHOTOMETRIC_SEPARATED;
        layout.numberOfInks = layout.multiInk ? space.samples : 0;
        layout.extraSamples = uint16_t(space.samples > 4 ? space.samples - 4 : 0);
        return riptest::WriteEightBitTiff(
            path, layout, [&](uint32_t x, uint32_t y, uint16_t c) { return pixel(int(x), int(y))[c]; });
    }

    qeltest::TempDir dir;
};

} // namespace

// An 80 x 80 page at 72 dpi: a gradient at (0, 0), then two flat squares
// in the mode and at the alpha of the row, the first at (30, 30) over the
// gradient and the page's white, the second at (50, 50) over the first and
// the white, cut by the page's edge. Every pixel of the page is the mode's
// formula over what lay there, (1 - alpha) backdrop + alpha F(top,
// backdrop), in the page's light; the page stays 80 x 80. Before, a faded
// object grew the page by its offset (110 x 110 for the first square) and
// was blended with the page's top-left corner, a multiply or screen at full
// alpha drew as normal, and grey and multichannel pages drew their objects
// opaque.
TEST_F(RipTicketBlend, EveryModeAndAlphaIsDrawnOverWhatLiesUnderItOnEverySpace)
{
    const TPlaced squares[] = {{30, 30}, {50, 50}};
    for (const TSpace& space : kSpaces) {
        ASSERT_TRUE(WriteSource(dir.path() / "gradient.tif", space, space.gradient));
        ASSERT_TRUE(WriteSource(dir.path() / "flat.tif", space, [&](int, int) { return space.flat; }));
        for (const char* mode : {"normal", "multiply", "screen"})
            for (const int alpha : {100, 50, 20, 0}) {
                SCOPED_TRACE(std::string(space.name) + " " + mode + " alpha " + std::to_string(alpha));
                std::string objects = "<Object Id=\"1\" SourceID=\"1\" left=\"0\" top=\"0\"/>\n";
                for (size_t i = 0; i < 2; ++i)
                    objects += "<Object Id=\"" + std::to_string(i + 2) + "\" SourceID=\"2\" left=\"" +
                               std::to_string(squares[i].left) + "\" top=\"" +
                               std::to_string(squares[i].top) + "\" alpha=\"" + std::to_string(alpha) +
                               "\" blendMode=\"" + mode + "\"/>\n";
                const std::string ticket =
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" "
                    "URL=\"gradient.tif\"/><Source Id=\"2\" URL=\"flat.tif\"/></Sources>\n"
                    "<Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
                    "<ResolutionUnits>dpi</ResolutionUnits><Space>" +
                    std::string(space.name) +
                    "</Space><BitsPerComponent>8</BitsPerComponent><OutputFileName>page</OutputFileName>"
                    "<OutputFormat>tif</OutputFormat></Output>\n<Layout ResolutionX=\"72\" "
                    "ResolutionY=\"72\">"
                    "<Page Id=\"1\" width=\"" +
                    std::to_string(kPage) + "\" height=\"" + std::to_string(kPage) + "\"><Objects>\n" +
                    objects + "</Objects></Page></Layout></Job>\n";
                const fs::path output = Out() / "page.tif";
                const qeltest::ProgramRun run =
                    RunTicket({dir.write("job.xml", ticket), "-o", output.string()}, Root());
                ASSERT_TRUE(run.ok()) << run.err;
                EXPECT_EQ(run.err, "");

                // The page as the formula lays it, in light.
                std::vector<std::vector<double>> page(size_t(kPage * kPage));
                const std::vector<uint8_t> paper =
                    space.photometric == PHOTOMETRIC_SEPARATED ? std::vector<uint8_t>(space.samples, 0)
                    : space.photometric == PHOTOMETRIC_CIELAB  ? std::vector<uint8_t>{255, 0, 0}
                                                               : std::vector<uint8_t>(space.samples, 255);
                for (auto& pixel : page)
                    pixel = space.light(paper);
                for (int y = 0; y < kSquare; ++y)
                    for (int x = 0; x < kSquare; ++x)
                        page[size_t(y * kPage + x)] = space.light(space.gradient(x, y));
                const std::vector<double> top = space.light(space.flat);
                for (const TPlaced& square : squares)
                    for (int y = square.top; y < std::min(kPage, square.top + kSquare); ++y)
                        for (int x = square.left; x < std::min(kPage, square.left + kSquare); ++x) {
                            std::vector<double>& under = page[size_t(y * kPage + x)];
                            for (size_t c = 0; c < under.size(); ++c)
                                under[c] = (1 - alpha / 100.0) * under[c] +
                                           alpha / 100.0 * Blend(mode, top[c], under[c]);
                        }

                std::vector<std::pair<uint32_t, uint32_t>> points;
                for (uint32_t y = 0; y < uint32_t(kPage); ++y)
                    for (uint32_t x = 0; x < uint32_t(kPage); ++x)
                        points.emplace_back(x, y);
                const ripticket::TPlates plates = ReadPlates(output, points);
                ASSERT_EQ(plates.width, uint32_t(kPage));
                ASSERT_EQ(plates.height, uint32_t(kPage));
                ASSERT_EQ(plates.samples, space.samples);
                int wrong = 0;
                for (size_t i = 0; i < points.size() && wrong < 5; ++i) {
                    const std::vector<double> want = space.samplesOf(page[i]);
                    for (size_t c = 0; c < want.size(); ++c) {
                        const int got = space.photometric == PHOTOMETRIC_CIELAB && c > 0
                                            ? int(int8_t(plates.pixels[i][c]))
                                            : int(plates.pixels[i][c]);
                        if (std::abs(got - want[c]) > space.tolerance) {
                            ADD_FAILURE()
                                << "pixel (" << points[i].first << ", " << points[i].second << ") sample "
                                << c << " is " << got << ", the formula gives " << want[c];
                            ++wrong;
                        }
                    }
                }
                fs::remove_all(Out());
                fs::create_directories(Out());
            }
    }
}

// A blend mode that is none the page draws fails the job naming the object,
// the word and the modes, on the object's line (before, the refusal named
// neither the object nor its line); no page is written.
TEST_F(RipTicketBlend, AModeThePageDoesNotDrawIsRefusedWithItsLine)
{
    ASSERT_TRUE(WriteSource(dir.path() / "flat.tif", kSpaces[1], [](int, int) { return kSpaces[1].flat; }));
    const struct {
        const char* mode;
        const char* why;
    } cases[] = {
        {"overlay", "blendMode \"overlay\" is none of the modes the page draws (normal, multiply, screen)"},
        {"darken", "blendMode \"darken\" is none of the modes the page draws (normal, multiply, screen)"},
        {" multiply", "blendMode \" multiply\" has blanks around the word multiply; write the word alone "
                      "(normal, multiply, screen)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string ticket = dir.write(
            "job.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" "
                       "URL=\"flat.tif\"/></Sources>\n<Output><ResolutionX>72</ResolutionX><ResolutionY>72"
                       "</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space>"
                       "<OutputFileName>page</OutputFileName></Output>\n<Layout ResolutionX=\"72\" "
                       "ResolutionY=\"72\"><Page Id=\"1\" width=\"80\" height=\"80\"><Objects>\n"
                       "<Object Id=\"1\" SourceID=\"1\" left=\"0\" top=\"0\"/>\n"
                       "<Object Id=\"7\" SourceID=\"1\" left=\"30\" top=\"30\" alpha=\"50\" blendMode=\"" +
                           std::string(c.mode) + "\"/>\n</Objects></Page></Layout></Job>\n");
        const fs::path output = Out() / "page.tif";
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "qelRipTicket: " + ticket + ": the job failed: line 6: Object 7: " + c.why + "\n");
        EXPECT_FALSE(fs::exists(output));
    }
}

// A faded object over a PDF page: on an RGB page, a PDF page of one flat
// colour (written by Ghostscript) at (10, 10), and the flat square at
// (30, 30) in each mode at alpha 50. Under the square the page is the
// mode's formula over the PDF page's pixels as the page shows them without
// the square, and beside the PDF page over the page's white.
TEST_F(RipTicketBlend, AFadedObjectIsBlendedWithAPdfPageUnderIt)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    const qeltest::ProgramRun made = qeltest::RunProgram(
        {gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=pdfwrite", "-o",
         (dir.path() / "backdrop.pdf").string(), "-c",
         "<< /PageSize [40 40] >> setpagedevice 0.4 0.6 0.8 setrgbcolor 0 0 40 40 rectfill showpage"});
    ASSERT_TRUE(made.ok()) << made.err;
    const TSpace& rgb = kSpaces[1];
    ASSERT_TRUE(WriteSource(dir.path() / "flat.tif", rgb, [&](int, int) { return rgb.flat; }));
    auto render = [&](const std::string& square) {
        const std::string ticket =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" "
            "URL=\"backdrop.pdf\"/>"
            "<Source Id=\"2\" "
            "URL=\"flat.tif\"/></Sources>\n<Output><ResolutionX>72</ResolutionX><ResolutionY>72"
            "</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8"
            "</BitsPerComponent><OutputFileName>page</OutputFileName></Output>\n<Layout ResolutionX=\"72\" "
            "ResolutionY=\"72\"><Page Id=\"1\" width=\"80\" height=\"80\"><Objects>\n"
            "<Object Id=\"1\" SourceID=\"1\" left=\"10\" top=\"10\"/>\n" +
            square + "</Objects></Page></Layout></Job>\n";
        const fs::path output = Out() / "page.tif";
        fs::remove(output);
        const qeltest::ProgramRun run =
            RunTicket({dir.write("job.xml", ticket), "-o", output.string()}, Root());
        EXPECT_TRUE(run.ok()) << run.err;
        EXPECT_EQ(run.err, "");
        // Under the PDF page alone, and beside it over the white.
        return ReadPlates(output, {{35, 35}, {60, 60}});
    };
    const ripticket::TPlates backdrop = render("");
    ASSERT_EQ(backdrop.pixels.size(), 2u);
    ASSERT_EQ(backdrop.pixels[0].size(), 3u);
    // Ghostscript's colour, within what the page's colour management moves it.
    EXPECT_NEAR(backdrop.pixels[0][0], 102, 12);
    EXPECT_NEAR(backdrop.pixels[0][1], 153, 12);
    EXPECT_NEAR(backdrop.pixels[0][2], 204, 12);
    for (const char* mode : {"normal", "multiply", "screen"}) {
        SCOPED_TRACE(mode);
        const ripticket::TPlates page =
            render(std::string("<Object Id=\"2\" SourceID=\"2\" left=\"30\" top=\"30\" "
                               "alpha=\"50\" blendMode=\"") +
                   mode + "\"/>\n");
        ASSERT_EQ(page.width, 80u);
        ASSERT_EQ(page.height, 80u);
        ASSERT_EQ(page.pixels.size(), 2u);
        for (size_t p = 0; p < 2; ++p)
            for (size_t c = 0; c < 3; ++c) {
                const double b = backdrop.pixels[p][c] / 255.0, t = rgb.flat[c] / 255.0;
                EXPECT_NEAR(page.pixels[p][c], (0.5 * b + 0.5 * Blend(mode, t, b)) * 255, 2)
                    << "pixel " << p << " sample " << c;
            }
    }
}
