/*
 * Runs SaveFile, PendingSave and RenameNoReplace on real files, nearly always inside a temporary
 * folder of the test's own. After a save the tests look at the returned error number, the bytes
 * now at the target, its mode and the names left in the folder, so a forgotten temporary file
 * fails a test as surely as wrong content. SaveFile does the whole save in one call, from bytes or
 * from a writer that is handed a descriptor. PendingSave splits it up: open, write through the
 * descriptor, the stream or the temporary name, then Commit, and without a Commit the old file
 * stays.
 */
#include "QelSafeSave.h"

#include "DiskFull.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using qelfolders::PendingSave;
using qelfolders::SaveFile;

namespace {

// Sorted, since a directory iterator gives no fixed order and the callers compare whole lists.
// Hidden names are listed too, which is how a left-over temporary file with a leading dot is
// noticed.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Follows links, and drops the file type bits with 07777, so that the permission bits together
// with setuid, setgid and sticky can be compared with a plain octal number.
mode_t modeOf(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// umask can only be read by setting it, so the constructor does both in one call and keeps the old
// mask. The mask belongs to the whole process, and the destructor puts it back even when an ASSERT
// leaves the block early.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : _previous(umask(mask)) {}
    ~ScopedUmask() { umask(_previous); }

private:
    mode_t _previous;
};

} // namespace

TEST(SafeSave, NewFileGetsTheModeOfTheMaskAndReplacingKeepsTheOldMode)
{
    qeltest::TempDir root;
    const std::string path = root / "settings.xml";
    {
        // A new file starts from 0666, and 0666 without the bits of 027 is 0640, the mode expected
        // below. The block ends before the second save, which must take its mode from the old file
        // instead.
        ScopedUmask mask(027);
        ASSERT_EQ(SaveFile(path, "first", 5), 0);
    }
    EXPECT_EQ(qeltest::TempDir::read(path), "first");
    EXPECT_EQ(modeOf(path), 0640u);

    // 0604 differs from the 0640 of the first save, so a replacement that kept the mode can be
    // told from one that made it afresh.
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    ASSERT_EQ(SaveFile(path, "second, longer", 14), 0);
    EXPECT_EQ(qeltest::TempDir::read(path), "second, longer");
    EXPECT_EQ(modeOf(path), 0604u);
    EXPECT_EQ(namesIn(root.path()), std::vector<std::string>{"settings.xml"});
}

TEST(SafeSave, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind)
{
    qeltest::TempDir root;
    const std::string path = root.write("list.xml", "old list");
    // The four bytes really are written before the writer answers false, so the failure comes with
    // a half-filled temporary file to clean up. As no call failed, there is no system error to
    // pass on, and EIO stands for the refusal.
    const int error = SaveFile(path, [](int fd) { return write(fd, "half", 4) == 4 && false; });
    EXPECT_EQ(error, EIO);
    EXPECT_EQ(qeltest::TempDir::read(path), "old list");
    EXPECT_EQ(namesIn(root.path()), std::vector<std::string>{"list.xml"});

    // Missing parent folders are not made: the save fails, and the listing at the end shows that
    // no "no" folder appeared.
    EXPECT_EQ(SaveFile(root / "no/such/folder/list.xml", "x", 1), ENOENT);
    // A folder in the place of the file is not replaced.
    fs::create_directory(root / "folder");
    EXPECT_NE(SaveFile(root / "folder", "x", 1), 0);
    EXPECT_TRUE(fs::is_directory(root / "folder"));
    EXPECT_EQ(namesIn(root.path()), (std::vector<std::string>{"folder", "list.xml"}));
}

TEST(SafeSave, ALinkAtTheTargetIsSavedThroughAndStaysALink)
{
    qeltest::TempDir root;
    const std::string real = root.write("real/settings.xml", "old");
    fs::create_symlink(real, root / "settings.xml");
    // Without a third argument about the name, the save goes to where the link points. Reading the
    // real path afterwards proves the bytes arrived there and not in a new file beside it.
    ASSERT_EQ(SaveFile(root / "settings.xml", "new", 3), 0);
    EXPECT_TRUE(fs::is_symlink(root / "settings.xml"));
    EXPECT_EQ(qeltest::TempDir::read(real), "new");
}

