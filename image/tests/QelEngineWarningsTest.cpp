// The image engine's warnings as the user reads them: a descriptor's path
// named by the file open there, and the warnings of a default the engine
// means, or of a worker's failed tile, not told.
#include "QelEngineWarnings.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

TEST(QelEngineWarnings, ADescriptorsPathIsNamedByItsFile)
{
    const qeltest::TempDir dir;
    const std::string file = dir.write("source.tif", "bytes");
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    EXPECT_EQ(qelvips::WithFileNames("tiff2vips: " + path + ": bad tag; " + path + " again"),
              "tiff2vips: " + file + ": bad tag; " + file + " again");
    ::close(descriptor);
    // A descriptor no longer open stays as written, and so does other text.
    EXPECT_EQ(qelvips::WithFileNames("read " + path), "read " + path);
    EXPECT_EQ(qelvips::WithFileNames("/proc/self/fd/ alone"), "/proc/self/fd/ alone");
}

TEST(QelEngineWarnings, TheDefaultsTheEngineMeansAndFailedTilesAreNotTold)
{
    EXPECT_TRUE(qelvips::UntoldEngineWarning(
        "no resolution information for TIFF image \"/proc/self/fd/9\" -- defaulting to 72 pixel per inch"));
    EXPECT_TRUE(qelvips::UntoldEngineWarning("error in tile 0 x 0"));
    EXPECT_FALSE(qelvips::UntoldEngineWarning("tiff2vips: unknown extra sample type"));
}
