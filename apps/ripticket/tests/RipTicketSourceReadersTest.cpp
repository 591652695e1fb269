// Which readers qelRipTicket's sources reach, and how a source's URL names
// its file. A file that none of the engine's own readers takes fails its job
// as "no reader takes <path>", however many other libraries installed beside
// the image engine would read it (ImageMagick's, which starts a delegate
// program for an SVG and reads the pictures it names; the SVG renderer; the
// matrix reader): nothing of it, and nothing it names, is read. A URL written
// as a file URL ("file:///work/a.tif") is read as the path it names. A RIP
// settings folder is walked without following the links in it.
#include "FileOpens.h"
#include "PeerProgram.h"
#include "RipTicketPlates.h"
#include "RipTicketRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RipTicketSources : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir.path() / "root"); }
    fs::path Root() const { return dir.path() / "root"; }
    qeltest::ProgramRun Run(const std::vector<std::string>& arguments) const
    {
        return ripticket::RunTicketBounded(arguments, Root());
    }
    qeltest::TempDir dir;
};

// 4 KiB of bytes of no format whose first three bytes are those of a
// true-colour TGA header, which ImageMagick's probe takes as TGA.
std::string TgaLikeNoise()
{
    std::string noise(4096, '\0');
    uint32_t seed = 2463534242u;
    for (char& c : noise) {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        c = char(seed);
    }
    noise[0] = 0;
    noise[1] = 0;
    noise[2] = 2;
    return noise;
}

// An SVG that embeds the picture at `picture` by its path.
std::string SvgNaming(const std::string& picture)
{
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"16\" height=\"16\">"
           "<image xlink:href=\"" +
           picture + "\" width=\"16\" height=\"16\"/></svg>\n";
}

// Writes `name` with ImageMagick's convert from `spec` ("xc:red"); false
// when convert is missing or fails.
bool Convert(const qeltest::TempDir& dir, const std::string& spec, const std::string& name)
{
    const std::string convert = qeltest::FindProgram("convert");
    return !convert.empty() &&
           qeltest::RunProgram({convert, "-size", "8x8", spec, "-depth", "8", (dir / name)}).ok();
}

TEST_F(RipTicketSources, AFileOnlyAnotherLibrarysReaderTakesFailsItsJobAndNothingItNamesIsRead)
{
    // The picture an SVG names, outside anything the ticket names: watched,
    // it is never opened.
    const bool made = Convert(dir, "xc:rgb(200,30,40)", "private.png") &&
                      Convert(dir, "xc:rgb(10,200,40)", "picture.gif") &&
                      Convert(dir, "xc:rgb(10,20,240)", "picture.bmp");
    QEL_REQUIRE_PEER(made, "ImageMagick's convert");
    const std::string privatePicture = (dir.path() / "private.png").string();
    struct TCase {
        const char* name;
        std::string bytes; // empty: written by convert above
    };
    const std::vector<TCase> cases = {
        {"svg.dat", SvgNaming(privatePicture)},
        {"picture.svg", SvgNaming("file://" + privatePicture)},
        {"noise.qqq", TgaLikeNoise()},
        {"matrix.mat", "2 2\n0 1\n1 0\n"},
        {"picture.gif", {}},
        {"picture.bmp", {}},
    };
    for (const TCase& one : cases) {
        SCOPED_TRACE(one.name);
        const std::string path =
            one.bytes.empty() ? (dir.path() / one.name).string() : dir.write(one.name, one.bytes);
        const std::string ticket = dir.write("hostile.xml", ripticket::TicketWithSource(one.name));
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0) << std::strerror(errno);
        ASSERT_GE(::inotify_add_watch(watch, privatePicture.c_str(), IN_OPEN), 0) << std::strerror(errno);
        const qeltest::ProgramRun run = Run({ticket});
        EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
        EXPECT_NE(run.err.find("Not supported image format: no reader takes " + path), std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir.path() / "hostile.tif"));
        inotify_event events[4];
        EXPECT_EQ(::read(watch, events, sizeof events), -1) << privatePicture << " was opened";
        EXPECT_EQ(errno, EAGAIN);
        ::close(watch);
    }
}

// The first pixel's samples of the object of a run's output.
std::vector<uint8_t> DrawnPixel(const fs::path& output)
{
    const ripticket::TPlates plates = ripticket::ReadPlates(output, {{12, 12}});
    return plates.pixels.empty() ? std::vector<uint8_t>() : plates.pixels.front();
}

