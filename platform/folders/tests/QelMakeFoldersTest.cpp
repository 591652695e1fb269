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

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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

// Runs `make` in a forked child whose permission bits bind it even when it
// runs as root (the capabilities that pass them by dropped), and hands back
// the child's answer and reason; -1 when the child could not drop them.
int AsOneBoundByPermissions(const std::function<int(std::string&)>& make, std::string& reason)
{
    int words[2];
    if (::pipe(words) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(words[0]);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            ::_exit(255);
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            data[capability / 32].effective &= ~(1u << (capability % 32));
        if (::syscall(SYS_capset, &header, data) != 0)
            ::_exit(255);
        std::string said;
        const int answer = make(said);
        if (::write(words[1], said.data(), said.size()) != ssize_t(said.size()))
            ::_exit(255);
        ::_exit(answer);
    }
    ::close(words[1]);
    char buffer[512];
    ssize_t got = 0;
    reason.clear();
    while ((got = ::read(words[0], buffer, sizeof buffer)) > 0)
        reason.append(buffer, size_t(got));
    ::close(words[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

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

// A shop's folder that its user may only pass through: the folders below it
// are reached and made by passing, as the system passes it, never read.
TEST_F(MakeFolders, FoldersBelowOneThatMayOnlyBePassedThroughAreReachedAndMade)
{
    fs::create_directories(root() / "shop/out/existing");
    ASSERT_EQ(::chmod((root() / "shop").c_str(), 0111), 0);
    const std::string shop = (root() / "shop").string();
    std::string control;
    // The bits bind the child: the shop's folder cannot be read there.
    EXPECT_EQ(AsOneBoundByPermissions(
                  [&](std::string&) {
                      const int fd = ::open(shop.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                      return fd < 0 ? errno : 0;
                  },
                  control),
              EACCES);
    const struct {
        std::string path;
        fs::path made;
    } cases[] = {
        {(root() / "shop/out").string(), root() / "shop/out"},
        {(root() / "shop/out/existing").string(), root() / "shop/out/existing"},
        {(root() / "shop/out/new/deeper").string(), root() / "shop/out/new/deeper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        const int error = AsOneBoundByPermissions(
            [&](std::string& said) { return qelfolders::MakeFoldersWithoutLinks(c.path, said); }, reason);
        EXPECT_EQ(error, 0) << reason;
        EXPECT_TRUE(fs::is_directory(c.made));
    }
    ::chmod((root() / "shop").c_str(), 0755);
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
