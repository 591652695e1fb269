// The engine's export: the writers' option texts, the options after an
// output path, the names and moves of exported files, pages written as
// TIFF (read back with libtiff), JPEG and PNG, and the job exported as a
// folder or as a zipped container.

#include "NRipEngine.h"
#include "NRipJob.h"
#include "NRipOutputFiles.h"
#include "NRipWriterOptions.h"
#include "NUnzipFile.h"
#include "QelReadFile.h"
#include "RipLayoutTestSupport.h"
#include "RipTiffFacts.h"
#include "TempDir.h"
#include "Utf8Marked.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <vips/vips.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An empty NString returns early, so the std::string constructor, which must not be given a null
// pointer, never depends on what Data yields for empty text.
std::string Str(const NString& text)
{
    return text.Empty() ? std::string() : text.Data(NString::kEncodingUTF8);
}

// Reads the whole file as bytes. A file that cannot be opened reads as an empty string and raises
// nothing, so comparing with a non-empty text also fails when the file is missing.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the file or truncates it. The stream is a temporary that closes at the end of the
// statement, so the bytes are in the file before the caller's next line. A file made here gets
// mode 0666 less the umask, which the mode tests below count on. Write errors are not reported.
void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// An Output at `dpi` in `space` with more settings inside it.
std::string Output(const std::string& more = "", double dpi = 72, const std::string& units = "dpi",
                   const std::string& space = "RGB")
{
    // std::to_string prints a double with six decimals, so 72 enters the ticket as "72.000000",
    // the same text for both axes.
    const std::string r = std::to_string(dpi);
    return "<Output><ResolutionX>" + r + "</ResolutionX><ResolutionY>" + r + "</ResolutionY><ResolutionUnits>" +
           units + "</ResolutionUnits><Space>" + space + "</Space><BitsPerComponent>8</BitsPerComponent>" + more +
           "</Output>";
}

// Builds a layout of `count` equal pages, each placing the source with Id 5 that TExport declares.
// `size` is pasted in as raw attributes, so a caller can give plain numbers or lengths with units.
// Page Ids run from 1, while the engine's page arguments run from 0: page index 0 is the page with
// Id 1.
std::string Pages(const std::string& size = R"(width="100" height="50")", int count = 1, double dpi = 72,
                  const std::string& units = "dpi")
{
    const std::string r = std::to_string(dpi);
    std::string layout = R"(<Layout ResolutionX=")" + r + R"(" ResolutionY=")" + r + R"(" ResolutionUnits=")" +
                         units + R"(">)";
    for (int i = 0; i < count; ++i)
        layout += R"(<Page Id=")" + std::to_string(i + 1) + R"(" )" + size +
                  R"(><Objects><Object Id="1" SourceID="5"/></Objects></Page>)";
    return layout + "</Layout>";
}

// A job over a folder with one 20 x 10 source, and its engine.
struct TExport {
    // Puts the source on disk, builds the job over its folder, then the engine over the job, and
    // lastly makes the empty `out` folder that Page exports into. Tests that expect a refusal
    // check that `out` is still empty, so nothing else may be put there.
    explicit TExport(const std::string& output = Output(), const std::string& layout = Pages())
    {
        riptest::WriteTiff(dir / "black.tif", 20, 10, 72);
        job = riptest::JobOver(dir, R"(<Sources><Source Id="5" URL="black.tif"/></Sources>)" + output + layout);
        // The ticket's path is what an export falls back on for an empty folder or name: the
        // folder becomes that of ticket.xml and the name becomes "ticket".
        job->SetFileName(NPath(dir / "ticket.xml", NString::kEncodingUTF8));
        // The engine gets a raw pointer while the fixture keeps the ownership, so the job has to
        // outlive the engine.
        engine = std::make_unique<NRipEngine>(job.get(), nullptr);
        fs::create_directories(out);
    }
    // The engine goes first because it was built on the job's raw pointer. Both go before `dir`,
    // which as a member is destroyed after this body has run.
    ~TExport()
    {
        engine.reset();
        job.reset();
    }
    // Exports one page, counted from 0, to `out` under the given name and extension, and returns
    // the engine's own result: the tests expect 0 for a written page and -1 for a refused one.
    int Page(int page, const std::string& name, const std::string& extension)
    {
        // The slash at the end marks the path as a folder, the same form _composeOutputFileName
        // gives when it fills in the folder itself.
        NPath folder((out.string() + "/").c_str(), NString::kEncodingUTF8);
        NString n(name.c_str(), NString::kEncodingUTF8);
        NString e(extension.c_str(), NString::kEncodingUTF8);
        return engine->ExportToDisk(page, folder, n, e, false);
    }
    // `out` is initialised from `dir`, and members are initialised in the order they are declared,
    // so `dir` has to stay above it.
    qeltest::TempDir dir;
    fs::path out = dir.path() / "out";
    std::unique_ptr<NRipJob> job;
    std::unique_ptr<NRipEngine> engine;
};

} // namespace

// --- Option texts ------------------------------------------------------------------------------

