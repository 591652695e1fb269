/*
 * Plays layer commands as host events. Most functions pair an event code and dialog mode with a
 * Namer, which writes the reference to the layer concerned, and a Filler, which writes the event's
 * descriptor; merging and flattening need neither. selectLayer and lockLayer hold the events that
 * several public functions share, and visibility goes through showHideOne. Nested objects,
 * references and lists are built inside the filler and put into the event's descriptor there.
 * Results are int32_t codes, 0 for success, and the commands act on the host's current target
 * unless they name a layer by identifier, by name or as the background.
 */
#include "PSLayerCommands.h"

#include "PSActionsPlay.h"

using namespace psactions;

namespace {

constexpr DescriptorClassID kLayer = FourCC("Lyr ");

// The lambda outlives this function, so it captures the suite by value; a reference to the
// parameter would dangle by the time playOn runs it. The other namers here do the same.
Namer targetLayer(PSReference r)
{
    return [r](PIActionReference ref) { return int32_t(r->PutEnumerated(ref, kLayer, FourCC("Ordn"), FourCC("Trgt"))); };
}

// The background is named as a property of the layer class rather than by its title, so the
// reference does not depend on the host's language.
Namer background(PSReference r)
{
    return [r](PIActionReference ref) { return int32_t(r->PutProperty(ref, kLayer, FourCC("Bckg"))); };
}

// 'slct' of the layer the namer names, with the selection change (none,
// "addToSelection" or "removeFromSelection") and 'MkVs' false.
int32_t selectLayer(PSControl c, PSDescriptor d, PSReference r, const Namer& name, const char* change)
{
    return playOn(c, d, r, FourCC("slct"), plugInDialogSilent, name, [&](PIActionDescriptor desc) {
        int32_t err = 0;
        // Without a change no modifier is written, and the event is a plain selection that
        // replaces the current one.
        if (change) {
            DescriptorTypeID modifier = 0, value = 0, type = 0;
            err = typeID(c, "selectionModifier", &modifier);
            if (!err)
                err = typeID(c, change, &value);
            if (!err)
                err = typeID(c, "selectionModifierType", &type);
            // PutEnumerated takes key, type, value, while the lookups above run key, value, type.
            // Swapping the last two would still compile, since both are plain codes.
            if (!err)
                err = d->PutEnumerated(desc, modifier, type, value);
        }
        // Written for every kind of selection change, so that selecting a hidden layer does not
        // also show it.
        if (!err)
            err = d->PutBoolean(desc, FourCC("MkVs"), false);
        return err;
    });
}

Namer byID(PSReference r, uint32_t id)
{
    return [r, id](PIActionReference ref) { return int32_t(r->PutIdentifier(ref, kLayer, id)); };
}

// Only the pointer is captured, not the text, so the caller's string has to live until the namer
// has run. A null name becomes the empty name.
Namer byName(PSReference r, const char* name)
{
    return [r, name](PIActionReference ref) { return int32_t(r->PutName(ref, kLayer, name ? name : "")); };
}

int32_t lockLayer(PSControl c, PSDescriptor d, PSReference r, uint32_t layerID, bool value, const char* lockID)
{
    // The flag sits three levels down: 'T   ' holds a layer object, that holds a "layerLocking"
    // object, and that holds the single lock. Each object is filled before it is put into the next
    // one out. For "protectNone" with true, the innermost object has just that one key.
    return playOn(c, d, r, FourCC("setd"), plugInDialogSilent, byID(r, layerID), [&](PIActionDescriptor desc) {
        DescriptorTypeID lock = 0, lockingKey = 0, lockingClass = 0;
        int32_t err = typeID(c, lockID, &lock);
        Desc locks(d), layer(d);
        if (!err)
            err = d->Make(locks.put());
        if (!err)
            err = d->PutBoolean(locks, lock, value);
        if (!err)
            err = d->Make(layer.put());
        if (!err)
            err = typeID(c, "layerLocking", &lockingKey);
        if (!err)
            err = typeID(c, "layerLocking", &lockingClass);
        if (!err)
            err = d->PutObject(layer, lockingKey, lockingClass, locks);
        if (!err)
            err = d->PutObject(desc, FourCC("T   "), kLayer, layer);
        return err;
    });
}

} // namespace

