// The parts of the runs' shared set-up that need no host: the channel map's
// transparency index and the removal of an autorestore file.
#include "PluginRunParts.h"
#include "Utf8Marked.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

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

TEST(PluginRunParts, AutorestoreFileRemovedWhenThereIsOne)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("qel_runparts_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "design.vls";
    std::ofstream(file) << "<MSeparation/>";
    ASSERT_TRUE(fs::exists(file));
    qelrun::DeleteAutorestoreFile(qeltest::Utf8Marked(file));
    EXPECT_FALSE(fs::exists(file));
    // No file, or no path at all, is nothing to do.
    qelrun::DeleteAutorestoreFile(qeltest::Utf8Marked(file));
    qelrun::DeleteAutorestoreFile("");
    EXPECT_TRUE(fs::exists(folder));
    fs::remove_all(folder);
}

} // namespace
