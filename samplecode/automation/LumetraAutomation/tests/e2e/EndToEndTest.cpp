// The fabric simulation plug-in end to end through the headless host
// program: ImageMagick's "rose:" enlarged four times as the photograph, the
// 'XLM ' resource from the fixture model.xml (one colour panel over the
// top left), a silent play that makes "LM-design" of the same size and
// resolution, saved as TIFF: the panel's area carries its colour, the rest
// the photograph. And a scripted user in the simulation dialog opened from
// the menu, who asks for a new panel and presses OK before drawing it: the
// design's 'XLM ' holds the model as it was; and one who draws the new
// panel with the creator on the simulation preview: it is stored after OK.
#include "HostFixture.h"
#include "HostScriptRun.h"
#include "PeerProgram.h"
#include "TempDir.h"
#include "VipsIO.h"
#include "io/FileFormats.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qelhost::testing {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LumetraEndToEnd : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        addEngineFileFormats();
    }
    void TearDown() override
    {
        HostFixture::TearDown();
        endEngine();
    }
    fs::path design() const { return dir().path() / "design.tif"; }
    // rose: (70 x 46) enlarged to 280 x 184 at 150 pixels per inch; false when a peer is missing.
    bool makeDesign()
    {
        const std::string convert = qeltest::FindProgram("convert");
        if (convert.empty())
            return false;
        const auto made = qeltest::RunProgram({convert, "rose:", "-resize", "400%", "-depth", "8", "-units",
                                               "PixelsPerInch", "-density", "150", design().string()});
        EXPECT_TRUE(made.ok()) << made.err;
        return made.ok();
    }
    // What a run from the menu left: whether the host ran the script
    // whole, its failure, its journal and the 'XLM ' stored afterwards.
    struct Menu {
        bool ok = false;
        std::string failure, journal, model;
    };
    // Runs `menu LumetraAutomation` on the design with the fixture model,
    // the host's first popup answer 0 and the dialog scripts given; the
    // run must end with 0 and every dialog open as queued. The texture
    // preview's checker has its real size, squares of 10 cm: its drawing
    // is bounded by what the preview shows.
    Menu menu(const std::string& dialogs)
    {
        const fs::path stored = dir().path() / "stored.xml";
        const fs::path journal = dir().path() / "menu.journal";
        std::ofstream(dir().path() / "menu.qhs")
            << "plugins  " << QEL_HIDDEN_FILTERS << "\n"
            << "plugins  " << QEL_LUMETRA_PLUGINS << "\n"
            << "open     " << qeltest::ScriptWord(design()) << "\n"
            << "resource put ' MLX' "
            << qeltest::ScriptWord(std::string("@") + QEL_LUMETRA_FIXTURES + "/model.xml") << "\n"
            << "popup    0\n"
            << dialogs << "menu     LumetraAutomation\n"
            << "expect   result 0\n"
            << "expect   dialogs\n"
            << "resource get ' MLX' " << qeltest::ScriptWord(stored) << "\n"
            << "journal  " << qeltest::ScriptWord(journal) << "\n";
        const fs::path root = dir().path() / "root";
        fs::create_directories(root);
        qeltest::ScopedEnv platformRoot("QEL_PLATFORM_ROOT", root.string());
        const auto ran = qeltest::RunProgram({QEL_HOST_PROGRAM, (dir().path() / "menu.qhs").string()});
        Menu out;
        out.ok = ran.ok();
        out.journal = readAll(journal);
        out.failure = ran.err + ran.out + out.journal;
        out.model = readAll(stored);
        return out;
    }
};