TEST(RipWriterOptions, TiffOptionsFollowTheOutputSettings)
{
    using ripexport::TTiffSettings;
    // Applies one change to default settings and returns the resulting text, so each row shows
    // what that change does against the first row, where nothing is changed.
    auto with = [](auto change) {
        TTiffSettings s;
        change(s);
        return ripexport::TiffOptions(s);
    };
    struct Case {
        std::string options;
        const char* expected;
    };
    // The text has eleven fields separated by commas, and a field is known by its position, so
    // unused ones stay as empty places. Going by the rows, field 1 is the compression, 2 strips or
    // tiles, 3 the pyramid, 4 the reduced bit depth, 7 the byte order, 8 the split, 9 the BigTIFF
    // mark and 11 the photometric value. A comma too many or too few shifts the meaning of
    // everything after it.
    const Case cases[] = {
        {with([](TTiffSettings&) {}), "none,strip,,,,,Encoded IBM PC,,,,"},
        {with([](TTiffSettings& s) { s.compressionType = "LZW"; }), "lzw,strip,,,,,Encoded IBM PC,,,,"},
        {with([](TTiffSettings& s) { s.extraParams = "Pyramid"; }), "none,tile:128x128,pyramid,,,,Encoded IBM PC,,,,"},
        // A width alone keeps strips; with a pyramid it sizes the tiles.
        {with([](TTiffSettings& s) { s.tileWidth = 64; }), "none,strip,,,,,Encoded IBM PC,,,,"},
        {with([](TTiffSettings& s) {
             // With a pyramid, a side that is not set falls back to 128, hence 64x128. The
             // upper-case spelling shows that the parameter is matched without regard to case.
             s.tileWidth = 64;
             s.extraParams = "PYRAMID";
         }),
         "none,tile:64x128,pyramid,,,,Encoded IBM PC,,,,"},
        {with([](TTiffSettings& s) {
             // Both sides set are enough for tiles without a pyramid, and the pyramid field then
             // stays empty.
             s.tileWidth = 256;
             s.tileHeight = 512;
         }),
         "none,tile:256x512,,,,,Encoded IBM PC,,,,"},
        {with([](TTiffSettings& s) { s.byteOrder = "macintosh"; }), "none,strip,,,,,Encoded Macintosh,,,,"},
        {with([](TTiffSettings& s) { s.bits = 1; }), "none,strip,,onebit,,,Encoded IBM PC,,,,"},
        {with([](TTiffSettings& s) { s.bits = 4; }), "none,strip,,fourbit,,,Encoded IBM PC,,,,"},
        {with([](TTiffSettings& s) { s.bits = 16; }), "none,strip,,,,,Encoded IBM PC,,,,"},
        {with([](TTiffSettings& s) { s.split = true; }), "none,strip,,,,,Encoded IBM PC,split,,,"},
        {with([](TTiffSettings& s) { s.photometric = "minisblack"; }), "none,strip,,,,,Encoded IBM PC,,,,1"},
        {with([](TTiffSettings& s) { s.photometric = "MinIsWhite"; }), "none,strip,,,,,Encoded IBM PC,,,,0"},
        {with([](TTiffSettings& s) { s.photometric = "separated"; }), "none,strip,,,,,Encoded IBM PC,,,,"},
        // BigTIFF from 4 GiB of pixel data on, not a bit before.
        {with([](TTiffSettings& s) { s.dataBits = (uint64_t(1) << 35) - 1; }), "none,strip,,,,,Encoded IBM PC,,,,"},
        {with([](TTiffSettings& s) { s.dataBits = uint64_t(1) << 35; }), "none,strip,,,,,Encoded IBM PC,,8,,"},
    };
    // dataBits counts bits, not bytes: 2^35 bits / 8 = 2^32 bytes, which is the first size in the
    // table that gets the "8". One bit less still gives the classic form.
    for (const Case& c : cases)
        EXPECT_EQ(c.options, c.expected);
}

TEST(RipWriterOptions, JpegQualityPngLevelAndWriterNames)
{
    // Quality 0 stands for "not set" and becomes 75, while a set value such as 90 passes through
    // as text.
    EXPECT_EQ(ripexport::JpegQuality(0), "75");
    EXPECT_EQ(ripexport::JpegQuality(90), "90");
    // The pairs fit value / 10 - 1 in whole numbers, not below 0: 100 gives 9, 60 gives 5, 25
    // gives 2 - 1 = 1, and 5 gives -1, raised to 0. The value 0 is the exception: it means "not
    // set" and gives level 5 instead of the lowest.
    for (auto [value, level] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{60, 5}, std::pair{100, 9},
                                std::pair{10, 0}, std::pair{25, 1}})
        EXPECT_EQ(ripexport::PngLevel(value), level) << value;
    using ripexport::TWriter;
    // Names are matched in any of these mixes of case, "psb" shares the PSD writer, and a name
    // without a writer gives kNone instead of an error, so the caller has to check for it.
    for (auto [name, writer] :
         {std::pair{"tif", TWriter::kTiff}, std::pair{"TIFF", TWriter::kTiff}, std::pair{"Jpeg", TWriter::kJpeg},
          std::pair{"png", TWriter::kPng}, std::pair{"v", TWriter::kVips}, std::pair{"VIPS", TWriter::kVips},
          std::pair{"ppm", TWriter::kPpm}, std::pair{"psb", TWriter::kPsd}, std::pair{"pdf", TWriter::kNone}})
        EXPECT_EQ(ripexport::WriterFor(name), writer) << name;
}

// --- Output paths and names --------------------------------------------------------------------

TEST(RipOutputFiles, OptionsAfterTheFileNameGoToTheEncodingOptions)
{
    struct Case {
        const char* path;
        const char* target;
        const char* compression;
        const char* tileWidth;
        const char* tileHeight;
        const char* extra;
    };
    // In the first row the path splits at the colons after the file name into the target
    // "/o/out.tif" and the pieces "lzw" and "tile,256x256"; the first piece becomes the
    // compression, the second the tile sizes 256 and 256. In the PSD row the piece is split off
    // the target as well, but it changes none of the settings checked here.
    const Case cases[] = {
        {"/o/out.tif:lzw:tile,256x256", "/o/out.tif", "lzw", "256", "256", ""},
        {"/o/out.tif:lzw:strip", "/o/out.tif", "lzw", "0", "0", ""},
        {"/o/out.tif:lzw:tile", "/o/out.tif", "lzw", "", "", ""},
        {"/o/out.TIFF:deflate:tile,64x32:pyramid", "/o/out.TIFF", "deflate", "64", "32", "pyramid"},
        // A colon in a folder's name belongs to the folder.
        {"/o:x/out.tif", "/o:x/out.tif", "", "", "", ""},
        {"/o/out.psd:lzw", "/o/out.psd", "", "", "", ""},
    };
    for (const Case& c : cases) {
        std::string target;
        std::vector<std::string> pieces;
        ripexport::SplitOutputPath(c.path, target, pieces);
        EXPECT_EQ(target, c.target) << c.path;
        TExport t;
        // substr(1) drops the dot, so ".TIFF" is passed as "TIFF". It needs a target with an
        // extension: on an empty extension substr(1) would throw.
        ripexport::ApplyEncodingOptions(*t.job, fs::path(target).extension().string().substr(1), pieces);
        // The options are put on the job before Refactor, and the getters below are read after it,
        // so the checks see the values the job ends up with.
        ASSERT_EQ(t.job->Refactor(0, nullptr), 0);
        EXPECT_EQ(Str(t.job->OutputCompressionType()), c.compression) << c.path;
        EXPECT_EQ(Str(t.job->OutputExtraParams()), c.extra) << c.path;
        // An empty expectation and "0" both ask for the value 0, so the bare "tile" row and the
        // "strip" row check the same thing for the sizes.
        auto text = [](int32_t value, const char* expected) {
            return std::string(expected).empty() ? value == 0 : std::to_string(value) == expected;
        };
        EXPECT_TRUE(text(t.job->OutputEncodingTileWidth(), c.tileWidth)) << c.path;
        EXPECT_TRUE(text(t.job->OutputEncodingTileHeight(), c.tileHeight)) << c.path;
    }
    std::string target;
    std::vector<std::string> pieces;
    // Each colon opens a piece even when nothing follows it: two colons at the end give two empty
    // pieces, not none and not one.
    ripexport::SplitOutputPath("/o/a.jpg::", target, pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"", ""}));
    TExport t;
    ripexport::SplitOutputPath("/o/a.jpg:90", target, pieces);
    ripexport::ApplyEncodingOptions(*t.job, "jpg", pieces);
    ASSERT_EQ(t.job->Refactor(0, nullptr), 0);
    // For a JPEG the first piece is a quality, so ":90" ends up in the compression value, where
    // for a TIFF the first piece names the compression type.
    EXPECT_EQ(t.job->OutputCompressionValue(), 90);
}