int32_t PSLayerNew(PSControl c, PSDescriptor d, PSReference r, const char*)
{
    // The reference names the class and no particular layer: for a make event it says what kind of
    // thing to create.
    return playOn(
        c, d, r, FourCC("Mk  "), plugInDialogSilent,
        [r](PIActionReference ref) { return int32_t(r->PutClass(ref, kLayer)); },
        [&](PIActionDescriptor desc) {
            DescriptorTypeID below = 0;
            int32_t err = typeID(c, "below", &below);
            if (!err)
                err = d->PutBoolean(desc, below, false);
            return err;
        });
}

int32_t PSLayerDuplicateToNewDocument(PSControl c, PSDescriptor d, PSReference r, const char* documentName,
                                      const char* layerName)
{
    // The thing made is a document, so the reference holds 'Dcmn'; the layer to copy travels in
    // the descriptor as a second reference under 'Usng'.
    return playOn(
        c, d, r, FourCC("Mk  "), plugInDialogDontDisplay,
        [r](PIActionReference ref) { return int32_t(r->PutClass(ref, FourCC("Dcmn"))); },
        [&](PIActionDescriptor desc) {
            // A null name is left out of the event, whereas an empty text is not null and is put.
            // The layer name further down follows the same rule.
            int32_t err = documentName ? putText(d, desc, FourCC("Nm  "), documentName) : 0;
            Ref layer(r);
            if (!err)
                err = r->Make(layer.put());
            // The namer is called at once on a reference made here instead of being handed to
            // playOn, which keeps one definition of the target layer.
            if (!err)
                err = targetLayer(r)(layer);
            if (!err)
                err = d->PutReference(desc, FourCC("Usng"), layer);
            if (!err && layerName)
                err = putText(d, desc, FourCC("LyrN"), layerName);
            return err;
        });
}

int32_t PSLayerDuplicate(PSControl c, PSDescriptor d, PSReference r, const char* name)
{
    return playOn(c, d, r, FourCC("Dplc"), plugInDialogDontDisplay, targetLayer(r), [&](PIActionDescriptor desc) {
        return name ? putText(d, desc, FourCC("Nm  "), name) : 0;
    });
}

int32_t PSLayerDelete(PSControl c, PSDescriptor d, PSReference r)
{
    return playOn(c, d, r, FourCC("Dlt "), plugInDialogDontDisplay, targetLayer(r));
}

int32_t PSLayerUserMaskEnabled(PSControl c, PSDescriptor d, PSReference r, bool enabled)
{
    // The object under 'T   ' carries only the property to change; what is absent from it is not
    // part of the request.
    return playOn(c, d, r, FourCC("setd"), plugInDialogSilent, targetLayer(r), [&](PIActionDescriptor desc) {
        Desc layer(d);
        int32_t err = d->Make(layer.put());
        if (!err)
            err = d->PutBoolean(layer, FourCC("UsrM"), enabled);
        if (!err)
            err = d->PutObject(desc, FourCC("T   "), kLayer, layer);
        return err;
    });
}

int32_t PSLayerCreateUserMask(PSControl c, PSDescriptor d, PSReference r)
{
    // Here the kind of thing to make is in the descriptor under 'Nw  ', so there is no namer. 'At
    // ' tells where it goes, and 'RvlA' starts the mask off revealing the whole layer.
    return playOn(c, d, r, FourCC("Mk  "), plugInDialogSilent, {}, [&](PIActionDescriptor desc) {
        int32_t err = d->PutClass(desc, FourCC("Nw  "), FourCC("Chnl"));
        Ref at(r);
        if (!err)
            err = r->Make(at.put());
        if (!err)
            err = r->PutEnumerated(at, kLayer, FourCC("Chnl"), FourCC("Msk "));
        if (!err)
            err = d->PutReference(desc, FourCC("At  "), at);
        if (!err)
            err = d->PutEnumerated(desc, FourCC("Usng"), FourCC("UsrM"), FourCC("RvlA"));
        return err;
    });
}

int32_t PSLayerDeleteUserMask(PSControl c, PSDescriptor d, PSReference r)
{
    // The event code is the one PSLayerDelete plays; only the reference differs. It has to name
    // the mask channel, because naming the layer would delete the layer itself.
    return playOn(c, d, r, FourCC("Dlt "), plugInDialogSilent, [r](PIActionReference ref) {
        return int32_t(r->PutEnumerated(ref, FourCC("Chnl"), FourCC("Chnl"), FourCC("Msk ")));
    });
}

