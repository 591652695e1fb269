// The rapport plug-in's preferences: the former preference file taken over
// under the new name at the first start, the guide colour only when all
// three keys are there, and "Listener.Active" on unless it says otherwise.
#include "TessoloTesting.h"

#include "CStPrefFileXML.h"
#include "NPath.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace tessolotest {
namespace {

namespace fs = std::filesystem;

// Checks how the plug-in finds and reads its preference and profile files, on a platform root made
// fresh for each test. The tests write files through writePreferences, let MigratePreferenceFile
// choose the path, and call ReadPreferences while a CStPrefFileXML on that path is open, since the
// keys are reached through that open file and not through an argument.
const std::string kVendor = "Quorvex Software";
const std::string kName = "Qz Rapport.xprf";
// Holds a non-ASCII letter as UTF-8 bytes, so the path handling is tried with such a name too.
const std::string kFormer = "q\xC3\xA8l Tessolo.xprf";

std::string pathOf(const std::string& name)
{
    NPath p;
    EXPECT_EQ(CStPrefFileXML::ComposeFilePath(NString(name, 4), NString(kVendor, 4), p), 0);
    return p.Data(4);
}

void writePreferences(const std::string& name, const std::function<void()>& keys)
{
    // The root starts out empty, so the vendor's folder has to be made before the file can be
    // saved.
    fs::create_directories(fs::path(pathOf(name)).parent_path());
    // The setters in keys are static and name no file, so this object must exist before they run
    // and be closed after them.
    auto file = std::make_unique<CStPrefFileXML>(NPath(NString(pathOf(name), 4)));
    keys();
    file.reset(); // closing saves
}

// Each test on preferences folders of its own.
class RapportPreferences : public RapportHost {
protected:
    void SetUp() override
    {
        _root = std::make_unique<qeltest::TempDir>();
        // The variable has to be set before the base class starts the host, so that paths are
        // composed under the temporary root from the beginning.
        _env = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root->path().string());
        RapportHost::SetUp();
    }
    // Members are destroyed in reverse order, so _env goes before the folder it points to.
    std::unique_ptr<qeltest::TempDir> _root;
    std::unique_ptr<qeltest::ScopedEnv> _env;
};

TEST_F(RapportPreferences, TheFormerPreferenceFileIsTakenOverAndItsKeysUsed)
{
    writePreferences(kFormer, [] {
        CStPrefFileXML::SetUInt16("Interface.GuidesColor.red", 10);
        CStPrefFileXML::SetUInt16("Interface.GuidesColor.green", 20);
        CStPrefFileXML::SetUInt16("Interface.GuidesColor.blue", 30);
        CStPrefFileXML::SetBoolean("Listener.Active", 0);
    });
    std::string path;
    ASSERT_TRUE(TessoloRapport::MigratePreferenceFile(kName, kFormer, kVendor, path));
    EXPECT_EQ(path, pathOf(kName));
    ASSERT_TRUE(fs::exists(path));
    // The takeover copies: the former file stays where it was.
    EXPECT_TRUE(fs::exists(pathOf(kFormer)));
    {
        // The inner scope closes this file before writePreferences opens another one below.
        CStPrefFileXML file{NPath(NString(path, 4))};
        rapport->ReadPreferences();
    }
    EXPECT_EQ(rapport->GuideColor()[0], 10);
    EXPECT_EQ(rapport->GuideColor()[2], 30);
    EXPECT_EQ(rapport->ListenerActive(), 0);

    // Once the new file exists the former one is never copied again.
    writePreferences(kFormer, [] { CStPrefFileXML::SetBoolean("Listener.Active", 1); });
    // The former file now says 1 and the new one still 0, so reading 0 afterwards shows that the
    // new file was left alone.
    ASSERT_TRUE(TessoloRapport::MigratePreferenceFile(kName, kFormer, kVendor, path));
    CStPrefFileXML file{NPath(NString(path, 4))};
    rapport->ReadPreferences();
    EXPECT_EQ(rapport->ListenerActive(), 0);
}

TEST_F(RapportPreferences, MissingKeysTakeTheirDefaults)
{
    writePreferences(kName, [] {
        CStPrefFileXML::SetUInt16("Interface.GuidesColor.red", 10);
        CStPrefFileXML::SetUInt16("Interface.GuidesColor.green", 20);
    });
    std::string path;
    ASSERT_TRUE(TessoloRapport::MigratePreferenceFile(kName, kFormer, kVendor, path));
    CStPrefFileXML file{NPath(NString(path, 4))};
    rapport->ReadPreferences();
    // Red and green are present but blue is not, so the whole colour falls back to 0 instead of
    // mixing stored and default parts.
    EXPECT_EQ(rapport->GuideColor()[0], 0);
    EXPECT_EQ(rapport->GuideColor()[1], 0);
    EXPECT_EQ(rapport->ListenerActive(), 1);
}

} // namespace
} // namespace tessolotest

namespace tessolotest {
namespace {

TEST_F(RapportPreferences, TheProfileListFileIsMadeWhenMissingAndReadWhenThere)
{
    const fs::path file = fs::path(pathOf("TvexProfiles_8.5.xml"));
    fs::create_directories(file.parent_path());
    ASSERT_FALSE(fs::exists(file));
    // The path is passed with a UTF-8 byte order mark in front, yet the file must appear under the
    // plain path.
    EXPECT_EQ(TessoloRapport::ReloadProfileList("\xEF\xBB\xBF" + file.string()), 0);
    ASSERT_TRUE(fs::exists(file));
    const auto written = fs::last_write_time(file);
    EXPECT_EQ(TessoloRapport::ReloadProfileList("\xEF\xBB\xBF" + file.string()), 0);
    // Read, not written again.
    EXPECT_EQ(fs::last_write_time(file), written);
}

} // namespace
} // namespace tessolotest
