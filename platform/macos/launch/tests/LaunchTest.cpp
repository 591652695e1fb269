// Starting a program detached: the arguments arrive as given (no shell
// reads them), the program leads a session of its own, it is reaped when it
// ends, and a missing or unrunnable program starts nothing.
#include "QelLaunch.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Waits for the condition (the child works on its own time); false when it
// never held within a generous bound.
template <class F> bool eventually(F condition)
{
    for (int i = 0; i < 3000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<std::string> lines(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The process state letter from /proc, or ' ' when the process is gone.
char state(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text))
        return ' ';
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

TEST(Launch, ArgumentsArriveAsGivenInASessionOfItsOwnAndTheChildIsReaped)
{
    qeltest::TempDir dir;
    const fs::path record = dir.path() / "record.txt";
    const std::string tricky = "out put; $(touch " + (dir.path() / "injected").string() + ") `x` *";
    qeltest::ScopedEnv recordTo("QEL_LAUNCH_RECORD", record.string());
    pid_t pid = 0;
    ASSERT_EQ(qellaunch::LaunchDetached(QEL_LAUNCH_RECORDER, {"first", tricky, ""}, &pid), 0);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(eventually([&] { return fs::exists(record); }));
    const std::vector<std::string> seen = lines(record);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], std::to_string(pid));
    EXPECT_EQ(seen[1], std::to_string(pid)); // the session's leader
    EXPECT_NE(getsid(0), pid);
    EXPECT_EQ(seen[2], "first");
    EXPECT_EQ(seen[3], tricky);
    EXPECT_EQ(seen[4], "");
    EXPECT_FALSE(fs::exists(dir.path() / "injected"));
    // Reaped by the launcher, not left for the caller: no zombie, and the
    // caller has no child of that id to wait for.
    EXPECT_TRUE(eventually([&] { return state(pid) == ' '; })) << state(pid);
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(Launch, AMissingOrUnrunnableProgramStartsNothing)
{
    qeltest::TempDir dir;
    const fs::path plain = dir.path() / "plain.txt";
    std::ofstream(plain) << "not a program";
    chmod(plain.c_str(), 0644);
    EXPECT_EQ(qellaunch::LaunchDetached((dir.path() / "none").string(), {}), ENOENT);
    EXPECT_EQ(qellaunch::LaunchDetached("", {}), ENOENT);
    EXPECT_EQ(qellaunch::LaunchDetached(plain.string(), {}), EACCES);
    EXPECT_EQ(qellaunch::LaunchDetached(dir.path().string(), {}), EACCES);
}

} // namespace
