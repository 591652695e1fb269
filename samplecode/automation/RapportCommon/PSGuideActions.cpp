/*
 * Creates a guide or deletes all guides by playing Photoshop action events through
 * psactions::playOn, with dialogs silent. The callbacks fill in the event's descriptor or its
 * target reference, and both functions return playOn's result.
 */
#include "PSGuideActions.h"

#include "PSActionsObjects.h"
#include "PSActionsPlay.h"

namespace {

constexpr uint32_t kGuide = FourCC("Gd  ");

} // namespace

int32_t PSGuideNew(const PSActionControlProcs* control, const PSActionDescriptorProcs* d, int position,
                   DescriptorEnumID orientation)
{
    // Making a guide needs no target, so the reference procs are null and the reference callback
    // is empty.
    return psactions::playOn(control, d, nullptr, FourCC("Mk  "), plugInDialogSilent, {},
                             [&](PIActionDescriptor event) {
                                 psactions::Desc guide(d);
                                 int32_t err = d->Make(guide.put());
                                 // Each step runs only while err is 0, so the first failing code
                                 // is the one returned.
                                 if (!err)
                                     err = d->PutUnitFloat(guide, FourCC("Pstn"), FourCC("#Pxl"), double(position));
                                 if (!err)
                                     err = d->PutEnumerated(guide, FourCC("Ornt"), FourCC("Ornt"), orientation);
                                 // The guide's descriptor has to be complete before it is put into
                                 // the event as the new object.
                                 if (!err)
                                     err = d->PutObject(event, FourCC("Nw  "), kGuide, guide);
                                 return err;
                             });
}

int32_t PSGuideDeleteAll(const PSActionControlProcs* control, const PSActionDescriptorProcs* d,
                         const PSActionReferenceProcs* r)
{
    // The ordinal "all" addresses every guide at once, so no count or loop is needed.
    return psactions::playOn(control, d, r, FourCC("Dlt "), plugInDialogSilent, [&](PIActionReference ref) {
        return r->PutEnumerated(ref, kGuide, FourCC("Ordn"), FourCC("Al  "));
    });
}
