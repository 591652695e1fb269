// qelPdfPage as its users run it: the sample page at print resolution
// against Ghostscript's own rendering, and what the program says, and with
// which exit status, about files it cannot render or that print as they are
// interpreted.

#include "PdfFixtures.h"
#include "PeerProgram.h"
#include "RefusedPdfs.h"
#include "RenderedPages.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

qeltest::ProgramRun page(const std::string& file, const std::string& out, const std::string& dpi)
{
    return qeltest::RunProgram({QEL_PDFPAGE_PROGRAM, file, out, dpi});
}

} // namespace

TEST(QelPdfPage, SamplePageAtPrintResolutionEqualsGhostscript)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    qeltest::TempDir dir;
    const std::string sample = std::string(QEL_SAMPLES_DIR) + "/page.pdf";
    // 298 x 420 points: 1241 x 1750 pixels at 300 dpi, several of
    // Ghostscript's bands.
    const qeltest::ProgramRun ours = page(sample, dir / "page.tif", "300");
    ASSERT_TRUE(ours.ok()) << ours.err;
    EXPECT_NE(ours.out.find("1241 x 1750 pixels"), std::string::npos) << ours.out;
    const qeltest::ProgramRun peer = qeltest::RunProgram(
        {gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=tiff24nc", "-r300", "-g1241x1750",
         "-dFIXEDMEDIA", "-dUseCropBox", "-o", dir / "peer.tif", sample});
    ASSERT_TRUE(peer.ok()) << peer.err;
    const pdffixture::TPage mine = pdffixture::ReadTiff(dir / "page.tif"),
                            theirs = pdffixture::ReadTiff(dir / "peer.tif");
    ASSERT_EQ(mine.width, theirs.width);
    ASSERT_EQ(mine.height, theirs.height);
    for (int c = 0; c < 3; c++)
        EXPECT_EQ(pdffixture::FirstDifferentRow(mine, c, theirs, c, false), -1) << "channel " << c;
}

// Pages turned by /Rotate and cropped come out as Ghostscript shows them on
// a page of its own choosing: their size and every pixel.
TEST(QelPdfPage, TurnedAndCroppedPagesEqualGhostscript)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    qeltest::TempDir dir;
    for (const int degrees : {0, 90, 180, 270})
        for (const bool cropped : {false, true}) {
            const std::string name = std::to_string(degrees) + (cropped ? "c" : "");
            const std::string file = dir.write(name + ".pdf", pdffixture::TurnedPage(degrees, cropped));
            const qeltest::ProgramRun ours = page(file, dir / (name + ".tif"), "100");
            ASSERT_TRUE(ours.ok()) << name << ": " << ours.err;
            const qeltest::ProgramRun peer =
                qeltest::RunProgram({gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=tiff24nc",
                                     "-r100", "-dUseCropBox", "-o", dir / (name + "-peer.tif"), file});
            ASSERT_TRUE(peer.ok()) << peer.err;
            const pdffixture::TPage mine = pdffixture::ReadTiff(dir / (name + ".tif")),
                                    theirs = pdffixture::ReadTiff(dir / (name + "-peer.tif"));
            ASSERT_EQ(mine.width, theirs.width) << name;
            ASSERT_EQ(mine.height, theirs.height) << name;
            for (int c = 0; c < 3; c++)
                EXPECT_EQ(pdffixture::FirstDifferentRow(mine, c, theirs, c, false), -1)
                    << name << " channel " << c;
        }
}

