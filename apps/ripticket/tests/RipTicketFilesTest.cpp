// qelRipTicket on files other programs write and read: CMYK JPEG sources
// written by libjpeg alone and the RIP's CMYK JPEG read back by libjpeg;
// PSB as the large-document format; channel names true to the file and the
// plates a page leaves out; pages of 1 and 2 bits; PDF pages turned and
// cropped as Ghostscript shows them; sources with transparency drawn over
// the page's white on pages of every space; images of one pixel.
#include "LibjpegCmyk.h"
#include "PdfFixtures.h"
#include "PeerProgram.h"
#include "RenderedPages.h"
#include "RipTicketPlates.h"
#include "RipTiffFacts.h"
#include "TempDir.h"
#include "TiffStripPatch.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <locale>
#include <sstream>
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
           "\"><Objects><Object Id=\"1\" SourceID=\"1\" left=\"0\" "
           "top=\"0\"/></Objects></Page></Layout></Job>\n";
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

const std::string kPngSignature("\x89PNG\r\n\x1A\n", 8);

std::string BigEndian32(uint32_t v)
{
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG chunk: its length, type, data and checksum.
std::string PngChunk(const char* type, const std::string& data)
{
    const std::string typed = std::string(type, 4) + data;
    const uLong crc =
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()));
    return BigEndian32(uint32_t(data.size())) + typed + BigEndian32(uint32_t(crc));
}

// A grey PNG of `width` x `height` black pixels, every line unfiltered,
// written with zlib alone and quickly however large the image: one deflate
// block of `rowsABlock` lines is made once and repeated (each ends flushed,
// so it refers to nothing before it), the checksums combined.
bool WriteBlackPng(const fs::path& path, uint32_t width, uint32_t height, uint32_t rowsABlock)
{
    if (height % rowsABlock != 0)
        return false;
    const std::string lines(size_t(width + 1) * rowsABlock, '\0');
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    std::string block(deflateBound(&z, uLong(lines.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(lines.data()));
    z.avail_in = uInt(lines.size());
    z.next_out = reinterpret_cast<Bytef*>(block.data());
    z.avail_out = uInt(block.size());
    const bool flushed = deflate(&z, Z_FULL_FLUSH) == Z_OK && z.avail_in == 0;
    block.resize(block.size() - z.avail_out);
    deflateEnd(&z);
    if (!flushed)
        return false;
    const uLong blockSum = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(lines.data()),
                                   uInt(lines.size()));
    uLong sum = adler32(0, nullptr, 0);
    std::string stream = "\x78\xDA";
    for (uint32_t i = 0; i < height / rowsABlock; ++i) {
        stream += block;
        sum = adler32_combine(sum, blockSum, z_off_t(lines.size()));
    }
    stream += std::string("\x03\x00", 2); // the last block, empty
    for (int shift = 24; shift >= 0; shift -= 8)
        stream += char((sum >> shift) & 0xFF);
    std::ofstream out(path, std::ios::binary);
    out << kPngSignature
        << PngChunk("IHDR", BigEndian32(width) + BigEndian32(height) + std::string("\x08\x00\x00\x00\x00", 5))
        << PngChunk("IDAT", stream) << PngChunk("IEND", "");
    return bool(out.flush());
}

// A grey PNG of `width` x `height` at `bits` a sample (1, 2, 4, 8 or 16),
// written with zlib alone: `levels` the samples of one line, every line the
// same, each line's samples packed from the high bit; with `alpha` a grey
// and alpha PNG (colour type 4, 8 or 16 bits) whose line's alphas those are,
// else with `transparent` a tRNS chunk naming that level.
bool WriteGreyPng(const fs::path& path, uint32_t height, int bits, const std::vector<uint16_t>& levels,
                  const std::vector<uint16_t>& alpha, int transparent)
{
    const bool withAlpha = !alpha.empty();
    std::string line(1, '\0'); // unfiltered
    uint32_t packed = 0;
    int held = 0;
    auto put = [&](uint16_t value) {
        if (bits == 16) {
            line += char(value >> 8);
            line += char(value & 0xFF);
            return;
        }
        packed = (packed << bits) | value;
        held += bits;
        if (held == 8) {
            line += char(packed);
            packed = 0;
            held = 0;
        }
    };
    for (size_t x = 0; x < levels.size(); ++x) {
        put(levels[x]);
        if (withAlpha)
            put(alpha[x]);
    }
    if (held != 0)
        line += char(packed << (8 - held));
    std::string lines;
    for (uint32_t y = 0; y < height; ++y)
        lines += line;
    std::string stream(compressBound(uLong(lines.size())), '\0');
    uLongf size = uLongf(stream.size());
    if (compress(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(lines.data()),
                 uLong(lines.size())) != Z_OK)
        return false;
    stream.resize(size);
    std::string header = BigEndian32(uint32_t(levels.size())) + BigEndian32(height);
    header += char(bits);
    header += char(withAlpha ? 4 : 0);
    header += std::string(3, '\0');
    std::ofstream out(path, std::ios::binary);
    out << kPngSignature << PngChunk("IHDR", header);
    if (!withAlpha && transparent >= 0)
        out << PngChunk("tRNS", std::string{char(transparent >> 8), char(transparent & 0xFF)});
    out << PngChunk("IDAT", stream) << PngChunk("IEND", "");
    return bool(out.flush());
}

// A grey Adam7 PNG of `width` x `height` pixels of 1 bit, as small as its
// header: its image data is the first lines of white, the rest missing.
bool WriteInterlacedBitPng(const fs::path& path, uint32_t width, uint32_t height)
{
    const std::string lines(size_t(width / 8 + 2) * 4, '\0');
    std::string stream(compressBound(uLong(lines.size())), '\0');
    uLongf length = uLongf(stream.size());
    if (compress(reinterpret_cast<Bytef*>(stream.data()), &length, reinterpret_cast<const Bytef*>(lines.data()),
                 uLong(lines.size())) != Z_OK)
        return false;
    stream.resize(length);
    std::ofstream out(path, std::ios::binary);
    out << kPngSignature
        << PngChunk("IHDR", BigEndian32(width) + BigEndian32(height) + std::string("\x01\x00\x00\x00\x01", 5))
        << PngChunk("IDAT", stream) << PngChunk("IEND", "");
    return bool(out.flush());
}

// ImageMagick's progressive JPEG of 64 x 64 pixels in colour, its bytes;
// empty without convert.
std::string ProgressiveJpeg(const qeltest::TempDir& dir)
{
    const std::string convert = qeltest::FindProgram("convert");
    if (convert.empty())
        return std::string();
    const std::string path = dir.path() / "progressive.jpg";
    const qeltest::ProgramRun run = qeltest::RunProgram(
        {convert, "-size", "64x64", "gradient:yellow-blue", "-interlace", "Plane", "-quality", "80", path});
    if (!run.ok())
        return std::string();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    // The samples of the TIFF page of `source` on a page of `space`, read
    // by ImageMagick's `convert` at 8 bits in its raw form `raw` ("gray",
    // "rgb", "cmyk"); `more` goes into the Output, `object` among the
    // Object's attributes, the run's standard error into `err`. The output
    // folder is left empty. Empty, with the failure added, when the run or
    // the read fails.
    std::string PageSamples(const std::string& convert, const std::string& source, const char* space,
                            const char* raw, const std::string& more = std::string(),
                            const std::string& object = std::string(), std::string* err = nullptr)
    {
        std::string ticket = PageTicket(source, space, "tif", more);
        if (!object.empty())
            ticket.replace(ticket.find("SourceID="), 9, object + " SourceID=");
        const fs::path output = Out() / "page.tif";
        const qeltest::ProgramRun run = RunTicket({dir.write("job.xml", ticket), "-o", output.string()}, Root());
        EXPECT_TRUE(run.ok()) << run.err;
        if (err)
            *err = run.err;
        const qeltest::ProgramRun read =
            run.ok() ? qeltest::RunProgram({convert, output.string(), "-depth", "8", std::string(raw) + ":-"})
                     : qeltest::ProgramRun{};
        EXPECT_TRUE(read.ok()) << read.err;
        fs::remove_all(Out());
        fs::create_directories(Out());
        return read.ok() ? read.out : std::string();
    }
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

// The sample design (CMYK, Gold and Scarlet) on a page of each space: the
// channel names written are the file's own channels, in order, and the
// plates a page leaves out are told once, on standard error, naming them
// and the source; the job succeeds.
TEST_F(RipTicketFiles, ChannelNamesAreTheFilesChannelsAndThePlatesLeftOutAreTold)
{
    std::filesystem::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", dir.path() / "design.tif");
    struct TRow {
        const char* space;
        std::vector<std::string> names;
        const char* warning; // the standard error's whole text, after the program and the ticket
    };
    const TRow rows[] = {
        {"GRAY", {}, "The GRAY page leaves out the plates Gold and Scarlet of design.tif\n"},
        {"RGB", {}, "The RGB page leaves out the plates Gold and Scarlet of design.tif\n"},
        {"LAB", {}, "The LAB page leaves out the plates Gold and Scarlet of design.tif\n"},
        {"CMYK", {}, "The CMYK page leaves out the plates Gold and Scarlet of design.tif\n"},
        {"MULTICHANNEL", {"Cyan", "Magenta", "Yellow", "Black", "Gold", "Scarlet"}, ""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.space);
        const std::string ticket = dir.write("job.xml", PageTicket("design.tif", row.space, "tif"));
        const fs::path output = Out() / "page.tif";
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        ASSERT_TRUE(run.ok()) << run.err;
        EXPECT_EQ(run.err, *row.warning ? "qelRipTicket: " + ticket + ": " + row.warning : std::string());
        const ripticket::TPlates t = ReadPlates(output, {});
        EXPECT_EQ(t.names, row.names);
    }
}

namespace {

// An 8-bit TIFF at 72 dpi of `samples` samples a pixel, pixels[(y * width
// + x) * samples + s] sample s of (x, y): grey, or separated inks with an
// ink set of its own inks and the inks beyond four extra samples, as the
// RIP's own multichannel pages and Photoshop's are. False when libtiff
// cannot write it.
bool WriteTiff(const fs::path& path, uint32_t width, uint32_t height, int samples,
               const std::vector<uint8_t>& pixels)
{
    riptest::TTiffLayout layout;
    layout.width = width;
    layout.height = height;
    layout.samples = uint16_t(samples);
    layout.photometric = samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_SEPARATED;
    layout.extraSamples = uint16_t(samples > 4 ? samples - 4 : 0);
    layout.multiInk = samples > 1;
    layout.numberOfInks = uint16_t(samples > 1 ? samples : 0);
    return riptest::WriteEightBitTiff(path, layout, [&](uint32_t x, uint32_t y, uint16_t c) {
        return pixels[(size_t(y) * width + x) * size_t(samples) + c];
    });
}

// An 8-bit grey TIFF at 72 dpi whose every row is `row`.
bool WriteGreyTiff(const fs::path& path, const std::vector<uint8_t>& row, uint32_t height)
{
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < height; ++y)
        pixels.insert(pixels.end(), row.begin(), row.end());
    return WriteTiff(path, uint32_t(row.size()), height, 1, pixels);
}

} // namespace

// A grey page of 1 or 2 bits keeps its picture: each sample becomes the
// nearest of its levels (1 bit: half ink and above is ink), written as
// TIFF readers read that depth and photometric (1 bit MinIsWhite, 2 bits
// MinIsBlack); libtiff and ImageMagick read the levels back.
TEST_F(RipTicketFiles, OneAndTwoBitPagesKeepTheirPicture)
{
    std::vector<uint8_t> ramp;
    for (int x = 0; x < kWidth; x++)
        ramp.push_back(uint8_t(x * 255 / (kWidth - 1)));
    ASSERT_TRUE(WriteGreyTiff(dir.path() / "ramp.tif", ramp, kHeight));
    const std::string convert = qeltest::FindProgram("convert");
    for (const int bits : {1, 2}) {
        SCOPED_TRACE(bits);
        const std::string ticket = dir.write(
            "job.xml", PageTicket("ramp.tif", "GRAY", "tif",
                                  "<BitsPerComponent>" + std::to_string(bits) + "</BitsPerComponent>"));
        const fs::path output = Out() / "page.tif";
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        ASSERT_TRUE(run.ok()) << run.err;
        const int top = (1 << bits) - 1;
        // The nearest level of each sample, 0 the darkest, and its 8-bit grey.
        std::vector<int> expected;
        for (uint8_t v : ramp)
            expected.push_back((v * top + 127) / 255);

        TIFF* tiff = TIFFOpen(output.c_str(), "r");
        ASSERT_NE(tiff, nullptr);
        uint16_t depth = 0, photometric = 0;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &depth);
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
        std::vector<uint8_t> line(size_t(TIFFScanlineSize(tiff)));
        const bool read = TIFFReadScanline(tiff, line.data(), 0, 0) == 1;
        TIFFClose(tiff);
        ASSERT_TRUE(read);
        EXPECT_EQ(depth, bits);
        EXPECT_EQ(photometric, bits == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
        for (int x = 0; x < kWidth; x++) {
            const int code = (line[size_t(x * bits / 8)] >> (8 - bits - (x * bits) % 8)) & top;
            EXPECT_EQ(photometric == PHOTOMETRIC_MINISWHITE ? top - code : code, expected[size_t(x)])
                << "pixel " << x << " of " << int(ramp[size_t(x)]);
        }

        QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
        const qeltest::ProgramRun grey = qeltest::RunProgram(
            {convert, output.string(), "-crop", std::to_string(kWidth) + "x1+0+0", "-depth", "8", "gray:-"});
        ASSERT_TRUE(grey.ok()) << grey.err;
        ASSERT_EQ(grey.out.size(), size_t(kWidth));
        for (int x = 0; x < kWidth; x++)
            EXPECT_EQ(uint8_t(grey.out[size_t(x)]), expected[size_t(x)] * 255 / top) << "pixel " << x;
    }
}

// A CMYK page of 1 or 2 bits keeps its ink: TIFF stores each plate's
// nearest level of ink, which ImageMagick reads back.
TEST_F(RipTicketFiles, OneAndTwoBitCmykPagesKeepTheirInk)
{
    ASSERT_EQ(qeltest::WriteCmykJpeg((dir.path() / "cmyk.jpg").string(), kWidth, kHeight, CyanAndBlack()), "");
    const std::string convert = qeltest::FindProgram("convert");
    for (const int bits : {1, 2}) {
        SCOPED_TRACE(bits);
        const std::string ticket =
            dir.write("job.xml", PageTicket("cmyk.jpg", "CMYK", "tif",
                                            "<BitsPerComponent>" + std::to_string(bits) + "</BitsPerComponent>"));
        const fs::path output = Out() / "page.tif";
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        ASSERT_TRUE(run.ok()) << run.err;
        TIFF* tiff = TIFFOpen(output.c_str(), "r");
        ASSERT_NE(tiff, nullptr);
        uint16_t depth = 0, samples = 0, photometric = 0;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &depth);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFClose(tiff);
        EXPECT_EQ(depth, bits);
        EXPECT_EQ(samples, 4);
        EXPECT_EQ(photometric, PHOTOMETRIC_SEPARATED);
        QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
        const qeltest::ProgramRun read = qeltest::RunProgram(
            {convert, output.string(), "-format",
             "%[pixel:p{2,2}] %[pixel:p{" + std::to_string(kWidth - 3) + ",2}]", "info:"});
        ASSERT_TRUE(read.ok()) << read.err;
        EXPECT_EQ(read.out, "cmyk(255,0,0,0) cmyk(0,0,0,255)");
    }
}