// A name the saver owns: what another put under it, a link to a file or a
// pipe nobody reads, is replaced and never followed, written or waited on.
TEST(SafeSave, ASaveOfTheNameItselfReplacesALinkOrAPipeThere)
{
    qeltest::TempDir root;
    const std::string outside = root.write("outside/private.xml", "private");
    fs::create_directories(root / "own");
    const struct {
        const char* name;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"a link to a file outside", [&](const fs::path& at) { fs::create_symlink(outside, at); }},
        {"a link to nowhere", [&](const fs::path& at) { fs::create_symlink(root / "outside/none.xml", at); }},
        {"a pipe", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        const fs::path at = root / "own/jobInfo.xml";
        // fs::remove takes away the link itself and not its target, so the outside file lives
        // through all the rounds. In the first round there is nothing to remove, which is no
        // error.
        fs::remove(at);
        one.plant(at);
        // Opening a pipe for writing blocks until somebody reads it, so a save that opened the
        // name would hang here rather than fail.
        ASSERT_EQ(SaveFile(at.string(), "new", 3, qelfolders::TSaveOver::kTheNameItself), 0);
        // symlink_status does not follow links, so a link that survived would show as a link even
        // if its target were a regular file.
        EXPECT_EQ(fs::symlink_status(at).type(), fs::file_type::regular);
        EXPECT_EQ(qeltest::TempDir::read(at.string()), "new");
        EXPECT_EQ(qeltest::TempDir::read(outside), "private");
        // Writing through the link to nowhere would have created this file.
        EXPECT_FALSE(fs::exists(root / "outside/none.xml"));
        EXPECT_EQ(namesIn(root / "own"), std::vector<std::string>{"jobInfo.xml"});
    }
}

TEST(SafeSave, ThreadsSavingOneFileEachWriteAWholeFile)
{
    qeltest::TempDir root;
    const std::string path = root / "shared.xml";
    // Each text is one letter repeated, so a file mixed from two writers, or cut short, equals
    // neither of them.
    const std::string a(100000, 'a'), b(100000, 'b');
    std::vector<std::thread> threads;
    std::vector<int> results(8, -1);
    // The index is captured by value because the loop changes it while threads run. The rest is
    // captured by reference and outlives the joins, and each thread writes its own element of
    // results, so no lock is needed.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            const std::string& bytes = i % 2 ? a : b;
            results[size_t(i)] = SaveFile(path, bytes.data(), bytes.size());
        });
    for (std::thread& t : threads)
        t.join();
    for (int r : results)
        EXPECT_EQ(r, 0);
    // Which thread renames last is open, so either text is right.
    const std::string text = qeltest::TempDir::read(path);
    EXPECT_TRUE(text == a || text == b);
    EXPECT_EQ(namesIn(root.path()), std::vector<std::string>{"shared.xml"});
}

TEST(SafeSave, TheTemporaryFileIsPrivateUntilItReplacesTheTarget)
{
    qeltest::TempDir root;
    const std::string path = root.write("design.tif", "old design");
    ASSERT_EQ(chmod(path.c_str(), 0664), 0);
    PendingSave save(path);
    ASSERT_EQ(save.error(), 0);
    struct stat st;
    ASSERT_EQ(fstat(save.fd(), &st), 0);
    // The target is 0664, yet the file being written is 0600: nobody else can open the unfinished
    // content. Commit brings the target's mode back.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    std::string temporaryName;
    for (const std::string& name : namesIn(root.path()))
        if (name != "design.tif")
            temporaryName = name;
    // rfind with position 0 asks whether the name starts with this prefix. Had no second name been
    // found, the empty string would fail here as well.
    EXPECT_EQ(temporaryName.rfind(".design.tif.", 0), 0u) << temporaryName;
    ASSERT_EQ(write(save.fd(), "new", 3), 3);
    ASSERT_EQ(save.Commit(), 0);
    EXPECT_EQ(modeOf(path), 0664u);
    EXPECT_EQ(qeltest::TempDir::read(path), "new");

    // A writer through a descriptor gets the final mode and may narrow it.
    ASSERT_EQ(SaveFile(path,
                       [](int fd) {
                           struct stat given;
                           return fstat(fd, &given) == 0 && (given.st_mode & 07777) == 0664 &&
                                  fchmod(fd, 0644) == 0 && write(fd, "x", 1) == 1;
                       }),
              0);
    // The writer's own fchmod outlasts the save, so the mode must be set before the writer runs
    // and not again after it.
    EXPECT_EQ(modeOf(path), 0644u);
}

TEST(SafeSave, AStreamedSaveReplacesTheTargetOnlyWhenCommitted)
{
    qeltest::TempDir root;
    const std::string path = root.write("design.psd", "old design");
    {
        // Given up, by Abandon or by going out of scope half written.
        PendingSave save(path);
        ASSERT_EQ(save.error(), 0);
        ASSERT_NE(save.stream(), nullptr);
        std::fputs("half", save.stream());
        save.Abandon();
        // An abandoned save can't be revived: Commit reports an error instead of putting half a
        // file in place.
        EXPECT_NE(save.Commit(), 0);
    }
    {
        PendingSave save(path);
        ASSERT_EQ(write(save.fd(), "half", 4), 4);
    }
    EXPECT_EQ(qeltest::TempDir::read(path), "old design");
    EXPECT_EQ(namesIn(root.path()), std::vector<std::string>{"design.psd"});

    PendingSave save(path);
    ASSERT_EQ(save.error(), 0);
    // This write reaches the file at once, while the fputs after it waits in the stream's buffer.
    // Both share one file offset, so the text comes out as "head and body", provided Commit
    // flushes the stream before the rename.
    ASSERT_EQ(write(save.fd(), "head", 4), 4);
    std::fputs(" and body", save.stream());
    EXPECT_EQ(qeltest::TempDir::read(path), "old design");
    ASSERT_EQ(save.Commit(), 0);
    EXPECT_EQ(qeltest::TempDir::read(path), "head and body");
    EXPECT_EQ(namesIn(root.path()), std::vector<std::string>{"design.psd"});
}

