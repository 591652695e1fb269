// What messages name for a file read through its descriptor's path: the
// file open there while it is open, and the path as written otherwise.
#include "QelDescriptorName.h"
#include "QelReadFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <unistd.h>

TEST(QelDescriptorName, AnOpenFilesDescriptorPathIsNamedByTheFile)
{
    const qeltest::TempDir dir;
    const std::string file = dir.write("source.tif", "bytes");
    qelfolders::TReadFile read;
    std::string reason;
    ASSERT_EQ(qelfolders::OpenForReading(file, read, reason), 0) << reason;
    const std::string path = read.DescriptorPath();
    EXPECT_EQ(path, "/proc/self/fd/" + std::to_string(read.fd()));
    // The expected name is taken from read.path(), so the check does not depend on the form in
    // which the opened path is kept.
    EXPECT_EQ(qelfolders::NameOfDescriptorPath(path), read.path());
    // The same path stands twice in one message, once before a colon and once before a space: both
    // must be replaced and the text between them kept.
    EXPECT_EQ(qelfolders::WithFileNames("tiff2vips: " + path + ": bad tag; " + path + " again"),
              "tiff2vips: " + read.path() + ": bad tag; " + read.path() + " again");
}

TEST(QelDescriptorName, WhatIsNoOpenFilesDescriptorPathStaysAsWritten)
{
    const qeltest::TempDir dir;
    const std::string file = dir.write("gone.tif", "bytes");
    const int closed = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(closed, 0);
    ::close(closed);
    // A pipe's descriptor is open but leads to no file with a name, so its path has nothing to be
    // replaced by.
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    const std::string pipePath = qelfolders::DescriptorPath(pipe[0]);
    const std::string closedPath = qelfolders::DescriptorPath(closed);
    for (const std::string& text : {closedPath, pipePath, std::string("/proc/self/fd/"),
                                    std::string("/proc/self/fd/x"), std::string("no path at all")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(qelfolders::WithFileNames(text), text);
        EXPECT_EQ(qelfolders::NameOfDescriptorPath(text), text);
    }
    EXPECT_EQ(qelfolders::WithFileNames("read " + closedPath + " and " + pipePath),
              "read " + closedPath + " and " + pipePath);
    // An open descriptor's path within a longer path, or with more after
    // it, is no descriptor's path.
    const int open = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(open, 0);
    const std::string openPath = qelfolders::DescriptorPath(open);
    // The descriptor is open here, so only the text after the number can keep the path from being
    // replaced.
    EXPECT_EQ(qelfolders::NameOfDescriptorPath(openPath + "/more"), openPath + "/more");
    // With "/work" directly before it, the same text is the tail of another file's path.
    EXPECT_EQ(qelfolders::WithFileNames("/work" + openPath + " is a file's name"),
              "/work" + openPath + " is a file's name");
    // The counterpart of the two checks above: the same descriptor is named once its path stands
    // alone, so it was the text around it that kept them unchanged.
    EXPECT_EQ(qelfolders::WithFileNames(openPath + ": short read"), file + ": short read");
    ::close(open);
    ::close(pipe[0]);
    ::close(pipe[1]);
}

TEST(QelDescriptorName, ADescriptorPathGivesItsNumberAndNothingElseDoes)
{
    // The numbers need not belong to open descriptors. Nine digits are taken and ten are not, even
    // though 1234567890 would still fit a 32-bit int: the limit is the count of digits, not the
    // value.
    const struct {
        const char* path;
        int descriptor;
    } cases[] = {
        {"/proc/self/fd/0", 0},
        {"/proc/self/fd/17", 17},
        {"/proc/self/fd/999999999", 999999999},
        {"/proc/self/fd/", -1},
        {"/proc/self/fd/1234567890", -1}, // more digits than a descriptor has
        {"/proc/self/fd/3/more", -1},
        {"/proc/self/fd/3x", -1},
        {"/work/proc/self/fd/3", -1},
        {"/proc/1/fd/3", -1},
        {"source.tif", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qelfolders::DescriptorOfPath(c.path), c.descriptor) << c.path;
}
