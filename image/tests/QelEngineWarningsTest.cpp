// The image engine's warnings as the user reads them: the warnings of a
// default the engine means, or of a worker's failed tile, not told.
#include "QelEngineWarnings.h"

#include <gtest/gtest.h>

#include <string>

TEST(QelEngineWarnings, TheDefaultsTheEngineMeansAndFailedTilesAreNotTold)
{
    EXPECT_TRUE(qelvips::UntoldEngineWarning(
        "no resolution information for TIFF image \"/proc/self/fd/9\" -- defaulting to 72 pixel per inch"));
    EXPECT_TRUE(qelvips::UntoldEngineWarning("error in tile 0 x 0"));
    EXPECT_FALSE(qelvips::UntoldEngineWarning("tiff2vips: unknown extra sample type"));
}
