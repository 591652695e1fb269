// The separation plug-in end to end: the headless host program plays the
// plug-in silently on real designs (TIFFs ImageMagick writes from its
// built-in "logo:" and "wizard:" images), each with a separation of three
// items (one hidden) stored with it; the 'MSep' result saved as PSD reads
// back through the PSD reader with one spot channel a visible item, and
// the 'MCol' result is an RGB document of the design's size carrying the
// separation's coloration. Each run is one history step of the design and
// answers its mode in the reply descriptor. And the plug-in from the menu
// with a scripted user in its main dialog: a double click of the eyedropper
// on the drawn preview adds a separation, the intensity slider edits its
// filter, and Generate makes the spot-channel document and stores the set.
#include "CNewDataController.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "HostScriptRun.h"
#include "PeerProgram.h"
#include "QelPsdFile.h"
#include "SepFilterValues.h"
#include "ResourceBlocks.h"
#include "TempDir.h"
#include "io/DocumentIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

using qeltest::CountOccurrences;

std::string separationFile(const fs::path& file)
{
    CNewDataController memory;
    CSeparation set(&memory);
    const char* names[3] = {"Ink A", "Hidden", "Ink B"};
    for (int i = 0; i < 3; ++i) {
        CSeparationItem* item = set.NewItem(nullptr);
        item->SetName(names[i]);
        const uint8_t colour[4] = {uint8_t(200 * (i == 0)), 40, uint8_t(200 * (i == 2)), 0};
        item->SetColorBase(colour, 0);
        item->SetVisible(i == 1 ? 0 : 1);
    }
    std::string bytes(set.GetStreamSize(), '\0');
    int used = 0;
    EXPECT_EQ(set.SaveToStreamOffset(bytes.data(), &used), 0);
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

using TRun = qeltest::HostScriptRun;

TRun play(const qeltest::TempDir& dir, const fs::path& tiff, const std::string& mode, const std::string& out)
{
    const fs::path root = dir.path() / ("root-" + mode);
    fs::create_directories(root);
    const std::string sep = separationFile(dir.path() / "sep.bin");
    const std::string script = "plugins " + std::string(QEL_VARICOMP_PLUGINS) + "\nopen " +
                               qeltest::ScriptWord(tiff) + "\nresource put ' peS' " +
                               qeltest::ScriptWord("@" + sep) +
                               "\nplay \"VaricompAutomation_UniqueString\" silent {'kGnM': enum('tGnM','" +
                               mode + "')}\nexpect result 0\nexpect reply 'kGnM' == enum('tGnM','" + mode +
                               "')\n"
                               "play 'slct' silent {'null': ref[index('Dcmn',2)]}\nsave " +
                               qeltest::ScriptWord(out) + "\njournal " +
                               qeltest::ScriptWord(dir.path() / (mode + ".journal")) + "\n";
    const TRun result =
        qeltest::RunHostScript(QEL_HOST_PROGRAM, dir.path(), root, script, dir.path() / (mode + ".journal"));
    EXPECT_TRUE(result.ok) << result.failure;
    // No autorestore file is left anywhere under the platform root.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        EXPECT_NE(entry.path().extension(), ".spt") << entry.path();
    return result;
}

class VaricompEndToEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(VaricompEndToEnd, SeparationAndColorationOfARealDesign)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick (convert)");
    qeltest::TempDir dir;
    const fs::path tiff = dir.path() / "Design.tif";
    const auto made = qeltest::RunProgram({convert, GetParam(), "-resize", "96x96", "-depth", "8", "-type",
                                           "TrueColor", "-compress", "none", tiff.string()});
    ASSERT_TRUE(made.ok()) << made.err;

    // 'MSep': one spot channel a visible item, in item order.
    const fs::path psd = dir.path() / "S-Design.psd";
    const TRun separation = play(dir, tiff, "MSep", psd.string());
    ASSERT_TRUE(separation.ok);
    // One step in the design, named by the host after the plug-in, and one
    // in the result document.
    EXPECT_EQ(CountOccurrences(separation.journal, "history begin \"VaricompAutomation\""), 1u);
    EXPECT_EQ(CountOccurrences(separation.journal, "history begin \"Qz Varicomp\""), 1u);
    PSDFileRecord record{};
    ASSERT_EQ(PSDReadPrepare(&record, psd.string().c_str()), 0);
    ASSERT_EQ(PSDReadStart(&record), 0);
    EXPECT_EQ(record.channels, 2);
    EXPECT_EQ(record.colourChannels, 0);
    EXPECT_GT(record.rows, 0);
    const int32_t rows = record.rows, columns = record.columns;
    PSDReadFinish(&record);

    // 'MCol': an RGB document of the design's size with the coloration.
    const fs::path qhd = dir.path() / "C-Design.qhd";
    const TRun coloration = play(dir, tiff, "MCol", qhd.string());
    ASSERT_TRUE(coloration.ok);
    const auto doc = qelhost::openQhd(qhd.string());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->mode, qelhost::ImageMode::RGB);
    EXPECT_EQ(doc->width, columns);
    EXPECT_EQ(doc->height, rows);
    const auto& xcm =
        qelhost::resourcesOf(*doc, __builtin_bswap32(0x58434D20)); // 'XCM ' as the host keeps it
    ASSERT_EQ(xcm.size(), 1u);
    EXPECT_NE(xcm[0].find("Ink B"), std::string::npos);
    EXPECT_EQ(xcm[0].find("Hidden"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Designs, VaricompEndToEnd, ::testing::Values("logo:", "wizard:"));

// The first script line of a scripted pick: the preview is left to draw
// before the pick (a pick on a preview still drawing is not taken), and a
// double click comes as the toolkit sends it: a click, then the second
// press (the dialog manager takes a double click only on the item of the
// click before it).
const char* const kPick = "pause 5000; click 5; click 5 double";

TEST(VaricompMenu, CancelAfterAPickAsksItsQuestionAndYesStoresTheSet)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick (convert)");
    qeltest::TempDir dir;
    const fs::path tiff = dir.path() / "Design.tif";
    const auto made = qeltest::RunProgram({convert, "logo:", "-resize", "96x96", "-depth", "8", "-type",
                                           "TrueColor", "-compress", "none", tiff.string()});
    ASSERT_TRUE(made.ok()) << made.err;
    const fs::path root = dir.path() / "root", journal = dir.path() / "cancel.journal",
                   stored = dir.path() / "stored.sep";
    fs::create_directories(root);
    // The question's Yes (1) ends the dialog as OK does.
    const std::string script =
        "plugins " + std::string(QEL_VARICOMP_PLUGINS) + "\nopen " + qeltest::ScriptWord(tiff) +
        "\nalert 1\ndialog 16000 press 2 wait 120000 {" + kPick +
        "}\nmenu VaricompAutomation\nexpect result 0\nexpect dialogs\nresource get ' peS' " +
        qeltest::ScriptWord(stored) + "\njournal " + qeltest::ScriptWord(journal) + "\n";
    const TRun run = qeltest::RunHostScript(QEL_HOST_PROGRAM, dir.path(), root, script, journal);
    ASSERT_TRUE(run.ok) << run.failure << run.journal;
    EXPECT_EQ(CountOccurrences(run.journal,
                               "alert \"The separations have changed. Store the changes in the document?\" -> 1"),
              1u)
        << run.journal;
    EXPECT_EQ(run.journal.find("history begin \"Qz Varicomp\""), std::string::npos) << "nothing generated";
    const std::string bytes = qeltest::ReadWholeFile(stored);
    CNewDataController memory;
    CSeparation set(&memory);
    int used = 0;
    ASSERT_EQ(set.LoadFromStreamOffset(bytes.data(), long(bytes.size()), &used), 0);
    EXPECT_EQ(set.CountItems(), 1) << "the picked separation is stored";
}

