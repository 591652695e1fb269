// The mask plug-in end to end: the headless host program opens a real
// design (a TIFF ImageMagick writes from its built-in "wizard:" image),
// puts a mask separation from a small XML file as its 'VLS ' resource and
// plays the plug-in silently: 'MSep' makes a multichannel document that,
// saved as PSD, reads back through the PSD reader with one spot channel an
// item; 'MHyb' an RGB document with the spot channels after its three.
// Each run is one history step of the design, answers its mode in the
// reply and leaves no autorestore file. From the host's menu, with the main
// dialog driven by the script, a user picks the two colours of a design
// with the eyedropper, sets a tolerance and generates: two spot channels,
// and the design's 'VLS ' holds the two items.
#include "HostScriptRun.h"
#include "NMSeparation.h"
#include "NMSeparationItem.h"
#include "PeerProgram.h"
#include "QelPsdFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path kMask = QEL_VELARIS_MASK_XML;

using qeltest::CountOccurrences;
using TRun = qeltest::HostScriptRun;

TRun play(const qeltest::TempDir& dir, const fs::path& tiff, const std::string& mode, const fs::path& out)
{
    const fs::path root = dir.path() / ("root-" + mode);
    fs::create_directories(root);
    // Resource types are written as the plug-ins send them: 'VLS ' is ' SLV'.
    const std::string script =
        "plugins " + std::string(QEL_VELARIS_PLUGINS) + "\nopen " + qeltest::ScriptWord(tiff) +
        "\nresource put ' SLV' " + qeltest::ScriptWord("@" + std::string(kMask)) +
        "\nplay \"VelarisAutomation_UniqueString\" silent {'kGnM': enum('tGnM','" + mode +
        "')}\nexpect result 0\nexpect reply 'kGnM' == enum('tGnM','" + mode +
        "')\nplay 'slct' silent {'null': ref[index('Dcmn',2)]}\nsave " + qeltest::ScriptWord(out) +
        "\njournal " + qeltest::ScriptWord(dir.path() / (mode + ".journal")) + "\n";
    const TRun result =
        qeltest::RunHostScript(QEL_HOST_PROGRAM, dir.path(), root, script, dir.path() / (mode + ".journal"));
    EXPECT_TRUE(result.ok) << result.failure;
    // No autorestore file is left; the profile list is saved where its
    // reload reads it (the vendor's folder), never under the plug-in's name.
    int profileLists = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        EXPECT_NE(entry.path().extension(), ".vls") << entry.path();
        EXPECT_EQ(entry.path().string().find("Qz Velaris/"), std::string::npos) << entry.path();
        if (entry.path().filename() == "TvexProfiles_8.5.xml") {
            ++profileLists;
            EXPECT_EQ(entry.path().parent_path().filename(), "Quorvex Software") << entry.path();
        }
    }
    EXPECT_EQ(profileLists, 1);
    return result;
}

struct TPsd {
    int channels = -1, colourChannels = -1, rows = 0, columns = 0;
};

TPsd readPsd(const fs::path& psd)
{
    TPsd out;
    PSDFileRecord record{};
    if (PSDReadPrepare(&record, psd.string().c_str()) != 0 || PSDReadStart(&record) != 0)
        return out;
    out.channels = record.channels;
    out.colourChannels = record.colourChannels;
    out.rows = record.rows;
    out.columns = record.columns;
    PSDReadFinish(&record);
    return out;
}

class VelarisEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string convert = qeltest::FindProgram("convert");
        QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick (convert)");
        tiff = dir.path() / "Wizard.tif";
        const auto made = qeltest::RunProgram({convert, "wizard:", "-resize", "80x100", "-depth", "8",
                                               "-type", "TrueColor", "-compress", "none", tiff.string()});
        ASSERT_TRUE(made.ok()) << made.err;
    }
    qeltest::TempDir dir;
    fs::path tiff;
};

TEST_F(VelarisEndToEnd, SeparationIsAMultichannelDocumentOfOneSpotChannelAnItem)
{
    const fs::path psd = dir.path() / "S-Wizard.psd";
    const TRun run = play(dir, tiff, "MSep", psd);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(CountOccurrences(run.journal, "history begin \"VelarisAutomation\""), 1u) << run.journal;
    EXPECT_EQ(CountOccurrences(run.journal, "history begin \"Qz Velaris\""), 1u) << run.journal;
    const TPsd read = readPsd(psd);
    EXPECT_EQ(read.channels, 3);
    EXPECT_EQ(read.colourChannels, 0);
    EXPECT_GT(read.rows, 0);
    EXPECT_GT(read.columns, 0);
}