// A page of a unit of its own (/UserUnit) comes out at its printed size,
// every box it is cut or turned by scaled by the unit, and shows its whole
// drawing: size and every pixel as Ghostscript renders the same file at 72
// dpi (before, a page of 100 x 50 units of 2 points was written 100 x 50
// pixels, its drawing's lower left quarter).
TEST(QelPdfPage, APageOfAUnitOfItsOwnComesOutAtItsPrintedSizeAsGhostscriptRendersIt)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    qeltest::TempDir dir;
    const struct {
        double unit; // 0: no /UserUnit
        int degrees;
        bool cropped;
        int width, height; // in pixels at 72 dpi
    } cases[] = {{0, 0, false, 100, 50},   {1, 0, false, 100, 50},  {2, 0, false, 200, 100},
                 {0.5, 0, false, 50, 25},  {3, 0, false, 300, 150}, {2, 0, true, 160, 80},
                 {3, 0, true, 240, 120},   {0.5, 0, true, 40, 20},  {2, 90, true, 80, 160},
                 {3, 270, false, 150, 300}};
    for (const auto& c : cases) {
        const std::string name = "unit" + std::to_string(int(c.unit * 10)) + "-" + std::to_string(c.degrees) +
                                 (c.cropped ? "c" : "");
        const std::string file = dir.write(name + ".pdf", pdffixture::UnitPage(c.unit, c.degrees, c.cropped));
        const qeltest::ProgramRun ours = page(file, dir / (name + ".tif"), "72");
        ASSERT_TRUE(ours.ok()) << name << ": " << ours.err;
        EXPECT_NE(ours.out.find(std::to_string(c.width) + " x " + std::to_string(c.height) + " pixels"),
                  std::string::npos)
            << name << ": " << ours.out;
        const qeltest::ProgramRun peer =
            qeltest::RunProgram({gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=tiff24nc",
                                 "-r72", "-dUseCropBox", "-o", dir / (name + "-peer.tif"), file});
        ASSERT_TRUE(peer.ok()) << name << ": " << peer.err;
        const pdffixture::TPage mine = pdffixture::ReadTiff(dir / (name + ".tif")),
                                theirs = pdffixture::ReadTiff(dir / (name + "-peer.tif"));
        ASSERT_EQ(theirs.width, c.width) << name;
        ASSERT_EQ(theirs.height, c.height) << name;
        ASSERT_EQ(mine.width, theirs.width) << name;
        ASSERT_EQ(mine.height, theirs.height) << name;
        for (int channel = 0; channel < 3; channel++)
            EXPECT_EQ(pdffixture::FirstDifferentRow(mine, channel, theirs, channel, false), -1)
                << name << " channel " << channel;
    }
}

TEST(QelPdfPage, MissingAndForeignFilesAreNamedAsSuch)
{
    qeltest::TempDir dir;
    struct Case {
        std::string file, message;
    };
    std::filesystem::create_directory(dir / "folder.pdf");
    for (const Case& c : {Case{dir / "missing.pdf", ": not found"},
                          Case{dir.write("text.pdf", "no page here\n"), ": not a PDF or PostScript file"},
                          Case{dir / "folder.pdf", ": not a PDF or PostScript file"}}) {
        const qeltest::ProgramRun run = page(c.file, dir / "none.tif", "72");
        EXPECT_TRUE(run.started);
        EXPECT_NE(run.exitStatus, 0) << c.file;
        EXPECT_EQ(run.err, "qelPdfPage: " + c.file + c.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "none.tif")) << c.file;
    }
}

// The page of `file` at 72 dpi as Ghostscript renders it against ours: the
// same size and every pixel.
void expectGhostscriptsPage(const std::string& gs, const qeltest::TempDir& dir, const std::string& file,
                            const std::string& ours)
{
    const qeltest::ProgramRun peer =
        qeltest::RunProgram({gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=tiff24nc", "-r72",
                             "-dUseCropBox", "-o", dir / "peer.tif", file});
    ASSERT_TRUE(peer.ok()) << peer.err;
    const pdffixture::TPage mine = pdffixture::ReadTiff(ours),
                            theirs = pdffixture::ReadTiff(dir / "peer.tif");
    ASSERT_EQ(mine.width, theirs.width);
    ASSERT_EQ(mine.height, theirs.height);
    for (int c = 0; c < 3; c++)
        EXPECT_EQ(pdffixture::FirstDifferentRow(mine, c, theirs, c, false), -1) << "channel " << c;
}

