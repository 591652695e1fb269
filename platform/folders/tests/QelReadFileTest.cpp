#include "QelReadFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ReadFileTest : public ::testing::Test {
protected:
    qeltest::TempDir dir;

    std::string ReadThroughName(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ReadFileTest, ARegularFileOpensUnderItsCanonicalPathWithItsBytes)
{
    const std::string file = dir.write("pics/pic.tif", "pixels");
    fs::create_directory_symlink(dir.path() / "pics", dir.path() / "linked");
    qelfolders::TReadFile opened;
    std::string reason;
    ASSERT_EQ(qelfolders::OpenForReading(dir / "linked/./pic.tif", opened, reason), 0) << reason;
    EXPECT_EQ(opened.path(), fs::canonical(file).string());
    EXPECT_EQ(opened.size(), 6u);
    std::string bytes;
    ASSERT_EQ(opened.ReadAll(bytes, 100), 0);
    EXPECT_EQ(bytes, "pixels");
    EXPECT_EQ(ReadThroughName(opened.DescriptorPath()), "pixels");
    EXPECT_EQ(opened.ReadAll(bytes, 5), EFBIG);
    EXPECT_TRUE(bytes.empty());
}

// Whatever is put at the name once the file is open, the descriptor (and
// its path) reads the file that was checked.
TEST_F(ReadFileTest, ASwapAfterTheOpenIsNeverRead)
{
    const std::string file = dir.write("hot/pic.tif", "dropped");
    const std::string secret = dir.write("private/secret.tif", "secret");
    qelfolders::TReadFile opened;
    std::string reason;
    ASSERT_EQ(qelfolders::OpenForReading(file, opened, reason), 0) << reason;
    fs::remove(file);
    fs::create_symlink(secret, file);
    EXPECT_EQ(ReadThroughName(file), "secret");
    EXPECT_EQ(ReadThroughName(opened.DescriptorPath()), "dropped");
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    std::string bytes;
    ASSERT_EQ(opened.ReadAll(bytes, 100), 0);
    EXPECT_EQ(bytes, "dropped");
}

// What the test's swap between resolving and opening does; empty for none.
std::function<void(const std::string&)> gSwap;

void SwapAfterResolve(const std::string& resolved)
{
    if (gSwap)
        gSwap(resolved);
}

// A part of the path replaced by a link between resolving the path and
// opening it fails the open, the folder above as well as the file itself,
// through openat2 and through the part-by-part walk of a kernel without it;
// the file untouched opens either way.
TEST_F(ReadFileTest, APartReplacedByALinkWhileOpeningFailsTheOpenWithOrWithoutOpenat2)
{
    struct TCase {
        const char* what;
        const char* swapped; // below the test's folder; none for no swap
    };
    const TCase cases[] = {{"no swap", nullptr}, {"the folder", "hot"}, {"the file", "hot/pic.tif"}};
    qelfolders::gAfterResolveForTests = SwapAfterResolve;
    for (const bool walk : {false, true}) {
        qelfolders::gWithoutOpenat2ForTests = walk;
        for (const TCase& c : cases) {
            const std::string what = std::string(walk ? "walked, " : "openat2, ") + c.what;
            qeltest::TempDir here;
            const std::string file = here.write("hot/pic.tif", "dropped");
            here.write("private/pic.tif", "secret");
            here.write("private/hot/pic.tif", "secret");
            gSwap = [&](const std::string&) {
                if (!c.swapped)
                    return;
                const fs::path part = here.path() / c.swapped;
                fs::rename(part, here.path() / "moved");
                fs::create_symlink(here.path() / "private" / part.filename(), part);
            };
            qelfolders::TReadFile opened;
            std::string reason;
            const int error = qelfolders::OpenForReading(file, opened, reason);
            gSwap = nullptr;
            if (!c.swapped) {
                ASSERT_EQ(error, 0) << what << ": " << reason;
                std::string bytes;
                ASSERT_EQ(opened.ReadAll(bytes, 100), 0) << what;
                EXPECT_EQ(bytes, "dropped") << what;
            } else {
                EXPECT_EQ(error, ELOOP) << what << ": " << reason;
                EXPECT_EQ(reason, "was replaced by a link while it was opened") << what;
                EXPECT_FALSE(opened.IsOpen()) << what;
            }
        }
    }
    qelfolders::gWithoutOpenat2ForTests = false;
    qelfolders::gAfterResolveForTests = nullptr;
}

