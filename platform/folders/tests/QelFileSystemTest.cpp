/*
 * Checks volume classes, file copies and the test for files in use, mostly on real files in a
 * temporary folder of each test. A test sets up content, modes, times, attributes or locks through
 * system calls, makes the call under test, and reads the result back from the disk. Locks are also
 * held and tried from another process, since a process never conflicts with its own. What the
 * machine may not offer is tried first, and its checks are left out when that fails.
 */
#include "QelCopyFile.h"
#include "QelFileState.h"
#include "QelVolumes.h"

#include "OtherProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;
using namespace qelfolders;
using qeltest::LockHolder;

namespace {

// Works on bare numbers, so none of these file systems has to be mounted. The last number is in no
// entry of the table and shows the fallback to ForeignLocal.
TEST(Volumes, FileSystemTypesMapToTheirClasses)
{
    const struct {
        unsigned long type;
        VolumeClass kind;
    } cases[] = {
        {0xEF53, VolumeClass::Native},
        {0x01021994, VolumeClass::Native},
        {0x794C7630, VolumeClass::Native},
        {0x9123683E, VolumeClass::Native},
        {0x4D44, VolumeClass::ForeignLocal},
        {0x5346544E, VolumeClass::ForeignLocal},
        {0xFF534D42, VolumeClass::Smb},
        {0xFE534D42, VolumeClass::Smb},
        {0x517B, VolumeClass::Smb},
        {0x6969, VolumeClass::OtherRemote},
        {0x65735546, VolumeClass::OtherRemote},
        {0x12345678, VolumeClass::ForeignLocal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyFileSystemType(c.type), c.kind) << std::hex << c.type;
}

TEST(Volumes, AnExistingPathHasAVolumeAndAMissingOneNone)
{
    qeltest::TempDir dir;
    // Which file system holds the temporary folder depends on the machine, so only Missing is
    // ruled out.
    EXPECT_NE(ClassifyVolume(dir.path().string()), VolumeClass::Missing);
    EXPECT_EQ(ClassifyVolume(dir / "missing/file"), VolumeClass::Missing);
    EXPECT_EQ(ClassifyVolume(""), VolumeClass::Missing);
}

int copy(const std::string& from, const std::string& to, unsigned flags, std::string* failed = nullptr)
{
    return CopyFile(from, to, flags, failed);
}

// Uses lstat, so for a link it gives the time of the link itself.
struct timespec modifiedAt(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mtim;
}

// A failing ASSERT_EQ leaves only this helper; the calling test goes on.
void setModified(const std::string& path, time_t seconds)
{
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The mask keeps the set-user-ID, set-group-ID and sticky bits beside the nine permission bits, so
// a set-user-ID bit copied by mistake would show. Unlike modifiedAt, this follows links.
mode_t modeOf(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(CopyFile, CopiesDataModeTimesAndAttributesAndReplacesALongerDestination)
{
    qeltest::TempDir dir;
    // The length is given because of the zero byte inside: without it the string would end after
    // "abc".
    const std::string from = dir.write("from.bin", std::string("abc\0def", 7));
    // With 38 bytes against 7, a copy that wrote over the old content without cutting it would
    // leave a tail.
    const std::string to = dir.write("to.bin", "a much longer destination that must go");
    ASSERT_EQ(chmod(from.c_str(), 04751), 0);
    // A time long past, so that a destination left with the time of its writing cannot pass.
    setModified(from, 1000000000);
    // Not every file system takes user attributes; without them only the attribute checks below
    // are left out.
    const bool attributes = setxattr(from.c_str(), "user.colour", "teal", 4, 0) == 0;

    ASSERT_EQ(copy(from, to, kCopyAll), 0) << std::strerror(errno);
    EXPECT_EQ(qeltest::TempDir::read(to), std::string("abc\0def", 7));
    // Ownership is not copied, so neither is the set-user-ID bit.
    EXPECT_EQ(modeOf(to), 0751u);
    EXPECT_EQ(modifiedAt(to).tv_sec, 1000000000);
    if (attributes) {
        // The value is stored as four bytes without a terminator; the zeroed buffer supplies one
        // for the string comparison.
        char value[16] = {};
        EXPECT_EQ(getxattr(to.c_str(), "user.colour", value, sizeof value), 4);
        EXPECT_STREQ(value, "teal");
    }
    // Nothing is left beside the destination.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(CopyFile, CarriesAccessListsOnlyWithTheirFlag)
{
    qeltest::TempDir dir;
    const std::string from = dir.write("from.txt", "x");
    ASSERT_EQ(chmod(from.c_str(), 0640), 0);
    // An access list in the kernel's attribute form: version 2, then per entry
    // the tag and permissions (16 bits each, tag low) and an id: owner rw,
    // user 4242 r, group r, mask r, others nothing.
    const uint32_t acl[] = {2,          0x00060001, 0xFFFFFFFF, 0x00040002, 4242,      0x00040004,
                            0xFFFFFFFF, 0x00040010, 0xFFFFFFFF, 0x00000020, 0xFFFFFFFF};
    if (setxattr(from.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) != 0)
        GTEST_SKIP() << "no access lists here: " << std::strerror(errno);

    const std::string with = dir / "with.txt";
    const std::string without = dir / "without.txt";
    ASSERT_EQ(copy(from, with, kCopyAll), 0);
    // Attributes are copied here too, so this shows that kCopyXattr alone does not carry the list,
    // although the kernel offers it as an attribute.
    ASSERT_EQ(copy(from, without, kCopyData | kCopyStat | kCopyXattr), 0);
    char value[256];
    const ssize_t length = getxattr(with.c_str(), "system.posix_acl_access", value, sizeof value);
    // One word of version and five entries of two words each make 11 words, 44 bytes.
    ASSERT_EQ(length, ssize_t(sizeof acl));
    EXPECT_EQ(std::memcmp(value, acl, sizeof acl), 0);
    EXPECT_LT(getxattr(without.c_str(), "system.posix_acl_access", value, sizeof value), 0);
}

TEST(CopyFile, CopiesAFolderTreeWithItsLinksAndMergesIntoAnExistingFolder)
{
    qeltest::TempDir dir;
    dir.write("tree/a.txt", "a");
    dir.write("tree/sub/b.txt", "b");
    fs::create_symlink("sub/b.txt", dir / "tree/link");
    // The link leads from inside the tree back to its top, so a copy that went through it would
    // walk in circles.
    fs::create_directory_symlink(dir / "tree", dir / "tree/sub/up"); // never followed
    ASSERT_EQ(chmod((dir / "tree/sub").c_str(), 0750), 0);
    // Set after the entries of sub are made, since each new entry changes the folder's time.
    setModified(dir / "tree/sub", 1200000000);
    dir.write("copy/a.txt", "old a that is longer");
    dir.write("copy/kept.txt", "kept");

    // The trailing slash and the existing destination change nothing: the content lands in copy
    // itself, not in copy/tree.
    ASSERT_EQ(copy(dir / "tree/", dir / "copy", kCopyAll | kCopyRecursive), 0) << std::strerror(errno);
    EXPECT_EQ(qeltest::TempDir::read(dir / "copy/a.txt"), "a");
    EXPECT_EQ(qeltest::TempDir::read(dir / "copy/sub/b.txt"), "b");
    EXPECT_EQ(qeltest::TempDir::read(dir / "copy/kept.txt"), "kept");
    // The link's text is compared, so a relative target must stay relative.
    EXPECT_EQ(fs::read_symlink(dir / "copy/link"), "sub/b.txt");
    EXPECT_TRUE(fs::is_symlink(dir / "copy/sub/up"));
    EXPECT_EQ(modeOf(dir / "copy/sub"), 0750u);
    // Filling the new folder changes its time, so this holds only if the time is set after the
    // entries are in.
    EXPECT_EQ(modifiedAt(dir / "copy/sub").tv_sec, 1200000000);
}

TEST(CopyFile, FailuresNameTheirErrorAndPathAndLeaveTheDestination)
{
    qeltest::TempDir dir;
    dir.write("tree/a.txt", "a");
    const std::string file = dir.write("file.txt", "data");
    const std::string kept = dir.write("kept.txt", "kept");
    fs::create_directory(dir / "folder");
    mkfifo((dir / "fifo").c_str(), 0600);

    // The last field is the path the failure must name: the source when that cannot be copied, the
    // destination when that is what stands in the way.
    const struct {
        const char* label;
        std::string from, to;
        unsigned flags;
        int error;
        std::string failed;
    } cases[] = {
        {"missing source", dir / "missing", kept, kCopyAll, ENOENT, dir / "missing"},
        {"missing destination folder", file, dir / "none/x.txt", kCopyAll, ENOENT, dir / "none/x.txt"},
        {"folder without recursion", dir / "tree", dir / "t2", kCopyAll, EISDIR, dir / "tree"},
        {"file onto a folder", file, dir / "folder", kCopyAll, EISDIR, dir / "folder"},
        {"folder onto a file", dir / "tree", kept, kCopyAll | kCopyRecursive, ENOTDIR, kept},
        {"folder into itself", dir / "tree", dir / "tree/inner", kCopyAll | kCopyRecursive, EINVAL,
         dir / "tree/inner"},
        {"neither file nor folder", dir / "fifo", dir / "f2", kCopyAll, ENOTSUP, dir / "fifo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string failed;
        // Cleared so that an error left by the case before cannot pass for this one's.
        errno = 0;
        EXPECT_EQ(copy(c.from, c.to, c.flags, &failed), -1);
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(failed, c.failed);
    }
    // kept was the destination of two failed copies, one from a missing source and one from a
    // folder.
    EXPECT_EQ(qeltest::TempDir::read(kept), "kept");
    EXPECT_FALSE(fs::exists(dir / "tree/inner"));
    EXPECT_FALSE(fs::exists(dir / "t2"));
}

TEST(FileUse, LocksOfOtherProcessesMakeAFileBusyAndTheQuestionKeepsOwnLocks)
{
    qeltest::TempDir dir;
    const std::string file = dir.write("hot.tif", "pixels");
    EXPECT_EQ(ExamineFileUse(dir / "missing"), FileUse::Missing);
    EXPECT_EQ(ExamineFileUse(""), FileUse::Missing);
    EXPECT_EQ(ExamineFileUse(file), FileUse::Free);
    for (auto kind : {LockHolder::Kind::Shared, LockHolder::Kind::Exclusive}) {
        // The holder lives for one turn of the loop, so its lock must be gone before the next kind
        // is tried and before the check after the loop.
        LockHolder holder(file, kind);
        EXPECT_EQ(ExamineFileUse(file), FileUse::Busy);
    }
    EXPECT_EQ(ExamineFileUse(file), FileUse::Free);

    // A lock of this process is no sign of use by someone else, and asking
    // does not release it (closing any descriptor of the file would).
    const int fd = open(file.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The zeroed start and length cover the whole file: a length of 0 reaches to its end.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);
    EXPECT_EQ(ExamineFileUse(file), FileUse::Free);
    // Even a shared lock is refused to the other process, so the write lock taken above has
    // survived the question.
    EXPECT_FALSE(qeltest::LockableByAnotherProcess(file, LockHolder::Kind::Shared));
    close(fd);
    EXPECT_TRUE(qeltest::LockableByAnotherProcess(file, LockHolder::Kind::Shared));
}

TEST(FileUse, AnImmutableFileIsBusy)
{
    qeltest::TempDir dir;
    const std::string file = dir.write("locked.tif", "pixels");
    const int fd = open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // The flags are read first and one is added, so the others stay as they are; setting it needs
    // a privilege that many test runs lack.
    const bool set = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags |= FS_IMMUTABLE_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (!set) {
        close(fd);
        GTEST_SKIP() << "cannot make a file immutable here";
    }
    // The answer is kept and checked only after the flag is cleared, since an immutable file
    // cannot be removed with the temporary folder.
    const FileUse use = ExamineFileUse(file);
    flags &= ~FS_IMMUTABLE_FL;
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
    close(fd);
    EXPECT_EQ(use, FileUse::Busy);
}

} // namespace
