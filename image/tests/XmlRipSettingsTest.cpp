// Print-scheme XML: single- and multi-scheme files, the ink set, the colour
// engine's configuration, working paths, processing options, failures and
// a save and read back.

#include "NXML.h"
#include "RipSettingsTestSupport.h"
#include "UXmlRipSettings.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

namespace {

using riptest::Element;
using riptest::Ink;
using riptest::InkSet;
using riptest::Scheme;
using riptest::Utf8;

// Runs print-scheme XML through UXmlRipSettings and checks the return code together with the state
// left in CRipSettings. A test builds its XML as text, the fixture writes it to a temporary folder
// and loads it from there, and the getters then show what was taken, defaulted or left alone.
// Three results occur: 0 for success, -36 for well-formed XML whose content is refused, and -43
// for a file that cannot be parsed, opened or written. Several tests fill the settings before
// loading, because what a load leaves untouched matters as much as what it sets.
class XmlRipSettings : public ::testing::Test {
protected:
    // Reads the text as a single-scheme file into the settings.
    int16_t read(CRipSettings& settings, const std::string& text, const std::string& name = "scheme.xml")
    {
        // The text is written before the NFile is built from its path, so a load finds the file
        // complete. Files that a scheme names by relative path must lie in this same folder.
        NFile file(qeltest::Utf8(dir.write(name, text)));
        return UXmlRipSettings::LoadSetting(settings, file);
    }
    int16_t readList(TRipSettingsList& list, const std::string& text)
    {
        // The name is fixed, so a second call within a test replaces the first text.
        NFile file(qeltest::Utf8(dir.write("list.xml", text)));
        return UXmlRipSettings::LoadSettings(list, file);
    }

    // GoogleTest builds a new fixture for each test, so files of one test are not seen by another.
    qeltest::TempDir dir;
};

// Strings held by the settings can begin with the UTF-8 byte order mark. Utf8 turns them into text
// that compares with a plain literal.
std::string nameOf(const CRipSettings& settings)
{
    std::string name;
    settings.GetName(name);
    return Utf8(name);
}

// Both arguments go in unescaped, so callers pass finished XML elements. An empty string leaves an
// empty parent element, not a missing one.
std::string jobSettings(const std::string& paths, const std::string& options)
{
    return "<JobSettings><WorkingPaths>" + paths + "</WorkingPaths><ProcessingOptions>" + options +
           "</ProcessingOptions></JobSettings>";
}

} // namespace

TEST_F(XmlRipSettings, AMultiSchemeFileYieldsItsPrintSchemeChildren)
{
    // Five children, of which three count. Other is passed over although it has a Name, and
    // printscheme in small letters is passed over too: here the element's name must match in case,
    // unlike chromund and outputprofile further down.
    const std::string text = "<HostSettings>" + Element("One") + Element("Two") +
                             "<Other Name=\"x\"/><printscheme Name=\"Lower\"/>" + Element("Three") +
                             "</HostSettings>";
    TRipSettingsList list;
    ASSERT_EQ(readList(list, text), 0);
    // A fatal check, since the lines below index into the list.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(nameOf(*list[0]), "One");
    EXPECT_EQ(nameOf(*list[2]), "Three");
    std::string path;
    list[1]->GetFilePath(path);
    // A scheme from a list remembers the file it came from, and that path keeps its byte order
    // mark.
    EXPECT_EQ(path, "\xEF\xBB\xBF" + (dir / "list.xml"));
}

// Tells the two failure codes apart: XML that parses but yields no scheme gives -36, a tag that is
// never closed or a file that does not exist gives -43.
TEST_F(XmlRipSettings, FilesThatHoldNoSchemeFail)
{
    TRipSettingsList list;
    EXPECT_EQ(readList(list, "<HostSettings/>"), -36);
    EXPECT_EQ(readList(list, "<PrintScheme/>"), -36); // no name
    EXPECT_EQ(readList(list, "<PrintScheme Name=\"x\""), -43);
    NFile missing(qeltest::Utf8(dir / "missing.xml"));
    EXPECT_EQ(UXmlRipSettings::LoadSettings(list, missing), -43);
    // The one list went through all four failures, so this shows that none of them added an entry.
    EXPECT_TRUE(list.empty());
}

