#include "Commands.h"

namespace qelhost {

uint32_t commandClass(const Descriptor& d)
{
    if (const Item* n = d.find(FourCC("null"))) {
        if (auto* r = std::get_if<std::shared_ptr<const Reference>>(&n->value))
            return (*r)->elements.empty() ? 0 : (*r)->elements.front().cls;
        if (auto* l = std::get_if<std::shared_ptr<const List>>(&n->value))
            if (!(*l)->items.empty())
                if (auto* r = std::get_if<std::shared_ptr<const Reference>>(&(*l)->items.front().value))
                    return (*r)->elements.empty() ? 0 : (*r)->elements.front().cls;
    }
    if (const ObjectValue* o = d.find(FourCC("Nw  ")) ? d.object(FourCC("Nw  ")) : nullptr)
        return o->cls;
    return 0;
}

const Reference& nullReference(const Descriptor& d)
{
    const Reference* r = d.find(FourCC("null")) ? d.reference(FourCC("null")) : nullptr;
    if (!r)
        throw HostError(kErrKeyMissing, "no 'null' reference");
    return *r;
}

std::optional<Descriptor> runCommand(Host& h, uint32_t event, const Descriptor& d, uint32_t option)
{
    const uint32_t cls = commandClass(d);
    auto unknown = [&]() -> Reply {
        throw HostError(kErrNotAvailable, "command " + fourCCText(event) + " on " + fourCCText(cls) +
                                              " is not available");
    };
    switch (event) {
    case FourCC("Mk  "):
        if (cls == FourCC("Dcmn"))
            return makeDocument(h, d);
        if (cls == FourCC("Chnl"))
            return makeChannel(h, d);
        if (cls == FourCC("Gd  "))
            return makeGuide(h, d);
        return unknown();
    case FourCC("Dlt "):
        if (cls == FourCC("Chnl"))
            return deleteChannel(h, d);
        if (cls == FourCC("Gd  "))
            return deleteGuides(h, d);
        return unknown();
    case FourCC("setd"): {
        const Reference* r = d.find(FourCC("null")) ? d.reference(FourCC("null")) : nullptr;
        if (r && !r->elements.empty() && r->elements[0].form == formProperty && r->elements[0].a == FourCC("fsel"))
            return setSelection(h, d);
        if (cls == FourCC("Chnl"))
            return setChannel(h, d);
        return unknown();
    }
    case FourCC("slct"):
        if (cls == FourCC("Dcmn"))
            return selectDocument(h, d);
        if (cls == FourCC("Chnl"))
            return selectChannel(h, d);
        return unknown();
    case FourCC("Shw "):
    case FourCC("Hd  "):
        if (cls == FourCC("Chnl") || cls == FourCC("Lyr ") || cls == 0)
            return showOrHide(h, d, event == FourCC("Shw "));
        return unknown();
    case FourCC("move"):
        if (cls == FourCC("Chnl"))
            return moveChannel(h, d);
        return unknown();
    case FourCC("Dplc"):
        if (cls == FourCC("Dcmn"))
            return duplicateDocument(h, d, option);
        if (cls == FourCC("Chnl"))
            return duplicateChannel(h, d);
        return unknown();
    case FourCC("Cls "):
        return closeDocument(h, d);
    default:
        return unknown();
    }
}

} // namespace qelhost
