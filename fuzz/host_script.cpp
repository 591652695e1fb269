// Scripts of the headless host come from users: splitting them into
// commands must survive any text, and so must playing them. The commands
// are played on a document this target makes (CMYK, two layers, an alpha
// channel, a resource), so the services between plug-ins get addresses,
// rectangles and masks from the script as they would from a user's file.
// Commands that reach files or plug-in folders (open, save, export, journal,
// resource, plugins, config, file) and plays that carry a file alias are
// left out: the target touches nothing outside the process. So are new
// documents and the plays that size one (make, canvas and image size): a
// user may ask for a document of gigabytes, which is no fault to find.
#include "HostError.h"
#include "ResourceBlocks.h"
#include "Script.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

bool playable(const qelhost::ScriptCommand& c)
{
    static const std::set<std::string> verbs = {"play",  "expect",    "clock", "abort",  "popup", "alert",
                                                "modifiers", "track", "timers", "picker", "lend"};
    if (c.words.empty() || !verbs.count(c.words[0]))
        return false;
    static const char* const refused[] = {"alias", "Mk  ", "make", "CnvS", "canvasSize", "ImgS", "imageSize"};
    for (const std::string& w : c.raw)
        for (const char* r : refused)
            if (w.find(r) != std::string::npos)
                return false;
    return true;
}

void makeDocument(qelhost::Host& host)
{
    qelhost::Document& doc = host.newDocument("Fuzz", qelhost::ImageMode::CMYK, 8, 16, 12, 72);
    doc.targetLayers = {doc.addLayer("Upper", false).id};
    qelhost::AlphaChannel a;
    a.name = "Alpha 1";
    a.alphaID = doc.nextAlphaId++;
    a.colorIndicates = FourCC("MskA");
    a.plane = std::make_shared<qelhost::Plane>(16, 12, 8, 0);
    doc.alphas.push_back(std::move(a));
    qelhost::addResource(host, doc, FourCC("Trap"), "settings");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<qelhost::ScriptCommand> commands;
    try {
        commands = qelhost::parseScript(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const qelhost::HostError&) {
        return 0; // a script that does not split is refused as a whole
    }
    std::vector<qelhost::ScriptCommand> plays;
    for (qelhost::ScriptCommand& c : commands)
        if (playable(c))
            plays.push_back(std::move(c));
    if (plays.empty())
        return 0;
    qelhost::Host host;
    makeDocument(host);
    // Each command is run on its own, so one that fails (an answer, not a
    // fault) does not keep the later ones from playing.
    qelhost::ScriptRunner runner(host);
    for (const qelhost::ScriptCommand& c : plays) {
        std::ostringstream errors;
        runner.run({c}, errors);
    }
    return 0;
}
