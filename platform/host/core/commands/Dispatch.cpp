#include "Commands.h"

namespace qelhost {

namespace {
constexpr uint32_t cc(const char (&t)[5]) { return FourCC(t); }
} // namespace

uint32_t commandClass(const Descriptor& d)
{
    if (const Item* n = d.find(cc("null"))) {
        if (auto* r = std::get_if<std::shared_ptr<const Reference>>(&n->value))
            return (*r)->elements.empty() ? 0 : (*r)->elements.front().cls;
        if (auto* l = std::get_if<std::shared_ptr<const List>>(&n->value))
            if (!(*l)->items.empty())
                if (auto* r = std::get_if<std::shared_ptr<const Reference>>(&(*l)->items.front().value))
                    return (*r)->elements.empty() ? 0 : (*r)->elements.front().cls;
    }
    if (const ObjectValue* o = d.find(cc("Nw  ")) ? d.object(cc("Nw  ")) : nullptr)
        return o->cls;
    return 0;
}

const Reference& nullReference(const Descriptor& d)
{
    const Reference* r = d.find(cc("null")) ? d.reference(cc("null")) : nullptr;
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
    case cc("Mk  "):
        if (cls == cc("Dcmn"))
            return makeDocument(h, d);
        if (cls == cc("Chnl"))
            return makeChannel(h, d);
        if (cls == cc("Gd  "))
            return makeGuide(h, d);
        return unknown();
    case cc("Dlt "):
        if (cls == cc("Chnl"))
            return deleteChannel(h, d);
        if (cls == cc("Gd  "))
            return deleteGuides(h, d);
        return unknown();
    case cc("setd"): {
        const Reference* r = d.find(cc("null")) ? d.reference(cc("null")) : nullptr;
        if (r && !r->elements.empty() && r->elements[0].form == formProperty && r->elements[0].a == cc("fsel"))
            return setSelection(h, d);
        if (cls == cc("Chnl"))
            return setChannel(h, d);
        return unknown();
    }
    case cc("slct"):
        if (cls == cc("Dcmn"))
            return selectDocument(h, d);
        if (cls == cc("Chnl"))
            return selectChannel(h, d);
        return unknown();
    case cc("Shw "):
    case cc("Hd  "):
        if (cls == cc("Chnl") || cls == cc("Lyr ") || cls == 0)
            return showOrHide(h, d, event == cc("Shw "));
        return unknown();
    case cc("move"):
        if (cls == cc("Chnl"))
            return moveChannel(h, d);
        return unknown();
    case cc("Dplc"):
        if (cls == cc("Dcmn"))
            return duplicateDocument(h, d, option);
        if (cls == cc("Chnl"))
            return duplicateChannel(h, d);
        return unknown();
    case cc("Cls "):
        return closeDocument(h, d);
    default:
        return unknown();
    }
}

} // namespace qelhost
