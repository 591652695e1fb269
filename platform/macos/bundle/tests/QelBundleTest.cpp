/*
 * Checks the lookup against small bundle trees written to a temporary folder: which file wins,
 * what is not found, and how the process-wide list of loaded bundles orders the search. The last
 * test changes that shared list and empties it again before it ends.
 */
#include "QelBundle.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using qelbundle::findResource;

TEST(QelBundle, FindsResourcesByNameAndTypeLocalisationsFirst)
{
    qeltest::TempDir dir;
    // LANGUAGE is the first variable the lookup reads, so the machine's own locale cannot change
    // which language folder leads.
    qeltest::ScopedEnv lang("LANGUAGE", "de");
    const auto b = dir.path() / "Plug.plugin";
    dir.write("Plug.plugin/Contents/Resources/logo.PNG", "p");
    dir.write("Plug.plugin/Contents/Resources/b.strings", "b");
    dir.write("Plug.plugin/Contents/Resources/en.lproj/Localizable.strings", "en");
    dir.write("Plug.plugin/Contents/Resources/de.lproj/Localizable.strings", "de");
    dir.write("Plug.plugin/Contents/Resources/de.lproj/Sub/deep.png", "x");

    // The empty name matches both b.strings and the Localizable tables; de.lproj is searched
    // before the unlocalised folder, so its table wins. deep.png lies one level below de.lproj and
    // must stay unfound.
    struct Case {
        const char* name;
        const char* type;
        const char* found; // relative to Resources, null for none
    } cases[] = {
        {"logo", "PNG", "logo.PNG"},
        {"logo", "png", "logo.PNG"},
        {"Logo", "png", nullptr},
        {"", "strings", "de.lproj/Localizable.strings"},
        {"b", "strings", "b.strings"},
        {"deep", "png", nullptr},
        {"missing", "png", nullptr},
    };
    for (const Case& c : cases) {
        auto hit = findResource(b, c.name, c.type);
        if (c.found) {
            ASSERT_TRUE(hit) << c.name << "." << c.type;
            EXPECT_EQ(*hit, b / "Contents/Resources" / c.found) << c.name;
        } else {
            EXPECT_FALSE(hit) << c.name << "." << c.type;
        }
    }
    EXPECT_FALSE(findResource(dir.path() / "none", "logo", "png"));
    // An empty path is turned down before the file system is asked.
    EXPECT_FALSE(findResource("", "logo", "png"));
}

TEST(QelBundle, AFlatFolderIsItsOwnResourceFolder)
{
    qeltest::TempDir dir;
    dir.write("flat/a.xrc", "x");
    auto hit = findResource(dir.path() / "flat", "a", "xrc");
    ASSERT_TRUE(hit);
    EXPECT_EQ(*hit, dir.path() / "flat/a.xrc");
}

TEST(QelBundle, LoadedBundlesAreSearchedInLoadOrder)
{
    qeltest::TempDir dir;
    dir.write("A.plugin/Contents/Resources/other.ttf", "a");
    dir.write("B.plugin/Contents/Resources/Face.ttf", "b");
    dir.write("C.plugin/Contents/Resources/Face.ttf", "c");
    const auto a = dir.path() / "A.plugin", b = dir.path() / "B.plugin", c = dir.path() / "C.plugin";
    // Holds only while no other test in the process has left a bundle registered.
    EXPECT_FALSE(qelbundle::findLoadedResource("Face", "ttf"));
    qelbundle::registerLoadedBundle(a);
    // C goes in before B, so that load order and name order give different answers for Face.ttf.
    qelbundle::registerLoadedBundle(c);
    qelbundle::registerLoadedBundle(b);
    qelbundle::registerLoadedBundle(c); // once only
    EXPECT_EQ(qelbundle::loadedBundles(), (std::vector<std::filesystem::path>{a, c, b}));
    auto hit = qelbundle::findLoadedResource("Face", "ttf");
    ASSERT_TRUE(hit);
    EXPECT_EQ(*hit, c / "Contents/Resources/Face.ttf");
    // With C gone the search falls through to B, still passing over A, which has no such font.
    qelbundle::unregisterLoadedBundle(c);
    hit = qelbundle::findLoadedResource("Face", "ttf");
    ASSERT_TRUE(hit);
    EXPECT_EQ(*hit, b / "Contents/Resources/Face.ttf");
    qelbundle::unregisterLoadedBundle(a);
    qelbundle::unregisterLoadedBundle(b);
    EXPECT_TRUE(qelbundle::loadedBundles().empty());
}
