// A temporary folder that takes no more, as qelRipTicket's users meet it:
// the page the job renders there fails the job in one line that names the
// temporary folder and the system's reason, not the image writer's words.
// The disk is full for the program through the file-size limit it inherits
// (qeltest::ScopedDiskFull).
#include "DiskFull.h"
#include "PeerProgram.h"
#include "RipTicketRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(RipTicketFullTemporary, AFullTemporaryFolderIsSaidNamingIt)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick (convert)");
    qeltest::TempDir dir;
    fs::create_directories(dir.path() / "root");
    fs::create_directories(dir.path() / "out");
    ASSERT_TRUE(qeltest::RunProgram({convert, "-size", "8x8", "xc:red", dir / "red.tif"}).ok());
    // A page of 2500 x 2500 RGB pixels (18 MiB), more than the room left.
    std::string text = ripticket::TicketWithSource(dir / "red.tif");
    // The Layout's resolution makes the page; the Output's is the same, so
    // the job warns of nothing and its one line is the refusal.
    for (const char* resolution : {"<ResolutionX>72<", "<ResolutionY>72<"})
        text.replace(text.find(resolution) + 13, 2, "300");
    for (const char* resolution : {"ResolutionX=\"72\"", "ResolutionY=\"72\""})
        text.replace(text.find(resolution) + 13, 2, "300");
    text.replace(text.find("width=\"100\" height=\"100\""), 24, "width=\"600\" height=\"600\"");
    const std::string ticket = dir.write("out/full.xml", text);
    qeltest::ProgramRun run;
    {
        const qeltest::ScopedDiskFull full(size_t(1) << 20);
        run = ripticket::RunTicketBounded({ticket}, dir.path() / "root");
    }
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    const std::string said =
        "qelRipTicket: " + ticket + ": the job failed: The page cannot be written into the temporary folder ";
    EXPECT_EQ(run.err.rfind(said, 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_EQ(run.err.find("VIPS error"), std::string::npos) << run.err;
    // The folder is the program's own below the temporary folder, and the
    // system's reason follows it.
    const std::string rest = run.err.substr(std::min(run.err.size(), said.size()));
    EXPECT_EQ(rest.rfind(fs::temp_directory_path().string(), 0), 0u) << rest;
    EXPECT_NE(rest.find(": "), std::string::npos) << rest;
    EXPECT_FALSE(fs::exists(dir / "out/hostile.tif"));
}

} // namespace