// A PDF cut short (half of the sample, written by another program), whose
// structure qpdf cannot recover: drawn as Ghostscript draws it, the first
// line on standard error the warning that it was repaired, naming the file
// once.
TEST(QelPdfPage, ACutPdfIsDrawnAsGhostscriptRepairsItWithAWarning)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    qeltest::TempDir dir;
    std::ifstream in(std::string(QEL_SAMPLES_DIR) + "/page.pdf", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(whole.size(), 500u);
    const std::string cut = dir.write("cut.pdf", whole.substr(0, whole.size() / 2));
    const qeltest::ProgramRun run = page(cut, dir / "cut.tif", "72");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(
        run.err.substr(0, run.err.find('\n')),
        "qelPdfPage: " + cut +
            " is damaged (unable to find trailer dictionary while recovering damaged file) and is drawn as "
            "Ghostscript repairs it")
        << run.err;
    expectGhostscriptsPage(gs, dir, cut, dir / "cut.tif");
}

// Damaged PDFs Ghostscript draws: each drawn as Ghostscript draws the same
// file, with one warning line where qpdf could not repair it (and none
// where it could).
TEST(QelPdfPage, ADamagedPdfGhostscriptDrawsIsDrawnAsItDrawsIt)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    qeltest::TempDir dir;
    const std::vector<pdffixture::TRepairedPdf> files = pdffixture::RepairedPdfs(dir, gs);
    ASSERT_FALSE(files.empty()) << "Ghostscript did not write the files";
    for (const pdffixture::TRepairedPdf& file : files) {
        SCOPED_TRACE(file.what);
        const qeltest::ProgramRun run = page(file.path, dir / "page.tif", "72");
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err,
                  file.warning.empty() ? "" : "qelPdfPage: " + file.path + " " + file.warning + "\n");
        EXPECT_EQ(run.out, dir / "page.tif" + ": 200 x 100 pixels at 72 dpi\n");
        expectGhostscriptsPage(gs, dir, file.path, dir / "page.tif");
    }
}

// PDFs Ghostscript wrote that cannot be drawn (a password, no page, the
// damage): each refused in one line with the program's prefix that says
// what the file is and why, nothing written.
TEST(QelPdfPage, APdfThatCannotBeDrawnIsRefusedInOneLineSayingWhy)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    qeltest::TempDir dir;
    const std::vector<pdffixture::TRefusedPdf> files = pdffixture::RefusedPdfs(dir, gs);
    ASSERT_FALSE(files.empty()) << "Ghostscript did not write the files";
    for (const pdffixture::TRefusedPdf& file : files) {
        SCOPED_TRACE(file.what);
        const qeltest::ProgramRun run = page(file.path, dir / "none.tif", "72");
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(run.err, "qelPdfPage: " + file.path + " " + file.reason + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(dir / "none.tif"));
    }
}

