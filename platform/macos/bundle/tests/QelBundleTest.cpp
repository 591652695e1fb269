#include "QelBundle.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using qelbundle::findResource;

TEST(QelBundle, FindsResourcesByNameAndTypeLocalisationsFirst)
{
    qeltest::TempDir dir;
    qeltest::ScopedEnv lang("LANGUAGE", "de");
    const auto b = dir.path() / "Plug.plugin";
    dir.write("Plug.plugin/Contents/Resources/logo.PNG", "p");
    dir.write("Plug.plugin/Contents/Resources/b.strings", "b");
    dir.write("Plug.plugin/Contents/Resources/en.lproj/Localizable.strings", "en");
    dir.write("Plug.plugin/Contents/Resources/de.lproj/Localizable.strings", "de");
    dir.write("Plug.plugin/Contents/Resources/de.lproj/Sub/deep.png", "x");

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
