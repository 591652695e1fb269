/*
 * Checks how the extension framework is found and loaded, and follows an event from a dispatch
 * call to the host's event list, its journal and a listener. Each test works through its own
 * SDKPlugPlug objects, while the events land in the host that the fixture provides. Order matters:
 * a dispatch before a load or after an unload is answered with kSDKPlugPlugNotLoaded, and a
 * listener hears only what is dispatched between its adding and its removal.
 */
#include "HostFixture.h"

#include "qelsdk/SDKPlugPlug.h"

namespace qelhost::testing {
namespace {

class ExtensionEvents : public HostFixture {};

// The context must point to an int that lives as long as the listener is registered; here it is a
// local of the test.
void countCalls(const PlugPlugEvent*, void* context) { ++*static_cast<int*>(context); }

TEST_F(ExtensionEvents, TheFrameworkIsFoundByTheHostVersion)
{
    EXPECT_NE(SDKPlugPlug::FrameworkPath(0x150000).find("/Frameworks/PlugPlugOwl.framework/PlugPlugOwl"),
              std::string::npos);
    // A version holds major, minor and patch in one byte each, so 0x150000 is 21.0.0 and 0x0D0100
    // is 13.1.0. The dot after the folder name keeps the Owl path from matching here.
    EXPECT_NE(SDKPlugPlug::FrameworkPath(0x0D0100).find("/Frameworks/PlugPlug.framework/PlugPlug"), std::string::npos);
    for (int32 version : {0x0D0100, 0x0E0000, 0x150000}) {
        SDKPlugPlug framework;
        EXPECT_TRUE(framework.Load(version)) << std::hex << version;
    }
    // Nothing loaded: every call answers so, and nothing is recorded.
    SDKPlugPlug none;
    const PlugPlugEvent e{"qzEvent_PanelStopListening", 1, "Message", nullptr, "x"};
    EXPECT_EQ(none.DispatchEvent(&e), kSDKPlugPlugNotLoaded);
    EXPECT_TRUE(host().extensionEvents.empty());
}

TEST_F(ExtensionEvents, TheRelayStandInRecordsTwoEventsInOrder)
{
    SDKPlugPlug framework;
    ASSERT_TRUE(framework.Load(int32(host().config().version)));
    int calls = 0;
    // The listener is bound to the start event alone, so the stop event dispatched first must
    // leave the count at 0.
    ASSERT_EQ(framework.AddEventListener("qzEvent_PanelStartListening", countCalls, &calls), 0);
    const size_t mark = host().journal().mark();
    const PlugPlugEvent stop{"qzEvent_PanelStopListening", 1, "Message", nullptr, "Panel stop listening plugin message."};
    const PlugPlugEvent start{"qzEvent_PanelStartListening", 1, "Message", nullptr,
                              "Panel start listening plugin message."};
    ASSERT_EQ(framework.DispatchEvent(&stop), 0);
    ASSERT_EQ(framework.DispatchEvent(&start), 0);
    ASSERT_EQ(host().extensionEvents.size(), 2u);
    EXPECT_EQ(host().extensionEvents[0].type, "qzEvent_PanelStopListening");
    EXPECT_EQ(host().extensionEvents[0].data, "Panel stop listening plugin message.");
    EXPECT_FALSE(host().extensionEvents[0].extensionId);
    EXPECT_EQ(host().extensionEvents[1].type, "qzEvent_PanelStartListening");
    EXPECT_EQ(host().extensionEvents[1].scope, 1);
    EXPECT_EQ(host().extensionEvents[1].appId, "Message");
    EXPECT_EQ(journalSince(mark),
              "extension qzEvent_PanelStopListening 1 Message \"Panel stop listening plugin message.\"\n"
              "extension qzEvent_PanelStartListening 1 Message \"Panel start listening plugin message.\"");
    // The listener of the start event heard it once.
    EXPECT_EQ(calls, 1);
    // Removal names the same type, function and context as the registration did. The dispatch
    // after it still succeeds, but the count stays at 1.
    EXPECT_EQ(framework.RemoveEventListener("qzEvent_PanelStartListening", countCalls, &calls), 0);
    ASSERT_EQ(framework.DispatchEvent(&start), 0);
    EXPECT_EQ(calls, 1);
    framework.Unload();
    EXPECT_EQ(framework.DispatchEvent(&start), kSDKPlugPlugNotLoaded);
}

} // namespace
} // namespace qelhost::testing
