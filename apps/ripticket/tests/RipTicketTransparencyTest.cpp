// Sources with transparency on pages of every space qelRipTicket renders:
// grey and RGB with alpha in PNG (8 and 16 bits), palette PNG with tRNS,
// grey and RGB TIFF with an alpha sample and an RGB PSD with transparency,
// each made by ImageMagick, placed at an offset half over another object and
// half over the page's white. Each page, read by libtiff, is checked against
// the composite computed here from the source's own alpha (ImageMagick's
// read of it): the page of the source made opaque where it covers, the page
// without it where it does not, mixed by the alpha between, in the page's
// own encoding (grey and RGB levels, ink, Lab's L and signed a and b), on
// pages of 8 bits and of 16.
// Before, a LAB page failed with every such source ("qelBpc result error:
// -1") and a MULTICHANNEL page took a grey source's alpha for a plate.
#include "OutputSpaceCases.h"
#include "PeerProgram.h"
#include "RipTicketRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using ripticket::RunTicket;

// The source is 16 x 8 pixels at (6, 6) on a page of 28 x 20 points at
// 72 dpi (a pixel a point); the object under it covers the page's left 14
// columns.
constexpr int kWidth = 16, kHeight = 8, kLeft = 6, kTop = 6, kPageWidth = 28, kPageHeight = 20, kUnder = 14;

struct TSpace {
    const char* name; // the test's
    const char* space;
    std::string output; // more of the Output
    int bits = 8;
};

void PrintTo(const TSpace& space, std::ostream* os)
{
    *os << space.space << " of " << space.bits << " bits " << space.output;
}

const std::string kInkSet6 = "<InkSet NumChannels=\"6\"><Ink ShortName=\"Cyan\"/><Ink ShortName=\"Magenta\"/>"
                             "<Ink ShortName=\"Yellow\"/><Ink ShortName=\"Black\"/><Ink ShortName=\"Gold\"/>"
                             "<Ink ShortName=\"Scarlet\"/></InkSet>";
const std::string kInkSet3 = "<InkSet NumChannels=\"3\"><Ink ShortName=\"Rose\"/><Ink "
                             "ShortName=\"Leaf\"/><Ink ShortName=\"Sky\"/></InkSet>";

std::string CmykProfile()
{
    return std::string("<OutputProfile Filename=\"") + spacecases::kCmykProfile + "\"/>";
}

const std::vector<TSpace>& Spaces()
{
    static const std::vector<TSpace> spaces = {
        {"Gray", "GRAY", ""},
        {"Rgb", "RGB", ""},
        {"Cmyk", "CMYK", CmykProfile()},
        {"CmykInkSet", "CMYK", CmykProfile() + kInkSet6},
        {"Lab", "LAB", ""},
        {"Multichannel", "MULTICHANNEL", ""},
        {"MultichannelInkSet", "MULTICHANNEL", kInkSet3},
        {"Ncha6", "NCHA6", "<OutputProfile Filename=\"six.icc\"/>"},
        // 16-bit pages: Lab's LabS, the others' samples.
        {"Lab16", "LAB", "", 16},
        {"Cmyk16", "CMYK", CmykProfile(), 16},
        {"MultichannelInkSet16", "MULTICHANNEL", kInkSet3, 16},
    };
    return spaces;
}

// A source: its file and what ImageMagick's convert makes it of (after the
// program, before the file's name).
struct TSource {
    const char* file;
    std::vector<std::string> make;
    const char* writer = ""; // ImageMagick's format before the file's name
    // A PNG's colour type and depth as its header gives them (-1: no PNG).
    int pngType = -1, pngDepth = 0;
};

// A grey or colour ramp across whose alpha is none, a half and full across
// (with `half` false none and full).
std::vector<std::string> Ramp(const std::string& from, const std::string& to, bool half)
{
    const std::string rows = "x" + std::to_string(kHeight);
    std::vector<std::string> arguments = {"-size",
                                          std::to_string(kHeight) + "x" + std::to_string(kWidth),
                                          "gradient:" + from + "-" + to,
                                          "-rotate",
                                          "-90",
                                          "(",
                                          "-size",
                                          "5" + rows,
                                          "xc:black"};
    if (half)
        arguments.insert(arguments.end(), {"-size", "6" + rows, "xc:gray(50%)", "-size", "5" + rows});
    else
        arguments.insert(arguments.end(), {"-size", "11" + rows});
    arguments.insert(arguments.end(), {"xc:white", "+append", ")", "-alpha", "off", "-compose", "CopyOpacity",
                                       "-composite", "-density", "72", "-units", "PixelsPerInch"});
    return arguments;
}