TEST_F(RipTicketSources, AFileUrlIsReadAsThePathItNames)
{
    QEL_REQUIRE_PEER(Convert(dir, "xc:rgb(200,30,40)", "rgb8.tif"), "ImageMagick's convert");
    fs::create_directories(dir.path() / "a b");
    fs::copy_file(dir.path() / "rgb8.tif", dir.path() / "a b/rgb8.tif");
    const std::string folder = dir.path().string();
    const fs::path plain = dir.path() / "plain.tif";
    const qeltest::ProgramRun byPath =
        Run({dir.write("plain.xml", ripticket::TicketWithSource(folder + "/rgb8.tif")), "-o", plain.string()});
    ASSERT_TRUE(byPath.ok()) << byPath.out << byPath.err;
    const std::vector<uint8_t> expected = DrawnPixel(plain);
    ASSERT_EQ(expected.size(), 3u);
    for (const std::string& url : {"file://" + folder + "/rgb8.tif", "file://localhost" + folder + "/rgb8.tif",
                                   "FILE:" + folder + "/rgb8.tif", "file://" + folder + "/a%20b/rgb8.tif"}) {
        SCOPED_TRACE(url);
        const fs::path output = dir.path() / "url.tif";
        const qeltest::ProgramRun run =
            Run({dir.write("url.xml", ripticket::TicketWithSource(url)), "-o", output.string()});
        ASSERT_TRUE(run.ok()) << run.out << run.err;
        EXPECT_EQ(DrawnPixel(output), expected);
        fs::remove(output);
        fs::remove(dir.path() / "url_128x128.jpg");
    }
}

TEST_F(RipTicketSources, AFileUrlThatNamesNoFileOfThisMachineIsRefusedInWords)
{
    const std::string folder = dir.path().string();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"file://server" + folder + "/rgb8.tif", "names the host server, not this machine"},
        {"file://server", "names the host server, not this machine"},
        {"file:///work/a%2", "holds the escape %2, which is no character of a file's name"},
        {"file:///work/a%00b.tif", "holds the escape %00, which is no character of a file's name"},
    };
    for (const auto& [url, why] : cases) {
        SCOPED_TRACE(url);
        const std::string ticket = dir.write("url.xml", ripticket::TicketWithSource(url));
        const qeltest::ProgramRun run = Run({ticket, "-o", (dir.path() / "url.tif").string()});
        EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
        EXPECT_NE(run.err.find("line 2: the Source 1 names no file: its URL " + url + " " + why),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir.path() / "url.tif"));
    }
}

// The preview of a ticket of several pages shows its first page, as read by
// ImageMagick. Before, every page was drawn under the preview's name and
// the file held the last.
TEST_F(RipTicketSources, ThePreviewOfATicketOfTwoPagesShowsItsFirstPage)
{
    QEL_REQUIRE_PEER(Convert(dir, "xc:rgb(220,20,30)", "red.tif") &&
                         Convert(dir, "xc:rgb(20,30,220)", "blue.tif"),
                     "ImageMagick's convert");
    const std::string ticket = dir.write(
        "two.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"red.tif\"/>"
        "<Source Id=\"2\" URL=\"blue.tif\"/></Sources><Output><ResolutionX>72</ResolutionX>"
        "<ResolutionY>72</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space>"
        "<OutputFileName>two</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
        "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"8\" height=\"8\"><Objects>"
        "<Object Id=\"1\" SourceID=\"1\"/></Objects></Page><Page Id=\"2\" width=\"8\" height=\"8\">"
        "<Objects><Object Id=\"1\" SourceID=\"2\"/></Objects></Page></Layout></Job>\n");
    const qeltest::ProgramRun run = Run({ticket});
    ASSERT_TRUE(run.ok()) << run.err;
    const std::string preview = (dir.path() / "two_128x128.jpg").string();
    const qeltest::ProgramRun pixel =
        qeltest::RunProgram({qeltest::FindProgram("convert"), preview, "-format",
                             "%[fx:int(255*p{64,64}.r+0.5)] %[fx:int(255*p{64,64}.b+0.5)]", "info:"});
    ASSERT_TRUE(pixel.ok()) << pixel.err;
    int red = -1, blue = -1;
    ASSERT_EQ(std::sscanf(pixel.out.c_str(), "%d %d", &red, &blue), 2) << pixel.out;
    EXPECT_NEAR(red, 220, 12) << pixel.out;
    EXPECT_NEAR(blue, 30, 12) << pixel.out;
}

