// Filter bundles: the filter record over the target document (its ports in
// the document description, the play's descriptor as a handle) and the
// selectors prepare, start and finish. The reply is the descriptor handle
// the filter leaves behind.

#include "Runs.h"

#include "../LentMergedImage.h"
#include "../suites/CallbackRecords.h"
#include "../suites/Objects.h"
#include "../suites/Suites.h"

#include <algorithm>
#include <list>

namespace qelhost {

PIChannelPort makeDocumentPort(Host& host, PlanePtr plane, bool writable);
PIChannelPort makeLentMergedPort(Host& host, std::shared_ptr<LentMergedImage> image, size_t channel);

namespace {

const char* modeName(ImageMode m)
{
    switch (m) {
    case ImageMode::Bitmap: return "Bitmap";
    case ImageMode::Gray: return "Gray";
    case ImageMode::Indexed: return "Indexed";
    case ImageMode::RGB: return "RGB";
    case ImageMode::CMYK: return "CMYK";
    case ImageMode::HSL: return "HSL";
    case ImageMode::HSB: return "HSB";
    case ImageMode::Multichannel: return "Multichannel";
    case ImageMode::Duotone: return "Duotone";
    case ImageMode::Lab: return "Lab";
    }
    return "";
}

// The ports and channel descriptions of one run; gone with it.
struct DocumentDescription {
    Host& host;
    ReadImageDocumentDesc desc{};
    std::list<ReadChannelDesc> channels;
    std::list<std::string> names;
    // The merged image lent to the run, made when first needed; lent for as
    // long as its ports live.
    std::shared_ptr<LentMergedImage> merged;
    std::vector<PIChannelPort> ports;

    // Where a channel's pixels are: its ports, its size and depth.
    struct Source {
        PIChannelPort read = nullptr, write = nullptr;
        int32 width = 0, height = 0, depth = 0;
    };

