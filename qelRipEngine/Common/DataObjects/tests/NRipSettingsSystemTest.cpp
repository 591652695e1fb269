// The RIP settings folder and the system date and time variables.

#include "CapturedLog.h"
#include "NRipBasePtr.h"
#include "NRipSettings.h"
#include "NRipSourceUtils.h"
#include "NRipSystem.h"
#include "RipTestElements.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelColor.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

using riptest::Xml;

const std::string kScheme = R"(<PrintScheme Name="Press Q" Space="0"><InkSet>)"
                            R"(<Ink ID="4" ShortName="Cya" LongName="Cyan" RGB="0,160,255"/>)"
                            R"(</InkSet></PrintScheme>)";

// The result of the lookup is not checked, so a missing attribute and an empty one both read as
// "". The index picks the loaded (0) or the refactored (1) state.
std::string Folder(NRipBaseObject& element, int32_t index)
{
    NString value;
    element.AttributeForKey("Foldername", value, index);
    return value.Data(NString::kEncodingUTF8);
}

// Each test gets its own temporary folder, which also serves as the base folder for the settings
// it loads.
class RipSettings : public ::testing::Test {
protected:
    // An empty argument leaves the Foldername attribute out altogether rather than writing it
    // empty. Other text goes into the XML unescaped, so it must hold no markup characters.
    std::unique_ptr<NRipSettings> Load(const std::string& folder)
    {
        auto xml = Xml(folder.empty() ? "<RipSettings/>" : "<RipSettings Foldername=\"" + folder + "\"/>");
        return std::make_unique<NRipSettings>(xml.get(), NPath(qeltest::Utf8(Base())), nullptr);
    }
    // Expected paths are built from this text and compared exactly, so it is canonical and ends in
    // a slash.
    std::string Base() const { return fs::weakly_canonical(_dir.path()).string() + "/"; }
    qeltest::TempDir _dir;
};

TEST_F(RipSettings, NoFoldernameRefactorsAndExportsNothing)
{
    auto settings = Load("");
    EXPECT_EQ(settings->Refactor(0, nullptr), 0);
    EXPECT_EQ(Folder(*settings, 1), "");
    NPath to(qeltest::Utf8(Base() + "export/"));
    NString name("job");
    EXPECT_EQ(settings->Export(to, name, NRipSourceUtils::kExportRelink, nullptr), 0);
    // Export answers 0 here without having created the target folder.
    EXPECT_FALSE(fs::exists(_dir.path() / "export"));
}

TEST_F(RipSettings, RelativeFolderResolvesAndLoadsItsInkSchemes)
{
    _dir.write("settings/q.xml", kScheme);
    auto settings = Load("settings");
    ASSERT_EQ(settings->Refactor(0, nullptr), 0);
    // The relative "settings" is resolved against the base folder and gains a closing slash.
    EXPECT_EQ(Folder(*settings, 1), Base() + "settings/");
    // The scheme is found by the Name inside q.xml, not by the file's name, which shows that the
    // refactor read the folder's files.
    void* scheme = qelColor_GetInkSchemeByName("Press Q");
    EXPECT_NE(scheme, nullptr);
    // The handle belongs to the caller and is released through its address.
    qelColor_DeleteInkScheme(&scheme);

    // Export copies the folder and, with relink, the ticket names the copy.
    auto absolute = Load(Base() + "settings");
    ASSERT_EQ(absolute->Refactor(0, nullptr), 0);
    NPath to(qeltest::Utf8(Base() + "export/"));
    NString name("job");
    ASSERT_EQ(absolute->Export(to, name, NRipSourceUtils::kExportRelink, nullptr), 0);
    // Relinking changes the loaded state, index 0, since that is what the ticket is saved from.
    const std::string relinked = Folder(*absolute, 0);
    EXPECT_EQ(relinked.find(Base() + "settings"), std::string::npos) << relinked;
    bool copied = false;
    // The search is recursive because the test does not fix the subfolder of the export that
    // receives the copy.
    for (const auto& entry : fs::recursive_directory_iterator(_dir.path() / "export"))
        copied = copied || entry.path().filename() == "q.xml";
    EXPECT_TRUE(copied);
}

TEST_F(RipSettings, MissingFolderFailsWithItsRecordEveryRefactor)
{
    qeltest::CapturedLog log("RipSettings");
    riptest::TCapturedErrors errors;
    auto settings = Load("gone");
    EXPECT_EQ(settings->Refactor(0, nullptr), -39);
    // The log names the resolved folder first and then, in brackets, the text as the ticket wrote
    // it.
    EXPECT_NE(log.text().find("Folder '" + Base() + "gone/ (gone)' not found."), std::string::npos) << log.text();
    ASSERT_FALSE(errors.texts.empty());
    // The raised error carries the resolved path alone.
    EXPECT_EQ(errors.texts.front(), Base() + "gone/");
    // No refactored copy stays behind that would answer 0 or an empty folder.
    EXPECT_TRUE(settings->Empty(1));
    // A failure is not remembered as done: the second call looks again and answers -39, where a
    // leftover refactored copy could have let it pass.
    EXPECT_EQ(settings->Refactor(0, nullptr), -39);
}