// A multichannel page of several plates at 1 or 2 bits keeps each plate's
// ink: every sample the nearest of its levels of ink (1 bit: half ink and
// above is ink), written as the 8-bit multichannel page is (separated, an
// ink set of its own inks, the inks beyond four extra samples), which
// libtiff reads back; the job's preview is made. ImageMagick 6 reads the
// pages of four or five plates (the fifth as its alpha); it reads a
// separated file of fewer than four samples wrongly at every depth, and one
// of more than five, under 8 bits, five samples a pixel.
TEST_F(RipTicketFiles, MultichannelPagesOfFewBitsKeepEachPlatesInk)
{
    struct TRow {
        const char* space;
        int plates;
        bool imageMagickReads;
    };
    const TRow rows[] = {{"MULTICHANNEL", 2, false}, {"MULTICHANNEL", 5, true}, {"NCHA6", 6, false}};
    const std::string convert = qeltest::FindProgram("convert");
    for (const TRow& row : rows)
        for (const int bits : {1, 2}) {
            const int plates = row.plates;
            SCOPED_TRACE(std::string(row.space) + ", " + std::to_string(plates) + " plates, " +
                         std::to_string(bits) + " bits");
            // Each plate a ramp of its own, every level met on every plate.
            std::vector<uint8_t> ink;
            for (int y = 0; y < kHeight; y++)
                for (int x = 0; x < kWidth; x++)
                    for (int p = 0; p < plates; p++)
                        ink.push_back(uint8_t((x * 17 + y * 29 + p * 53) % 256));
            ASSERT_TRUE(WriteTiff(dir.path() / "inks.tif", kWidth, kHeight, plates, ink));
            fs::remove_all(Out());
            fs::create_directories(Out());
            const std::string ticket = dir.write(
                "job.xml", PageTicket("inks.tif", row.space, "tif",
                                      "<BitsPerComponent>" + std::to_string(bits) + "</BitsPerComponent>"));
            const fs::path output = Out() / "page.tif";
            const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
            ASSERT_TRUE(run.ok()) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_TRUE(fs::is_regular_file(Out() / "page_128x128.jpg"));
            const int top = (1 << bits) - 1;
            // The nearest level of each ink.
            std::vector<int> expected;
            for (uint8_t v : ink)
                expected.push_back((v * top + 127) / 255);

            TIFF* tiff = TIFFOpen(output.c_str(), "r");
            ASSERT_NE(tiff, nullptr);
            uint16_t depth = 0, samples = 0, photometric = 0, inkSet = 0;
            TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &depth);
            TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
            TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
            TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
            std::vector<std::vector<uint8_t>> lines(size_t(kHeight),
                                                    std::vector<uint8_t>(size_t(TIFFScanlineSize(tiff))));
            bool read = true;
            for (int y = 0; y < kHeight && read; y++)
                read = TIFFReadScanline(tiff, lines[size_t(y)].data(), uint32_t(y), 0) == 1;
            TIFFClose(tiff);
            ASSERT_TRUE(read);
            EXPECT_EQ(depth, bits);
            ASSERT_EQ(samples, plates);
            EXPECT_EQ(photometric, PHOTOMETRIC_SEPARATED);
            EXPECT_EQ(inkSet, INKSET_MULTIINK);
            for (int y = 0; y < kHeight; y++)
                for (int x = 0; x < kWidth; x++)
                    for (int p = 0; p < plates; p++) {
                        const size_t i = size_t((y * kWidth + x) * plates + p);
                        const size_t at = size_t(x * plates + p) * size_t(bits);
                        const int code = (lines[size_t(y)][at / 8] >> (8 - bits - int(at % 8))) & top;
                        EXPECT_EQ(code, expected[i]) << "plate " << p << " at " << x << "," << y;
                    }

            if (!row.imageMagickReads)
                continue;
            QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
            const qeltest::ProgramRun im =
                qeltest::RunProgram({convert, output.string(), "-depth", "8", "txt:-"});
            ASSERT_TRUE(im.ok()) << im.err;
            // One line a pixel after the header: "x,y: (c,m,y,k,a)  ...".
            std::istringstream text(im.out);
            std::string line;
            std::getline(text, line);
            int pixels = 0;
            while (std::getline(text, line)) {
                int x = 0, y = 0;
                std::vector<int> seen(5, -1);
                ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d,%d,%d)", &x, &y, &seen[0], &seen[1],
                                      &seen[2], &seen[3], &seen[4]),
                          7)
                    << line;
                ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << line;
                for (int p = 0; p < plates; p++)
                    EXPECT_EQ(seen[size_t(p)], expected[size_t((y * kWidth + x) * plates + p)] * 255 / top)
                        << "plate " << p << " at " << x << "," << y;
                pixels++;
            }
            EXPECT_EQ(pixels, kWidth * kHeight);
        }
}

// A format that cannot hold a page's bits refuses it before anything is
// written, on the line of the BitsPerComponent that asks for them: only
// TIFF holds 1, 2 and 4 bits, for a grey, RGB, CMYK or multichannel page; a
// Lab page has no such depth.
TEST_F(RipTicketFiles, AFormatThatCannotHoldThePagesBitsRefusesIt)
{
    ASSERT_TRUE(WriteGreyTiff(dir.path() / "ramp.tif", std::vector<uint8_t>(kWidth, 100), kHeight));
    struct TRow {
        const char* source;
        const char* space;
        const char* format;
        int bits;
        std::string refusal;
    };
    const TRow rows[] = {
        {"ramp.tif", "GRAY", "png", 1,
         "the job failed: line 2: the page 1 is of 1 bit a channel, which the output " +
             (Out() / "page.png").string() +
             ", a .png file, cannot hold: .png files hold 8 or 16 bits a channel; write the page as TIFF "
             "(OutputFormat tif) or give BitsPerComponent 8 or 16\n"},
        {"ramp.tif", "GRAY", "psd", 2,
         "the job failed: line 2: the page 1 is of 2 bits a channel, which the output " +
             (Out() / "page.psd").string() +
             ", a .psd file, cannot hold: .psd files hold 8 or 16 bits a channel; write the page as TIFF "
             "(OutputFormat tif) or give BitsPerComponent 8 or 16\n"},
        {"ramp.tif", "LAB", "tif", 2,
         "the job failed: line 2: the Object 1 of the Page 1 cannot be made of 2 bits a channel on a Lab "
         "page: a Lab page has no depth below 8 bits in any format; give BitsPerComponent 8 or 16\n"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(std::string(row.space) + " " + row.format);
        fs::remove_all(Out());
        fs::create_directories(Out());
        const std::string ticket = dir.write(
            "job.xml", PageTicket(row.source, row.space, row.format,
                                  "<BitsPerComponent>" + std::to_string(row.bits) + "</BitsPerComponent>"));
        const qeltest::ProgramRun run =
            RunTicket({ticket, "-o", (Out() / (std::string("page.") + row.format)).string()}, Root());
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find(row.refusal), std::string::npos) << run.err;
        EXPECT_TRUE(fs::is_empty(Out()));
    }
}