TEST(RipOutputFiles, NamesOfPagesCopiesAndTitles)
{
    using ripexport::FormatFileName;
    // The arguments are the name, page index, page count, copy index and copy count. Indexes count
    // from 0 and the printed numbers from 1: page 1 of 3 and copy 0 of 2 give "_p2_c1".
    EXPECT_EQ(FormatFileName("n", 1, 3, 0, 2), "n_p2_c1");
    // With one copy the copy part is left out, so page 2 of 3 is just "_p3".
    EXPECT_EQ(FormatFileName("n", 2, 3, 0, 1), "n_p3");
    // One page in one copy needs neither part and gets "_1", so the result still differs from the
    // bare name.
    EXPECT_EQ(FormatFileName("n", 0, 1, 0, 1), "n_1");
    // With one page and several copies only the copy part remains: copy 1 of 2 gives "_c2".
    EXPECT_EQ(FormatFileName("n", 0, 1, 1, 2), "n_c2");
    EXPECT_EQ(ripexport::SafeComponent("A/B\\C"), "A_B_C");
    // The length 5 is given explicitly because the literal holds a NUL, at which a plain C string
    // would end after "x". The NUL, the line feed and 0x7f each turn into one underscore, so the
    // length is kept.
    EXPECT_EQ(ripexport::SafeComponent(std::string("x\0y\n\x7f", 5)), "x_y__");
    // Leading dots alone are harmless to the name's meaning; just the exact names "." and "..",
    // which stand for the folder itself and its parent, throw below.
    EXPECT_EQ(ripexport::SafeComponent("..a"), "..a");
    for (const char* folder : {".", ".."})
        EXPECT_THROW(ripexport::SafeComponent(folder), NException) << folder;
}

TEST(RipOutputFiles, MovesReplaceWholeOrTakeAFreeNameWithTheUsersMode)
{
    qeltest::TempDir dir;
    // New files get 0666 & ~027 = 0640 under this mask. The umask belongs to the whole process, so
    // the old value is kept and put back at the end.
    const mode_t before = ::umask(027);
    // The destructor also runs when an ASSERT_ leaves the test early, so neither the umask nor the
    // volume hook carries over into the next test.
    struct TRestore {
        mode_t mask;
        ~TRestore()
        {
            ::umask(mask);
            ripexport::SetSameVolumeTest(nullptr);
        }
    } restore{before};
    const fs::path target = dir.path() / "name.tif";
    for (bool sameVolume : {true, false}) {
        // Everything here lies in one temporary folder, so the hook's answer, not the disk,
        // decides whether the move takes the way for one volume or for two. With the two flag
        // values below this gives four ways of moving.
        ripexport::SetSameVolumeTest([=](const std::string&, const std::string&) { return sameVolume; });
        for (uint64_t straight : {uint64_t(0), ripexport::kStraightMove}) {
            // remove_all takes the folder itself away too, so it is made again, and each round
            // starts with an empty one.
            fs::remove_all(dir.path());
            fs::create_directories(dir.path());
            Write(target, "old");
            Write(dir.path() / "a", "new");
            // Without kNeverReplace the existing "old" file is replaced under its own name.
            ASSERT_EQ(ripexport::MoveExportFile(dir / "a", target.string(), straight), 0);
            EXPECT_EQ(Read(target), "new");
            // The move consumes its source on the copying way too, where the file has to be
            // removed separately after the copy.
            EXPECT_FALSE(fs::exists(dir.path() / "a"));
            // The old file was written under the same umask, so 0640 is right both for a kept mode
            // and for a new file's mode; the next test tells the two apart.
            EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
            // Never replace: the first free "-N" name.
            Write(dir.path() / "name-1.tif", "taken");
            Write(dir.path() / "b", "third");
            // name.tif and name-1.tif are both taken by now, so the counter has to go on to
            // name-2.tif.
            ASSERT_EQ(ripexport::MoveExportFile(dir / "b", target.string(),
                                                straight | ripexport::kNeverReplace),
                      0);
            EXPECT_EQ(Read(target), "new");
            EXPECT_EQ(Read(dir.path() / "name-2.tif"), "third");
            // Nothing else is left beside them.
            size_t files = 0;
            for (const auto& entry : fs::directory_iterator(dir.path()))
                files += entry.is_regular_file();
            // The three files are name.tif, name-1.tif and name-2.tif. A fourth would be a source
            // or a temporary file left behind.
            EXPECT_EQ(files, 3u) << sameVolume << straight;
        }
    }
}

// A replaced output keeps its mode, narrower or wider than a new file's; a
// new output gets a new file's mode (0666 less the umask), whatever the mode
// of the file it was written in. Every way of moving alike.
TEST(RipOutputFiles, AReplacedOutputKeepsItsModeAndANewOneGetsANewFilesMode)
{
    qeltest::TempDir dir;
    const mode_t before = ::umask(027);
    struct TRestore {
        mode_t mask;
        ~TRestore()
        {
            ::umask(mask);
            ripexport::SetSameVolumeTest(nullptr);
        }
    } restore{before};
    const fs::path target = dir.path() / "page.tif";
    const fs::path fresh = dir.path() / "fresh.tif";
    for (bool sameVolume : {true, false}) {
        ripexport::SetSameVolumeTest([=](const std::string&, const std::string&) { return sameVolume; });
        for (uint64_t straight : {uint64_t(0), ripexport::kStraightMove}) {
            // A new file would get 0640 here, so 0600 is narrower and 0664 is wider than that.
            for (mode_t kept : {mode_t(0600), mode_t(0664)}) {
                SCOPED_TRACE(testing::Message() << sameVolume << " " << straight << " " << std::oct << kept);
                fs::remove_all(dir.path());
                fs::create_directories(dir.path());
                Write(target, "old");
                // chmod sets the mode exactly, without the umask, which would otherwise have cut
                // 0664 down to 0640.
                ASSERT_EQ(::chmod(target.c_str(), kept), 0);
                // Written as the engine's temporary files are: private.
                Write(dir.path() / "a", "new");
                ASSERT_EQ(::chmod((dir.path() / "a").c_str(), 0600), 0);
                ASSERT_EQ(ripexport::MoveExportFile(dir / "a", target.string(), straight), 0);
                EXPECT_EQ(Read(target), "new");
                // The source is 0600, so the round with 0664 shows that the mode is taken from the
                // replaced file and not from the file moved in.
                EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(kept));

                Write(dir.path() / "b", "first");
                ASSERT_EQ(::chmod((dir.path() / "b").c_str(), 0600), 0);
                // fresh.tif does not exist in this round because the folder was emptied above, so
                // this move creates the output instead of replacing one.
                ASSERT_EQ(ripexport::MoveExportFile(dir / "b", fresh.string(), straight), 0);
                EXPECT_EQ(Read(fresh), "first");
                // 0640 differs from the source's 0600: the private mode of the written file must
                // not stay on a new output.
                EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms(0640));
            }
        }
    }
}

