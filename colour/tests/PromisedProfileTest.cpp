#include "ColourTestSupport.h"
#include "NColor.h"
#include "NPromisedProfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using colourtest::Info;
using colourtest::OpenBytes;
using colourtest::RgbProfileBytes;
using colourtest::TParent;
using colourtest::TPlatformRoot;
using colourtest::TProfile;
using colourtest::TReported;

namespace {

const std::string kBOM = "\xEF\xBB\xBF";

NPath Utf8Path(const std::string& path)
{
    return NPath(path, NString::kEncodingUTF8);
}

// Answers with a copy of the path it was given as user data, and records how
// it was called.
struct TResolverCalls {
    std::string answer;
    int result = 1;
    std::vector<std::pair<std::string, std::string>> calls;
};

int Resolver(const char* path, const char* second, char** resolved, void* user)
{
    auto* calls = static_cast<TResolverCalls*>(user);
    calls->calls.emplace_back(path, second);
    *resolved = strdup(calls->answer.c_str());
    return calls->result;
}

std::string SrgbDescription()
{
    TProfile srgb(qelCMM_LoadStandardProfile(2));
    return Info(srgb.get(), qelCMM_InfoDescription);
}

} // namespace

TEST(PromisedProfile, OpenTakesTheOwnersWorkingProfileElseTheFrameworks)
{
    NPromisedProfile nothing;
    EXPECT_TRUE(nothing.IsPromised());
    EXPECT_EQ(nothing.ProfileAddr(false), nullptr); // no working profile for space 0xFFFF

    NPromisedProfile rgb;
    rgb.SetSpace(NColor::kSpaceRGB);
    TProfile working(qelCMM_GetWorkingProfile(qelCMM_SpaceRGB));
    EXPECT_EQ(qelCMM_CompareProfiles(rgb.ProfileAddr(false), working.get()), 0);
    EXPECT_FALSE(rgb.IsPromised());

    TParent parent;
    TProfile studio(OpenBytes(RgbProfileBytes("Studio RGB")));
    parent.SetWorking(NColor::kSpaceRGB, studio.get());
    NPromisedProfile owned(&parent);
    owned.SetSpace(NColor::kSpaceRGB);
    EXPECT_EQ(qelCMM_CompareProfiles(owned.ProfileAddr(false), studio.get()), 0);
    EXPECT_EQ(parent.asked, (std::vector<unsigned>{NColor::kSpaceRGB}));

    NPromisedProfile fallback(&parent);
    fallback.SetSpace(NColor::kSpaceCMYK);
    TProfile cmyk(qelCMM_GetWorkingProfile(qelCMM_SpaceCMYK));
    EXPECT_EQ(qelCMM_CompareProfiles(fallback.ProfileAddr(false), cmyk.get()), 0);
}

TEST(PromisedProfile, ResolvesByPathAndThenAnswersFromTheHandle)
{
    qeltest::TempDir dir;
    const std::string path = dir.write("studio.icc", RgbProfileBytes("Studio RGB"));
    NPromisedProfile promise(NString("Studio RGB"), Utf8Path(path), nullptr);
    NString name;
    NPath alias;
    promise.ProfileAlias(alias);
    EXPECT_EQ(alias.Data(), path);
    EXPECT_TRUE(promise.IsPromised());

    void* handle = promise.ProfileAddr(false);
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(promise.IsPromised());
    EXPECT_EQ(promise.Space(), unsigned(qelCMM_SpaceRGB));
    promise.ProfileName(name);
    EXPECT_EQ(name.Data(), "Studio RGB");
    promise.ProfileAlias(alias);
    EXPECT_EQ(alias.Data(), path);
    EXPECT_EQ(promise.ProfileAddr(false), handle);
}

