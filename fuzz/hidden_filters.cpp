// Any plug-in may play the hidden filter bundles with any descriptor: the
// bundles must answer every one (a reply code, or a refusal for an address
// that names no live object) without a fault. The first byte picks the
// bundle ('C': channel pixels; otherwise even: resources, odd: repeat
// pixels), the rest is a descriptor in
// the host's text form; the plays run on one document of the target's own.
#include "Descriptor.h"
#include "Host.h"
#include "HostError.h"
#include "ResourceBlocks.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

qelhost::Host& host()
{
    static qelhost::Host* h = [] {
        auto* made = new qelhost::Host;
        for (const char* name : {"ResourcesHelper", "RepeatPixelsHelper", "ChannelPixelsHelper"})
            made->addBundle(
                (std::filesystem::path(QEL_HIDDEN_FILTERS) / (std::string(name) + ".plugin")).string());
        qelhost::Document& doc = made->newDocument("Fuzz", qelhost::ImageMode::RGB, 8, 16, 12, 72);
        doc.targetLayers = {doc.addLayer("Upper", false).id};
        qelhost::addResource(*made, doc, FourCC("Tst1"), "settings");
        return made;
    }();
    return *h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    qelhost::Descriptor d;
    try {
        d = qelhost::descriptorFromText(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    } catch (const qelhost::HostError&) {
        return 0;
    }
    qelhost::Host& h = host();
    const char* event = data[0] == 'C' ? "TvexRdWrChannelPixels_UniqueString"
                        : data[0] % 2  ? "TvexRdWrRapportPixels_UniqueString"
                                       : "TvexRdWrResources_UniqueString";
    std::optional<qelhost::Descriptor> reply;
    h.play(h.strings().id(event), d, 2, &reply);
    return 0;
}