// Never replacing: a file another job puts under the free name just before
// this one takes it keeps its bytes; this one takes the next free name.
// Every way of moving alike.
TEST(RipOutputFiles, NeverReplacingPassesOverAFileThatAppearsUnderTheFreeName)
{
    qeltest::TempDir dir;
    struct TRestore {
        // The naming hook set below holds references to this test's locals, so it must not stay
        // installed after the test, whichever way the test ends.
        ~TRestore()
        {
            ripexport::SetSameVolumeTest(nullptr);
            ripexport::SetBeforeNamingTest(nullptr);
        }
    } restore;
    const fs::path target = dir.path() / "name_p2.tif";
    for (bool sameVolume : {true, false}) {
        ripexport::SetSameVolumeTest([=](const std::string&, const std::string&) { return sameVolume; });
        for (uint64_t straight : {uint64_t(0), ripexport::kStraightMove}) {
            SCOPED_TRACE(testing::Message() << sameVolume << " " << straight);
            fs::remove_all(dir.path());
            fs::create_directories(dir.path());
            Write(dir.path() / "a", "new");
            // The hook is given the name about to be taken. It writes the rival file just for
            // name_p2.tif, so the next candidate, name_p2-1.tif, stays free and the search can
            // end.
            ripexport::SetBeforeNamingTest([&](const std::string& name) {
                if (name == target.string())
                    Write(target, "another job's");
            });
            // At the start of the move name_p2.tif is still free, so looking for it beforehand
            // finds nothing in the way. The name has to be taken in a step that fails if it exists
            // by then, after which the move tries the next one.
            ASSERT_EQ(
                ripexport::MoveExportFile(dir / "a", target.string(), straight | ripexport::kNeverReplace),
                0);
            ripexport::SetBeforeNamingTest(nullptr);
            EXPECT_EQ(Read(target), "another job's");
            // The counter goes behind the whole stem, so the page part "_p2" stays as it was.
            EXPECT_EQ(Read(dir.path() / "name_p2-1.tif"), "new");
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(dir.path()))
                names.push_back(entry.path().filename().string());
            // A directory iterator gives no fixed order, so the names are sorted before the whole
            // list is compared. Comparing the list also shows that no temporary file is left.
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"name_p2-1.tif", "name_p2.tif"}));
        }
    }
}

TEST(RipOutputFiles, AFailedCopyLeavesTheOldDestinationAndNoPartialFile)
{
    qeltest::TempDir dir;
    struct TRestore {
        ~TRestore() { ripexport::SetSameVolumeTest(nullptr); }
    } restore;
    // Answering "not the same volume" sends the move down the copying way, where a failure could
    // leave a partly written file.
    ripexport::SetSameVolumeTest([](const std::string&, const std::string&) { return false; });
    const fs::path target = dir.path() / "name.tif";
    Write(target, "old");
    // The source "missing" was never written, so the copy fails at its source with either flag
    // value, and the destination must not have been touched by then.
    for (uint64_t flags : {uint64_t(0), ripexport::kStraightMove})
        EXPECT_EQ(ripexport::MoveExportFile(dir / "missing", target.string(), flags), -1);
    EXPECT_EQ(Read(target), "old");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // A list of one name needs no sorting; a partial or temporary file would show up as a second
    // entry.
    EXPECT_EQ(names, (std::vector<std::string>{"name.tif"}));
}

// --- Pages -------------------------------------------------------------------------------------

TEST(NRipEngineExport, PagesInEachUnitWriteTiffOfThatSizeAndResolution)
{
    struct Case {
        const char* size;
        double dpi;
        const char* units;
        uint32_t width, height;
        double fileDpi;
    };
    // The pixels are the length times the resolution. 25.4mm is one inch, so 300 at 300 dpi, and
    // 1.27cm is half an inch, so 150. At 100 pixels per cm one inch is 2.54 x 100 = 254 pixels,
    // and the file's resolution reads back as 254 dpi. 36pt is half an inch, so 72 at 144 dpi.
    // Sizes without a unit are already pixels.
    const Case cases[] = {
        {R"(width="100" height="50")", 72, "dpi", 100, 50, 72},
        {R"(width="25.4mm" height="1.27cm")", 300, "dpi", 300, 150, 300},
        {R"(width="1in" height="0.5in")", 100, "pixel/cm", 254, 127, 254},
        {R"(width="36pt" height="18pt")", 144, "dpi", 72, 36, 144},
    };
    for (const Case& c : cases) {
        // The output and the layout get the same resolution and units, so no scaling between the
        // two enters the expected sizes.
        TExport t(Output("", c.dpi, c.units), Pages(c.size, 1, c.dpi, c.units));
        ASSERT_EQ(t.Page(0, "page", "tif"), 0) << c.size;
        const riptest::TTiffFacts f = riptest::ReadTiff(t.out / "page.tif");
        // An assertion that stops the test, because the facts below mean nothing if the file could
        // not be opened.
        ASSERT_TRUE(f.open) << c.size;
        EXPECT_EQ(f.width, c.width) << c.size;
        EXPECT_EQ(f.height, c.height) << c.size;
        EXPECT_EQ(f.samples, 3) << c.size;
        EXPECT_EQ(f.bits, 8) << c.size;
        // The half dpi of tolerance leaves room for rounding where the resolution is converted
        // between units.
        EXPECT_NEAR(f.Dpi(), c.fileDpi, 0.5) << c.size;
        EXPECT_EQ(f.compression, COMPRESSION_NONE) << c.size;
        EXPECT_FALSE(f.tiled) << c.size;
        EXPECT_FALSE(f.bigEndian) << c.size;
        // The user's mode, never executable.
        EXPECT_EQ(fs::status(t.out / "page.tif").permissions() & fs::perms::others_exec, fs::perms::none);
    }
}

