// qelRipTicket's progress as its user sees it: run on a terminal (a
// pseudo-terminal for its standard error), it shows each page and how far
// it is, one line rewritten in place and cleared before it ends, its
// standard output the files only; run with standard error no terminal, it
// says nothing of its progress.
#include "PeerProgram.h"
#include "RipTicketRun.h"
#include "RipTiffFacts.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct TTerminalRun {
    int exitStatus = -1;
    std::string terminal; // what the program wrote on its terminal (standard error)
    std::string out;      // its standard output, a pipe
};

// qelRipTicket with its standard input and error on a pseudo-terminal and
// its standard output on a pipe, its special folders under `root`.
TTerminalRun RunOnTerminal(const std::vector<std::string>& arguments, const fs::path& root)
{
    std::vector<std::string> words = {QEL_RIPTICKET_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The child's environment, made before the fork: the child only execs.
    std::vector<std::string> variables = {"QEL_PLATFORM_ROOT=" + root.string()};
    for (char** entry = environ; *entry; ++entry)
        if (std::string(*entry).rfind("QEL_PLATFORM_ROOT=", 0) != 0)
            variables.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    TTerminalRun run;
    int out[2];
    if (::pipe(out) != 0)
        return run;
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (child < 0) {
        ::close(out[0]);
        return run;
    }
    // The terminal until the program closes it (EIO once no process holds
    // it open), then its standard output: it prints a few lines at its end.
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            run.terminal.append(buffer, size_t(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0)
            run.out.append(buffer, size_t(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    ::close(out[0]);
    ::close(master);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

class RipTicketProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(Root());
        riptest::TTiffLayout layout;
        layout.width = 300;
        layout.height = 200;
        ASSERT_TRUE(riptest::WriteEightBitTiff(dir.path() / "design.tif", layout,
                                               [](uint32_t x, uint32_t, uint16_t) { return uint8_t(x); }));
    }
    fs::path Root() const { return dir.path() / "root"; }
    // A ticket of two pages, each drawing the design.
    std::string TwoPages() const
    {
        return dir.write(
            "pages.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" "
            "URL=\"design.tif\"/></Sources><Output><ResolutionX>150</ResolutionX><ResolutionY>150"
            "</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space>"
            "<OutputFileName>pages</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
            "<Layout ResolutionX=\"150\" ResolutionY=\"150\">"
            "<Page Id=\"1\" width=\"200\" height=\"150\"><Objects><Object Id=\"1\" SourceID=\"1\"/>"
            "</Objects></Page><Page Id=\"2\" width=\"200\" height=\"150\"><Objects>"
            "<Object Id=\"1\" SourceID=\"1\"/></Objects></Page></Layout></Job>\n");
    }
    qeltest::TempDir dir;
};

// Before, the program said nothing on its terminal while it rendered.
TEST_F(RipTicketProgress, OnATerminalEachPageAndHowFarItIsAreShownAndClearedAtTheEnd)
{
    const std::string ticket = TwoPages();
    const TTerminalRun run = RunOnTerminal({ticket}, Root());
    EXPECT_EQ(run.exitStatus, 0) << run.terminal;
    const std::string base = (dir.path() / "pages").string();
    EXPECT_EQ(run.out, base + "_p1.tif\n" + base + "_p2.tif\n" + base + "_128x128.jpg\n");
    // Each progress line is rewritten in place: a carriage return and an
    // erase of the line before it.
    // The preview, drawn from the first page after both, tells its own one
    // page.
    const std::regex shown("\r\x1b\\[KqelRipTicket: page ([12]) of ([12]): ([0-9]+)%");
    std::vector<std::string> pages;
    for (auto it = std::sregex_iterator(run.terminal.begin(), run.terminal.end(), shown);
         it != std::sregex_iterator(); ++it) {
        pages.push_back((*it)[1].str() + " of " + (*it)[2].str());
        const int percent = std::stoi((*it)[3]);
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
    }
    const auto first = std::find(pages.begin(), pages.end(), "1 of 2");
    ASSERT_NE(first, pages.end()) << run.terminal;
    EXPECT_NE(std::find(first, pages.end(), "2 of 2"), pages.end()) << run.terminal;
    // Nothing but the progress, and the line cleared as the program ends.
    const std::string rest = std::regex_replace(run.terminal, shown, "");
    EXPECT_EQ(rest, "\r\x1b[K") << run.terminal;
}

TEST_F(RipTicketProgress, WithStandardErrorNoTerminalNothingOfTheProgressIsSaid)
{
    const std::string ticket = TwoPages();
    const qeltest::ProgramRun run = ripticket::RunTicket({ticket}, Root());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string base = (dir.path() / "pages").string();
    EXPECT_EQ(run.out, base + "_p1.tif\n" + base + "_p2.tif\n" + base + "_128x128.jpg\n");
}

} // namespace
