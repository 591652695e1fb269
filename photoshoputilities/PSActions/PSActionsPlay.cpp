/*
 * Runs host events through one chain in which `err` carries the first failing code, so each later
 * step, Play included, is skipped once a step fails. Show and hide build on the same routine and
 * put a list under the key that a namer's reference would otherwise take. The callbacks run before
 * playOn returns, so they may capture the caller's locals by reference.
 */
#include "PSActionsPlay.h"

#include "PSActionsBase.h"

namespace psactions {

int32_t playOn(const PSActionControlProcs* control, const PSActionDescriptorProcs* d,
               const PSActionReferenceProcs* r, DescriptorEventID event, uint32_t option, const Namer& name,
               const Filler& more)
{
    Desc desc(d);
    int32_t err = d->Make(desc.put());
    // Without a namer the reference suite is never touched, so a caller may then pass it as null,
    // and 'null' stays free for the filler to set.
    if (name) {
        Ref ref(r);
        if (!err)
            err = r->Make(ref.put());
        if (!err)
            err = name(ref);
        if (!err)
            err = d->PutReference(desc, FourCC("null"), ref);
    }
    if (!err && more)
        err = more(desc);
    if (!err) {
        Desc reply(d);
        err = control->Play(reply.put(), event, desc, option);
    }
    return err;
}

int32_t showHide(const PSActionControlProcs* control, const PSActionDescriptorProcs* d,
                 const PSActionReferenceProcs* r, const PSActionListProcs* l, bool visible,
                 const std::function<int32_t(PIActionList)>& add)
{
    // The empty namer keeps playOn from writing 'null', the key under which the filler puts the
    // list.
    return playOn(control, d, r, visible ? FourCC("Shw ") : FourCC("Hd  "), plugInDialogSilent, {},
                  [&](PIActionDescriptor desc) {
                      List list(l);
                      int32_t err = l->Make(list.put());
                      if (!err)
                          err = add(list);
                      if (!err)
                          err = d->PutList(desc, FourCC("null"), list);
                      return err;
                  });
}

int32_t showHideOne(const PSActionControlProcs* control, const PSActionDescriptorProcs* d,
                    const PSActionReferenceProcs* r, const PSActionListProcs* l, bool visible, const Namer& name)
{
    return showHide(control, d, r, l, visible, [&](PIActionList list) {
        Ref ref(r);
        int32_t err = r->Make(ref.put());
        if (!err)
            err = name(ref);
        if (!err)
            err = l->PutReference(list, ref);
        return err;
    });
}

int32_t putText(const PSActionDescriptorProcs* d, PIActionDescriptor desc, DescriptorKeyID key, const char* text)
{
    ZStr z(sASZString.get());
    // A refused text ends here, before the descriptor is changed.
    if (!CString2ASZString(text, z.put()))
        return kPSErrText;
    return d->PutZString(desc, key, z);
}

int32_t typeID(const PSActionControlProcs* control, const char* stringID, DescriptorTypeID* id)
{
    return control->StringIDToTypeID(stringID, id);
}

} // namespace psactions
