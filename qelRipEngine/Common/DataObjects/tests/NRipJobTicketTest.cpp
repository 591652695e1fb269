/*
 * Feeds job tickets to the job as text, as files and through its constructors, and compares what
 * comes back. A load splits the ticket between the job's own copy, shown by Kept, and its member
 * elements, reached through the Addr getters; GetData(0) joins both again in the saved form. The
 * remaining cases follow that content through copies and failed loads, and then look at the job's
 * ties to its surroundings: the resolution callback, the engine's notification centre and the
 * services asked of a parent. The cases share the constant ticket but no mutable state.
 */
#include "NFile.h"
#include "NRipJob.h"
#include "RipJobTestSupport.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

using namespace riptest;

namespace {

// The names mix upper and lower case on purpose, Custom stands for a child without an element, and
// the variable "v" has two values so that the winner of the two places can be told.
const std::string kTicket =
    "<Job name=\"J\" priority=\"2\">"
    "<Custom a=\"1\"/>"
    "<notifications link=\"n\"/>"
    "<OUTPUT><Space>RGB</Space></OUTPUT>"
    "<layout><Page Id=\"1\"/></layout>"
    "<Variables><Variable name=\"v\" value=\"outer\"/></Variables>"
    "<PrintScheme name=\"p\"><JobSettings mode=\"m\">"
    "<Variables><Variable name=\"v\" value=\"inner\"/></Variables></JobSettings></PrintScheme>"
    "<OutputPrintScheme><PrintScheme name=\"ops\"/></OutputPrintScheme>"
    "<Sources><Image Id=\"s1\"/></Sources>"
    "</Job>";

} // namespace

TEST(NRipJobTicket, LoadKeepsWhatNoElementReadsAndGivesEachElementItsChild)
{
    auto job = Job(kTicket);
    // The children the elements read, in any case, leave the job's own copy.
    EXPECT_EQ(Kept(*job), "<Job name=\"J\" priority=\"2\"><Custom a=\"1\"/></Job>");
    // The members save the names as the ticket spelled them: "layout" and "OUTPUT" are matched in
    // any case but not normalised.
    EXPECT_EQ(Text(job->SourcesAddr()->GetData(0)), "<Sources><Image Id=\"s1\"/></Sources>");
    EXPECT_EQ(Text(job->LayoutAddr()->GetData(0)), "<layout><Page Id=\"1\"/></layout>");
    EXPECT_EQ(Text(job->OutputAddr()->GetData(0)), "<OUTPUT><Space>RGB</Space></OUTPUT>");
    EXPECT_EQ(Text(job->NotificationLinksAddr()->GetData(0)), "<notifications link=\"n\"/>");
    // Held in memory after the load, although the saved ticket leaves this element out.
    EXPECT_FALSE(job->OutputPrintSchemeAddr()->Empty(0));
    // Variables at the job level are read after the print scheme and replace its own.
    NRipVariables* variables = job->PrintSchemeAddr()->VariablesAddr();
    // One variable and not two: the job's list takes the place of the scheme's list, it is not
    // appended to it.
    ASSERT_EQ(variables->SizeVar(), 1u);
    NString value;
    EXPECT_TRUE(variables->ValueVariable(NString("v", NString::kEncodingUTF8), value, 0));
    EXPECT_EQ(value.Data(NString::kEncodingUTF8), "outer");
}

TEST(NRipJobTicket, SaveWritesTheKeptChildrenFirstThenTheMembersWithTheVersion)
{
    auto job = Job(kTicket);
    // The order written is fixed by the job and not by the ticket: the layout stood after the
    // output there and comes before it here. The job's variables now appear inside JobSettings, so
    // loading the saved text gives the same values without a second list at the job level.
    EXPECT_EQ(Text(job->GetData(0)),
              "<Job name=\"J\" priority=\"2\" version=\"2.4.0.17\"><Custom a=\"1\"/>"
              "<Sources><Image Id=\"s1\"/></Sources>"
              "<layout><Page Id=\"1\"/></layout>"
              "<OUTPUT><Space>RGB</Space></OUTPUT>"
              "<PrintScheme name=\"p\"><JobSettings mode=\"m\">"
              "<Variables><Variable name=\"v\" value=\"outer\"/></Variables></JobSettings></PrintScheme>"
              "<notifications link=\"n\"/></Job>");
    // The refactored copy does not exist before a refactor; no index names a third.
    EXPECT_EQ(job->GetData(1), nullptr);
    EXPECT_EQ(job->GetData(2), nullptr);
    EXPECT_EQ(job->GetData(-1), nullptr);
}

