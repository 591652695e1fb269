/*
 * Each command fills an action descriptor, and where needed a reference to its target, and plays
 * them as one host event. Most go through playOn, which takes two fillers, one for the target
 * reference and one for the parameters. The commands that need the host's reply, or have nothing
 * to fill in, call Play themselves. Fillers chain their calls on err, so the first failure skips
 * the remaining puts and its code becomes the result. Desc and Ref objects own what is made here,
 * while alias handles are disposed by hand.
 */
#include "PSDocumentCommands.h"

#include "NPath.h"
#include "PSActionsPlay.h"

#include <string>

using namespace psactions;

namespace {

constexpr DescriptorClassID kDocument = FourCC("Dcmn");
constexpr size_t kOpenedPathSize = 512;

// A size in pixels sent as the points it measures at the resolution.
double pointsOf(int32_t pixels, float resolution) { return double(pixels) / double(resolution) * 72.0; }

// Shared by both forms of PSDocumentNew. Width and height are converted to points first: 600
// pixels at 300 per inch go out as 600 / 300 * 72 = 144. The resolution is the divisor, so it must
// not be zero.
int32_t putSize(const PSActionDescriptorProcs* d, PIActionDescriptor o, int32_t width, int32_t height,
                float resolution)
{
    int32_t err = d->PutUnitFloat(o, FourCC("Wdth"), FourCC("#Pxl"), pointsOf(width, resolution));
    if (!err)
        err = d->PutUnitFloat(o, FourCC("Hght"), FourCC("#Pxl"), pointsOf(height, resolution));
    if (!err)
        err = d->PutUnitFloat(o, FourCC("Rslt"), FourCC("#Nne"), double(resolution));
    return err;
}

// 'Mk  ' of the document the filler describes.
int32_t makeDocument(const PSActionControlProcs* control, const PSActionDescriptorProcs* d, const Filler& fill)
{
    // There is no target reference, because the document doesn't exist yet. The filler works on a
    // descriptor of its own, which is put under 'Nw  ' only once it has been filled completely.
    return playOn(control, d, nullptr, FourCC("Mk  "), plugInDialogDontDisplay, {}, [&](PIActionDescriptor desc) {
        Desc document(d);
        int32_t err = d->Make(document.put());
        if (!err)
            err = fill(document);
        if (!err)
            err = d->PutObject(desc, FourCC("Nw  "), kDocument, document);
        return err;
    });
}

// Selecting all and deselecting are the same event: it sets the 'fsel' property of the channel
// class to an ordinal, and only that ordinal differs.
int32_t setSelection(const PSActionControlProcs* control, const PSActionDescriptorProcs* d,
                     const PSActionReferenceProcs* r, DescriptorEnumID to)
{
    return playOn(
        control, d, r, FourCC("setd"), plugInDialogSilent,
        [r](PIActionReference ref) { return int32_t(r->PutProperty(ref, FourCC("Chnl"), FourCC("fsel"))); },
        [&](PIActionDescriptor desc) { return int32_t(d->PutEnumerated(desc, FourCC("T   "), FourCC("Ordn"), to)); });
}

// Names the document by the ordinal 'Frst', where the queries in PSDocumentInfo.cpp use 'Trgt'.
// Both forms of PSDocumentDuplicate rely on it.
int32_t firstDocument(const PSActionReferenceProcs* r, PIActionReference ref)
{
    return r->PutEnumerated(ref, kDocument, FourCC("Ordn"), FourCC("Frst"));
}

// The platform's file reference of the path, read as an NPath (marked
// bytes are UTF-8).
int32_t fileReference(const char* path, FSRef* file)
{
    // Held in a local string so that the bytes outlive the temporary NPath and c_str() stays valid
    // during the call.
    const std::string utf8 = NPath(path).Data(NString::kEncodingUTF8);
    return SPFileSpecFromPath(utf8.c_str(), file);
}

} // namespace

