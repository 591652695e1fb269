// The colorations plug-in end to end with its sources: the headless host
// program plays the plug-in silently on a real PSD (Ghostscript) with a
// local folder of coloration files and a server of the test's own as the
// remote source; with "LogColoFiles" on the log lists every file loaded,
// the server is asked for its information, library hash and colorations,
// and the document gains nothing but its export configuration.
#include "CColorationsRun.h"
#include "CStRipSettings.h"
#include "GhostscriptDesign.h"
#include "HostScriptRun.h"
#include "LocalHttpServer.h"
#include "NColorations.h"
#include "NXML.h"
#include "PSFolders.h"
#include "PeerProgram.h"
#include "ResourceBlocks.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "io/DocumentIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
// The UTF-8 byte order mark. It leads the vendor folder name handed to the settings lookup and is
// stripped from the resulting path before the standard library uses it.
const std::string kMark = "\xEF\xBB\xBF";

// A file that can't be opened gives an empty string, not an error; binary mode keeps the bytes as
// written.
std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes one empty RGB coloration per name into a single file. A failed write ends only this
// helper: the test is marked failed, but the caller carries on.
void writeColorations(const fs::path& file, const std::vector<std::string>& names)
{
    NColorations colorations(0);
    for (const std::string& name : names) {
        auto* c = new NColoration(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
        c->SetAttributeForKey("Name", NString(name, NString::kEncodingUTF8));
        colorations.PushBack(c, false);
    }
    ASSERT_EQ(colorations.Data(NPath(qeltest::Utf8(file)), NColorations::kAll, 0), 0);
}

TEST(ColorationsEndToEnd, LocalFilesAndTheServerAsSources)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    qeltest::TempDir dir;
    const fs::path psd = dir.path() / "Design.psd";
    const auto made =
        deriritest::DrawDesign(gs, psd, "psdrgb", "0 0 1 setrgbcolor 0 0 32 48 rectfill showpage");
    ASSERT_TRUE(made.ok()) << made.err;

    const fs::path root = dir.path() / "root";
    fs::create_directories(root);
    // Set before the settings path is worked out and before the host program starts, so both sides
    // work under the same root.
    qeltest::ScopedEnv platformRoot("QEL_PLATFORM_ROOT", root.string());

    // The local colorations: the run takes the document's folder below it.
    const fs::path local = dir.path() / "local";
    // "Design" repeats the stem of Design.psd, so the two names have to change together. The
    // nested "more" folder shows that subfolders are searched as well.
    fs::create_directories(local / "Design" / "more");
    writeColorations(local / "Design" / "Spring.XCM", {"Spring"});
    writeColorations(local / "Design" / "more" / "Autumn.XCM", {"Autumn", "Winter"});
    // A decoy: its name must not turn up in the log.
    std::ofstream(local / "Design" / "notes.txt") << "not a coloration file";

    qeltest::LocalHttpServer server;
    server.answer("/api/info", "{\"Season\":\"Summer\"}");
    server.answer("/api/DownloadColorLibrary?desiredContentType=hash&size=2", "<Hash>0</Hash>");
    {
        NColorations remote(0);
        auto* c = new NColoration(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
        c->SetAttributeForKey("Name", "From server");
        remote.PushBack(c, false);
        // Without a path, Data answers the XML itself, so the server's body comes from the same
        // class that writes the local files.
        NXML xml = remote.Data(NColorations::kAll, 0);
        std::ostringstream body;
        xml.SaveToStream(body, 0);
        server.answer("/api/getColorwaysForDesign", body.str());
    }
    // The settings carry this one address; the run itself makes the three requests counted below
    // from it.
    const std::string remote = server.base() + "/api/" + CColorationsRun::kServerDesignMarker + "size=2";
    const std::string rip = GetRipSettingsFolderPath(kMark + "Quorvex Software", "TvexRipSettings", true);
    const std::string settings = NString::RemoveBOMEncoding(CStRipSettings::PathLocalSettings(rip));
    // An output stream creates no folders; without this the settings would silently not be
    // written.
    fs::create_directories(fs::path(settings).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // host program reads it. The remote address is encoded because it stands inside an XML
    // attribute.
    std::ofstream(settings)
        << "<HostSettings><PrintScheme Name=\"Local settings\"><JobSettings><WorkingPaths>"
        << "<Path var=\"$LocalColoration\" URL=\"" << local.string() << "\" create=\"yes\"/>"
        << "<Path var=\"$RemoteColoration\" URL=\"" << NXML::xmlEncodeChars(remote)
        << "\" timeout=\"5\"/></WorkingPaths><ProcessingOptions><LogColoFiles>yes"
        << "</LogColoFiles></ProcessingOptions></JobSettings></PrintScheme></HostSettings>";

    const std::string script = "plugins " + std::string(QEL_DERIRI_PLUGINS) + "\nopen " +
                               qeltest::ScriptWord(psd) +
                               "\nplay \"DeririAutomation_UniqueString\" silent\nexpect result 0\nsave " +
                               qeltest::ScriptWord(dir.path() / "out.qhd") + "\n";
    std::ofstream(dir.path() / "run.txt") << script;
    const auto run = qeltest::RunProgram({QEL_HOST_PROGRAM, (dir.path() / "run.txt").string()});
    ASSERT_TRUE(run.ok()) << run.err << run.out;

    // Exact counts: a source asked twice fails just as one never asked.
    EXPECT_EQ(server.requests("/api/info"), 1);
    EXPECT_EQ(server.requests("/api/DownloadColorLibrary"), 1);
    EXPECT_EQ(server.requests("/api/getColorwaysForDesign"), 1);

    // The log is found by name at any depth under the root; if there were several, the last one
    // visited would count.
    std::string log;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename() == "Colorations.log")
            log = readAll(entry.path());
    ASSERT_FALSE(log.empty());
    // The log writes its paths in Mac Roman.
    for (const fs::path& file : {local / "Design" / "Spring.XCM", local / "Design" / "more" / "Autumn.XCM"})
        EXPECT_NE(log.find("Load:" + qeltest::Utf8(file).Data(NString::kEncodingMacRoman)), std::string::npos)
            << log;
    // An empty log would pass this line too, which is why the log is first required to have text.
    EXPECT_EQ(log.find("notes.txt"), std::string::npos) << log;

    const auto doc = qelhost::openQhd((dir.path() / "out.qhd").string());
    // The swap reverses the four bytes: 0x636F6366 becomes 0x66636F63.
    const auto& cocf =
        qelhost::resourcesOf(*doc, __builtin_bswap32(0x636F6366)); // 'cocf' as the host keeps it
    ASSERT_EQ(cocf.size(), 1u);
    EXPECT_EQ(cocf[0].size(), 573u);
    // The colorations read from both sources must not end up stored in the document after a silent
    // run.
    for (const uint32_t type : {0x58434D20u /* 'XCM ' */, 0x49447544u /* 'IDuD' */})
        EXPECT_TRUE(qelhost::resourcesOf(*doc, __builtin_bswap32(type)).empty()) << std::hex << type;
}

} // namespace
