// The channel names and display options, the plug-in resources and the
// host's layers block of a file's resource blocks come from outside files; the readers must stay
// within the bytes whatever they claim, and layers that do not match the
// pixels opened are left out.
#include "EngineDisplayInfo.h"
#include "EngineLayers.h"
#include "EngineResources.h"
#include "VipsIO.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const std::string& name : qelhost::extraChannelNames(data, size))
        if (name.size() > 255)
            __builtin_trap();
    qelhost::Document doc;
    std::vector<qelhost::AlphaChannel> alphas;
    for (int i = 0; i < 3; ++i)
        alphas.push_back(doc.newAlphaChannel(std::make_shared<qelhost::Plane>(1, 1, 8, 255)));
    qelhost::applyDisplayInfo(data, size, alphas);
    for (const qelhost::AlphaChannel& a : alphas)
        if (a.opacity < 0 || a.opacity > 100)
            __builtin_trap();
    const std::string layers = qelhost::readEngineResources(data, size, doc);
    for (const auto& [type, blocks] : doc.resources)
        for (const std::string& b : blocks)
            if (b.size() > size)
                __builtin_trap();
    if (!layers.empty()) {
        // The flat document a 2 x 2 gray file opens as.
        doc.width = doc.height = 2;
        doc.mode = qelhost::ImageMode::Gray;
        doc.addBackground(255);
        doc.modeVisible = doc.modeTargeted = {true};
        qelhost::restoreLayers(doc, layers, 0);
    }
    return 0;
}
