/*
 * Turns one reference element into a document, a layer or a channel number. Each resolver switches
 * on the element's form and returns at the first match; a form that is unsupported or finds
 * nothing falls out of the switch to the throw at the end. The document comes first, since layers
 * and channels are looked up inside it. Channel numbers are 1-based, mode channels first and
 * alphas after them.
 */
#include "Resolve.h"

#include "qelsdk/PIActions.h"

namespace qelhost {

namespace {
constexpr uint32_t kTarget = FourCC("Trgt");
}

Document& resolveDocument(Host& host, const Reference& r, size_t from)
{
    // No container was given, so the target document is meant; requireTarget() answers for the
    // case of no target.
    if (from >= r.elements.size())
        return host.requireTarget();
    const Reference::Element& e = r.elements[from];
    if (e.cls != FourCC("Dcmn"))
        throw HostError(kErrNoSuchObject, "not a document reference");
    auto& docs = host.documents();
    switch (e.form) {
    case formEnumerated:
        // The first document and the target are treated as the same one.
        if (e.b == kTarget || e.b == FourCC("Frst"))
            return host.requireTarget();
        break;
    case formIndex:
        if (e.a >= 1 && e.a <= docs.size())
            return *docs[e.a - 1];
        break;
    case formIdentifier:
        if (Document* d = host.documentById(e.a))
            return *d;
        break;
    case formName:
        // Titles need not be unique; the earliest match in the host's list wins.
        for (auto& d : docs)
            if (d->title == e.name)
                return *d;
        break;
    case formClass:
        return host.requireTarget();
    default:
        break;
    }
    throw HostError(kErrNoSuchObject, "no such document");
}

Layer& resolveLayer(Document& doc, const Reference::Element& e, Host&)
{
    switch (e.form) {
    case formEnumerated:
        if (e.b == kTarget || e.b == FourCC("Lnkd")) {
            // The target form asks targetLayer() first and falls back to the first id in
            // targetLayers; the linked form goes straight to that id.
            Layer* l = e.b == kTarget ? doc.targetLayer() : nullptr;
            if (!l && !doc.targetLayers.empty())
                l = doc.layerById(doc.targetLayers.front());
            if (l)
                return *l;
        }
        break;
    case formIndex: {
        // With a background index i is position i, without one position i - 1.
        const int64_t pos = doc.background() ? int64_t(e.a) : int64_t(e.a) - 1;
        // The position is computed in signed 64 bits, so index 0 without a background becomes -1
        // and is refused here instead of wrapping to a huge number.
        if (pos >= 0 && pos < int64_t(doc.layers.size()))
            return doc.layers[size_t(pos)];
        break;
    }
    case formIdentifier:
        if (Layer* l = doc.layerById(e.a))
            return *l;
        break;
    case formName:
        for (auto& l : doc.layers)
            if (l.name == e.name)
                return l;
        break;
    case formProperty:
        if (e.a == FourCC("Bckg"))
            if (Layer* l = doc.background())
                return *l;
        break;
    default:
        break;
    }
    throw HostError(kErrNoSuchObject, "no such layer");
}

int32_t modeChannelOfEnum(const Document& doc, uint32_t v)
{
    // The order in each table is the order of the mode channels, because the position found is
    // returned as the channel number: 'Ylw ' in CMYK gives 2.
    static const uint32_t rgb[] = {FourCC("Rd  "), FourCC("Grn "), FourCC("Bl  ")};
    static const uint32_t cmyk[] = {FourCC("Cyn "), FourCC("Mgnt"), FourCC("Ylw "), FourCC("Blck")};
    static const uint32_t lab[] = {FourCC("Lght"), FourCC("A   "), FourCC("B   ")};
    const uint32_t* table = nullptr;
    int n = 0;
    switch (doc.mode) {
    case ImageMode::RGB:
        table = rgb, n = 3;
        break;
    case ImageMode::CMYK:
        table = cmyk, n = 4;
        break;
    case ImageMode::Lab:
        table = lab, n = 3;
        break;
    default:
        // Modes without a table know only the gray and black names, both meaning channel 0, and
        // only if the document has a mode channel. Black is thus 3 in CMYK but 0 here.
        return v == FourCC("Gry ") || v == FourCC("Blck") ? (doc.modeChannelCount() ? 0 : -1) : -1;
    }
    for (int i = 0; i < n; ++i)
        if (table[i] == v)
            return i;
    return -1;
}

int32_t targetChannel(Document& doc)
{
    // Mode channels are searched before alphas, the reverse of the target case in
    // resolveChannel().
    for (size_t i = 0; i < doc.modeTargeted.size(); ++i)
        if (doc.modeTargeted[i])
            return int32_t(i) + 1;
    for (size_t i = 0; i < doc.alphas.size(); ++i)
        if (doc.alphas[i].targeted)
            return doc.modeChannelCount() + int32_t(i) + 1;
    throw HostError(kErrNoSuchObject, "no target channel");
}

int32_t resolveChannel(Document& doc, const Reference::Element& e, Host&)
{
    const int32_t count = doc.channelCount();
    switch (e.form) {
    case formIndex:
        if (e.a >= 1 && int64_t(e.a) <= count)
            return int32_t(e.a);
        break;
    case formEnumerated:
        if (e.b == kTarget) {
            // An alpha channel targeted alone is "the target channel".
            for (size_t i = 0; i < doc.alphas.size(); ++i)
                if (doc.alphas[i].targeted)
                    return doc.modeChannelCount() + int32_t(i) + 1;
            return targetChannel(doc);
        }
        // From 0-based to 1-based: green in RGB is 1 in the table and 2 as a channel.
        if (int32_t m = modeChannelOfEnum(doc, e.b); m >= 0)
            return m + 1;
        break;
    case formName:
        // A mode channel wins over an alpha of the same name.
        for (int32_t i = 0; i < doc.modeChannelCount(); ++i)
            if (doc.modeChannelName(i) == e.name)
                return i + 1;
        for (size_t i = 0; i < doc.alphas.size(); ++i)
            if (doc.alphas[i].name == e.name)
                return doc.modeChannelCount() + int32_t(i) + 1;
        break;
    case formIdentifier:
        // Only alphas carry an identifier, so a mode channel cannot be reached by this form.
        for (size_t i = 0; i < doc.alphas.size(); ++i)
            if (doc.alphas[i].alphaID == e.a)
                return doc.modeChannelCount() + int32_t(i) + 1;
        break;
    default:
        break;
    }
    throw HostError(kErrNoSuchObject, "no such channel");
}

} // namespace qelhost