TEST_F(VelarisEndToEnd, HybridIsAnRgbDocumentWithTheSpotChannelsAfterItsThree)
{
    const fs::path psd = dir.path() / "H-Wizard.psd";
    const TRun run = play(dir, tiff, "MHyb", psd);
    ASSERT_TRUE(run.ok);
    const TPsd read = readPsd(psd);
    EXPECT_EQ(read.colourChannels, 3);
    EXPECT_EQ(read.channels, 6);
}

TEST_F(VelarisEndToEnd, FromTheMenuTwoPicksAToleranceAndGenerateMakeTwoSpotChannels)
{
    const std::string convert = qeltest::FindProgram("convert");
    const fs::path design = dir.path() / "Halves.tif";
    const auto made = qeltest::RunProgram({convert, "-size", "200x800", "xc:rgb(220,30,20)", "-size", "200x800",
                                           "xc:rgb(20,30,220)", "+append", "-depth", "8", "-type", "TrueColor",
                                           "-compress", "none", design.string()});
    ASSERT_TRUE(made.ok()) << made.err;
    const fs::path root = dir.path() / "root-menu";
    fs::create_directories(root);
    const fs::path vls = dir.path() / "stored.xml", psd = dir.path() / "Menu.psd";
    // The previews draw before the first pick; a double click is a click and
    // a second press whose release is marked double.
    const std::string script =
        "plugins " + std::string(QEL_VELARIS_PLUGINS) + "\nopen " + qeltest::ScriptWord(design) +
        "\ndialog 16000 press 36 wait 60000 {pause 3000; click 5 100,450; click 5 100,450 double; pause 500; "
        "click 5 330,450; click 5 330,450 double; slide 143 90}\nmenu VelarisAutomation\nexpect dialogs\n"
        "resource get ' SLV' " +
        qeltest::ScriptWord(vls) + "\nplay 'slct' silent {'null': ref[index('Dcmn',2)]}\nsave " +
        qeltest::ScriptWord(psd) + "\njournal " + qeltest::ScriptWord(dir.path() / "menu.journal") + "\n";
    const TRun run = qeltest::RunHostScript(QEL_HOST_PROGRAM, dir.path(), root, script, dir.path() / "menu.journal");
    ASSERT_TRUE(run.ok) << run.failure;
    const TPsd read = readPsd(psd);
    EXPECT_EQ(read.colourChannels, 0);
    EXPECT_EQ(read.channels, 2) << "one spot channel a picked colour";
    std::ifstream in(vls, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    NMSeparation separation(text.data(), unsigned(text.size()), nullptr);
    ASSERT_EQ(separation.Size(), 2u);
    bool slid = false;
    for (unsigned i = 0; i < separation.Size(); ++i)
        slid = slid || std::lround(separation.GetAt(i)->Tolerance()) == 90;
    EXPECT_TRUE(slid) << "the selected colour keeps the released tolerance";
}

// The mask plug-in refuses a CMYK document with its error alert and
// answers 0: the host program reports the alert, without the text's
// marks, and fails the run, unless the script expects the alert.
TEST(VelarisRefusal, ACmykDocumentIsRefusedAndTheRunFailsUnlessTheAlertIsExpected)
{
    const std::string alert = "The mask separation needs an RGB document.";
    const struct {
        std::string expect;
        bool ok;
    } cases[] = {{"", false}, {"expect alert \"" + alert + "\"\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ok);
        qeltest::TempDir dir;
        const fs::path root = dir.path() / "root";
        fs::create_directories(root);
        const TRun run = qeltest::RunHostScript(
            QEL_HOST_PROGRAM, dir.path(), root,
            "plugins " + std::string(QEL_VELARIS_PLUGINS) +
                "\nnew CMYK 8 16 12 72 \"Press\"\n"
                "play \"VelarisAutomation_UniqueString\" silent {'kGnM': enum('tGnM','MSep')}\n" +
                c.expect + "journal " + qeltest::ScriptWord(dir.path() / "run.journal") + "\n",
            dir.path() / "run.journal");
        EXPECT_EQ(run.ok, c.ok) << run.failure;
        if (!c.ok) {
            EXPECT_NE(run.failure.find("line 3: play: error alert: " + alert + "\n"), std::string::npos)
                << run.failure;
            EXPECT_EQ(run.failure.find("\xEF\xBB\xBF"), std::string::npos) << run.failure;
        }
    }
}

} // namespace
