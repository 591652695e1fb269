// Making, closing, selecting and duplicating documents; the selection.

#include "Commands.h"

#include <cmath>

namespace qelhost {

namespace {
constexpr uint32_t cc(const char (&t)[5]) { return FourCC(t); }

// Points to pixels, rounded half away from zero.
int32_t pixelsOfPoints(double points, double resolution)
{
    const double px = points / 72.0 * resolution;
    return int32_t(px >= 0 ? std::trunc(px + 0.5) : std::trunc(px - 0.5));
}
} // namespace

std::optional<ImageMode> modeFromClass(uint32_t cls)
{
    switch (cls) {
    case cc("RGBM"):
        return ImageMode::RGB;
    case cc("CMYM"):
        return ImageMode::CMYK;
    case cc("LbCM"):
        return ImageMode::Lab;
    case cc("Grys"):
        return ImageMode::Gray;
    case cc("BtmM"):
        return ImageMode::Bitmap;
    case cc("IndC"):
        return ImageMode::Indexed;
    case cc("MltC"):
        return ImageMode::Multichannel;
    default:
        return std::nullopt;
    }
}

uint32_t modeEnumeration(ImageMode mode)
{
    switch (mode) {
    case ImageMode::Bitmap:
        return cc("Btmp");
    case ImageMode::Gray:
        return cc("Grys");
    case ImageMode::Indexed:
        return cc("Indl");
    case ImageMode::RGB:
        return cc("RGBC");
    case ImageMode::CMYK:
        return cc("ECMY");
    case ImageMode::Lab:
        return cc("LbCl");
    case ImageMode::Multichannel:
        return cc("Mlth");
    case ImageMode::Duotone:
        return cc("Dtn ");
    case ImageMode::HSB:
        return cc("HSBC");
    case ImageMode::HSL:
        return cc("HSLC");
    }
    return 0;
}

Reply makeDocument(Host& h, const Descriptor& d)
{
    const ObjectValue* nw = d.object(cc("Nw  "));
    if (!nw)
        throw HostError(kErrKeyMissing, "no 'Nw  ' object");
    const Descriptor& o = *nw->descriptor;
    const double resolution = o.real(cc("Rslt")).value_or(72.0);
    if (!(resolution > 0) || resolution > 100000)
        throw HostError(kErrParam, "bad resolution");
    // New-document sizes come as points whatever their unit says.
    const auto w = o.real(cc("Wdth")), ht = o.real(cc("Hght"));
    if (!w || !ht)
        throw HostError(kErrKeyMissing, "a new document needs 'Wdth' and 'Hght'");
    ImageMode mode = ImageMode::RGB;
    if (o.find(cc("Md  "))) {
        const auto m = modeFromClass(*o.classValue(cc("Md  ")));
        if (!m)
            throw HostError(kErrParam, "unknown document mode");
        mode = *m;
    }
    const int32_t depth = o.integer(cc("Dpth")).value_or(mode == ImageMode::Bitmap ? 1 : 8);
    bool transparent = false;
    if (o.find(cc("Fl  ")))
        transparent = o.enumerated(cc("Fl  "))->value == cc("Trns");
    std::string title = o.text(cc("Nm  ")).value_or("");
    if (title.empty())
        title = "Untitled-" + std::to_string(h.documents().size() + 1);
    Document& doc = h.newDocument(title, mode, depth, pixelsOfPoints(*w, resolution),
                                  pixelsOfPoints(*ht, resolution), resolution, transparent);
    if (const auto profile = o.text(h.strings().id("profile")))
        doc.profileName = *profile;
    return std::nullopt;
}

Reply closeDocument(Host& h, const Descriptor& d)
{
    Document& doc = d.find(cc("null")) ? resolveDocument(h, nullReference(d), 0) : h.requireTarget();
    h.close(doc.id);
    return std::nullopt;
}

Reply selectDocument(Host& h, const Descriptor& d)
{
    h.select(resolveDocument(h, nullReference(d), 0).id);
    return std::nullopt;
}

Reply duplicateDocument(Host& h, const Descriptor& d, uint32_t option)
{
    Document& source = resolveDocument(h, nullReference(d), 0);
    auto copy = source.clone();
    copy->title = d.text(cc("Nm  ")).value_or(source.title + " copy");
    copy->path.clear();
    copy->dirty = true;
    Document& made = h.adopt(std::move(copy));
    if (option != 1)
        return std::nullopt;
    // The dialog shown with option 1 is confirmed by the headless host.
    Descriptor reply;
    reply.put(cc("Nm  "), Item::text(made.title));
    reply.put(cc("DocI"), Item::integer(int32_t(made.id)));
    return reply;
}

Reply setSelection(Host& h, const Descriptor& d)
{
    Document& doc = resolveDocument(h, nullReference(d), 1);
    const auto to = d.enumerated(cc("T   "));
    if (!to)
        throw HostError(kErrNotAvailable, "only all or nothing can be selected");
    if (to->value == cc("Al  "))
        doc.selection = std::make_shared<Plane>(doc.width, doc.height, 8, 255);
    else if (to->value == cc("None"))
        doc.selection.reset();
    else
        throw HostError(kErrParam, "unknown selection");
    return std::nullopt;
}

} // namespace qelhost