TEST_F(XmlRipSettings, InkSetsReadIntoTheTableOrFail)
{
    struct Case {
        const char* what;
        std::string inkSet;
        int16_t result;
        int count; // of the table afterwards; -1: left as it was
    };
    // The limits lie next to each other: 32 inks fit and 33 are refused, and five inks are refused
    // when four channels are declared. A missing or empty set is no error and changes nothing. The
    // last row spells rgb in small letters and fails just as an ink without RGB does.
    const Case cases[] = {
        {"four inks", InkSet(4), 0, 4},
        {"five inks for four channels", InkSet(5, 4), -36, -1},
        {"no channel count", "<InkSet>" + Ink(0, "C", "1,2,3") + "</InkSet>", -36, -1},
        {"a channel count of 0", "<InkSet NumChannels=\"0\"/>", -36, -1},
        {"a channel count that is no number", "<InkSet NumChannels=\"four\"/>", -36, -1},
        {"no ink", "<InkSet NumChannels=\"4\"/>", 0, -1},
        {"no ink set", "", 0, -1},
        {"32 inks", InkSet(32), 0, 32},
        {"33 inks", InkSet(33), -36, -1},
        {"an ink without RGB", "<InkSet NumChannels=\"1\"><Ink Id=\"0\"/></InkSet>", -36, -1},
        {"an RGB that is no list", "<InkSet NumChannels=\"1\">" + Ink(0, "C", "red") + "</InkSet>", -36, -1},
        {"RGB matched exactly", "<InkSet NumChannels=\"1\"><Ink Id=\"0\" rgb=\"1,2,3\"/></InkSet>", -36, -1},
    };
    for (const Case& c : cases) {
        CRipSettings settings("", nullptr);
        qelTypes::TRipInkColors before;
        CRipSettings::EmptyInkColors(before);
        // The table starts with one ink of id 77, a mark that a load has to overwrite. Finding it
        // afterwards proves that a refused or absent ink set left the whole earlier table in
        // place, rather than emptying it or filling it halfway.
        before.count = 1;
        before.ids[0] = 77;
        settings.SetInkColors(before);
        EXPECT_EQ(read(settings, Scheme("S", c.inkSet)), c.result) << c.what;
        const qelTypes::TRipInkColors* table = settings.GetInkColorsAddr();
        if (c.count < 0) {
            EXPECT_EQ(table->count, 1) << c.what;
            EXPECT_EQ(table->ids[0], 77) << c.what;
        } else {
            EXPECT_EQ(table->count, c.count) << c.what;
        }
    }
}

// Three inks cover plain values, missing or oversized values, and an element named Spot, which is
// taken as an ink like the others.
TEST_F(XmlRipSettings, InksKeepTheirFieldsWithinTheTable)
{
    CRipSettings settings("", nullptr);
    const std::string inks = "<InkSet NumChannels=\"3\">"
                             "<Ink Id=\"7\" ShortName=\"Cy\" LongName=\"Cyan\" RGB=\"0,174,239\" "
                             "ChromundPosition=\"2\"/>"
                             "<Ink ShortName=\"LONG\" LongName=\"" +
                             std::string(70, 'L') + "\" RGB=\"1,2,3,4,5\"/>"
                             "<Spot Id=\"300\" ShortName=\"\xC3\xA9\xC3\xA9\" RGB=\"9\"/></InkSet>";
    ASSERT_EQ(read(settings, Scheme("S", inks)), 0);
    const qelTypes::TRipInkColors& t = *settings.GetInkColorsAddr();
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(t.colorSpace, 0);
    EXPECT_EQ(t.ids[0], 7);
    EXPECT_EQ(t.positions[0], 2);
    EXPECT_STREQ(t.shortNames[0], "Cy");
    EXPECT_STREQ(t.longNames[0], "Cyan");
    // Colours have four places: three given values are filled up with 0, and of the five values of
    // the second ink the first four are kept.
    EXPECT_EQ(std::vector<int>(t.colors[0], t.colors[0] + 4), (std::vector<int>{0, 174, 239, 0}));
    // An ink without Id or ChromundPosition gets 255 in both.
    EXPECT_EQ(t.ids[1], 255);
    EXPECT_EQ(t.positions[1], 255);
    // Short names hold three bytes and long names 63: LONG becomes LON, and 70 letters are cut to
    // 63.
    EXPECT_STREQ(t.shortNames[1], "LON");
    EXPECT_EQ(std::string(t.longNames[1]), std::string(63, 'L'));
    EXPECT_EQ(std::vector<int>(t.colors[1], t.colors[1] + 4), (std::vector<int>{1, 2, 3, 4}));
    // Ids are kept in one byte, so 300 becomes 44.
    EXPECT_EQ(t.ids[2], 300 & 0xFF);
    // The name is two characters of two bytes each. Three bytes would split the second one, so the
    // cut falls back to two bytes and one character.
    EXPECT_STREQ(t.shortNames[2], "\xC3\xA9"); // never half a character
    // The entry after the last ink reads 255, the same as an ink without an id.
    EXPECT_EQ(t.ids[3], 255);
}

