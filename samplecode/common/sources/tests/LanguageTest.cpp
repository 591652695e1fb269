// The older language numbering and the language shared by the product's
// plug-ins.
#include "CStPrefFileXML.h"
#include "PlugInIdentity.h"
#include "TempDir.h"
#include "TvexQZ_Lang.h"
#include "WxLanguage30.h"

#include <gtest/gtest.h>
#include <wx/intl.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(OlderLanguageNumbers, MapToTheToolkitAndBack)
{
    struct Case {
        int older;
        int toolkit;
    };
    // 0 and 1 are the two entries that name no real language; 2 and 233 are the ends of the range
    // of real ones, so a table shifted by one entry fails here.
    const Case cases[] = {
        {0, wxLANGUAGE_DEFAULT},  {1, wxLANGUAGE_UNKNOWN},     {2, wxLANGUAGE_ABKHAZIAN},
        {58, wxLANGUAGE_ENGLISH}, {59, wxLANGUAGE_ENGLISH_UK}, {80, wxLANGUAGE_FRENCH},
        {89, wxLANGUAGE_GERMAN},  {233, wxLANGUAGE_ZULU},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WxLanguage30::ToToolkit(c.older), c.toolkit) << c.older;
        EXPECT_EQ(WxLanguage30::FromToolkit(c.toolkit), c.older) << c.older;
    }
    EXPECT_EQ(WxLanguage30::Count(), 234);
    // With a count of 234 the valid numbers are 0 to 233; -1 and 234 lie just outside on either
    // side.
    EXPECT_EQ(WxLanguage30::ToToolkit(-1), wxLANGUAGE_UNKNOWN);
    EXPECT_EQ(WxLanguage30::ToToolkit(234), wxLANGUAGE_UNKNOWN);
}

TEST(OlderLanguageNumbers, ALanguageTheOlderTableLacksMapsByItsName)
{
    // English of India came later: it maps to English by its language part.
    EXPECT_EQ(WxLanguage30::FromToolkit(wxLANGUAGE_ENGLISH_INDIA), 58);
    // -5 is no language of the toolkit, so there is no name to map by.
    EXPECT_EQ(WxLanguage30::FromToolkit(-5), WxLanguage30::kUnknown);
}

// Gives each test an empty platform root, so the shared file is absent at first and the real
// user's preferences are not touched. The order of the members matters: root is initialised from
// dir's path, and it is destroyed before the folder it names.
class SharedLanguage : public ::testing::Test {
protected:
    qeltest::TempDir dir;
    qeltest::ScopedEnv root{"QEL_PLATFORM_ROOT", dir.path().string()};
    fs::path file() const
    {
        return dir.path() / "home/.config" / (std::string(QEL_PRODUCT_BUNDLE_ID) + ".xml");
    }
};

TEST_F(SharedLanguage, WithoutAFileARealSystemLanguageIsStored)
{
    EXPECT_EQ(TvexQZ_LangFilePath(), file().string());
    // 0 and 1 are handed back but not stored; a stored value would decide every later call, even
    // once the system has a real language to offer.
    for (int none : {0, 1}) {
        EXPECT_EQ(TvexQZ_Lang(none), none);
        EXPECT_FALSE(fs::exists(file())) << none;
    }
    EXPECT_EQ(TvexQZ_Lang(58), 58);
    ASSERT_TRUE(fs::exists(file()));
    EXPECT_EQ(qeltest::TempDir::read(file().string()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Content>\n"
              "\t<General>\n\t\t<Languaje>58</Languaje>\n\t</General>\n"
              "</Content>\n");
    EXPECT_EQ(TvexQZ_Lang(80), 58); // the file decides from now on
}

TEST_F(SharedLanguage, AnExistingFileDecidesAndIsNotExtended)
{
    struct Case {
        std::string content;
        int system;
        int expected;
    };
    // In the second case the stored 72 wins although the system language is unknown. In the third
    // the file can be read but holds no language, so the system's 80 is the answer.
    const Case cases[] = {
        {"<Content><General><Languaje>72</Languaje></General></Content>", 58, 72},
        {"<Content><General><Languaje>72</Languaje></General></Content>", 1, 72},
        {"<Content><Other>1</Other></Content>", 80, 80},
        {"<Content><General>", 80, 80}, // unreadable: the system language
    };
    for (const Case& c : cases) {
        dir.write("home/.config/" + std::string(QEL_PRODUCT_BUNDLE_ID) + ".xml", c.content);
        EXPECT_EQ(TvexQZ_Lang(c.system), c.expected) << c.content;
        // Compares whether the tag is there before and after the call, so the test fails both when
        // a value is added to a file without one and when a stored one is lost.
        EXPECT_EQ(qeltest::TempDir::read(file().string()).find("Languaje") != std::string::npos,
                  c.content.find("Languaje") != std::string::npos)
            << c.content;
    }
}

// A user whose folder's name is not ASCII, as "Bénédicte" is: the file
// there decides as anywhere.
class SharedLanguageOfAnAccentedUser : public SharedLanguage {
protected:
    // This hides the base's file(), which is not virtual; tests on this fixture get this one
    // because they name it through the derived class.
    fs::path file() const
    {
        return dir.path() / "Bénédicte/home/.config" / (std::string(QEL_PRODUCT_BUNDLE_ID) + ".xml");
    }
    // Built after the base's own root setting, so it takes that one's place for the length of the
    // test, while the folder still lies inside the same temporary directory.
    qeltest::ScopedEnv accented{"QEL_PLATFORM_ROOT", (dir.path() / "Bénédicte").string()};
};

TEST_F(SharedLanguageOfAnAccentedUser, TheStoredLanguageDecides)
{
    EXPECT_EQ(TvexQZ_LangFilePath(), file().string());
    EXPECT_EQ(TvexQZ_Lang(58), 58);
    ASSERT_TRUE(fs::exists(file()));
    EXPECT_EQ(TvexQZ_Lang(80), 58);
    // The file is changed between two calls: the answer 72 instead of 58 shows that the stored
    // language is read again and not remembered from the call before.
    dir.write("Bénédicte/home/.config/" + std::string(QEL_PRODUCT_BUNDLE_ID) + ".xml",
              "<Content><General><Languaje>72</Languaje></General></Content>");
    EXPECT_EQ(TvexQZ_Lang(58), 72);
}

TEST_F(SharedLanguage, ClosesThePreferenceFileThatWasOpen)
{
    // This preference file is still open when the language is asked for. Its values must have
    // reached the disk and the container must be null afterwards, so a caller has to open its own
    // preferences again. The object itself is not deleted by the call: the test still owns it.
    auto* own = new CStPrefFileXML(NString("Qz Probe.xprf"), NString("Quorvex Software"));
    ASSERT_TRUE(CStPrefFileXML::SetInt32("Count", 2));
    TvexQZ_Lang(58);
    EXPECT_TRUE(fs::exists(dir.path() / "home/.config/Quorvex Software/Qz Probe.xprf"));
    EXPECT_EQ(CStPrefFileXML::GetContainer(), nullptr);
    delete own;
}

TEST(PlugInIdentity, ValuesAreHandedOutAsMarkedUTF8)
{
    std::string value = "old";
    // The old content is replaced, and the UTF-8 byte order mark EF BB BF goes in front of the
    // unchanged bytes of the text.
    qelSetIdentityValue(value, "q\xC3\xA8l Colorations");
    EXPECT_EQ(value, "\xEF\xBB\xBFq\xC3\xA8l Colorations");
}

} // namespace
