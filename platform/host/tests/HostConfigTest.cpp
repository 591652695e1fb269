/*
 * Checks that settings text becomes the fields of a HostConfig, that malformed lines throw, and
 * that a host answers queries according to such settings. The first test needs no host, while the
 * second changes the configuration of the fixture's host before it makes a document and asks.
 */
#include "HostFixture.h"

namespace qelhost::testing {
namespace {

TEST(HostSettings, ReadFromKeyValueText)
{
    HostConfig c;
    // Spaces around the equals sign are optional, and a # ends the value even in the middle of a
    // line.
    c.parse("# test host\n"
            "version = 14.2.1\n"
            "tile=64\n"
            "application = Other Host\n"
            "monitorRGB = yes\n"
            "rulerId = rulerMm   # a unit known only by its string identifier\n"
            "modeReport = RGBF   # a mode the host reports for 32-bit documents\n"
            "plugins = /a\nplugins = /b\n"
            "shippedPlugins = /opt/host/Plug-ins\n");
    // One byte for each part: 14 is 0x0E, 2 is 0x02 and 1 is 0x01.
    EXPECT_EQ(c.version, 0x0E0201u);
    EXPECT_EQ(c.tileSize, 64);
    EXPECT_EQ(c.applicationName, "Other Host");
    EXPECT_TRUE(c.workingRGBIsMonitor);
    EXPECT_EQ(c.rulerUnitId, "rulerMm");
    EXPECT_EQ(c.modeReportOverride, FourCC("RGBF"));
    // A repeated key adds a folder and keeps the order of the lines.
    EXPECT_EQ(c.pluginFolders, (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(c.shippedPlugins, "/opt/host/Plug-ins");
    EXPECT_EQ(HostConfig().shippedPlugins, HostConfig::defaultShippedPlugins());
    // Every text goes to a fresh HostConfig, so no case can lean on an earlier one. The part 300
    // would not fit its byte, and RrP is one character short of a four-character code.
    for (const char* bad : {"version = 21", "version = 21.0.300", "tile = 0", "tile = 12x", "strict = maybe",
                            "nothing here", "unknownKey = 1", "ruler = RrP", "rulerId =", "formatFallback = tiff"})
        EXPECT_THROW(HostConfig().parse(bad), HostError) << bad;
}

class HostSettingsInUse : public HostFixture {};

TEST_F(HostSettingsInUse, TheModeReportAndTheWorkingSpacesAreAnswered)
{
    host().config().modeReportOverride = FourCC("RGBF");
    host().config().workingRGBIsMonitor = true;
    rgbDocument(2, 2);
    EXPECT_EQ(enumValue(get(Ref().target("Dcmn")), "Md  "), "RGBF");
    const Descriptor colours =
        *get(Ref().target("capp")).object(host().strings().id("colorSettings"))->descriptor;
    const auto rgb = colours.enumerated(host().strings().id("workingRGB"));
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->value, host().strings().id("monitorRGB"));
}

} // namespace
} // namespace qelhost::testing
