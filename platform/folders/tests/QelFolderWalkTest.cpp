// A folder walked from descriptors: what is read, in which order, and what
// is left out (links at every level, what is no regular file), and a folder
// whose own path holds a link, refused.
#include "QelFolderWalk.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// What the walk reports, in the order it reports it. The test of the order compares both lists
// whole, so a wrong order, a repeated entry or an unexpected one fails it as surely as a missing
// one.
struct TSeen {
    std::vector<std::pair<std::string, std::string>> read;    // path, bytes
    std::vector<std::pair<std::string, std::string>> skipped; // path, why
};

// The returned callbacks hold `seen` by reference, so it must outlive the walk made with them.
qelfolders::TFolderWalk Recording(TSeen& seen)
{
    qelfolders::TFolderWalk walk;
    // The length is checked first because size() - 4 would wrap round on a shorter name. A bare
    // ".xml" is turned down too, while "a.xml" (5 characters) leaves ".xml" from position 1.
    walk.wanted = [](const std::string& name) { return name.size() > 4 && name.substr(name.size() - 4) == ".xml"; };
    walk.read = [&seen](const std::string& path, const qelfolders::TReadFile& file) {
        std::string bytes;
        EXPECT_EQ(file.ReadAll(bytes, 1024), 0) << path;
        seen.read.emplace_back(path, bytes);
    };
    walk.skipped = [&seen](const std::string& path, const std::string& why) { seen.skipped.emplace_back(path, why); };
    return walk;
}

// notes.txt is expected in neither list: a regular file with an unwanted name is passed over
// without a report. homelink fails the name filter as well, yet is reported, since it is a link.
TEST(QelFolderWalk, FilesAreReadInNameOrderAndNoLinkIsFollowedAtAnyLevel)
{
    qeltest::TempDir dir;
    dir.write("private/secret.xml", "secret");
    dir.write("walked/b.xml", "b");
    dir.write("walked/a.xml", "a");
    dir.write("walked/notes.txt", "not wanted");
    dir.write("walked/sub/c.xml", "c");
    fs::create_directory_symlink(dir.path() / "private", dir.path() / "walked/homelink");
    fs::create_symlink(dir.path() / "private/secret.xml", dir.path() / "walked/sub/linked.xml");
    ASSERT_EQ(::mkfifo((dir.path() / "walked/pipe.xml").c_str(), 0600), 0);
    // Made canonical because the temporary folder may itself lie behind a link, and a root with a
    // link in its path is refused.
    const std::string root = fs::canonical(dir.path() / "walked").string();

    TSeen seen;
    std::string reason;
    ASSERT_EQ(qelfolders::WalkFolderWithoutLinks(root, Recording(seen), reason), 0) << reason;
    const std::vector<std::pair<std::string, std::string>> read = {
        {root + "/a.xml", "a"}, {root + "/b.xml", "b"}, {root + "/sub/c.xml", "c"}};
    EXPECT_EQ(seen.read, read);
    const std::vector<std::pair<std::string, std::string>> skipped = {
        {root + "/homelink", "is a link, which is not followed"},
        {root + "/pipe.xml", "is not a regular file (a FIFO)"},
        {root + "/sub/linked.xml", "is a link, which is not followed"}};
    EXPECT_EQ(seen.skipped, skipped);
}

TEST(QelFolderWalk, AFolderWhosePathHoldsALinkIsNotWalked)
{
    qeltest::TempDir dir;
    dir.write("private/secret.xml", "secret");
    fs::create_directory_symlink(dir.path() / "private", dir.path() / "linked");
    const std::string canonical = fs::canonical(dir.path()).string();
    for (const std::string& folder : {canonical + "/linked", canonical + "/missing"}) {
        SCOPED_TRACE(folder);
        TSeen seen;
        std::string reason;
        // Any nonzero error will do here, as the linked and the missing folder need not fail
        // alike.
        EXPECT_NE(qelfolders::WalkFolderWithoutLinks(folder, Recording(seen), reason), 0);
        EXPECT_FALSE(reason.empty());
        EXPECT_TRUE(seen.read.empty());
    }
}

} // namespace
