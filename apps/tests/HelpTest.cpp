// Every program the build makes answers --help as its user expects: its
// usage and what it does on standard output, nothing on standard error,
// exit status 0, nothing written; the usage it starts with is the one a
// wrong command line gets on standard error with exit status 2.

#include "PeerProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct TProgram {
    const char* name;
    const char* path;
};

void PrintTo(const TProgram& program, std::ostream* out)
{
    *out << program.name;
}

class Help : public ::testing::TestWithParam<TProgram> {};

// The program runs in a scratch folder of its own (through env --chdir),
// which it leaves empty.
qeltest::ProgramRun RunIn(const qeltest::TempDir& folder, const char* program, bool help)
{
    std::vector<std::string> arguments{"env", "--chdir=" + folder.path().string(), program};
    if (help)
        arguments.push_back("--help");
    return qeltest::RunProgram(arguments, {}, qeltest::WithoutDisplay());
}

TEST_P(Help, SaysTheUsageAndWhatTheProgramDoesAndExitsZero)
{
    const TProgram& program = GetParam();
    const qeltest::TempDir folder;
    const qeltest::ProgramRun run = RunIn(folder, program.path, true);
    ASSERT_TRUE(run.started) << run.err;
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string usage = "usage: " + std::string(program.name) + " ";
    ASSERT_EQ(run.out.rfind(usage, 0), 0u) << run.out;
    // More than the usage line: what the program does.
    const size_t usageEnd = run.out.find('\n');
    ASSERT_NE(usageEnd, std::string::npos) << run.out;
    EXPECT_GT(run.out.size(), usageEnd + 80) << run.out;
    EXPECT_NE(run.out.find("Exit status"), std::string::npos) << run.out;
    // Not taken for a file to read or to write.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    const qeltest::ProgramRun wrong = RunIn(folder, program.path, false);
    EXPECT_EQ(wrong.exitStatus, 2) << wrong.err;
    EXPECT_NE(wrong.err.find(run.out.substr(0, usageEnd + 1)), std::string::npos) << wrong.err;
    EXPECT_EQ(wrong.out, "");
}

// An option the program does not know is a wrong command line: the option
// named, the usage on standard error and exit status 2, not a file of that
// name read or written.
TEST_P(Help, AnUnknownOptionIsAWrongCommandLine)
{
    const TProgram& program = GetParam();
    const qeltest::TempDir folder;
    const qeltest::ProgramRun help = RunIn(folder, program.path, true);
    const std::string usage = help.out.substr(0, help.out.find('\n') + 1);
    for (const std::vector<std::string>& tail :
         {std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--bogus", "out.xml"},
          std::vector<std::string>{"out.xml", "--bogus"}}) {
        SCOPED_TRACE(tail.front() + " " + tail.back());
        std::vector<std::string> arguments{"env", "--chdir=" + folder.path().string(), program.path};
        arguments.insert(arguments.end(), tail.begin(), tail.end());
        const qeltest::ProgramRun run = qeltest::RunProgram(arguments, {}, qeltest::WithoutDisplay());
        EXPECT_EQ(run.exitStatus, 2) << run.err;
        EXPECT_NE(run.err.find(usage), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind(std::string(program.name) + ": unknown option --bogus\n", 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, Help,
                         ::testing::Values(TProgram{"qelhost", QEL_HOST_PROGRAM},
                                           TProgram{"qelPdfPage", QEL_PDFPAGE_PROGRAM},
                                           TProgram{"qelColorCard", QEL_COLORCARD_PROGRAM},
                                           TProgram{"qelSettings", QEL_SETTINGS_PROGRAM},
                                           TProgram{"qelMakeSampleImages", QEL_MAKESAMPLES_PROGRAM},
                                           TProgram{"qelRipTicket", QEL_RIPTICKET_PROGRAM},
                                           TProgram{"qel_make_threshold_tables", QEL_THRESHOLDS_PROGRAM}),
                         [](const ::testing::TestParamInfo<TProgram>& info) {
                             return std::string(info.param.name);
                         });

// The PDF framework's session program, which only the framework starts, says
// what it is when asked and exits 0.
TEST(SessionProgram, HelpSaysWhatItIsOnOneLine)
{
    const qeltest::TempDir folder;
    const qeltest::ProgramRun run = RunIn(folder, QEL_GSSESSION_PROGRAM, true);
    ASSERT_TRUE(run.started) << run.err;
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "qelGsSession runs Ghostscript for one page of the PDF framework, which starts it; "
                       "it is not run by hand\n");
    EXPECT_EQ(run.err, "");
}

} // namespace