int32_t PSDocumentNew(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor, int32_t width,
                      int32_t height, float resolution, DescriptorClassID mode, DescriptorEnumID fill, int32_t depth,
                      const char* name)
{
    return makeDocument(control, descriptor, [&](PIActionDescriptor o) {
        int32_t err = putSize(descriptor, o, width, height, resolution);
        if (!err)
            err = descriptor->PutEnumerated(o, FourCC("Fl  "), FourCC("Fl  "), fill);
        if (!err)
            err = descriptor->PutInteger(o, FourCC("Dpth"), depth);
        if (!err)
            err = descriptor->PutClass(o, FourCC("Md  "), mode);
        // A null name adds no key at all, whereas an empty one is still sent as a text.
        if (!err && name)
            err = putText(descriptor, o, FourCC("Nm  "), name);
        return err;
    });
}

// Differs from the shorter form in more than the profile: the mode goes in first, and a pixel
// scale factor is always sent.
int32_t PSDocumentNew(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor, int32_t width,
                      int32_t height, float resolution, DescriptorClassID mode, DescriptorEnumID fill, int32_t depth,
                      const char* name, const char* profile)
{
    return makeDocument(control, descriptor, [&](PIActionDescriptor o) {
        int32_t err = descriptor->PutClass(o, FourCC("Md  "), mode);
        if (!err)
            err = putSize(descriptor, o, width, height, resolution);
        // Holds a type ID looked up at run time, for keys that are known by a string instead of a
        // four-character code. It is used for the scale factor first and then overwritten for the
        // profile, so each put has to follow its own lookup.
        DescriptorTypeID key = 0;
        if (!err)
            err = typeID(control, "pixelScaleFactor", &key);
        // A factor of 1 means square pixels.
        if (!err)
            err = descriptor->PutFloat(o, key, 1.0);
        if (!err)
            err = descriptor->PutEnumerated(o, FourCC("Fl  "), FourCC("Fl  "), fill);
        if (!err)
            err = descriptor->PutInteger(o, FourCC("Dpth"), depth);
        if (!err && profile && *profile) {
            err = typeID(control, "profile", &key);
            if (!err)
                err = putText(descriptor, o, key, profile);
        }
        if (!err && name)
            err = putText(descriptor, o, FourCC("Nm  "), name);
        return err;
    });
}

// Plays the event with an empty descriptor and the display option, so that the host asks the user
// for the file. The path is only checked, never handed back; the caller learns no more than that a
// file was opened.
int32_t PSDocumentOpen(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                       const PSHandleSuite1* handles)
{
    Desc desc(descriptor);
    Desc reply(descriptor);
    int32_t err = descriptor->Make(desc.put());
    if (!err)
        err = control->Play(reply.put(), FourCC("Opn "), desc, plugInDialogDisplay);
    // A host error keeps its own code. Only the cases below, where Play succeeded but no file can
    // be named, turn into 'stop'.
    if (err)
        return err;
    // Cancelled, or nothing opened that names a file.
    if (!reply)
        return kPSErrUserCancelled;
    Handle alias = nullptr;
    // The code of a failed get is dropped on purpose, as a reply without an alias counts as
    // nothing opened.
    if (descriptor->GetAlias(reply, FourCC("null"), &alias) != 0 || !alias)
        return kPSErrUserCancelled;
    char path[kOpenedPathSize];
    // Has to run before the alias is disposed. An empty path counts as unnamed even when the
    // conversion reports success.
    const bool named = AliasToFullPath(alias, path, int32(sizeof path)) == 0 && path[0] != 0;
    handles->Dispose(alias);
    return named ? 0 : kPSErrUserCancelled;
}

// Turns the path into a file reference and that into an alias, the form in which the event carries
// the file. A null path is refused before the host is called.
int32_t PSDocumentOpen(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                       const PSHandleSuite1* handles, const char* path)
{
    if (!path)
        return kPSErrParam;
    FSRef file{};
    int32_t err = fileReference(path, &file);
    Handle alias = nullptr;
    if (!err)
        err = FSRefToAlias(&file, &alias);
    // Past this point the alias exists, and every way out has to go through the Dispose below.
    if (err)
        return err;
    err = playOn(control, descriptor, nullptr, FourCC("Opn "), plugInDialogSilent, {},
                 [&](PIActionDescriptor desc) { return int32_t(descriptor->PutAlias(desc, FourCC("null"), alias)); });
    // Comes after the play because the event's filler uses the alias. It runs whether or not the
    // play succeeded, and err still holds the play's result.
    handles->Dispose(alias);
    return err;
}

