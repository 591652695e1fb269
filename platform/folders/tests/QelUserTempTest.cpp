// The user's private folder below a shared temporary folder: made 0700 when
// missing, taken again when private, and never one that others may use or
// that is a link: then a fresh folder of an unpredictable name.
#include "QelUserTemp.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(QelUserTemp, ThePrivateFolderIsTheUsersOwnOrAFreshOne)
{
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

TEST(QelUserTemp, NoFolderBelowAMissingBaseSaysWhere)
{
    qeltest::TempDir dir;
    std::string why;
    EXPECT_EQ(qelfolders::UserTemporaryFolder((dir.path() / "missing").string(), why), "");
    EXPECT_NE(why.find((dir.path() / "missing").string() + "/qel-"), std::string::npos) << why;
}

} // namespace
