/*
 * Builds two automation bundles on disk from one probe library and plays their events in turn,
 * watching the reloaded flags and the journal to see which is loaded. The steps build on each
 * other: each play starts from what the one before left loaded.
 */
#include "HostFixture.h"
#include "plugins/Bundle.h"

#include <filesystem>
#include <fstream>

namespace qelhost::testing {
namespace {

// Two toolkit bundles of their own libraries (copies of the automation probe).
class Toolkits : public HostFixture {
protected:
    Bundle& toolkitBundle(const std::string& name)
    {
        namespace fs = std::filesystem;
        const fs::path folder = dir().path() / (name + ".plugin");
        fs::create_directories(folder / "Contents" / "Linux");
        fs::copy_file(fs::path(QEL_HOST_TEST_PLUGINS) / "probe_automation.plugin/Contents/Linux/probe_automation.so",
                      folder / "Contents" / "Linux" / (name + ".so"));
        std::ofstream(folder / "Contents" / "plugin.props")
            << "kind = automation\nname = " << name << "\nevent = " << name << "_UniqueString\ntoolkit = wx\n";
        return host().addBundle(folder.string());
    }
    static Desc echo() { return Desc().e("Cmd ", "TCmd", "Echo"); }
};

TEST_F(Toolkits, OneToolkitBundleRunsAtATime)
{
    Bundle& a = toolkitBundle("WxA");
    Bundle& b = toolkitBundle("WxB");
    ASSERT_EQ(play("WxA_UniqueString", echo()), 0);
    EXPECT_TRUE(a.reloaded);
    // The other one starting unloads the first.
    const size_t mark = host().journal().mark();
    ASSERT_EQ(play("WxB_UniqueString", echo()), 0);
    EXPECT_FALSE(a.reloaded);
    EXPECT_TRUE(b.reloaded);
    // Searching from the mark keeps journal entries made before WxB started from satisfying the
    // check.
    EXPECT_NE(journalSince(mark).find("message WxA \"SP Access\" \"Unload\""), std::string::npos);
    // A toolkit bundle still running refuses another one.
    std::optional<Descriptor> reply;
    // WxB is in the middle of its own command when it plays WxA's event, so it cannot be unloaded
    // to make room. The outer play still returns 0; the refusal travels in the reply.
    ASSERT_EQ(play("WxB_UniqueString",
                   Desc().e("Cmd ", "TCmd", "Call").s("Evnt", "WxA_UniqueString").obj("Args", "Prmt", echo()), 2,
                   &reply),
              0);
    EXPECT_EQ(*reply->integer(code("Rply")), int32_t(kErrNotAvailable));
    EXPECT_FALSE(a.reloaded);
    // Without the guard both may run.
    host().config().exclusiveToolkit = false;
    // WxB is still loaded from the steps above, so starting WxA now leaves both in place.
    ASSERT_EQ(play("WxA_UniqueString", echo()), 0);
    EXPECT_TRUE(a.reloaded && b.reloaded);
}

} // namespace
} // namespace qelhost::testing