TEST(NRipEngineExport, TheEncodingOptionsReachTheTiff)
{
    struct Case {
        const char* options;
        uint16_t compression;
        bool tiled;
        uint32_t tileWidth, tileHeight;
    };
    const Case cases[] = {
        {"<CompressionType>LZW</CompressionType>", COMPRESSION_LZW, false, 0, 0},
        {"<CompressionType>deflate</CompressionType><TileWidth>16</TileWidth><TileHeight>32</TileHeight>",
         COMPRESSION_ADOBE_DEFLATE, true, 16, 32},
        // A pyramid's tiles are the writer's to size on a small page.
        {"<ExtraParams>pyramid</ExtraParams>", COMPRESSION_NONE, true, 0, 0},
        // The byte order is accepted; the writer keeps its own.
        {"<ByteOrder>Macintosh</ByteOrder>", COMPRESSION_NONE, false, 0, 0},
    };
    for (const Case& c : cases) {
        TExport t(Output(std::string("<OutputEncodingOptions>") + c.options + "</OutputEncodingOptions>"));
        // The extension in capitals is accepted, and the file keeps the caller's spelling, so it
        // is read back as page.TIF.
        ASSERT_EQ(t.Page(0, "page", "TIF"), 0) << c.options;
        const riptest::TTiffFacts f = riptest::ReadTiff(t.out / "page.TIF");
        ASSERT_TRUE(f.open) << c.options;
        EXPECT_EQ(f.compression, c.compression) << c.options;
        EXPECT_EQ(f.tiled, c.tiled) << c.options;
        // The pyramid row is tiled but names no sizes, so its size checks are skipped. The strip
        // rows go on and require both tile sizes to read as 0.
        if (c.tileWidth == 0 && c.tiled)
            continue;
        EXPECT_EQ(f.tileWidth, c.tileWidth) << c.options;
        EXPECT_EQ(f.tileHeight, c.tileHeight) << c.options;
    }
}

// Tiles the writer cannot make, as an output path's ":tile,WxH" or a print
// scheme gives them past the ticket's check, are refused before the page is
// written, in the ticket's words: before, 24 failed in the image library's
// words and -16 was written in tiles of the default size, the library's
// warnings on standard error.
TEST(NRipEngineExport, TilesTheWriterCannotMakeAreRefusedBeforeItWrites)
{
    // `refused` is the setting and value quoted in the message. The two rows break different
    // rules: 24 is above 16 but no multiple of it, while -16 is a multiple but below the least
    // size.
    const struct {
        const char* sizes;
        const char* refused;
    } cases[] = {
        {"<TileWidth>24</TileWidth><TileHeight>16</TileHeight>", "TileWidth 24"},
        {"<TileWidth>16</TileWidth><TileHeight>-16</TileHeight>", "TileHeight -16"},
    };
    for (const auto& c : cases) {
        TExport t(Output(std::string("<OutputEncodingOptions>") + c.sizes + "</OutputEncodingOptions>"));
        // Has to exist before the page is exported, since the refusal is reported during that
        // call.
        riptest::TCapturedErrors errors;
        EXPECT_EQ(t.Page(0, "page", "tif"), -1) << c.sizes;
        const std::string said = "Output OutputEncodingOptions " + std::string(c.refused) +
                                 " is no size of a TIFF file's tiles (a whole number of pixels from 16 to "
                                 "1000000 in steps of 16, or 0 for a file in strips)";
        // The whole list is searched, so the message need not be the last one. On a failure the
        // last captured text is printed, guarded because back() on an empty vector is undefined.
        EXPECT_NE(std::find(errors.texts.begin(), errors.texts.end(), said), errors.texts.end())
            << c.sizes << ": " << (errors.texts.empty() ? "" : errors.texts.back());
        // The fixture made the folder empty, so this also rules out a file that was begun and then
        // given up.
        EXPECT_TRUE(fs::is_empty(t.out)) << c.sizes;
    }
}

TEST(NRipEngineExport, SplitOnTheJobWritesOneFileAChannel)
{
    TExport t(Output("<Split>ENABLED</Split>"));
    ASSERT_EQ(t.Page(0, "page", "tif"), 0);
    // The files are numbered from 1, so an RGB page gives page_1.tif to page_3.tif, each with one
    // sample per pixel.
    for (int band = 1; band <= 3; ++band) {
        const riptest::TTiffFacts f = riptest::ReadTiff(t.out / ("page_" + std::to_string(band) + ".tif"));
        EXPECT_TRUE(f.open && f.samples == 1) << band;
    }
    // The split files take the place of the joined one; they are not written in addition to it.
    EXPECT_FALSE(fs::exists(t.out / "page.tif"));
}

TEST(NRipEngineExport, EncodersByNameWithCase)
{
    TExport t(Output("<OutputEncodingOptions><CompressionValue>90</CompressionValue></OutputEncodingOptions>"));
    riptest::TCapturedErrors errors;
    // "tif" and "TIF" are accepted in the tests above, but the mixed "Tif" is not, although
    // WriterFor itself ignores case.
    EXPECT_EQ(t.Page(0, "page", "Tif"), -1);
    // Guards the back() on the next line, which is undefined for an empty vector.
    ASSERT_FALSE(errors.texts.empty());
    EXPECT_NE(errors.texts.back().find("RipEngine export to disk error. Encoding not supported"), std::string::npos);
    EXPECT_FALSE(fs::exists(t.out / "page.Tif"));
    for (const char* extension : {"jpg", "png", "psd", "v", "ppm"}) {
        ASSERT_EQ(t.Page(0, "page", extension), 0) << extension;
        // The null pointer ends libvips' list of optional arguments and must be there even when no
        // option is given.
        VipsImage* image = vips_image_new_from_file((t.out / ("page." + std::string(extension))).c_str(), nullptr);
        ASSERT_TRUE(image) << extension << vips_error_buffer();
        EXPECT_EQ(image->Xsize, 100) << extension;
        // The image returned by libvips belongs to the caller, who has to release this reference.
        g_object_unref(image);
    }
}

