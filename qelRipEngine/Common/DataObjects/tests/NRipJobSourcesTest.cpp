// The job's sources: resolution of a file name (ResolveSource) in its order
// and its buffer rule, the source handler's answers, the validity of a
// source for conditional elements, colorations data and source providers.
#include "NRipCache.h"
#include "NRipJob.h"
#include "RipLayoutTestSupport.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
const std::string kMark = "\xEF\xBB\xBF";

std::unique_ptr<NRipJob> JobIn(const std::string& folder, const std::string& body, NRipSourceHandler handler = nullptr,
                               void* user = nullptr, bool refactor = true)
{
    auto job = std::make_unique<NRipJob>(NPath(folder.empty() ? "" : folder + "/", kUTF8), nullptr, handler, user);
    auto xml = riptest::Xml("<Job>" + body + "</Job>");
    EXPECT_EQ(job->SetData(xml.get()), 0);
    if (refactor) {
        EXPECT_EQ(job->Refactor(0, nullptr), 0) << body;
    }
    return job;
}

// What ResolveSource answers: its result and its text (the mark kept).
struct TResolved {
    int result;
    std::string text;
};

TResolved Resolve(NRipJob* job, const std::string& name)
{
    char* out = nullptr;
    const int result = NRipJob::ResolveSource(name.c_str(), nullptr, &out, job);
    std::string text = out ? std::string(out) : "<none>";
    free(out);
    return {result, text};
}

struct THandler {
    int answer = 0;
    const char* text = nullptr;
    // When not empty, `answer` is given only for paths below this folder
    // (as the handler is handed them), 0 for the others.
    std::string answeredBelow;
    std::vector<std::pair<std::string, std::string>> asked;
};

int32_t Handler(const char* name, const char* path, char** resolved, void* user)
{
    auto* handler = static_cast<THandler*>(user);
    handler->asked.emplace_back(name, path);
    EXPECT_EQ(*resolved, nullptr);
    if (handler->text)
        *resolved = strdup(handler->text);
    if (!handler->answeredBelow.empty() && std::string(path).rfind(handler->answeredBelow + "/", 0) != 0)
        return 0;
    return handler->answer;
}

} // namespace

