// A program's temporary folder of its own: made private below the user's
// folder of the temporary folder the process was given, TMPDIR pointed at
// it with its owner recorded beside it, everything removed at the end; and
// refused, with nothing changed, once a second thread runs.
#include "RipProcessTemp.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string Tmpdir()
{
    const char* named = std::getenv("TMPDIR");
    return named ? named : "";
}

TEST(TProcessTemp, APrivateFolderOfTheRunIsNamedAndGoesAtTheEnd)
{
    qeltest::TempDir dir;
    const qeltest::ScopedEnv given("TMPDIR", dir.path().string());
    const fs::path user = dir.path() / ("qel-" + std::to_string(::geteuid()));
    std::string folder;
    {
        const qelre::TProcessTemp temporary;
        ASSERT_TRUE(temporary.Fixed()) << temporary.Error();
        folder = temporary.Folder();
        EXPECT_EQ(Tmpdir(), folder);
        EXPECT_EQ(fs::path(folder).parent_path(), user);
        EXPECT_EQ(fs::path(folder).filename().string().rfind(qelre::kProcessFolderPrefix, 0), 0u) << folder;
        struct stat info {};
        ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(qeltest::TempDir::read(folder + ".owner"), std::to_string(::getpid()) + "\n");
        // The folder the process was given, and where the other runs' lie.
        EXPECT_EQ(qelre::GivenTemporaryFolder(), dir.path().string());
        EXPECT_EQ(qelre::ProcessTempSiblings(), user.string());
        // What the run leaves there goes with the folder.
        fs::create_directories(fs::path(folder) / "qel-1" / "xjb1");
        std::ofstream(fs::path(folder) / "gs_page") << "scratch";
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(folder + ".owner"));
    EXPECT_TRUE(fs::is_empty(user));
}

TEST(TProcessTemp, AGivenFolderWhereNothingCanBeMadeIsRefusedNamingIt)
{
    qeltest::TempDir dir;
    const std::string missing = (dir.path() / "missing").string();
    const qeltest::ScopedEnv given("TMPDIR", missing);
    const qelre::TProcessTemp temporary;
    EXPECT_FALSE(temporary.Fixed());
    EXPECT_NE(temporary.Error().find(missing + "/qel-"), std::string::npos) << temporary.Error();
    EXPECT_EQ(Tmpdir(), missing);
}

// Last of the file: ThreadSanitizer keeps a thread of its own running once
// the process has started a second one.
TEST(TProcessTemp, OnceASecondThreadRunsNothingIsChangedAndTheRefusalSaysWhy)
{
    qeltest::TempDir dir;
    const qeltest::ScopedEnv given("TMPDIR", dir.path().string());
    std::mutex lock;
    std::condition_variable changed;
    bool started = false, done = false;
    std::thread other([&] {
        std::unique_lock<std::mutex> hold(lock);
        started = true;
        changed.notify_all();
        changed.wait(hold, [&] { return done; });
    });
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return started; });
    }
    const qelre::TProcessTemp late;
    {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
        changed.notify_all();
    }
    other.join();
    EXPECT_FALSE(late.Fixed());
    EXPECT_EQ(late.Folder(), "");
    // Two at least: a sanitizer may run one of its own beside them.
    EXPECT_EQ(late.Error().rfind("the process already runs ", 0), 0u) << late.Error();
    EXPECT_NE(late.Error().find(" threads: "), std::string::npos) << late.Error();
    EXPECT_NE(late.Error().find("TMPDIR is left as it is"), std::string::npos) << late.Error();
    EXPECT_EQ(Tmpdir(), dir.path().string());
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_EQ(qelre::ProcessTempSiblings(), "");
}

} // namespace
