// Guides: added one at a time, removed all at once.

#include "Commands.h"

namespace qelhost {

// Both keys are checked before the guide is added, and the position is stored as the number given,
// with no rounding to pixels.
Reply makeGuide(Host& h, const Descriptor& d)
{
    Document& doc = h.requireTarget();
    const ObjectValue* nw = d.object(FourCC("Nw  "));
    if (!nw)
        throw HostError(kErrKeyMissing, "no 'Nw  ' object");
    const Descriptor& o = *nw->descriptor;
    const auto position = o.real(FourCC("Pstn"));
    const auto orientation = o.enumerated(FourCC("Ornt"));
    if (!position || !orientation)
        throw HostError(kErrKeyMissing, "a guide needs 'Pstn' and 'Ornt'");
    if (orientation->value != FourCC("Hrzn") && orientation->value != FourCC("Vrtc"))
        throw HostError(kErrParam, "unknown orientation");
    // The second member is true for a vertical guide and false for a horizontal one.
    doc.guides.push_back({*position, orientation->value == FourCC("Vrtc")});
    return std::nullopt;
}

Reply deleteGuides(Host& h, const Descriptor& d)
{
    const Reference& r = nullReference(d);
    Document& doc = resolveDocument(h, r, 1);
    // at() throws on a reference without elements, where front() would be undefined.
    const Reference::Element& e = r.elements.at(0);
    if (e.form == formEnumerated && e.b == FourCC("Al  ")) {
        doc.guides.clear();
        return std::nullopt;
    }
    // Indices count from 1: index 2 erases guides[1], and the guides after it move down by one.
    // Index 0 falls through to the error below.
    if (e.form == formIndex && e.a >= 1 && e.a <= doc.guides.size()) {
        doc.guides.erase(doc.guides.begin() + (e.a - 1));
        return std::nullopt;
    }
    throw HostError(kErrNoSuchObject, "no such guide");
}

} // namespace qelhost
