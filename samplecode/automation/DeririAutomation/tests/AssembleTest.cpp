// The run's second stage on host documents, silent: the document's colour
// coloration when there is nothing else, the merge with each answer of the
// duplicate question (locks never dropped, location suffixes and "-n"
// names, the remembered choice over both sources), no local merge after an
// autorestore, and the server's information, library and remote requests.
#include "CColorationsRun.h"

#include "CPSCMMConvertColor.h"
#include "CStPrefFileXML.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "ColorationsGlobals.h"
#include "ColorationsSharedLibraries.h"
#include "HostFixture.h"
#include "ItemADMPane.h"
#include "LocalHttpServer.h"
#include "NColorations.h"
#include "NXML.h"
#include "PSFolders.h"
#include "PSXMLResources.h"
#include "UColorGradient.h"
#include "UNColoration.h"
#include "UVDBTable_v3.h"
#include "Utf8Path.h"
#include "qelADMMessage.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qelhost::testing {
namespace {

namespace fs = std::filesystem;
// The UTF-8 byte-order mark, put in front of texts handed to the code under test; plain takes it
// off again before texts are compared.
const std::string kMark = "\xEF\xBB\xBF";

// Packs four characters into one number, the first in the highest byte: "XCM " gives 0x58434D20.
// The parameter type accepts only four characters and the terminating zero, and the casts to
// uint8_t keep characters above 127 from spreading their sign bit.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

std::string plain(const std::string& s)
{
    return NString::RemoveBOMEncoding(s);
}

// Gives an RGB coloration that has just a name and, if asked, the edit lock that the merge cases
// depend on.
NColoration* named(const std::string& name, bool lockedEdit = false)
{
    auto* c = new NColoration(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    c->SetAttributeForKey("Name", NString(name, NString::kEncodingUTF8));
    if (lockedEdit)
        c->SetAttributeForKey("LockEdit", "Y");
    return c;
}

NColorations collectionOf(const std::vector<std::string>& names, bool lockedEdit = false)
{
    NColorations out(0);
    for (const std::string& n : names)
        out.PushBack(named(n, lockedEdit), false);
    return out;
}

// A missing attribute reads as "-", which tells it from one that is present but empty.
std::string attr(const NColoration& c, const char* key)
{
    NString value;
    return c.AttributeForKey(key, value) ? plain(value.Data(NString::kEncodingUTF8)) : std::string("-");
}

// A silent run whose duplicate questions the test answers in order; it
// keeps the working collection's names and locations after the stage.
class AssembleRun : public CColorationsRun {
public:
    AssembleRun() { SetPlayOption(2); }
    struct TAnswer {
        int answer;
        bool applyToAll;
    };
    std::deque<TAnswer> answers;
    std::vector<std::string> asked; // "existing|incoming"
    std::vector<std::string> names, locations;
    std::vector<std::string> restore; // names in an autorestore file
    bool restoreAnswer = false;

protected:
    // Program texts become "S" and their number, so an expected name such as "Navy_S16231" shows
    // which text was used and does not depend on a language.
    std::string String(int16_t id) const override { return kMark + "S" + std::to_string(id); }
    void Alert(int16_t, const std::string&) override {}
    int AskDuplicate(NColoration* existing, NColoration* incoming, bool& applyToAll) override
    {
        // Noted before the answer is chosen, so asked holds every question in order, including
        // those that get the default answer.
        asked.push_back(attr(*existing, "Name") + "|" + attr(*incoming, "Name"));
        // Without a prepared answer the reply is 1 for this one duplicate, which keeps both
        // colorations.
        if (answers.empty()) {
            applyToAll = false;
            return 1;
        }
        const TAnswer a = answers.front();
        answers.pop_front();
        applyToAll = a.applyToAll;
        return a.answer;
    }
    bool AskAutorestore(void*) override { return restoreAnswer; }
    void AssembleColorations() override
    {
        // The autorestore file has to exist before the real stage looks for it.
        // InitFileAutorestore comes first because the file is then written to AutorestorePath.
        if (!restore.empty()) {
            InitFileAutorestore(mAutorestoreFolder, mDocumentTitle.c_str());
            NColorations file = collectionOf(restore);
            ASSERT_EQ(file.Data(NPath(AutorestorePath()), NColorations::kAll, 0), 0);
        }
        CColorationsRun::AssembleColorations();
        // Copied as soon as the stage ends, while the working collection is at hand, so the tests
        // can compare plain texts after Execute.
        for (auto it = mWorking->Begin(); it != mWorking->End(); ++it) {
            auto* c = dynamic_cast<NColoration*>(*it);
            names.push_back(attr(*c, "Name"));
            locations.push_back(attr(*c, "Location"));
        }
    }
};

class Assemble : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // The platform root points into the test's own folder before the settings objects are
        // built, and TearDown releases it only after they are gone.
        root = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", (dir().path() / "root").string());
        ripSettings = std::make_unique<CStRipSettings>();
        ItemADMPane::SetScreenResolution(72);
        prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(dir().path() / "prefs.xprf")));
        UNColoration::sGradientsHSL2LCH = false;
        UVDBTable_v3::sGradientsHSL2LCH = false;
        // Messages are collected in alerts instead of being shown. The lambda holds this fixture,
        // so TearDown must put the previous responder back before the fixture is destroyed.
        previous = qeladm::SetMessageResponder([this](const wxString& text, const wxString&, long) {
            alerts.push_back(text.utf8_string());
            return wxOK;
        });
        rgbDocument(8, 8, 72, "Design.psd");
    }
    void TearDown() override
    {
        qeladm::SetMessageResponder(previous);
        // These two outlive a single test, so they are set back here; otherwise a server test
        // could change how the next one runs.
        sHTTPConnection = false;
        sHTTPTimeOut = 10;
        prefs.reset();
        ripSettings.reset();
        root.reset();
        HostFixture::TearDown();
    }
    // Local colorations in the folder the run takes ("<folder>/Design/"),
    // and the remote source (a folder or an address).
    void sources(const std::vector<std::string>& local, const std::string& remote = std::string())
    {
        // The settings file written below names this folder, while the colorations go into its
        // "Design" subfolder, named like the document "Design.psd" without its extension.
        const fs::path folder = dir().path() / "local";
        const std::string rip = GetRipSettingsFolderPath(kMark + "Quorvex Software", "TvexRipSettings", true);
        const std::string file = plain(CStRipSettings::PathLocalSettings(rip));
        fs::create_directories(fs::path(file).parent_path());
        std::string paths = "<Path var=\"$LocalColoration\" URL=\"" + folder.string() + "\" create=\"yes\"/>";
        // The remote source may be an address, and characters such as "&" cannot stand unescaped
        // in an XML attribute.
        if (!remote.empty())
            paths += "<Path var=\"$RemoteColoration\" URL=\"" + NXML::xmlEncodeChars(remote) +
                     "\" create=\"yes\" timeout=\"5\"/>";
        std::ofstream(file)
            << "<HostSettings><PrintScheme Name=\"Local settings\"><JobSettings><WorkingPaths>" << paths
            << "</WorkingPaths></JobSettings></PrintScheme></HostSettings>";
        // Made even when there are no local colorations, since a test may write its own Local.XCM
        // there afterwards.
        fs::create_directories(folder / "Design");
        if (!local.empty()) {
            NColorations c = collectionOf(local);
            ASSERT_EQ(c.Data(NPath(qeltest::Utf8(folder / "Design" / "Local.XCM")), NColorations::kAll, 0),
                      0);
        }
    }
    // Puts the collection into the open document as its "XCM " resource, so the run finds it as
    // the document's own colorations.
    void embedded(NColorations colorations)
    {
        NXML xml = colorations.Data(NColorations::kAll, 0);
        ASSERT_EQ(WriteXMLResource(nullptr, xml, K("XCM ")), 0);
    }

    std::unique_ptr<qeltest::ScopedEnv> root;
    std::unique_ptr<CStPrefFileXML> prefs;
    std::unique_ptr<CStRipSettings> ripSettings;
    CStProfileList profiles;
    std::vector<std::string> alerts;
    qeladm::MessageResponder previous;
};

