// The colorations plug-in's bundle in the host: reload and unload again and
// again in one process, the preference file taken over from the former
// display name, the profile list made when it is missing, and runs played
// with and without dialogs as one history step each.
#include "HostFixture.h"
#include "TempDir.h"
#include "plugins/Runs.h"

#include <qelsdk/PIActions.h>
#include <qelsdk/SPMessages.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

const char* const kEvent = "DeririAutomation_UniqueString";

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ColorationsPlugin : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        _root = std::make_unique<qeltest::TempDir>();
        _env.push_back(std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root->path().string()));
        _env.push_back(std::make_unique<qeltest::ScopedEnv>("QEL_FBL_TRACE", trace().string()));
        HostFixture::SetUp();
        _bundle = host().bundle("DeririAutomation");
        ASSERT_NE(_bundle, nullptr);
    }
    void TearDown() override
    {
        if (_bundle && _bundle->globals) {
            EXPECT_EQ(send(kSPAccessCaller, kSPAccessUnloadSelector), 0);
        }
        if (_bundle)
            _bundle->reloaded = false;
        HostFixture::TearDown();
    }
    fs::path vendorPrefs() const { return _root->path() / "home/.config/Quorvex Software"; }
    fs::path trace() const { return _root->path() / "fbl.trace"; }
    SPErr send(const char* caller, const char* selector)
    {
        SPErr result;
        {
            qelhost::Host::BundleCall call(host(), *_bundle);
            result = qelhost::automationMessage(host(), *_bundle, caller, selector, nullptr);
        }
        if (std::string(caller) == kSPAccessCaller && std::string(selector) == kSPAccessReloadSelector)
            _bundle->reloaded = true;
        if (std::string(caller) == kSPAccessCaller && std::string(selector) == kSPAccessUnloadSelector)
            _bundle->reloaded = false;
        return result;
    }
    std::unique_ptr<qeltest::TempDir> _root;
    std::vector<std::unique_ptr<qeltest::ScopedEnv>> _env;
    qelhost::Bundle* _bundle = nullptr;
};

TEST_F(ColorationsPlugin, ReloadsAndUnloadsAgainAndAgainTakingOverTheFormerPreferences)
{
    fs::create_directories(vendorPrefs());
    const std::string former =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Preferences><Colorations><LayoutPath>/x.lyt</LayoutPath></Colorations></Preferences>\n";
    std::ofstream(vendorPrefs() / "q\xC3\xA8l Colorations.xprf") << former;
    const fs::path prefs = vendorPrefs() / "Qz Colorations.xprf";
    ASSERT_EQ(send(kSPInterfaceCaller, kSPInterfaceStartupSelector), 0);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(send(kSPAccessCaller, kSPAccessReloadSelector), 0) << round;
        EXPECT_TRUE(fs::exists(prefs)) << round;
        EXPECT_TRUE(fs::exists(vendorPrefs() / "TvexProfiles_8.5.xml")) << round;
        // A run between reload and unload finds every object made anew.
        rgbDocument(8, 8, 72, "Design.psd");
        const size_t mark = host().journal().mark();
        EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 2), 0) << round;
        EXPECT_EQ(host().journal().matching("history begin").size(), size_t(round + 1));
        EXPECT_NE(journalSince(mark).find("history end \"DeririAutomation\" 0"), std::string::npos)
            << journalSince(mark);
        ASSERT_EQ(send(kSPAccessCaller, kSPAccessUnloadSelector), 0) << round;
        // Unload wrote the preference file; the run kept the stored layout path.
        EXPECT_NE(readAll(prefs).find("/x.lyt"), std::string::npos) << round;
    }
    EXPECT_EQ(readAll(trace()), "init\nshutdown\ninit\nshutdown\ninit\nshutdown\n");
}

TEST_F(ColorationsPlugin, ASilentRunIsOneHistoryStepAndPlaysNoRelay)
{
    qelhost::Document& doc = rgbDocument(16, 12, 150, "Design.psd");
    const size_t mark = host().journal().mark();
    qelhost::Descriptor given;
    given.put(K("Valu"), qelhost::Item::integer(7));
    std::optional<qelhost::Descriptor> reply;
    ASSERT_EQ(play(kEvent, given, 2, &reply), 0);
    // A successful run records an empty descriptor.
    EXPECT_TRUE(!reply || reply->items.empty());
    EXPECT_EQ(host().journal().matching("history begin").size(), 1u);
    EXPECT_TRUE(host().extensionEvents.empty());
    const auto cocf = resources(doc, "cocf");
    ASSERT_EQ(cocf.size(), 1u);
    EXPECT_EQ(cocf[0].size(), 573u);
    EXPECT_EQ(cocf[0].substr(0, 4), std::string("\x00\x02\x00\x00", 4));
    EXPECT_EQ(readAll(trace()), "init\nshutdown\n");
    EXPECT_EQ(journalSince(mark).find("qzEvent_Panel"), std::string::npos);
}

TEST_F(ColorationsPlugin, ARunWithDialogsStopsAndRestartsTheRelay)
{
    rgbDocument(16, 12, 150, "Design.psd");
    // The main dialog is not there yet: the run ends as cancelled.
    EXPECT_NE(play(kEvent, qelhost::Descriptor(), 1), 0);
    ASSERT_EQ(host().extensionEvents.size(), 2u);
    EXPECT_EQ(host().extensionEvents[0].type, "qzEvent_PanelStopListening");
    EXPECT_EQ(host().extensionEvents[1].type, "qzEvent_PanelStartListening");
    EXPECT_EQ(readAll(trace()), "init\nshutdown\n");
}

} // namespace
