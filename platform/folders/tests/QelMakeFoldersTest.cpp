// Folders made one at a time under the descriptor of the one above, none
// through a link: a link in the path, there before or put in while the
// folders are made, gets nothing made where it leads.

#include "QelReadFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::function<void(const std::string&)> gOnReached;

class MakeFolders : public ::testing::Test {
protected:
    void TearDown() override
    {
        qelfolders::gFolderReachedForTests = nullptr;
        gOnReached = nullptr;
    }
    qeltest::TempDir dir;
    fs::path root() const { return fs::canonical(dir.path()); }
};

} // namespace

TEST_F(MakeFolders, MakesWhatIsMissingAndRefusesALinkOrAFileInThePath)
{
    fs::create_directories(root() / "private");
    fs::create_directory_symlink(root() / "private", root() / "link");
    dir.write("file", "a file");
    const struct {
        std::string path;
        int error;
        std::string reason;
    } cases[] = {
        {(root() / "out/a/b/c").string(), 0, ""},
        {(root() / "out/a").string(), 0, ""},
        {(root() / "link/deeper/a").string(), ELOOP, "has a link in its path"},
        {(root() / "link").string(), ELOOP, "has a link in its path"},
        {(root() / "file/a").string(), ENOTDIR, "has a part that is not a folder"},
        {"relative/a", EINVAL, "is not an absolute path"},
        {(root() / "out/../link/a").string(), EINVAL, "is not an absolute path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason = "unchanged";
        EXPECT_EQ(qelfolders::MakeFoldersWithoutLinks(c.path, reason), c.error);
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_TRUE(fs::is_directory(root() / "out/a/b/c"));
    EXPECT_TRUE(fs::is_empty(root() / "private"));
}

TEST_F(MakeFolders, AFolderThatCannotBeMadeSaysTheSystemsReason)
{
    fs::create_directories(root() / "ro");
    ASSERT_EQ(::chmod((root() / "ro").c_str(), 0555), 0);
    std::string reason;
    const int error = qelfolders::MakeFoldersWithoutLinks((root() / "ro/newsub").string(), reason);
    ::chmod((root() / "ro").c_str(), 0755);
    // Whoever may write anywhere (root) makes it.
    if (::geteuid() == 0) {
        EXPECT_EQ(error, 0);
        return;
    }
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(reason, std::string("cannot be made: ") + std::strerror(EACCES));
}

// A folder of the path swapped for a link once it was reached: what is
// made below it goes into the folder that was reached, by its descriptor,
// never where the link leads.
TEST_F(MakeFolders, AFolderSwappedForALinkOnceReachedGetsNothingMadeThroughTheLink)
{
    fs::create_directories(root() / "private");
    fs::create_directories(root() / "out/sub");
    const std::string sub = (root() / "out/sub").string();
    bool swapped = false;
    gOnReached = [&](const std::string& folder) {
        if (folder != sub || swapped)
            return;
        swapped = true;
        fs::rename(sub, root() / "out/moved");
        fs::create_directory_symlink(root() / "private", sub);
    };
    qelfolders::gFolderReachedForTests = [](const std::string& folder) { gOnReached(folder); };
    std::string reason;
    EXPECT_EQ(qelfolders::MakeFoldersWithoutLinks(sub + "/deeper/a/b", reason), 0) << reason;
    EXPECT_TRUE(swapped);
    EXPECT_TRUE(fs::is_empty(root() / "private"));
    EXPECT_TRUE(fs::is_directory(root() / "out/moved/deeper/a/b"));
    // Asked again, the link in the path is refused.
    EXPECT_EQ(qelfolders::MakeFoldersWithoutLinks(sub + "/deeper/a/b", reason), ELOOP);
    EXPECT_TRUE(fs::is_empty(root() / "private"));
}
