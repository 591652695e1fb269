// Guides: added one at a time, removed all at once.

#include "Commands.h"

namespace qelhost {

namespace {
constexpr uint32_t cc(const char (&t)[5]) { return FourCC(t); }
} // namespace

Reply makeGuide(Host& h, const Descriptor& d)
{
    Document& doc = h.requireTarget();
    const ObjectValue* nw = d.object(cc("Nw  "));
    if (!nw)
        throw HostError(kErrKeyMissing, "no 'Nw  ' object");
    const Descriptor& o = *nw->descriptor;
    const auto position = o.real(cc("Pstn"));
    const auto orientation = o.enumerated(cc("Ornt"));
    if (!position || !orientation)
        throw HostError(kErrKeyMissing, "a guide needs 'Pstn' and 'Ornt'");
    if (orientation->value != cc("Hrzn") && orientation->value != cc("Vrtc"))
        throw HostError(kErrParam, "unknown orientation");
    doc.guides.push_back({*position, orientation->value == cc("Vrtc")});
    return std::nullopt;
}

Reply deleteGuides(Host& h, const Descriptor& d)
{
    const Reference& r = nullReference(d);
    Document& doc = resolveDocument(h, r, 1);
    const Reference::Element& e = r.elements.at(0);
    if (e.form == formEnumerated && e.b == cc("Al  ")) {
        doc.guides.clear();
        return std::nullopt;
    }
    if (e.form == formIndex && e.a >= 1 && e.a <= doc.guides.size()) {
        doc.guides.erase(doc.guides.begin() + (e.a - 1));
        return std::nullopt;
    }
    throw HostError(kErrNoSuchObject, "no such guide");
}

} // namespace qelhost
