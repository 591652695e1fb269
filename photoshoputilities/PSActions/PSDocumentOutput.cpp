/*
 * Turns saving, applying curves and printing into host events: each function that reaches the host
 * picks an event code and a dialog mode and gives playOn a lambda that fills the event's
 * descriptor. The three plain saves share saveAs, while the flat copy fills its own descriptor.
 * The two fuller print builders name a property of the target document through documentProperty
 * and nest their settings with putObjectOf. Results are int32_t codes with 0 for success; in a
 * filler the first failure skips the remaining puts and becomes the result. Nothing is kept
 * between calls.
 */
#include "PSDocumentOutput.h"

#include "PSActionsPlay.h"

using namespace psactions;

namespace {

// The printer model the fuller print builder names.
constexpr const char* kPrinterName = "Air EPSON Stylus D92";

// 'save' as the format class, with the options the filler puts.
int32_t saveAs(const PSActionControlProcs* control, const PSActionDescriptorProcs* d, Handle alias,
               DescriptorClassID format, const Filler& options)
{
    // No reference suite and no namer are passed: the event names no document of its own, so it
    // applies to the host's target document.
    return playOn(control, d, nullptr, FourCC("save"), plugInDialogSilent, {}, [&](PIActionDescriptor desc) {
        Desc o(d);
        int32_t err = d->Make(o.put());
        // An empty filler is allowed, as in the 'Pht8' save. The format object then goes in
        // without keys, and its class alone tells the host the format.
        if (!err && options)
            err = options(o);
        if (!err)
            err = d->PutObject(desc, FourCC("As  "), format, o);
        if (!err)
            err = d->PutAlias(desc, FourCC("In  "), alias);
        if (!err)
            err = d->PutBoolean(desc, FourCC("LwCs"), true);
        return err;
    });
}

// The property of a string identifier of the target document.
int32_t documentProperty(const PSActionControlProcs* control, const PSActionReferenceProcs* r, PIActionReference ref,
                         const char* property)
{
    DescriptorTypeID key = 0;
    int32_t err = typeID(control, property, &key);
    // The reference is built from the inside out: first the property, then the document that owns
    // it. The order of the two puts is what makes it read as a property of the target document.
    if (!err)
        err = r->PutProperty(ref, FourCC("Prpr"), key);
    if (!err)
        err = r->PutEnumerated(ref, FourCC("Dcmn"), FourCC("Ordn"), FourCC("Trgt"));
    return err;
}

// A descriptor the filler fills, of the class of a string identifier's
// code, put under that code (or under `key` when it is not 0).
int32_t putObjectOf(const PSActionControlProcs* control, const PSActionDescriptorProcs* d, PIActionDescriptor into,
                    const char* stringID, const Filler& fill, DescriptorKeyID key = 0)
{
    // One looked-up code serves as the object's class and, by default, as its key. "printOutput"
    // goes in under its own code; "printOptions", called with the key 'T   ', goes in under 'T   '
    // but keeps its own class.
    DescriptorTypeID cls = 0;
    int32_t err = typeID(control, stringID, &cls);
    Desc o(d);
    if (!err)
        err = d->Make(o.put());
    // Without a filler the object is still made and put, only empty, which is how
    // "osSpecificPrintInfo" is sent.
    if (!err && fill)
        err = fill(o);
    if (!err)
        err = d->PutObject(into, key ? key : cls, cls, o);
    return err;
}

int32_t outputOf(const PSActionControlProcs* control, const PSActionDescriptorProcs* d, PIActionDescriptor o)
{
    int32_t err = d->PutBoolean(o, FourCC("PstS"), true);
    if (!err)
        err = d->PutEnumerated(o, FourCC("Inte"), FourCC("Inte"), FourCC("Clrm"));
    DescriptorTypeID key = 0;
    if (!err)
        err = typeID(control, "printSixteenBit", &key);
    if (!err)
        err = d->PutBoolean(o, key, false);
    // The variable is reused, so each lookup has to stay directly before its own put. Moved above
    // the previous put, this one would file the 16-bit flag under the printer name's key.
    if (!err)
        err = typeID(control, "printerName", &key);
    if (!err)
        err = d->PutString(o, key, kPrinterName);
    return err;
}

int32_t outputOptionsOf(const PSActionControlProcs* control, const PSActionDescriptorProcs* d, PIActionDescriptor o,
                        float resolution)
{
    int32_t err = 0;
    // Nine flags share the value false. The test inside the loop makes the remaining rounds do
    // nothing after a failure, so the first error code survives.
    for (DescriptorKeyID flag : {FourCC("Cptn"), FourCC("Clbr"), FourCC("RgsM"), FourCC("CrnC"), FourCC("CntC"),
                                 FourCC("Lbls"), FourCC("Ngtv"), FourCC("EmlD"), FourCC("Intr")})
        if (!err)
            err = d->PutBoolean(o, flag, false);
    // The colour is an object of its own with three components, here 255 each, and has to be
    // complete before it goes under 'Bckg'.
    if (!err) {
        // Paper white behind the page.
        Desc white(d);
        err = d->Make(white.put());
        for (DescriptorKeyID c : {FourCC("Rd  "), FourCC("Grn "), FourCC("Bl  ")})
            if (!err)
                err = d->PutFloat(white, c, 255);
        if (!err)
            err = d->PutObject(o, FourCC("Bckg"), FourCC("RGBC"), white);
    }
    // Each measured value carries its unit code: '#Rlt' for distances, '#Prc' for the scale, where
    // 100 means full size. A number put with another unit would be read as a different measure.
    if (!err)
        err = d->PutUnitFloat(o, FourCC("BrdT"), FourCC("#Rlt"), 0);
    if (!err)
        err = d->PutUnitFloat(o, FourCC("Bld "), FourCC("#Rlt"), 0);
    if (!err)
        err = d->PutUnitFloat(o, FourCC("Rslt"), FourCC("#Pxl"), double(resolution));
    DescriptorTypeID key = 0;
    if (!err)
        err = typeID(control, "vectorData", &key);
    if (!err)
        err = d->PutBoolean(o, key, true);
    if (!err)
        err = d->PutEnumerated(o, FourCC("PgPs"), FourCC("PgPs"), FourCC("PgPC"));
    // The position is fixed and does not follow the document's size; among the settings written
    // here, only the resolution comes from the caller.
    if (!err)
        err = d->PutUnitFloat(o, FourCC("Left"), FourCC("#Rlt"), -185.5);
    if (!err)
        err = d->PutUnitFloat(o, FourCC("Top "), FourCC("#Rlt"), -245);
    if (!err)
        err = d->PutUnitFloat(o, FourCC("Scl "), FourCC("#Prc"), 100);
    return err;
}

} // namespace