TEST(VaricompMenu, AScriptedUserPicksASeparationOnThePreviewEditsItAndGenerates)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick (convert)");
    qeltest::TempDir dir;
    const fs::path tiff = dir.path() / "Design.tif";
    const auto made = qeltest::RunProgram({convert, "logo:", "-resize", "96x96", "-depth", "8", "-type",
                                           "TrueColor", "-compress", "none", tiff.string()});
    ASSERT_TRUE(made.ok()) << made.err;
    const fs::path root = dir.path() / "root";
    fs::create_directories(root);
    const fs::path stored = dir.path() / "stored.sep", psd = dir.path() / "S-Design.psd",
                   journal = dir.path() / "menu.journal";
    // The pick, the intensity slider released at 40, then Generate, whose
    // dialog keeps its mode.
    const std::string script = "plugins " + std::string(QEL_VARICOMP_PLUGINS) + "\nopen " +
                               qeltest::ScriptWord(tiff) + "\ndialog 16000 press 36 wait 120000 {" + kPick +
                               "; slide 52 40}"
                               "\ndialog 16001\nmenu VaricompAutomation\nexpect result 0\nexpect dialogs"
                               "\nresource get ' peS' " +
                               qeltest::ScriptWord(stored) +
                               "\nplay 'slct' silent {'null': ref[index('Dcmn',2)]}\nsave " +
                               qeltest::ScriptWord(psd) + "\njournal " + qeltest::ScriptWord(journal) + "\n";
    const TRun run = qeltest::RunHostScript(QEL_HOST_PROGRAM, dir.path(), root, script, journal);
    ASSERT_TRUE(run.ok) << run.failure << run.journal;

    const std::string bytes = qeltest::ReadWholeFile(stored);
    CNewDataController memory;
    CSeparation set(&memory);
    int used = 0;
    ASSERT_EQ(set.LoadFromStreamOffset(bytes.data(), long(bytes.size()), &used), 0);
    ASSERT_EQ(set.CountItems(), 1) << "the picked separation";
    int32_t intensity = 0;
    ASSERT_EQ(set.GetSeparationItem(0)->CountFilters(), 1);
    EXPECT_TRUE(sepfiltervalues::Intensity(set.GetSeparationItem(0)->GetFilter(0), &intensity));
    EXPECT_EQ(intensity, 40);
    PSDFileRecord record{};
    ASSERT_EQ(PSDReadPrepare(&record, psd.string().c_str()), 0);
    ASSERT_EQ(PSDReadStart(&record), 0);
    EXPECT_EQ(record.channels, 1) << "one spot channel for the picked separation";
    PSDReadFinish(&record);
}