TEST(SafeSave, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    qeltest::TempDir root;
    const std::string old(5000, 'o');
    const std::string path = root.write("design.png", old);
    const std::string bigger(20000, 'n');
    // The three sizes stop the 20000 bytes at the first byte, part of the way through, and with
    // just one byte missing.
    for (size_t room : {size_t(0), size_t(1000), size_t(19999)}) {
        SCOPED_TRACE(room);
        int bytes = 0, streamed = 0;
        {
            // The limit holds for this block only, so that the reading back below runs without it.
            // The pending save, declared later, is destroyed first, still under the limit.
            qeltest::ScopedDiskFull full(room);
            bytes = SaveFile(path, bigger.data(), bigger.size());
            PendingSave save(path);
            if (save.stream())
                std::fwrite(bigger.data(), 1, bigger.size(), save.stream());
            // The result of fwrite is not looked at, so it is Commit that must report bytes lost
            // earlier or while flushing.
            streamed = save.Commit();
        }
        EXPECT_EQ(bytes, EFBIG);
        EXPECT_EQ(streamed, EFBIG);
        EXPECT_EQ(qeltest::TempDir::read(path), old);
        EXPECT_EQ(namesIn(root.path()), std::vector<std::string>{"design.png"});
    }
}

TEST(SafeSave, ADeviceAtTheTargetIsWrittenDirectly)
{
    EXPECT_EQ(SaveFile("/dev/null", "bytes", 5), 0);
    struct stat st;
    ASSERT_EQ(stat("/dev/null", &st), 0);
    // A rename over the device would have left a regular file here.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // /dev/full opens normally and refuses every write with ENOSPC. The few bytes stay in the
    // stream's buffer, so the error first shows when Commit flushes them.
    PendingSave full("/dev/full");
    ASSERT_EQ(full.error(), 0);
    std::fputs("bytes", full.stream());
    EXPECT_EQ(full.Commit(), ENOSPC);
}

// A writer that opens its file by name and picks its format by the suffix
// writes into the temporary file, which keeps the suffix and replaces the
// target on commit with the target's mode.
TEST(SafeSave, AWriterByNameWritesIntoTheTemporaryFileNamedWithTheSuffix)
{
    qeltest::TempDir root;
    const std::string path = root.write("page.v", "old");
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    PendingSave save(path, ".v");
    ASSERT_EQ(save.error(), 0);
    const std::string temporary = save.temporaryPath();
    // Guards the subtraction in the next line, which would wrap around for a shorter name.
    ASSERT_GT(temporary.size(), 2u);
    EXPECT_EQ(temporary.substr(temporary.size() - 2), ".v");
    // The temporary file lies beside its target because a rename works only within one file
    // system.
    EXPECT_EQ(fs::path(temporary).parent_path(), root.path());
    FILE* byName = std::fopen(temporary.c_str(), "wb");
    ASSERT_NE(byName, nullptr);
    std::fputs("new", byName);
    // Closed before the commit, as the bytes may still sit in this second stream's buffer, which
    // the pending save knows nothing of.
    ASSERT_EQ(std::fclose(byName), 0);
    EXPECT_EQ(qeltest::TempDir::read(path), "old");
    ASSERT_EQ(save.Commit(), 0);
    EXPECT_EQ(qeltest::TempDir::read(path), "new");
    EXPECT_EQ(modeOf(path), 0604u);
    EXPECT_EQ(namesIn(root.path()), std::vector<std::string>{"page.v"});
}

TEST(RenameNoReplace, TakesOnlyAFreeNameAndNeverAnotherFilesPlace)
{
    qeltest::TempDir dir;
    const std::string from = (dir.path() / "work").string();
    const std::string free = (dir.path() / "free").string();
    const std::string taken = (dir.path() / "taken").string();
    const std::string dangling = (dir.path() / "dangling").string();
    ASSERT_EQ(SaveFile(from, "new", 3), 0);
    ASSERT_EQ(SaveFile(taken, "old", 3), 0);
    // fs::exists follows links and would call this name free, so the case tells a real check of
    // the name from a check of what it leads to.
    ASSERT_EQ(::symlink("nowhere", dangling.c_str()), 0);
    // A taken name, even by a link to nothing, is refused and the file stays.
    for (const std::string& place : {taken, dangling}) {
        EXPECT_EQ(qelfolders::RenameNoReplace(from, place), EEXIST) << place;
        EXPECT_TRUE(fs::exists(from));
    }
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"dangling", "taken", "work"}));
    EXPECT_EQ(fs::file_size(taken), 3u);
    EXPECT_EQ(qelfolders::RenameNoReplace(from, free), 0);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"dangling", "free", "taken"}));
    EXPECT_EQ(qelfolders::RenameNoReplace((dir.path() / "missing").string(), (dir.path() / "other").string()),
              ENOENT);
}