TEST(PromisedProfile, ResolvesByFileNameAmongTheInstalledProfiles)
{
    TPlatformRoot root;
    const std::string installed = root.UserProfiles() + "/House RGB.icc";
    {
        std::FILE* file = std::fopen(installed.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const std::string bytes = RgbProfileBytes("House RGB");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    NPromisedProfile promise(NString(), Utf8Path("/projects/old machine/House RGB.icc"), nullptr);
    void* handle = promise.ProfileAddr(false);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(Info(handle, qelCMM_InfoDescription), "House RGB");
}

TEST(PromisedProfile, TheNameIsTriedAfterPathFileNameAndResolver)
{
    qeltest::TempDir dir;
    TResolverCalls calls;
    calls.answer = dir.write("found.icc", RgbProfileBytes("Found RGB"));
    const NPath missing = Utf8Path(dir / "missing.icc");
    const NString builtIn(SrgbDescription());

    TProfile byResolver(NPromisedProfile::_resolveColorProfile(missing, builtIn, Resolver, &calls, 0, true));
    ASSERT_TRUE(byResolver);
    EXPECT_EQ(Info(byResolver.get(), qelCMM_InfoDescription), "Found RGB");
    ASSERT_EQ(calls.calls.size(), 1u);
    EXPECT_EQ(calls.calls[0].first, kBOM + missing.Data());
    EXPECT_EQ(calls.calls[0].second, kBOM + missing.Data());

    calls.result = 0; // not found: the path it made is released all the same
    TProfile byName(NPromisedProfile::_resolveColorProfile(missing, builtIn, Resolver, &calls, 0, true));
    ASSERT_TRUE(byName);
    EXPECT_EQ(Info(byName.get(), qelCMM_InfoDescription), builtIn.Data());

    TProfile nameOnly(NPromisedProfile::_resolveColorProfile(NPath(), builtIn, nullptr, nullptr, 0, true));
    EXPECT_EQ(qelCMM_CompareProfiles(nameOnly.get(), byName.get()), 0);
    EXPECT_EQ(calls.calls.size(), 2u);
}

TEST(PromisedProfile, AMissingProfileStaysAPromiseAndIsReportedAtEachAttempt)
{
    TReported reported;
    NPromisedProfile promise(NString("Lost Profile"), Utf8Path("/nowhere/lost.icc"), nullptr);
    EXPECT_EQ(promise.ProfileAddr(false), nullptr);
    EXPECT_EQ(promise.ProfileAddr(true), nullptr);
    EXPECT_TRUE(promise.IsPromised());
    NString name;
    NPath alias;
    promise.ProfileName(name);
    promise.ProfileAlias(alias);
    EXPECT_EQ(name.Data(), "Lost Profile");
    EXPECT_EQ(alias.Data(), "/nowhere/lost.icc");
    EXPECT_EQ(reported.messages, (std::vector<std::string>{"Profile '/nowhere/lost.icc' not found",
                                                           "Profile '/nowhere/lost.icc' not found"}));

    NPromisedProfile nameOnly(NString("Lost Profile"), NPath(), nullptr);
    nameOnly.ProfileAddr(false);
    EXPECT_EQ(reported.messages.back(), "Profile 'Lost Profile' not found");

    const size_t before = reported.messages.size();
    EXPECT_EQ(NPromisedProfile::_resolveColorProfile(Utf8Path("/nowhere/lost.icc"), NString(), nullptr,
                                                     nullptr, 0, true),
              nullptr);
    EXPECT_EQ(reported.messages.size(), before);
}

TEST(PromisedProfile, ARetainedHandleFromAResolvingCallBelongsToTheCaller)
{
    qeltest::TempDir dir;
    const std::string path = dir.write("studio.icc", RgbProfileBytes("Studio RGB"));
    NPromisedProfile promise(NString(), Utf8Path(path), nullptr);
    void* mine = promise.ProfileAddr(true);
    ASSERT_NE(mine, nullptr);
    qelCMM_CloseProfile(&mine);
    void* held = promise.ProfileAddr(false);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(Info(held, qelCMM_InfoDescription), "Studio RGB");
}

TEST(PromisedProfile, SettingProfiles)
{
    TReported reported;
    qeltest::TempDir dir;
    const std::string path = dir.write("studio.icc", RgbProfileBytes("Studio RGB"));
    TResolverCalls unused;

    NPromisedProfile promise;
    EXPECT_EQ(promise.SetProfile(NString("Lost"), Utf8Path("/nowhere/lost.icc"), Resolver, &unused), -1);
    EXPECT_TRUE(promise.IsPromised());
    EXPECT_EQ(reported.messages.size(), 1u);
    EXPECT_TRUE(unused.calls.empty()); // the resolution here does not call back
    NString name;
    promise.ProfileName(name);
    EXPECT_EQ(name.Data(), "Lost");

    EXPECT_EQ(promise.SetProfile(NString(), Utf8Path(path), Resolver, &unused), 0);
    EXPECT_FALSE(promise.IsPromised());
    NPath alias;
    promise.ProfileAlias(alias);
    EXPECT_EQ(alias.Data(), path);

    EXPECT_EQ(promise.SetProfile(NString("Later"), NPath("later.icc")), 0);
    EXPECT_TRUE(promise.IsPromised());
    EXPECT_EQ(promise.Space(), 0xFFFFu);

    TProfile gray(qelCMM_LoadStandardProfile(3));
    EXPECT_EQ(promise.SetProfile(gray.get()), 0);
    EXPECT_EQ(promise.ProfileAddr(false), gray.get());
    EXPECT_EQ(promise.SetProfile(nullptr), 0);
    EXPECT_TRUE(promise.IsPromised());
    EXPECT_EQ(promise.Space(), 0xFFFFu);
}

TEST(PromisedProfile, SettingTheHandleItHoldsKeepsIt)
{
    void* studio = OpenBytes(RgbProfileBytes("Studio RGB"));
    NPromisedProfile promise(studio, nullptr);
    qelCMM_CloseProfile(&studio); // the promise holds the only reference
    EXPECT_EQ(promise.SetProfile(promise.ProfileAddr(false)), 0);
    EXPECT_EQ(Info(promise.ProfileAddr(false), qelCMM_InfoDescription), "Studio RGB");
}

TEST(PromisedProfile, Equality)
{
    NPromisedProfile a(NString("Studio RGB"), NPath("studio.icc"), nullptr);
    NPromisedProfile b(NString("studio rgb"), NPath("studio.icc"), nullptr);
    NPromisedProfile c(NString("Studio RGB"), NPath("studio.icc"), nullptr);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == c);
    c.SetSpace(NColor::kSpaceRGB);
    EXPECT_TRUE(a != c);

    TProfile srgb(qelCMM_LoadStandardProfile(2));
    TProfile again(qelCMM_LoadProfileFromFile("@sRGB"));
    NPromisedProfile byHandle(srgb.get(), nullptr);
    NPromisedProfile byName(NString(SrgbDescription()), NPath(), nullptr);
    byName.ProfileAddr(false);
    EXPECT_TRUE(byHandle == byName);
    NPromisedProfile other(again.get(), nullptr);
    EXPECT_TRUE(other == byHandle);
}

TEST(PromisedProfile, CopiesShareTheHandleAndKeepTheirOwner)
{
    TParent parent;
    TProfile gray(qelCMM_LoadStandardProfile(3));
    NPromisedProfile original(gray.get(), nullptr);

    const NPromisedProfile& same = original;
    original = same;
    EXPECT_EQ(original.ProfileAddr(false), gray.get());

    NPromisedProfile copy(original, &parent);
    EXPECT_EQ(copy.Owner(), &parent);
    EXPECT_EQ(copy.ProfileAddr(false), gray.get());
    original.CloseProfile();
    EXPECT_EQ(Info(copy.ProfileAddr(false), qelCMM_InfoPath), "@GRAY");

    NPromisedProfile promise(NString("Name"), NPath("alias.icc"), &parent);
    copy = promise;
    EXPECT_EQ(copy.Owner(), &parent);
    EXPECT_TRUE(copy == promise);
}

namespace {

// A judge of profile paths on the thread that makes it: it records what it
// was asked and answers a copy of its profile (none: refused).
class TJudgingThread {
public:
    explicit TJudgingThread(qelCMM_Profile answer = nullptr)
        : _answer(answer), _previous(qelCMM_SetThreadProfileGate({&Judge, this}))
    {
    }
    ~TJudgingThread() { qelCMM_SetThreadProfileGate(_previous); }
    TJudgingThread(const TJudgingThread&) = delete;
    TJudgingThread& operator=(const TJudgingThread&) = delete;

    std::vector<std::string> asked;

private:
    static qelCMM_Profile Judge(const char* path, void* user)
    {
        auto* self = static_cast<TJudgingThread*>(user);
        self->asked.push_back(path);
        return self->_answer ? qelCMM_RetainProfile(self->_answer) : nullptr;
    }
    qelCMM_Profile _answer;
    qelCMM_ThreadProfileGate _previous;
};

// What ProfileAddr answers on a thread of its own, which judges nothing.
void* AskedOnAnotherThread(const NPromisedProfile& promise)
{
    void* handle = nullptr;
    std::thread other([&] { handle = promise.ProfileAddr(true); });
    other.join();
    return handle;
}

} // namespace

// A promise made while a job judges its thread's profile paths (the job
// found nothing there) is asked again on a worker of the image engine, whose
// thread judges nothing: a profile its alias names on disk is not read, by
// the promise or a copy of it; the miss is reported and the promise stays.
// The job's own thread still has it judged; a promise made without a judge
// resolves on any thread as before.
TEST(PromisedProfile, APromiseMadeUnderAJudgeIsRefusedOnAThreadWithoutOne)
{
    qeltest::TempDir dir;
    const std::string path = dir.write("worker.icc", RgbProfileBytes("Worker RGB"));
    TReported reported;
    TProfile studio(OpenBytes(RgbProfileBytes("Studio RGB")));
    TJudgingThread judge(studio.get());
    NPromisedProfile promise(NString(), Utf8Path(path), nullptr);
    NPromisedProfile later;
    later.SetProfile(NString("Worker RGB"), Utf8Path(path));
    NPromisedProfile copy(promise);
    for (const NPromisedProfile* asked : {&promise, &later, &copy}) {
        EXPECT_TRUE(asked->IsJudged());
        const TProfile handle(AskedOnAnotherThread(*asked));
        EXPECT_FALSE(handle);
        EXPECT_TRUE(asked->IsPromised());
    }
    EXPECT_TRUE(judge.asked.empty());
    EXPECT_EQ(reported.messages, std::vector<std::string>(3, "Profile '" + path + "' not found"));

    void* judged = promise.ProfileAddr(false);
    EXPECT_EQ(judge.asked, std::vector<std::string>{path});
    EXPECT_EQ(Info(judged, qelCMM_InfoDescription), "Studio RGB");
    EXPECT_FALSE(promise.IsJudged());
}

TEST(PromisedProfile, APromiseMadeWithoutAJudgeResolvesOnAnyThread)
{
    qeltest::TempDir dir;
    const std::string path = dir.write("worker.icc", RgbProfileBytes("Worker RGB"));
    const NPromisedProfile promise(NString(), Utf8Path(path), nullptr);
    EXPECT_FALSE(promise.IsJudged());
    TProfile handle(AskedOnAnotherThread(promise));
    ASSERT_TRUE(handle);
    EXPECT_EQ(Info(handle.get(), qelCMM_InfoDescription), "Worker RGB");
}