// JPEG sources damaged in each way a dropped file is: cut in half, a byte of
// a Huffman table changed, no scan, a frame that claims 65 000 x 65 000
// pixels and ends. Each fails the job in words naming the file; none ends
// the program by a signal.
TEST_F(RipTicketFiles, ADamagedJpegFailsTheJobNamingItsFile)
{
    const std::string whole = dir.path() / "whole.jpg";
    ASSERT_EQ(qeltest::WriteCmykJpeg(whole, kWidth, kHeight, CyanAndBlack()), "");
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Where libjpeg put its first Huffman table and its scan.
    const size_t huffman = bytes.find("\xFF\xC4");
    const size_t scan = bytes.find("\xFF\xDA");
    ASSERT_NE(huffman, std::string::npos);
    ASSERT_NE(scan, std::string::npos);
    std::string badTable = bytes;
    // The first of the table's counts of codes: far more codes than a table holds.
    badTable[huffman + 5] = char(0xFF);
    const std::string frame = std::string("\xFF\xD8\xFF\xDB\x00\x43\x00", 7) + std::string(64, '\x01') +
                              std::string("\xFF\xC0\x00\x11\x08\xFD\xE8\xFD\xE8\x03"
                                          "\x01\x11\x00\x02\x11\x00\x03\x11\x00",
                                          19);
    const std::pair<const char*, std::string> rows[] = {
        {"half", bytes.substr(0, bytes.size() / 2)},
        {"huffman", badTable},
        {"no scan", bytes.substr(0, scan) + "\xFF\xD9"},
        {"huge frame", frame},
    };
    for (const auto& [kind, damaged] : rows) {
        SCOPED_TRACE(kind);
        dir.write("broken.jpg", damaged);
        const std::string ticket = dir.write("job.xml", PageTicket("broken.jpg", "CMYK", "tif"));
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", (Out() / "page.tif").string()}, Root());
        ASSERT_TRUE(run.started) << run.err;
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_NE(run.err.find("broken.jpg"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(Out() / "page.tif"));
    }
}

// A PNG of a few megabytes that claims 200 000 x 120 000 grey pixels (and
// holds them all) is more than a page may hold: the job fails at once in
// words naming the file, the figure and the cap, before a line is decoded.
TEST_F(RipTicketFiles, APngLargerThanAPageMayBeIsRefusedNamingTheCap)
{
    ASSERT_TRUE(WriteBlackPng(dir.path() / "bomb.png", 200000, 120000, 50));
    const std::string ticket = dir.write("job.xml", PageTicket("bomb.png", "CMYK", "tif"));
    const qeltest::ProgramRun run = RunTicket({ticket, "-o", (Out() / "page.tif").string()}, Root());
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("bomb.png is 200000 x 120000 pixels (24000000000 pixels): more than the limit of "
                           "20000000000 pixels a page (MaxPagePixels)"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(Out() / "page.tif"));
}

// Sources of a few kilobytes whose decode would hold gigabytes at once: a
// progressive JPEG (ImageMagick's, its frame made to claim 60 000 x 60 000
// pixels: a JPEG in several scans is decoded whole into its coefficients,
// 10.8 GB) and an interlaced PNG of 100 000 x 100 000 pixels of 1 bit
// (decoded whole, 10^10 bytes). Both fit a page, so only the engine's
// memory (MaxMemory, 1024 MiB without a preference) holds them: each is
// refused before it is decoded, naming the file, its size and the cap.
// Before, the JPEG completed after half a minute with a peak of 10.6 GB.
TEST_F(RipTicketFiles, ASourceWhoseDecodeWouldPassTheEnginesMemoryIsRefused)
{
    std::string jpeg = ProgressiveJpeg(dir);
    QEL_REQUIRE_PEER(!jpeg.empty(), "ImageMagick's convert");
    const size_t frame = jpeg.find("\xFF\xC2");
    ASSERT_NE(frame, std::string::npos) << "no progressive frame";
    // Its height and width, after the marker, the length and the precision.
    for (const size_t at : {frame + 5, frame + 7}) {
        jpeg[at] = char(60000 >> 8);
        jpeg[at + 1] = char(60000 & 0xFF);
    }
    dir.write("huge.jpg", jpeg);
    ASSERT_TRUE(WriteInterlacedBitPng(dir.path() / "huge.png", 100000, 100000));
    const std::pair<const char*, const char*> rows[] = {
        {"huge.jpg", "60000 x 60000 pixels"},
        {"huge.png", "100000 x 100000 pixels needs 10000000000 bytes"},
    };
    for (const auto& [source, size] : rows) {
        SCOPED_TRACE(source);
        const std::string ticket = dir.write("job.xml", PageTicket(source, "CMYK", "tif"));
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", (Out() / "page.tif").string()}, Root());
        ASSERT_TRUE(run.started) << run.err;
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_NE(run.err.find(source), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(size), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("more than the engine's memory of 1073741824 bytes (MaxMemory)"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(Out() / "page.tif"));
    }
}

// A working path's search of the job's folder follows no link: a source
// named "$JobsFolder/<name>" is found in a folder below the ticket's, but
// not through a link there to a folder outside (another user's home, say),
// and the job that does not find it names no path below the link. Before,
// the search walked through the link, and the job rendered the file there.
TEST_F(RipTicketFiles, AWorkingPathsSearchFollowsNoLink)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    qeltest::TempDir outside;
    for (const std::string& made : {outside / "secret.png", dir / "orders/found.png"}) {
        fs::create_directories(fs::path(made).parent_path());
        const qeltest::ProgramRun run = qeltest::RunProgram({convert, "-size", "8x8", "xc:red", "PNG24:" + made});
        ASSERT_TRUE(run.ok()) << run.err;
    }
    fs::create_symlink(outside.path(), dir.path() / "lnkdir");
    struct Row {
        const char* source;
        bool found;
    };
    for (const Row& row : {Row{"$JobsFolder/found.png", true}, Row{"$JobsFolder/secret.png", false}}) {
        SCOPED_TRACE(row.source);
        const std::string ticket = dir.write("job.xml", PageTicket(row.source, "RGB", "tif"));
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", (Out() / "page.tif").string()}, Root());
        ASSERT_TRUE(run.started) << run.err;
        EXPECT_EQ(run.exitStatus, row.found ? 0 : 1) << run.err;
        EXPECT_EQ(fs::exists(Out() / "page.tif"), row.found) << run.err;
        EXPECT_EQ(run.err.find("lnkdir"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(outside.path().string()), std::string::npos) << run.err;
        fs::remove_all(Out());
        fs::create_directories(Out());
    }
}

// The engine's memory is the MaxMemory the user set, 2048 MiB and more
// included: the JPEG above (60 000 x 60 000 pixels, 10.8 GB of
// coefficients) is refused naming the cap of the preference, worked out
// from its header alone. Before, every MaxMemory past 2047 MiB was held to
// 2^31 - 1 bytes, and the refusal named 2147483647 bytes, a cap no one set.
TEST_F(RipTicketFiles, AMaxMemoryPastThirtyTwoBitsIsTheCapItSays)
{
    std::string jpeg = ProgressiveJpeg(dir);
    QEL_REQUIRE_PEER(!jpeg.empty(), "ImageMagick's convert");
    const size_t frame = jpeg.find("\xFF\xC2");
    ASSERT_NE(frame, std::string::npos) << "no progressive frame";
    for (const size_t at : {frame + 5, frame + 7}) {
        jpeg[at] = char(60000 >> 8);
        jpeg[at + 1] = char(60000 & 0xFF);
    }
    dir.write("huge.jpg", jpeg);
    const std::pair<const char*, const char*> rows[] = {
        {"2048", "2147483648 bytes"},
        {"8192", "8589934592 bytes"},
    };
    for (const auto& [mib, cap] : rows) {
        SCOPED_TRACE(mib);
        dir.write("root/home/qelRipMonitor/Preferences/qelRipMonitor.xml",
                  std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preferences><MaxMemory>") + mib +
                      "</MaxMemory></Preferences>\n");
        const std::string ticket = dir.write("job.xml", PageTicket("huge.jpg", "CMYK", "tif"));
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", (Out() / "page.tif").string()}, Root());
        ASSERT_TRUE(run.started) << run.err;
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_NE(run.err.find("huge.jpg"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(std::string("more than the engine's memory of ") + cap + " (MaxMemory)"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(Out() / "page.tif"));
    }
}

// A progressive JPEG of 64 x 64 pixels whose last scan is repeated 200
// times (each repeat passes over every block of the image again; a file of
// 3 MB so made held a job for two minutes after Cancel) fails the job
// naming the file and the limit of scans.
TEST_F(RipTicketFiles, AJpegOfMoreScansThanAnyJpegNeedsFailsTheJob)
{
    const std::string jpeg = ProgressiveJpeg(dir);
    QEL_REQUIRE_PEER(!jpeg.empty(), "ImageMagick's convert");
    const size_t last = jpeg.rfind("\xFF\xDA");
    const size_t end = jpeg.rfind("\xFF\xD9");
    ASSERT_NE(last, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    ASSERT_LT(last, end);
    std::string repeated = jpeg.substr(0, end);
    for (int i = 0; i < 200; i++)
        repeated += jpeg.substr(last, end - last);
    repeated += "\xFF\xD9";
    dir.write("scans.jpg", repeated);
    const std::string ticket = dir.write("job.xml", PageTicket("scans.jpg", "CMYK", "tif"));
    const qeltest::ProgramRun run = RunTicket({ticket, "-o", (Out() / "page.tif").string()}, Root());
    ASSERT_TRUE(run.started) << run.err;
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("scans.jpg"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("more than 100 scans"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Out() / "page.tif"));
}

// A 72 dpi page of 100 x 100 points in RGB holding `objects` (Object and
// Repetition elements) of the one source `source`.
std::string PlacementsTicket(const std::string& source, const std::string& objects)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"" + source +
           "\"/></Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>"
           "<OutputFileName>page</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
           "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"100\" "
           "height=\"100\"><Objects>" +
           objects + "</Objects></Page></Layout></Job>\n";
}

// Every pixel of a page of 100 x 100 pixels, as libtiff reads them.
ripticket::TPlates PagePixels(const fs::path& page)
{
    std::vector<std::pair<uint32_t, uint32_t>> points;
    for (uint32_t y = 0; y < 100; ++y)
        for (uint32_t x = 0; x < 100; ++x)
            points.emplace_back(x, y);
    return ReadPlates(page, points);
}

// libvips' high-water mark of the memory its images held, as a run with
// VIPS_LEAK set tells it on standard error ("memory: high-water mark 80.63
// MB", binary units, the decimal mark the locale's); -1 when it is not told.
double HighWaterBytes(const std::string& err)
{
    const std::string mark = "memory: high-water mark ";
    const size_t at = err.find(mark);
    if (at == std::string::npos)
        return -1;
    std::istringstream words(err.substr(at + mark.size()));
    std::string number, unit;
    if (!(words >> number >> unit))
        return -1;
    std::replace(number.begin(), number.end(), ',', '.');
    std::istringstream text(number);
    text.imbue(std::locale::classic());
    double value = 0;
    if (!(text >> value))
        return -1;
    const std::pair<const char*, double> units[] = {
        {"bytes", 1}, {"KB", 1024.0}, {"MB", 1024.0 * 1024}, {"GB", 1024.0 * 1024 * 1024}};
    for (const auto& [name, factor] : units)
        if (unit == name)
            return value * factor;
    return -1;
}

// A PNG of 4000 x 32000 grey pixels (128 MB of them) placed at 60 x 40
// points on a 72 dpi page is read once from the top, its lines shrunk as
// they come: the image engine holds a few thousand of its lines at most
// (the reader's and the resize's line caches and the lines the resize
// gathers for its rows), far under the image. Before, the whole image was
// decoded into memory first.
TEST_F(RipTicketFiles, ALargePngPlacedSmallIsReadInAFewOfItsLines)
{
    constexpr uint32_t kSourceWidth = 4000, kSourceHeight = 32000;
    ASSERT_TRUE(WriteBlackPng(dir.path() / "large.png", kSourceWidth, kSourceHeight, 50));
    const std::string ticket = dir.write(
        "job.xml",
        PlacementsTicket("large.png",
                         R"(<Object Id="1" SourceID="1" left="10" top="10" width="60" height="40"/>)"));
    const fs::path output = Out() / "page.tif";
    const qeltest::ProgramRun run =
        qeltest::RunProgram({QEL_RIPTICKET_PROGRAM, ticket, "-o", output.string()}, {},
                            {{{"QEL_PLATFORM_ROOT", Root().string()}, {"VIPS_LEAK", "1"}}, {}});
    ASSERT_TRUE(run.ok()) << run.err;
    const double line = kSourceWidth;
    const double bound = line * 4096;
    const double held = HighWaterBytes(run.err);
    ASSERT_GT(held, 0) << run.err;
    EXPECT_LT(held, bound) << "of an image of " << line * kSourceHeight << " bytes";
    EXPECT_LT(bound, line * kSourceHeight / 4);
    // The black source where it is placed, the white page around it.
    const ripticket::TPlates page = ReadPlates(output, {{40, 30}, {5, 5}, {80, 60}});
    ASSERT_EQ(page.pixels.size(), 3u);
    EXPECT_EQ(page.pixels[0], (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(page.pixels[1], (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_EQ(page.pixels[2], (std::vector<uint8_t>{255, 255, 255}));
}

// Every placement of a PNG shows what the same picture shows read whole
// from an interlaced file (which is decoded whole into memory): placed
// once, turned, placed twice (the second further up the page, and twice the
// same size), and in the cells of a repetition. A placement that reads its
// source in another order than from the top, or more than once, reads it
// with random access; one placed once alone reads it once from the top.
TEST_F(RipTicketFiles, EveryPlacementOfAPngShowsWhatItsImageReadWholeShows)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    const std::string progressive = (dir.path() / "picture.png").string();
    const std::string interlaced = (dir.path() / "whole.png").string();
    ASSERT_TRUE(qeltest::RunProgram({convert, "-size", "300x200", "gradient:red-blue", "-fill", "yellow",
                                     "-draw", "rectangle 20,30 120,90", progressive})
                    .ok());
    ASSERT_TRUE(qeltest::RunProgram({convert, progressive, "-interlace", "PNG", interlaced}).ok());
    const std::pair<const char*, std::string> rows[] = {
        {"once", R"(<Object Id="1" SourceID="1" left="10" top="10" width="60" height="40"/>)"},
        {"turned 90",
         R"(<Object Id="1" SourceID="1" left="10" top="10" width="60" height="40" rotation="90"/>)"},
        {"turned 180",
         R"(<Object Id="1" SourceID="1" left="10" top="10" width="60" height="40" rotation="180"/>)"},
        {"twice, the second further up",
         R"(<Object Id="1" SourceID="1" left="10" top="50" width="60" height="40"/>)"
         R"(<Object Id="2" SourceID="1" left="5" top="5" width="30" height="20"/>)"},
        {"twice the same size", R"(<Object Id="1" SourceID="1" left="10" top="50" width="60" height="40"/>)"
                                R"(<Object Id="2" SourceID="1" left="20" top="5" width="60" height="40"/>)"},
        {"a repetition", R"(<Repetition Count="4" MaxItems="2" left="5" top="5" width="45" height="45">)"
                         R"(<Object Id="1" SourceID="1" width="40" height="30"/></Repetition>)"},
    };
    for (const auto& [placement, objects] : rows) {
        SCOPED_TRACE(placement);
        std::vector<ripticket::TPlates> pages;
        for (const std::string& source : {progressive, interlaced}) {
            const std::string ticket = dir.write("job.xml", PlacementsTicket(source, objects));
            const fs::path output = Out() / "page.tif";
            const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
            ASSERT_TRUE(run.ok()) << run.err;
            pages.push_back(PagePixels(output));
            fs::remove(output);
        }
        ASSERT_EQ(pages[0].width, 100u);
        ASSERT_EQ(pages[0].pixels.size(), 10000u);
        EXPECT_TRUE(pages[0].pixels == pages[1].pixels);
        // The picture is on the page: not every pixel is the page's white.
        EXPECT_TRUE(
            std::any_of(pages[0].pixels.begin(), pages[0].pixels.end(), [](const std::vector<uint8_t>& p) {
                return p != std::vector<uint8_t>{255, 255, 255};
            }));
    }
}

// A PNG or JPEG placed once is read once from the top; a ticket asking for
// two copies of its page reads the page, and with it the source, twice.
// Both copies are the page the source read with random access makes (the
// same ticket with the source placed a second time, beyond the page).
// Before, the second read of a PNG failed the job ("lines asked for out of
// order") and the JPEG's second copy lost its picture.
TEST_F(RipTicketFiles, TwoCopiesOfAPageOfASourcePlacedOnceAreWhatRandomAccessMakes)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    const std::string once = R"(<Object Id="1" SourceID="1" left="10" top="10" width="60" height="40"/>)";
    const std::string beyond = R"(<Object Id="2" SourceID="1" left="300" top="300" width="60" height="40"/>)";
    for (const std::string kind : {"jpg", "png"}) {
        SCOPED_TRACE(kind);
        const std::string source = (dir.path() / ("picture." + kind)).string();
        ASSERT_TRUE(qeltest::RunProgram({convert, "-size", "300x2000", "gradient:red-blue", "-fill", "yellow",
                                         "-draw", "rectangle 20,30 120,1900", source})
                        .ok());
        std::vector<std::string> pages;
        for (const std::string& objects : {once, once + beyond}) {
            std::string text = PlacementsTicket(source, objects);
            text.replace(text.find("<Output>"), 8, "<Output><Copies>2</Copies>");
            const std::string ticket = dir.write("job.xml", text);
            const fs::path output = Out() / "page.tif";
            const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
            ASSERT_TRUE(run.ok()) << run.err;
            for (const char* copy : {"page_c1.tif", "page_c2.tif"}) {
                std::ifstream in(Out() / copy, std::ios::binary);
                ASSERT_TRUE(in) << copy;
                pages.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                in.close();
                fs::remove(Out() / copy);
            }
        }
        ASSERT_EQ(pages.size(), 4u);
        ASSERT_FALSE(pages[2].empty());
        EXPECT_TRUE(pages[2] == pages[3]);
        EXPECT_TRUE(pages[0] == pages[2]) << "the first copy";
        EXPECT_TRUE(pages[1] == pages[2]) << "the second copy";
    }
}

// A ticket's names are read in the ticket's own encoding (UTF-8 unless its
// declaration says otherwise): sources named with accents, spaces, other
// scripts and a decomposed accent are found, and a missing one is named as
// the ticket writes it.
TEST_F(RipTicketFiles, SourcesWithAccentedNamesAreFoundAndNamedAsWritten)
{
    const std::string jpeg = (dir.path() / "cmyk.jpg").string();
    ASSERT_EQ(qeltest::WriteCmykJpeg(jpeg, kWidth, kHeight, CyanAndBlack()), "");
    const fs::path output = Out() / "page.tif";
    for (const std::string name :
         {"été.tif", "my design 2.tif", "дизайн.tif", "設計.tif", "e\xcc\x81te\xcc\x81.tif"}) {
        SCOPED_TRACE(name);
        fs::copy_file(jpeg, dir.path() / name, fs::copy_options::overwrite_existing);
        const std::string ticket = dir.write("job.xml", PageTicket(name, "CMYK", "tif"));
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        EXPECT_TRUE(run.ok()) << run.err;
        EXPECT_TRUE(fs::is_regular_file(output));
        fs::remove(output);
    }
    const std::string missing = dir.write("job.xml", PageTicket("absent é.tif", "CMYK", "tif"));
    const qeltest::ProgramRun absent = RunTicket({missing, "-o", output.string()}, Root());
    EXPECT_EQ(absent.exitStatus, 1);
    EXPECT_NE(absent.err.find((dir.path() / "absent é.tif").string()), std::string::npos) << absent.err;

    // The same name in a ticket that declares Latin-1.
    std::string latin = PageTicket("\xe9t\xe9.tif", "CMYK", "tif");
    latin.replace(latin.find("UTF-8"), 5, "ISO-8859-1");
    const qeltest::ProgramRun run = RunTicket({dir.write("latin.xml", latin), "-o", output.string()}, Root());
    EXPECT_TRUE(run.ok()) << run.err;
}

// A container zipped as users zip a folder's files (the ticket and its
// sources at the archive's top) fails saying the ticket must lie in a
// folder and how to zip one; the folder zipped as it says renders.
TEST_F(RipTicketFiles, AContainerWithItsTicketAtTheTopSaysHowToZipIt)
{
    const std::string zip = qeltest::FindProgram("zip");
    QEL_REQUIRE_PEER(!zip.empty(), "Info-ZIP's zip");
    fs::create_directories(dir.path() / "job");
    ASSERT_EQ(
        qeltest::WriteCmykJpeg((dir.path() / "job" / "cmyk.jpg").string(), kWidth, kHeight, CyanAndBlack()),
        "");
    dir.write("job/job.xml", PageTicket("cmyk.jpg", "CMYK", "tif"));
    const fs::path output = Out() / "page.tif";

    const fs::path flat = dir.path() / "flat.xjb";
    ASSERT_TRUE(
        qeltest::RunProgram({zip, "-j", "-q", flat.string(), (dir.path() / "job" / "job.xml").string(),
                             (dir.path() / "job" / "cmyk.jpg").string()})
            .ok());
    const qeltest::ProgramRun refused = RunTicket({flat.string(), "-o", output.string()}, Root());
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_NE(
        refused.err.find("The container " + flat.string() +
                         " holds no ticket in a folder at its top (job.xml lies at the top itself): put "
                         "the ticket and its sources in one folder and zip the folder, not its files, as "
                         "'zip -r job.xjb job' does beside the folder job\n"),
        std::string::npos)
        << refused.err;
    EXPECT_TRUE(fs::is_empty(Out()));

    // As the message says, run beside the folder.
    const fs::path folder = dir.path() / "folder.xjb";
    const qeltest::ProgramRun zipped =
        qeltest::RunProgram({"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" -r -q \"$3\" job", "sh",
                             dir.path().string(), zip, folder.string()});
    ASSERT_TRUE(zipped.ok()) << zipped.err;
    const qeltest::ProgramRun run = RunTicket({folder.string(), "-o", output.string()}, Root());
    EXPECT_TRUE(run.ok()) << run.err;
    EXPECT_TRUE(fs::is_regular_file(output));
}

// Every plate of a multichannel page is named in the TIFF's ink names and
// in its channel-names resource, exactly the page's plates: the inks of its
// InkSet, or its sources' channel names, a plate without a name "Alpha n";
// libtiff's tiffinfo reads the same names.
TEST_F(RipTicketFiles, EveryPlateOfAMultichannelPageIsNamed)
{
    const std::string tiffinfo = qeltest::FindProgram("tiffinfo");
    struct TRow {
        const char* what;
        const char* space;
        int plates;
        std::string inkSet;
        std::vector<std::string> names;
    };
    const std::string six =
        "<InkSet NumChannels=\"6\"><Ink ShortName=\"Cyan\" RGB=\"0,160,230\"/>"
        "<Ink ShortName=\"Magenta\" RGB=\"230,0,126\"/><Ink ShortName=\"Yellow\" "
        "RGB=\"255,230,0\"/><Ink ShortName=\"Black\" RGB=\"30,30,30\"/><Ink ShortName=\"Gold\" "
        "RGB=\"212,175,55\"/><Ink RGB=\"255,36,0\"/></InkSet>";
    const TRow rows[] = {
        {"six inks, one unnamed",
         "MULTICHANNEL",
         6,
         six,
         {"Cyan", "Magenta", "Yellow", "Black", "Gold", "Alpha 1"}},
        {"six plates, no ink set",
         "NCHA6",
         6,
         "",
         {"Alpha 1", "Alpha 2", "Alpha 3", "Alpha 4", "Alpha 5", "Alpha 6"}},
        {"eight plates, no ink set",
         "NCHA8",
         8,
         "",
         {"Alpha 1", "Alpha 2", "Alpha 3", "Alpha 4", "Alpha 5", "Alpha 6", "Alpha 7", "Alpha 8"}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> pixels(size_t(kWidth * kHeight * row.plates));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 13);
        ASSERT_TRUE(WriteTiff(dir.path() / "plates.tif", kWidth, kHeight, row.plates, pixels));
        const std::string ticket =
            dir.write("job.xml", PageTicket("plates.tif", row.space, "tif", row.inkSet));
        const fs::path output = Out() / "page.tif";
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        ASSERT_TRUE(run.ok()) << run.err;
        const ripticket::TPlates t = ReadPlates(output, {});
        EXPECT_EQ(t.samples, row.plates);
        EXPECT_EQ(t.names, row.names);
        EXPECT_EQ(t.inkNames, row.names);
        QEL_REQUIRE_PEER(!tiffinfo.empty(), "libtiff's tiffinfo");
        const qeltest::ProgramRun info = qeltest::RunProgram({tiffinfo, output.string()});
        std::string joined;
        for (const std::string& name : row.names)
            joined += (joined.empty() ? "" : ", ") + name;
        EXPECT_NE(info.out.find("Ink Names: " + joined + "\n"), std::string::npos) << info.out << info.err;
    }
}

// A 16-bit source (ImageMagick's) on an 8-bit page of its own space is
// rounded to 8 bits (v / 257: 1000 gives 4, 30000 117, 65280 254), as
// Little CMS and libvips round, never cut to its high byte.
TEST_F(RipTicketFiles, SixteenBitSourcesAreRoundedOnEightBitPages)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    struct TRow {
        const char* space;
        const char* raw; // ImageMagick's raw form
        std::vector<uint16_t> pixel;
        std::vector<uint8_t> expected;
    };
    const TRow rows[] = {
        {"CMYK", "cmyk", {1000, 0, 30000, 65280}, {4, 0, 117, 254}},
        {"RGB", "rgb", {1000, 30000, 65280}, {4, 117, 254}},
        {"GRAY", "gray", {1000}, {4}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.space);
        std::string samples;
        for (int i = 0; i < kWidth * kHeight; ++i)
            for (uint16_t v : row.pixel) {
                samples += char(v & 0xFF);
                samples += char(v >> 8);
            }
        const std::string raw = dir.write("samples.raw", samples);
        const fs::path source = dir.path() / "sixteen.tif";
        const qeltest::ProgramRun made =
            qeltest::RunProgram({convert, "-size", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                 "-depth", "16", "-endian", "LSB", std::string(row.raw) + ":" + raw,
                                 "-density", "72", "-units", "PixelsPerInch", source.string()});
        ASSERT_TRUE(made.ok()) << made.err;
        const std::string ticket = dir.write(
            "job.xml", PageTicket("sixteen.tif", row.space, "tif", "<BitsPerComponent>8</BitsPerComponent>"));
        const fs::path output = Out() / "page.tif";
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        ASSERT_TRUE(run.ok()) << run.err;
        const qeltest::ProgramRun read =
            qeltest::RunProgram({convert, output.string(), "-depth", "8", std::string(row.raw) + ":-"});
        ASSERT_TRUE(read.ok()) << read.err;
        ASSERT_EQ(read.out.size(), size_t(kWidth * kHeight) * row.expected.size());
        for (size_t b = 0; b < row.expected.size(); ++b)
            EXPECT_EQ(uint8_t(read.out[b]), row.expected[b]) << "band " << b;
    }
}

// A TIFF whose strip runs past the end of the file (ImageMagick's, its
// strip's byte count grown) fails the job with a message naming the file as
// the ticket does, never the descriptor it was read through.
TEST_F(RipTicketFiles, ATruncatedTiffIsNamedInItsMessage)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    const fs::path source = dir.path() / "cut.tif";
    const qeltest::ProgramRun made = qeltest::RunProgram(
        {convert, "-size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "gradient:red-blue",
         "-depth", "8", "-compress", "lzw", "-define", "tiff:rows-per-strip=" + std::to_string(kHeight),
         "-endian", "LSB", source.string()});
    ASSERT_TRUE(made.ok()) << made.err;
    std::string bytes;
    {
        std::ifstream in(source, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_TRUE(qeltest::SetOneStripByteCount(bytes, 0x00FFFFFF));
    dir.write("cut.tif", bytes);
    const std::string ticket = dir.write("job.xml", PageTicket("cut.tif", "RGB", "tif"));
    const qeltest::ProgramRun run = RunTicket({ticket, "-o", (Out() / "page.tif").string()}, Root());
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_NE(run.err.find("image data beyond the end of the file"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(source.string()), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("/proc/self/fd"), std::string::npos) << run.err;
}

// A PDF source turned by /Rotate and cropped is placed as Ghostscript shows
// it: a page of the source's shown size holds Ghostscript's own picture of
// it (before, a turned page came out unturned and the crop box showed the
// part outside it).
TEST_F(RipTicketFiles, TurnedAndCroppedPdfSourcesAreShownAsGhostscriptShowsThem)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    for (const int degrees : {0, 90, 180, 270})
        for (const bool cropped : {false, true}) {
            const std::string name = std::to_string(degrees) + (cropped ? "c" : "");
            const std::string pdf = dir.write(name + ".pdf", pdffixture::TurnedPage(degrees, cropped));
            const int across = cropped ? 108 : 144;
            const int width = degrees % 180 ? 72 : across, height = degrees % 180 ? across : 72;
            const std::string ticket = dir.write(
                name + ".xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"" + name +
                    ".pdf\"/></Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
                    "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8"
                    "</BitsPerComponent><OutputFileName>page</OutputFileName><OutputFormat>tif</OutputFormat>"
                    "</Output><Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"" +
                    std::to_string(width) + "\" height=\"" + std::to_string(height) +
                    "\"><Objects><Object Id=\"1\" SourceID=\"1\" left=\"0\" top=\"0\"/></Objects></Page>"
                    "</Layout></Job>\n");
            const fs::path output = Out() / (name + ".tif");
            const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
            ASSERT_TRUE(run.ok()) << name << ": " << run.err;
            const fs::path peerFile = Out() / (name + "-peer.tif");
            const qeltest::ProgramRun peer =
                qeltest::RunProgram({gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=tiff24nc",
                                     "-r72", "-dUseCropBox", "-o", peerFile.string(), pdf});
            ASSERT_TRUE(peer.ok()) << peer.err;
            const pdffixture::TPage ours = pdffixture::ReadTiff(output.string()),
                                    theirs = pdffixture::ReadTiff(peerFile.string());
            ASSERT_EQ(ours.width, theirs.width) << name;
            ASSERT_EQ(ours.height, theirs.height) << name;
            ASSERT_GE(ours.components, 3) << name;
            int differing = 0;
            for (int y = 0; y < ours.height; y++)
                for (int x = 0; x < ours.width; x++)
                    for (int c = 0; c < 3; c++)
                        if (std::abs(int(ours.at(x, y)[c]) - int(theirs.at(x, y)[c])) > 8) {
                            differing++;
                            break;
                        }
            EXPECT_EQ(differing, 0) << name;
        }
}

// A PDF page of a unit of its own (/UserUnit), placed at its own size away
// from the page's corner, covers its printed size (its boxes scaled by the
// unit) and shows its whole drawing there as Ghostscript renders the same
// file, the page white around it (before, a page of 100 x 50 units of 2
// points covered 100 x 50 points and showed its drawing's lower left
// quarter).
TEST_F(RipTicketFiles, APdfPageOfAUnitOfItsOwnIsPlacedAtItsPrintedSize)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    constexpr int kLeft = 20, kTop = 10;
    const struct {
        double unit; // 0: no /UserUnit
        int degrees;
        bool cropped;
        int width, height; // the printed size in points
    } cases[] = {{1, 0, false, 100, 50},  {2, 0, false, 200, 100}, {0.5, 0, false, 50, 25},
                 {3, 0, false, 300, 150}, {2, 0, true, 160, 80},   {0.5, 0, true, 40, 20},
                 {3, 90, true, 120, 240}};
    for (const auto& c : cases) {
        const std::string name = "unit" + std::to_string(int(c.unit * 10)) + "-" + std::to_string(c.degrees) +
                                 (c.cropped ? "c" : "");
        const std::string pdf = dir.write(name + ".pdf", pdffixture::UnitPage(c.unit, c.degrees, c.cropped));
        const int pageWidth = c.width + 2 * kLeft, pageHeight = c.height + 2 * kTop;
        const std::string ticket = dir.write(
            name + ".xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"" + name +
                ".pdf\"/></Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
                "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8"
                "</BitsPerComponent><OutputFileName>page</OutputFileName><OutputFormat>tif</OutputFormat>"
                "</Output><Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"" +
                std::to_string(pageWidth) + "\" height=\"" + std::to_string(pageHeight) +
                "\"><Objects><Object Id=\"1\" SourceID=\"1\" left=\"" + std::to_string(kLeft) + "\" top=\"" +
                std::to_string(kTop) + "\"/></Objects></Page></Layout></Job>\n");
        const fs::path output = Out() / (name + ".tif");
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        ASSERT_TRUE(run.ok()) << name << ": " << run.err;
        const fs::path peerFile = Out() / (name + "-peer.tif");
        const qeltest::ProgramRun peer =
            qeltest::RunProgram({gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=tiff24nc",
                                 "-r72", "-dUseCropBox", "-o", peerFile.string(), pdf});
        ASSERT_TRUE(peer.ok()) << peer.err;
        const pdffixture::TPage ours = pdffixture::ReadTiff(output.string()),
                                theirs = pdffixture::ReadTiff(peerFile.string());
        ASSERT_EQ(theirs.width, c.width) << name;
        ASSERT_EQ(theirs.height, c.height) << name;
        ASSERT_EQ(ours.width, pageWidth) << name;
        ASSERT_EQ(ours.height, pageHeight) << name;
        ASSERT_GE(ours.components, 3) << name;
        int differing = 0;
        for (int y = 0; y < ours.height; y++)
            for (int x = 0; x < ours.width; x++) {
                const bool inside = x >= kLeft && x < kLeft + c.width && y >= kTop && y < kTop + c.height;
                for (int channel = 0; channel < 3; channel++) {
                    const int expected = inside ? theirs.at(x - kLeft, y - kTop)[channel] : 255;
                    if (std::abs(int(ours.at(x, y)[channel]) - expected) > 8) {
                        differing++;
                        break;
                    }
                }
            }
        EXPECT_EQ(differing, 0) << name;
        fs::remove(output);
    }
}

// A PostScript source that reads a file the safe mode does not let it read
// fails its job with Ghostscript's reason (before, only that lines of the
// page could not be rendered).
TEST_F(RipTicketFiles, APostScriptSourceRefusedAFileSaysGhostscriptsReason)
{
    const std::string secret = dir.write("private/secret.txt", "secret");
    dir.write("reads.ps", "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 16 8\n%%EndComments\n(" + secret +
                              ") (r) file closefile\n0 0 1 setrgbcolor 0 0 16 8 rectfill showpage\n");
    const std::string ticket = dir.write("job.xml", PageTicket("reads.ps", "RGB", "tif"));
    const fs::path output = Out() / "page.tif";
    const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_NE(run.err.find("Ghostscript gave the page up with /invalidfileaccess in --file--"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(output));
}

// Sources with transparency, each with a transparent, a half-covering and an
// opaque part across, are drawn on GRAY, RGB and CMYK pages as their
// composite over the page's white: each page reads back (ImageMagick) as the
// page of ImageMagick's own composite of the source over white. Grey with
// alpha at 8 and 16 bits in PNG (ImageMagick's, and one written by zlib
// alone) and in TIFF (min-is-black with an extra sample), grey PNGs of
// every depth whose tRNS level is transparent, and RGB with alpha. Before,
// a grey source's alpha landed in the second channel of an RGB or CMYK
// page, and a grey or CMYK page dropped the alpha of every source.
TEST_F(RipTicketFiles, SourcesWithTransparencyAreDrawnOverThePagesWhite)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    const int third = kWidth / 3;
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const std::string part = "x" + std::to_string(kHeight);
    // ImageMagick's grey 117 whose alpha is 0, a half and full across, then
    // what `more` makes of it.
    auto magick = [&](const std::vector<std::string>& more) {
        return [&, more](const fs::path& path) {
            std::vector<std::string> arguments = {convert,
                                                  "-size",
                                                  size,
                                                  "xc:gray(117)",
                                                  "(",
                                                  "-size",
                                                  std::to_string(third) + part,
                                                  "xc:black",
                                                  "-size",
                                                  std::to_string(kWidth - 2 * third) + part,
                                                  "xc:gray(50%)",
                                                  "-size",
                                                  std::to_string(third) + part,
                                                  "xc:white",
                                                  "+append",
                                                  ")",
                                                  "-alpha",
                                                  "off",
                                                  "-compose",
                                                  "CopyOpacity",
                                                  "-composite"};
            arguments.insert(arguments.end(), more.begin(), more.end());
            arguments.push_back(path.string());
            const qeltest::ProgramRun made = qeltest::RunProgram(arguments);
            EXPECT_TRUE(made.ok()) << made.err;
            return made.ok();
        };
    };
    // A grey PNG of `bits` whose left third is the tRNS level 0 and whose
    // rest is the level `grey`.
    auto transparentLevel = [&](int bits, uint16_t grey) {
        return [=](const fs::path& path) {
            std::vector<uint16_t> levels(size_t(kWidth), grey);
            std::fill(levels.begin(), levels.begin() + third, uint16_t(0));
            return WriteGreyPng(path, kHeight, bits, levels, {}, 0);
        };
    };
    struct TRow {
        const char* what;
        const char* file;
        std::function<bool(const fs::path&)> make;
    };
    const TRow rows[] = {
        {"8-bit grey and alpha PNG", "la8.png", magick({"-define", "png:color-type=4"})},
        {"8-bit grey and alpha TIFF", "la8.tif", magick({"-define", "tiff:alpha=unassociated"})},
        {"16-bit grey and alpha TIFF", "la16.tif",
         magick({"-depth", "16", "-define", "tiff:alpha=unassociated"})},
        {"8-bit RGB and alpha PNG", "rgba.png",
         magick({"-type", "TrueColorAlpha", "-define", "png:color-type=6"})},
        {"16-bit grey and alpha PNG", "la16.png",
         [&](const fs::path& path) {
             std::vector<uint16_t> alpha(size_t(kWidth), 65535);
             std::fill(alpha.begin(), alpha.begin() + third, uint16_t(0));
             std::fill(alpha.begin() + third, alpha.end() - third, uint16_t(32768));
             return WriteGreyPng(path, kHeight, 16, std::vector<uint16_t>(size_t(kWidth), 30000), alpha, -1);
         }},
        {"1-bit grey PNG with a tRNS level", "trns1.png", transparentLevel(1, 1)},
        {"2-bit grey PNG with a tRNS level", "trns2.png", transparentLevel(2, 1)},
        {"4-bit grey PNG with a tRNS level", "trns4.png", transparentLevel(4, 7)},
        {"8-bit grey PNG with a tRNS level", "trns8.png", transparentLevel(8, 117)},
        {"16-bit grey PNG with a tRNS level", "trns16.png", transparentLevel(16, 30000)},
    };
    const std::pair<const char*, const char*> spaces[] = {{"GRAY", "gray"}, {"RGB", "rgb"}, {"CMYK", "cmyk"}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path source = dir.path() / row.file;
        ASSERT_TRUE(row.make(source));
        const fs::path flat = dir.path() / (std::string("flat-") + row.file);
        const qeltest::ProgramRun flattened = qeltest::RunProgram(
            {convert, source.string(), "-background", "white", "-flatten", flat.string()});
        ASSERT_TRUE(flattened.ok()) << flattened.err;
        for (const auto& [space, raw] : spaces) {
            SCOPED_TRACE(space);
            const std::string pages[2] = {PageSamples(convert, source.filename().string(), space, raw),
                                          PageSamples(convert, flat.filename().string(), space, raw)};
            ASSERT_FALSE(pages[0].empty());
            ASSERT_EQ(pages[0].size(), pages[1].size());
            const size_t bands = pages[0].size() / size_t(kWidth * kHeight);
            int differing = 0;
            for (size_t i = 0; i < pages[0].size(); ++i)
                if (std::abs(int(uint8_t(pages[0][i])) - int(uint8_t(pages[1][i]))) > 2 && differing++ < 4)
                    ADD_FAILURE() << "pixel " << i / bands % size_t(kWidth) << ","
                                  << i / bands / size_t(kWidth) << ", band " << i % bands << ": "
                                  << int(uint8_t(pages[0][i])) << " where " << int(uint8_t(pages[1][i]))
                                  << " over white";
        }
    }
}

// An image of one pixel (ImageMagick's grey 107, TIFF and PNG) is drawn at
// every size it is placed at, and at its own: the square it covers is its
// grey and the rest of the page white (before, a 1 x 1 source was left out
// of its page without a word).
TEST_F(RipTicketFiles, AnImageOfOnePixelIsDrawnAtEverySize)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    for (const char* file : {"dot.tif", "dot.png"}) {
        SCOPED_TRACE(file);
        const qeltest::ProgramRun made =
            qeltest::RunProgram({convert, "-size", "1x1", "xc:gray(107)", "-depth", "8", "-density", "72",
                                 "-units", "PixelsPerInch", (dir.path() / file).string()});
        ASSERT_TRUE(made.ok()) << made.err;
        for (const int side : {0, 1, 2, 3, 8}) {
            SCOPED_TRACE(side);
            std::string ticket = PageTicket(file, "GRAY", "tif");
            if (side != 0) {
                const std::string sized = "width=\"" + std::to_string(side) + "\" height=\"" +
                                          std::to_string(side) + "\" SourceID=";
                ticket.replace(ticket.find("SourceID="), 9, sized);
            }
            const fs::path output = Out() / "page.tif";
            const qeltest::ProgramRun run =
                RunTicket({dir.write("job.xml", ticket), "-o", output.string()}, Root());
            ASSERT_TRUE(run.ok()) << run.err;
            const qeltest::ProgramRun read =
                qeltest::RunProgram({convert, output.string(), "-depth", "8", "gray:-"});
            ASSERT_TRUE(read.ok()) << read.err;
            ASSERT_EQ(read.out.size(), size_t(kWidth * kHeight));
            const int covered = std::max(side, 1);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    EXPECT_EQ(int(uint8_t(read.out[size_t(y * kWidth + x)])),
                              x < covered && y < covered ? 107 : 255)
                        << "pixel " << x << "," << y;
            fs::remove_all(Out());
            fs::create_directories(Out());
        }
    }
}

// A source whose pixels fail while the page is written (ImageMagick's 2 x 2
// PNG cut short as a broken download is: its image data chunk claims a
// gigabyte and the file ends after the data it holds) fails the job in
// every format, naming the file and why, and leaves no output (before, the
// page was written black where the failure fell and only its preview
// failed, naming neither the source nor the cause).
TEST_F(RipTicketFiles, ASourceThatBreaksWhileThePageIsWrittenFailsTheJob)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    const fs::path whole = dir.path() / "whole.png";
    const qeltest::ProgramRun made = qeltest::RunProgram(
        {convert, "-size", "2x2", "xc:gray(107)", "-define", "png:color-type=0", whole.string()});
    ASSERT_TRUE(made.ok()) << made.err;
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    ASSERT_GE(idat, 4u);
    const uint32_t length = uint32_t(uint8_t(bytes[idat - 4])) << 24 | uint32_t(uint8_t(bytes[idat - 3])) << 16 |
                            uint32_t(uint8_t(bytes[idat - 2])) << 8 | uint32_t(uint8_t(bytes[idat - 1]));
    ASSERT_LE(idat + 4 + length, bytes.size());
    bytes.resize(idat + 4 + length);
    bytes.replace(idat - 4, 4, std::string("\x40\x00\x00\x00", 4));
    const fs::path source = dir.path() / "broken.png";
    dir.write("broken.png", bytes);
    for (const char* format : {"tif", "jpg", "png", "psd"}) {
        SCOPED_TRACE(format);
        const std::string ticket = dir.write("job.xml", PageTicket("broken.png", "GRAY", format));
        const qeltest::ProgramRun run =
            RunTicket({ticket, "-o", (Out() / (std::string("page.") + format)).string()}, Root());
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find("\"" + source.string() + "\" runs past the end of the file"), std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(fs::is_empty(Out()));
        fs::remove_all(Out());
        fs::create_directories(Out());
    }
}

// A JPEG or a PNG cut short (ImageMagick's, half of it kept, as a broken
// download leaves it) fails the job in one line that names the file and the
// cause once: before, a JPEG said "read gave 2 warnings" without its file,
// then a blank line and its cause twice, and a PNG said its cause twice.
TEST_F(RipTicketFiles, AJpegOrPngCutShortFailsTheJobInOneLineNamingTheFileOnce)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    for (const char* kind : {"jpg", "png"}) {
        SCOPED_TRACE(kind);
        const fs::path whole = dir.path() / (std::string("whole.") + kind);
        const qeltest::ProgramRun made =
            qeltest::RunProgram({convert, "-size", "40x30", "plasma:fractal", "-seed", "7", whole.string()});
        ASSERT_TRUE(made.ok()) << made.err;
        std::ifstream in(whole, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const std::string name = std::string("cut.") + kind;
        dir.write(name, bytes.substr(0, bytes.size() / 2));
        const fs::path source = dir.path() / name;
        const std::string ticket = dir.write("job.xml", PageTicket(name, "RGB", "tif"));
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", (Out() / "page.tif").string()}, Root());
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        const size_t named = run.err.find("\"" + source.string() + "\"");
        EXPECT_NE(named, std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(source.string(), named + 1 + source.string().size()), std::string::npos)
            << "named once: " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(fs::is_empty(Out()));
    }
}

// Whatever reads a damaged source (libvips' PNG and JPEG loaders, libtiff,
// the PSD reader, Ghostscript, FreeType), what it says names the file as
// its ticket names it: through the folder link the ticket wrote, never
// where the link leads nor the descriptor's path the reader was handed; a
// container's file as "<container> (<entry>)", never the engine's private
// folder it was extracted to. Before, a reader's words named the file where
// its links led, and a container's where the engine had put it.
TEST_F(RipTicketFiles, EveryReadersWordsOfADamagedSourceNameTheFileAsItsTicketDoes)
{
    const std::string convert = qeltest::FindProgram("convert");
    const std::string gs = qeltest::FindProgram("gs");
    const std::string zip = qeltest::FindProgram("zip");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript");
    QEL_REQUIRE_PEER(!zip.empty(), "Info-ZIP's zip");
    const fs::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(fs::exists(font)) << "fonts-dejavu-core is a test dependency";
    const fs::path real = dir.path() / "real";
    const fs::path link = dir.path() / "link";
    const fs::path temporary = dir.path() / "tmp";
    fs::create_directories(real);
    fs::create_directory_symlink(real, link);
    fs::create_directories(temporary);
    const std::string png = (dir.path() / "plasma.png").string();
    ASSERT_TRUE(qeltest::RunProgram({convert, "-size", "40x30", "plasma:fractal", "-seed", "7", png}).ok());
    // Each kind as its peer writes it, then cut short.
    const auto fromPng = [&](std::vector<std::string> options) {
        return [&convert, &png, options](const fs::path& to) {
            std::vector<std::string> arguments{convert, png};
            arguments.insert(arguments.end(), options.begin(), options.end());
            arguments.push_back(to.string());
            return qeltest::RunProgram(arguments).ok();
        };
    };
    struct TKind {
        const char* extension;
        std::function<bool(const fs::path&)> make;
        size_t keep; // the bytes kept; 0: half the file
    };
    const TKind kinds[] = {
        {"png", fromPng({}), 0},
        {"jpg", fromPng({}), 0},
        {"tif", fromPng({"-compress", "lzw"}), 0},
        {"psd", fromPng({}), 0},
        {"pdf",
         [&](const fs::path& to) {
             return qeltest::RunProgram({gs, "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite",
                                         "-sOutputFile=" + to.string(), "-c",
                                         "<</PageSize [40 30]>> setpagedevice 1 0 0 setrgbcolor 0 0 20 20 "
                                         "rectfill showpage"})
                 .ok();
         },
         0},
        {"ttf", [&](const fs::path& to) { return fs::copy_file(font, to); }, 3000},
    };
    for (const TKind& kind : kinds) {
        const std::string name = std::string("c.") + kind.extension;
        const fs::path whole = dir.path() / ("whole." + std::string(kind.extension));
        fs::remove(whole);
        ASSERT_TRUE(kind.make(whole)) << kind.extension;
        std::string bytes;
        {
            std::ifstream in(whole, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::string damaged = bytes.substr(0, kind.keep ? kind.keep : bytes.size() / 2);
        const bool text = std::string(kind.extension) == "ttf";
        const auto ticketOf = [&](const std::string& url) {
            if (!text)
                return PageTicket(url, "RGB", "tif");
            std::string ticket = PageTicket(url, "RGB", "tif");
            ticket.replace(ticket.find("SourceID=\"1\""), 12, "width=\"16\" height=\"8\"");
            ticket.replace(ticket.find("/></Objects>"), 2,
                           "><Transformations><Text value=\"HH\" fontsize=\"8\" fontID=\"1\"/>"
                           "</Transformations></Object>");
            return ticket;
        };
        for (const bool contained : {false, true}) {
            SCOPED_TRACE(name + (contained ? " in a container" : " through a folder link"));
            std::string ticket, named;
            if (!contained) {
                dir.write("real/" + name, damaged);
                named = (link / name).string();
                ticket = dir.write("job.xml", ticketOf(named));
            } else {
                fs::remove_all(dir.path() / "box");
                dir.write("box/job/" + name, damaged);
                dir.write("box/job/job.xml", ticketOf(name));
                const fs::path box = dir.path() / "box.xjb";
                fs::remove(box);
                const qeltest::ProgramRun zipped =
                    qeltest::RunProgram({"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" -r -q \"$3\" job", "sh",
                                         (dir.path() / "box").string(), zip, box.string()});
                ASSERT_TRUE(zipped.ok()) << zipped.err;
                ticket = box.string();
                named = box.string() + " (job/" + name + ")";
            }
            const qeltest::ProgramRun run = qeltest::RunProgram(
                {QEL_RIPTICKET_PROGRAM, ticket, "-o", (Out() / "page.tif").string()}, {},
                {{{"QEL_PLATFORM_ROOT", Root().string()}, {"TMPDIR", temporary.string()}}, {}});
            EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find("/proc/self/fd"), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find((real / "").string()), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find(temporary.string()), std::string::npos) << run.err;
            for (const auto& entry : fs::directory_iterator(Out()))
                fs::remove(entry.path());
        }
    }
}

// TIFFs of 32-bit floating-point samples (ImageMagick's, grey and RGB) are
// read: on GRAY, RGB and CMYK pages they give the page of the same picture
// at 16 bits (before, the job failed in the colour engine's words, naming
// neither the file nor the cause). A TIFF of 64-bit samples is refused
// naming the source, the file once and its depth, as every source that
// cannot be read is (before, in a form of its own that named the file
// twice), with nothing written.
TEST_F(RipTicketFiles, FloatTiffsAreReadAndSixtyFourBitsAreRefusedNamingTheFile)
{
    const std::string convert = qeltest::FindProgram("convert");
    const std::string tiffinfo = qeltest::FindProgram("tiffinfo");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    QEL_REQUIRE_PEER(!tiffinfo.empty(), "libtiff's tiffinfo");
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    auto make = [&](const char* colour, const char* depth, bool floating, const fs::path& path) {
        std::vector<std::string> arguments = {convert, "-size", size, colour, "-depth", depth, "-compress", "none"};
        if (floating)
            arguments.insert(arguments.end(), {"-define", "quantum:format=floating-point"});
        arguments.push_back(path.string());
        const qeltest::ProgramRun made = qeltest::RunProgram(arguments);
        // ImageMagick 6 on this libtiff exits 1 over the predictor tag of a
        // floating-point file it has written whole: libtiff's own tool
        // judges the file.
        if (floating && !made.ok() && made.err.find("Unknown tag 317") != std::string::npos) {
            const qeltest::ProgramRun info = qeltest::RunProgram({tiffinfo, path.string()});
            EXPECT_NE(info.out.find("Sample Format: IEEE floating point"), std::string::npos)
                << info.out << info.err;
            return info.ok();
        }
        EXPECT_TRUE(made.ok()) << made.err;
        return made.ok();
    };
    const std::pair<const char*, const char*> spaces[] = {{"GRAY", "gray"}, {"RGB", "rgb"}, {"CMYK", "cmyk"}};
    for (const char* colour : {"xc:gray(40%)", "xc:rgb(40%,20%,60%)"}) {
        SCOPED_TRACE(colour);
        ASSERT_TRUE(make(colour, "32", true, dir.path() / "float.tif"));
        ASSERT_TRUE(make(colour, "16", false, dir.path() / "sixteen.tif"));
        for (const auto& [space, raw] : spaces) {
            SCOPED_TRACE(space);
            const std::string bits = "<BitsPerComponent>8</BitsPerComponent>";
            const std::string pages[2] = {PageSamples(convert, "float.tif", space, raw, bits),
                                          PageSamples(convert, "sixteen.tif", space, raw, bits)};
            ASSERT_FALSE(pages[0].empty());
            ASSERT_EQ(pages[0].size(), pages[1].size());
            for (size_t i = 0; i < pages[0].size(); ++i)
                ASSERT_LE(std::abs(int(uint8_t(pages[0][i])) - int(uint8_t(pages[1][i]))), 1) << "sample " << i;
        }
    }
    const fs::path wide = dir.path() / "wide.tif";
    ASSERT_TRUE(make("xc:gray(40%)", "64", true, wide));
    const std::string ticket = dir.write("job.xml", PageTicket("wide.tif", "GRAY", "tif"));
    const qeltest::ProgramRun run = RunTicket({ticket, "-o", (Out() / "page.tif").string()}, Root());
    EXPECT_EQ(run.exitStatus, 1);
    // In the one form of a source that cannot be read, the file named once.
    EXPECT_EQ(run.err, "qelRipTicket: " + ticket + ": the job failed: ID not valid: 1 (the file " + wide.string() +
                           " cannot be read: tiff2vips: unsupported depth 64 for greyscale image)\n");
    EXPECT_TRUE(fs::is_empty(Out()));
}

// A page of one channel written to .ppm is grey (P5) and keeps its values,
// an RGB page colour (P6), as ImageMagick reads them; a 16-bit page written
// to .jpg, which holds 8 bits, is written at 8 bits with a warning, and one
// written to .png keeps its depth without a word (before, a grey page was
// written P6 and the depth went without a word).
TEST_F(RipTicketFiles, PpmPagesAreGreyOrColourAndAJpegWarnsOfItsDepth)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    std::vector<uint8_t> ramp;
    for (int x = 0; x < kWidth; x++)
        ramp.push_back(uint8_t(x * 255 / (kWidth - 1)));
    ASSERT_TRUE(WriteGreyTiff(dir.path() / "ramp.tif", ramp, kHeight));
    struct TRow {
        const char* space;
        const char* format;
        int bits;
        const char* magic;    // the file's first two bytes; null: not looked at
        const char* identify; // ImageMagick's format and depth
        std::string warning;  // the standard error's whole text
    };
    const TRow rows[] = {
        {"GRAY", "ppm", 8, "P5", "PGM 8", ""},
        {"GRAY", "ppm", 16, "P5", "PGM 16", ""},
        {"RGB", "ppm", 8, "P6", "PPM 8", ""},
        {"GRAY", "jpg", 16, nullptr, "JPEG 8",
         "qelRipTicket: " + (dir.path() / "job.xml").string() +
             ": The page 1 is of 16 bits a channel, which .jpg files hold at 8 bits: it is written at 8 "
             "bits (OutputFormat tif, png or psd keeps 16)\n"},
        {"GRAY", "png", 16, nullptr, "PNG 16", ""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(std::string(row.space) + " " + row.format + " " + std::to_string(row.bits));
        const std::string ticket =
            dir.write("job.xml", PageTicket("ramp.tif", row.space, row.format,
                                            "<BitsPerComponent>" + std::to_string(row.bits) + "</BitsPerComponent>"));
        const fs::path output = Out() / (std::string("page.") + row.format);
        fs::remove_all(Out());
        fs::create_directories(Out());
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        ASSERT_TRUE(run.ok()) << run.err;
        EXPECT_EQ(run.err, row.warning);
        if (row.magic) {
            std::ifstream in(output, std::ios::binary);
            std::string magic(2, '\0');
            in.read(magic.data(), 2);
            EXPECT_EQ(magic, row.magic);
        }
        const qeltest::ProgramRun format =
            qeltest::RunProgram({convert, output.string(), "-format", "%m %z", "info:"});
        ASSERT_TRUE(format.ok()) << format.err;
        EXPECT_EQ(format.out, row.identify);
        if (std::string(row.space) != "GRAY")
            continue; // the ramp is converted into RGB's own values
        const qeltest::ProgramRun grey = qeltest::RunProgram(
            {convert, output.string(), "-crop", std::to_string(kWidth) + "x1+0+0", "-depth", "8", "gray:-"});
        ASSERT_TRUE(grey.ok()) << grey.err;
        ASSERT_EQ(grey.out.size(), size_t(kWidth));
        for (int x = 0; x < kWidth; x++)
            EXPECT_NEAR(int(uint8_t(grey.out[size_t(x)])), int(ramp[size_t(x)]), 2) << "pixel " << x;
        fs::remove(output);
    }
}

// A 16-bit page written to a format that holds 8 bits (JPEG, under either
// name) is the 8-bit page of the same ticket within a level, on a page of
// every space the format holds: the samples ImageMagick reads back from the
// two files, sources of flat blocks of half and other amounts (ImageMagick's).
// Before, a 16-bit CMYK page lost every ink below full: half-ink cyan and
// black read as none.
TEST_F(RipTicketFiles, ASixteenBitPageInAnEightBitFormatIsItsEightBitPage)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    const std::string block = std::to_string(kWidth / 2) + "x" + std::to_string(kHeight);
    struct TRow {
        const char* space;
        const char* raw; // ImageMagick's raw form of the page
        std::vector<std::string> colours;
    };
    const TRow rows[] = {
        {"GRAY", "gray", {"gray(128)", "gray(37)"}},
        {"RGB", "rgb", {"rgb(200,40,30)", "rgb(128,128,64)"}},
        {"CMYK", "cmyk", {"cmyk(128,0,0,128)", "cmyk(30,200,100,0)"}},
        // One plate: a grey JPEG.
        {"MULTICHANNEL", "gray", {"gray(128)", "gray(201)"}},
    };
    for (const TRow& row : rows)
        for (const char* format : {"jpg", "jpeg"}) {
            SCOPED_TRACE(std::string(row.space) + " " + format);
            const fs::path source = dir.path() / "blocks.tif";
            const qeltest::ProgramRun made = qeltest::RunProgram(
                {convert, "-size", block, "xc:" + row.colours[0], "-size", block, "xc:" + row.colours[1],
                 "+append", "-depth", "8", "-density", "72", "-units", "PixelsPerInch", source.string()});
            ASSERT_TRUE(made.ok()) << made.err;
            std::string pages[2];
            for (int i = 0; i < 2; ++i) {
                const std::string bits = i == 0 ? "8" : "16";
                const std::string ticket =
                    dir.write("job.xml", PageTicket("blocks.tif", row.space, format,
                                                    "<BitsPerComponent>" + bits + "</BitsPerComponent>"));
                const fs::path output = Out() / (std::string("page.") + format);
                fs::remove_all(Out());
                fs::create_directories(Out());
                const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
                ASSERT_TRUE(run.ok()) << run.err;
                const qeltest::ProgramRun read = qeltest::RunProgram(
                    {convert, output.string(), "-depth", "8", std::string(row.raw) + ":-"});
                ASSERT_TRUE(read.ok()) << read.err;
                pages[i] = read.out;
            }
            ASSERT_FALSE(pages[0].empty());
            ASSERT_EQ(pages[0].size(), pages[1].size());
            const size_t bands = pages[0].size() / size_t(kWidth * kHeight);
            int differing = 0;
            for (size_t i = 0; i < pages[0].size(); ++i)
                if (std::abs(int(uint8_t(pages[1][i])) - int(uint8_t(pages[0][i]))) > 1 && differing++ < 4)
                    ADD_FAILURE() << "pixel " << i / bands % size_t(kWidth) << ","
                                  << i / bands / size_t(kWidth) << ", band " << i % bands << ": "
                                  << int(uint8_t(pages[1][i]))
                                  << " on the 16-bit page where the 8-bit page has "
                                  << int(uint8_t(pages[0][i]));
        }
}

// An 8-bit LAB page holds each colour rounded to its nearest levels in TIFF
// as in PSD: L x 255 / 100 and a and b, read back by libtiff (a and b
// signed) and by ImageMagick (its channels as they are, a and b + 128), against the colour Little CMS
// makes of the sRGB source (the job's relative intent with black-point
// compensation). Before, the TIFF cut a and b: red's 80.8 and 69.9 were 80
// and 69, where the PSD held 81 and 70.
TEST_F(RipTicketFiles, AnEightBitLabPageRoundsItsColoursInTiffAndPsd)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    const std::vector<std::vector<uint8_t>> colours = {{255, 0, 0}, {20, 150, 240}, {90, 200, 60}};
    const std::string block = std::to_string(kWidth / int(colours.size())) + "x" + std::to_string(kHeight);
    std::vector<std::string> arguments = {convert};
    for (const std::vector<uint8_t>& c : colours)
        arguments.insert(arguments.end(), {"-size", block,
                                           "xc:rgb(" + std::to_string(c[0]) + "," + std::to_string(c[1]) +
                                               "," + std::to_string(c[2]) + ")"});
    arguments.insert(arguments.end(), {"+append", "-depth", "8", "-density", "72", "-units", "PixelsPerInch",
                                       (dir.path() / "colours.tif").string()});
    const qeltest::ProgramRun made = qeltest::RunProgram(arguments);
    ASSERT_TRUE(made.ok()) << made.err;
    // The true Lab of each colour.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile(), lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL,
                                             INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_BLACKPOINTCOMPENSATION);
    std::vector<cmsCIELab> truth(colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        cmsDoTransform(toLab, colours[i].data(), &truth[i], 1);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    const int step = kWidth / int(colours.size());
    for (const char* format : {"tif", "psd"}) {
        SCOPED_TRACE(format);
        const std::string ticket = dir.write(
            "job.xml", PageTicket("colours.tif", "LAB", format, "<BitsPerComponent>8</BitsPerComponent>"));
        const fs::path output = Out() / (std::string("page.") + format);
        fs::remove_all(Out());
        fs::create_directories(Out());
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        ASSERT_TRUE(run.ok()) << run.err;
        // Each colour's L, a and b as the file holds them.
        std::vector<std::vector<double>> held;
        if (std::string(format) == "tif") {
            std::vector<std::pair<uint32_t, uint32_t>> points;
            for (size_t i = 0; i < colours.size(); ++i)
                points.emplace_back(uint32_t(int(i) * step + step / 2), uint32_t(kHeight / 2));
            const ripticket::TPlates plates = ReadPlates(output, points);
            ASSERT_EQ(plates.samples, 3);
            for (const std::vector<uint8_t>& p : plates.pixels) {
                ASSERT_EQ(p.size(), size_t(3));
                held.push_back({p[0] * 100.0 / 255.0, double(int8_t(p[1])), double(int8_t(p[2]))});
            }
        } else {
            const qeltest::ProgramRun read = qeltest::RunProgram(
                {convert, output.string(), "-set", "colorspace", "sRGB", "-depth", "8", "rgb:-"});
            ASSERT_TRUE(read.ok()) << read.err;
            ASSERT_EQ(read.out.size(), size_t(kWidth * kHeight * 3));
            for (size_t i = 0; i < colours.size(); ++i) {
                const size_t at =
                    (size_t(kHeight / 2) * size_t(kWidth) + i * size_t(step) + size_t(step / 2)) * 3;
                held.push_back({uint8_t(read.out[at]) * 100.0 / 255.0, uint8_t(read.out[at + 1]) - 128.0,
                                uint8_t(read.out[at + 2]) - 128.0});
            }
        }
        for (size_t i = 0; i < colours.size(); ++i) {
            SCOPED_TRACE("colour " + std::to_string(i));
            // Within half a level, and the eighth of one the engine's packed
            // Lab holds a and b in.
            EXPECT_NEAR(held[i][0], truth[i].L, 0.5 * 100.0 / 255.0 + 0.1);
            EXPECT_NEAR(held[i][1], truth[i].a, 0.625);
            EXPECT_NEAR(held[i][2], truth[i].b, 0.625);
        }
    }
}

// An Object's alpha lays it at that opacity over the page's white with the
// normal blend on GRAY, RGB and CMYK pages: the page reads back as the page
// of ImageMagick's own composite of the source at that opacity over white,
// and the run says nothing (before, a grey page drew it opaque and warned
// that it did).
TEST_F(RipTicketFiles, AnObjectsAlphaIsLaidOnThePageOfEverySpace)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const fs::path source = dir.path() / "grey.png", faded = dir.path() / "faded.png";
    ASSERT_TRUE(qeltest::RunProgram({convert, "-size", size, "xc:gray(117)", source.string()}).ok());
    const qeltest::ProgramRun made =
        qeltest::RunProgram({convert, source.string(), "-alpha", "set", "-channel", "A", "-evaluate", "set",
                             "40%", "+channel", "-background", "white", "-flatten", faded.string()});
    ASSERT_TRUE(made.ok()) << made.err;
    for (const auto& [space, raw] :
         {std::pair{"GRAY", "gray"}, std::pair{"RGB", "rgb"}, std::pair{"CMYK", "cmyk"}}) {
        SCOPED_TRACE(space);
        std::string err;
        const std::string ours = PageSamples(convert, "grey.png", space, raw, "", "alpha=\"40\"", &err);
        EXPECT_EQ(err, "");
        const std::string theirs = PageSamples(convert, "faded.png", space, raw);
        ASSERT_EQ(ours.size(), theirs.size());
        ASSERT_FALSE(ours.empty());
        for (size_t i = 0; i < ours.size(); ++i)
            ASSERT_LE(std::abs(int(uint8_t(ours[i])) - int(uint8_t(theirs[i]))), 2) << "sample " << i;
    }
}

// An Object that asks for a page past the last of its PDF source fails the
// job in one line naming the object and its line, the page, the file and
// the document's pages, and standard output stays empty (before, the interpreter was asked
// to draw the page, and its text and the kit's source lines went to
// standard output; then the line named the object's source as an ID not
// valid and the page as the loader counts it).
TEST_F(RipTicketFiles, APagePastTheLastOfAPdfFailsTheJobInOneLine)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    const qeltest::ProgramRun three =
        qeltest::RunProgram({gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=pdfwrite", "-o",
                             (dir.path() / "three.pdf").string(), "-c",
                             "<< /PageSize [20 20] >> setpagedevice showpage showpage showpage"});
    ASSERT_TRUE(three.ok()) << three.err;
    dir.write("two.pdf", pdffixture::TwoPages());
    const struct {
        const char* file;
        const char* index;
        const char* asked;
    } cases[] = {{"two.pdf", "2", "page 3 of %s, which has 2 pages"},
                 {"three.pdf", "3", "page 4 of %s, which has 3 pages"},
                 {"three.pdf", "1000", "page 1001 of %s, which has 3 pages"}};
    for (const auto& c : cases) {
        std::string ticket = PageTicket(c.file, "RGB", "tif");
        ticket.replace(ticket.find("SourceID="), 9, std::string("index=\"") + c.index + "\" SourceID=");
        // The object on a line of its own, which the message names.
        ticket.insert(ticket.find("<Object "), "\n");
        const std::string job = dir.write("job.xml", ticket);
        const qeltest::ProgramRun run = RunTicket({job, "-o", (Out() / "page.tif").string()}, Root());
        EXPECT_EQ(run.exitStatus, 1) << c.file;
        EXPECT_EQ(run.out, "") << c.file;
        std::string asked = c.asked;
        asked.replace(asked.find("%s"), 2, (dir.path() / c.file).string());
        EXPECT_EQ(run.err, "qelRipTicket: " + job + ": the job failed: line 3: the Object 1 asks for " + asked + "\n")
            << c.file;
        EXPECT_TRUE(fs::is_empty(Out())) << c.file;
    }
}