using Names = std::vector<std::string>;

TEST_F(Assemble, NothingElseGivesTheDocumentsColourColoration)
{
    // With no embedded, local or remote colorations the run has to make one itself, named by text
    // 16070, and has nothing to ask about.
    sources({});
    AssembleRun run;
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_EQ(run.names, Names{"S16070"});
    EXPECT_TRUE(run.asked.empty());
}

TEST_F(Assemble, TheMergeFollowsTheAnswerAndNeverDropsALock)
{
    struct TCase {
        int answer;
        bool embeddedLocked, localLocked;
        Names names;
        Names locations;
    };
    // Answers 1 and 5101 keep both and rename the local one, 4 leaves the local one and 7 the
    // embedded one. In the last two rows the answer would drop the locked coloration: with 4 and a
    // locked embedded "Navy", both stay and the local one becomes "Navy_S16231".
    const TCase cases[] = {
        {1, false, false, {"Navy", "Navy_S16231"}, {"Embeded", "Local"}},
        {4, false, false, {"Navy"}, {"Local"}},
        {7, false, false, {"Navy"}, {"Embeded"}},
        {5101, false, false, {"Navy", "Navy_S16231"}, {"Embeded", "Local"}},
        {4, true, false, {"Navy", "Navy_S16231"}, {"Embeded", "Local"}},
        {7, false, true, {"Navy", "Navy_S16231"}, {"Embeded", "Local"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer) + (c.embeddedLocked ? " embedded locked" : "") +
                     (c.localLocked ? " local locked" : ""));
        // The cases share one fixture, so each round writes the embedded and the local colorations
        // anew with its own locks.
        embedded(collectionOf({"Navy"}, c.embeddedLocked));
        // Called only for the settings file and the folder; the local file is written below
        // because sources cannot set a lock.
        sources({});
        {
            NColorations local = collectionOf({"Navy"}, c.localLocked);
            ASSERT_EQ(local.Data(NPath(qeltest::Utf8(dir().path() / "local" / "Design" / "Local.XCM")),
                                 NColorations::kAll, 0),
                      0);
        }
        // A new run for each case, as its lists of names and questions only grow.
        AssembleRun run;
        run.answers = {{c.answer, false}};
        ASSERT_EQ(run.Execute(), 0);
        EXPECT_EQ(run.asked, Names{"Navy|Navy"});
        EXPECT_EQ(run.names, c.names);
        EXPECT_EQ(run.locations, c.locations);
    }
}