std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more)
{
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

const std::vector<TSource>& Sources()
{
    const std::string grey0 = "gray(30)", grey1 = "gray(220)", colour0 = "rgb(200,40,30)",
                      colour1 = "rgb(20,150,240)";
    static const std::vector<TSource> sources = {
        {"la8.png", With(Ramp(grey0, grey1, true), {"-depth", "8", "-define", "png:color-type=4"}), "", 4, 8},
        {"la16.png",
         With(Ramp(grey0, grey1, true),
              {"-depth", "16", "-define", "png:color-type=4", "-define", "png:bit-depth=16"}),
         "", 4, 16},
        {"rgba8.png", With(Ramp(colour0, colour1, true), {"-depth", "8", "-define", "png:color-type=6"}), "",
         6, 8},
        {"rgba16.png",
         With(Ramp(colour0, colour1, true),
              {"-depth", "16", "-define", "png:color-type=6", "-define", "png:bit-depth=16"}),
         "", 6, 16},
        {"palette.png", With(Ramp(colour0, colour1, false), {"-depth", "8"}), "PNG8:", 3, 8},
        {"la8.tif", With(Ramp(grey0, grey1, true), {"-depth", "8", "-define", "tiff:alpha=unassociated"})},
        {"rgba16.tif",
         With(Ramp(colour0, colour1, true), {"-depth", "16", "-define", "tiff:alpha=unassociated"})},
        // A PSD's merged image under a part covered by half is no colour two
        // programs agree on (ImageMagick reads its own back otherwise):
        // none and full.
        {"rgba.psd", With(Ramp(colour0, colour1, false), {"-depth", "8"})},
    };
    return sources;
}

// A page of the space with the object under it and, unless `source` is
// empty, the source over it.
std::string Ticket(const TSpace& space, const std::string& source)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"under.tif\"/>" +
           (source.empty() ? std::string() : "<Source Id=\"2\" URL=\"" + source + "\"/>") +
           "</Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>" +
           space.space + "</Space><BitsPerComponent>" + std::to_string(space.bits) + "</BitsPerComponent>" +
           spacecases::WorkingProfiles() + space.output +
           "<OutputFileName>page</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
           "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"" +
           std::to_string(kPageWidth) + "\" height=\"" + std::to_string(kPageHeight) +
           "\"><Objects><Object Id=\"1\" SourceID=\"1\" left=\"0\" top=\"0\"/>" +
           (source.empty() ? std::string()
                           : "<Object Id=\"2\" SourceID=\"2\" left=\"" + std::to_string(kLeft) + "\" top=\"" +
                                 std::to_string(kTop) + "\"/>") +
           "</Objects></Page></Layout></Job>\n";
}

class RipTicketTransparency : public ::testing::TestWithParam<TSpace> {
protected:
    void SetUp() override
    {
        fs::create_directories(dir.path() / "root");
        spacecases::SaveProfile(spacecases::Srgb(), dir.path() / "srgb.icc");
        spacecases::SaveProfile(spacecases::Six(), dir.path() / "six.icc");
    }
    // The page of the ticket as libtiff reads it; empty, with the failure
    // added, when the run fails.
    spacecases::TWritten Page(const std::string& ticket)
    {
        const fs::path out = dir.path() / "out";
        fs::remove_all(out);
        fs::create_directories(out);
        const fs::path page = out / "page.tif";
        const qeltest::ProgramRun run =
            RunTicket({dir.write("job.xml", ticket), "-o", page.string()}, dir.path() / "root");
        EXPECT_TRUE(run.ok()) << run.err;
        return run.ok() ? spacecases::ReadTiff(page) : spacecases::TWritten{};
    }
    qeltest::TempDir dir;
};

// A sample of the page on the scale of 8 bits, whatever its depth: grey,
// RGB and ink levels, Lab's L (0 to 255) and signed a and b.
double Sample(const spacecases::TWritten& page, int bits, int x, int y, int c, bool lab)
{
    if (bits == 8)
        return page.At(x, y, c, lab);
    const size_t at = ((size_t(y) * page.width + size_t(x)) * page.samples + size_t(c)) * 2;
    uint16_t v = 0;
    std::memcpy(&v, page.pixels.data() + at, 2); // libtiff gives the host's order
    return lab && c > 0 ? int16_t(v) / 256.0 : v / 257.0;
}

