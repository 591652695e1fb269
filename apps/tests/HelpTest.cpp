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

} // namespace