// Three pages of 20 x 20 points, red, green and blue, in every kind of
// source of several pages, none written by code of ours: a PDF Ghostscript
// wrote, a PostScript program of %%Pages: 3 written as text and the same
// pages as Ghostscript's ps2write writes them, a TIFF ImageMagick wrote.
// Their names; empty when a peer failed (said by the test's assertions).
namespace {
std::vector<std::string> WriteThreePageSources(qeltest::TempDir& dir, const std::string& gs,
                                               const std::string& convert)
{
    const std::string dsc = dir.write("pages.ps", "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 20 20\n%%Pages: 3\n"
                                                  "%%EndComments\n%%BeginProlog\n"
                                                  "/page { setrgbcolor 0 0 20 20 rectfill showpage } def\n"
                                                  "%%EndProlog\n%%Page: 1 1\n1 0 0 page\n"
                                                  "%%Page: 2 2\n0 1 0 page\n%%Page: 3 3\n0 0 1 page\n"
                                                  "%%Trailer\n%%EOF\n");
    const std::string script = dir.write("script.ps", "%!PS\n<< /PageSize [20 20] >> setpagedevice\n"
                                                      "1 0 0 setrgbcolor 0 0 20 20 rectfill showpage\n"
                                                      "0 1 0 setrgbcolor 0 0 20 20 rectfill showpage\n"
                                                      "0 0 1 setrgbcolor 0 0 20 20 rectfill showpage\n");
    for (const char* device : {"pdfwrite", "ps2write"}) {
        const std::string out =
            (dir.path() / (device == std::string("pdfwrite") ? "pages.pdf" : "written.ps")).string();
        const qeltest::ProgramRun made =
            qeltest::RunProgram({gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET",
                                 std::string("-sDEVICE=") + device, "-o", out, script});
        EXPECT_TRUE(made.ok()) << device << ": " << made.err;
        if (!made.ok())
            return {};
    }
    const qeltest::ProgramRun tiff =
        qeltest::RunProgram({convert, "-size", "20x20", "xc:#FF0000", "xc:#00FF00", "xc:#0000FF", "-depth",
                             "8", (dir.path() / "pages.tif").string()});
    EXPECT_TRUE(tiff.ok()) << tiff.err;
    if (!tiff.ok())
        return {};
    return {"pages.pdf", "pages.ps", "written.ps", "pages.tif"};
}
} // namespace