std::string TestName(const ::testing::TestParamInfo<TSpace>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(RipTicketTransparency, EverySourceWithTransparencyIsItsCompositeOverWhatLiesUnderIt)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    const TSpace& space = GetParam();
    const qeltest::ProgramRun under = qeltest::RunProgram(
        {convert, "-size", std::to_string(kUnder) + "x" + std::to_string(kPageHeight), "xc:rgb(90,200,60)",
         "-depth", "8", "-density", "72", "-units", "PixelsPerInch", (dir.path() / "under.tif").string()});
    ASSERT_TRUE(under.ok()) << under.err;
    const spacecases::TWritten bare = Page(Ticket(space, ""));
    ASSERT_EQ(bare.width, uint32_t(kPageWidth));
    const bool lab = std::string(space.space) == "LAB";
    for (const TSource& source : Sources()) {
        SCOPED_TRACE(source.file);
        const fs::path file = dir.path() / source.file;
        std::vector<std::string> make = {convert};
        make.insert(make.end(), source.make.begin(), source.make.end());
        make.push_back(source.writer + file.string());
        const qeltest::ProgramRun made = qeltest::RunProgram(make);
        ASSERT_TRUE(made.ok()) << made.err;
        if (source.pngType != -1) {
            // The kind the row names, a palette's with its tRNS chunk.
            const std::string bytes = qeltest::TempDir::read(file.string());
            ASSERT_GT(bytes.size(), size_t(26));
            EXPECT_EQ(int(uint8_t(bytes[25])), source.pngType);
            EXPECT_EQ(int(uint8_t(bytes[24])), source.pngDepth);
            EXPECT_EQ(bytes.find("tRNS") != std::string::npos, source.pngType == 3);
        }
        // The same colour without its alpha, and the alpha as the file holds
        // it (a PSD's merged image, before its layer's).
        const std::string opaqueName = std::string("opaque-") + source.file;
        const qeltest::ProgramRun flat = qeltest::RunProgram(
            {convert, file.string() + "[0]", "-alpha", "off", (dir.path() / opaqueName).string()});
        ASSERT_TRUE(flat.ok()) << flat.err;
        const qeltest::ProgramRun alpha =
            qeltest::RunProgram({convert, file.string() + "[0]", "-alpha", "extract", "-depth", "16",
                                 "-endian", "MSB", "gray:-"});
        ASSERT_TRUE(alpha.ok()) << alpha.err;
        ASSERT_EQ(alpha.out.size(), size_t(kWidth * kHeight * 2));

        const spacecases::TWritten opaque = Page(Ticket(space, opaqueName));
        const spacecases::TWritten page = Page(Ticket(space, source.file));
        ASSERT_EQ(page.width, uint32_t(kPageWidth));
        ASSERT_EQ(page.height, uint32_t(kPageHeight));
        ASSERT_EQ(page.samples, bare.samples);
        ASSERT_EQ(opaque.samples, bare.samples);
        int differing = 0;
        for (int y = 0; y < kPageHeight; ++y)
            for (int x = 0; x < kPageWidth; ++x) {
                const int sx = x - kLeft, sy = y - kTop;
                double a = 0;
                if (sx >= 0 && sx < kWidth && sy >= 0 && sy < kHeight) {
                    const size_t at = (size_t(sy) * kWidth + size_t(sx)) * 2;
                    a = (uint8_t(alpha.out[at]) << 8 | uint8_t(alpha.out[at + 1])) / 65535.0;
                }
                for (int c = 0; c < page.samples; ++c) {
                    const double expected = Sample(opaque, space.bits, x, y, c, lab) * a +
                                            Sample(bare, space.bits, x, y, c, lab) * (1 - a);
                    const double got = Sample(page, space.bits, x, y, c, lab);
                    if (std::abs(got - expected) > 2 && differing++ < 6)
                        ADD_FAILURE() << "pixel " << x << "," << y << " (alpha " << a << "), channel " << c
                                      << ": " << got << " where the composite is " << expected;
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(PageSpaces, RipTicketTransparency, ::testing::ValuesIn(Spaces()), TestName);
