// The repeat plug-in's identity texts, its preference file taken over from
// the former name at the first start, and the rapport plug-in's
// "Listener.Active" read from that plug-in's own file.
#include "IterelleIdentity.h"
#include "IterelleTesting.h"

#include "CStPrefFileXML.h"
#include "NPath.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace iterelletest {
namespace {

namespace fs = std::filesystem;

// These are the three bytes of the UTF-8 byte order mark, which the getters put in front of their
// text.
const std::string kMark = "\xEF\xBB\xBF";
const std::string kVendor = "Quorvex Software";

std::string pathOf(const std::string& name)
{
    NPath p;
    EXPECT_EQ(CStPrefFileXML::ComposeFilePath(NString(name, 4), NString(kVendor, 4), p), 0);
    return p.Data(4);
}

// The static setters take no file and write into the current one, so keys must run while the file
// object is alive.
void writePreferences(const std::string& name, const std::function<void()>& keys)
{
    // Each test gets a new root, so the folder may still be missing.
    fs::create_directories(fs::path(pathOf(name)).parent_path());
    auto file = std::make_unique<CStPrefFileXML>(NPath(NString(pathOf(name), 4)));
    keys();
    file.reset(); // closing saves
}

TEST(RepeatIdentity, TheTextsCarryTheMarkAndThePrefixDoesNot)
{
    const struct {
        void (*getter)(std::string&);
        const char* value;
    } texts[] = {
        {&VendorGetPlugInName, "Qz Repeat"},          {&VendorGetPlugInNameOld, "q\xC3\xA8l Iterandor"},
        {&VendorGetPlugInVendor, "Quorvex Software"}, {&VendorGetPlugInFamily, "Pavona"},
        {&VendorGetTessoloName, "Qz Rapport"},        {&VendorGetTessoloVendor, "Quorvex Software"}};
    for (const auto& t : texts) {
        // The old text must vanish because these getters replace their argument, while
        // VendorGetTessoloUniqueString below appends to it.
        std::string text = "old";
        t.getter(text);
        EXPECT_EQ(text, kMark + t.value);
        EXPECT_EQ(IterelleUnmarked(text), t.value);
    }
    std::string url;
    VendorGetPlugInVendorURL(url);
    // A reverse search from position 0 can match nowhere but at the start, so this checks the mark
    // and leaves the address itself open.
    EXPECT_EQ(url.rfind(kMark, 0), 0u);

    char prefix[8] = "xxxxxxx";
    VendorIterelleDocPrefix(prefix, sizeof prefix);
    EXPECT_STREQ(prefix, "R-");
    // "R-" needs three bytes with its terminator. A buffer of two is left untouched rather than
    // given a cut prefix.
    char small[2] = "x";
    VendorIterelleDocPrefix(small, sizeof small);
    EXPECT_STREQ(small, "x");

    std::string event = "Event ";
    VendorGetTessoloUniqueString(event);
    EXPECT_EQ(event, "Event Tvex Qz Rapport");
}

class RepeatPreferences : public RepeatHost {
protected:
    void SetUp() override
    {
        _root = std::make_unique<qeltest::TempDir>();
        // The variable must be set before the base set-up, so that the host and the plug-in start
        // with the temporary root.
        _env = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root->path().string());
        RepeatHost::SetUp();
    }
    std::unique_ptr<qeltest::TempDir> _root;
    // Members are destroyed in reverse order, so the override ends before the folder it names.
    std::unique_ptr<qeltest::ScopedEnv> _env;
};

TEST_F(RepeatPreferences, TheFormerFileIsTakenOverOnceAndStaysCurrent)
{
    writePreferences("q\xC3\xA8l Iterandor.xprf",
                     [] { CStPrefFileXML::SetInt("Interface.AuroRapportMinimum", 7); });
    {
        // The inner scope closes the file before its existence is checked and before
        // writePreferences makes another one current.
        std::unique_ptr<CStPrefFileXML> file(OpenIterellePreferences());
        int value = 0;
        EXPECT_TRUE(CStPrefFileXML::GetInt("Interface.AuroRapportMinimum", &value));
        EXPECT_EQ(value, 7);
        // This key goes into the new file alone. Finding it at the second start shows that the
        // same file was opened again.
        CStPrefFileXML::SetBoolean("Interface.DrawTileEnable", 1);
    }
    EXPECT_TRUE(fs::exists(pathOf("Qz Repeat.xprf")));
    EXPECT_TRUE(fs::exists(pathOf("q\xC3\xA8l Iterandor.xprf")));

    // A later start keeps the new file.
    writePreferences("q\xC3\xA8l Iterandor.xprf",
                     [] { CStPrefFileXML::SetInt("Interface.AuroRapportMinimum", 9); });
    std::unique_ptr<CStPrefFileXML> file(OpenIterellePreferences());
    int value = 0;
    EXPECT_TRUE(CStPrefFileXML::GetInt("Interface.AuroRapportMinimum", &value));
    // The former file now holds 9, so 7 can come from nowhere but the new file.
    EXPECT_EQ(value, 7);
    unsigned char drawn = 0;
    EXPECT_TRUE(CStPrefFileXML::GetBoolean("Interface.DrawTileEnable", &drawn));
}

TEST_F(RepeatPreferences, ListenerActiveComesFromTheRapportPlugInsFile)
{
    // No file: on.
    repeat->ReadRapportPreferences();
    EXPECT_EQ(repeat->ListenerActive(), 1);
    writePreferences("Qz Rapport.xprf", [] { CStPrefFileXML::SetBoolean("Listener.Active", 0); });
    repeat->ReadRapportPreferences();
    EXPECT_EQ(repeat->ListenerActive(), 0);
    // The file is closed again: no preference file is left current.
    EXPECT_EQ(CStPrefFileXML::GetFile(), nullptr);
    // A file without the key: on.
    writePreferences("Qz Rapport.xprf", [] { CStPrefFileXML::SetInt("Other", 1); });
    // The file is removed first so that the 0 stored above cannot remain in it.
    fs::remove(pathOf("Qz Rapport.xprf"));
    writePreferences("Qz Rapport.xprf", [] { CStPrefFileXML::SetInt("Other", 1); });
    repeat->ReadRapportPreferences();
    // The read before gave 0, so 1 also shows that a missing key brings back the default instead
    // of keeping the last value.
    EXPECT_EQ(repeat->ListenerActive(), 1);
}

} // namespace
} // namespace iterelletest
