#include "CapturedLog.h"
#include "ColourTestSupport.h"
#include "NColoration.h"
#include "NColorationSettings.h"
#include "NColorationSettingsFolder.h"
#include "TempDir.h"
#include "Utf8Marked.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using colourtest::AttributesOf;
using colourtest::TAttributes;
using colourtest::XmlOf;

namespace {

std::string text(const NColorBaseXML& object, const char* name)
{
    NString value;
    return object.AttributeForKey(name, value) ? value.Data(NString::kEncodingUTF8) : "<none>";
}

std::vector<std::string> childNames(NXML& xml)
{
    std::vector<std::string> names;
    NDataContainerArray children;
    if (xml.GetObjectsForKey(xml.GetMainKey(), children))
        for (NDataContainer* child : children)
            names.push_back(child->GetMainKey());
    return names;
}

const TAttributes kDefaults = {{"Name", "Colorway"},        {"ForePredominance", "255"},
                               {"BackPredominance", "255"}, {"DarkPredominance", "102"},
                               {"DarkMode", "0"},           {"MaxInk", "2295"},
                               {"SupportDensity", "255"},   {"SimulationType", "Methods"},
                               {"Location", "Embeded"}};

TEST(ColorationSettings, NewSettingsSaveTheNineDefaults)
{
    NColorationSettings settings;
    NXML saved = settings.Data();
    EXPECT_EQ(saved.GetMainKey(), "ColorationSettings");
    EXPECT_EQ(AttributesOf(saved), kDefaults);
    EXPECT_TRUE(childNames(saved).empty());
}

TEST(ColorationSettings, StoredAttributesComeFirstAndUnknownPartsSurvive)
{
    NXML file = XmlOf(R"(<ColorationSettings MaxInk="300" Custom="kept" Name="Spring">)"
                      R"(<ProfileInfo ProfileName="Generic CMYK Profile" Space="CMYK"/>)"
                      R"(<Note>free text</Note><InkSettings Name="Press"/>)"
                      R"(<ProofingInfo Active="Y"/></ColorationSettings>)");
    NColorationSettings settings(file, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(text(*settings.InkSettingAddr(), "Name"), "Press");
    EXPECT_TRUE(settings.ProofingAddr()->Active());

    NXML saved = settings.Data();
    const TAttributes expected = {
        {"MaxInk", "300"},           {"Custom", "kept"},          {"Name", "Spring"},
        {"ForePredominance", "255"}, {"BackPredominance", "255"}, {"DarkPredominance", "102"},
        {"DarkMode", "0"},           {"SupportDensity", "255"},   {"SimulationType", "Methods"},
        {"Location", "Embeded"}};
    EXPECT_EQ(AttributesOf(saved), expected);
    std::vector<std::string> children = childNames(saved);
    std::sort(children.begin(), children.end());
    EXPECT_EQ(children, (std::vector<std::string>{"InkSettings", "Note", "ProfileInfo", "ProofingInfo"}));

    // Read again, the members are not written twice.
    NColorationSettings again(saved, nullptr, nullptr, 0, nullptr);
    NXML twice = again.Data();
    EXPECT_EQ(childNames(twice).size(), 4u);
    EXPECT_TRUE(again == settings);
}

// An older settings file of the fields given as code and value.
std::string olderFile(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string out = "<Data>";
    for (const auto& [code, value] : fields)
        out += "<" + code + "><Content><Name>x</Name><ID>0</ID><Size>" + std::to_string(value.size()) +
               "</Size><Value>" + value + "</Value></Content></" + code + ">";
    return out + "</Data>";
}

TEST(ColorationSettings, OlderFilesAreReadFieldByField)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> fields;
        const char* member; // "" the settings, else "profile", "proofing", "ink"
        const char* attribute;
        const char* expected;
    };
    const Case cases[] = {
        {{{"name", "Old set"}}, "", "Name", "Old set"},
        {{{"dkPr", "255"}}, "", "DarkPredominance", "102"},
        {{{"dkPr", "200"}}, "", "DarkPredominance", "200"},
        {{{"bkPr", "12"}, {"frPr", "13"}}, "", "ForePredominance", "13"},
        {{{"mxIk", "1000"}, {"mxIk", "900"}}, "", "MaxInk", "900"},
        {{{"cloc", "1"}}, "", "Location", "Local"},
        {{{"cloc", "1"}, {"cloc", "2"}}, "", "Location", "Local"},
        {{{"smMd", "1"}}, "", "SimulationType", "Production"},
        {{{"smMd", "5"}}, "", "SimulationType", "Methods"},
        {{{"inkN", "Press"}, {"inkE", "0"}}, "ink", "Name", ""},
        {{{"inkE", "0"}, {"inkN", "Press"}}, "ink", "Name", "Press"},
        {{{"inkN", "Press"}, {"inkE", "1"}}, "ink", "Name", "Press"},
        {{{"pCSp", "3"}}, "profile", "Space", "LAB"},
        {{{"pCSp", "4"}}, "profile", "Space", "RGB"},
        {{{"pRdI", "-2"}}, "profile", "Intent", "NoConversion"},
        {{{"pRdI", "4"}}, "profile", "Intent", "Matching"},
        {{{"pBPt", "-1"}}, "profile", "BlackPoint", "D"},
        {{{"pPre", "1"}}, "profile", "PreserveColors", "Y"},
        {{{"sCSp", "2"}}, "proofing", "Space", "CMYK"},
        {{{"sWhP", "0"}}, "proofing", "WhitePaper", "N"},
        {{{"sGCl", "0A141E00"}}, "proofing", "GammutColor", "10,20,30"},
        {{{"sGCl", "FF800000"}}, "proofing", "GammutColor", "255,128,0"},
        {{{"sGSp", "3"}}, "proofing", "GammutSpace", "LAB"},
        {{{"sGAc", "1"}}, "proofing", "Active", "Y"},
        {{{"mxIkX", "5"}, {"zzzz", "5"}}, "", "MaxInk", "2295"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(olderFile(c.fields));
        NXML file = XmlOf(olderFile(c.fields));
        NColorationSettings settings;
        ASSERT_EQ(settings.SetData(file), 0);
        const std::string member = c.member;
        const NColorBaseXML& object =
            member == "profile"    ? static_cast<NColorBaseXML&>(*settings.ProfileAddr())
            : member == "proofing" ? *settings.ProofingAddr()
            : member == "ink"      ? static_cast<NColorBaseXML&>(*settings.InkSettingAddr())
                                   : static_cast<NColorBaseXML&>(settings);
        EXPECT_EQ(text(object, c.attribute), c.expected);
        // The older element itself is never kept nor written.
        NXML saved = settings.Data();
        EXPECT_EQ(saved.GetMainKey(), "ColorationSettings");
    }
}

TEST(ColorationSettings, AFieldThatDoesNotReadEndsTheOlderFile)
{
    // The gamut colour's byte pairs are no hexadecimal: -1, the fields
    // before it applied, those after it not.
    NXML file = XmlOf(olderFile({{"mxIk", "7"}, {"sGCl", "ZZ0000"}, {"dkMd", "3"}}));
    NColorationSettings settings;
    EXPECT_EQ(settings.SetData(file), -1);
    EXPECT_EQ(text(settings, "MaxInk"), "7");
    EXPECT_EQ(text(settings, "DarkMode"), "0");
    NXML shorter = XmlOf(olderFile({{"sGCl", "0A"}}));
    EXPECT_EQ(settings.SetData(shorter), -1);

    // Text that is no XML leaves the defaults.
    const std::string broken = "<ColorationSettings Name=";
    NColorationSettings fromText(broken.c_str(), unsigned(broken.size()), nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(text(fromText, "Name"), "Colorway");
    const std::string good = olderFile({{"name", "From text"}});
    NColorationSettings fromOlder(good.c_str(), unsigned(good.size()), nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(text(fromOlder, "Name"), "From text");
}

TEST(ColorationSettings, LoadAndSaveResults)
{
    qeltest::TempDir temp;
    NColorationSettings settings;
    settings.SetAttributeForKey("Name", "Mine");
    EXPECT_EQ(settings.Load(temp.write("broken.xml", "<ColorationSettings Name="), nullptr, nullptr, 0), -2);
    EXPECT_EQ(settings.Load(temp / "missing.xml", nullptr, nullptr, 0), -2);
    EXPECT_EQ(text(settings, "Name"), "Mine");

    EXPECT_EQ(settings.Save(temp / "no-folder/x.xml"), -2);
    const std::string file = temp / "mine.xml";
    ASSERT_EQ(settings.Save(file), 0);
    NColorationSettings read;
    ASSERT_EQ(read.Load(file, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(read == settings);

    // Any XML reads; what the class does not know stays.
    ASSERT_EQ(read.Load(temp.write("other.xml", "<Other A='1'/>"), nullptr, nullptr, 0), 0);
    NXML saved = read.Data();
    EXPECT_EQ(saved.GetMainKey(), "Other");
    EXPECT_EQ(text(read, "Name"), "Colorway");

    // Older files load through the same door.
    NColorationSettings older;
    ASSERT_EQ(older.Load(temp.write("older.xml", olderFile({{"dkPr", "255"}})), nullptr, nullptr, 0), 0);
    EXPECT_EQ(text(older, "DarkPredominance"), "102");
}

TEST(ColorationSettings, EqualityAndChecksumTakeWhatTheyInclude)
{
    struct Case {
        const char* what;
        void (*change)(NColorationSettings&);
        bool equal;
        bool sameChecksum;
    };
    const Case cases[] = {
        {"name case", [](NColorationSettings& s) { s.SetAttributeForKey("Name", "COLORWAY"); }, true, false},
        {"location", [](NColorationSettings& s) { s.SetAttributeForKey("Location", "Local"); }, true, true},
        {"max ink", [](NColorationSettings& s) { s.SetAttributeForKey("MaxInk", "100"); }, false, false},
        {"dark mode", [](NColorationSettings& s) { s.SetAttributeForKey("DarkMode", "1"); }, false, false},
        {"engine", [](NColorationSettings& s) { s.SetEngine(4); }, true, false},
        {"ink setting",
         [](NColorationSettings& s) { s.InkSettingAddr()->SetAttributeForKey("Name", "Press"); }, false,
         true},
        {"proofing", [](NColorationSettings& s) { s.ProofingAddr()->SetActive(true); }, false, false},
        {"default written out", [](NColorationSettings& s) { s.SetAttributeForKey("SupportDensity", "255"); },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NColorationSettings base, changed;
        c.change(changed);
        EXPECT_EQ(base == changed, c.equal);
        EXPECT_EQ(base != changed, !c.equal);
        EXPECT_EQ(base.Checksum() == changed.Checksum(), c.sameChecksum);
    }
}

TEST(ColorationSettings, TakenFromAndComparedWithAColoration)
{
    NColoration coloration(5, nullptr);
    coloration.SetAttributeForKey("Name", "Coloration name");
    coloration.SetAttributeForKey("MaxInk", "700");
    coloration.SetAttributeForKey("Location", "Local");
    coloration.InkSettingAddr()->SetAttributeForKey("Name", "Press");

    NColorationSettings settings;
    settings.SetAttributeForKey("Name", "Set");
    EXPECT_FALSE(settings == coloration);
    settings = coloration;
    EXPECT_EQ(text(settings, "Name"), "Set");
    EXPECT_EQ(text(settings, "MaxInk"), "700");
    EXPECT_EQ(text(settings, "Location"), "Local");
    EXPECT_EQ(text(*settings.InkSettingAddr(), "Name"), "Press");
    EXPECT_EQ(settings.Engine(), 5);
    EXPECT_TRUE(settings == coloration);
    coloration.SetAttributeForKey("DarkMode", "3");
    EXPECT_TRUE(settings != coloration);

    const NColorationSettings made(coloration, &coloration);
    EXPECT_EQ(text(made, "DarkMode"), "3");
    EXPECT_EQ(made.Parent(), &coloration);
}

// --- The folder -------------------------------------------------------------------

std::string settingsXml(const std::string& name)
{
    return "<ColorationSettings Name=\"" + name + "\"/>";
}

std::vector<std::string> namesOf(const NColorationSettingsFolder& folder)
{
    std::vector<std::string> names;
    for (auto it = folder.Begin(); it != folder.End(); ++it)
        names.push_back(text(**it, "Name"));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ColorationSettingsFolder, ListsEveryXmlFileBelowTheFolder)
{
    qeltest::TempDir temp;
    temp.write("sets/A.xml", settingsXml("A"));
    temp.write("sets/B.XML", settingsXml("B"));
    temp.write("sets/sub/deeper/C.xml", settingsXml("C"));
    temp.write("sets/D.txt", settingsXml("D"));
    // A broken file hides none of the others, whatever the walk's order.
    temp.write("sets/0broken.xml", "<ColorationSettings Name=");
    temp.write("sets/zbroken.xml", "");
    temp.write("sets/other.xml", "<Unrelated/>");

    qeltest::CapturedLog log("SettingsFolder");
    NColorationSettingsFolder folder(qeltest::Utf8Marked(temp / "sets"), "", nullptr);
    EXPECT_EQ(namesOf(folder), (std::vector<std::string>{"A", "B", "C", "Colorway"}));
    EXPECT_EQ(folder.Folder(), "\xEF\xBB\xBF" + temp / "sets");

    EXPECT_EQ(folder.GetAt(folder.Size()), nullptr);
    NColorationSettings past = folder[folder.Size()];
    EXPECT_EQ(text(past, "Name"), "Colorway");
    NColorationSettings copy = folder[0];
    EXPECT_EQ(copy.Parent(), nullptr);
    EXPECT_EQ(folder.GetAt(0)->Parent(), &folder);

    folder.SetFolder(qeltest::Utf8Marked(temp / "sets/sub"));
    EXPECT_EQ(namesOf(folder), (std::vector<std::string>{"C"}));
    folder.SetFolder("");
    EXPECT_EQ(folder.Size(), 0u);
    EXPECT_EQ(folder.Folder(), "");
    folder.SetFolder(qeltest::Utf8Marked(temp / "missing"));
    EXPECT_EQ(folder.Size(), 0u);
    const std::string logged = log.text();
    EXPECT_NE(logged.find("0broken.xml"), std::string::npos) << logged;
    EXPECT_NE(logged.find("zbroken.xml"), std::string::npos) << logged;
}

TEST(ColorationSettingsFolder, SettingsAreSavedUnderAFileNameOfTheirName)
{
    qeltest::TempDir temp;
    std::filesystem::create_directories(temp.path() / "sets");
    NColorationSettingsFolder folder(qeltest::Utf8Marked(temp / "sets"), "", nullptr);
    struct Case {
        std::string name;
        const char* file; // null: refused
    };
    const Case cases[] = {{"Summer", "Summer.xml"},
                          {"Spring.A", "Spring.xml"},
                          {"a/b", "a_b.xml"},
                          {"../../escape", "_..xml"},
                          {".hidden.set", "hidden.xml"},
                          {"", nullptr},
                          {".", nullptr},
                          {"..", nullptr},
                          {"...", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NColorationSettings settings;
        settings.SetAttributeForKey("Name", NString(c.name, NString::kEncodingUTF8));
        const std::vector<std::filesystem::path> before = [&] {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.path()))
                files.push_back(entry.path());
            return files;
        }();
        if (!c.file) {
            EXPECT_EQ(folder.SaveSettingsToFolder(&settings), -2);
            size_t count = 0;
            for ([[maybe_unused]] const auto& entry :
                 std::filesystem::recursive_directory_iterator(temp.path()))
                ++count;
            EXPECT_EQ(count, before.size());
            continue;
        }
        ASSERT_EQ(folder.SaveSettingsToFolder(&settings), 0);
        const std::string file = temp / (std::string("sets/") + c.file);
        ASSERT_TRUE(std::filesystem::exists(file));
        NColorationSettings read;
        ASSERT_EQ(read.Load(file, nullptr, nullptr, 0), 0);
        EXPECT_TRUE(read == settings);
    }
    EXPECT_EQ(folder.Size(), 0u) << "saving does not list";
    // XML carries no NUL, but a name that holds one still names one file.
    std::string path;
    ASSERT_TRUE(folder.SettingsFile(NString(std::string("nul\0byte", 8), NString::kEncodingUTF8), path));
    EXPECT_EQ(path, temp / "sets/nul_byte.xml");

    NColorationSettings settings;
    NColorationSettingsFolder nowhere(temp / "not-made", "", nullptr);
    EXPECT_EQ(nowhere.SaveSettingsToFolder(&settings), -2);
}

TEST(ColorationSettingsFolder, DefaultSettingsComeFromTheirOwnFile)
{
    qeltest::TempDir temp;
    NColorationSettingsFolder none(qeltest::Utf8Marked(temp / "sets"), "", nullptr);
    EXPECT_EQ(none.SaveDefaultSettings(), 0);
    EXPECT_EQ(text(*none.DefaultSettings(), "Name"), "Colorway");
    EXPECT_EQ(none.DefaultSettings()->Parent(), &none);

    const std::string forced = temp.write("TvexColorationForced.xml", settingsXml("Forced"));
    NColorationSettingsFolder folder(qeltest::Utf8Marked(temp / "sets"), qeltest::Utf8Marked(forced), &temp);
    EXPECT_EQ(folder.Parent(), &temp);
    EXPECT_EQ(text(*folder.DefaultSettings(), "Name"), "Forced");
    folder.DefaultSettings()->SetAttributeForKey("MaxInk", "10");
    ASSERT_EQ(folder.SaveDefaultSettings(), 0);
    NColorationSettings read;
    ASSERT_EQ(read.Load(forced, nullptr, nullptr, 0), 0);
    EXPECT_EQ(text(read, "MaxInk"), "10");

    const std::string broken = temp.write("broken.xml", "<ColorationSettings");
    NColorationSettingsFolder fallback(qeltest::Utf8Marked(temp / "sets"), qeltest::Utf8Marked(broken),
                                       nullptr);
    EXPECT_EQ(text(*fallback.DefaultSettings(), "Name"), "Colorway");
    const std::string missing = temp / "TvexColorationDefault.xml";
    NColorationSettingsFolder made(qeltest::Utf8Marked(temp / "sets"), qeltest::Utf8Marked(missing), nullptr);
    ASSERT_EQ(made.SaveDefaultSettings(), 0);
    EXPECT_TRUE(std::filesystem::exists(missing));
}

// The plug-ins' folders hand the default file over as UTF-8 behind the mark,
// below a folder whose name may hold an accent.
TEST(ColorationSettingsFolder, AMarkedDefaultFileIsRead)
{
    qeltest::TempDir temp;
    const std::string file = temp.write("Caf\xC3\xA9/TvexColorationDefault.xml", settingsXml("Marked"));
    NColorationSettingsFolder folder(qeltest::Utf8Marked(temp / "sets"), qeltest::Utf8Marked(file), nullptr);
    EXPECT_EQ(text(*folder.DefaultSettings(), "Name"), "Marked");
}

} // namespace
