// Layer commands: make, delete, select (alone, added, removed), locks, the
// user mask's switch, background to a normal layer, rasterize and flatten.
// A command changes nothing when any part of it fails.

#include "Commands.h"
#include "PlaneOps.h"

#include <algorithm>
#include <cmath>

namespace qelhost {

namespace {

// Returns a reference into doc.layers, so it is no longer valid once a layer is inserted or
// erased. Callers that change the list must copy what they need first.
Layer& layerOf(Host& h, Document& doc, const Descriptor& d)
{
    const Reference& r = nullReference(d);
    return resolveLayer(doc, r.elements.front(), h);
}

// Replaces the whole target list, so earlier targets, including ids of layers that are gone, do
// not stay in it.
void makeTarget(Document& doc, uint32_t id) { doc.targetLayers = {id}; }

} // namespace

Reply makeLayer(Host& h, const Descriptor& d)
{
    Document& doc = h.requireTarget();
    if (doc.mode == ImageMode::Multichannel || doc.mode == ImageMode::Bitmap || doc.mode == ImageMode::Indexed)
        throw HostError(kErrNotAvailable, "this mode has no layers");
    const bool below = d.boolean(h.strings().id("below")).value_or(false);
    // New layers go above the target layer (below it when asked), else on top.
    const Layer* target = doc.targetLayer();
    // The position is worked out before addLayer, which may move the layers in memory and leave
    // target dangling. With the target at position 2 the new layer goes to 3, or to 2 when asked
    // below, which pushes the target up to 3.
    size_t at = target ? size_t(doc.layerPosition(target->id)) + (below ? 0 : 1) : doc.layers.size();
    if (below && target && target->background)
        throw HostError(kErrNotAvailable, "nothing goes below the background");
    Layer& made = doc.addLayer("Layer " + std::to_string(doc.nextLayerId), true);
    // addLayer puts the new layer at the end, so it is moved out, taken off the end and inserted
    // again at its place. Moving it out has to come first, because pop_back destroys what made
    // refers to.
    Layer copy = std::move(made);
    doc.layers.pop_back();
    at = std::min(at, doc.layers.size());
    doc.layers.insert(doc.layers.begin() + std::ptrdiff_t(at), std::move(copy));
    makeTarget(doc, doc.layers[at].id);
    doc.dirty = true;
    return std::nullopt;
}

// The target layer copied above itself, with planes of its own, under 'Nm '
// or "<name> copy"; never a background, and the copy becomes the target.
Reply duplicateLayer(Host& h, const Descriptor& d)
{
    Document& doc = h.requireTarget();
    const Layer* target = doc.targetLayer();
    if (!target)
        throw HostError(kErrNoSuchObject, "no target layer");
    // This copies the plane pointers and not the pixels. Until the steps below give the copy
    // planes of its own, painting on one layer would show in the other.
    Layer copy = *target;
    copy.id = doc.nextLayerId++;
    copy.name = d.text(FourCC("Nm  ")).value_or(target->name + " copy");
    copy.background = false;
    for (PlanePtr& p : copy.planes)
        p = std::make_shared<Plane>(*p);
    // A source without transparency, such as a background, gives the copy a fully opaque plane,
    // because the copy is a normal layer.
    copy.transparency = target->transparency ? std::make_shared<Plane>(*target->transparency)
                                             : std::make_shared<Plane>(doc.width, doc.height,
                                                                       doc.depth == 16 ? 16 : 8, 255);
    if (copy.userMask)
        copy.userMask = std::make_shared<Plane>(*copy.userMask);
    // The position is read before the insert, which may move the layers and leave target dangling.
    const size_t at = size_t(doc.layerPosition(target->id)) + 1;
    doc.layers.insert(doc.layers.begin() + std::ptrdiff_t(at), std::move(copy));
    makeTarget(doc, doc.layers[at].id);
    doc.dirty = true;
    return std::nullopt;
}

// Only content layers can go, and one layer must remain; both are checked before anything changes.
// Afterwards no target list or link list still holds the id.
Reply deleteLayer(Host& h, const Descriptor& d)
{
    Document& doc = resolveDocument(h, nullReference(d), 1);
    Layer& l = layerOf(h, doc, d);
    if (l.section != LayerSection::Content)
        throw HostError(kErrNotAvailable, "groups are not deleted");
    if (doc.layers.size() == 1)
        throw HostError(kErrNotAvailable, "the last layer stays");
    // l refers to the element about to be erased, so the id is copied out first.
    const uint32_t id = l.id;
    const int32_t pos = doc.layerPosition(id);
    doc.layers.erase(doc.layers.begin() + pos);
    doc.targetLayers.erase(std::remove(doc.targetLayers.begin(), doc.targetLayers.end(), id), doc.targetLayers.end());
    // Links are kept as ids in each layer, so the deleted id has to be taken out of every
    // remaining one.
    for (Layer& other : doc.layers)
        other.linked.erase(std::remove(other.linked.begin(), other.linked.end(), id), other.linked.end());
    if (doc.targetLayers.empty()) {
        // The layer below becomes the target, as an editor does.
        const size_t below = size_t(std::max(0, pos - 1));
        // Deleting position 3 makes position 2 the target, and deleting position 0 makes the new
        // bottom layer the target. The list is not empty here, since a single layer was refused
        // above.
        makeTarget(doc, doc.layers[std::min(below, doc.layers.size() - 1)].id);
    }
    doc.dirty = true;
    return std::nullopt;
}

// Works on the list of target ids: no modifier makes the layer the sole target, while the two
// modifiers add it or take it out. A layer taken out returns early, so 'MkVs' has no effect on it.
Reply selectLayer(Host& h, const Descriptor& d)
{
    Document& doc = resolveDocument(h, nullReference(d), 1);
    Layer& l = layerOf(h, doc, d);
    StringIds& s = h.strings();
    uint32_t modifier = 0;
    if (const auto m = d.enumerated(s.id("selectionModifier")))
        modifier = m->value;
    auto& t = doc.targetLayers;
    t.erase(std::remove(t.begin(), t.end(), l.id), t.end());
    if (modifier == s.id("removeFromSelection"))
        return std::nullopt;
    // The id was removed above, so a layer that was already a target is not listed twice but moves
    // to the end.
    if (modifier == s.id("addToSelection"))
        t.push_back(l.id);
    else if (modifier == 0)
        t = {l.id};
    else
        throw HostError(kErrParam, "unknown selection modifier");
    // 'MkVs' true also shows the layer; false or absent keeps its visibility.
    if (d.boolean(FourCC("MkVs")).value_or(false))
        l.visible = true;
    return std::nullopt;
}

Reply setLayer(Host& h, const Descriptor& d)
{
    Document& doc = resolveDocument(h, nullReference(d), 1);
    Layer& l = layerOf(h, doc, d);
    const ObjectValue* to = d.object(FourCC("T   "));
    if (!to)
        throw HostError(kErrKeyMissing, "no 'T   ' object");
    const Descriptor& o = *to->descriptor;
    StringIds& s = h.strings();
    // All changes go to this copy, which replaces the layer only after the last check. An error on
    // the way, such as a mask switch without a mask, therefore leaves the layer with its old locks
    // too.
    Layer changed = l;
    if (const ObjectValue* lk = o.find(s.id("layerLocking")) ? o.object(s.id("layerLocking")) : nullptr) {
        const Descriptor& locks = *lk->descriptor;
        // 'protectNone' is handled before the single locks, so these can still set one in the same
        // command: with protectNone and protectPosition both true, only the position ends up
        // locked.
        if (locks.boolean(s.id("protectNone")).value_or(false))
            changed.protectTransparency = changed.protectPosition = changed.protectComposite = changed.protectAll = false;
        const std::pair<const char*, bool Layer::*> keys[] = {
            {"protectTransparency", &Layer::protectTransparency},
            {"protectPosition", &Layer::protectPosition},
            {"protectComposite", &Layer::protectComposite},
            {"protectAll", &Layer::protectAll},
        };
        // A key that is absent leaves its lock as it was; false clears it.
        for (const auto& [key, field] : keys)
            if (const auto v = locks.boolean(s.id(key)))
                changed.*field = *v;
    }
    if (const auto m = o.boolean(FourCC("UsrM"))) {
        if (!l.hasUserMask)
            throw HostError(kErrNotAvailable, "the layer has no user mask");
        changed.userMaskEnabled = *m;
    }
    if (const auto n = o.text(FourCC("Nm  ")))
        changed.name = *n;
    // The presence of one of these keys is enough to convert the background. Lock and mask
    // settings alone leave it a background.
    if (l.background && (o.find(FourCC("Nm  ")) || o.find(FourCC("Opct")) || o.find(FourCC("Md  ")))) {
        // The background becomes a normal layer: it gains a transparency, fully opaque.
        changed.background = false;
        // Every byte 0xFF: fully opaque at 8 and at 16 bits.
        changed.transparency = std::make_shared<Plane>(doc.width, doc.height, doc.depth == 16 ? 16 : 8, 255);
    }
    l = std::move(changed);
    doc.dirty = true;
    return std::nullopt;
}

Reply rasterizeLayer(Host& h, const Descriptor& d)
{
    Document& doc = resolveDocument(h, nullReference(d), 1);
    doc.rasterize(layerOf(h, doc, d));
    doc.dirty = true;
    return std::nullopt;
}

// Replaces all layers with one background made of the merged image; hidden content and layer masks
// cannot be got back from the result.
Reply flattenImage(Host& h, const Descriptor&)
{
    Document& doc = h.requireTarget();
    if (doc.mode == ImageMode::Multichannel)
        throw HostError(kErrNotAvailable, "a multichannel document has no layers");
    // The merge reads the layers, so it has to run before they are cleared.
    std::vector<PlanePtr> planes = doc.mergedCopy();
    Layer bg;
    bg.id = doc.nextLayerId++;
    bg.name = "Background";
    bg.background = true;
    bg.planes = std::move(planes);
    doc.layers.clear();
    doc.layers.push_back(std::move(bg));
    makeTarget(doc, doc.layers.front().id);
    doc.dirty = true;
    return std::nullopt;
}

// Serves both 'move' and 'Trnf'. The reference only picks the document: what moves is every target
// layer, not just the one named. When both offset keys are present, 'T   ' wins.
Reply translateLayers(Host& h, const Descriptor& d)
{
    Document& doc = resolveDocument(h, nullReference(d), 1);
    const ObjectValue* to = d.find(FourCC("T   ")) ? d.object(FourCC("T   ")) : nullptr;
    const ObjectValue* ofst = d.find(FourCC("Ofst")) ? d.object(FourCC("Ofst")) : nullptr;
    const ObjectValue* offset = to ? to : ofst;
    if (!offset)
        throw HostError(kErrKeyMissing, "a layer move needs an offset");
    // Scaling and rotation are refused outright, since ignoring them would carry out only half of
    // the transform.
    for (const char* other : {"Wdth", "Hght", "Angl"})
        if (d.find(code4(other)))
            throw HostError(kErrNotAvailable, "only translations are carried out");
    // A missing axis counts as 0. Fractions are rounded half away from zero, so 2.5 gives 3 and
    // -2.5 gives -3.
    const auto px = [&](const char* k) {
        const auto u = offset->descriptor->unitFloat(code4(k));
        if (u && u->unit != FourCC("#Pxl"))
            throw HostError(kErrNotAvailable, "offsets are given in pixels");
        return int32_t(std::lround(u ? u->value : 0));
    };
    const int32_t dx = px("Hrzn"), dy = px("Vrtc");
    std::vector<Layer*> moving;
    // All targets are checked before one is moved, so a single locked layer stops the whole
    // command with nothing shifted. Layers that are not content are checked for locks but not
    // moved, and ids without a layer are skipped.
    for (uint32_t id : doc.targetLayers)
        if (Layer* l = doc.layerById(id)) {
            if (l->background || l->protectPosition || l->protectAll)
                throw HostError(kErrNotAvailable, "a locked layer or the background does not move");
            if (l->section == LayerSection::Content)
                moving.push_back(l);
        }
    // Canvas-sized layers: what leaves the canvas is lost, what comes in is uncovered.
    for (Layer* l : moving) {
        // The uncovered edge is filled to suit each plane: white in the colour planes, 0 in the
        // transparency so the edge is see-through, and 255 in the mask so it hides nothing.
        for (size_t c = 0; c < l->planes.size(); ++c)
            l->planes[c] = recanvas(*l->planes[c], doc.width, doc.height, dx, dy, doc.whiteSample(int32_t(c)));
        if (l->transparency)
            l->transparency = recanvas(*l->transparency, doc.width, doc.height, dx, dy, 0);
        // A mask that is not linked stays where it is while the pixels move beneath it.
        if (l->userMask && l->userMaskLinked)
            l->userMask = recanvas(*l->userMask, doc.width, doc.height, dx, dy, 255);
    }
    doc.dirty = true;
    return std::nullopt;
}

// The mask goes to the target layer of the target document, whatever the descriptor refers to. The
// checks refuse a background, a group and a layer that has a mask already, so an existing mask is
// not overwritten.
Reply makeUserMask(Host& h, const Descriptor& d)
{
    Document& doc = h.requireTarget();
    Layer* l = doc.targetLayer();
    if (!l || l->background || l->section != LayerSection::Content)
        throw HostError(kErrNotAvailable, "the target layer cannot have a user mask");
    if (l->hasUserMask)
        throw HostError(kErrNotAvailable, "the layer has a user mask already");
    // 'RvlA' reveals all; 'HdAl' hides all.
    const auto using_ = d.enumerated(FourCC("Usng"));
    // Only 'HdAl' fills with 0; a missing 'Usng' or another value reveals all.
    const uint8_t fill = using_ && using_->value == FourCC("HdAl") ? 0 : 255;
    // The mask has 8 bits even in a 16-bit document, unlike the transparency plane.
    l->userMask = std::make_shared<Plane>(doc.width, doc.height, 8, fill);
    l->hasUserMask = l->userMaskEnabled = true;
    doc.dirty = true;
    return std::nullopt;
}

// Drops the mask without applying it, so the pixels it hid are visible again. The plane and both
// flags are cleared together, since other code tests hasUserMask and not the pointer.
Reply deleteUserMask(Host& h, const Descriptor&)
{
    Document& doc = h.requireTarget();
    Layer* l = doc.targetLayer();
    if (!l || !l->hasUserMask)
        throw HostError(kErrNoSuchObject, "the target layer has no user mask");
    l->userMask.reset();
    l->hasUserMask = l->userMaskEnabled = false;
    doc.dirty = true;
    return std::nullopt;
}

} // namespace qelhost
