#pragma once

// The stand-in host's settings, also read from a `key = value` text (one a
// line, '#' starts a comment). Unknown keys and bad values are errors.

#include "qelsdk/SPTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qelhost {

struct HostConfig {
    uint32_t version = 0x150000;            // major << 16 | minor << 8 | fix
    std::string applicationName = "Qel Host";
    uint32_t rulerUnit = 0x52725078;        // 'RrPx'
    std::string rulerUnitId;                // a unit known only by its string identifier ("rulerMm"), else empty
    std::string brightness = "kPanelBrightnessMediumGray";
    std::string workingRGB = "sRGB IEC61966-2.1";
    std::string workingCMYK = "Coated FOGRA39 (ISO 12647-2:2004)";
    bool workingRGBIsMonitor = false;
    int32_t tileSize = 128;
    bool canTranspose = true;
    bool canFinalize = true;
    bool strictOwnership = false;
    bool nestedNotification = false;
    bool filterRefusal = true;
    bool formatFallbackQhd = false;
    bool exclusiveToolkit = true;  // one wx bundle started at a time
    // A save through a format asks for the format's dialog (play option
    // "display"); otherwise the save is scripted and shows none.
    bool formatDialogs = false;
    std::vector<std::string> pluginFolders;
    // The plug-ins the host ships (its hidden filters), registered before
    // the first play as the image editor registers the plug-ins of its own
    // installation; empty: none ("shippedPlugins=").
    std::string shippedPlugins = defaultShippedPlugins();
    uint32_t modeReportOverride = 0; // answered for 'Md  ' when not 0 ('RGBF', 'GryX', ...)
    // The unit path anchors are answered in: '#Pxl' pixels, '#Prc' percent of
    // the document's width or height, '#Rlt' points ("pathUnit=#Prc").
    uint32_t pathUnit = FourCC("#Pxl");

    // The folder of the installation's own plug-ins, as built.
    static std::string defaultShippedPlugins();

    // Applies one `key=value` setting; throws HostError -50 for an unknown
    // key or a bad value.
    void set(const std::string& key, const std::string& value);
    // Applies every line of a `key = value` text.
    void parse(const std::string& text);
};

} // namespace qelhost
