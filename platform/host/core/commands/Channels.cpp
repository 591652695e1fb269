// Channel commands: make, delete, set options, select, move, duplicate,
// show and hide. Alpha and spot channels follow the mode channels; only
// they can be made, changed, moved or deleted.

#include "Commands.h"

namespace qelhost {

namespace {

// Channel indices are 1-based and run through the mode channels first, then the alphas. With three
// mode channels, index 4 is alphas[0], while index 3 gives -1 and throws. The result refers into
// doc.alphas, so it must not be used after that list grows or shrinks.
AlphaChannel& alphaAt(Document& doc, int32_t index)
{
    const int32_t a = index - doc.modeChannelCount() - 1;
    if (a < 0 || a >= int32_t(doc.alphas.size()))
        throw HostError(kErrNotAvailable, "mode channels cannot be changed this way");
    return doc.alphas[size_t(a)];
}

// Name, colour, opacity and meaning, each when given.
void applyOptions(AlphaChannel& a, const Descriptor& o)
{
    if (const auto name = o.text(FourCC("Nm  ")))
        a.name = *name;
    if (const ObjectValue* colour = o.object(FourCC("Clr "))) {
        a.colorClass = colour->cls;
        a.color = *colour->descriptor;
    }
    if (const auto opacity = o.integer(FourCC("Opct"))) {
        // A throw here or below leaves the name and colour already written, so callers pass a
        // channel that is not yet part of the document.
        if (*opacity < 0 || *opacity > 100)
            throw HostError(kErrParam, "opacity from 0 to 100");
        a.opacity = *opacity;
    }
    if (const auto meaning = o.enumerated(FourCC("ClrI"))) {
        if (meaning->value != FourCC("MskA") && meaning->value != FourCC("SlcA") && meaning->value != FourCC("Spot"))
            throw HostError(kErrParam, "unknown colour meaning");
        a.colorIndicates = meaning->value;
    }
}

// Index 0 matches no channel and so clears every target, which selectChannel uses before it
// targets the composite.
void targetOnly(Document& doc, int32_t index)
{
    const int32_t modes = doc.modeChannelCount();
    for (int32_t i = 0; i < modes; ++i)
        doc.modeTargeted[size_t(i)] = i + 1 == index;
    for (size_t i = 0; i < doc.alphas.size(); ++i)
        doc.alphas[i].targeted = modes + int32_t(i) + 1 == index;
}

// The index is not range-checked here; it must come from resolveChannel, counted from 1.
void setTargeted(Document& doc, int32_t index, bool on)
{
    const int32_t modes = doc.modeChannelCount();
    if (index <= modes)
        doc.modeTargeted[size_t(index - 1)] = on;
    else
        doc.alphas[size_t(index - modes - 1)].targeted = on;
}

void setVisible(Document& doc, int32_t index, bool on)
{
    const int32_t modes = doc.modeChannelCount();
    if (index <= modes)
        doc.modeVisible[size_t(index - 1)] = on;
    else
        doc.alphas[size_t(index - modes - 1)].visible = on;
}

// Only the first element names the channel; the document is resolved separately by the callers.
int32_t channelOf(Host& h, Document& doc, const Reference& r)
{
    if (r.elements.empty())
        throw HostError(kErrNoSuchObject, "empty reference");
    return resolveChannel(doc, r.elements[0], h);
}

} // namespace

Reply makeChannel(Host& h, const Descriptor& d)
{
    Document& doc = h.requireTarget();
    const ObjectValue* nw = d.object(FourCC("Nw  "));
    AlphaChannel a = doc.newAlphaChannel(nullptr);
    if (nw)
        applyOptions(a, *nw->descriptor);
    // A spot or "selected areas" channel starts empty (no ink), a masking one full.
    const uint8_t fill = a.colorIndicates == FourCC("MskA") ? 0 : 255;
    // The plane is made after the options are applied, because its fill depends on the meaning
    // they may have set. A document that is not 16 bits deep gets an 8-bit channel, a bitmap
    // included.
    a.plane = std::make_shared<Plane>(doc.width, doc.height, doc.depth == 16 ? 16 : 8, fill);
    doc.alphas.push_back(std::move(a));
    // The count is taken after the append, so it is the new channel's own index: 5 for three mode
    // channels and two alphas.
    targetOnly(doc, doc.channelCount());
    doc.dirty = true;
    return std::nullopt;
}

Reply deleteChannel(Host& h, const Descriptor& d)
{
    Document& doc = resolveDocument(h, nullReference(d), 1);
    const int32_t index = channelOf(h, doc, nullReference(d));
    // Called only for its check: it throws for a mode channel, whose offset in the erase below
    // would be negative.
    alphaAt(doc, index);
    doc.alphas.erase(doc.alphas.begin() + (index - doc.modeChannelCount() - 1));
    // When the deleted channel was the last one targeted, all mode channels become the target, so
    // that later commands still have something to work on.
    if (std::none_of(doc.alphas.begin(), doc.alphas.end(), [](const AlphaChannel& a) { return a.targeted; }) &&
        std::none_of(doc.modeTargeted.begin(), doc.modeTargeted.end(), [](bool t) { return t; }))
        doc.modeTargeted.assign(doc.modeTargeted.size(), true);
    doc.dirty = true;
    return std::nullopt;
}

Reply setChannel(Host& h, const Descriptor& d)
{
    Document& doc = resolveDocument(h, nullReference(d), 1);
    AlphaChannel& a = alphaAt(doc, channelOf(h, doc, nullReference(d)));
    const ObjectValue* to = d.object(FourCC("T   "));
    if (!to)
        throw HostError(kErrKeyMissing, "no 'T   ' object");
    if (to->cls != FourCC("Chnl") && to->cls != FourCC("SCch"))
        throw HostError(kErrParam, "channel options of another class");
    // Options go into a copy, so a value that is refused part way leaves the document's channel as
    // it was.
    AlphaChannel changed = a;
    applyOptions(changed, *to->descriptor);
    // Set after the options, so the spot class wins over any meaning the descriptor gives.
    if (to->cls == FourCC("SCch"))
        changed.colorIndicates = FourCC("Spot");
    // Switching between masked and selected areas inverts the channel, so
    // that the area it selects stays the same, as an editor does.
    const bool flips = (a.colorIndicates == FourCC("MskA") && changed.colorIndicates == FourCC("SlcA")) ||
                       (a.colorIndicates == FourCC("SlcA") && changed.colorIndicates == FourCC("MskA"));
    if (flips && changed.plane) {
        // The copied channel still shares its plane with the original through the pointer, so the
        // inversion needs a plane of its own. In 8 bits a sample of 200 becomes 55.
        auto inverted = std::make_shared<Plane>(*changed.plane);
        const uint32_t maxv = inverted->depth == 16 ? 65535 : inverted->depth == 8 ? 255 : 1;
        for (int32_t y = 0; y < inverted->height; ++y)
            for (int32_t x = 0; x < inverted->width; ++x)
                inverted->setSample(x, y, maxv - inverted->sample(x, y));
        changed.plane = std::move(inverted);
    }
    a = std::move(changed);
    doc.dirty = true;
    return std::nullopt;
}

Reply selectChannel(Host& h, const Descriptor& d)
{
    const Reference& r = nullReference(d);
    Document& doc = resolveDocument(h, r, 1);
    const bool extend = d.boolean(FourCC("Extd")).value_or(false);
    const Reference::Element& e = r.elements.at(0);
    // The composite, also by the name of the mode's composite ('RGB ',
    // 'CMYK', 'Lab '), as an editor's channel list offers it.
    const bool composite = e.b == FourCC("CmpC") || (doc.mode == ImageMode::RGB && e.b == FourCC("RGB ")) ||
                           (doc.mode == ImageMode::CMYK && e.b == FourCC("CMYK")) ||
                           (doc.mode == ImageMode::Lab && e.b == FourCC("Lab "));
    // The composite stands for all mode channels and has no single index, so it is handled before
    // resolveChannel. Clearing every target first also drops the alphas, which the assign below
    // does not touch.
    if (e.form == formEnumerated && e.a == FourCC("Chnl") && composite) {
        targetOnly(doc, 0);
        doc.modeTargeted.assign(doc.modeTargeted.size(), true);
        return std::nullopt;
    }
    const int32_t index = resolveChannel(doc, e, h);
    // Extending only adds to the targets; it never takes a channel out of them.
    if (extend)
        setTargeted(doc, index, true);
    else
        targetOnly(doc, index);
    return std::nullopt;
}

Reply moveChannel(Host& h, const Descriptor& d)
{
    Document& doc = resolveDocument(h, nullReference(d), 1);
    const int32_t from = channelOf(h, doc, nullReference(d));
    // Refuses a mode channel before anything moves; the returned reference is not needed.
    alphaAt(doc, from);
    const Reference* to = d.reference(FourCC("T   "));
    if (!to || to->elements.empty() || to->elements[0].form != formIndex)
        throw HostError(kErrKeyMissing, "no destination index");
    const int32_t modes = doc.modeChannelCount();
    // Widened to 64 bits so that the subtraction cannot overflow for an extreme index.
    const int64_t dest = int64_t(to->elements[0].a) - modes - 1;
    if (dest < 0 || dest >= int64_t(doc.alphas.size()))
        throw HostError(kErrParam, "destination outside the alpha channels");
    AlphaChannel moving = std::move(doc.alphas[size_t(from - modes - 1)]);
    doc.alphas.erase(doc.alphas.begin() + (from - modes - 1));
    // The destination counts positions after the removal, so the channel ends at exactly the index
    // asked for. With three mode channels and alphas A, B, C, moving 4 to 6 gives dest 2: the
    // erase leaves B, C and the insert makes B, C, A. Since dest is below the old size, it is at
    // most the end of the shortened list.
    doc.alphas.insert(doc.alphas.begin() + dest, std::move(moving));
    doc.dirty = true;
    return std::nullopt;
}

Reply duplicateChannel(Host& h, const Descriptor& d)
{
    Document& doc = resolveDocument(h, nullReference(d), 1);
    const int32_t index = channelOf(h, doc, nullReference(d));
    AlphaChannel copy;
    // A mode channel has no alpha options to copy, so its duplicate is given a name, the masking
    // meaning and a pure red colour. An alpha's duplicate takes over all its options.
    if (index <= doc.modeChannelCount()) {
        copy.name = doc.modeChannelName(index - 1) + " copy";
        copy.colorIndicates = FourCC("MskA");
        copy.colorClass = FourCC("RGBC");
        copy.color.put(FourCC("Rd  "), Item::real(255));
        copy.color.put(FourCC("Grn "), Item::real(0));
        copy.color.put(FourCC("Bl  "), Item::real(0));
    } else {
        copy = alphaAt(doc, index);
        copy.name += " copy";
    }
    // An alpha's copy brings the source's id and shared plane with it. Both are replaced, so that
    // the ids stay distinct and painting on one channel does not change the other.
    copy.alphaID = doc.nextAlphaId++;
    copy.plane = std::make_shared<Plane>(*doc.channelPlane(index));
    if (copy.plane->depth == 1)
        copy.plane = std::make_shared<Plane>(doc.width, doc.height, 8, 0);
    doc.alphas.push_back(std::move(copy));
    targetOnly(doc, doc.channelCount());
    doc.dirty = true;
    return std::nullopt;
}

Reply showOrHide(Host& h, const Descriptor& d, bool show)
{
    std::vector<Reference> refs;
    if (const Item* n = d.find(FourCC("null"))) {
        // The target is either a list, whose items must all be references, or one single
        // reference.
        if (const auto* l = std::get_if<std::shared_ptr<const List>>(&n->value)) {
            for (const Item& i : (*l)->items)
                if (const auto* r = std::get_if<std::shared_ptr<const Reference>>(&i.value))
                    refs.push_back(**r);
                else
                    throw HostError(kErrWrongType, "a list of references");
        } else {
            refs.push_back(nullReference(d));
        }
    } else {
        throw HostError(kErrKeyMissing, "nothing to show or hide");
    }
    // Resolve everything first: a bad reference changes nothing.
    std::vector<std::function<void()>> changes;
    for (const Reference& r : refs) {
        if (r.elements.empty())
            throw HostError(kErrNoSuchObject, "empty reference");
        Document& doc = resolveDocument(h, r, 1);
        const Reference::Element& e = r.elements[0];
        if (e.cls == FourCC("Chnl")) {
            const int32_t index = resolveChannel(doc, e, h);
            // The changes hold the document and layer by reference, so nothing may add or remove
            // layers or close a document until they have run.
            changes.push_back([&doc, index, show] { setVisible(doc, index, show); });
        } else if (e.cls == FourCC("Lyr ")) {
            Layer& l = resolveLayer(doc, e, h);
            changes.push_back([&l, show] { l.visible = show; });
        } else {
            throw HostError(kErrNotAvailable, "only channels and layers are shown or hidden");
        }
    }
    // Reached only when every reference was resolved. If one is named twice, the same value is
    // just set again.
    for (auto& c : changes)
        c();
    return std::nullopt;
}

} // namespace qelhost
