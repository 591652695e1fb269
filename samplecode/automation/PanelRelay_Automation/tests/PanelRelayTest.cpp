// The panel relay bundle in the host: its commands become exactly the
// extension events of the panels, other commands nothing, and its menu run
// shows the window and answers the cancel code.

#include "HostFixture.h"
#include "plugins/Bundle.h"

#include "qelsdk/SDKPlugPlug.h"

#include <filesystem>

using namespace qelhost;
using namespace qelhost::testing;

namespace {

constexpr const char* kRelay = "TvexPanelRelay_UniqueString";

class PanelRelay : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        ASSERT_NE(host().bundle("PanelRelayAutomation"), nullptr);
        ASSERT_TRUE(host().bundle("PanelRelayAutomation")->started);
    }
};

// The same plays answered by the bundle or, without it, by the host's
// in-process stand-in (the "standin." run registers no bundle).
class RelayService : public HostFixture {};

TEST_F(RelayService, StopAndStartReachThePanelsInOrder)
{
    rgbDocument(4, 4);
    EXPECT_EQ(play(kRelay, Desc().e("Cmd ", "TCmd", "Stop")), 0);
    EXPECT_EQ(play(kRelay, Desc().e("Cmd ", "TCmd", "Foo ")), 0);
    EXPECT_EQ(play(kRelay, Desc().e("Cmd ", "TCmd", "Strt")), 0);
    const auto& events = host().extensionEvents;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, "qzEvent_PanelStopListening");
    EXPECT_EQ(events[1].type, "qzEvent_PanelStartListening");
    EXPECT_EQ(events[1].data, "Panel start listening plugin message.");
    EXPECT_EQ(events[1].appId, "Message");
    EXPECT_EQ(events[1].scope, 1);
}

TEST_F(PanelRelay, StopAndStartDispatchExactlyTheirTwoEvents)
{
    rgbDocument(4, 4);
    EXPECT_EQ(play(kRelay, Desc().e("Cmd ", "TCmd", "Stop")), 0);
    EXPECT_EQ(play(kRelay, Desc().e("Cmd ", "TCmd", "Foo ")), 0);
    // What a caller may add is not read.
    EXPECT_EQ(play(kRelay, Desc().e("Cmd ", "TCmd", "Strt").s("Type", "other").i("Scpe", 7)), 0);
    const auto& events = host().extensionEvents;
    ASSERT_EQ(events.size(), 2u);
    const struct {
        const char* type;
        const char* data;
    } expected[] = {
        {"qzEvent_PanelStopListening", "Panel stop listening plugin message."},
        {"qzEvent_PanelStartListening", "Panel start listening plugin message."},
    };
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(events[i].type, expected[i].type);
        EXPECT_EQ(events[i].data, expected[i].data);
        EXPECT_EQ(events[i].scope, 1);
        EXPECT_EQ(events[i].appId, "Message");
        EXPECT_FALSE(events[i].extensionId);
    }
}

TEST_F(PanelRelay, WithoutACommandItShowsTheWindowAndAnswersCancelled)
{
    // Played silently all the same: a descriptor without 'Cmd ' keeps the window.
    host().responders().commandDialogs.push_back(true);
    const size_t mark = host().journal().mark();
    EXPECT_EQ(play(kRelay, Desc().i("Othr", 1)), int16_t(-128));
    EXPECT_NE(journalSince(mark).find("cocoa window \"PanelRelayDialogTvex\""), std::string::npos);
    // Its banner, a picture of the bundle.
    EXPECT_NE(journalSince(mark).find("\"bannerView\" \"PanelRelayTvex\""), std::string::npos) << journalSince(mark);
    ASSERT_NE(host().bundle("PanelRelayAutomation"), nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(host().bundle("PanelRelayAutomation")->folder) /
                                                 "Contents/Resources/PanelRelayTvex.png"));
    EXPECT_EQ(host().menu("PanelRelayAutomation"), int16_t(-128));
    EXPECT_TRUE(host().extensionEvents.empty());
}

TEST_F(PanelRelay, TheFrameworkIsTakenByTheHostVersion)
{
    EXPECT_NE(SDKPlugPlug::FrameworkPath(0x0D0100).find("/Frameworks/PlugPlug.framework/PlugPlug"), std::string::npos);
    EXPECT_NE(SDKPlugPlug::FrameworkPath(0x0E0000).find("/Frameworks/PlugPlugOwl.framework/PlugPlugOwl"),
              std::string::npos);
}

TEST_F(PanelRelay, WithoutTheFrameworkACommandDispatchesNothingAndSucceeds)
{
    // Unloaded, the relay comes back on the next play without a start-up,
    // so without its framework.
    host().unload(*host().bundle("PanelRelayAutomation"));
    EXPECT_EQ(play(kRelay, Desc().e("Cmd ", "TCmd", "Stop")), 0);
    EXPECT_TRUE(host().extensionEvents.empty());
}

} // namespace
