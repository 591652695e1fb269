// Running other programs from the tests: arguments reach the program as
// given, input and output of any size pass, and under CI a missing peer
// fails its test.

#include "PeerProgram.h"
#include "TempDir.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(PeerProgram, ArgumentsReachTheProgramUnreadByAShell)
{
    // Quotes, spaces, a semicolon and a dollar sign: a shell would split or
    // expand them, posix_spawn hands them on byte for byte.
    const std::string odd = "it's a \"file\"; $HOME `id` *";
    // The odd text travels as an operand, not as the format, so printf copies its characters as
    // they are. Two operands for two conversions use the format once; with more, printf would
    // start it again and the output would differ.
    const qeltest::ProgramRun run = qeltest::RunProgram({"printf", "%s|%s", odd, "second"});
    ASSERT_TRUE(run.ok()) << run.err;
    EXPECT_EQ(run.out, odd + "|second");
}

TEST(PeerProgram, InputAndOutputLargerThanAPipePass)
{
    std::string input;
    // Every line holds another number, so a lost, repeated or swapped piece shows in the
    // comparison. cat writes while it is still being fed: a runner that wrote all the input before
    // reading would hang once both pipes were full.
    for (int i = 0; input.size() < 1'000'000; ++i)
        input += std::to_string(i) + '\n';
    const qeltest::ProgramRun run = qeltest::RunProgram({"cat"}, input);
    ASSERT_TRUE(run.ok()) << run.err;
    EXPECT_EQ(run.out, input);
}

TEST(PeerProgram, ExitStatusAndStandardErrorAreKept)
{
    const qeltest::ProgramRun run = qeltest::RunProgram({"sh", "-c", "echo wrong >&2; exit 3"});
    // A program that ran and failed is told from one that never ran: started is true while ok() is
    // false. The status is the plain 3, not the wait status, which would be 768 on Linux.
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.ok());
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.err, "wrong\n");
}

TEST(PeerProgram, TheProgramsEnvironmentChangesLeaveThisProcesssAlone)
{
    const char* const home = std::getenv("HOME");
    // A null here would be undefined behaviour in the std::string built from it below, so the test
    // stops first.
    ASSERT_NE(home, nullptr);
    qeltest::ProgramEnvironment changes;
    changes.set = {{"QEL_PEER_SET", "a value"}, {"HOME", "/elsewhere"}};
    // env is named without a directory and must still start although its own environment has no
    // PATH.
    changes.unset = {"PATH"};
    const qeltest::ProgramRun run = qeltest::RunProgram({"env"}, {}, changes);
    ASSERT_TRUE(run.ok()) << run.err;
    // The newline in front lets the first entry match too, and ties each search to the start of a
    // line, so a name merely ending in PATH does not count.
    const std::string entries = "\n" + run.out;
    EXPECT_NE(entries.find("\nQEL_PEER_SET=a value\n"), std::string::npos) << run.out;
    EXPECT_NE(entries.find("\nHOME=/elsewhere\n"), std::string::npos) << run.out;
    // A changed variable replaces the inherited entry; appending a second HOME would leave both in
    // the output.
    EXPECT_EQ(entries.find("\nHOME=" + std::string(home) + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(entries.find("\nPATH="), std::string::npos) << run.out;
    EXPECT_EQ(std::getenv("QEL_PEER_SET"), nullptr);
    EXPECT_STREQ(std::getenv("HOME"), home);
    EXPECT_NE(std::getenv("PATH"), nullptr);

    const qeltest::ProgramRun headless = qeltest::RunProgram({"env"}, {}, qeltest::WithoutDisplay());
    ASSERT_TRUE(headless.ok()) << headless.err;
    const std::string left = "\n" + headless.out;
    EXPECT_EQ(left.find("\nDISPLAY="), std::string::npos) << headless.out;
    EXPECT_EQ(left.find("\nWAYLAND_DISPLAY="), std::string::npos) << headless.out;
}

TEST(PeerProgram, AMissingProgramIsNotStarted)
{
    EXPECT_EQ(qeltest::FindProgram("qel-no-such-program"), "");
    EXPECT_EQ(qeltest::FindProgram("/nonexistent/gs"), "");
    EXPECT_NE(qeltest::FindProgram("sh"), "");
    const qeltest::ProgramRun run = qeltest::RunProgram({"qel-no-such-program", "x"});
    EXPECT_FALSE(run.started);
    EXPECT_FALSE(run.ok());
    // No program ran to write this text, so the runner itself must put the name into err.
    EXPECT_NE(run.err.find("qel-no-such-program"), std::string::npos);
}

// A fatal failure returns from the function it happens in, hence a void function of its own. Going
// on would add a second failure, and EXPECT_FATAL_FAILURE accepts exactly one.
void requireMissingPeer()
{
    QEL_REQUIRE_PEER(false, "the peer");
    ADD_FAILURE() << "went on past a missing peer";
}

TEST(PeerProgram, UnderCIAMissingPeerFailsItsTest)
{
    qeltest::ScopedEnv ci("CI", "true");
    EXPECT_TRUE(qeltest::PeersRequired());
    EXPECT_FATAL_FAILURE(requireMissingPeer(), "the peer is missing");
}

TEST(PeerProgram, OnlyCIEqualToTrueRequiresPeers)
{
    for (const char* value : {"", "false", "0"}) {
        qeltest::ScopedEnv ci("CI", value);
        EXPECT_FALSE(qeltest::PeersRequired()) << value;
    }
}

} // namespace