// An index that is no page of its source fails the job in one line naming
// the object's line, standard output empty and nothing written: one past
// the last page names the page and the document's pages, for every kind of
// source of several pages; one that is no page number from 0 to 1000 says
// so (before, such an index drew the first page without a word, and a
// TIFF's page past its last was told as an ID not valid, without a line,
// counting from 0).
TEST_F(RipTicketFiles, AnIndexThatIsNoPageOfItsSourceFailsTheJobNamingItsLine)
{
    const std::string gs = qeltest::FindProgram("gs"), convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick (convert)");
    const std::vector<std::string> sources = WriteThreePageSources(dir, gs, convert);
    ASSERT_FALSE(sources.empty());
    for (const std::string& source : sources)
        for (const std::string index : {"3", "1001", "abc", "2x", "1.5", "-1"}) {
            const std::string what = source + ", index " + index;
            // The object on a line of its own, which the message names.
            const std::string object =
                "\n<Object Id=\"1\" SourceID=\"1\" left=\"10\" top=\"10\" index=\"" + index + "\"/>";
            const std::string job = dir.write("job.xml", PlacementsTicket(source, object));
            const qeltest::ProgramRun run = RunTicket({job, "-o", (Out() / "page.tif").string()}, Root());
            EXPECT_EQ(run.exitStatus, 1) << what;
            EXPECT_EQ(run.out, "") << what;
            const std::string said =
                index == "3"
                    ? "the Object 1 asks for page 4 of " + (dir.path() / source).string() +
                          ", which has 3 pages"
                    : "the Object 1's index " + index +
                          " is no page number; an index names a page of its source, counted from 0, as "
                          "a whole number from 0 to 1000";
            EXPECT_EQ(run.err, "qelRipTicket: " + job + ": the job failed: line 3: " + said + "\n") << what;
            EXPECT_TRUE(fs::is_empty(Out())) << what;
        }
}

