// The repeat preview plug-in's identity texts, the history step's name and
// the preview prefix, and its preference file taken over from the former
// name at the first start.
#include "TilerunIdentity.h"

#include "CStPrefFileXML.h"
#include "NPath.h"
#include "NString.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace tileruntest {
namespace {

namespace fs = std::filesystem;

// Checks that the text getters replace their argument with text behind a UTF-8 byte order mark,
// while the functions filling a char buffer write plain text and leave a buffer too small alone.
// The preference test then writes a file under the former name, opens the preferences twice and
// reads a value after each opening. Both names go through pathOf, so the former and the new file
// are looked up the same way.
const std::string kMark = "\xEF\xBB\xBF";

std::string pathOf(const std::string& name)
{
    NPath p;
    EXPECT_EQ(CStPrefFileXML::ComposeFilePath(NString(name, 4), NString("Quorvex Software", 4), p), 0);
    return p.Data(4);
}

TEST(PreviewIdentity, TheTextsCarryTheMarkAndTheBufferTextsDoNot)
{
    const struct {
        void (*getter)(std::string&);
        const char* value;
    } texts[] = {{&VendorGetPlugInName, "Qz Repeat View"},
                 {&VendorGetPlugInNameOld, "q\xC3\xA8l Orvanti"},
                 {&VendorGetPlugInVendor, "Quorvex Software"},
                 {&VendorGetPlugInFamily, "Pavona"}};
    for (const auto& t : texts) {
        // The old content shows that a getter overwrites its argument; appending would give "old"
        // before the mark.
        std::string text = "old";
        t.getter(text);
        EXPECT_EQ(text, kMark + t.value);
        EXPECT_EQ(TilerunUnmarked(text), t.value);
    }
    std::string url;
    VendorGetPlugInVendorURL(url);
    // Searching backwards from position 0 can match only at the very start, so 0 means that the
    // URL begins with the mark.
    EXPECT_EQ(url.rfind(kMark, 0), 0u);

    // The filling of x makes a missing terminator show up as trailing letters in the comparison.
    char prefix[16] = "xxxxxxxxxxxxxxx";
    TilerunDocPrefixVendor(prefix, sizeof prefix);
    EXPECT_STREQ(prefix, "qelRep ");
    char step[32] = {};
    TilerunModuleNameVendor(step, sizeof step);
    EXPECT_STREQ(step, "Qz Repeat View");
    // A buffer too small is left as it was.
    char small[7] = "xxxxxx";
    // The prefix has seven characters, its trailing space included, and needs eight bytes with the
    // terminator: one more than this buffer has.
    TilerunDocPrefixVendor(small, sizeof small);
    EXPECT_STREQ(small, "xxxxxx");
}

TEST(PreviewIdentity, TheFormerPreferenceFileIsTakenOverWhenTheNewOneIsMissing)
{
    qeltest::TempDir root;
    qeltest::ScopedEnv env("QEL_PLATFORM_ROOT", root.path().string());
    const std::string former = pathOf("q\xC3\xA8l Orvanti.xprf");
    fs::create_directories(fs::path(former).parent_path());
    {
        CStPrefFileXML file{NPath(NString(former, 4))};
        CStPrefFileXML::SetString("Curve.Path", "/curves/old.acv");
    }
    {
        std::unique_ptr<CStPrefFileXML> file(OpenTilerunPreferences());
        std::string path;
        EXPECT_TRUE(CStPrefFileXML::GetString("Curve.Path", path));
        EXPECT_EQ(TilerunUnmarked(path), "/curves/old.acv");
        // The value now differs from the one in the former file, so the second opening would read
        // old.acv if it took that file over again.
        CStPrefFileXML::SetString("Curve.Path", "/curves/new.acv");
    }
    EXPECT_TRUE(fs::exists(pathOf("Qz Repeat View.xprf")));
    // A later start keeps the new file.
    std::unique_ptr<CStPrefFileXML> file(OpenTilerunPreferences());
    std::string path;
    EXPECT_TRUE(CStPrefFileXML::GetString("Curve.Path", path));
    EXPECT_EQ(TilerunUnmarked(path), "/curves/new.acv");
}

} // namespace
} // namespace tileruntest
