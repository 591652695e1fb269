/*
 * Exercises NFileStream and the lock functions beside it on real files in temporary folders. The
 * stream tests open a file in one mode, act on it and compare the return values and the bytes on
 * disk: a failed open or seek answers -1, while reads and writes that cannot be done answer 0. The
 * lock tests ask another process what it can lock, since record locks do not conflict within one
 * process.
 */
#include "NFileStream.h"
#include "NErrorHandler.h"
#include "NFile.h"
#include "ScopedErrorHandler.h"

#include "OtherProcess.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>

namespace fs = std::filesystem;
using qeltest::LockHolder;
using qeltest::TempDir;

namespace {

// Counts what reaches the error handler while installed.
class CountingHandler : public NErrorHandler {
public:
    // The three overloads feed one counter, so a test sees a report whichever way it arrives.
    int reports = 0;
    void exception(const std::exception&) override { ++reports; }
    void exception(const NException&) override { ++reports; }
    void exception() override { ++reports; }
};

// Calls on a stream that was never opened do no harm and answer 0, not the -1 of a failed open or
// seek. Close may be called without an open file.
TEST(NFileStream, AClosedStreamAnswersZero)
{
    NFileStream stream;
    char byte = 0;
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.Read(&byte, 1), 0);
    EXPECT_EQ(stream.Write("x", 1), 0);
    EXPECT_EQ(stream.SeekOff(3, NFileStream::kSeekBegin), 0);
    EXPECT_EQ(stream.SeekPos(3), 0);
    EXPECT_EQ(stream.GetEof(), 0);
    EXPECT_NO_THROW(stream.Close());
}

TEST(NFileStream, OpeningAMissingFileForReadingFailsQuietly)
{
    TempDir dir;
    CountingHandler handler;
    ScopedErrorHandler installed(&handler);
    NFileStream stream;
    EXPECT_EQ(stream.Open(NFile(qeltest::Utf8(dir / "missing.bin")), NFileStream::kRead), -1);
    EXPECT_FALSE(stream.IsOpen());
    // Write mode makes a missing file but not a missing folder.
    EXPECT_EQ(stream.Open(NFile(qeltest::Utf8(dir / "no/folder.bin")), NFileStream::kWrite), -1);
    // The -1 is the whole report: the installed error handler must not hear of a failed open.
    EXPECT_EQ(handler.reports, 0);
    EXPECT_FALSE(fs::exists(dir / "missing.bin"));
}

