/*
 * Creates, changes, copies, deletes, moves, selects and shows or hides channels by playing one
 * host event per call. Each function supplies only what differs, namely how the channel is named
 * in a reference and which further items the event carries, and leaves building, playing and
 * freeing to the shared play functions. Channels are named in four ways: the current target, an
 * index, an enumeration value or a name. Creating, duplicating and deleting pass
 * plugInDialogDontDisplay, while the other events are played with plugInDialogSilent.
 */
#include "PSChannelCommands.h"

#include "PSActionsPlay.h"

#include <functional>

using namespace psactions;

namespace {

constexpr DescriptorClassID kChannel = FourCC("Chnl");
constexpr int32_t kErrParamList = -50;

using Filler = Namer;

// Names whichever channel is the target when the event is played, so functions that use it depend
// on the selection made before the call.
int32_t targetChannel(const PSActionReferenceProcs* r, PIActionReference ref)
{
    return r->PutEnumerated(ref, kChannel, FourCC("Ordn"), FourCC("Trgt"));
}

// The options descriptor of a channel; colour only when `withColour`.
int32_t fillOptions(const PSActionDescriptorProcs* d, PIActionDescriptor options, const char* name,
                    const uint32_t* opacity, DescriptorClassID colorClass, bool withColour, uint32_t count,
                    const TColorComponent* components, const uint32_t* colorIndicates)
{
    // A null pointer leaves its item out of the descriptor, so the event says nothing about it. An
    // empty name is not null and is still put.
    int32_t err = 0;
    if (name)
        err = putText(d, options, FourCC("Nm  "), name);
    if (!err && withColour) {
        Desc colour(d);
        err = d->Make(colour.put());
        for (uint32_t i = 0; i < count && !err; ++i) {
            // The unit decides how a component is stored: with unit 0 a value of 50 goes in as a
            // plain float, with a nonzero unit as a unit float of 50 in that unit. The first
            // component that fails ends the loop, and the colour object is then not attached.
            const TColorComponent& c = components[i];
            err = c.unit ? d->PutUnitFloat(colour, c.key, c.unit, c.value) : d->PutFloat(colour, c.key, c.value);
        }
        if (!err)
            err = d->PutObject(options, FourCC("Clr "), colorClass, colour);
    }
    if (!err && opacity)
        err = d->PutInteger(options, FourCC("Opct"), int32_t(*opacity));
    if (!err && colorIndicates)
        err = d->PutEnumerated(options, FourCC("ClrI"), FourCC("MskI"), *colorIndicates);
    return err;
}

int32_t setOptions(const PSActionControlProcs* control, const PSActionDescriptorProcs* d,
                   const PSActionReferenceProcs* r, DescriptorClassID optionsClass, const char* name,
                   const uint32_t* opacity, DescriptorClassID colorClass, bool withColour, uint32_t count,
                   const TColorComponent* components, const uint32_t* colorIndicates)
{
    // The event has two parts: 'null' names the target channel, and 'T   ' holds an options object
    // with the new values. `optionsClass` is the class given to that object, not to the reference,
    // which stays 'Chnl' for spot channels too.
    return playOn(
        control, d, r, FourCC("setd"), plugInDialogSilent,
        [r](PIActionReference ref) { return targetChannel(r, ref); },
        [&](PIActionDescriptor desc) {
            Desc options(d);
            int32_t err = d->Make(options.put());
            if (!err)
                err = fillOptions(d, options, name, opacity, colorClass, withColour, count, components,
                                  colorIndicates);
            if (!err)
                err = d->PutObject(desc, FourCC("T   "), optionsClass, options);
            return err;
        });
}

} // namespace

int32_t PSChannelCreate(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                        const char* name, const uint32_t* opacity, DescriptorClassID colorClass,
                        uint32_t componentCount, const TColorComponent* components, const uint32_t* colorIndicates)
{
    // There is no existing channel to name, so the namer is empty and the reference suite null;
    // the new channel is described wholly by the object under 'Nw  '. Colour is included when
    // there is a nonzero count and an array, and the colour class is passed on untested.
    return playOn(control, descriptor, nullptr, FourCC("Mk  "), plugInDialogDontDisplay, {},
                  [&](PIActionDescriptor desc) {
                      Desc options(descriptor);
                      int32_t err = descriptor->Make(options.put());
                      if (!err)
                          err = fillOptions(descriptor, options, name, opacity, colorClass,
                                            componentCount != 0 && components, componentCount, components,
                                            colorIndicates);
                      if (!err)
                          err = descriptor->PutObject(desc, FourCC("Nw  "), kChannel, options);
                      return err;
                  });
}

int32_t PSChannelSetOptions(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, const char* name, const uint32_t* opacity,
                            DescriptorClassID colorClass, uint32_t componentCount, const TColorComponent* components,
                            const uint32_t* colorIndicates)
{
    // The options class follows the kind of channel: 'Spot' in `colorIndicates` selects 'SCch',
    // while a null pointer or another value selects 'Chnl'. Colour needs a class, a count and an
    // array together; if one is missing, the other options are still set.
    const DescriptorClassID cls = colorIndicates && *colorIndicates == FourCC("Spot") ? FourCC("SCch") : kChannel;
    return setOptions(control, descriptor, reference, cls, name, opacity, colorClass,
                      colorClass != 0 && componentCount != 0 && components, componentCount, components,
                      colorIndicates);
}

int32_t PSSetChannelName(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                         const PSActionReferenceProcs* reference, const char* name)
{
    // A null name is turned into an empty one so that the name item is still sent. In
    // PSChannelSetOptions a null name leaves the item out instead.
    return setOptions(control, descriptor, reference, kChannel, name ? name : "", nullptr, 0, false, 0, nullptr,
                      nullptr);
}