TEST_F(LumetraEndToEnd, ASilentPlayRendersTheStoredModelIntoANewDocument)
{
    QEL_REQUIRE_PEER(makeDesign(), "ImageMagick's convert");
    const fs::path saved = dir().path() / "simulated.tif";
    const fs::path journal = dir().path() / "run.journal";
    std::ofstream(dir().path() / "run.qhs")
        << "plugins  " << QEL_HIDDEN_FILTERS << "\n"
        << "plugins  " << QEL_LUMETRA_PLUGINS << "\n"
        << "open     " << qeltest::ScriptWord(design()) << "\n"
        << "resource put ' MLX' "
        << qeltest::ScriptWord(std::string("@") + QEL_LUMETRA_FIXTURES + "/model.xml") << "\n"
        << "play     \"LumetraAutomation_UniqueString\" silent\n"
        << "expect   result 0\n"
        << "select   \"LM-design\"\n"
        << "save     " << qeltest::ScriptWord(saved) << "\n"
        << "journal  " << qeltest::ScriptWord(journal) << "\n";
    const fs::path root = dir().path() / "root";
    fs::create_directories(root);
    qeltest::ScopedEnv platformRoot("QEL_PLATFORM_ROOT", root.string());
    const auto ran = qeltest::RunProgram({QEL_HOST_PROGRAM, (dir().path() / "run.qhs").string()});
    ASSERT_TRUE(ran.ok()) << ran.err << ran.out << readAll(journal);

    const std::unique_ptr<Document> before = fileFormatForExtension(".tif")->read(design().string());
    const std::unique_ptr<Document> after = fileFormatForExtension(".tif")->read(saved.string());
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->width, before->width);
    EXPECT_EQ(after->height, before->height);
    EXPECT_NEAR(after->resolution, 150, 0.01);
    const uint32_t colour[3] = {40, 200, 90};
    for (int c = 0; c < 3; ++c) {
        PlanePtr got = after->channelPlane(c + 1), model = before->channelPlane(c + 1);
        ASSERT_TRUE(got && model);
        EXPECT_EQ(got->sample(20, 20), colour[c]) << "inside the panel, channel " << c;
        EXPECT_EQ(got->sample(200, 150), model->sample(200, 150)) << "the photograph, channel " << c;
    }
}

TEST_F(LumetraEndToEnd, TheMenusDialogDrivenByAScriptedUserKeepsTheModelWhenNoPanelIsDrawn)
{
    QEL_REQUIRE_PEER(makeDesign(), "ImageMagick's convert");
    // The user looks at the second display mode, chooses "New" on the
    // new-panel button (its menu answered by the host's popup queue), reads
    // the new panel's explanation (16012) and presses OK before drawing
    // it; nothing else opens (a dialog beyond the queue fails the
    // expectation).
    const Menu run = menu("dialog   16000 press 1 {click 81; click 37; pause 200}\n"
                          "dialog   16012\n");
    ASSERT_TRUE(run.ok) << run.failure;
    size_t panels = 0;
    for (size_t at = run.model.find("<Panel "); at != std::string::npos; at = run.model.find("<Panel ", at + 1))
        ++panels;
    EXPECT_EQ(panels, 1u) << run.model;
    EXPECT_NE(run.model.find("Name=\"Front\""), std::string::npos) << run.model;
    EXPECT_NE(run.model.find("FillMode=\"color\""), std::string::npos) << run.model;
    EXPECT_NE(run.journal.find("popup menu 6 entries -> 0"), std::string::npos) << run.journal;
}

TEST_F(LumetraEndToEnd, APanelDrawnWithTheCreatorOnTheSimulationPreviewIsStoredAfterOK)
{
    QEL_REQUIRE_PEER(makeDesign(), "ImageMagick's convert");
    // After "New" and its explanation the user draws the panel's four
    // sides on the simulation preview (item 5), clockwise from the top
    // left: two points on the top, a double click ending it at its
    // corner, one more on the right ended the same way, and the bottom's
    // second point, after which the left closes by itself; the new
    // panel's dialog (16013) opens and is taken with OK, then the main
    // dialog's OK stores the model. A double click comes as the toolkit
    // sends it: a click, then the second press.
    const Menu run = menu("dialog   16000 press 1 wait 120000 {click 37; pause 1000; click 5 120,100; "
                          "click 5 200,100; click 5 200,100 double; click 5 200,160; click 5 200,160 double; "
                          "click 5 120,160; pause 200}\n"
                          "dialog   16012\n"
                          "dialog   16013\n");
    ASSERT_TRUE(run.ok) << run.failure;
    size_t panels = 0;
    for (size_t at = run.model.find("<Panel "); at != std::string::npos; at = run.model.find("<Panel ", at + 1))
        ++panels;
    EXPECT_EQ(panels, 2u) << run.model;
    EXPECT_NE(run.model.find("Name=\"Front\""), std::string::npos) << run.model;
}

} // namespace
} // namespace qelhost::testing
