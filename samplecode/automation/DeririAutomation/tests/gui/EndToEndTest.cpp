// The colorations plug-in end to end: the headless host program runs a
// script that plays the plug-in silently on a real PSD file written by
// Ghostscript, saves the document and its journal; the run is one history
// step, writes the 573-byte export configuration, plays no relay, leaves no
// autorestore file and opens and shuts the database once. A second script
// plays it with its main dialog, where the scripted user presses OK, and
// the saved document holds the document's colour coloration.
#include "GhostscriptDesign.h"
#include "HostScriptRun.h"
#include "PeerProgram.h"
#include "ResourceBlocks.h"
#include "TempDir.h"
#include "io/DocumentIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(ColorationsEndToEnd, ASilentRunOnAGhostscriptPSD)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    qeltest::TempDir dir;
    const fs::path psd = dir.path() / "Design.psd";
    const auto made =
        deriritest::DrawDesign(gs, psd, "psdrgb", "1 0 0 setrgbcolor 0 0 32 48 rectfill showpage");
    ASSERT_TRUE(made.ok()) << made.err;
    ASSERT_TRUE(fs::exists(psd));

    const fs::path root = dir.path() / "root";
    fs::create_directories(root);
    const fs::path trace = dir.path() / "fbl.trace";
    const std::string script = "plugins " + std::string(QEL_DERIRI_PLUGINS) + "\n" + "open " +
                               qeltest::ScriptWord(psd) +
                               "\n"
                               "play \"DeririAutomation_UniqueString\" silent\n"
                               "expect result 0\n"
                               "save " +
                               qeltest::ScriptWord(dir.path() / "out.qhd") + "\njournal " +
                               qeltest::ScriptWord(dir.path() / "out.journal") + "\n";
    std::ofstream(dir.path() / "run.txt") << script;
    qeltest::ScopedEnv platformRoot("QEL_PLATFORM_ROOT", root.string());
    qeltest::ScopedEnv fblTrace("QEL_FBL_TRACE", trace.string());
    const auto run = qeltest::RunProgram({QEL_HOST_PROGRAM, (dir.path() / "run.txt").string()});
    ASSERT_TRUE(run.ok()) << run.err << run.out;

    const std::string journal = readAll(dir.path() / "out.journal");
    EXPECT_EQ(count(journal, "history begin \"DeririAutomation\""), 1u) << journal;
    EXPECT_EQ(count(journal, "history begin"), 1u);
    EXPECT_EQ(count(journal, "qzEvent_Panel"), 0u);
    EXPECT_EQ(readAll(trace), "init\nshutdown\n");

    const auto doc = qelhost::openQhd((dir.path() / "out.qhd").string());
    const auto& cocf =
        qelhost::resourcesOf(*doc, __builtin_bswap32(0x636F6366)); // 'cocf' as the host keeps it
    ASSERT_EQ(cocf.size(), 1u);
    EXPECT_EQ(cocf[0].size(), 573u);

    // No autorestore file anywhere under the platform root.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        EXPECT_NE(entry.path().extension(), ".XCM") << entry.path();
}

TEST(ColorationsEndToEnd, ARunWithItsDialogConfirmedStoresTheDocumentsColoration)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    qeltest::TempDir dir;
    const fs::path psd = dir.path() / "Design.psd";
    const auto made =
        deriritest::DrawDesign(gs, psd, "psdrgb", "0 0 1 setrgbcolor 0 0 64 24 rectfill showpage");
    ASSERT_TRUE(made.ok()) << made.err;

    const fs::path root = dir.path() / "root";
    fs::create_directories(root);
    const fs::path journal = dir.path() / "out.journal";
    // The user looks at the dialog a moment and presses OK.
    std::ofstream(dir.path() / "run.qhs")
        << "plugins  " << QEL_DERIRI_PLUGINS << "\n"
        << "open     " << qeltest::ScriptWord(psd) << "\n"
        << "dialog   16000 press 1 {pause 200}\n"
        << "play     \"DeririAutomation_UniqueString\" display\n"
        << "expect   result 0\n"
        << "expect   dialogs\n"
        << "save     " << qeltest::ScriptWord(dir.path() / "out.qhd") << "\n"
        << "journal  " << qeltest::ScriptWord(journal) << "\n";
    qeltest::ScopedEnv platformRoot("QEL_PLATFORM_ROOT", root.string());
    const auto run = qeltest::RunProgram({QEL_HOST_PROGRAM, (dir.path() / "run.qhs").string()});
    ASSERT_TRUE(run.ok()) << run.err << run.out << readAll(journal);
    EXPECT_EQ(count(readAll(journal), "history begin \"DeririAutomation\""), 1u) << readAll(journal);

    const auto doc = qelhost::openQhd((dir.path() / "out.qhd").string());
    const auto& xcm = qelhost::resourcesOf(*doc, __builtin_bswap32(0x58434D20)); // 'XCM '
    ASSERT_EQ(xcm.size(), 1u);
    const std::string stored(xcm[0].begin(), xcm[0].end());
    EXPECT_NE(stored.find("<Coloration Name=\"\xEF\xBB\xBF"
                          "Document colours\""),
              std::string::npos)
        << stored.substr(0, 400);
    const auto& cocf = qelhost::resourcesOf(*doc, __builtin_bswap32(0x636F6366));
    ASSERT_EQ(cocf.size(), 1u);
    EXPECT_EQ(cocf[0].size(), 573u);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        EXPECT_NE(entry.path().extension(), ".XCM") << entry.path();
}

} // namespace
