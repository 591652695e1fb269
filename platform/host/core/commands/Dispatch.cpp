/*
 * Routes one event to the function that carries it out. runCommand takes the class of the object
 * concerned from commandClass, switches on the event code and, where an event serves several kinds
 * of object, picks the handler by that class. Handlers do their own checking of the descriptor and
 * their replies pass straight back to the caller. Whatever matches no branch ends in a HostError
 * with kErrNotAvailable, so an empty reply means that a handler ran.
 */
#include "Commands.h"

namespace qelhost {

// 'null' is looked at first, and 'Nw  ' counts only when 'null' holds neither a reference nor a
// list that starts with one. The result 0 stands for "no class found", which also covers a
// reference without elements.
uint32_t commandClass(const Descriptor& d)
{
    if (const Item* n = d.find(FourCC("null"))) {
        if (auto* r = std::get_if<std::shared_ptr<const Reference>>(&n->value))
            return (*r)->elements.empty() ? 0 : (*r)->elements.front().cls;
        // For a list the first entry decides for the whole list; the classes of later entries are
        // not compared with it.
        if (auto* l = std::get_if<std::shared_ptr<const List>>(&n->value))
            if (!(*l)->items.empty())
                if (auto* r = std::get_if<std::shared_ptr<const Reference>>(&(*l)->items.front().value))
                    return (*r)->elements.empty() ? 0 : (*r)->elements.front().cls;
    }
    if (const Item* nw = d.find(FourCC("Nw  "))) {
        if (const auto* o = std::get_if<ObjectValue>(&nw->value))
            return o->cls;
        // A make may name its class bare instead of as an object. The type is tested first because
        // the result of classValue is dereferenced without a check.
        if (nw->type == FourCC("type") || nw->type == FourCC("GlbC"))
            return *d.classValue(FourCC("Nw  "));
    }
    return 0;
}

// Gives handlers a reference they need not test for null: an absent key throws kErrKeyMissing.
const Reference& nullReference(const Descriptor& d)
{
    const Reference* r = d.find(FourCC("null")) ? d.reference(FourCC("null")) : nullptr;
    if (!r)
        throw HostError(kErrKeyMissing, "no 'null' reference");
    return *r;
}

namespace {

// 'null': the enumerated reference ('Chnl', 'Chnl', 'Msk '), the layer's user mask.
bool isUserMask(const Descriptor& d)
{
    const Reference* r = d.find(FourCC("null")) ? d.reference(FourCC("null")) : nullptr;
    return r && !r->elements.empty() && r->elements[0].form == formEnumerated && r->elements[0].b == FourCC("Msk ");
}

} // namespace

std::optional<Descriptor> runCommand(Host& h, uint32_t event, const Descriptor& d, uint32_t option)
{
    const uint32_t cls = commandClass(d);
    // It only throws, but is declared to return a Reply so that the branches below can write it as
    // a return statement.
    auto unknown = [&]() -> Reply {
        throw HostError(kErrNotAvailable, "command " + fourCCText(event) + " on " + fourCCText(cls) +
                                              " is not available");
    };
    switch (event) {
    case FourCC("Mk  "):
        if (cls == FourCC("Dcmn"))
            return makeDocument(h, d);
        // A channel made with an 'At  ' key is a user mask. This test has to stand before the
        // plain channel test, which would match the same class and make an ordinary channel.
        if (cls == FourCC("Chnl") && d.find(FourCC("At  ")))
            return makeUserMask(h, d);
        if (cls == FourCC("Chnl"))
            return makeChannel(h, d);
        if (cls == FourCC("Lyr "))
            return makeLayer(h, d);
        if (cls == FourCC("Gd  "))
            return makeGuide(h, d);
        return unknown();
    case FourCC("Dlt "):
        // The mask reference also has the class 'Chnl', so it must be caught before deleteChannel.
        if (cls == FourCC("Chnl") && isUserMask(d))
            return deleteUserMask(h, d);
        if (cls == FourCC("Chnl"))
            return deleteChannel(h, d);
        if (cls == FourCC("Lyr "))
            return deleteLayer(h, d);
        if (cls == FourCC("Gd  "))
            return deleteGuides(h, d);
        return unknown();
    case FourCC("setd"): {
        const Reference* r = d.find(FourCC("null")) ? d.reference(FourCC("null")) : nullptr;
        // The selection is addressed as the property 'fsel'. It is recognised by the form and the
        // key of the first element, ahead of the tests on cls, so its class plays no part.
        if (r && !r->elements.empty() && r->elements[0].form == formProperty && r->elements[0].a == FourCC("fsel"))
            return setSelection(h, d);
        if (cls == FourCC("Chnl"))
            return setChannel(h, d);
        if (cls == FourCC("Lyr "))
            return setLayer(h, d);
        return unknown();
    }
    case FourCC("slct"):
        if (cls == FourCC("Dcmn"))
            return selectDocument(h, d);
        if (cls == FourCC("Chnl"))
            return selectChannel(h, d);
        if (cls == FourCC("Lyr "))
            return selectLayer(h, d);
        return unknown();
    case FourCC("Shw "):
    case FourCC("Hd  "):
        // Class 0 is let through here, unlike in the other events, so a descriptor whose class
        // could not be told still reaches showOrHide.
        if (cls == FourCC("Chnl") || cls == FourCC("Lyr ") || cls == 0)
            return showOrHide(h, d, event == FourCC("Shw "));
        return unknown();
    case FourCC("move"):
        if (cls == FourCC("Chnl"))
            return moveChannel(h, d);
        if (cls == FourCC("Lyr "))
            return translateLayers(h, d);
        return unknown();
    case FourCC("Trnf"):
        // A transform shares the handler of 'move', which refuses the keys for scaling and
        // rotation.
        if (cls == FourCC("Lyr "))
            return translateLayers(h, d);
        return unknown();
    case FourCC("Dplc"):
        if (cls == FourCC("Dcmn"))
            return duplicateDocument(h, d, option);
        if (cls == FourCC("Chnl"))
            return duplicateChannel(h, d);
        if (cls == FourCC("Lyr "))
            return duplicateLayer(h, d);
        return unknown();
    // The events from here on have a single handler each, and cls is not consulted.
    case FourCC("Cls "):
        return closeDocument(h, d);
    case FourCC("FltI"):
        return flattenImage(h, d);
    case FourCC("CnvS"):
        return canvasSize(h, d);
    case FourCC("ImgS"):
        return imageSize(h, d);
    case FourCC("Crop"):
        return cropToSelection(h, d);
    case FourCC("CnvM"):
        return convertMode(h, d);
    case FourCC("SplC"):
        return splitChannels(h, d);
    case FourCC("MrgC"):
        return mergeChannels(h, d);
    case FourCC("Invr"):
        return invertChannels(h, d);
    case FourCC("Crvs"):
        return applyCurves(h, d);
    case FourCC("save"):
        return saveDocument(h, d);
    case FourCC("Opn "):
        return openDocument(h, d, option);
    case FourCC("undo"):
        return undoStep(h);
    default:
        // This id comes from the string table at run time, so it cannot be a case label and is
        // compared here instead.
        if (event == h.strings().id("rasterizeLayer"))
            return rasterizeLayer(h, d);
        // Neither a command of the host nor an event a plug-in or service
        // registered: most often a misspelt event or a bundle not loaded.
        if (const std::optional<std::string> name = h.strings().text(event))
            throw HostError(kErrNotAvailable, "no plug-in serves the event \"" + *name + "\"");
        throw HostError(kErrNotAvailable, "no plug-in or command of the host serves the event " + codeText(event));
    }
}

} // namespace qelhost
