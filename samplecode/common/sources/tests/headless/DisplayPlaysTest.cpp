// Each plug-in with a dialog, asked for its dialog by the headless host on a
// machine without a display: the play (or the save through a format's
// dialog) fails, exit status 1, with one line that names the plug-in and
// the dialog it had no display for, and nothing else on the standard error
// (no progress window is tried or complained of); the file a save would
// have written is not there. A silent play never needs a display
// (QuietPlaysTest.cpp).

#include "HeadlessHostRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// One case of the table. The name becomes part of the test's name, so it must be unique and made
// of letters and digits alone, as googletest demands.
struct TDisplayPlay {
    const char* name;
    const char* script;
    const char* failure; // the line after "line N: "
};

// Googletest finds this function by the type of its argument. Without it, a failure would show the
// raw bytes of the struct, which are mere pointers.
void PrintTo(const TDisplayPlay& play, std::ostream* out)
{
    *out << play.name;
}

// The pieces are joined by the compiler, so both arguments must be string literals. With
// "RotaryPubFormat" and "16001" the text is "RotaryPubFormat has no display to show its dialog
// 16001 on (-30900)".
#define QEL_NO_DISPLAY(plugin, dialog) plugin " has no display to show its dialog " dialog " on (-30900)"

// In each script only the last command may fail: the test allows a single line of error, and that
// line must name this command. Its start depends on the route: "play: play failed: ", "menu: menu
// run failed: " or, for a save, "save: " alone. The message names the plug-in, as
// "SpanderaAutomation", and not the event with "_UniqueString" that the script plays. The plays
// and the menu run expect dialog 16000, the format saves 16001.
const TDisplayPlay kPlays[] = {
    {"InkCoverage",
     "plugins  ${plugins}/spandera-plugins\n"
     "open     ${samples}/design.tif\n"
     "play     \"SpanderaAutomation_UniqueString\" display {}\n",
     "play: play failed: " QEL_NO_DISPLAY("SpanderaAutomation", "16000")},
    {"InkCoverageMenu",
     "plugins  ${plugins}/spandera-plugins\n"
     "open     ${samples}/design.tif\n"
     "menu     SpanderaAutomation\n",
     "menu: menu run failed: " QEL_NO_DISPLAY("SpanderaAutomation", "16000")},
    {"Trapping",
     "plugins  ${plugins}/marginis-plugins\n"
     "open     ${samples}/design.tif\n"
     "play     'CnvM' silent {'T   ': class('MltC')}\n"
     "play     \"MarginisAutomation_UniqueString\" display {}\n",
     "play: play failed: " QEL_NO_DISPLAY("MarginisAutomation", "16000")},
    {"Halftone",
     "plugins  ${plugins}/dotscreen-plugins\n"
     "open     ${samples}/ramp.tif\n"
     "play     'CnvM' silent {'T   ': class('MltC')}\n"
     "play     \"DotScreenAutomation_UniqueString\" display {}\n",
     "play: play failed: " QEL_NO_DISPLAY("DotScreenAutomation", "16000")},
    {"MaskSeparation",
     "plugins  ${plugins}/velaris-plugins\n" QEL_RGB_DESIGN
     "play     \"VelarisAutomation_UniqueString\" display {}\n",
     "play: play failed: " QEL_NO_DISPLAY("VelarisAutomation", "16000")},
    {"Separation",
     "plugins  ${plugins}/varicomp-plugins\n" QEL_RGB_DESIGN
     "play     \"VaricompAutomation_UniqueString\" display {}\n",
     "play: play failed: " QEL_NO_DISPLAY("VaricompAutomation", "16000")},
    {"FabricSimulation",
     "plugins  ${plugins}/lumetra-plugins\n" QEL_RGB_DESIGN
     "play     \"LumetraAutomation_UniqueString\" display\n",
     "play: play failed: " QEL_NO_DISPLAY("LumetraAutomation", "16000")},
    {"Rapport",
     "plugins  ${plugins}/tessolo-plugins\n" QEL_RAPPORT
     "play     \"TessoloAutomation_UniqueString\" display\n",
     "play: play failed: " QEL_NO_DISPLAY("TessoloAutomation", "16000")},
    {"Repeat",
     "plugins  ${plugins}/tessolo-plugins\n"
     "plugins  ${plugins}/iterelle-plugins\n" QEL_RAPPORT
     "play     \"IterelleAutomation_UniqueString\" display\n",
     "play: play failed: " QEL_NO_DISPLAY("IterelleAutomation", "16000")},
    {"RepeatPreview",
     "plugins  ${plugins}/tessolo-plugins\n"
     "plugins  ${plugins}/tilerun-plugins\n" QEL_RAPPORT
     "play     \"TilerunAutomation_UniqueString\" display\n",
     "play: play failed: " QEL_NO_DISPLAY("TilerunAutomation", "16000")},
    {"Colorations",
     "plugins  ${plugins}/deriri-plugins\n"
     "open     ${samples}/design.tif\n"
     "play     \"DeririAutomation_UniqueString\" display\n",
     "play: play failed: " QEL_NO_DISPLAY("DeririAutomation", "16000")},
    // The engraver formats' save dialogs, asked for by the configuration.
    {"VodivPub",
     "config   formatDialogs=true\n"
     "plugins  ${plugins}/vodiv-formats\n"
     "open     ${samples}/vodiv-gray.pub\n"
     "save     \"${work}/out.pub\"\n",
     "save: " QEL_NO_DISPLAY("RotaryPubFormat", "16001")},
    {"VodivGrt",
     "config   formatDialogs=true\n"
     "plugins  ${plugins}/vodiv-formats\n"
     "open     ${samples}/vodiv-gray.pub\n"
     "save     \"${work}/out.grt\"\n",
     "save: " QEL_NO_DISPLAY("RotaryGrtFormat", "16001")},
    {"VodivSep",
     "config   formatDialogs=true\n"
     "plugins  ${plugins}/vodiv-formats\n"
     "open     ${samples}/vodiv-engraving.sep\n"
     "save     \"${work}/out.sep\"\n",
     "save: " QEL_NO_DISPLAY("RotarySepFormat", "16001")},
};

