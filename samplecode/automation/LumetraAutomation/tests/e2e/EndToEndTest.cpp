// The fabric simulation plug-in end to end through the headless host
// program: ImageMagick's "rose:" enlarged four times as the photograph, the
// 'XLM ' resource from the fixture model.xml (one colour panel over the
// top left), a silent play that makes "LM-design" of the same size and
// resolution, saved as TIFF: the panel's area carries its colour, the rest
// the photograph. And a scripted user in the simulation dialog opened from
// the menu, who asks for a new panel and presses OK before drawing it: the
// design's 'XLM ' holds the model as it was.
#include "HostFixture.h"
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
};

TEST_F(LumetraEndToEnd, ASilentPlayRendersTheStoredModelIntoANewDocument)
{
    QEL_REQUIRE_PEER(makeDesign(), "ImageMagick's convert");
    const fs::path saved = dir().path() / "simulated.tif";
    const fs::path journal = dir().path() / "run.journal";
    std::ofstream(dir().path() / "run.qhs")
        << "plugins  " << QEL_HIDDEN_FILTERS << "\n"
        << "plugins  " << QEL_LUMETRA_PLUGINS << "\n"
        << "open     " << design().string() << "\n"
        << "resource put ' MLX' @" << QEL_LUMETRA_FIXTURES << "/model.xml\n"
        << "play     \"LumetraAutomation_UniqueString\" silent\n"
        << "expect   result 0\n"
        << "select   \"LM-design\"\n"
        << "save     " << saved.string() << "\n"
        << "journal  " << journal.string() << "\n";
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
    const fs::path stored = dir().path() / "stored.xml";
    const fs::path journal = dir().path() / "menu.journal";
    // The user looks at the second display mode, chooses "New" on the
    // new-panel button (its menu answered by the host's popup queue), reads
    // the new panel's explanation (16012) and presses OK before drawing
    // it; nothing else opens (a dialog beyond the queue fails the
    // expectation). Squares of 10 pixels keep the texture preview's
    // drawing short: a dialog opened over a preview waits for its drawing.
    std::ofstream(dir().path() / "menu.qhs")
        << "plugins  " << QEL_HIDDEN_FILTERS << "\n"
        << "plugins  " << QEL_LUMETRA_PLUGINS << "\n"
        << "open     " << design().string() << "\n"
        << "resource put ' MLX' @" << QEL_LUMETRA_FIXTURES << "/model.xml\n"
        << "popup    0\n"
        << "dialog   16000 press 1 {click 81; click 37; pause 200}\n"
        << "dialog   16012\n"
        << "menu     LumetraAutomation\n"
        << "expect   result 0\n"
        << "expect   dialogs\n"
        << "resource get ' MLX' " << stored.string() << "\n"
        << "journal  " << journal.string() << "\n";
    const fs::path root = dir().path() / "root";
    const fs::path settings = root / "home" / ".config" / "Quorvex Software";
    fs::create_directories(settings);
    std::ofstream(settings / "Qz Lumetra.xprf")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Content><Simulation>"
           "<Square><Size><Value>10</Value><Units>pix</Units></Size></Square>"
           "</Simulation></Content>\n";
    qeltest::ScopedEnv platformRoot("QEL_PLATFORM_ROOT", root.string());
    const auto ran = qeltest::RunProgram({QEL_HOST_PROGRAM, (dir().path() / "menu.qhs").string()});
    ASSERT_TRUE(ran.ok()) << ran.err << ran.out << readAll(journal);

    const std::string model = readAll(stored);
    size_t panels = 0;
    for (size_t at = model.find("<Panel "); at != std::string::npos; at = model.find("<Panel ", at + 1))
        ++panels;
    EXPECT_EQ(panels, 1u) << model;
    EXPECT_NE(model.find("Name=\"Front\""), std::string::npos) << model;
    EXPECT_NE(model.find("FillMode=\"color\""), std::string::npos) << model;
    EXPECT_NE(readAll(journal).find("popup menu 6 entries -> 0"), std::string::npos) << readAll(journal);
}

} // namespace
} // namespace qelhost::testing