// Nothing in the event says which layers to merge: the host takes those selected at that moment,
// so the selection has to be made beforehand, for example with PSLayerSelectByID and extend set.
int32_t PSLayerMerge(PSControl c, PSDescriptor d, PSReference r)
{
    return playOn(c, d, r, FourCC("Mrg2"), plugInDialogSilent, {});
}

int32_t PSLayerMergeVisible(PSControl c, PSDescriptor d, PSReference r)
{
    return playOn(c, d, r, FourCC("MrgV"), plugInDialogSilent, {});
}

int32_t PSLayerFlattenImage(PSControl c, PSDescriptor d, PSReference r)
{
    return playOn(c, d, r, FourCC("FltI"), plugInDialogSilent, {});
}

int32_t PSLayerRasterize(PSControl c, PSDescriptor d, PSReference r)
{
    // This event is known by a string identifier, so its code is looked up first; if that fails,
    // the error is returned and nothing is played.
    DescriptorTypeID event = 0;
    const int32_t err = typeID(c, "rasterizeLayer", &event);
    return err ? err : playOn(c, d, r, event, plugInDialogSilent, targetLayer(r));
}

int32_t PSLayerSelectBackground(PSControl c, PSDescriptor d, PSReference r)
{
    return playOn(c, d, r, FourCC("slct"), plugInDialogSilent, background(r));
}

int32_t PSLayerBackgroundToLayer0(PSControl c, PSDescriptor d, PSReference r)
{
    // Giving the background layer properties is what turns it into an ordinary layer: a name, 100
    // percent opacity and the normal blend mode.
    return playOn(c, d, r, FourCC("setd"), plugInDialogSilent, background(r), [&](PIActionDescriptor desc) {
        Desc layer(d);
        int32_t err = d->Make(layer.put());
        if (!err)
            err = d->PutString(layer, FourCC("Nm  "), "Capa 0");
        if (!err)
            err = d->PutUnitFloat(layer, FourCC("Opct"), FourCC("#Prc"), 100);
        if (!err)
            err = d->PutEnumerated(layer, FourCC("Md  "), FourCC("BlnM"), FourCC("Nrml"));
        if (!err)
            err = d->PutObject(desc, FourCC("T   "), kLayer, layer);
        return err;
    });
}

int32_t PSLayerLink(PSControl c, PSDescriptor d, PSReference r, int16_t)
{
    // The list suite is no parameter here but comes from the shared sPSActionList, which must
    // already hold it, as the filler uses it straight away.
    const PSActionListProcs* l = sPSActionList.get();
    return playOn(c, d, r, FourCC("Lnk "), plugInDialogDontDisplay, targetLayer(r), [&](PIActionDescriptor desc) {
        List list(l);
        int32_t err = l->Make(list.put());
        Ref ref(r);
        if (!err)
            err = r->Make(ref.put());
        // The other layer is found by the fixed name that PSLayerBackgroundToLayer0 gives, so the
        // two texts have to be changed together. The reference goes into the list, and the list
        // into the descriptor.
        if (!err)
            err = r->PutName(ref, kLayer, "Capa 0");
        if (!err)
            err = l->PutReference(list, ref);
        if (!err)
            err = d->PutList(desc, FourCC("T   "), list);
        return err;
    });
}

int32_t PSSetLayerVisible(PSControl c, PSDescriptor d, PSReference r, PSList l, const char* name, bool visible)
{
    return showHideOne(c, d, r, l, visible, byName(r, name));
}

// The type of the fifth argument picks between this overload and the one by name. A bare literal 0
// would be ambiguous, as it converts equally well to a null pointer and to an unsigned number.
int32_t PSSetLayerVisible(PSControl c, PSDescriptor d, PSReference r, PSList l, uint32_t layerID, bool visible)
{
    return showHideOne(c, d, r, l, visible, byID(r, layerID));
}

int32_t PSLayerSelectByID(PSControl c, PSDescriptor d, PSReference r, uint32_t layerID, bool extend)
{
    return selectLayer(c, d, r, byID(r, layerID), extend ? "addToSelection" : nullptr);
}

