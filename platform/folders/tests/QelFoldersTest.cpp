/*
 * Checks which path FindFolder gives for a domain and a folder type, when it creates the folder,
 * and which existing folders it turns down. The lookups depend on environment variables and on
 * what is on disk, so the tests set up both before they ask. Most run below a temporary root named
 * by QEL_PLATFORM_ROOT; one empties that variable to let HOME and the XDG variables decide.
 * Answers come back through one helper as a single string, so that one comparison covers both the
 * return code and the path.
 */
#include "QelFolders.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace qelfolders;

namespace {

struct Folder {
    const char* label;
    int16_t domain;
    uint32_t type;
    const char* below; // the expected folder below the root
};

// Gives the path on success, otherwise the code and whatever the path then holds. As it starts as
// "untouched", an expected "error -43 untouched" also proves that a failed lookup leaves the
// caller's string alone.
std::string found(int16_t domain, uint32_t type, bool create = false)
{
    std::string path = "untouched";
    const int rc = FindFolder(domain, type, create, path);
    return rc == 0 ? path : "error " + std::to_string(rc) + " " + path;
}

TEST(SpecialFolders, UnderTheRootEachFolderHasItsPlaceAndOnlySharedDocumentsIsMade)
{
    qeltest::TempDir root;
    // The slash at the end must not show up doubled in the paths expected below.
    qeltest::ScopedEnv sandbox("QEL_PLATFORM_ROOT", root.path().string() + "/");
    // The user's own settings do not reach into the root.
    qeltest::ScopedEnv config("XDG_CONFIG_HOME", "/elsewhere/config");
    qeltest::ScopedEnv home("HOME", "/elsewhere/home");

    const Folder cases[] = {
        {"documents", kUserDomain, kDocumentsFolderType, "/home/Documents"},
        {"desktop", kUserDomain, kDesktopFolderType, "/home/Desktop"},
        {"preferences", kUserDomain, kPreferencesFolderType, "/home/.config"},
        {"logs", kUserDomain, kLogsFolderType, "/home/.local/state/log"},
        {"stat", kUserDomain, kStateFolderType, "/home/.local/state"},
        {"user fonts", kUserDomain, kFontsFolderType, "/home/.local/share/fonts"},
        {"system fonts", kSystemDomain, kFontsFolderType, "/usr/share/fonts"},
        {"application support", kLocalDomain, kApplicationSupportFolderType, "/home/.local/share"},
    };
    for (const Folder& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string expected = root.path().string() + c.below;
        EXPECT_EQ(found(c.domain, c.type), expected);
        // Looked up without the create flag, so the answer must be a path only, with nothing made
        // on disk.
        EXPECT_FALSE(fs::exists(expected));
    }

    const std::string shared = root / "var/tmp/Shared";
    EXPECT_EQ(found(kLocalDomain, kSharedUserDataFolderType, true), shared);
    struct stat st;
    ASSERT_EQ(stat(shared.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask keeps the sticky bit in the comparison. The mode must be exact whatever the umask:
    // with 022, a plain mkdir asking for 01777 would leave 01755.
    EXPECT_EQ(st.st_mode & 07777, 01777u);
    // Asked again, the folder is there and stays.
    EXPECT_EQ(found(kLocalDomain, kSharedUserDataFolderType, true), shared);
}

TEST(SpecialFolders, UnknownPairsAndALinkInPlaceOfTheSharedFolderAreNotFound)
{
    qeltest::TempDir root;
    qeltest::ScopedEnv sandbox("QEL_PLATFORM_ROOT", root.path().string());
    EXPECT_EQ(found(kSystemDomain, kDocumentsFolderType), "error -43 untouched");
    EXPECT_EQ(found(kUserDomain, FourCC('x', 'x', 'x', 'x')), "error -43 untouched");
    // Documents is a known type, so here it is the domain alone that fails the lookup.
    EXPECT_EQ(found(0, kDocumentsFolderType), "error -43 untouched");

    fs::create_directories(root / "var/tmp");
    fs::create_directories(root / "target");
    // The link leads to a real folder, so a check that followed it would find a directory and
    // accept it.
    fs::create_directory_symlink(root / "target", root / "var/tmp/Shared");
    EXPECT_EQ(found(kLocalDomain, kSharedUserDataFolderType, true), "error -43 untouched");
    // Removes the link and not its target, which frees the name for the plain file tried next.
    fs::remove(root / "var/tmp/Shared");
    root.write("var/tmp/Shared", "a file");
    EXPECT_EQ(found(kLocalDomain, kSharedUserDataFolderType, true), "error -43 untouched");
}

// One folder is reused for all rows, each setting owner and mode afresh. Write permission for
// group or others is accepted only together with the sticky bit, and a foreign owner is refused
// whatever the mode.
TEST(SpecialFolders, AnExistingSharedFolderCountsOnlyWhenItsOwnerAndModeCanBeTrusted)
{
    qeltest::TempDir root;
    qeltest::ScopedEnv sandbox("QEL_PLATFORM_ROOT", root.path().string());
    const std::string shared = root / "var/tmp/Shared";
    fs::create_directories(shared);

    struct Case {
        const char* label;
        mode_t mode;
        bool othersOwnIt; // owned by a user other than the superuser and this one
        bool accepted;
    };
    const Case cases[] = {
        {"the user's, private", 0755, false, true},
        {"the user's, everyone writes, sticky", 01777, false, true},
        {"the user's, everyone writes, not sticky", 0777, false, false},
        {"the user's, the group writes, not sticky", 0775, false, false},
        {"another user's, private", 0755, true, false},
        {"another user's, everyone writes, sticky", 01777, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.othersOwnIt && geteuid() != 0)
            continue; // only the superuser can give a folder away
        // The number only has to differ from the superuser and the caller. Rows with another owner
        // get this far only when the caller is the superuser, so it does.
        const uid_t owner = c.othersOwnIt ? 65534 : geteuid();
        ASSERT_EQ(lchown(shared.c_str(), owner, gid_t(-1)), 0);
        // Set by chmod because, unlike a mode given at creation, it is not cut down by the umask.
        ASSERT_EQ(chmod(shared.c_str(), c.mode), 0);
        EXPECT_EQ(found(kLocalDomain, kSharedUserDataFolderType, true),
                  c.accepted ? shared : std::string("error -43 untouched"));
    }
}

TEST(SpecialFolders, UserDirsFileNamesDocumentsAndDesktop)
{
    qeltest::TempDir root;
    qeltest::ScopedEnv sandbox("QEL_PLATFORM_ROOT", root.path().string());
    // One file covers several parsing rules: escaped quotes inside a value, spaces before a name,
    // a later line replacing an earlier one for the same folder, and an entry for a folder not
    // asked about.
    root.write("home/.config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                              "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n"
                                              "  XDG_DESKTOP_DIR=\"/data/desk\"\n"
                                              "XDG_DESKTOP_DIR=\"/data/desk2\"\n"
                                              "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(found(kUserDomain, kDocumentsFolderType), root / "home/My \"Docs\"");
    // An absolute value is still placed below the root: /data/desk2 becomes <root>/data/desk2.
    EXPECT_EQ(found(kUserDomain, kDesktopFolderType), root / "data/desk2");

    // Relative, unquoted and unterminated values are not paths.
    root.write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"Docs\"\n"
                                              "XDG_DESKTOP_DIR=$HOME/Desk\n"
                                              "XDG_DESKTOP_DIR=\"$HOME/Desk\n");
    // With no usable line left, each folder falls back to its default name below home.
    EXPECT_EQ(found(kUserDomain, kDocumentsFolderType), root / "home/Documents");
    EXPECT_EQ(found(kUserDomain, kDesktopFolderType), root / "home/Desktop");
}

TEST(SpecialFolders, WithoutRootTheXdgVariablesAndHomeDecide)
{
    qeltest::TempDir dir;
    // An empty root counts as none, so the paths below carry no prefix.
    qeltest::ScopedEnv noRoot("QEL_PLATFORM_ROOT", "");
    qeltest::ScopedEnv home("HOME", dir / "home");
    qeltest::ScopedEnv config("XDG_CONFIG_HOME", dir / "cfg");
    qeltest::ScopedEnv data("XDG_DATA_HOME", dir / "data/");
    qeltest::ScopedEnv state("XDG_STATE_HOME", "relative/state"); // not absolute: unset
    dir.write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");

    EXPECT_EQ(found(kUserDomain, kPreferencesFolderType), dir / "cfg");
    // $HOME in the file stands for the HOME variable here, while the file itself is found through
    // XDG_CONFIG_HOME.
    EXPECT_EQ(found(kUserDomain, kDocumentsFolderType), dir / "home/Papers");
    EXPECT_EQ(found(kUserDomain, kDesktopFolderType), dir / "home/Desktop");
    // The relative XDG_STATE_HOME is ignored, which leaves the default below HOME.
    EXPECT_EQ(found(kUserDomain, kLogsFolderType), dir / "home/.local/state/log");
    EXPECT_EQ(found(kUserDomain, kFontsFolderType), dir / "data/fonts");
    EXPECT_EQ(found(kLocalDomain, kApplicationSupportFolderType), dir / "data");
    EXPECT_EQ(found(kSystemDomain, kFontsFolderType), "/usr/share/fonts");

    // A folder asked for with the create flag is made with its parents.
    EXPECT_EQ(found(kUserDomain, kLogsFolderType, true), dir / "home/.local/state/log");
    EXPECT_TRUE(fs::is_directory(dir / "home/.local/state/log"));
}

TEST(SpecialFolders, PlatformRootDropsTrailingSlashes)
{
    qeltest::ScopedEnv root("QEL_PLATFORM_ROOT", "/some/root//");
    EXPECT_EQ(PlatformRoot(), "/some/root");
    qeltest::ScopedEnv slash("QEL_PLATFORM_ROOT", "/");
    // A lone slash shrinks to nothing, so that appending "/home" gives "/home" and not "//home".
    // The changed answer also shows that the variable is read again on each call.
    EXPECT_EQ(PlatformRoot(), "");
}

} // namespace