// Played without its dialog on a design that carries no separation, the
// plug-in says so and fails, and makes nothing: the host program reports
// the alert (without its marks) and fails the run; a script that expects
// the alert goes on with the design still the only document.
TEST(VaricompRefusal, AScriptedRunWithoutASeparationIsRefusedAndMakesNothing)
{
    const std::string alert =
        "The document holds no separation to generate. Make one in the separation dialog first.";
    const struct {
        std::string expect;
        bool ok;
    } cases[] = {{"", false}, {"expect alert \"" + alert + "\"\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ok);
        qeltest::TempDir dir;
        const fs::path root = dir.path() / "root", out = dir.path() / "after.qhd";
        fs::create_directories(root);
        const TRun run = qeltest::RunHostScript(
            QEL_HOST_PROGRAM, dir.path(), root,
            "plugins " + std::string(QEL_VARICOMP_PLUGINS) +
                "\nnew RGB 8 16 12 72 \"Design\"\n"
                "play \"VaricompAutomation_UniqueString\" silent {'kGnM': enum('tGnM','MSep')}\n" +
                c.expect + "save " + qeltest::ScriptWord(out) + "\njournal " +
                qeltest::ScriptWord(dir.path() / "run.journal") + "\n",
            dir.path() / "run.journal");
        EXPECT_EQ(run.ok, c.ok) << run.failure;
        if (!c.ok) {
            EXPECT_NE(run.failure.find("line 3: play: error alert: " + alert + "\n"), std::string::npos)
                << run.failure;
            EXPECT_EQ(run.failure.find("\xEF\xBB\xBF"), std::string::npos) << run.failure;
            continue;
        }
        const auto saved = qelhost::openQhd(out.string());
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->title, "Design") << "the design is still the target: no result was made";
        EXPECT_EQ(saved->mode, qelhost::ImageMode::RGB);
        EXPECT_EQ(CountOccurrences(run.journal, "'Mk  '"), 0u) << run.journal;
    }
}

} // namespace
