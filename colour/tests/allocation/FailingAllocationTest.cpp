// Failure paths of the colour classes that need the heap to refuse an
// allocation. The program replaces the global allocation functions, so it is
// a test program of its own (FailingAllocation.h).
#include "../ColourTestSupport.h"
#include "NColorations.h"
#include "qelCMM.h"

#include "FailingAllocation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

// Poco's XML tree leaks the nodes it copied so far, and a name pool whose
// document could not be made, when an allocation inside it fails. Only this
// program refuses allocations, so only it passes over those leaks.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:Poco::XML::Attr::copyNode\n"
           "leak:Poco::XML::Element::copyNode\n"
           "leak:Poco::XML::NamePool::NamePool\n";
}

namespace {

using colourtest::TProfile;
using colourtest::XmlOf;

const std::string kOwnRgb =
    R"(<ColorationItem><Gradient Space="RGB" UseProfile="Y">255,0,0@0.00;255,255,255@255.00</Gradient>)"
    R"(</ColorationItem>)";

// Passing on the working profiles, with each of its allocations refused in
// turn: where running out of memory reaches it, it answers the code of
// running out of memory, not success, and the items given the working
// profile before the failure keep it. (Some classes it calls answer a
// refused allocation on their own, so not every refusal reaches it.)
TEST(ColourAllocation, PassingOnWorkingProfilesAnswersAFailedAllocation)
{
    const std::string bytes = colourtest::RgbProfileBytes("Working RGB", 1.7);
    TProfile working(colourtest::OpenBytes(bytes));
    const uint32_t checksum = qelCMM_ChecksumProfile(working.get());
    auto hasWorking = [&](NColoration& coloration, unsigned index) {
        return qelCMM_ChecksumProfile(coloration.GetAt(index)->GradientAddr()->ProfileAddr(false)) == checksum;
    };

    bool sawPartial = false;
    bool succeeded = false;
    for (long n = 1; n < 100000 && !succeeded; ++n) {
        NColorations collection;
        auto* coloration = new NColoration(0, nullptr);
        collection.PushBack(coloration, false);
        NXML element = XmlOf("<Coloration>" + kOwnRgb + kOwnRgb + "</Coloration>");
        coloration->SetData(element);
        collection.SetWorkingProfileBySpace(working.get(), NColor::kSpaceRGB);
        if (n == 1) {
            ASSERT_FALSE(hasWorking(*coloration, 0));
            ASSERT_FALSE(hasWorking(*coloration, 1));
        }

        qeltest::FailAllocationIn(n);
        const int32_t result = collection.PropagateWorkingProfiles();
        const bool failed = qeltest::AllocationFailed();
        qeltest::FailAllocationIn(0);
        SCOPED_TRACE("allocation " + std::to_string(n));
        if (result == 0) {
            // Success means every colour has the working profile.
            EXPECT_TRUE(hasWorking(*coloration, 0));
            EXPECT_TRUE(hasWorking(*coloration, 1));
        }
        if (!failed) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(hasWorking(*coloration, 0));
            EXPECT_TRUE(hasWorking(*coloration, 1));
            succeeded = true;
            continue;
        }
        EXPECT_LE(result, 0);
        if (result == -108 && hasWorking(*coloration, 0) && !hasWorking(*coloration, 1))
            sawPartial = true;
    }
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(sawPartial);
}

} // namespace
