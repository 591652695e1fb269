// The format frame's selector table and result codes, inside the host.
#include "HostFixture.h"

#include "STKFormatFrame.h"

#include "qelsdk/PIAbout.h"
#include "qelsdk/PIUGlobals.h"
#include "qelsdk/PIUSuites.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qelhost::testing {
namespace {

// The handlers below are plain functions without captures, so they report through these globals.
int gCalled = 0;
int gDisposed = 0;
const void* gSuite = nullptr;
// The row with null entries ends the table; gSuite receives the suite while a call runs.
TCustomSuiteRow gSuites[] = {{kPSHandleSuite, kPSHandleSuiteVersion2, &gSuite}, {nullptr, 0, nullptr}};

// Does nothing; the record only needs a callback that is present.
OSErr Advance()
{
    return 0;
}

// The handlers are found by selector, with the first entry serving selector 1 and the last one 17.
// Some throw the different kinds of error, some are null, and the first and the last share an
// object to show that globals survive between calls.
const TFormatPlugin kPlugin = {
    {
        [](TFormatGlobals& g) {
            gCalled = 1;
            g.objects[0] = &gCalled;
        },                                                               // 1: keeps an object
        [](TFormatGlobals&) { throw int16_t(-39); },                     // 2
        [](TFormatGlobals&) { throw uint16_t(0x8001); },                 // 3
        [](TFormatGlobals&) { throw std::runtime_error("not a code"); }, // 4
        nullptr,                                                         // 5: nothing
        [](TFormatGlobals& g) { gCalled = stk::CheckForServices(g) ? 6 : -6; },
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        [](TFormatGlobals& g) { gCalled = g.objects[0] == &gCalled ? 17 : -17; },
    },
    gSuites,
    [](TFormatGlobals& g) {
        ++gDisposed;
        g.objects[0] = nullptr;
    },
};

struct FormatFrame : HostFixture {
    FormatRecord record{};
    BufferProcs buffers{};
    intptr_t data = 0;
    void SetUp() override
    {
        HostFixture::SetUp();
        record.sSPBasic = host().basic();
        record.bufferProcs = &buffers;
        record.advanceState = Advance;
        gCalled = gDisposed = 0;
    }
    void TearDown() override
    {
        // A test may have made its last call without a basic suite, so the host's is put back
        // before the globals and suites are given up. The host itself has to go last.
        sSPBasic = host().basic();
        PIUDisposeGlobals(&data);
        PIUSuitesRelease();
        HostFixture::TearDown();
    }
    int16 Run(int16 selector, intptr_t* globals)
    {
        // A value that no case expects, so a call that fails to set the result is noticed.
        int16 result = 12345;
        stk::PluginRun(kPlugin, selector, &record, globals, &result);
        return result;
    }
};

TEST_F(FormatFrame, SelectorsAndResultCodes)
{
    struct Case {
        int16 selector;
        int16 result;
        int called;
    } cases[] = {
        {1, 0, 1},       {17, 0, 17}, // the globals keep the object between calls
        {5, 0, 0},       {6, 0, 6},       {2, -39, 0}, {3, int16(0x8001), 0}, {4, stk::kErrOtherException, 0},
        {18, -30500, 0}, {-1, -30500, 0},
    };
    for (const Case& c : cases) {
        gCalled = 0;
        EXPECT_EQ(Run(c.selector, &data), c.result) << c.selector;
        EXPECT_EQ(gCalled, c.called) << c.selector;
    }
    // The failed calls released the objects of the call.
    EXPECT_GE(gDisposed, 3);
    EXPECT_EQ(gSuite, nullptr); // the suite table is released after every call
}

TEST_F(FormatFrame, MissingGlobalsAndServices)
{
    EXPECT_EQ(Run(1, nullptr), -108);
    EXPECT_EQ(gCalled, 0);
    record.bufferProcs = nullptr;
    EXPECT_EQ(Run(6, &data), stk::kErrMissingServices);
    // The handler did run and returns normally, so the error code comes from CheckForServices
    // itself.
    EXPECT_EQ(gCalled, -6);
    // Put back so that the second failure can only come from the missing advanceState.
    record.bufferProcs = &buffers;
    record.advanceState = nullptr;
    EXPECT_EQ(Run(6, &data), stk::kErrMissingServices);
}

TEST_F(FormatFrame, AboutTouchesNoGlobals)
{
    // Selector 0 is passed an AboutRecord in place of the format record.
    AboutRecord about{host().basic(), nullptr};
    int16 result = 1;
    stk::PluginRun(kPlugin, 0, &about, &data, &result);
    EXPECT_EQ(result, 0);
    // The globals handle is still 0: the about call has allocated nothing that would need
    // disposing.
    EXPECT_EQ(data, 0);
    EXPECT_EQ(gSuite, nullptr);
    // Without a basic suite the suite table refuses: 'Parm'.
    about.sSPBasic = nullptr;
    stk::PluginRun(kPlugin, 0, &about, &data, &result);
    // The four-letter code is wider than the result, so only its lower 16 bits arrive.
    EXPECT_EQ(result, int16(0x726D /* 'rm', the low half of 'Parm' */));
}

} // namespace
} // namespace qelhost::testing
