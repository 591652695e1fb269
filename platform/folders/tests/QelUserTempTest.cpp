// The user's private folder below a shared temporary folder: made 0700 when
// missing, taken again when private, and never one that others may use,
// that is a link or that this process cannot write to: then a fresh folder
// of an unpredictable name.
#include "QelUserTemp.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(QelUserTemp, ThePrivateFolderIsTheUsersOwnOrAFreshOne)
{
    // Without a session's runtime folder (as from cron).
    const qeltest::ScopedEnv noSession("XDG_RUNTIME_DIR", "");
    struct TCase {
        const char* what;
        std::function<void(const fs::path&)> prepare; // given the expected folder
        bool same;                                    // the answer is that folder
    };
    const std::vector<TCase> cases = {
        {"missing", [](const fs::path&) {}, true},
        {"private", [](const fs::path& own) { fs::create_directory(own), ::chmod(own.c_str(), 0700); }, true},
        {"open to others", [](const fs::path& own) { fs::create_directory(own), ::chmod(own.c_str(), 0755); },
         false},
        {"a link to a private folder",
         [](const fs::path& own) {
             fs::create_directory(own.string() + "-target");
             ::chmod((own.string() + "-target").c_str(), 0700);
             fs::create_directory_symlink(own.string() + "-target", own);
         },
         false},
    };
    for (const TCase& c : cases) {
        qeltest::TempDir dir;
        const fs::path own = dir.path() / ("qel-" + std::to_string(::geteuid()));
        c.prepare(own);
        std::string why;
        const std::string folder = qelfolders::UserTemporaryFolder(dir.path().string() + "/", why);
        ASSERT_FALSE(folder.empty()) << c.what << ": " << why;
        EXPECT_TRUE(qelfolders::IsPrivateFolder(folder)) << c.what;
        if (c.same)
            EXPECT_EQ(folder, own.string()) << c.what;
        else
            EXPECT_EQ(folder.rfind(own.string() + ".", 0), 0u) << c.what << ": " << folder;
        struct stat info {};
        ASSERT_EQ(::lstat(folder.c_str(), &info), 0) << c.what;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << c.what;
    }
}