int32_t PSDocumentSavePhotoshop35(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                  Handle alias)
{
    // This filler, like the others, captures by reference, so it may run only before the call
    // returns; a play put off until later would read parameters that no longer exist.
    return saveAs(control, descriptor, alias, FourCC("Pht3"), [&](PIActionDescriptor o) {
        DescriptorTypeID key = 0;
        int32_t err = typeID(control, "maximizeCompatibility", &key);
        if (!err)
            err = descriptor->PutBoolean(o, key, true);
        return err;
    });
}

int32_t PSDocumentSavePhotoshopPSB(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                   Handle alias)
{
    return saveAs(control, descriptor, alias, FourCC("Pht8"), {});
}

int32_t PSDocumentSaveTIFF(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                           Handle alias, bool macByteOrder, bool lzwCompression)
{
    // The byte order is written in both cases, the compression key only when asked for. With
    // macByteOrder true and lzwCompression false the options hold 'BytO' = 'Mcnt' and no 'LZWC' at
    // all.
    return saveAs(control, descriptor, alias, FourCC("TIFF"), [&](PIActionDescriptor o) {
        int32_t err = descriptor->PutEnumerated(o, FourCC("BytO"), FourCC("Pltf"),
                                                macByteOrder ? FourCC("Mcnt") : FourCC("IBMP"));
        if (!err && lzwCompression)
            err = descriptor->PutBoolean(o, FourCC("LZWC"), true);
        return err;
    });
}