TEST_F(XmlRipSettings, TheColourEngineConfigurationReadsByVersion)
{
    // This file has to exist: version 2 refuses a configuration it cannot find. It is looked up
    // relative to the folder of the scheme file.
    dir.write("engine/config.xml", "<Config/>");
    struct Case {
        const char* what;
        std::string chromund;
        int16_t result;
        int16_t space;
        std::string base; // UTF-8, "" for none
    };
    // Without a Version the element is read as version 1, where BaseConfig is a name and not a
    // path. In version 2 cmyk gives space 2 and RGB gives 0, while Lab is refused.
    const Case cases[] = {
        {"version 1", "<Chromund BaseConfig=\"CHM_PARAM_CMYK\" ExtraParams=\"MAXINK=300;\"/>", 0, 0,
         "CHM_PARAM_CMYK"},
        {"version 2 in small letters", "<Chromund Version=\"2\" InputColorspace=\"cmyk\"/>", 0, 2, ""},
        {"version 2 with a configuration",
         "<chromund version=\"2\" InputColorspace=\"RGB\" Configuration=\"engine/config.xml\"/>", 0, 0,
         dir / "engine/config.xml"},
        {"version 2 with Lab", "<Chromund Version=\"2\" InputColorspace=\"Lab\"/>", -36, 0, ""},
        {"a missing configuration", "<Chromund Version=\"2\" Configuration=\"engine/none.xml\"/>", -36, 0, ""},
        {"version 3", "<Chromund Version=\"3\"/>", -36, 0, ""},
    };
    for (const Case& c : cases) {
        CRipSettings settings("", nullptr);
        EXPECT_EQ(read(settings, Scheme("S", c.chromund)), c.result) << c.what;
        // For refused rows only the result counts; their space and base are mere fillers.
        if (c.result)
            continue;
        EXPECT_EQ(settings.GetChromundSpace(), c.space) << c.what;
        std::string base;
        settings.GetChromundBaseConfig(base);
        EXPECT_EQ(Utf8(base), c.base) << c.what;
    }
}

