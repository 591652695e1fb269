// qelRipTicket on files other programs write and read: CMYK JPEG sources
// written by libjpeg alone and the RIP's CMYK JPEG read back by libjpeg;
// PSB as the large-document format.
#include "LibjpegCmyk.h"
#include "PeerProgram.h"
#include "RipTicketPlates.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ripticket::ReadPlates;
using ripticket::RunTicket;

constexpr const char* kCmykProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr int kWidth = 16, kHeight = 8;

// A page of one source placed at its corner, 72 dpi, as large as the source.
std::string PageTicket(const std::string& source, const std::string& space, const std::string& format,
                       const std::string& more = std::string())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"" + source +
           "\"/></Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>" +
           space + "</Space>" + more +
           "<WorkingProfile><Profile Space=\"CMYK\" Filename=\"" + kCmykProfile +
           "\"/></WorkingProfile><OutputFileName>page</OutputFileName><OutputFormat>" + format +
           "</OutputFormat></Output><Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"" +
           std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) +
           "\"><Objects><Object Id=\"1\" SourceID=\"1\" left=\"0\" top=\"0\"/></Objects></Page></Layout></Job>\n";
}

// Full cyan on the left half, full black on the right, as ink amounts.
std::vector<uint8_t> CyanAndBlack()
{
    std::vector<uint8_t> ink;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const bool cyan = x < kWidth / 2;
            ink.insert(ink.end(), {uint8_t(cyan ? 255 : 0), 0, 0, uint8_t(cyan ? 0 : 255)});
        }
    return ink;
}

class RipTicketFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(Root());
        fs::create_directories(Out());
    }
    fs::path Root() const { return dir.path() / "root"; }
    fs::path Out() const { return dir.path() / "out"; }
    qeltest::TempDir dir;
};

} // namespace

// A CMYK JPEG as every other program writes it (libjpeg alone, the Adobe
// marker, samples 255 minus the ink) keeps its ink on a CMYK TIFF page.
TEST_F(RipTicketFiles, ACmykJpegOfAnotherProgramKeepsItsInk)
{
    ASSERT_EQ(qeltest::WriteCmykJpeg((dir.path() / "cmyk.jpg").string(), kWidth, kHeight, CyanAndBlack()), "");
    const std::string ticket = dir.write("job.xml", PageTicket("cmyk.jpg", "CMYK", "tif"));
    const fs::path output = Out() / "page.tif";
    const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
    ASSERT_TRUE(run.ok()) << run.err;
    const ripticket::TPlates t = ReadPlates(output, {{2, 2}, {kWidth - 3, 2}});
    ASSERT_EQ(t.samples, 4);
    ASSERT_EQ(t.pixels.size(), 2u);
    const std::vector<std::vector<int>> expected = {{255, 0, 0, 0}, {0, 0, 0, 255}};
    for (size_t p = 0; p < 2; p++) {
        ASSERT_EQ(t.pixels[p].size(), 4u);
        for (size_t b = 0; b < 4; b++)
            EXPECT_NEAR(t.pixels[p][b], expected[p][b], 3) << "pixel " << p << ", band " << b;
    }
}

// The RIP's CMYK JPEG reads in libjpeg, by the convention, as the ink of the
// page.
TEST_F(RipTicketFiles, TheRipsCmykJpegReadsInLibjpegAsItsInk)
{
    const std::vector<uint8_t> ink = CyanAndBlack();
    ASSERT_EQ(qeltest::WriteCmykJpeg((dir.path() / "cmyk.jpg").string(), kWidth, kHeight, ink), "");
    const std::string ticket = dir.write("job.xml", PageTicket("cmyk.jpg", "CMYK", "jpg"));
    const fs::path output = Out() / "page.jpg";
    const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
    ASSERT_TRUE(run.ok()) << run.err;
    const qeltest::TCmykJpeg back = qeltest::ReadCmykJpeg(output.string());
    ASSERT_EQ(back.error, "");
    EXPECT_TRUE(back.adobeMarker);
    ASSERT_EQ(back.width, kWidth);
    ASSERT_EQ(back.height, kHeight);
    for (int x : {2, kWidth - 3})
        for (size_t b = 0; b < 4; b++)
            EXPECT_NEAR(back.ink[size_t(2 * kWidth + x) * 4 + b], ink[size_t(2 * kWidth + x) * 4 + b], 4)
                << "x " << x << ", band " << b;
}

// A .psb is the large-document format, version 2, whatever the page's size;
// a .psd of the same page stays version 1. ImageMagick reads both as the
// page they hold.
TEST_F(RipTicketFiles, PsbIsVersionTwoWhateverItsSizeAndPsdVersionOne)
{
    ASSERT_EQ(qeltest::WriteCmykJpeg((dir.path() / "cmyk.jpg").string(), kWidth, kHeight, CyanAndBlack()), "");
    const std::string identify = qeltest::FindProgram("identify");
    for (const auto& [format, version] : {std::pair{"psb", 2}, std::pair{"psd", 1}}) {
        SCOPED_TRACE(format);
        const std::string ticket = dir.write("job.xml", PageTicket("cmyk.jpg", "CMYK", format));
        const fs::path output = Out() / (std::string("page.") + format);
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        ASSERT_TRUE(run.ok()) << run.err;
        std::ifstream in(output, std::ios::binary);
        std::string header(6, '\0');
        in.read(header.data(), 6);
        EXPECT_EQ(header, std::string("8BPS\0", 5) + char(version));
        QEL_REQUIRE_PEER(!identify.empty(), "ImageMagick's identify");
        const qeltest::ProgramRun read = qeltest::RunProgram({identify, "-format", "%w %h %[colorspace]", output});
        EXPECT_TRUE(read.ok()) << read.err;
        EXPECT_EQ(read.out, std::to_string(kWidth) + " " + std::to_string(kHeight) + " CMYK");
    }
}