TEST(NRipEngineExport, AFormatThatCannotHoldEveryChannelOfThePageIsRefusedBeforeItWrites)
{
    struct TRow {
        const char* space;
        const char* extension;
        const char* refusal; // empty: written
    };
    // The number of channels alone does not decide: a MULTICHANNEL page has 3, as RGB does, yet
    // PNG and JPEG refuse it because its channels are ink plates. CMYK goes into a JPEG but not
    // into a PNG or PPM. The last four rows are the counterparts that must still be written.
    const TRow rows[] = {
        // "@": the output file.
        {"MULTICHANNEL", "png",
         "The page 1 has 3 channels (ink plates), which the output @, a PNG file, cannot hold (it holds "
         "grey, "
         "grey and alpha, RGB or RGBA); write the page as TIFF, PSD, PSB or VIPS (OutputFormat tif, psd, psb "
         "or "
         "vips)"},
        {"MULTICHANNEL", "jpg",
         "The page 1 has 3 channels (ink plates), which the output @, a JPEG file, cannot hold (it holds "
         "grey, "
         "RGB or CMYK); write the page as TIFF, PSD, PSB or VIPS (OutputFormat tif, psd, psb or vips)"},
        {"CMYK", "ppm",
         "The page 1 has 4 channels (CMYK), which the output @, a PPM file, cannot hold (it holds grey or "
         "RGB); "
         "write the page as TIFF, PSD, PSB or VIPS (OutputFormat tif, psd, psb or vips)"},
        {"CMYK", "PNG",
         "The page 1 has 4 channels (CMYK), which the output @, a PNG file, cannot hold (it holds grey, grey "
         "and alpha, RGB or RGBA); write the page as TIFF, PSD, PSB or VIPS (OutputFormat tif, psd, psb or "
         "vips)"},
        {"MULTICHANNEL", "psd", ""},
        {"MULTICHANNEL", "v", ""},
        {"CMYK", "jpg", ""},
        {"GRAY", "png", ""},
    };
    for (const TRow& row : rows) {
        TExport t(Output("", 72, "dpi", row.space));
        riptest::TCapturedErrors errors;
        const int result = t.Page(0, "page", row.extension);
        // Looks at the first character of the text: an empty refusal holds just the terminating
        // zero, which is false and selects the branch for a written page.
        if (*row.refusal) {
            std::string refusal = row.refusal;
            // The temporary folder differs from run to run, so the path is filled in here. A
            // refusal in the table needs its "@": without one find gives npos and replace throws.
            refusal.replace(refusal.find('@'), 1, (t.out / ("page." + std::string(row.extension))).string());
            EXPECT_EQ(result, -1) << row.space << " " << row.extension;
            EXPECT_NE(std::find(errors.texts.begin(), errors.texts.end(), refusal), errors.texts.end())
                << row.space << " " << row.extension << ": "
                << (errors.texts.empty() ? "" : errors.texts.back());
            EXPECT_TRUE(fs::is_empty(t.out)) << row.space << " " << row.extension;
        } else {
            EXPECT_EQ(result, 0) << row.space << " " << row.extension;
            EXPECT_TRUE(fs::is_regular_file(t.out / ("page." + std::string(row.extension))));
        }
    }
}

TEST(NRipEngineExport, ACmykJpegCarriesNoProfile)
{
    TExport t(Output("", 72, "dpi", "CMYK"));
    ASSERT_EQ(t.Page(0, "cmyk", "jpg"), 0);
    VipsImage* image = vips_image_new_from_file((t.out / "cmyk.jpg").c_str(), nullptr);
    ASSERT_TRUE(image) << vips_error_buffer();
    // Four bands show that the page was stored as CMYK and not converted to RGB on the way.
    EXPECT_EQ(image->Bands, 4);
    // vips_image_get_typeof returns 0 for a field the image does not have, so a false value means
    // there is no embedded ICC profile.
    EXPECT_FALSE(vips_image_get_typeof(image, VIPS_META_ICC_NAME));
    g_object_unref(image);
}

TEST(NRipEngineExport, EmptyNamePartsComeFromTheOutputThenTheTicket)
{
    TExport t(Output("<OutputFormat>png</OutputFormat>"));
    NPath folder;
    NString name;
    NString extension;
    ASSERT_EQ(t.engine->PageCount(), 1);
    // Fills the empty arguments in place: the folder and the name "ticket" come from the path
    // given with SetFileName, and "png" comes from OutputFormat. The folder comes back with a
    // slash at its end.
    ASSERT_EQ(t.engine->_composeOutputFileName(folder, name, extension), 0);
    EXPECT_EQ(Str(folder), t.dir.path().string() + "/");
    EXPECT_EQ(Str(name), "ticket");
    EXPECT_EQ(Str(extension), "png");
    ASSERT_EQ(t.engine->ExportToDisk(0, folder, name, extension, false), 0);
    EXPECT_TRUE(fs::exists(t.dir.path() / "ticket.png"));
    // The caller's values stay as they were.
    NPath none;
    NString empty;
    NString noExtension;
    // Here the empty parts go straight to ExportToDisk, which has to work out the same defaults on
    // its own.
    ASSERT_EQ(t.engine->ExportToDisk(0, none, empty, noExtension, false), 0);
    // Unlike _composeOutputFileName, the export leaves its argument empty, so a caller can use the
    // same variables for another page without carrying over the first one's folder.
    EXPECT_TRUE(none.Empty());
}

// --- The job -----------------------------------------------------------------------------------

TEST(NRipEngineExport, TheJobAsAFolderReplacesOnlyItsOwnTarget)
{
    TExport t;
    const fs::path destination = t.dir.path() / "dest";
    // The target folder already exists with a foreign file in it, so the export has to deal with a
    // folder that is not empty.
    fs::create_directories(destination / "job");
    Write(destination / "job" / "stale.txt", "old");
    // The Utf8Marked temporary lives until the end of the full expression, so its c_str() is valid
    // for the whole call but must not be kept beyond it. The flags 0 ask for a plain folder.
    ASSERT_EQ(t.engine->Export(qeltest::Utf8Marked(destination).c_str(), "job", 0, true), 0);
    EXPECT_TRUE(fs::exists(destination / "job" / "job.xml"));
    // The old folder is replaced as a whole, not merged with the new one, so a file of the earlier
    // content must be gone.
    EXPECT_FALSE(fs::exists(destination / "job" / "stale.txt"));
    // A name that leaves the destination never deletes what is there.
    fs::create_directories(t.dir.path() / "outside");
    Write(t.dir.path() / "outside" / "keep.txt", "mine");
    // dest/../outside exists and holds a file. Since a target is replaced as a whole, accepting
    // this name would have removed that folder.
    EXPECT_EQ(t.engine->Export(qeltest::Utf8Marked(destination).c_str(), "../outside", 0, true), -1);
    EXPECT_EQ(Read(t.dir.path() / "outside" / "keep.txt"), "mine");
    // With an empty name the target would be the destination itself, so it is refused in the same
    // way.
    EXPECT_EQ(t.engine->Export(qeltest::Utf8Marked(destination).c_str(), "", 0, true), -1);
}

