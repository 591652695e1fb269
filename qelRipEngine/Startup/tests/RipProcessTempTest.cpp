// A program's temporary folder of its own: made private below the user's
// folder of the temporary folder the process was given, TMPDIR pointed at
// it with its owner recorded beside it, everything removed at the end; and
// refused, with nothing changed, once a second thread runs.
#include "RipProcessTemp.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// The folders a start sweeps for killed runs' folders: the user's folder of
// the temporary folder it was given and each fresh stand-in for it, private
// folders of the user's only, never one reached through a link, each once,
// handed as its open descriptor.
TEST(TProcessTemp, TheFoldersSweptAreTheUsersPrivateOnesBelowTheGivenFolderAndNoLink)
{
    qeltest::TempDir dir;
    const qeltest::ScopedEnv given("TMPDIR", dir.path().string());
    const qeltest::ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    const std::string own = "qel-" + std::to_string(::geteuid());
    const struct {
        std::string name;
        int mode; // 0: a link to a private folder
        bool swept;
    } cases[] = {
        {own + ".a1b2c3", 0700, true},   {own + ".open00", 0755, false},    {own + ".link00", 0, false},
        {own + ".toolong", 0700, false}, {"qel-99999.a1b2c3", 0700, false}, {"other", 0700, false},
    };
    fs::create_directories(dir.path() / "elsewhere");
    fs::permissions(dir.path() / "elsewhere", fs::perms::owner_all, fs::perm_options::replace);
    for (const auto& c : cases) {
        const fs::path path = dir.path() / c.name;
        if (c.mode == 0) {
            fs::create_directory_symlink(dir.path() / "elsewhere", path);
            continue;
        }
        fs::create_directory(path);
        ASSERT_EQ(::chmod(path.c_str(), mode_t(c.mode)), 0);
    }
    std::string made;
    {
        // The run's own folder lies in the user's folder, made now.
        const qelre::TProcessTemp temporary;
        ASSERT_TRUE(temporary.Fixed()) << temporary.Error();
        made = temporary.Folder();
        std::vector<std::string> swept;
        const int count = qelre::ForEachProcessTempBase([&](const std::string& folder) {
            EXPECT_EQ(folder.rfind("/proc/self/fd/", 0), 0u) << folder;
            swept.push_back(fs::read_symlink(folder).filename().string());
        });
        std::sort(swept.begin(), swept.end());
        EXPECT_EQ(count, int(swept.size()));
        std::vector<std::string> expected{own};
        for (const auto& c : cases)
            if (c.swept)
                expected.push_back(c.name);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(swept, expected);
        EXPECT_EQ(qelre::GivenTemporaryFolder(), dir.path().string());
    }
    EXPECT_FALSE(fs::exists(made));
}

} // namespace
