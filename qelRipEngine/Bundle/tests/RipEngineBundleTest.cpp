// The engine bundle as the queue monitor uses it: loaded by dlopen, its
// functions bound by name.

#include "NPath.h"
#include "NZipFile.h"
#include "RipExtractionFolders.h"
#include "RipLoadedBundle.h"
#include "Utf8Marked.h"
#include "qelRE.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One page of 10 x 10 at 72 dpi and no sources, so a job made of it depends on no other file.
// Tests hand it over as text or write it to a file first. It must keep starting with the five
// characters of <Job>, because the ticket swapping test inserts an element at offset 5.
const char kTicket[] = "<Job><Layout><Page Id=\"1\" Width=\"10\" Height=\"10\"/></Layout>"
                       "<Output ResolutionX=\"72\" ResolutionY=\"72\" ResolutionUnits=\"dpi\"/></Job>";

// The errors a callback received.
struct TReports {
    // Guards items while callbacks run on several threads. Tests that read items without it do so
    // once their threads are joined or where they started none.
    std::mutex mutex;
    std::vector<std::pair<int, std::string>> items;
    // Has the signature of the engine's error callback. The user pointer must be a TReports: a
    // test whose callbacks share some other user datum needs a wrapper that passes on its TReports
    // member, or the cast reads the wrong object.
    static int Record(int code, const char* text, void* user)
    {
        auto* self = static_cast<TReports*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->items.emplace_back(code, text ? text : "");
        return 0;
    }
    // Takes the mutex itself, and std::mutex is not recursive, so a caller must not already hold
    // it.
    bool Holds(const std::string& part)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& item : items)
            if (item.second.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// The bundle's functions, bound by name once.
class TBundle : public riptest::TLoadedBundle {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep test processes running side by side, and the
        // tests of one run, out of each other's files.
        _folder =
            fs::temp_directory_path() / ("qelre_bundle_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(_folder);
    }
    void TearDown() override { fs::remove_all(_folder); }
    // A name may lead into subfolders, as "src/Order/order.xml" does, but they must exist already:
    // the stream creates the file, not its folders.
    std::string Write(const std::string& name, const std::string& text)
    {
        const fs::path path = _folder / name;
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the path is handed to the engine.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Taking the type from the header by decltype keeps the pointer in step with the declaration
    // and does not link against the function. gtest builds a new fixture object for every test, so
    // these initialisers run before each SetUp.
    decltype(&qelRE_CreateJob) createJob = Bind<decltype(&qelRE_CreateJob)>("qelRE_CreateJob");
    decltype(&qelRE_CloseJob) closeJob = Bind<decltype(&qelRE_CloseJob)>("qelRE_CloseJob");
    decltype(&qelRE_Abort) abort = Bind<decltype(&qelRE_Abort)>("qelRE_Abort");
    decltype(&qelRE_Reset) reset = Bind<decltype(&qelRE_Reset)>("qelRE_Reset");
    decltype(&qelRE_GetJobFormatEx) formatEx = Bind<decltype(&qelRE_GetJobFormatEx)>("qelRE_GetJobFormatEx");
    decltype(&qelRE_GetJobFormat) format = Bind<decltype(&qelRE_GetJobFormat)>("qelRE_GetJobFormat");
    fs::path _folder;
};

TEST_F(TBundle, ExportsOnlyTheEngineNames)
{
    // nm -D with --defined-only lists the dynamic symbols the bundle itself provides and leaves
    // out those it imports from other libraries.
    FILE* pipe = popen(("nm -D --defined-only '" + std::string(QEL_RIPENGINE_BUNDLE) + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[1024];
    while (fgets(line, sizeof line, pipe)) {
        std::string text(line);
        text.erase(text.find_last_not_of("\n") + 1);
        // The name is the last word of a line: "0000000000001139 T qelRE_Flush" gives
        // "qelRE_Flush". A line without a space is taken whole, since npos + 1 is 0.
        names.insert(text.substr(text.rfind(' ') + 1));
    }
    // The exit status of the shell command: a missing nm or one that cannot read the bundle ends
    // the test here, not with a misleading list.
    ASSERT_EQ(pclose(pipe), 0);
    // With no names at all the prefix loop below would pass without checking a thing.
    ASSERT_FALSE(names.empty());
    // rfind with position 0 can match only at the start, so this asks whether the name begins with
    // the prefix.
    for (const std::string& name : names)
        EXPECT_EQ(name.rfind("qelRE_", 0), 0u) << name;
    // The opposite direction: these names must be there. An exported name with the right prefix
    // that is missing from this list does not fail the test.
    for (const char* name : {"qelRE_VersionLibrary",
                             "qelRE_InitLibrary",
                             "qelRE_InitLibraryWithCache",
                             "qelRE_InitLibraryWithCacheEx",
                             "qelRE_DoneLibrary",
                             "qelRE_Flush",
                             "qelRE_FlushJob",
                             "qelRE_SetActiveThreads",
                             "qelRE_ImageProviderSpace",
                             "qelRE_GetPages",
                             "qelRE_GetPrintRect",
                             "qelRE_GetPrintInfo",
                             "qelRE_GetJobFormat",
                             "qelRE_GetJobFormatEx",
                             "qelRE_CreateJob",
                             "qelRE_CloseJob",
                             "qelRE_Abort",
                             "qelRE_Reset",
                             "qelRE_SetProgressCB",
                             "qelRE_SetPageProgressCB",
                             "qelRE_SetErrorHandlerCB",
                             "qelRE_SetSourceProviderCB"})
        EXPECT_TRUE(names.count(name)) << name;
}

TEST_F(TBundle, LibraryCallsWithoutAHandle)
{
    EXPECT_STREQ(Bind<const char* (*)()>("qelRE_VersionLibrary")(), "2.4.0.17");
    EXPECT_EQ(Bind<int (*)()>("qelRE_GetPages")(), 1);
    EXPECT_EQ(Bind<int (*)()>("qelRE_GetPrintRect")(), 0);
    EXPECT_EQ(Bind<int (*)()>("qelRE_Flush")(), 0);
    // A second start is ignored by the image engine; 4096 MiB does not wrap to 0.
    EXPECT_EQ(Bind<int (*)(int)>("qelRE_InitLibraryWithCache")(4096), 0);
    Bind<void (*)(int)>("qelRE_SetActiveThreads")(2);
    // Not a plain range check: 5 lies between codes that have a value and still gives -1, as -1
    // and 18 do, while 0 and 14 to 17 give 0.
    auto space = Bind<int (*)(int)>("qelRE_ImageProviderSpace");
    const std::vector<std::pair<int, int>> table = {{1, 1},   {2, 12}, {3, 13},  {4, 15}, {6, 17},
                                                    {10, 22}, {0, 0},  {14, 0},  {15, 0}, {16, 0},
                                                    {17, 0},  {5, -1}, {-1, -1}, {18, -1}};
    for (auto [code, interpretation] : table)
        EXPECT_EQ(space(code), interpretation) << code;
}

TEST_F(TBundle, JobFormatsOfFilesTextsAndGarbage)
{
    struct Case {
        std::string job;
        int code;
        const char* report; // what the callback receives, or null for no call
    };
    // A directory with a ticket's ending: it exists, but reading it as XML must fail like a
    // missing file.
    fs::create_directories(_folder / "folder.xml");
    // The codes expected: 0 for a ticket file, 1 for a container, 2 for ticket text and -1 for the
    // rest. The container is told by its name alone, as box.xjb holds no archive and still gives
    // 1. The ending .XML and the root <job/> are accepted too, so case does not matter there. The
    // picture gives -1 without a report.
    const std::vector<Case> cases = {
        {Write("upper.XML", "<job/>"), 0, nullptr},
        {Write("ticket.tjb", kTicket), 0, nullptr},
        {Write("box.xjb", "not a zip archive"), 1, nullptr},
        {kTicket, 2, nullptr},
        {Write("other.xml", "<Settings/>"), -1, "Not a valid qelRipEngine job format"},
        {Write("broken.xml", "<Job"), -1, "broken.xml"},
        {Write("picture.tif", "II*"), -1, nullptr},
        {(_folder / "missing.xml").string(), -1, "XML stream error"},
        {(_folder / "folder.xml").string(), -1, "XML stream error"},
        {"<Settings/>", -1, "Not a valid qelRipEngine job format"},
        {"\xEF\xBB\xBF<Job/>", 2, nullptr},
    };
    // Static so that the lambda can use it without a capture: only a lambda that captures nothing
    // converts to the plain function pointer the engine takes.
    static std::vector<std::string> seen;
    auto record = [](int, const char* text, void*) {
        seen.emplace_back(text);
        return 0;
    };
    for (const Case& item : cases) {
        // The vector outlives the cases, so without this the count below would include the reports
        // of earlier ones.
        seen.clear();
        // Both forms must give the same code, so having a callback changes who hears of a failure
        // and not the result.
        EXPECT_EQ(format(qeltest::Utf8Marked(item.job).c_str()), item.code) << item.job;
        EXPECT_EQ(formatEx(qeltest::Utf8Marked(item.job).c_str(), record), item.code) << item.job;
        if (!item.report) {
            EXPECT_TRUE(seen.empty()) << item.job;
            continue;
        }
        // An ASSERT, because seen[0] below needs the element. It also holds the engine to one
        // report per failed classification.
        ASSERT_EQ(seen.size(), 1u) << item.job;
        EXPECT_NE(seen[0].find(item.report), std::string::npos) << seen[0];
    }
    // A null job gives -1 even though a callback is there to be told.
    EXPECT_EQ(formatEx(nullptr, record), -1);
}

// The classification's callback gets the job text as its user data.
TEST_F(TBundle, JobFormatCallbackReceivesTheTextOnce)
{
    static std::vector<std::string> seen;
    // Empties what an earlier run in the same process left, as with gtest's repeat option; the
    // exact counts below rely on it.
    seen.clear();
    const std::string missing = (_folder / "missing.xml").string();
    auto record = [](int, const char* text, void* user) {
        // Joins the user datum and the message in one string, so a single entry shows that both
        // came with the same call.
        seen.push_back(std::string(static_cast<const char*>(user)) + "|" + text);
        return 0;
    };
    EXPECT_EQ(formatEx(qeltest::Utf8Marked(missing).c_str(), record), -1);
    ASSERT_EQ(seen.size(), 1u);
    // Searched for and not compared whole, so bytes ahead of the path in the job text do not
    // matter; the bar fixes where the path ends.
    EXPECT_NE(seen[0].find(missing + "|"), std::string::npos);
    EXPECT_NE(seen[0].find("XML stream error"), std::string::npos);
    EXPECT_EQ(formatEx("<Other/>", record), -1);
    // Two, as the vector was not cleared in between: one report from each call.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[1].find("Not a valid qelRipEngine job format"), std::string::npos);
}

TEST_F(TBundle, CreatesJobsFromFilesAndTextAndClosesThem)
{
    TReports reports;
    const std::string path = Write("order.xml", kTicket);
    for (const std::string& job : {path, std::string(kTicket)}) {
        // The arguments as these tests use them: job, print scheme, base scheme, flags, error
        // callback, source handler, one that stays null here, and the user datum both callbacks
        // receive.
        void* handle = createJob(qeltest::Utf8Marked(job).c_str(), nullptr, nullptr, 0, &TReports::Record,
                                 nullptr, nullptr, &reports);
        ASSERT_NE(handle, nullptr) << job;
        EXPECT_EQ(reset(handle), 0);
        // Takes the address of the handle and sets it to null, so the caller is not left with a
        // pointer to a closed job.
        closeJob(&handle);
        EXPECT_EQ(handle, nullptr);
    }
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty vector.
    EXPECT_TRUE(reports.items.empty()) << reports.items.front().second;
    // Refactored at once, at 8 and then 16 bits.
    void* handle =
        createJob(kTicket, nullptr, nullptr, 0x1000 | 0x600, &TReports::Record, nullptr, nullptr, &reports);
    ASSERT_NE(handle, nullptr);
    closeJob(&handle);
    // Closing accepts a pointer to a null handle and a null pointer alike. On a null handle abort
    // answers 0, having nothing to stop, while reset answers -1.
    void* none = nullptr;
    closeJob(&none);
    closeJob(nullptr);
    EXPECT_EQ(abort(nullptr), 0);
    EXPECT_EQ(reset(nullptr), -1);
}

TEST_F(TBundle, AMissingTicketIsReportedTwiceAndTheNextJobReportsToItsOwnCallback)
{
    TReports first;
    const std::string missing = (_folder / "missing.xml").string();
    EXPECT_EQ(createJob(qeltest::Utf8Marked(missing).c_str(), nullptr, nullptr, 0, &TReports::Record, nullptr,
                        nullptr, &first),
              nullptr);
    // The order matters: first the reader's own error, then code 117 with the path of the ticket.
    // The exact count also protects the two indexed reads.
    ASSERT_EQ(first.items.size(), 2u);
    EXPECT_NE(first.items[0].second.find("XML stream error"), std::string::npos);
    EXPECT_EQ(first.items[1].first, 117);
    EXPECT_NE(first.items[1].second.find(missing), std::string::npos);

    TReports second;
    EXPECT_EQ(createJob("<Other/>", nullptr, nullptr, 0, &TReports::Record, nullptr, nullptr, &second),
              nullptr);
    // Still two: the second job's failure must not reach the callback of the job that failed
    // before it.
    EXPECT_EQ(first.items.size(), 2u);
    EXPECT_FALSE(second.items.empty());
    // A container that is no zip archive is refused with a report naming it.
    TReports third;
    // Begins with the two letters a zip archive starts with and ends there, so the name and the
    // first bytes fit but there is nothing to open.
    const std::string box = Write("box.xjb", "PK");
    EXPECT_EQ(createJob(qeltest::Utf8Marked(box).c_str(), nullptr, nullptr, 0, &TReports::Record, nullptr,
                        nullptr, &third),
              nullptr);
    EXPECT_TRUE(third.Holds(box));
}

// The ticket file is opened once and its source handler asked about the
// path opened; what the job loads and warns of is that file, even when its
// name is swapped for a link to another ticket right after: the job never
// reads the ticket by its name again. A handler that refuses the ticket
// fails the creation.
struct TTicketJudge {
    // Both are full paths. The handler compares ticket with the path it is asked about, so ticket
    // has to be in canonical form.
    std::string ticket, other;
    std::vector<std::string> asked;
    // What the handler returns to the engine: 0 lets the ticket through, -1 refuses it.
    int answer = 0;
    // The job's callbacks share one user datum: its reports are kept here.
    TReports reports;
    static int Record(int code, const char* text, void* user)
    {
        // The user datum is the judge and not a TReports, so the call is passed on with the
        // member's address.
        return TReports::Record(code, text, &static_cast<TTicketJudge*>(user)->reports);
    }
    static int Handle(const char*, const char* path, char** resolved, void* user)
    {
        auto* self = static_cast<TTicketJudge*>(user);
        if (resolved)
            *resolved = nullptr;
        // Drops the three bytes ahead of the path, so that the rest can be compared with the plain
        // path in ticket.
        const std::string text = std::string(path).substr(3);
        self->asked.push_back(text);
        // Swapped once it is judged by name, on the question asked on the
        // path handle opened, before the ticket is opened for reading.
        if (text == self->ticket && self->asked.size() == 2) {
            // The old file has to go first, as create_symlink fails on a name that exists. With
            // the answer -1 the first question already ends the creation, so a second one and this
            // swap never come.
            fs::remove(self->ticket);
            fs::create_symlink(self->other, self->ticket);
        }
        return self->answer;
    }
};

TEST_F(TBundle, TheTicketIsJudgedOnThePathOpenedAndReadOnlyThroughIt)
{
    // Offset 5 is just behind <Job>, which gives "<Job><Judged/><Layout>...". The engine reports
    // an element it does not read by name, so the reports show which of the two files was loaded.
    const std::string withElement = std::string(kTicket).insert(5, "<Judged/>");
    const std::string withOther = std::string(kTicket).insert(5, "<Swapped/>");
    for (const int answer : {0, -1}) {
        SCOPED_TRACE(answer);
        TTicketJudge judge;
        // The temporary folder may itself be reached through a link. The canonical form is what
        // the handler is asked about.
        judge.ticket = fs::canonical(_folder).string() + "/order.xml";
        judge.other = Write("other.xml", withOther);
        // After the first round this name is a link to other.xml. Writing through it would
        // overwrite that file and leave the link, so it is removed before the ticket is written
        // anew.
        fs::remove(judge.ticket);
        Write("order.xml", withElement);
        judge.answer = answer;
        TReports& reports = judge.reports;
        void* handle = createJob(qeltest::Utf8Marked(judge.ticket).c_str(), nullptr, nullptr, 0,
                                 &TTicketJudge::Record, &TTicketJudge::Handle, nullptr, &judge);
        ASSERT_FALSE(judge.asked.empty());
        EXPECT_EQ(judge.asked.front(), judge.ticket);
        // A ticket refused by name is never opened, not even as a path.
        EXPECT_EQ(fs::is_symlink(judge.ticket), answer == 0);
        EXPECT_FALSE(reports.Holds("Swapped"));
        if (answer == 0) {
            ASSERT_NE(handle, nullptr);
            EXPECT_TRUE(reports.Holds("the element Judged of Job is not one the engine reads"));
            closeJob(&handle);
        } else {
            EXPECT_EQ(handle, nullptr);
            EXPECT_FALSE(reports.Holds("the element Judged"));
            EXPECT_TRUE(reports.Holds(judge.ticket));
        }
    }
}

TEST_F(TBundle, PrintSchemesThatDoNotLoadFailTheCreation)
{
    TReports reports;
    const std::string broken = Write("scheme.xml", "<PrintScheme");
    EXPECT_EQ(createJob(kTicket, qeltest::Utf8Marked(broken).c_str(), nullptr, 0, &TReports::Record, nullptr,
                        nullptr, &reports),
              nullptr);
    // The report must name the scheme file, so a user can tell it from a fault in the ticket.
    EXPECT_TRUE(reports.Holds(broken));
    TReports text;
    // The same broken scheme given as text in the base scheme's place also fails the creation,
    // with 119 as the code of the last report.
    EXPECT_EQ(createJob(kTicket, nullptr, "<PrintScheme", 0, &TReports::Record, nullptr, nullptr, &text),
              nullptr);
    EXPECT_EQ(text.items.back().first, 119);
}

TEST_F(TBundle, AnAbortedHandleCancelsItsCallsAndStillCloses)
{
    TReports reports;
    void* handle = createJob(kTicket, nullptr, nullptr, 0, &TReports::Record, nullptr, nullptr, &reports);
    ASSERT_NE(handle, nullptr);
    // No cached image: nothing to stop.
    EXPECT_EQ(abort(handle), 0);
    // The abort came while no call was running, yet it is kept: the next call on the handle is the
    // one cancelled.
    EXPECT_EQ(reset(handle), -1);
    EXPECT_TRUE(reports.Holds("Process cancelled"));
    closeJob(&handle);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(TBundle, TwoHandlesOnTwoThreadsReportToTheirOwnCallbacks)
{
    // Belongs to a job that stays open and is never called. Nothing may reach it, though its
    // handle is older than the two at work.
    TReports keeper;
    void* first = createJob(kTicket, nullptr, nullptr, 0, &TReports::Record, nullptr, nullptr, &keeper);
    ASSERT_NE(first, nullptr);
    constexpr int kRounds = 20;
    TReports reports[2];
    void* handles[2] = {};
    for (int i = 0; i < 2; ++i) {
        handles[i] =
            createJob(kTicket, nullptr, nullptr, 0, &TReports::Record, nullptr, nullptr, &reports[i]);
        ASSERT_NE(handles[i], nullptr);
        // Aborted beforehand, each reset fails at once with a single report, which makes the
        // number of reports predictable.
        abort(handles[i]);
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            // i is captured by value because the loop goes on changing it. Each thread keeps to
            // its own handle, and its calls report to that handle's TReports.
            for (int round = 0; round < kRounds; ++round)
                reset(handles[i]);
        });
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < 2; ++i) {
        // One report per reset, so 20 for each handle: fewer would mean a lost report, more would
        // mean one that belongs to the other thread.
        EXPECT_EQ(reports[i].items.size(), size_t(kRounds)) << i;
        closeJob(&handles[i]);
    }
    EXPECT_TRUE(keeper.items.empty());
    closeJob(&first);
}

} // namespace

namespace {

// The text of a file, "" when there is none.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs in a folder as the current one for a scope.
struct TCurrentFolder {
    // The current folder belongs to the whole process, so the old one is remembered before the
    // change and put back by the destructor, also when an ASSERT leaves the test early.
    explicit TCurrentFolder(const fs::path& folder) : previous(fs::current_path())
    {
        fs::current_path(folder);
    }
    ~TCurrentFolder() { fs::current_path(previous); }
    fs::path previous;
};

} // namespace

TEST_F(TBundle, PrintSchemesApplyBaseFirstAndTheDepthFlagsReachTheRefactoredTicket)
{
    // The engine saves Job.xml and RefactorJob.xml in the current folder here, so that has to be
    // the test's own. The destructor leaves the folder again before TearDown deletes it.
    TCurrentFolder current(_folder);
    TReports reports;
    // The base sets GRAY and a file name, the scheme only CMYK. Applied base first, the result has
    // CMYK and still the name "base"; in the opposite order GRAY would win.
    const std::string base =
        Write("base.xml",
              "<PrintScheme><JobSettings><Output><Space>GRAY</Space><OutputFileName>base</OutputFileName>"
              "</Output></JobSettings></PrintScheme>");
    const char scheme[] =
        "<PrintScheme><JobSettings><Output><Space>CMYK</Space></Output></JobSettings></PrintScheme>";
    struct Case {
        unsigned flags;
        const char* bits;
    };
    // 0x200 asks for 8 bits and 0x400 for 16. With both set, as in 0x600, the ticket ends at 16.
    for (const Case& c : {Case{0x8 | 0x200, "<BitsPerComponent>8</BitsPerComponent>"},
                          Case{0x8 | 0x400, "<BitsPerComponent>16</BitsPerComponent>"},
                          Case{0x8 | 0x1000 | 0x600, "<BitsPerComponent>16</BitsPerComponent>"}}) {
        // Last round's files would otherwise pass for this round's. Removing a file that is not
        // there is no error.
        fs::remove(_folder / "Job.xml");
        fs::remove(_folder / "RefactorJob.xml");
        void* handle = createJob(kTicket, scheme, qeltest::Utf8Marked(base).c_str(), c.flags,
                                 &TReports::Record, nullptr, nullptr, &reports);
        ASSERT_NE(handle, nullptr) << c.flags;
        // The ticket as loaded, before the schemes.
        EXPECT_EQ(Read(_folder / "Job.xml").find("CMYK"), std::string::npos);
        // The first call preprocesses, which saves the refactored ticket.
        EXPECT_EQ(reset(handle), 0);
        const std::string refactored = Read(_folder / "RefactorJob.xml");
        EXPECT_NE(refactored.find("<Space>CMYK</Space>"), std::string::npos) << refactored;
        EXPECT_NE(refactored.find("<OutputFileName>base</OutputFileName>"), std::string::npos) << refactored;
        EXPECT_NE(refactored.find(c.bits), std::string::npos) << c.flags << refactored;
        closeJob(&handle);
    }
    EXPECT_TRUE(reports.items.empty()) << reports.items.front().second;
}

TEST_F(TBundle, EachStepOfTheCallFrame)
{
    // A working profile that is no profile fails the refactor of the
    // preprocessing.
    const std::string profile = Write("rgb.icc", "not a profile");
    // The ticket itself is well formed and the job is created. Only the profile it names is bad,
    // so the failure waits for the first call.
    const std::string failing = "<Job><Layout><Page Id=\"1\"/></Layout><Output><WorkingProfile>"
                                "<Profile Space=\"RGB\" Filename=\"" +
                                profile + "\"/></WorkingProfile></Output></Job>";
    TReports good, bad, cancelled;
    void* fine = createJob(kTicket, nullptr, nullptr, 0, &TReports::Record, nullptr, nullptr, &good);
    void* broken = createJob(qeltest::Utf8Marked(failing).c_str(), nullptr, nullptr, 0, &TReports::Record,
                             nullptr, nullptr, &bad);
    void* aborted = createJob(kTicket, nullptr, nullptr, 0, &TReports::Record, nullptr, nullptr, &cancelled);
    ASSERT_TRUE(fine && broken && aborted);
    EXPECT_EQ(abort(aborted), 0);
    // Null handle: -1 without a report.
    EXPECT_EQ(reset(nullptr), -1);
    EXPECT_EQ(reset(fine), 0);
    // A second call on a preprocessed job succeeds as well and reports nothing.
    EXPECT_EQ(reset(fine), 0);
    EXPECT_TRUE(good.items.empty());
    // Preprocessing fails: -1 and the job's own callback hears why, each time.
    EXPECT_EQ(reset(broken), -1);
    EXPECT_FALSE(bad.items.empty());
    const size_t first = bad.items.size();
    // The failure is not remembered as finished work: the next call fails again and reports again,
    // so the caller is not left with a silent -1.
    EXPECT_EQ(reset(broken), -1);
    EXPECT_GT(bad.items.size(), first);
    // Cancellation: the family's code and its one-line text.
    EXPECT_EQ(reset(aborted), -1);
    // A cancelled call gives exactly one report, unlike the missing ticket with its two.
    ASSERT_EQ(cancelled.items.size(), 1u);
    EXPECT_EQ(cancelled.items[0].first, 103);
    EXPECT_EQ(cancelled.items[0].second.back(), '\n');
    EXPECT_NE(cancelled.items[0].second.find(": Process cancelled"), std::string::npos);
    EXPECT_TRUE(good.items.empty());
    // The setters: a null handle gives -1; a new error callback takes over.
    EXPECT_EQ(Bind<decltype(&qelRE_SetProgressCB)>("qelRE_SetProgressCB")(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(Bind<decltype(&qelRE_SetPageProgressCB)>("qelRE_SetPageProgressCB")(nullptr, nullptr, nullptr),
              -1);
    EXPECT_EQ(Bind<decltype(&qelRE_SetSourceProviderCB)>("qelRE_SetSourceProviderCB")(nullptr, "1", nullptr,
                                                                                      nullptr),
              -1);
    // A null callback on a valid handle is accepted and answers 0; it was the null handle that
    // made the calls above fail.
    EXPECT_EQ(Bind<decltype(&qelRE_SetProgressCB)>("qelRE_SetProgressCB")(fine, nullptr, nullptr), 0);
    TReports replaced;
    EXPECT_EQ(Bind<decltype(&qelRE_SetErrorHandlerCB)>("qelRE_SetErrorHandlerCB")(aborted, &TReports::Record,
                                                                                  &replaced),
              0);
    EXPECT_EQ(reset(aborted), -1);
    // The replaced callback stays at its one report and the new one gets the next. It also shows
    // that the handle is still cancelled on its second call.
    EXPECT_EQ(cancelled.items.size(), 1u);
    EXPECT_EQ(replaced.items.size(), 1u);
    // closeJob sets only the loop's copy to null. The three variables keep their old values and
    // must not be used after this.
    for (void* handle : {fine, broken, aborted})
        closeJob(&handle);
}

TEST_F(TBundle, AHandleClosedOnAnotherThreadIsNeverLeftAsTheProcessHandler)
{
    // Two threads each open, cancel, call and close their own jobs in turn,
    // so the process's first handler keeps changing hands while each call
    // installs it; a third reports through the process's handler meanwhile
    // (a classification without a callback of its own). A handler is never
    // deleted while installed, and each job hears only its own calls.
    constexpr int kRounds = 300;
    TReports reports[2];
    // Set to 2 before a thread starts, so the reporting thread cannot find 0 and stop before the
    // two workers have begun.
    std::atomic<int> running{2};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            for (int round = 0; round < kRounds; ++round) {
                void* handle =
                    createJob(kTicket, nullptr, nullptr, 0, &TReports::Record, nullptr, nullptr, &reports[i]);
                // A failed creation skips the round, which leaves the count below 300 and so fails
                // the test at the end.
                if (!handle)
                    continue;
                abort(handle);
                reset(handle);
                closeJob(&handle);
            }
            --running;
        });
    const std::string missing = (_folder / "missing.xml").string();
    threads.emplace_back([&] {
        // Without a callback of its own, so the failure of the missing file goes to whichever
        // handler the process has installed at that moment.
        while (running > 0)
            format(qeltest::Utf8Marked(missing).c_str());
    });
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < 2; ++i) {
        // Counted in place under the lock. Calling Holds here would lock the same mutex a second
        // time, and it would find a report without counting them.
        std::lock_guard<std::mutex> lock(reports[i].mutex);
        int cancelled = 0;
        for (auto& item : reports[i].items)
            if (item.second.find("Process cancelled") != std::string::npos)
                ++cancelled;
        EXPECT_EQ(cancelled, kRounds) << i;
    }
}

TEST_F(TBundle, OneHandleUsedFromTwoThreadsIsSerialised)
{
    TReports reports;
    void* handle = createJob(kTicket, nullptr, nullptr, 0, &TReports::Record, nullptr, nullptr, &reports);
    ASSERT_NE(handle, nullptr);
    // Counted in an atomic because both threads add to it. 20 resets of one handle have to give 0,
    // without a report.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&] {
            for (int round = 0; round < 10; ++round)
                if (reset(handle) != 0)
                    ++failures;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(reports.items.empty());
    closeJob(&handle);
}

namespace {

// The source handler of a running call: another thread aborts the handle
// meanwhile, without waiting for the call.
struct TAbortMeanwhile {
    TReports reports; // the job's one user data serves both callbacks
    static int Report(int code, const char* text, void* user)
    {
        return TReports::Record(code, text, &static_cast<TAbortMeanwhile*>(user)->reports);
    }
    decltype(&qelRE_Abort) abort = nullptr;
    // Null until createJob has returned, so a question asked during the creation finds no handle
    // to abort.
    void* handle = nullptr;
    int calls = 0;
    // Starts at 1, so the 0 checked at the end can only come from an abort that ran and returned.
    int answer = 1;
    static int Resolve(const char*, const char*, char**, void* user)
    {
        auto* self = static_cast<TAbortMeanwhile*>(user);
        // Aborts on the very first question only, and only with a handle set. The join is the real
        // test: it runs inside the engine's call, so an abort that waited for that call would
        // leave both waiting for ever.
        if (self->calls++ == 0 && self->handle)
            std::thread([self] { self->answer = self->abort(self->handle); }).join();
        return 0; // the source stays where it is
    }
};

} // namespace

TEST_F(TBundle, AnAbortFromAnotherThreadDoesNotWaitForTheRunningCall)
{
    TAbortMeanwhile meanwhile;
    meanwhile.abort = abort;
    // Each source of the refactor is handed to the caller's source handler.
    const std::string note = Write("note.txt", "a note");
    const std::string ticket = "<Job><Sources><Source Id=\"1\" URL=\"" + note +
                               "\"/></Sources><Layout><Page Id=\"1\"/></Layout></Job>";
    // Given as text, so there is no ticket file for the source handler to be asked about. The
    // first question is then the one about note.txt, which reset brings up.
    void* handle = createJob(qeltest::Utf8Marked(ticket).c_str(), nullptr, nullptr, 0,
                             &TAbortMeanwhile::Report, &TAbortMeanwhile::Resolve, nullptr, &meanwhile);
    ASSERT_NE(handle, nullptr);
    // Has to be set before reset, since the handler reads it while that call is running.
    meanwhile.handle = handle;
    // The running call stops at its next check.
    EXPECT_EQ(reset(handle), -1);
    ASSERT_GE(meanwhile.calls, 1);
    EXPECT_EQ(meanwhile.answer, 0);
    EXPECT_TRUE(meanwhile.reports.Holds("Process cancelled"));
    closeJob(&handle);
    EXPECT_EQ(handle, nullptr);
}

// Every handle on a container reads it from a folder of its own: the flush
// after one handle closes (the monitor's preview ending while the worker
// renders the same container) takes only that handle's folder, and none is
// left once both have ended.
TEST_F(TBundle, EachHandleOnAContainerHasItsOwnFolderAndTheFlushAfterItsCloseTakesOnlyThat)
{
    fs::create_directories(_folder / "src" / "Order");
    Write("src/Order/order.xml", kTicket);
    Write("src/Order/notes.xml", "<Notes/>");
    const std::string box = (_folder / "order.xjb").string();
    {
        // Kept in a scope of its own, so the archive is finished and its writer gone before the
        // engine opens the file.
        NZipFile zip(NString(box, NString::kEncodingUTF8), NString(), 0);
        ASSERT_EQ(zip.Add(NString((_folder / "src" / "Order").string() + "/", NString::kEncodingUTF8), 6), 0);
        ASSERT_EQ(zip.Close(), 0);
    }
    EXPECT_EQ(format(qeltest::Utf8Marked(box).c_str()), 1);
    auto flush = Bind<int (*)()>("qelRE_Flush");
    auto flushJob = Bind<int (*)(const char*)>("qelRE_FlushJob");
    // What earlier handles left for a flush goes first.
    ASSERT_EQ(flush(), 0);
    const std::set<std::string> before = riptest::OwnExtractionFolders();

    TReports reports;
    void* preview = createJob(qeltest::Utf8Marked(box).c_str(), nullptr, nullptr, 0, &TReports::Record,
                              nullptr, nullptr, &reports);
    ASSERT_NE(preview, nullptr) << (reports.items.empty() ? "" : reports.items[0].second);
    // Snapshots taken after each creation tell the folders apart: what is in both but not in
    // previewOnly belongs to the worker.
    const std::set<std::string> previewOnly = riptest::OwnExtractionFolders();
    void* worker = createJob(qeltest::Utf8Marked(box).c_str(), nullptr, nullptr, 0, &TReports::Record,
                             nullptr, nullptr, &reports);
    ASSERT_NE(worker, nullptr);
    const std::set<std::string> both = riptest::OwnExtractionFolders();
    // One new folder for each handle: had the two shared an extraction, the second snapshot would
    // be no larger than the first.
    ASSERT_EQ(previewOnly.size(), before.size() + 1);
    ASSERT_EQ(both.size(), before.size() + 2);
    std::string workerFolder;
    for (const std::string& folder : both)
        if (!previewOnly.count(folder))
            workerFolder = folder;
    EXPECT_TRUE(fs::exists(workerFolder + "/Order/order.xml"));

    closeJob(&preview);
    // Both kinds of flush are tried, the one for this container and the general one, while the
    // worker still has the container open.
    EXPECT_EQ(flushJob(qeltest::Utf8Marked(box).c_str()), 0);
    EXPECT_EQ(flush(), 0);
    // Only the preview's folder went: the worker still reads its own.
    std::set<std::string> kept = before;
    kept.insert(workerFolder);
    EXPECT_EQ(riptest::OwnExtractionFolders(), kept);
    EXPECT_TRUE(fs::exists(workerFolder + "/Order/order.xml"));
    // More than the folder's survival: the worker's first call does its preprocessing now, after
    // the flush, and has to succeed.
    EXPECT_EQ(reset(worker), 0);
    closeJob(&worker);
    // Closing alone leaves the folder in place. It goes with the next flush of that container.
    EXPECT_TRUE(fs::exists(workerFolder));
    EXPECT_EQ(flushJob(qeltest::Utf8Marked(box).c_str()), 0);
    EXPECT_FALSE(fs::exists(workerFolder));
    EXPECT_EQ(riptest::OwnExtractionFolders(), before);
    EXPECT_TRUE(reports.items.empty());
}

TEST_F(TBundle, AContainerWithoutAJobIsRefusedAndLeavesNoUser)
{
    fs::create_directories(_folder / "src" / "Order");
    // The only XML file in the container has a root that is no job, so the archive opens but holds
    // no ticket to load.
    Write("src/Order/notes.xml", "<Notes/>");
    const std::string box = (_folder / "empty.xjb").string();
    {
        NZipFile zip(NString(box, NString::kEncodingUTF8), NString(), 0);
        ASSERT_EQ(zip.Add(NString((_folder / "src" / "Order").string() + "/", NString::kEncodingUTF8), 6), 0);
        ASSERT_EQ(zip.Close(), 0);
    }
    // Clears what earlier tests left before the snapshot. Otherwise the flush at the end would
    // remove those folders too and the two sets would differ.
    ASSERT_EQ(Bind<int (*)()>("qelRE_Flush")(), 0);
    const std::set<std::string> before = riptest::OwnExtractionFolders();
    TReports reports;
    EXPECT_EQ(createJob(qeltest::Utf8Marked(box).c_str(), nullptr, nullptr, 0, &TReports::Record, nullptr,
                        nullptr, &reports),
              nullptr);
    EXPECT_TRUE(reports.Holds(box));
    // The failed handle counted itself out: the flush removes its folder.
    EXPECT_EQ(Bind<int (*)()>("qelRE_Flush")(), 0);
    EXPECT_EQ(riptest::OwnExtractionFolders(), before);
}
