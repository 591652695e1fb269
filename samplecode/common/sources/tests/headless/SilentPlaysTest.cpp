// The plug-ins with windows played silently by the headless host on a
// machine without a display: the host runs with neither DISPLAY nor
// WAYLAND_DISPLAY in its environment, whatever this test has. The frame
// then leaves the toolkit stopped, and the samples' silent plays (ink
// coverage, trapping, halftone channels) and the fabric simulation's
// headless recipe run as they do with a display, their progress windows
// left out; a play that shows its dialog fails, saying so on one line.

#include "HostScriptRun.h"
#include "TempDir.h"
#include "TrapSettingsStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using qeltest::HostScriptRun;

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

class SilentPlays : public ::testing::Test {
protected:
    fs::path file(const std::string& name) const { return dir.path() / name; }
    // A path as a script writes it: in double quotes, whatever blanks the
    // temporary folder holds.
    static std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

    // The sample script with its plug-in folders and the files of its
    // working folder (each name as written after a blank or an '@') in
    // this test's places.
    std::string sample(const std::string& name, const std::vector<std::pair<std::string, std::string>>& folders,
                       const std::vector<std::string>& files) const
    {
        std::string script = qeltest::ReadWholeFile(fs::path(QEL_SAMPLES_DIR) / name);
        for (const auto& [written, folder] : folders)
            replaceAll(script, written, folder);
        // Each path in double quotes: the temporary folder may hold blanks.
        for (const std::string& f : files) {
            replaceAll(script, " " + f, " " + quoted(file(f)));
            replaceAll(script, " @" + f, " \"@" + file(f).string() + "\"");
        }
        return script;
    }

    // Runs the script through the host with no display; its journal is
    // "run.journal" in the scratch folder.
    HostScriptRun play(const std::string& script)
    {
        const fs::path root = dir.path() / "root";
        fs::create_directories(root);
        return qeltest::RunHostScript(QEL_HOST_PROGRAM, dir.path(), root,
                                      script + "\njournal  " + quoted(file("run.journal")) + "\n",
                                      file("run.journal"), qeltest::WithoutDisplay());
    }

    qeltest::TempDir dir;
};

TEST_F(SilentPlays, TheInkCoverageSampleAnswersItsReport)
{
    const HostScriptRun run = play(sample("ink-coverage.qhs",
                                          {{"${plugins}/hidden-filters", QEL_HIDDEN_FILTERS},
                                           {"${plugins}/spandera-plugins", QEL_SPANDERA_PLUGINS},
                                           {"${samples}", QEL_SAMPLES_DIR}},
                                          {"coverage-design.tif", "coverage.journal"}));
    ASSERT_TRUE(run.ok) << run.failure;
    EXPECT_NE(run.journal.find("XCvg"), std::string::npos) << run.journal;
    EXPECT_NE(run.journal.find("Channel name=\\\"Scarlet\\\""), std::string::npos) << run.journal;
}

// The stored settings of the sample are the ones the trapping classes make
// for cyan spread 3 pixels into magenta.
TEST_F(SilentPlays, TheTrappingSampleTrapsAndKeepsItsSettings)
{
    const std::string stored = trappingtest::CyanIntoMagenta(3);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(qeltest::ReadWholeFile(fs::path(QEL_SAMPLES_DIR) / "trap.bin"), stored);
    const HostScriptRun run = play(sample("trapping.qhs",
                                          {{"${plugins}/hidden-filters", QEL_HIDDEN_FILTERS},
                                           {"${plugins}/marginis-plugins", QEL_MARGINIS_PLUGINS},
                                           {"${samples}", QEL_SAMPLES_DIR}},
                                          {"cyan-before.pgm", "cyan-trapped.pgm", "trap-after.bin", "cyan-undone.pgm",
                                           "trapping.journal"}));
    ASSERT_TRUE(run.ok) << run.failure;
    EXPECT_EQ(qeltest::ReadWholeFile(file("trap-after.bin")), stored);
    const std::string before = qeltest::ReadWholeFile(file("cyan-before.pgm"));
    EXPECT_FALSE(before.empty());
    EXPECT_NE(qeltest::ReadWholeFile(file("cyan-trapped.pgm")), before);
    EXPECT_EQ(qeltest::ReadWholeFile(file("cyan-undone.pgm")), before);
}

TEST_F(SilentPlays, TheHalftoneSampleScreensTheRamp)
{
    const HostScriptRun run = play(sample("dotscreen.qhs",
                                          {{"${plugins}/dotscreen-plugins", QEL_DOTSCREEN_PLUGINS},
                                           {"${samples}", QEL_SAMPLES_DIR}},
                                          {"screened-ramp.pgm", "screened-ramp.qhd"}));
    ASSERT_TRUE(run.ok) << run.failure;
    EXPECT_FALSE(qeltest::ReadWholeFile(file("screened-ramp.pgm")).empty());
    EXPECT_FALSE(qeltest::ReadWholeFile(file("screened-ramp.qhd")).empty());
}

// The fabric simulation's headless recipe, on a photograph the host makes.
TEST_F(SilentPlays, TheFabricSimulationRecipeRendersIntoANewDocument)
{
    const HostScriptRun run = play("new      RGB 8 280 184 150 \"model\"\n"
                                   "save     " +
                                   quoted(file("model.tif")) +
                                   "\n"
                                   "plugins  " QEL_HIDDEN_FILTERS "\n"
                                   "plugins  " QEL_LUMETRA_PLUGINS "\n"
                                   "open     " +
                                   quoted(file("model.tif")) +
                                   "\n"
                                   "resource put ' MLX' @" QEL_LUMETRA_MODEL "\n"
                                   "play     \"LumetraAutomation_UniqueString\" silent\n"
                                   "select   \"LM-model\"\n"
                                   "save     " +
                                   quoted(file("simulated.tif")));
    ASSERT_TRUE(run.ok) << run.failure;
    EXPECT_FALSE(qeltest::ReadWholeFile(file("simulated.tif")).empty());
}

// The coverage dialog has no display to go on: the run fails and says why,
// once.
TEST_F(SilentPlays, APlayShowingItsDialogFailsForWantOfADisplay)
{
    const HostScriptRun run = play("plugins  " QEL_HIDDEN_FILTERS "\n"
                                   "plugins  " QEL_SPANDERA_PLUGINS "\n"
                                   "new      CMYK 8 32 24 72 \"design\"\n"
                                   "menu     SpanderaAutomation");
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.failure,
              "line 4: menu: menu run failed: SpanderaAutomation has no display to show its dialog 16000 "
              "on (-30900)\n");
}

} // namespace
