/*
 * Drives the plug-in file and globals routines on a real descriptor and a real handle. State
 * carries over from call to call, the file position in one test and the handle in the other, so
 * the steps cannot be reordered.
 */
#include "HostFixture.h"

#include "qelsdk/PIUFile.h"
#include "qelsdk/PIUGlobals.h"

#include <fcntl.h>
#include <unistd.h>

namespace qelhost::testing {
namespace {

class SupportRoutines : public HostFixture {};

TEST_F(SupportRoutines, FileRoutinesMoveBytesAndTellShortTransfers)
{
    const std::string path = dir() / "data.bin";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    int32 count = 6;
    EXPECT_EQ(PIUFileWrite(fd, &count, "abcdef"), 0);
    int64 position = 0;
    EXPECT_EQ(PIUFileGetPosition(fd, &position), 0);
    EXPECT_EQ(position, 6);
    EXPECT_EQ(PIUFileSetPosition(fd, fsFromStart, 2), 0);
    char buffer[8] = {};
    count = 8;
    // From offset 2 of six bytes only four remain: asking for eight returns -39, yet count and
    // buffer still deliver those four. The zeroed buffer ends the string for the compare below.
    EXPECT_EQ(PIUFileRead(fd, &count, buffer), -39);
    EXPECT_EQ(count, 4);
    EXPECT_STREQ(buffer, "cdef");
    EXPECT_EQ(PIUFileSetEOF(fd, 3), 0);
    EXPECT_EQ(PIUFileSetPosition(fd, fsFromLEOF, 0), 0);
    EXPECT_EQ(PIUFileGetPosition(fd, &position), 0);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(PIUFileSetPosition(fd, 9, 0), -50);
    ::close(fd);
    count = 1;
    EXPECT_EQ(PIUFileRead(-1, &count, buffer), -36);
}

TEST_F(SupportRoutines, GlobalsLiveInAHandleBetweenCalls)
{
    intptr_t data = 0;
    bool fresh = false;
    auto* g = static_cast<int32*>(PIUAllocateGlobals(&data, 16, &fresh));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(g[3], 0);
    g[3] = 42;
    PIUUnlockGlobals(&data);
    // The handle left in data by the first call brings back the same contents, so fresh turns
    // false and the 42 is still there.
    g = static_cast<int32*>(PIUAllocateGlobals(&data, 16, &fresh));
    EXPECT_FALSE(fresh);
    EXPECT_EQ(g[3], 42);
    PIUUnlockGlobals(&data);
    PIUDisposeGlobals(&data);
    EXPECT_EQ(data, 0);
}

} // namespace
} // namespace qelhost::testing