// Objects of one source of several pages each show the page their index
// asks for, a PDF, a PostScript program of DSC comments and one of
// ps2write's, and a TIFF alike, and the index is not warned of as an
// attribute the engine does not read (before, every object of a PDF showed
// the page the last one asked for, a TIFF's index was ignored, and both
// were warned of; every object of a PostScript source showed its first
// page).
TEST_F(RipTicketFiles, EachObjectShowsThePageOfASourceItsIndexAsksFor)
{
    const std::string gs = qeltest::FindProgram("gs"), convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick (convert)");
    const std::vector<std::string> sources = WriteThreePageSources(dir, gs, convert);
    ASSERT_FALSE(sources.empty());
    const uint8_t kColours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    const struct {
        const char* name;
        std::vector<std::string> indexes; // "" for no index
        std::vector<int> pages;           // what each object shows
    } cases[] = {
        {"no index, 1, 2", {"", "1", "2"}, {0, 1, 2}},
        {"2, then no index", {"2", ""}, {2, 0}},
        {"1, 0, 1", {"1", "0", "1"}, {1, 0, 1}},
    };
    for (const std::string& source : sources)
        for (const auto& c : cases) {
            const std::string what = std::string(source) + ", " + c.name;
            std::string objects;
            for (size_t i = 0; i < c.indexes.size(); ++i)
                objects += "<Object Id=\"" + std::to_string(i + 1) + "\" SourceID=\"1\" left=\"" +
                           std::to_string(i * 30) + "\" top=\"0\"" +
                           (c.indexes[i].empty() ? std::string() : " index=\"" + c.indexes[i] + "\"") + "/>";
            const std::string ticket = dir.write("job.xml", PlacementsTicket(source, objects));
            const fs::path output = Out() / "page.tif";
            const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
            ASSERT_TRUE(run.ok()) << what << ": " << run.err;
            EXPECT_EQ(run.err.find("index"), std::string::npos) << what << ": " << run.err;
            const pdffixture::TPage page = pdffixture::ReadTiff(output.string());
            ASSERT_EQ(page.width, 100) << what;
            ASSERT_GE(page.components, 3) << what;
            for (size_t i = 0; i < c.pages.size(); ++i) {
                const uint8_t* shown = page.at(int(i) * 30 + 10, 10);
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_NEAR(int(shown[channel]), int(kColours[c.pages[i]][channel]), 8)
                        << what << ": object " << i + 1 << ", channel " << channel;
            }
            fs::remove(output);
        }
}

