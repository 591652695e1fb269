// The formats' probes of a file's first bytes (which format it is, whether a
// PNG is interlaced): asked of every source several times a load, they read
// a source the engine holds open through its descriptor, and never wait on
// a file that cannot be read at an offset.

#include "QelFormatOptions.h"
#include "QelJpeg.h"
#include "QelPng.h"
#include "QelPsdFile.h"
#include "QelReadFile.h"
#include "QelTiff.h"

#include "ImageTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

struct TProbeRow {
    const char* suffix;
    bool png, tiff, jpeg, psd;
};

// What each probe answers for a file of each kind: PNG, TIFF and JPEG as
// libvips writes them (12 x 9 black), and Photoshop's first bytes; none of
// them written by our code.
const TProbeRow kKinds[] = {
    {"png", true, false, false, false},
    {"tif", false, true, false, false},
    {"jpg", false, false, true, false},
    {"psd", false, false, false, true},
};

TEST(FileHead, EveryProbeReadsASourceHeldOpenThroughItsDescriptorLeavingItsOffset)
{
    for (const TProbeRow& row : kKinds) {
        SCOPED_TRACE(row.suffix);
        qeltest::TempDir dir;
        std::string path = dir / (std::string("source.") + row.suffix);
        if (std::string(row.suffix) == "psd") {
            // Photoshop's first bytes: libvips writes no PSD, and the probe
            // reads no more.
            path = dir.write("source.psd", std::string("8BPS\0\1", 6) + std::string(20, '\0'));
        } else {
            VipsImage* black = nullptr;
            ASSERT_EQ(vips_black(&black, 12, 9, nullptr), 0);
            ASSERT_EQ(vips_image_write_to_file(black, path.c_str(), nullptr), 0)
                << imagetest::TakeVipsError();
            g_object_unref(black);
        }
        qelfolders::TReadFile file;
        std::string reason;
        ASSERT_EQ(qelfolders::OpenForReading(path, file, reason), 0) << reason;
        // Another reader of the descriptor stands somewhere in the file.
        ASSERT_EQ(::lseek(file.fd(), 5, SEEK_SET), 5);
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0) << std::strerror(errno);
        ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN), 0) << std::strerror(errno);

        const std::string name = file.DescriptorPath();
        EXPECT_EQ(qelvips__png_ispng(name.c_str()) != 0, row.png);
        EXPECT_EQ(qelvips__png_isinterlaced(name.c_str()), row.png ? 0 : -1);
        EXPECT_EQ(qelvips__istiff(name.c_str()) != 0, row.tiff);
        EXPECT_EQ(qelvips__isjpeg(name.c_str()) != 0, row.jpeg);
        EXPECT_EQ(PSDIsValid(name.c_str()), row.psd);

        inotify_event events[4];
        EXPECT_EQ(::read(watch, events, sizeof events), -1) << path << " was opened again";
        EXPECT_EQ(errno, EAGAIN);
        ::close(watch);
        EXPECT_EQ(::lseek(file.fd(), 0, SEEK_CUR), 5) << "the descriptor's offset moved";
    }
}

// A name that leads to a FIFO (no writer ever comes), a folder, a missing
// file or an empty one is no file of any format, answered at once: opening
// the FIFO to read its first bytes waited for a writer for ever.
TEST(FileHead, AProbeOfWhatIsNoReadableFileAnswersAtOnce)
{
    qeltest::TempDir dir;
    const std::string fifo = dir / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const std::string folder = dir / "folder.png";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << std::strerror(errno);
    const std::string empty = dir.write("empty.png", "");
    for (const std::string& name : {fifo, folder, dir / "missing.png", empty}) {
        SCOPED_TRACE(name);
        unsigned char head[8];
        EXPECT_EQ(qelvips::ReadFileHead(name.c_str(), head, sizeof head), 0u);
        EXPECT_EQ(qelvips__png_ispng(name.c_str()), 0);
        EXPECT_EQ(qelvips__png_isinterlaced(name.c_str()), -1);
        EXPECT_EQ(qelvips__istiff(name.c_str()), 0);
        EXPECT_EQ(qelvips__isjpeg(name.c_str()), 0);
        EXPECT_FALSE(PSDIsValid(name.c_str()));
    }
}

// A file shorter than the bytes asked for gives what it has; a name that is
// no descriptor path is opened, read at its start and closed again.
TEST(FileHead, AShortFileGivesWhatItHolds)
{
    qeltest::TempDir dir;
    const std::string path = dir.write("short.bin", "II*");
    unsigned char head[8] = {};
    EXPECT_EQ(qelvips::ReadFileHead(path.c_str(), head, sizeof head), 3u);
    EXPECT_EQ(std::memcmp(head, "II*", 3), 0);
    EXPECT_EQ(qelvips__istiff(path.c_str()), 1);
    EXPECT_EQ(qelvips__png_isinterlaced(path.c_str()), -1);
}

} // namespace
