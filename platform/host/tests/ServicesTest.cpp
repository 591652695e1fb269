#include "HostFixture.h"
#include "services/PassToBundle.h"
#include "suites/Objects.h"
#include "ResourceBlocks.h"

#include "TempDir.h"
#include "ULiveObjects.h"

#include <functional>

namespace qelhost::testing {
namespace {

constexpr const char* kChannelPixels = "TvexRdWrChannelPixels_UniqueString";
constexpr const char* kRelay = "TvexPanelRelay_UniqueString";
constexpr const char* kWatch = "Tvex Qz Rapport Monitor";
constexpr const char* kResources = "TvexRdWrResources_UniqueString";

class Services : public HostFixture {};

TEST_F(Services, ServicesAreAnsweredByEventStringAndATestsServiceComesBeforeTheBundle)
{
    rgbDocument(2, 2);
    // The handler copies the incoming descriptor, since it gets it as const, and adds the option
    // it was called with. Sending 7 with option 2 must therefore bring back both numbers, which
    // shows that input and option reach the service and that its return value becomes the reply.
    host().registerService("QelTestService_UniqueString", [](Host&, const Descriptor& d, uint32_t option) {
        Descriptor r = d;
        r.put(FourCC("Optn"), Item::integer(int32_t(option)));
        return std::optional<Descriptor>(r);
    });
    std::optional<Descriptor> reply;
    ASSERT_EQ(play("QelTestService_UniqueString", Desc().i("Val ", 7), 2, &reply), 0);
    EXPECT_EQ(*reply->integer(code("Val ")), 7);
    EXPECT_EQ(*reply->integer(code("Optn")), 2);
    host().unregisterService("QelTestService_UniqueString");
    EXPECT_EQ(play("QelTestService_UniqueString", Desc()), int16_t(kErrNotAvailable));

    // A registered service is the test's seam in front of a loaded bundle of
    // the same event string; unregistered, the bundle answers again.
    host().loadPlugins();
    host().registerService("QelProbeAutomation_UniqueString",
                           [](Host&, const Descriptor&, uint32_t) -> std::optional<Descriptor> {
                               // A HostError thrown in a service ends the play with that error's
                               // code. The bundle answers the same Echo with 0 further down, so
                               // kErrParam here can only come from the service.
                               throw HostError(kErrParam, "the service ran");
                           });
    EXPECT_EQ(play("QelProbeAutomation_UniqueString", Desc().e("Cmd ", "TCmd", "Echo"), 2, &reply),
              int16_t(kErrParam));
    host().unregisterService("QelProbeAutomation_UniqueString");
    ASSERT_EQ(play("QelProbeAutomation_UniqueString", Desc().e("Cmd ", "TCmd", "Echo"), 2, &reply), 0);
    // The service above throws and never builds a reply, so this key shows that the bundle
    // answered.
    EXPECT_TRUE(reply->find(code("Msgs")));

    // An empty handler makes the plays fail as for a missing plug-in, the
    // built-in stand-ins' and the shipped bundles' alike.
    for (const char* event : {kRelay, kChannelPixels}) {
        host().registerService(event, nullptr);
        EXPECT_EQ(play(event, Desc().e("Cmd ", "TCmd", "Stop")), int16_t(kErrNotAvailable)) << event;
        host().unregisterService(event);
    }
    EXPECT_EQ(play(kRelay, Desc().e("Cmd ", "TCmd", "Stop")), 0);
    EXPECT_EQ(replyCode(kChannelPixels, Desc().e("Cmd ", "TCmd", "Stop")), "Unkn");

    // A service that watches the plays passes them on to the bundle.
    std::vector<uint32_t> seen;
    // The lambda takes event by value because the loop variable moves on, and seen by reference,
    // so the services must be unregistered before seen goes out of scope.
    for (const char* event : {kChannelPixels, kRelay})
        host().registerService(event, [&seen, event](Host& h, const Descriptor& d, uint32_t option) {
            // This dereference relies on the plays below carrying an enumerated Cmd.
            seen.push_back(d.enumerated(code("Cmd "))->value);
            return passToBundle(h, h.strings().id(event), d, option);
        });
    EXPECT_EQ(replyCode(kChannelPixels, Desc().e("Cmd ", "TCmd", "Frob")), "Unkn");
    // No bundle serves the relay here: its stand-in is not a bundle.
    EXPECT_EQ(replyCode(kRelay, Desc().e("Cmd ", "TCmd", "Stop")), "error " + std::to_string(kErrNotAvailable));
    // Both commands are recorded in play order, so the relay's service did run although its play
    // ended in an error.
    EXPECT_EQ(seen, (std::vector<uint32_t>{code("Frob"), code("Stop")}));
    host().unregisterService(kChannelPixels);
    host().unregisterService(kRelay);
}

TEST_F(Services, TheHostRegistersTheHiddenFiltersItShipsBeforeTheFirstPlay)
{
    // The fixture's host has loaded its plug-ins: the shipped bundles are there.
    for (const char* name : {"ChannelPixelsHelper", "RepeatPixelsHelper", "ResourcesHelper"})
        EXPECT_TRUE(host().bundle(name)) << name;
    // The bundles found above come from the default location, not from one the fixture chose.
    EXPECT_EQ(host().config().shippedPlugins, HostConfig::defaultShippedPlugins());
    EXPECT_FALSE(host().config().shippedPlugins.empty());
}

// Each case makes the same two plays on the same selection: the shipped resources filter must do
// its work and the probe filter must be refused. The second play proves that the selection really
// is one that stops an ordinary filter.
TEST_F(Services, TheShippedFiltersRunWhateverTheLayersSelectedWhereAFilterOfALayerIsRefused)
{
    struct Case {
        const char* what;
        std::function<void(Document&)> select;
    };
    const Case cases[] = {
        {"two target layers",
         [](Document& d) { d.targetLayers = {addLayer(d, "A"), addLayer(d, "B")}; }},
        {"a text layer",
         [](Document& d) {
             const uint32_t id = addLayer(d, "Words");
             d.layerById(id)->kind = 3;
             d.targetLayers = {id};
         }},
        {"no target layer", [](Document& d) { d.targetLayers.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Dropping the previous document keeps its selection and its resource out of this case, so
        // the expected count stays 1.
        host().documents().clear();
        Document& doc = rgbDocument(4, 4);
        addResource(host(), doc, FourCC("Tst1"), "one");
        c.select(doc);
        uint64_t count = 0;
        // The filter gets the bare address of count through the descriptor. The lent object, given
        // that address, its kind and its size, has to be in scope during the play.
        const TLiveObject lent(ULiveObjects::kVariable64, &count, sizeof count);
        EXPECT_EQ(replyCode(kResources,
                            Desc().e("Cmd ", "TCmd", "Cont").ptr("Pntr", &count).i("RsTp", int32_t(FourCC("Tst1")))),
                  "OK  ");
        // The filter wrote through the pointer: count began at 0 and the document holds one Tst1
        // resource.
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(replyCode("QelProbeFilter_UniqueString", Desc().e("Cmd ", "TCmd", "Info")),
                  "error " + std::to_string(kErrNotAvailable));
    }
}

// Plain TEST is needed here, because a second Host in a process throws and the fixture already has
// one. The inner braces matter for the same reason: they end the first Host before the next is
// built.
TEST(ShippedPlugins, AHostWithoutItsShippedPluginsSaysSoAtItsFirstPlay)
{
    {
        HostConfig config;
        config.shippedPlugins = "/nonexistent/qel-host-shipped-plugins-nowhere";
        Host h(config);
        h.newDocument("Doc", ImageMode::RGB, 8, 2, 2, 72);
        EXPECT_NE(h.play(h.strings().id(kResources), Descriptor(), 2, nullptr), 0);
        // The failure text has to name the configured directory, whose last word is searched for
        // here.
        EXPECT_NE(h.lastFailure().find("nowhere"), std::string::npos) << h.lastFailure();
        EXPECT_TRUE(h.bundles().empty());
    }
    {
        // Configured empty: none, and a play of their events fails as unknown.
        HostConfig config;
        config.set("shippedPlugins", "");
        Host h(config);
        h.newDocument("Doc", ImageMode::RGB, 8, 2, 2, 72);
        EXPECT_NE(h.play(h.strings().id(kResources), Descriptor(), 2, nullptr), 0);
        EXPECT_TRUE(h.bundles().empty());
    }
}

TEST(ShippedPlugins, APlayThroughTheSuiteWhoseShippedBundleCannotLoadTellsWhichLibraryAndWhy)
{
    // A manifest whose library was never built, as in a build that made
    // a program without the bundles.
    const qeltest::TempDir shipped;
    // The manifest gives only a bare library name. The host looks for it under Contents/Linux in
    // the bundle, the path the failure text is checked for below.
    shipped.write("Broken.plugin/Contents/plugin.props",
                  "kind = filter\nname = Broken\nlibrary = Broken.so\nevent = QelBroken_UniqueString\n");
    HostConfig config;
    config.shippedPlugins = shipped.path().string();
    Host h(config);
    h.newDocument("Doc", ImageMode::RGB, 8, 2, 2, 72);
    const void* suite = nullptr;
    ASSERT_EQ(h.acquireSuite(kPSActionControlSuite, kPSActionControlSuiteVersion, &suite), 0);
    const auto* control = static_cast<const PSActionControlProcs*>(suite);
    PIActionDescriptor reply = nullptr;
    // The event played is not the one Broken declares. Its library still fails the call, because
    // the shipped bundles are loaded at the first play, whatever event that is.
    EXPECT_EQ(control->Play(&reply, h.strings().id(kResources), nullptr, plugInDialogSilent), kErrParam);
    EXPECT_EQ(reply, nullptr);
    ASSERT_TRUE(h.lastError());
    // Only the code crosses the suite's C interface. The details stay with the host and are read
    // from there.
    EXPECT_EQ(h.lastError()->code(), kErrParam);
    const std::string why = h.lastFailure();
    EXPECT_NE(why.find("cannot load " + shipped / "Broken.plugin/Contents/Linux/Broken.so"), std::string::npos)
        << why;
    // This wording is the Linux dynamic loader's own, passed on inside the host's message.
    EXPECT_NE(why.find("Broken.so: cannot open shared object file"), std::string::npos) << why;
    h.releaseSuite(kPSActionControlSuite, kPSActionControlSuiteVersion);
}

TEST_F(Services, TheRelayDispatchesPanelEventsAndTheWatcherKeepsTheRepeatState)
{
    Document& doc = rgbDocument(2, 2);
    EXPECT_EQ(replyCode(kRelay, Desc().e("Cmd ", "TCmd", "Stop")), "none");
    EXPECT_EQ(replyCode(kRelay, Desc().e("Cmd ", "TCmd", "Strt")), "none");
    EXPECT_EQ(replyCode(kRelay, Desc().e("Cmd ", "TCmd", "Foo ")), "none");
    // Three plays gave two events: the unknown command replies like the others but dispatches
    // nothing.
    ASSERT_EQ(host().extensionEvents.size(), 2u);
    EXPECT_EQ(host().extensionEvents[0].type, "qzEvent_PanelStopListening");
    EXPECT_EQ(host().extensionEvents[0].data, "Panel stop listening plugin message.");
    EXPECT_EQ(host().extensionEvents[1].type, "qzEvent_PanelStartListening");
    EXPECT_EQ(host().extensionEvents[1].scope, 1);
    EXPECT_EQ(host().extensionEvents[1].appId, "Message");
    EXPECT_FALSE(host().extensionEvents[1].extensionId);
    EXPECT_EQ(replyCode(kRelay, Desc()), "error " + std::to_string(kErrCancelled));

    struct Case {
        const char* xml;
        bool watching;
    };
    // The order matters, because the watch state carries over from case to case. Case 2 shows that
    // names match in any letter case, and case 3 that a false beside a true gives false. Case 4
    // sets the state back to true so that the last two, which both carry false, can show that a
    // text that does not load or has another root leaves it alone.
    const Case cases[] = {
        {"<object><property id=\"AutoRapport_Active\"><true/></property></object>", true},
        {"<OBJECT><Property ID=\"autorapport_active\"><false/></Property></OBJECT>", false},
        {"<object><property id=\"AutoRapport_Active\"><true/><false/></property></object>", false},
        {"<object><property id=\"AutoRapport_Active\"><true/></property></object>", true},
        {"<object><property id=\"AutoRapport_Active\"><false/>", true}, // does not load
        {"<list><property id=\"AutoRapport_Active\"><false/></property></list>", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replyCode(kWatch, Desc().e("Cmd ", "TCmd", "Writ").s("XRap", c.xml)), "none") << c.xml;
        EXPECT_EQ(host().repeatWatch.watching, c.watching) << c.xml;
    }
    // Six writes to the same document leave one entry, not six.
    ASSERT_EQ(host().repeatWatch.documents.size(), 1u);
    EXPECT_EQ(host().repeatWatch.documents[0], std::make_pair(doc.id, true));
}

} // namespace
} // namespace qelhost::testing