// An index, and a SourceID, given as the job's variables show the page
// their values name, for a PDF and a PostScript program of DSC comments and
// one of ps2write's alike (before, the render settings of each page were
// gathered from the values as written: "${P}" was taken for no page number,
// the gathering ended there without a word, and every such object showed
// the first page, exit status 0); a variable the job does not define fails
// the job naming the object's line.
TEST_F(RipTicketFiles, AnIndexGivenAsAVariableShowsThePageItsValueNames)
{
    const std::string gs = qeltest::FindProgram("gs"), convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick (convert)");
    std::vector<std::string> sources = WriteThreePageSources(dir, gs, convert);
    ASSERT_FALSE(sources.empty());
    sources.pop_back(); // the TIFF: its pages are no render settings
    const uint8_t kColours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    const std::string variables = "<Variables><Variable name=\"P\" value=\"1\"/><Variable name=\"Q\" "
                                  "value=\"2\"/><Variable name=\"S\" value=\"1\"/></Variables>";
    auto withVariables = [&](const std::string& source, const std::string& objects) {
        std::string ticket = PlacementsTicket(source, objects);
        ticket.insert(ticket.find("<Job>") + 5, variables);
        return ticket;
    };
    const struct {
        const char* name;
        std::vector<std::string> attributes; // of each object
        std::vector<int> pages;              // what each object shows
    } cases[] = {
        {"index ${P}", {"index=\"${P}\""}, {1}},
        {"index ${Q}, then ${P}", {"index=\"${Q}\"", "index=\"${P}\""}, {2, 1}},
        {"index 2, then ${P}", {"index=\"2\"", "index=\"${P}\""}, {2, 1}},
        {"SourceID ${S}, index 1", {"index=\"1\"", "index=\"2\""}, {1, 2}},
    };
    for (const std::string& source : sources)
        for (const auto& c : cases) {
            const std::string what = source + ", " + c.name;
            const bool sourceVariable = std::string(c.name).rfind("SourceID", 0) == 0;
            std::string objects;
            for (size_t i = 0; i < c.attributes.size(); ++i)
                objects += "<Object Id=\"" + std::to_string(i + 1) + "\" SourceID=\"" +
                           (sourceVariable && i == 0 ? "${S}" : "1") + "\" left=\"" + std::to_string(i * 30) +
                           "\" top=\"0\" " + c.attributes[i] + "/>";
            const std::string ticket = dir.write("job.xml", withVariables(source, objects));
            const fs::path output = Out() / "page.tif";
            const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
            ASSERT_TRUE(run.ok()) << what << ": " << run.err;
            EXPECT_EQ(run.err, "") << what;
            const pdffixture::TPage page = pdffixture::ReadTiff(output.string());
            ASSERT_EQ(page.width, 100) << what;
            ASSERT_GE(page.components, 3) << what;
            for (size_t i = 0; i < c.pages.size(); ++i) {
                const uint8_t* shown = page.at(int(i) * 30 + 10, 10);
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_NEAR(int(shown[channel]), int(kColours[c.pages[i]][channel]), 8)
                        << what << ": object " << i + 1 << ", channel " << channel;
            }
            // The page and its preview.
            for (const fs::directory_entry& made : fs::directory_iterator(Out()))
                fs::remove_all(made.path());
        }
    for (const std::string& source : sources) {
        // The object on a line of its own, which the message names.
        const std::string job = dir.write(
            "job.xml",
            withVariables(source,
                          "<Object Id=\"1\" SourceID=\"1\" left=\"0\" top=\"0\" index=\"${P}\"/>"
                          "\n<Object Id=\"2\" SourceID=\"1\" left=\"30\" top=\"0\" index=\"${Nope}\"/>"));
        const qeltest::ProgramRun run = RunTicket({job, "-o", (Out() / "page.tif").string()}, Root());
        EXPECT_EQ(run.exitStatus, 1) << source;
        EXPECT_EQ(run.out, "") << source;
        EXPECT_EQ(run.err, "qelRipTicket: " + job +
                               ": the job failed: line 3: the Object 2: its index ${Nope} holds the variable "
                               "${Nope}, which the job does not define\n")
            << source;
        EXPECT_TRUE(fs::is_empty(Out())) << source;
    }
}

