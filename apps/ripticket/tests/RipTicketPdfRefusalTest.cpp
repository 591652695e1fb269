// A PDF source qelRipTicket cannot draw, as its users meet it: files
// Ghostscript wrote (encrypted with a password, a page tree without pages,
// damaged beyond what Ghostscript repairs) each fail their job in one line
// with the program's prefix that names the file and says why, and nothing
// is written. A damaged one Ghostscript draws is drawn as it draws it, with
// a warning where qpdf could not repair it.
#include "RefusedPdfs.h"
#include "RipTicketRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(RipTicketPdfRefusal, APdfSourceThatCannotBeDrawnFailsItsJobInOneLineSayingWhy)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    qeltest::TempDir dir;
    fs::create_directories(dir.path() / "root");
    fs::create_directories(dir.path() / "out");
    const std::vector<pdffixture::TRefusedPdf> files = pdffixture::RefusedPdfs(dir, gs);
    ASSERT_FALSE(files.empty()) << "Ghostscript did not write the files";
    for (const pdffixture::TRefusedPdf& file : files) {
        SCOPED_TRACE(file.what);
        const std::string ticket = dir.write("out/refused.xml", ripticket::TicketWithSource(file.path));
        const qeltest::ProgramRun run = ripticket::RunTicketBounded({ticket}, dir.path() / "root");
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(run.err, "qelRipTicket: " + ticket + ": the job failed: ID not valid: 1 (the file " +
                               file.path + " " + file.reason + ")\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir / "out/hostile.tif"));
    }
}

TEST(RipTicketPdfRefusal, ADamagedPdfSourceGhostscriptDrawsIsDrawnAsItDrawsIt)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    qeltest::TempDir dir;
    fs::create_directories(dir.path() / "root");
    const std::vector<pdffixture::TRepairedPdf> files = pdffixture::RepairedPdfs(dir, gs);
    ASSERT_FALSE(files.empty()) << "Ghostscript did not write the files";
    // The page of the intact file, as the job draws it.
    fs::create_directories(dir.path() / "intact");
    const std::string intact = dir.write("intact/page.xml", ripticket::TicketWithSource(files[0].intact));
    const qeltest::ProgramRun drawn = ripticket::RunTicketBounded({intact}, dir.path() / "root");
    ASSERT_EQ(drawn.exitStatus, 0) << drawn.err;
    const std::string expected = qeltest::TempDir::read(dir / "intact/hostile.tif");
    int n = 0;
    for (const pdffixture::TRepairedPdf& file : files) {
        SCOPED_TRACE(file.what);
        // Ghostscript draws the damaged file as it draws the intact one.
        const qeltest::ProgramRun theirs =
            qeltest::RunProgram({gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r72", "-o",
                                 dir / "damaged.ppm", file.path});
        const qeltest::ProgramRun whole =
            qeltest::RunProgram({gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r72", "-o",
                                 dir / "intact.ppm", file.intact});
        ASSERT_TRUE(theirs.ok() && whole.ok()) << theirs.err << whole.err;
        ASSERT_EQ(qeltest::TempDir::read(dir / "damaged.ppm"), qeltest::TempDir::read(dir / "intact.ppm"));
        const std::string folder = "job" + std::to_string(n++);
        fs::create_directories(dir.path() / folder);
        const std::string ticket = dir.write(folder + "/page.xml", ripticket::TicketWithSource(file.path));
        const qeltest::ProgramRun run = ripticket::RunTicketBounded({ticket}, dir.path() / "root");
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, file.warning.empty() ? ""
                                                : "qelRipTicket: " + ticket + ": The file " + file.path +
                                                      " " + file.warning + "\n");
        EXPECT_EQ(qeltest::TempDir::read(dir / (folder + "/hostile.tif")), expected);
    }
}

} // namespace