// An output the program cannot write is refused with the system's reason.
TEST(QelPdfPage, AnOutputThatCannotBeWrittenSaysWhy)
{
    qeltest::TempDir dir;
    const std::string out = dir / "no folder/x.tif";
    const qeltest::ProgramRun run = page(std::string(QEL_SAMPLES_DIR) + "/page.pdf", out, "72");
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    // The reason is the system's, in the user's language.
    const std::string said = "qelPdfPage: " + out + ": cannot write: ";
    EXPECT_EQ(run.err.rfind(said, 0), 0u) << run.err;
    EXPECT_GT(run.err.size(), said.size() + 1) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

TEST(QelPdfPage, WhatAPostScriptJobPrintsIsShownAsItStands)
{
    qeltest::TempDir dir;
    const std::string ps =
        dir.write("talks.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n%%EndComments\n"
                               "(Before Drawing) ==\n0 0 1 setrgbcolor 10 10 50 20 rectfill\n"
                               "(After Drawing) print flush\nshowpage\n");
    const qeltest::ProgramRun run = page(ps, dir / "talks.tif", "72");
    ASSERT_TRUE(run.ok()) << run.out << run.err;
    // On standard error: standard output holds only the line the program
    // promises, whatever the document prints.
    EXPECT_EQ(run.out, (dir / "talks.tif") + ": 100 x 50 pixels at 72 dpi\n");
    EXPECT_EQ(run.err, "(Before Drawing)\nAfter Drawing");
}

TEST(QelPdfPage, APostScriptPagesTemporaryFilesLieInTheRunsOwnFolderAndGoWithIt)
{
    qeltest::TempDir dir;
    const std::filesystem::path shared = dir.path() / "shared-tmp";
    std::filesystem::create_directories(shared);
    const std::string user = "qel-" + std::to_string(::geteuid());
    // An undefined name fails the page unless its .tempfile lies in the
    // run's own folder.
    const std::string ps =
        dir.write("tempfile.eps",
                  "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n%%EndComments\n"
                  "(qelprobe) (w) .tempfile exch\n(" +
                      (shared / user).string() +
                      "/qelRipEngine-) anchorsearch { pop pop } { qelTemporaryFileOutsideTheRunsFolder } "
                      "ifelse\ndup (scratch) writestring closefile\n0 0 1 setrgbcolor 10 10 50 20 rectfill "
                      "showpage\n");
    const qeltest::ProgramRun run = qeltest::RunProgram({QEL_PDFPAGE_PROGRAM, ps, dir / "tempfile.tif", "72"},
                                                        {}, {{{"TMPDIR", shared.string()}}, {"TEMP"}});
    ASSERT_TRUE(run.ok()) << run.out << run.err;
    // The run's folder went with the page's file.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shared))
        left.push_back(std::filesystem::relative(entry.path(), shared).string());
    EXPECT_EQ(left, std::vector<std::string>{user});
}

TEST(QelPdfPage, APageBeyondTheLargestSideIsRefusedWithItsSize)
{
    qeltest::TempDir dir;
    const std::string eps = dir.write("huge.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1e30 100\n"
                                                  "%%EndComments\nshowpage\n");
    const qeltest::ProgramRun run = page(eps, dir / "huge.tif", "72");
    EXPECT_TRUE(run.started);
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_EQ(run.err,
              "qelPDF_createRenderer: " + eps +
                  ": a page of 1e+30 x 100 points at 72 dpi is larger than 10000000 pixels a side\nqelPdfPage: " +
                  eps + ": no page to render\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "huge.tif"));
}

// 298 x 420 points at 12000 dpi: a page within the largest side, at a
// resolution beyond the framework's largest.
TEST(QelPdfPage, APageBeyondTheLargestResolutionIsRefusedWithItsSize)
{
    qeltest::TempDir dir;
    const std::string sample = std::string(QEL_SAMPLES_DIR) + "/page.pdf";
    const qeltest::ProgramRun run = page(sample, dir / "b.tif", "12000");
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "qelPDF_createRenderer: " + sample +
                  ": a page of 298 x 420 points at 12000 dpi (49666 x 70000 pixels) is beyond the largest "
                  "resolution of 10000 dpi\nqelPdfPage: " +
                  sample + ": no page to render\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "b.tif"));
    // The largest itself renders.
    const qeltest::ProgramRun largest = page(
        dir.write("small.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n%%EndComments\nshowpage\n"),
        dir / "small.tif", "10000");
    EXPECT_TRUE(largest.ok()) << largest.err;
    EXPECT_EQ(largest.out, (dir / "small.tif") + ": 138 x 138 pixels at 10000 dpi\n");
}

TEST(QelPdfPage, AWrongCommandLineIsAUsageErrorAndWritesNothing)
{
    qeltest::TempDir dir;
    const std::string sample = std::string(QEL_SAMPLES_DIR) + "/page.pdf";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string out = dir / "none.tif";
    for (const Case& c :
         {Case{{sample, out, "abc"}, "qelPdfPage: abc: not a resolution in dots per inch\n"},
          Case{{sample, out, "150dpi"}, "qelPdfPage: 150dpi: not a resolution in dots per inch\n"},
          Case{{sample, out, "0"}, "qelPdfPage: 0: not a resolution in dots per inch\n"},
          Case{{sample, out, "-72"}, "qelPdfPage: -72: not a resolution in dots per inch\n"},
          Case{{sample, out, "inf"}, "qelPdfPage: inf: not a resolution in dots per inch\n"},
          Case{{sample, out, "150", "extra"}, ""}, Case{{sample}, ""},
          // The page is written as TIFF: a name that says another format is refused.
          Case{{sample, dir / "c.png"},
               "qelPdfPage: " + dir / "c.png" + ": the page is written as TIFF: name the output .tif or .tiff\n"},
          Case{{sample, dir / "noextension"}, "qelPdfPage: " + dir / "noextension" + ": the page is written as TIFF"},
          Case{{sample, dir / "page.tif.jpg"}, "qelPdfPage: " + dir / "page.tif.jpg" + ": the page is written as TIFF"}}) {
        std::vector<std::string> command{QEL_PDFPAGE_PROGRAM};
        command.insert(command.end(), c.args.begin(), c.args.end());
        const qeltest::ProgramRun run = qeltest::RunProgram(command);
        SCOPED_TRACE(c.args.back());
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message);
        EXPECT_NE(run.err.find("usage: "), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0) << "nothing written";
    }
}

// Either extension of TIFF, in either case, names the output.
TEST(QelPdfPage, AnOutputNamedTifOrTiffIsWritten)
{
    qeltest::TempDir dir;
    const std::string eps = dir.write(
        "small.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments\nshowpage\n");
    for (const char* name : {"a.tif", "b.tiff", "c.TIF", "d.Tiff"}) {
        const qeltest::ProgramRun run = page(eps, dir / name, "72");
        EXPECT_TRUE(run.ok()) << name << ": " << run.err;
        EXPECT_EQ(pdffixture::ReadTiff(dir / name).width, 10) << name;
    }
}

// An interrupt while the interpreter runs a page that never ends: the page
// stops, the program says so on one line and exits with 128 and the
// signal, and nothing is left: no output, no partial file beside it, no
// temporary folder of the run.
TEST(QelPdfPage, AnInterruptStopsAPageThatNeverEndsAndLeavesNothing)
{
    qeltest::TempDir dir;
    const std::filesystem::path shared = dir.path() / "shared-tmp";
    const std::filesystem::path out = dir.path() / "out";
    std::filesystem::create_directories(shared);
    std::filesystem::create_directories(out);
    const std::string user = "qel-" + std::to_string(::geteuid());
    const std::string ps = dir.write("loop.ps", "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 72 72\n%%EndComments\n"
                                                "(looping) print flush { 1 pop } loop\n");
    for (const auto& [signal, name] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}}) {
        qeltest::RunningProgram run({QEL_PDFPAGE_PROGRAM, ps, (out / "loop.tif").string(), "72"},
                                    {{{"TMPDIR", shared.string()}}, {"TEMP"}});
        ASSERT_GT(run.Pid(), 0);
        // The page is being interpreted.
        ASSERT_TRUE(run.WaitForError("looping")) << name;
        ASSERT_EQ(::kill(run.Pid(), signal), 0);
        const qeltest::ProgramRun ended = run.Finish();
        EXPECT_EQ(ended.exitStatus, 128 + signal) << name << ": " << ended.err;
        EXPECT_EQ(ended.err,
                  "loopingqelPdfPage: " + ps + ": interrupted by " + name + "; the page was not written\n");
        EXPECT_EQ(ended.out, "") << name;
        EXPECT_TRUE(std::filesystem::is_empty(out)) << name;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(shared))
            left.push_back(std::filesystem::relative(entry.path(), shared).string());
        EXPECT_EQ(left, std::vector<std::string>{user}) << name;
    }
}