// The create flag defaults to no for $RemoteColoration and to yes for other names. $Remote2 is
// there to show that the whole name decides, not its beginning.
TEST_F(XmlRipSettings, WorkingPathsTakeTheirDefaults)
{
    const std::string paths = "<Path var=\"$RemoteColoration\" URL=\"/remote\"/>"
                              "<Path var=\"$Remote2\" URL=\"/r2\"/>"
                              "<Entry var=\"$Out\" URL=\"/out\" timeout=\"30\" create=\"no\"/>"
                              "<Path/>"
                              "<Path var=\"$RemoteColoration\" create=\"yes\"/>"
                              "<Path VAR=\"$Upper\"/>";
    CRipSettings settings("", nullptr);
    ASSERT_EQ(read(settings, Scheme("S", jobSettings(paths, ""))), 0);
    // Nothing is dropped or merged: the Entry element, the Path without attributes and the
    // repeated $RemoteColoration each keep a place of their own.
    ASSERT_EQ(settings.CountWorkingPaths(), 6);
    struct Expect {
        long index;
        const char* var;
        int32_t timeout;
        bool create;
    };
    // Index 5 has an empty name because VAR in capitals is not taken for var.
    const Expect expected[] = {{0, "$RemoteColoration", 10, false}, {1, "$Remote2", 10, true},
                               {2, "$Out", 30, false},              {3, "", 10, true},
                               {5, "", 10, true}};
    for (const Expect& e : expected) {
        std::string var;
        ASSERT_TRUE(settings.GetWorkingPath(e.index, &var, nullptr));
        EXPECT_EQ(Utf8(var), e.var) << e.index;
    }
    int32_t timeout = 0;
    bool create = true;
    // This form looks up by name. The later $RemoteColoration with create set to yes does not
    // change the answer.
    ASSERT_TRUE(settings.GetWorkingPath("$RemoteColoration", nullptr, &timeout, &create));
    EXPECT_FALSE(create);
    ASSERT_TRUE(settings.GetWorkingPath("$Out", nullptr, &timeout, &create));
    EXPECT_EQ(timeout, 30);
    EXPECT_FALSE(create);
    ASSERT_TRUE(settings.GetWorkingPath("$Remote2", nullptr, &timeout, &create));
    EXPECT_TRUE(create);
}

TEST_F(XmlRipSettings, OptionsReadYesUnlessTheyBeginWithN)
{
    struct Case {
        const char* text;
        bool value;
    };
    const Case cases[] = {{"no", false}, {"NO", false}, {"nein", false}, {"", true}, {"yes", true}, {"x", true}};
    for (const Case& c : cases) {
        // New settings for each text, so that no value carries over from the case before.
        CRipSettings settings("", nullptr);
        const std::string options = std::string("<RunEngine>") + c.text + "</RunEngine><LogColoFiles>yes</LogColoFiles>";
        ASSERT_EQ(read(settings, Scheme("S", jobSettings("", options))), 0) << c.text;
        EXPECT_EQ(settings.GetOption(CRipSettings::kRunEngine), c.value) << c.text;
        EXPECT_TRUE(settings.GetOption(CRipSettings::kLogColoFiles));
        EXPECT_TRUE(settings.GetOption(CRipSettings::kCopySource)); // absent: as it was
    }
    CRipSettings settings("", nullptr);
    // A format name of 16 characters is refused, where the short jpg in the next test passes.
    EXPECT_EQ(read(settings, Scheme("S", jobSettings("", "<OutputFormat>" + std::string(16, 'f') +
                                                             "</OutputFormat>"))),
              -36);
}

TEST_F(XmlRipSettings, AMissingCompressionReadsEmptyAndIsNotWritten)
{
    CRipSettings settings("", nullptr);
    ASSERT_EQ(read(settings, Scheme("S", jobSettings("", "<OutputFormat>jpg</OutputFormat>"))), 0);
    char text[16];
    // The getter succeeds even though the file gave no compression; the text is just empty.
    ASSERT_TRUE(settings.GetOutputCompressionType(text, sizeof text));
    EXPECT_STREQ(text, "");
    ASSERT_TRUE(settings.GetOutputFormat(text, sizeof text));
    EXPECT_STREQ(text, "jpg");
    NXML document;
    ASSERT_EQ(UXmlRipSettings::SaveSetting(settings, document, nullptr), 0);
    NXML element;
    // The dotted key walks down the saved tree. An empty compression leaves no element, whereas
    // the multichannel space is written although the file never gave it.
    EXPECT_FALSE(document.GetObjectForKey("PrintScheme.JobSettings.ProcessingOptions.OutputCompressionType",
                                          element, -1));
    EXPECT_TRUE(document.GetObjectForKey("PrintScheme.JobSettings.ProcessingOptions.OutputMultichannelSpace",
                                         element, -1));
}