    explicit DocumentDescription(Host& h) : host(h) {}
    ~DocumentDescription()
    {
        for (PIChannelPort p : ports)
            host.store().remove(p, ObjectKind::Port, "filter run");
        if (merged)
            host.endMergedLoan(*merged);
    }
    PIChannelPort own(PIChannelPort p)
    {
        host.store().setOwner(p, "host");
        ports.push_back(p);
        return p;
    }
    Source document(const PlanePtr& plane, bool writable)
    {
        return Source{own(makeDocumentPort(host, plane, false)),
                      writable ? own(makeDocumentPort(host, plane, true)) : nullptr, plane->width, plane->height,
                      plane->depth};
    }
    void lendMerged(const Document& doc)
    {
        merged = std::make_shared<LentMergedImage>(doc);
        host.lendMerged(*merged);
    }
    Source mergedChannel(size_t channel)
    {
        return Source{own(makeLentMergedPort(host, merged, channel)), nullptr, merged->width(), merged->height(),
                      merged->depth(channel)};
    }
    ReadChannelDesc* add(ReadChannelDesc*& head, const Source& from, int16 type, const std::string& name,
                         bool target, bool shown, uint32 alphaID = 0)
    {
        ReadChannelDesc& c = channels.emplace_back();
        c.minVersion = 0;
        c.maxVersion = 1;
        c.port = from.read;
        c.writePort = from.write;
        c.bounds = VRect{0, 0, from.height, from.width};
        c.depth = from.depth;
        const int32 tile = host.config().tileSize;
        c.tileSize = VPoint{tile, tile};
        c.tileOrigin = VPoint{0, 0};
        c.channelType = type;
        c.name = names.emplace_back(name).c_str();
        c.target = target;
        c.shown = shown;
        c.alphaID = alphaID;
        ReadChannelDesc** tail = &head;
        while (*tail)
            tail = &(*tail)->next;
        *tail = &c;
        return &c;
    }
};

Fixed toFixed(double v) { return Fixed(v * 65536.0 + 0.5); }

int16 clamp16(int32_t v) { return int16(std::min<int32_t>(v, 32767)); }

} // namespace

std::optional<Descriptor> runFilter(Host& host, Bundle& b, const Descriptor& d, uint32_t option)
{
    Document* doc = host.target();
    if (!doc)
        throw HostError(kErrNotAvailable, "a filter needs a target document");
    const auto& modes = b.manifest.modes;
    Layer* layer = doc->targetLayer();
    const bool pixels =
        layer && layer->section == LayerSection::Content && layer->planes.size() == size_t(doc->modeChannelCount());
    if (b.manifest.alwaysEnabled) {
        // Lent the document only: a target without pixels lends none.
        if (!pixels)
            layer = nullptr;
    } else {
        if (!modes.empty() && std::find(modes.begin(), modes.end(), modeName(doc->mode)) == modes.end())
            throw HostError(kErrNotAvailable,
                            b.manifest.name + " does not run on " + modeName(doc->mode) + " documents");
        // A group marker has no pixels to lend, whatever the refusal setting.
        if (layer && !pixels)
            throw HostError(kErrNotAvailable, b.manifest.name + " cannot filter a layer group or a layer without pixels");
        if (!doc->layers.empty() && host.config().filterRefusal &&
            (!layer || doc->targetLayers.size() > 1 || layer->kind != 1))
            throw HostError(kErrNotAvailable, b.manifest.name + " needs one pixel layer as the target");
    }

    DocumentDescription info(host);
    ReadImageDocumentDesc& desc = info.desc;
    desc.minVersion = 0;
    desc.maxVersion = 2;
    desc.imageMode = pluginMode(*doc);
    desc.depth = doc->depth;
    desc.bounds = VRect{0, 0, doc->height, doc->width};
    desc.hResolution = desc.vResolution = toFixed(doc->resolution);
    const int32_t modeChannels = doc->modeChannelCount();
    if (layer) {
        for (int32_t c = 0; c < modeChannels; ++c)
            info.add(desc.targetCompositeChannels, info.document(layer->planes[size_t(c)], true),
                     int16(doc->modeChannelType(c)), doc->modeChannelName(c),
                     doc->modeTargeted.size() > size_t(c) && doc->modeTargeted[size_t(c)],
                     doc->modeVisible.size() > size_t(c) && doc->modeVisible[size_t(c)]);
        if (layer->transparency)
            info.add(desc.targetTransparency, info.document(layer->transparency, true), 16, "Transparency", true,
                     true);
        if (layer->userMask)
            info.add(desc.targetLayerMask, info.document(layer->userMask, true), 17, "Layer Mask", false,
                     layer->userMaskEnabled);
        // Most filters never read the merged image: it is made at the first
        // read of its channels, or before the run first changes what it is
        // made of, so that it is the document as the run started.
        info.lendMerged(*doc);
        for (int32_t c = 0; c < modeChannels; ++c)
            info.add(desc.mergedCompositeChannels, info.mergedChannel(size_t(c)), int16(doc->modeChannelType(c)),
                     doc->modeChannelName(c), false, true);
        // Without a background the merged image has a coverage of its own.
        if (info.merged->channels() > size_t(modeChannels))
            info.add(desc.mergedTransparency, info.mergedChannel(size_t(modeChannels)), 16, "Transparency", false,
                     true);
    }
    for (const AlphaChannel& a : doc->alphas)
        info.add(desc.alphaChannels, info.document(a.plane, true), int16(a.channelType()), a.name, a.targeted,
                 a.visible, a.alphaID);
    if (doc->selection)
        info.add(desc.selection, info.document(doc->selection, true), 19, "Selection", false, false);

    BigDocumentStruct big{};
    big.imageSize32 = VPoint{doc->height, doc->width};
    big.wholeSize32 = big.imageSize32;
    big.floatCoord32 = VPoint{0, 0};
    PIDescriptorParameters params{};
    params.descriptorParametersVersion = 0;
    params.playInfo = int16(option);
    params.recordInfo = 0;
    params.descriptor = reinterpret_cast<PIDescriptorHandle>(newHandle(host, toBinary(d), "host"));
    params.writeDescriptorProcs = writeDescriptorProcs();
    params.readDescriptorProcs = readDescriptorProcs();
    const Handle sent = reinterpret_cast<Handle>(params.descriptor);
    const uint64_t sentSerial = host.store().serialOf(sent);

    FilterRecord r{};
    fillHostProcs(host, b, r);
    r.imageSize = Point{clamp16(doc->height), clamp16(doc->width)};
    r.wholeSize = r.imageSize;
    r.planes = int16(modeChannels + (layer && layer->transparency ? 1 : 0));
    r.imageMode = int16(desc.imageMode);
    r.imageHRes = r.imageVRes = desc.hResolution;
    r.depth = doc->depth;
    r.descriptorParameters = &params;
    r.documentInfo = &desc;
    r.bigDocumentData = &big;
    Handle icc = doc->icc.empty() ? nullptr : newHandle(host, doc->icc, "host");
    r.iCCprofileData = icc;
    r.iCCprofileSize = int32(doc->icc.size()) + host.profileSizeSkew;

    int16_t result = 0;
    const size_t unshown = host.responders().unshownDialogs.size();
    {
        Host::BundleCall call(host, b);
        for (int16 selector : {int16(filterSelectorPrepare), int16(filterSelectorStart), int16(filterSelectorFinish)})
            if ((result = callSelector(host, b, selector, &r)) != 0)
                break;
    }
    if (icc && host.store().alive(icc))
        disposeHandle(host, icc, "filter run");
    // The descriptor the filter leaves is the reply; the one sent is the host's to free.
    const auto left =
        takeDescriptorHandle(host, sent, sentSerial, reinterpret_cast<Handle>(params.descriptor), true);
    failOnUnshownDialog(host, unshown);
    failOn(result, b, "a filter selector");
    std::optional<Descriptor> reply;
    if (left)
        reply = descriptorFromBinary(*left);
    return reply;
}

} // namespace qelhost