TEST(NFileStream, NoModeTruncatesAnExistingFile)
{
    // Each mode writes three bytes into a ten-byte file. The write modes start at position 0 and
    // leave "3456789" standing; the other two start at the end.
    const struct {
        const char* label;
        NFileStream::nstrMode mode;
        std::string after;
    } cases[] = {
        {"write", NFileStream::kWrite, "XYZ3456789"},
        {"read and write", NFileStream::kReadWrite, "XYZ3456789"},
        {"read and append", NFileStream::kReadAppend, "0123456789XYZ"},
        {"read and write at the end", NFileStream::kReadWriteAtEnd, "0123456789XYZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string path = dir.write("ten.bin", "0123456789");
        NFileStream stream;
        ASSERT_EQ(stream.Open(NFile(qeltest::Utf8(path)), c.mode), 0);
        EXPECT_EQ(stream.Write("XYZ", 3), 3);
        stream.Close();
        EXPECT_EQ(TempDir::read(path), c.after);
    }

    // Writing makes a missing file; reading modes do not write.
    TempDir dir;
    NFileStream stream;
    ASSERT_EQ(stream.Open(NFile(qeltest::Utf8(dir / "new.bin")), NFileStream::kWrite), 0);
    EXPECT_EQ(stream.Write("abc", 3), 3);
    stream.Close();
    EXPECT_EQ(TempDir::read(dir / "new.bin"), "abc");
    ASSERT_EQ(stream.Open(NFile(qeltest::Utf8(dir / "new.bin")), NFileStream::kReadBinary), 0);
    // A stream opened for reading accepts the call, writes nothing and answers 0.
    EXPECT_EQ(stream.Write("zz", 2), 0);
    stream.Close();
    EXPECT_EQ(TempDir::read(dir / "new.bin"), "abc");
}

TEST(NFileStream, ReadsSeeksAndMeasuresAtThePosition)
{
    TempDir dir;
    const std::string path = dir.write("ten.bin", "0123456789");
    NFileStream stream;
    ASSERT_EQ(stream.Open(NFile(qeltest::Utf8(path)), NFileStream::kReadBinary), 0);
    char bytes[16] = {};
    EXPECT_EQ(stream.Read(bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "0123");
    // Measuring must not move the position: the next read goes on with '4'.
    EXPECT_EQ(stream.GetEof(), 10);
    EXPECT_EQ(stream.Read(bytes, 1), 1);
    EXPECT_EQ(bytes[0], '4');

    // Seeks answer the new position from the start of the file: 10 - 2 = 8. Two bytes are left
    // there, so asking for 16 gives 2 and the next read gives 0.
    EXPECT_EQ(stream.SeekOff(-2, NFileStream::kSeekEnd), 8);
    EXPECT_EQ(stream.Read(bytes, 16), 2);
    EXPECT_EQ(std::string(bytes, 2), "89");
    EXPECT_EQ(stream.Read(bytes, 16), 0);
    // Having met the end of the file must not block later seeks and reads.
    EXPECT_EQ(stream.SeekPos(3), 3);
    EXPECT_EQ(stream.SeekOff(2, NFileStream::kSeekCurrent), 5);
    EXPECT_EQ(stream.Read(bytes, 1), 1);
    EXPECT_EQ(bytes[0], '5');
    // A target before the start is refused with -1.
    EXPECT_EQ(stream.SeekOff(-20, NFileStream::kSeekBegin), -1);
}

// Counts this process's open descriptors through /proc, so it needs Linux. The one used for the
// listing is counted too; just the differences between two calls mean anything.
int openDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(NFileStream, OpeningAnOpenStreamClosesTheOldFileFirst)
{
    TempDir dir;
    const std::string first = dir.write("first.bin", "first");
    const std::string second = dir.write("second.bin", "second");
    NFileStream stream;
    const int before = openDescriptors();
    ASSERT_EQ(stream.Open(NFile(qeltest::Utf8(first)), NFileStream::kRead), 0);
    ASSERT_EQ(stream.Open(NFile(qeltest::Utf8(second)), NFileStream::kRead), 0);
    // One more than before, not two: the second Open gave back the first file's descriptor.
    EXPECT_EQ(openDescriptors(), before + 1);
    char bytes[8] = {};
    EXPECT_EQ(stream.Read(bytes, 8), 6);
    EXPECT_EQ(std::string(bytes, 6), "second");
    // A failed open leaves the stream closed, the old file closed too.
    EXPECT_EQ(stream.Open(NFile(qeltest::Utf8(dir / "missing")), NFileStream::kRead), -1);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(openDescriptors(), before);
}

TEST(FileLock, EmulatesFlockOnRecordLocks)
{
    TempDir dir;
    const std::string path = dir.write("locked.bin", "data");
    // Opened for both reading and writing, because a shared record lock needs read access and an
    // exclusive one write access. Do not open and close this file a second time in this process
    // while a lock is held: closing any descriptor of it drops the process's record locks.
    const int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // An operation needs exactly one of 1 (shared), 2 (exclusive) and 8 (unlock); 4 may be added
    // for not waiting. 3, 7 and 9 name two of them, 0 and 4 name none, and 16 is no known bit.
    for (int bad : {0, 3, 4, 7, 9, 16}) {
        // A successful call does not reset errno, so an old value could pass for the expected one.
        errno = 0;
        EXPECT_EQ(file_lock(fd, bad), -1) << bad;
        EXPECT_EQ(errno, EINVAL) << bad;
    }
    // 6 is 2 + 4, exclusive without waiting: another process cannot get even a shared lock. The
    // plain 1 further down lets others share but keeps an exclusive lock out.
    EXPECT_EQ(file_lock(fd, 6), 0);
    EXPECT_FALSE(qeltest::LockableByAnotherProcess(path, LockHolder::Kind::Shared));
    EXPECT_EQ(file_lock(fd, 8), 0);
    EXPECT_TRUE(qeltest::LockableByAnotherProcess(path, LockHolder::Kind::Exclusive));
    EXPECT_EQ(file_lock(fd, 1), 0);
    EXPECT_TRUE(qeltest::LockableByAnotherProcess(path, LockHolder::Kind::Shared));
    EXPECT_FALSE(qeltest::LockableByAnotherProcess(path, LockHolder::Kind::Exclusive));
    EXPECT_EQ(file_lock(fd, 8 | 4), 0);

    {
        LockHolder writer(path, LockHolder::Kind::Exclusive);
        for (int operation : {5, 6}) {
            errno = 0;
            EXPECT_EQ(file_lock(fd, operation), -1) << operation;
            EXPECT_EQ(errno, EAGAIN) << operation;
        }
        // Without bit 4 the request waits for the holder.
        auto waiting = std::async(std::launch::async, [fd] { return file_lock(fd, 1); });
        // Still waiting after 200 ms shows that the call blocks. The holder has to let go before
        // get, which would otherwise never return.
        EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        writer.release();
        EXPECT_EQ(waiting.get(), 0);
    }
    close(fd);
}

// A missing path and null get the same 0 from vol_kind as a local folder, so the answer does not
// tell whether the path exists.
TEST(FileLock, VolumeKindsOfLocalAndMissingPaths)
{
    TempDir dir;
    EXPECT_EQ(vol_kind((dir / "missing").c_str()), 0);
    EXPECT_EQ(can_lock((dir / "missing").c_str()), 0);
    EXPECT_EQ(vol_kind(nullptr), 0);
    // The temporary folder lies on a local volume of the platform's own.
    EXPECT_EQ(vol_kind(dir.path().c_str()), 0);
    EXPECT_EQ(can_lock(dir.path().c_str()), 0);
}

} // namespace