// An object of no source before those of a PDF or PostScript source leaves
// each of them the page its index asks for (before, the render settings were
// gathered no further than that object, and every later object showed the
// first page, exit status 0).
TEST_F(RipTicketFiles, AnObjectOfNoSourceBeforeOthersLeavesEachThePageItsIndexAsksFor)
{
    const std::string gs = qeltest::FindProgram("gs"), convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick (convert)");
    std::vector<std::string> sources = WriteThreePageSources(dir, gs, convert);
    ASSERT_FALSE(sources.empty());
    sources.pop_back(); // the TIFF: its pages are no render settings
    const uint8_t kColours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (const std::string& source : sources) {
        const std::string ticket = dir.write(
            "job.xml",
            PlacementsTicket(source, "<Object Id=\"1\" left=\"0\" top=\"60\" width=\"10\" height=\"10\"/>"
                                     "<Object Id=\"2\" SourceID=\"1\" left=\"0\" top=\"0\" index=\"1\"/>"
                                     "<Object Id=\"3\" SourceID=\"1\" left=\"30\" top=\"0\" index=\"2\"/>"));
        const fs::path output = Out() / "page.tif";
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        ASSERT_TRUE(run.ok()) << source << ": " << run.err;
        const pdffixture::TPage page = pdffixture::ReadTiff(output.string());
        ASSERT_EQ(page.width, 100) << source;
        ASSERT_GE(page.components, 3) << source;
        for (int i = 0; i < 2; ++i) {
            const uint8_t* shown = page.at(i * 30 + 10, 10);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(int(shown[channel]), int(kColours[i + 1][channel]), 8)
                    << source << ": object " << i + 2 << ", channel " << channel;
        }
        for (const fs::directory_entry& made : fs::directory_iterator(Out()))
            fs::remove_all(made.path());
    }
}

// An object turned by an angle other than a right one keeps its frame and
// shows the middle of its image turned about its centre, as ImageMagick's
// turn about the centre shows it in the image's own frame; a frame of the
// turned bounds with scale="clip" shows the whole turned image (before, the
// turned image was shifted and cut: 1056 of an 80 x 100 image's pixels were
// drawn at 45 degrees where the turn shows about 6500).
TEST_F(RipTicketFiles, AnObjectTurnedByAnyAngleShowsItsImageTurnedAboutItsCentre)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick (convert)");
    // Black above, mid grey below: a turn the wrong way shows.
    const std::string image = (dir.path() / "halves.tif").string();
    const qeltest::ProgramRun made =
        qeltest::RunProgram({convert, "-size", "80x50", "xc:#000000", "-size", "80x50", "xc:#808080",
                             "-append", "-depth", "8", "-type", "TrueColor", image});
    ASSERT_TRUE(made.ok()) << made.err;
    auto ticket = [](const std::string& attributes) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" "
               "URL=\"halves.tif\"/>"
               "</Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</"
               "ResolutionY><ResolutionUnits>dpi"
               "</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</"
               "BitsPerComponent><OutputFileName>page"
               "</OutputFileName><OutputFormat>tif</OutputFormat></Output><Layout ResolutionX=\"72\" "
               "ResolutionY=\"72\"><Page Id=\"1\" width=\"300\" height=\"300\"><Objects><Object Id=\"1\" "
               "SourceID=\"1\" left=\"100\" top=\"100\" " +
               attributes + "/></Objects></Page></Layout></Job>\n";
    };
    const auto dark = [](const pdffixture::TPage& page, int left, int top, int width, int height) {
        int count = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                count += page.at(x, y)[0] < 64;
        return count;
    };
    for (const int degrees : {30, 45, 135, 300}) {
        const std::string what = std::to_string(degrees) + " degrees";
        const fs::path output = Out() / "page.tif";
        const qeltest::ProgramRun run =
            RunTicket({dir.write("job.xml", ticket("rotation=\"" + std::to_string(degrees) + "\"")), "-o",
                       output.string()},
                      Root());
        ASSERT_TRUE(run.ok()) << what << ": " << run.err;
        const fs::path peerFile = dir.path() / "peer.tif";
        const qeltest::ProgramRun peer = qeltest::RunProgram(
            {convert, image, "-background", "white", "-virtual-pixel", "background", "-distort", "SRT",
             std::to_string(degrees), "-depth", "8", "-type", "TrueColor", peerFile.string()});
        ASSERT_TRUE(peer.ok()) << peer.err;
        const pdffixture::TPage ours = pdffixture::ReadTiff(output.string()),
                                theirs = pdffixture::ReadTiff(peerFile.string());
        ASSERT_EQ(ours.width, 300) << what;
        ASSERT_EQ(theirs.width, 80) << what;
        ASSERT_EQ(theirs.height, 100) << what;
        // Pixels that differ beyond the edges' smoothing: the two take a
        // pixel's centre apart by up to a pixel, which moves the turned
        // edges (2 x (80 + 100) pixels long) and the halves' border (80)
        // by as much.
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 80; ++x)
                differing += std::abs(int(ours.at(100 + x, 100 + y)[0]) - int(theirs.at(x, y)[0])) > 64;
        EXPECT_LE(differing, 2 * (80 + 100) + 80) << what;
        EXPECT_NEAR(dark(ours, 100, 100, 80, 100), dark(theirs, 0, 0, 80, 100), 80) << what;
        // Nothing is drawn outside the frame.
        EXPECT_EQ(dark(ours, 0, 0, 300, 300), dark(ours, 100, 100, 80, 100)) << what;
        fs::remove(output);
    }
    // A frame of the turned bounds, the image not scaled to it, shows the
    // whole turned image: all its 4000 black pixels but the edges'.
    const fs::path output = Out() / "page.tif";
    const qeltest::ProgramRun run = RunTicket(
        {dir.write("job.xml", ticket("rotation=\"45\" width=\"128\" height=\"128\" scale=\"clip\"")), "-o",
         output.string()},
        Root());
    ASSERT_TRUE(run.ok()) << run.err;
    const pdffixture::TPage whole = pdffixture::ReadTiff(output.string());
    EXPECT_NEAR(dark(whole, 0, 0, 300, 300), 4000, 120);
}