TEST_F(Assemble, KeptNamesTakeTheNextFreeIndex)
{
    // The local "Navy" meets an embedded one and, with no answer prepared, both are kept. Its
    // usual new name "Navy_S16231" is already taken, so it gets "-1" after it.
    embedded(collectionOf({"Navy", "Navy_S16231"}));
    sources({"Navy"});
    AssembleRun run;
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_EQ(run.names, (Names{"Navy", "Navy_S16231", "Navy_S16231-1"}));
}

TEST_F(Assemble, TheRememberedChoiceAnswersBothSources)
{
    // The remote folder has the same "Design" subfolder as the local one.
    const fs::path remote = dir().path() / "remote";
    fs::create_directories(remote / "Design");
    {
        NColorations r = collectionOf({"A", "B"});
        ASSERT_EQ(r.Data(NPath(qeltest::Utf8(remote / "Design" / "Remote.XCM")), NColorations::kAll, 0), 0);
    }
    embedded(collectionOf({"A", "B"}));
    sources({"A", "B", "C"}, remote.string());
    AssembleRun run;
    // A single answer, marked for all, has to settle A and B in both sources; a second question
    // would show up in asked. C exists only locally, so it is added without a question.
    run.answers = {{7, true}};
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_EQ(run.asked, Names{"A|A"});
    EXPECT_EQ(run.names, (Names{"A", "B", "C"}));
    EXPECT_EQ(run.locations, (Names{"Remote", "Remote", "Local"}));
}

TEST_F(Assemble, AfterAnAutorestoreTheLocalColorationsAreNotMerged)
{
    embedded(collectionOf({"Old"}));
    sources({"Local one"});
    AssembleRun run;
    run.restore = {"Restored"};
    // Accepting the file leaves "Restored" alone, without the embedded "Old" or the local
    // coloration.
    run.restoreAnswer = true;
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_EQ(run.names, Names{"Restored"});
    // The second run writes its autorestore file again and declines it by default, so the usual
    // merge of embedded and local colorations takes place.
    AssembleRun declined;
    declined.restore = {"Restored"};
    ASSERT_EQ(declined.Execute(), 0);
    EXPECT_EQ(declined.names, (Names{"Old", "Local one"}));
}

TEST_F(Assemble, AServerGivesItsInformationLibrariesAndRemoteColorations)
{
    qeltest::LocalHttpServer server;
    const std::string api = server.base() + "/api/";
    // The answers are registered before the run, which sends its requests during Execute.
    server.answer("/api/info", "{\"Season\":\"Summer\"}");
    server.answer("/api/DownloadColorLibrary?desiredContentType=hash&size=2", "<Hash>0</Hash>");
    NColorations remote = collectionOf({"From server"});
    NXML xml = remote.Data(NColorations::kAll, 0);
    // The reply is the XML of a real collection, so the test does not have to spell out the format
    // by hand.
    std::ostringstream body;
    xml.SaveToStream(body, 0);
    server.answer("/api/getColorwaysForDesign", body.str());
    // The remote source is now an address with the server marker; the "size=2" after it comes back
    // in the query of the library request above.
    sources({}, api + CColorationsRun::kServerDesignMarker + "size=2");
    AssembleRun run;
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_EQ(server.requests("/api/info"), 1);
    // Requests are counted by path, without the query the answer was registered with.
    EXPECT_EQ(server.requests("/api/DownloadColorLibrary"), 1);
    EXPECT_EQ(server.requests("/api/getColorwaysForDesign"), 1);
    NString season;
    EXPECT_TRUE(sInformationDictionary.ObjectForKey("Season", season));
    EXPECT_EQ(run.names, Names{"From server"});
    // The text after << is evaluated only when the check fails, so alerts[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(alerts.empty()) << alerts[0];
}

TEST_F(Assemble, AFailedInformationRequestEndsHttpModeQuietly)
{
    // No answer is registered on this server, so the information request fails. The library and
    // remote requests must then not be sent, one message is given and the local colorations are
    // still loaded.
    qeltest::LocalHttpServer server;
    const std::string api = server.base() + "/api/";
    sources({"Local one"}, api + CColorationsRun::kServerDesignMarker + "size=2");
    AssembleRun run;
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_EQ(server.requests("/api/info"), 1);
    EXPECT_EQ(server.requests("/api/DownloadColorLibrary"), 0);
    EXPECT_EQ(server.requests("/api/getColorwaysForDesign"), 0);
    EXPECT_FALSE(sHTTPConnection);
    EXPECT_EQ(alerts, Names{"S16922"});
    EXPECT_EQ(run.names, Names{"Local one"});
}

} // namespace
} // namespace qelhost::testing
