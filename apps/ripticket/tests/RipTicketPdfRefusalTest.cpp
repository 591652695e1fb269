// A PDF source qelRipTicket cannot draw, as its users meet it: files
// Ghostscript wrote (encrypted with a password, a page tree without pages,
// damaged beyond what the kit repairs) each fail their job in one line with
// the program's prefix that names the file and says why, and nothing is
// written.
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
        EXPECT_EQ(run.err, "qelRipTicket: " + ticket + ": the job failed: ID not valid: 1 (the file " + file.path +
                               " " + file.reason + ")\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir / "out/hostile.tif"));
    }
}

} // namespace
