/*
 * Checks the folder path functions against a temporary root, then the scaling of lengths between
 * resolutions and the spelling of the preference keys. The fixture points QEL_PLATFORM_ROOT at a
 * temporary directory, so the expected paths are formed from that directory and the folders are
 * looked up there on disk.
 */
#include "LumetraFolders.h"
#include "LumetraPreferenceKeys.h"
#include "LumetraResolutionScale.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace lumetrafolders;
// The returned paths begin with the UTF-8 byte order mark, so the expected strings carry it too.
const std::string kBOM = "\xEF\xBB\xBF";

struct SimulationFolders : ::testing::Test {
    // Declared before root, whose initialiser reads its path; destruction runs the other way
    // round, so root goes first.
    qeltest::TempDir dir;
    qeltest::ScopedEnv root{"QEL_PLATFORM_ROOT", dir.path().string()};
    char out[1024] = {};
    std::string under(const std::string& relative) const { return kBOM + (dir.path() / relative).string(); }
    // Looks on disk without the mark, which belongs to the returned text and not to the folder's
    // name.
    bool exists(const std::string& relative) const { return fs::is_directory(dir.path() / relative); }
};

TEST_F(SimulationFolders, TheFourFunctionsWithAndWithoutCreation)
{
    // Lambdas without captures convert to this plain pointer, which brings functions with
    // different parameter lists to one signature. In the two file variants the one flag drives
    // both creation flags.
    struct Case {
        bool (*get)(char*, size_t, bool);
        std::string folder;
    };
    const Case cases[] = {
        {[](char* o, size_t n, bool c) {
             return GetLumetraAutorestoreFolderPath(o, n, "Lumetra", kAutosaveFolder, c);
         },
         "home/Documents/Lumetra/Autosave/"},
        {[](char* o, size_t n, bool c) {
             return GetLumetraDocumentsFolderPath(o, n, "Lumetra", "Panels", c);
         },
         "home/Documents/Lumetra/Panels/"},
        {[](char* o, size_t n, bool c) {
             // The last folder is the document's file name without directory and extension:
             // /work/Shirt.psd gives Shirt.
             return GetLumetraDocumentsFileFolderPath(o, n, "Lumetra", "Panels", "/work/Shirt.psd", c, c);
         },
         "home/Documents/Lumetra/Panels/Shirt/"},
        {[](char* o, size_t n, bool c) {
             return GetLumetraSharedDocumentsFileFolderPath(o, n, "Lumetra", "Panels", "/work/Shirt.psd", c,
                                                            c);
         },
         "var/tmp/Shared/Lumetra/Panels/Shirt/"},
    };
    // The call without creation comes first, to show that the path is answered while the folder is
    // still absent. The order of the cases counts as well: creating Panels/Shirt before the Panels
    // case would create Panels and break its absence check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_TRUE(c.get(out, sizeof out, false));
        EXPECT_EQ(std::string(out), under(c.folder));
        EXPECT_FALSE(exists(c.folder));
        EXPECT_TRUE(c.get(out, sizeof out, true));
        EXPECT_EQ(std::string(out), under(c.folder));
        EXPECT_TRUE(exists(c.folder));
    }
}

TEST_F(SimulationFolders, ProductFolderWithoutTheDocumentsFolder)
{
    // The two flags act separately: the first creates the product folder, the second the
    // document's own folder inside it.
    EXPECT_TRUE(
        GetLumetraDocumentsFileFolderPath(out, sizeof out, "Lumetra", "Panels", "Shirt.psd", true, false));
    EXPECT_TRUE(exists("home/Documents/Lumetra/Panels"));
    EXPECT_FALSE(exists("home/Documents/Lumetra/Panels/Shirt"));
}

TEST_F(SimulationFolders, APathLongerThanTheBufferIsRefusedNotCut)
{
    ASSERT_TRUE(GetLumetraDocumentsFolderPath(out, sizeof out, "Lumetra", "Panels", false));
    // The length includes the mark but not the terminator, so length + 1 is the smallest buffer
    // that fits and length is one byte short.
    const size_t length = std::string(out).size();
    char exact[1024];
    EXPECT_TRUE(GetLumetraDocumentsFolderPath(exact, length + 1, "Lumetra", "Panels", false));
    char shorter[1024];
    // A non-zero first byte proves that the refusal itself writes the empty string.
    shorter[0] = 'x';
    EXPECT_FALSE(GetLumetraDocumentsFolderPath(shorter, length, "Lumetra", "Panels", false));
    EXPECT_EQ(shorter[0], 0);
    EXPECT_FALSE(GetLumetraDocumentsFolderPath(nullptr, 0, "Lumetra", "Panels", false));
}

TEST(SimulationLengths, BetweenResolutions)
{
    EXPECT_EQ(_scaleValueByResolution(100, 100, 300), 300);
    // 100 x 96 / 72 is 133.33, answered as 133.
    EXPECT_EQ(_scaleValueByResolution(100, 72, 96), 133);
    EXPECT_EQ(_scaleValueByResolution(0, 72, 300), 0);
}

TEST(SimulationPreferenceKeys, AreSpeltAsStored)
{
    // A changed letter in any of these texts, Deafult included, fails here; a key spelt anew would
    // not find a value stored under the old spelling.
    const std::pair<const char*, const char*> keys[] = {
        {kLumetraSquareSizeValuePrefStr, "Simulation.Square.Size.Value"},
        {kLumetraSquareSizeUnitsPrefStr, "Simulation.Square.Size.Units"},
        {kLumetraSquareColor1PrefStr, "Simulation.Square.Color1.FilterColor"},
        {kLumetraSquareColor2PrefStr, "Simulation.Square.Color2.FilterColor"},
        {kLumetraDefautScaleValuePrefStr, "Simulation.Deafult.Scale.Value"},
        {kLumetraGridRGBColorPrefStr, "Simulation.Grid.Color"},
        {kLumetraPreferencesPositionDLOGStr, "Interface.Preferences.PositionDLOG"},
        {kLumetraRealSizePositionDLOGStr, "Interface.RealSize.PositionDLOG"},
        {kLumetraNewPanelPositionDLOGStr, "Interface.NewPanel.PositionDLOG"},
        {kLumetraNewPanelInformationStr, "Interface.NewPanel.Information"},
        {kLumetraDrawTileEnableStr, "Interface.DrawTileEnable"},
        {kLumetraTilerunPrefStr, "Interface.Tilerun"},
        {kLumetraPreviewScreenPrefStr, "Interface.PreviewScreen"},
    };
    for (const auto& [key, text] : keys)
        EXPECT_STREQ(key, text);
}

} // namespace
