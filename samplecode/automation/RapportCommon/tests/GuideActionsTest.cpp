/*
 * Runs the guide actions against the test host and compares the journal of what was played,
 * character for character, with the expected descriptors. The second test then refuses one host
 * call at a time to check that errors reach the caller.
 */
#include "PlaysFixture.h"

#include "PSGuideActions.h"

namespace qelhost::testing {
namespace {

class GuideActions : public PlaysFixture {};

TEST_F(GuideActions, MakeAndDeleteGuidesWithTheirDescriptors)
{
    rgbDocument(40, 30);
    // Starts at -1 so that the 0 expected below must have been written by the action.
    int32_t result = -1;
    EXPECT_EQ(plays([&] { return PSGuideNew(control(), desc(), 25, FourCC("Vrtc")); }, &result),
              "play 0 plug-in 'Mk  ' 2 {'Nw  ': object('Gd  '){'Pstn': unit('#Pxl',25.0); "
              "'Ornt': enum('Ornt','Vrtc')}} -> 0\n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(plays([&] { return PSGuideDeleteAll(control(), desc(), ref()); }, &result),
              "play 0 plug-in 'Dlt ' 2 {'null': ref[enum('Gd  ','Ordn','Al  ')]} -> 0\n");
    EXPECT_EQ(result, 0);
}

TEST_F(GuideActions, AFailedStepPlaysNothingAndFreesWhatWasMade)
{
    rgbDocument(40, 30);
    // 1: the event descriptor, 2: the guide descriptor, 3 and 4: its items, 5: the object.
    for (uint64_t n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        // The n-th host call is refused with -1715; that code must be returned and the journal
        // stay empty.
        host().failCall = {n, -1715, false};
        int32_t result = 0;
        EXPECT_EQ(plays([&] { return PSGuideNew(control(), desc(), 10, FourCC("Hrzn")); }, &result), "");
        EXPECT_TRUE(host().failCall.fired);
        EXPECT_EQ(result, -1715);
    }
    for (uint64_t n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        host().failCall = {n, -1715, false};
        int32_t result = 0;
        EXPECT_EQ(plays([&] { return PSGuideDeleteAll(control(), desc(), ref()); }, &result), "");
        EXPECT_EQ(result, -1715);
    }
    // Disarms the planted failure, so it cannot refuse later host calls.
    host().failCall = {};
}

} // namespace
} // namespace qelhost::testing
