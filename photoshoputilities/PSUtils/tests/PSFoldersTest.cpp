// The special folders and the settings folders below them.
#include "PSFolders.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
// The folder functions put this UTF-8 byte order mark in front of a path they answer, so expected
// values carry it too.
const std::string kBOM = "\xEF\xBB\xBF";

class SettingsFolders : public ::testing::Test {
protected:
    // Must stay above root, whose initialiser reads its path; members are initialised in the order
    // they are declared.
    qeltest::TempDir dir;
    qeltest::ScopedEnv root{"QEL_PLATFORM_ROOT", dir.path().string()};
    std::string under(const std::string& relative) const { return kBOM + (dir.path() / relative).string(); }
};

TEST_F(SettingsFolders, EachFunctionAnswersItsFolderAndMakesItWhenAsked)
{
    struct Case {
        // A plain function pointer is enough because the lambdas below capture nothing.
        std::string (*get)(bool);
        std::string expected;
    };
    const Case cases[] = {
        {[](bool c) { return GetUserLogFolderPath("Quorvex Software", c); },
         "home/.local/state/log/Quorvex Software/"},
        {[](bool c) { return GetUserDocumentsFolderPath("Quorvex Software", c); },
         "home/Documents/Quorvex Software/"},
        {[](bool c) { return GetSharedDocumentsFolderPath("Quorvex Software", c); },
         "var/tmp/Shared/Quorvex Software/"},
        {[](bool c) { return GetColorSettingsFolderPath("Quorvex Software", "Profiles", c); },
         "var/tmp/Shared/Quorvex Software/Profiles/"},
        {[](bool c) { return GetRipSettingsFolderPath("Quorvex Software", "Rip", c); },
         "var/tmp/Shared/Quorvex Software/Rip/"},
    };
    for (const Case& c : cases) {
        // Asking without creation comes first, since the absence check would fail once the folder
        // is made. The Profiles and Rip folders lie inside the shared folder an earlier case made,
        // yet are themselves still missing.
        EXPECT_EQ(c.get(false), under(c.expected));
        EXPECT_FALSE(fs::exists(dir.path() / c.expected)) << c.expected;
        EXPECT_EQ(c.get(true), under(c.expected));
        EXPECT_TRUE(fs::is_directory(dir.path() / c.expected)) << c.expected;
    }
}

TEST_F(SettingsFolders, PreferencesAreNeverMadeAndNamesMayBeMacRoman)
{
    // Byte 8E is é in Mac Roman and becomes C3 A9 in UTF-8. The second call below passes UTF-8
    // behind the mark, and the answer carries the mark once, at its start.
    EXPECT_EQ(GetPreferencesFolderPath("qu\x8El"), under("home/.config/qu\xC3\xA9l/"));
    EXPECT_FALSE(fs::exists(dir.path() / "home/.config/qu\xC3\xA9l"));
    EXPECT_EQ(GetPreferencesFolderPath(kBOM + "qu\xC3\xA9l"), under("home/.config/qu\xC3\xA9l/"));
}

TEST_F(SettingsFolders, TheDefaultSettingsFileIsMadeEmptyWhenMissing)
{
    const std::string expected = "var/tmp/Shared/Quorvex Software/Default.xml";
    EXPECT_EQ(GetColorSettingsDefaultFilePath("Quorvex Software", "Default.xml", false), under(expected));
    EXPECT_FALSE(fs::exists(dir.path() / expected));
    EXPECT_EQ(GetColorSettingsDefaultFilePath("Quorvex Software", "Default.xml", true), under(expected));
    ASSERT_TRUE(fs::is_regular_file(dir.path() / expected));
    EXPECT_EQ(fs::file_size(dir.path() / expected), 0u);
    // An existing file is kept.
    dir.write("var/tmp/Shared/Quorvex Software/Default.xml", "<Content/>");
    GetColorSettingsDefaultFilePath("Quorvex Software", "Default.xml", true);
    // Ten bytes are the length of "<Content/>"; a file made anew would have 0.
    EXPECT_EQ(fs::file_size(dir.path() / expected), 10u);
}

TEST_F(SettingsFolders, AFileInTheWayAnswersEmpty)
{
    dir.write("home/Documents/Blocked", "x");
    // A regular file holds the folder's name, so no folder can be made there; the answer lacks
    // even the byte order mark.
    EXPECT_EQ(GetUserDocumentsFolderPath("Blocked", true), "");
}

} // namespace