// The event uses two references: the target, which is the snapshot class to be made, and a second
// one under 'From' that names the current history state as the source.
int32_t PSDocumentNewSnapshot(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                              const PSActionReferenceProcs* reference, const char* name)
{
    return playOn(
        control, descriptor, reference, FourCC("Mk  "), plugInDialogSilent,
        [reference](PIActionReference ref) { return int32_t(reference->PutClass(ref, FourCC("SnpS"))); },
        [&](PIActionDescriptor desc) {
            Ref from(reference);
            int32_t err = reference->Make(from.put());
            if (!err)
                err = reference->PutProperty(from, FourCC("HstS"), FourCC("CrnH"));
            if (!err)
                err = descriptor->PutReference(desc, FourCC("From"), from);
            // A null name is sent as an empty text here, so the key is always present, unlike in
            // PSDocumentNew.
            if (!err)
                err = putText(descriptor, desc, FourCC("Nm  "), name ? name : "");
            if (!err)
                err = descriptor->PutEnumerated(desc, FourCC("Usng"), FourCC("HstS"), FourCC("FllD"));
            return err;
        });
}

int32_t PSDocumentSelectSnapshot(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                 const PSActionReferenceProcs* reference, const char* name)
{
    // The name goes straight into the reference, without the conversion to a host string that
    // putText makes when the snapshot is created. A null name is looked up as an empty one.
    return playOn(control, descriptor, reference, FourCC("slct"), plugInDialogSilent, [&](PIActionReference ref) {
        return int32_t(reference->PutName(ref, FourCC("SnpS"), name ? name : ""));
    });
}

int32_t PSDocumentCanvasSize(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                             const PSActionReferenceProcs* reference, int32_t width, int32_t height,
                             DescriptorEnumID horizontal, DescriptorEnumID vertical)
{
    return playOn(
        control, descriptor, reference, FourCC("CnvS"), plugInDialogDontDisplay,
        [reference](PIActionReference ref) { return int32_t(reference->PutClass(ref, kDocument)); },
        [&](PIActionDescriptor desc) {
            // Existing documents take plain pixel counts: 600 pixels are sent as 600, with none of
            // the conversion to points that putSize does for a new document.
            int32_t err = descriptor->PutUnitFloat(desc, FourCC("Wdth"), FourCC("#Pxl"), width);
            if (!err)
                err = descriptor->PutUnitFloat(desc, FourCC("Hght"), FourCC("#Pxl"), height);
            if (!err)
                err = descriptor->PutEnumerated(desc, FourCC("Hrzn"), FourCC("HrzL"), horizontal);
            if (!err)
                err = descriptor->PutEnumerated(desc, FourCC("Vrtc"), FourCC("VrtL"), vertical);
            return err;
        });
}

int32_t PSDocumentSelectAll(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference)
{
    return setSelection(control, descriptor, reference, FourCC("Al  "));
}

int32_t PSDocumentDeselect(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                           const PSActionReferenceProcs* reference)
{
    return setSelection(control, descriptor, reference, FourCC("None"));
}

int32_t PSDocumentCrop(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor)
{
    // The event has neither target nor parameters, so what is cropped depends entirely on the
    // host's state when it is played.
    return playOn(control, descriptor, nullptr, FourCC("Crop"), plugInDialogSilent, {});
}

int32_t PSDocumentImageSize(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            int32_t width, int32_t height, float resolution, DescriptorEnumID interpolation)
{
    // Width and height are plain pixels as in PSDocumentCanvasSize. The resolution carries the
    // unit '#Rsl', while putSize sends it as '#Nne'.
    return playOn(control, descriptor, nullptr, FourCC("ImgS"), plugInDialogSilent, {}, [&](PIActionDescriptor desc) {
        int32_t err = descriptor->PutUnitFloat(desc, FourCC("Wdth"), FourCC("#Pxl"), width);
        if (!err)
            err = descriptor->PutUnitFloat(desc, FourCC("Hght"), FourCC("#Pxl"), height);
        if (!err)
            err = descriptor->PutUnitFloat(desc, FourCC("Rslt"), FourCC("#Rsl"), double(resolution));
        if (!err)
            err = descriptor->PutEnumerated(desc, FourCC("Intr"), FourCC("Intp"), interpolation);
        return err;
    });
}