TEST_F(RipSettings, VariablesReplacedByEmptyTextTouchNoFolder)
{
    riptest::TVariableSet variables;
    NRipBasePtrArray providers;
    providers.PushDirect(&variables);
    // The set has no value for "none", so the folder name becomes empty text. That counts as no
    // folder and gives 0, not the -39 of a missing one.
    auto emptied = Load("${Variables.none}");
    ASSERT_EQ(emptied->Refactor(0, &providers), 0);
    EXPECT_EQ(Folder(*emptied, 1), "");

    // A variable set's folder is the base of what it resolved.
    _dir.write("elsewhere/sets/q.xml", kScheme);
    // The provider list points at this same set, so values added now are seen by the next
    // refactor.
    variables.values["where"] = "sets";
    // Both bases are possible for "sets", and only the set's own folder holds it: the result must
    // be elsewhere/sets/ and not sets/ under the settings' base.
    variables.parentURL = NPath(qeltest::Utf8(Base() + "elsewhere/"));
    auto resolved = Load("${Variables.where}");
    ASSERT_EQ(resolved->Refactor(0, &providers), 0);
    EXPECT_EQ(Folder(*resolved, 1), Base() + "elsewhere/sets/");
}

// 5 March 2024, 09:07 local time.
int64_t fixedClock()
{
    // The fields are read as local time, so the formatted result is 09:07 in whatever zone the
    // test runs. Months count from 0, making 2 March, and -1 leaves daylight saving to mktime.
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 9;
    when.tm_min = 7;
    when.tm_isdst = -1;
    // The clock counts microseconds, while mktime gives seconds.
    return static_cast<int64_t>(std::mktime(&when)) * 1000000;
}

// The clock is shared by the whole class NRipSystem, so the destructor must put it back or later
// tests would run on the fixed date.
class SystemVariables : public ::testing::Test {
protected:
    SystemVariables() { NRipSystem::SetClock(&fixedClock); }
    ~SystemVariables() override { NRipSystem::SetClock(nullptr); }

    // The replacement is done in place on a copy. Its result code is kept in _result, which
    // therefore describes the latest call only.
    std::string Replaced(const std::string& text, uint64_t flags)
    {
        std::string replaced = text;
        _result = _system.ReplaceStringVariables(replaced, 0, flags, false);
        return replaced;
    }
    NRipSystem _system;
    int32_t _result = 0;
};

TEST_F(SystemVariables, DateAndTimeWithTheirFormats)
{
    // Names match without regard to case, and the text after "formater#" is the pattern. In the
    // last case the word "formater" is missing, so "%Y" is ignored and the default form 05-03-24
    // appears.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"${System.Date}", "05-03-24"},
        {"${system.date.formater#%Y}", "2024"},
        {"${System.Date.formater#%d.%m.%Y}", "05.03.2024"},
        {"${System.Time}", "09:07"},
        {"at ${System.Time.formater#%H}h", "at 09h"},
        {"${System.Date.#%Y}", "05-03-24"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Replaced(c.text, 0), c.expected) << c.text;
        EXPECT_EQ(_result, 0) << c.text;
    }
}

TEST_F(SystemVariables, UnknownNamesByFlag)
{
    EXPECT_EQ(Replaced("a${System.Other}b", NRipBaseObject::kReplaceEmptyIfUnknown), "ab");
    // The capture starts after the first replacement, so the single error counted below comes from
    // the call without the flag.
    riptest::TCapturedErrors errors;
    // Without the flag the unknown variable stays in the text untouched, and the failure shows in
    // the result and in one raised error.
    EXPECT_EQ(Replaced("a${System.Other}b", 0), "a${System.Other}b");
    EXPECT_NE(_result, 0);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "NRipSystem::_provider of var 'System.Other' not found");
    // The replace mode stands in for flags of 0.
    _system.SetReplaceMode(static_cast<int32_t>(NRipBaseObject::kReplaceEmptyIfUnknown));
    EXPECT_EQ(Replaced("${System.Other}", 0), "");
    // Another element's names are not the system's.
    NString value;
    // The flag for empty replacement does not make a foreign name count as answered: the result is
    // still -1.
    EXPECT_EQ(_system.ReplaceValue("Job.Date", value, 0, NRipBaseObject::kReplaceEmptyIfUnknown), -1);
}

} // namespace
