// The headless host keeps a log, "Quorvex Software/qelhost.log" in the
// user's logs folder, and a plug-in's debug records go there, whichever
// frame the plug-in is built on, and never to the terminal.

#include "HeadlessHostRun.h"
#include "HostScriptRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TLoggedPlay {
    const char* name;
    const char* script;
    const char* record;      // a debug record the play writes
    const char* locale = ""; // the user's locale (LC_ALL), when not the test's own
};

void PrintTo(const TLoggedPlay& play, std::ostream* out)
{
    *out << play.name;
}

const TLoggedPlay kPlays[] = {
    // The repeat watcher, on the frame without the toolkit, tells its start.
    {"RepeatWatcher",
     "plugins  ${plugins}/event-plugins\n"
     "open     ${samples}/design.tif\n",
     "Qz RepeatWatchPlugin Init."},
    // The colorations plug-in, on the toolkit's frame, records its locale.
    {"Colorations",
     "plugins  ${plugins}/deriri-plugins\n"
     "open     ${samples}/design.tif\n"
     "play     \"DeririAutomation_UniqueString\" silent {}\n"
     "expect   result 0\n",
     "LC_ALL="},
    // The colorations plug-in in a language its bundle has no catalog of
    // tells the missing catalog in the log only.
    {"ColorationsWithoutACatalogOfTheLanguage",
     "plugins  ${plugins}/deriri-plugins\n"
     "open     ${samples}/design.tif\n"
     "play     \"DeririAutomation_UniqueString\" silent {}\n"
     "expect   result 0\n",
     "Couldn't find/load the 'locale' catalog for language", "de_DE.UTF-8"},
};

class HostLog : public ::testing::TestWithParam<TLoggedPlay> {};

TEST_P(HostLog, APlugInsDebugRecordGoesToTheHostsLogAndNothingToTheTerminal)
{
    qeltest::TempDir dir;
    const fs::path root = dir.path() / "root";
    fs::create_directories(root);
    const qeltest::ProgramRun run =
        headlesstest::RunHeadlessHost(dir.path(), root, GetParam().script, GetParam().locale);
    ASSERT_TRUE(run.ok()) << run.err << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.find(GetParam().record), std::string::npos) << run.out;

    std::vector<fs::path> logs;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename() == "qelhost.log")
            logs.push_back(entry.path());
    ASSERT_EQ(logs.size(), 1u) << "one log of the host";
    const std::string where = logs[0].string();
    EXPECT_NE(where.find("/.local/state/log/Quorvex Software/qelhost.log"), std::string::npos) << where;
    const std::string text = qeltest::ReadWholeFile(logs[0]);
    EXPECT_NE(text.find(GetParam().record), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(EachFrame, HostLog, ::testing::ValuesIn(kPlays),
                         [](const ::testing::TestParamInfo<TLoggedPlay>& info) { return info.param.name; });

} // namespace