// What UserTemporaryFolder answers below `base` in a process of its own,
// in a new user namespace when told (there every user the namespace does
// not map, the caller included, shows as the overflow user), and whether
// that process could make a file in the answer: "<folder>\n<made>" or
// "error: <why>".
std::string AnswerInAProcess(const fs::path& base, bool inNamespace)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return std::string("error: pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string said;
        if (inNamespace && ::unshare(CLONE_NEWUSER) != 0) {
            said = std::string("error: unshare: ") + std::strerror(errno);
        } else {
            std::string why;
            const std::string folder = qelfolders::UserTemporaryFolder(base.string(), why);
            if (folder.empty()) {
                said = "error: " + why;
            } else {
                const int made = ::open((folder + "/made").c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
                said = folder + "\n" + (made >= 0 ? "made" : std::strerror(errno));
                if (made >= 0)
                    ::close(made);
            }
        }
        const ssize_t written = ::write(pipe[1], said.data(), said.size());
        ::_exit(written == ssize_t(said.size()) ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, size_t(n));
    ::close(pipe[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "error: the process did not answer: " + said;
    return said;
}

// A folder of the user's number that the process cannot make files in is
// not its own: another user's, seen from a user namespace as the overflow
// user the process is there too (the administrator's runs), or one left
// read-only (anybody else's). A fresh folder of its own is made instead.
TEST(QelUserTemp, AFolderOfTheUsersNumberThatItCannotWriteToIsPassedOver)
{
    // Without a session's runtime folder (as from cron).
    const qeltest::ScopedEnv noSession("XDG_RUNTIME_DIR", "");
    qeltest::TempDir dir;
    const bool administrator = ::geteuid() == 0;
    // The overflow user's number, which the namespace shows for the real
    // "nobody" and for this process alike.
    const uid_t overflow = 65534;
    const fs::path own = dir.path() / ("qel-" + std::to_string(administrator ? overflow : ::geteuid()));
    fs::create_directory(own);
    if (administrator) {
        ASSERT_EQ(::chown(own.c_str(), overflow, overflow), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(own.c_str(), 0700), 0);
    } else {
        ASSERT_EQ(::chmod(own.c_str(), 0500), 0);
    }
    const std::string said = AnswerInAProcess(dir.path(), administrator);
    ASSERT_EQ(said.rfind("error: ", 0), std::string::npos) << said;
    const std::string folder = said.substr(0, said.find('\n'));
    EXPECT_EQ(folder.rfind(own.string() + ".", 0), 0u) << folder;
    EXPECT_EQ(said.substr(said.find('\n') + 1), "made") << folder;
    EXPECT_TRUE(fs::is_empty(own));
    ::chmod(own.c_str(), 0700);
}

// Where the user's own folder cannot be used, every start takes the fresh
// folder the first one made, which nothing removes, rather than leaving
// one more empty folder each; one not private (another's, or opened to
// others) is passed over.
TEST(QelUserTemp, StartsThatCannotUseTheUsersOwnFolderShareOneFreshFolder)
{
    // Without a session's runtime folder (as from cron).
    const qeltest::ScopedEnv noSession("XDG_RUNTIME_DIR", "");
    qeltest::TempDir dir;
    const std::string prefix = "qel-" + std::to_string(::geteuid()) + ".";
    const fs::path own = dir.path() / ("qel-" + std::to_string(::geteuid()));
    fs::create_directory(own);
    ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
    const fs::path open = dir.path() / (prefix + "AAAAAA");
    fs::create_directory(open);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    std::string why;
    const std::string first = qelfolders::UserTemporaryFolder(dir.path().string(), why);
    ASSERT_FALSE(first.empty()) << why;
    EXPECT_NE(first, open.string());
    for (int start = 0; start < 3; ++start)
        EXPECT_EQ(qelfolders::UserTemporaryFolder(dir.path().string(), why), first) << why;
    std::vector<std::string> fresh;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            fresh.push_back(entry.path().filename().string());
    std::sort(fresh.begin(), fresh.end());
    std::vector<std::string> expected = {open.filename().string(), fs::path(first).filename().string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fresh, expected);
}

// Where another user made the user's folder of the shared temporary folder
// first, the folder lies in the session's runtime folder, which no other
// user can write to and which goes with the session: nothing is left in
// the shared folder. A runtime folder others may use is passed over.
TEST(QelUserTemp, WhereTheOwnFolderIsTakenTheSessionsRuntimeFolderHoldsIt)
{
    qeltest::TempDir dir;
    const fs::path base = dir.path() / "shared";
    const fs::path own = base / ("qel-" + std::to_string(::geteuid()));
    fs::create_directories(own);
    ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
    const fs::path runtime = dir.path() / "run", open = dir.path() / "open";
    fs::create_directory(runtime);
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
    fs::create_directory(open);
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    std::string why;
    {
        const qeltest::ScopedEnv session("XDG_RUNTIME_DIR", runtime.string() + "/");
        const std::string folder = qelfolders::UserTemporaryFolder(base.string(), why);
        EXPECT_EQ(folder, (runtime / ("qel-" + std::to_string(::geteuid()))).string()) << why;
        EXPECT_TRUE(qelfolders::IsPrivateFolder(folder));
        EXPECT_EQ(qelfolders::UserTemporaryFolder(base.string(), why), folder) << "found again";
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(base), fs::directory_iterator()), 1)
        << "only the taken one";
    const qeltest::ScopedEnv session("XDG_RUNTIME_DIR", open.string());
    const std::string folder = qelfolders::UserTemporaryFolder(base.string(), why);
    EXPECT_EQ(folder.rfind(own.string() + ".", 0), 0u) << folder;
    EXPECT_TRUE(fs::is_empty(open));
}

TEST(QelUserTemp, NoFolderBelowAMissingBaseSaysWhere)
{
    qeltest::TempDir dir;
    std::string why;
    EXPECT_EQ(qelfolders::UserTemporaryFolder((dir.path() / "missing").string(), why), "");
    EXPECT_NE(why.find((dir.path() / "missing").string() + "/qel-"), std::string::npos) << why;
}

} // namespace
