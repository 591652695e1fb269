// Making, closing, selecting and duplicating documents; the selection.

#include "Commands.h"
#include "EmbeddedProfile.h"
#include "ResourceBlocks.h"

#include <cmath>

namespace qelhost {

namespace {

// Points to pixels, rounded half away from zero.
int32_t pixelsOfPoints(double points, double resolution)
{
    // There are 72 points to the inch: 100 points at 300 pixels per inch are 416.67 pixels, and
    // 417.17 after adding the half, which truncates to 417.
    const double px = points / 72.0 * resolution;
    return int32_t(px >= 0 ? std::trunc(px + 0.5) : std::trunc(px - 0.5));
}
} // namespace

// An unlisted class gives nullopt, which callers turn into an error of their own. Duotone has no
// entry, so no caller can ask for it by class.
std::optional<ImageMode> modeFromClass(uint32_t cls)
{
    switch (cls) {
    case FourCC("RGBM"):
        return ImageMode::RGB;
    case FourCC("CMYM"):
        return ImageMode::CMYK;
    case FourCC("LbCM"):
        return ImageMode::Lab;
    case FourCC("Grys"):
        return ImageMode::Gray;
    case FourCC("BtmM"):
        return ImageMode::Bitmap;
    case FourCC("IndC"):
        return ImageMode::Indexed;
    case FourCC("MltC"):
        return ImageMode::Multichannel;
    case FourCC("HSBM"):
        return ImageMode::HSB;
    case FourCC("HSLC"): // the class the plug-ins send for HSL
    case FourCC("HSLM"):
        return ImageMode::HSL;
    default:
        return std::nullopt;
    }
}

// These codes are the enumerated values, not the classes that modeFromClass reads: RGB is 'RGBC'
// here and 'RGBM' there. The two sets must not be mixed, although a few codes such as 'Grys' occur
// in both.
uint32_t modeEnumeration(ImageMode mode)
{
    switch (mode) {
    case ImageMode::Bitmap:
        return FourCC("Btmp");
    case ImageMode::Gray:
        return FourCC("Grys");
    case ImageMode::Indexed:
        return FourCC("Indl");
    case ImageMode::RGB:
        return FourCC("RGBC");
    case ImageMode::CMYK:
        return FourCC("ECMY");
    case ImageMode::Lab:
        return FourCC("LbCl");
    case ImageMode::Multichannel:
        return FourCC("Mlth");
    case ImageMode::Duotone:
        return FourCC("Dtn ");
    case ImageMode::HSB:
        return FourCC("HSBC");
    case ImageMode::HSL:
        return FourCC("HSLC");
    }
    return 0;
}

Reply makeDocument(Host& h, const Descriptor& d)
{
    const ObjectValue* nw = d.object(FourCC("Nw  "));
    if (!nw)
        throw HostError(kErrKeyMissing, "no 'Nw  ' object");
    const Descriptor& o = *nw->descriptor;
    const double resolution = o.real(FourCC("Rslt")).value_or(72.0);
    // Written as a negation so that NaN is refused too, since every comparison with NaN is false.
    if (!(resolution > 0) || resolution > 100000)
        throw HostError(kErrParam, "bad resolution");
    // New-document sizes come as points whatever their unit says.
    const auto w = o.real(FourCC("Wdth")), ht = o.real(FourCC("Hght"));
    if (!w || !ht)
        throw HostError(kErrKeyMissing, "a new document needs 'Wdth' and 'Hght'");
    ImageMode mode = ImageMode::RGB;
    if (o.find(FourCC("Md  "))) {
        const auto m = modeFromClass(*o.classValue(FourCC("Md  ")));
        if (!m)
            throw HostError(kErrParam, "unknown document mode");
        mode = *m;
    }
    // Without 'Dpth' a bitmap gets 1 bit and the other modes 8.
    const int32_t depth = o.integer(FourCC("Dpth")).value_or(mode == ImageMode::Bitmap ? 1 : 8);
    bool transparent = false;
    if (o.find(FourCC("Fl  ")))
        transparent = o.enumerated(FourCC("Fl  "))->value == FourCC("Trns");
    std::string title = o.text(FourCC("Nm  ")).value_or("");
    // The number is the count of the host's documents plus one, so with two present the title is
    // "Untitled-3".
    if (title.empty())
        title = "Untitled-" + std::to_string(h.documents().size() + 1);
    Document& doc = h.newDocument(title, mode, depth, pixelsOfPoints(*w, resolution),
                                  pixelsOfPoints(*ht, resolution), resolution, transparent);
    // A profile name in the descriptor replaces the one the new document came with, unless the
    // host is set to ignore such names. The old profile data is cleared before EmbedWorkingProfile
    // runs, so that it cannot stay behind under the new name.
    if (const auto profile = o.text(h.strings().id("profile"));
        profile && !h.newDocumentsIgnoreProfileNames) {
        doc.profileName = *profile;
        doc.icc.clear();
        EmbedWorkingProfile(doc);
    }
    return std::nullopt;
}

Reply closeDocument(Host& h, const Descriptor& d)
{
    // Without 'null' the current target document is the one closed.
    Document& doc = d.find(FourCC("null")) ? resolveDocument(h, nullReference(d), 0) : h.requireTarget();
    h.close(doc.id);
    return std::nullopt;
}

Reply selectDocument(Host& h, const Descriptor& d)
{
    h.select(resolveDocument(h, nullReference(d), 0).id);
    return std::nullopt;
}

// The source is resolved first, so a bad reference fails before a dialog appears, and the dialog
// is answered before anything is cloned. Only option 1 yields a reply, with the name and id of the
// copy.
Reply duplicateDocument(Host& h, const Descriptor& d, uint32_t option)
{
    Document& source = resolveDocument(h, nullReference(d), 0);
    // A cancelled dialog duplicates nothing and gives no reply.
    if (option == 1 && !h.responders().commandDialog())
        return std::nullopt;
    auto copy = source.clone();
    copy->title = d.text(FourCC("Nm  ")).value_or(source.title + " copy");
    // An empty path makes saveDocument refuse to save the copy in place, which keeps it from
    // overwriting the file of its source.
    copy->path.clear();
    copy->dirty = true;
    // Ownership passes to the host here and copy is empty afterwards, so the reply reads from
    // made.
    Document& made = h.adopt(std::move(copy));
    if (option != 1)
        return std::nullopt;
    // The dialog shown with option 1 was confirmed.
    Descriptor reply;
    reply.put(FourCC("Nm  "), Item::text(made.title));
    reply.put(FourCC("DocI"), Item::integer(int32_t(made.id)));
    return reply;
}

// A selection is a canvas-sized plane of 8 bits, whatever the depth of the document, and a null
// pointer means that nothing is selected.
Reply setSelection(Host& h, const Descriptor& d)
{
    Document& doc = resolveDocument(h, nullReference(d), 1);
    const auto to = d.enumerated(FourCC("T   "));
    if (!to)
        throw HostError(kErrNotAvailable, "only all or nothing can be selected");
    if (to->value == FourCC("Al  "))
        doc.selection = std::make_shared<Plane>(doc.width, doc.height, 8, 255);
    else if (to->value == FourCC("None"))
        doc.selection.reset();
    else
        throw HostError(kErrParam, "unknown selection");
    return std::nullopt;
}

// Takes back the newest step of the target document. The step is gone from the history afterwards
// and no redo entry is made. Only the parts the step recorded are restored.
Reply undoStep(Host& h)
{
    Document& doc = h.requireTarget();
    if (doc.history.empty())
        throw HostError(kErrNotAvailable, "nothing to undo");
    // The step is moved out before pop_back, which destroys the element that back() refers to.
    HistoryStep step = std::move(doc.history.back());
    doc.history.pop_back();
    if (step.resourcesBefore) {
        // Handles into the resources are dropped before the resources are replaced, since they
        // would otherwise refer to the old set.
        dropResourceHandles(h, doc.id, 0);
        doc.resources = std::move(*step.resourcesBefore);
    }
    // Planes are matched to channels by position, which holds only while the count is the same: a
    // step recorded with three alphas restores none when the document now has two. A null entry
    // leaves its channel as it is.
    if (step.alphasBefore && step.alphasBefore->size() == doc.alphas.size())
        for (size_t i = 0; i < doc.alphas.size(); ++i)
            if ((*step.alphasBefore)[i])
                doc.alphas[i].plane = (*step.alphasBefore)[i];
    h.journal().add("undo \"" + step.name + "\"");
    return std::nullopt;
}

} // namespace qelhost