TEST(NRipEngineExport, TheJobAsAContainerIsNamedNumberedAndStoredOrDeflated)
{
    TExport t;
    const fs::path destination = t.dir.path() / "dest";
    fs::create_directories(destination);
    // The name already ends in the container's extension, in capitals: the file becomes job.xjb,
    // with neither a second extension nor the capitals.
    ASSERT_EQ(t.engine->Export(qeltest::Utf8Marked(destination).c_str(), "job.XJB",
                               NRipEngine::kExportContainer, true),
              0);
    ASSERT_TRUE(fs::exists(destination / "job.xjb"));
    EXPECT_EQ(fs::status(destination / "job.xjb").permissions() & fs::perms::owner_exec, fs::perms::none);
    // The local header's method: 0 stored, 8 deflated.
    auto method = [](const fs::path& path) {
        // A ZIP local header holds a signature of 4 bytes, 2 bytes of version and 2 of flags, so
        // the method starts at offset 8. It is stored low byte first, and that byte is enough to
        // tell 0 from 8. A missing file reads as empty and gives -1, which matches neither.
        const std::string bytes = Read(path);
        return bytes.size() > 9 ? int(static_cast<unsigned char>(bytes[8])) : -1;
    };
    // kExportDeflate was not given, so the entries are stored without compression.
    EXPECT_EQ(method(destination / "job.xjb"), 0);
    {
        // The block closes the archive before the later exports put a new file under the same
        // name.
        NUnzipFile zip(NString((destination / "job.xjb").c_str(), NString::kEncodingUTF8), NString());
        std::vector<NString> names;
        zip.Content(names);
        bool ticket = false;
        // The entries lie under a folder named like the container without its extension, so the
        // ticket is job/job.xml.
        for (const NString& name : names)
            ticket = ticket || Str(name) == "job/job.xml";
        EXPECT_TRUE(ticket);
    }
    // job.xjb exists from the first export, so with this file the first free number is 2.
    Write(destination / "job-1.xjb", "taken");
    ASSERT_EQ(t.engine->Export(qeltest::Utf8Marked(destination).c_str(), "job",
                               NRipEngine::kExportContainer | NRipEngine::kExportNumbered |
                                   NRipEngine::kExportDeflate,
                               true),
              0);
    EXPECT_EQ(method(destination / "job-2.xjb"), 8);
    EXPECT_EQ(Read(destination / "job-1.xjb"), "taken");
    // Without numbering the container replaces the old one.
    const std::string first = Read(destination / "job.xjb");
    ASSERT_EQ(t.engine->Export(qeltest::Utf8Marked(destination).c_str(), "job",
                               NRipEngine::kExportContainer | NRipEngine::kExportDeflate, true),
              0);
    // The first container was stored and this one is deflated, so the bytes must differ if the
    // file was really replaced.
    EXPECT_NE(Read(destination / "job.xjb"), first);
    EXPECT_FALSE(fs::exists(destination / "job-3.xjb"));
    // An empty destination is refused instead of being taken as the current folder.
    EXPECT_EQ(t.engine->Export("", "job", NRipEngine::kExportContainer, true), -1);
}

// An export's destination is where its user names it, through a link too;
// the folders it lacks are made one at a time, none through a link: a part
// swapped for a link while they are made fails the export naming the
// folder, and nothing is made or written where the link leads, as a job and
// as a container.
TEST(NRipEngineExport, NoFolderOfTheDestinationIsMadeOrWrittenThroughALink)
{
    // A null `written` has two effects: the round expects a refusal, and it installs the hook that
    // swaps a folder for a link.
    struct Case {
        const char* what;
        const char* below; // below the destination
        unsigned long flags;
        const char* written; // below `elsewhere`, or null when refused
    };
    const Case cases[] = {
        {"a container into a link the user named", "linked", NRipEngine::kExportContainer, "job.xjb"},
        {"a container below a link the user named", "linked/deeper/a", NRipEngine::kExportContainer,
         "deeper/a/job.xjb"},
        {"a job into a link the user named", "linked", 0, "job"},
        {"a container below a folder swapped while made", "made/deeper/a", NRipEngine::kExportContainer,
         nullptr},
        {"a job below a folder swapped while made", "made/deeper/a", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TExport t;
        const fs::path away = t.dir.path() / "elsewhere";
        fs::create_directories(away);
        const fs::path destination = t.dir.path() / "dest";
        fs::create_directories(destination);
        // This link exists before the export starts, so it is part of the path the user named and
        // may be followed. The hook's link appears during the export and may not.
        fs::create_directory_symlink(away, destination / "linked");
        // Where the export is to make its first folder, a link to `away`
        // is put in once the folder above has been reached.
        const fs::path swapped = destination / "made";
        // The hook is a plain function pointer, so the lambda cannot capture anything and rebuilds
        // both paths from the folder it is given. The unary plus turns the lambda into a pointer,
        // which gives both sides of the conditional a common type.
        qelfolders::gFolderReachedForTests = c.written ? nullptr : +[](const std::string& folder) {
            // Reacts just to the destination folder itself: "dest" has been reached and "made" is
            // the next one to be made, so the link is in place before that step.
            if (fs::path(folder).filename() == "dest")
                fs::create_directory_symlink(fs::path(folder).parent_path() / "elsewhere",
                                             fs::path(folder) / "made");
        };
        riptest::TCapturedErrors errors;
        const int result =
            t.engine->Export(qeltest::Utf8Marked(destination / c.below).c_str(), "job", c.flags, true);
        // The pointer is global, so it is cleared before the checks, where a failed ASSERT_ would
        // leave the round early.
        qelfolders::gFolderReachedForTests = nullptr;
        if (c.written) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(fs::exists(away / c.written));
            continue;
        }
        EXPECT_EQ(result, -1);
        // Exactly one message: the refusal is not followed by further errors from later steps. It
        // also makes errors.texts[0] valid below.
        ASSERT_EQ(errors.texts.size(), 1u);
        // rfind with position 0 tries a match at the very start alone, so a result of 0 means the
        // text begins with these words.
        EXPECT_EQ(errors.texts[0].rfind("RipEngine export error. The destination folder ", 0), 0u)
            << errors.texts[0];
        EXPECT_NE(errors.texts[0].find("has a link in its path; nothing of the job is exported there"),
                  std::string::npos)
            << errors.texts[0];
        EXPECT_TRUE(fs::is_empty(away));
        // The link still being there shows that the swap did take place, so the refusal was tested
        // against it, and that the export did not remove it.
        EXPECT_TRUE(fs::is_symlink(swapped));
    }
}

TEST(NRipEngineExport, PreviewsAndInformationGoBesideTheTicket)
{
    TExport t(Output(), Pages(R"(width="100" height="50")", 2));
    const fs::path destination = t.dir.path() / "dest";
    // Where two preview flags are set, the smaller one counts: 128 with 512 gives 128.
    for (auto [flags, side] : {std::pair{NRipEngine::kExportPreview128 | NRipEngine::kExportPreview512, 128},
                               std::pair{NRipEngine::kExportPreview256, 256},
                               std::pair{NRipEngine::kExportPreview1024, 1024}}) {
        // The destination does not exist in the first round and is made by the export. The later
        // rounds replace the same job folder, so each one checks its own previews.
        ASSERT_EQ(t.engine->Export(qeltest::Utf8Marked(destination).c_str(), "job",
                                   flags | NRipEngine::kExportInfo, true),
                  0);
        EXPECT_TRUE(fs::is_directory(destination / "job" / "_info"));
        EXPECT_NE(Read(destination / "job" / "_info" / "jobInfo.xml").find("<JobInfo"), std::string::npos);
        // The information and preview files count pages from 0, as the engine does, and not from
        // the 1 that the layout's Ids start with.
        for (int page : {0, 1}) {
            EXPECT_NE(Read(destination / "job" / "_info" / ("pageInfo_" + std::to_string(page) + ".xml"))
                          .find("<PageInfo"),
                      std::string::npos)
                << page;
            const fs::path preview = destination / "job" / "_preview" / ("page_" + std::to_string(page) + ".jpg");
            VipsImage* image = vips_image_new_from_file(preview.c_str(), nullptr);
            ASSERT_TRUE(image) << preview << vips_error_buffer();
            // The side is the width of the 100 x 50 page, and the height follows its proportions:
            // 128 x 64, 256 x 128, 1024 x 512. The page is scaled up where the preview is larger.
            EXPECT_EQ(image->Xsize, side) << flags;
            EXPECT_EQ(image->Ysize, side / 2) << flags;
            g_object_unref(image);
        }
    }
}

