/*
 * Loads small colorations files and checks which profile name each reference ends up with, what
 * gets reported, and what is written back. The fixture saves a real profile as mine.icc in a
 * temporary folder and swaps in a handler that records reports. Most checks go through loaded(),
 * which wraps one XML element in a colorations file, loads it and returns the resulting name. The
 * last test also edits a loaded collection and searches the saved text.
 */
#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorations.h"
#include "CNewDataController.h"
#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "CStProfileList.h"
#include "NErrorHandler.h"
#include "NException.h"
#include "NPath.h"
#include "TProfileDesc.h"
#include "TempDir.h"
#include "UXcmColoration.h"
#include "qelCMM.h"

#include "ColorationTestSupport.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands in for the current error handler so that reports can be compared as text. Each overload
// appends one entry, so an unexpected report of any kind shows up in the comparison.
class RecordingHandler : public NErrorHandler {
public:
    std::vector<std::string> messages;
    void exception(const NException& exc) override { messages.push_back(exc.message()); }
    void exception(const std::exception& exc) override { messages.push_back(exc.what()); }
    void exception() override { messages.push_back("?"); }
};

// Travels through the callback's untyped data pointer. The test fills in answer beforehand;
// resolver() fills in the other fields.
struct TResolverCall {
    std::string first, second;
    std::string answer; // empty: the callback has no path
    int calls = 0;
};

// Returning 0 leaves *resolved untouched and means there is no answer. Returning 1 hands over a
// malloc'd, zero-terminated copy of answer, which must not point into the string itself because
// the receiver gets a plain char pointer.
int resolver(const char* path, const char* second, char** resolved, void* data)
{
    auto* call = static_cast<TResolverCall*>(data);
    ++call->calls;
    call->first = path;
    call->second = second;
    if (call->answer.empty())
        return 0;
    *resolved = static_cast<char*>(std::malloc(call->answer.size() + 1));
    std::memcpy(*resolved, call->answer.c_str(), call->answer.size() + 1);
    return 1;
}

class XcmProfileResolution : public ::testing::Test {
protected:
    qeltest::TempDir dir;
    CNewDataController heap;
    colorationtest::TCountingConverter converter;
    CStProfileList profiles{false};
    RecordingHandler handler;
    NErrorHandler* previous = nullptr;
    std::string profilePath;
    std::string profileName;

    void SetUp() override
    {
        // The old handler is stored before the first assertion. TearDown runs even when SetUp
        // fails, and it needs a valid pointer to restore.
        previous = NErrorHandler::set(&handler);
        qelCMM_Profile p = qelCMM_LoadProfileFromFile("@sRGB");
        profilePath = dir / "mine.icc";
        ASSERT_EQ(qelCMM_SaveProfileToFile(p, qeltest::Utf8Marked(profilePath).c_str()), 0);
        qelCMM_CloseProfile(&p);
        TProfileDesc descriptor;
        ASSERT_TRUE(CStProfileList::GetProfileFromFile(qeltest::Utf8Marked(profilePath).c_str(), descriptor));
        // Read back from the saved file, not written as a literal, so the tests hold whatever
        // description the profile carries.
        profileName = descriptor.name.Data(NString::kEncodingMacRoman);
    }
    // The recording handler is a member and dies with the fixture, so it must not stay installed.
    void TearDown() override { NErrorHandler::set(previous); }

    // The "ProfileInfo" name after reading a colorations file that holds
    // `element` in its one coloration.
    std::string loaded(const std::string& element, TResolverCall* call = nullptr)
    {
        const std::string path =
            dir.write("card.xcm", "<Colorations><Coloration Name=\"One\">" + element + "</Coloration></Colorations>");
        CColorations collection(&heap, nullptr);
        EXPECT_EQ(UXcmColoration::LoadColorations(&collection, path, "", UXcmColoration::kAllColorations,
                                                  call ? resolver : nullptr, call),
                  0);
        if (collection.CountItems() != 1)
            return "<none>";
        char name[64];
        collection.ItemAt(0)->GetDataEXT()->GetProfileInfo()->GetProfileName(name, sizeof name);
        return name;
    }
};

TEST_F(XcmProfileResolution, NamesBecomeTheResolvedProfilesOrStayAsTheFileGivesThem)
{
    // A found alias wins over the written name: "Old" gives way to the name inside mine.icc. When
    // the alias is not found, the written name stays, or the alias text itself if there is none,
    // and the report quotes the alias. A missing profile does not fail the load, since loaded()
    // still expects 0.
    struct Case {
        std::string element;
        std::string name;
        std::string report; // empty: none
    } cases[] = {
        // An alias in the colorations file's folder resolves through it.
        {"<ProfileInfo Alias=\"mine.icc\"/>", profileName, ""},
        {"<ProfileInfo ProfileName=\"Old\" Alias=\"mine.icc\"/>", profileName, ""},
        {"<ProfileInfo ProfileName=\"Generic sRGB Profile\"/>", "Generic sRGB Profile", ""},
        {"<ProfileInfo Intent=\"Perceptual\"/>", "", ""},
        {"<ProfileInfo ProfileName=\"Press\" Alias=\"nowhere.icc\"/>", "Press", "Profile 'nowhere.icc' not found"},
        {"<ProfileInfo Alias=\"nowhere.icc\"/>", "nowhere.icc", "Profile 'nowhere.icc' not found"},
        {"<ProfileInfo ProfileName=\"Unknown Press\"/>", "Unknown Press", "Profile 'Unknown Press' not found"},
    };
    for (const Case& c : cases) {
        // The handler is shared by the cases, and the whole list is compared, so reports left from
        // an earlier case would fail the next one.
        handler.messages.clear();
        EXPECT_EQ(loaded(c.element), c.name) << c.element;
        EXPECT_EQ(handler.messages, c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report})
            << c.element;
    }
}

