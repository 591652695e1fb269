// A thread's judge of profile paths: while it is set, a profile named by
// path on that thread is what the judge answers, never a file the framework
// opened itself; built-in keys are not asked about, and the scope before it
// comes back when it ends. (What a judged document asks for on a thread
// without a judge is refused by its promise: PromisedProfileTest.)
#include "CmmTestSupport.h"
#include "TempDir.h"
#include "qelCMM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cmmtest::Profile;

namespace {

struct TJudge {
    std::vector<std::string> asked;
    qelCMM_Profile answer = nullptr;
};

qelCMM_Profile Judge(const char* path, void* user)
{
    auto* judge = static_cast<TJudge*>(user);
    judge->asked.push_back(path);
    return judge->answer ? qelCMM_RetainProfile(judge->answer) : nullptr;
}

// A profile file on disk the framework would read by itself.
std::string ProfileFile(const qeltest::TempDir& dir, const char* name)
{
    const std::vector<uint8_t> bytes = cmmtest::RgbProfile(L"On disk");
    return dir.write(name, std::string(bytes.begin(), bytes.end()));
}

class ScopedGate {
public:
    explicit ScopedGate(TJudge* judge) : _previous(qelCMM_SetThreadProfileGate({&Judge, judge})) {}
    ~ScopedGate() { qelCMM_SetThreadProfileGate(_previous); }

private:
    qelCMM_ThreadProfileGate _previous;
};

} // namespace

TEST(ProfileGate, APathIsTheJudgesAnswerAndTheFileIsNeverReadByName)
{
    qeltest::TempDir dir;
    const std::string file = ProfileFile(dir, "private.icc");
    TJudge refusing;
    {
        const ScopedGate gate(&refusing);
        EXPECT_EQ(qelCMM_LoadProfileFromFile(file.c_str()), nullptr);
        // The same path behind the UTF-8 mark reaches the judge as UTF-8.
        EXPECT_EQ(qelCMM_LoadProfileFromFile(("\xEF\xBB\xBF" + file).c_str()), nullptr);
    }
    EXPECT_EQ(refusing.asked, (std::vector<std::string>{file, file}));

    Profile srgb(qelCMM_LoadProfileFromFile("@sRGB"));
    TJudge answering{{}, srgb.get()};
    {
        const ScopedGate gate(&answering);
        Profile judged(qelCMM_LoadProfileFromFile(file.c_str()));
        EXPECT_EQ(judged.get(), srgb.get());
    }
    // Without a judge the file is read as ever.
    Profile plain(qelCMM_LoadProfileFromFile(file.c_str()));
    EXPECT_TRUE(plain);
}

TEST(ProfileGate, BuiltinKeysAreNotAskedAbout)
{
    TJudge judge;
    const ScopedGate gate(&judge);
    Profile srgb(qelCMM_LoadProfileFromFile("@sRGB"));
    EXPECT_TRUE(srgb);
    EXPECT_TRUE(judge.asked.empty());
}

TEST(ProfileGate, ScopesNestAndTheOuterJudgeComesBack)
{
    TJudge outer, inner;
    const ScopedGate first(&outer);
    {
        const ScopedGate second(&inner);
        EXPECT_EQ(qelCMM_GetThreadProfileGate().user, &inner);
        EXPECT_EQ(qelCMM_LoadProfileFromFile("/a/inner.icc"), nullptr);
    }
    EXPECT_EQ(qelCMM_GetThreadProfileGate().user, &outer);
    EXPECT_EQ(qelCMM_LoadProfileFromFile("/a/outer.icc"), nullptr);
    EXPECT_EQ(inner.asked, std::vector<std::string>{"/a/inner.icc"});
    EXPECT_EQ(outer.asked, std::vector<std::string>{"/a/outer.icc"});
}