TEST(NRipJobTicket, SavesEdgesOfTheTicket)
{
    struct TCase {
        const char* what;
        std::string ticket;
        std::string saved;
    };
    // In the first case the ticket already has a version: 0.1 is overwritten where it stands, so
    // no second attribute appears.
    const TCase cases[] = {
        {"no children", "<Job a=\"1\" version=\"0.1\"/>", "<Job a=\"1\" version=\"2.4.0.17\"/>"},
        {"output print scheme never written",
         "<Job><OutputPrintScheme><PrintScheme/></OutputPrintScheme></Job>", "<Job version=\"2.4.0.17\"/>"},
        {"job variables without a print scheme stay at the job level",
         "<Job><Variables><Variable name=\"a\"/></Variables></Job>",
         "<Job version=\"2.4.0.17\"><Variables><Variable name=\"a\"/></Variables></Job>"},
        {"print scheme without job settings gets them",
         "<Job><PrintScheme n=\"1\"/><Variables><Variable name=\"a\"/></Variables></Job>",
         "<Job version=\"2.4.0.17\"><PrintScheme n=\"1\"><JobSettings><Variables><Variable name=\"a\"/>"
         "</Variables></JobSettings></PrintScheme></Job>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto job = Job(c.ticket);
        EXPECT_EQ(Text(job->GetData(0)), c.saved);
    }
}

// Emptiness takes in the members: the loaded job counts as filled although its one child, the
// Layout, belongs to a member. GetData(0) is no test for it, since a cleared job still saves a Job
// element with the version.
TEST(NRipJobTicket, EmptyAndClearCoverTheMembers)
{
    NRipJob job;
    EXPECT_TRUE(job.Empty(0));
    auto loaded = Job("<Job><Layout><Page/></Layout></Job>");
    EXPECT_FALSE(loaded->Empty(0));
    loaded->Clear();
    EXPECT_TRUE(loaded->Empty(0));
    EXPECT_EQ(Text(loaded->GetData(0)), "<Job version=\"2.4.0.17\"/>");
    EXPECT_EQ(job.SetData(nullptr), -1);
}

TEST(NRipJobTicket, CopiesTakeTheMembersButNotTheEncodingOptions)
{
    auto job = Job(kTicket);
    auto options = Xml("<OutputEncodingOptions TileWidth=\"64\"/>");
    // The options are set by hand because they are no part of the ticket; without this the check
    // for an empty member in the copy would prove nothing.
    ASSERT_EQ(job->EncodingOptionsAddr()->SetData(options.get()), 0);
    job->SetFlags(0x10);
    job->SetFileName(NPath("/tickets/a.xml"));
    NRipJob copy(*job, nullptr);
    EXPECT_EQ(Text(copy.GetData(0)), Text(job->GetData(0)));
    EXPECT_EQ(copy.Flags(), 0x10u);
    EXPECT_EQ(copy.FileName().ToString(), "/tickets/a.xml");
    EXPECT_TRUE(copy.EncodingOptionsAddr()->Empty(0));
    // The copied members must name the copy as their parent. With the old parent they would point
    // at a job that is destroyed on the next line.
    EXPECT_EQ(copy.OutputAddr()->Parent(), &copy);
    job.reset();
    EXPECT_FALSE(copy.SourcesAddr()->Empty(0));
}

// The Addr getters give the job's own members, which end with it; Sources() and PrintScheme() give
// separate copies. Such a copy has no parent, so it holds no pointer to the job that may be gone.
TEST(NRipJobTicket, MemberCopiesOutliveTheJobWithoutAParent)
{
    auto job = Job(kTicket);
    // The texts are taken while the job lives, as its members cannot be read after the reset
    // below.
    const std::string sources = Text(job->SourcesAddr()->GetData(0));
    const std::string scheme = Text(job->PrintSchemeAddr()->GetData(0));
    auto copied = job->Sources();
    auto copiedScheme = job->PrintScheme();
    EXPECT_EQ(copied->Parent(), nullptr);
    EXPECT_EQ(copiedScheme->Parent(), nullptr);
    job.reset();
    EXPECT_EQ(Text(copied->GetData(0)), sources);
    EXPECT_EQ(Text(copiedScheme->GetData(0)), scheme);
}

TEST(NRipJobTicket, ReadsTicketFilesAndTextsAndReportsThoseThatDoNotLoad)
{
    qeltest::TempDir dir;
    const std::string good = dir.write("good.xml", kTicket);
    const std::string broken = dir.write("broken.xml", "<Job><Sources></Job>");
    const std::string missing = dir / "missing.xml";
    std::string nested;
    // Wraps from the inside outwards: 1100 Layout elements, and 1101 levels with the Job around
    // them.
    for (int i = 0; i < 1100; ++i)
        nested = "<Layout>" + nested + "</Layout>";
    const std::string deep = dir.write("deep.xml", "<Job>" + nested + "</Job>");

    NRipJob fromFile(NRipJobFile{NString(good, NString::kEncodingUTF8), NPath(qeltest::Utf8(dir.path()))},
                     nullptr, nullptr, nullptr);
    EXPECT_EQ(fromFile.FileName().ToString(), good);
    EXPECT_FALSE(fromFile.SourcesAddr()->Empty(0));

    // Nesting deeper than any ticket is refused by the reader, not followed.
    for (const std::string& path : {broken, missing, deep}) {
        SCOPED_TRACE(path);
        TCapturedErrors errors;
        // The same unreadable file is reported in two ways: a constructor has no result to return
        // and throws, while Load further down answers -1 and leaves the object usable.
        try {
            NRipJob job(NRipJobFile{NString(path, NString::kEncodingUTF8), NPath()}, nullptr, nullptr,
                        nullptr);
            ADD_FAILURE() << "no exception";
        } catch (const QelRuntimeException& exc) {
            EXPECT_EQ(exc.message(), "Job file load error");
            EXPECT_EQ(exc.code(), 0);
        }
        // One failure gives one report, and it names the path, which the exception's own message
        // does not.
        ASSERT_EQ(errors.texts.size(), 1u);
        EXPECT_NE(errors.texts[0].find(path), std::string::npos) << errors.texts[0];

        NRipJob job;
        NFile file(qeltest::Utf8(path));
        EXPECT_EQ(job.Load(file, NPath(), nullptr, nullptr, nullptr), -1);
        // The name is set by a successful load alone, so a job that failed to load does not claim
        // the file.
        EXPECT_TRUE(job.FileName().ToString().empty());
    }

    NRipJob job;
    NFile file(qeltest::Utf8(good));
    EXPECT_EQ(job.Load(file, NPath(), nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(job.FileName().ToString(), good);
    TCapturedErrors errors;
    NRipJob text;
    EXPECT_EQ(text.Load(NString(kTicket, NString::kEncodingUTF8), NPath(), nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Text(text.GetData(0)), Text(job.GetData(0)));
    // A failed load does not fall back on the previous ticket: the job filled two lines above is
    // empty afterwards.
    EXPECT_EQ(text.Load(NString("<Job>", NString::kEncodingUTF8), NPath(), nullptr, nullptr, nullptr), -1);
    EXPECT_TRUE(text.Empty(0));
}

// A load hands its resolution callback to the whole job: the output finds
// its profile files through the callback of the last load, not through the
// one the job was built with.
TEST(NRipJobTicket, ALoadGivesTheOutputItsResolutionCallback)
{
    // Both registrations use the same function, so the user pointer alone tells which of them was
    // called.
    struct TAsked {
        int calls = 0;
        static int32_t Resolve(const char*, const char*, char**, void* user)
        {
            ++static_cast<TAsked*>(user)->calls;
            return 0;
        }
    };
    TAsked built, loaded;
    NRipJob job(NPath(), nullptr, &TAsked::Resolve, &built);
    ASSERT_EQ(job.Load(NString("<Job><Output/></Job>", NString::kEncodingUTF8), NPath(), nullptr,
                       &TAsked::Resolve, &loaded),
              0);
    TCapturedErrors errors;
    NString space;
    job.OutputAddr()->SetOutputProfile(NString("/nowhere/out.icc"), NString("lcms"), space, NString(), true,
                                       false, false, false, false, NString(), false);
    // Asked about the name, then about the path the engine would open,
    // before it opens it and on the path handle it opened.
    EXPECT_EQ(built.calls, 0);
    EXPECT_EQ(loaded.calls, 3);
}

TEST(NRipJobTicket, ADestructorThatMeetsAnErrorLogsItInsteadOfEndingTheProcess)
{
    TEngineStandIn engine;
    auto job = std::make_unique<NRipJob>(NPath(), &engine, nullptr, nullptr);
    EXPECT_TRUE(engine.centre.hasObservers());
    // Raised after construction, so that the error is met by the destructor and not while the job
    // registers its observers.
    engine.failing = true;
    // A destructor is noexcept unless declared otherwise, so an escaping exception would end the
    // process before the macro could report it. The proof is that the run gets past this line.
    EXPECT_NO_THROW(job.reset());
}

TEST(NRipJobTicket, ServicesComeFromTheParentOrTheJobItself)
{
    NRipJob alone;
    NBaseObject* fonts = alone.FontsCenter();
    ASSERT_NE(fonts, nullptr);
    // The second call must give the same object: a job without a parent keeps one fonts centre and
    // does not make a new one per request.
    EXPECT_EQ(alone.FontsCenter(), fonts);
    EXPECT_EQ(alone.CacheCenter(), alone.CacheAddr());
    TEngineStandIn engine;
    NRipJob below(NPath(), &engine, nullptr, nullptr);
    EXPECT_EQ(below.FontsCenter(), nullptr);
    EXPECT_EQ(below.CacheCenter(), nullptr);
    // The engine's reset reaches the job through its centre; removing the
    // job's observers leaves the centre empty.
    engine.centre.postNotification(new NNotification("InitCache", &engine), nullptr);
    // Comes after the post, since a job without observers would no longer receive the reset.
    below.RemoveObservers();
    EXPECT_FALSE(engine.centre.hasObservers());
}