TEST_F(XcmProfileResolution, TheCallbackIsAskedFirst)
{
    TResolverCall call;
    call.answer = profilePath;
    // The alias names a path outside the temporary folder; the expected name comes from the file
    // that the callback answers with.
    EXPECT_EQ(loaded("<ProfileInfo Alias=\"/elsewhere/virtual.icc\"/>", &call), profileName);
    EXPECT_EQ(call.calls, 1);
    // The callback receives the path as UTF-8 with a leading byte order mark, the same text in
    // both arguments.
    EXPECT_EQ(call.first, "\xEF\xBB\xBF/elsewhere/virtual.icc");
    EXPECT_EQ(call.second, call.first);
    EXPECT_TRUE(handler.messages.empty());

    // A callback without an answer lets the other searches run.
    TResolverCall silent;
    EXPECT_EQ(loaded("<ProfileInfo Alias=\"mine.icc\"/>", &silent), profileName);
    EXPECT_EQ(silent.calls, 1);
    // Without a path the callback is not asked.
    TResolverCall unasked;
    EXPECT_EQ(loaded("<ProfileInfo ProfileName=\"Generic sRGB Profile\"/>", &unasked), "Generic sRGB Profile");
    EXPECT_EQ(unasked.calls, 0);

    // With neither a path nor a name there is nothing to search for: the result is 0 and the
    // descriptor keeps its old name. A path that is not found gives -43 here, whereas the same
    // alias inside a colorations file only leads to a report.
    TProfileDesc descriptor;
    descriptor.name = NString("kept");
    EXPECT_EQ(UXcmColoration::ResolveProfileInfo(NPath(), NString(), descriptor, NPath(), nullptr, nullptr), 0);
    EXPECT_EQ(descriptor.name.Data(), "kept");
    EXPECT_EQ(UXcmColoration::ResolveProfileInfo(NPath("nowhere.icc"), NString(), descriptor,
                                                 NPath(qeltest::Utf8(dir.path())), nullptr, nullptr),
              -43);
}

TEST_F(XcmProfileResolution, GradientProfilesResolveAndWritersAddTheAlias)
{
    // loaded() reads the ProfileInfo name, so the empty result shows that a proofing alias does
    // not spill over into it.
    EXPECT_EQ(loaded("<ProofingInfo Alias=\"mine.icc\"/>"), "");
    const std::string path =
        dir.write("items.xcm", "<Colorations><Coloration Name=\"One\"><ColorationItem ID=\"0\">"
                               "<Gradient Space=\"RGB\" Alias=\"mine.icc\" UseProfile=\"Y\">0,0,0@0;255,0,0@255</Gradient>"
                               "</ColorationItem></Coloration></Colorations>");
    CColorations collection(&heap, nullptr);
    ASSERT_EQ(UXcmColoration::LoadColorations(&collection, path, "", UXcmColoration::kAllColorations, nullptr,
                                              nullptr),
              0);
    char name[64];
    collection.ItemAt(0)->ItemAt(0)->GetChannelColorProfile(name, sizeof name);
    EXPECT_EQ(std::string(name), profileName);

    // Two names that can be found and one that cannot, to compare what the writer does with each.
    collection.ItemAt(0)->ItemAt(0)->SetChannelColorProfile(0, "Generic sRGB Profile");
    collection.ItemAt(0)->GetDataEXT()->GetProfileInfo()->SetProfileName("Generic sRGB Profile");
    collection.ItemAt(0)->GetDataEXT()->GetProofingInfo()->SetProfileName("Unlisted Press");
    std::string text;
    ASSERT_EQ(UXcmColoration::SaveColorationsFromStream(&collection, text, ""), 0);
    EXPECT_NE(text.find("<ProfileInfo ProfileName=\"Generic sRGB Profile\" Alias=\"@sRGB\""), std::string::npos)
        << text;
    // UseProfile was set on the gradient in the input, so this match is meant for the gradient and
    // not for ProfileInfo. The searches span neighbouring attributes, which makes the attribute
    // order part of the check.
    EXPECT_NE(text.find("ProfileName=\"Generic sRGB Profile\" Alias=\"@sRGB\" UseProfile="), std::string::npos)
        << text;
    // Space directly after the name shows that no Alias was written for a profile that is not
    // found.
    EXPECT_NE(text.find("<ProofingInfo ProfileName=\"Unlisted Press\" Space="), std::string::npos) << text;
}

} // namespace