TEST(NRipEngineExport, AStoredPreviewIsCopiedAndThePagesWithoutOneAreRendered)
{
    TExport t(Output(), Pages(R"(width="100" height="50")", 2));
    // The job's own preview of page 0, of a size no preview flag asks for.
    fs::create_directories(t.dir.path() / "_preview");
    // 40 x 20 pixels of 3 bytes each, 2400 bytes in all, every one a middle grey.
    std::vector<unsigned char> grey(size_t(40 * 20 * 3), 128);
    // libvips does not copy this memory, so `grey` has to stay alive and unchanged until the image
    // has been written and released.
    VipsImage* stored = vips_image_new_from_memory(grey.data(), grey.size(), 40, 20, 3, VIPS_FORMAT_UCHAR);
    ASSERT_TRUE(stored);
    const fs::path storedPath = t.dir.path() / "_preview" / "page_0.jpg";
    ASSERT_EQ(vips_image_write_to_file(stored, storedPath.c_str(), nullptr), 0) << vips_error_buffer();
    g_object_unref(stored);
    const fs::path destination = t.dir.path() / "dest";
    ASSERT_EQ(t.engine->Export(qeltest::Utf8Marked(destination).c_str(), "job", NRipEngine::kExportPreview128,
                               true),
              0);
    const fs::path previews = destination / "job" / "_preview";
    // Equal bytes show a plain copy: a preview decoded and encoded again, or rendered at 128,
    // would differ from the stored 40 x 20 file.
    EXPECT_EQ(Read(previews / "page_0.jpg"), Read(storedPath));
    VipsImage* rendered = vips_image_new_from_file((previews / "page_1.jpg").c_str(), nullptr);
    ASSERT_TRUE(rendered) << vips_error_buffer();
    // Page 1 has no stored preview, so it is rendered at the size the flag asks for: 128 wide and,
    // at the page's proportions, 64 high.
    EXPECT_EQ(rendered->Xsize, 128);
    EXPECT_EQ(rendered->Ysize, 64);
    g_object_unref(rendered);
    // The pages are at their own scale again: an export writes 100 x 50.
    NPath out(t.out.string() + "/", NString::kEncodingUTF8);
    NString name("page");
    NString tif("tif");
    ASSERT_EQ(t.engine->ExportToDisk(0, out, name, tif, false), 0);
    EXPECT_EQ(riptest::ReadTiff(t.out / "page.tif").width, 100u);
}

// Delivered by the folder's descriptor: the file takes its name, or the
// next free one, or with kOnlyThisName fails where its name is taken; a
// folder whose path holds a link (one put in place of a folder while the
// job ran) fails the move and nothing is written where the link leads. The
// written file stays where it was whenever nothing was delivered.
TEST(RipOutputFiles, DeliveringByTheFoldersDescriptorFollowsNoLink)
{
    qeltest::TempDir dir;
    // With kNoLinkInFolder a link anywhere in the folder's path fails the move, so links that lead
    // to the temporary folder itself are resolved first.
    const fs::path out = fs::canonical(dir.path()) / "out";
    fs::create_directories(out);
    const uint64_t flags = ripexport::kNeverReplace | ripexport::kNoLinkInFolder;
    Write(dir.path() / "a", "first");
    struct stat work {};
    // The file's inode is noted before the move, because afterwards its old path is gone.
    ASSERT_EQ(::stat((dir.path() / "a").c_str(), &work), 0);
    ASSERT_EQ(ripexport::MoveExportFile(dir / "a", (out / "name.tif").string(), flags), 0);
    EXPECT_EQ(Read(out / "name.tif"), "first");
    EXPECT_FALSE(fs::exists(dir.path() / "a"));
    // On one volume the written file itself moves in: its bytes are not
    // copied again.
    struct stat delivered {};
    ASSERT_EQ(::stat((out / "name.tif").c_str(), &delivered), 0);
    EXPECT_EQ(delivered.st_ino, work.st_ino);
    // The umask is not set in this test, so the expected mode comes from OutputFileMode and not
    // from a fixed number.
    EXPECT_EQ(fs::status(out / "name.tif").permissions() & fs::perms::all,
              fs::perms(ripexport::OutputFileMode()));
    Write(dir.path() / "a", "second");
    ASSERT_EQ(ripexport::MoveExportFile(dir / "a", (out / "name.tif").string(), flags), 0);
    EXPECT_EQ(Read(out / "name-1.tif"), "second");
    Write(dir.path() / "a", "third");
    // name.tif is taken, and kOnlyThisName forbids moving on to name-2.tif, so the move fails and
    // "a" stays for the loop below.
    EXPECT_NE(ripexport::MoveExportFile(dir / "a", (out / "name.tif").string(), flags | ripexport::kOnlyThisName),
              0);
    EXPECT_EQ(Read(dir.path() / "a"), "third");

    fs::create_directories(dir.path() / "private");
    fs::create_directories(out / "real");
    fs::create_symlink(dir.path() / "private", out / "linked");
    // This link leads to a folder within `out`, yet it is refused just as the one leading outside
    // is: what counts is that the path holds a link, not where it ends.
    fs::create_symlink(out / "real", out / "inside");
    // In "linked/deeper" the link is in the middle of the path and the last folder does not exist
    // behind it.
    for (const char* folder : {"linked", "inside", "linked/deeper"}) {
        SCOPED_TRACE(folder);
        EXPECT_NE(ripexport::MoveExportFile(dir / "a", (out / folder / "name.tif").string(), flags), 0);
        EXPECT_EQ(Read(dir.path() / "a"), "third");
    }
    // An empty folder also shows that "deeper" was not created through the link.
    EXPECT_TRUE(fs::is_empty(dir.path() / "private"));
    EXPECT_TRUE(fs::is_empty(out / "real"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The hyphen sorts before the dot, so name-1.tif comes before name.tif. The five entries are
    // the two delivered files, the real folder and the two links, with no temporary file left over
    // from the refused moves.
    EXPECT_EQ(names, (std::vector<std::string>{"inside", "linked", "name-1.tif", "name.tif", "real"}));
}