int32_t PSDocumentImageResolution(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                  float resolution, bool keepProportions, DescriptorEnumID interpolation)
{
    // The same event as PSDocumentImageSize but without width and height, so the host works out
    // the size itself.
    return playOn(control, descriptor, nullptr, FourCC("ImgS"), plugInDialogSilent, {}, [&](PIActionDescriptor desc) {
        int32_t err = descriptor->PutUnitFloat(desc, FourCC("Rslt"), FourCC("#Rsl"), double(resolution));
        // When false the key is left out instead of being sent as false.
        if (!err && keepProportions)
            err = descriptor->PutBoolean(desc, FourCC("CnsP"), true);
        if (!err && interpolation != 0)
            err = descriptor->PutEnumerated(desc, FourCC("Intr"), FourCC("Intp"), interpolation);
        return err;
    });
}

int32_t PSDocumentConvertMode(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                              DescriptorClassID mode)
{
    // Mode and depth conversion share the event 'CnvM'; the key tells them apart, 'T   ' with a
    // class here and 'Dpth' with a number in PSDocumentConvertDepth.
    return playOn(control, descriptor, nullptr, FourCC("CnvM"), plugInDialogSilent, {}, [&](PIActionDescriptor desc) {
        return int32_t(descriptor->PutClass(desc, FourCC("T   "), mode));
    });
}

int32_t PSDocumentConvertDepth(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                               int32_t depth)
{
    return playOn(control, descriptor, nullptr, FourCC("CnvM"), plugInDialogSilent, {}, [&](PIActionDescriptor desc) {
        return int32_t(descriptor->PutInteger(desc, FourCC("Dpth"), depth));
    });
}

// Plays the event itself instead of using playOn, because it must look at the reply: a cancelled
// dialog shows only as a missing reply with no error.
int32_t PSDocumentDuplicate(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference)
{
    Desc desc(descriptor);
    Ref ref(reference);
    Desc reply(descriptor);
    int32_t err = descriptor->Make(desc.put());
    if (!err)
        err = reference->Make(ref.put());
    if (!err)
        err = firstDocument(reference, ref);
    if (!err)
        err = descriptor->PutReference(desc, FourCC("null"), ref);
    if (!err)
        err = control->Play(reply.put(), FourCC("Dplc"), desc, plugInDialogDisplay);
    // No error and no reply: the user cancelled the dialog.
    if (!err && !reply)
        return kPSErrUserCancelled;
    return err;
}

int32_t PSDocumentDuplicate(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, const char* name)
{
    return playOn(
        control, descriptor, reference, FourCC("Dplc"), plugInDialogSilent,
        [reference](PIActionReference ref) { return firstDocument(reference, ref); },
        [&](PIActionDescriptor desc) { return name ? putText(descriptor, desc, FourCC("Nm  "), name) : 0; });
}

int32_t PSDocumentUndo(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                       const PSActionReferenceProcs* reference)
{
    // Goes back by selecting the previous history state, with the same 'slct' event that selects a
    // snapshot.
    return playOn(control, descriptor, reference, FourCC("slct"), plugInDialogSilent, [reference](PIActionReference ref) {
        return int32_t(reference->PutEnumerated(ref, FourCC("HstS"), FourCC("Ordn"), FourCC("Prvs")));
    });
}

int32_t PSDocumentClose(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor)
{
    return playOn(control, descriptor, nullptr, FourCC("Cls "), plugInDialogSilent, {}, [&](PIActionDescriptor desc) {
        // Answers the host's question about saving in advance with no, so changes that haven't
        // been saved are lost.
        return int32_t(descriptor->PutEnumerated(desc, FourCC("Svng"), FourCC("YsN "), FourCC("N   ")));
    });
}

int32_t PSDocumentSave(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor)
{
    // The reply isn't looked at; it is received in an owner so that a returned descriptor gets
    // freed. The event takes no parameters, hence the null descriptor.
    Desc reply(descriptor);
    return control->Play(reply.put(), FourCC("save"), nullptr, plugInDialogSilent);
}
