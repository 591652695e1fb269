/*
 * Checks the mapping between the export mode's list index and the text stored for it, in both
 * directions, and the labels shown for schemes. Indices 0 and 1 are the fixed modes, while scheme
 * n of the list sits at index 4 + n.
 */
#include "PagSetupExportModes.h"

#include <gtest/gtest.h>

namespace {

namespace M = UPagSetupExportModes;

TEST(PagSetupExportModes, TheStoredTextSelectsAnEntry)
{
    // "cotton 4c" finds scheme 1 despite its case and gives 4 + 1 = 5. Unknown text falls back to
    // 0, as does a scheme's name when the list is empty.
    const std::vector<std::string> schemes = {"Local settings", "Cotton 4C", "Silk"};
    const struct {
        std::string text;
        int32_t withSchemes, without;
    } cases[] = {
        {"Generate", 0, 0}, {"SaveToDisk", 1, 1}, {"Print", 0, 0},   {"cotton 4c", 5, 0},
        {"Silk", 6, 0},     {"", 4, 0},           {"Wool", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(M::ModeFromPreference(c.text, schemes), c.withSchemes) << c.text;
        EXPECT_EQ(M::ModeFromPreference(c.text, {}), c.without) << c.text;
    }
}

TEST(PagSetupExportModes, TheModeIsStoredByNameAndAGoneSchemeWritesNothing)
{
    const std::vector<std::string> schemes = {"Local settings", "Cotton 4C"};
    EXPECT_EQ(M::PreferenceFromMode(0, schemes), "Generate");
    EXPECT_EQ(M::PreferenceFromMode(1, schemes), "SaveToDisk");
    EXPECT_EQ(M::PreferenceFromMode(5, schemes), "Cotton 4C");
    // 6 - 4 = 2 lies past the two schemes, and 2 lies below the first scheme index, so neither has
    // a name to store.
    EXPECT_FALSE(M::PreferenceFromMode(6, schemes).has_value());
    EXPECT_FALSE(M::PreferenceFromMode(2, schemes).has_value());
    for (int32_t mode : {0, 1, 4, 5})
        EXPECT_EQ(M::ModeFromPreference(*M::PreferenceFromMode(mode, schemes), schemes), mode);
}

TEST(PagSetupExportModes, SchemeEntriesNameTheMonitorAndTheScheme)
{
    const std::string monitor = "/plugins/qelRipEngine/qelRipMonitor.app";
    EXPECT_EQ(M::SchemeEntry(monitor, "Cotton 4C", "Local", "Tarvena"), "qelRipMonitor - Cotton 4C");
    EXPECT_EQ(M::SchemeEntry(monitor, "Local settings", "Local", "Tarvena"), "qelRipMonitor - Local");
    EXPECT_EQ(M::SchemeEntry(monitor, "Tarvena settings", "Local", "Tarvena"), "qelRipMonitor - Tarvena");
}

} // namespace