TEST(NRipJobSources, ResolveSourceInItsOrderWithTheBufferRule)
{
    qeltest::TempDir dir;
    riptest::WriteTiff(dir / "pic.tif", 4, 4, 72); // a source the cache can prepare
    dir.write("here.icc", "x");
    std::filesystem::create_directories(dir.path() / "deep/er");
    dir.write("deep/er/Found.ICC", "x");
    auto job = JobIn(dir.path().string(), R"(<Sources><Source Id="1" URL="pic.tif"/></Sources><Output/>)");
    const std::string pic = dir / "pic.tif";

    struct TCase {
        std::string requested;
        std::string path; // empty: not found
    };
    const std::vector<TCase> cases = {
        {"pic.tif", pic},
        {"/no/such/folders/pic.tif", pic}, // a source's URL by its last component
        {"here.icc", dir / "here.icc"},   // the job's folder
        {"found.icc", dir / "deep/er/Found.ICC"}, // the walk, without case
        {"absent.icc", ""},
    };
    for (const TCase& c : cases) {
        char* out = nullptr;
        const int result = NRipJob::ResolveSource(c.requested.c_str(), "ignored", &out, job.get());
        if (c.path.empty()) {
            EXPECT_EQ(result, -1) << c.requested;
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_NE(out, nullptr) << c.requested;
        // The file found is held open by the job; the answer is the path
        // of its descriptor, which leads to it.
        const std::string text(out + 3);
        EXPECT_EQ(result, int(text.size() + 5)) << c.requested;
        EXPECT_EQ(std::string(out, 3), kMark);
        EXPECT_EQ(std::filesystem::read_symlink(text), std::filesystem::canonical(c.path)) << c.requested;
        EXPECT_EQ(out[3 + text.size()], '\0');
        free(out);
    }
    EXPECT_EQ(Resolve(nullptr, "pic.tif").result, -1);
}

TEST(NRipJobSources, TheWalkFollowsNoLinksAndNeedsAFolder)
{
    qeltest::TempDir dir;
    qeltest::TempDir outside;
    outside.write("elsewhere.icc", "x");
    std::filesystem::create_directory_symlink(outside.path(), dir.path() / "link");
    std::filesystem::create_directory_symlink(dir.path(), dir.path() / "loop");
    auto job = JobIn(dir.path().string(), "<Sources/><Output/>");
    EXPECT_EQ(Resolve(job.get(), "elsewhere.icc").result, -1);

    // A job made from text has no folder: the current folder is not walked.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(outside.path());
    auto fromText = JobIn("", "<Sources/><Output/>");
    EXPECT_EQ(Resolve(fromText.get(), "elsewhere.icc").result, -1);
    std::filesystem::current_path(previous);
}

TEST(NRipJobSources, TheSourceHandlersAnswers)
{
    qeltest::TempDir dir;
    THandler handler;
    auto job = JobIn(dir.path().string(), "<Sources/><Output/>", &Handler, &handler);

    handler.text = "/resolved/by/handler.icc";
    TResolved found = Resolve(job.get(), "sub/wanted.icc");
    EXPECT_EQ(found.result, int(strlen(handler.text)));
    EXPECT_EQ(found.text, handler.text);
    ASSERT_EQ(handler.asked.size(), 1u);
    EXPECT_EQ(handler.asked[0].first, kMark + "wanted.icc");
    EXPECT_EQ(handler.asked[0].second, kMark + "sub/wanted.icc");

    handler.text = nullptr;
    EXPECT_EQ(Resolve(job.get(), "wanted.icc").result, -1); // set nothing

    riptest::TCapturedErrors errors;
    handler.answer = -1;
    EXPECT_EQ(Resolve(job.get(), "refused.icc").result, -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("refused.icc"), std::string::npos) << errors.texts[0];
}

TEST(NRipJobSources, ASourceWithoutIdEndsTheResolution)
{
    qeltest::TempDir dir;
    dir.write("later.icc", "x");
    auto job = JobIn(dir.path().string(), R"(<Sources><Source URL="a.tif"/></Sources><Output/>)", nullptr, nullptr,
                     false);
    riptest::TCapturedErrors errors;
    EXPECT_EQ(Resolve(job.get(), "later.icc").result, -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("Source ID not found"), std::string::npos);
}

TEST(NRipJobSources, ValidSourceByIdAndTheProviders)
{
    qeltest::TempDir dir;
    dir.write("a.lyt", "x");
    auto job = JobIn(dir.path().string(), R"(<Sources><Source Id="A" URL="a.lyt"/><Source Id="S" URL="a.lyt" SetID="two"/>
        <Source Id="T" URL="a.lyt" SetID="one"/></Sources>
        <Variables><Set Id="One"/></Variables><Output/>)");
    struct TCase {
        const char* id;
        bool valid;
    };
    for (const TCase& c : std::vector<TCase>{{"a", true}, {"unknown", true}, {"S", false}, {"t", true}})
        EXPECT_EQ(job->ValidSourcebyID(NString(c.id)), c.valid) << c.id;

    int first = 0, second = 0;
    EXPECT_TRUE(job->AddSourceProvider(NString("Feed"), &first, &first));
    EXPECT_TRUE(job->AddSourceProvider(NString("FEED"), &second, &second));
    void* callback = nullptr;
    void* user = nullptr;
    ASSERT_TRUE(job->GetSourceProvider(NString("feed"), callback, user));
    EXPECT_EQ(callback, &second);
    EXPECT_EQ(user, &second);
    EXPECT_FALSE(job->GetSourceProvider(NString("other"), callback, user));
    EXPECT_EQ(callback, &second);

    // Look-ups through the cache.
    ASSERT_EQ(job->StartCache(), 0);
    NPath url;
    ASSERT_TRUE(job->GetSourceURLbyID(NString("s"), url));
    EXPECT_EQ(url.Data(kUTF8), dir / "a.lyt");
    EXPECT_EQ(job->GetSourceIDbyURL(url).Data(kUTF8), "A");
    QelVImage image;
    EXPECT_EQ(job->GetSourceImagebyID(NString("A"), image), 0); // a plain file gives no image
    EXPECT_EQ(job->SourceImagebyID(NString("A"), image, nullptr), -1);
    NString xcm;
    EXPECT_FALSE(job->GetSourceXCMbyID(NString("A"), xcm));
    EXPECT_EQ(job->GetChachedItems(), 0);
}

TEST(NRipJobSources, ColorationsDataOfAnEmbeddedSource)
{
    qeltest::TempDir dir;
    const std::string colorations =
        "<Colorations Name=\"Set\"><Coloration Name=\"One\"><ColorationItem ID=\"1\" ChannelNo=\"0\" "
        "ChannelName=\"A\" Method=\"Multiply\" Visible=\"Y\"><Gradient Space=\"RGB\" UseProfile=\"N\">"
        "255,0,0@0;255,255,255@255</Gradient></ColorationItem></Coloration></Colorations>";
    auto job = JobIn(dir.path().string(),
                     "<Sources><Source Id=\"X\" type=\"XCM\"><Data>" + colorations + "</Data></Source></Sources><Output/>");
    ASSERT_EQ(job->StartCache(), 0);
    ASSERT_EQ(job->CacheAddr()->Size(), 1u);
    NString text;
    ASSERT_TRUE(job->GetSourceXCMbyID(NString("x"), text));
    EXPECT_NE(text.Data(kUTF8).find("One"), std::string::npos) << text.Data(kUTF8);
}

// A name a colorations file gives, found by the job, is read as the file
// found was when it was judged: swapped for a link to another file after
// the answer, its reader still reads the file found. A link in the job's
// folder that leads out is judged on where it leads.
TEST(NRipJobSources, AFileFoundIsReadAsItWasJudged)
{
    qeltest::TempDir dir;
    qeltest::TempDir outside;
    const std::string found = dir.write("here.icc", "the file found");
    const std::string other = outside.write("other.icc", "another file");
    auto job = JobIn(dir.path().string(), "<Sources/><Output/>");
    const TResolved answer = Resolve(job.get(), "here.icc");
    ASSERT_GT(answer.result, 0);
    std::filesystem::remove(found);
    std::filesystem::create_symlink(other, found);
    EXPECT_EQ(qeltest::TempDir::read(answer.text.substr(3)), "the file found");

    // A handler that refuses what lies outside, and takes the link by its
    // name: the file it leads to is judged when it is opened.
    THandler handler;
    handler.answer = -1;
    handler.answeredBelow = kMark + std::filesystem::canonical(outside.path()).string();
    auto confined = JobIn(dir.path().string(), "<Sources/><Output/>", &Handler, &handler);
    riptest::TCapturedErrors errors;
    EXPECT_EQ(Resolve(confined.get(), "here.icc").result, -1);
    ASSERT_FALSE(handler.asked.empty());
    EXPECT_EQ(handler.asked.back().second, kMark + std::filesystem::canonical(other).string());
}