// Holds no state of its own; what a case needs is made inside the test.
class DisplayPlays : public ::testing::TestWithParam<TDisplayPlay> {};

TEST_P(DisplayPlays, APlayThatCannotShowItsDialogFailsWithOneLine)
{
    // Each case has a work folder and a root of its own, so no file or setting left by one case
    // can decide another.
    qeltest::TempDir dir;
    const fs::path root = dir.path() / "root";
    fs::create_directories(root);
    const std::string script = headlesstest::WithWork(GetParam().script, dir.path());

    const qeltest::ProgramRun run = headlesstest::RunHeadlessHost(dir.path(), root, script);
    // Without a started program there is no exit status and no output to judge, so the test stops
    // here.
    ASSERT_TRUE(run.started) << run.err;
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(run.out, "");
    // "line N: " and the failure, alone.
    const std::string failure = std::string(": ") + GetParam().failure + "\n";
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix. The number after "line " is left unchecked, as the scripts differ in length.
    EXPECT_EQ(run.err.rfind("line ", 0), 0u) << run.err;
    // Must come before the subtraction below: with an output shorter than the expected failure,
    // the unsigned difference would wrap around and substr would throw.
    ASSERT_GE(run.err.size(), failure.size()) << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - failure.size()), failure) << run.err;
    // The first line break being the last character means there is exactly one line. An empty
    // output would pass this check too, since npos equals 0 - 1 in size_t, but the length check
    // above has already ruled that out.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    // All three names are looked for in each case; the plays do not write them, so for those the
    // check holds by itself, and it tells something only for the three saves.
    for (const char* out : {"out.pub", "out.grt", "out.sep"})
        EXPECT_FALSE(fs::exists(dir.path() / out)) << out;
}

INSTANTIATE_TEST_SUITE_P(EachPlugInWithADialog, DisplayPlays, ::testing::ValuesIn(kPlays),
                         [](const ::testing::TestParamInfo<TDisplayPlay>& info) { return info.param.name; });

} // namespace