// Each TIFF source's file is opened once a job, for its page and its
// preview, uncompressed or LZW, one of them placed twice: judged and read
// through that one descriptor. Before, the probe that chose its reader
// opened it a second time for a stream the engine's own TIFF reader, which
// takes it by its header, never reads.
TEST_F(RipTicketSources, EachTiffSourcesFileIsOpenedOnceForThePageAndItsPreview)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    for (const auto& [name, spec, compression] : {std::tuple{"plain.tif", "xc:rgb(220,20,30)", "none"},
                                                  std::tuple{"lzw.tif", "xc:rgb(20,30,220)", "lzw"}})
        ASSERT_TRUE(qeltest::RunProgram({convert, "-size", "40x30", spec, "-depth", "8", "-compress",
                                         compression, dir / name})
                        .ok())
            << name;
    const std::string ticket = dir.write(
        "opens.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"plain.tif\"/>"
        "<Source Id=\"2\" URL=\"lzw.tif\"/></Sources><Output><ResolutionX>72</ResolutionX>"
        "<ResolutionY>72</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space>"
        "<OutputFileName>opens</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
        "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"100\" height=\"50\"><Objects>"
        "<Object Id=\"1\" SourceID=\"1\" left=\"0\" top=\"0\" width=\"20\" height=\"15\"/>"
        "<Object Id=\"2\" SourceID=\"2\" left=\"30\" top=\"10\"/>"
        "<Object Id=\"3\" SourceID=\"1\" left=\"75\" top=\"20\" width=\"20\" height=\"15\"/>"
        "</Objects></Page></Layout></Job>\n");
    // Reads watched too: the opens they separate count apart.
    const qeltest::FileOpens plain(dir.path() / "plain.tif", IN_ACCESS),
        lzw(dir.path() / "lzw.tif", IN_ACCESS);
    ASSERT_TRUE(plain.Watching() && lzw.Watching()) << std::strerror(errno);
    const qeltest::ProgramRun run = Run({ticket});
    ASSERT_TRUE(run.ok()) << run.err;
    EXPECT_TRUE(fs::exists(dir.path() / "opens.tif"));
    EXPECT_TRUE(fs::exists(dir.path() / "opens_128x128.jpg"));
    EXPECT_EQ(plain.Count(), 1);
    EXPECT_EQ(lzw.Count(), 1);
}

// A URL of another scheme than file: is no path: refused as a URL the
// engine does not read, with its line. Before, it was read as the path
// "/http:/example.invalid/x.png", which the ticket never wrote.
TEST_F(RipTicketSources, AUrlOfAnotherSchemeIsRefusedAsOneTheEngineDoesNotRead)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://example.invalid/x.png", "http"},
        {"HTTPS://example.invalid/x.png", "HTTPS"},
        {"ftp://example.invalid/pictures/x.tif", "ftp"},
        {"svn+ssh://example.invalid/x.tif", "svn+ssh"},
    };
    for (const auto& [url, scheme] : cases) {
        SCOPED_TRACE(url);
        const std::string ticket = dir.write("url.xml", ripticket::TicketWithSource(url));
        const qeltest::ProgramRun run = Run({ticket, "-o", (dir.path() / "url.tif").string()});
        EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
        EXPECT_EQ(run.err,
                  "qelRipTicket: " + ticket +
                      ": the job failed: line 2: the Source 1 names no file: its URL " + url + " is a " +
                      scheme +
                      " URL, which the engine does not read; a Source names a file, by its path or a "
                      "file: URL\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir.path() / "url.tif"));
    }
}

