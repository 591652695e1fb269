/*
 * Turns text settings into HostConfig fields. parse() cuts the text into lines and hands each key
 * and value to set(), which trims both, picks the field by the key and converts the value through
 * flag(), code() or a check of its own. A value that fails its check throws before its field is
 * assigned, so the field keeps what it held. Settings apply in order, and those applied before a
 * failing one stay.
 */
#include "HostConfig.h"

#include "HostError.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace qelhost {

namespace {

std::string trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    // isspace accepts only unsigned char values and EOF, so a negative char has to be cast first.
    // Blank text ends with a equal to b and gives an empty string.
    while (a < b && std::isspace(uint8_t(s[a])))
        ++a;
    while (b > a && std::isspace(uint8_t(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// Matches the lower-case words exactly: "True" or an empty value throws instead of counting as no.
bool flag(const std::string& key, const std::string& v)
{
    if (v == "1" || v == "true" || v == "yes" || v == "on")
        return true;
    if (v == "0" || v == "false" || v == "no" || v == "off")
        return false;
    throw HostError(kErrParam, "setting " + key + ": not a yes or no: " + v);
}

uint32_t code(const std::string& key, const std::string& v)
{
    if (v.size() != 4)
        throw HostError(kErrParam, "setting " + key + ": not a four-character code: " + v);
    // The first character lands in the highest byte: "RrPx" gives 0x52725078.
    return (uint32_t(uint8_t(v[0])) << 24) | (uint32_t(uint8_t(v[1])) << 16) | (uint32_t(uint8_t(v[2])) << 8) |
           uint32_t(uint8_t(v[3]));
}

} // namespace

std::string HostConfig::defaultShippedPlugins()
{
#ifdef QEL_HOST_SHIPPED_PLUGINS
    return QEL_HOST_SHIPPED_PLUGINS;
#else
    return {};
#endif
}

void HostConfig::set(const std::string& rawKey, const std::string& rawValue)
{
    const std::string key = trim(rawKey), v = trim(rawValue);
    if (key == "version") {
        unsigned major = 0, minor = 0, fix = 0;
        char extra = 0;
        // The %c must stay unfilled: "21.0.0" converts three items and gives 0x150000, while
        // "21.0.0b" converts four and is refused. Each part stops at 255 so that it fits its own
        // byte.
        if (std::sscanf(v.c_str(), "%u.%u.%u%c", &major, &minor, &fix, &extra) != 3 || major > 255 || minor > 255 ||
            fix > 255)
            throw HostError(kErrParam, "setting version: not major.minor.fix: " + v);
        version = (major << 16) | (minor << 8) | fix;
    } else if (key == "application") {
        applicationName = v;
    } else if (key == "ruler") {
        rulerUnit = code(key, v);
        // Drops an identifier left by an earlier rulerId; rulerId itself leaves rulerUnit as it
        // was.
        rulerUnitId.clear();
    } else if (key == "rulerId") {
        if (v.empty())
            throw HostError(kErrParam, "setting rulerId: a string identifier");
        rulerUnitId = v;
    } else if (key == "brightness") {
        brightness = v;
    } else if (key == "workingRGB") {
        workingRGB = v;
    } else if (key == "workingCMYK") {
        workingCMYK = v;
    } else if (key == "monitorRGB") {
        workingRGBIsMonitor = flag(key, v);
    } else if (key == "tile") {
        char* end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        // Empty text gives n = 0 with *end at the terminator, so the lower bound is what refuses
        // it; "128k" is refused because *end is the k.
        if (*end || n < 1 || n > 4096)
            throw HostError(kErrParam, "setting tile: not a size from 1 to 4096: " + v);
        tileSize = int32_t(n);
    } else if (key == "canTranspose") {
        canTranspose = flag(key, v);
    } else if (key == "canFinalize") {
        canFinalize = flag(key, v);
    } else if (key == "strict") {
        strictOwnership = flag(key, v);
    } else if (key == "exclusiveToolkit") {
        exclusiveToolkit = flag(key, v);
    } else if (key == "formatDialogs") {
        formatDialogs = flag(key, v);
    } else if (key == "shippedPlugins") {
        shippedPlugins = v;
    } else if (key == "pathUnit") {
        if (v != "#Pxl" && v != "#Prc" && v != "#Rlt")
            throw HostError(kErrParam, "setting pathUnit: #Pxl, #Prc or #Rlt: " + v);
        pathUnit = FourCC(*reinterpret_cast<const char(*)[5]>(v.c_str()));
    } else if (key == "nestedNotification") {
        nestedNotification = flag(key, v);
    } else if (key == "filterRefusal") {
        filterRefusal = flag(key, v);
    } else if (key == "formatFallback") {
        if (v != "qhd" && v != "none")
            throw HostError(kErrParam, "setting formatFallback: qhd or none: " + v);
        formatFallbackQhd = v == "qhd";
    } else if (key == "plugins") {
        pluginFolders.push_back(v);
    } else if (key == "modeReport") {
        // An empty value takes an earlier override away again.
        modeReportOverride = v.empty() ? 0 : code(key, v);
    } else {
        throw HostError(kErrParam, "unknown setting: " + key);
    }
}

void HostConfig::parse(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        if (trim(line).empty())
            continue;
        // The first '=' splits the line, so a value may hold further ones.
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            throw HostError(kErrParam, "settings line " + std::to_string(number) + ": no '='");
        set(line.substr(0, eq), line.substr(eq + 1));
    }
}

} // namespace qelhost