int32_t PSLayerSelectByName(PSControl c, PSDescriptor d, PSReference r, const char* name, bool extend)
{
    return selectLayer(c, d, r, byName(r, name), extend ? "addToSelection" : nullptr);
}

int32_t PSLayerDeselectByID(PSControl c, PSDescriptor d, PSReference r, uint32_t layerID)
{
    return selectLayer(c, d, r, byID(r, layerID), "removeFromSelection");
}

int32_t PSLayerDeselectByName(PSControl c, PSDescriptor d, PSReference r, const char* name)
{
    return selectLayer(c, d, r, byName(r, name), "removeFromSelection");
}

int32_t PSSetLayerLocking(PSControl c, PSDescriptor d, PSReference r, uint32_t layerID, bool value,
                          const char* lockID)
{
    // A null lock identifier stands for "protectNone", and the value is passed on unchanged.
    return lockLayer(c, d, r, layerID, value, lockID ? lockID : "protectNone");
}

int32_t PSSetLayerUnlocking(PSControl c, PSDescriptor d, PSReference r, uint32_t layerID)
{
    // Unlocking sets "protectNone" to true; it does not switch the individual locks to false one
    // by one.
    return lockLayer(c, d, r, layerID, true, "protectNone");
}

int32_t PSLayerTransform(PSControl c, PSDescriptor d, PSReference r, const TLayerTransform& t)
{
    // Each part of the transform is optional and adds its keys to the same descriptor, so a single
    // event can move, skew, rotate and scale together. With no part chosen, the event goes out
    // with an empty descriptor.
    return playOn(c, d, r, FourCC("Trnf"), plugInDialogSilent, targetLayer(r), [&](PIActionDescriptor desc) {
        Desc point(d);
        int32_t err = d->Make(point.put());
        // One point object serves the offset, the position and the skew in turn. It is cleared
        // after each put so that the next use starts empty, which relies on PutObject having taken
        // over the contents by then.
        auto putPoint = [&](DescriptorUnitID unit, double h, double v, DescriptorKeyID key, DescriptorClassID cls) {
            int32_t e = d->PutUnitFloat(point, FourCC("Hrzn"), unit, h);
            if (!e)
                e = d->PutUnitFloat(point, FourCC("Vrtc"), unit, v);
            if (!e)
                e = d->PutObject(desc, key, cls, point);
            if (!e)
                e = d->Clear(point);
            return e;
        };
        if (!err && t.offset) {
            err = d->PutBoolean(desc, FourCC("Rltv"), t.relative);
            if (!err)
                err = putPoint(t.offsetUnit, t.offsetH, t.offsetV, FourCC("Ofst"), FourCC("Ofst"));
        }
        if (!err && t.anchorPosition) {
            err = d->PutEnumerated(desc, FourCC("FTcs"), FourCC("QCSt"), t.anchor);
            // A free position has a meaning only for the anchor 'Qcsi'; with another anchor the
            // position fields are not read. Written as an offset, it uses the same 'Ofst' key as
            // the offset step above.
            if (!err && t.anchor == FourCC("Qcsi"))
                err = t.positionAsOffset
                          ? putPoint(t.positionUnit, t.positionH, t.positionV, FourCC("Ofst"), FourCC("Ofst"))
                          : putPoint(t.positionUnit, t.positionH, t.positionV, FourCC("Pstn"), FourCC("Pnt "));
        }
        // Both skew values are angles, so the unit is fixed here, while offset, position and size
        // take theirs from the caller.
        if (!err && t.skew)
            err = putPoint(FourCC("#Ang"), t.skewH, t.skewV, FourCC("Skew"), FourCC("Pnt "));
        if (!err && t.angle)
            err = d->PutUnitFloat(desc, FourCC("Angl"), FourCC("#Ang"), t.angleValue);
        if (!err && t.size) {
            // The proportions flag is a hint the host may refuse; the size goes in regardless.
            if (t.keepProportions)
                d->PutBoolean(desc, FourCC("CnsP"), true);
            // Width and height share one unit: with '#Prc', a width of 50 and a height of 100
            // halve the layer horizontally and keep its height.
            err = d->PutUnitFloat(desc, FourCC("Wdth"), t.sizeUnit, t.width);
            if (!err)
                err = d->PutUnitFloat(desc, FourCC("Hght"), t.sizeUnit, t.height);
        }
        return err;
    });
}