int32_t PSDocumentSaveCopyFlat(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                               Handle alias, bool large)
{
    // saveAs does not fit here: its filler writes into the format object, whereas 'Cpy ' and
    // 'Lyrs' belong beside 'As  ' in the event's own descriptor. The format object stays empty for
    // either format.
    return playOn(control, descriptor, nullptr, FourCC("save"), plugInDialogSilent, {}, [&](PIActionDescriptor desc) {
        Desc o(descriptor);
        int32_t err = descriptor->Make(o.put());
        if (!err)
            err = descriptor->PutObject(desc, FourCC("As  "), large ? FourCC("Pht8") : FourCC("Pht3"), o);
        if (!err)
            err = descriptor->PutAlias(desc, FourCC("In  "), alias);
        if (!err)
            err = descriptor->PutBoolean(desc, FourCC("Cpy "), true);
        if (!err)
            err = descriptor->PutBoolean(desc, FourCC("LwCs"), true);
        if (!err)
            err = descriptor->PutBoolean(desc, FourCC("Lyrs"), false);
        return err;
    });
}

int32_t PSDocumentApplyCurve(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                             Handle alias)
{
    return playOn(control, descriptor, nullptr, FourCC("Crvs"), plugInDialogSilent, {}, [&](PIActionDescriptor desc) {
        return int32_t(descriptor->PutAlias(desc, FourCC("Usng"), alias));
    });
}

int32_t PSDocumentPrint(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor)
{
    return playOn(control, descriptor, nullptr, FourCC("Prnt"), plugInDialogDontDisplay, {},
                  [&](PIActionDescriptor desc) {
                      return int32_t(descriptor->PutEnumerated(desc, FourCC("Encd"), FourCC("Encd"), FourCC("Bnry")));
                  });
}

int32_t PSDocumentPrintPreview(const PSActionControlProcs*, const PSActionDescriptorProcs*,
                               const PSActionReferenceProcs*, float)
{
    // The parameters are unnamed because none is read. The result is nonzero although no event was
    // played, so callers should not take it for an answer from the host.
    return kPSErrNoPrintPreview;
}

int32_t PSDocumentPrintPreview_CS3(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                   const PSActionReferenceProcs* reference, float resolution)
{
    // A set event has two halves: the reference says which property changes, and the object under
    // 'T   ' gives its new value. The nesting is 'T   ', then 'PgSt', then 'Rslt'; a resolution of
    // 300 ends up as 300 in the innermost object.
    return playOn(
        control, descriptor, reference, FourCC("setd"), plugInDialogDisplay,
        [&](PIActionReference ref) { return documentProperty(control, reference, ref, "printOptions"); },
        [&](PIActionDescriptor desc) {
            return putObjectOf(control, descriptor, desc, "printOptions", [&](PIActionDescriptor settings) {
                Desc page(descriptor);
                int32_t err = descriptor->Make(page.put());
                if (!err)
                    err = descriptor->PutUnitFloat(page, FourCC("Rslt"), FourCC("#Pxl"), double(resolution));
                if (!err)
                    err = descriptor->PutObject(settings, FourCC("PgSt"), FourCC("PgSt"), page);
                // This object is put without any keys; it only has to be present under 'PMps'.
                Desc maps(descriptor);
                if (!err)
                    err = descriptor->Make(maps.put());
                if (!err)
                    err = descriptor->PutObject(settings, FourCC("PMps"), FourCC("PMps"), maps);
                return err;
            }, FourCC("T   "));
        });
}

int32_t PSDocumentPrintPreview_CS5(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                   const PSActionReferenceProcs* reference, float resolution)
{
    // Unlike the CS3 builder this plays 'Prnt' itself, without a dialog. Its three objects lie
    // side by side in the event's descriptor, each under the code of its own string identifier, so
    // no 'T   ' wrapper is used.
    return playOn(
        control, descriptor, reference, FourCC("Prnt"), plugInDialogSilent,
        [&](PIActionReference ref) { return documentProperty(control, reference, ref, "printOutput"); },
        [&](PIActionDescriptor desc) {
            int32_t err = putObjectOf(control, descriptor, desc, "printOutput",
                                      [&](PIActionDescriptor o) { return outputOf(control, descriptor, o); });
            if (!err)
                err = putObjectOf(control, descriptor, desc, "printOutputOptions", [&](PIActionDescriptor o) {
                    return outputOptionsOf(control, descriptor, o, resolution);
                });
            if (!err)
                err = putObjectOf(control, descriptor, desc, "osSpecificPrintInfo", {});
            return err;
        });
}