int32_t PSSetSpotColorChannelName(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                  const PSActionReferenceProcs* reference, const char* name)
{
    return setOptions(control, descriptor, reference, FourCC("SCch"), name ? name : "", nullptr, 0, false, 0,
                      nullptr, nullptr);
}

int32_t PSChannelDuplicate(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                           const PSActionReferenceProcs* reference)
{
    return playOn(control, descriptor, reference, FourCC("Dplc"), plugInDialogDontDisplay,
                  [reference](PIActionReference ref) { return targetChannel(reference, ref); });
}

int32_t PSChannelDelete(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                        const PSActionReferenceProcs* reference)
{
    return playOn(control, descriptor, reference, FourCC("Dlt "), plugInDialogDontDisplay,
                  [reference](PIActionReference ref) { return targetChannel(reference, ref); });
}

int32_t PSChannelDelete(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                        const PSActionReferenceProcs* reference, uint32_t channelIndex)
{
    // The index goes to the host without a range check here, and a refusal comes back as the
    // returned code. Unlike the overload above, this one does not depend on the current target.
    return playOn(control, descriptor, reference, FourCC("Dlt "), plugInDialogDontDisplay,
                  [&](PIActionReference ref) { return int32_t(reference->PutIndex(ref, kChannel, channelIndex)); });
}

int32_t PSChannelMove(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                      const PSActionReferenceProcs* reference, uint32_t destinationIndex)
{
    return playOn(
        control, descriptor, reference, FourCC("move"), plugInDialogSilent,
        [reference](PIActionReference ref) { return targetChannel(reference, ref); },
        [&](PIActionDescriptor desc) {
            // Two references are in play: the namer's, under 'null', is the channel to move, and
            // this one, under 'T   ', is the place it goes to, given as a channel index.
            Ref to(reference);
            int32_t err = reference->Make(to.put());
            if (!err)
                err = reference->PutIndex(to, kChannel, destinationIndex);
            if (!err)
                err = descriptor->PutReference(desc, FourCC("T   "), to);
            return err;
        });
}

int32_t PSSelectChannel(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                        const PSActionReferenceProcs* reference, DescriptorEnumID channel)
{
    return playOn(control, descriptor, reference, FourCC("slct"), plugInDialogSilent, [&](PIActionReference ref) {
        // 'Chnl' serves twice, as the class of the object and as the type of the enumeration
        // value. The target form uses type 'Ordn' instead, so the two kinds of value are not
        // interchangeable.
        return int32_t(reference->PutEnumerated(ref, kChannel, kChannel, channel));
    });
}

int32_t PSSetChannelVisible(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, const PSActionListProcs* list, bool visible)
{
    return showHideOne(control, descriptor, reference, list, visible,
                       [reference](PIActionReference ref) { return targetChannel(reference, ref); });
}

// The overloads differ in the type of the argument after the list, and that type alone picks the
// meaning: a DescriptorEnumID is an enumeration value, a signed integer an index, a character
// pointer a name. A literal 0 therefore selects the index form, and a channel code held in an
// int32_t would be taken as an index.
int32_t PSSetChannelVisible(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, const PSActionListProcs* list,
                            DescriptorEnumID channel, bool visible)
{
    return showHideOne(control, descriptor, reference, list, visible, [&](PIActionReference ref) {
        return int32_t(reference->PutEnumerated(ref, kChannel, kChannel, channel));
    });
}

int32_t PSSetChannelVisible(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, const PSActionListProcs* list, int32_t index,
                            bool visible)
{
    return showHideOne(control, descriptor, reference, list, visible, [&](PIActionReference ref) {
        return int32_t(reference->PutIndex(ref, kChannel, uint32_t(index)));
    });
}

int32_t PSSetChannelVisible(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, const PSActionListProcs* list, const char* name,
                            bool visible)
{
    return showHideOne(control, descriptor, reference, list, visible, [&](PIActionReference ref) {
        // A null name is passed on as empty text, so the host receives a valid string in either
        // case.
        return int32_t(reference->PutName(ref, kChannel, name ? name : ""));
    });
}

int32_t PSSetVectorChannelsVisible(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                   const PSActionReferenceProcs* reference, const PSActionListProcs* list,
                                   std::vector<std::string> names, std::vector<bool> flags, bool visible)
{
    // Refused up front: a name for every flag, and no more marked channels
    // than one call handles.
    if (names.size() != flags.size())
        return kErrParamList;
    // Only marked entries count towards the limit, so the vectors themselves may be longer, and a
    // count equal to kPSMaxMarkedChannels is still accepted.
    size_t marked = 0;
    for (bool f : flags)
        marked += f ? 1 : 0;
    if (marked > kPSMaxMarkedChannels)
        return kErrParamList;
    // The marked channels share one list and one event. With flags {true, false, true} the list
    // gets references to names[0] and names[2], and names[1] is left alone; `visible` applies to
    // the marked ones, and a false flag does not mean hide. With no flag set the event is still
    // played with an empty list.
    return showHide(control, descriptor, reference, list, visible, [&](PIActionList l) {
        int32_t err = 0;
        for (size_t i = 0; i < flags.size() && !err; ++i) {
            if (!flags[i])
                continue;
            // Each pass owns a fresh reference that is freed at its end. If one cannot be built or
            // added, the loop stops and showHide skips the event, so no channel changes, not even
            // those already listed.
            Ref ref(reference);
            err = reference->Make(ref.put());
            if (!err)
                err = reference->PutName(ref, kChannel, names[i].c_str());
            if (!err)
                err = list->PutReference(l, ref);
        }
        return err;
    });
}
