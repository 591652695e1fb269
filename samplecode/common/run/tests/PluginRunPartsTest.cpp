// The channel map's transparency index, the one part of the runs' shared
// set-up that needs no host.
#include "PluginRunParts.h"

#include <gtest/gtest.h>

namespace {

TEST(PluginRunParts, TransparencyIndexCountsTheSetsInOrder)
{
    qelTypes::TChannelMap map{};
    EXPECT_EQ(qelrun::TransparencyIndex(map), -1);
    map.composite = 0x7;
    map.transparency = 0x1;
    EXPECT_EQ(qelrun::TransparencyIndex(map), 3) << "an RGB layer with transparency";
    map.transparency = 0x2;
    EXPECT_EQ(qelrun::TransparencyIndex(map), -1);
    map.composite = 0;
    map.transparency = 0x1;
    EXPECT_EQ(qelrun::TransparencyIndex(map), 0);
}

} // namespace