TEST_F(XmlRipSettings, TheOutputProfileIsReadWhenPresent)
{
    CRipSettings settings("", nullptr);
    ASSERT_EQ(read(settings, Scheme("S", "<outputprofile description=\"Press\" FILENAME=\"press.icc\"/>")), 0);
    std::string text;
    settings.GetProfileName(text);
    EXPECT_EQ(Utf8(text), "Press");
    settings.GetProfileFileName(text);
    EXPECT_EQ(Utf8(text), "press.icc");
    // The same settings are loaded again on purpose. A scheme without a profile clears the
    // profile's file name but keeps its description, so Press survives.
    ASSERT_EQ(read(settings, Scheme("S")), 0);
    settings.GetProfileFileName(text);
    EXPECT_EQ(Utf8(text), "");
    settings.GetProfileName(text);
    EXPECT_EQ(Utf8(text), "Press");
}

TEST_F(XmlRipSettings, ASavedSchemeReadsBack)
{
    CRipSettings settings("Press \xC3\xA9", nullptr);
    settings.SetName("\xEF\xBB\xBF" "Press \xC3\xA9");
    // The values given here for timeout and create are not the ones that come back:
    // $RemoteColoration reads 10 and no instead of 30 and yes, and $Out reads yes instead of no.
    settings.AddWorkingPath("$RemoteColoration", "/remote", 30, true);
    settings.AddWorkingPath("$Out", "/out & more", 5, false);
    settings.SetOption(CRipSettings::kRunEngine, false);
    settings.SetOption(CRipSettings::kLogColoFiles, true);
    settings.SetOutputFormat("jpg");
    NFile file(qeltest::Utf8(dir / "saved.xml"));
    ASSERT_EQ(UXmlRipSettings::SaveSetting(settings, file), 0);

    // This local hides the fixture's read method, so loads from here on call UXmlRipSettings
    // directly.
    CRipSettings read("", nullptr);
    ASSERT_EQ(UXmlRipSettings::LoadSetting(read, file), 0);
    EXPECT_EQ(nameOf(read), "Press \xC3\xA9");
    // Equality holds although the path values differ from those passed to AddWorkingPath, so the
    // paths are checked one by one below.
    EXPECT_TRUE(read == settings);
    ASSERT_EQ(read.CountWorkingPaths(), 2);
    std::string url;
    int32_t timeout = 0;
    bool create = true;
    ASSERT_TRUE(read.GetWorkingPath("$RemoteColoration", &url, &timeout, &create));
    EXPECT_EQ(Utf8(url), "/remote");
    EXPECT_EQ(timeout, 10);
    EXPECT_FALSE(create);
    ASSERT_TRUE(read.GetWorkingPath("$Out", &url, &timeout, &create));
    // The ampersand has to be escaped on saving and restored on loading to come back like this.
    EXPECT_EQ(Utf8(url), "/out & more");
    EXPECT_TRUE(create);
    std::string path;
    read.GetFilePath(path);
    EXPECT_EQ(path, "\xEF\xBB\xBF" + (dir / "saved.xml"));

    TRipSettingsList list;
    // Through make_unique the 0 arrives as an int and not as a null pointer, so it picks the
    // constructor that takes a number.
    list.push_back(std::make_unique<CRipSettings>(0, nullptr));
    list.push_back(std::make_unique<CRipSettings>(1, nullptr));
    NFile many(qeltest::Utf8(dir / "many.xml"));
    ASSERT_EQ(UXmlRipSettings::SaveSettings(list, many), 0);
    TRipSettingsList back;
    ASSERT_EQ(UXmlRipSettings::LoadSettings(back, many), 0);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(nameOf(*back[1]), "Tarvena settings");
    EXPECT_TRUE(*back[1] == *list[1]);

    // Saving does not create missing folders: both forms fail with -43.
    NFile nowhere(qeltest::Utf8(dir / "no/such/folder/x.xml"));
    EXPECT_EQ(UXmlRipSettings::SaveSetting(settings, nowhere), -43);
    EXPECT_EQ(UXmlRipSettings::SaveSettings(list, nowhere), -43);
}