// Files ImageMagick writes that the engine's readers refused in the image
// engine's words are drawn as the same picture written plainly: a PSD
// written without -density (its resolution 1/65536 dpi, no resolution,
// read at 72 as a PSD without one; before, "processQelAffineResizeInner
// Steps:vips_resize"), a grey TIFF of 32-bit integer samples, unsigned
// or signed (read as 16 bits, a signed sample offset as the 8- and 16-bit
// paths offset theirs, -2^31 black) and an RGB one, with an associated
// alpha too (before, "unsupported sample format").
// Each is placed 10 points from the page's corner at its own size, and
// the page must equal, pixel for pixel, the page of the reference
// ImageMagick writes: the PSD's picture as a 72-dpi TIFF, the TIFF read by
// ImageMagick at 16 bits (its signed samples moved by half the range).
TEST_F(RipTicketSources, FilesImageMagickWritesWithoutADensityOrOf32BitIntegerSamplesAreDrawn)
{
    const std::string convert = qeltest::FindProgram("convert");
    const std::string compare = qeltest::FindProgram("compare");
    QEL_REQUIRE_PEER(!convert.empty() && !compare.empty(), "ImageMagick's convert and compare");
    const std::string half = "32768/65535";
    const struct {
        const char* name;
        std::vector<std::string> made;      // convert's arguments before the file
        std::vector<std::string> reference; // convert's arguments between the file and the reference
    } rows[] = {
        {"nodensity.psd", {"-size", "20x12", "gradient:red-blue", "-type", "TrueColor"}, {}},
        {"grey-nodensity.psd", {"-size", "20x12", "gradient:", "-type", "Grayscale"}, {}},
        {"grey32u.tif",
         {"-size", "20x12", "gradient:", "-depth", "32", "-define", "quantum:format=unsigned"},
         {"-depth", "16"}},
        {"grey32s.tif",
         {"-size", "20x12", "gradient:", "-depth", "32", "-define", "quantum:format=signed"},
         {"-depth", "16", "-fx", "u<" + half + " ? u+" + half + " : u-" + half, "-depth", "16"}},
        {"rgb32u.tif",
         {"-size", "20x12", "gradient:red-blue", "-depth", "32", "-define", "quantum:format=unsigned"},
         {"-depth", "16"}},
        {"rgba32u-associated.tif",
         {"-size", "20x12", "gradient:red-blue", "-alpha", "set", "-channel", "A", "-fx", "0.25+i/40",
          "+channel", "-depth", "32", "-define", "quantum:format=unsigned", "-define",
          "tiff:alpha=associated"},
         {"-depth", "16"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path file = dir.path() / row.name;
        std::vector<std::string> make = {convert};
        make.insert(make.end(), row.made.begin(), row.made.end());
        make.push_back(file.string());
        ASSERT_TRUE(qeltest::RunProgram(make).ok());
        const fs::path reference = dir.path() / (std::string(row.name) + "-reference.tif");
        std::vector<std::string> write = {convert, file.string()};
        write.insert(write.end(), row.reference.begin(), row.reference.end());
        write.insert(write.end(), {"-density", "72", "-units", "PixelsPerInch", reference.string()});
        ASSERT_TRUE(qeltest::RunProgram(write).ok());

        const fs::path drawn = dir.path() / "drawn.tif", expected = dir.path() / "expected.tif";
        const qeltest::ProgramRun run =
            Run({dir.write("drawn.xml", ripticket::TicketWithSource(file.string())), "-o", drawn.string()});
        ASSERT_TRUE(run.ok()) << run.out << run.err;
        EXPECT_EQ(run.err, "");
        const qeltest::ProgramRun plain =
            Run({dir.write("expected.xml", ripticket::TicketWithSource(reference.string())), "-o",
                 expected.string()});
        ASSERT_TRUE(plain.ok()) << plain.out << plain.err;
        const qeltest::ProgramRun differ =
            qeltest::RunProgram({compare, "-metric", "AE", drawn.string(), expected.string(), "null:"});
        // The count of pixels that differ (ImageMagick 7 adds its share).
        EXPECT_TRUE(differ.ok()) << differ.out << differ.err;
        EXPECT_EQ(differ.err.substr(0, differ.err.find(' ')), "0") << differ.err;
    }
}

// A RIP settings folder the ticket names holds links that its writer put
// there towards private folders and files: the job walks the folder
// without following any of them, and nothing below a link is opened.
TEST_F(RipTicketSources, ARipSettingsFolderIsWalkedWithoutFollowingItsLinks)
{
    fs::create_directories(dir.path() / "private/sub");
    fs::create_directories(dir.path() / "rsdir/own");
    dir.write("private/scheme.xml", "<InkScheme Name=\"private\"/>");
    dir.write("private/sub/rm00.xml", "<Queue/>");
    dir.write("rsdir/own/scheme.xml", "<InkScheme Name=\"own\"/>");
    fs::create_directory_symlink(dir.path() / "private", dir.path() / "rsdir/homelink");
    fs::create_symlink(dir.path() / "private/scheme.xml", dir.path() / "rsdir/filelink.xml");
    std::string ticket = ripticket::TicketWithSource("rgb8.tif");
    ticket.replace(ticket.find("</Output>"), 0, "<RipSettings Foldername=\"rsdir\"/>");
    QEL_REQUIRE_PEER(Convert(dir, "xc:rgb(200,30,40)", "rgb8.tif"), "ImageMagick's convert");
    const std::string path = dir.write("settings.xml", ticket);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0) << std::strerror(errno);
    for (const char* folder : {"private", "private/sub"})
        ASSERT_GE(::inotify_add_watch(watch, (dir.path() / folder).c_str(), IN_OPEN), 0) << std::strerror(errno);
    const qeltest::ProgramRun run = Run({path, "-o", (dir.path() / "settings.tif").string()});
    EXPECT_TRUE(run.ok()) << run.out << run.err;
    alignas(inotify_event) char events[4096];
    const ssize_t opened = ::read(watch, events, sizeof events);
    EXPECT_EQ(opened, -1) << "a file below a link was opened: "
                          << (opened > 0 ? reinterpret_cast<inotify_event*>(events)->name : "");
    ::close(watch);
}

} // namespace