// What is no regular file is refused at once (a FIFO without a writer
// would block an open for reading for ever), naming what it is.
TEST_F(ReadFileTest, WhatIsNoRegularFileIsRefusedWithoutWaiting)
{
    const std::string fifo = dir / "fifo.tif";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir.path() / "folder.tif");
    const std::string socketPath = dir / "socket.tif";
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink(fifo, dir / "link-to-fifo.tif");
    struct Case {
        std::string path;
        int error;
        std::string reason;
    };
    const Case cases[] = {
        {fifo, EINVAL, "is not a regular file (a FIFO)"},
        {dir / "link-to-fifo.tif", EINVAL, "is not a regular file (a FIFO)"},
        {"/dev/zero", EINVAL, "is not a regular file (a character device)"},
        {dir / "folder.tif", EINVAL, "is not a regular file (a folder)"},
        {socketPath, EINVAL, "is not a regular file (a socket)"},
        {dir / "missing.tif", ENOENT, "does not exist"},
        {"relative/pic.tif", EINVAL, "is not an absolute path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        qelfolders::TReadFile opened;
        std::string reason;
        EXPECT_EQ(qelfolders::OpenForReading(c.path, opened, reason), c.error);
        EXPECT_EQ(reason, c.reason);
        EXPECT_FALSE(opened.IsOpen());
    }
    ::close(server);
}

TEST_F(ReadFileTest, TheDescriptorIsClosedWithItsFileAndMovesWithIt)
{
    const std::string file = dir.write("pic.tif", "x");
    qelfolders::TReadFile opened;
    std::string reason;
    ASSERT_EQ(qelfolders::OpenForReading(file, opened, reason), 0);
    const int fd = opened.fd();
    qelfolders::TReadFile moved(std::move(opened));
    EXPECT_FALSE(opened.IsOpen());
    EXPECT_EQ(moved.fd(), fd);
    EXPECT_NE(::fcntl(fd, F_GETFD), -1);
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    moved = qelfolders::TReadFile();
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

// Where a name leads now, whether it exists or not: the existing part as
// the system resolves it, the rest as written.
TEST_F(ReadFileTest, ACanonicalPathResolvesWhatExistsAndKeepsTheRestAsWritten)
{
    dir.write("real/pic.tif", "x");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "link");
    const std::string real = fs::canonical(dir.path() / "real").string();
    const std::string base = fs::canonical(dir.path()).string();
    const std::pair<std::string, std::string> cases[] = {
        {dir / "link/pic.tif", real + "/pic.tif"},
        {dir / "link/missing/../other.tif", real + "/other.tif"},
        {dir / "link/../real/./pic.tif", real + "/pic.tif"},
        {dir / "gone/../../x.tif", fs::path(base).parent_path().string() + "/x.tif"},
        {"/", "/"},
        {"relative.tif", ""},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(qelfolders::CanonicalPath(given), expected) << given;
}

// A link is placed by what it says whether its end exists or not, so that a
// link to nothing is judged where it points, as a link to a file is; a loop
// of links ends the walk instead of running on.
TEST_F(ReadFileTest, ACanonicalPathPlacesALinkByWhereItPointsEvenWhereNothingIs)
{
    fs::create_directory(dir.path() / "real");
    const std::string base = fs::canonical(dir.path()).string();
    fs::create_symlink(dir.path() / "elsewhere/none.tif", dir.path() / "dangling.tif");
    fs::create_symlink("real/../elsewhere", dir.path() / "relative");
    fs::create_symlink(dir.path() / "loop-b", dir.path() / "loop-a");
    fs::create_symlink(dir.path() / "loop-a", dir.path() / "loop-b");
    const std::pair<std::string, std::string> cases[] = {
        {dir / "dangling.tif", base + "/elsewhere/none.tif"},
        {dir / "relative/x.tif", base + "/elsewhere/x.tif"},
        {dir / "real/../dangling.tif", base + "/elsewhere/none.tif"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(qelfolders::CanonicalPath(given), expected) << given;
    EXPECT_FALSE(qelfolders::CanonicalPath(dir / "loop-a/x.tif").empty());
}

// A descriptor's /proc link gives the whole path of its file, however long:
// the system gives such a link a size of 64, whatever it says. Before, a
// path past 64 bytes came back cut, so a job no longer knew a profile it
// held open under a long temporary folder.
TEST_F(ReadFileTest, ACanonicalPathOfADescriptorsLinkIsTheWholePathOfItsFile)
{
    const std::string base = fs::canonical(dir.path()).string();
    for (const std::string& name :
         {std::string("short.icc"), std::string(100, 'l') + "/long.icc",
          std::string(250, 'y') + "/" + std::string(250, 'z') + "/" + std::string(200, 'w') + ".icc"}) {
        SCOPED_TRACE(name.size());
        const std::string file = dir.write(name, "profile");
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << file;
        EXPECT_EQ(qelfolders::CanonicalPath("/proc/self/fd/" + std::to_string(fd)), base + "/" + name);
        ::close(fd);
    }
}

} // namespace
