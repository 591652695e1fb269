// Logs, the progress sink and the abort tester: what a log file holds, and
// the current objects with their one saved level.
#include "CLogMessages.h"
#include "CStLogMessages.h"
#include "CStProgress.h"
#include "CStTestAbort.h"
#include "TempDir.h"
#include "Utf8Marked.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Logs : public ::testing::Test {
protected:
    qeltest::TempDir dir;
    qeltest::ScopedEnv root{"QEL_PLATFORM_ROOT", dir.path().string()};
};

TEST_F(Logs, MessagesAreWrittenByteForByteWithCRLF)
{
    const std::string path = dir / "run.log";
    CLogMessages log(qeltest::Utf8Marked(path));
    EXPECT_FALSE(log.IsListening());
    EXPECT_EQ(log.AddMessage("dropped", true), 0); // silent until started
    ASSERT_EQ(log.Start(nullptr, true), 0);
    EXPECT_TRUE(log.IsListening());
    EXPECT_EQ(log.AddMessage("one", false), 0);
    EXPECT_EQ(log.AddMessage("two", true), 0);
    const std::string pascal = std::string(1, char(255)) + std::string(255, 'p');
    EXPECT_EQ(log.AddMessage(reinterpret_cast<const unsigned char*>(pascal.data()), true), 0);
    std::string stopped;
    EXPECT_EQ(log.Stop(&stopped), 0);
    EXPECT_EQ(stopped, "\xEF\xBB\xBF" + path);
    EXPECT_FALSE(log.IsListening());
    EXPECT_EQ(qeltest::TempDir::read(path), "onetwo\r\n" + std::string(255, 'p') + "\r\n");
}

TEST_F(Logs, StartAppendsUnlessANewFileIsAsked)
{
    const std::string path = dir.write("kept.log", "old\r\n");
    const std::string marked = qeltest::Utf8Marked(path);
    struct Case {
        bool newFile;
        std::string expected;
    };
    for (const Case& c : {Case{false, "old\r\nnew\r\n"}, Case{true, "new\r\n"}}) {
        dir.write("kept.log", "old\r\n");
        CLogMessages log;
        ASSERT_EQ(log.Start(&marked, c.newFile), 0);
        log.AddMessage("new", true);
        log.Stop(nullptr);
        EXPECT_EQ(qeltest::TempDir::read(path), c.expected) << c.newFile;
    }
}

TEST_F(Logs, ANamedLogGoesToTheLogsFolderAnUnnamedOneToTheOutput)
{
    CLogMessages named("Qz.log");
    ASSERT_EQ(named.Start(nullptr, true), 0);
    named.AddMessage("x", true);
    std::string path;
    named.GetLogFile(path);
    named.Stop(nullptr);
    EXPECT_EQ(path.substr(3), (dir.path() / "home/.local/state/log/Qz.log").string());
    EXPECT_EQ(qeltest::TempDir::read(path.substr(3)), "x\r\n");

    CLogMessages console;
    ASSERT_EQ(console.Start(nullptr, false), 0);
    EXPECT_TRUE(console.IsListening());
    ::testing::internal::CaptureStdout();
    console.AddMessage("to the output", true);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "to the output\n");

    const std::string blocked = dir.write("file", "");
    const std::string inside = qeltest::Utf8Marked(blocked + "/log");
    CLogMessages broken;
    EXPECT_EQ(broken.Start(&inside, true), -1);
    EXPECT_FALSE(broken.IsListening());
}

TEST_F(Logs, TheCurrentLogCanBeReplacedOneLevelDeep)
{
    EXPECT_EQ(CStLogMessages::AddMessage("nobody", true), 0);
    const std::string a = dir / "a.log", b = dir / "b.log";
    CLogMessages logA(qeltest::Utf8Marked(a)), logB(qeltest::Utf8Marked(b));
    logA.Start(nullptr, true);
    logB.Start(nullptr, true);
    EXPECT_EQ(CStLogMessages::SetTemporaryLogMessages(&logA), nullptr);
    CStLogMessages::AddMessage("1", false);
    EXPECT_EQ(CStLogMessages::SetTemporaryLogMessages(&logB), &logA);
    CStLogMessages::AddMessage("2", false);
    EXPECT_EQ(CStLogMessages::RestoreTemporaryLogMessages(), &logA);
    CStLogMessages::AddMessage("3", false);
    EXPECT_EQ(CStLogMessages::RestoreTemporaryLogMessages(), nullptr);
    EXPECT_EQ(CStLogMessages::GetLogMessages(), nullptr);
    logA.Stop(nullptr);
    logB.Stop(nullptr);
    EXPECT_EQ(qeltest::TempDir::read(a), "13");
    EXPECT_EQ(qeltest::TempDir::read(b), "2");
}

struct RecordingProgress : CStProgress {
    std::vector<std::string> calls;
    void CustomPromptProgress(const unsigned char* t) override
    {
        calls.push_back("prompt " + std::string(reinterpret_cast<const char*>(t + 1), t[0]));
    }
    void CustomStartProgress() override { calls.push_back("start"); }
    void CustomStopProgress() override { calls.push_back("stop"); }
    void CustomUpdateProgress(double done, double total) override
    {
        calls.push_back("update " + std::to_string(done) + " " + std::to_string(total));
    }
};

TEST(Progress, ReachesTheCurrentObjectAndNestsOneLevel)
{
    CStProgress::DoStartProgress(); // nobody: nothing happens
    RecordingProgress a, b;
    EXPECT_EQ(CStProgress::SetTemporaryProgress(&a), nullptr);
    CStProgress::DoStartProgress();
    CStProgress::PromptProgress(nullptr);
    CStProgress::DoUpdateProgressL(3, 4);
    CStProgress::DoStopProgress();
    EXPECT_EQ(a.calls, (std::vector<std::string>{"start", "prompt ", "update 3.000000 4.000000", "stop"}));

    RecordingProgress other;
    CStProgress::SetTemporaryProgress(&b); // saves a, over the object before it
    EXPECT_EQ(CStProgress::RestoreTemporaryProgress(), &a);
    EXPECT_EQ(CStProgress::GetProgress(), &a);
    CStProgress::RestoreTemporaryProgress();
    EXPECT_EQ(CStProgress::GetProgress(), nullptr);
    {
        CStProgress made(true);
        EXPECT_EQ(CStProgress::GetProgress(), &made);
        CStProgress::SetTemporaryProgress(nullptr);
    }
}

struct Stopper : CStTestAbort {
    int CustomTest() override { return 1; }
};

TEST(TestAbort, AnswersTheCurrentTesterOrGoOn)
{
    EXPECT_EQ(CStTestAbort::DoTest(), 0);
    Stopper stopper;
    EXPECT_EQ(CStTestAbort::GetTestAbort(), nullptr); // made, not current
    CStTestAbort::SetTemporaryTestAbort(&stopper);
    EXPECT_EQ(CStTestAbort::DoTest(), 1);
    EXPECT_EQ(CStTestAbort::RestoreTemporaryTestAbort(), nullptr);
    EXPECT_EQ(CStTestAbort::DoTest(), 0);
}

} // namespace
